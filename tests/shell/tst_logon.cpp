// The log-on: the user lookup by number or name with the password checked
// against its stored hash, and the window's three tries.

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/RegistryValues.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Password.h"
#include "shell/startup/TLogonForm.h"
#include "support/ProgramFixture.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

namespace {

// Shown for each of the first three refusals, whether the password is wrong, the user is stopped
// or the user is unknown.
const QString kWrong = QStringLiteral("错误的用户编号或错误的口令");
// Replaces the text above on the fourth refusal, which also closes the window.
const QString kIllegal = QStringLiteral("您可能是非法的用户,不能登陆系统");

// Stores the hash of the password, not its text, and writes the two flags as the words the table
// uses. A failing QVERIFY here marks the test as failed but returns only from this helper, so the
// caller goes on.
void addUser(const QString &id, const QString &name, const QString &password, bool admin, bool valid)
{
    QVERIFY(qz::ExecSQL(kDatabaseName,
                        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, "
                                       "STOP_RIGHT) VALUES (?, ?, ?, ?, ?)"),
                        {id, name, HashPassword(password), admin ? QStringLiteral("是") : QStringLiteral("否"),
                         valid ? QStringLiteral("有效") : QStringLiteral("停用")}));
}

// Types a key and a password into the window and presses OK.
void attempt(TLogonForm &form, const QString &key, const QString &password)
{
    // Sets free text rather than picking a list entry, so numbers, unknown users and stopped users
    // can be tried although the list does not offer them.
    form.userIdBox()->setEditText(key);
    form.passwordEdit()->setText(password);
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
}

} // namespace

// Checks FindLogonUser() directly with a table of keys and passwords, then drives TLogonForm
// through its widgets and reads the outcome from the dialog result, the recorded messages and the
// qz globals. The users are inserted once and shared by all tests, which only read them; globals
// and presenter are reset before each test, so a log-on in one does not show in the next.
class TestLogon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void findUser_data();
    void findUser();
    void listHoldsValidUsersOnly();
    void threeFailuresThenSuccess();
    void fourthFailureEnds();
    void functionKeys();

private:
    support::ProgramFixture m_fixture;
    QTemporaryDir m_config;
    // Points into m_fixture, so it must stay declared after it: members are initialised in
    // declaration order.
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
};

void TestLogon::initTestCase()
{
    // Set before anything else runs, so that settings stored under the user's configuration
    // directory land in the temporary one.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    m_fixture.openDatabase();
    addUser(QStringLiteral("ADMIN"), QStringLiteral("管理员"), QStringLiteral("pw1"), true, true);
    addUser(QStringLiteral("U002"), QStringLiteral("张三"), QStringLiteral("o'k"), false, true);
    // The only stopped user. Its password is stored correctly, so a refusal can come only from the
    // stop flag.
    addUser(QStringLiteral("U003"), QStringLiteral("李四"), QStringLiteral("pw3"), false, false);
    addUser(QStringLiteral("O'B"), QStringLiteral("王五"), QStringLiteral("x"), false, true);
    // One user's number is another's name, with the same password.
    addUser(QStringLiteral("U005"), QStringLiteral("U006"), QStringLiteral("same"), false, true);
    addUser(QStringLiteral("U006"), QStringLiteral("赵六"), QStringLiteral("other"), false, true);
}

void TestLogon::cleanupTestCase()
{
    m_fixture.closeDatabase();
}

void TestLogon::init()
{
    qz::resetGlobalState();
    m_presenter->clear(); // every test starts with an empty presenter
    m_presenter->dialogHandler = nullptr;
}

void TestLogon::findUser_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("userId"); // empty: refused
    QTest::addColumn<bool>("admin");
    QTest::newRow("by number") << "ADMIN" << "pw1" << "ADMIN" << true;
    QTest::newRow("by name") << "管理员" << "pw1" << "ADMIN" << true;
    // Blanks around the key and the password are dropped before the comparison: "  管理员 " finds
    // ADMIN and " pw1  " matches "pw1".
    QTest::newRow("blanks around both") << "  管理员 " << " pw1  " << "ADMIN" << true;
    QTest::newRow("ordinary user") << "U002" << "o'k" << "U002" << false;
    QTest::newRow("wrong password") << "ADMIN" << "pw2" << "" << false;
    QTest::newRow("empty password") << "ADMIN" << "" << "" << false;
    QTest::newRow("unknown user") << "NOBODY" << "pw1" << "" << false;
    QTest::newRow("stopped user, right password") << "李四" << "pw3" << "" << false;
    QTest::newRow("stopped user by number") << "U003" << "pw3" << "" << false;
    // Quotes in the key or the password are ordinary characters, so O'B and o'k must match the
    // stored values exactly as typed.
    QTest::newRow("quote in the key") << "O'B" << "x" << "O'B" << false;
    QTest::newRow("quote in the password") << "张三" << "o'k" << "U002" << false;
    // Text shaped like an SQL condition has to be taken as a literal value. It equals no number,
    // name or password, so both rows expect a refusal.
    QTest::newRow("condition in the key") << "' OR '1'='1" << "pw1" << "" << false;
    QTest::newRow("condition in the password") << "ADMIN" << "' OR '1'='1" << "" << false;
    // The key U006 matches two users: one by number, one by name. The password decides: "other"
    // gives U006 and "same" gives U005. A lookup that stopped at the first match would fail one of
    // these two rows.
    QTest::newRow("number of one, name of another") << "U006" << "other" << "U006" << false;
    QTest::newRow("name of one, number of another") << "U006" << "same" << "U005" << false;
}

void TestLogon::findUser()
{
    QFETCH(QString, key);
    QFETCH(QString, password);
    QFETCH(QString, userId);
    QFETCH(bool, admin);
    const std::optional<LogonUser> user = FindLogonUser(key, password);
    // An empty expected id stands for a refusal. A mismatch ends the test here, before the
    // optional is read.
    QCOMPARE(user.has_value(), !userId.isEmpty());
    if (user) {
        QCOMPARE(user->id, userId);
        QCOMPARE(user->admin, admin);
    }
}

void TestLogon::listHoldsValidUsersOnly()
{
    TLogonForm form;
    QStringList names;
    for (int i = 0; i < form.userIdBox()->count(); ++i)
        names << form.userIdBox()->itemText(i);
    QVERIFY(names.contains(QStringLiteral("管理员")));
    QVERIFY(names.contains(QStringLiteral("张三")));
    QVERIFY(!names.contains(QStringLiteral("李四")));
    // The box starts without a preselected user, even though its list is filled.
    QCOMPARE(form.userIdBox()->currentText(), QString());
}

void TestLogon::threeFailuresThenSuccess()
{
    // Written before the log-on, because a successful one is expected to carry this value into
    // CurrentImeName, checked at the end.
    QVERIFY(qz::WriteRegString(QStringLiteral("QZCardImes"), QStringLiteral("系统输入法")));
    TLogonForm form;
    form.show();
    // Three different reasons for refusal in a row: a wrong password, a stopped user with the
    // right password, and an unknown user with no password. All give the same text, so the message
    // does not tell which part was wrong.
    attempt(form, QStringLiteral("ADMIN"), QStringLiteral("bad"));
    attempt(form, QStringLiteral("李四"), QStringLiteral("pw3"));
    attempt(form, QStringLiteral("nobody"), QString());
    QCOMPARE(m_presenter->texts(), QStringList({kWrong, kWrong, kWrong}));
    QCOMPARE(form.failedAttempts(), 3);
    QVERIFY(form.isVisible()); // still waiting
    // The value CurrentUserId has while nobody is logged on; refused attempts must leave it alone.
    QCOMPARE(qz::CurrentUserId, QStringLiteral("k"));

    // Three failures do not lock the window: the fourth attempt is still checked and, with blanks
    // trimmed, accepted.
    attempt(form, QStringLiteral(" 管理员 "), QStringLiteral("pw1 "));
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Still three messages, so the successful log-on shows none of its own.
    QCOMPARE(m_presenter->messages.size(), 3);
    QCOMPARE(qz::CurrentUserId, QStringLiteral("ADMIN"));
    QCOMPARE(qz::CurrentUserName, QStringLiteral("管理员"));
    QVERIFY(qz::IsSystemAdmin);
    QCOMPARE(qz::CurrentImeName, QStringLiteral("系统输入法"));
}

void TestLogon::fourthFailureEnds()
{
    TLogonForm form;
    form.show();
    for (int i = 0; i < 3; ++i) {
        attempt(form, QStringLiteral("U002"), QStringLiteral("wrong"));
        // Checked after every failure, so closing one attempt too early is caught at the right
        // round.
        QVERIFY(form.isVisible());
    }
    attempt(form, QStringLiteral("U002"), QStringLiteral("wrong"));
    QCOMPARE(m_presenter->texts(), QStringList({kWrong, kWrong, kWrong, kIllegal}));
    // Rejected is also the result of a dialog that has not finished, so the visibility check is
    // what shows that the window really closed.
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(qz::CurrentUserId, QStringLiteral("k"));
    QVERIFY(!qz::IsSystemAdmin);
}

void TestLogon::functionKeys()
{
    {
        // F3 in the password edit presses OK.
        TLogonForm form;
        form.userIdBox()->setEditText(QStringLiteral("U002"));
        form.passwordEdit()->setText(QStringLiteral("o'k"));
        // The key goes straight to the edit, so the form need not be shown; the Accepted result
        // and the new user id prove that the log-on ran.
        QTest::keyClick(form.passwordEdit(), Qt::Key_F3);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(qz::CurrentUserId, QStringLiteral("U002"));
        QVERIFY(!qz::IsSystemAdmin);
    }
    {
        // F4 in the user box cancels, even though a combo box opens its list on F4.
        TLogonForm form;
        // Shown first, because otherwise the invisibility check below would hold even if F4 did
        // nothing.
        form.show();
        QTest::keyClick(form.userIdBox(), Qt::Key_F4);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }
    // Neither logging on with F3 nor cancelling with F4 may show a message.
    QVERIFY(m_presenter->messages.isEmpty());
}

QTEST_MAIN(TestLogon)
#include "tst_logon.moc"
