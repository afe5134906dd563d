// The main window on a fresh database: its caption, the opening pattern of
// its commands (refusals, bringing an open window forward without a second
// rights check, registering), the exclusive deletion window, the
// administrator's commands, the close guard, the shortcut rule, the
// switches that hide and move items, and the decisions of the first show.

#include "app/CommandTable.h"
#include "core/Common.h"
#include "core/ChoiceDialogs.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/QZMain.h"
#include "core/RadioGroup.h"
#include "core/RegistryValues.h"
#include "core/Tag.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"
#include "shell/admin/BackupRestore.h"
#include "shell/admin/DataRebuildForm.h"
#include "shell/admin/DeleteDataForm.h"
#include "shell/forms/BaseForms.h"
#include "shell/forms/TQZChild.h"
#include "shell/mainwindow/StartupPrompts.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/options/Options.h"
#include "shell/startup/Startup.h"
#include "shell/startup/TAboutForm.h"
#include "shell/startup/TDM.h"
#include "shell/startup/TEnrolForm.h"
#include "shell/startup/TLogonForm.h"
#include "shell/startup/TSetAutoIDForm.h"
#include "support/ProgramFixture.h"
#include "support/TempDataRoot.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>
#include <QToolBar>
#include <QtTest>

using support::exec;

using namespace shell;

// A window without a per-window component, shown by the main window itself.
class TTestChildForm : public QWidget {
    Q_OBJECT
public:
    // Qt::Window makes this a top-level window although it has a parent. The parent still owns it,
    // so openingPattern can expect both isWindow() and parentWidget() to hold.
    explicit TTestChildForm(QWidget *owner) : QWidget(owner, Qt::Window)
    {
        // close() then posts a deferred deletion instead of just hiding the window. A QPointer to
        // it goes null once that deletion has been delivered, which is why the tests call settle()
        // after closing.
        setAttribute(Qt::WA_DeleteOnClose);
        resize(200, 100);
    }
};

namespace {

// Runs a query that yields one number and narrows it to int. Besides COUNT(*) it also serves to
// read a single id, as refusalNamesTheProgram does for the group and the program.
int count(const QString &sql, const QVariantList &params = {})
{
    return int(qz::GetSQLNumber(kDatabaseName, sql, params));
}

// The browse right of one program for one user.
void grant(const QString &user, int group, int program, const QString &browse = QStringLiteral("是"))
{
    // OR REPLACE lets a row that clashes on a unique key take the old one's place instead of
    // failing the insert. The values are bound, so a user id may contain a quote.
    exec(QStringLiteral("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                        "VALUES (?, ?, ?, ?)"),
         {user, group, program, browse});
}

// Walks the schema's program list, so a program added there gets its browse right here without a
// change to the tests. Each row takes the default browse value of grant().
void grantAll(const QString &user)
{
    for (const schema::Program &p : schema::programs())
        grant(user, p.groupId, p.id);
}

// Lets deleted windows go and their messages arrive.
void settle()
{
    // Deferred deletions are sent by hand because processEvents() does not deliver them when no
    // event loop is running. The round is repeated since a deleted window may post further
    // messages or deletions of its own.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Stands in for a command's real window and counts how often the command builds one. A count that
// stays at 0 shows a refusal came before any window was made; a count that stays at 1 shows the
// open window was reused.
struct TestFactory {
    int created = 0;
    // Clears itself when the window is deleted, so a test can copy it and later ask whether the
    // window is really gone.
    QPointer<TTestChildForm> last;
    shell::WindowFactory make()
    {
        // The function keeps a pointer to this object, not a copy. The TestFactory therefore has
        // to stay alive, at the same address, for as long as the main window may still run the
        // command.
        return [this](QWidget *owner) -> QWidget * {
            ++created;
            last = new TTestChildForm(owner);
            return last;
        };
    }
};

// The first-run set-up filled in for the test shop and confirmed.
int enrolTheShop(TEnrolForm *enrol)
{
    // Called from a dialogHandler, so it plays the user while the set-up dialog is up. Password
    // and confirmation are the same text, and startUpOnEmptyDataRoot logs on with the same user id
    // and password at its second start, so a change here has to be made there too.
    enrol->companyNameEdit()->setText(QStringLiteral("祁东商行"));
    enrol->phoneEdit()->setText(QStringLiteral("021-5555"));
    enrol->addressEdit()->setText(QStringLiteral("上海路 1 号"));
    enrol->userIdEdit()->setText(QStringLiteral("ADMIN"));
    enrol->userNameEdit()->setText(QStringLiteral("王经理"));
    enrol->passwordEdit()->setText(QStringLiteral("pw1"));
    enrol->confirmEdit()->setText(QStringLiteral("pw1"));
    enrol->okButton()->click();
    // Hands the dialog's own result back to the presenter, which passes it on as if a user had
    // closed the dialog. A set-up that does not accept these entries thus shows up as a failed
    // start.
    return enrol->result();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows of the
// test it is named after. Each row gets its own init() and cleanup(), so no row sees the database,
// settings or recorded messages of another.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void captionCarriesCompanyName_data();
    void captionCarriesCompanyName();
    void commandsWithoutWindowStayDisabled();
    void openingPattern();
    void barWindowsSwitchTheGroupOff_data();
    void barWindowsSwitchTheGroupOff();
    void windowWithComponent();
    void administrationWindowsPlacedByTheirComponent_data();
    void administrationWindowsPlacedByTheirComponent();
    void refusalNamesTheProgram_data();
    void refusalNamesTheProgram();
    void deletionWindowIsExclusive();
    void administratorCommandsRefuseOthers_data();
    void administratorCommandsRefuseOthers();
    void administratorCommandsForAdministrator();
    void administrationWaitsForOpenWindows_data();
    void administrationWaitsForOpenWindows();
    void closeGuardAndExit();
    void shortcutRule();
    void switchesHideAndMove_data();
    void switchesHideAndMove();
    void switchesWindowReappliesTheRules();
    void backgroundColourSetting();

    void startUpOnEmptyDataRoot();
    void setUpSwitchesReachTheMenus_data();
    void setUpSwitchesReachTheMenus();
    void startUpRemovesStagingLeftovers_data();
    void startUpRemovesStagingLeftovers();
    void backupQuestion_data();
    void backupQuestion();
    void staleLayoutsReset();
    void birthdayPrompt_data();
    void birthdayPrompt();
    void birthdayWindowOpensOnYes();
    void birthdayCountOnLeapDay();
    void reminderPrompt();

private:
    // Gives a main window read from the database whose first-show work does not start by itself.
    // The start-up tests use createMainWindow() instead, because there the first show belongs to
    // what is tested.
    std::unique_ptr<TMainForm> makeForm();

    // Held by pointer so that init() makes a new folder and cleanup() can remove it at a chosen
    // moment, after the database inside it is closed.
    std::unique_ptr<TempDataRoot> m_root;
    std::unique_ptr<QTemporaryDir> m_config;
    QByteArray m_oldConfig;
    // Kept apart from the old value because qgetenv() gives an empty array both for an unset
    // variable and for an empty one, and cleanup() has to restore the right one of the two.
    bool m_hadConfig = false;
    // Takes the place of real message boxes and dialogs. It records what was said and shown, hands
    // out the queued answers and file names, and lets dialogHandler operate a dialog, so no test
    // waits for a user.
    std::unique_ptr<platform::RecordingDialogPresenter> m_presenter;
};

void TestMainWindow::init()
{
    // The root has to exist before openProgramDatabase() below, since the database file lies in
    // the data folder under it.
    m_root = std::make_unique<TempDataRoot>();
    app::installOpeners(); // the command table and the openers, as at start-up
    m_config = std::make_unique<QTemporaryDir>();
    m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Points the config folder at a temporary one for the length of the test, so that settings
    // kept there neither reach the tests from the real user's folder nor end up in it.
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    m_presenter = std::make_unique<platform::RecordingDialogPresenter>();
    QString error;
    QVERIFY2(openProgramDatabase(&error), qPrintable(error));
    // The user, the administrator flag and JustEnrolled are set after this call, so they hold
    // their values whatever the reset leaves behind.
    qz::resetGlobalState();
    // The administrator flag set below does not replace these rows: openingPattern deletes one of
    // them and ADMIN is then refused like anyone else. Without them the standard commands would
    // not open in the tests.
    grantAll(QStringLiteral("ADMIN"));
    qz::CurrentUserId = QStringLiteral("ADMIN");
    qz::IsSystemAdmin = true;
    qz::JustEnrolled = true; // no backup question unless a test wants it
}

void TestMainWindow::cleanup()
{
    // Windows closed by the test may still wait for their deletion. They go here, while the
    // database and the presenter they may use are still there.
    settle();
    platform::Database::close(kDatabaseName);
    m_presenter.reset();
    // An unset variable is unset again rather than set to an empty text, which programs may read
    // differently.
    if (m_hadConfig)
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // The temporary folder is removed after the variable has stopped pointing at it. The data root
    // goes last, when the database file in it is closed.
    m_config.reset();
    m_root.reset();
}

std::unique_ptr<TMainForm> TestMainWindow::makeForm()
{
    // createFromDatabase() reads names and switches as they stand at this moment. A test therefore
    // stores its company, renamed program or options before it calls makeForm(); a later change in
    // the tables needs another form or the switches window.
    auto form = std::make_unique<TMainForm>();
    // Keeps show() from starting the first-show work with its prompts. Tests that want that work
    // call FormShow() themselves, at a point where the answers are already queued.
    form->setFirstShowOnShow(false);
    form->createFromDatabase();
    return form;
}

// ---- caption ---------------------------------------------------------------

void TestMainWindow::captionCarriesCompanyName_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("caption");
    QTest::newRow("company") << QStringLiteral("祁东商行") << QStringLiteral("祁东商行会员管理系统");
    QTest::newRow("quote in the name") << QStringLiteral("O'Neil 店") << QStringLiteral("O'Neil 店会员管理系统");
    // A null company means that no row is inserted, so the caption falls back to the bare program
    // title with nothing in front of it.
    QTest::newRow("no company row") << QString() << QStringLiteral("会员管理系统");
}

void TestMainWindow::captionCarriesCompanyName()
{
    QFETCH(QString, company);
    QFETCH(QString, caption);
    // Skipping the insert tests a missing company row, which is not the same case as a row with an
    // empty name.
    if (!company.isEmpty())
        exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES ('G001', 'G002', ?)"),
             {company});
    auto form = makeForm();
    QCOMPARE(form->windowTitle(), caption);
    // The caption is compared before and after the first show, so neither the creation nor the
    // show may leave a different one.
    form->FormShow();
    QCOMPARE(form->windowTitle(), caption);
    QVERIFY(m_presenter->messages.isEmpty());
    // The quoted characters in the format are taken as they stand. 5 March 2024, for example,
    // reads 2024年03月05日, with month and day padded to two digits.
    QCOMPARE(form->statusPanel(1)->text(), QDate::currentDate().toString(QStringLiteral("yyyy'年'MM'月'dd'日'")));
}

// ---- commands ----------------------------------------------------------------

void TestMainWindow::commandsWithoutWindowStayDisabled()
{
    auto form = makeForm();
    // Goes through the whole command table, so a new command is covered at once: it needs an
    // action of the same name, an enabled state that follows its availability, and the caption the
    // table gives it.
    for (const MainCommand &c : mainCommands()) {
        QAction *item = form->commandAction(c.name);
        QVERIFY2(item, qPrintable(c.name));
        if (item->isVisible()) // a hidden item always reads as disabled
            QCOMPARE(item->isEnabled(), form->isCommandAvailable(c.name));
        QCOMPARE(item->text(), commandCaption(c));
    }
    // A command without a window: its item, tool button and icon are off,
    // and it still names its program (the sales manager stands for one here).
    form->setWindowFactory(QStringLiteral("ClientEndproductFormItem"), nullptr);
    QAction *clients = form->commandAction(QStringLiteral("ClientEndproductFormItem"));
    QVERIFY(!clients->isEnabled());
    QVERIFY(!form->toolAction(QStringLiteral("ToolButtonSell"))->isEnabled());
    QVERIFY(!form->shortcutWidget(QStringLiteral("ServerSellIcon"))->isEnabled());
    QCOMPARE(findMainCommand(QStringLiteral("ClientEndproductFormItem"))->program, QStringLiteral("产品销售资料管理"));
    // The item is switched off, and runCommand() goes round the item altogether. Both ways must
    // end without a window and without a message, so a command that has no window stays silent
    // instead of refusing.
    clients->trigger();
    form->runCommand(QStringLiteral("ClientEndproductFormItem"));
    QVERIFY(m_presenter->messages.isEmpty());
    QVERIFY(form->controller()->openForms().isEmpty());

    // These administration commands get their windows or dialogs from installOpeners() in init(),
    // so clearing the factory of one command must not touch them.
    QVERIFY(form->commandAction(QStringLiteral("DeleteDataFormItem"))->isEnabled());
    QVERIFY(form->commandAction(QStringLiteral("BackupItem"))->isEnabled());
    QVERIFY(form->commandAction(QStringLiteral("SetAutoIDItem"))->isEnabled());

    TestFactory f;
    // Installing a factory on a living form has to switch item, tool button and icon back on
    // together; nothing is created anew for it.
    form->setWindowFactory(QStringLiteral("ClientEndproductFormItem"), f.make());
    QVERIFY(clients->isEnabled());
    QVERIFY(form->toolAction(QStringLiteral("ToolButtonSell"))->isEnabled());
    QVERIFY(form->shortcutWidget(QStringLiteral("ServerSellIcon"))->isEnabled());
    // 100 is the tag of the group that a bar window switches off while it is open, see
    // barWindowsSwitchTheGroupOff.
    QCOMPARE(qz::tagOf(clients), 100);
}

// Follows one command through its life: open with the right, bring forward without it, close, and
// be refused. The right is taken away between the first two steps, since that is what shows it is
// checked at creation and not at each click.
void TestMainWindow::openingPattern()
{
    auto form = makeForm();
    TestFactory f;
    form->setWindowFactory(QStringLiteral("ClientFormItem"), f.make());
    QAction *item = form->commandAction(QStringLiteral("ClientFormItem"));

    item->trigger();
    QCOMPARE(f.created, 1);
    // A second pointer besides the one in the factory. It stays bound to this first window even if
    // the factory should make another.
    QPointer<TTestChildForm> window = f.last;
    QVERIFY(window);
    QCOMPARE(window->parentWidget(), form.get());
    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    // The controller lists windows by the key in the command table. Here the key is the command
    // name without Item, but that is no rule: the window of USERMENU is listed as UserForm.
    QCOMPARE(form->controller()->openForms(), QStringList{QStringLiteral("ClientForm")});
    QCOMPARE(form->openWindow(QStringLiteral("ClientForm")), window.data());
    QAction *windowMenu = form->controller()->windowMenuItem();
    // The window menu shows itself with the first open window and hides again after the last one,
    // which is checked further down.
    QVERIFY(windowMenu->isVisible());
    QCOMPARE(windowMenu->text(), QStringLiteral("打开的窗口"));
    QCOMPARE(windowMenu->menu()->actions().size(), 1);
    // The entry carries the program's name, the same text that the refusal at the end of this test
    // quotes.
    QCOMPARE(windowMenu->menu()->actions().first()->text(), QStringLiteral("会员资料录入编辑"));
    settle();

    // Without the right now, a second click still brings the open window
    // forward: the right is not checked again.
    exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = 'ADMIN' AND COMPOSE_ID = 1 AND PROGRAM_ID = 1"));
    item->trigger();
    windowMenu->menu()->actions().first()->trigger(); // the window list re-runs the command
    // Neither the menu command nor the entry in the window list built a second window, and neither
    // produced a refusal, although the right is gone by now.
    QCOMPARE(f.created, 1);
    QVERIFY(window);
    QVERIFY(m_presenter->messages.isEmpty());
    QCOMPARE(windowMenu->menu()->actions().size(), 1);

    // Once it is closed the command checks the right again.
    window->close();
    settle();
    // WA_DeleteOnClose has taken effect after settle(). The list and the window menu must have let
    // go of the window as well, or the next click would try to bring forward something that no
    // longer exists.
    QVERIFY(!window);
    QVERIFY(form->controller()->openForms().isEmpty());
    QVERIFY(!windowMenu->isVisible());
    item->trigger();
    QCOMPARE(f.created, 1);
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("您没有在程序\"会员资料录入编辑\"中的权限")});
}

// The windows of the "bar" commands get the main window's tool bar and menu
// from the command and switch the Tag-100 group off while they are open.
void TestMainWindow::barWindowsSwitchTheGroupOff_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("base"); // the window's base form; empty: the command's own window
    // The plain literals fit the QString columns because Qt Test stores a streamed char pointer as
    // a QString. An empty base leaves the factory alone, so this row opens the window that
    // installOpeners() registered.
    QTest::newRow("member list (list base form)") << "ClientFormItem" << QString();
    QTest::newRow("tool-bar base form") << "ClientEndproductFormItem" << "TQZAppForm";
    QTest::newRow("statistics base form") << "ClientEndproductFormItem" << "TQZAnalyzeForm";
    QTest::newRow("edit base form") << "ClientSellPayMoneyFormItem" << "TQZBasePopEditShowForm";
}

// Each row opens one window and looks at the whole group, not just at the command that was run.
// The counter goes from 0 to 1 and back to 0 with the window, and the enabled states have to
// follow it in both directions.
void TestMainWindow::barWindowsSwitchTheGroupOff()
{
    QFETCH(QString, command);
    QFETCH(QString, base);
    auto form = makeForm();
    form->show();
    if (!base.isEmpty()) {
        const MainCommand *c = findMainCommand(command);
        // base and c are captured by value because the function is called after this block has
        // ended. c points at the command's entry in the table, not at a copy of it.
        form->setWindowFactory(command, [base, c](QWidget *owner) -> QWidget * {
            TQZBaseForm *w = nullptr;
            if (base == QLatin1String("TQZAppForm"))
                w = new TQZAppForm(owner);
            else if (base == QLatin1String("TQZAnalyzeForm"))
                w = new TQZAnalyzeForm(owner);
            else
                w = new TQZBasePopEditShowForm(owner);
            // The window gets its group and program before it is handed back, so the command
            // already finds them set when it goes on with the window. The menu and tool bar are
            // left out on purpose of the check below: the command supplies them.
            w->GroupName = c->group;
            w->ProgramName = c->program;
            return w;
        });
    }
    const QStringList group = {QStringLiteral("ClientFormItem"), QStringLiteral("ClientEndproductFormItem"),
                               QStringLiteral("ClientSellPayMoneyFormItem")};
    QAction *members = form->commandAction(QStringLiteral("ClientFormItem"));
    QVERIFY(members->isEnabled());
    // The counter is global, so a window left over from elsewhere would show here and not as a
    // confusing 2 further down.
    QCOMPARE(qz::MenuGroupCounter1, 0);

    form->commandAction(command)->trigger();
    const QString key = findMainCommand(command)->windowKey;
    QPointer<QWidget> window = form->openWindow(key);
    QVERIFY(window && window->isVisible());
    // The factory above does not set the menu, so in those rows a value here can have come from
    // the command alone.
    QVERIFY(qobject_cast<TQZBaseForm *>(window.data())->MainWindowMenu);
    QCOMPARE(qz::MenuGroupCounter1, 1);
    for (const QString &c : group)
        QVERIFY2(!form->commandAction(c)->isEnabled(), qPrintable(c));
    QVERIFY(!form->toolAction(QStringLiteral("ToolButtonClient"))->isEnabled());
    QVERIFY(!form->toolAction(QStringLiteral("ToolButtonSell"))->isEnabled());
    QVERIFY(form->commandAction(QStringLiteral("GiftNameFormItem"))->isEnabled()); // not of the group

    window->close();
    settle();
    // Where the window was already deleted on closing, the QPointer is null and delete does
    // nothing. For the edit dialog this is what ends the window, and with it its hold on the
    // group.
    delete window.data(); // an edit dialog only hides on close
    settle();
    // A window that went without counting down would leave the group off for good, so the counter
    // is checked before the items.
    QCOMPARE(qz::MenuGroupCounter1, 0);
    QVERIFY(members->isEnabled());
    QVERIFY(form->toolAction(QStringLiteral("ToolButtonClient"))->isEnabled());
    // The group came back on; commands whose windows are not there stay off.
    for (const QString &c : group)
        QCOMPARE(form->commandAction(c)->isEnabled(), form->isCommandAvailable(c));
    QVERIFY(m_presenter->messages.isEmpty());
}

// A business window with its per-window component: the component gets
// NotTopShow and shows it in mode 90, and its close message takes the
// window off the list.
void TestMainWindow::windowWithComponent()
{
    auto form = makeForm();
    form->show();
    QPointer<QWidget> window;
    QPointer<TQZChild> child;
    // Captures window and child by reference so that the test can look at what the command made.
    // The factory does not show the window: showing it is left to the component.
    form->setWindowFactory(QStringLiteral("GiftNameFormItem"), [&](QWidget *owner) -> QWidget * {
        window = new QWidget(owner, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The component is a child of the window and dies with it. Initialize() runs before the
        // window is handed back, so the command meets a component that is ready for its settings.
        child = new TQZChild(window);
        child->Initialize();
        return window.data();
    });
    form->commandAction(QStringLiteral("GiftNameFormItem"))->trigger();
    QVERIFY(window && child);
    // The factory sets neither this flag nor a show mode, so both values come from the way the
    // command opens a window with a component.
    QVERIFY(child->NotTopShow);
    QCOMPARE(child->showMode(), 90);
    QVERIFY(window->isVisible());
    settle();
    QCOMPARE(form->controller()->openForms(), QStringList{QStringLiteral("GiftNameForm")});
    // openForms() says the window is registered, isShown() that the controller counts it as shown
    // as well. settle() above gives the component's messages time to arrive.
    QVERIFY(form->controller()->isShown(QStringLiteral("GiftNameForm")));
    window->close();
    settle();
    QVERIFY(!window);
    QVERIFY(form->controller()->openForms().isEmpty());
    QVERIFY(m_presenter->messages.isEmpty());
}

void TestMainWindow::administrationWindowsPlacedByTheirComponent_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("key");
    QTest::newRow("password change") << "PasswordChangeFormItem" << "PasswordChangeForm";
    QTest::newRow("deletion of old data") << "DeleteDataFormItem" << "DeleteDataForm";
}

// The password window and the deletion window are business windows on the
// base form: placed over the main window by their per-window component.
void TestMainWindow::administrationWindowsPlacedByTheirComponent()
{
    QFETCH(QString, command);
    QFETCH(QString, key);
    auto form = makeForm();
    form->show();
    form->commandAction(command)->trigger();
    QPointer<QWidget> window = form->openWindow(key);
    QVERIFY(qobject_cast<TQZBaseForm *>(window));
    // Finds the component from the window alone, as these windows are made by their own openers
    // and the test has no pointer to it.
    TQZChild *child = TQZChild::of(window);
    QVERIFY(child);
    QCOMPARE(child->showMode(), 90);
    QVERIFY(window->isVisible());
    // Placement is relative to the main window's client area: geometry() leaves out the frame of
    // the main window, while pos() of the other window includes its own frame. A window placed in
    // screen coordinates would fail as soon as the main window is not at the origin.
    QCOMPARE(window->pos() - form->geometry().topLeft(), QPoint(child->computedLeft(), child->computedTop()));
    settle();
    QVERIFY(form->controller()->isShown(key));
    window->close();
    settle();
    QVERIFY(!window);
    QVERIFY(form->controller()->openForms().isEmpty());
}

void TestMainWindow::refusalNamesTheProgram_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("browse"); // the user's BROWSE_RIGHT row, empty for none
    QTest::addColumn<bool>("renameVisits");
    QTest::addColumn<QString>("message");
    QTest::newRow("no row") << "ClientFormItem" << QString() << false
                            << QStringLiteral("您没有在程序\"会员资料录入编辑\"中的权限");
    // A row that says 否 must refuse just like a missing row. Testing merely whether a row exists
    // would let this user in.
    QTest::newRow("browse 否") << "EmployeeFormItem" << QStringLiteral("否") << false
                               << QStringLiteral("您没有在程序\"公司员工资料录入编辑\"中的权限");
    // The birthday window is checked under the member program and has no name of its own in the
    // refusal, so the message quotes the member program's title.
    QTest::newRow("birthday window under the member program")
        << "ClientBirthdayQueryFormItem" << QString() << false << QStringLiteral("您没有在程序\"会员资料录入编辑\"中的权限");
    QTest::newRow("visits under their default name")
        << "ClientDemandFormItem" << QString() << false << QStringLiteral("您没有在程序\"会员回访资料管理\"中的权限");
    QTest::newRow("visits renamed") << "ClientDemandFormItem" << QString() << true
                                    << QStringLiteral("您没有在程序\"客户回访资料管理\"中的权限");
}

void TestMainWindow::refusalNamesTheProgram()
{
    QFETCH(QString, command);
    QFETCH(QString, browse);
    QFETCH(bool, renameVisits);
    QFETCH(QString, message);
    // The new title is the first text followed by the last: 客户回访 and 资料管理 give 客户回访资料管理. It is
    // stored before makeForm(), which is when the form reads the names.
    if (renameVisits)
        QVERIFY(RenameProgram(QStringLiteral("客户回访"), 1, 5, QStringLiteral("资料管理")));
    const MainCommand *c = findMainCommand(command);
    if (!browse.isEmpty()) {
        // The ids are looked up by the names in the command table, so the right is written for
        // exactly the program the command will ask about.
        const int group = count(QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?"), {c->group});
        const int program = count(QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ?"),
                                  {c->program});
        grant(QStringLiteral("U1"), group, program, browse);
    }
    // init() granted rights to ADMIN and not to U1, so this user has nothing but the row written
    // above, if there is one.
    qz::CurrentUserId = QStringLiteral("U1");
    qz::IsSystemAdmin = false;

    auto form = makeForm();
    if (renameVisits) {
        QCOMPARE(form->commandAction(command)->text(), QStringLiteral("客户回访资料管理"));
        // The renamed part also goes into the report command of the same program: 客户回访 and 资料统计报表.
        // Tool tip and icon labels have to follow too, as each of them holds its own copy of the
        // text.
        QCOMPARE(form->commandAction(QStringLiteral("ClientDemandQueryFormItem"))->text(),
                 QStringLiteral("客户回访资料统计报表"));
        QCOMPARE(form->toolAction(QStringLiteral("ToolButtonDemand"))->toolTip(), QStringLiteral("客户回访资料管理"));
        QCOMPARE(form->shortcutWidget(QStringLiteral("ServerDemandIconLabel"))->text(),
                 QStringLiteral("客户回访资料管理"));
        QCOMPARE(form->shortcutWidget(QStringLiteral("ReportDemandIconLabel"))->text(),
                 QStringLiteral("客户回访资料统计报表"));
    }
    TestFactory f;
    // With a factory in place the command is available, so the refusal below comes from the
    // missing right and not from a missing window.
    form->setWindowFactory(command, f.make());
    form->commandAction(command)->trigger();
    QCOMPARE(f.created, 0);
    QCOMPARE(m_presenter->texts(), QStringList{message});
    QVERIFY(form->controller()->openForms().isEmpty());
}

// The deletion window excludes others by a flag in the controller, not through the usual list of
// open windows. The steps go through each kind of command while it is up, and then check that
// closing it clears the flag.
void TestMainWindow::deletionWindowIsExclusive()
{
    auto form = makeForm();
    form->show();
    TestFactory f;
    form->setWindowFactory(QStringLiteral("ClientFormItem"), f.make());

    form->commandAction(QStringLiteral("DeleteDataFormItem"))->trigger();
    QPointer<QWidget> deletion = form->openWindow(QStringLiteral("DeleteDataForm"));
    // This is the real window, as no factory is set for its command here.
    QVERIFY(qobject_cast<TDeleteDataForm *>(deletion));
    QVERIFY(form->controller()->ExclusiveWindowOpen);
    settle();

    // Every standard command is refused, the deletion command brings its
    // window forward.
    form->commandAction(QStringLiteral("ClientFormItem"))->trigger();
    QCOMPARE(f.created, 0);
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("当数据备份与恢复窗口打开时,不能打开其它的窗口")});
    m_presenter->clear();
    form->commandAction(QStringLiteral("DeleteDataFormItem"))->trigger();
    // Counts the windows themselves and not the list entries, so a second deletion window under
    // the same key would be noticed.
    QCOMPARE(form->findChildren<TDeleteDataForm *>().size(), 1);
    QVERIFY(m_presenter->messages.isEmpty());

    // Repair may run beside it, the backup may not.
    form->commandAction(QStringLiteral("RepairItem"))->trigger();
    // Repair comes up as a dialog and is therefore found in dialogsShown. It refuses while an
    // ordinary window is open, see administrationWaitsForOpenWindows, so the deletion window is an
    // exception to that.
    QCOMPARE(m_presenter->dialogsShown.size(), 1);
    QVERIFY(m_presenter->messages.isEmpty());
    form->commandAction(QStringLiteral("BackupItem"))->trigger();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("请先关闭其它的窗口")});

    // Closing it lets the other commands open again.
    deletion->close();
    settle();
    QVERIFY(!deletion);
    // The flag is released when the window goes. If it stayed set, each standard command would be
    // refused until the program is started again.
    QVERIFY(!form->controller()->ExclusiveWindowOpen);
    m_presenter->clear();
    form->commandAction(QStringLiteral("ClientFormItem"))->trigger();
    QCOMPARE(f.created, 1);
    QVERIFY(m_presenter->messages.isEmpty());
    f.last->close();
}

void TestMainWindow::administratorCommandsRefuseOthers_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("users") << "USERMENU" << QStringLiteral("您没有在程序\"人员管理\"中的权限");
    QTest::newRow("restore") << "RestoreItem" << QStringLiteral("只有系统管理员才能有恢复数据库的权限");
    QTest::newRow("repair") << "RepairItem" << QStringLiteral("您没有在程序\"数据修复\"中的权限");
    QTest::newRow("switches") << "SetAutoIDItem" << QStringLiteral("只有系统管理员才能有设置修改编号方式的权限");
}

// Each of these commands asks for the administrator flag itself; a browse right in the table is
// not enough. The wording differs by command, which is why the full text stands in the rows.
void TestMainWindow::administratorCommandsRefuseOthers()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    // Every right, but not the administrator flag.
    grantAll(QStringLiteral("U1"));
    qz::CurrentUserId = QStringLiteral("U1");
    qz::IsSystemAdmin = false;
    auto form = makeForm();
    TestFactory f;
    form->setWindowFactory(QStringLiteral("USERMENU"), f.make());
    // A bait: if the restore asked for an archive before checking the administrator, it would use
    // up this entry and the size check at the end would find 0 instead of 1.
    m_presenter->fileAnswers << QStringLiteral("/nonexistent/archive");

    form->commandAction(command)->trigger();
    QCOMPARE(m_presenter->texts(), QStringList{message});
    QCOMPARE(f.created, 0);
    // The refusal must come before the repair or switches dialog is shown, not after it.
    QVERIFY(m_presenter->dialogsShown.isEmpty());
    QCOMPARE(m_presenter->fileAnswers.size(), 1); // no archive was asked for
}

void TestMainWindow::administratorCommandsForAdministrator()
{
    auto form = makeForm();
    TestFactory f;
    form->setWindowFactory(QStringLiteral("USERMENU"), f.make());
    form->commandAction(QStringLiteral("USERMENU"))->trigger();
    QCOMPARE(f.created, 1);
    QCOMPARE(form->controller()->openForms(), QStringList{QStringLiteral("UserForm")});
    // The user window has to be gone before the next two commands, because both refuse while
    // another window is open.
    f.last->close();
    settle();

    form->commandAction(QStringLiteral("SetAutoIDItem"))->trigger();
    form->commandAction(QStringLiteral("RepairItem"))->trigger();
    // One dialog each for the switches and the repair, without a message in between.
    QCOMPARE(m_presenter->dialogsShown.size(), 2);
    QVERIFY(m_presenter->messages.isEmpty());
}

void TestMainWindow::administrationWaitsForOpenWindows_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QStringList>("messages");
    const QString closeOthers = QStringLiteral("请先关闭其它的窗口");
    QTest::newRow("backup") << "BackupItem" << true << QStringList{closeOthers};
    QTest::newRow("restore") << "RestoreItem" << true << QStringList{closeOthers};
    QTest::newRow("deletion") << "DeleteDataFormItem" << true << QStringList{closeOthers};
    QTest::newRow("repair") << "RepairItem" << true << QStringList{closeOthers};
    QTest::newRow("switches") << "SetAutoIDItem" << true << QStringList{closeOthers};
    // Both checks run and both speak: first the missing administrator flag, then the open window.
    // The list compares texts and order, so stopping after the first refusal or swapping the two
    // would fail.
    QTest::newRow("switches, not administrator")
        << "SetAutoIDItem" << false
        << QStringList{QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"), closeOthers};
    QTest::newRow("restore, not administrator")
        << "RestoreItem" << false << QStringList{QStringLiteral("只有系统管理员才能有恢复数据库的权限"), closeOthers};
}

// An ordinary window is left open while an administration command runs. Whatever the command says,
// it must not show a dialog, ask for a file or leave the exclusive flag set.
void TestMainWindow::administrationWaitsForOpenWindows()
{
    QFETCH(QString, command);
    QFETCH(bool, administrator);
    QFETCH(QStringList, messages);
    grantAll(QStringLiteral("U1"));
    auto form = makeForm();
    TestFactory f;
    form->setWindowFactory(QStringLiteral("ClientGiftFormItem"), f.make());
    form->commandAction(QStringLiteral("ClientGiftFormItem"))->trigger();
    QCOMPARE(f.created, 1);
    // The user changes after the gift window has been opened, so that window is there in every row
    // and the command alone runs as U1.
    if (!administrator) {
        qz::CurrentUserId = QStringLiteral("U1");
        qz::IsSystemAdmin = false;
    }
    m_presenter->fileAnswers << QStringLiteral("/nonexistent/archive");

    form->commandAction(command)->trigger();
    QCOMPARE(m_presenter->texts(), messages);
    QVERIFY(m_presenter->dialogsShown.isEmpty());
    // The queued archive name is still there, so a restore that is refused does not get as far as
    // asking for a file.
    QCOMPARE(m_presenter->fileAnswers.size(), 1);
    QVERIFY(!form->openWindow(QStringLiteral("DeleteDataForm")));
    QVERIFY(!form->controller()->ExclusiveWindowOpen);
    f.last->close();
}

void TestMainWindow::closeGuardAndExit()
{
    auto form = makeForm();
    form->show();
    TestFactory f;
    form->setWindowFactory(QStringLiteral("ClientAwakeFormItem"), f.make());
    form->commandAction(QStringLiteral("ClientAwakeFormItem"))->trigger();

    // close() returns false when the window refuses to close. The main window must also still be
    // visible, and must have told the user why.
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("请先关闭打开的全部子程序后,才能退出系统")});

    f.last->close();
    settle();
    QAction *exit = form->commandAction(QStringLiteral("ExitItem"));
    QCOMPARE(exit->text(), QStringLiteral("退出[T]"));
    QCOMPARE(exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    // Leaves through the tool button, while the lines above checked the caption and shortcut of
    // the menu item. The exit goes through because the last child window has been deleted by now.
    form->toolAction(QStringLiteral("ToolButtonExit"))->trigger();
    QVERIFY(!form->isVisible());
    // Still the one message from the refused attempt, so a permitted exit says nothing.
    QCOMPARE(m_presenter->messages.size(), 1);
}

void TestMainWindow::shortcutRule()
{
    auto form = makeForm();
    form->show();
    TestFactory clients, birthdays;
    form->setWindowFactory(QStringLiteral("ClientFormItem"), clients.make());
    form->setWindowFactory(QStringLiteral("ClientBirthdayQueryFormItem"), birthdays.make());

    // While a window keeps the Tag-100 group off, the icon refuses.
    int first = 0, second = 0;
    // Switches the group off directly, without opening a window, so that the icon's refusal is
    // tested on its own. The two integers are handed to this call and to the one that switches the
    // group on again.
    qz::SetMenuEnabledByTag(form->mainToolBar(), form->menuBar(), false, first, second, false);
    QLabel *icon = form->shortcutWidget(QStringLiteral("ServerClientIcon"));
    QTest::mouseDClick(icon, Qt::LeftButton);
    // An icon takes a double-click even while its command is off, so unlike a greyed menu item it
    // has to answer with a message.
    QCOMPARE(clients.created, 0);
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("请先关闭打开的其它窗口")});

    qz::SetMenuEnabledByTag(form->mainToolBar(), form->menuBar(), true, first, second, false);
    m_presenter->clear();
    QTest::mouseDClick(icon, Qt::LeftButton);
    QCOMPARE(clients.created, 1);
    clients.last->close();
    settle();

    // The empty client area opens the birthday window, whose menu item is
    // still hidden.
    QVERIFY(!form->commandAction(QStringLiteral("ClientBirthdayQueryFormItem"))->isVisible());
    // A point close to the corner, meant to hit the bare panel and not one of the icons or labels
    // on it.
    QTest::mouseDClick(form->clientPanel(), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(birthdays.created, 1);
    QVERIFY(m_presenter->messages.isEmpty());
    QCOMPARE(form->controller()->openForms(), QStringList{QStringLiteral("ClientBirthdayQueryForm")});
    birthdays.last->close();
}

void TestMainWindow::switchesHideAndMove_data()
{
    QTest::addColumn<bool>("productStock");
    QTest::addColumn<bool>("adjunctStock");
    QTest::addColumn<bool>("accessories");
    QTest::addColumn<int>("productIconTop");
    QTest::addColumn<int>("stockIconTop");
    // The last two numbers follow the accessories alone: 113 and 108 with them, 163 and 158
    // without, so the icons move down by 50 when the accessory row is gone. The stock switches do
    // not move anything, as the third and fourth row show.
    QTest::newRow("all on") << true << true << true << 113 << 108;
    QTest::newRow("all off") << false << false << false << 163 << 158;
    QTest::newRow("stock without accessories") << true << true << false << 163 << 158;
    QTest::newRow("accessories without stock") << false << false << true << 113 << 108;
}

void TestMainWindow::switchesHideAndMove()
{
    QFETCH(bool, productStock);
    QFETCH(bool, adjunctStock);
    QFETCH(bool, accessories);
    QFETCH(int, productIconTop);
    QFETCH(int, stockIconTop);
    auto flag = [](bool on) { return on ? kYes : kNo; };
    // All three options are stored before makeForm(), because the form takes the switches over
    // when it is created.
    SetOptionValue(kOptionProductStock, flag(productStock));
    SetOptionValue(kOptionAdjunctStock, flag(adjunctStock));
    SetOptionValue(kOptionSaleWithAdjuncts, flag(accessories));
    auto form = makeForm();

    auto visible = [&](const char *name) { return form->commandAction(QString::fromLatin1(name))->isVisible(); };
    QCOMPARE(visible("IntoEndproductFormItem"), productStock);
    QCOMPARE(visible("IntoEndproductSumFormItem"), productStock);
    // Accessory stock-in needs two switches. In the row with stock but no accessories its own
    // switch is on and the item still has to be hidden.
    QCOMPARE(visible("IntoAdjunctFormItem"), adjunctStock && accessories);
    QCOMPARE(visible("AdjunctSellQueryFormItem"), accessories);
    QCOMPARE(visible("AdjunctTypeFormItem"), accessories);
    QVERIFY(visible("EndProductFormItem"));
    // Hidden in every row, whatever the three switches say.
    QVERIFY(!visible("PictureItem"));
    QVERIFY(!visible("ColourItem"));

    // Asks isHidden() and not isVisible(), since the form is never shown here and a child of a
    // hidden window always reads as not visible.
    auto shown = [&](const char *name) { return !form->shortcutWidget(QString::fromLatin1(name))->isHidden(); };
    QCOMPARE(shown("IntoEndproductIcon"), productStock);
    QCOMPARE(shown("IntoEndproductIconLabel"), productStock);
    QCOMPARE(shown("IntoAdjunctSumIcon"), adjunctStock && accessories);
    QCOMPARE(shown("AdjunctIcon"), accessories);
    QCOMPARE(shown("EndAdjunctTypeLink"), accessories);
    QCOMPARE(shown("ServerAdjunctLink"), accessories);
    QCOMPARE(shown("ReportAdjunctSumIcon"), accessories);
    QCOMPARE(shown("BaseAdjunctTypeIcon"), accessories);
    QVERIFY(shown("EndProductIcon"));
    QVERIFY(shown("EndGiftNameLink"));

    QCOMPARE(form->shortcutWidget(QStringLiteral("EndProductIcon"))->y(), productIconTop);
    QCOMPARE(form->shortcutWidget(QStringLiteral("IntoEndproductIcon"))->y(), stockIconTop);
    // The labels share the height 198 with the accessories on. Without them the product label goes
    // down by 53 and the stock-in label by 50, so one common offset would not do.
    QCOMPARE(form->shortcutWidget(QStringLiteral("EndProductIconLabel"))->y(), accessories ? 198 : 251);
    QCOMPARE(form->shortcutWidget(QStringLiteral("IntoEndproductIconLabel"))->y(), accessories ? 198 : 248);

    // No separator stands at the start or end of a menu, or next to another.
    for (QAction *top : form->menuBar()->actions()) {
        if (!top->menu())
            continue;
        // Only the visible entries count, since hiding the items around a separator is what could
        // leave it at an edge or beside another. With three visible entries, for instance, a
        // separator may stand at index 1 and nowhere else.
        QList<QAction *> seen;
        for (QAction *a : top->menu()->actions())
            if (a->isVisible())
                seen << a;
        for (int i = 0; i < seen.size(); ++i)
            if (seen.at(i)->isSeparator())
                QVERIFY(i > 0 && i + 1 < seen.size() && !seen.at(i + 1)->isSeparator());
    }
}

// The switches window applies the same rules as the creation: accessory
// stock-in stays hidden while its own switch is off.
void TestMainWindow::switchesWindowReappliesTheRules()
{
    auto form = makeForm();
    // On a fresh database the accessories are off, so the item starts hidden and the change below
    // can be seen.
    QVERIFY(!form->commandAction(QStringLiteral("AdjunctFormItem"))->isVisible());
    // Works the switches window in place of the user. A dialog of another kind is rejected instead
    // of being left open. The int() around Rejected gives both returns one type, which a lambda
    // without a declared return type needs.
    m_presenter->dialogHandler = [](QDialog *dialog) {
        auto *switches = qobject_cast<TSetAutoIDForm *>(dialog);
        if (!switches)
            return int(QDialog::Rejected);
        switches->saleAdjunctBox()->setChecked(true);
        switches->productStockBox()->setChecked(true);
        switches->adjunctStockBox()->setChecked(false);
        switches->okButton()->click();
        return switches->result();
    };
    form->commandAction(QStringLiteral("SetAutoIDItem"))->trigger();
    QCOMPARE(m_presenter->dialogsShown.size(), 1);
    // The global flag has to change along with the stored option, as code that reads the flag
    // would otherwise go on with the old value until the next start.
    QVERIFY(qz::SaleWithAdjuncts);
    QVERIFY(form->commandAction(QStringLiteral("AdjunctFormItem"))->isVisible());
    QVERIFY(form->commandAction(QStringLiteral("IntoEndproductFormItem"))->isVisible());
    // With the accessories on, the switches window shows every accessory
    // menu item, the stock-in ones too although "配件入出库管理" is off; their
    // icons follow that switch.
    QVERIFY(form->commandAction(QStringLiteral("IntoAdjunctFormItem"))->isVisible());
    QVERIFY(form->commandAction(QStringLiteral("IntoAdjunctSumFormItem"))->isVisible());
    // The stock-in icon is hidden although its menu item is visible: the icon still looks at the
    // accessory stock switch, which was left off above.
    QVERIFY(form->shortcutWidget(QStringLiteral("IntoAdjunctIcon"))->isHidden());
    QVERIFY(!form->shortcutWidget(QStringLiteral("AdjunctIcon"))->isHidden());
    QCOMPARE(form->shortcutWidget(QStringLiteral("EndProductIcon"))->y(), 113);

    // The accessories off again: every accessory item goes.
    m_presenter->dialogHandler = [](QDialog *dialog) {
        auto *switches = qobject_cast<TSetAutoIDForm *>(dialog);
        if (!switches)
            return int(QDialog::Rejected);
        // The stock boxes are left as the window shows them, so this run changes the accessories
        // alone.
        switches->saleAdjunctBox()->setChecked(false);
        switches->okButton()->click();
        return switches->result();
    };
    form->commandAction(QStringLiteral("SetAutoIDItem"))->trigger();
    QVERIFY(!form->commandAction(QStringLiteral("IntoAdjunctFormItem"))->isVisible());
    QVERIFY(!form->commandAction(QStringLiteral("AdjunctFormItem"))->isVisible());
    QCOMPARE(form->shortcutWidget(QStringLiteral("EndProductIcon"))->y(), 163);

    // A main window made from the stored switches keeps the accessory
    // stock-in items to "配件入出库管理".
    form.reset();
    // The window above stored the accessories as off, so they are switched on again here while no
    // form exists. The accessory stock switch is still off from the first run, which is the state
    // in which a new form and the switches window differ.
    QVERIFY(SetOptionValue(kOptionSaleWithAdjuncts, QStringLiteral("是")));
    auto restarted = makeForm();
    QVERIFY(restarted->commandAction(QStringLiteral("AdjunctFormItem"))->isVisible());
    QVERIFY(!restarted->commandAction(QStringLiteral("IntoAdjunctFormItem"))->isVisible());
}

void TestMainWindow::backgroundColourSetting()
{
    {
        auto form = makeForm();
        // The colour used while nothing is stored. This form is gone before the setting is
        // written, so the second one has to read it at creation.
        QCOMPARE(form->clientPanel()->palette().color(QPalette::Window), QColor(0, 128, 192));
        QVERIFY(form->backgroundImage()->isHidden());
    }
    // Blue-green-red $0000FF is red.
    QVERIFY(qz::WriteRegValue(QStringLiteral("QZCardColor"), QString::number(0x0000FF)));
    auto form = makeForm();
    QCOMPARE(form->clientPanel()->palette().color(QPalette::Window), QColor(255, 0, 0));
}

// ---- first show ------------------------------------------------------------------

// The whole road on an empty data root: the set-up, then the main window
// titled with the new company, whose first show asks no backup question; the
// next start logs on and offers the backup.
void TestMainWindow::startUpOnEmptyDataRoot()
{
    // A data root of its own, inside the fixture's: its end puts the
    // fixture's back.
    platform::Database::close(kDatabaseName);
    TempDataRoot fresh;
    QVERIFY(fresh.isValid());
    // The start-up has to create the data folder itself, so it must not be there yet.
    QVERIFY(!QFileInfo::exists(fresh.dataFolder()));
    qz::resetGlobalState();
    // A title of its own for each run. Start-up takes a window with the same title for another
    // running copy, so a fixed title could clash with a second test run on the same machine. The
    // second start below uses it again, after the first form is gone.
    const QString title = QStringLiteral("qzcard-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    StartupOptions options;
    options.showSplash = false;
    {
        // The set-up and its switches window both come through this handler, so it tells them
        // apart by type. The switches are confirmed as they stand, and the set-up is filled in for
        // the shop.
        m_presenter->dialogHandler = [](QDialog *dialog) {
            if (auto *switches = qobject_cast<TSetAutoIDForm *>(dialog)) {
                switches->okButton()->click();
                return switches->result();
            }
            auto *enrol = qobject_cast<TEnrolForm *>(dialog);
            if (!enrol)
                return int(QDialog::Rejected);
            return enrolTheShop(enrol);
        };
        auto form = createMainWindow();
        form->controller()->setApplicationTitle(title);
        const StartupOutcome outcome = runStartup(*form, options);
        QVERIFY(outcome.runEventLoop);
        QVERIFY(qz::JustEnrolled);
        QVERIFY(form->findChild<TAboutForm *>());
        QCOMPARE(platform::Database::filePath(kDatabaseName), fresh.dataFolder() + QStringLiteral("/qzcard.sqlite"));
        // Drops what was recorded during the set-up, so that the checks below see the first show
        // and nothing else.
        m_presenter->clear();
        form->show();
        // The first show waits for the event loop. Without this call firstShowDone() would be read
        // before the work has run.
        QCoreApplication::processEvents(); // the first show runs once the window is up
        QVERIFY(form->firstShowDone());
        QCOMPARE(form->windowTitle(), QStringLiteral("祁东商行会员管理系统"));
        QVERIFY(!m_presenter->texts().contains(QStringLiteral("是否备份数据 ?")));
        QVERIFY(m_presenter->messages.isEmpty());
    }
    // The block above has ended the first form, so the data module goes after the window that uses
    // it. Together with the reset this makes the next start resemble a new process.
    destroyDataModule();
    // JustEnrolled was set by the first start and silences the backup question. The second start
    // is expected to ask it, so the flag must not be carried over.
    qz::resetGlobalState();
    m_presenter->clear();
    m_presenter->dialogHandler = [](QDialog *dialog) {
        auto *logon = qobject_cast<TLogonForm *>(dialog);
        if (!logon)
            return int(QDialog::Rejected);
        // The user and password that enrolTheShop() entered, so this also checks that the set-up
        // stored a user who can log on.
        logon->userIdBox()->setEditText(QStringLiteral("ADMIN"));
        logon->passwordEdit()->setText(QStringLiteral("pw1"));
        logon->okButton()->click();
        return logon->result();
    };
    auto form = createMainWindow();
    form->controller()->setApplicationTitle(title);
    QVERIFY(runStartup(*form, options).runEventLoop);
    // Queued before show(), since the question comes up while the events are processed and the
    // answer has to be there by then.
    m_presenter->answers << QMessageBox::No;
    form->show();
    QCoreApplication::processEvents();
    QVERIFY(form->firstShowDone());
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("是否备份数据 ?")});
    QCOMPARE(form->windowTitle(), QStringLiteral("祁东商行会员管理系统"));
    // Form before data module again, and both before the fresh root leaves its scope with the
    // database file in it.
    form.reset();
    destroyDataModule();
}

void TestMainWindow::setUpSwitchesReachTheMenus_data()
{
    // The rows keep the accessory stock equal to or below the accessories, and the second one
    // parts the menu item from its icon: the item is shown, the icon is hidden.
    QTest::addColumn<bool>("accessories");
    QTest::addColumn<bool>("productStock");
    QTest::addColumn<bool>("adjunctStock");
    QTest::newRow("all ticked") << true << true << true;
    QTest::newRow("accessories only") << true << false << false;
    QTest::newRow("product stock only") << false << true << false;
}

// The switches ticked in the first-run set-up stand in the menus, the icons
// and their places from the main window's first show, as the switches
// window leaves them.
void TestMainWindow::setUpSwitchesReachTheMenus()
{
    QFETCH(bool, accessories);
    QFETCH(bool, productStock);
    QFETCH(bool, adjunctStock);
    platform::Database::close(kDatabaseName);
    TempDataRoot fresh;
    QVERIFY(fresh.isValid());
    qz::resetGlobalState();
    // Ticks the boxes of the current row when the set-up opens its switches window, then fills in
    // the set-up itself. Nothing is written to the options by the test, so the menus can have the
    // values from the start-up alone.
    m_presenter->dialogHandler = [&](QDialog *dialog) {
        if (auto *switches = qobject_cast<TSetAutoIDForm *>(dialog)) {
            switches->saleAdjunctBox()->setChecked(accessories);
            switches->productStockBox()->setChecked(productStock);
            switches->adjunctStockBox()->setChecked(adjunctStock);
            switches->okButton()->click();
            return switches->result();
        }
        auto *enrol = qobject_cast<TEnrolForm *>(dialog);
        if (!enrol)
            return int(QDialog::Rejected);
        return enrolTheShop(enrol);
    };
    auto form = createMainWindow();
    form->controller()->setApplicationTitle(QStringLiteral("qzcard-test-") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
    StartupOptions options;
    options.showSplash = false;
    QVERIFY(runStartup(*form, options).runEventLoop);
    // Makes sure the tick reached the stored options before the menus are looked at, which
    // separates a saving fault from a display fault.
    QCOMPARE(GetOptionFlag(kOptionSaleWithAdjuncts), accessories);

    auto visible = [&](const char *name) { return form->commandAction(QString::fromLatin1(name))->isVisible(); };
    auto shown = [&](const char *name) { return !form->shortcutWidget(QString::fromLatin1(name))->isHidden(); };
    // Run twice, before and after the first show, since the show must neither be needed to apply
    // the switches nor undo them. A failed QCOMPARE returns from this lambda alone; the test is
    // marked failed but goes on with the lines after the call.
    auto check = [&] {
        QCOMPARE(visible("IntoEndproductFormItem"), productStock);
        // The set-up's switches window leaves every accessory item shown
        // with the accessories, as "编号方式设置修改" does.
        QCOMPARE(visible("IntoAdjunctFormItem"), accessories);
        QCOMPARE(visible("AdjunctFormItem"), accessories);
        QCOMPARE(visible("AdjunctSellSumFormItem"), accessories);
        QCOMPARE(shown("IntoEndproductIcon"), productStock);
        QCOMPARE(shown("IntoAdjunctSumIcon"), adjunctStock && accessories);
        QCOMPARE(shown("AdjunctIcon"), accessories);
        QCOMPARE(form->shortcutWidget(QStringLiteral("EndProductIcon"))->y(), accessories ? 113 : 163);
    };
    check(); // before the window comes up
    form->show();
    QCoreApplication::processEvents();
    QVERIFY(form->firstShowDone());
    check();
    form.reset();
    destroyDataModule();
}

// A backup or restore killed half-way leaves its staging files; the next
// start removes exactly those, and only when no other copy runs.
void TestMainWindow::startUpRemovesStagingLeftovers_data()
{
    QTest::addColumn<bool>("otherCopyRuns");
    QTest::newRow("only copy") << false;
    QTest::newRow("another copy runs") << true;
}

// Compares by name and kind: two staging names made up by hand, two made by Qt itself, and a set
// of near misses that must survive. The same files are used for both rows, and the running copy
// decides whether the leftovers go.
void TestMainWindow::startUpRemovesStagingLeftovers()
{
    QFETCH(bool, otherCopyRuns);
    platform::Database::close(kDatabaseName);
    TempDataRoot fresh;
    QVERIFY(fresh.isValid());
    const QString root = fresh.path();
    const QString backups = root + QStringLiteral("/backups");
    const QString outside = root + QStringLiteral("/outside");
    // Creates the folders on the way as well as the file. The lambda returns nothing, because
    // QVERIFY leaves it with a plain return.
    auto write = [](const QString &path) {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    // The two shapes that count as leftovers: a file in the backup folder and a folder in the data
    // root, each a fixed prefix followed by six characters.
    const QStringList leftovers{backups + QStringLiteral("/.qzbackup-Ab12Cd"),
                                root + QStringLiteral("/.restore-Q1w2E3/qzcard.sqlite")};
    // Each of these misses the pattern in one respect: something after the six characters, three,
    // four or seven characters instead of six, no leading dot, a folder where a file is meant, or
    // the wrong place. The last ones are ordinary data and the target of the link.
    const QStringList kept{backups + QStringLiteral("/.qzbackup-Ab12Cd.zip"),
                           backups + QStringLiteral("/.qzbackup-abc"),
                           backups + QStringLiteral("/qzbackup-Ab12Cd"),
                           backups + QStringLiteral("/.qzbackup-Zz99Yy/inside"), // a folder, not an archive part
                           backups + QStringLiteral("/会员管理单机版备份文件"),
                           root + QStringLiteral("/.restore-Q1w2E3x/qzcard.sqlite"),
                           root + QStringLiteral("/.restore-keep/qzcard.sqlite"),
                           root + QStringLiteral("/.qzbackup-Ab12Cd"), // not in the backup folder
                           root + QStringLiteral("/DataFile/A20260101000000"),
                           outside + QStringLiteral("/qzcard.sqlite")};
    for (const QString &path : leftovers + kept)
        write(path);
    QStringList made; // named as the backup and the restore name their staging
    {
        // Qt replaces the six X by characters of its own choice, so this catches a pattern that
        // fits the hand-written names but not the real ones. Automatic removal is off, because the
        // file has to outlast this block like one left by a killed process.
        QTemporaryFile part(backups + QStringLiteral("/.qzbackup-XXXXXX"));
        part.setAutoRemove(false);
        QVERIFY(part.open());
        made << part.fileName();
        QTemporaryDir staging(root + QStringLiteral("/.restore-XXXXXX"));
        staging.setAutoRemove(false);
        QVERIFY(staging.isValid());
        made << staging.path();
    }
    // A link of the staging shape is not followed into what it points at.
    QVERIFY(QFile::link(outside, root + QStringLiteral("/.restore-L1n2K3")));
    // The backup folder is taken from this setting, so without it the start would have no reason
    // to look into the folder made above.
    QVERIFY(qz::WriteRegString(kBackupFolderSetting, backups));

    const QString title = QStringLiteral("qzcard-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<TMainForm> running;
    if (otherCopyRuns) {
        // The other copy is a second main window under the same title whose InitializeMain() has
        // succeeded. It has to live until the start below has finished.
        running = createMainWindow();
        running->controller()->setApplicationTitle(title);
        QVERIFY(running->controller()->InitializeMain());
    }
    qz::resetGlobalState();
    StartupOptions options;
    options.showSplash = false;
    // Every dialog is cancelled, so this start ends without an event loop in both rows. The
    // removal therefore has to happen early, not after a completed set-up or logon.
    m_presenter->dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    {
        auto form = createMainWindow();
        form->controller()->setApplicationTitle(title);
        QVERIFY(!runStartup(*form, options).runEventLoop);
    }
    running.reset();
    destroyDataModule();
    platform::Database::close(kDatabaseName);
    for (const QString &path : leftovers + made)
        QCOMPARE(QFileInfo::exists(path), otherCopyRuns);
    // The restore folder itself has to go, not just the database inside it.
    QCOMPARE(QFileInfo::exists(root + QStringLiteral("/.restore-Q1w2E3")), otherCopyRuns);
    // Checked in both rows, so near misses also stay when the cleaning does run.
    for (const QString &path : kept)
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
}

void TestMainWindow::backupQuestion_data()
{
    QTest::addColumn<bool>("justEnrolled");
    QTest::addColumn<QString>("noAutoBackup");
    QTest::addColumn<bool>("asked");
    // The set-up wins over the switch, which has never been saved in this row. The last row has
    // the same unsaved switch without the set-up, and there the question is asked.
    QTest::newRow("right after the set-up") << true << QString() << false;
    QTest::newRow("switch on") << false << QStringLiteral("是") << false;
    QTest::newRow("switch off") << false << QStringLiteral("否") << true;
    QTest::newRow("switch never saved") << false << QString() << true;
}

void TestMainWindow::backupQuestion()
{
    QFETCH(bool, justEnrolled);
    QFETCH(QString, noAutoBackup);
    QFETCH(bool, asked);
    if (!noAutoBackup.isEmpty())
        SetOptionValue(kOptionNoAutoBackup, noAutoBackup);
    // init() sets this to true for all tests, so it has to be overwritten here before either
    // check.
    qz::JustEnrolled = justEnrolled;
    // The decision is tested directly first and then through FormShow(), so a failure tells
    // whether the rule or its use is wrong.
    QCOMPARE(autoBackupOffered(), asked);
    // The rest of the first show runs after the answer No.
    exec(QStringLiteral("INSERT INTO SYS_DBGRID_UPDATE_TABLE (USE_ID, DBGRID_NAME) VALUES ('ADMIN', 'GDEMAND_SHOW_NAME')"));

    auto form = makeForm();
    // Queued in every row, though it is used just where the question is asked.
    m_presenter->answers << QMessageBox::No;
    form->FormShow();
    QCOMPARE(m_presenter->texts().contains(QStringLiteral("是否备份数据 ?")), asked);
    QCOMPARE(m_presenter->messages.size(), asked ? 1 : 0);
    // The mark inserted above has been worked off, so the first show went on after the question
    // instead of ending with the answer No.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_DBGRID_UPDATE_TABLE")), 0);
    QCOMPARE(form->currentSection(), 1);
    QVERIFY(form->firstShowDone());
}

void TestMainWindow::staleLayoutsReset()
{
    // The quote would break a statement that pastes the user id into its text, both when the
    // layouts are deleted and when the marks are.
    const QString user = QStringLiteral("O'K");
    qz::CurrentUserId = user;
    // A table name cannot be bound as a parameter, so it goes in through arg(), while the user is
    // bound.
    auto layout = [](const QString &table, const QString &who) {
        exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) "
                            "VALUES (?, 'F', 'DBGrid1', 'X', 10)")
                 .arg(table),
             {who});
    };
    // Every affected table gets one row for each of the two users. Afterwards the counts show
    // whether a delete took too much, too little or the wrong user's row.
    for (const QString &t : staleLayoutTables(QStringLiteral("GDEMAND_SHOW_NAME")) + staleLayoutTables(QStringLiteral("GTRUCK_SHOW_NAME"))) {
        layout(t, user);
        layout(t, QStringLiteral("OTHER"));
    }
    // Each user has a mark for a different grid: the current user for the first, OTHER for the
    // second. The show may act on the first and has to leave the second alone.
    exec(QStringLiteral("INSERT INTO SYS_DBGRID_UPDATE_TABLE (USE_ID, DBGRID_NAME) VALUES (?, 'GDEMAND_SHOW_NAME')"), {user});
    exec(QStringLiteral("INSERT INTO SYS_DBGRID_UPDATE_TABLE (USE_ID, DBGRID_NAME) VALUES ('OTHER', 'GTRUCK_SHOW_NAME')"));

    auto form = makeForm();
    form->FormShow();
    for (const QString &t : staleLayoutTables(QStringLiteral("GDEMAND_SHOW_NAME"))) {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = ?").arg(t), {user}), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = 'OTHER'").arg(t)), 1);
    }
    // Only the current user's marks count.
    for (const QString &t : staleLayoutTables(QStringLiteral("GTRUCK_SHOW_NAME")))
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), 2);
    // The mark of the current user is used up, so the layouts are reset once and not at each
    // start. The one left belongs to OTHER and waits for that user.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_DBGRID_UPDATE_TABLE")), 1);
}

void TestMainWindow::birthdayPrompt_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("itemShown");
    QTest::newRow("column chosen") << QStringLiteral("DATE_FIELD1") << true << true << true;
    // Spaces around the name and lower case are accepted and lead to the same column as the first
    // row.
    QTest::newRow("column in lower case") << QStringLiteral(" date_field1 ") << true << true << true;
    QTest::newRow("no column chosen") << QString() << true << false << false;
    // A real column of the member table is not enough; it has to be one of the date columns.
    // Otherwise neither the question nor the menu item appears.
    QTest::newRow("not a date column") << QStringLiteral("CLIENT_NAME") << true << false << false;
    QTest::newRow("text that is no column") << QStringLiteral("DATE_FIELD1) OR (1=1") << true << false << false;
    // The prompt is on and two members have their birthday, yet without the member right nothing
    // is asked and the item stays hidden.
    QTest::newRow("no member right") << QStringLiteral("DATE_FIELD1") << false << false << false;
}

void TestMainWindow::birthdayPrompt()
{
    QFETCH(QString, field);
    QFETCH(bool, right);
    QFETCH(bool, asked);
    QFETCH(bool, itemShown);
    SetOptionValue(kOptionBirthdayPrompt, kYes);
    if (!field.isEmpty())
        SetOptionValue(kOptionBirthdayField, field);
    // Goes for every user, as no USE_ID is named. ADMIN keeps all other rights, so the missing
    // member right is the sole difference from the first row.
    if (!right)
        exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 1"));
    const QDate today = QDate::currentDate();
    auto member = [](const char *id, const QVariant &birthday) {
        exec(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, "
                            "DATE_FIELD1) VALUES ('G001', ?, ?, ?, ?)"),
             {QString::fromLatin1(id), QString::fromLatin1(id), QString::fromLatin1(id), birthday});
    };
    // 1984 is a leap year, so today's day exists in it.
    member("M1", QDate(1984, today.month(), today.day()).toString(Qt::ISODate));
    member("M2", QDate(1984, today.month(), today.day()).toString(Qt::ISODate));
    // On 31 December this gives 1 January 1985, still a day that is not today.
    member("M3", QDate(1984, today.month(), today.day()).addDays(1).toString(Qt::ISODate));
    // A null text is stored as NULL, so the count has to cope with a member whose birthday is
    // unknown.
    member("M4", QVariant(QMetaType(QMetaType::QString)));

    auto form = makeForm();
    m_presenter->answers << QMessageBox::No;
    form->FormShow();
    // Built by the same function as the real question, so this compares the count and the ending.
    // The last line of the test checks the wording against a literal text.
    const QString question = birthdayQuestion(today, 2) + QStringLiteral(" ?");
    QCOMPARE(m_presenter->texts(), asked ? QStringList{question} : QStringList());
    QCOMPARE(form->commandAction(QStringLiteral("ClientBirthdayQueryFormItem"))->isVisible(), itemShown);
    QVERIFY(question.contains(QStringLiteral("有 2 个会员今天过生日")));
}

void TestMainWindow::birthdayWindowOpensOnYes()
{
    SetOptionValue(kOptionBirthdayPrompt, kYes);
    SetOptionValue(kOptionBirthdayField, QStringLiteral("DATE_FIELD2"));
    const QDate today = QDate::currentDate();
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, DATE_FIELD2) "
                        "VALUES ('G001', 'M1', 'M1', ?)"),
         {QDate(1984, today.month(), today.day()).toString(Qt::ISODate)});
    auto form = makeForm();
    BirthdayPromptInfo seen;
    QPointer<QWidget> window;
    // The window is made with the prompt's details, and a copy of them is kept so that they can be
    // examined after FormShow() has returned.
    form->setBirthdayWindowFactory([&](QWidget *owner, const BirthdayPromptInfo &info) {
        seen = info;
        window = new TTestChildForm(owner);
        return window.data();
    });
    form->FormShow();
    QVERIFY(window);
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.title, QStringLiteral("有 1 个今天过生日的会员"));
    QCOMPARE(seen.windowText, chineseDateText(today));
    QVERIFY(seen.condition.contains(QStringLiteral("DATE_FIELD2")));
    // The condition picks exactly that member.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE WHERE") + seen.condition), 1);
    QCOMPARE(form->controller()->openForms(), QStringList{QStringLiteral("ClientBirthdayQueryForm")});
    window->close();
}

// Uses fixed dates and passes day and month in, so the leap day is tested on any day of the year.
void TestMainWindow::birthdayCountOnLeapDay()
{
    auto member = [](const char *id, const char *birthday) {
        exec(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, DATE_FIELD3) "
                            "VALUES ('G001', ?, ?, ?)"),
             {QString::fromLatin1(id), QString::fromLatin1(id), QString::fromLatin1(birthday)});
    };
    member("M1", "1984-02-29");
    member("M2", "1985-02-28");
    member("M3", "1985-03-01");
    member("M4", "2000-02-29");
    // M1 and M4 were born on 29 February, which makes 2. M2 counts for the 28th and M3 for
    // neither, so nobody is moved to a neighbouring day. DATE_FIELD1 was left empty, hence 0.
    QCOMPARE(countBirthdays(QStringLiteral("DATE_FIELD3"), 2, 29), 2);
    QCOMPARE(countBirthdays(QStringLiteral("DATE_FIELD3"), 2, 28), 1);
    QCOMPARE(countBirthdays(QStringLiteral("DATE_FIELD1"), 2, 29), 0);
    // Both helpers take the ISO text apart: the middle part 02 gives 2 and the last part gives 29.
    QCOMPARE(monthOf(QStringLiteral("2024-02-29")), 2);
    QCOMPARE(dayOf(QStringLiteral("2024-02-29")), 29);
}

void TestMainWindow::reminderPrompt()
{
    SetUserOptionValue(QStringLiteral("ADMIN"), kUserOptionAwakePrompt, kYes);
    // The handler reads this by reference, so each block below can change what the user does. It
    // counts from 1 while the radio group counts from 0: option 2 picks index 1, and 0 means
    // cancel.
    int option = 2;
    m_presenter->dialogHandler = [&option](QDialog *dialog) {
        auto *choice = qobject_cast<qz::TSelectItemQueryForm *>(dialog);
        if (!choice || option == 0)
            return int(QDialog::Rejected);
        choice->radioGroup()->setItemIndex(option - 1);
        choice->okButton()->click();
        return choice->result();
    };
    {
        // Nothing due today.
        auto form = makeForm();
        form->FormShow();
        // The range is asked even when nothing is due; the message that there is nothing comes
        // after the choice.
        QCOMPARE(m_presenter->dialogsShown.size(), 1);
        QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("没有符合条件的事务提醒记录")});
    }
    m_presenter->clear();
    // Due today and with the status that the expected condition names, so this row falls into the
    // chosen range.
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE, STATUS) "
                        "VALUES ('A1', 'M1', ?, '有效提醒')"),
         {QDate::currentDate().toString(Qt::ISODate)});
    {
        auto form = makeForm();
        QString condition;
        int node = -1;
        QPointer<QWidget> window;
        form->setReminderWindowFactory([&](QWidget *owner, const QString &c, int n) {
            condition = c;
            node = n;
            window = new TTestChildForm(owner);
            return window.data();
        });
        form->FormShow();
        QVERIFY(m_presenter->messages.isEmpty());
        // The window gets the starting node along with the condition, and both have to match the
        // choice made in the dialog.
        QCOMPARE(node, 1);
        QCOMPARE(condition, QStringLiteral("STATUS = '有效提醒'"));
        QCOMPARE(form->controller()->openForms(), QStringList{QStringLiteral("ClientAwakeForm")});
        window->close();
        settle();
    }
    {
        // Cancelled: nothing counted, nothing said.
        option = 0;
        m_presenter->clear();
        auto form = makeForm();
        // Called directly, as the result -1 for a cancelled choice cannot be seen through
        // FormShow().
        QCOMPARE(form->ChooseReminderRange(), -1);
        QVERIFY(m_presenter->messages.isEmpty());
    }
    {
        // Without the reminder right the prompt does not run.
        option = 2;
        // Earlier blocks have shown dialogs, so the record has to be emptied before this one can
        // expect none.
        m_presenter->clear();
        // Takes the reminder right from all users. The prompt option is still on for ADMIN, so it
        // is the right that stops the prompt.
        exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 7"));
        auto form = makeForm();
        form->FormShow();
        QVERIFY(m_presenter->dialogsShown.isEmpty());
    }
}

// Supplies main() with an application object, which the widgets need. The include after it brings
// in the meta-object code for the Q_OBJECT classes declared in this source file, without which the
// test slots would not be found.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
