// The main-window controller: the rights check on real tables, the list of
// open windows and its menu driven by posted messages, panels and tool bars,
// the close guard over every open window, the picture setting, and the
// single-instance guard against a second process.

#include "core/QZMain.h"
#include "core/RegistryValues.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUuid>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qz;

namespace {

// Connection name shared by the whole run: initTestCase opens it, cleanupTestCase closes it, and
// checkUserRight gives the same name to the controller so that it reads the tables filled there.
const QString kDb = QStringLiteral("QZCardDatabase");

// Business windows are found by their class, "T" + the form name.
class TClientForm : public QWidget {
    Q_OBJECT
public:
    // There is no parent to delete this window, so the test that creates it also deletes it.
    TClientForm() : QWidget(nullptr, Qt::Window) {}
};
class TClientGiftForm : public QWidget {
    Q_OBJECT
public:
    TClientGiftForm() : QWidget(nullptr, Qt::Window) {}
};

// A main window whose own close handling may refuse.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    bool refuse = false;
    // Counts the close events that reach the window itself. It stays at 0 when the controller
    // stops the close first.
    int closes = 0;
    // The panel, the tool bar and mainPanel are never handed to the controller. It gets only the
    // window, so hiding them shows that it finds them among the window's children.
    QFrame *panel = new QFrame(this);
    QToolBar *toolBar = new QToolBar(this);
    QWidget *mainPanel = new QWidget(this);
    QMenuBar *menu = new QMenuBar(this);
    MainWindow()
    {
        // This is a plain QWidget, neither a frame nor a tool bar, so the object name is what sets
        // it apart.
        mainPanel->setObjectName("MainPanel");
        for (const char *t : {"会员服务管理", "窗口"})
            menu->addMenu(QString::fromUtf8(t));
    }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Counted before the refusal, so a refused close still adds one. A close event starts out
        // accepted, so doing nothing more lets the window close.
        ++closes;
        if (refuse)
            e->ignore();
    }
};

// Form messages are only queued when posted. Tests call this before checking their effect,
// otherwise they would still see the old window list and panels.
void deliver()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Each test builds its own window and controller on the stack, the window first, so the controller
// is destroyed before the window it was given. That also ends each controller before the next test
// makes one, which matters because a second live controller is refused. The database and the
// configuration folder are shared by all the tests.
class TestQZMain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void checkUserRight_data();
    void checkUserRight();
    void secondControllerRefused();
    void windowListAndMenu();
    void exclusiveFlag();
    void panelsFollowMessages();
    void panelsUntouchedWhenSwitchedOff();
    void closeGuardTestsEveryWindow();
    void closeRefusedByWindowShowsPanels();
    void staleEntryIsForgotten();
    void mainPicture();
    void secondCopyRaisesFirst();
    void staleSocketIsTakenOver();
    void secondCopyWithAnotherTemporaryFolder();

private:
    TempDataRoot *m_root = nullptr;
    QTemporaryDir m_config;
};

void TestQZMain::initTestCase()
{
    m_root = new TempDataRoot;
    // Points the per-user configuration folder at a throwaway directory before a controller
    // exists. Child processes started later inherit the variable.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    QString error;
    QVERIFY2(platform::Database::open(kDb, m_root->dataFolder(), "qzcard.sqlite", &error), qPrintable(error));
    QSqlQuery q(platform::Database::connection(kDb));
    // A doubled quote inside an SQL literal stands for one quote, so the second group is stored as
    // 客户'服务. Program ids repeat between groups: (1, 1) and (2, 1) are different programs, so a
    // right is identified by both numbers. Only BROWSE_RIGHT is filled in; the other rights stay
    // NULL.
    const QStringList ddl = {
        "CREATE TABLE SYS_COMPOSE_TABLE (COMPOSE_ID INTEGER, COMPOSE_NAME VARCHAR(40))",
        "CREATE TABLE SYS_PROGRAM_TABLE (COMPOSE_ID INTEGER, PROGRAM_ID INTEGER, PROGRAM_NAME VARCHAR(40))",
        "CREATE TABLE SYS_RIGHT_TABLE (USE_ID VARCHAR(16), COMPOSE_ID INTEGER, PROGRAM_ID INTEGER,"
        " ADD_RIGHT VARCHAR(2), EDIT_RIGHT VARCHAR(2), DElETE_RIGHT VARCHAR(2), BROWSE_RIGHT VARCHAR(2),"
        " PRINT_RIGHT VARCHAR(2), VERIFY_RIGHT VARCHAR(2), CURRENCY_RIGHT VARCHAR(2))",
        "INSERT INTO SYS_COMPOSE_TABLE VALUES (1, '会员服务管理'), (2, '客户''服务')",
        "INSERT INTO SYS_PROGRAM_TABLE VALUES (1, 1, '会员资料录入编辑'), (1, 2, '产品销售资料管理'),"
        " (2, 1, '投诉''处理')",
        "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES"
        " ('u1', 1, 1, '是'), ('u1', 1, 2, '否'), ('o''k', 2, 1, '是')",
    };
    for (const QString &s : ddl)
        QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
}

void TestQZMain::cleanupTestCase()
{
    // The connection is closed before the folder that holds its database file goes away.
    platform::Database::close(kDb);
    delete m_root;
}

void TestQZMain::checkUserRight_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("allowed");
    // An empty message means the refusal or permission must come without a dialog.
    QTest::addColumn<QString>("message");

    QTest::newRow("group missing") << "没有的组" << "会员资料录入编辑" << "u1" << false << "没有的组程序组找不到";
    QTest::newRow("program missing") << "会员服务管理" << "改了名的程序" << "u1" << false << "改了名的程序程序找不到";
    // This program exists, but under group 2. Looking it up by name alone would find it, so the
    // search has to be limited to the chosen group.
    QTest::newRow("program of another group") << "会员服务管理" << "投诉'处理" << "u1" << false
                                              << "投诉'处理程序找不到";
    QTest::newRow("no row") << "会员服务管理" << "会员资料录入编辑" << "u9" << false << "";
    QTest::newRow("browse no") << "会员服务管理" << "产品销售资料管理" << "u1" << false << "";
    QTest::newRow("browse yes") << "会员服务管理" << "会员资料录入编辑" << "u1" << true << "";
    QTest::newRow("quotes in names") << "客户'服务" << "投诉'处理" << "o'k" << true << "";
    // Spliced into the SQL text, this name would turn the condition into one that is true for
    // every group. Taken as a value it matches none, and the message repeats it whole.
    QTest::newRow("quote injection") << "x' OR '1'='1" << "会员资料录入编辑" << "u1" << false
                                     << "x' OR '1'='1程序组找不到";
}

void TestQZMain::checkUserRight()
{
    QFETCH(QString, group);
    QFETCH(QString, program);
    QFETCH(QString, user);
    QFETCH(bool, allowed);
    QFETCH(QString, message);
    platform::RecordingDialogPresenter presenter;
    QWidget owner;
    TQZMain main(&owner);
    main.setDataBaseName(kDb);
    QCOMPARE(main.CheckUserRight(group, program, user), allowed);
    // The empty case needs its own list: QStringList{message} with an empty message would hold one
    // empty string and not equal a presenter that recorded nothing.
    QCOMPARE(presenter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestQZMain::secondControllerRefused()
{
    QWidget owner;
    TQZMain first(&owner);
    try {
        // The first controller is still alive here, so this constructor must throw. QFAIL is
        // reached only if it returns normally.
        TQZMain second(&owner);
        QFAIL("a second controller was accepted");
    } catch (const InvalidOperation &e) {
        QCOMPARE(e.message(), QString("TQZMain"));
    }
}

void TestQZMain::windowListAndMenu()
{
    MainWindow w;
    TQZMain main(&w);
    main.setMainMenu(w.menu);
    main.setMainMenuIndex(1);
    QAction *item = main.windowMenuItem();
    QVERIFY(item);

    auto *client = new TClientForm;
    auto *gift = new TClientGiftForm;
    int reopened = 0;
    main.RegisterChildForm("ClientForm", client, [&] { ++reopened; }, "会员资料录入编辑");
    // This window is registered by its id and without a reopen callback, the one before it by
    // pointer and with a callback, so both ways in are covered.
    main.RegisterChildForm("ClientGiftForm", TQZMain::windowId(gift), nullptr, "会员礼品赠送管理");
    QCOMPARE(main.openForms(), QStringList({"ClientGiftForm", "ClientForm"}));
    QCOMPARE(item->text(), QString("打开的窗口"));
    QVERIFY(item->isVisible());
    QCOMPARE(item->menu()->actions().size(), 2);
    // The menu keeps the order of registration while openForms() lists the newest first. The first
    // action therefore belongs to ClientForm, whose callback raises the counter; the other entry
    // has no callback.
    item->menu()->actions().at(0)->trigger();
    QCOMPARE(reopened, 1);

    // An open window is brought back; nothing is added.
    QVERIFY(main.ActivateChildForm("ClientForm"));
    QCOMPARE(item->menu()->actions().size(), 2);
    QVERIFY(!main.ActivateChildForm("EmployeeForm"));

    // The message carries the window id, not the form name, and the entry is found by that id. The
    // window object still exists here: the message alone removes the entry.
    TQZMain::postFormMessage(&w, TQZMain::closeFormMessage(), TQZMain::windowId(client));
    deliver();
    QCOMPARE(main.openForms(), QStringList({"ClientGiftForm"}));
    QCOMPARE(item->menu()->actions().size(), 1);
    QVERIFY(item->isVisible());

    TQZMain::postFormMessage(&w, TQZMain::closeFormMessage(), TQZMain::windowId(gift));
    deliver();
    QVERIFY(main.openForms().isEmpty());
    // With the last entry gone the menu item loses its text and is hidden, not just left with an
    // empty submenu.
    QCOMPARE(item->text(), QString());
    QVERIFY(!item->isVisible());
    delete client;
    delete gift;
}

void TestQZMain::exclusiveFlag()
{
    MainWindow w;
    TQZMain main(&w);
    auto *client = new TClientForm;
    main.RegisterChildForm("ClientForm", client, nullptr, "x");
    main.ExclusiveWindowOpen = true;
    // No registered window has this id, so the message must leave the flag alone. Only closing a
    // window that is in the list clears it.
    TQZMain::postFormMessage(&w, TQZMain::closeFormMessage(), 12345);
    deliver();
    QVERIFY(main.ExclusiveWindowOpen);
    TQZMain::postFormMessage(&w, TQZMain::closeFormMessage(), TQZMain::windowId(client));
    deliver();
    QVERIFY(!main.ExclusiveWindowOpen);
    delete client;
}

void TestQZMain::panelsFollowMessages()
{
    MainWindow w;
    w.show();
    TQZMain main(&w);
    // Only the tool-bar switch is set here. The panels are expected to hide without a call to
    // setIsHidePanel, so that switch is on from the start.
    main.setHideToolBar(true);
    auto *client = new TClientForm;
    const quintptr id = TQZMain::windowId(client);

    main.RegisterChildForm("ClientForm", client, nullptr, "x");
    QVERIFY(w.panel->isHidden());
    QVERIFY(w.toolBar->isHidden());
    QVERIFY(w.mainPanel->isHidden());

    // Hiding brings the panels back but keeps the entry: isShown() turns false, and the show
    // message below finds the same window again.
    TQZMain::postFormMessage(&w, TQZMain::hideFormMessage(), id);
    deliver();
    QVERIFY(!main.isShown("ClientForm"));
    QVERIFY(!w.panel->isHidden());
    QVERIFY(!w.toolBar->isHidden());
    QVERIFY(!w.mainPanel->isHidden()); // shown again as a panel

    TQZMain::postFormMessage(&w, TQZMain::showFormMessage(), id);
    deliver();
    QVERIFY(main.isShown("ClientForm"));
    QVERIFY(w.panel->isHidden());
    QVERIFY(w.toolBar->isHidden());

    // A message for a window without entry is ignored.
    TQZMain::postFormMessage(&w, TQZMain::showFormMessage(), 999);
    deliver();
    QCOMPARE(main.openForms().size(), 1);
    delete client;
}

void TestQZMain::panelsUntouchedWhenSwitchedOff()
{
    MainWindow w;
    w.show();
    TQZMain main(&w);
    // With both switches off, registering, hiding and closing a window must all leave the panels
    // and the tool bar as they were.
    main.setIsHidePanel(false);
    main.setHideToolBar(false);
    auto *client = new TClientForm;
    main.RegisterChildForm("ClientForm", client, nullptr, "x");
    TQZMain::postFormMessage(&w, TQZMain::hideFormMessage(), TQZMain::windowId(client));
    TQZMain::postFormMessage(&w, TQZMain::closeFormMessage(), TQZMain::windowId(client));
    deliver();
    QVERIFY(!w.panel->isHidden());
    QVERIFY(!w.toolBar->isHidden());
    QVERIFY(!w.mainPanel->isHidden());
    delete client;
}

void TestQZMain::closeGuardTestsEveryWindow()
{
    platform::RecordingDialogPresenter presenter;
    MainWindow w;
    w.show();
    TQZMain main(&w);
    auto *older = new TClientForm;
    auto *newest = new TClientGiftForm;
    main.RegisterChildForm("ClientForm", older, nullptr, "a");
    main.RegisterChildForm("ClientGiftForm", newest, nullptr, "b");

    // The newest window is gone without its close message; the older one is
    // still open, so the main window must stay.
    delete newest;
    QVERIFY(!w.close());
    QCOMPARE(presenter.texts(), QStringList{"请先关闭打开的全部子程序后,才能退出系统"});
    // The guard answers before the window's own close handling runs, so closeEvent was never
    // called.
    QCOMPARE(w.closes, 0);
    QVERIFY(w.isVisible());

    // Now both entries point to windows that no longer exist. Neither may block the close,
    // although no close message arrived for either.
    delete older;
    presenter.clear();
    QVERIFY(w.close());
    QVERIFY(presenter.texts().isEmpty());
    QCOMPARE(w.closes, 1);
}

void TestQZMain::closeRefusedByWindowShowsPanels()
{
    MainWindow w;
    w.show();
    TQZMain main(&w);
    // No business window is registered, so the guard lets the close through and the refusal comes
    // from the window itself. Since the window stays open, its panels have to come back.
    main.HidePanels();
    QVERIFY(w.panel->isHidden());
    w.refuse = true;
    QVERIFY(!w.close());
    QCOMPARE(w.closes, 1);
    QVERIFY(!w.panel->isHidden());
}

void TestQZMain::staleEntryIsForgotten()
{
    MainWindow w;
    TQZMain main(&w);
    main.setMainMenu(w.menu);
    main.setMainMenuIndex(1);
    auto *client = new TClientForm;
    main.RegisterChildForm("ClientForm", client, nullptr, "a");
    delete client;
    // No message is delivered in this test. Asking for the window is what finds it gone, drops its
    // entry and hides the menu item.
    QVERIFY(!main.ActivateChildForm("ClientForm"));
    QVERIFY(main.openForms().isEmpty());
    QVERIFY(!main.windowMenuItem()->isVisible());
}

void TestQZMain::mainPicture()
{
    platform::RecordingDialogPresenter presenter;
    QWidget owner;
    TQZMain main(&owner);
    QTemporaryDir dir;
    const QString picture = dir.filePath("bg.jpg");
    QFile f(picture);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One byte is enough: choosing a picture needs the file to exist, not to hold a readable
    // image.
    f.write("x");
    f.close();

    // Without a value name nothing happens.
    presenter.fileAnswers << picture;
    QCOMPARE(main.ChooseMainPicture(), QString());
    // The prepared answer is still in the queue, which proves that the file dialog was never
    // opened. It is cleared so that the next choice does not take it.
    QCOMPARE(presenter.fileAnswers.size(), 1);
    presenter.fileAnswers.clear();

    main.setImageFile("QZCard");
    presenter.fileAnswers << picture;
    QCOMPARE(main.ChooseMainPicture(), picture);
    QCOMPARE(ReadRegString("QZCard"), picture);
    QCOMPARE(main.GetMainPicture(), picture);

    presenter.fileAnswers << dir.filePath("missing.bmp");
    QCOMPARE(main.ChooseMainPicture(), QString());
    QCOMPARE(presenter.texts(), QStringList{"图像文件不存在"});
    // A refused choice leaves the picture stored before it unchanged.
    QCOMPARE(ReadRegString("QZCard"), picture);

    QFile::remove(picture);
    // The stored path is checked against the disk on reading, so a deleted picture gives an empty
    // path.
    QCOMPARE(main.GetMainPicture(), QString());
    main.ClearMainPicture();
    QCOMPARE(ReadRegString("QZCard"), QString());
}

void TestQZMain::secondCopyRaisesFirst()
{
    // The instance name is derived from the title. A fresh UUID keeps this test apart from other
    // tests and from runs going on at the same time.
    const QString title = "测试" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QWidget w;
    // Starting minimized makes the later isMinimized() check meaningful: only being brought
    // forward changes it.
    w.showMinimized();
    TQZMain main(&w);
    main.setApplicationTitle(title);
    QVERIFY(main.InitializeMain());
    QVERIFY(!main.isSecondInstance());
    QSignalSpy raised(&main, &TQZMain::raiseRequested);

    QProcess second;
    second.start(QCoreApplication::applicationFilePath(), {"--second-copy", title});
    QVERIFY(second.waitForStarted());
    // This wait runs the event loop, which the first copy needs to hear the second.
    // waitForFinished() does not run it, so it has to come afterwards.
    QVERIFY(raised.wait(20000));
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 3);
    QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), QString("程序已经运行"));
    QVERIFY(!w.isMinimized());
    QCOMPARE(raised.count(), 1);
}

void TestQZMain::staleSocketIsTakenOver()
{
    // A copy that died left its socket file behind; nobody listens on it.
    const QString title = "stale" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray path = QDir(QDir::tempPath()).filePath(TQZMain::instanceName(title)).toUtf8();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address was zeroed above, so copying one byte less than the array holds leaves it
    // terminated. Binding creates the socket file, and closing the descriptor does not remove it.
    std::strncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path) - 1);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    ::close(fd);
    QVERIFY(QFile::exists(QString::fromUtf8(path)));

    platform::RecordingDialogPresenter presenter;
    QWidget w;
    TQZMain main(&w);
    main.setApplicationTitle(title);
    // The leftover file alone must not count as a running copy: this controller becomes the first
    // instance and shows no dialog.
    QVERIFY(main.InitializeMain());
    QVERIFY(presenter.texts().isEmpty());
}

// Two sessions on one data folder, each with its own temporary folder: the
// second copy finds the first by the data root's lock, brings it forward
// and ends, so it never sweeps or restores under the first.
void TestQZMain::secondCopyWithAnotherTemporaryFolder()
{
    const QString title = "另一临时" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QWidget w;
    w.showMinimized();
    TQZMain main(&w);
    main.setApplicationTitle(title);
    QVERIFY(main.InitializeMain());
    QVERIFY(main.ownsInstanceName());
    QSignalSpy raised(&main, &TQZMain::raiseRequested);

    QTemporaryDir otherTemp;
    QVERIFY(otherTemp.isValid());
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The temporary path follows TMPDIR on Unix, so the child looks for the instance socket in
    // another folder and cannot meet the first copy there.
    env.insert("TMPDIR", otherTemp.path());
    second.setProcessEnvironment(env);
    second.start(QCoreApplication::applicationFilePath(), {"--second-copy", title});
    QVERIFY(second.waitForStarted());
    QVERIFY(raised.wait(20000));
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 3);
    QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), QString("程序已经运行"));
    QVERIFY(!w.isMinimized());
}

// As the second copy: the guard must find the first, tell it, and say so.
static int runSecondCopy(const QString &title)
{
    // Records the dialog instead of showing it. A real one would wait for a click in a process
    // that nobody watches.
    platform::RecordingDialogPresenter presenter;
    QWidget w;
    TQZMain main(&w);
    main.setApplicationTitle(title);
    const bool first = main.InitializeMain();
    const QByteArray out = presenter.texts().join('\n').toUtf8() + '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    // The parent test expects 3, which says that InitializeMain() found another copy; 0 would mean
    // that this process took itself for the first.
    return first ? 0 : 3;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Checked before QtTest sees the arguments, since it would reject this option as unknown. That
    // is why the program has its own main() instead of QTEST_MAIN.
    if (argc >= 3 && QByteArray(argv[1]) == "--second-copy")
        return runSecondCopy(QString::fromUtf8(argv[2]));
    TestQZMain test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qzmain.moc"
