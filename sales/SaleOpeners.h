#pragma once
// The windows of folders above sales/ that the sale windows open: the
// member card, the member picker, the member finder by number or name, and
// a member's reminders. The application hands them in at start-up
// (app::installOpeners), so sales/ includes none of those folders. An
// opener that is not set opens nothing (a finder or picker: nothing found).

#include "shell/forms/TQZChild.h"

#include <QString>
#include <functional>

class QWidget;
class TSelectClientRegionForm;
class TSelectEmployeeForm;
namespace platform {
class DataSet;
}

namespace sales {

// The eight member columns a sale row of the managers carries, in this
// order: CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_RELATION_NAME,
// CLIENT_PHONE, CLIENT_ADD, CLIENT_REGION_ID, CLIENT_REGION_NAME.
using MemberValues = QStringList;

struct SaleOpeners {
    // The read-only member card of `recordId` with the member layout rows.
    std::function<void(QWidget *owner, const QString &recordId, platform::DataSet *fieldQuery)> memberCard;
    // The member picker; true with the picked member's values.
    std::function<bool(QWidget *owner, platform::DataSet *fieldQuery, platform::DataSet *regionQuery,
                       TSelectClientRegionForm *regionPicker, MemberValues &member)>
        pickMember;
    // The finder by member number or name (captioned `caption`); true with the member found.
    std::function<bool(QWidget *owner, const QString &caption, MemberValues &member)> findMember;
    // The reminders of a member, with the rights of "事务提醒资料管理".
    std::function<void(QWidget *owner, const QString &recordId, const QString &name, const QString &id,
                       TSelectEmployeeForm *employeePicker, const TUserRights &rights)>
        reminders;
};

void SetSaleOpeners(SaleOpeners openers);
const SaleOpeners &CurrentSaleOpeners();

} // namespace sales
