#pragma once
// The program's start-up, in this order:
//   1. the single-instance check of the main window's controller, before
//      anything touches a file or the database (a second copy raises the
//      first and ends);
//   2. the splash window, shown for its 3000 ms while the data module is
//      made (configured, not yet connected);
//   3. the database connected (created on first start); a database that
//      cannot be opened is reported with "数据库打开过程发生错误" and its path,
//      and the program ends;
//   4. the main window built from the database (company name, switches,
//      captions) and the About window made;
//   5. the administrators counted: the log-on when there is one, else the
//      first-run set-up, run modally;
//   6. OK lets the caller show the main window and run the event loop;
//      anything else ends the program without showing it.

#include <QMainWindow>
#include <QString>

namespace qz {
class TQZMain;
}
namespace shell {

// The main window as the start-up needs it. Constructing it must not touch
// files or the database: its controller's single-instance check runs first.
class StartupMainWindow {
public:
    virtual ~StartupMainWindow() = default;
    virtual QWidget *mainWidget() = 0;
    virtual qz::TQZMain *controller() = 0;
    // The part of the window's creation that reads the database; runs once
    // the database is connected, before the log-on.
    virtual void createFromDatabase() = 0;
    // Told once the log-on or the first-run set-up (`afterSetUp`, which has
    // shown the switches window) has ended with OK; until then the window
    // must neither show itself nor ask anything.
    virtual void startupSucceeded(bool afterSetUp) { (void)afterSetUp; }
};

struct StartupOptions {
    bool showSplash = true;
    int splashMilliseconds = 3000;
};

struct StartupOutcome {
    bool runEventLoop = false; // log-on or set-up ended with OK
    int exitCode = 0;          // when not: 0 for a cancel or a second copy, 1 for a database failure
};

// Runs steps 1 to 6. The data module (DM) is made here and stays until
// destroyDataModule() or the end of the application. The About window is
// made as a hidden child of the main window (object name "AboutForm").
// When the outcome says not to run, the caller frees the main window
// without showing it.
StartupOutcome runStartup(StartupMainWindow &mainWindow, const StartupOptions &options = {});

// Destroys the data module, closing the database.
void destroyDataModule();

// Qt's own texts (Yes/No, "Open", the date picker's day names) in Chinese:
// the default locale becomes Chinese (China) and Qt's Chinese translations
// are loaded from Qt's translations folder. Call once, right after the
// application object exists; false when the translations are not installed
// (the locale is set all the same).
bool installChineseTexts();

// The administrators of SYS_USER_TABLE.
int countAdministrators();

// The caption of the main window: the company name followed by "会员管理系统".
QString mainWindowCaption();

// The main window until the full one replaces it: the caption, a label and
// the controller.
class PlainMainWindow : public QMainWindow, public StartupMainWindow {
    Q_OBJECT
public:
    explicit PlainMainWindow(QWidget *parent = nullptr);
    ~PlainMainWindow() override;

    QWidget *mainWidget() override { return this; }
    qz::TQZMain *controller() override { return m_controller; }
    void createFromDatabase() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    qz::TQZMain *m_controller;
};

} // namespace shell
