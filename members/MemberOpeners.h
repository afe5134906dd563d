#pragma once
// The windows the member list opens for its current member that belong to
// folders above members/: the member's purchases and payments, reminders,
// gifts, return visits and complaints. The application hands them in at
// start-up (app::installOpeners), so members/ includes none of those folders.
// An opener that is not set leaves its button doing nothing.

#include "core/Descriptors.h"
#include "shell/forms/TQZChild.h"

#include <QPointer>
#include <functional>

class QAbstractButton;
class QWidget;
class TQZQuery;
class TSelectEmployeeForm;

namespace members {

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

struct MemberOpeners {
    MemberWindowOpener payments;   // "会员付款资料"
    MemberWindowOpener purchases;  // "会员购买商品资料"
    MemberWindowOpener reminders;  // "事务提醒资料"
    MemberWindowOpener gifts;      // the member's gifts
    MemberWindowOpener visits;     // return visits
    MemberWindowOpener complaints; // complaints
};

void setMemberOpeners(MemberOpeners openers);
const MemberOpeners &memberOpeners();

} // namespace members
