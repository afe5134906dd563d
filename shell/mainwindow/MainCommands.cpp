#include "shell/mainwindow/MainCommands.h"
#include "care/TCardGiftQueryForm.h"
#include "care/TGiftNameForm.h"
#include "care/TSelectClientAwakeForm.h"
#include "records/StatsSupport.h"
#include "sales/TAdjunctSellQueryForm.h"
#include "sales/TAdjunctSellSumForm.h"
#include "sales/TClientPayMomeyQueryForm.h"
#include "sales/TClientSellQueryForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "platform/ui/DialogPresenter.h"
#include "staff/TDeptForm.h"
#include "staff/TEmployeeForm.h"
#include "products/TIntoEndproductForm.h"
#include "products/TIntoEndproductSumForm.h"
#include "care/TClientAwakeForm.h"
#include "members/TClientForm.h"
#include "members/TClientRegionForm.h"
#include "complaints/TClientTruckQueryForm.h"
#include "visits/TClientDemandQueryForm.h"
#include "shell/users/TPasswordChangeForm.h"
#include "shell/users/TUserForm.h"

#include "core/Globals.h"
#include "shell/admin/DeleteDataForm.h"
#include "products/TItemCatalogueForm.h"
#include "products/TTypeTreeForm.h"

namespace shell {

namespace {

const QString kServices = QStringLiteral("会员服务管理");
const QString kStatistics = QStringLiteral("数据统计报表");
const QString kStock = QStringLiteral("产品库存管理");
const QString kBasic = QStringLiteral("基本数据录入编辑");
const QString kSystem = QStringLiteral("系统管理");

MainCommand standard(const char *name, int menu, const QString &caption, const char *key, const QString &group,
                     int tag = 0, bool bar = false, RenamableCaption renamable = RenamableCaption::None)
{
    MainCommand c;
    c.name = QString::fromLatin1(name);
    c.menu = menu;
    c.caption = caption;
    c.windowKey = QString::fromLatin1(key);
    c.group = group;
    c.program = caption;
    c.rule = CommandRule::Standard;
    c.tag = tag;
    c.bar = bar;
    c.renamable = renamable;
    return c;
}

MainCommand special(const char *name, int menu, const QString &caption, CommandRule rule)
{
    MainCommand c;
    c.name = QString::fromLatin1(name);
    c.menu = menu;
    c.caption = caption;
    c.rule = rule;
    return c;
}

QList<MainCommand> buildCommands()
{
    // The drill-down lists of the statistics open a member's reminders here.
    records::MemberReminderOpener() = [](QWidget *owner, const QString &recordId, const QString &clientId,
                                         const QString &clientName, TSelectEmployeeForm *picker) {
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
        form.QZChild->LoadUserRights(QStringLiteral("会员服务管理"), QStringLiteral("事务提醒资料管理"), form.Rights,
                                     qz::CurrentUserId);
        platform::DialogPresenter::current().execDialog(&form);
    };
    QList<MainCommand> list;

    // Member services.
    {
        MainCommand c = standard("ClientFormItem", 0, QStringLiteral("会员资料录入编辑"), "ClientForm", kServices, 100, true);
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientForm(owner); };
        list << c;
    }
    list << standard("ClientEndproductFormItem", 0, QStringLiteral("产品销售资料管理"), "ClientEndproductForm",
                     kServices, 100, true);
    list << standard("ClientSellPayMoneyFormItem", 0, QStringLiteral("会员付款资料管理"), "ClientSellPayMoneyForm",
                     kServices, 100, true);
    list << standard("ClientTruckFormItem", 0, QStringLiteral("会员投诉资料管理"), "ClientTruckForm", kServices, 0,
                     false, RenamableCaption::TruckManage);
    list << standard("ClientDemandFormItem", 0, QStringLiteral("会员回访资料管理"), "ClientDemandForm", kServices, 0,
                     false, RenamableCaption::DemandManage);
    list << standard("ClientGiftFormItem", 0, QStringLiteral("会员礼品赠送管理"), "ClientGiftForm", kServices, 0,
                     true);
    {
        MainCommand c = standard("ClientAwakeFormItem", 0, QStringLiteral("事务提醒资料管理"), "ClientAwakeForm", kServices);
        c.factory = [](QWidget *owner) -> QWidget * { return new TClientAwakeForm(owner); };
        list << c;
    }
    {
        // The birthday window works under the member program's right.
        MainCommand c = standard("ClientBirthdayQueryFormItem", 0, QStringLiteral("会员生日查询管理"),
                                 "ClientBirthdayQueryForm", kServices, 0, true);
        c.program = QStringLiteral("会员资料录入编辑");
        c.visible = false; // until the birthday prompt has run
        list << c;
    }

    // Statistics.
    list << standard("ClientSellQueryFormItem", 1, QStringLiteral("产品销售数据统计报表"), "ClientSellQueryForm",
                     kStatistics);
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
            form->setAttribute(Qt::WA_DeleteOnClose);
            return form;
        };
        list << c;
    }
    {
        MainCommand c = special("BackupItem", 4, QStringLiteral("数据备份管理"), CommandRule::Backup);
        c.group = kSystem;
        c.program = QStringLiteral("数据备份管理");
        list << c;
    }
    {
        MainCommand c = special("RestoreItem", 4, QStringLiteral("数据恢复管理"), CommandRule::Restore);
        c.adminOnly = true;
        list << c;
    }
    {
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

QString renamedCaption(RenamableCaption which)
{
    switch (which) {
    case RenamableCaption::TruckManage: return qz::TruckManageCaption;
    case RenamableCaption::TruckStats: return qz::TruckStatsCaption;
    case RenamableCaption::DemandManage: return qz::DemandManageCaption;
    case RenamableCaption::DemandStats: return qz::DemandStatsCaption;
    case RenamableCaption::None: break;
    }
    return {};
}

SectionShortcut icon(const char *name, int section, const QString &caption, const char *command, int x, int top,
                     int labelTop, int height = 80, RenamableCaption renamable = RenamableCaption::None)
{
    SectionShortcut s;
    s.name = QString::fromLatin1(name);
    s.section = section;
    s.kind = ShortcutKind::Icon;
    s.caption = caption;
    s.command = QString::fromLatin1(command);
    s.rect = QRect(x, top, 80, height);
    s.labelTop = labelTop;
    s.renamable = renamable;
    return s;
}

SectionShortcut link(const char *name, int section, const QString &caption, const char *command, int row)
{
    SectionShortcut s;
    s.name = QString::fromLatin1(name);
    s.section = section;
    s.kind = ShortcutKind::Link;
    s.caption = caption;
    s.command = QString::fromLatin1(command);
    s.rect = QRect(570, 90 + row * 40, 150, 24);
    return s;
}

// The six links that PanelServer and PanelReport share.
void addBasicLinks(QList<SectionShortcut> &list, int section, const char *prefix)
{
    const struct {
        const char *suffix;
        const char *caption;
        const char *command;
    } links[] = {
        {"EndproductTypeLink", "产品类别录入编辑", "EndproductTypeFormItem"},
        {"EndProductLink", "产品资料录入编辑", "EndProductFormItem"},
        {"AdjunctTypeLink", "配件类别录入编辑", "AdjunctTypeFormItem"},
        {"GiftNameLink", "礼品资料录入编辑", "GiftNameFormItem"},
        {"ClientRegionLink", "会员区域资料录入编辑", "ClientRegionFormItem"},
        {"AdjunctLink", "配件资料录入编辑", "AdjunctFormItem"},
    };
    int row = 0;
    for (const auto &l : links) {
        const QByteArray name = QByteArray(prefix) + l.suffix;
        list << link(name.constData(), section, QString::fromUtf8(l.caption), l.command, row++);
    }
}

// Icon columns and rows of the panels.
constexpr int kColumn[] = {40, 170, 300, 430};
constexpr int kRow1 = 90, kLabel1 = 175, kRow2 = 245, kLabel2 = 330;

QList<SectionShortcut> buildShortcuts()
{
    QList<SectionShortcut> list;
    // PanelServer.
    list << icon("ServerClientIcon", 1, QStringLiteral("会员资料录入编辑"), "ClientFormItem", kColumn[0], kRow1, kLabel1);
    list << icon("ServerSellIcon", 1, QStringLiteral("产品销售资料管理"), "ClientEndproductFormItem", kColumn[1], kRow1,
                 kLabel1);
    list << icon("ServerPayIcon", 1, QStringLiteral("会员付款资料管理"), "ClientSellPayMoneyFormItem", kColumn[2], kRow1,
                 kLabel1);
    list << icon("ServerTruckIcon", 1, QStringLiteral("会员投诉资料管理"), "ClientTruckFormItem", kColumn[3], kRow1,
                 kLabel1, 80, RenamableCaption::TruckManage);
    list << icon("ServerDemandIcon", 1, QStringLiteral("会员回访资料管理"), "ClientDemandFormItem", kColumn[0], kRow2,
                 kLabel2, 80, RenamableCaption::DemandManage);
    list << icon("ServerGiftIcon", 1, QStringLiteral("会员礼品赠送管理"), "ClientGiftFormItem", kColumn[1], kRow2,
                 kLabel2);
    list << icon("ServerAwakeIcon", 1, QStringLiteral("事务提醒资料管理"), "ClientAwakeFormItem", kColumn[2], kRow2,
                 kLabel2);
    list << icon("ServerBirthdayIcon", 1, QStringLiteral("会员生日查询管理"), "ClientBirthdayQueryFormItem", kColumn[3],
                 kRow2, kLabel2);
    addBasicLinks(list, 1, "Server");

    // PanelReport.
    list << icon("ReportSellIcon", 2, QStringLiteral("产品销售数据统计查询"), "ClientSellQueryFormItem", kColumn[0], kRow1,
                 kLabel1);
    list << icon("ReportPayIcon", 2, QStringLiteral("产品销售收款统计报表"), "ClientPayMomeyQueryFormItem", kColumn[1],
                 kRow1, kLabel1);
    list << icon("ReportTruckIcon", 2, QStringLiteral("会员投诉资料统计报表"), "ClientTruckQueryFormItem", kColumn[2],
                 kRow1, kLabel1, 80, RenamableCaption::TruckStats);
    list << icon("ReportDemandIcon", 2, QStringLiteral("会员回访资料统计报表"), "ClientDemandQueryFormItem", kColumn[3],
                 kRow1, kLabel1, 80, RenamableCaption::DemandStats);
    list << icon("ReportGiftIcon", 2, QStringLiteral("会员礼品赠送统计报表"), "CardGiftQueryFormItem", kColumn[0], kRow2,
                 kLabel2);
    list << icon("ReportAdjunctQueryIcon", 2, QStringLiteral("产品配件销售资料查询"), "AdjunctSellQueryFormItem",
                 kColumn[1], kRow2, kLabel2);
    list << icon("ReportAdjunctSumIcon", 2, QStringLiteral("产品配件销售资料统计报表"), "AdjunctSellSumFormItem",
                 kColumn[2], kRow2, kLabel2);
    addBasicLinks(list, 2, "Report");

    // PanelBase: two rows of four across the panel.
    constexpr int baseColumn[] = {60, 230, 400, 570};
    list << icon("BaseEndproductTypeIcon", 3, QStringLiteral("产品类别录入编辑"), "EndproductTypeFormItem", baseColumn[0],
                 kRow1, kLabel1);
    list << icon("BaseClientRegionIcon", 3, QStringLiteral("会员区域资料录入编辑"), "ClientRegionFormItem", baseColumn[1],
                 kRow1, kLabel1);
    list << icon("BaseEndProductIcon", 3, QStringLiteral("产品资料录入编辑"), "EndProductFormItem", baseColumn[2], kRow1,
                 kLabel1);
    list << icon("BaseAdjunctIcon", 3, QStringLiteral("配件资料录入编辑"), "AdjunctFormItem", baseColumn[3], kRow1,
                 kLabel1);
    list << icon("BaseAdjunctTypeIcon", 3, QStringLiteral("配件类别录入编辑"), "AdjunctTypeFormItem", baseColumn[0], kRow2,
                 kLabel2);
    list << icon("BaseGiftNameIcon", 3, QStringLiteral("礼品资料录入编辑"), "GiftNameFormItem", baseColumn[1], kRow2,
                 kLabel2);
    list << icon("BaseDeptIcon", 3, QStringLiteral("公司部门资料录入编辑"), "DeptFormItem", baseColumn[2], kRow2, kLabel2);
    list << icon("BaseEmployeeIcon", 3, QStringLiteral("单位员工资料录入编辑"), "EmployeeFormItem", baseColumn[3], kRow2,
                 kLabel2);

    // PanelEndProduct: the product row, the accessory row under it, links.
    const EndProductPlaces on = endProductPlaces(true);
    list << icon("EndProductIcon", 4, QStringLiteral("产品资料录入编辑"), "EndProductFormItem", kColumn[0],
                 on.productIconTop, on.productLabelTop);
    list << icon("IntoEndproductIcon", 4, QStringLiteral("产品入库记录管理"), "IntoEndproductFormItem", kColumn[1],
                 on.stockIconTop, on.stockLabelTop, 85);
    list << icon("IntoEndproductSumIcon", 4, QStringLiteral("产品入库统计报表"), "IntoEndproductSumFormItem", kColumn[2],
                 on.stockIconTop, on.stockLabelTop, 85);
    list << icon("AdjunctIcon", 4, QStringLiteral("配件资料录入编辑"), "AdjunctFormItem", kColumn[0], 268, 353);
    list << icon("IntoAdjunctIcon", 4, QStringLiteral("配件入库记录管理"), "IntoAdjunctFormItem", kColumn[1], 263, 353,
                 85);
    list << icon("IntoAdjunctSumIcon", 4, QStringLiteral("配件入库统计报表"), "IntoAdjunctSumFormItem", kColumn[2], 263,
                 353, 85);
    list << link("EndEndproductTypeLink", 4, QStringLiteral("产品类别录入编辑"), "EndproductTypeFormItem", 0);
    list << link("EndAdjunctTypeLink", 4, QStringLiteral("配件类别录入编辑"), "AdjunctTypeFormItem", 1);
    list << link("EndGiftNameLink", 4, QStringLiteral("礼品资料录入编辑"), "GiftNameFormItem", 2);
    list << link("EndClientRegionLink", 4, QStringLiteral("会员区域资料录入编辑"), "ClientRegionFormItem", 3);
    return list;
}

} // namespace

const QStringList &mainMenuCaptions()
{
    static const QStringList captions = {
        QStringLiteral("会员服务管理"),     QStringLiteral("数据统计查询"), QStringLiteral("产品库存管理"),
        QStringLiteral("基本数据录入编辑"), QStringLiteral("系统管理"),     QStringLiteral("帮助[F1]"),
    };
    return captions;
}

const QList<MainCommand> &mainCommands()
{
    static const QList<MainCommand> list = buildCommands();
    return list;
}

const MainCommand *findMainCommand(const QString &name)
{
    for (const MainCommand &c : mainCommands())
        if (c.name == name)
            return &c;
    return nullptr;
}

QString commandCaption(const MainCommand &command)
{
    const QString renamed = renamedCaption(command.renamable);
    return renamed.isEmpty() ? command.caption : renamed;
}

QString commandProgram(const MainCommand &command)
{
    const QString renamed = renamedCaption(command.renamable);
    return renamed.isEmpty() ? command.program : renamed;
}

void rebuildRenamableCaptions()
{
    qz::TruckManageCaption = qz::TruckProgramName + QStringLiteral("资料管理");
    qz::TruckStatsCaption = qz::TruckProgramName + QStringLiteral("资料统计报表");
    qz::DemandManageCaption = qz::DemandProgramName + QStringLiteral("资料管理");
    qz::DemandStatsCaption = qz::DemandProgramName + QStringLiteral("资料统计报表");
}

bool commandVisibleBySwitches(const QString &commandName, bool useProductStock, bool useAdjunctStock,
                              bool saleWithAdjuncts)
{
    if (commandName == QLatin1String("IntoEndproductFormItem") || commandName == QLatin1String("IntoEndproductSumFormItem"))
        return useProductStock;
    if (commandName == QLatin1String("IntoAdjunctFormItem") || commandName == QLatin1String("IntoAdjunctSumFormItem"))
        return useAdjunctStock && saleWithAdjuncts;
    if (commandName == QLatin1String("AdjunctSellQueryFormItem") || commandName == QLatin1String("AdjunctSellSumFormItem")
        || commandName == QLatin1String("AdjunctFormItem") || commandName == QLatin1String("AdjunctTypeFormItem"))
        return saleWithAdjuncts;
    return true;
}

const QList<ToolButtonSpec> &toolButtons()
{
    static const QList<ToolButtonSpec> list = {
        {QStringLiteral("ToolButtonClient"), QStringLiteral("会员资料录入编辑"), 5, QStringLiteral("ClientFormItem"), 100,
         RenamableCaption::None},
        {QStringLiteral("ToolButtonSell"), QStringLiteral("产品销售资料管理"), 7, QStringLiteral("ClientEndproductFormItem"),
         100, RenamableCaption::None},
        {QStringLiteral("ToolButtonPay"), QStringLiteral("客户付款资料管理"), 11,
         QStringLiteral("ClientSellPayMoneyFormItem"), 0, RenamableCaption::None},
        {QStringLiteral("ToolButtonDemand"), QStringLiteral("会员回访资料管理"), 4, QStringLiteral("ClientDemandFormItem"),
         0, RenamableCaption::DemandManage},
        {QStringLiteral("ToolButtonTruck"), QStringLiteral("会员投诉资料管理"), 6, QStringLiteral("ClientTruckFormItem"), 0,
         RenamableCaption::TruckManage},
        {QStringLiteral("ToolButtonAwake"), QStringLiteral("事务提醒资料管理"), 9, QStringLiteral("ClientAwakeFormItem"), 0,
         RenamableCaption::None},
        {QStringLiteral("ToolButtonBackup"), QStringLiteral("数据备份"), 2, QStringLiteral("BackupItem"), 0,
         RenamableCaption::None},
        {QStringLiteral("ToolButtonExit"), QStringLiteral("退出系统"), 3, QStringLiteral("ExitItem"), 0,
         RenamableCaption::None},
    };
    return list;
}

const QList<SectionShortcut> &sectionShortcuts()
{
    static const QList<SectionShortcut> list = buildShortcuts();
    return list;
}

const QList<SectionSpec> &sections()
{
    static const QList<SectionSpec> list = {
        {1, QStringLiteral("会员服务管理"), QStringLiteral("PanelServer"), QStringLiteral("会员服务管理")},
        {2, QStringLiteral("数据统计查询"), QStringLiteral("PanelReport"), QStringLiteral("数据统计查询")},
        {3, QStringLiteral("基本数据录入编辑"), QStringLiteral("PanelBase"), QStringLiteral("基本数据录入编辑")},
        {4, QStringLiteral("库存产品管理"), QStringLiteral("PanelEndProduct"), QStringLiteral("产品库存管理")},
    };
    return list;
}

EndProductPlaces endProductPlaces(bool saleWithAdjuncts)
{
    if (saleWithAdjuncts)
        return {113, 198, 108, 198};
    return {163, 251, 158, 248};
}

} // namespace shell
