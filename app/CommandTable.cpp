/*
 * Builds the rows of the main menu and the functions that open one member's windows, then
 * registers both with the shell and the member code. A row starts in standard() or special(), and
 * buildCommands() adds what differs, such as the factory that creates its window for a given
 * owner. memberOpeners() fills one registry of callbacks; most of them put a dialog on the stack,
 * hand it the caller's queries, picker and rights, and run it until it closes. installOpeners()
 * ties the two halves together and must run before the main window is made.
 */
#include "app/CommandTable.h"

#include "care/TCardGiftQueryForm.h"
#include "care/TClientAwakeForm.h"
#include "care/TClientBirthdayQueryForm.h"
#include "care/TClientGiftForm.h"
#include "care/TGiftNameForm.h"
#include "care/TSelectClientAwakeForm.h"
#include "care/TShowCardGiftForm.h"
#include "complaints/TClientTruckForm.h"
#include "complaints/TClientTruckQueryForm.h"
#include "complaints/TSelectClientTruckForm.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "members/TClientForm.h"
#include "members/TClientRegionForm.h"
#include "members/TSelectClientForm.h"
#include "members/TSetPosClientForm.h"
#include "members/TShowClientForm.h"
#include "platform/data/Field.h"
#include "records/MemberOpeners.h"
#include "sales/TClientEndproductForm.h"
#include "sales/TClientSellPayMoneyForm.h"
#include "sales/TSelectClientEndproductNameEditForm.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TIntoEndproductForm.h"
#include "products/TIntoEndproductSumForm.h"
#include "products/TItemCatalogueForm.h"
#include "products/TTypeTreeForm.h"
#include "sales/TAdjunctSellQueryForm.h"
#include "sales/TAdjunctSellSumForm.h"
#include "sales/TClientPayMomeyQueryForm.h"
#include "sales/TClientSellQueryForm.h"
#include "sales/TSelectClientMneyShowForm.h"
#include "sales/TSaleEditPanel.h"
#include "sales/TSelectClientSellEndProductForm.h"
#include "shell/admin/DeleteDataForm.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/users/TPasswordChangeForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/users/TUserForm.h"
#include "staff/TDeptForm.h"
#include "staff/TEmployeeForm.h"
#include "visits/TClientDemandForm.h"
#include "visits/TClientDemandQueryForm.h"
#include "visits/TSelectClientDemandForm.h"

#include <QAbstractButton>

namespace app {

using shell::CommandRule;
using shell::MainCommand;
using shell::RenamableCaption;

namespace {

// These group texts are data as well as headings: with a row's program text they form the pair
// that LoadUserRights takes. The reminder opener further down repeats the text of kServices as a
// literal, so a change here has to be made there too.
const QString kServices = QStringLiteral("会员服务管理");
const QString kStatistics = QStringLiteral("数据统计报表");
const QString kStock = QStringLiteral("产品库存管理");
const QString kBasic = QStringLiteral("基本数据录入编辑");
const QString kSystem = QStringLiteral("系统管理");

// Makes a row whose window is opened under a user right. The name and key go through fromLatin1,
// so they must stay plain Latin text, while captions come in as QString. The factory is left unset
// and has to be added by the caller.
MainCommand standard(const char *name, int menu, const QString &caption, const char *key, const QString &group,
                     int tag = 0, bool bar = false, RenamableCaption renamable = RenamableCaption::None)
{
    MainCommand c;
    c.name = QString::fromLatin1(name);
    c.menu = menu;
    c.caption = caption;
    c.windowKey = QString::fromLatin1(key);
    c.group = group;
    // The program text starts as a copy of the caption, so rewording a caption in the table also
    // changes the program the right is looked up by. Changing c.caption on the finished row leaves
    // c.program as it was.
    c.program = caption;
    c.rule = CommandRule::Standard;
    c.tag = tag;
    c.bar = bar;
    c.renamable = renamable;
    return c;
}

// Makes a row that is driven by its rule. Window key, group, program and factory keep the defaults
// of MainCommand, so a row that needs one of them must set it after this call.
MainCommand special(const char *name, int menu, const QString &caption, CommandRule rule)
{
    MainCommand c;
    c.name = QString::fromLatin1(name);
    c.menu = menu;
    c.caption = caption;
    c.rule = rule;
    return c;
}

// Appends the rows menu by menu, with menu numbers rising from 0 to 5, and the order of the
// appends is the order of the list. A new row therefore belongs at its place within the block of
// its menu, not at the end.
QList<MainCommand> buildCommands()
{
    QList<MainCommand> list;

    // Member services.
    {
        MainCommand c = standard("ClientFormItem", 0, QStringLiteral("会员资料录入编辑"), "ClientForm", kServices, 100, true);
        // The factory only constructs the window and returns the raw pointer, passing the owner on
        // to the constructor. Nothing is created while the table is built; the window comes into
        // being when the factory is called.
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientForm(owner); };
        list << c;
    }
    {
        MainCommand c = standard("ClientEndproductFormItem", 0, QStringLiteral("产品销售资料管理"),
                                 "ClientEndproductForm", kServices, 100, true);
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientEndproductForm(owner); };
        list << c;
    }
    {
        MainCommand c = standard("ClientSellPayMoneyFormItem", 0, QStringLiteral("会员付款资料管理"),
                                 "ClientSellPayMoneyForm", kServices, 100, true);
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientSellPayMoneyForm(owner); };
        list << c;
    }
    {
        // The last argument marks a row whose caption can be renamed. Four rows carry such a mark:
        // the manage and statistics rows for complaints and for return visits, each with its own
        // value.
        MainCommand c = standard("ClientTruckFormItem", 0, QStringLiteral("会员投诉资料管理"), "ClientTruckForm",
                                 kServices, 0, false, RenamableCaption::TruckManage);
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientTruckForm(owner); };
        list << c;
    }
    {
        MainCommand c = standard("ClientDemandFormItem", 0, QStringLiteral("会员回访资料管理"), "ClientDemandForm",
                                 kServices, 0, false, RenamableCaption::DemandManage);
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientDemandForm(owner); };
        list << c;
    }
    {
        MainCommand c = standard("ClientGiftFormItem", 0, QStringLiteral("会员礼品赠送管理"), "ClientGiftForm",
                                 kServices, 0, true);
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientGiftForm(owner); };
        list << c;
    }
    {
        MainCommand c = standard("ClientAwakeFormItem", 0, QStringLiteral("事务提醒资料管理"), "ClientAwakeForm", kServices);
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientAwakeForm(owner); };
        list << c;
    }
    {
        // The birthday window works under the member program's right.
        MainCommand c = standard("ClientBirthdayQueryFormItem", 0, QStringLiteral("会员生日查询管理"),
                                 "ClientBirthdayQueryForm", kServices, 0, true);
        // This must match the caption of the ClientFormItem row character for character, because
        // standard() took that row's program from its caption. It has to follow the standard()
        // call, which would otherwise put this row's own caption here.
        c.program = QStringLiteral("会员资料录入编辑");
        c.visible = false; // until the birthday prompt has run
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientBirthdayQueryForm(owner); };
        list << c;
    }

    // Statistics.
    list << standard("ClientSellQueryFormItem", 1, QStringLiteral("产品销售数据统计报表"), "ClientSellQueryForm",
                     kStatistics);
    // list.back() is the row appended just before, so the two statements must stay together. A row
    // inserted between them would receive this factory, and the query row would be left without
    // one.
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TClientSellQueryForm(owner); };
    list << standard("ClientPayMomeyQueryFormItem", 1, QStringLiteral("产品销售收款统计报表"),
                     "ClientPayMomeyQueryForm", kStatistics);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TClientPayMomeyQueryForm(owner); };
    {
        MainCommand c = standard("ClientTruckQueryFormItem", 1, QStringLiteral("会员投诉资料统计报表"),
                                 "ClientTruckQueryForm", kStatistics, 0, false, RenamableCaption::TruckStats);
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientTruckQueryForm(owner); };
        list << c;
    }
    {
        MainCommand c = standard("ClientDemandQueryFormItem", 1, QStringLiteral("会员回访资料统计报表"),
                                 "ClientDemandQueryForm", kStatistics, 0, false, RenamableCaption::DemandStats);
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientDemandQueryForm(owner); };
        list << c;
    }
    list << standard("CardGiftQueryFormItem", 1, QStringLiteral("会员礼品赠送统计报表"), "CardGiftQueryForm",
                     kStatistics);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TCardGiftQueryForm(owner); };
    list << standard("AdjunctSellQueryFormItem", 1, QStringLiteral("产品配件销售资料查询"), "AdjunctSellQueryForm",
                     kStatistics);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TAdjunctSellQueryForm(owner); };
    list << standard("AdjunctSellSumFormItem", 1, QStringLiteral("产品配件销售资料统计报表"), "AdjunctSellSumForm",
                     kStatistics);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TAdjunctSellSumForm(owner); };

    // Products and stock.
    list << standard("EndProductFormItem", 2, QStringLiteral("产品资料录入编辑"), "EndProductForm", kStock);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TEndProductForm(owner); };
    {
        MainCommand c = standard("IntoEndproductFormItem", 2, QStringLiteral("产品入库资料管理"), "IntoEndproductForm",
                                 kStock);
        c.factory = [](QWidget *owner) -> QWidget * { return new TIntoEndproductForm(owner); };
        list << c;
    }
    {
        MainCommand c = standard("IntoEndproductSumFormItem", 2, QStringLiteral("产品入库统计报表"),
                                 "IntoEndproductSumForm", kStock);
        c.factory = [](QWidget *owner) -> QWidget * { return new TIntoEndproductSumForm(owner); };
        list << c;
    }
    list << standard("AdjunctFormItem", 2, QStringLiteral("配件资料录入编辑"), "AdjunctForm", kStock);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TAdjunctForm(owner); };
    {
        MainCommand c = standard("IntoAdjunctFormItem", 2, QStringLiteral("配件入库资料管理"), "IntoAdjunctForm", kStock);
        c.factory = [](QWidget *owner) -> QWidget * { return new TIntoAdjunctForm(owner); };
        list << c;
    }
    {
        MainCommand c = standard("IntoAdjunctSumFormItem", 2, QStringLiteral("配件入库统计报表"), "IntoAdjunctSumForm",
                                 kStock);
        c.factory = [](QWidget *owner) -> QWidget * { return new TIntoAdjunctSumForm(owner); };
        list << c;
    }

    // Basic data.
    list << standard("EndproductTypeFormItem", 3, QStringLiteral("产品类别录入编辑"), "EndproductTypeForm", kBasic);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TEndproductTypeForm(owner); };
    list << standard("AdjunctTypeFormItem", 3, QStringLiteral("配件类别录入编辑"), "AdjunctTypeForm", kBasic);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TAdjunctTypeForm(owner); };
    list << standard("GiftNameFormItem", 3, QStringLiteral("礼品资料录入编辑"), "GiftNameForm", kBasic);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TGiftNameForm(owner); };
    list << standard("ClientRegionFormItem", 3, QStringLiteral("会员区域资料录入编辑"), "ClientRegionForm", kBasic);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TClientRegionForm(owner); };
    list << standard("DeptFormItem", 3, QStringLiteral("公司部门资料录入编辑"), "DeptForm", kBasic);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TDeptForm(owner); };
    list << standard("EmployeeFormItem", 3, QStringLiteral("公司员工资料录入编辑"), "EmployeeForm", kBasic);
    list.back().factory = [](QWidget *owner) -> QWidget * { return new TEmployeeForm(owner); };

    // Administration.
    {
        // The rule and adminOnly are set separately, and the row carries no group or program.
        // There is thus no pair of texts under which a user could be given a right to it.
        MainCommand c = special("USERMENU", 4, QStringLiteral("用户管理"), CommandRule::Administrator);
        c.windowKey = QStringLiteral("UserForm");
        c.adminOnly = true;
        c.factory = [](QWidget *owner) -> QWidget * { return new TUserForm(owner); };
        list << c;
    }
    {
        MainCommand c = special("PasswordChangeFormItem", 4, QStringLiteral("用户口令修改"), CommandRule::NoRightCheck);
        c.windowKey = QStringLiteral("PasswordChangeForm");
        c.factory = [](QWidget *owner) -> QWidget * {
            auto *form = new TPasswordChangeForm(owner);
            // Qt deletes this window once it has accepted its close, so a pointer kept to it is
            // dangling afterwards. It is the one factory in the table that sets the attribute; the
            // others return the window as constructed.
            form->setAttribute(Qt::WA_DeleteOnClose);
            return form;
        };
        list << c;
    }
    {
        // special() sets neither group nor program, so both are filled in by hand to give this row
        // a right of its own. There is no factory, which leaves the action to the Backup rule.
        MainCommand c = special("BackupItem", 4, QStringLiteral("数据备份管理"), CommandRule::Backup);
        c.group = kSystem;
        c.program = QStringLiteral("数据备份管理");
        list << c;
    }
    {
        // In contrast to the backup row, this one is limited by adminOnly and has no group and
        // program pair. The repair and numbering rows below are limited in the same way.
        MainCommand c = special("RestoreItem", 4, QStringLiteral("数据恢复管理"), CommandRule::Restore);
        c.adminOnly = true;
        list << c;
    }
    {
        // This row combines both kinds: a special rule, and also a window key, a factory and a
        // right under kSystem. The program text repeats the caption because special() does not
        // copy it.
        MainCommand c = special("DeleteDataFormItem", 4, QStringLiteral("过时数据删除"), CommandRule::Deletion);
        c.windowKey = QStringLiteral("DeleteDataForm");
        c.group = kSystem;
        c.program = QStringLiteral("过时数据删除");
        c.factory = [](QWidget *owner) -> QWidget * { return new TDeleteDataForm(owner); };
        list << c;
    }
    {
        MainCommand c = special("RepairItem", 4, QStringLiteral("数据修复管理"), CommandRule::Repair);
        c.adminOnly = true;
        list << c;
    }
    list << special("InputMethodItem", 4, QStringLiteral("设置输入法"), CommandRule::InputMethod);
    {
        // The row starts hidden but still takes its place in the list, as does the colour row
        // after it.
        MainCommand c = special("PictureItem", 4, QStringLiteral("改变主窗口图像"), CommandRule::Picture);
        c.visible = false;
        list << c;
    }
    {
        MainCommand c = special("ColourItem", 4, QStringLiteral("改变主窗口颜色"), CommandRule::Colour);
        c.visible = false;
        list << c;
    }
    {
        MainCommand c = special("SetAutoIDItem", 4, QStringLiteral("编号方式设置修改"), CommandRule::Switches);
        c.adminOnly = true;
        list << c;
    }
    {
        // The letter in the caption is only text; the key itself is set by the shortcut below it.
        // Changing one means changing the other.
        MainCommand c = special("ExitItem", 4, QStringLiteral("退出[T]"), CommandRule::Exit);
        c.shortcut = QKeySequence(Qt::CTRL | Qt::Key_T);
        list << c;
    }

    // Help.
    {
        MainCommand c = special("HelpItem", 5, QStringLiteral("帮助"), CommandRule::Help);
        c.shortcut = QKeySequence(Qt::Key_F1);
        list << c;
    }
    list << special("AboutItem", 5, QStringLiteral("关于"), CommandRule::About);
    return list;
}

// A member's own list of one kind: the member of the calling window, its
// salesperson picker and the window's rights.
template <class Form>
void takeMember(Form &form, const records::MemberWindowContext &c)
{
    // Form can be any type with these five members, which is checked only when the template is
    // instantiated. clientQuery is dereferenced here, so it must not be null, and it must stand on
    // the wanted member, since the values are read from its current row. The picker stays the
    // caller's and has to outlive the form.
    form.EmployeePicker = c.employeePicker;
    form.ClientRecordID = c.clientQuery->fieldValue(QStringLiteral("CLIENT_RECORD_ID")).toString();
    form.ClientName = c.clientQuery->fieldValue(QStringLiteral("CLIENT_NAME")).toString();
    form.ClientID = c.clientQuery->fieldValue(QStringLiteral("CLIENT_ID")).toString();
    form.Rights = c.rights;
}

// The member's windows, one registry for every window that opens them.
records::MemberOpeners memberOpeners()
{
    records::MemberOpeners o;
    o.card = [](QWidget *owner, const QString &recordId, platform::DataSet *layout) {
        // The dialog lives on the stack, so it is gone when the lambda returns, before its owner.
        // The layout is lent for that time only. The other openers that build a dialog follow the
        // same pattern.
        TShowClientForm card(owner);
        card.ClientRecordID = recordId;
        card.ClientFieldQuery = layout;
        platform::DialogPresenter::current().execDialog(&card);
    };
    o.pick = [](QWidget *owner, platform::DataSet *fieldQuery, platform::DataSet *regionQuery,
                TSelectClientRegionForm *regionPicker, records::MemberValues &member) {
        TSelectClientForm picker(owner);
        picker.ClientFieldQuery = fieldQuery;
        picker.RegionLookupQuery = regionQuery;
        picker.RegionPicker = regionPicker;
        // A cancelled dialog returns before member is touched, so the caller keeps the values it
        // had. The same holds for the test below.
        if (platform::DialogPresenter::current().execDialog(&picker) != QDialog::Accepted)
            return false;
        // The dialog can be accepted without a row to take: the query may not have been opened, or
        // it may have found nobody. Reading fields then would yield no member, so it counts as no
        // choice.
        if (!picker.Query->isActive() || picker.Query->isEmpty())
            return false;
        member.clear();
        // The values are stored by position, from the record ID at index 0 to the region name at
        // index 7. The order must stay the same as in the list that find builds, because both fill
        // the same type.
        for (const char *c : {"CLIENT_RECORD_ID", "CLIENT_ID", "CLIENT_NAME", "CLIENT_RELATION_NAME", "CLIENT_PHONE",
                              "CLIENT_ADD", "CLIENT_REGION_ID", "CLIENT_REGION_NAME"}) {
            // A column the query does not have still adds an empty string, which keeps the later
            // values in place. Without CLIENT_PHONE, index 4 is empty and CLIENT_ADD is still
            // found at index 5.
            platform::Field *f = picker.Query->findField(QLatin1String(c));
            member << (f ? f->text() : QString());
        }
        return true;
    };
    o.find = [](QWidget *owner, const QString &caption, records::MemberValues &member) {
        TSetPosClientForm finder(owner);
        finder.setWindowTitle(caption);
        if (platform::DialogPresenter::current().execDialog(&finder) != QDialog::Accepted)
            return false;
        // The order is that of the column list in pick. Unlike there, member is already
        // overwritten when the record ID turns out to be empty, so the caller must go by the
        // return value and not by the contents.
        member = QStringList{finder.ClientRecordID,     finder.ClientID,   finder.ClientName,
                             finder.ClientRelationName, finder.ClientPhone, finder.ClientAdd,
                             finder.ClientRegionID,     finder.ClientRegionName};
        return !finder.ClientRecordID.isEmpty();
    };
    o.remindersOf = [](QWidget *owner, const QString &recordId, const QString &clientId, const QString &clientName,
                       TSelectEmployeeForm *picker, const std::optional<TUserRights> &rights) {
        // Declared before the form so that it is destroyed after it: the form holds a plain
        // pointer to the picker. It stays empty when the caller brings a picker, which then
        // remains the caller's property.
        std::unique_ptr<TSelectEmployeeForm> ownPicker;
        if (!picker) {
            ownPicker = std::make_unique<TSelectEmployeeForm>(owner);
            picker = ownPicker.get();
        }
        TSelectClientAwakeForm form(owner);
        form.EmployeePicker = picker;
        form.ClientRecordID = recordId;
        form.ClientID = clientId;
        form.ClientName = clientName;
        // Rights passed by the caller are used as they are. Without them they are loaded for the
        // current user, under the same group and program texts as the ClientAwakeFormItem row, so
        // those literals must follow any change to that row.
        if (rights)
            form.Rights = *rights;
        else
            form.QZChild->LoadUserRights(QStringLiteral("会员服务管理"), QStringLiteral("事务提醒资料管理"), form.Rights,
                                         qz::CurrentUserId);
        platform::DialogPresenter::current().execDialog(&form);
    };
    o.payments = [](const records::MemberWindowContext &c) {
        TSelectClientMneyShowForm form(c.owner);
        takeMember(form, c);
        // Besides the copied member values, this form gets the caller's dataset itself, so the two
        // share it while the dialog is open.
        form.ClientQuery = c.clientQuery;
        platform::DialogPresenter::current().execDialog(&form);
    };
    o.reminders = [](const records::MemberWindowContext &c) {
        TSelectClientAwakeForm form(c.owner);
        takeMember(form, c);
        platform::DialogPresenter::current().execDialog(&form);
    };
    o.purchases = [](const records::MemberWindowContext &c) {
        TSelectClientSellEndProductForm form(c.owner);
        form.EmployeePicker = c.employeePicker;
        form.ClientQuery = c.clientQuery;
        form.Rights = c.rights;
        // Runs after the picker, query and rights are set and before the dialog is shown. This
        // form gets the member through ClientQuery, not through the copied values that takeMember
        // sets.
        form.LoadClientPurchases();
        platform::DialogPresenter::current().execDialog(&form);
    };
    o.otherPurchase = [](const records::MemberWindowContext &c) {
        // The caption is put together on each call, so it uses the ID and name captions as they
        // are at that moment. Captions of A and B would give "A或B输入窗口".
        sales::EnterSaleForMember(c.owner, c.clientQuery, c.employeePicker, nullptr, c.rights,
                                  qz::ClientIdCaption + QStringLiteral("或") + qz::ClientNameCaption +
                                      QStringLiteral("输入窗口"));
    };
    // A member's return visits and complaints: the full lists of one member.
    const auto memberRecords = [](TQZRequestMemberShowForm &list, const records::MemberWindowContext &c) {
        // Takes the list as a reference to the shared base form, so the same code fills the return
        // visit and the complaint list. The texts are copied from the current row, while the
        // queries and the button stay the caller's; clientQuery must not be null.
        list.ClientRecordID = c.clientQuery->fieldValue(QStringLiteral("CLIENT_RECORD_ID")).toString();
        list.ClientRegionID = c.clientQuery->fieldValue(QStringLiteral("CLIENT_REGION_ID")).toString();
        list.ClientID = c.clientQuery->fieldValue(QStringLiteral("CLIENT_ID")).toString();
        list.ClientName = c.clientQuery->fieldValue(QStringLiteral("CLIENT_NAME")).toString();
        list.ClientPrintFields = c.clientPrintFields;
        list.CallerButton = c.callerButton;
        list.Rights = c.rights;
        list.ClientQuery = c.clientQuery;
        list.RegionLookupQuery = c.regionQuery;
        // The member list or its birthday twin: the print binds the window that opened the list.
        if (c.owner && !c.owner->objectName().isEmpty())
            list.MasterDataSetLink = QStringLiteral("M,") + c.owner->objectName() + QStringLiteral(".Query");
        // An owner named ClientForm gives the link "M,ClientForm.Query". With no owner, or one
        // without an object name, the link keeps the value the form was constructed with.
        platform::DialogPresenter::current().execDialog(&list);
    };
    // memberRecords is captured by value because it is a local of memberOpeners(), while this
    // lambda lives on in the registry. A reference would dangle as soon as the function had
    // returned.
    o.visits = [memberRecords](const records::MemberWindowContext &c) {
        TSelectClientDemandForm list(c.owner);
        memberRecords(list, c);
    };
    o.complaints = [memberRecords](const records::MemberWindowContext &c) {
        TSelectClientTruckForm list(c.owner);
        memberRecords(list, c);
    };
    o.gifts = [](const records::MemberWindowContext &c) {
        TShowCardGiftForm gifts(c.owner);
        gifts.EmployeePicker = c.employeePicker;
        gifts.ClientQuery = c.clientQuery;
        // Create() comes after the picker and the query are assigned, so it can use both, and
        // before the dialog runs.
        gifts.Create();
        gifts.raise();
        platform::DialogPresenter::current().execDialog(&gifts);
    };
    return o;
}

} // namespace

// Each call builds a new list, so changes a caller makes to its copy do not show up in the next
// one.
QList<MainCommand> commandTable() { return buildCommands(); }

void installOpeners()
{
    // The menu table covers windows opened from the menu. The start-up prompts use the separate
    // factories set below, so the reminder and birthday windows are each registered in two ways.
    shell::installMainCommands(commandTable());
    // The reminder manager as the start-up reminder prompt opens it.
    TMainForm::setDefaultReminderWindowFactory(care::CreateReminderManagerAtStartup);
    records::setMemberOpeners(memberOpeners());
    // The shared product picker lives as long as the member list that made
    // it needed: closing the list frees it.
    TClientForm::setSharedPickerRelease(sales::ReleaseSharedEndproductPicker);
    // The birthday window as the start-up birthday question opens it.
    TMainForm::setDefaultBirthdayWindowFactory([](QWidget *owner, const BirthdayPromptInfo &info) {
        // The prompt's record is unpacked here, so the function in care takes a plain condition
        // and title and does not depend on the main window's type.
        return care::CreateBirthdayWindowAtStartup(owner, info.condition, info.title);
    });
}

} // namespace app
