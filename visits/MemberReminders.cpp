/*
 * Opens the reminders of the current row's member through a handed-in opener, which gets the
 * owner, the rows, the employee picker and the user's rights.
 */
#include "visits/MemberReminders.h"

#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "records/MemberOpeners.h"
#include "shell/forms/TQZChild.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QAbstractButton>

namespace visits {

void ShowMemberReminders(QWidget *owner, TQZChild *child, TQZQuery *rows,
                         QPointer<TSelectEmployeeForm> &employeePicker, QAbstractButton *button)
{
    const records::MemberWindowOpener &open = records::memberOpeners().reminders;
    if (!rows || !rows->isActive() || rows->isEmpty() || !open)
        return;
    if (button)
        button->setEnabled(false);
    // The destructor enables the button again on each way out after this point, also when the
    // opener throws, and skips a null button.
    struct Enable {
        QAbstractButton *b;
        ~Enable()
        {
            if (b)
                b->setEnabled(true);
        }
    } enable{button};
    if (!employeePicker)
        employeePicker = new TSelectEmployeeForm(owner);
    TUserRights rights;
    child->LoadUserRights(QStringLiteral("会员服务管理"), QStringLiteral("事务提醒资料管理"), rights, qz::CurrentUserId);
    open({owner, rows, employeePicker, rights});
}

} // namespace visits
