// The reminder manager: the date windows, the find condition across
// windows, the start-up opening, adding through the reminder dialog without
// a member, the member card, the owner rule in the dialog, the dialog's
// print slot, the start-up switch and the main-menu command.

#include "app/CommandTable.h"
#include "care/ReminderRules.h"
#include "care/TClientAwakeForm.h"
#include "care/TEditRoomAwakeForm.h"
#include "care/TSetAwakeAutoIDForm.h"
#include "core/ChoiceDialogs.h"
#include "core/RadioGroup.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/TQZQuery.h"
#include "members/TSelectClientForm.h"
#include "members/TShowClientForm.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/TSelectPrintTableForm.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/options/Options.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/pickers/TSetStatusForm.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using support::exec;

namespace {

// Asks the database itself, so the checks hold for what was saved and not for what a form
// displays.
QString value(const QString &sql, const QVariantList &params = {})
{
    return qz::GetSQLValue(qz::QZCardDatabase, sql, params);
}

// Stores a reminder without going through the dialog. By default it is valid, has no member and
// was created by 李四, the user init signs in, so the owner rule does not stand in the way unless a
// test names another creator.
void addReminder(const QString &id, const QDate &date, const QString &status = care::kAwakeValid,
                 const QString &creator = QStringLiteral("李四"), const QString &client = care::kNoMember)
{
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE, AWAKE_NAME, "
                        "AWAKE_EMPLOYEE_NAME, STATUS, CREATE_NAME) VALUES (?, ?, ?, '回访', '张三', ?, ?)"),
         {id, client, date.toString(Qt::ISODate), status, creator});
}

// Collects the ids in the query's order and returns to the first row, so that a following click
// acts on a known record. A query that was never opened gives an empty list.
QStringList ids(TQZQuery *query)
{
    QStringList list;
    if (!query->isActive())
        return list;
    for (query->first(); !query->eof(); query->next())
        list << query->fieldByName(QStringLiteral("AWAKE_ID"))->text();
    query->first();
    return list;
}

// Carries out deletions that closed windows have posted. processEvents alone does not handle
// deferred deletes posted outside an event loop, so they are sent explicitly. Several rounds cover
// deletions that post further ones.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Chosen for its edges: the last day of a month whose neighbours are shorter, in a week that runs
// from 30 March to 5 April and so crosses the month's end.
const QDate kToday(2026, 3, 31); // a Tuesday

} // namespace

// Tests the reminder manager at three depths: the date and statement rules on their own, the
// window with its dialogs, and the way in from the main window. Dialogs are answered by the
// fixture's presenter, whose handler each test replaces as it goes. Tests that open the manager
// directly use openManager() and end with closeManager(), since the window has to be gone before
// the database closes.
class TestReminderManager : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dateWindows_data();
    void dateWindows();
    void windowStatements();
    void nodesAndFindCondition();
    void startupOpening_data();
    void startupOpening();
    void addWithoutMember();
    void memberCard();
    void dialogOwnerRule();
    void dialogPrintSlot();
    void startupSwitch_data();
    void startupSwitch();
    void openedFromMainMenu();
    void openedByStartupPrompt();

private:
    // Opens the manager as of kToday. The flag sets the management right, which lets a user change
    // reminders entered by others. It is written before the form is built, for all programs of the
    // current user, whose rows init has created.
    TClientAwakeForm *openManager(bool currency = false)
    {
        exec(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET CURRENCY_RIGHT = ? WHERE USE_ID = ?"),
             {currency ? QStringLiteral("是") : QStringLiteral("否"), qz::CurrentUserId});
        auto *form = new TClientAwakeForm;
        // Set before show, because showing the window already loads the reminders of its first
        // node.
        form->TodayOverride = kToday;
        form->show();
        return form;
    }
    // Cancels an edit still open before closing, then lets the posted deletion run. The pointer
    // must not be used afterwards.
    void closeManager(TClientAwakeForm *form)
    {
        if (form->Query->isActive() && form->Query->isEditing())
            form->Query->CancelData();
        form->close();
        settle();
    }
    support::ProgramFixture m_fixture;
    // Shortcut to the presenter inside m_fixture. It has to stay declared after the fixture, since
    // members are initialised in that order.
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
};

// Signs in 李四 with all rights but the management right. State is reset before the database is
// opened and before the user is set, so nothing carries over from an earlier test.
void TestReminderManager::init()
{
    app::installOpeners(); // the command table and the openers, as at start-up
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter->dialogHandler = nullptr; // every test starts without one
    qz::CurrentUserId = QStringLiteral("U1");
    qz::CurrentUserName = QStringLiteral("李四");
    qz::CurrentCompanyName = QStringLiteral("测试公司"); // the root of the pickers' trees
    // One rights row for each program in the schema. openManager() merely updates these rows, so
    // without them its setting would reach nothing.
    for (const schema::Program &p : schema::programs())
        exec(QStringLiteral("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                            "EDIT_RIGHT, DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                            "VALUES (?, ?, ?, '是', '是', '是', '是', '是', '是', '否')"),
             {qz::CurrentUserId, p.groupId, p.id});
}

// Windows still waiting for deletion go before the connection they use is closed.
void TestReminderManager::cleanup()
{
    settle();
    m_fixture.closeDatabase();
}

// Each row gives a day, a node and the first and last day expected, both included. An invalid date
// stands for an open side: the due node has no start, the node for everything has neither. Weeks
// run from Monday to Sunday.
void TestReminderManager::dateWindows_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("node");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    const QDate none;
    QTest::newRow("due: up to today") << kToday << 0 << none << kToday;
    QTest::newRow("tomorrow") << kToday << 2 << QDate(2026, 4, 1) << QDate(2026, 4, 1);
    QTest::newRow("day before") << kToday << 3 << QDate(2026, 3, 30) << QDate(2026, 3, 30);
    // Sunday closes a week: 29 March 2026 still belongs to the one that began on Monday 23 March.
    QTest::newRow("this week on a Sunday") << QDate(2026, 3, 29) << 4 << QDate(2026, 3, 23) << QDate(2026, 3, 29);
    QTest::newRow("next week") << kToday << 5 << QDate(2026, 4, 6) << QDate(2026, 4, 12);
    QTest::newRow("last week") << kToday << 6 << QDate(2026, 3, 23) << QDate(2026, 3, 29);
    QTest::newRow("this month") << kToday << 7 << QDate(2026, 3, 1) << QDate(2026, 3, 31);
    QTest::newRow("next month on 31 March") << kToday << 8 << QDate(2026, 5, 1) << QDate(2026, 5, 31);
    QTest::newRow("last month on 31 March") << kToday << 9 << QDate(2026, 2, 1) << QDate(2026, 2, 28);
    QTest::newRow("next month on 5 January") << QDate(2026, 1, 5) << 8 << QDate(2026, 2, 1) << QDate(2026, 2, 28);
    // The step back from January has to lower the year as well.
    QTest::newRow("last month on 5 January") << QDate(2026, 1, 5) << 9 << QDate(2025, 12, 1)
                                             << QDate(2025, 12, 31);
    QTest::newRow("all") << kToday << 10 << none << none;
}

// Works on the rule function alone, without a window. Two invalid dates compare equal, so open
// sides are checked in the same way as real ones.
void TestReminderManager::dateWindows()
{
    QFETCH(QDate, today);
    QFETCH(int, node);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const care::ReminderWindow w = care::ReminderWindowOfNode(node, today);
    QCOMPARE(w.from, from);
    QCOMPARE(w.to, to);
}

// Fixes the exact text of the statement: the find condition first, then the dates joined with AND,
// and the order by date and id last. Node 10 has no dates, and without a find it has no WHERE
// either.
void TestReminderManager::windowStatements()
{
    const QString order = QStringLiteral(" ORDER BY AWAKE_DATE,AWAKE_ID");
    QCOMPARE(care::ReminderWindowSql(10, kToday, QString()), QStringLiteral("SELECT * FROM QZ_CLIENT_AWAKE_TABLE ") + order);
    QCOMPARE(care::ReminderWindowSql(10, kToday, QStringLiteral("STATUS = '有效提醒'")),
             QStringLiteral("SELECT * FROM QZ_CLIENT_AWAKE_TABLE WHERE STATUS = '有效提醒'") + order);
    QCOMPARE(care::ReminderWindowSql(0, kToday, QStringLiteral("STATUS = '有效提醒'")),
             QStringLiteral("SELECT * FROM QZ_CLIENT_AWAKE_TABLE WHERE STATUS = '有效提醒' AND "
                            "AWAKE_DATE <= '2026-03-31'")
                 + order);
    // Node 4 on Tuesday 31 March covers Monday 30 March to Sunday 5 April. The bounds are ISO
    // texts, whose alphabetical order is also their date order.
    QCOMPARE(care::ReminderWindowSql(4, kToday, QString()),
             QStringLiteral("SELECT * FROM QZ_CLIENT_AWAKE_TABLE WHERE AWAKE_DATE >= '2026-03-30' AND "
                            "AWAKE_DATE <= '2026-04-05'")
                 + order);
}

// Four reminders separate date from status: a void one 40 days back, a valid one today, and one of
// each kind tomorrow. Wherever the find condition and the date window meet, a single wrong row
// changes the expected list.
void TestReminderManager::nodesAndFindCondition()
{
    addReminder(QStringLiteral("2026000001"), kToday.addDays(-40), care::kAwakeVoid);
    addReminder(QStringLiteral("2026000002"), kToday);
    addReminder(QStringLiteral("2026000003"), kToday.addDays(1));
    addReminder(QStringLiteral("2026000004"), kToday.addDays(1), care::kAwakeVoid);
    TClientAwakeForm *form = openManager();
    QCOMPARE(form->TreeView1->topLevelItemCount(), 11);
    QCOMPARE(form->TreeView1->topLevelItem(10)->text(0), QStringLiteral("全部事务"));
    QCOMPARE(form->selectedNode(), 0);
    // Due: any status up to today, in date order.
    QCOMPARE(ids(form->Query), (QStringList{QStringLiteral("2026000001"), QStringLiteral("2026000002")}));
    QCOMPARE(form->Label1->text(), QStringLiteral("查找条件："));

    // A find condition holds for every window chosen afterwards.
    form->FindCondition = QStringLiteral("(STATUS = '有效提醒')");
    form->selectNode(2);
    QCOMPARE(ids(form->Query), QStringList{QStringLiteral("2026000003")});
    form->selectNode(10);
    QCOMPARE(ids(form->Query), (QStringList{QStringLiteral("2026000002"), QStringLiteral("2026000003")}));

    // A find for all data removes it.
    m_presenter->dialogHandler = [](QDialog *dialog) {
        auto *find = qobject_cast<qz::TQZFindForm *>(dialog);
        if (!find)
            return int(QDialog::Rejected);
        find->takeAllData();
        return find->result();
    };
    form->button_findClick();
    QVERIFY(form->FindCondition.isEmpty());
    // Node 10 is still selected, so with the condition gone all four reminders appear, void ones
    // included.
    QCOMPARE(ids(form->Query).size(), 4);
    QVERIFY(form->Label1->text().startsWith(QStringLiteral("查找条件：")));

    // No node selected: the find refuses.
    m_presenter->clear();
    // Without a current node there is no date window to search in. The refusal must come before a
    // find dialog opens, which the empty dialogsShown confirms.
    form->TreeView1->setCurrentItem(nullptr);
    form->button_findClick();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("必须选择一个事务提醒日期范围(节点)")});
    QVERIFY(m_presenter->dialogsShown.isEmpty());
    closeManager(form);
}

// Yesterday is 30 March and the third reminder is due on 2 April. Due stops at 31 March and gives
// the second alone; this week reaches 5 April and gives both. The first is void and stays out of
// both.
void TestReminderManager::startupOpening_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("due") << 0 << QStringList{QStringLiteral("2026000002")};
    QTest::newRow("this week") << 4 << QStringList{QStringLiteral("2026000002"), QStringLiteral("2026000003")};
}

// The start-up way in creates the manager with a condition and a node but loads nothing yet.
// StartPending marks this, and showing the window carries it out and clears the mark.
void TestReminderManager::startupOpening()
{
    QFETCH(int, node);
    QFETCH(QStringList, expected);
    addReminder(QStringLiteral("2026000001"), kToday.addDays(-1), care::kAwakeVoid);
    addReminder(QStringLiteral("2026000002"), kToday.addDays(-1));
    addReminder(QStringLiteral("2026000003"), kToday.addDays(2));
    QWidget *window = care::CreateReminderManagerAtStartup(nullptr, QStringLiteral("STATUS = '有效提醒'"), node);
    auto *form = qobject_cast<TClientAwakeForm *>(window);
    QVERIFY(form);
    QVERIFY(form->StartPending);
    // Has to come between creation and show, because show works out the node's dates.
    form->TodayOverride = kToday;
    form->show();
    QVERIFY(!form->StartPending);
    QCOMPARE(form->selectedNode(), node);
    // The label shows the condition in words, not as the SQL passed in.
    QCOMPARE(form->Label1->text(), QStringLiteral("查找条件：状态 等于 有效提醒"));
    QCOMPARE(ids(form->Query), expected);
    closeManager(form);
}

// A reminder may be saved without a member, so the member card has two separate refusals: one when
// the list is empty and one when the current reminder names no member. The test meets the first
// before adding and the second after.
void TestReminderManager::addWithoutMember()
{
    TClientAwakeForm *form = openManager();
    // An empty list: the member card has nothing to show.
    form->Button1->click();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("没有事务提醒记录")});
    m_presenter->clear();

    // All reminders are listed, so the new one, due on 2 April, is in view after the save; the due
    // node would end at 31 March.
    form->selectNode(10);
    bool added = false;
    m_presenter->dialogHandler = [&](QDialog *dialog) {
        auto *edit = qobject_cast<TEditRoomAwakeForm *>(dialog);
        if (!edit)
            return int(QDialog::Rejected);
        edit->show();
        // The dialog must already be adding once it is shown, without a click on its own add
        // button.
        added = edit->AwakeQuery->isEditing();
        edit->AwakeQuery->fieldByName(QStringLiteral("AWAKE_DATE"))->setText(QStringLiteral("2026-04-02"));
        edit->AwakeQuery->fieldByName(QStringLiteral("AWAKE_NAME"))->setText(QStringLiteral("送货"));
        edit->AwakeQuery->fieldByName(QStringLiteral("AWAKE_EMPLOYEE_NAME"))->setText(QStringLiteral("张三"));
        edit->button_save->click();
        edit->close();
        return int(QDialog::Rejected);
    };
    form->button_add->click();
    QVERIFY(added);
    // No message at all: the missing member did not hold up the save.
    QVERIFY(m_presenter->messages.isEmpty());
    // The stored mark for no member is the text CLIENT_RECORD_ID itself, not an empty value. Code
    // that looks for a member has to compare with care::kNoMember.
    QCOMPARE(value(QStringLiteral("SELECT CLIENT_RECORD_ID || '/' || STATUS || '/' || CREATE_NAME FROM "
                                  "QZ_CLIENT_AWAKE_TABLE")),
             QStringLiteral("CLIENT_RECORD_ID/有效提醒/李四"));
    // The test sets no id, so the dialog must have given one, ten characters long like 2026000001.
    QCOMPARE(value(QStringLiteral("SELECT LENGTH(AWAKE_ID) FROM QZ_CLIENT_AWAKE_TABLE")), QStringLiteral("10"));
    // The manager's column descriptions are back on its query.
    QCOMPARE(form->Query->FieldsData()->size(), 14);

    form->Button1->click();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("该事务提醒记录没有指定会员")});
    QVERIFY(form->Button1->isEnabled());
    closeManager(form);
}

// Follows the member of a reminder along three ways: the card opened from the manager, the card
// opened from the reminder dialog while browsing, and the picker opened by that same dialog button
// while editing.
void TestReminderManager::memberCard()
{
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) "
                        "VALUES ('M1', 'G001', 'H001', '王五')"));
    addReminder(QStringLiteral("2026000001"), kToday, care::kAwakeValid, QStringLiteral("李四"), QStringLiteral("M1"));
    TClientAwakeForm *form = openManager();
    QString cardId;
    QString headerId, headerName;
    // The card opens while the reminder dialog is still at work, so this handler is entered a
    // second time from its own click on ButtonClient.
    m_presenter->dialogHandler = [&](QDialog *dialog) {
        if (auto *card = qobject_cast<TShowClientForm *>(dialog)) {
            cardId = card->ClientRecordID;
            return int(QDialog::Rejected);
        }
        if (auto *edit = qobject_cast<TEditRoomAwakeForm *>(dialog)) {
            edit->show();
            headerId = edit->LabelClientID->text();
            headerName = edit->LabelClientName->text();
            edit->ButtonClient->click(); // browsing: the member card
            edit->close();
        }
        return int(QDialog::Rejected);
    };
    form->Button1->click();
    QCOMPARE(cardId, QStringLiteral("M1"));
    QVERIFY(form->QyClientFieldName->isActive());
    // Emptied so that the next check proves a second opening, from the dialog, and does not see
    // the id left by the first.
    cardId.clear();
    form->DBGrid1DblClick();
    QCOMPARE(headerId, QStringLiteral("H001"));
    QCOMPARE(headerName, QStringLiteral("王五"));
    QCOMPARE(cardId, QStringLiteral("M1"));
    QVERIFY(m_presenter->messages.isEmpty());

    // While editing the member button picks the member of the reminder.
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) "
                        "VALUES ('M2', 'G001', 'H002', '孙七')"));
    QString caption;
    // In edit mode the same button must bring up the picker, so this handler knows no member card.
    // Accepting with M2 current has to change both labels at once, and the save must store M2.
    m_presenter->dialogHandler = [&](QDialog *dialog) {
        if (auto *picker = qobject_cast<TSelectClientForm *>(dialog)) {
            picker->Create();
            picker->LoadClients();
            picker->Query->locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("M2"));
            return int(QDialog::Accepted);
        }
        if (auto *edit = qobject_cast<TEditRoomAwakeForm *>(dialog)) {
            edit->show();
            // Switches the dialog from browsing to editing; the button's caption and purpose
            // change with it.
            edit->button_edit->click();
            caption = edit->ButtonClient->text();
            edit->ButtonClient->click();
            headerId = edit->LabelClientID->text();
            headerName = edit->LabelClientName->text();
            edit->button_save->click();
            edit->close();
        }
        return int(QDialog::Rejected);
    };
    form->DBGrid1DblClick();
    QCOMPARE(caption, QStringLiteral("会员选择"));
    QCOMPARE(headerId, QStringLiteral("H002"));
    QCOMPARE(headerName, QStringLiteral("孙七"));
    QCOMPARE(value(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_AWAKE_TABLE")), QStringLiteral("M2"));
    closeManager(form);
}

// The reminder was entered by 赵六 while 李四 is signed in without the management right. Looking at it
// is allowed, changing it is not, neither in the manager nor in the dialog. The second half
// repeats the status change with the right granted.
void TestReminderManager::dialogOwnerRule()
{
    addReminder(QStringLiteral("2026000001"), kToday, care::kAwakeValid, QStringLiteral("赵六"));
    TClientAwakeForm *form = openManager();
    // The manager's own edit refuses at once.
    form->button_edit->click();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("您没有管理权限，不能修改其他用户录入的事务提醒资料")});
    // The manager refuses before it opens a dialog.
    QVERIFY(m_presenter->dialogsShown.isEmpty());
    m_presenter->clear();

    // A double click opens the dialog; its edit, delete and status still refuse.
    bool opened = false;
    QStringList captions;
    m_presenter->dialogHandler = [&](QDialog *dialog) {
        auto *edit = qobject_cast<TEditRoomAwakeForm *>(dialog);
        if (!edit)
            return int(QDialog::Rejected);
        edit->show();
        captions << edit->button_Ok->text() << edit->ButtonClient->text() << edit->PanelStatus->text();
        edit->button_edit->click();
        edit->button_delete->click();
        edit->button_Ok->click();
        // True when none of the three clicks has put the record into editing. It also shows that
        // the dialog was reached, since it starts as false.
        opened = !edit->AwakeQuery->isEditing();
        edit->close();
        return int(QDialog::Rejected);
    };
    form->DBGrid1DblClick();
    QVERIFY(opened);
    QCOMPARE(captions, (QStringList{QStringLiteral("审核[F3]"), QStringLiteral("会员资料"), care::kAwakeValid}));
    // One refusal for each click, in order: edit, delete, status. The status change uses the
    // wording of the edit.
    QCOMPARE(m_presenter->texts(),
             (QStringList{QStringLiteral("您没有管理权限，不能修改其他用户录入的事务提醒资料"),
                          QStringLiteral("您没有管理权限，不能删除其他用户录入的事务提醒资料"),
                          QStringLiteral("您没有管理权限，不能修改其他用户录入的事务提醒资料")}));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_AWAKE_TABLE")), QStringLiteral("1"));
    closeManager(form);

    // With the management right the manager's status change preselects the other status.
    m_presenter->clear();
    // The right is stored before the new window is built, so the first window had to be closed and
    // a second one opened.
    form = openManager(true);
    QString preselected;
    m_presenter->dialogHandler = [&](QDialog *dialog) {
        auto *picker = qobject_cast<TSetStatusForm *>(dialog);
        if (!picker)
            return int(QDialog::Rejected);
        picker->show();
        // The reminder is valid, so the picker must come up with void chosen; a plain OK then
        // switches the status.
        preselected = picker->QZComboBox1->currentText();
        picker->Button_ok->click();
        return picker->result();
    };
    form->button_check->click();
    QCOMPARE(preselected, care::kAwakeVoid);
    // The change also records the current user as the one who verified it.
    QCOMPARE(value(QStringLiteral("SELECT STATUS || '/' || VERIFY_NAME FROM QZ_CLIENT_AWAKE_TABLE")),
             QStringLiteral("作废提醒/李四"));
    closeManager(form);
}

// The reminder dialog prints from the manager's rows, so it is given the manager's query and
// rights here. First the set-up of the print window is checked field by field, then the print
// button is used to see that the window really comes up.
void TestReminderManager::dialogPrintSlot()
{
    addReminder(QStringLiteral("2026000001"), kToday);
    TClientAwakeForm *form = openManager();
    TEditRoomAwakeForm dialog;
    dialog.AwakeQuery = form->Query;
    dialog.Rights = form->Rights;
    TSelectPrintTableForm print;
    dialog.SetupPrintForm(print);
    QCOMPARE(print.PrintIndex, QStringLiteral("EditRoomAwakeForm"));
    QCOMPARE(print.TemplateKind, 1);
    QCOMPARE(print.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_AWAKE_TABLE"));
    QVERIFY(print.TemplateFolder.isEmpty());
    QCOMPARE(print.MasterDataSetLink, QStringLiteral("M,ClientAwakeForm.Query"));
    QCOMPARE(print.MasterPrintFields.size(), 13); // every shown column
    // The cast gives both sides the same pointer type, which QCOMPARE requires. The address must
    // match: the print window works on the manager's query, not on another one.
    QCOMPARE(print.KeptDataSet, static_cast<platform::DataSet *>(form->Query));
    QVERIFY(print.Button_Excel->isEnabled());

    // The print command shows the print window over the manager's rows.
    bool shown = false;
    m_presenter->dialogHandler = [&](QDialog *d) {
        shown = qobject_cast<TSelectPrintTableForm *>(d) != nullptr;
        return int(QDialog::Rejected);
    };
    dialog.show();
    dialog.Button_Print->click();
    QVERIFY(shown);
    dialog.close();
    closeManager(form);
}

// An empty `stored` means that the user has no option row yet, which counts as switched off.
// Confirming without a tick must still write 否, so the row exists afterwards in all three cases.
void TestReminderManager::startupSwitch_data()
{
    QTest::addColumn<QString>("stored"); // empty: no row
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("written");
    QTest::newRow("no row, confirmed unticked") << QString() << false << false << QStringLiteral("否");
    QTest::newRow("no row, ticked") << QString() << false << true << QStringLiteral("是");
    QTest::newRow("on, switched off") << QStringLiteral("是") << true << false << QStringLiteral("否");
}

void TestReminderManager::startupSwitch()
{
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    QFETCH(bool, tick);
    QFETCH(QString, written);
    if (!stored.isEmpty())
        QVERIFY(shell::SetUserOptionValue(qz::CurrentUserId, shell::kUserOptionAwakePrompt, stored));
    TClientAwakeForm *form = openManager();
    // Starts as the opposite of what is expected, so the check fails if the settings dialog never
    // opens.
    bool wasTicked = !ticked;
    m_presenter->dialogHandler = [&](QDialog *dialog) {
        auto *settings = qobject_cast<TSetAwakeAutoIDForm *>(dialog);
        if (!settings)
            return int(QDialog::Rejected);
        settings->show();
        wasTicked = settings->CheckBox1->isChecked();
        settings->CheckBox1->setChecked(tick);
        settings->Button1->click();
        return settings->result();
    };
    form->Button_Other->click();
    QCOMPARE(wasTicked, ticked);
    QCOMPARE(value(QStringLiteral("SELECT AUTO_ID FROM SYS_AWAKE_TABLE WHERE NAME_ID = '启动事务提醒' AND USE_ID = ?"),
                   {qz::CurrentUserId}),
             written);
    // Still one row: changing the option updates it and does not add another.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM SYS_AWAKE_TABLE")), QStringLiteral("1"));

    // Esc answers like "确定".
    TSetAwakeAutoIDForm settings;
    settings.show();
    // The box is set against the stored value before Esc. Had Esc dropped the change, the option
    // would still equal `tick`.
    settings.CheckBox1->setChecked(!tick);
    QTest::keyClick(&settings, Qt::Key_Escape);
    QCOMPARE(shell::GetUserOptionFlag(qz::CurrentUserId, shell::kUserOptionAwakePrompt), !tick);
    closeManager(form);
}

// Goes through the whole chain from menu command to open window: the command's action is found by
// name, triggered, and the window looked up under its own name. If another kind of window, or
// none, had opened, the cast would give null and stop the test.
void TestReminderManager::openedFromMainMenu()
{
    TMainForm main;
    main.setFirstShowOnShow(false);
    main.createFromDatabase();
    main.show();
    main.commandAction(QStringLiteral("ClientAwakeFormItem"))->trigger();
    QWidget *window = main.openWindow(QStringLiteral("ClientAwakeForm"));
    auto *form = qobject_cast<TClientAwakeForm *>(window);
    QVERIFY(form);
    QCOMPARE(window->windowTitle(), QStringLiteral("事务提醒资料管理窗口"));
    QCOMPARE(form->button_check->text(), QStringLiteral("审核"));
    QCOMPARE(form->Button_Other->text(), QStringLiteral("设置"));
    window->close();
    settle();
}

// With the user's option on, the first showing of the main window asks which reminders to open.
// The answer, entry 1, must become node 1 of the manager, combined with the condition for valid
// reminders.
void TestReminderManager::openedByStartupPrompt()
{
    // These dates come from the clock, because the main window opens the manager itself and leaves
    // no moment to set TodayOverride. Both reminders are due today, so status alone separates
    // them.
    addReminder(QStringLiteral("2026000001"), QDate::currentDate(), care::kAwakeVoid);
    addReminder(QStringLiteral("2026000002"), QDate::currentDate());
    QVERIFY(shell::SetUserOptionValue(qz::CurrentUserId, shell::kUserOptionAwakePrompt, shell::kYes));
    m_presenter->dialogHandler = [](QDialog *dialog) {
        auto *choice = qobject_cast<qz::TSelectItemQueryForm *>(dialog);
        if (!choice)
            return int(QDialog::Rejected);
        choice->radioGroup()->setItemIndex(1); // "今日事务"
        choice->okButton()->click();
        return choice->result();
    };
    TMainForm main;
    // Keeps the start-up work out of show, so that the test starts it itself by calling FormShow
    // below.
    main.setFirstShowOnShow(false);
    main.createFromDatabase();
    main.FormShow();
    auto *form = qobject_cast<TClientAwakeForm *>(main.openWindow(QStringLiteral("ClientAwakeForm")));
    QVERIFY(form);
    QCOMPARE(form->selectedNode(), 1);
    QCOMPARE(form->FindCondition, QStringLiteral("STATUS = '有效提醒'"));
    QCOMPARE(form->Label1->text(), QStringLiteral("查找条件：状态 等于 有效提醒"));
    QCOMPARE(ids(form->Query), QStringList{QStringLiteral("2026000002")});
    form->close();
    settle();
}

QTEST_MAIN(TestReminderManager)
#include "tst_remindermanager.moc"
