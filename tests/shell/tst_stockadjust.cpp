// Stock moved by verification: one bound statement per item inside the
// caller's transaction; a name the catalogue lacks moves nothing, a write
// the database refuses is reported.

#include "shell/stock/StockAdjust.h"
#include "shell/ProgramDatabase.h"
#include "shell/widgets/TErrorMsgForm.h"
#include "platform/data/Database.h"
#include "support/ProgramFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The tests call the adjust functions on products seeded by init or on accessories they add
// themselves, then read the stock back with separate SELECTs, so they do not lean on the returned
// flag alone. TErrorMsgForm collects the lines a failure reports and stays empty after success.
// init and cleanup run around each data row as well, so every row starts from the same amounts.
class TestStockAdjust : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void productStock_data();
    void productStock();
    void saleLines();
    void missingItemMovesNothing();
    void refusedWriteIsReported();
    void failingLineGoesOn();

private:
    QSqlDatabase db() { return platform::Database::connection(shell::kDatabaseName); }
    // QVERIFY2 returns from this helper, not from the test that called it: a refused statement
    // marks the test failed, yet the caller goes on to its next line. Values are bound in the
    // order of the question marks.
    void exec(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(db());
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        for (const auto &p : params)
            q.addBindValue(p);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // Table and column names cannot be bound, so they go into the text; the item name is bound and
    // may hold a quote. No row, or a statement that fails, gives -9999, which no expected amount
    // here equals. A NULL stock reads as 0.0, just like a stored zero.
    double stockOf(const QString &table, const QString &nameCol, const QString &stockCol, const QString &name)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(stockCol, table, nameCol));
        q.addBindValue(name);
        q.exec();
        return q.next() ? q.value(0).toDouble() : -9999;
    }
    double product(const QString &name)
    {
        return stockOf("BOM_ENDPRODUCT_TABLE", "ENDPRODUCT_NAME", "ENDPRODUCT_STORE_NUMBER", name);
    }
    double adjunct(const QString &name)
    {
        return stockOf("QZ_ENDPRODUCT_ADJUNCT_TABLE", "ADJUNCT_NAME", "ADJUNCT_STORE_NUMBER", name);
    }
    void addAdjunct(const QString &id, const QString &name, double stock)
    {
        exec("INSERT INTO QZ_ENDPRODUCT_ADJUNCT_TABLE (ADJUNCT_RECORD_ID, ADJUNCT_NAME, ADJUNCT_STORE_NUMBER) "
             "VALUES (?, ?, ?)",
             {id, name, stock});
    }
    support::ProgramFixture m_fixture;
};

void TestStockAdjust::init()
{
    m_fixture.openDatabase();
    // The doubled quote is SQL's way to write one, so P2 is stored as O'Brien 音响.
    exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_NAME, ENDPRODUCT_STORE_NUMBER) "
         "VALUES ('P1', '电视', 10), ('P2', 'O''Brien 音响', 3), ('P3', '空白库存', NULL)");
}

void TestStockAdjust::cleanup()
{
    m_fixture.closeDatabase();
}

void TestStockAdjust::productStock_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("forSale");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<double>("expected");
    // A true flag adds for a stock-in and takes away for a sale; false does the reverse. So 2.5
    // gives 10 + 2.5 = 12.5 or 10 - 2.5 = 7.5, and a sale of 1 gives 9 or 11.
    QTest::newRow("stock-in 2.5") << "电视" << "2.5" << false << true << 12.5;
    QTest::newRow("stock-in taken back") << "电视" << "2.5" << false << false << 7.5;
    QTest::newRow("sale verified") << "电视" << "1" << true << true << 9.0;
    QTest::newRow("sale taken back") << "电视" << "1" << true << false << 11.0;
    // The currency sign and the thousands comma are dropped: 10 + 1000.5 = 1010.5.
    QTest::newRow("money text") << "电视" << "￥1,000.5" << false << true << 1010.5;
    // Text without a number counts as 0: the call still succeeds and the stock stays at 10.
    QTest::newRow("empty quantity") << "电视" << "" << false << true << 10.0;
    QTest::newRow("not a number") << "电视" << "abc" << false << true << 10.0;
    QTest::newRow("quote in name") << "O'Brien 音响" << "2" << false << true << 5.0;
    // A NULL stock counts as 0, so 0 + 4 = 4, and taking the 4 back reads as 0.0.
    QTest::newRow("empty stock") << "空白库存" << "4" << false << true << 4.0;
    QTest::newRow("decimal noise") << "电视" << "0.1" << false << false << 9.9;
}

void TestStockAdjust::productStock()
{
    QFETCH(QString, name);
    QFETCH(QString, quantity);
    QFETCH(bool, forSale);
    QFETCH(bool, flag);
    QFETCH(double, expected);
    TErrorMsgForm msgs;
    const bool ok = forSale ? shell::AdjustProductStockForSale(&msgs, name, quantity, flag)
                            : shell::AdjustProductStock(&msgs, name, quantity, flag);
    QVERIFY(ok);
    QCOMPARE(msgs.lineCount(), 0);
    QCOMPARE(product(name), expected);
    // Taking the change back restores the stock exactly.
    QVERIFY(forSale ? shell::AdjustProductStockForSale(&msgs, name, quantity, !flag)
                    : shell::AdjustProductStock(&msgs, name, quantity, !flag));
    QCOMPARE(product(name), name == "空白库存" ? 0.0 : name == "电视" ? 10.0 : 3.0);
}

void TestStockAdjust::saleLines()
{
    addAdjunct("A1", "遥控器", 10);
    addAdjunct("A2", "电池", 20);
    // The line of S2 must stay out of the sum: S1 leaves 10 - 1 = 9 remote controls, where
    // counting S2 too would leave 2. The batteries go 20 - 4 - 2 = 14.
    exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME, ADJUNCT_NUMBER) "
         "VALUES ('S1', 1, '遥控器', 1), ('S1', 2, '电池', 4), ('S1', 3, '电池', 2), ('S2', 1, '遥控器', 7)");
    TErrorMsgForm msgs;
    QVERIFY(shell::AdjustSaleAdjunctStock(&msgs, "S1", true));
    QCOMPARE(adjunct("遥控器"), 9.0);
    QCOMPARE(adjunct("电池"), 14.0); // two lines of one accessory move it twice
    QVERIFY(shell::AdjustSaleAdjunctStock(&msgs, "S1", false));
    QCOMPARE(adjunct("遥控器"), 10.0);
    QCOMPARE(adjunct("电池"), 20.0);
    // A sale without accessory lines changes nothing.
    QVERIFY(shell::AdjustSaleAdjunctStock(&msgs, "S9", true));
    QCOMPARE(adjunct("遥控器"), 10.0);
    QCOMPARE(msgs.lineCount(), 0);
}

void TestStockAdjust::missingItemMovesNothing()
{
    // A name the catalogue does not carry touches no row and is no failure.
    TErrorMsgForm msgs;
    QVERIFY(shell::AdjustProductStock(&msgs, "不存在的产品", "1", true));
    QVERIFY(shell::AdjustProductStockForSale(&msgs, "不存在的产品", "1", false));
    QVERIFY(shell::AdjustAdjunctStock(&msgs, "没有的配件", "1", true));
    QCOMPARE(msgs.lineCount(), 0);
    QCOMPARE(product("电视"), 10.0);
    // COUNT(*) goes in as the column, so a row always comes back: 0.0 proves that the unknown name
    // was not inserted, while a failed statement would give -9999.
    QCOMPARE(stockOf("BOM_ENDPRODUCT_TABLE", "ENDPRODUCT_NAME", "COUNT(*)", "不存在的产品"), 0.0);
}

void TestStockAdjust::refusedWriteIsReported()
{
    // A statement the database refuses is reported, and the caller rolls
    // back: inside its transaction nothing moved.
    addAdjunct("A1", "坏配件", 10);
    // RAISE(ABORT) undoes the refused statement but leaves the transaction open. The product's
    // move from 10 to 15 therefore stands until the caller rolls back.
    exec("CREATE TRIGGER no_stock BEFORE UPDATE ON QZ_ENDPRODUCT_ADJUNCT_TABLE WHEN OLD.ADJUNCT_NAME = '坏配件' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TErrorMsgForm msgs;
    QVERIFY(db().transaction());
    QVERIFY(shell::AdjustProductStock(&msgs, "电视", "5", true));
    QVERIFY(!shell::AdjustAdjunctStock(&msgs, "坏配件", "1", true));
    QVERIFY(db().rollback());
    QCOMPARE(product("电视"), 10.0);
    QCOMPARE(adjunct("坏配件"), 10.0);
    QCOMPARE(msgs.lines(), QStringList({"配件名称:坏配件", "修改该配件库存数量发生错误"}));
}

void TestStockAdjust::failingLineGoesOn()
{
    addAdjunct("A1", "一号", 10);
    addAdjunct("A2", "二号", 10);
    addAdjunct("A3", "三号", 10);
    exec("CREATE TRIGGER no_stock BEFORE UPDATE ON QZ_ENDPRODUCT_ADJUNCT_TABLE WHEN OLD.ADJUNCT_NAME = '二号' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME, ADJUNCT_NUMBER) "
         "VALUES ('S1', 1, '一号', 1), ('S1', 2, '二号', 1), ('S1', 3, '三号', 1), ('S1', 4, '四号', 1)");
    TErrorMsgForm msgs;
    // The refused second line makes the result false but does not end the loop: the third line
    // still moves. No transaction is open here, so the first and third accessories keep their 9.
    QVERIFY(!shell::AdjustSaleAdjunctStock(&msgs, "S1", true));
    QCOMPARE(adjunct("一号"), 9.0);
    QCOMPARE(adjunct("二号"), 10.0);
    QCOMPARE(adjunct("三号"), 9.0);
    // The line of an accessory no longer in the catalogue ("四号") is no failure.
    QCOMPARE(msgs.lines(), QStringList({"配件名称:二号", "修改该配件库存数量发生错误"}));
}

QTEST_MAIN(TestStockAdjust)
#include "tst_stockadjust.moc"
