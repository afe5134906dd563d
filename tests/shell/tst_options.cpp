// The option switches, program names, tree paths and subtree filters, the
// phone filter, the birthday window and the birthday column check, and the
// password hashing, on a fresh database of the real schema.

#include "core/Common.h"
#include "core/Globals.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Transaction.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Birthday.h"
#include "shell/options/FindFilters.h"
#include "shell/options/Options.h"
#include "shell/options/Password.h"
#include "shell/options/TreeHelpers.h"
#include "support/ProgramFixture.h"

#include <QSqlQuery>
#include <QtTest>

using support::exec;

using namespace shell;

namespace {

// Runs a query that yields one number, under the database name the program itself uses, so a test
// counts the rows the tested functions just wrote. The cast to int is enough here: the largest
// count expected is 5001.
int count(const QString &sql, const QVariantList &params = {})
{
    return int(qz::GetSQLNumber(kDatabaseName, sql, params));
}

// Adds a node to one of the tree tables.
void addNode(const TreeTable &tree, const QString &id, const QString &prior, const QString &name)
{
    // Table and column names cannot be bound as SQL parameters, so they are pasted in from the
    // tree description, while id, parent and name are bound. That is why a test can add an id such
    // as O'K without doubling the quote itself.
    exec(QStringLiteral("INSERT INTO %1 (%2, PRIOR_ID, %3) VALUES (?, ?, ?)")
             .arg(tree.table, tree.idColumn, tree.nameColumn),
         {id, prior, name});
}

} // namespace

// Qt Test calls the private slots as tests, with init before and cleanup after each one. A test
// with a _data partner runs once per row, and every row gets its own init and cleanup, so no row
// sees what an earlier one stored.
class TestOptions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void flagReadsOnOnlyForYes_data();
    void flagReadsOnOnlyForYes();
    void savingTwiceKeepsOneRow();
    void userSwitchesArePerUser();
    void failedSaveWarnsAndKeepsTable();

    void programNames();

    void pathOverEveryTree_data();
    void pathOverEveryTree();
    void pathEdgeCases();
    void subtreeFilterDepthFirst();
    void walksStopOnCycles();
    void largeSubtree_data();
    void largeSubtree();

    void phoneFilterFindsWholeNumbers();
    void phoneFilterCancelledKeepsValues();

    void birthdayWindow_data();
    void birthdayWindow();
    void birthdayRejectsNonDates();
    void birthdayColumnCheck_data();
    void birthdayColumnCheck();

    void passwordHashing();

private:
    support::ProgramFixture m_fixture;
    // Points at the presenter the fixture holds, so the dialogs raised by the tested code can be
    // read back here without a window.
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
};

// One test object, and so one fixture, serves the whole run. Whatever a test leaves on it carries
// over to the next unless it is cleared here.
void TestOptions::init()
{
    m_fixture.openDatabase();
    m_presenter->dialogHandler = nullptr; // every test starts without one
    m_fixture.resetState();
}

// Runs after a failed test too. QVERIFY and QCOMPARE return from the test function on failure, so
// closing the database at the end of a test body would be skipped.
void TestOptions::cleanup()
{
    m_fixture.closeDatabase();
}

// ---- Switches ---------------------------------------------------------------

void TestOptions::flagReadsOnOnlyForYes_data()
{
    // Only the exact text 是 switches an option on. The row with a trailing blank pins down that
    // the stored text is compared as it stands, without trimming.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("on");
    QTest::newRow("yes") << QStringLiteral("是") << true;
    QTest::newRow("no") << QStringLiteral("否") << false;
    QTest::newRow("yes with a blank") << QStringLiteral("是 ") << false;
    QTest::newRow("other text") << QStringLiteral("yes") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestOptions::flagReadsOnOnlyForYes()
{
    QFETCH(QString, stored);
    QFETCH(bool, on);
    // Never saved: off and empty.
    QVERIFY(!GetOptionFlag(kOptionClientNumber));
    QCOMPARE(GetOptionText(kOptionClientNumber), QString());
    QVERIFY(!GetUserOptionFlag(QStringLiteral("U1"), kUserOptionAwakePrompt));

    // The rows are inserted directly instead of through the setters, so the getters meet the text
    // of the data row and nothing a setter might make of it.
    exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (?, ?)"), {kOptionClientNumber, stored});
    exec(QStringLiteral("INSERT INTO SYS_AWAKE_TABLE (NAME_ID, AUTO_ID, USE_ID) VALUES (?, ?, 'U1')"),
         {kUserOptionAwakePrompt, stored});
    QCOMPARE(GetOptionFlag(kOptionClientNumber), on);
    QCOMPARE(GetUserOptionFlag(QStringLiteral("U1"), kUserOptionAwakePrompt), on);
}

void TestOptions::savingTwiceKeepsOneRow()
{
    QVERIFY(SetOptionValue(kOptionBirthdayField, QStringLiteral("DATE_FIELD1")));
    // The second save has to replace the value of the existing row. A plain insert would leave two
    // rows for one NAME_ID, and which one a read returned would then be open.
    QVERIFY(SetOptionValue(kOptionBirthdayField, QStringLiteral("DATE_FIELD2")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = ?"), {kOptionBirthdayField}), 1);
    QCOMPARE(GetOptionText(kOptionBirthdayField), QStringLiteral("DATE_FIELD2"));

    QVERIFY(SetUserOptionValue(QStringLiteral("U1"), kUserOptionAwakePrompt, kYes));
    QVERIFY(SetUserOptionValue(QStringLiteral("U1"), kUserOptionAwakePrompt, kNo));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_AWAKE_TABLE")), 1);
    QVERIFY(!GetUserOptionFlag(QStringLiteral("U1"), kUserOptionAwakePrompt));
    // A successful save is silent; only a refused one may raise a message, as
    // failedSaveWarnsAndKeepsTable checks.
    QVERIFY(m_presenter->messages.isEmpty());
}

void TestOptions::userSwitchesArePerUser()
{
    QVERIFY(SetUserOptionValue(QStringLiteral("U1"), kUserOptionAwakePrompt, kYes));
    // The quote in this user id would end an SQL text literal early if it were pasted in
    // unescaped, so both the save and the read have to cope with it.
    QVERIFY(SetUserOptionValue(QStringLiteral("O'K"), kUserOptionAwakePrompt, kNo));
    QVERIFY(GetUserOptionFlag(QStringLiteral("U1"), kUserOptionAwakePrompt));
    QVERIFY(!GetUserOptionFlag(QStringLiteral("O'K"), kUserOptionAwakePrompt));
    // U2 has no row at all, and a missing row reads as off, not as the value of some other user.
    QVERIFY(!GetUserOptionFlag(QStringLiteral("U2"), kUserOptionAwakePrompt));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_AWAKE_TABLE")), 2);
    // The per-user table never touches the system-wide one.
    QVERIFY(!GetOptionFlag(kUserOptionAwakePrompt));
}

void TestOptions::failedSaveWarnsAndKeepsTable()
{
    // The row must exist before the trigger is made. SQLite fires triggers per affected row, so an
    // UPDATE that found no row would not be refused. The test also relies on the second save being
    // a real UPDATE, since the trigger does not watch inserts.
    QVERIFY(SetOptionValue(kOptionGiftNumber, kNo));
    exec(QStringLiteral("CREATE TRIGGER refuse_switch BEFORE UPDATE ON SYS_ID_TABLE "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QVERIFY(!SetOptionValue(kOptionGiftNumber, kYes));
    // Comparing the whole list shows that the failure gives this one message and no second one.
    // RAISE(ABORT) undoes the statement, so the earlier value is still there to read.
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("参数保存过程发生错误")});
    QCOMPARE(GetOptionText(kOptionGiftNumber), kNo);
}

// ---- Program names ----------------------------------------------------------

void TestOptions::programNames()
{
    // The third argument is a suffix that is cut from the stored name: 会员回访资料管理 reads as 会员回访. The
    // test adds no programs, so these names must already be present after init.
    QCOMPARE(GetProgramName(1, 5, QStringLiteral("资料管理")), QStringLiteral("会员回访"));
    QCOMPARE(GetProgramName(1, 4, QStringLiteral("资料管理")), QStringLiteral("会员投诉"));
    // A name without the suffix stays whole; a missing program is empty.
    QCOMPARE(GetProgramName(1, 1, QStringLiteral("资料管理")), QStringLiteral("会员资料录入编辑"));
    // Starts with old text to show that the overload with an output argument clears it when the
    // program is missing. GetTreePathName differs: it leaves the caller's text alone on failure.
    QString name = QStringLiteral("stale");
    GetProgramName(9, 9, QStringLiteral("资料管理"), name);
    QCOMPARE(name, QString());

    // Renaming puts the suffix back on before storing, so 客户回访 is stored as 客户回访资料管理 and reads
    // back without it. The two functions have to be given the same suffix to undo each other.
    QVERIFY(RenameProgram(QStringLiteral("客户回访"), 1, 5, QStringLiteral("资料管理")));
    QCOMPARE(qz::GetSQLValue(kDatabaseName,
                             QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1 "
                                            "AND PROGRAM_ID = 5")),
             QStringLiteral("客户回访资料管理"));
    QCOMPARE(GetProgramName(1, 5, QStringLiteral("资料管理")), QStringLiteral("客户回访"));
    // Renaming a program that does not exist fails and must not create it. The count looks for the
    // prefix because a row made by mistake would carry the suffix as well.
    QVERIFY(!RenameProgram(QStringLiteral("无"), 9, 9, QStringLiteral("资料管理")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME LIKE '无%'")), 0);
}

// ---- Trees ------------------------------------------------------------------

void TestOptions::pathOverEveryTree_data()
{
    QTest::addColumn<int>("tree");
    QTest::newRow("regions") << 0;
    QTest::newRow("company") << 1;
    QTest::newRow("product types") << 2;
    QTest::newRow("accessory types") << 3;
}

// Turns the number in a data row into its tree description. Every number above 2 falls to the
// accessory types, so a new tree needs a case here as well as a row in pathOverEveryTree_data, or
// it would silently test the accessory tree again.
static const TreeTable &treeNumber(int n)
{
    switch (n) {
    case 0: return regionTree();
    case 1: return companyTree();
    case 2: return endproductTypeTree();
    default: return adjunctTypeTree();
    }
}

void TestOptions::pathOverEveryTree()
{
    QFETCH(int, tree);
    const TreeTable &t = treeNumber(tree);
    addNode(t, QStringLiteral("A"), QStringLiteral("G001"), QStringLiteral("华东"));
    addNode(t, QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("上海"));
    addNode(t, QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("浦东"));
    QString path;
    // The walk goes upward from C through B to A, but the names are joined from the top down with
    // no separator. G001 adds nothing, so the path starts with the name of A.
    QVERIFY(GetTreePathName(t, QStringLiteral("C"), path));
    QCOMPARE(path, QStringLiteral("华东上海浦东"));
    QVERIFY(GetTreePathName(t, QStringLiteral("A"), path));
    QCOMPARE(path, QStringLiteral("华东"));
    // The filter lists only the descendants, never the node itself. With no starting condition it
    // begins with a blank and has no leading OR, so a caller can write its own test and an OR
    // directly in front.
    QCOMPARE(BuildSubtreeFilter(t, QStringLiteral("A"), QString(), QString()),
             QStringLiteral(" %1 = 'B' OR %1 = 'C'").arg(t.idColumn));
}

void TestOptions::pathEdgeCases()
{
    // The parent GONE is never added. The node itself is found, so the call still succeeds and
    // gives just its own name; only an unknown starting id makes it fail and leave the path as it
    // was.
    addNode(regionTree(), QStringLiteral("D"), QStringLiteral("GONE"), QStringLiteral("孤"));
    QString path = QStringLiteral("kept");
    QVERIFY(!GetRegionPathName(QStringLiteral("NONE"), path));
    QCOMPARE(path, QStringLiteral("kept"));
    // A missing parent contributes nothing.
    QVERIFY(GetRegionPathName(QStringLiteral("D"), path));
    QCOMPARE(path, QStringLiteral("孤"));
}

void TestOptions::subtreeFilterDepthFirst()
{
    // G001 > A > (B > D), C ; the children come in id order.
    const TreeTable &t = regionTree();
    addNode(t, QStringLiteral("A"), QStringLiteral("G001"), QStringLiteral("a"));
    // C goes in before B, so the expected order B, D, C can only come from sorting by id and not
    // from the order of insertion. D precedes C because the whole branch of B is listed before its
    // sibling.
    addNode(t, QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("c"));
    addNode(t, QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("b"));
    addNode(t, QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("d"));
    addNode(t, QStringLiteral("O'K"), QStringLiteral("C"), QStringLiteral("q"));

    QString filter;
    BuildRegionSubtreeFilter(QStringLiteral("A"), QString(), QString(), filter);
    QCOMPARE(filter, QStringLiteral(" CLIENT_REGION_ID = 'B' OR CLIENT_REGION_ID = 'D' OR CLIENT_REGION_ID = 'C'"
                                    " OR CLIENT_REGION_ID = 'O''K'"));
    // A condition passed in is kept as it is and the descendants are joined on with OR. The alias
    // is put only before the added columns, so the caller has to qualify its own part.
    BuildRegionSubtreeFilter(QStringLiteral("B"), QStringLiteral("R.CLIENT_REGION_ID = 'B'"), QStringLiteral("R"),
                             filter);
    QCOMPARE(filter, QStringLiteral("R.CLIENT_REGION_ID = 'B' OR R.CLIENT_REGION_ID = 'D'"));
    // A leaf adds nothing to what the caller passed.
    BuildRegionSubtreeFilter(QStringLiteral("D"), QStringLiteral("x"), QString(), filter);
    QCOMPARE(filter, QStringLiteral("x"));

    // The filter works as SQL: the caller puts the node's own test in front.
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID) VALUES ('O''K', 'M1')"));
    BuildRegionSubtreeFilter(QStringLiteral("A"), QString(), QString(), filter);
    // The brackets keep the OR terms together, as they must be once another condition is joined
    // with AND. The one client sits in O'K, two levels below A, so the count also proves that the
    // doubled quote matches the real id.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE WHERE (CLIENT_REGION_ID = 'A' OR")
                   + filter + QStringLiteral(")")),
             1);
}

void TestOptions::walksStopOnCycles()
{
    // X and Y are each other's parent; Z hangs below them.
    const TreeTable &t = regionTree();
    addNode(t, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("x"));
    addNode(t, QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("y"));
    addNode(t, QStringLiteral("Z"), QStringLiteral("X"), QStringLiteral("z"));
    addNode(t, QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("s")); // its own parent
    QString path;
    // From Z the walk visits X, then Y, and stops because the parent of Y is X, which it has
    // already seen. The names z, x, y reversed give yxz, with each node named once.
    QVERIFY(GetRegionPathName(QStringLiteral("Z"), path));
    QCOMPARE(path, QStringLiteral("yxz"));
    QVERIFY(GetRegionPathName(QStringLiteral("S"), path));
    QCOMPARE(path, QStringLiteral("s"));
    QString filter;
    // Y and Z are children of X, and the child of Y is X again. The starting node counts as
    // visited from the outset, so it is not listed among its own descendants, and for S nothing
    // remains.
    BuildRegionSubtreeFilter(QStringLiteral("X"), QString(), QString(), filter);
    QCOMPARE(filter, QStringLiteral(" CLIENT_REGION_ID = 'Y' OR CLIENT_REGION_ID = 'Z'"));
    BuildRegionSubtreeFilter(QStringLiteral("S"), QString(), QString(), filter);
    QCOMPARE(filter, QString());
}

// Qt Test finds the rows by the name of the test plus _data, so this function must exist even
// though it only borrows the four trees.
void TestOptions::largeSubtree_data() { pathOverEveryTree_data(); }

// A node with 5,000 descendants (a tree three wide and a chain of 1,500)
// gives a condition SQLite runs, with and without an alias, and it selects
// exactly the subtree.
void TestOptions::largeSubtree()
{
    QFETCH(int, tree);
    const TreeTable &t = treeNumber(tree);
    {
        // One transaction for about 5,000 inserts; otherwise SQLite would commit each by itself,
        // which is far slower. The inner block ends the transaction object before any filter is
        // built.
        platform::Transaction tx(kDatabaseName);
        addNode(t, QStringLiteral("A"), QStringLiteral("G001"), QStringLiteral("a"));
        addNode(t, QStringLiteral("OUT"), QStringLiteral("G001"), QStringLiteral("o"));
        addNode(t, QStringLiteral("OUT1"), QStringLiteral("OUT"), QStringLiteral("o1"));
        // Up to N3499 each node has three children: N0001 to N0003 hang under N0000, and N3499
        // under N1166. From N3500 on, each hangs under the one before. N0000 needs its own case,
        // because (0 - 1) / 3 is 0 in C++ and would make it its own parent.
        for (int i = 0; i < 5000; ++i) {
            const QString parent = i == 0 ? QStringLiteral("A")
                                   : i < 3500 ? QStringLiteral("N%1").arg((i - 1) / 3, 4, 10, QLatin1Char('0'))
                                              : QStringLiteral("N%1").arg(i - 1, 4, 10, QLatin1Char('0'));
            addNode(t, QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')), parent, QStringLiteral("n"));
        }
        tx.commit();
    }
    // A flat chain of 5,000 OR terms would pass SQLite's default limit of 1,000 on expression
    // depth, so a large subtree needs a condition of a flatter shape. The expected 5001 is A plus
    // its 5,000 descendants; OUT and OUT1 must stay out.
    const QString plain = BuildSubtreeFilter(t, QStringLiteral("A"), QString(), QString());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2 = 'A' OR%3)").arg(t.table, t.idColumn, plain)),
             5001);
    // Here the node's own test is handed in as the starting condition, so the result is a complete
    // WHERE condition and needs nothing in front of it.
    const QString aliased = BuildSubtreeFilter(t, QStringLiteral("A"), QStringLiteral("T.%1 = 'A'").arg(t.idColumn),
                                               QStringLiteral("T"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 T WHERE %2").arg(t.table, aliased)), 5001);
    // A node deep in the chain: the rest of the chain below it.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'N4000' OR%3")
                       .arg(t.table, t.idColumn,
                            BuildSubtreeFilter(t, QStringLiteral("N4000"), QString(), QString()))),
             1000);
}

// ---- Phone filter -----------------------------------------------------------

void TestOptions::phoneFilterFindsWholeNumbers()
{
    // The numbers in the column are separated by blanks, with one in front. The first pattern
    // finds a number that has a blank after it, the second finds the last number when nothing
    // follows.
    QCOMPARE(PhoneFilterCondition(QStringLiteral("138"), QStringLiteral("B")),
             QStringLiteral("B.CLIENT_PHONE_NEW LIKE '% 138 %' OR CLIENT_PHONE_NEW LIKE '% 138'"));
    QCOMPARE(PhoneFilterCondition(QStringLiteral("1'3"), QString()),
             QStringLiteral("CLIENT_PHONE_NEW LIKE '% 1''3 %' OR CLIENT_PHONE_NEW LIKE '% 1''3'"));

    // For 138 the first and third entries match, one through each pattern. 1380 and 0138 merely
    // contain the digits and must not be found, so the count below is 2.
    const QStringList phones = {QStringLiteral(" 138 139 "), QStringLiteral(" 1380 "), QStringLiteral(" 555 138"),
                                QStringLiteral(" 0138 "), QStringLiteral(" 1'3 ")};
    int n = 0;
    for (const QString &p : phones)
        exec(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_PHONE_NEW) "
                            "VALUES ('R', ?, ?)"),
             {QStringLiteral("M%1").arg(++n), p});
    QString phone;
    QString filter;
    // The callback stands in for asking the user and returns true for accepted. The blanks typed
    // around the number must go before the patterns are built, or they would demand extra blanks
    // in the column.
    QVERIFY(BuildPhoneFilter(phone, filter, QString(), [](QString &number) {
        number = QStringLiteral("  138 ");
        return true;
    }));
    QCOMPARE(phone, QStringLiteral("138"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE WHERE ") + filter), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE B WHERE ")
                   + PhoneFilterCondition(QStringLiteral("1'3"), QStringLiteral("B"))),
             1);
}

void TestOptions::phoneFilterCancelledKeepsValues()
{
    QString phone = QStringLiteral("old");
    QString filter = QStringLiteral("old filter");
    // The callback changes its number and then refuses. Neither output may change, so the typed
    // text must not reach the caller's variable before it is accepted.
    QVERIFY(!BuildPhoneFilter(phone, filter, QString(), [](QString &number) {
        number = QStringLiteral("138");
        return false;
    }));
    QCOMPARE(phone, QStringLiteral("old"));
    QCOMPARE(filter, QStringLiteral("old filter"));
}

// ---- Birthdays --------------------------------------------------------------

void TestOptions::birthdayWindow_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("in");
    // The sign of the window gives the direction: positive looks ahead, negative looks back, and 0
    // takes today alone. The last day is included, so from 10 June a window of 7 reaches 17 June
    // but not 18 June.
    const QDate june(2024, 6, 10);
    QTest::newRow("today, window 0") << june << "1990-06-10" << 0 << true;
    QTest::newRow("tomorrow, window 0") << june << "1990-06-11" << 0 << false;
    QTest::newRow("seven days ahead") << june << "1990-06-17" << 7 << true;
    QTest::newRow("eight days ahead") << june << "1990-06-18" << 7 << false;
    QTest::newRow("yesterday, forward window") << june << "1990-06-09" << 7 << false;
    QTest::newRow("seven days back") << june << "1990-06-03" << -7 << true;
    QTest::newRow("tomorrow, backward window") << june << "1990-06-11" << -7 << false;
    QTest::newRow("empty") << june << "" << 7 << false;
    // Across the turn of the year, both ways.
    QTest::newRow("January seen from December") << QDate(2024, 12, 28) << "1985-01-02" << 7 << true;
    // From 28 December to 2 January is five days, so a window of 7 reaches it and 4 does not.
    // Comparing month and day within a single year would miss this case.
    QTest::newRow("January just out of reach") << QDate(2024, 12, 28) << "1985-01-02" << 4 << false;
    QTest::newRow("December seen from January") << QDate(2025, 1, 3) << "1985-12-30" << -7 << true;
    QTest::newRow("31 December from 1 January") << QDate(2025, 1, 1) << "1985-12-31" << -1 << true;
    // 29 February counts as 28 February in years without it.
    QTest::newRow("29 Feb on 28 Feb, common year") << QDate(2025, 2, 28) << "2000-02-29" << 0 << true;
    // In 2025 the birthday falls on 28 February, one day back from 1 March. In 2024 it keeps its
    // own day, so on 28 February it is still one day ahead.
    QTest::newRow("29 Feb, back from 1 March") << QDate(2025, 3, 1) << "2000-02-29" << -1 << true;
    QTest::newRow("29 Feb in a leap year, day before") << QDate(2024, 2, 28) << "2000-02-29" << 0 << false;
    QTest::newRow("29 Feb in a leap year, ahead") << QDate(2024, 2, 28) << "2000-02-29" << 1 << true;
    QTest::newRow("28 Feb on 29 Feb") << QDate(2024, 2, 29) << "2001-02-28" << 0 << false;
    // Exactly 60 days lie between 30 December 2024 and 28 February 2025. The year in which the
    // birthday falls decides, not the leap year 2024; counted as 1 March it would be 61 days away
    // and out.
    QTest::newRow("29 Feb from late December") << QDate(2024, 12, 30) << "2000-02-29" << 60 << true;
}

void TestOptions::birthdayWindow()
{
    QFETCH(QDate, today);
    QFETCH(QString, birth);
    QFETCH(int, window);
    QFETCH(bool, in);
    QCOMPARE(IsBirthdayInWindow(birth, today, window), in);
}

void TestOptions::birthdayRejectsNonDates()
{
    // Text that is no date throws, while an empty birthday is simply outside the window, as the
    // "empty" row of birthdayWindow_data shows. Callers have to be ready for both.
    QVERIFY_THROWS_EXCEPTION(platform::ConversionError,
                             IsBirthdayInWindow(QStringLiteral("1990-13-01"), QDate(2024, 1, 1), 7));
    // Seen from today with the global window.
    qz::BirthdayWindowDays = 0;
    // The call with one argument takes the day from the clock and the window from
    // qz::BirthdayWindowDays, which is why the global is set first.
    QVERIFY(IsBirthdayInWindow(QDate::currentDate().addYears(-30).toString(QStringLiteral("yyyy-MM-dd"))));
}

void TestOptions::birthdayColumnCheck_data()
{
    // The check returns the column name in its plain form, trimmed and in upper case, or an empty
    // text when it is not a known date column. A column name cannot be bound as a parameter, so
    // text that merely starts with a valid name must be turned down as a whole.
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("checked");
    QTest::newRow("date column") << "DATE_FIELD1" << "DATE_FIELD1";
    QTest::newRow("case and blanks") << " date_field3 " << "DATE_FIELD3";
    QTest::newRow("audit date") << "CREATE_DATE" << "CREATE_DATE";
    QTest::newRow("text column") << "CLIENT_NAME" << "";
    QTest::newRow("number column") << "NUMBER_FIELD1" << "";
    QTest::newRow("unknown") << "BIRTHDAY" << "";
    QTest::newRow("SQL in the name") << "DATE_FIELD1) = 1 OR (1" << "";
    QTest::newRow("empty") << "" << "";
}

void TestOptions::birthdayColumnCheck()
{
    QFETCH(QString, given);
    QFETCH(QString, checked);
    QCOMPARE(CheckedBirthdayFieldName(given), checked);
    // Saving takes any text, even one that fails the check. The check is made again on reading, so
    // a bad name already in the table also comes back empty.
    QVERIFY(SetOptionValue(kOptionBirthdayField, given));
    QCOMPARE(ReadBirthdayFieldName(), checked);
}

// ---- Passwords --------------------------------------------------------------

void TestOptions::passwordHashing()
{
    // Hashing the same text twice gives different results because each hash has its own salt. Two
    // hashes therefore cannot be compared for equality; a password is checked with VerifyPassword,
    // which finds the salt inside the stored hash.
    const QString first = HashPassword(QStringLiteral("o'k 口令"));
    const QString second = HashPassword(QStringLiteral("o'k 口令"));
    QVERIFY(first.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(first != second); // salted
    QVERIFY(!first.contains(QStringLiteral("o'k")));
    QVERIFY(first.size() <= 128); // fits USE_PASSWORD
    QVERIFY(VerifyPassword(QStringLiteral("o'k 口令"), first));
    QVERIFY(VerifyPassword(QStringLiteral("  o'k 口令 "), second)); // blanks around do not count
    // Blanks at the ends are dropped when hashing as well as when verifying, so it does not matter
    // on which side they were typed. A blank inside counts, as the next check shows.
    QVERIFY(VerifyPassword(QStringLiteral("abc"), HashPassword(QStringLiteral(" abc  "))));
    QVERIFY(!VerifyPassword(QStringLiteral("o'k口令"), first));
    QVERIFY(!VerifyPassword(QString(), first));
    // What is not a hash never matches, not even itself.
    QVERIFY(!VerifyPassword(QStringLiteral("abc"), QStringLiteral("abc")));
    QVERIFY(!VerifyPassword(QString(), QString()));
}

// Supplies main, which creates the application object and runs the tests. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
