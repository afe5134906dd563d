// Verification of a sale: status and stamps, the member's totals and points
// from the verified sales and given gifts, stock of the product and the
// accessory lines by the switches, an item missing from the catalogue moving
// nothing, and a failed member write or stock write keeping nothing.

#include "platform/data/Field.h"
#include "sales/SaleVerify.h"
#include "SalesFixture.h"

class TestSaleVerify : public QObject {
    Q_OBJECT
private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }
    void totalsFollowVerifiedSales();
    void giftsReducePoints_data();
    void giftsReducePoints();
    void stockBySwitches_data();
    void stockBySwitches();
    void sameStatusWritesNothing();
    void failedMemberWriteKeepsNothing();
    void missingItemMovesNoStock();
    void refusedStockWriteKeepsNothing();
    void memberListShowsNewTotals();
    void verifyDateIsTheDayOfVerifying();

private:
    QString totals()
    {
        return f.value("SELECT CLIENT_KICKBACK_MONEY||'/'||CLIENT_REAL_MONEY||'/'||CLIENT_PAY_MONEY||'/'||"
                       "CLIENT_OWE_MONEY||'/'||CLIENT_INTEGRAL FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'");
    }
    QString productStock() { return f.value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE"); }
    QString adjunctStock() { return f.value("SELECT ADJUNCT_STORE_NUMBER FROM QZ_ENDPRODUCT_ADJUNCT_TABLE"); }
    bool verify(TQZQuery *q, const QString &choice, TQZQuery *client = nullptr)
    {
        f.answerStatus(choice);
        return sales::VerifySale(q, f.m_status.get(), f.m_full.get(), QString(), client);
    }
    SalesFixture f;
};

void TestSaleVerify::totalsFollowVerifiedSales()
{
    f.addSale("S1", sales::kUnverified, 1, 90, 20, 9, 10);
    f.addSale("S2", sales::kVerified, 1, 50, 50, 5);
    // The sale's own unpaid amount does not count: real minus paid does.
    f.exec("UPDATE QZ_CLIENT_BUY_TABLE SET ENDPRODUCT_OWE_MONEY = 999 WHERE SELL_RECORD_ID = 'S2'");
    auto q = f.openSales();
    QVERIFY(verify(q.get(), sales::kVerified));
    QCOMPARE(f.offered, sales::kUnverified);
    QCOMPARE(totals(), QStringLiteral("10.0/140.0/70.0/70.0/14.0"));
    QCOMPARE(f.value("SELECT STATUS||'/'||VERIFY_NAME||'/'||VERIFY_DATE||'/'||IFNULL(EDIT_NAME,'-') "
                     "FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"),
             QStringLiteral("已审核/审核员/2026-12-21/-"));
    QCOMPARE(q->updateObject(), f.m_full.get());

    // Back to unverified: only S2 counts again; then the last one: all 0.
    QVERIFY(verify(q.get(), sales::kUnverified));
    QCOMPARE(totals(), QStringLiteral("0.0/50.0/50.0/0.0/5.0"));
    q->next();
    QVERIFY(verify(q.get(), sales::kUnverified));
    QCOMPARE(totals(), QStringLiteral("0.0/0.0/0.0/0.0/0.0"));
}

void TestSaleVerify::giftsReducePoints_data()
{
    QTest::addColumn<QString>("giftStatus");
    QTest::addColumn<QString>("points");
    QTest::newRow("given") << "已赠送" << "-3";
    QTest::newRow("not given") << "未赠送" << "0";
}

void TestSaleVerify::giftsReducePoints()
{
    QFETCH(QString, giftStatus);
    // The only sale goes back to unverified; a given gift still counts.
    f.addSale("S1", sales::kVerified, 1, 90, 0, 9);
    f.exec("INSERT INTO QZ_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_INTEGRAL, STATUS) "
           "VALUES ('G1', 'M1', 3, ?)",
           {giftStatus});
    auto q = f.openSales();
    QVERIFY(verify(q.get(), sales::kUnverified));
    QTEST(f.value("SELECT CLIENT_INTEGRAL FROM QZ_CLIENT_TABLE"), "points");
}

void TestSaleVerify::stockBySwitches_data()
{
    QTest::addColumn<bool>("productSwitch");
    QTest::addColumn<bool>("adjunctSwitch");
    QTest::addColumn<bool>("withLines");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("adjunct");
    QTest::newRow("both off") << false << false << true << "10" << "10";
    QTest::newRow("product on") << true << false << true << "7" << "10";
    QTest::newRow("both on") << true << true << true << "7" << "6";
    QTest::newRow("accessories on, no lines") << false << true << false << "10" << "10";
}

void TestSaleVerify::stockBySwitches()
{
    QFETCH(bool, productSwitch);
    QFETCH(bool, adjunctSwitch);
    QFETCH(bool, withLines);
    qz::UseProductStock = productSwitch;
    qz::UseAdjunctStock = adjunctSwitch;
    f.addSale("S1", sales::kUnverified, 3, 90, 0, 0);
    if (withLines) {
        f.exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME, "
               "ADJUNCT_NUMBER) VALUES ('S1', 1, '遥控器', 1), ('S1', 2, '遥控器', 3)");
    }
    auto q = f.openSales();
    QVERIFY(verify(q.get(), sales::kVerified));
    QTEST(productStock(), "product");
    QTEST(adjunctStock(), "adjunct");
    // Taking the verification back returns the stock to its first value.
    QVERIFY(verify(q.get(), sales::kUnverified));
    QCOMPARE(productStock(), QStringLiteral("10"));
    QCOMPARE(adjunctStock(), QStringLiteral("10"));
    QVERIFY(f.messageLines.isEmpty());
}

void TestSaleVerify::sameStatusWritesNothing()
{
    qz::UseProductStock = true;
    f.addSale("S1", sales::kVerified, 3, 90, 0, 0);
    auto q = f.openSales();
    QVERIFY(!verify(q.get(), sales::kVerified));
    QCOMPARE(f.value("SELECT IFNULL(VERIFY_NAME,'-') FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("-"));
    QCOMPARE(f.value("SELECT IFNULL(CLIENT_REAL_MONEY,'-') FROM QZ_CLIENT_TABLE"), QStringLiteral("-"));
    QCOMPARE(productStock(), QStringLiteral("10"));
    // A cancelled status window changes nothing either.
    f.presenter.dialogHandler = nullptr;
    QVERIFY(!sales::VerifySale(q.get(), f.m_status.get(), f.m_full.get()));
    QCOMPARE(f.value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE"), sales::kVerified);
}

void TestSaleVerify::failedMemberWriteKeepsNothing()
{
    qz::UseProductStock = true;
    f.addSale("S1", sales::kUnverified, 3, 90, 0, 0);
    f.exec("CREATE TRIGGER no_totals BEFORE UPDATE ON QZ_CLIENT_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto q = f.openSales();
    QVERIFY(!verify(q.get(), sales::kVerified));
    QVERIFY(f.presenter.texts().contains(QStringLiteral("修改会员资料里该会员销售数据发生错误")));
    QCOMPARE(f.value("SELECT STATUS||'/'||IFNULL(VERIFY_NAME,'-') FROM QZ_CLIENT_BUY_TABLE"),
             QStringLiteral("未审核/-"));
    QCOMPARE(q->fieldByName("STATUS")->text(), sales::kUnverified);
    QCOMPARE(productStock(), QStringLiteral("10"));
    QVERIFY(!q->isEditing());
    QCOMPARE(q->updateObject(), f.m_full.get());
}

void TestSaleVerify::missingItemMovesNoStock()
{
    // A product and an accessory that are not in the catalogue (deleted
    // since the sale was typed) move no stock and raise nothing: the sale is
    // verified, and can be set back to unverified to be corrected.
    qz::UseProductStock = true;
    qz::UseAdjunctStock = true;
    f.addSale("S1", sales::kUnverified, 3, 90, 0, 0, 0, QStringLiteral("收音机"));
    f.exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME, ADJUNCT_NUMBER) "
           "VALUES ('S1', 1, '天线', 2), ('S1', 2, '遥控器', 1)");
    auto q = f.openSales();
    QVERIFY(verify(q.get(), sales::kVerified));
    QVERIFY(f.messageLines.isEmpty());
    QCOMPARE(f.value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE"), sales::kVerified);
    QCOMPARE(f.value("SELECT CLIENT_REAL_MONEY FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'"),
             QStringLiteral("90"));
    QCOMPARE(productStock(), QStringLiteral("10"));
    QCOMPARE(adjunctStock(), QStringLiteral("9")); // the known accessory moves
    QVERIFY(verify(q.get(), sales::kUnverified));
    QVERIFY(f.messageLines.isEmpty());
    QCOMPARE(f.value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE"), sales::kUnverified);
    QCOMPARE(adjunctStock(), QStringLiteral("10"));
}

void TestSaleVerify::refusedStockWriteKeepsNothing()
{
    // The database refusing the stock write rolls the whole verification
    // back: status, totals and stock as before, the item named.
    qz::UseProductStock = true;
    f.addSale("S1", sales::kUnverified, 3, 90, 0, 0);
    f.exec("CREATE TRIGGER no_stock BEFORE UPDATE ON BOM_ENDPRODUCT_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto q = f.openSales();
    QVERIFY(!verify(q.get(), sales::kVerified));
    QVERIFY(f.messageLines.contains(QStringLiteral("修改该产品库存数量发生错误")));
    QCOMPARE(f.value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE"), sales::kUnverified);
    QCOMPARE(q->fieldByName("STATUS")->text(), sales::kUnverified);
    QCOMPARE(f.value("SELECT IFNULL(CLIENT_REAL_MONEY,'-') FROM QZ_CLIENT_TABLE"), QStringLiteral("-"));
    QCOMPARE(productStock(), QStringLiteral("10"));
}

void TestSaleVerify::memberListShowsNewTotals()
{
    f.addSale("S1", sales::kUnverified, 1, 90, 40, 9);
    auto q = f.openSales();
    TQZQuery client;
    client.setConnectionName(shell::kDatabaseName);
    client.setCachedUpdates(true);
    client.setSql("SELECT * FROM QZ_CLIENT_TABLE");
    client.OpenData();
    QVERIFY(verify(q.get(), sales::kVerified, &client));
    QCOMPARE(client.fieldByName("CLIENT_REAL_MONEY")->toDouble(), 90.0);
    QCOMPARE(client.fieldByName("CLIENT_OWE_MONEY")->toDouble(), 50.0);
    QCOMPARE(client.fieldByName("CLIENT_INTEGRAL")->toDouble(), 9.0);
    QVERIFY(!client.isEditing());
    QCOMPARE(totals(), QStringLiteral("0.0/90.0/40.0/50.0/9.0"));
}

// A window opened on one day and used after midnight stamps the new day.
void TestSaleVerify::verifyDateIsTheDayOfVerifying()
{
    f.addSale("S1", sales::kUnverified, 1, 90, 0, 9);
    auto q = f.openSales();
    shell::SetTodayClock([] { return QStringLiteral("2026-12-22"); });
    QVERIFY(verify(q.get(), sales::kVerified));
    QCOMPARE(f.value("SELECT VERIFY_DATE FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"),
             QStringLiteral("2026-12-22"));
}

QTEST_MAIN(TestSaleVerify)
#include "tst_saleverify.moc"
