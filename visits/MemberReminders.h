#pragma once
// The "事务提醒资料" button of the service windows: the reminders of the
// member of the current row, through the member list's reminders opener
// (records/MemberOpeners.h, handed in by the application), with the current
// user's rights of "事务提醒资料管理" and the window's employee picker (made
// on first use, kept by the window). The button stays disabled while the
// list is shown.

#include <QPointer>
#include <QString>

class QAbstractButton;
class QWidget;
class TQZChild;
class TSelectEmployeeForm;
class TQZQuery;

namespace visits {
// Nothing on an empty `rows`; otherwise the reminders of its current
// member (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME).
void ShowMemberReminders(QWidget *owner, TQZChild *child, TQZQuery *rows,
                         QPointer<TSelectEmployeeForm> &employeePicker, QAbstractButton *button);
} // namespace visits
