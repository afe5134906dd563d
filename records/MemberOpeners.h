#pragma once
// The one registry of the member's windows that any window may open: the
// member card, the member picker and finder, the member's reminders, and the
// member list's per-member windows (payments, purchases, gifts, return
// visits, complaints). They live in folders above most of their callers, so
// the application hands them in once at start-up (app::installOpeners) and
// no window includes the folder of another's window. An opener that is not
// set opens nothing (a picker or finder: nothing found; a member-list
// button: does nothing).

#include "core/Descriptors.h"
#include "shell/forms/TQZChild.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;
class TQZQuery;
class TSelectClientRegionForm;
class TSelectEmployeeForm;
namespace platform {
class DataSet;
}

namespace records {

// What a per-member window is opened with: the member list as owner, its
// member data set positioned on the member, its shared employee picker and
// the rights the list checked for the window's program.
struct MemberWindowContext {
    QWidget *owner = nullptr;
    TQZQuery *clientQuery = nullptr;
    TSelectEmployeeForm *employeePicker = nullptr;
    TUserRights rights;
    // The lists of a member's return visits and complaints also get the
    // button that opened them, the list's print fields (shared, 76 entries)
    // and its region query.
    QAbstractButton *callerButton = nullptr;
    qz::TPrintFieldsArray *clientPrintFields = nullptr;
    TQZQuery *regionQuery = nullptr;
};

using MemberWindowOpener = std::function<void(const MemberWindowContext &)>;

// The eight member columns a picked or found member carries, in this order:
// CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_RELATION_NAME,
// CLIENT_PHONE, CLIENT_ADD, CLIENT_REGION_ID, CLIENT_REGION_NAME.
using MemberValues = QStringList;

struct MemberOpeners {
    // The read-only member card of `recordId` with the member layout rows.
    std::function<void(QWidget *owner, const QString &recordId, platform::DataSet *layout)> card;
    // The member picker; true with the picked member's values.
    std::function<bool(QWidget *owner, platform::DataSet *fieldQuery, platform::DataSet *regionQuery,
                       TSelectClientRegionForm *regionPicker, MemberValues &member)>
        pick;
    // The finder by member number or name (captioned `caption`); true with the member found.
    std::function<bool(QWidget *owner, const QString &caption, MemberValues &member)> find;
    // The reminders of a member named by its record id, number and name. A
    // null picker gets one of its own; no rights: the user's rights of
    // "事务提醒资料管理".
    std::function<void(QWidget *owner, const QString &recordId, const QString &clientId, const QString &clientName,
                       TSelectEmployeeForm *employeePicker, const std::optional<TUserRights> &rights)>
        remindersOf;

    // The member list's windows of its current member (and those of the
    // windows that stand on a member data set the same way).
    MemberWindowOpener payments;      // "会员付款资料"
    MemberWindowOpener purchases;     // "会员购买商品资料": "显示该会员购买的产品资料"
    MemberWindowOpener otherPurchase; // "增加其他会员购买的产品资料"
    MemberWindowOpener reminders;     // "事务提醒资料"
    MemberWindowOpener gifts;         // the member's gifts
    MemberWindowOpener visits;        // return visits
    MemberWindowOpener complaints;    // complaints
};

void setMemberOpeners(MemberOpeners openers);
const MemberOpeners &memberOpeners();

// Opens the member card of `recordId` through the installed opener, if any.
void ShowMemberCard(QWidget *owner, const QString &recordId, platform::DataSet *layout);

} // namespace records
