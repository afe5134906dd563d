#pragma once
// The rows behind the current row of a statistics window: the condition and
// title of a member grouping's row, and the showing of a drill-down list
// with the statistics' condition line, the title and the statement.

#include <QString>
#include <QVariantMap>

class TQZQuery;
class TSelectEmployeeForm;

namespace records {

class TQZDrillDownForm;
class TQZStatsForm;

struct DrillDownRow {
    QString condition; // bound: the values are added to the caller's map
    QString title;
};

// A member grouping's row (CLIENT_ID and CLIENT_NAME of `rows`): the member
// number and name of alias B equal the row's (a blank one: NULL or empty), titled
// "会员编号:<id>  会员名称:<name>".
DrillDownRow MemberGroupRow(TQZQuery *rows, QVariantMap &values);

// Shows `list` (modal, brought to the front) with the rows `sql` reads with
// `values`, titled `title`, under the condition line of `stats`; the list's
// member card uses the statistics' member layout.
void ShowDrillDownRows(TQZStatsForm *stats, TQZDrillDownForm *list, TSelectEmployeeForm *employeePicker,
                       const QString &title, const QString &sql, const QVariantMap &values);

} // namespace records
