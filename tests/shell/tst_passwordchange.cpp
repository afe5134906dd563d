// The password change window: the order of its checks with their messages
// and focus, the old password checked against the stored hash, the new one
// stored as a fresh hash that the log-on accepts, and its keys.

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Password.h"
#include "shell/startup/TLogonForm.h"
#include "shell/users/TPasswordChangeForm.h"
#include "support/ProgramFixture.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

namespace {

// The form is never told whom to change: init() puts this id into the global log-on state, and the
// tests then read the same user's row back.
const QString kUserId = QStringLiteral("U001");
const QString kUserName = QStringLiteral("张三");
// The apostrophe is deliberate. It would end a string literal early if the password were pasted
// into a statement, and the "wrong old" row uses the same text without it.
const QString kOldPassword = QStringLiteral("old'pw");
const QString kOtherId = QStringLiteral("U002");

// Reads what the table holds now, past the form. The tests take it before and after a click to
// tell a write from a refusal.
QString storedPassword(const QString &id)
{
    return qz::GetSQLValue(kDatabaseName, QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = ?"),
                           {id});
}

// Stores the hash made by HashPassword(), not the text, because the tests and the form compare
// through hashes.
void addUser(const QString &id, const QString &name, const QString &password)
{
    QVERIFY(qz::ExecSQL(kDatabaseName,
                        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, "
                                       "STOP_RIGHT) VALUES (?, ?, ?, '否', '有效')"),
                        {id, name, HashPassword(password)}));
}

void fill(TPasswordChangeForm &form, const QString &oldPw, const QString &newPw, const QString &confirm)
{
    form.oldPasswordEdit()->setText(oldPw);
    form.newPasswordEdit()->setText(newPw);
    form.confirmPasswordEdit()->setText(confirm);
}

} // namespace

// The database is opened once for the whole class, and init() refills the user table before each
// test function and each data row. The fixture's presenter records messages and hands dialogs to a
// handler, so no test waits for a person. change() covers the order of checks, and the other tests
// cover a failing write, the entry function and the keys.
class TestPasswordChange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void change_data();
    void change();
    void failedWriteKeepsWindowOpen();
    void entryFunction();
    void keys();

private:
    support::ProgramFixture m_fixture;
    QTemporaryDir m_config;
    // Points into m_fixture, which is therefore declared first and lives as long as the pointer is
    // used.
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
};

void TestPasswordChange::initTestCase()
{
    // Set before the database is opened, so that a look-up of the configuration directory from
    // then on ends in the temporary one and not in the user's own.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    m_fixture.openDatabase();
}

void TestPasswordChange::cleanupTestCase()
{
    m_fixture.closeDatabase();
}

void TestPasswordChange::init()
{
    qz::resetGlobalState();
    m_presenter->clear(); // every test starts with an empty presenter
    // entryFunction() leaves its lambda installed. Dropping it keeps it from answering a dialog in
    // a later test.
    m_presenter->dialogHandler = nullptr;
    // The database stays open between tests, so a row such as "changed" would otherwise leave
    // "new1" stored for the next one.
    QVERIFY(qz::ExecSQL(kDatabaseName, QStringLiteral("DELETE FROM SYS_USER_TABLE")));
    addUser(kUserId, kUserName, kOldPassword);
    // A second user with the same password, which no change may touch.
    addUser(kOtherId, QStringLiteral("李四"), kOldPassword);
    // Set after the reset of the global state, which could otherwise undo it.
    qz::CurrentUserId = kUserId;
    qz::CurrentUserName = kUserName;
}

void TestPasswordChange::change_data()
{
    QTest::addColumn<QString>("oldPw");
    QTest::addColumn<QString>("newPw");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");         // 0 old, 1 new, 2 confirmation; -1: the window closed
    QTest::addColumn<QString>("logOnWith"); // the password valid afterwards

    const QString old = kOldPassword;
    QTest::newRow("empty old") << "" << "new1" << "new1" << "必须输入老口令" << 0 << old;
    // Blanks alone count as no entry, so this gives the message for an empty edit and not the one
    // for a wrong password.
    QTest::newRow("blank old") << "   " << "new1" << "new1" << "必须输入老口令" << 0 << old;
    QTest::newRow("wrong old") << "oldpw" << "new1" << "new1" << "错误的老口令" << 0 << old;
    // Exactly ten characters, the limit that keys() checks for this edit. A longer text would be
    // cut by setText() and fail the later comparison with what was typed.
    QTest::newRow("old as a condition") << "' OR 1=1--" << "new1" << "new1" << "错误的老口令" << 0 << old;
    QTest::newRow("empty new") << old << "" << "new1" << "必须输入新口令" << 1 << old;
    QTest::newRow("blank new") << old << "  " << "new1" << "必须输入新口令" << 1 << old;
    // The message is the same as for an empty new password. Only the focus, 2 instead of 1, tells
    // the two cases apart.
    QTest::newRow("empty confirmation") << old << "new1" << "" << "必须输入新口令" << 2 << old;
    // Three faults at once: the old password is checked first, so only its message may appear.
    QTest::newRow("wrong old before empty new") << "x" << "" << "" << "错误的老口令" << 0 << old;
    // The focus goes back to the new password, not to the confirmation, since either of the two
    // may be mistyped.
    QTest::newRow("confirmation differs") << old << "new1" << "new2" << "新口令与确认的新口令不一致" << 1 << old;
    QTest::newRow("confirmation differs in case") << old << "abc" << "ABC" << "新口令与确认的新口令不一致" << 1 << old;
    QTest::newRow("changed") << old << "new1" << "new1" << "口令改变成功" << -1 << "new1";
    // All three entries are trimmed before use: "  old'pw " matches the stored password, and "
    // new1  " and "new1 " both become "new1".
    QTest::newRow("blanks around all three")
        << "  " + old + " " << " new1  " << "new1 " << "口令改变成功" << -1 << "new1";
    QTest::newRow("quote in the new password") << old << "a'b\"c" << "a'b\"c" << "口令改变成功" << -1 << "a'b\"c";
    QTest::newRow("Chinese password") << old << "口令一" << "口令一" << "口令改变成功" << -1 << "口令一";
    // Reusing the old password is allowed. change() still expects a different hash afterwards, so
    // hashing the same text twice must not give the same value.
    QTest::newRow("new equal to old") << old << old << old << "口令改变成功" << -1 << old;
}

// Runs one row through the real window: fill the edits, click OK, then compare message, table and
// window state with the row. A negative focus value selects the checks for a successful change.
void TestPasswordChange::change()
{
    QFETCH(QString, oldPw);
    QFETCH(QString, newPw);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(int, focus);
    QFETCH(QString, logOnWith);

    // Both hashes are taken before the click, as the comparisons below need the state the form
    // started from.
    const QString before = storedPassword(kUserId);
    const QString otherBefore = storedPassword(kOtherId);

    TPasswordChangeForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    fill(form, oldPw, newPw, confirm);
    QTest::mouseClick(form.okButton(), Qt::LeftButton);

    // Comparing the whole list also proves that checking stops at the first fault, because a
    // second message would make it longer.
    QCOMPARE(m_presenter->texts(), QStringList{message});
    // The other user has the same password, so an update that chose its row by password instead of
    // by id would show here.
    QCOMPARE(storedPassword(kOtherId), otherBefore);
    const QString after = storedPassword(kUserId);

    if (focus < 0) {
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());
        // The new entries are wiped on success, so they do not stay in the hidden window.
        QVERIFY(form.newPasswordEdit()->text().isEmpty());
        QVERIFY(form.confirmPasswordEdit()->text().isEmpty());
        // Always a fresh hash, never the text itself, even for the same password.
        QVERIFY(after != before);
        // Trimmed because the form trims too: for " new1  " the text to look for is "new1".
        QVERIFY(!after.contains(newPw.trimmed()));
        // Skipped for the row that sets the old password again, where the old one must go on
        // matching.
        if (logOnWith != kOldPassword)
            QVERIFY(!VerifyPassword(kOldPassword, after));
    } else {
        QVERIFY(form.isVisible());
        QCOMPARE(after, before);
        // What was typed stays for the user to correct.
        QCOMPARE(form.oldPasswordEdit()->text(), oldPw);
        QCOMPARE(form.newPasswordEdit()->text(), newPw);
        QCOMPARE(form.confirmPasswordEdit()->text(), confirm);
        const QWidget *edits[] = {form.oldPasswordEdit(), form.newPasswordEdit(), form.confirmPasswordEdit()};
        // focusWidget() gives the window's own record of its focused child, so this does not
        // depend on the window being the active one.
        QCOMPARE(form.focusWidget(), edits[focus]);
    }
    // Holds for both outcomes: after a refusal logOnWith is the old password, after a change the
    // trimmed new one.
    QVERIFY(VerifyPassword(logOnWith, after));

    // The log-on accepts the password as the user would type it, blanks and all.
    const std::optional<LogonUser> user = FindLogonUser(kUserName, " " + logOnWith + " ");
    // Checked before user is dereferenced; QVERIFY leaves the test when no user was found.
    QVERIFY(user.has_value());
    QCOMPARE(user->id, kUserId);
    // The log-on state itself is not touched.
    QCOMPARE(qz::CurrentUserId, kUserId);
}

// All entries are valid here, so the write itself is the only step that can fail.
void TestPasswordChange::failedWriteKeepsWindowOpen()
{
    // RAISE(ABORT) makes each UPDATE of the table fail while SELECT goes on working. The old
    // password can thus still be checked, and the form gets as far as writing.
    QVERIFY(qz::ExecSQL(kDatabaseName, QStringLiteral("CREATE TRIGGER refuse_user_update BEFORE UPDATE ON "
                                                      "SYS_USER_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QString before = storedPassword(kUserId);

    TPasswordChangeForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    fill(form, kOldPassword, QStringLiteral("new1"), QStringLiteral("new1"));
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    // Dropped before the comparisons, because a failing QCOMPARE leaves the function at once and
    // the trigger would stay in the shared database.
    QVERIFY(qz::ExecSQL(kDatabaseName, QStringLiteral("DROP TRIGGER refuse_user_update")));

    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("口令改变过程发生错误")});
    QVERIFY(form.isVisible());
    QCOMPARE(form.focusWidget(), form.newPasswordEdit());
    QCOMPARE(form.newPasswordEdit()->text(), QStringLiteral("new1"));
    QCOMPARE(storedPassword(kUserId), before);
}

// Runs RunPasswordChange() with the handler in the user's place: it gets the dialog, fills it,
// presses a button and returns the dialog's result. The function's return value must say whether
// the password was changed.
void TestPasswordChange::entryFunction()
{
    // Closed without a change.
    m_presenter->dialogHandler = [](QDialog *d) {
        // A dialog of another type is rejected, so the test fails on its comparisons and not on a
        // null pointer.
        auto *form = qobject_cast<TPasswordChangeForm *>(d);
        if (!form)
            return int(QDialog::Rejected);
        fill(*form, kOldPassword, QStringLiteral("new1"), QStringLiteral("new1"));
        // The entries are valid on purpose: closing must discard them and write nothing.
        form->closeButton()->click();
        return form->result();
    };
    const QString before = storedPassword(kUserId);
    QVERIFY(!RunPasswordChange(nullptr));
    QCOMPARE(storedPassword(kUserId), before);
    // Shows that the false result came from a dialog that was really opened and closed.
    QCOMPARE(m_presenter->dialogsShown.size(), 1);

    // Changed.
    m_presenter->dialogHandler = [](QDialog *d) {
        auto *form = qobject_cast<TPasswordChangeForm *>(d);
        if (!form)
            return int(QDialog::Rejected);
        fill(*form, kOldPassword, QStringLiteral("new1"), QStringLiteral("new1"));
        // click() runs the whole change before it returns, so the result is already set on the
        // next line.
        form->okButton()->click();
        return form->result();
    };
    QVERIFY(RunPasswordChange(nullptr));
    QVERIFY(VerifyPassword(QStringLiteral("new1"), storedPassword(kUserId)));
    // The presenter is not cleared between the two runs, so this also shows that closing gave no
    // message.
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("口令改变成功")});
}

void TestPasswordChange::keys()
{
    TPasswordChangeForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("用户口令修改窗口"));
    QCOMPARE(form.focusWidget(), form.oldPasswordEdit());
    QCOMPARE(qz::CurrentHelpContext, 11);
    QCOMPARE(form.oldPasswordEdit()->maxLength(), 10);
    QCOMPARE(form.oldPasswordEdit()->echoMode(), QLineEdit::Password);

    // Enter walks the edits.
    QTest::keyClick(form.oldPasswordEdit(), Qt::Key_Return);
    QCOMPARE(form.focusWidget(), form.newPasswordEdit());
    // Key_Enter is the key on the number pad; the edit before was left with Key_Return, so both
    // are covered.
    QTest::keyClick(form.newPasswordEdit(), Qt::Key_Enter);
    QCOMPARE(form.focusWidget(), form.confirmPasswordEdit());

    // F3 presses OK from anywhere; Enter on the OK button presses it too.
    QTest::keyClick(form.confirmPasswordEdit(), Qt::Key_F3);
    // The edits are still empty, so pressing OK stops at the first check, and its message proves
    // that F3 reached the button.
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("必须输入老口令")});
    QTest::keyClick(form.okButton(), Qt::Key_Return);
    // The list was not cleared, so the second press brings it to two messages.
    QCOMPARE(m_presenter->texts().size(), 2);
    QVERIFY(form.isVisible());

    // F4 closes and forgets the new entries.
    fill(form, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    QTest::keyClick(form.oldPasswordEdit(), Qt::Key_F4);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(form.newPasswordEdit()->text().isEmpty());
    QVERIFY(form.confirmPasswordEdit()->text().isEmpty());
}

QTEST_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
