#pragma once
// The main window: caption "<company>会员管理系统", the main menu of the
// command table, the tool bar, the status bar, the column of four section
// buttons and the four section panels with their shortcuts, over the
// background picture and colour kept in the settings (QZCard, QZCardColor).
//
// Every business window is opened from here by one pattern: refused while
// the old-data deletion window is open, brought to the front when it is
// already open (without a second rights check), otherwise the user's
// browse right of its program is checked, and the window is created owned
// by this one, shown and registered with the controller TQZMain.
//
// When first shown it offers the automatic backup, clears the grid layouts
// a layout redesign has made stale, and runs the birthday and reminder
// prompts.

#include "shell/mainwindow/MainCommands.h"
#include "shell/startup/Startup.h"

#include <QHash>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <functional>
#include <memory>

namespace Ui {
class TMainForm;
}
namespace qz {
class TQZMain;
}
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class TQZButton;

// What the birthday window is opened with from the birthday prompt.
struct BirthdayPromptInfo {
    QString condition;  // BirthdayCondition
    QString windowText; // the day-window dialog's text: today as "YYYY年MM月DD日"
    QString title;      // "有 N 个今天过生日的会员"
    int count = 0;
};

class TMainForm : public QMainWindow, public shell::StartupMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // ---- Start-up -------------------------------------------------------
    QWidget *mainWidget() override { return this; }
    qz::TQZMain *controller() override { return m_main; }
    // The creation steps that read the database: folders, the start-up
    // clean-up, the server date, the company name, the layout captions, the
    // program names, the switches, the background picture and colour.
    void createFromDatabase() override;
    // The log-on or the set-up has succeeded: from now on the first show
    // (backup question, prompts) may run.
    void startupSucceeded(bool afterSetUp) override;

    // ---- Commands -------------------------------------------------------
    // The menu item of a command of the table (by its name).
    QAction *commandAction(const QString &name) const;
    // What choosing the menu item does.
    void runCommand(const QString &name);
    // Whether the command can run at all (its window is part of the program).
    bool isCommandAvailable(const QString &name) const;
    // Gives a command the function that creates its window (or takes it
    // away with nullptr); its menu item, tool button and shortcuts follow.
    void setWindowFactory(const QString &name, shell::WindowFactory factory);
    // The open window of a window key, nullptr when none is open.
    QWidget *openWindow(const QString &windowKey) const;
    // True (after the warning) while the exclusive window is open.
    bool CanOpenWindow();
    // The rule of the section shortcuts: runs the command when its menu item
    // is enabled, otherwise warns "请先关闭打开的其它窗口".
    void runShortcut(const QString &commandName);

    // ---- Layout ---------------------------------------------------------
    void SelectSection(int n);
    int currentSection() const { return m_section; }
    void LayoutSections();
    // Shows and hides (and moves) items by the three switches.
    void applySwitchVisibility();
    // Shows or hides the birthday query item "会员生日查询管理" and the
    // separator before it, in step with the switch "会员生日提醒".
    void SetBirthdayItemShown(bool shown);
    bool BirthdayItemShown() const { return m_birthdayItemShown; }
    // The captions of the renamable programs' menu items and the hints of
    // their tool buttons, from the current caption globals (after a program
    // was renamed). The icon labels take the names at creation.
    void applyProgramCaptions();

    QToolBar *mainToolBar() const;
    QAction *toolAction(const QString &name) const;
    QFrame *clientPanel() const;   // Panel1
    QLabel *backgroundImage() const; // Image1
    QFrame *sectionPanel(int n) const;
    TQZButton *sectionButton(int n) const;
    QLabel *statusPanel(int n) const;
    // An icon, its caption label ("<name>Label") or a link label by name.
    QLabel *shortcutWidget(const QString &name) const;

    // ---- First show -----------------------------------------------------
    // Runs once, on the first show (tests call it directly).
    void FormShow();
    bool firstShowDone() const { return m_firstShowDone; }
    // With false the first show does not start by itself when shown.
    void setFirstShowOnShow(bool on) { m_firstShowOnShow = on; }
    // The reminder range chooser: the window's start node, -1 when cancelled
    // or when the range holds no reminder.
    int ChooseReminderRange();

    // The birthday and reminder windows as the prompts open them; nullptr
    // while they are not built (the prompts still count and ask).
    using BirthdayWindowFactory = std::function<QWidget *(QWidget *owner, const BirthdayPromptInfo &info)>;
    using ReminderWindowFactory = std::function<QWidget *(QWidget *owner, const QString &startCondition, int startNode)>;
    void setBirthdayWindowFactory(BirthdayWindowFactory factory) { m_birthdayFactory = std::move(factory); }
    void setReminderWindowFactory(ReminderWindowFactory factory) { m_reminderFactory = std::move(factory); }
    // The reminder window every new main window starts with; the
    // application hands it in at start-up (app::installOpeners).
    static void setDefaultReminderWindowFactory(ReminderWindowFactory factory);
    // Likewise the birthday window of the start-up birthday question.
    static void setDefaultBirthdayWindowFactory(BirthdayWindowFactory factory);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct CommandState {
        const shell::MainCommand *command = nullptr;
        QAction *action = nullptr;
        QAction *separator = nullptr; // the separator before the item (none for the first)
        shell::WindowFactory factory;
    };

    void buildMenus();
    void buildToolBar();
    void buildSections();
    void buildStatusBar();
    // Enables the commands that can run and disables the others; with
    // onlyDisable, only switches off those that cannot run.
    void updateAvailability(bool onlyDisable = false);
    void applyIconCaptions();
    void updateSeparators();
    void applyBackground();
    void queueFirstShow();
    // The frame over the screen's work area (where moving is forbidden).
    void coverWorkArea();
    void keepCoveringWorkArea();

    // The opening steps shared by the commands.
    void openAndRegister(CommandState &state, const std::function<QWidget *(QWidget *)> &create);
    QWidget *registerWindow(const QString &windowKey, QWidget *window, const QString &reopenCommand,
                            const QString &caption, bool bar);
    void showChild(QWidget *window);
    bool anyWindowOpen() const;
    void refuseRight(const QString &program);

    void runWindowCommand(CommandState &state);
    void runBackup();
    void runRestore();
    void runDeletion(CommandState &state);
    void runRepair();
    void runInputMethod();
    void runPicture();
    void runColour();
    void runSwitches();
    void runHelp();
    void runAbout();

    // First-show steps.
    bool birthdayPrompt(); // true: the first show ends here
    void reminderPrompt();

    std::unique_ptr<Ui::TMainForm> ui;
    qz::TQZMain *m_main = nullptr;
    QLabel *m_image = nullptr;
    QHash<QString, CommandState> m_commands;
    QList<QMenu *> m_menus;
    QHash<QString, QAction *> m_toolActions;
    QHash<QString, QLabel *> m_shortcuts;
    QHash<QString, QPointer<QWidget>> m_open; // by window key
    QLabel *m_status[2] = {nullptr, nullptr};
    int m_section = 1;
    bool m_birthdayItemShown = false;
    bool m_firstShowDone = false;
    bool m_firstShowOnShow = true;
    bool m_firstShowQueued = false;
    bool m_startupSucceeded = false;
    bool m_switchesWindowShown = false; // the menus follow the switches window's rule
    bool m_placeFixed = false;
    bool *m_shortcutRan = nullptr; // set while a shortcut triggers its item
    BirthdayWindowFactory m_birthdayFactory;
    ReminderWindowFactory m_reminderFactory;
};

namespace shell {
// The program's main window, ready for runStartup().
std::unique_ptr<TMainForm> createMainWindow();
} // namespace shell
