/*
 * Holds the data behind the main menu, tool bar and section panels, and the rules for what a
 * command is called and when it is seen. The command rows are handed in through
 * installMainCommands; the tool bar, section and shortcut lists are fixed here and built on first
 * use. Buttons and shortcuts refer to commands by name, which findMainCommand resolves. Captions
 * that can be renamed live in the qz globals: rebuildRenamableCaptions writes them, and
 * commandCaption and commandProgram read them at each call, so the rebuild has to come before the
 * captions are shown.
 */
#include "shell/mainwindow/MainCommands.h"

#include "core/Globals.h"

namespace shell {

namespace {

// An empty result means "keep the design text", both for None and for a global caption that is
// empty. The switch has no default, so a compiler can warn when an enumerator is added without a
// case.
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

// The picture is 80 wide whatever its height. The name and command go through fromLatin1 and must
// stay plain ASCII, while the caption arrives as a QString because it holds Chinese text. The
// designated initialisers must follow the field order of the struct.
SectionShortcut icon(const char *name, int section, const QString &caption, const char *command, int x, int top,
                     int labelTop, int height = 80, RenamableCaption renamable = RenamableCaption::None)
{
    return {.name = QString::fromLatin1(name),
            .section = section,
            .kind = ShortcutKind::Icon,
            .caption = caption,
            .command = QString::fromLatin1(command),
            .rect = QRect(x, top, 80, height),
            .labelTop = labelTop,
            .renamable = renamable};
}

// Links stand in one column to the right of the icons, 40 pixels apart: row 0 has its top at 90,
// row 5 at 290. The renamable field keeps its default, so a link caption does not follow a renamed
// program.
SectionShortcut link(const char *name, int section, const QString &caption, const char *command, int row)
{
    return {.name = QString::fromLatin1(name),
            .section = section,
            .kind = ShortcutKind::Link,
            .caption = caption,
            .command = QString::fromLatin1(command),
            .rect = QRect(570, 90 + row * 40, 150, 24)};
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
        // The prefix keeps the object names of the two panels apart: "Server" gives
        // ServerEndproductTypeLink, "Report" gives ReportEndproductTypeLink. The byte array must
        // live until link() has copied the text into a QString.
        const QByteArray name = QByteArray(prefix) + l.suffix;
        list << link(name.constData(), section, QString::fromUtf8(l.caption), l.command, row++);
    }
}

// Icon columns and rows of the panels.
constexpr int kColumn[] = {40, 170, 300, 430};
// Each caption starts 5 pixels under its picture: 90 + 80 = 170 against 175, and 245 + 80 = 325
// against 330.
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
    // The default height of 80 is spelled out because the renamable argument comes after it.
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
    // This panel has no links, so its fourth column may use x = 570, where the other panels place
    // theirs.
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
    // Pictures in a row share a bottom edge although their heights differ: 113 + 80 and 108 + 85
    // are both 193, and in the accessory row 268 + 80 and 263 + 85 are both 348.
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

// The position in this list is the menu number that MainCommand::menu holds.
const QStringList &mainMenuCaptions()
{
    static const QStringList captions = {
        QStringLiteral("会员服务管理"),     QStringLiteral("数据统计查询"), QStringLiteral("产品库存管理"),
        QStringLiteral("基本数据录入编辑"), QStringLiteral("系统管理"),     QStringLiteral("帮助[F1]"),
    };
    return captions;
}

namespace {
// A function-local static is created on first use, so the table does not depend on the order in
// which globals are built.
QList<MainCommand> &installedCommands()
{
    static QList<MainCommand> list;
    return list;
}
} // namespace

// Replaces the whole table. Pointers from findMainCommand must not be kept across this call,
// whereas the reference from mainCommands() stays valid and shows the new rows.
void installMainCommands(QList<MainCommand> commands) { installedCommands() = std::move(commands); }

const QList<MainCommand> &mainCommands() { return installedCommands(); }

// Compares exactly, case included, and the first of several equal names wins. The pointer leads
// into the installed table, so the caller must not delete it.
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

// The program name 投诉 gives 投诉资料管理 and 投诉资料统计报表. The suffix is added in every case, so even an
// empty program name yields a caption that is not empty and replaces the design caption. Call this
// again after either program name changes.
void rebuildRenamableCaptions()
{
    qz::TruckManageCaption = qz::TruckProgramName + QStringLiteral("资料管理");
    qz::TruckStatsCaption = qz::TruckProgramName + QStringLiteral("资料统计报表");
    qz::DemandManageCaption = qz::DemandProgramName + QStringLiteral("资料管理");
    qz::DemandStatsCaption = qz::DemandProgramName + QStringLiteral("资料统计报表");
}

bool commandVisibleBySwitches(const QString &commandName, bool useProductStock, bool useAdjunctStock,
                              bool saleWithAdjuncts, bool menuAfterSwitchesWindow)
{
    if (commandName == QLatin1String("IntoEndproductFormItem") || commandName == QLatin1String("IntoEndproductSumFormItem"))
        return useProductStock;
    // With accessory stock off and accessory sales on, an icon gets (false || false) && true =
    // false, but a menu item after the switches window gets (false || true) && true = true. With
    // accessory sales off both are false.
    if (commandName == QLatin1String("IntoAdjunctFormItem") || commandName == QLatin1String("IntoAdjunctSumFormItem"))
        return (useAdjunctStock || menuAfterSwitchesWindow) && saleWithAdjuncts;
    if (commandName == QLatin1String("AdjunctSellQueryFormItem") || commandName == QLatin1String("AdjunctSellSumFormItem")
        || commandName == QLatin1String("AdjunctFormItem") || commandName == QLatin1String("AdjunctTypeFormItem"))
        return saleWithAdjuncts;
    // Commands that no switch governs, and unknown names too, count as visible.
    return true;
}

// The initialisers are positional: name, hint, picture index, command, tag, renamable. A command
// must be spelled exactly as in the command table to be found there.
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

// Built once with the places for accessories on; when they are off, the places of the product row
// have to be taken from endProductPlaces(false).
const QList<SectionShortcut> &sectionShortcuts()
{
    static const QList<SectionShortcut> list = buildShortcuts();
    return list;
}

// The numbers start at 1 and match SectionShortcut::section and the order of the tables in
// sectionPicture.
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
    // The pictures move down by 50, from 113 to 163 and from 108 to 158, and still share a bottom
    // edge at 243 (163 + 80 and 158 + 85).
    return {163, 251, 158, 248};
}

} // namespace shell
