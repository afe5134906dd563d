// Accessory lines of a sale: line numbers per sale, the money rules of a
// line (also as typed into the window's edits), the duplicate and catalogue
// checks on save, the sale's status
// guarding new lines, and the read-only window without the add right.

#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "sales/AdjunctLines.h"
#include "products/TSelectItemEditForm.h"
#include "products/TSelectTypeForm.h"
#include "sales/TSelectEndproductAdjunctForm.h"
#include "SalesFixture.h"

#include "core/QZDBEdits.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

// Opens the accessory window on a query of sale S1 and works it through its edits, its buttons or
// its query, then compares field values, widget text and stored rows with the expected ones.
// QtTest runs init and cleanup around each test and each data row, so no row sees lines saved by
// another. The tests share the fixture member, whose dialog handler and message texts stand in for
// a user. In each test the sale query is created before the window, so the window that uses it as
// master is destroyed first.
class TestAccessoryLines : public QObject {
    Q_OBJECT
private slots:
    // Puts in what the tests rely on: sale S1, unverified, with 100 to pay and nothing paid, and
    // the type T1 that fillLine enters.
    void init()
    {
        f.setUp();
        f.addSale("S1", sales::kUnverified, 1, 100, 0, 0);
        f.exec("INSERT INTO QZ_ADJUNCT_TYPE_TABLE (ADJUNCT_TYPE_ID, ADJUNCT_TYPE_NAME, PRIOR_ID) "
               "VALUES ('T1', '电器配件', 'G001')");
    }
    void cleanup() { f.tearDown(); }
    void lineNumbers();
    void moneyRules_data();
    void moneyRules();
    void typedMoneyIsStored_data();
    void typedMoneyIsStored();
    void saveChecks_data();
    void saveChecks();
    void verifiedSaleTakesNoLines();
    void readOnlyWithoutAddRight();
    void pickShowsTheTypeAtOnce_data();
    void pickShowsTheTypeAtOnce();

private:
    // Rights, sale number and master query are set before OpenSaleAdjuncts, so they are in place
    // when the lines are loaded. The caller keeps ownership of the sale query.
    std::unique_ptr<TSelectEndproductAdjunctForm> openWindow(TQZQuery *sale, bool add = true)
    {
        auto w = std::make_unique<TSelectEndproductAdjunctForm>();
        // Starts from empty rights, so Add is the one right a test can grant here.
        w->Rights = TUserRights{};
        w->Rights.Add = add;
        w->SellRecordID = QStringLiteral("S1");
        w->EndproductName = QStringLiteral("电视机");
        w->Query->SetQyMaster(sale);
        w->OpenSaleAdjuncts();
        w->show();
        return w;
    }
    // Expects a query that is already adding a line. Price, money and line number are left as they
    // are, so a test can set or check those itself.
    void fillLine(TQZQuery *q, const QString &name)
    {
        q->fieldByName("ADJUNCT_TYPE_ID")->setText("T1");
        q->fieldByName("ADJUNCT_NAME")->setText(name);
        q->fieldByName("ADJUNCT_NUMBER")->setText("1");
    }
    SalesFixture f;
};

void TestAccessoryLines::lineNumbers()
{
    auto sale = f.openSales();
    auto w = openWindow(sale.get());
    QCOMPARE(w->windowTitle(), QStringLiteral("产品配件资料录入编辑窗口"));
    QCOMPARE(w->Label1->text(), QStringLiteral("产品名称:电视机"));
    w->Query->AppendData();
    QCOMPARE(w->Query->fieldByName("ADJUNCT_ORDER")->text(), QStringLiteral("1"));
    QCOMPARE(w->Query->fieldByName("SELL_RECORD_ID")->text(), QStringLiteral("S1"));
    // The first line is dropped unsaved, so the numbers tested next depend on the inserted rows
    // alone.
    w->Query->CancelData();

    // After lines 1 and 3 (and line 9 of another sale) a new line gets 4.
    f.exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME) "
           "VALUES ('S1', 1, 'a'), ('S1', 3, 'b'), ('S2', 9, 'c')");
    // The rows were inserted by plain SQL past the window's query, so it has to be opened again to
    // load them. The count of 2 shows that the line of S2 stays out.
    w->OpenSaleAdjuncts();
    QCOMPARE(w->Query->recordCount(), 2);
    w->Query->AppendData();
    // The number is the highest of this sale plus one: 3 + 1 = 4. Counting rows would give 3, and
    // including S2 would give 10.
    QCOMPARE(w->Query->fieldByName("ADJUNCT_ORDER")->text(), QStringLiteral("4"));
    fillLine(w->Query, QStringLiteral("遥控器"));
    w->Query->PostData();
    QVERIFY(w->Query->SaveDone());
    // The creator is the name setUp puts in qz::CurrentUserName, not the UserName of the sale
    // query, which is 审核员.
    QCOMPARE(f.value("SELECT CREATE_NAME||'/'||ADJUNCT_TYPE_ID FROM QZ_CLIENT_BUY_ADJUNCT_TABLE WHERE ADJUNCT_ORDER = 4"),
             QStringLiteral("录入员/T1"));
    QCOMPARE(w->Query->fieldByName("ADJUNCT_TYPE_NAME")->text(), QStringLiteral("电器配件"));
}

void TestAccessoryLines::moneyRules_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("typed"); // "number", "price" or "money"
    QTest::addColumn<QString>("newPrice");
    QTest::addColumn<QString>("newMoney");
    QTest::newRow("price 12.5 x 2") << "2" << "12.5" << "" << "price" << "12.5" << "25";
    QTest::newRow("quantity 3") << "3" << "2.5" << "" << "number" << "2.5" << "7.5";
    // With quantity 0 there is nothing to divide by, so the old price 7 is emptied and the typed
    // amount 30 stays.
    QTest::newRow("money 30, quantity 0") << "0" << "7" << "30" << "money" << "" << "30";
    // 10 / 3 is rounded to the price 3.33, and the amount stays 10 instead of being worked out
    // again as 9.99.
    QTest::newRow("money 10, quantity 3") << "3" << "7" << "10" << "money" << "3.33" << "10";
}

void TestAccessoryLines::moneyRules()
{
    QFETCH(QString, number);
    QFETCH(QString, price);
    QFETCH(QString, money);
    QFETCH(QString, typed);
    auto sale = f.openSales();
    auto w = openWindow(sale.get());
    TQZQuery *q = w->Query;
    q->AppendData();
    // The rules are built directly on the window's query, so the test calls them itself and sends
    // no key presses.
    sales::AdjunctMoneyRules rules(q);
    q->fieldByName("ADJUNCT_NUMBER")->setText(number);
    q->fieldByName("ADJUNCT_PRICE")->setText(price);
    if (!money.isEmpty())
        q->fieldByName("ADJUNCT_SELL_MONEY")->setText(money);
    // Without the focus marks the price and money edits start nothing.
    rules.priceChanged();
    // These two calls must leave the fields alone. In the last row an active price rule would turn
    // 10 into 3 x 7 = 21, and the money rule below would then give the price 7 instead of 3.33.
    rules.moneyChanged();
    if (typed == "number") {
        // The quantity rule is called with neither focus mark set and still has to recalculate the
        // amount.
        rules.quantityChanged();
    } else if (typed == "price") {
        rules.PriceFocused = true;
        rules.priceChanged();
    } else {
        rules.MoneyFocused = true;
        rules.moneyChanged();
    }
    QTEST(q->fieldByName("ADJUNCT_PRICE")->text(), "newPrice");
    QTEST(q->fieldByName("ADJUNCT_SELL_MONEY")->text(), "newMoney");
}

void TestAccessoryLines::typedMoneyIsStored_data()
{
    QTest::addColumn<QString>("presetPrice"); // as the accessory picker writes it
    QTest::addColumn<QString>("quantityKeys");
    QTest::addColumn<QString>("priceKeys");   // typed after the quantity
    QTest::addColumn<QString>("money");
    QTest::newRow("picked price, quantity typed") << "25" << "2" << "" << "50";
    QTest::newRow("quantity, then price typed") << "" << "2" << "12.5" << "25";
    // The first key gives 1 x 25 = 25 and the second 12 x 25 = 300, so a rule that ran for the
    // first key only would fail here.
    QTest::newRow("quantity of two digits") << "25" << "12" << "" << "300";
}

void TestAccessoryLines::typedMoneyIsStored()
{
    QFETCH(QString, presetPrice);
    QFETCH(QString, quantityKeys);
    QFETCH(QString, priceKeys);
    auto sale = f.openSales();
    auto w = openWindow(sale.get());
    // Qt gives a widget keyboard focus only in the active window, and the price rule depends on
    // focus.
    QApplication::setActiveWindow(w.get());
    TQZQuery *q = w->Query;
    q->AppendData();
    q->fieldByName("ADJUNCT_TYPE_ID")->setText("T1");
    q->fieldByName("ADJUNCT_NAME")->setText(QStringLiteral("遥控器"));
    if (!presetPrice.isEmpty())
        q->fieldByName("ADJUNCT_PRICE")->setText(presetPrice);
    w->QZDBEdit2->setFocus();
    QTest::keyClicks(w->QZDBEdit2, quantityKeys);
    if (!priceKeys.isEmpty()) {
        w->QZDBEdit5->setFocus();
        // Stops here if the edit did not get the focus, as a wrong amount further down would hide
        // that cause.
        QVERIFY(w->QZDBEdit5->hasFocus());
        QTest::keyClicks(w->QZDBEdit5, priceKeys);
    }
    // The amount shown follows the last key, before the focus moves on.
    QTEST(w->QZDBEdit4->text(), "money");
    w->QZDBEdit4->setFocus();
    q->PostData();
    QVERIFY(q->SaveDone());
    // The row is read back with SQL, so the stored amount is compared and not just the one on
    // screen.
    QTEST(f.value("SELECT ADJUNCT_SELL_MONEY FROM QZ_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID = 'S1'"), "money");
}

// An empty message means the save must succeed. 遥控器 is in the accessory stock filled by setUp, 收音机
// is not.
void TestAccessoryLines::saveChecks_data()
{
    QTest::addColumn<bool>("stockSwitch");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("switch off, any name") << false << "收音机" << "";
    QTest::newRow("switch on, known") << true << "遥控器" << "";
    QTest::newRow("switch on, unknown") << true << "收音机" << "配件库存里没有该配件名称的配件";
}

void TestAccessoryLines::saveChecks()
{
    QFETCH(bool, stockSwitch);
    QFETCH(QString, name);
    QFETCH(QString, message);
    qz::UseAdjunctStock = stockSwitch;
    auto sale = f.openSales();
    auto w = openWindow(sale.get());
    w->Query->AppendData();
    fillLine(w->Query, name);
    if (message.isEmpty()) {
        w->Query->PostData();
        QVERIFY(w->Query->SaveDone());
    } else {
        QVERIFY_THROWS_EXCEPTION(platform::Abort, w->Query->PostData());
        QVERIFY(f.presenter.texts().contains(message));
        // A refused save leaves the line in editing, so the entries are kept. It has to be
        // cancelled before the next line is added.
        QVERIFY(w->Query->isEditing());
        w->Query->CancelData();
    }

    // A line number typed twice within the sale is refused.
    f.exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME) VALUES ('S1', 7, 'x')");
    w->Query->AppendData();
    fillLine(w->Query, QStringLiteral("遥控器"));
    // Replaces the number given by the window with the one just inserted. The name is a stocked
    // one, so the catalogue check cannot be what refuses this line in any data row.
    w->Query->fieldByName("ADJUNCT_ORDER")->setText("7");
    QVERIFY_THROWS_EXCEPTION(platform::Abort, w->Query->PostData());
    QVERIFY(f.presenter.texts().contains(QStringLiteral("已有该序号,序号重复")));
    QCOMPARE(f.value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_ADJUNCT_TABLE WHERE ADJUNCT_ORDER = 7"), QStringLiteral("1"));
    w->Query->CancelData();
}

// The status is changed before openSales, so the sale query loads S1 as verified. The refusal must
// come when the line is added, before anything is typed or saved.
void TestAccessoryLines::verifiedSaleTakesNoLines()
{
    f.exec("UPDATE QZ_CLIENT_BUY_TABLE SET STATUS = '已审核'");
    auto sale = f.openSales();
    auto w = openWindow(sale.get());
    QVERIFY_THROWS_EXCEPTION(platform::Abort, w->Query->AppendData());
    QVERIFY(!w->Query->isEditing());
}

void TestAccessoryLines::readOnlyWithoutAddRight()
{
    auto sale = f.openSales();
    auto w = openWindow(sale.get(), false);
    QVERIFY(!w->button_add->isEnabled());
    QVERIFY(!w->button_edit->isEnabled());
    QVERIFY(!w->button_delete->isEnabled());
    QVERIFY(!w->Button_Print->isEnabled());
    // The find button must be hidden, while the four above are only checked for being disabled.
    QVERIFY(!w->button_find->isVisibleTo(w.get()));
}

// While a line is being added, "配件类别" shows the type of the accessory or
// type just picked, also of a type entered after the window opened.
void TestAccessoryLines::pickShowsTheTypeAtOnce_data()
{
    QTest::addColumn<bool>("typeButton"); // the type picker (else the accessory picker)
    QTest::newRow("accessory picked") << false;
    QTest::newRow("type picked") << true;
}

// T2 and 耳机 are inserted after openWindow on purpose, so a type list read at opening does not
// contain them.
void TestAccessoryLines::pickShowsTheTypeAtOnce()
{
    QFETCH(bool, typeButton);
    auto sale = f.openSales();
    auto w = openWindow(sale.get());
    f.exec("INSERT INTO QZ_ADJUNCT_TYPE_TABLE (ADJUNCT_TYPE_ID, ADJUNCT_TYPE_NAME, PRIOR_ID) "
           "VALUES ('T2', '影音配件', 'G001')");
    f.exec("INSERT INTO QZ_ENDPRODUCT_ADJUNCT_TABLE (ADJUNCT_RECORD_ID, ADJUNCT_TYPE_ID, ADJUNCT_NAME, SELL_PRICE) "
           "VALUES ('C9', 'T2', '耳机', 15)");
    f.presenter.dialogHandler = [](QDialog *d) {
        if (auto *type = qobject_cast<TSelectTypeForm *>(d)) {
            type->TypeID = QStringLiteral("T2");
            type->TypeName = QStringLiteral("影音配件");
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    w->button_addClick();
    QVERIFY(w->Query->isEditing());
    if (typeButton) {
        // The name is set by hand here, so T2 can reach the line only through the type picker.
        w->QZDBComboEdit29->setText(QStringLiteral("耳机"));
        w->QZDBComboEdit9ButtonClick();
    } else {
        // The accessory picker is shown once (its list loaded) and answers 耳机.
        f.presenter.dialogHandler = [](QDialog *d) {
            auto *picker = qobject_cast<TSelectAdjunctEditForm *>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->show();
            // Moves the picker's current row to 耳机; accepting the dialog then hands over that row,
            // whose type is T2.
            picker->Query->locate(QStringLiteral("ADJUNCT_NAME"), QStringLiteral("耳机"));
            picker->hide();
            return int(QDialog::Accepted);
        };
        w->QZDBComboEdit29ButtonClick();
        QCOMPARE(w->Query->fieldByName("ADJUNCT_NAME")->text(), QStringLiteral("耳机"));
    }
    // The line is still unsaved at this point, so the type number, its name and the edit's text
    // must all be filled by the pick itself.
    QCOMPARE(w->Query->fieldByName("ADJUNCT_TYPE_ID")->text(), QStringLiteral("T2"));
    QCOMPARE(w->Query->fieldByName("ADJUNCT_TYPE_NAME")->text(), QStringLiteral("影音配件"));
    QCOMPARE(w->QZDBComboEdit9->text(), QStringLiteral("影音配件"));
    w->Query->CancelData();
}

// Supplies main with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestAccessoryLines)
#include "tst_accessorylines.moc"
