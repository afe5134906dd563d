#pragma once
// Steps every statistics window shares: the member column captions of the
// member layout, the find condition of a confirmed find dialog, the
// condition of a tree node's subtree, the phone filter of the find dialog's
// phone entry, and conditions joined with " AND ".

#include "core/Descriptors.h"

#include <QColor>
#include <QString>
#include <QStringList>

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

// The caption of a member column, the one rule of every window: the
// FIELD_DISPLAY_NAME of the member layout table SYS_CLIENT_FIELD_TABLE for
// the column ('' when no row names it), or the built-in caption while the
// table has no rows at all.
QString MemberColumnCaption(const QString &column);
// The built-in caption of a member column while the layout table is empty.
QString DefaultMemberCaption(const QString &column);

// The member columns' captions a statistics window's find fields and
// groupings show (MemberColumnCaption of each); the layout query is opened
// when it is closed.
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

// The condition that a text column equals a value: the quoted literal, and
// for an empty value also NULL, so that rows without the value are found.
QString TextEquals(const QString &column, const QString &value);

// Answers the find dialog's phone entry: the phone window, then the filter
// with the alias (empty: none). False when cancelled.
bool PickPhoneFilter(QWidget *owner, QString &value, QString &id, const QString &alias);

// The one row-colouring step of the lists: `colourOf` gives a row's colour
// (invalid: the row is not coloured), drawn behind the row, or as the text
// colour of a selected row unless `selectedText` is given. A coloured row's
// text takes `text`, the window's text colour when that is invalid, or is
// left as it is with `keepText`.
struct RowColours {
    QColor text;
    QColor selectedText;
    bool keepText = false;
};
void ColourRows(TQZNDBGrid *grid, QWidget *window, std::function<QColor(int row)> colourOf, RowColours how = {});

// Colours the rows of `grid` whose STATUS is `status` (the unverified or
// not yet given rows of the drill-down, payment and manager lists): the
// colour (blue-green-red, light green unless given) behind the row, or as
// the text colour of a selected row.
void MarkRowsWithStatus(TQZNDBGrid *grid, TQZQuery *query, const QString &status, QWidget *window,
                        unsigned bgr = 0xDCFFD0);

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
