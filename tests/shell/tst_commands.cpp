// The main window's command table against the database it checks rights
// in: every group and program a command names exists, the table's tool bar
// and section shortcuts run commands that exist, the switch rules that hide
// commands, and the reminder ranges of the start-up prompt.

#include "app/CommandTable.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/mainwindow/MainCommands.h"
#include "shell/mainwindow/StartupPrompts.h"
#include "support/ProgramFixture.h"

#include <QtTest>

using namespace shell;

// Qt Test runs a `_data` function before the init() of its first row, so data functions see only
// what initTestCase() set up: the command table is there, the database is not yet opened. Test
// bodies run between init() and cleanup() and may use both.
class TestCommands : public QObject {
    Q_OBJECT
private slots:
    // The data functions read the table too, so it is there before them.
    void initTestCase() { app::installOpeners(); }
    // Runs before each test row, not once per function, so rows cannot pass database contents or
    // renamed programs on to each other.
    void init();
    void cleanup();

    void everyRightPairExists_data();
    void everyRightPairExists();
    void renamedProgramsFollowTheirNames();
    void tableShape();
    void toolBarAndShortcutsRunExistingCommands();

    void switchesHideCommands_data();
    void switchesHideCommands();

    void reminderRanges_data();
    void reminderRanges();
    void remindersCountedInRange();

private:
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
};

// Brings the table, the database and the two renamable program names to a known state. A test may
// change any of them without restoring it, as renamedProgramsFollowTheirNames() does with the
// names.
void TestCommands::init()
{
    // This repeats the call in initTestCase() for each row, so installing again must replace the
    // entries or leave them alone. If it appended them, tableShape() would find duplicate names.
    app::installOpeners(); // the command table and the openers, as at start-up
    m_fixture.openDatabase();
    m_presenter->dialogHandler = nullptr; // every test starts without one
    m_fixture.resetState();
    // Both names are globals that outlive a test. They are assigned before
    // rebuildRenamableCaptions() so that the rebuild works with these values and not with those of
    // the previous test.
    qz::DemandProgramName = QStringLiteral("会员回访");
    qz::TruckProgramName = QStringLiteral("会员投诉");
    rebuildRenamableCaptions();
}

void TestCommands::cleanup()
{
    // A failed QVERIFY or QCOMPARE returns from the test function at once, but Qt Test still calls
    // cleanup(). Closing here rather than at the end of each test therefore covers failures too.
    m_fixture.closeDatabase();
}

// One row per command that names a group. The program text is taken through commandProgram() while
// the rows are built, so a renamable program appears under the name in force at that moment,
// before init() assigns the names for the row.
void TestCommands::everyRightPairExists_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("program");
    // Counted because a command that lost its group would otherwise just drop out of the rows, and
    // the test would pass with less checked.
    int rows = 0;
    for (const MainCommand &c : mainCommands()) {
        if (c.group.isEmpty())
            continue;
        QTest::newRow(qPrintable(c.name)) << c.group << commandProgram(c);
        ++rows;
    }
    // 26 business windows, the birthday window, backup and deletion.
    QCOMPARE(rows, 29);
}

void TestCommands::everyRightPairExists()
{
    QFETCH(QString, group);
    QFETCH(QString, program);
    QVERIFY(!program.isEmpty());
    // The lookup goes in two steps because programs refer to their group by number. The number
    // found here is the key for the second query, so a group that is not found has to stop the
    // test first.
    const int groupId = int(qz::GetSQLNumber(
        kDatabaseName, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?"), {group}));
    QVERIFY2(groupId > 0, qPrintable(group));
    const int programs = int(qz::GetSQLNumber(
        kDatabaseName,
        QStringLiteral("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_NAME = ?"),
        {groupId, program}));
    // Exactly one: 0 means the group lacks the program, 2 or more that it is entered twice under
    // the same group.
    QCOMPARE(programs, 1);
}

// The return-visit and complaint commands check the program under its
// current name, and their statistics follow in the statistics group.
void TestCommands::renamedProgramsFollowTheirNames()
{
    // These names differ from the ones init() sets, so a command that still carried the earlier
    // text would fail the comparisons below.
    qz::DemandProgramName = QStringLiteral("客户回访");
    qz::TruckProgramName = QStringLiteral("客户意见");
    rebuildRenamableCaptions();
    // The name is used as a prefix. 客户回访 gives 客户回访资料管理 for the management command and 客户回访资料统计报表
    // for its statistics; 客户意见 gives the same two endings.
    QCOMPARE(commandProgram(*findMainCommand(QStringLiteral("ClientDemandFormItem"))), QStringLiteral("客户回访资料管理"));
    QCOMPARE(commandCaption(*findMainCommand(QStringLiteral("ClientDemandQueryFormItem"))),
             QStringLiteral("客户回访资料统计报表"));
    QCOMPARE(commandProgram(*findMainCommand(QStringLiteral("ClientTruckFormItem"))), QStringLiteral("客户意见资料管理"));
    QCOMPARE(commandProgram(*findMainCommand(QStringLiteral("ClientTruckQueryFormItem"))),
             QStringLiteral("客户意见资料统计报表"));
    // Fixed programs keep their caption.
    QCOMPARE(commandProgram(*findMainCommand(QStringLiteral("ClientGiftFormItem"))), QStringLiteral("会员礼品赠送管理"));
}

void TestCommands::tableShape()
{
    // The order counts as well as the texts: the menu number of a command is checked below as a
    // zero-based index into this list, so 0 is 会员服务管理 and 5 is the help menu.
    QCOMPARE(mainMenuCaptions(),
             QStringList({QStringLiteral("会员服务管理"), QStringLiteral("数据统计查询"), QStringLiteral("产品库存管理"),
                          QStringLiteral("基本数据录入编辑"), QStringLiteral("系统管理"), QStringLiteral("帮助[F1]")}));

    // Names are what findMainCommand() looks up, so a second entry under the same name would make
    // the result ambiguous.
    QSet<QString> names, keys;
    for (const MainCommand &c : mainCommands()) {
        QVERIFY2(!names.contains(c.name), qPrintable(c.name));
        names.insert(c.name);
        QVERIFY(c.menu >= 0 && c.menu < mainMenuCaptions().size());
        // Several commands have no window key, so empty keys are left out of the duplicate check;
        // only the filled ones must be unique.
        if (!c.windowKey.isEmpty()) {
            QVERIFY2(!keys.contains(c.windowKey), qPrintable(c.windowKey));
            keys.insert(c.windowKey);
        }
        // Every command that opens a registered window has a key to keep it by.
        const bool opensWindow = c.rule == CommandRule::Standard || c.rule == CommandRule::Administrator
                                 || c.rule == CommandRule::NoRightCheck || c.rule == CommandRule::Deletion;
        // The comparison works in both directions. A command under one of the four rules without a
        // key fails, and so does a command under any other rule that has one.
        QCOMPARE(!c.windowKey.isEmpty(), opensWindow);
        // A standard command checks a right; the administrator ones do not.
        if (c.rule == CommandRule::Standard)
            QVERIFY2(!c.group.isEmpty() && !c.program.isEmpty(), qPrintable(c.name));
        // With no group, an administrator command also gets no row in everyRightPairExists_data();
        // there is no right pair to look up for it.
        if (c.adminOnly)
            QVERIFY(c.group.isEmpty());
    }
    // Names are unique by now, so this is the number of commands. With the 29 that name a group,
    // 11 are left without one; adding a command changes this count and, if it has a group, the
    // other one too.
    QCOMPARE(int(names.size()), 40);

    const MainCommand *exit = findMainCommand(QStringLiteral("ExitItem"));
    QCOMPARE(exit->caption, QStringLiteral("退出[T]"));
    QCOMPARE(exit->shortcut, QKeySequence(Qt::CTRL | Qt::Key_T));
    QCOMPARE(findMainCommand(QStringLiteral("HelpItem"))->shortcut, QKeySequence(Qt::Key_F1));

    // The command group that some windows switch off.
    QStringList tagged;
    for (const MainCommand &c : mainCommands())
        if (c.tag == 100)
            tagged << c.caption;
    // List comparison is ordered, so this fixes the table order of the tagged commands as well as
    // which ones they are. Moving an entry past another tagged one fails here.
    QCOMPARE(tagged, QStringList({QStringLiteral("会员资料录入编辑"), QStringLiteral("产品销售资料管理"),
                                  QStringLiteral("会员付款资料管理")}));

    // The administrator's own commands.
    QStringList adminOnly;
    for (const MainCommand &c : mainCommands())
        if (c.adminOnly)
            adminOnly << c.caption;
    QCOMPARE(adminOnly, QStringList({QStringLiteral("用户管理"), QStringLiteral("数据恢复管理"),
                                     QStringLiteral("数据修复管理"), QStringLiteral("编号方式设置修改")}));

    // The birthday window runs under the member program's right.
    const MainCommand *birthday = findMainCommand(QStringLiteral("ClientBirthdayQueryFormItem"));
    QCOMPARE(birthday->program, QStringLiteral("会员资料录入编辑"));
    QVERIFY(!birthday->visible);

    // Windows that are part of the program have their factory.
    const QStringList built{QStringLiteral("PasswordChangeFormItem"), QStringLiteral("USERMENU"),
                            QStringLiteral("GiftNameFormItem"), QStringLiteral("DeptFormItem"),
                            QStringLiteral("ClientFormItem"), QStringLiteral("ClientRegionFormItem"),
                            QStringLiteral("ClientAwakeFormItem"), QStringLiteral("EmployeeFormItem"),
                            QStringLiteral("ClientTruckQueryFormItem"), QStringLiteral("ClientDemandQueryFormItem")};
    // Deletion commands are picked by their rule, so a new one is covered without being listed;
    // the others are picked by name.
    for (const MainCommand &c : mainCommands())
        if (c.rule == CommandRule::Deletion || built.contains(c.name))
            QVERIFY2(c.factory, qPrintable(c.name));
}

void TestCommands::toolBarAndShortcutsRunExistingCommands()
{
    QCOMPARE(toolButtons().size(), 8);
    for (const ToolButtonSpec &t : toolButtons())
        QVERIFY2(findMainCommand(t.command), qPrintable(t.command));
    // The first two buttons carry 100, the same tag as the three commands listed in tableShape();
    // the third does not.
    QCOMPARE(toolButtons().first().tag, 100);
    QCOMPARE(toolButtons().at(1).tag, 100);
    QCOMPARE(toolButtons().at(2).tag, 0);

    QSet<QString> names;
    for (const SectionShortcut &s : sectionShortcuts()) {
        QVERIFY2(findMainCommand(s.command), qPrintable(s.command));
        // Sections count from 1 to 4, unlike the menu number of a command, which starts at 0.
        QVERIFY(s.section >= 1 && s.section <= 4);
        QVERIFY(!names.contains(s.name));
        names.insert(s.name);
    }
    // The icons whose caption differs from their menu item's.
    auto commandOf = [](const QString &caption, int section) {
        // Only shortcut names are checked for uniqueness, so an icon is identified by its caption
        // and section together, and the first match wins.
        for (const SectionShortcut &s : sectionShortcuts())
            if (s.caption == caption && s.section == section)
                return s.command;
        // An empty result equals none of the expected command names, so an icon that is missing or
        // sits in another section fails its comparison.
        return QString();
    };
    QCOMPARE(commandOf(QStringLiteral("单位员工资料录入编辑"), 3), QStringLiteral("EmployeeFormItem"));
    QCOMPARE(commandOf(QStringLiteral("产品入库记录管理"), 4), QStringLiteral("IntoEndproductFormItem"));
    QCOMPARE(commandOf(QStringLiteral("配件入库记录管理"), 4), QStringLiteral("IntoAdjunctFormItem"));
    QCOMPARE(commandOf(QStringLiteral("产品销售数据统计查询"), 2), QStringLiteral("ClientSellQueryFormItem"));
}

// The four switch columns stand in the order in which commandVisibleBySwitches() takes them.
// Neighbouring rows mostly differ in the switch that decides the result, so a failing row points
// to the rule concerned.
void TestCommands::switchesHideCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("productStock");
    QTest::addColumn<bool>("adjunctStock");
    QTest::addColumn<bool>("accessories");
    QTest::addColumn<bool>("afterSwitchesWindow");
    QTest::addColumn<bool>("visible");
    // Product stock-in follows the product stock switch alone: hidden here with the other two on,
    // shown in the next row with both off.
    QTest::newRow("product stock-in, switch off") << "IntoEndproductFormItem" << false << true << true << false << false;
    QTest::newRow("product stock-in totals, on") << "IntoEndproductSumFormItem" << true << false << false << false
                                                 << true;
    // Accessory stock-in needs both the accessory stock switch and accessories themselves; the
    // next rows turn off one of the two at a time.
    QTest::newRow("accessory stock-in, all on") << "IntoAdjunctFormItem" << true << true << true << false << true;
    QTest::newRow("accessory stock-in without accessories") << "IntoAdjunctSumFormItem" << true << true << false
                                                             << false << false;
    QTest::newRow("accessory stock-in, switch off") << "IntoAdjunctFormItem" << true << false << true << false << false;
    // After the switches window the accessory stock switch no longer counts and accessories alone
    // decide: off and on gives visible here, on and off gives hidden in the next row.
    QTest::newRow("accessory stock-in, switch off, after the switches window")
        << "IntoAdjunctSumFormItem" << true << false << true << true << true;
    QTest::newRow("accessory stock-in without accessories, after the switches window")
        << "IntoAdjunctFormItem" << true << true << false << true << false;
    QTest::newRow("product stock-in off, after the switches window")
        << "IntoEndproductFormItem" << false << true << true << true << false;
    QTest::newRow("accessory sales query") << "AdjunctSellQueryFormItem" << true << true << false << false << false;
    // The catalogue needs accessories but not accessory stock, so it shows with both stock
    // switches off.
    QTest::newRow("accessory catalogue") << "AdjunctFormItem" << false << false << true << false << true;
    QTest::newRow("accessory types") << "AdjunctTypeFormItem" << true << true << false << false << false;
    // All switches off is the strictest case; a command that no switch governs must still be
    // visible in it.
    QTest::newRow("products stay") << "EndProductFormItem" << false << false << false << false << true;
}

void TestCommands::switchesHideCommands()
{
    QFETCH(QString, command);
    QFETCH(bool, productStock);
    QFETCH(bool, adjunctStock);
    QFETCH(bool, accessories);
    QFETCH(bool, afterSwitchesWindow);
    QFETCH(bool, visible);
    QCOMPARE(commandVisibleBySwitches(command, productStock, adjunctStock, accessories, afterSwitchesWindow), visible);
}

void TestCommands::reminderRanges_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("node");
    const QDate sunday(2024, 3, 10);
    // A null start date stands for no lower limit, so overdue reminders from any earlier day are
    // included. In these rows the node depends on the option alone: 0, 1, 4 and 7 for options 1 to
    // 4.
    QTest::newRow("due") << 1 << sunday << QDate() << sunday << 0;
    QTest::newRow("today") << 2 << sunday << sunday << sunday << 1;
    // Weeks run from Monday to Sunday. Sunday 10 March closes the week begun on 4 March; a week
    // starting on Sunday would give 10 to 16 March instead.
    QTest::newRow("week seen from a Sunday") << 3 << sunday << QDate(2024, 3, 4) << sunday << 4;
    QTest::newRow("week seen from a Monday") << 3 << QDate(2024, 3, 4) << QDate(2024, 3, 4) << sunday << 4;
    // 30 May 2024 is a Thursday, so the range goes back three days to 27 May and forward three
    // days into June.
    QTest::newRow("week across a month end") << 3 << QDate(2024, 5, 30) << QDate(2024, 5, 27) << QDate(2024, 6, 2)
                                             << 4;
    QTest::newRow("month at its end") << 4 << QDate(2024, 4, 30) << QDate(2024, 4, 1) << QDate(2024, 4, 30) << 7;
    QTest::newRow("leap February") << 4 << QDate(2024, 2, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29) << 7;
    QTest::newRow("common February") << 4 << QDate(2023, 2, 10) << QDate(2023, 2, 1) << QDate(2023, 2, 28) << 7;
    // The month after this one lies in the next year, so an end date worked out from the following
    // month has to carry the year as well.
    QTest::newRow("December") << 4 << QDate(2023, 12, 31) << QDate(2023, 12, 1) << QDate(2023, 12, 31) << 7;
}

void TestCommands::reminderRanges()
{
    QFETCH(int, option);
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, node);
    const ReminderRange r = reminderRange(option, today);
    // Two null dates compare equal, which is what the row without a start date relies on.
    QCOMPARE(r.from, from);
    QCOMPARE(r.to, to);
    QCOMPARE(r.startNode, node);
}

void TestCommands::remindersCountedInRange()
{
    auto add = [](const char *id, const char *date, const char *status) {
        // QVERIFY returns from the lambda only: a failed insert marks the test as failed, but the
        // remaining inserts still run. The status is decoded as UTF-8 because it holds Chinese
        // text; the id and the date are plain ASCII.
        QVERIFY(qz::ExecSQL(kDatabaseName,
                            QStringLiteral("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE, "
                                           "STATUS) VALUES (?, 'C1', ?, ?)"),
                            {QString::fromLatin1(id), QString::fromLatin1(date), QString::fromUtf8(status)}));
    };
    // A1 to A3 lie around the leap day, A4 shares the day of A2 but has the status 作废提醒, and A5 is
    // older than the week and the month. The totals below are exact, so the table must hold no
    // other countable reminders in these ranges.
    add("A1", "2024-02-28", "有效提醒");
    add("A2", "2024-02-29", "有效提醒");
    add("A3", "2024-03-01", "有效提醒");
    add("A4", "2024-02-29", "作废提醒");
    add("A5", "2024-01-15", "有效提醒");
    const QDate leapDay(2024, 2, 29);
    // A1, A2 and A5 count; A3 is a day too late and A4 drops out by its status, here and in the
    // counts that follow.
    QCOMPARE(countReminders(reminderRange(1, leapDay)), 3); // due: up to and including today
    QCOMPARE(countReminders(reminderRange(2, leapDay)), 1);
    QCOMPARE(countReminders(reminderRange(3, leapDay)), 3); // Monday 26 February to Sunday 3 March
    // From 1 to 29 February only A1 and A2 remain; A3 belongs to March although it is in the same
    // week.
    QCOMPARE(countReminders(reminderRange(4, leapDay)), 2);
    QCOMPARE(countReminders(reminderRange(4, QDate(2024, 4, 2))), 0);
}

// The test class is declared in this .cpp and has Q_OBJECT, so its moc output has to be included
// after it.
QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
