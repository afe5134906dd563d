#pragma once
// What every reminder window shares about QZ_CLIENT_AWAKE_TABLE: the kind
// (table, key AWAKE_ID + CLIENT_RECORD_ID, number and its check, columns),
// the generated values, the owner rule, the status change, the row colours, the date windows of the
// reminder manager, the input helpers of the edit panels and the banded
// report of a reminder list.

#include "core/Descriptors.h"
#include "records/ListReport.h"
#include "shell/forms/TQZChild.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TQZNDBGrid;
class TQZQuery;
class TSelectEmployeeForm;
namespace platform {
class DataSet;
class DataSource;
class UpdateSql;
}
namespace records {
struct RecordKind;
}
namespace qz {
class TQZDBComboEdit;
class TQZDBEdit;
}

namespace care {

inline const QString kAwakeValid = QStringLiteral("有效提醒");
inline const QString kAwakeVoid = QStringLiteral("作废提醒");
// The CLIENT_RECORD_ID of a reminder tied to no member.
inline const QString kNoMember = QStringLiteral("CLIENT_RECORD_ID");

// The reminder record kind: table, key, number (10 digits: the year and a
// serial), check and list columns.
const records::RecordKind &ReminderKind();

void SetupAwakeUpdateSql(platform::UpdateSql *update);
// CLIENT_RECORD_ID := clientRecordId, AWAKE_ID by the yearly serial (10),
// CREATE_NAME, CREATE_DATE, STATUS := "有效提醒".
qz::TInsertDataArray AwakeInserts(const QString &clientRecordId);

// The owner rule: true when the set holds no row, the user has the
// management right, or the current reminder was created by the user.
bool MayChangeReminder(const platform::DataSet *reminders, const TUserRights &rights);
// The rule with its warning (the delete or the edit text); false when refused.
bool CheckReminderOwner(const platform::DataSet *reminders, const TUserRights &rights, bool deleting);

// The member of the current reminder, for the member buttons: empty, after
// the warning "没有事务提醒记录" or "该事务提醒记录没有指定会员", when there is
// no reminder or it is tied to no member.
QString ReminderMemberOrWarn(const platform::DataSet *reminders);

// The status change of the current reminder: nothing on an empty set; the
// owner rule; the status picker ("有效提醒", "作废提醒"), with the other
// status preselected when `preselectOther`; VerifyRecord when the choice
// differs. True when the status was changed.
bool ChangeReminderStatus(TQZQuery *reminders, const TUserRights &rights, bool preselectOther,
                          QWidget *owner = nullptr);

// The background of a reminder row: light red for a valid one, light blue
// for a valid one due before today, invalid (the grid's own) otherwise.
QColor ReminderRowColor(const QString &status, const QString &dueDate, const QDate &today);
// Hooks the row colours into a reminder grid (the colour goes to the text
// of a selected cell).
void HookReminderColors(TQZNDBGrid *grid, platform::DataSet *reminders);

// The manager's date windows, nodes 0 to 10.
inline constexpr int kAwakeNodeCount = 11;
QString ReminderNodeCaption(int node);
// The first and last due date of a node; `from` is invalid for node 0
// (up to today) and both are invalid for node 10 (any date).
struct ReminderWindow {
    QDate from;
    QDate to;
};
ReminderWindow ReminderWindowOfNode(int node, const QDate &today);
// The statement that lists a node's reminders, with the extra condition
// ANDed in when it is not empty.
QString ReminderWindowSql(int node, const QDate &today, const QString &findCondition);

// The input helpers of an edit panel (they act only while the row is added
// or edited): the date button and Enter in the date, the pick lists of the
// content and the result (button, or Enter while empty), the employee
// picker. The focus moves as a pick ends.
struct ReminderInputs {
    QWidget *owner = nullptr;
    platform::DataSet *reminders = nullptr;
    qz::TQZDBComboEdit *date = nullptr;
    qz::TQZDBComboEdit *content = nullptr;
    qz::TQZDBComboEdit *employee = nullptr;
    qz::TQZDBComboEdit *result = nullptr;
    qz::TQZDBEdit *note = nullptr;
    QString resultTable; // the pick list of the results
    std::function<TSelectEmployeeForm *()> employeePicker;
};
// The inputs over the five reminder edits of a window's form (`ui`, where
// they have the same names in every reminder window).
template <class Form>
ReminderInputs ReminderInputsOf(QWidget *owner, const Form &ui, const QString &resultTable,
                                std::function<TSelectEmployeeForm *()> employeePicker)
{
    return {.owner = owner,
            .date = ui.QZDBComboEditDate,
            .content = ui.QZDBComboEditName,
            .employee = ui.QZDBComboEditEmployee,
            .result = ui.QZDBComboEditResult,
            .note = ui.QZDBEditNote,
            .resultTable = resultTable,
            .employeePicker = std::move(employeePicker)};
}
void ConnectReminderInputs(const ReminderInputs &inputs);
// Binds the edits of `inputs` to their reminder columns of `source`.
void BindReminderEdits(const ReminderInputs &inputs, platform::DataSource *source);
// The single steps, for the handlers and the tests.
void PickReminderDate(const ReminderInputs &inputs);
void EnterReminderDate(const ReminderInputs &inputs, bool &stay);
// True when a value was picked and written.
bool PickReminderList(const ReminderInputs &inputs, bool content);
void EnterReminderList(const ReminderInputs &inputs, bool content, bool &stay);
void PickReminderEmployee(const ReminderInputs &inputs);

// The report of a reminder list: title, company, the member line when not
// empty, 23 rows a page, the content wrapped every 60 bytes and the result
// every 59 into a two-line cell.
std::unique_ptr<records::ListReport> BuildReminderReport(platform::DataSet *reminders, const QString &title,
                                                         const QString &memberLine);
// The text of a content or result cell: wrapped when longer than `width`
// GBK bytes; `twoLines` tells which cell it needs.
QString ReminderCellText(const QString &text, int width, bool *twoLines = nullptr);
// Prepares the report once for its page count, then previews it with the
// Excel export of the reminder columns. Returns the page count.
int PreviewReminderReport(QWidget *owner, platform::DataSet *reminders, const QString &title,
                          const QString &memberLine);

} // namespace care
