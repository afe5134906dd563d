#include "visits/MemberReminders.h"

#include "care/TSelectClientAwakeForm.h"
#include "core/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/forms/TQZChild.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QAbstractButton>

namespace visits {

void ShowMemberReminders(QWidget *owner, TQZChild *child, platform::DataSet *rows,
                         QPointer<TSelectEmployeeForm> &employeePicker, QAbstractButton *button)
{
    if (!rows || !rows->isActive() || rows->isEmpty())
        return;
    if (button)
        button->setEnabled(false);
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
    TSelectClientAwakeForm form(owner);
    form.EmployeePicker = employeePicker;
    form.ClientRecordID = rows->fieldValue(QStringLiteral("CLIENT_RECORD_ID")).toString();
    form.ClientID = rows->fieldValue(QStringLiteral("CLIENT_ID")).toString();
    form.ClientName = rows->fieldValue(QStringLiteral("CLIENT_NAME")).toString();
    child->LoadUserRights(QStringLiteral("会员服务管理"), QStringLiteral("事务提醒资料管理"), form.Rights,
                          qz::CurrentUserId);
    platform::DialogPresenter::current().execDialog(&form);
}

} // namespace visits
