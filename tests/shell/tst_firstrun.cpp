// The start-up decision (log-on or first-run set-up, cancel ends it), the
// start-up failures (a second copy, a database that cannot be opened), and
// the first-run set-up: its checks, what it writes on a fresh and on a used
// database, and that a failure anywhere writes nothing.

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/QZMain.h"
#include "core/RegistryValues.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Password.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/startup/Startup.h"
#include "shell/startup/TAboutForm.h"
#include "shell/startup/TDM.h"
#include "shell/startup/TEnrolForm.h"
#include "shell/startup/TLogonForm.h"
#include "shell/startup/TSetAutoIDForm.h"
#include "support/ProgramFixture.h"
#include "support/TempDataRoot.h"

#include <QCalendarWidget>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using support::exec;

using namespace shell;

namespace {

// Drives the real start-up and set-up windows against a temporary data root and reads the outcome
// back with SQL. A recording presenter passes dialogs to a test's handler, which fills in the
// window and presses its buttons, or cancels it. Start-up tests go through runStartup, which opens
// the database itself; the set-up window's tests call openDatabase first and then use TEnrolForm
// or the functions beneath it. The global values, the data module and the named database
// connection are shared by the whole process, so init and cleanup reset them around the tests.
int count(const QString &sql, const QVariantList &params = {})
{
    return int(qz::GetSQLNumber(kDatabaseName, sql, params));
}

QString value(const QString &sql, const QVariantList &params = {})
{
    return qz::GetSQLValue(kDatabaseName, sql, params);
}

// The defaults pass the set-up's checks, so a test changes just the input it is about. The quotes
// in the company, user name and password would break SQL put together from raw text.
struct Inputs {
    QString company = QStringLiteral("O'Neil 公司");
    // Postcode and fax may stay empty. freshDatabase expects both as NULL, and usedDatabase fills
    // in the fax to see a stored number replaced.
    QString postcode;
    QString fax;
    QString phone = QStringLiteral("021-5555");
    QString address = QStringLiteral("上海路 1 号");
    QString userId = QStringLiteral("ADMIN");
    QString userName = QStringLiteral("O'Brien");
    // The blanks around the password are deliberate: the confirmation has none and still matches,
    // so the set-up has to trim before it compares and hashes.
    QString password = QStringLiteral(" pw'1 ");
    QString confirmation = QStringLiteral("pw'1");
};

// The input method box is left at its own choice; freshDatabase reads that choice back from the
// form.
void fill(TEnrolForm &form, const Inputs &in)
{
    form.companyNameEdit()->setText(in.company);
    form.postcodeEdit()->setText(in.postcode);
    form.faxEdit()->setText(in.fax);
    form.phoneEdit()->setText(in.phone);
    form.addressEdit()->setText(in.address);
    form.userIdEdit()->setText(in.userId);
    form.userNameEdit()->setText(in.userName);
    form.passwordEdit()->setText(in.password);
    form.confirmEdit()->setText(in.confirmation);
}

// Answers the switches window with "确定" and the set-up window by filling it
// and pressing "确认F3"; every other window is cancelled.
int completeSetUp(QDialog *dialog, const Inputs &in)
{
    // When the set-up window itself comes through the presenter, pressing its OK opens the
    // switches window inside that click. The handler is then entered a second time, nested in the
    // first call, and takes this branch.
    if (auto *switches = qobject_cast<TSetAutoIDForm *>(dialog)) {
        switches->okButton()->click();
        return switches->result();
    }
    if (auto *enrol = qobject_cast<TEnrolForm *>(dialog)) {
        fill(*enrol, in);
        // click() runs the button's slot before it returns, so the result can be read at once. If
        // a check refuses the inputs, the result is still Rejected, the value a QDialog starts
        // with.
        enrol->okButton()->click();
        return enrol->result();
    }
    return QDialog::Rejected;
}

// The title determines the name under which a running copy is found (TQZMain::instanceName). A
// fresh one keeps tests from meeting each other, or another test process, as a second copy.
QString uniqueTitle()
{
    return QStringLiteral("qzcard-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Gives the window a new title on each call. Tests that need two copies with the same title
// therefore call runStartup themselves.
StartupOutcome start(PlainMainWindow &window, bool splash = false)
{
    window.controller()->setApplicationTitle(uniqueTitle());
    StartupOptions options;
    options.showSplash = splash;
    options.splashMilliseconds = 1;
    return runStartup(window, options);
}

} // namespace

class TestFirstRun : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Start-up.
    void decision_data();
    void decision();
    void setUpThenMainWindowThenLogOn();
    void mainWindowWaitsForTheSetUp();
    void qtTextsInChinese();
    void unreadableDatabaseEndsCleanly();
    void secondCopyEndsBeforeTouchingFiles();

    // The set-up window.
    void validationOrder_data();
    void validationOrder();
    void freshDatabase();
    void usedDatabase();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void secondRunAddsMissingCatalogueRows();
    void catalogueFailureStillEndsTheSetUp();
    void fullDiskNamesTheCause();

private:
    void openDatabase();

    // Smart pointers, because the folders and the presenter are made anew for each test and have
    // to go in a fixed order in cleanup.
    std::unique_ptr<TempDataRoot> m_root;
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<platform::RecordingDialogPresenter> m_presenter;
};

void TestFirstRun::init()
{
    m_root = std::make_unique<TempDataRoot>();
    m_config = std::make_unique<QTemporaryDir>();
    // Points the configuration folder at a temporary directory, so settings such as QZCardImes
    // neither come from nor reach the user's own.
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    m_presenter = std::make_unique<platform::RecordingDialogPresenter>();
    qz::resetGlobalState();
}

void TestFirstRun::cleanup()
{
    // The order matters: first the data module that uses the connection, then the connection, and
    // last the folder that holds the database file. Qt Test also calls cleanup after a failed
    // test, so a test may return early.
    destroyDataModule();
    // Needed for tests that opened the database through openDatabase without ever creating a data
    // module.
    platform::Database::close(kDatabaseName);
    m_presenter.reset();
    m_config.reset();
    m_root.reset();
}

// A failing QVERIFY2 returns from this helper and marks the test as failed, but the calling test
// goes on with its next line.
void TestFirstRun::openDatabase()
{
    QString error;
    QVERIFY2(openProgramDatabase(&error), qPrintable(error));
}

// ---- Start-up -----------------------------------------------------------------

void TestFirstRun::decision_data()
{
    QTest::addColumn<int>("users"); // 0 none, 1 ordinary users only, 2 an administrator too
    QTest::addColumn<QString>("window");
    QTest::newRow("empty database") << 0 << "TEnrolForm";
    QTest::newRow("users, no administrator") << 1 << "TEnrolForm";
    QTest::newRow("an administrator") << 2 << "TLogonForm";
}

void TestFirstRun::decision()
{
    QFETCH(int, users);
    QFETCH(QString, window);
    // With 0 users nothing is prepared, so start-up has to create the database itself. Otherwise
    // the rows must be there before start-up looks for an administrator.
    if (users > 0) {
        openDatabase();
        exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) "
                            "VALUES ('U1', '甲', '否', '有效')"));
        // This administrator is stopped (停用) and still leads to the log-on: the decision goes by
        // SYS_USER, not by STOP_RIGHT.
        if (users > 1)
            exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) "
                                "VALUES ('A1', '乙', '是', '停用')"));
    }
    PlainMainWindow mainWindow;
    QStringList shown;
    bool aboutHidden = false;
    m_presenter->dialogHandler = [&](QDialog *dialog) {
        shown << QString::fromLatin1(dialog->metaObject()->className());
        TAboutForm *about = mainWindow.findChild<TAboutForm *>();
        // True needs both: the about window was created as a child of the main window, and it is
        // hidden by the time the dialog opens. With no about window at all the check fails.
        aboutHidden = about && !about->isVisible();
        return int(QDialog::Rejected); // cancelled
    };
    const StartupOutcome outcome = start(mainWindow, true);
    QCOMPARE(shown, QStringList{window});
    QVERIFY(aboutHidden);
    // Cancelling is an ordinary end: no event loop, and exit code 0. A database that cannot be
    // opened gives 1, see unreadableDatabaseEndsCleanly.
    QVERIFY(!outcome.runEventLoop);
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(!mainWindow.isVisible());
    // runStartup leaves the data module alive even when the start is cancelled; destroying it is
    // the caller's part and closes the connection.
    QVERIFY(DM && DM->isConnected());
    destroyDataModule();
    QVERIFY(!platform::Database::isOpen(kDatabaseName));
}

void TestFirstRun::setUpThenMainWindowThenLogOn()
{
    Inputs in;
    in.company = QStringLiteral("测试公司");
    {
        // The inner block destroys the first main window before the second start, as the end of
        // the program would.
        PlainMainWindow mainWindow;
        m_presenter->dialogHandler = [&](QDialog *d) { return completeSetUp(d, in); };
        const StartupOutcome outcome = start(mainWindow);
        QVERIFY(outcome.runEventLoop);
        QVERIFY(qz::JustEnrolled);
        mainWindow.show();
        QCOMPARE(mainWindow.windowTitle(), QStringLiteral("测试公司会员管理系统"));
    }
    // The next start asks for the log-on, and the set-up's password works.
    destroyDataModule();
    qz::resetGlobalState();
    // Without this the dialogs of the first start would be counted in dialogsShown below.
    m_presenter->clear();
    PlainMainWindow mainWindow;
    m_presenter->dialogHandler = [&](QDialog *d) {
        auto *logon = qobject_cast<TLogonForm *>(d);
        if (!logon)
            return int(QDialog::Rejected);
        // The user name is typed here, not the number, yet CurrentUserId must come out as ADMIN:
        // the log-on finds the user by name. The password goes in without the blanks typed at
        // set-up.
        logon->userIdBox()->setEditText(in.userName);
        logon->passwordEdit()->setText(in.confirmation);
        logon->okButton()->click();
        return logon->result();
    };
    const StartupOutcome outcome = start(mainWindow);
    QVERIFY(outcome.runEventLoop);
    QCOMPARE(m_presenter->dialogsShown.size(), 1);
    QVERIFY(m_presenter->messages.isEmpty());
    QCOMPARE(qz::CurrentUserId, QStringLiteral("ADMIN"));
    QVERIFY(!qz::JustEnrolled);
    mainWindow.show();
    QCOMPARE(mainWindow.windowTitle(), QStringLiteral("测试公司会员管理系统"));
}

void TestFirstRun::mainWindowWaitsForTheSetUp()
{
    // While the set-up window is up (its "口令确认错误" just said), a second
    // copy asks this one to come forward: the set-up comes forward, the main
    // window neither shows nor asks anything until the set-up has succeeded.
    const QString title = uniqueTitle();
    auto mainWindow = createMainWindow();
    // The title is set here because the simulated second copy has to work out the same instance
    // name from it.
    mainWindow->controller()->setApplicationTitle(title);
    QSignalSpy knocked(mainWindow->controller(), &qz::TQZMain::raiseRequested);
    bool shownDuringSetUp = true;
    QStringList askedDuringSetUp;
    m_presenter->dialogHandler = [&](QDialog *d) {
        auto *enrol = qobject_cast<TEnrolForm *>(d);
        // The switches window passes through this handler too, once the set-up has succeeded.
        if (!enrol)
            return completeSetUp(d, Inputs{});
        Inputs wrong;
        wrong.confirmation = QStringLiteral("other");
        fill(*enrol, wrong);
        // The refused click returns with the window still open, so the rest of the handler runs
        // while the set-up waits for a correction.
        enrol->okButton()->click();
        QLocalSocket second;
        second.connectToServer(qz::TQZMain::instanceName(title));
        // The listening side lives in this same thread. The connection can be made before it is
        // accepted, but the request is read only when knocked.wait runs the event loop. If
        // connecting fails, the count of 1 below fails.
        if (second.waitForConnected(10000)) {
            second.write("raise\n");
            second.waitForBytesWritten(10000);
            knocked.wait(10000);
        }
        // Whatever the request posted has run.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Either sign counts, a visible window or a first show already carried out, so a window
        // that appeared briefly and was hidden again can still be noticed.
        shownDuringSetUp = mainWindow->isVisible() || mainWindow->firstShowDone();
        // Taken before the set-up is completed, because success adds messages of its own.
        askedDuringSetUp = m_presenter->texts();
        return completeSetUp(d, Inputs{});
    };
    // Options are no splash and 1 ms. start() is not used, as it would replace the title the
    // second copy relies on.
    const StartupOutcome outcome = runStartup(*mainWindow, StartupOptions{false, 1});
    QCOMPARE(knocked.count(), 1);
    QVERIFY(!shownDuringSetUp);
    QCOMPARE(askedDuringSetUp, QStringList{QStringLiteral("口令确认错误")});
    QVERIFY(outcome.runEventLoop);
    QVERIFY(!mainWindow->isVisible());
    QVERIFY(!mainWindow->firstShowDone());

    // Once it has succeeded, the first show runs when the window comes up.
    mainWindow->show();
    // The first show may finish only after events have run, so the condition is polled instead of
    // checked once.
    QTRY_VERIFY(mainWindow->firstShowDone());
    // Right after a set-up the first show does not offer a backup.
    QVERIFY(!m_presenter->texts().contains(QStringLiteral("是否备份数据 ?")));
    mainWindow.reset();
}

void TestFirstRun::qtTextsInChinese()
{
    QVERIFY2(installChineseTexts(), "Qt's Chinese translations (qt6-translations-l10n) are not installed");
    // The default locale has to change as well as the translator: the calendar takes its day names
    // from the locale, not from translated texts.
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);
    // Message box buttons, the file dialog and the date picker's days.
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示信息"), QStringLiteral("是否备份数据 ?"),
                    QMessageBox::Yes | QMessageBox::No);
    // Looks for the word inside the text, since Qt's translation may add a mnemonic such as (&Y).
    QVERIFY2(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")),
             qPrintable(box.button(QMessageBox::Yes)->text()));
    QVERIFY2(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")),
             qPrintable(box.button(QMessageBox::No)->text()));
    QMessageBox ok(QMessageBox::Warning, QStringLiteral("提示信息"), QStringLiteral("x"), QMessageBox::Ok);
    QVERIFY2(ok.button(QMessageBox::Ok)->text().contains(QStringLiteral("确定")),
             qPrintable(ok.button(QMessageBox::Ok)->text()));
    // Asks the translator directly by context and source text, so no file dialog has to be opened.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));
    QCalendarWidget calendar;
    // QLocale counts days from Monday as 1, so 7 is Sunday.
    QCOMPARE(calendar.locale().dayName(7, QLocale::ShortFormat), QStringLiteral("周日"));
}

void TestFirstRun::unreadableDatabaseEndsCleanly()
{
    // Start-up has not run yet, so the data folder does not exist and the file could not be
    // created.
    QDir().mkpath(m_root->dataFolder());
    const QString path = m_root->dataFolder() + QStringLiteral("/qzcard.sqlite");
    // Not empty on purpose: SQLite takes an empty file for a new database, whereas 8192 bytes
    // without its header are refused.
    const QByteArray junk(8192, 'J');
    {
        // The block closes the file, and so writes out its contents, before start-up opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    PlainMainWindow mainWindow;
    const StartupOutcome outcome = start(mainWindow);
    QVERIFY(!outcome.runEventLoop);
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(m_presenter->messages.size(), 1);
    const QString text = m_presenter->messages.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("数据库打开过程发生错误")), qPrintable(text));
    QVERIFY2(text.contains(path), qPrintable(text));
    QVERIFY(m_presenter->dialogsShown.isEmpty());
    QVERIFY(!platform::Database::isOpen(kDatabaseName));
    // The refused file must be left byte for byte as it was, not replaced by a new database.
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), junk);
}

void TestFirstRun::secondCopyEndsBeforeTouchingFiles()
{
    const QString title = uniqueTitle();
    // Plays the copy that is already running: it takes the instance name first, so the start below
    // finds it occupied.
    qz::TQZMain running(nullptr);
    running.setApplicationTitle(title);
    QVERIFY(running.InitializeMain());

    PlainMainWindow mainWindow;
    mainWindow.controller()->setApplicationTitle(title);
    const StartupOutcome outcome = runStartup(mainWindow, StartupOptions{false, 1});
    // Run here, the quit cannot stay queued and end an event loop of a later test.
    QCoreApplication::processEvents(); // the quit the second copy asked for
    QVERIFY(!outcome.runEventLoop);
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("程序已经运行")});
    QVERIFY(m_presenter->dialogsShown.isEmpty());
    // Even the data folder is missing, so the check for a second copy comes before the start-up
    // creates or opens anything.
    QVERIFY(!QFileInfo::exists(m_root->dataFolder()));
    QVERIFY(!DM);
}

// ---- The set-up window ----------------------------------------------------------

void TestFirstRun::validationOrder_data()
{
    QTest::addColumn<int>("filled"); // inputs filled, in the order of the checks
    QTest::addColumn<bool>("mismatch");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus"); // 0 company 1 phone 2 address 3 number 4 name 5 password 6 confirmation
    QTest::newRow("nothing") << 0 << false << "必须输入单位名称" << 0;
    QTest::newRow("company") << 1 << false << "必须输入电话" << 1;
    QTest::newRow("phone") << 2 << false << "必须输入地址" << 2;
    QTest::newRow("address") << 3 << false << "必须输入用户编号" << 3;
    QTest::newRow("number") << 4 << false << "必须输入用户姓名" << 4;
    QTest::newRow("name") << 5 << false << "必须输入用户口令" << 5;
    QTest::newRow("password") << 6 << false << "必须确认用户口令" << 6;
    // All seven inputs are filled, but a mismatch sends the focus back to the password (5), not to
    // the confirmation (6).
    QTest::newRow("confirmation differs") << 7 << true << "口令确认错误" << 5;
}

void TestFirstRun::validationOrder()
{
    QFETCH(int, filled);
    QFETCH(bool, mismatch);
    QFETCH(QString, message);
    QFETCH(int, focus);
    openDatabase();
    TEnrolForm form;
    // The order is the order of the checks, and a position here is what the focus column means.
    // Postcode and fax are absent because they are not required.
    const QList<qz::TQZEdit *> checked = {form.companyNameEdit(), form.phoneEdit(),    form.addressEdit(),
                                          form.userIdEdit(),      form.userNameEdit(), form.passwordEdit(),
                                          form.confirmEdit()};
    const QStringList texts = {QStringLiteral("公司"), QStringLiteral("1"),  QStringLiteral("路"),
                               QStringLiteral("A1"),   QStringLiteral("甲"), QStringLiteral("pw"),
                               mismatch ? QStringLiteral("pw2") : QStringLiteral("pw")};
    // With filled = 3 the company, phone and address get real texts and the other four get blanks,
    // so the first complaint is about the user number, position 3.
    for (int i = 0; i < checked.size(); ++i)
        // Blanks alone count as empty.
        checked[i]->setText(i < filled ? texts[i] : QStringLiteral("   "));
    form.show();
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(m_presenter->texts(), QStringList{message});
    // Asks the form for its own focus child, which does not depend on the form being the active
    // window as the application's focus widget does.
    QCOMPARE(form.focusWidget(), static_cast<QWidget *>(checked[focus]));
    QVERIFY(form.isVisible());
    // A refused check must come before any writing: no user, no company, and no switches window.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), 0);
    QVERIFY(m_presenter->dialogsShown.isEmpty());
}

void TestFirstRun::freshDatabase()
{
    openDatabase();
    // A date set by hand shows where the dates come from: the user row below carries this one, the
    // company row the computer's current date.
    qz::ServerDate = QStringLiteral("2026-03-04");
    const Inputs in;
    m_presenter->dialogHandler = [&](QDialog *d) { return completeSetUp(d, in); };
    TEnrolForm form;
    form.show();
    fill(form, in);
    // F3 pressed in an input field has to do the same as the OK button.
    QTest::keyClick(form.userNameEdit(), Qt::Key_F3);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());

    // The company row, quotes stored as typed, empty inputs as NULL.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), 1);
    // The two IS NULL columns come back as 1, which tells a real NULL from an empty text.
    QCOMPARE(qz::GetSQLRow(kDatabaseName,
                           QStringLiteral("SELECT COMPANY_NAME, PRIOR_ID, ORDER_ID, COMPANY_PHONE, COMPANY_ADDRESS, "
                                          "CREATE_NAME, CREATE_DATE, COMPANY_POSTCODE IS NULL, COMPANY_FAX IS NULL "
                                          "FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"))
                 .toList(),
             QVariantList({in.company, QStringLiteral("G002"), 1, in.phone, in.address, in.userName,
                           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), 1, 1}));

    // The administrator, the password hashed.
    const QVariantList user =
        qz::GetSQLRow(kDatabaseName, QStringLiteral("SELECT USE_NAME, SYS_USER, STOP_RIGHT, CREATE_NAME, "
                                                    "CREATE_DATE, USE_PASSWORD FROM SYS_USER_TABLE"))
            .toList();
    // The first five columns are compared exactly. The stored password is left out and checked on
    // its own below.
    QCOMPARE(user.mid(0, 5), QVariantList({in.userName, QStringLiteral("是"), QStringLiteral("有效"), in.userName,
                                            QStringLiteral("2026-03-04")}));
    QVERIFY(!user.value(5).toString().contains(QStringLiteral("pw'1")));
    // Verified without the surrounding blanks that were typed, the form the log-on will use.
    QVERIFY(VerifyPassword(QStringLiteral("pw'1"), user.value(5).toString()));

    // 28 rights rows, every right "是", exactly the pairs of the five groups.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), 28);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'ADMIN' AND ADD_RIGHT = '是' "
                                  "AND EDIT_RIGHT = '是' AND DElETE_RIGHT = '是' AND BROWSE_RIGHT = '是' AND "
                                  "PRINT_RIGHT = '是' AND VERIFY_RIGHT = '是' AND CURRENCY_RIGHT = '是'")),
             28);
    // 7 + 7 + 6 + 6 + 2 = 28. For group 3 the loop counts programs 1 to 6 and expects 6; with the
    // total of 28 that leaves no room for a pair outside these ranges.
    const QList<int> perGroup = {7, 7, 6, 6, 2};
    for (int g = 1; g <= 5; ++g)
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_ID "
                                      "BETWEEN 1 AND ?"),
                       {g, perGroup[g - 1]}),
                 perGroup[g - 1]);
    // Every granted pair is a program that exists.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE R JOIN SYS_PROGRAM_TABLE P ON "
                                  "P.COMPOSE_ID = R.COMPOSE_ID AND P.PROGRAM_ID = R.PROGRAM_ID")),
             28);

    // The sixteen catalogue rows.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_TYPE = 'M'")), 16);
    // Id, index and name are matched together, so a row with the right id under another report's
    // index would be found.
    for (const TemplateCatalogueRow &row : templateCatalogueRows())
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ? AND "
                                      "PRINT_INDEX = ? AND PRINT_NAME = ?"),
                       {row.printId, row.printIndex, row.printName}),
                 1);

    // The log-on state, the input method, the message and the switches window.
    QVERIFY(qz::IsSystemAdmin);
    QVERIFY(qz::JustEnrolled);
    QCOMPARE(qz::CurrentUserId, in.userId);
    QCOMPARE(qz::CurrentUserName, in.userName);
    QCOMPARE(qz::CurrentCompanyName, in.company);
    // The chosen input method must be both in memory and in the saved settings, where a later
    // start can read it.
    QCOMPARE(qz::CurrentImeName, form.imeBox()->currentText());
    QCOMPARE(qz::ReadRegString(QStringLiteral("QZCardImes")), form.imeBox()->currentText());
    QCOMPARE(m_presenter->texts(),
             QStringList{QStringLiteral("您的用户名称是：O'Brien\n用户编号是：ADMIN")});
    // The set-up window was shown directly here and not through the presenter, so the one recorded
    // dialog is the switches window.
    QCOMPARE(m_presenter->dialogsShown.size(), 1);
    // The switches window wrote its nine switches.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE")), 9);
}

void TestFirstRun::usedDatabase()
{
    openDatabase();
    // Each seeded value differs from what the set-up writes (X against G002, 9 against 1, the old
    // name and fax), so a column that was not updated would show.
    exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME, COMPANY_FAX) "
                        "VALUES ('G001', 'X', 9, '旧公司', '123')"));
    exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                        "VALUES ('D01', 'G001', 1, '部门')"));
    // ADMIN exists as a stopped ordinary user, the same number the set-up is about to register as
    // administrator.
    exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES "
                        "('U9', '普通', '否', '有效'), ('ADMIN', '旧名', '否', '停用')"));
    exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES "
                        "('U9', 1, 1, '是'), ('ADMIN', 1, 2, '否')"));
    Inputs in;
    in.fax = QStringLiteral("021-6666");
    m_presenter->dialogHandler = [&](QDialog *d) { return completeSetUp(d, in); };
    TEnrolForm form;
    fill(form, in);
    form.okButton()->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));

    // The company row is updated in place; the department is untouched.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), 2);
    QCOMPARE(qz::GetSQLRow(kDatabaseName, QStringLiteral("SELECT COMPANY_NAME, PRIOR_ID, ORDER_ID, COMPANY_FAX "
                                                         "FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"))
                 .toList(),
             QVariantList({in.company, QStringLiteral("G002"), 1, in.fax}));
    // The ordinary user stays without rights; the same number is replaced.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), 2);
    QCOMPARE(value(QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'U9'")), QStringLiteral("普通"));
    QCOMPARE(qz::GetSQLRow(kDatabaseName, QStringLiteral("SELECT USE_NAME, SYS_USER, STOP_RIGHT FROM SYS_USER_TABLE "
                                                         "WHERE USE_ID = 'ADMIN'"))
                 .toList(),
             QVariantList({in.userName, QStringLiteral("是"), QStringLiteral("有效")}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), 28);
    // The rights are rebuilt, not added to: U9's row and ADMIN's old 否 row are gone, and 28 remain
    // instead of 30.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID <> 'ADMIN'")), 0);
}

void TestFirstRun::failureWritesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("message");
    // The message carries the engine's reason on its second line.
    QTest::newRow("company row") << "BEFORE INSERT ON SYS_COMPANY_TABLE" << "单位名称注册错误\nno";
    QTest::newRow("administrator") << "BEFORE INSERT ON SYS_USER_TABLE" << "用户注册错误\nno";
    // Refuses a single one of the 28 pairs, so the failure comes within the rights, and the new
    // company and user rows must disappear too.
    QTest::newRow("a rights row midway")
        << "BEFORE INSERT ON SYS_RIGHT_TABLE WHEN NEW.COMPOSE_ID = 3 AND NEW.PROGRAM_ID = 6" << "用户注册错误\nno";
}

void TestFirstRun::failureWritesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(QString, message);
    openDatabase();
    // An earlier user and right, to show that a failed set-up also brings back what it removes on
    // the way: a successful one would delete U9's right.
    exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) "
                        "VALUES ('U9', '普通', '否', '有效')"));
    exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                        "VALUES ('U9', 1, 1, '是')"));
    // RAISE(ABORT) undoes just the refused statement and leaves the transaction open, so the
    // earlier writes vanish only if the set-up rolls back. Its text 'no' is the second line of the
    // expected message.
    exec(QStringLiteral("CREATE TRIGGER refuse ") + trigger + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'no'); END"));

    const Inputs in;
    m_presenter->dialogHandler = [&](QDialog *d) { return completeSetUp(d, in); };
    TEnrolForm form;
    form.show();
    fill(form, in);
    form.okButton()->click();
    QCOMPARE(m_presenter->texts(), QStringList{message});
    QVERIFY(form.isVisible());
    QVERIFY(m_presenter->dialogsShown.isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U9'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 0);
    QVERIFY(!qz::JustEnrolled);
    QVERIFY(!qz::IsSystemAdmin);
    // "k" is the value resetGlobalState leaves, so the log-on state was not touched.
    QCOMPARE(qz::CurrentUserId, QStringLiteral("k"));

    // Once the cause is gone, pressing OK again completes the set-up.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    m_presenter->clear();
    // The same window still holds the inputs, and the rollback left nothing behind that could
    // block a second attempt.
    form.okButton()->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), 28);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 16);
}

void TestFirstRun::secondRunAddsMissingCatalogueRows()
{
    openDatabase();
    EnrolData d;
    d.companyName = QStringLiteral("公司");
    d.phone = QStringLiteral("1");
    d.address = QStringLiteral("路");
    d.userId = QStringLiteral("A1");
    d.userName = QStringLiteral("甲");
    d.password = QStringLiteral("pw");
    QList<int> progress;
    // An empty text means success; otherwise the text is the error.
    QCOMPARE(RegisterEnrolment(d), QString());
    // The callback gets the row's number, counted from 1, so the last call reports 16.
    QVERIFY(WriteTemplateCatalogue([&](int row) { progress << row; }));
    QCOMPARE(progress.size(), 16);
    QCOMPARE(progress.last(), 16);

    // Two stock rows go, one is renamed and one of the user's own is added: 16 - 2 + 1 = 15.
    // Writing the catalogue again restores the two, which gives 17.
    exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID IN ('200900000003', '200900000016')"));
    exec(QStringLiteral("UPDATE SYS_PRINT_NAME_TABLE SET PRINT_NAME = '改过的名称' WHERE PRINT_ID = '200900000004'"));
    exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE) "
                        "VALUES ('ClientFormMaster', '201000000001', '自己的报表', 'M')"));
    QCOMPARE(RegisterEnrolment(d), QString());
    QVERIFY(WriteTemplateCatalogue());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 17);
    // A row whose PRINT_ID exists is left as it is, so the user's new name survives.
    QCOMPARE(value(QStringLiteral("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '200900000004'")),
             QStringLiteral("改过的名称"));
    QCOMPARE(value(QStringLiteral("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '200900000016'")),
             QStringLiteral("礼品赠送资料"));
    // Registering the same data twice replaces the rows and does not add a second company, user or
    // set of rights.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), 28);
}

void TestFirstRun::catalogueFailureStillEndsTheSetUp()
{
    // The fifteenth catalogue row is refused: the set-up says so after the
    // switches window and still ends with OK; the user, company and rights
    // stay registered and the rows posted before the failure stay.
    openDatabase();
    // The rows are not written in the order of their ids: the one ending in 13 is the fifteenth,
    // which is why 14 are in the table afterwards.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON SYS_PRINT_NAME_TABLE WHEN NEW.PRINT_ID = "
                        "'200900000013' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const Inputs in;
    QStringList textsAtSwitches;
    m_presenter->dialogHandler = [&](QDialog *d) {
        // Snapshot at the moment the switches window opens. It shows the welcome message alone, so
        // the catalogue error was reported later.
        textsAtSwitches = m_presenter->texts();
        return completeSetUp(d, in);
    };
    TEnrolForm form;
    form.show();
    fill(form, in);
    form.okButton()->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
    QCOMPARE(m_presenter->dialogsShown.size(), 1);
    QCOMPARE(textsAtSwitches, QStringList{QStringLiteral("您的用户名称是：O'Brien\n用户编号是：ADMIN")});
    QCOMPARE(m_presenter->texts(), QStringList({QStringLiteral("您的用户名称是：O'Brien\n用户编号是：ADMIN"),
                                                QStringLiteral("报表建立过程发生错误")}));
    QCOMPARE(m_presenter->messages.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'ADMIN' AND SYS_USER = '是'")),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'ADMIN'")), 28);
    // The 14 rows stay, unlike in failureWritesNothing: the catalogue is written outside the
    // transaction that registers the company, user and rights.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 14);
    QVERIFY(qz::JustEnrolled);
    QCOMPARE(qz::CurrentUserId, in.userId);

    // A later run writes the missing rows.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    // Two rows are still to be written, the refused one and the one after it.
    QVERIFY(WriteTemplateCatalogue());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 16);
}

void TestFirstRun::fullDiskNamesTheCause()
{
    // The database cannot grow by a page and the administrator's row needs
    // more room (a trigger writes a large value with it): the message says why.
    openDatabase();
    exec(QStringLiteral("CREATE TABLE filler (B BLOB)"));
    // 200000 bytes take about 49 pages at SQLite's usual page size of 4096, far more than free
    // space inside existing pages could hold.
    exec(QStringLiteral("CREATE TRIGGER grow BEFORE INSERT ON SYS_USER_TABLE BEGIN "
                        "INSERT INTO filler VALUES (zeroblob(200000)); END"));
    // Read after the table and trigger exist, so the limit equals the present size and leaves no
    // page to grow by. SQLite keeps max_page_count for the connection and does not store it in the
    // file.
    const int pages = count(QStringLiteral("PRAGMA page_count"));
    exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    const Inputs in;
    m_presenter->dialogHandler = [&](QDialog *d) { return completeSetUp(d, in); };
    TEnrolForm form;
    form.show();
    fill(form, in);
    form.okButton()->click();
    QVERIFY(form.isVisible());
    QCOMPARE(m_presenter->messages.size(), 1);
    const QString text = m_presenter->messages.first().text;
    // This part is common to the company's and the user's message, so the test holds whichever of
    // the two rows runs out of room first.
    QVERIFY2(text.contains(QStringLiteral("注册错误\n")), qPrintable(text));
    // SQLite's own reason reads "database or disk is full"; the message must pass it on.
    QVERIFY2(text.contains(QStringLiteral("full")), qPrintable(text));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), 0);
}

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
