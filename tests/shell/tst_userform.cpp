// The user window: adding a user (hashed initial password, the message that
// shows it), the uniqueness checks, the administrator who can be neither
// stopped nor deleted, deleting a user with its rights, the rights boxes and
// their couplings, the edits following the row chosen in the grid, the
// print button staying available, and the clean-up of orphan rows on close.

#include "core/Common.h"
#include "core/Globals.h"
#include "core/RegistryValues.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Password.h"
#include "core/FindDialogs.h"
#include "core/QZEdits.h"
#include "core/TQZNDBGrid.h"
#include "shell/users/TUserForm.h"
#include "support/ProgramFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QGroupBox>
#include <QTabWidget>
#include <QToolButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using support::exec;

namespace {
// The window's controls by their names.
template <typename T> T *child(QObject *form, const char *name)
{
    // Looks the control up by object name and type. qFatal ends the whole test program, so callers
    // use the result without a null check; renaming a control in the window stops the run here
    // with its name.
    T *w = form->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("missing control %s", name);
    return w;
}
} // namespace

// The tests drive the real window by calling its button handlers and setting its controls, then
// check three things: the rows in the database, the messages kept by the recording presenter, and
// the state of Query and the controls. init leaves two users, ADMIN as administrator and U1 as an
// ordinary one, and an empty rights table; many counts below rest on that. A test opens the form
// with openForm, places Query on a user with locate where a button needs one, and ends with
// closeForm, after which the pointer must not be used.
class TestUserForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addUserStoresHashedInitialPassword_data();
    void addUserStoresHashedInitialPassword();
    void duplicateRefused_data();
    void duplicateRefused();
    void administratorCannotBeStoppedOrDeleted();
    void deleteRemovesRights_data();
    void deleteRemovesRights();
    void rightsBoxesWrittenAtOnce();
    void groupChangeReloadsTheBoxes();
    void editKeepsTheUserNumber();
    void editsFollowTheGridRow_data();
    void editsFollowTheGridRow();
    void printStaysAvailable_data();
    void printStaysAvailable();
    void userNumberUpperCasedAsTyped();
    void closeRemovesOrphanRows();
    void findReopensTheList_data();
    void findReopensTheList();
    void findByStatus_data();
    void findByStatus();
    void pagesGuarded();
    void helpContext();

private:
    QString value(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.prepare(sql);
        for (const auto &p : params)
            q.addBindValue(p);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // The admin argument is 是 or 否 and goes to SYS_USER, the column behind the administrator
    // rules. The user starts out valid and with an empty password.
    void addUser(const QString &id, const QString &name, const QString &admin)
    {
        exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) VALUES (?, ?, '', ?, ?)",
             {id, name, admin, QStringLiteral("有效")});
    }
    TUserForm *openForm()
    {
        auto *form = new TUserForm;
        form->show();
        return form;
    }
    // Deletions posted by close would otherwise wait for an event loop that the test does not
    // return to yet. Sending them now lets them happen while the database is still open, before
    // cleanup closes it.
    void closeForm(TUserForm *form)
    {
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Moves Query to the user, which is the row that the edit and delete buttons then work on.
    // False means that no such user is listed.
    bool locate(TUserForm *form, const QString &id)
    {
        return form->Query->locate(QStringLiteral("USE_ID"), id);
    }
    // Held by pointer so that each test gets a new, empty folder: a setting written by one test
    // cannot reach the next. Resetting it removes the folder.
    std::unique_ptr<QTemporaryDir> m_config;
    support::ProgramFixture m_fixture;
    // Refers into m_fixture and so has to be declared after it.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestUserForm::init()
{
    // Settings go to a folder of this test, never the user's.
    m_config = std::make_unique<QTemporaryDir>();
    // Set before anything else in init, so that settings read or written from here on use the new
    // folder.
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // Clears whatever users and rights the opened database brings, so that the two users added
    // below are the only ones.
    exec("DELETE FROM SYS_USER_TABLE");
    exec("DELETE FROM SYS_RIGHT_TABLE");
    addUser("ADMIN", "管理员", "是");
    addUser("U1", "张三", "否");
}

void TestUserForm::cleanup()
{
    m_fixture.closeDatabase();
    m_config.reset();
}

void TestUserForm::addUserStoresHashedInitialPassword_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");
    // An empty setting is not written at all, so this row covers the initial password used when
    // nothing is configured.
    QTest::newRow("default") << QString() << QStringLiteral("597");
    QTest::newRow("configured") << QStringLiteral("246") << QStringLiteral("246");
}

void TestUserForm::addUserStoresHashedInitialPassword()
{
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    if (!setting.isEmpty())
        QVERIFY(qz::WriteRegString(TUserForm::InitialPasswordSetting, setting));
    auto *form = openForm();
    form->button_addClick();
    // The blanks and the lower case are deliberate: the row must be found as 'U2', so the number
    // is trimmed and turned to upper case on its way to the table, and the name loses its blanks
    // too.
    child<QLineEdit>(form, "EditUseId")->setText(" u2 ");
    child<QLineEdit>(form, "EditUseName")->setText(" 李四 ");
    m_presenter.clear();
    form->button_saveClick();
    QCOMPARE(form->Query->state(), platform::DataSet::State::Browse);
    // Comparing the whole list shows that the password message is the single one. The trailing
    // blank belongs to the message text.
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("新用户的口令是: ") + expected + " "});
    const QString stored = value("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'U2'");
    // The stored text must differ from the password and still be accepted for it by
    // VerifyPassword, the check that does not need to know how the hash is made.
    QVERIFY(stored != expected);
    QVERIFY(shell::VerifyPassword(expected, stored));
    // None of the last two values was typed: a new user starts as no administrator and as valid.
    // In SQL a NULL in any part would turn the whole joined text into NULL, so this also shows
    // that all three are set.
    QCOMPARE(value("SELECT USE_NAME||'/'||SYS_USER||'/'||STOP_RIGHT FROM SYS_USER_TABLE WHERE USE_ID = 'U2'"),
             QStringLiteral("李四/否/有效"));

    // An edit that follows shows no password message.
    QVERIFY(locate(form, "U2"));
    form->button_editClick();
    child<QLineEdit>(form, "EditNote")->setText("备注");
    m_presenter.clear();
    form->button_saveClick();
    QVERIFY(m_presenter.texts().isEmpty());
    QCOMPARE(value("SELECT NOTE FROM SYS_USER_TABLE WHERE USE_ID = 'U2'"), QStringLiteral("备注"));
    closeForm(form);
}

void TestUserForm::duplicateRefused_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Typed in lower case, this number meets the existing U1 because it is compared in upper case.
    // The second row uses a free number, so that the name alone can cause the refusal.
    QTest::newRow("id") << "u1" << "王五" << "用户编号重复";
    QTest::newRow("name") << "U3" << "张三" << "用户姓名重复";
}

void TestUserForm::duplicateRefused()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, message);
    auto *form = openForm();
    form->button_addClick();
    child<QLineEdit>(form, "EditUseId")->setText(id);
    child<QLineEdit>(form, "EditUseName")->setText(name);
    m_presenter.clear();
    // A refused save stops the action quietly, as the toolbar would.
    QVERIFY_THROWS_EXCEPTION(platform::Abort, form->button_saveClick());
    QVERIFY(m_presenter.texts().contains(message));
    QVERIFY(!m_presenter.texts().join("").contains("新用户的口令是"));
    // Still ADMIN and U1: the refused row did not reach the table.
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_USER_TABLE"), QStringLiteral("2"));
    // A refused save leaves the new row open, and the window does not close while a row is open.
    // Cancelling first is what lets closeForm work.
    form->button_cancelClick();
    closeForm(form);
}

void TestUserForm::administratorCannotBeStoppedOrDeleted()
{
    auto *form = openForm();
    QVERIFY(locate(form, "ADMIN"));
    form->button_editClick();
    child<QComboBox>(form, "ComboStopRight")->setCurrentText("停用");
    child<QLineEdit>(form, "EditNote")->setText("x");
    m_presenter.clear();
    form->button_saveClick();
    QCOMPARE(m_presenter.texts().value(0), QStringLiteral("该用户是系统管理员,不能被停用"));
    // The save is not refused as a whole: the note arrives, while the status stays 有效 in place of
    // the chosen 停用.
    QCOMPARE(value("SELECT STOP_RIGHT||NOTE FROM SYS_USER_TABLE WHERE USE_ID = 'ADMIN'"), QStringLiteral("有效x"));

    // Gives the administrator a right of its own, so that a delete which removed the rights before
    // it checked the user would show in the count below.
    exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('ADMIN', 1, 1, '是')");
    QVERIFY(locate(form, "ADMIN"));
    m_presenter.clear();
    form->button_deleteClick();
    // The list holds the refusal and nothing else.
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("该用户是系统管理员，不能被删除")});
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'ADMIN'"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'ADMIN'"), QStringLiteral("1"));
    closeForm(form);
}

void TestUserForm::deleteRemovesRights_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("declined") << false;
}

void TestUserForm::deleteRemovesRights()
{
    QFETCH(bool, confirm);
    for (int p = 1; p <= 3; ++p)
        exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('U1', 1, ?, '是')", {p});
    // A right of another user, which has to survive in both cases: the delete must be limited to
    // the chosen user's rows.
    exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('ADMIN', 1, 1, '是')");
    auto *form = openForm();
    QVERIFY(locate(form, "U1"));
    m_presenter.clear();
    // The reply to the confirmation has to be in place before the button is pressed, because the
    // presenter answers from this list and nobody is there to click.
    m_presenter.answers = {confirm ? QMessageBox::Yes : QMessageBox::No};
    if (confirm)
        form->button_deleteClick();
    else // declining stops the action quietly
        QVERIFY_THROWS_EXCEPTION(platform::Abort, form->button_deleteClick());
    // Confirmed, the user and its three rights go together; declined, the user and all three
    // rights stay.
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'U1'"), confirm ? "0" : "1");
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U1'"), confirm ? "0" : "3");
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'ADMIN'"), QStringLiteral("1"));
    closeForm(form);
}

void TestUserForm::rightsBoxesWrittenAtOnce()
{
    // A program offering edit, browse, print and management only.
    exec("INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID, COMPOSE_NAME) VALUES (99, '测试组')");
    // The program row says which rights exist for it, the rights table which of them a user holds.
    // The boxes follow the order ADD, BROWSE, PRINT, VERIFY, CURRENCY, EDIT from 0 to 5, so the
    // two 否 here switch off boxes 3 and 5.
    exec("INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
         "VERIFY_RIGHT, CURRENCY_RIGHT, EDIT_RIGHT) VALUES (99, 1, '测试程序', '是', '是', '是', '否', '是', '否')");
    auto *form = openForm();
    child<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    // The boxes stay closed until a user, a group and a program are chosen, as there is no rights
    // row to write to before that.
    QVERIFY(!child<QGroupBox>(form, "GroupBox1")->isEnabled());
    // Finds the user by the number kept in the item's data rather than by the text shown; -1 means
    // that the user is not listed.
    const int user = [&] {
        for (int i = 0; i < child<QListWidget>(form, "QZDBListBoxUser")->count(); ++i)
            if (child<QListWidget>(form, "QZDBListBoxUser")->item(i)->data(Qt::UserRole).toString() == "U1")
                return i;
        return -1;
    }();
    QVERIFY(user >= 0);
    child<QListWidget>(form, "QZDBListBoxUser")->setCurrentRow(user);
    // Changing the current row or index from code does not count as a click in Qt, so the handler
    // is called by hand after each choice. The order is the one used at the window: user, group,
    // program.
    form->QZDBListBoxUserClick();
    child<QComboBox>(form, "QZDBComboBoxCompose")->setCurrentIndex(child<QComboBox>(form, "QZDBComboBoxCompose")->findText("测试组"));
    form->QZDBComboBoxComposeClick();
    QCOMPARE(child<QListWidget>(form, "QZDBListBoxProgram")->count(), 1);
    child<QListWidget>(form, "QZDBListBoxProgram")->setCurrentRow(0);
    form->QZDBListBoxProgramClick();
    QVERIFY(child<QGroupBox>(form, "GroupBox1")->isEnabled());
    QVERIFY(!form->box(3)->isEnabled()); // verify not offered
    QVERIFY(!form->box(5)->isEnabled()); // documents not offered

    // Reads one column of the single rights row this test works on. init emptied the table, so
    // that row has to be created by the window itself before a tick can be read back.
    auto right = [&](const char *column) {
        return value(QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U1' AND COMPOSE_ID = 99 AND "
                                    "PROGRAM_ID = 1")
                         .arg(QLatin1String(column)));
    };
    // Ticking print writes it and ticks browse as well.
    form->box(2)->setChecked(true);
    // No save button is pressed in between: a tick goes to the database at once.
    QCOMPARE(right("PRINT_RIGHT"), QStringLiteral("是"));
    QCOMPARE(right("BROWSE_RIGHT"), QStringLiteral("是"));
    QVERIFY(form->box(1)->isChecked());
    // Browse cannot be unticked while print is ticked.
    form->box(1)->setChecked(false);
    // The box springs back by itself, and the table keeps its 是. Print has to be unticked first,
    // as the next steps do, before browse can go.
    QVERIFY(form->box(1)->isChecked());
    QCOMPARE(right("BROWSE_RIGHT"), QStringLiteral("是"));
    form->box(2)->setChecked(false);
    QCOMPARE(right("PRINT_RIGHT"), QStringLiteral("否"));
    form->box(1)->setChecked(false);
    QCOMPARE(right("BROWSE_RIGHT"), QStringLiteral("否"));

    // Select all ticks the offered boxes only; invert flips them.
    form->SpeedButton3Click();
    // The four offered rights are joined into one text, so a single missing one shows in the
    // comparison.
    QCOMPARE(right("ADD_RIGHT") + right("BROWSE_RIGHT") + right("PRINT_RIGHT") + right("CURRENCY_RIGHT"),
             QStringLiteral("是是是是"));
    QVERIFY(!form->box(3)->isChecked());
    QVERIFY(!form->box(5)->isChecked());
    // The column reads as empty text, not as 否: a right the program does not offer is not written
    // even by select all.
    QCOMPARE(right("VERIFY_RIGHT"), QString());
    form->SpeedButton4Click();
    QCOMPARE(right("ADD_RIGHT") + right("PRINT_RIGHT") + right("CURRENCY_RIGHT"), QStringLiteral("否否否"));

    // Choosing the group again, with user, group and program chosen before,
    // reloads the program list and the stored rights at once.
    exec("UPDATE SYS_RIGHT_TABLE SET CURRENCY_RIGHT = '是' WHERE USE_ID = 'U1' AND COMPOSE_ID = 99");
    form->QZDBComboBoxComposeClick();
    QVERIFY(child<QGroupBox>(form, "GroupBox1")->isEnabled());
    QCOMPARE(child<QListWidget>(form, "QZDBListBoxProgram")->currentRow(), 0);
    // Box 4 belongs to CURRENCY_RIGHT, which the UPDATE above changed behind the window's back.
    // Its tick shows that the rights were read again and not taken from what the boxes held.
    QVERIFY(form->box(4)->isChecked());
    QVERIFY(!form->box(0)->isChecked());
    closeForm(form);
}

void TestUserForm::groupChangeReloadsTheBoxes()
{
    // Three groups: two with two programs each, and one without any for the last part of the test.
    exec("INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID, COMPOSE_NAME) VALUES (98, '甲组'), (99, '乙组'), (97, '空组')");
    exec("INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
         "VERIFY_RIGHT, CURRENCY_RIGHT, EDIT_RIGHT) VALUES "
         "(98, 1, '甲一', '是', '是', '是', '是', '是', '是'), (98, 2, '甲二', '是', '是', '是', '是', '是', '是'), "
         "(99, 1, '乙一', '是', '是', '是', '否', '是', '是'), (99, 2, '乙二', '是', '是', '是', '是', '是', '是')");
    // The two rights rows differ in pattern and in program, so boxes left over from the former
    // choice cannot pass for the new ones: add and browse for the second program of 98, browse and
    // print for the first of 99.
    exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
         "VERIFY_RIGHT, CURRENCY_RIGHT, EDIT_RIGHT) VALUES ('U1', 98, 2, '是', '是', '否', '否', '否', '否'), "
         "('U1', 99, 1, '否', '是', '是', '否', '否', '否')");
    auto *form = openForm();
    child<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    auto *users = child<QListWidget>(form, "QZDBListBoxUser");
    auto *groups = child<QComboBox>(form, "QZDBComboBoxCompose");
    auto *programs = child<QListWidget>(form, "QZDBListBoxProgram");
    auto *panel = child<QGroupBox>(form, "GroupBox1");
    // Writes the six boxes as one text in the order of their numbers: 1 for ticked, 0 for offered
    // but not ticked, - for not offered. isEnabledTo(panel) leaves the state of the panel itself
    // out, so a closed panel does not make every box look like one not offered.
    auto ticks = [&] {
        QString t;
        for (int i = 0; i < 6; ++i)
            t += form->box(i)->isChecked() ? QLatin1Char('1')
                                           : (form->box(i)->isEnabledTo(panel) ? QLatin1Char('0') : QLatin1Char('-'));
        return t;
    };
    auto chooseGroup = [&](const QString &name) {
        groups->setCurrentIndex(groups->findText(name));
        form->QZDBComboBoxComposeClick();
    };

    // Before a user and a program are chosen, a group only fills the list.
    chooseGroup("甲组");
    QCOMPARE(programs->count(), 2);
    // Neither a group alone nor, further down, a group with a user opens the boxes; the program is
    // still missing.
    QVERIFY(!panel->isEnabled());
    for (int i = 0; i < users->count(); ++i)
        if (users->item(i)->data(Qt::UserRole).toString() == "U1")
            users->setCurrentRow(i);
    form->QZDBListBoxUserClick();
    QVERIFY(!panel->isEnabled());
    // Takes the second program on purpose: after the change of group the current row must go back
    // to 0, which a start at row 0 could not show.
    programs->setCurrentRow(1);
    form->QZDBListBoxProgramClick();
    QVERIFY(panel->isEnabled());
    QCOMPARE(ticks(), QStringLiteral("110000")); // 甲二: add/edit/delete and browse

    // Another group: its programs, the first one current, its rights shown.
    chooseGroup("乙组");
    QCOMPARE(programs->count(), 2);
    QCOMPARE(programs->currentRow(), 0);
    QVERIFY(panel->isEnabled());
    QCOMPARE(ticks(), QStringLiteral("011-00")); // 乙一: browse and print; verify not offered
    // The boxes write to the program shown.
    form->box(4)->setChecked(true);
    QCOMPARE(value("SELECT CURRENCY_RIGHT FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U1' AND COMPOSE_ID = 99 AND "
                   "PROGRAM_ID = 1"),
             QStringLiteral("是"));
    // The row of the former group must stay as it was. If the boxes still pointed to the program
    // chosen before, the tick above would have landed here.
    QCOMPARE(value("SELECT CURRENCY_RIGHT FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U1' AND COMPOSE_ID = 98 AND "
                   "PROGRAM_ID = 2"),
             QStringLiteral("否"));

    // A group without programs leaves nothing to tick.
    chooseGroup("空组");
    QCOMPARE(programs->count(), 0);
    QVERIFY(!panel->isEnabled());
    // Ticks are cleared, and box 3, marked - a moment ago, is back to 0: the former program's
    // missing right does not linger.
    QCOMPARE(ticks(), QStringLiteral("000000"));
    closeForm(form);
}

void TestUserForm::editKeepsTheUserNumber()
{
    auto *form = openForm();
    auto *number = child<QLineEdit>(form, "EditUseId");
    QVERIFY(locate(form, "U1"));
    form->button_editClick();
    QVERIFY(number->isReadOnly());
    // The colour tells the user the same as the read-only flag: a number that is already stored
    // cannot be changed, while the name can.
    QCOMPARE(number->palette().color(QPalette::Base), qz::DefaultBrowseColor);
    QVERIFY(!child<QLineEdit>(form, "EditUseName")->isReadOnly());
    form->button_cancelClick();
    form->button_addClick();
    QVERIFY(!number->isReadOnly());
    // While adding, the number takes the same colour as the name, so the browse colour set by the
    // edit before must have been taken back.
    QCOMPARE(number->palette().color(QPalette::Base),
             child<QLineEdit>(form, "EditUseName")->palette().color(QPalette::Base));
    form->button_cancelClick();
    closeForm(form);
}

void TestUserForm::editsFollowTheGridRow_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("clicked") << true;
    QTest::newRow("arrow keys") << false;
}

// Choosing another row in the grid shows that user in the edits, and an edit
// of it saves that user.
void TestUserForm::editsFollowTheGridRow()
{
    QFETCH(bool, byMouse);
    // A note on one user alone makes a field that was not refreshed visible when the choice moves
    // to a user without one.
    exec("UPDATE SYS_USER_TABLE SET NOTE = '管理' WHERE USE_ID = 'ADMIN'");
    addUser("U2", "李四", "否");
    auto *form = openForm();
    TQZNDBGrid *grid = form->DBGrid1;
    // The position in Query also serves as the grid row, since the grid lists the records in that
    // order. -1 means that the user is not listed.
    auto rowOf = [&](const QString &id) {
        for (int r = 0; r < form->Query->recordCount(); ++r)
            if (form->Query->rowValue(r, form->Query->findField(QStringLiteral("USE_ID"))).toString() == id)
                return r;
        return -1;
    };
    // Moves the choice the way a user would, by mouse or by keys, and then checks that Query went
    // along. A QVERIFY in here leaves the lambda, not the test.
    auto choose = [&](const QString &id) {
        const int row = rowOf(id);
        QVERIFY(row >= 0);
        if (byMouse) {
            // visualRect is in viewport coordinates, so the click has to go to the viewport and
            // not to the grid around it.
            const QModelIndex cell = grid->model()->index(row, 0);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        } else {
            grid->setFocus();
            // The start row is read once, so at most one of the two loops runs: from row 2 to row
            // 0 the first does nothing and the second sends two Up keys.
            const int from = grid->currentIndex().row();
            for (int i = from; i < row; ++i)
                QTest::keyClick(grid, Qt::Key_Down);
            for (int i = from; i > row; --i)
                QTest::keyClick(grid, Qt::Key_Up);
        }
        QCOMPARE(form->Query->fieldValue(QStringLiteral("USE_ID")).toString(), id);
    };
    // Joins the four edits into one text; a user without a note ends in a bare slash.
    auto shown = [&] {
        return child<QLineEdit>(form, "EditUseId")->text() + '/' + child<QLineEdit>(form, "EditUseName")->text() +
               '/' + child<QComboBox>(form, "ComboStopRight")->currentText() + '/' +
               child<QLineEdit>(form, "EditNote")->text();
    };
    // Nothing has been chosen yet: the first user is already shown when the window opens.
    QCOMPARE(shown(), QStringLiteral("ADMIN/管理员/有效/管理"));
    choose("U2");
    QCOMPARE(shown(), QStringLiteral("U2/李四/有效/"));
    choose("ADMIN");
    QCOMPARE(shown(), QStringLiteral("ADMIN/管理员/有效/管理"));
    choose("U1");
    QCOMPARE(shown(), QStringLiteral("U1/张三/有效/"));

    // There is no locate before this edit: the row it opens is the one chosen in the grid, which
    // is the point of the check.
    form->button_editClick();
    child<QLineEdit>(form, "EditNote")->setText("新备注");
    m_presenter.clear();
    form->button_saveClick();
    QCOMPARE(m_presenter.texts(), QStringList{});
    QCOMPARE(form->Query->state(), platform::DataSet::State::Browse);
    // The whole table is compared, so a note saved to the wrong user shows as well. IFNULL is
    // needed because joining a NULL gives NULL, and group_concat leaves NULLs out: a user without
    // a note would vanish from the text.
    QCOMPARE(value("SELECT group_concat(USE_ID||':'||USE_NAME||':'||IFNULL(NOTE, ''), ',') FROM "
                   "(SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID)"),
             QStringLiteral("ADMIN:管理员:管理,U1:张三:新备注,U2:李四:"));
    closeForm(form);
}

void TestUserForm::printStaysAvailable_data()
{
    QTest::addColumn<QString>("steps");
    // The steps are words parted by a blank and are carried out in turn.
    QTest::newRow("add, cancel") << "add cancel";
    QTest::newRow("add, save") << "add save";
    QTest::newRow("edit, cancel") << "edit cancel";
    QTest::newRow("edit, save") << "edit save";
}

// "打印F11" stays available in the list after any add, edit, save or cancel.
void TestUserForm::printStaysAvailable()
{
    QFETCH(QString, steps);
    auto *form = openForm();
    auto *print = child<QToolButton>(form, "button_print");
    QVERIFY(print->isEnabled());
    // The edit steps need a current user; the add steps bring their own row.
    QVERIFY(locate(form, "U1"));
    for (const QString &step : steps.split(' ')) {
        if (step == "add") {
            form->button_addClick();
            child<QLineEdit>(form, "EditUseId")->setText("U7");
            child<QLineEdit>(form, "EditUseName")->setText("王七");
        } else if (step == "edit") {
            form->button_editClick();
            child<QLineEdit>(form, "EditNote")->setText("x");
        } else if (step == "save") {
            form->button_saveClick();
        } else {
            form->button_cancelClick();
        }
    }
    QCOMPARE(form->Query->state(), platform::DataSet::State::Browse);
    QVERIFY(print->isEnabled());
    // The other list buttons must be back as well once the row is closed; the name in the message
    // tells which one is not.
    for (const char *name : {"button_add", "button_edit", "button_delete", "button_find"})
        QVERIFY2(child<QToolButton>(form, name)->isEnabled(), name);
    closeForm(form);
}

// The user number turns to upper case while it is typed, the cursor staying
// where the typing goes on.
void TestUserForm::userNumberUpperCasedAsTyped()
{
    auto *form = openForm();
    form->button_addClick();
    auto *number = child<QLineEdit>(form, "EditUseId");
    number->setFocus();
    // Sent as single key events, so the conversion has to work after each letter and not just when
    // the text is complete.
    QTest::keyClicks(number, "ab9");
    QCOMPARE(number->text(), QStringLiteral("AB9"));
    // Typing in the middle is the hard case. Replacing the text of a line edit puts the cursor at
    // its end, here 4, so the position has to be restored: after A and X it must be 2.
    number->setCursorPosition(1);
    QTest::keyClicks(number, "x");
    QCOMPARE(number->text(), QStringLiteral("AXB9"));
    QCOMPARE(number->cursorPosition(), 2);
    form->button_cancelClick();
    closeForm(form);
}

void TestUserForm::closeRemovesOrphanRows()
{
    exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID) VALUES ('GONE', 1, 1)");
    exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID) VALUES ('U1', 1, 1)");
    // A saved column width of a user who does not exist; the clean-up covers this table as well as
    // the rights.
    exec("INSERT INTO SYS_CLIENT_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) "
         "VALUES ('GONE', 'ClientForm', 'DBGrid1', 'CLIENT_ID', 80)");
    auto *form = openForm();
    closeForm(form);
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'GONE'"), QStringLiteral("0"));
    // The right of an existing user stays, which shows that the clean-up picks rows by their
    // missing user.
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U1'"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_CLIENT_DBGRID_TABLE WHERE USE_ID = 'GONE'"), QStringLiteral("0"));
}


void TestUserForm::findReopensTheList_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allData");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("message");
    QTest::newRow("by name") << "用户姓名" << "等于" << "张三" << false << QStringList{"U1"} << "共找到 1 个符合条件的纪录";
    QTest::newRow("quote in value") << "用户姓名" << "等于" << "李'四" << false << QStringList{"U2"}
                                    << "共找到 1 个符合条件的纪录";
    // Put into the SQL text as it stands, this value would match every user. That nobody is found
    // shows it is compared as one plain value.
    QTest::newRow("nothing found") << "用户编号" << "等于" << "X' OR '1'='1" << false << QStringList{}
                                   << "没有找到符合条件的纪录";
    // Field, relation and text stay empty because the handler presses the "all data" button
    // without reading them.
    QTest::newRow("all data") << QString() << QString() << QString() << true << QStringList{"ADMIN", "U1", "U2"}
                              << "共找到 3 个符合条件的纪录";
}

// The one condition of the find dialog reopens the list in user-number order;
// "全部数据" brings every user back. A quote in the value stays a quote.
void TestUserForm::findReopensTheList()
{
    QFETCH(QString, field);
    QFETCH(QString, relation);
    QFETCH(QString, text);
    QFETCH(bool, allData);
    QFETCH(QStringList, ids);
    QFETCH(QString, message);
    addUser("U2", "李'四", "否");
    auto *form = openForm();
    QVERIFY(child<QToolButton>(form, "button_find")->isEnabled());
    // The presenter calls this in place of showing the dialog, so it plays the user: fill in,
    // press a button, hand back the result. It captures the test's variables by reference and has
    // to be set before the find button is pressed.
    m_presenter.dialogHandler = [&](QDialog *d) {
        auto *f = static_cast<qz::TQZFindSimpleForm *>(d);
        if (allData) {
            f->allDataButton()->click();
            return d->result();
        }
        f->fieldList()->setCurrentIndex(f->fieldList()->findText(field));
        f->relationList()->setCurrentIndex(f->relationList()->findText(relation));
        f->valueBox()->setText(text);
        f->sureButton()->click();
        return d->result();
    };
    m_presenter.clear();
    form->button_findClick();
    QCOMPARE(m_presenter.texts(), QStringList{message});
    QStringList shown;
    // Walks Query from the first record to the end, so the comparison covers the order of the list
    // as well as its content.
    for (form->Query->first(); !form->Query->eof(); form->Query->next())
        shown << form->Query->fieldByName("USE_ID")->text();
    QCOMPARE(shown, ids);
    // The find narrows the list and leaves the table alone.
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_USER_TABLE"), QStringLiteral("3"));
    closeForm(form);
}

void TestUserForm::findByStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("stopped") << QStringLiteral("停用") << QStringList{"U2"};
    QTest::newRow("valid") << QStringLiteral("有效") << QStringList{"ADMIN", "U1"};
}

// "用户状态" offers its two values to choose from, and finds by them.
void TestUserForm::findByStatus()
{
    QFETCH(QString, status);
    QFETCH(QStringList, ids);
    addUser("U2", "李四", "否");
    // Makes U2 the one stopped user, so the two statuses split the three users into U2 on one side
    // and ADMIN and U1 on the other.
    exec("UPDATE SYS_USER_TABLE SET STOP_RIGHT = '停用' WHERE USE_ID = 'U2'");
    auto *form = openForm();
    QStringList offered;
    m_presenter.dialogHandler = [&](QDialog *d) {
        auto *f = static_cast<qz::TQZFindSimpleForm *>(d);
        f->fieldList()->setCurrentIndex(f->fieldList()->findText(QStringLiteral("用户状态")));
        // What the list offers is copied here because the dialog is available inside the handler,
        // while the comparison follows after it has closed.
        for (int i = 0; i < f->valueList()->count(); ++i)
            offered << f->valueList()->itemText(i);
        f->relationList()->setCurrentIndex(f->relationList()->findText(QStringLiteral("等于")));
        f->valueList()->setCurrentIndex(f->valueList()->findText(status));
        f->sureButton()->click();
        return d->result();
    };
    m_presenter.clear();
    form->button_findClick();
    QCOMPARE(offered, (QStringList{QStringLiteral("有效"), QStringLiteral("停用")}));
    // A find by status must not end in a database error; if it does, all messages are printed with
    // the failure.
    QVERIFY2(!m_presenter.texts().contains(QStringLiteral("数据库操作过程发生错误")),
             qPrintable(m_presenter.texts().join('|')));
    QVERIFY(form->Query->isActive());
    QStringList shown;
    for (form->Query->first(); !form->Query->eof(); form->Query->next())
        shown << form->Query->fieldByName("USE_ID")->text();
    QCOMPARE(shown, ids);
    closeForm(form);
}

// The pages are not changed while a user is added, and with no user listed
// the first page is not left.
void TestUserForm::pagesGuarded()
{
    auto *form = openForm();
    auto *pages = child<QTabWidget>(form, "PageControl1");
    form->button_addClick();
    child<QLineEdit>(form, "EditUseId")->setText("U9");
    m_presenter.clear();
    // The change is taken back at once: the index reads 0 again as soon as the call returns.
    pages->setCurrentIndex(1);
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});
    QCOMPARE(form->Query->state(), platform::DataSet::State::Insert); // nothing went into the cache
    // Closing is refused as well while the row is open.
    m_presenter.clear();
    // close returns false when the window refuses, and the window stays usable, as the cancel
    // below needs it to be.
    QVERIFY(!form->close());
    QVERIFY(!m_presenter.messages.isEmpty());
    form->button_cancelClick();
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'U9'"), QStringLiteral("0"));

    // Saved or cancelled, the rights page opens; back to the list is allowed.
    m_presenter.clear();
    pages->setCurrentIndex(1);
    QCOMPARE(pages->currentIndex(), 1);
    // The user list is filled when the page opens; the two entries are ADMIN and U1, without the
    // cancelled U9.
    QVERIFY(child<QListWidget>(form, "QZDBListBoxUser")->count() == 2); // the page was filled
    pages->setCurrentIndex(0);
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(m_presenter.messages.isEmpty());

    // A find that lists nobody: the first page stays.
    m_presenter.dialogHandler = [](QDialog *d) {
        auto *f = static_cast<qz::TQZFindSimpleForm *>(d);
        f->fieldList()->setCurrentIndex(f->fieldList()->findText(QStringLiteral("用户编号")));
        f->relationList()->setCurrentIndex(f->relationList()->findText(QStringLiteral("等于")));
        // No user has this number, so the list comes back empty, the one state that keeps the
        // rights page shut without a row being open.
        f->valueBox()->setText(QStringLiteral("NOBODY"));
        f->sureButton()->click();
        return d->result();
    };
    form->button_findClick();
    QVERIFY(form->Query->isEmpty());
    m_presenter.clear();
    pages->setCurrentIndex(1);
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("没有主档数据记录，不能改变页面")});
    closeForm(form);
}

void TestUserForm::helpContext()
{
    auto *form = openForm();
    // Starts from another value, so the 27 below can only come from the window reacting to the
    // event. The event is sent by hand, which makes the test independent of whether the desktop
    // really activates the window.
    qz::CurrentHelpContext = 2;
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form, &activate);
    QCOMPARE(qz::CurrentHelpContext, 27);
    closeForm(form);
}

QTEST_MAIN(TestUserForm)
#include "tst_userform.moc"
