// The sale card: one sale shown read-only; its payments open view-only and
// verifying one there rewrites the card's amounts; its accessory lines
// open without rights; an empty card refuses payments and documents.

#include "platform/data/Field.h"
#include "sales/TSelectClientSellMneyEditForm.h"
#include "sales/TSelectEndproductAdjunctForm.h"
#include "sales/TShowClientEndproductNameForm.h"
#include "SalesFixture.h"
#include "support/GrantRights.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Calls the card's button handlers directly and answers the windows they open through the
// fixture's presenter. Every test starts from sale S1 with one unverified payment of 25, then
// opens a card on S1 or on an id without a sale. Values seen inside a child window are carried out
// in local variables and checked after the click returns, together with the card's own dataset and
// the tables behind it.
class TestSaleEntry : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        f.setUp();
        f.addSale("S1", sales::kVerified, 1, 100, 0, 5);
        // Left unverified on purpose, so that verifying it from the card has amounts to change.
        f.exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, "
               "PAY_MONEY_NUMBER, STATUS) VALUES ('S1', 'P1', 'M1', 25, '未审核')");
    }
    void cleanup() { f.tearDown(); }
    void cardShowsSale();
    void paymentsFromCard();
    void linesFromCardAreReadOnly();
    void emptyCardRefuses();

private:
    std::unique_ptr<TShowClientEndproductNameForm> openCard(const QString &sale)
    {
        auto card = std::make_unique<TShowClientEndproductNameForm>();
        card->ClientID = QStringLiteral("0001");
        card->ClientName = QStringLiteral("张三");
        card->SellRecordID = sale;
        // Reads the sale named by SellRecordID, so the id has to be set first.
        card->LoadSaleRecord();
        card->show();
        return card;
    }
    SalesFixture f;
};

void TestSaleEntry::cardShowsSale()
{
    auto card = openCard("S1");
    QCOMPARE(card->windowTitle(), QStringLiteral("会员购买产品显示窗口"));
    QCOMPARE(card->findChild<QLabel *>("LabelClientID")->text(), QStringLiteral("0001"));
    QCOMPARE(card->findChild<QLineEdit *>("QZDBEdit16")->text(), QStringLiteral("电视机"));
    QVERIFY(card->findChild<QLineEdit *>("QZDBEdit1")->isReadOnly());
    QVERIFY(!card->Query->isEditing());
}

void TestSaleEntry::paymentsFromCard()
{
    auto card = openCard("S1");
    bool addVisible = true;
    // -1 means the payments window never opened, which differs from opening with 0 rows.
    int payments = -1;
    // Serves two windows. Button_PayClick opens the payments window, whose button_OkClick opens
    // the status window, and that arrives here as a nested call.
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *status = qobject_cast<TSetStatusForm *>(d)) {
            status->QZComboBox1->setCurrentText(sales::kVerified);
            status->Button_okClick();
            return d->result();
        }
        if (auto *pay = qobject_cast<TSelectClientSellMneyEditForm *>(d)) {
            pay->GroupName.clear();
            pay->ProgramName.clear();
            // Set before the window is shown, so that button_OkClick further down runs with the
            // right to verify.
            pay->Rights.Verify = true;
            pay->show();
            // isVisibleTo asks whether the button itself was hidden within the window, independent
            // of what is on screen.
            addVisible = pay->button_add->isVisibleTo(pay);
            payments = pay->Query->recordCount();
            pay->button_OkClick();
            pay->hide();
        }
        return int(QDialog::Accepted);
    };
    // Without the browse right of the payments program the card refuses.
    card->Button_PayClick();
    // Still the starting value: the refusal came before any payments window was created.
    QCOMPARE(payments, -1);
    QCOMPARE(f.presenter.texts().last(), QStringLiteral("您没有在程序\"会员付款资料管理\"中的权限"));
    qz::CurrentUserId = QStringLiteral("U1");
    grantRights(qz::CurrentUserId, {QStringLiteral("会员付款资料管理")});
    card->Button_PayClick();
    QVERIFY(!addVisible);
    QCOMPARE(payments, 1);
    // 25 paid and 75 owed add up to the 100 given to addSale. The open card must show this without
    // being loaded again.
    QCOMPARE(card->Query->fieldByName("ENDPRODUCT_PAY_MONEY")->toDouble(), 25.0);
    QCOMPARE(card->Query->fieldByName("ENDPRODUCT_OWE_MONEY")->toDouble(), 75.0);
    QCOMPARE(f.value("SELECT ENDPRODUCT_PAY_MONEY||'/'||ENDPRODUCT_OWE_MONEY FROM QZ_CLIENT_BUY_TABLE"),
             QStringLiteral("25.0/75.0"));
    // The same amounts must also reach the client's row, not only the sale's.
    QCOMPARE(f.value("SELECT CLIENT_PAY_MONEY||'/'||CLIENT_OWE_MONEY FROM QZ_CLIENT_TABLE"),
             QStringLiteral("25.0/75.0"));
    QVERIFY(card->findChild<QPushButton *>("Button_Pay")->isEnabled());
}

void TestSaleEntry::linesFromCardAreReadOnly()
{
    auto card = openCard("S1");
    // Both start as true, so the checks below fail if the window never opens.
    bool addEnabled = true, printEnabled = true;
    int lines = -1;
    // Inserted after the card was loaded; the count of 1 shows that the lines window reads the
    // table itself.
    f.exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME) VALUES ('S1', 1, 'a')");
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *w = qobject_cast<TSelectEndproductAdjunctForm *>(d)) {
            w->show();
            // The three states are joined with OR, so the result is false only when add, edit and
            // delete are all disabled.
            addEnabled = w->button_add->isEnabled() || w->button_edit->isEnabled() || w->button_delete->isEnabled();
            printEnabled = w->Button_Print->isEnabled();
            lines = w->Query->recordCount();
            w->hide();
        }
        return int(QDialog::Accepted);
    };
    card->Button_AdjunctClick();
    QCOMPARE(lines, 1);
    QVERIFY(!addEnabled);
    QVERIFY(!printEnabled);
}

void TestSaleEntry::emptyCardRefuses()
{
    auto card = openCard("GONE");
    card->Button_PayClick();
    card->Button_FileClick();
    card->Button_AdjunctClick();
    // Three clicks but two messages: on an empty card the accessory button does nothing, neither a
    // text nor a window.
    QCOMPARE(f.presenter.texts(), (QStringList{QStringLiteral("没有会员购买的产品记录，不能有产品销售收款记录"),
                                               QStringLiteral("没有会员购买产品记录,不能有相关电子文档")}));
    QVERIFY(f.presenter.dialogsShown.isEmpty());
}

QTEST_MAIN(TestSaleEntry)
#include "tst_saleentry.moc"
