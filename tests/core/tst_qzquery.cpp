// The record-editing query on a small order table with order lines in a
// temporary database: generated values, status guards, checks before a
// save, the write by key, deletion with detail rows, verification, and the
// guards and refreshes around them.

#include "core/Common.h"
#include "core/Descriptors.h"
#include "core/Money.h"
#include "core/RestoreFields.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "core/Tag.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using platform::DataSet;

namespace {

// Connection name shared by the whole fixture: init opens the temporary database under it, and
// exec and value reach the same database through it. The queries built by orders and lines are
// given no connection name of their own, so renaming this constant alone would separate the test's
// SQL from theirs.
const QString kDb = QStringLiteral("QZCardDatabase");
// Compared as the whole text, punctuation included. It is the message expected when a save, a
// status change or a guarded delete finds that the stored row no longer holds what the window
// read.
const QString kChangedElsewhere = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");

// Must match the columns of T_ORDER created in init. The orders method builds its modify and
// insert statements from this list, so a column missing here would be read by the query but not
// written by those statements.
const QStringList kOrderColumns = {
    QStringLiteral("ORDER_ID"),    QStringLiteral("ORDER_NAME"), QStringLiteral("STATUS"),
    QStringLiteral("AMOUNT"),      QStringLiteral("SIGN_DAY"),   QStringLiteral("NOTE"),
    QStringLiteral("PAID"),        QStringLiteral("CLIENT_ID"),  QStringLiteral("CLIENT_NAME"),
    QStringLiteral("EDIT_NAME"),   QStringLiteral("EDIT_DATE"),  QStringLiteral("VERIFY_NAME"),
    QStringLiteral("VERIFY_DATE")};

// Returns success so that callers can wrap it in QVERIFY, which must sit in the test function
// itself to stop the test. The before-delete handlers ignore the result, and there the warning
// with the SQL is the trace left by a failure.
bool exec(const QString &sql, const QVariantList &params = {})
{
    if (qz::ExecSQL(kDb, sql, params))
        return true;
    qWarning() << "failed:" << sql;
    return false;
}

// Results are compared as text. A NULL comes back equal to an empty string, and a REAL joined with
// || inside the SQL shows its decimal part, so an AMOUNT of 7 reads as 7.0 there.
QString value(const QString &sql, const QVariantList &params = {})
{
    return qz::GetSQLValue(kDb, sql, params);
}

// An empty name falls back to the id, so rows added without a name still differ in ORDER_NAME. The
// serial test with the condition ORDER_NAME <> 'P0050' depends on this. The columns not listed
// stay NULL, which several tests rely on to see whether a stamp was written.
bool addOrder(const QString &id, const QString &name = QString(), const QString &status = QStringLiteral("未审核"))
{
    return exec(QStringLiteral("INSERT INTO T_ORDER (ORDER_ID, ORDER_NAME, STATUS) VALUES (?, ?, ?)"),
                {id, name.isEmpty() ? id : name, status});
}

// LINE_ID is left out because SQLite assigns an INTEGER PRIMARY KEY itself. Lines therefore get
// ascending ids in the order they are added.
bool addLine(const QString &orderId, const QString &item)
{
    return exec(QStringLiteral("INSERT INTO T_ORDER_LINE (ORDER_ID, ITEM) VALUES (?, ?)"), {orderId, item});
}

// Runs a command and tells whether it ended with the silent abort.
template <typename F>
bool aborted(F f)
{
    // Catches Abort alone, so an engine error leaves this helper and fails the test instead of
    // passing as a refusal. A test that expects either outcome needs its own inner catch, as the
    // failed-delete test has.
    try {
        f();
    } catch (const platform::Abort &) {
        return true;
    }
    return false;
}

// Runs a command and tells whether it raised anything.
template <typename F>
bool raised(F f)
{
    // Accepts whatever derives from std::exception, so it shows that an error reached the caller
    // but not which one. Tests that use it check the state and the stored row afterwards to pin
    // down the result.
    try {
        f();
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

// Builds a check that refuses a save when a row is found. SqlHead stops after WHERE because the
// condition is added from Items, with the field's value bound to the column. TriggerField names
// the field whose change makes the check run, so an untouched value does not collide with its own
// record.
qz::TCheckData duplicateCheck(const QString &field, const QString &message)
{
    qz::TCheckData c;
    c.SqlHead = QStringLiteral("SELECT ORDER_ID FROM T_ORDER WHERE ");
    c.Items[0].FieldName = field;
    c.Items[0].ColumnName = field;
    c.Items[0].ValueKind = QStringLiteral("C");
    c.TriggerField = field;
    c.Message = message;
    c.IsDuplicateCheck = true;
    return c;
}

// Digits counts differently by kind, always without the prefix. For Y, M and D it covers the date
// part and the serial: Y with 8 digits is a four-digit year plus a four-digit serial, and D with
// 10 is an eight-digit day plus two. For C it is the serial alone. DisplayName appears in the
// messages shown when no value can be made.
qz::TInsertData insertEntry(const QString &kind, const QString &prefix, int digits,
                            const QString &field = QStringLiteral("ORDER_ID"))
{
    qz::TInsertData e;
    e.FieldName = field;
    e.DisplayName = QStringLiteral("订单编号");
    e.Kind = kind;
    e.Prefix = prefix;
    e.Digits = digits;
    return e;
}

} // namespace

// Qt Test runs init and cleanup around each data row as well as each plain test, so every case
// starts with empty tables, a fresh window and no recorded messages. A slot whose name ends in
// _data supplies the rows for the slot of the same name without that ending, so both must be
// renamed together.
class TestQZQuery : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void generatedSerials_data();
    void generatedSerials();
    void serialOverflowIsRefused_data();
    void serialOverflowIsRefused();
    void timeIdMovesToTheNextFreeSecond_data();
    void timeIdMovesToTheNextFreeSecond();
    void fixedFlagAndSourceValues();

    void masterGuardsRefuseTheDetail_data();
    void masterGuardsRefuseTheDetail();
    void ownGuardsRefuse_data();
    void ownGuardsRefuse();
    void detailWithoutMasterRecord();
    void programChangeSkipsGuardsStampsAndFocus();

    void fieldChecks_data();
    void fieldChecks();
    void typedInputIsCheckedAndSaved();
    void duplicateCheckRunsOnlyForChangedValues();
    void questionIsAskedOncePerSave();
    void checkAlwaysRunsUnderProgramChange_data();
    void checkAlwaysRunsUnderProgramChange();

    void saveByKeyWritesBoundKeys();
    void saveOfARowDeletedElsewhere();
    void saveOverARowChangedElsewhere_data();
    void saveOverARowChangedElsewhere();
    void ownWritesAndUnwrittenColumnsAreNoChange();
    void statusChangeOverAReadColumnChangedElsewhere_data();
    void statusChangeOverAReadColumnChangedElsewhere();
    void putBackInMemoryLeavesTheStoredRow();
    void updateStatementsRetargetedAtTheTable();
    void generatedStatementsRetargetedAtTheTable();
    void newRecordWithAnExistingKeyIsRefused();
    void failedApplyIsNotSaveDoneAndEditsAgain();

    void deleteFailureKeepsRecordAndDetails_data();
    void deleteFailureKeepsRecordAndDetails();
    void deleteRemovesRecordAndDetails();
    void deleteWithoutAskingWorksOnce();
    void deleteOfARowChangedElsewhere_data();
    void deleteOfARowChangedElsewhere();

    void verifyRecord();
    void openDataAndFieldDescriptors();
    void gridsFollowEditingAndCurrentRowStays();

private:
    TQZQuery *orders(bool withUpdateObject = true);
    TQZQuery *lines(TQZQuery *master);

    // Holds the folder in which the database file lives, so it has to outlast the open connection.
    std::unique_ptr<TempDataRoot> m_root;
    // Records message texts and supplies answers in place of real dialogs. With nothing queued in
    // its answers, questions are taken as confirmed, which is why most delete tests queue nothing.
    std::unique_ptr<platform::RecordingDialogPresenter> m_presenter;
    // Parent of the queries, data sources, edits and grids the tests create. Deleting it in
    // cleanup is what frees them, so a test must not keep such an object beyond its own run.
    QWidget *m_window = nullptr;
};

void TestQZQuery::init()
{
    m_root = std::make_unique<TempDataRoot>();
    QString error;
    QVERIFY2(platform::Database::open(kDb, m_root->dataFolder(), QStringLiteral("qzcard.sqlite"), &error),
             qPrintable(error));
    // ORDER_ID is the primary key that the generated statements and the duplicate-key test depend
    // on. ORDER_NAME carries no unique index here; the test that needs one creates it, so
    // elsewhere a repeated name is stopped by the query's checks or not at all.
    QVERIFY(exec(QStringLiteral(
        "CREATE TABLE T_ORDER (ORDER_ID VARCHAR(20) PRIMARY KEY, ORDER_NAME VARCHAR(40), STATUS VARCHAR(10), "
        "AMOUNT REAL, SIGN_DAY VARCHAR(12), NOTE VARCHAR(40), PAID BOOLEAN, CLIENT_ID VARCHAR(16), "
        "CLIENT_NAME VARCHAR(20), EDIT_NAME VARCHAR(20), EDIT_DATE VARCHAR(10), VERIFY_NAME VARCHAR(20), "
        "VERIFY_DATE VARCHAR(10))")));
    // No foreign key ties the lines to their order. When lines vanish together with an order, the
    // query's own detail deletion removed them and not a cascade in the database.
    QVERIFY(exec(QStringLiteral("CREATE TABLE T_ORDER_LINE (LINE_ID INTEGER PRIMARY KEY, ORDER_ID VARCHAR(20), "
                                "ITEM VARCHAR(20))")));
    QVERIFY(exec(QStringLiteral("CREATE TABLE T_CLIENT (CLIENT_ID VARCHAR(16) PRIMARY KEY, CLIENT_NAME VARCHAR(20))")));
    m_presenter = std::make_unique<platform::RecordingDialogPresenter>();
    // The presenter is installed globally by plain pointer, so the object must stay alive until
    // cleanup installs nullptr.
    platform::DialogPresenter::install(m_presenter.get());
    m_window = new QWidget;
    m_window->setObjectName(QStringLiteral("OrderForm"));
    new QVBoxLayout(m_window);
    // An empty function drops a clock set by an earlier test. The time-id test freezes the clock,
    // and a leftover would give later tests a fixed time.
    TQZQuery::SetClock({});
}

void TestQZQuery::cleanup()
{
    // The order matters. The window goes first because it owns the queries, which must be gone
    // before their database is closed. The presenter is uninstalled before it is destroyed, and
    // the connection is closed before the folder with its file is removed.
    delete m_window;
    m_window = nullptr;
    platform::DialogPresenter::install(nullptr);
    m_presenter.reset();
    platform::Database::close(kDb);
    m_root.reset();
    TQZQuery::SetClock({});
}

// Builds the query under test without opening it, so a test can still add descriptors, guards and
// handlers. With an update object the save goes out through the three key statements; without one
// the cached change is posted and applied, a path on which engine errors reach the caller.
TQZQuery *TestQZQuery::orders(bool withUpdateObject)
{
    auto *q = new TQZQuery(m_window);
    q->setObjectName(QStringLiteral("Query"));
    q->SetTableName(QStringLiteral("T_ORDER"));
    q->setSql(QStringLiteral("SELECT * FROM T_ORDER ORDER BY ORDER_ID"));
    q->setCachedUpdates(true);
    if (withUpdateObject) {
        QStringList sets, params;
        for (const QString &c : kOrderColumns) {
            // Each column becomes an assignment such as NOTE = :NOTE. Since the statement writes
            // the full column list, a change made elsewhere to any of these columns matters to a
            // save, even if the user edited a different one.
            sets << c + QStringLiteral(" = :") + c;
            params << QStringLiteral(":") + c;
        }
        auto *update = new platform::UpdateSql(q);
        // The WHERE binds the key as it was read, through the OLD_ prefix, while the SET part
        // binds the new values. Using the new key in the WHERE would miss the stored row whenever
        // the key itself is edited.
        update->setModifySql(QStringLiteral("update T_ORDER\nset\n  ") + sets.join(QStringLiteral(",\n  "))
                             + QStringLiteral("\nwhere\n  ORDER_ID = :OLD_ORDER_ID"));
        update->setInsertSql(QStringLiteral("insert into T_ORDER\n  (") + kOrderColumns.join(QStringLiteral(", "))
                             + QStringLiteral(")\nvalues\n  (") + params.join(QStringLiteral(", "))
                             + QStringLiteral(")"));
        update->setDeleteSql(QStringLiteral("delete from T_ORDER\nwhere\n  ORDER_ID = :OLD_ORDER_ID"));
        q->setUpdateObject(update);
    }
    // Fixed dates and user make the expected serials and stamps independent of the day on which
    // the test runs: 2024, 202405 and 20240517 for the serials, 张三 and 2024-05-17 for a
    // verification.
    q->MonthText = QStringLiteral("202405");
    q->DayText = QStringLiteral("20240517");
    q->UserName = QStringLiteral("张三");
    q->WorkDate = QStringLiteral("2024-05-17");
    return q;
}

// Links detail and master at two levels. setMaster feeds :ORDER_ID from the master's current
// record, while SetQyMaster and SetQyDetail let the two record-editing queries consult each other
// for guards and refreshes. The master has to be opened first, since the detail's rows depend on
// its current record.
TQZQuery *TestQZQuery::lines(TQZQuery *master)
{
    auto *q = new TQZQuery(m_window);
    q->setObjectName(QStringLiteral("DetailQuery"));
    q->SetTableName(QStringLiteral("T_ORDER_LINE"));
    q->setSql(QStringLiteral("SELECT * FROM T_ORDER_LINE WHERE ORDER_ID = :ORDER_ID ORDER BY LINE_ID"));
    q->setMaster(master);
    q->setCachedUpdates(true);
    q->SetQyMaster(master);
    master->SetQyDetail(q);
    return q;
}

// ---- Generated values ----------------------------------------------------------

void TestQZQuery::generatedSerials_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("expected");

    // The year 2024 selects 20240003 and 20240007, the highest serial is 7, and 7 + 1 padded to
    // four digits gives 20240008. The 2025 row is numerically larger, so taking the plain maximum
    // of the column would give a wrong result.
    QTest::newRow("Y: serial 7 of this year, other years ignored")
        << "Y" << "" << 8 << "" << QStringList{"20240003", "20240007", "20230099", "20250050"} << "20240008";
    // The lower-case kind is accepted as well, and with no row for the year the serial starts at
    // 1.
    QTest::newRow("Y: nothing of this year") << "y" << "" << 8 << "" << QStringList{"20230099"} << "20240001";
    QTest::newRow("Y: prefix") << "Y" << "S" << 8 << "" << QStringList{"S20240041", "X20240099"} << "S20240042";
    QTest::newRow("M") << "M" << "" << 10 << "" << QStringList{"2024050009", "2024040500"} << "2024050010";
    // P2024051699 has the higher serial but belongs to the day before, so the count continues from
    // 01 to 02 of the 17th.
    QTest::newRow("D") << "D" << "P" << 10 << "" << QStringList{"P2024051701", "P2024051699"} << "P2024051702";
    QTest::newRow("C with digits and prefix") << "C" << "P" << 4 << "" << QStringList{"P0012", "Q0099"} << "P0013";
    QTest::newRow("C with digits, empty table") << "C" << "P" << 4 << "" << QStringList{} << "P0001";
    // With zero digits the number is not padded: the highest of 17 and 15 is 17, and the result is
    // plain 18.
    QTest::newRow("C without digits") << "C" << "" << 0 << "" << QStringList{"17", "15"} << "18";
    // The condition hides P0050, so the highest visible serial is 12 and the result is P0013.
    // Ignoring the condition would give P0051.
    QTest::newRow("C with the window's condition")
        << "C" << "P" << 4 << "ORDER_NAME <> 'P0050'" << QStringList{"P0012", "P0050"} << "P0013";
    // The prefix O' matches O'007, which leads to O'008. The second stored id has two quotes and
    // is there to catch a prefix whose quote was doubled as if for literal SQL.
    QTest::newRow("prefix with a quote is bound")
        << "C" << "O'" << 3 << "" << QStringList{"O'007", "O''99"} << "O'008";
}

void TestQZQuery::generatedSerials()
{
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QFETCH(int, digits);
    QFETCH(QString, condition);
    QFETCH(QStringList, stored);
    QFETCH(QString, expected);
    for (const QString &id : stored)
        QVERIFY(addOrder(id));

    TQZQuery *q = orders();
    auto inserts = qz::newInsertDataArray();
    qz::TInsertData e = insertEntry(kind, prefix, digits);
    e.Condition = condition;
    inserts->append(e);
    q->SetInsertData(inserts);
    q->OpenData();
    // The value is generated while the record is being inserted, so it is in the field as soon as
    // AppendData returns and before anything is saved.
    q->AppendData();
    QCOMPARE(q->state(), DataSet::State::Insert);
    QCOMPARE(q->fieldByName("ORDER_ID")->text(), expected);
    QVERIFY2(m_presenter->texts().isEmpty(), qPrintable(m_presenter->texts().join('|')));
}

void TestQZQuery::serialOverflowIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // With C the four digits are the serial alone, and 9999 + 1 needs five. In the Y row the year
    // takes four of the eight digits, which leaves the same four for the serial.
    QTest::newRow("C, 4 digits used up") << "C" << 4 << "P9999" << "订单编号字段的4位流水号已用完,不能再生成新的编号";
    QTest::newRow("Y, 4 serial digits used up") << "Y" << 8 << "P20249999"
                                                << "订单编号字段的4位流水号已用完,不能再生成新的编号";
}

void TestQZQuery::serialOverflowIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(int, digits);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QVERIFY(addOrder(stored));

    TQZQuery *q = orders();
    auto inserts = qz::newInsertDataArray();
    inserts->append(insertEntry(kind, QStringLiteral("P"), digits));
    q->SetInsertData(inserts);
    q->OpenData();
    // The failure is reported by messages and a return to browsing, not by an exception, so the
    // call needs no aborted wrapper. The first message names the field and its limit; the second
    // reports that the insert failed.
    q->AppendData();
    // No wrap to a serial that exists already: the new record is gone.
    QCOMPARE(m_presenter->texts(), (QStringList{expected, QStringLiteral("数据插入错误")}));
    QCOMPARE(q->state(), DataSet::State::Browse);
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->fieldByName("ORDER_ID")->text(), stored);
}

void TestQZQuery::timeIdMovesToTheNextFreeSecond_data()
{
    QTest::addColumn<int>("taken");
    QTest::addColumn<QString>("expected"); // empty: refused
    // With 10:20:30 taken the next free second is 10:20:31. In the following row 30, 31 and 32 are
    // taken, so the id ends in 33.
    QTest::newRow("same second taken") << 1 << "C240517102031";
    QTest::newRow("three seconds taken") << 3 << "C240517102033";
    // 61 rows occupy 10:20:30 up to and including 10:21:30, the starting second and the sixty
    // after it.
    QTest::newRow("a whole minute taken: refused") << 61 << "";
}

void TestQZQuery::timeIdMovesToTheNextFreeSecond()
{
    QFETCH(int, taken);
    QFETCH(QString, expected);
    const QDateTime now(QDate(2024, 5, 17), QTime(10, 20, 30));
    // The lambda holds its own copy of the moment, so every reading of the clock gives the same
    // second however long the test takes.
    TQZQuery::SetClock([now] { return now; });
    // addSecs carries into the minute, so i = 30 stores C240517102100 and not a second numbered
    // 60. The names are numbered to tell the stored rows apart from the new order.
    for (int i = 0; i < taken; ++i)
        QVERIFY(addOrder(QStringLiteral("C") + now.addSecs(i).toString(QStringLiteral("yyMMddHHmmss")),
                         QStringLiteral("已有") + QString::number(i)));

    TQZQuery *q = orders();
    auto inserts = qz::newInsertDataArray();
    inserts->append(insertEntry(QStringLiteral("T"), QStringLiteral("C"), 12));
    q->SetInsertData(inserts);
    auto checks = qz::newCheckDataArray();
    // The check on ORDER_ID is what brings up the message once no free second is found. In the
    // other rows it must stay silent, because the id is moved on instead of being refused.
    checks->append(duplicateCheck(QStringLiteral("ORDER_ID"), QStringLiteral("订单编号重复")));
    q->SetCheckData(checks);
    q->OpenData();
    q->AppendData();
    // AppendData still shows the taken second. The move to a free one belongs to the save, so the
    // id on screen can differ from the id finally stored.
    QCOMPARE(q->fieldByName("ORDER_ID")->text(), QStringLiteral("C240517102030"));
    // Twelve digits of date and time plus the one-letter prefix make 13 characters.
    QCOMPARE(q->fieldByName("ORDER_ID")->text().size(), 13);
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("新订单"));

    if (expected.isEmpty()) {
        QVERIFY(aborted([&] { q->PostData(); }));
        QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("订单编号重复")});
        QCOMPARE(q->state(), DataSet::State::Insert);
        QVERIFY(!q->SaveDone());
        QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), QString::number(taken));
    } else {
        q->PostData();
        QVERIFY(q->SaveDone());
        QVERIFY2(m_presenter->texts().isEmpty(), qPrintable(m_presenter->texts().join('|')));
        QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER WHERE ORDER_ID = ?", {expected}), QStringLiteral("新订单"));
    }
}

void TestQZQuery::fixedFlagAndSourceValues()
{
    QVERIFY(exec(QStringLiteral("INSERT INTO T_CLIENT VALUES ('K01', '李四')")));
    // The source data set is handed over by address and read at its current record, so it has to
    // stay alive and open while AppendData runs.
    platform::Query clients;
    clients.setSql(QStringLiteral("SELECT * FROM T_CLIENT"));
    clients.open();

    TQZQuery *q = orders();
    auto inserts = qz::newInsertDataArray();
    // Three ways to fill a field without a serial: A stores Value as it stands, L turns 是 into a
    // true flag, and B treats Value as the name of a field to read from SourceDataSet.
    qz::TInsertData status = insertEntry(QStringLiteral("A"), QString(), 0, QStringLiteral("STATUS"));
    status.Value = QStringLiteral("未审核");
    qz::TInsertData paid = insertEntry(QStringLiteral("L"), QString(), 0, QStringLiteral("PAID"));
    paid.Value = QStringLiteral("是");
    qz::TInsertData client = insertEntry(QStringLiteral("B"), QString(), 0, QStringLiteral("CLIENT_NAME"));
    client.Value = QStringLiteral("CLIENT_NAME");
    client.SourceDataSet = &clients;
    *inserts << status << paid << client;
    q->SetInsertData(inserts);
    q->OpenData();
    q->AppendData();
    QCOMPARE(q->fieldByName("STATUS")->text(), QStringLiteral("未审核"));
    QCOMPARE(q->fieldByName("PAID")->toBool(), true);
    QCOMPARE(q->fieldByName("CLIENT_NAME")->text(), QStringLiteral("李四"));
    q->CancelData();

    // An empty fixed value cancels the record.
    (*inserts)[0].Value.clear();
    (*inserts)[0].DisplayName = QStringLiteral("状态");
    // The array is shared with the query, so emptying its first entry takes effect without another
    // SetInsertData. The append then fails on STATUS, the first entry, and the new record is
    // dropped, which leaves the set as empty as the table.
    q->AppendData();
    QCOMPARE(m_presenter->texts(),
             (QStringList{QStringLiteral("状态字段需插入的值是空的"), QStringLiteral("数据插入错误")}));
    QCOMPARE(q->state(), DataSet::State::Browse);
    QVERIFY(q->isEmpty());
}

// ---- Status guards -------------------------------------------------------------

void TestQZQuery::masterGuardsRefuseTheDetail_data()
{
    // The two lists work in opposite directions: the end list names statuses that block a change,
    // the edit list names the ones that permit it, so 已审核 is refused by both. A caption on the
    // detail selects another wording. The texts are compared exactly, and their uneven spacing is
    // part of the expectation.
    QTest::addColumn<bool>("endList");
    QTest::addColumn<QString>("statusMsg");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("expected");

    QTest::newRow("end list, add") << true << "" << "add" << "主档纪录状态为：  “已审核 ”  的从档不能增加新记录";
    QTest::newRow("end list, add, caption") << true << "订单" << "add" << "订单的状态是 “已审核 ” , 不能增加新的记录";
    QTest::newRow("end list, edit") << true << "" << "edit" << "主档纪录状态为：  “已审核 ”  的记录不能编辑";
    QTest::newRow("end list, edit, caption") << true << "订单" << "edit" << "订单的状态是 “已审核 ” , 不能修改记录";
    QTest::newRow("end list, delete") << true << "" << "delete" << "主档纪录状态为： “ 已审核 ”   的记录不能删除";
    QTest::newRow("end list, delete, caption")
        << true << "订单" << "delete" << "订单的状态是 “ 已审核 ” , 该记录不能删除";
    QTest::newRow("edit list, add") << false << "" << "add" << "主档纪录状态为： “ 已审核 ”的从档不能增加新记录";
    QTest::newRow("edit list, add, caption")
        << false << "订单" << "add" << "订单的状态是 “ 已审核 ” , 不能增加新的记录";
    QTest::newRow("edit list, edit") << false << "" << "edit" << "主档纪录状态为： “ 已审核 ”的记录不能编辑";
    QTest::newRow("edit list, edit, caption")
        << false << "订单" << "edit" << "订单的状态是 “ 已审核 ” , 不能修改记录";
}

void TestQZQuery::masterGuardsRefuseTheDetail()
{
    QFETCH(bool, endList);
    QFETCH(QString, statusMsg);
    QFETCH(QString, operation);
    QFETCH(QString, expected);
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("订单一"), QStringLiteral("已审核")));
    QVERIFY(addLine(QStringLiteral("A1"), QStringLiteral("螺丝")));

    TQZQuery *master = orders();
    // The status lists take effect only while ActiveStatus is set; the unguarded delete case
    // further down has a list too and still goes through.
    master->SetActiveStatus(true);
    if (endList)
        master->SetStatusEditEndValue(QStringLiteral("已审核"));
    else
        master->SetStatusEditValue(QStringLiteral("未审核"));
    TQZQuery *detail = lines(master);
    // The caption is set on the detail although the status belongs to the master, because the
    // detail is the query that refuses and words the message.
    detail->SetStatusMsg(statusMsg);
    master->OpenData();
    detail->OpenData();
    QCOMPARE(detail->recordCount(), 1);

    if (operation == QLatin1String("add"))
        QVERIFY(aborted([&] { detail->AppendData(); }));
    else if (operation == QLatin1String("edit"))
        QVERIFY(aborted([&] { detail->EditData(); }));
    else
        QVERIFY(aborted([&] { detail->DeleteData(); }));
    QCOMPARE(m_presenter->texts(), QStringList{expected});
    QCOMPARE(detail->state(), DataSet::State::Browse);
    QCOMPARE(detail->recordCount(), 1);
    // Counts the stored lines as well as the cached ones, since a refused delete could leave the
    // window right and the table wrong.
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER_LINE"), QStringLiteral("1"));

    // The master's own list refuses editing the master too.
    m_presenter->clear();
    master->SetActiveStatus(true);
    QVERIFY(aborted([&] { master->EditData(); }));
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("状态为： “ 已审核 ”  的记录不能编辑")});
}

void TestQZQuery::ownGuardsRefuse_data()
{
    QTest::addColumn<bool>("endList");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("expected");
    // With the end list 已审核 is refused because it is listed; with the edit list it is refused
    // because it is not. Editing gives the same text either way, while the two delete texts differ
    // by one space after the colon.
    QTest::newRow("end list, edit") << true << "edit" << "状态为： “ 已审核 ”  的记录不能编辑";
    QTest::newRow("edit list, edit") << false << "edit" << "状态为： “ 已审核 ”  的记录不能编辑";
    QTest::newRow("end list, delete") << true << "delete" << "状态为：  “ 已审核 ”   的记录不能删除";
    QTest::newRow("edit list, delete") << false << "delete" << "状态为： “ 已审核 ”   的记录不能删除";
}

void TestQZQuery::ownGuardsRefuse()
{
    QFETCH(bool, endList);
    QFETCH(QString, operation);
    QFETCH(QString, expected);
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("订单一"), QStringLiteral("已审核")));
    QVERIFY(addOrder(QStringLiteral("A2"), QStringLiteral("订单二"), QStringLiteral("未审核")));
    TQZQuery *q = orders();
    q->SetActiveStatus(true);
    if (endList) {
        q->SetStatusEditEndValue(QStringLiteral("已审核"));
        // The second call adds to the list and does not replace it: A1 has the first value, 已审核,
        // and must still be refused after 已作废 has been set.
        q->SetStatusEditEndValue(QStringLiteral("已作废"));
    } else {
        q->SetStatusEditValue(QStringLiteral("未审核"));
    }
    q->OpenData();
    if (operation == QLatin1String("edit"))
        QVERIFY(aborted([&] { q->EditData(); }));
    else
        QVERIFY(aborted([&] { q->DeleteData(); }));
    // For a delete the guard's message is the sole text, so the user is not asked to confirm
    // something that will be refused anyway.
    QCOMPARE(m_presenter->texts(), QStringList{expected});
    QCOMPARE(q->state(), DataSet::State::Browse);
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), QStringLiteral("2"));

    // The other record's status is allowed.
    m_presenter->clear();
    // Rows are ordered by ORDER_ID, so next moves from A1 to A2. Its status 未审核 is absent from the
    // end list and present in the edit list, which permits the edit in all four cases.
    q->next();
    q->EditData();
    QCOMPARE(q->state(), DataSet::State::Edit);
    QVERIFY(m_presenter->texts().isEmpty());
}

void TestQZQuery::detailWithoutMasterRecord()
{
    TQZQuery *master = orders();
    TQZQuery *detail = lines(master);
    // The master is open but has no rows, so the detail has no ORDER_ID to belong to and an added
    // line would be an orphan.
    master->OpenData();
    detail->OpenData();
    QVERIFY(aborted([&] { detail->AppendData(); }));
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录")});
    QCOMPARE(detail->state(), DataSet::State::Browse);
    QVERIFY(detail->isEmpty());
}

void TestQZQuery::programChangeSkipsGuardsStampsAndFocus()
{
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("订单一"), QStringLiteral("已审核")));
    QVERIFY(addOrder(QStringLiteral("A2"), QStringLiteral("订单二"), QStringLiteral("未审核")));
    auto *ds = new TQZDataSource(m_window);
    auto *nameEdit = new qz::TQZDBEdit(m_window);
    nameEdit->setObjectName(QStringLiteral("edit_name"));
    auto *other = new QLineEdit(m_window);
    m_window->layout()->addWidget(nameEdit);
    m_window->layout()->addWidget(other);
    m_window->show();
    // Focus can only be checked in an active window, so the test activates it and waits before
    // relying on focusWidget.
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));

    TQZQuery *q = orders();
    ds->setDataSet(q);
    nameEdit->setDataSource(ds);
    nameEdit->setDataField(QStringLiteral("ORDER_NAME"));
    q->SetQZDS(ds);
    ds->SetActiveColor(true);
    q->SetActiveStatus(true);
    q->SetStatusEditEndValue(QStringLiteral("已审核"));
    // The control is looked up by object name, so this text must equal the name given to nameEdit
    // above.
    q->SetActiveControl(QStringLiteral("edit_name"));
    auto stamps = qz::newEditDataArray();
    stamps->append({QStringLiteral("EDIT_NAME"), QString(), QStringLiteral("王五")});
    stamps->append({QStringLiteral("EDIT_DATE"), QString(), QStringLiteral("2024-05-18")});
    q->SetEditData(stamps);
    q->OpenData();

    // By code: the verified record is edited, without stamps or focus.
    other->setFocus();
    QCoreApplication::processEvents();
    q->ProgramChange = true;
    q->EditData();
    QCOMPARE(q->state(), DataSet::State::Edit);
    QVERIFY(m_presenter->texts().isEmpty());
    QVERIFY(q->fieldByName("EDIT_NAME")->isNull());
    // The colour switch was on before the edit. It goes off while the program changes the record
    // and comes back with the save.
    QVERIFY(!ds->ActiveColor());
    QCOMPARE(QApplication::focusWidget(), other);
    q->fieldByName("NOTE")->setText(QStringLiteral("改过"));
    q->PostData();
    QVERIFY(q->SaveDone());
    // ProgramChange lasts for one edit and its save. If it stayed set, the user's next edit would
    // slip past the status guards and get no stamps.
    QVERIFY(!q->ProgramChange);
    QVERIFY(ds->ActiveColor());
    QCOMPARE(value("SELECT NOTE FROM T_ORDER WHERE ORDER_ID = 'A1'"), QStringLiteral("改过"));
    QCOMPARE(value("SELECT EDIT_NAME FROM T_ORDER WHERE ORDER_ID = 'A1'"), QString());

    // By the user: stamps and focus.
    q->next();
    q->EditData();
    QCOMPARE(q->fieldByName("EDIT_NAME")->text(), QStringLiteral("王五"));
    QCOMPARE(q->fieldByName("EDIT_DATE")->text(), QStringLiteral("2024-05-18"));
    QCOMPARE(QApplication::focusWidget(), nameEdit);
    q->CancelData();

    // NotEdit skips the stamps of the next edit only.
    q->SetNotEdit(true);
    q->EditData();
    QVERIFY(q->fieldByName("EDIT_NAME")->isNull());
    // EditData consumes the flag itself, so it is already off before the record is cancelled or
    // saved.
    QVERIFY(!q->NotEdit());
    q->CancelData();
}

// ---- Checks before saving --------------------------------------------------------

void TestQZQuery::fieldChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QString>("stored");

    QTest::newRow("required, empty") << "NOTE" << "C" << true << "" << "备注必须有一个值" << "";
    QTest::newRow("required, given") << "NOTE" << "C" << true << "有" << "" << "有";
    QTest::newRow("number, bad") << "NOTE" << "N" << false << "12a" << "备注是错误的数据" << "";
    // The leading space is accepted as part of a number and stored as typed, whereas 12a is
    // refused. A number check therefore does not normalise its input, unlike the date check.
    QTest::newRow("number, good") << "NOTE" << "N" << false << " 12.5" << "" << " 12.5";
    // The date check also rewrites a valid input with two-digit month and day, so 2024-5-7 is
    // stored as 2024-05-07. Month 13 cannot be read as a date and is refused.
    QTest::newRow("date, rewritten") << "SIGN_DAY" << "D" << false << "2024-5-7" << "" << "2024-05-07";
    QTest::newRow("date, refused") << "SIGN_DAY" << "D" << false << "2024-13-45" << "签约日是错误的数据" << "";
}

void TestQZQuery::fieldChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, type);
    QFETCH(bool, required);
    QFETCH(QString, input);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    QVERIFY(addOrder(QStringLiteral("A1")));

    auto *ds = new TQZDataSource(m_window);
    auto *edit = new qz::TQZDBEdit(m_window);
    auto *other = new QLineEdit(m_window);
    m_window->layout()->addWidget(other);
    m_window->layout()->addWidget(edit);
    m_window->show();
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));

    TQZQuery *q = orders();
    ds->setDataSet(q);
    edit->setDataSource(ds);
    edit->setDataField(field);
    auto fields = qz::newFieldsDataArray();
    qz::TFieldsData d;
    d.FieldName = field;
    d.DisplayName = field == QLatin1String("NOTE") ? QStringLiteral("备注") : QStringLiteral("签约日");
    d.FieldType = type;
    d.Required = required;
    fields->append(d);
    q->SetFieldsData(fields);
    q->OpenData();
    q->EditData();
    // The text goes straight into the field, bypassing the edit, so the checks are exercised on
    // the field's value without depending on keyboard input.
    q->fieldByName(field)->setText(input);
    // Moves the focus off the bound edit, so that finding it there after the refusal shows that
    // PostData moved it.
    other->setFocus();
    QCoreApplication::processEvents();

    if (message.isEmpty()) {
        q->PostData();
        QVERIFY(q->SaveDone());
        QCOMPARE(value("SELECT " + field + " FROM T_ORDER WHERE ORDER_ID = 'A1'"), stored);
    } else {
        QVERIFY(aborted([&] { q->PostData(); }));
        QCOMPARE(m_presenter->texts(), QStringList{message});
        // A refused check leaves the record in editing with its input, so the user can correct it
        // and save again.
        QCOMPARE(q->state(), DataSet::State::Edit);
        QVERIFY(!q->SaveDone());
        // The edit bound to the field gets the focus.
        QCOMPARE(QApplication::focusWidget(), edit);
    }
}

void TestQZQuery::typedInputIsCheckedAndSaved()
{
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    QVERIFY(addOrder(QStringLiteral("A2"), QStringLiteral("Pear")));
    auto *ds = new TQZDataSource(m_window);
    auto *edit = new qz::TQZDBEdit(m_window);
    m_window->layout()->addWidget(edit);
    m_window->show();
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    TQZQuery *q = orders();
    ds->setDataSet(q);
    edit->setDataSource(ds);
    edit->setDataField(QStringLiteral("ORDER_NAME"));
    auto checks = qz::newCheckDataArray();
    checks->append(duplicateCheck(QStringLiteral("ORDER_NAME"), QStringLiteral("订单名称重复")));
    q->SetCheckData(checks);
    q->OpenData();
    q->EditData();
    edit->setFocus();
    // With everything selected the typed text replaces 苹果 and is not added to it.
    edit->selectAll();
    // Saved from the keyboard while the edit still has the focus.
    QTest::keyClicks(edit, QStringLiteral("Pear"));
    // The typed text is still in the edit and has not reached the field. PostData must fetch it
    // before the checks run; otherwise the name would look unchanged, the duplicate check would be
    // skipped and Pear would go unnoticed.
    QVERIFY(edit->hasPendingInput());
    QVERIFY(aborted([&] { q->PostData(); }));
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("订单名称重复")});
    // The refused save left the focus and the cursor in the edit, so one more key turns Pear into
    // Pears, a name no other row has.
    QTest::keyClicks(edit, QStringLiteral("s"));
    q->PostData();
    QVERIFY(q->SaveDone());
    QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER WHERE ORDER_ID = 'A1'"), QStringLiteral("Pears"));
}

void TestQZQuery::duplicateCheckRunsOnlyForChangedValues()
{
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    QVERIFY(addOrder(QStringLiteral("A2"), QStringLiteral("香蕉")));
    TQZQuery *q = orders();
    auto checks = qz::newCheckDataArray();
    checks->append(duplicateCheck(QStringLiteral("ORDER_NAME"), QStringLiteral("订单名称重复")));
    q->SetCheckData(checks);
    q->OpenData();

    // Unchanged name: the check would find the record itself, so it does not run.
    q->EditData();
    q->fieldByName("NOTE")->setText(QStringLiteral("备注"));
    q->PostData();
    QVERIFY(q->SaveDone());
    QVERIFY(m_presenter->texts().isEmpty());

    // A name that another record has is refused.
    q->EditData();
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("香蕉"));
    QVERIFY(aborted([&] { q->PostData(); }));
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("订单名称重复")});
    QCOMPARE(q->state(), DataSet::State::Edit);

    // A name with a quote is compared as a bound value.
    m_presenter->clear();
    // The record is still in editing after the refusal, so the name is corrected directly without
    // another EditData.
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("O'Brien"));
    q->PostData();
    QVERIFY(q->SaveDone());
    QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER WHERE ORDER_ID = 'A1'"), QStringLiteral("O'Brien"));
}

void TestQZQuery::questionIsAskedOncePerSave()
{
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    QVERIFY(exec(QStringLiteral("INSERT INTO T_CLIENT VALUES ('K01', '李四')")));
    TQZQuery *q = orders();
    auto checks = qz::newCheckDataArray();
    // AskToContinue turns the refusal into a question; the presenter then records the message with
    // a question mark appended. A Yes lets the save go on to the next check.
    qz::TCheckData ask = duplicateCheck(QStringLiteral("ORDER_NAME"), QStringLiteral("订单名称重复,是否继续"));
    ask.AskToContinue = true;
    // IsDuplicateCheck stays unset here, so the sense is reversed: a missing client row is what
    // refuses the save. When a row is found, the CLIENT_NAME it returns is copied into
    // ResultField.
    qz::TCheckData client;
    client.SqlHead = QStringLiteral("SELECT CLIENT_NAME FROM T_CLIENT WHERE ");
    client.Items[0] = {QStringLiteral("CLIENT_ID"), QStringLiteral("CLIENT_ID"), {}, {}, QStringLiteral("C")};
    client.TriggerField = QStringLiteral("CLIENT_ID");
    client.ResultField = QStringLiteral("CLIENT_NAME");
    client.Message = QStringLiteral("没有该会员");
    *checks << ask << client;
    q->SetCheckData(checks);
    q->OpenData();

    q->AppendData();
    q->fieldByName("ORDER_ID")->setText(QStringLiteral("A2"));
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("苹果"));
    q->fieldByName("CLIENT_ID")->setText(QStringLiteral("K99"));
    // Yes to the question; then the member is missing.
    QVERIFY(aborted([&] { q->PostData(); }));
    QCOMPARE(m_presenter->texts(),
             (QStringList{QStringLiteral("订单名称重复,是否继续 ?"), QStringLiteral("没有该会员")}));

    // After the member is corrected the question is not asked again, and
    // the existence check writes the member's name into the record.
    m_presenter->clear();
    // Just the client changes. ORDER_NAME keeps the duplicate the user has already accepted, so
    // the Yes given before the failed attempt still counts for this record.
    q->fieldByName("CLIENT_ID")->setText(QStringLiteral("K01"));
    q->PostData();
    QVERIFY(q->SaveDone());
    QVERIFY(m_presenter->texts().isEmpty());
    QCOMPARE(value("SELECT CLIENT_NAME FROM T_ORDER WHERE ORDER_ID = 'A2'"), QStringLiteral("李四"));

    // No refuses and nothing is written; the next save asks again.
    q->AppendData();
    q->fieldByName("ORDER_ID")->setText(QStringLiteral("A3"));
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("苹果"));
    q->fieldByName("CLIENT_ID")->setText(QStringLiteral("K01"));
    // Queues a single No. The Yes given for A2 must not carry over, because this is a new record
    // with its own save.
    m_presenter->answers = {QMessageBox::No};
    QVERIFY(aborted([&] { q->PostData(); }));
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("订单名称重复,是否继续 ?")});
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), QStringLiteral("2"));
    m_presenter->clear();
    // No answer is queued any more, so the repeated question is taken as confirmed and the third
    // order is stored. A No is not remembered the way a Yes is.
    q->PostData();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("订单名称重复,是否继续 ?")});
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), QStringLiteral("3"));
}

void TestQZQuery::checkAlwaysRunsUnderProgramChange_data()
{
    QTest::addColumn<bool>("checkAlways");
    QTest::newRow("plain check skipped") << false;
    QTest::newRow("CheckAlways check runs") << true;
}

void TestQZQuery::checkAlwaysRunsUnderProgramChange()
{
    QFETCH(bool, checkAlways);
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    QVERIFY(addOrder(QStringLiteral("A2"), QStringLiteral("香蕉")));
    TQZQuery *q = orders();
    auto fields = qz::newFieldsDataArray();
    qz::TFieldsData note;
    note.FieldName = QStringLiteral("NOTE");
    note.DisplayName = QStringLiteral("备注");
    // The required NOTE stays empty, giving a second reason to refuse. With the flag set, the
    // duplicate message must still be the only one, so CheckAlways revives that one check and not
    // the field checks.
    note.Required = true;
    fields->append(note);
    q->SetFieldsData(fields);
    auto checks = qz::newCheckDataArray();
    qz::TCheckData c = duplicateCheck(QStringLiteral("ORDER_NAME"), QStringLiteral("订单名称重复"));
    c.CheckAlways = checkAlways;
    checks->append(c);
    q->SetCheckData(checks);
    q->OpenData();

    // Has to be set before EditData, as it covers the whole edit from the status guards to the
    // checks in PostData.
    q->ProgramChange = true;
    q->EditData();
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("香蕉"));
    if (checkAlways) {
        QVERIFY(aborted([&] { q->PostData(); }));
        QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("订单名称重复")});
        QCOMPARE(q->state(), DataSet::State::Edit);
    } else {
        // The required NOTE and the duplicate are not checked.
        q->PostData();
        QVERIFY(q->SaveDone());
        QVERIFY(m_presenter->texts().isEmpty());
        QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER WHERE ORDER_ID = 'A1'"), QStringLiteral("香蕉"));
    }
}

// ---- Writing by key ----------------------------------------------------------------

void TestQZQuery::saveByKeyWritesBoundKeys()
{
    QVERIFY(addOrder(QStringLiteral("O'Brien"), QStringLiteral("旧名")));
    // A row whose key is the part of O'Brien before the quote. It would reveal a key pasted into
    // the SQL text and cut short there.
    QVERIFY(addOrder(QStringLiteral("O"), QStringLiteral("别的")));
    TQZQuery *q = orders();
    q->OpenData();
    // O sorts before O'Brien, so the query opens on the wrong row for this test and has to be
    // positioned first.
    QVERIFY(q->locate(QStringLiteral("ORDER_ID"), QStringLiteral("O'Brien")));
    q->EditData();
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("新名"));
    q->PostData();
    QVERIFY(q->SaveDone());
    QCOMPARE(q->state(), DataSet::State::Browse);
    // The write by key bypasses the usual applying of cached updates, so the cached change must be
    // cleared as well. If it stayed pending, a later apply could write it a second time.
    QVERIFY(!q->updatesPending());
    QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER WHERE ORDER_ID = ?", {QStringLiteral("O'Brien")}),
             QStringLiteral("新名"));
    QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER WHERE ORDER_ID = 'O'"), QStringLiteral("别的"));

    // A new record with a quote in its key.
    q->AppendData();
    q->fieldByName("ORDER_ID")->setText(QStringLiteral("it's"));
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("第三"));
    q->PostData();
    QVERIFY(q->SaveDone());
    QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER WHERE ORDER_ID = ?", {QStringLiteral("it's")}),
             QStringLiteral("第三"));
    // Two stored orders and the new one. The record must not appear twice in the window after it
    // was written by key.
    QCOMPARE(q->recordCount(), 3);
}

void TestQZQuery::saveOfARowDeletedElsewhere()
{
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    TQZQuery *q = orders();
    q->OpenData();
    q->EditData();
    // The row disappears after the window has read it and entered editing, so only the save itself
    // can notice.
    QVERIFY(exec(QStringLiteral("DELETE FROM T_ORDER WHERE ORDER_ID = 'A1'")));
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("梨"));
    // PostData returns normally and reports by message, unlike a refused check, which aborts.
    // Callers therefore have to look at SaveDone to know whether the record was written.
    q->PostData();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")});
    QVERIFY(!q->SaveDone());
    QCOMPARE(q->state(), DataSet::State::Edit);
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), QStringLiteral("0"));
}

void TestQZQuery::saveOverARowChangedElsewhere_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<bool>("verify"); // the save is a verification (a change by the program)
    QTest::newRow("status verified elsewhere, then edited")
        << "UPDATE T_ORDER SET STATUS = '已审核' WHERE ORDER_ID = 'A1'" << false;
    QTest::newRow("status verified elsewhere, then verified")
        << "UPDATE T_ORDER SET STATUS = '已审核' WHERE ORDER_ID = 'A1'" << true;
    // The test edits only ORDER_NAME, yet a moved AMOUNT refuses the save, because the modify
    // statement writes all columns and would put the old amount back.
    QTest::newRow("amount changed elsewhere") << "UPDATE T_ORDER SET AMOUNT = 12.5 WHERE ORDER_ID = 'A1'" << false;
    QTest::newRow("empty note filled elsewhere") << "UPDATE T_ORDER SET NOTE = '加急' WHERE ORDER_ID = 'A1'" << false;
    // A value turned into NULL counts as a change just like a new value, and so does the reverse
    // in the row above.
    QTest::newRow("name emptied elsewhere") << "UPDATE T_ORDER SET ORDER_NAME = NULL WHERE ORDER_ID = 'A1'" << true;
}

// A window that read a row before another one changed it never writes its
// old values back: the save is refused and nothing is written.
void TestQZQuery::saveOverARowChangedElsewhere()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, verify);
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    TQZQuery *q = orders();
    q->OpenData();
    // Runs after the query has read the row and before it starts to edit, so the window goes on
    // with values that are already out of date.
    QVERIFY(exec(elsewhere));
    // Joins the columns into one text for comparison before and after. IFNULL is needed because ||
    // yields NULL as soon as one operand is NULL, and the whole snapshot would then be empty and
    // prove nothing.
    const QString before = value("SELECT IFNULL(ORDER_NAME,'-')||STATUS||IFNULL(AMOUNT,'-')||IFNULL(NOTE,'-')||"
                                 "IFNULL(VERIFY_NAME,'-') FROM T_ORDER");
    if (verify) {
        q->VerifyRecord(QStringLiteral("已审核"));
        // A refused verification drops its change and returns to browsing, since there is no user
        // input to keep. The manual edit below stays open with what was typed.
        QCOMPARE(q->state(), DataSet::State::Browse);
    } else {
        q->EditData();
        q->fieldByName("ORDER_NAME")->setText(QStringLiteral("梨"));
        q->PostData();
        QCOMPARE(q->state(), DataSet::State::Edit);
    }
    QCOMPARE(m_presenter->texts(), QStringList{kChangedElsewhere});
    QVERIFY(!q->SaveDone());
    QCOMPARE(value("SELECT IFNULL(ORDER_NAME,'-')||STATUS||IFNULL(AMOUNT,'-')||IFNULL(NOTE,'-')||"
                   "IFNULL(VERIFY_NAME,'-') FROM T_ORDER"),
             before);
}

// What the window wrote itself, a total it was shown in memory from its
// text, and columns its statement does not write are no change underneath.
void TestQZQuery::ownWritesAndUnwrittenColumnsAreNoChange()
{
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    TQZQuery *q = orders();
    q->OpenData();
    q->EditData();
    // 3.3 has no exact binary form, so the verifications that follow also show that a REAL read
    // back from the table still matches the text the window wrote.
    q->fieldByName("AMOUNT")->setText(QStringLiteral("3.3"));
    q->PostData();
    QVERIFY(q->SaveDone());
    // Each save has to renew what the window regards as the stored row. If the values from the
    // first opening were kept, this verification would take the window's own amount for somebody
    // else's change.
    q->VerifyRecord(QStringLiteral("已审核"));
    QVERIFY(q->SaveDone());
    q->VerifyRecord(QStringLiteral("未审核"));
    QVERIFY(q->SaveDone());

    // A total the program wrote and showed in memory from its 15-digit text.
    QVERIFY(exec(QStringLiteral("UPDATE T_ORDER SET AMOUNT = 0.1 + 0.2")));
    qz::restoreFieldsInMemory(q, {QStringLiteral("AMOUNT")}, {qz::FloatToText(0.1 + 0.2)});
    q->EditData();
    q->fieldByName("NOTE")->setText(QStringLiteral("一"));
    q->PostData();
    QVERIFY(q->SaveDone());

    // A statement that writes the name and the note only: the amount moved
    // elsewhere stays as it was moved.
    q->updateObject()->setModifySql(
        QStringLiteral("update T_ORDER set ORDER_NAME = :ORDER_NAME, NOTE = :NOTE where ORDER_ID = :OLD_ORDER_ID"));
    // The window still holds 0.3 for AMOUNT. As the statement set above does not write that
    // column, the save cannot overwrite the 7 and has no cause to refuse.
    QVERIFY(exec(QStringLiteral("UPDATE T_ORDER SET AMOUNT = 7")));
    q->EditData();
    q->fieldByName("NOTE")->setText(QStringLiteral("二"));
    q->PostData();
    QVERIFY(q->SaveDone());
    // 7.0 is the amount set elsewhere, 二 the note just saved, and 未审核 the status left by the
    // second verification.
    QCOMPARE(value("SELECT AMOUNT||NOTE||STATUS FROM T_ORDER"), QStringLiteral("7.0二未审核"));
    QVERIFY(m_presenter->texts().isEmpty());
}

void TestQZQuery::statusChangeOverAReadColumnChangedElsewhere_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QStringList>("readColumns"); // what the status change's further writes work from
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("storedAmount"); // what the caller reads once the status is written
    // Columns the caller goes on to use after the status change. They are compared with the stored
    // row although the status statement does not write them.
    const QStringList nameAndAmount{QStringLiteral("ORDER_NAME"), QStringLiteral("AMOUNT")};
    QTest::newRow("amount changed elsewhere")
        << "UPDATE T_ORDER SET AMOUNT = 5 WHERE ORDER_ID = 'A1'" << nameAndAmount << true << "";
    QTest::newRow("name changed elsewhere")
        << "UPDATE T_ORDER SET ORDER_NAME = '梨' WHERE ORDER_ID = 'A1'" << nameAndAmount << true << "";
    QTest::newRow("amount emptied elsewhere")
        << "UPDATE T_ORDER SET AMOUNT = NULL WHERE ORDER_ID = 'A1'" << nameAndAmount << true << "";
    // The status is compared even when the caller names no further columns.
    QTest::newRow("status changed elsewhere, nothing else read")
        << "UPDATE T_ORDER SET STATUS = '作废' WHERE ORDER_ID = 'A1'" << QStringList{} << true << "";
    // The statement does not write the amount and the caller does not name it, so the change
    // passes. The window read 1, but the caller must get the stored 2.5.
    QTest::newRow("amount changed elsewhere, not read")
        << "UPDATE T_ORDER SET AMOUNT = 2.5 WHERE ORDER_ID = 'A1'" << QStringList{} << false << "2.5";
    // NOTE is neither written nor named as read, so its change does not matter, and the amount is
    // still the 1 set at the start.
    QTest::newRow("note changed elsewhere") << "UPDATE T_ORDER SET NOTE = '加急' WHERE ORDER_ID = 'A1'"
                                            << nameAndAmount << false << "1";
}

// A status change through a statement that writes the status columns only
// still depends on the status and on what the caller moves with it: when
// the stored row no longer holds what the window read there, nothing is
// written. When it goes through, the stored row is what the caller reads.
void TestQZQuery::statusChangeOverAReadColumnChangedElsewhere()
{
    QFETCH(QString, elsewhere);
    QFETCH(QStringList, readColumns);
    QFETCH(bool, refused);
    QFETCH(QString, storedAmount);
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    QVERIFY(exec(QStringLiteral("UPDATE T_ORDER SET AMOUNT = 1")));
    TQZQuery *q = orders();
    // Narrows the statement to the status and the two verification columns. With the full
    // statement from orders, all columns would be compared and the role of readColumns could not
    // be seen.
    q->updateObject()->setModifySql(QStringLiteral("update T_ORDER set STATUS = :STATUS, VERIFY_NAME = :VERIFY_NAME, "
                                                   "VERIFY_DATE = :VERIFY_DATE where ORDER_ID = :OLD_ORDER_ID"));
    q->OpenData();
    QVERIFY(exec(elsewhere));
    const QString before = value("SELECT STATUS||'/'||IFNULL(VERIFY_NAME,'-') FROM T_ORDER");
    q->VerifyRecord(QStringLiteral("已审核"), readColumns);
    QCOMPARE(q->state(), DataSet::State::Browse);
    // SaveDone is the caller's signal for its further writes: after a refusal it must not move any
    // amounts on the strength of a status that was not changed.
    QCOMPARE(q->SaveDone(), !refused);
    if (refused) {
        QCOMPARE(m_presenter->texts(), QStringList{kChangedElsewhere});
        QCOMPARE(value("SELECT STATUS||'/'||IFNULL(VERIFY_NAME,'-') FROM T_ORDER"), before);
        return;
    }
    QVERIFY(m_presenter->texts().isEmpty());
    QCOMPARE(value("SELECT STATUS||'/'||VERIFY_NAME FROM T_ORDER"), QStringLiteral("已审核/张三"));
    // The stored values, also where the window still shows its own.
    QCOMPARE(q->StoredText(QStringLiteral("AMOUNT")), storedAmount);
    // In the case where NOTE was filled elsewhere the window still shows it empty, so a match with
    // the table proves that StoredText does not read the window's field.
    QCOMPARE(q->StoredText(QStringLiteral("NOTE")), value("SELECT IFNULL(NOTE,'') FROM T_ORDER"));
    QCOMPARE(q->StoredText(QStringLiteral("ORDER_NAME")), QStringLiteral("苹果"));
}

// A value written elsewhere and shown in memory leaves the row what the
// table holds: the window's own before-post work (a stamp it makes on its
// saves) does not run, so the next save is no change underneath.
void TestQZQuery::putBackInMemoryLeavesTheStoredRow()
{
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    TQZQuery *q = orders();
    // Stands for a window that stamps NOTE on each of its saves. Run during the in-memory change,
    // it would put [苹果] into the row the window takes for stored, and the next save would then
    // look like a conflict.
    q->events().beforePost = [](DataSet &ds) {
        ds.fieldByName("NOTE")->setText(QStringLiteral("[") + ds.fieldByName("ORDER_NAME")->text()
                                        + QStringLiteral("]"));
    };
    q->OpenData();
    QVERIFY(exec(QStringLiteral("UPDATE T_ORDER SET AMOUNT = 7")));
    // Brings the window's copy up to the 7 written above without writing to the table. Without
    // this step the save below would be refused, because the full statement compares AMOUNT as
    // well.
    qz::restoreFieldsInMemory(q, {QStringLiteral("AMOUNT")}, {QStringLiteral("7")});
    QCOMPARE(q->fieldByName("AMOUNT")->text(), QStringLiteral("7"));
    QVERIFY(q->fieldByName("NOTE")->isNull());
    // The change in memory must not queue an update either, or it would be written along with a
    // later apply.
    QVERIFY(!q->updatesPending());

    q->EditData();
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("梨"));
    q->PostData();
    QVERIFY(m_presenter->texts().isEmpty());
    QVERIFY(q->SaveDone());
    // On a real save the handler does run, and after the name was set, so the stamp contains the
    // new 梨.
    QCOMPARE(value("SELECT ORDER_NAME||'/'||AMOUNT||'/'||NOTE FROM T_ORDER"), QStringLiteral("梨/7.0/[梨]"));
}

void TestQZQuery::updateStatementsRetargetedAtTheTable()
{
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    TQZQuery *q = orders();
    // The window's statements name another table on their first lines.
    platform::UpdateSql *update = q->updateObject();
    // Copies are taken because QString::replace changes the string in place; the changed texts are
    // then set back on the update object.
    QString modify = update->modifySql();
    QString insert = update->insertSql();
    update->setModifySql(modify.replace(QStringLiteral("update T_ORDER"), QStringLiteral("update T_ORDER_COPY")));
    update->setInsertSql(insert.replace(QStringLiteral("insert into T_ORDER"), QStringLiteral("insert into T_ORDER_COPY")));
    q->OpenData();
    q->EditData();
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("梨"));
    // As written they cannot run: the write fails and the record stays in editing.
    q->PostData();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("数据保存过程发生错误")});
    QVERIFY(!q->SaveDone());
    QCOMPARE(q->state(), DataSet::State::Edit);
    QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER"), QStringLiteral("苹果"));

    // Retargeted at TableName they write the table.
    m_presenter->clear();
    // Can be switched on while the record is still in editing. The same input is then saved by the
    // second PostData, with the statements' table name replaced by TableName.
    q->SetUpDateTable(true);
    q->PostData();
    QVERIFY(q->SaveDone());
    QVERIFY(m_presenter->texts().isEmpty());
    QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER"), QStringLiteral("梨"));
}

void TestQZQuery::generatedStatementsRetargetedAtTheTable()
{
    // The one-line statements generated for the catalogue table, written
    // into a table of the same shape through TableName.
    QVERIFY(exec(QStringLiteral("CREATE TABLE T_PRINT_COPY (PRINT_INDEX VARCHAR(80), PRINT_ID VARCHAR(16) PRIMARY "
                                "KEY, PRINT_NAME VARCHAR(80), PRINT_TYPE VARCHAR(2))")));
    QVERIFY(exec(QStringLiteral("INSERT INTO T_PRINT_COPY VALUES ('A', 'P1', '一', 'M'), ('B', 'P2', '二', 'M')")));
    auto *q = new TQZQuery(m_window);
    q->SetTableName(QStringLiteral("T_PRINT_COPY"));
    q->setSql(QStringLiteral("SELECT * FROM T_PRINT_COPY ORDER BY PRINT_ID"));
    q->setCachedUpdates(true);
    auto *update = new platform::UpdateSql(q);
    // Takes the column list from the catalogue table and the key from the last argument.
    // T_PRINT_COPY has to have the same columns, since just the table name is exchanged later.
    qz::SetupTableStatements(update, QStringLiteral("SYS_PRINT_NAME_TABLE"), {QStringLiteral("PRINT_ID")});
    // Guards the premise of the test: with all clauses on one line, replacing the complete first
    // line would also remove the SET and WHERE parts, or the column list of the insert.
    QVERIFY(!update->modifySql().contains(QLatin1Char('\n')));
    q->setUpdateObject(update);
    q->SetUpDateTable(true);
    q->OpenData();

    // Modify: SET and WHERE stay, so only the located row changes.
    QVERIFY(q->locate(QStringLiteral("PRINT_ID"), QStringLiteral("P1")));
    q->EditData();
    q->fieldByName("PRINT_NAME")->setText(QStringLiteral("改"));
    q->PostData();
    QVERIFY2(q->SaveDone(), qPrintable(m_presenter->texts().join(QLatin1Char('|'))));
    // Both rows are read in one text, with the inner SELECT fixing their order. Had the WHERE been
    // lost, the result would be P1改,P2改.
    QCOMPARE(value("SELECT group_concat(PRINT_ID || PRINT_NAME, ',') FROM (SELECT * FROM T_PRINT_COPY ORDER BY "
                   "PRINT_ID)"),
             QStringLiteral("P1改,P2二"));
    // Insert: the column list and values stay.
    q->AppendData();
    q->fieldByName("PRINT_ID")->setText(QStringLiteral("P3"));
    q->fieldByName("PRINT_INDEX")->setText(QStringLiteral("C"));
    q->fieldByName("PRINT_NAME")->setText(QStringLiteral("三"));
    q->PostData();
    QVERIFY(q->SaveDone());
    QCOMPARE(value("SELECT PRINT_INDEX || PRINT_NAME FROM T_PRINT_COPY WHERE PRINT_ID = 'P3'"), QStringLiteral("C三"));
    // Delete: the WHERE stays.
    QVERIFY(q->locate(QStringLiteral("PRINT_ID"), QStringLiteral("P2")));
    q->DeleteWithoutAsking = true;
    q->DeleteData();
    QVERIFY(q->SaveDone());
    // A lost WHERE would have emptied the table; P1 and P3 must survive.
    QCOMPARE(value("SELECT group_concat(PRINT_ID, ',') FROM (SELECT * FROM T_PRINT_COPY ORDER BY PRINT_ID)"),
             QStringLiteral("P1,P3"));
    QVERIFY(m_presenter->texts().isEmpty());
}

void TestQZQuery::newRecordWithAnExistingKeyIsRefused()
{
    TQZQuery *q = orders();
    q->OpenData();
    q->AppendData();
    q->fieldByName("ORDER_ID")->setText(QStringLiteral("A1"));
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("新的"));
    // Another window stored the same key meanwhile.
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("原来的")));
    q->PostData();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("数据库主键重复")});
    QVERIFY(!q->SaveDone());
    // The record stays in insertion with its input, which is why changing the key alone is enough
    // for the second save.
    QCOMPARE(q->state(), DataSet::State::Insert);
    QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER WHERE ORDER_ID = 'A1'"), QStringLiteral("原来的"));
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), QStringLiteral("1"));

    // With another key it saves.
    m_presenter->clear();
    q->fieldByName("ORDER_ID")->setText(QStringLiteral("A2"));
    q->PostData();
    QVERIFY(q->SaveDone());
    QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER WHERE ORDER_ID = 'A2'"), QStringLiteral("新的"));
}

void TestQZQuery::failedApplyIsNotSaveDoneAndEditsAgain()
{
    // Lets a repeated name fail inside the engine. No check data is set in this test, so nothing
    // stops the value before the write.
    QVERIFY(exec(QStringLiteral("CREATE UNIQUE INDEX T_ORDER_NAME ON T_ORDER (ORDER_NAME)")));
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    QVERIFY(addOrder(QStringLiteral("A2"), QStringLiteral("香蕉")));

    // Cached, no update object: posted and applied; the apply fails.
    TQZQuery *q = orders(false);
    int windowErrors = 0;
    // The window's own error handler has to be called too, and exactly once, in addition to the
    // exception that reaches the caller.
    q->events().updateError = [&](DataSet &, const platform::DatabaseError &, platform::UpdateKind) {
        ++windowErrors;
    };
    auto stamps = qz::newEditDataArray();
    stamps->append({QStringLiteral("EDIT_NAME"), QString(), QStringLiteral("王五")});
    q->SetEditData(stamps);
    q->OpenData();
    q->EditData();
    // EditData has just stamped 王五 here. Overwriting it makes a second stamping visible: if the
    // way back into editing ran the stamps again, this text would be lost.
    q->fieldByName("EDIT_NAME")->setText(QStringLiteral("改过"));
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("香蕉"));
    // Expects an exception and not just a message, as there is no update object and the error of
    // the apply is passed on.
    QVERIFY(raised([&] { q->PostData(); }));
    QVERIFY(!q->SaveDone());
    QCOMPARE(windowErrors, 1);
    // Back in editing without new stamps; nothing was written.
    QCOMPARE(q->state(), DataSet::State::Edit);
    QCOMPARE(q->fieldByName("EDIT_NAME")->text(), QStringLiteral("改过"));
    QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER WHERE ORDER_ID = 'A1'"), QStringLiteral("苹果"));
    // No row has this name, so the unique index accepts it. The record is still in editing, and
    // the save needs no new EditData.
    q->fieldByName("ORDER_NAME")->setText(QStringLiteral("梨"));
    q->PostData();
    QVERIFY(q->SaveDone());
    QCOMPARE(value("SELECT ORDER_NAME FROM T_ORDER WHERE ORDER_ID = 'A1'"), QStringLiteral("梨"));

    // Not cached: the post writes at once; a failing write is not SaveDone.
    TQZQuery *direct = orders(false);
    direct->setCachedUpdates(false);
    direct->OpenData();
    direct->EditData();
    // A2 still holds this name, so the write breaks the unique index again, this time within the
    // post itself.
    direct->fieldByName("ORDER_NAME")->setText(QStringLiteral("香蕉"));
    QVERIFY(raised([&] { direct->PostData(); }));
    QVERIFY(!direct->SaveDone());
    QCOMPARE(direct->state(), DataSet::State::Edit);
}

// ---- Deleting -----------------------------------------------------------------------

void TestQZQuery::deleteFailureKeepsRecordAndDetails_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("failingTable");
    QTest::addColumn<QString>("message"); // empty: the engine's error is passed on

    // Three ways of writing times two failing tables give six rows. A failure on the detail rows
    // has its own message in every mode, while a failure on the record has one only when it is
    // deleted by key.
    for (const char *mode : {"by key", "apply", "direct"}) {
        QTest::addRow("%s, detail rows fail", mode) << mode << "T_ORDER_LINE" << "订单明细删除过程发生错误";
        QTest::addRow("%s, record fails", mode)
            << mode << "T_ORDER" << (qstrcmp(mode, "by key") == 0 ? "数据删除过程发生错误" : "");
    }
}

void TestQZQuery::deleteFailureKeepsRecordAndDetails()
{
    QFETCH(QString, mode);
    QFETCH(QString, failingTable);
    QFETCH(QString, message);
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    QVERIFY(addOrder(QStringLiteral("A2"), QStringLiteral("香蕉")));
    QVERIFY(addLine(QStringLiteral("A1"), QStringLiteral("螺丝")));
    QVERIFY(addLine(QStringLiteral("A1"), QStringLiteral("螺母")));
    // The trigger makes each row deletion on the chosen table fail with an engine error until it
    // is dropped. It fires per row, so the table needs a matching row for the failure to happen.
    QVERIFY(exec(QStringLiteral("CREATE TRIGGER KEEP BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'kept'); END")
                     .arg(failingTable)));

    // Only the mode by key has an update object. The mode named apply goes through cached updates,
    // and the direct mode below switches the cache off.
    TQZQuery *q = orders(mode == QLatin1String("by key"));
    if (mode == QLatin1String("direct"))
        q->setCachedUpdates(false);
    // The detail table, the field that links it to the record, and the caption used in its error
    // message: 订单明细 is what the expected text for a failing detail table begins with.
    q->SetDetailTable(QStringLiteral("T_ORDER_LINE"));
    q->SetKeyValue(QStringLiteral("ORDER_ID"));
    q->SetDetailDError(QStringLiteral("订单明细"));
    TQZQuery *detail = lines(q);
    // Leaves the link in one direction: the master still knows its detail and can refresh it, but
    // the detail no longer consults the master.
    detail->SetQyMaster(nullptr);
    // What the window's before-delete handler writes goes with the record.
    QVERIFY(exec(QStringLiteral("INSERT INTO T_CLIENT (CLIENT_ID, CLIENT_NAME) VALUES ('A1', '王一')")));
    // Deletes a client row keyed by the order id, through the same connection as the query. The
    // count of clients later shows whether this write was undone together with the failed delete.
    q->events().beforeDelete = [](DataSet &record) {
        exec(QStringLiteral("DELETE FROM T_CLIENT WHERE CLIENT_ID = ?"), {record.fieldByName("ORDER_ID")->text()});
    };
    q->OpenData();
    detail->OpenData();
    QCOMPARE(detail->recordCount(), 2);

    const bool wasAbort = aborted([&] {
        // Engine errors are swallowed here so that the surrounding helper returns true for an
        // abort alone. The two outcomes are then told apart by wasAbort.
        try {
            q->DeleteData();
        } catch (const platform::EngineError &) {
            // passed on to the application error handler
        }
    });
    QCOMPARE(wasAbort, !message.isEmpty());
    QStringList expected{QStringLiteral("请确认是否删除 ?")};
    if (!message.isEmpty())
        expected << message;
    QCOMPARE(m_presenter->texts(), expected);
    QVERIFY(!q->SaveDone());
    // Nothing is deleted, and the record is still current in the window.
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), QStringLiteral("2"));
    // In the cases where the record itself fails, the detail rows were deletable, so the count of
    // two means that their removal was rolled back.
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER_LINE"), QStringLiteral("2"));
    QCOMPARE(value("SELECT COUNT(*) FROM T_CLIENT"), QStringLiteral("1"));
    QCOMPARE(q->recordCount(), 2);
    QCOMPARE(q->fieldByName("ORDER_ID")->text(), QStringLiteral("A1"));
    // The detail has to be open with both rows again after the failure, not closed or emptied on
    // behalf of a delete that did not happen.
    QVERIFY(detail->isActive());
    QCOMPARE(detail->recordCount(), 2);

    // Once the table lets go, the same delete goes through.
    QVERIFY(exec(QStringLiteral("DROP TRIGGER KEEP")));
    m_presenter->clear();
    // Repeating the delete shows that the failed attempt left no open transaction, pending change
    // or flag behind that would block the next one.
    q->DeleteData();
    QVERIFY(q->SaveDone());
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER_LINE"), QStringLiteral("0"));
    QCOMPARE(value("SELECT COUNT(*) FROM T_CLIENT"), QStringLiteral("0"));
    QCOMPARE(q->recordCount(), 1);
}

void TestQZQuery::deleteRemovesRecordAndDetails()
{
    QVERIFY(addOrder(QStringLiteral("O'Brien"), QStringLiteral("苹果")));
    // An order and a line under the key O catch a key cut at its quote, both in the delete of the
    // record and in that of its detail rows.
    QVERIFY(addOrder(QStringLiteral("O"), QStringLiteral("香蕉")));
    QVERIFY(addLine(QStringLiteral("O'Brien"), QStringLiteral("螺丝")));
    QVERIFY(addLine(QStringLiteral("O"), QStringLiteral("螺母")));
    TQZQuery *q = orders();
    q->SetDetailTable(QStringLiteral("T_ORDER_LINE"));
    q->SetKeyValue(QStringLiteral("ORDER_ID"));
    q->OpenData();
    QVERIFY(q->locate(QStringLiteral("ORDER_ID"), QStringLiteral("O'Brien")));
    q->DeleteData();
    QVERIFY(q->SaveDone());
    // OldValues keeps the values of the record just deleted, in column order, so index 0 is
    // ORDER_ID. Callers can still learn which record went although it is no longer in the set.
    QCOMPARE(q->OldValues().value(0), QStringLiteral("O'Brien"));
    QCOMPARE(value("SELECT ORDER_ID FROM T_ORDER"), QStringLiteral("O"));
    QCOMPARE(value("SELECT ORDER_ID FROM T_ORDER_LINE"), QStringLiteral("O"));
    QCOMPARE(q->recordCount(), 1);
    QVERIFY(!q->updatesPending());

    // A detail table without the key field is refused before anything goes.
    q->SetKeyValue(QString());
    m_presenter->clear();
    QVERIFY(aborted([&] { q->DeleteData(); }));
    // The question comes first and the missing key field is noticed after the Yes, but before
    // anything is deleted.
    QCOMPARE(m_presenter->texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), QStringLiteral("没有KeyValue 属性")}));
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), QStringLiteral("1"));
    QCOMPARE(q->recordCount(), 1);
}

void TestQZQuery::deleteWithoutAskingWorksOnce()
{
    QVERIFY(addOrder(QStringLiteral("A1")));
    QVERIFY(addOrder(QStringLiteral("A2")));
    TQZQuery *q = orders();
    q->OpenData();
    q->DeleteWithoutAsking = true;
    q->DeleteData();
    QVERIFY(m_presenter->texts().isEmpty());
    // The flag is used up by one delete. Left on, it would silently remove the next record as
    // well.
    QVERIFY(!q->DeleteWithoutAsking);
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), QStringLiteral("1"));

    // The next delete asks again; No keeps the record.
    m_presenter->answers = {QMessageBox::No};
    // A No ends in the silent abort, so code after DeleteData in the caller does not run as if the
    // record were gone.
    QVERIFY(aborted([&] { q->DeleteData(); }));
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    QVERIFY(!q->SaveDone());
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), QStringLiteral("1"));
    QCOMPARE(q->recordCount(), 1);

    // An empty data set stops silently.
    m_presenter->clear();
    q->DeleteWithoutAsking = true;
    // Removes the last row without a question. The second call then finds an empty set and aborts
    // before it would ask, even though the flag is already used up.
    q->DeleteData();
    QVERIFY(aborted([&] { q->DeleteData(); }));
    QVERIFY(m_presenter->texts().isEmpty());
}

void TestQZQuery::deleteOfARowChangedElsewhere_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<bool>("statusGuard"); // ActiveStatus: only "未审核" may be deleted
    QTest::addColumn<bool>("cached");
    QTest::addColumn<bool>("refused");
    const char *verify = "UPDATE T_ORDER SET STATUS = '已审核' WHERE ORDER_ID = 'A1'";
    QTest::newRow("verified elsewhere") << verify << true << true << true;
    QTest::newRow("verified elsewhere, written at once") << verify << true << false << true;
    // A status emptied to NULL is not the 未审核 the window read, so it blocks the delete like any
    // other status.
    QTest::newRow("status emptied elsewhere")
        << "UPDATE T_ORDER SET STATUS = NULL WHERE ORDER_ID = 'A1'" << true << true << true;
    // With the guard off the status plays no part in the decision, and the delete goes through
    // although the stored status has changed.
    QTest::newRow("verified elsewhere, no status guard") << verify << false << true << false;
    // Unlike a save, a guarded delete compares the status alone, as there are no old values it
    // could write back over the note.
    QTest::newRow("note changed elsewhere")
        << "UPDATE T_ORDER SET NOTE = '加急' WHERE ORDER_ID = 'A1'" << true << true << false;
    // A row already gone counts as a successful delete: the user wanted it removed, and its
    // remaining detail rows are still cleared away.
    QTest::newRow("deleted elsewhere") << "DELETE FROM T_ORDER WHERE ORDER_ID = 'A1'" << true << true << false;
}

// A delete guarded by the status acts on the status stored, not on the one
// the window still shows: a record another window verified since stays,
// with its detail rows and what the before-delete handler would write.
void TestQZQuery::deleteOfARowChangedElsewhere()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, statusGuard);
    QFETCH(bool, cached);
    QFETCH(bool, refused);
    QVERIFY(addOrder(QStringLiteral("A1"), QStringLiteral("苹果")));
    QVERIFY(addOrder(QStringLiteral("A2"), QStringLiteral("香蕉")));
    QVERIFY(addLine(QStringLiteral("A1"), QStringLiteral("螺丝")));
    QVERIFY(exec(QStringLiteral("INSERT INTO T_CLIENT (CLIENT_ID, CLIENT_NAME) VALUES ('A1', '王一')")));
    TQZQuery *q = orders();
    q->setCachedUpdates(cached);
    q->SetActiveStatus(statusGuard);
    q->SetStatusEditValue(QStringLiteral("未审核"));
    q->SetDetailTable(QStringLiteral("T_ORDER_LINE"));
    q->SetKeyValue(QStringLiteral("ORDER_ID"));
    q->events().beforeDelete = [](DataSet &record) {
        exec(QStringLiteral("DELETE FROM T_CLIENT WHERE CLIENT_ID = ?"), {record.fieldByName("ORDER_ID")->text()});
    };
    q->OpenData();
    QCOMPARE(q->fieldByName("ORDER_ID")->text(), QStringLiteral("A1"));
    // The window goes on showing 未审核, which is in the edit list, so the guard on the displayed
    // status lets the delete start. Only a look at the stored row can stop it.
    QVERIFY(exec(elsewhere));
    const QString rows = value("SELECT COUNT(*) FROM T_ORDER");

    const bool wasAbort = aborted([&] { q->DeleteData(); });
    QCOMPARE(wasAbort, refused);
    QCOMPARE(q->SaveDone(), !refused);
    if (!refused) {
        QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
        QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER WHERE ORDER_ID = 'A1'"), QStringLiteral("0"));
        QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER_LINE"), QStringLiteral("0"));
        QCOMPARE(q->recordCount(), 1);
        return;
    }
    // The stored status is examined after the user has confirmed, which also covers changes made
    // while the question was on screen.
    QCOMPARE(m_presenter->texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), kChangedElsewhere}));
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER"), rows);
    QCOMPARE(value("SELECT COUNT(*) FROM T_ORDER_LINE"), QStringLiteral("1"));
    // The client row must still be there: what the before-delete handler writes may not outlast a
    // refused delete.
    QCOMPARE(value("SELECT COUNT(*) FROM T_CLIENT"), QStringLiteral("1"));
    QCOMPARE(q->recordCount(), 2);
    QCOMPARE(q->fieldByName("ORDER_ID")->text(), QStringLiteral("A1"));
    QVERIFY(!q->updatesPending());
}

// ---- Verification and opening ----------------------------------------------------------

void TestQZQuery::verifyRecord()
{
    TQZQuery *q = orders();
    q->OpenData();
    q->VerifyRecord(QStringLiteral("已审核")); // empty: nothing happens
    QVERIFY(!q->SaveDone());
    QCOMPARE(q->state(), DataSet::State::Browse);

    QVERIFY(addOrder(QStringLiteral("A1")));
    // The order was inserted behind the query's back, so the set is closed and opened again to
    // read it.
    q->CloseData();
    q->SetActiveStatus(true);
    q->SetStatusEditValue(QStringLiteral("未审核"));
    q->OpenData();
    q->VerifyRecord(QStringLiteral("已审核"));
    QVERIFY(q->SaveDone());
    QVERIFY(!q->ProgramChange);
    QCOMPARE(q->state(), DataSet::State::Browse);
    // Verification has to leave the controls enabled again, or the window would stop following the
    // data set.
    QVERIFY(!q->controlsDisabled());
    // The name and date come from the UserName and WorkDate set in orders, not from the clock or
    // the login of the machine.
    QCOMPARE(value("SELECT STATUS || '|' || VERIFY_NAME || '|' || VERIFY_DATE FROM T_ORDER"),
             QStringLiteral("已审核|张三|2024-05-17"));
    QVERIFY(m_presenter->texts().isEmpty());
}

void TestQZQuery::openDataAndFieldDescriptors()
{
    QVERIFY(addOrder(QStringLiteral("A1")));
    QVERIFY(addOrder(QStringLiteral("A2")));
    TQZQuery *q = orders();
    int scrolls = 0;
    int opens = 0;
    // Both handlers count their calls, so that a repeated or missing notification shows up as a
    // number.
    q->events().afterScroll = [&](DataSet &) { ++scrolls; };
    q->events().afterOpen = [&](DataSet &) { ++opens; };
    auto fields = qz::newFieldsDataArray();
    qz::TFieldsData id;
    id.FieldName = QStringLiteral("ORDER_ID");
    id.DisplayName = QStringLiteral("订单编号");
    id.DisplayWidth = 16;
    // No width is given for this numeric column, and the test expects it to end up 13 wide.
    qz::TFieldsData amount;
    amount.FieldName = QStringLiteral("AMOUNT");
    amount.DisplayName = QStringLiteral("金额");
    amount.FieldType = QStringLiteral("N");
    qz::TFieldsData note;
    note.FieldName = QStringLiteral("NOTE");
    note.Visible = false;
    qz::TFieldsData removed;
    removed.FieldName = QStringLiteral("SIGN_DAY");
    // A width of -1 overrides the visibility: the column stays visible with width 0 although
    // Visible is false. NOTE has no such width and is hidden in the normal way.
    removed.DisplayWidth = -1;
    removed.Visible = false;
    *fields << id << amount << note << removed;
    q->SetFieldsData(fields);

    q->OpenData();
    // The window hears of the current record once, not during the opening.
    QCOMPARE(opens, 1);
    QCOMPARE(scrolls, 1);
    QCOMPARE(q->fieldByName("ORDER_ID")->displayLabel(), QStringLiteral("订单编号"));
    QCOMPARE(q->fieldByName("ORDER_ID")->displayWidth(), 16);
    QCOMPARE(q->fieldByName("AMOUNT")->displayWidth(), 13);
    QVERIFY(q->fieldByName("AMOUNT")->isVisible());
    QVERIFY(!q->fieldByName("NOTE")->isVisible());
    QVERIFY(q->fieldByName("SIGN_DAY")->isVisible());
    QCOMPARE(q->fieldByName("SIGN_DAY")->displayWidth(), 0);
    QVERIFY(!q->fieldByName("STATUS")->isVisible()); // no descriptor

    // Open already: no reopening, the handler runs again.
    q->next();
    // On an open set this keeps the current row A2 and just runs the scroll handler again, so the
    // count goes from 1 to 2 with next and to 3 here.
    q->OpenData();
    QCOMPARE(opens, 1);
    QCOMPARE(scrolls, 3); // next() and OpenData
    QCOMPARE(q->fieldByName("ORDER_ID")->text(), QStringLiteral("A2"));
    QVERIFY(q->GetActive());

    // A statement that cannot run.
    q->CloseData();
    QVERIFY(!q->Active());
    q->setSql(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
    QVERIFY(aborted([&] { q->OpenData(); }));
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("数据库操作过程发生错误")});
    QVERIFY(!q->isActive());
    // Opening holds the controls back, and the failing path has to release them too. Otherwise the
    // window would stay frozen after an SQL error.
    QVERIFY(!q->controlsDisabled());
    QCOMPARE(scrolls, 3);
}

void TestQZQuery::gridsFollowEditingAndCurrentRowStays()
{
    QVERIFY(addOrder(QStringLiteral("A1")));
    QVERIFY(addOrder(QStringLiteral("A2")));
    QVERIFY(addOrder(QStringLiteral("A3")));
    TQZQuery *q = orders();
    auto *ds = new TQZDataSource(q, m_window);
    auto *grid = new TQZNDBGrid(m_window);
    auto *pinned = new TQZNDBGrid(m_window);
    // A tag of 1 exempts a grid from being disabled while a record is edited, as the check on this
    // grid below shows.
    qz::setTag(pinned, 1);
    grid->setDataSource(ds);
    q->SetDBNGride(grid);
    q->SetQZDS(ds);
    q->OpenData();
    QVERIFY(grid->LayoutApplied());
    QVERIFY(grid->SetColWidthChange());
    // Positions count from 0, so this is A2. Starting in the middle lets the check after the save
    // notice a jump to the first or the last row.
    q->moveTo(1);

    q->EditData();
    QVERIFY(!grid->isEnabled());
    // Swaps the grid in the middle of the edit and updates by hand, since no change of state
    // occurs that would do it. The first grid must be put back before PostData, because the save
    // enables whichever grid is set at that moment.
    q->SetDBNGride(pinned);
    q->UpdateGridsEnabled();
    QVERIFY(pinned->isEnabled());
    q->SetDBNGride(grid);
    q->fieldByName("NOTE")->setText(QStringLiteral("x"));
    q->PostData();
    QVERIFY(grid->isEnabled());
    QCOMPARE(q->fieldByName("ORDER_ID")->text(), QStringLiteral("A2"));

    q->AppendData();
    QVERIFY(!grid->isEnabled());
    q->CancelData();
    QVERIFY(grid->isEnabled());
    // Cancelling removes the unsaved record from the set, so the three stored rows remain.
    QCOMPARE(q->recordCount(), 3);

    q->CloseData();
    // Closing resets the mark, so the next opening lays out the columns again.
    QVERIFY(!grid->LayoutApplied());
}

// Supplies main with the application object that the widgets need. The moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestQZQuery)
#include "tst_qzquery.moc"
