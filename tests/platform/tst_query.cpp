// Queries on a real SQLite database: types from declared columns, bound
// parameters, reading in blocks, surviving writes and rollbacks elsewhere,
// live and cached writing through update objects, engine error codes,
// master/detail.

#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Readers.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"
#include "support/TempDataRoot.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

using namespace platform;

namespace {
const QString Db = QStringLiteral("QZCardDatabase");

// A failing statement ends the whole test program through qFatal, so broken setup cannot pass for
// a test result. The statement runs on the program's own connection, so between the start and end
// of a Transaction it belongs to that transaction.
void exec(const QString &sql)
{
    QSqlQuery q(Database::connection(Db));
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// Gives the first column of the first row. A failed statement and an empty result both give an
// invalid QVariant, which toInt() turns into 0.
QVariant scalar(const QString &sql)
{
    QSqlQuery q(Database::connection(Db));
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

// Rows keep the order the SQL gives them, so a caller expecting several rows needs an ORDER BY to
// compare against a fixed list. A statement that fails yields the same empty list as one without
// rows.
QStringList column(const QString &sql)
{
    QStringList out;
    QSqlQuery q(Database::connection(Db));
    q.exec(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The update object of table ITEMS, keyed by the old ITEM_ID.
UpdateSql *itemsUpdate(QObject *parent)
{
    // The three statements go in as update, insert, delete. A plain parameter takes the field's
    // new value and one with OLD_ the value the database still has, so a changed ITEM_ID is
    // written while the WHERE still finds the row.
    return new UpdateSql(
        QStringLiteral("UPDATE ITEMS SET ITEM_ID = :ITEM_ID, NAME = :NAME, PRICE = :PRICE WHERE ITEM_ID = :OLD_ITEM_ID"),
        QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME, PRICE) VALUES (:ITEM_ID, :NAME, :PRICE)"),
        QStringLiteral("DELETE FROM ITEMS WHERE ITEM_ID = :OLD_ITEM_ID"), parent);
}
} // namespace

// One database serves all tests, while init() gives each of them fresh, empty tables. A test may
// leave rows or even a changed ITEMS behind, but it must leave the database open under Db, which
// is why the tests that close it open it again before they end.
class TestQuery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void fieldTypesFromDeclaredColumns();
    void fieldTypeOfDeclaration_data();
    void fieldTypeOfDeclaration();
    void columnTypeProviderDecidesFirst();
    void parametersAreBoundByValue();
    void readsOnlyTheBlocksAsked();
    void textsAndBytesOfEveryLengthReadBack_data();
    void textsAndBytesOfEveryLengthReadBack();
    void manyLongRowsReadBackInOrder();
    void rowTextsAreTheFieldsTexts();
    void openQuerySurvivesWritesAndRollbacksElsewhere();
    void queryInsideTransactionSeesItsRows();
    void livePostWritesAtOnceInTransaction();
    void valuesTheColumnsCannotHoldAreRefused();
    void failedLivePostWritesNothingAndStaysInInsert();
    void cachedUpdatesApplyInOneTransaction();
    void oldParametersTakeOldValues();
    void writeThatFindsNoRowIsRecordChanged();
    void uniqueViolationIsKeyViolation_data();
    void uniqueViolationIsKeyViolation();
    void cacheOnlyNeverWrites();
    void writesByPrimaryKeyWithoutUpdateObject();
    void joinWithoutWriterIsReadOnly();
    void detailFollowsMaster();
    void execSqlRunsStatementsWithParameters();
    void fieldsAreLaidOutBeforeTheQueryIsActive();
    void closingTheDatabaseUnderAnOpenQuery();
    void statementsStayPreparedForTheNextOpening();
    void journalModeIsAskedOncePerOpeningOfTheDatabase();

private:
    // Held by pointer so that the folder is made in initTestCase() and let go at a chosen moment,
    // after the database in it is closed.
    std::unique_ptr<TempDataRoot> m_root;
};

void TestQuery::initTestCase()
{
    m_root = std::make_unique<TempDataRoot>();
    QString error;
    // When this check fails, Qt Test runs none of the test functions, so they can rely on an open
    // database.
    QVERIFY2(Database::open(Db, m_root->dataFolder(), QStringLiteral("qzcard.sqlite"), &error), qPrintable(error));
}

void TestQuery::cleanupTestCase()
{
    // The database file lies in the folder that m_root holds, so the connection is closed before
    // the folder is given up.
    Database::close(Db);
    m_root.reset();
}

void TestQuery::init()
{
    // The tables are dropped rather than emptied, because a test may have replaced one:
    // statementsStayPreparedForTheNextOpening() leaves an ITEMS with three columns.
    exec(QStringLiteral("DROP TABLE IF EXISTS ITEMS"));
    exec(QStringLiteral("DROP TABLE IF EXISTS REGIONS"));
    exec(QStringLiteral("DROP TABLE IF EXISTS MEMBERS"));
    exec(QStringLiteral("CREATE TABLE ITEMS (ITEM_ID VARCHAR(8) NOT NULL PRIMARY KEY, NAME VARCHAR(20), "
                        "PRICE REAL, CREATE_DATE VARCHAR(10), EDIT_TIME VARCHAR(19), QTY INTEGER, NOTE TEXT, PICTURE BLOB)"));
    // A second way to a duplicate besides the primary key. SQLite treats NULLs in a unique index
    // as different from each other, so tests can insert many rows without a NAME.
    exec(QStringLiteral("CREATE UNIQUE INDEX UX_ITEMS_NAME ON ITEMS (NAME)"));
    exec(QStringLiteral("CREATE TABLE REGIONS (REGION_ID VARCHAR(4) PRIMARY KEY, REGION_NAME VARCHAR(20))"));
    exec(QStringLiteral("CREATE TABLE MEMBERS (MEMBER_ID VARCHAR(8) PRIMARY KEY, REGION_ID VARCHAR(4), NAME VARCHAR(20))"));
}

void TestQuery::fieldTypesFromDeclaredColumns()
{
    exec(QStringLiteral("INSERT INTO ITEMS VALUES ('A1', '茶杯', 12.5, '2024-03-01', '2024-03-01 08:30:00', 3, '备注', x'424D')"));
    Query q;
    // AMOUNT and N are expressions and have no declared type, so their expected types cannot come
    // from a column declaration. COUNT(*) also makes the result a single row, and the plain
    // columns take their values from the one row inserted.
    q.setSql(QStringLiteral("SELECT I.*, PRICE * QTY AS AMOUNT, COUNT(*) AS N FROM ITEMS I"));
    q.open();
    struct Expect {
        const char *name;
        FieldType type;
        int size;
        const char *text;
    };
    // CREATE_DATE and EDIT_TIME are declared VARCHAR(10) and VARCHAR(19), yet are expected as date
    // and date-time with size 0: name and size decide together. AMOUNT is 12.5 * 3 = 37.5, and the
    // bytes 42 4D of PICTURE read as "BM".
    const Expect expected[] = {
        {"ITEM_ID", FieldType::String, 8, "A1"},
        {"NAME", FieldType::String, 20, "茶杯"},
        {"PRICE", FieldType::Float, 0, "12.5"},
        {"CREATE_DATE", FieldType::Date, 0, "2024-03-01"},
        {"EDIT_TIME", FieldType::DateTime, 0, "2024-03-01 08:30:00"},
        {"QTY", FieldType::Integer, 0, "3"},
        {"NOTE", FieldType::Memo, 0, "备注"},
        {"PICTURE", FieldType::Blob, 0, "BM"},
        {"AMOUNT", FieldType::Float, 0, "37.5"},
        {"N", FieldType::Integer, 0, "1"},
    };
    QCOMPARE(q.fieldCount(), int(std::size(expected)));
    for (const Expect &e : expected) {
        Field *f = q.fieldByName(QString::fromLatin1(e.name));
        QCOMPARE(f->type(), e.type);
        QCOMPARE(f->size(), e.size);
        QCOMPARE(f->text(), QString::fromUtf8(e.text));
    }
    QCOMPARE(q.fieldByName("CREATE_DATE")->toDate(), QDate(2024, 3, 1));
    QCOMPARE(q.fieldByName("NAME")->originTable(), QStringLiteral("ITEMS"));
    QVERIFY(q.fieldByName("PRICE")->alignment() & Qt::AlignRight);
    // The owner can set a field's type after opening.
    q.fieldByName("CREATE_DATE")->setType(FieldType::String);
    QCOMPARE(q.fieldByName("CREATE_DATE")->type(), FieldType::String);
}

void TestQuery::fieldTypeOfDeclaration_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    // Neither the lower case nor the spaces inside the parentheses may disturb the reading of the
    // size.
    QTest::newRow("sized text") << "CODE" << "varchar( 12 )" << int(FieldType::String) << 12;
    QTest::newRow("signed size is no size") << "CODE" << "CHAR ( +7 )" << int(FieldType::String) << 0;
    // The number exceeds the largest int, 2147483647. The size must then be 0, meaning none, and
    // not some wrapped value.
    QTest::newRow("size beyond an int") << "CODE" << "VARCHAR(99999999999)" << int(FieldType::String) << 0;
    QTest::newRow("text without size") << "NOTE" << " Text " << int(FieldType::Memo) << 0;
    QTest::newRow("unknown type keeps its size") << "CODE" << "WORD(6)" << int(FieldType::String) << 6;
    QTest::newRow("date by name") << "EDIT_DATE" << "VARCHAR(10)" << int(FieldType::Date) << 0;
    QTest::newRow("date by whole name") << "Date" << "VARCHAR(10)" << int(FieldType::Date) << 0;
    QTest::newRow("date field n") << "DATE_FIELD3" << "VARCHAR(10)" << int(FieldType::Date) << 0;
    // UPDATE ends in the letters DATE without a separator before them, so it stays text and keeps
    // its size 10. EDIT_DATE above has the underscore and becomes a date.
    QTest::newRow("date inside a word is text") << "UPDATE" << "VARCHAR(10)" << int(FieldType::String) << 10;
    // The name alone is not enough: only together with size 10 does it make a date, so 12 leaves a
    // String of 12.
    QTest::newRow("date of another size is text") << "EDIT_DATE" << "VARCHAR(12)" << int(FieldType::String) << 12;
    QTest::newRow("field without number is text") << "DATE_FIELD" << "VARCHAR(10)" << int(FieldType::String) << 10;
    // Unlike DATE, the ending TIME needs no separator before it; here it goes with size 19.
    QTest::newRow("date-time by name") << "SENDTIME" << "VARCHAR(19)" << int(FieldType::DateTime) << 0;
    QTest::newRow("date-time field n") << "XDATE_FIELD12" << "VARCHAR(19)" << int(FieldType::DateTime) << 0;
    QTest::newRow("integer") << "QTY" << "BIGINT" << int(FieldType::Integer) << 0;
    // POINT contains the letters INT, just as BIGINT does, and that match wins. SQLite's own
    // affinity rules treat such a type name the same way.
    QTest::newRow("point is integer before float") << "P" << "POINT" << int(FieldType::Integer) << 0;
    QTest::newRow("decimal") << "AMOUNT" << "DECIMAL(15,2)" << int(FieldType::Float) << 0;
    QTest::newRow("money") << "AMOUNT" << "MONEY" << int(FieldType::Float) << 0;
    QTest::newRow("blob") << "PICTURE" << "image" << int(FieldType::Blob) << 0;
    QTest::newRow("boolean") << "FLAG" << "BOOLEAN" << int(FieldType::Boolean) << 0;
    QTest::newRow("timestamp") << "AT" << "TIMESTAMP" << int(FieldType::DateTime) << 0;
    QTest::newRow("date type") << "AT" << "DATE" << int(FieldType::Date) << 0;
    QTest::newRow("memo") << "AT" << "MEMO" << int(FieldType::Memo) << 0;
    // The part before the underscore may be in any script; the ending _DATE with size 10 still
    // decides.
    QTest::newRow("name in Chinese") << "日期_DATE" << "VARCHAR(10)" << int(FieldType::Date) << 0;
    // CHAR and an unknown type name both give String, so what this row pins down is that the size
    // 5 is still found behind letters outside ASCII.
    QTest::newRow("type in full-width letters") << "CODE" << "ＣＨＡＲ(5)" << int(FieldType::String) << 5;
}

void TestQuery::fieldTypeOfDeclaration()
{
    QFETCH(QString, column);
    QFETCH(QString, declared);
    QFETCH(int, type);
    QFETCH(int, size);
    // A table of its own per row: a reading connection kept from before
    // would still know an earlier table of the same name.
    static int tables = 0;
    // The counter is static and goes on through all data rows, giving TYPED_1, TYPED_2 and so on.
    // init() does not drop these tables, so a repeated name would make the CREATE TABLE fail.
    const QString table = QStringLiteral("TYPED_%1").arg(++tables);
    // The column name is quoted because one of the rows uses UPDATE, an SQL keyword. The
    // declaration stays unquoted so that SQLite takes it as the column's type.
    exec(QStringLiteral("CREATE TABLE %1 (\"%2\" %3)").arg(table, column, declared));
    Query q;
    q.setSql(QStringLiteral("SELECT * FROM %1").arg(table));
    q.open();
    // The table has no rows, so type and size can come only from the column's name and
    // declaration, not from a stored value.
    QCOMPARE(q.fieldCount(), 1);
    QCOMPARE(int(q.field(0)->type()), type);
    QCOMPARE(q.field(0)->size(), size);
}

void TestQuery::columnTypeProviderDecidesFirst()
{
    // The provider is asked with table and column name; nullopt leaves the decision to the
    // built-in rules. By those rules CREATE_DATE would be a Date of size 0, so String with size 10
    // shows that the provider was heard first, while PRICE falls through and stays Float.
    Query::setColumnTypeProvider([](const QString &table, const QString &column) -> std::optional<ColumnTypeInfo> {
        if (table == QLatin1String("ITEMS") && column == QLatin1String("CREATE_DATE"))
            return ColumnTypeInfo{FieldType::String, 10};
        return std::nullopt;
    });
    Query q;
    q.setSql(QStringLiteral("SELECT CREATE_DATE, PRICE FROM ITEMS"));
    q.open();
    // The provider is shared by all queries. It is taken away before the first check, because a
    // failing QCOMPARE returns at once and would leave it set for the tests that follow.
    Query::setColumnTypeProvider({});
    QCOMPARE(q.fieldByName("CREATE_DATE")->type(), FieldType::String);
    QCOMPARE(q.fieldByName("CREATE_DATE")->size(), 10);
    QCOMPARE(q.fieldByName("PRICE")->type(), FieldType::Float);
}

void TestQuery::parametersAreBoundByValue()
{
    exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME) VALUES ('A1', 'O''Brien'), ('A2', 'x')"));
    Query q;
    // The second condition holds a colon name inside a quoted text. It must be left alone as text,
    // so paramNames() lists NAME alone.
    q.setSql(QStringLiteral("SELECT ITEM_ID FROM ITEMS WHERE NAME = :NAME AND ':NOT_A_PARAM' <> ''"));
    QCOMPARE(q.paramNames(), QStringList({"NAME"}));
    q.setParam(QStringLiteral("name"), QStringLiteral("O'Brien"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName("ITEM_ID")->text(), QStringLiteral("A1"));
    q.close();
    // Pasted into the statement, this value would close the quoted text and make the condition
    // true for both rows. Bound as a value it is compared as one text, which no NAME equals.
    q.setParam(QStringLiteral("NAME"), QStringLiteral("x' OR '1'='1"));
    q.open();
    QCOMPARE(q.recordCount(), 0);
}

void TestQuery::readsOnlyTheBlocksAsked()
{
    {
        // One transaction around the thousand inserts spares a commit per row. The number is
        // padded to four digits, so the order by ITEM_ID is also the numeric order and QTY equals
        // the row index: row 50 is 'I0050' with QTY 50.
        Transaction t;
        for (int i = 0; i < 1000; ++i)
            exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, QTY) VALUES ('I%1', %1)").arg(i, 4, 10, QLatin1Char('0')));
        t.commit();
    }
    Query q;
    q.setFetchBlockSize(50);
    q.setSql(QStringLiteral("SELECT * FROM ITEMS ORDER BY ITEM_ID"));
    q.open();
    QCOMPARE(q.fetchedCount(), 50);
    QCOMPARE(q.rowsFetchedTotal(), qint64(50));
    QVERIFY(!q.allFetched());
    // Opening stands on row 0, so moving by 49 reaches row 49, the last of the first block. The
    // next step needs row 50 and brings in a second block, making 100 rows read.
    q.moveBy(49);
    QCOMPARE(q.fetchedCount(), 50); // the 50th row is still in the first block
    q.next();
    QCOMPARE(q.fetchedCount(), 100);
    QCOMPARE(q.fieldByName("QTY")->toInteger(), qint64(50));
    // The count is exact, so asking for it reads all remaining rows. From here on the query is
    // fully fetched, but the cursor stays on row 50.
    QCOMPARE(q.recordCount(), 1000);
    QVERIFY(q.allFetched());
    QCOMPARE(q.rowsFetchedTotal(), qint64(1000));
    QCOMPARE(q.currentRow(), 50); // counting does not move
}

void TestQuery::textsAndBytesOfEveryLengthReadBack_data()
{
    QTest::addColumn<int>("length");
    // Around the length kept in one byte, and a row bigger than a quarter
    // of the row store's chunk.
    for (int n : {0, 1, 254, 255, 256, 70000, 400000})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestQuery::textsAndBytesOfEveryLengthReadBack()
{
    QFETCH(int, length);
    // Byte lengths as given; a Chinese text of the length in characters
    // (three bytes each) beside it.
    const QString text = QString(length, QLatin1Char('x'));
    // In the same row the two texts differ in byte length: at 256 characters the plain one takes
    // 256 bytes and this one 768 in UTF-8, so mixing up characters and bytes would show.
    const QString wide = QString(length, QChar(u'文'));
    const QByteArray bytes(length, '\x7f');
    QSqlQuery ins(Database::connection(Db));
    // The wide text goes into EDIT_TIME although that is declared VARCHAR(19): SQLite does not
    // enforce declared lengths.
    ins.prepare(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME, NOTE, PICTURE, QTY, EDIT_TIME) VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < 3; ++i) {
        ins.addBindValue(QStringLiteral("I%1").arg(i));
        ins.addBindValue(QStringLiteral("N%1").arg(i));
        ins.addBindValue(text);
        ins.addBindValue(bytes);
        ins.addBindValue(i);
        ins.addBindValue(wide);
        QVERIFY2(ins.exec(), qPrintable(ins.lastError().text()));
    }
    Query q;
    q.setSql(QStringLiteral("SELECT ITEM_ID, NOTE, PICTURE, QTY, EDIT_TIME AS WIDE, NAME FROM ITEMS ORDER BY ITEM_ID"));
    // The post() further down must change the row in the cache alone and never reach the table.
    q.setCacheOnly(true);
    q.open();
    int row = 0;
    for (q.first(); !q.eof(); q.next(), ++row) {
        QCOMPARE(q.fieldByName("ITEM_ID")->value(), QVariant(QStringLiteral("I%1").arg(row)));
        // Read twice: the second read is the same value.
        for (int read = 0; read < 3; ++read) {
            QCOMPARE(q.fieldByName("NOTE")->value().toString(), text);
            QCOMPARE(q.fieldByName("PICTURE")->toBytes(), bytes);
            QCOMPARE(q.fieldByName("WIDE")->value().toString(), wide);
        }
        // QTY and NAME are selected after the long values, so they would show it if the end of a
        // long value were misjudged.
        QCOMPARE(q.fieldByName("QTY")->value(), QVariant(qlonglong(row)));
        QCOMPARE(q.fieldByName("NAME")->value(), QVariant(QStringLiteral("N%1").arg(row)));
    }
    QCOMPARE(row, 3);
    // A changed record is kept in the same form: its values read back, and
    // so do the other fields after it.
    q.first();
    q.edit();
    q.fieldByName("NOTE")->setValue(text + QStringLiteral("改"));
    q.post();
    QCOMPARE(q.fieldByName("NOTE")->value().toString(), text + QStringLiteral("改"));
    QCOMPARE(q.fieldByName("PICTURE")->toBytes(), bytes);
    QCOMPARE(q.fieldByName("NAME")->text(), QStringLiteral("N0"));
    // Rows 1 and 2 are read without leaving row 0, to show that the longer NOTE of the changed row
    // has not disturbed its neighbours.
    QCOMPARE(q.rowText(1, q.fieldByName("NAME")), QStringLiteral("N1"));
    QCOMPARE(q.rowValue(2, q.fieldByName("NOTE")).toString(), text);
}

void TestQuery::manyLongRowsReadBackInOrder()
{
    // Some megabytes of rows: they fill several chunks of the row store,
    // rows stop short of a chunk's end, and the later chunks are large ones.
    const int rows = 12000;
    {
        Transaction t;
        QSqlQuery ins(Database::connection(Db));
        ins.prepare(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NOTE, PRICE, QTY) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            ins.addBindValue(QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')));
            // Length and letter both change from row to row: row 27 holds 227 times 'b', row 28
            // holds 228 times 'c'. A row read from a neighbour's place therefore cannot look
            // right.
            ins.addBindValue(QString(200 + i % 300, QChar(u'a' + i % 26)));
            // Row 0 and each seventh row after it have no price, which mixes NULLs among the
            // values. Quarters are exact in binary, so the comparison below can ask for equality.
            ins.addBindValue(i % 7 ? QVariant(i / 4.0) : QVariant());
            ins.addBindValue(i);
            QVERIFY2(ins.exec(), qPrintable(ins.lastError().text()));
        }
        t.commit();
    }
    Query q;
    q.setSql(QStringLiteral("SELECT ITEM_ID, NOTE, PRICE, QTY FROM ITEMS ORDER BY ITEM_ID"));
    q.open();
    int i = 0;
    for (q.first(); !q.eof(); q.next(), ++i) {
        // The values are compared in one condition, and QFAIL names the row, which a bare value
        // mismatch among 12000 rows would not do.
        if (q.fieldByName("QTY")->value() != QVariant(qlonglong(i))
            || q.fieldByName("NOTE")->value() != QVariant(QString(200 + i % 300, QChar(u'a' + i % 26)))
            || q.fieldByName("PRICE")->value() != (i % 7 ? QVariant(i / 4.0) : QVariant()))
            QFAIL(qPrintable(QStringLiteral("row %1 reads back wrong").arg(i)));
    }
    QCOMPARE(i, rows);
    // Back over the rows already read.
    q.moveTo(rows / 2);
    QCOMPARE(q.fieldByName("ITEM_ID")->text(), QStringLiteral("R%1").arg(rows / 2, 5, 10, QLatin1Char('0')));
}

// A row's texts, read without moving to it, are the texts of its values,
// shown with and without display formats, whatever SQLite stored in the
// column; a row changed in the cache reads its new values.
void TestQuery::rowTextsAreTheFieldsTexts()
{
    exec(QStringLiteral("INSERT INTO ITEMS VALUES ('A1', '茶杯', 12.5, '2024-03-01', '2024-03-01 08:30:00', 1234, "
                        "'备注', x'424D')"));
    exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID) VALUES ('A2')"));
    // Values the columns' affinities leave as they came: a text in a REAL
    // and an INTEGER column, a real in an INTEGER column, bytes in texts.
    exec(QStringLiteral("INSERT INTO ITEMS VALUES ('A3', x'41', 'abc', '2024-3-1', 'x', 2.5, x'00', 'text')"));
    // SQLite turns the numbers for the text columns into texts, such as 42 into '42'. The 'n'
    // stays a text in the INTEGER column and the 12 a number in the BLOB column.
    exec(QStringLiteral("INSERT INTO ITEMS VALUES ('A4', 42, -0.1, 20240301, 7, 'n', 3, 12)"));
    exec(QStringLiteral("INSERT INTO ITEMS VALUES ('A5', '', 1e-7, '', '', -5, '', x'')"));
    Query q;
    q.setUpdateObject(itemsUpdate(&q));
    q.setCachedUpdates(true);
    q.setSql(QStringLiteral("SELECT * FROM ITEMS ORDER BY ITEM_ID"));
    q.open();
    QCOMPARE(q.recordCount(), 5);
    // Each cell is read in two ways that must agree: straight from the row by index, and by
    // fetching the value and letting the field form the text. The label says at which stage of the
    // test a difference arose.
    const auto compareAll = [&q](const char *when) {
        for (int row = 0; row < q.recordCount(); ++row)
            for (Field *f : q.fields()) {
                const QVariant v = q.rowValue(row, f);
                const QString where = QStringLiteral("%1, row %2, %3").arg(QLatin1String(when)).arg(row).arg(f->name());
                QVERIFY2(q.rowText(row, f) == f->textOf(v),
                         qPrintable(where + QStringLiteral(": ") + q.rowText(row, f)));
                QVERIFY2(q.rowDisplayText(row, f) == f->displayTextOf(v),
                         qPrintable(where + QStringLiteral(": ") + q.rowDisplayText(row, f)));
            }
    };
    compareAll("as read");
    QCOMPARE(q.rowText(2, q.fieldByName("PRICE")), QStringLiteral("abc"));
    QCOMPARE(q.rowText(0, q.fieldByName("QTY")), QStringLiteral("1234"));
    QCOMPARE(q.rowText(3, q.fieldByName("PRICE")), QStringLiteral("-0.1"));
    QCOMPARE(q.rowText(4, q.fieldByName("PRICE")), QStringLiteral("1E-7"));
    QCOMPARE(q.rowText(1, q.fieldByName("NAME")), QString());

    // The formats are set after all rows have been read and must still show at once. They change
    // the display text alone; the plain text of a cell stays as it was.
    q.fieldByName("PRICE")->setDisplayFormat(QStringLiteral("0.00"));
    q.fieldByName("QTY")->setDisplayFormat(QStringLiteral("#,##0"));
    q.fieldByName("CREATE_DATE")->setDisplayFormat(QStringLiteral("yyyy年m月d日"));
    compareAll("with formats");
    QCOMPARE(q.rowDisplayText(0, q.fieldByName("PRICE")), QStringLiteral("12.50"));
    QCOMPARE(q.rowDisplayText(0, q.fieldByName("QTY")), QStringLiteral("1,234"));
    QCOMPARE(q.rowDisplayText(0, q.fieldByName("CREATE_DATE")), QStringLiteral("2024年3月1日"));

    // A row changed in the cache, then left; the row being edited.
    q.moveTo(3);
    q.edit();
    q.fieldByName("NAME")->setText(QStringLiteral("改"));
    q.fieldByName("PRICE")->setValue(8.25);
    // Cached updates are on, so this stays in memory. Moving to the first row afterwards makes row
    // 3 an ordinary row again, read by index like the others.
    q.post();
    q.first();
    compareAll("after a change");
    QCOMPARE(q.rowText(3, q.fieldByName("NAME")), QStringLiteral("改"));
    QCOMPARE(q.rowDisplayText(3, q.fieldByName("PRICE")), QStringLiteral("8.25"));
    q.moveTo(4);
    q.edit();
    q.fieldByName("NAME")->setText(QStringLiteral("新"));
    // The edit is not posted yet, but reading the row by index already gives the new text. After
    // cancel() the same call gives the empty text that A5 was stored with.
    QCOMPARE(q.rowText(4, q.fieldByName("NAME")), QStringLiteral("新"));
    compareAll("while editing");
    q.cancel();
    QCOMPARE(q.rowText(4, q.fieldByName("NAME")), QString());
}

void TestQuery::openQuerySurvivesWritesAndRollbacksElsewhere()
{
    {
        Transaction t;
        for (int i = 0; i < 100; ++i)
            exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME) VALUES ('I%1', 'N%1')").arg(i, 3, 10, QLatin1Char('0')));
        t.commit();
    }
    Query q;
    // Ten of a hundred rows are read at opening, so the statement is still under way while the
    // writes below happen.
    q.setFetchBlockSize(10);
    q.setSql(QStringLiteral("SELECT ITEM_ID, NAME FROM ITEMS ORDER BY ITEM_ID"));
    q.open();
    QCOMPARE(q.fetchedCount(), 10);

    QSqlDatabase db = Database::connection(Db);
    // A write that is rolled back after changing the schema (a work table):
    // on the reading connection SQLite would abort the open statement.
    QVERIFY(db.transaction());
    exec(QStringLiteral("CREATE TABLE WORK_ROWS (A)"));
    exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME) VALUES ('Z1', 'Z1')"));
    QVERIFY(db.rollback());
    // A failing write (duplicate name) rolled back.
    QVERIFY(db.transaction());
    QSqlQuery failing(db);
    // N005 is already the name of I005, so the unique index refuses the row.
    QVERIFY(!failing.exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME) VALUES ('Z2', 'N005')")));
    QVERIFY(db.rollback());
    // A committed change, and another query's failed apply.
    exec(QStringLiteral("UPDATE ITEMS SET NAME = 'changed' WHERE ITEM_ID = 'I099'"));
    Query other;
    other.setSql(QStringLiteral("SELECT * FROM ITEMS WHERE ITEM_ID = 'I000'"));
    other.setCachedUpdates(true);
    UpdateSql *up = itemsUpdate(&other);
    other.setUpdateObject(up);
    other.open();
    other.edit();
    other.fieldByName("NAME")->setText(QStringLiteral("N001")); // duplicate
    other.post();
    // The edit renamed I000 to N001, the name of I001, so the write breaks the unique index and
    // the exception reaches the caller.
    QVERIFY_THROWS_EXCEPTION(EngineError, other.applyUpdates());

    // The open query reads on, unaffected.
    int n = 0;
    QStringList names;
    for (q.first(); !q.eof(); q.next()) {
        ++n;
        names << q.fieldByName("NAME")->text();
    }
    QCOMPARE(n, 100);
    QCOMPARE(names.first(), QStringLiteral("N000"));
    QCOMPARE(names.last(), QStringLiteral("N099")); // one consistent snapshot
    QVERIFY(!names.contains(QStringLiteral("Z1")));
    // Reopened, it sees the committed change.
    q.close();
    q.open();
    q.last();
    QCOMPARE(q.fieldByName("NAME")->text(), QStringLiteral("changed"));
}

void TestQuery::queryInsideTransactionSeesItsRows()
{
    Transaction t;
    // This row is not committed, so another connection would not see it. The query has to read on
    // the connection that holds the transaction.
    exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME) VALUES ('T1', 'inside')"));
    Query q;
    q.setFetchBlockSize(1);
    q.setSql(QStringLiteral("SELECT NAME FROM ITEMS"));
    q.open();
    QVERIFY(q.allFetched()); // read at once on the program's connection
    QCOMPARE(q.fieldByName("NAME")->text(), QStringLiteral("inside"));
    // The query is closed first, so that nothing is reading when the transaction is rolled back.
    q.close();
    t.rollback();
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ITEMS")).toInt(), 0);
}

void TestQuery::livePostWritesAtOnceInTransaction()
{
    Query q;
    UpdateSql *up = itemsUpdate(&q);
    q.setUpdateObject(up);
    q.setSql(QStringLiteral("SELECT ITEM_ID, NAME, PRICE FROM ITEMS"));
    q.open();
    // Neither cached updates nor cache-only mode is set, so each post() and the deleteRecord()
    // writes to the table by itself and leaves nothing pending.
    q.append();
    q.fieldByName("ITEM_ID")->setText(QStringLiteral("A1"));
    q.fieldByName("NAME")->setText(QStringLiteral("茶杯"));
    q.fieldByName("PRICE")->setValue(3.5);
    q.post();
    QCOMPARE(scalar(QStringLiteral("SELECT NAME FROM ITEMS WHERE ITEM_ID = 'A1'")).toString(), QStringLiteral("茶杯"));
    QCOMPARE(q.pendingCount(), 0);
    q.edit();
    q.fieldByName("PRICE")->setValue(4);
    q.post();
    QCOMPARE(scalar(QStringLiteral("SELECT PRICE FROM ITEMS WHERE ITEM_ID = 'A1'")).toDouble(), 4.0);
    // A successful write makes the new value the old one as well: 4 instead of 3.5. The next
    // change starts from what the table now holds.
    QCOMPARE(q.fieldByName("PRICE")->oldValue().toDouble(), 4.0);
    q.deleteRecord();
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ITEMS")).toInt(), 0);
    QVERIFY(q.isEmpty());
}

// A text longer than its declared column (in GBK bytes) and a number that
// is none are refused when set, in the field's words; the row keeps its
// values and saves as it was.
void TestQuery::valuesTheColumnsCannotHoldAreRefused()
{
    exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME, PRICE) VALUES ('A1', '茶杯', 3.5)"));
    Query q;
    q.setUpdateObject(itemsUpdate(&q));
    q.setSql(QStringLiteral("SELECT ITEM_ID, NAME, PRICE FROM ITEMS"));
    q.open();
    q.fieldByName("NAME")->setDisplayLabel(QStringLiteral("名称"));
    q.fieldByName("PRICE")->setDisplayLabel(QStringLiteral("单价"));
    q.edit();
    // Returns the message of the refusal, or an empty text when the value was accepted.
    auto refusal = [](Field *f, const QVariant &v) {
        try {
            f->setValue(v);
        } catch (const ConversionError &e) {
            return e.message();
        }
        return QString();
    };
    QCOMPARE(refusal(q.fieldByName("NAME"), QString(100000, QLatin1Char('x'))), QStringLiteral("名称是错误的数据"));
    // The ten Chinese characters take 20 bytes in GBK and just fit VARCHAR(20); the added 'a'
    // makes 21. Counted in characters, 11 would have fitted. The same text without the 'a' is
    // accepted below.
    QCOMPARE(refusal(q.fieldByName("NAME"), QStringLiteral("一二三四五六七八九十a")), QStringLiteral("名称是错误的数据"));
    QCOMPARE(refusal(q.fieldByName("PRICE"), QStringLiteral("nan")), QStringLiteral("单价是错误的数据"));
    QCOMPARE(refusal(q.fieldByName("PRICE"), QStringLiteral("inf")), QStringLiteral("单价是错误的数据"));
    QCOMPARE(refusal(q.fieldByName("NAME"), QStringLiteral("一二三四五六七八九十")), QString());
    // The refused values left the record in edit with what it had before, so the post saves the
    // accepted name and the old price 3.5.
    q.post();
    QCOMPARE(scalar(QStringLiteral("SELECT NAME FROM ITEMS WHERE ITEM_ID = 'A1'")).toString(),
             QStringLiteral("一二三四五六七八九十"));
    QCOMPARE(scalar(QStringLiteral("SELECT PRICE FROM ITEMS WHERE ITEM_ID = 'A1'")).toDouble(), 3.5);
}

void TestQuery::failedLivePostWritesNothingAndStaysInInsert()
{
    exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME) VALUES ('A1', 'a')"));
    Query q;
    UpdateSql *up = itemsUpdate(&q);
    q.setUpdateObject(up);
    q.setSql(QStringLiteral("SELECT ITEM_ID, NAME, PRICE FROM ITEMS"));
    q.open();
    q.append();
    // A1 is taken, so the insert breaks the primary key.
    q.fieldByName("ITEM_ID")->setText(QStringLiteral("A1"));
    q.fieldByName("NAME")->setText(QStringLiteral("b"));
    try {
        q.post();
        QFAIL("post did not fail");
    } catch (const EngineError &e) {
        QCOMPARE(e.errorCode(), int(EngineError::KeyViolation));
    }
    // The record stays in insert with everything typed so far. That is why setting a free key and
    // posting again is enough, without entering NAME a second time.
    QCOMPARE(q.state(), DataSet::State::Insert);
    QCOMPARE(q.fieldByName("NAME")->text(), QStringLiteral("b"));
    QCOMPARE(column(QStringLiteral("SELECT NAME FROM ITEMS")), QStringList({"a"}));
    q.fieldByName("ITEM_ID")->setText(QStringLiteral("A2"));
    q.post();
    QCOMPARE(column(QStringLiteral("SELECT NAME FROM ITEMS ORDER BY ITEM_ID")), QStringList({"a", "b"}));
}

void TestQuery::cachedUpdatesApplyInOneTransaction()
{
    exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME) VALUES ('A1', 'a'), ('A2', 'b'), ('A3', 'c')"));
    Query q;
    UpdateSql *up = itemsUpdate(&q);
    q.setUpdateObject(up);
    q.setCachedUpdates(true);
    q.setSql(QStringLiteral("SELECT ITEM_ID, NAME, PRICE FROM ITEMS ORDER BY ITEM_ID"));
    QStringList errors;
    // Called for the change that could not be written, with the data set standing on that record,
    // so the handler can read its fields. It notes the kind of change, the ITEM_ID and the error
    // code.
    q.events().updateError = [&](DataSet &d, const DatabaseError &e, UpdateKind kind) {
        errors << QStringLiteral("%1:%2:%3")
                      .arg(int(kind))
                      .arg(d.fieldByName("ITEM_ID")->text())
                      .arg(dynamic_cast<const EngineError &>(e).errorCode());
    };
    q.open();
    // 1: change A1; 2: a new row whose name collides with A2's; 3: delete A3.
    q.edit();
    q.fieldByName("NAME")->setText(QStringLiteral("a2"));
    q.post();
    q.append();
    q.fieldByName("ITEM_ID")->setText(QStringLiteral("A4"));
    q.fieldByName("NAME")->setText(QStringLiteral("b"));
    q.post();
    q.locate(QStringLiteral("ITEM_ID"), QStringLiteral("A3"));
    q.deleteRecord();
    QCOMPARE(q.pendingCount(), 3);
    // Up to here the posts and the delete have changed the cache alone; the table still has its
    // three rows.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ITEMS")).toInt(), 3); // nothing written yet

    QVERIFY_THROWS_EXCEPTION(EngineError, q.applyUpdates());
    QCOMPARE(errors, QStringList({QStringLiteral("1:A4:9729")})); // the insert failed, A4 is current
    // No part of the failed apply remains: A1 is still 'a' and A3 still exists, although neither
    // of those changes was at fault. All three stay pending for another try.
    QCOMPARE(column(QStringLiteral("SELECT NAME FROM ITEMS ORDER BY ITEM_ID")), QStringList({"a", "b", "c"}));
    QCOMPARE(q.pendingCount(), 3);

    // Corrected, the same pending changes are written together.
    q.edit();
    q.fieldByName("NAME")->setText(QStringLiteral("d"));
    q.post();
    q.applyUpdates();
    QCOMPARE(q.pendingCount(), 0);
    QCOMPARE(column(QStringLiteral("SELECT ITEM_ID || '=' || NAME FROM ITEMS ORDER BY ITEM_ID")),
             QStringList({"A1=a2", "A2=b", "A4=d"}));
}

void TestQuery::oldParametersTakeOldValues()
{
    exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME) VALUES ('A1', 'a'), ('A2', 'b')"));
    Query q;
    UpdateSql *up = itemsUpdate(&q);
    q.setUpdateObject(up);
    q.setCachedUpdates(true);
    q.setSql(QStringLiteral("SELECT ITEM_ID, NAME, PRICE FROM ITEMS ORDER BY ITEM_ID"));
    q.open();
    // The key itself changes, twice before applying: the write still finds
    // the row by the key it had in the database.
    q.edit();
    q.fieldByName("ITEM_ID")->setText(QStringLiteral("B1"));
    q.post();
    q.edit();
    q.fieldByName("ITEM_ID")->setText(QStringLiteral("C1"));
    q.post();
    // The key went from A1 to B1 to C1, but the old value is what the table has, not what the
    // previous post left. An update looking for B1 would find no row.
    QCOMPARE(q.fieldByName("ITEM_ID")->oldValue().toString(), QStringLiteral("A1"));
    q.next();
    q.deleteRecord();
    q.applyUpdates();
    QCOMPARE(column(QStringLiteral("SELECT ITEM_ID || '=' || NAME FROM ITEMS")), QStringList({"C1=a"}));
    q.first();
    // After a successful apply the table holds C1, so that becomes the old value for later
    // changes.
    QCOMPARE(q.fieldByName("ITEM_ID")->oldValue().toString(), QStringLiteral("C1"));
}

void TestQuery::writeThatFindsNoRowIsRecordChanged()
{
    exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME) VALUES ('A1', 'a')"));
    Query q;
    UpdateSql *up = itemsUpdate(&q);
    q.setUpdateObject(up);
    q.setSql(QStringLiteral("SELECT ITEM_ID, NAME, PRICE FROM ITEMS"));
    q.open();
    // The query has already read A1, so its copy outlives the row. The UPDATE that follows is
    // valid SQL and merely matches nothing, which must be reported as an error and not pass for a
    // save.
    exec(QStringLiteral("DELETE FROM ITEMS")); // deleted in another window
    q.edit();
    q.fieldByName("NAME")->setText(QStringLiteral("b"));
    try {
        q.post();
        QFAIL("post did not fail");
    } catch (const EngineError &e) {
        QCOMPARE(e.errorCode(), int(EngineError::RecordChanged));
    }
    // The edit stays open with the user's input, and the missing row is not inserted in its place.
    QCOMPARE(q.state(), DataSet::State::Edit);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ITEMS")).toInt(), 0);
}

void TestQuery::uniqueViolationIsKeyViolation_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::newRow("primary key") << "INSERT INTO ITEMS (ITEM_ID) VALUES ('A1')" << int(EngineError::KeyViolation);
    QTest::newRow("unique index") << "INSERT INTO ITEMS (ITEM_ID, NAME) VALUES ('A9', 'a')" << int(EngineError::KeyViolation);
    // A missing ITEM_ID also breaks a constraint, but it is no duplicate. Only duplicates may give
    // KeyViolation; other failures give GeneralSql.
    QTest::newRow("not null") << "INSERT INTO ITEMS (NAME) VALUES ('z')" << int(EngineError::GeneralSql);
    QTest::newRow("syntax") << "INSERT INTO" << int(EngineError::GeneralSql);
}

void TestQuery::uniqueViolationIsKeyViolation()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME) VALUES ('A1', 'a')"));
    Query q;
    q.setSql(sql);
    try {
        q.execSql();
        QFAIL("the statement did not fail");
    } catch (const EngineError &e) {
        QCOMPARE(e.errorCode(), code);
        QVERIFY(!e.message().isEmpty());
        QCOMPARE(e.kindName(), QStringLiteral("EDBEngineError"));
    }
}

void TestQuery::cacheOnlyNeverWrites()
{
    Query q;
    UpdateSql *up = itemsUpdate(&q);
    q.setUpdateObject(up);
    q.setCacheOnly(true);
    // The condition is never true, so the query delivers the fields of ITEMS and no rows, a usual
    // way to get an empty list to fill.
    q.setSql(QStringLiteral("SELECT ITEM_ID, NAME, PRICE FROM ITEMS WHERE 1 = 0"));
    q.open();
    for (int i = 0; i < 3; ++i) {
        q.append();
        q.fieldByName("ITEM_ID")->setText(QStringLiteral("R%1").arg(i));
        q.post();
    }
    q.first();
    q.deleteRecord();
    // An update object is set and changes were made, yet cache-only mode outranks both: nothing is
    // written. Three rows added and one deleted leave two in the cache.
    q.applyUpdates();
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ITEMS")).toInt(), 0);
}

void TestQuery::writesByPrimaryKeyWithoutUpdateObject()
{
    exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME, PRICE) VALUES ('A1', 'a', 1), ('A2', 'b', 2)"));
    Query q;
    q.setSql(QStringLiteral("SELECT * FROM ITEMS ORDER BY ITEM_ID"));
    // The table to write to is known from the statement alone, before the query is opened.
    QCOMPARE(q.updateTable(), QStringLiteral("ITEMS"));
    q.open();
    q.edit();
    q.fieldByName("PRICE")->setValue(1.25);
    q.post();
    q.next();
    q.deleteRecord();
    q.append();
    q.fieldByName("ITEM_ID")->setText(QStringLiteral("A3"));
    q.fieldByName("CREATE_DATE")->setValue(QDate(2024, 5, 6));
    q.post();
    // IFNULL is needed because || with a NULL gives NULL for the whole text. A2 is gone, and A3
    // shows an empty price and the date stored as year-month-day text.
    QCOMPARE(column(QStringLiteral("SELECT ITEM_ID || ':' || IFNULL(PRICE, '') || ':' || IFNULL(CREATE_DATE, '') "
                                   "FROM ITEMS ORDER BY ITEM_ID")),
             QStringList({"A1:1.25:", "A3::2024-05-06"}));
}

void TestQuery::joinWithoutWriterIsReadOnly()
{
    exec(QStringLiteral("INSERT INTO REGIONS VALUES ('R1', '华东')"));
    exec(QStringLiteral("INSERT INTO MEMBERS VALUES ('M1', 'R1', '张三')"));
    Query q;
    q.setSql(QStringLiteral("SELECT M.*, R.REGION_NAME FROM MEMBERS M, REGIONS R WHERE M.REGION_ID = R.REGION_ID"));
    // With two tables in the FROM there is no single one to write to, so the name is empty and
    // live editing is refused when edit() is called, before anything can be typed.
    QCOMPARE(q.updateTable(), QString());
    q.open();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.edit());
    QCOMPARE(q.state(), DataSet::State::Browse);
    // With cached updates it may change its rows in the cache.
    q.close();
    q.setCachedUpdates(true);
    q.open();
    q.edit();
    q.fieldByName("NAME")->setText(QStringLiteral("李四"));
    q.post();
    QCOMPARE(q.fieldByName("NAME")->text(), QStringLiteral("李四"));
}

void TestQuery::detailFollowsMaster()
{
    exec(QStringLiteral("INSERT INTO REGIONS VALUES ('R1', '华东'), ('R2', '华北'), ('R3', '西南')"));
    exec(QStringLiteral("INSERT INTO MEMBERS VALUES ('M1', 'R1', 'a'), ('M2', 'R1', 'b'), ('M3', 'R2', 'c')"));
    Query master;
    master.setSql(QStringLiteral("SELECT * FROM REGIONS ORDER BY REGION_ID"));
    Query detail;
    // The parameter is not set by hand. It takes its value from the master's field of the same
    // name, and moving the master opens the detail anew with the new value.
    detail.setSql(QStringLiteral("SELECT * FROM MEMBERS WHERE REGION_ID = :REGION_ID ORDER BY MEMBER_ID"));
    detail.setMaster(&master);
    int opens = 0;
    // Counts the openings, to tell a detail that was reopened from one that merely still shows the
    // right rows.
    detail.events().afterOpen = [&](DataSet &) { ++opens; };
    master.open();
    detail.open();
    auto names = [&] {
        QStringList out;
        for (detail.first(); !detail.eof(); detail.next())
            out << detail.fieldByName("NAME")->text();
        return out;
    };
    QCOMPARE(names(), QStringList({"a", "b"}));
    master.next();
    QCOMPARE(names(), QStringList({"c"}));
    master.next();
    QCOMPARE(names(), QStringList());
    // One opening for each master row visited: R1, R2 and R3. R3 has no members, so its detail is
    // open and empty.
    QCOMPARE(opens, 3);
    master.edit(); // same key: the detail is not reopened
    master.fieldByName("REGION_NAME")->setText(QStringLiteral("x"));
    master.cancel();
    QCOMPARE(opens, 3);
    // An explicit parameter wins over the master.
    detail.close();
    // The master still stands on R3, which has no members, so rows 'a' and 'b' can come only from
    // the value set here.
    detail.setParam(QStringLiteral("REGION_ID"), QStringLiteral("R1"));
    detail.open();
    QCOMPARE(names(), QStringList({"a", "b"}));
}

void TestQuery::execSqlRunsStatementsWithParameters()
{
    Query q;
    // Two statements run in one call and :ID occurs in both, but it is set once. The update finds
    // the row that the insert before it has just made, so the order matters.
    q.setSql(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NAME) VALUES (:ID, :NAME); "
                            "UPDATE ITEMS SET PRICE = 1 WHERE ITEM_ID = :ID"));
    q.setParam(QStringLiteral("ID"), QStringLiteral("X1"));
    q.setParam(QStringLiteral("NAME"), QStringLiteral("名'字"));
    QCOMPARE(q.execSql(), 2);
    // The quote in the name arrives intact because the value is bound. The 1 reads as "1.0" since
    // PRICE is a REAL column.
    QCOMPARE(scalar(QStringLiteral("SELECT NAME || PRICE FROM ITEMS")).toString(), QStringLiteral("名'字1.0"));
}

void TestQuery::fieldsAreLaidOutBeforeTheQueryIsActive()
{
    struct StateLog : DataLink {
        QStringList first;
        void dataEvent(const DataEvent &e) override
        {
            // The same event can also announce a closing; the check of isActive() keeps the notes
            // to the opening.
            if (e.type == DataEventType::ActiveChanged && linkedDataSet()->isActive())
                first << linkedDataSet()->field(0)->name() << linkedDataSet()->field(0)->displayLabel();
        }
    } log;
    Query q;
    log.attach(&q);
    q.setSql(QStringLiteral("SELECT ITEM_ID, NAME, PRICE FROM ITEMS"));
    // At this moment the fields exist, but the query does not count as active yet, so order,
    // labels and visibility can be settled before attached links are told of the opening.
    q.events().fieldsCreated = [](DataSet &d) {
        QVERIFY(!d.isActive());
        d.fieldByName("PRICE")->setIndex(0);
        d.fieldByName("PRICE")->setDisplayLabel(QStringLiteral("单价"));
        d.fieldByName("NAME")->setVisible(false);
    };
    q.open();
    QCOMPARE(log.first, QStringList({"PRICE", "单价"})); // controls saw the layout from the start
    QCOMPARE(q.visibleFields().size(), 2);
    q.close();
    // A refusal there fails the open and leaves the query closed.
    q.events().fieldsCreated = [](DataSet &) { throw Abort(); };
    QVERIFY_THROWS_EXCEPTION(Abort, q.open());
    QVERIFY(!q.isActive());
    QCOMPARE(q.fieldCount(), 0);
}

void TestQuery::closingTheDatabaseUnderAnOpenQuery()
{
    {
        Transaction t;
        for (int i = 0; i < 50; ++i)
            exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID) VALUES ('I%1')").arg(i));
        t.commit();
    }
    Query q;
    // With 10 of 50 rows read, a statement is still open when the database is closed beneath it.
    q.setFetchBlockSize(10);
    q.setSql(QStringLiteral("SELECT * FROM ITEMS"));
    q.open();
    QVERIFY(!q.allFetched());
    Database::close(Db);
    q.close(); // its reading connection goes away with the database
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.open());
    QString error;
    // Opened again for the rest of the test and for the tests after it, which expect Db to be
    // open. The same query object works again without being set up anew.
    QVERIFY2(Database::open(Db, m_root->dataFolder(), QStringLiteral("qzcard.sqlite"), &error), qPrintable(error));
    q.open();
    QCOMPARE(q.recordCount(), 50);
}

// A statement read on its own connection stays prepared there: the next
// opening of the same text binds its parameters anew, starts from the first
// row and sees the table as it is now; the kept statements go with the
// database.
// Whether the program's connection may be read beside is asked of it once
// per opening of the database: a second opening of a query does not ask
// again, the database closed and opened again does, and reading beside goes
// on (a statement is kept only on a reading connection of its own).
void TestQuery::journalModeIsAskedOncePerOpeningOfTheDatabase()
{
    int asked = 0;
    // SQLite calls this as each statement starts, handing over the statement and the context given
    // at registration, here the address of the counter. Only statements whose text mentions
    // journal_mode are counted.
    const auto trace = [](unsigned, void *context, void *statement, void *) -> int {
        if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))).contains("journal_mode"))
            ++*static_cast<int *>(context);
        return 0;
    };
    // The file name is the key under which kept statements are counted. It is taken while the
    // database is open and stays usable after the closing, when there is no handle to ask.
    const QString file = QString::fromUtf8(sqlite3_db_filename(Database::handle(Db), "main"));
    sqlite3_trace_v2(Database::handle(Db), SQLITE_TRACE_STMT, trace, &asked);
    Query q;
    q.setSql(QStringLiteral("SELECT ITEM_ID FROM ITEMS WHERE QTY > 0"));
    q.open();
    q.close();
    // Either 0 or 1 is right here: an earlier test may already have caused the question during
    // this opening of the database.
    const int asking = asked;
    QVERIFY(asking <= 1);
    const int kept = detail::keptStatements(file);
    q.open();
    q.close();
    QCOMPARE(asked, asking);
    // The second opening took the kept statement and gave it back on closing, so the number has
    // not grown.
    QCOMPARE(detail::keptStatements(file), kept);

    Database::close(Db);
    QString error;
    QVERIFY2(Database::open(Db, m_root->dataFolder(), QStringLiteral("qzcard.sqlite"), &error), qPrintable(error));
    asked = 0;
    // A trace belongs to one connection, and the reopened database has a new one, so it must be
    // registered again.
    sqlite3_trace_v2(Database::handle(Db), SQLITE_TRACE_STMT, trace, &asked);
    q.open();
    q.close();
    q.open();
    q.close();
    // The trace points at the local counter, so it has to be removed before this function returns.
    sqlite3_trace_v2(Database::handle(Db), 0, nullptr, nullptr);
    QCOMPARE(asked, 1);
    // Closing the database dropped the earlier statements, so after two openings of one query
    // exactly its single statement is kept.
    QCOMPARE(detail::keptStatements(file), 1);
}

void TestQuery::statementsStayPreparedForTheNextOpening()
{
    {
        Transaction t;
        // Rows I00 to I09 get the note 'a' and the other twenty 'b', so the two parameter values
        // give different counts and different first rows.
        for (int i = 0; i < 30; ++i)
            exec(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, NOTE, QTY) VALUES ('I%1', '%2', %3)")
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(i < 10 ? QStringLiteral("a") : QStringLiteral("b"))
                     .arg(i));
        t.commit();
    }
    const QString file = QString::fromUtf8(sqlite3_db_filename(Database::handle(Db), "main"));
    // Earlier tests may have left statements behind for this file, so the checks below compare
    // with this number and not with zero.
    const int before = detail::keptStatements(file);
    const auto ids = [](Query &q) {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("ITEM_ID"))->text();
        return out;
    };
    Query q;
    q.setFetchBlockSize(5);
    q.setSql(QStringLiteral("SELECT ITEM_ID, QTY FROM ITEMS WHERE NOTE = :NOTE ORDER BY ITEM_ID"));
    q.setParam(QStringLiteral("NOTE"), QStringLiteral("a"));
    q.open();
    QCOMPARE(q.recordCount(), 10);
    q.close();
    QCOMPARE(detail::keptStatements(file), before + 1);

    // Read only in part, then closed, then opened with another value.
    q.setParam(QStringLiteral("NOTE"), QStringLiteral("b"));
    q.open();
    // Five of the twenty rows are read. Closing here gives back a statement stopped midway, and
    // the next opening must still begin at I10.
    QVERIFY(!q.allFetched());
    QCOMPARE(q.fieldByName(QStringLiteral("ITEM_ID"))->text(), QStringLiteral("I10"));
    QCOMPARE(detail::keptStatements(file), before); // in use
    q.close();
    QCOMPARE(detail::keptStatements(file), before + 1);
    q.open();
    QCOMPARE(ids(q).size(), 20);
    QCOMPARE(ids(q).first(), QStringLiteral("I10"));
    q.close();
    // An invalid value is bound as NULL, and a comparison with NULL is never true, so no row
    // matches. Had 'b' stayed bound, there would be twenty.
    q.setParam(QStringLiteral("NOTE"), QVariant());
    q.open();
    QCOMPARE(q.recordCount(), 0); // no value left bound from before
    q.close();

    // The table made anew with other column types.
    exec(QStringLiteral("DROP TABLE ITEMS"));
    exec(QStringLiteral("CREATE TABLE ITEMS (ITEM_ID VARCHAR(8), NOTE TEXT, QTY REAL)"));
    exec(QStringLiteral("INSERT INTO ITEMS VALUES ('B1', 'a', 2.5)"));
    // The statement text has not changed, so the kept statement from the old table is met again.
    // Field types must still follow the new table, where QTY is REAL and no longer INTEGER.
    q.setParam(QStringLiteral("NOTE"), QStringLiteral("a"));
    q.open();
    QCOMPARE(ids(q), QStringList({QStringLiteral("B1")}));
    QCOMPARE(q.fieldByName(QStringLiteral("QTY"))->type(), FieldType::Float);
    QCOMPARE(q.fieldByName(QStringLiteral("QTY"))->text(), QStringLiteral("2.5"));
    q.close();
    QCOMPARE(detail::keptStatements(file), before + 1);

    Database::close(Db);
    QCOMPARE(detail::keptStatements(file), 0);
    QString error;
    // The tests that follow and cleanupTestCase() expect the database to be open.
    QVERIFY2(Database::open(Db, m_root->dataFolder(), QStringLiteral("qzcard.sqlite"), &error), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
