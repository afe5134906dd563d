// The sale row: the money rules of the sale edit panel (price, quantity,
// amount, rate, discount, real and paid), which rules a written price sets
// off in each panel, nothing recomputed while browsing, and the refused
// duplicate record id.

#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "sales/SaleRecord.h"
#include "SalesFixture.h"

using sales::SaleMoneyRules;

// Runs sale rows through SaleMoneyRules and through the query's own add, save, verify and edit
// steps, against the fixture's database. The money tests write a field first and then call the
// matching changed method by hand, as no panel is open to do it, and read the other fields back as
// text. Which control has focus and whether the row is being edited both decide what a call may
// write, so the order of setFocus, write and call matters. The record tests compare the stored
// rows through plain SQL.
class TestSaleRecord : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row as well as each test function, so every
    // row of typedValues starts from a new setUp although f itself is a single member.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }
    void typedValues_data();
    void typedValues();
    void pickedPriceByPanel();
    void browsingRecomputesNothing();
    void duplicateRecordIdRefused();
    void statusSqlWritesOnlyStatus();

private:
    // Compares what the field shows, not its number: an empty field and "0" are different results
    // here, and so are 22.5 and 22.50.
    QString text(TQZQuery *q, const char *field) { return q->fieldByName(QString::fromLatin1(field))->text(); }
    // An empty string is written as an invalid QVariant, so a blank cell in the data table means a
    // field without a value, not a zero.
    void set(TQZQuery *q, const char *field, const QString &v)
    {
        if (v.isEmpty())
            q->fieldByName(QString::fromLatin1(field))->setValue(QVariant());
        else
            q->fieldByName(QString::fromLatin1(field))->setText(v);
    }
    SalesFixture f;
};

// Each row: starting quantity, price, discount and paid; then one typed
// change; then the expected amount, price, real, discount, rate and unpaid.
void TestSaleRecord::typedValues_data()
{
    // All columns are strings so that a row can tell an empty field from "0". The first four are
    // the starting values, the next two the typed change, the last six the expected texts.
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("control"); // which control is typed into
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("newPrice");
    QTest::addColumn<QString>("real");
    QTest::addColumn<QString>("newDiscount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("owe");

    QTest::newRow("quantity 2 x 50") << "" << "50" << "" << "" << "number" << "2"
                                     << "100" << "50" << "100" << "" << "" << "100";
    // 90 percent of 2 x 50 leaves 90 to pay; the discount is the other 10, and with nothing paid
    // the unpaid amount equals the real one.
    QTest::newRow("rate 90") << "2" << "50" << "" << "" << "rate" << "90"
                             << "100" << "50" << "90" << "10" << "90" << "90";
    // A typed rate of 100 stays on show with discount 0, unlike the row with a typed discount of
    // 0, where the rate ends up empty.
    QTest::newRow("rate 100 typed stays") << "2" << "50" << "" << "" << "rate" << "100"
                                          << "100" << "50" << "100" << "0" << "100" << "100";
    // 100 x 33.33 / 100 = 33.33, and the discount is the remainder 66.67, so real and discount
    // still add up to the amount.
    QTest::newRow("rate 33.33 rounds") << "1" << "100" << "" << "" << "rate" << "33.33"
                                       << "100" << "100" << "33.33" << "66.67" << "33.33" << "33.33";
    // The starting discount of 10 has already put real at 90; typing 0 brings real back to 100 and
    // empties the rate instead of showing 100.
    QTest::newRow("discount 0 clears rate") << "2" << "50" << "10" << "" << "discount" << "0"
                                            << "100" << "50" << "100" << "0" << "" << "100";
    // A discount equal to the amount leaves real and unpaid at 0, and the rate is empty, not 0.
    QTest::newRow("everything discounted") << "2" << "50" << "" << "" << "discount" << "100"
                                           << "100" << "50" << "0" << "100" << "" << "0";
    // Real is 100 - 25 = 75, and the 30 already paid comes off that, not off the amount: 75 - 30 =
    // 45.
    QTest::newRow("discount 25") << "2" << "50" << "" << "30" << "discount" << "25"
                                 << "100" << "50" << "75" << "25" << "75" << "45";
    QTest::newRow("real typed") << "2" << "50" << "" << "" << "real" << "80"
                                << "100" << "50" << "80" << "20" << "80" << "80";
    // A typed amount is kept and the price gives way: 90 / 4 = 22.5.
    QTest::newRow("amount typed reprices") << "4" << "50" << "" << "" << "amount" << "90"
                                           << "90" << "22.5" << "90" << "" << "" << "90";
    // With quantity 0 there is nothing to divide by, so the price stays 50. The discount of 10
    // still applies: 200 - 10 = 190, which is 95 percent.
    QTest::newRow("amount with quantity 0") << "0" << "50" << "10" << "" << "amount" << "200"
                                            << "200" << "50" << "190" << "10" << "95" << "190";
    // An empty quantity is handled like 0: the price keeps its 7, and an amount of 0 gives no
    // rate.
    QTest::newRow("amount with quantity empty") << "" << "7" << "" << "" << "amount" << "0"
                                                << "0" << "7" << "0" << "" << "" << "0";
    QTest::newRow("paid typed") << "2" << "50" << "" << "" << "paid" << "30.5"
                                << "100" << "50" << "100" << "" << "" << "69.5";
    // 3 x 12.345 = 37.035 is rounded to 37.04 in the amount, while the price keeps its three
    // decimals.
    QTest::newRow("price typed") << "3" << "" << "" << "" << "price" << "12.345"
                                 << "37.04" << "12.345" << "37.04" << "" << "" << "37.04";
}

// Builds the starting row with the same rules a user would set off, then makes the one typed
// change and compares six fields.
void TestSaleRecord::typedValues()
{
    QFETCH(QString, number);
    QFETCH(QString, price);
    QFETCH(QString, discount);
    QFETCH(QString, paid);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    auto q = f.openSales();
    q->AppendData();
    SaleMoneyRules rules(q.get());
    set(q.get(), "ENDPRODUCT_SELL_NUMBER", number);
    set(q.get(), "ENDPRODUCT_SELL_PRICE", price);
    // Works out the amount from quantity and price before the discount is entered, so that the
    // discount has an amount to come off.
    rules.quantityChanged();
    set(q.get(), "ENDPRODUCT_KICKBACK_MONEY", discount);
    // The discount counts as typed only while its control has focus; focus is taken away again so
    // that it cannot affect the change under test.
    rules.setFocus(SaleMoneyRules::Discount, true);
    rules.discountChanged();
    rules.setFocus(SaleMoneyRules::Discount, false);
    set(q.get(), "ENDPRODUCT_PAY_MONEY", paid);
    rules.paidChanged();

    // Quantity and paid are applied without any focus; the other five controls go through setFocus
    // below.
    if (control == "number") {
        set(q.get(), "ENDPRODUCT_SELL_NUMBER", typed);
        rules.quantityChanged();
    } else if (control == "paid") {
        set(q.get(), "ENDPRODUCT_PAY_MONEY", typed);
        rules.paidChanged();
    } else {
        // A new control name needs an entry in both maps and a branch below: QHash::value returns
        // a default value for an unknown key, not an error.
        const QHash<QString, SaleMoneyRules::Control> controls{
            {"price", SaleMoneyRules::Price}, {"amount", SaleMoneyRules::Amount}, {"rate", SaleMoneyRules::Rate},
            {"discount", SaleMoneyRules::Discount}, {"real", SaleMoneyRules::Real}};
        const QHash<QString, const char *> fields{{"price", "ENDPRODUCT_SELL_PRICE"},
                                                  {"amount", "ENDPRODUCT_SELL_MONEY"},
                                                  {"rate", "ENDPRODUCT_KICKBACK_PER"},
                                                  {"discount", "ENDPRODUCT_KICKBACK_MONEY"},
                                                  {"real", "ENDPRODUCT_REAL_MONEY"}};
        rules.setFocus(controls.value(control), true);
        set(q.get(), fields.value(control), typed);
        if (control == "price")
            rules.priceChanged();
        else if (control == "amount")
            rules.amountChanged();
        else if (control == "rate")
            rules.rateChanged();
        else if (control == "discount")
            rules.discountChanged();
        else
            rules.realChanged();
    }
    // QTEST compares with the data column named in its second argument, which is why the six
    // expected columns are not fetched above.
    QTEST(text(q.get(), "ENDPRODUCT_SELL_MONEY"), "amount");
    QTEST(text(q.get(), "ENDPRODUCT_SELL_PRICE"), "newPrice");
    QTEST(text(q.get(), "ENDPRODUCT_REAL_MONEY"), "real");
    QTEST(text(q.get(), "ENDPRODUCT_KICKBACK_MONEY"), "newDiscount");
    QTEST(text(q.get(), "ENDPRODUCT_KICKBACK_PER"), "rate");
    QTEST(text(q.get(), "ENDPRODUCT_OWE_MONEY"), "owe");
}

// Both rule objects work on the same row, so each step starts from the amount the previous one
// left: 60, then 80.
void TestSaleRecord::pickedPriceByPanel()
{
    auto q = f.openSales();
    q->AppendData();
    set(q.get(), "ENDPRODUCT_SELL_NUMBER", "2");

    // Purchases window: a price written by the product picker reprices.
    SaleMoneyRules purchases(q.get());
    set(q.get(), "ENDPRODUCT_SELL_PRICE", "30");
    purchases.priceChanged();
    QCOMPARE(text(q.get(), "ENDPRODUCT_SELL_MONEY"), QStringLiteral("60"));
    QCOMPARE(text(q.get(), "ENDPRODUCT_OWE_MONEY"), QStringLiteral("60"));

    // Single-sale dialog: only the price changes until price or quantity is typed.
    SaleMoneyRules single(q.get(), SaleMoneyRules::PriceRule::PriceFocusOnly);
    set(q.get(), "ENDPRODUCT_SELL_PRICE", "40");
    // The price is now 40, but without price focus this rule leaves the amount at 2 x 30 = 60; the
    // quantity call then brings it to 2 x 40 = 80.
    single.priceChanged();
    QCOMPARE(text(q.get(), "ENDPRODUCT_SELL_MONEY"), QStringLiteral("60"));
    single.quantityChanged();
    QCOMPARE(text(q.get(), "ENDPRODUCT_SELL_MONEY"), QStringLiteral("80"));

    // A price written while the amount is being typed does not reprice.
    purchases.setFocus(SaleMoneyRules::Amount, true);
    set(q.get(), "ENDPRODUCT_SELL_PRICE", "1");
    // Repricing would give 2 x 1 = 2; the amount staying at 80 shows that focus on the amount
    // holds the price rule back.
    purchases.priceChanged();
    QCOMPARE(text(q.get(), "ENDPRODUCT_SELL_MONEY"), QStringLiteral("80"));
}

void TestSaleRecord::browsingRecomputesNothing()
{
    f.addSale("S1", sales::kVerified, 2, 90, 0, 5);
    auto q = f.openSales();
    SaleMoneyRules rules(q.get());
    // The rate has focus, so a missing focus cannot be the reason why rateChanged does nothing;
    // what remains is that the row is only being browsed.
    rules.setFocus(SaleMoneyRules::Rate, true);
    rules.quantityChanged();
    rules.rateChanged();
    rules.paidChanged();
    QVERIFY(!q->isEditing());
    QCOMPARE(text(q.get(), "ENDPRODUCT_REAL_MONEY"), QStringLiteral("90"));
    QCOMPARE(text(q.get(), "ENDPRODUCT_OWE_MONEY"), QStringLiteral("90"));
    // The stored sale has no amount. Had quantityChanged run its rule, this field would no longer
    // be empty.
    QCOMPARE(text(q.get(), "ENDPRODUCT_SELL_MONEY"), QString());
}

void TestSaleRecord::duplicateRecordIdRefused()
{
    // A fixed clock makes the drawn id predictable, 26-12-21 10:30:15 giving 261221103015, and
    // makes the second sale below draw the same one.
    TQZQuery::SetClock([] { return QDateTime(QDate(2026, 12, 21), QTime(10, 30, 15)); });
    auto q = f.openSales();
    q->AppendData();
    QCOMPARE(text(q.get(), "SELL_RECORD_ID"), QStringLiteral("261221103015"));
    QCOMPARE(text(q.get(), "STATUS"), sales::kUnverified);
    QCOMPARE(text(q.get(), "CREATE_NAME"), QStringLiteral("录入员"));
    QCOMPARE(text(q.get(), "SELL_DATE"), QStringLiteral("2026-12-21"));
    set(q.get(), "CLIENT_RECORD_ID", "M1");
    q->PostData();
    QVERIFY(q->SaveDone());

    // A second sale within the same second: its id is taken, so a new one
    // is drawn instead of storing the key twice.
    q->AppendData();
    set(q.get(), "CLIENT_RECORD_ID", "M1");
    q->PostData();
    QVERIFY(q->SaveDone());
    QCOMPARE(f.value("SELECT COUNT(DISTINCT SELL_RECORD_ID)||'/'||COUNT(*) FROM QZ_CLIENT_BUY_TABLE"),
             QStringLiteral("2/2"));

    // A key that cannot be drawn anew (a copied row) is refused.
    f.exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, STATUS) VALUES ('X1', 'M1', '未审核')");
    q->AppendData();
    set(q.get(), "SELL_RECORD_ID", "X1");
    // Swapped after AppendData, so the row keeps the X1 just written and posting has no values
    // from which to draw another id.
    q->SetInsertData(qz::newInsertDataArray());
    QVERIFY_THROWS_EXCEPTION(platform::Abort, q->PostData());
    QVERIFY(f.presenter.texts().contains(QStringLiteral("纪录编号重复")));
    QCOMPARE(f.value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'X1'"), QStringLiteral("1"));
}

void TestSaleRecord::statusSqlWritesOnlyStatus()
{
    f.addSale("S1", sales::kUnverified, 2, 90, 0, 5);
    auto q = f.openSales();
    q->setUpdateObject(f.m_status.get());
    q->VerifyRecord(sales::kVerified);
    QVERIFY(q->SaveDone());
    // In SQLite a null operand makes the whole || result null, so the check also fails if the
    // verifier or the date is missing. Only EDIT_NAME is expected to be null, hence its IFNULL.
    QCOMPARE(f.value("SELECT STATUS||'/'||VERIFY_NAME||'/'||VERIFY_DATE||'/'||IFNULL(EDIT_NAME,'-') "
                     "FROM QZ_CLIENT_BUY_TABLE"),
             QStringLiteral("已审核/审核员/2026-12-21/-"));
    // A verified sale can no longer be edited.
    q->setUpdateObject(f.m_full.get());
    // The full update object is back in place, so the refusal comes from the row's status and not
    // from the status-only statement.
    QVERIFY_THROWS_EXCEPTION(platform::Abort, q->EditData());
}

// The Q_OBJECT class is declared in this source file, so its moc file has to be included at the
// end or the test will not link.
QTEST_MAIN(TestSaleRecord)
#include "tst_salerecord.moc"
