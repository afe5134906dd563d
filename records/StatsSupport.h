#pragma once
// Steps every statistics window shares: the member column captions of the
// member layout, the find condition of a confirmed find dialog, the
// condition of a tree node's subtree, the phone filter of the find dialog's
// phone entry, and conditions joined with " AND ".

#include "core/Descriptors.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QTreeWidgetItem;
class QDialog;
class QWidget;
class TQZNDBGrid;
class TQZQuery;
class TSelectEmployeeForm;
namespace qz {
class TFindFormDialog;
}
namespace platform {
class DataSet;
}

namespace records {

inline const QString kFindHead = QStringLiteral("查找条件：");
inline const QString kNothingShown = QStringLiteral("查找条件：不显示资料");

// The caption of a member column: FIELD_DISPLAY_NAME of the first layout row
// naming the column ('' when none does), or `fallback` while the layout is
// empty. The layout query is opened when it is closed.
QString MemberColumnCaption(TQZQuery *layout, const QString &column, const QString &fallback);
// The built-in caption of a member column while the layout table is empty.
QString DefaultMemberCaption(const QString &column);

// The member columns' captions a statistics window's find fields and
// groupings show (MemberColumnCaption of each).
struct MemberCaptions {
    QString id, name, relation, phone, address;
};
// Reads them from the member layout and keeps the number and name captions
// in qz::ClientIdCaption and qz::ClientNameCaption for the drill-down lists.
MemberCaptions ReadMemberCaptions(TQZQuery *layout);

// The condition of a confirmed find dialog: empty for "全部数据", else the
// condition lines in brackets.
QString FindConditionOf(const qz::TFindFormDialog &dialog);

// The depth of a tree node: 0 for the root.
int TreeLevel(const QTreeWidgetItem *node);

// The condition that `column` (with its alias, "A.ENDPRODUCT_TYPE_ID")
// names the node or one of the descendants `descendants` lists:
// " (col = 'id' OR descendants) ", or " col = 'id' " without descendants.
QString SubtreeCondition(const QString &column, const QString &id, const QString &descendants);

// Conditions joined with " AND ", empty ones left out.
QString JoinConditions(const QStringList &conditions);

// The condition that a text column equals a value, the value bound as a
// parameter added to `values` (":DRILL1", ":DRILL2", ...); for an empty
// value also NULL, so that rows without the value are found.
QString TextEquals(const QString &column, const QString &value, QVariantMap &values);
// The condition that a column equals a value, bound the same way.
QString BoundEquals(const QString &column, const QVariant &value, QVariantMap &values);

// Answers the find dialog's phone entry: the phone window, then the filter
// with the alias (empty: none). False when cancelled.
bool PickPhoneFilter(QWidget *owner, QString &value, QString &id, const QString &alias);

// Colours the rows of `grid` whose STATUS is `status` (the unverified or
// not yet given rows of the drill-down and payment lists): light green
// behind the row, or as the text colour of a selected row.
void MarkRowsWithStatus(TQZNDBGrid *grid, TQZQuery *query, const QString &status, QWidget *window);

// Shows a drill-down list modally, brought to the front.
void ShowDrillDownList(QDialog *list);

// Column descriptions of the statistics grids and find lists. `type` is "C",
// "N" or "D"; money columns draw one digit a cell.
qz::TFieldsData Column(const QString &name, const QString &caption, const char *type,
                       const QString &footer = QString(), bool visible = true);
qz::TFieldsData MoneyColumn(const QString &name, const QString &caption, int digits, int width,
                            const QString &footer = QStringLiteral("@Sum"));
qz::TFieldsData FindEntry(const QString &name, const QString &caption, const char *type, const char *findKind,
                          const char *alias, const QString &findText = QString());

// The window a drill-down list opens for a member's reminders, handed in by
// the command table (the reminder windows sit above the sales windows).
using ReminderOpener = std::function<void(QWidget *owner, const QString &clientRecordId, const QString &clientId,
                                          const QString &clientName, TSelectEmployeeForm *picker)>;
ReminderOpener &MemberReminderOpener();
// The member card of a member record with the member layout rows (members/
// sits above the statistics windows), handed in the same way.
using MemberCardOpenerFn = std::function<void(QWidget *owner, const QString &clientRecordId, platform::DataSet *layout)>;
MemberCardOpenerFn &MemberCardOpener();

} // namespace records
