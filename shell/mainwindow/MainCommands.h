#pragma once
// The command table of the main window: every item of the main menu with its
// caption, shortcut, the window key under which TQZMain keeps its window,
// the program group and program whose browse right it needs, the rule it
// opens by, and the function that creates its window. A command whose
// window is not part of the program yet has no factory: its menu item is
// there, disabled, and still names its group and program. The rows live in
// the application layer (app/CommandTable.cpp), which knows every window.
//
// Also the tool bar and the shortcuts on the four section panels, each of
// which runs a command of this table.

#include <QKeySequence>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace shell {

// How a command opens. Standard is the pattern every business window
// follows: refuse while the exclusive window is open, bring an open window
// to the front, check the right, create, show, register.
enum class CommandRule {
    Standard,
    Administrator, // "用户管理": the administrator flag instead of a right
    NoRightCheck,  // "用户口令修改"
    Backup,
    Restore,
    Deletion,
    Repair,
    InputMethod,
    Picture,
    Colour,
    Switches,
    Exit,
    Help,
    About,
};

// The captions that follow the renamable programs (return visits and
// complaints): the global caption of that name replaces the design caption
// and is also the program of the rights check.
enum class RenamableCaption { None, TruckManage, TruckStats, DemandManage, DemandStats };

// Creates a business window owned by the main window (not yet shown).
using WindowFactory = std::function<QWidget *(QWidget *owner)>;

struct MainCommand {
    QString name;          // object name of the menu item
    int menu = 0;          // top-level menu, 0 to 5
    QString caption;       // menu caption (the design caption of the renamable ones)
    QKeySequence shortcut; // empty for none
    QString windowKey;     // TQZMain's key of the window, empty when none is registered
    QString group;         // program group of the rights check, empty when none
    QString program;       // program of the rights check, empty when none
    CommandRule rule = CommandRule::Standard;
    bool adminOnly = false; // refused to users who are not administrators
    bool bar = false;       // the window gets the main tool bar and main menu
    int tag = 0;            // the command group (100: off while some windows are open)
    bool visible = true;    // false: present but not shown
    RenamableCaption renamable = RenamableCaption::None;
    WindowFactory factory;  // nullptr while the window is not built
};

// Captions of the six top-level menus, in order; the seventh top-level item
// is the list of open windows.
const QStringList &mainMenuCaptions();
inline constexpr int kWindowMenuIndex = 6;

// Every command, in menu order: the table the application hands in at
// start-up (app::commandTable()), before the main window is made; empty
// until then.
void installMainCommands(QList<MainCommand> commands);
const QList<MainCommand> &mainCommands();
// The command of that name, nullptr when there is none.
const MainCommand *findMainCommand(const QString &name);
// The caption shown now: the renamable ones from the current program names.
QString commandCaption(const MainCommand &command);
// The program checked now (the renamable ones follow their caption).
QString commandProgram(const MainCommand &command);
// Rebuilds the four renamable captions from DemandProgramName and
// TruckProgramName.
void rebuildRenamableCaptions();

// Whether the switches let a command be seen: product stock-in needs
// "产品入出库管理", accessory stock-in "配件入出库管理" and "产品销售带配件资料",
// the other accessory commands "产品销售带配件资料". Once the switches window
// has been through, its menu items follow its own rule: with
// "产品销售带配件资料" on every accessory item is shown, the accessory stock-in
// items too, whatever "配件入出库管理" says (`menuAfterSwitchesWindow`; the
// icons keep the first rule).
bool commandVisibleBySwitches(const QString &commandName, bool useProductStock, bool useAdjunctStock,
                              bool saleWithAdjuncts, bool menuAfterSwitchesWindow = false);

// ---- Tool bar -------------------------------------------------------------

struct ToolButtonSpec {
    QString name;    // object name
    QString hint;    // design hint
    int pictureIndex = 0;
    QString command; // the menu item it clicks
    int tag = 0;
    RenamableCaption renamable = RenamableCaption::None; // hint from a program name
};
const QList<ToolButtonSpec> &toolButtons();

// ---- Section panels -------------------------------------------------------

enum class ShortcutKind { Icon, Link };

struct SectionShortcut {
    QString name;      // object name of the icon or link label
    int section = 1;   // 1 PanelServer, 2 PanelReport, 3 PanelBase, 4 PanelEndProduct
    ShortcutKind kind = ShortcutKind::Icon;
    QString caption;   // label caption (design caption of the renamable ones)
    QString command;   // the menu item it runs
    QRect rect;        // icon: the picture; link: the label
    int labelTop = 0;  // icon: top of its caption label
    RenamableCaption renamable = RenamableCaption::None;
};
const QList<SectionShortcut> &sectionShortcuts();

struct SectionSpec {
    int number = 1;
    QString buttonCaption;
    QString panelName;
    QString panelTitle;
};
const QList<SectionSpec> &sections();

// Where the product row of PanelEndProduct stands: with the accessories on
// it keeps its place; with them off it moves down into their space.
struct EndProductPlaces {
    int productIconTop;
    int productLabelTop;
    int stockIconTop;
    int stockLabelTop;
};
EndProductPlaces endProductPlaces(bool saleWithAdjuncts);

} // namespace shell
