#pragma once
// What the lists of a member's records share (sales, payments, gifts): the
// member columns of a manager list and of a statistics find list, the note
// and stamp columns, the print and Excel fields of a list, and a manager's
// links to the member card and to the member's reminders.
//
//   auto &f = *m_fields;
//   f << *records::FieldsOf({{.field = "STATUS", .caption = "状态", .find = "B", ...}});
//   records::AppendMemberColumns(f);
//   f << *records::FieldsOf(ownColumns) << records::FieldsOf(records::MemberNoteAndStampColumns());

#include "core/Descriptors.h"
#include "records/RecordKind.h"
#include "records/StatsSupport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPushButton;
class TQZManagerForm;
class TSelectEmployeeForm;

namespace records {

class TQZDrillDownForm;

using ColumnList = std::vector<struct Column>;

// NOTE and the verify, create and edit stamps of a member's record, found
// by alias A (text "T", dates "D"), in the order the member lists show them.
const ColumnList &MemberNoteAndStampColumns();

// The member columns of a manager list, found by alias B: number (width 20)
// and name (width 30) shown, the region hidden, then those of relation,
// phone and address that the member layout names, hidden (width 20); the
// phone ("BS") is found by `phoneAlias`. The number and name captions are
// kept in qz::ClientIdCaption and qz::ClientNameCaption; all five are given.
MemberCaptions AppendMemberColumns(qz::TFieldsDataArray &fields, const char *phoneAlias = "B");

// The member find entries of a statistics window: number and name (alias
// B), then of `optional` those the layout names (alias B; the phone "BS"
// without alias), in that order.
void AppendMemberFindEntries(qz::TFieldsDataArray &fields, const MemberCaptions &captions,
                             const QStringList &optional = {QStringLiteral("CLIENT_RELATION_NAME"),
                                                            QStringLiteral("CLIENT_PHONE"),
                                                            QStringLiteral("CLIENT_ADD")});

// The print fields of the first `count` fields, each shown in the master
// band ("D").
qz::TPrintFieldsArray PrintFieldsOf(const qz::TFieldsDataArray &fields, int count);
// The Excel columns (field, caption) of print fields, in their order.
QList<QPair<QString, QString>> ExcelFieldsOf(const qz::TPrintFieldsArray &print);

// What a manager over member records sets when it is created: its program
// (group "会员服务管理") for the rights, its grid's layout names, the status
// whose rows may be edited and its checks.
struct MemberManagerSetup {
    QString program;
    QString layoutForm;
    QString layoutTable;
    QString editableStatus;
    qz::TCheckDataArrayPtr checks;
};
void SetUpMemberManager(TQZManagerForm *manager, const MemberManagerSetup &setup);

// A manager's link to the member card of the current row (CLIENT_RECORD_ID),
// with the member layout query of UseMemberQueries.
QPushButton *AddMemberCardLink(TQZManagerForm *manager, const QString &caption, const QString &emptyMessage);
// A manager's link "事务提醒资料": the reminders of the current row's member,
// with the user's rights of "事务提醒资料管理".
QPushButton *AddRemindersLink(TQZManagerForm *manager, std::function<TSelectEmployeeForm *()> employeePicker);

// A drill-down list's current row: its member card (`emptyMessage` on an
// empty list) and its member's reminders (nothing on an empty list).
void ShowRowMemberCard(TQZDrillDownForm *list, const QString &emptyMessage);
void ShowRowMemberReminders(TQZDrillDownForm *list);

} // namespace records
