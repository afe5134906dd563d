/*
 * Turns the current row of a member grouping into a condition and a title, and fills and shows a
 * drill-down list from a statement. The condition text and its bound values travel apart: a caller
 * that puts the condition into its SQL has to pass on the same map that MemberGroupRow added to.
 */
#include "records/DrillDownRows.h"

#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "records/StatsSupport.h"
#include "records/TQZDrillDownForm.h"
#include "records/TQZStatsForm.h"

namespace records {

DrillDownRow MemberGroupRow(TQZQuery *rows, QVariantMap &values)
{
    const QString id = rows->fieldByName(QStringLiteral("CLIENT_ID"))->text();
    const QString name = rows->fieldByName(QStringLiteral("CLIENT_NAME"))->text();
    // A blank number or name matches a stored NULL as well as an empty text.
    return {TextEquals(QStringLiteral("B.CLIENT_ID"), id, values) + QStringLiteral(" AND ") +
                TextEquals(QStringLiteral("B.CLIENT_NAME"), name, values),
            QStringLiteral("会员编号:") + id + QStringLiteral("  ") + QStringLiteral("会员名称:") + name};
}

void ShowDrillDownRows(TQZStatsForm *stats, TQZDrillDownForm *list, TSelectEmployeeForm *employeePicker,
                       const QString &title, const QString &sql, const QVariantMap &values)
{
    // The list gets its statement, values and captions before LoadList(), and is shown only once
    // it is loaded, since the modal show holds this call until the list closes.
    list->EmployeePicker = employeePicker;
    list->ClientFieldQuery = stats->QyClientFieldName;
    list->ConditionText = stats->DrillDownConditionLine();
    list->TitleText = title;
    list->ListParams = values;
    list->ListSQL = sql;
    list->LoadList();
    ShowDrillDownList(list);
}

} // namespace records
