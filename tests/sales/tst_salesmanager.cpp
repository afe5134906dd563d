// The sales and payments managers and their dialogs: a cancelled first find,
// adding without a member, verifying from the manager (status, totals and
// stock together; a failure keeps nothing), the money columns by the money
// right, the single-sale dialog for a member outside the member list, the
// payment dialog's refusal to edit a verified payment, the sale card from
// the member's payment list without add, and the payments of a sale behind
// the payments program's browse right.

#include "SalesFixture.h"

#include "app/CommandTable.h"

#include "core/ChoiceDialogs.h"
#include "core/FindDialogs.h"
#include "core/QZDBEdits.h"
#include "core/TQZNDBGrid.h"
#include "members/TSetPosClientForm.h"
#include "platform/data/Field.h"
#include "products/TSelectItemEditForm.h"
#include "sales/SaleDocuments.h"
#include "sales/TClientEndproductForm.h"
#include "sales/TClientSellPayMoneyForm.h"
#include "sales/TSaleEditPanel.h"
#include "sales/TSelectClientEndproductNameEditForm.h"
#include "sales/TSelectClientMneyShowEditForm.h"
#include "sales/TSelectClientMneyShowForm.h"
#include "sales/TSelectClientSellMneyEditForm.h"
#include "sales/TShowClientEndproductNameEditForm.h"
#include "sales/TShowClientEndproductNameForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "support/GrantRights.h"

#include <QPushButton>
#include <QScopeGuard>


// Drives the real manager windows and dialogs without a user: each dialog a window opens goes to
// the fixture's presenter, whose handler fills it in, clicks its buttons and returns its result. A
// test therefore installs its answers first, then shows a window or clicks a button, and the
// handler runs inside that call, again for any dialog opened from a dialog. What the handler saw
// is kept in local variables and compared after the call returns; stored results are read back by
// SQL. Several tests switch qz globals, which outlive a test and so have to be put back.
class TestSalesManager : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { f.tearDown(); }
    void cancelledFirstFindIsEmpty_data();
    void cancelledFirstFindIsEmpty();
    void cancelledSortOrdersByDateAndNumber();
    void addWithoutMemberIsRefused();
    void addTakesTheFoundMember();
    void verifyFromManager();
    void verifyFailureKeepsNothing();
    void productLeftCatalogueStillVerifies();
    void moneyColumnsByRight_data();
    void moneyColumnsByRight();
    void singleSaleForUnlistedMember();
    void singleSaleForListedMember();
    void singleSaleDialogLinks();
    void paymentDialogRefusesVerifiedPayment();
    void saleCardFromPaymentListCannotAdd();
    void documentsLinkWithApostrophe();
    void productPickerOutlivesItsWindows();
    void paymentsListStatusFirst();

private:
    // The find dialog answers all data (or is cancelled); other dialogs go
    // to `next` (none: rejected).
    void answer(bool findOk, std::function<int(QDialog *)> next = {})
    {
        // Both arguments are copied because the handler is called long after answer returns. The
        // lambdas given as `next` mostly capture a test's locals by reference, so they must not be
        // run once that test has ended.
        f.presenter.dialogHandler = [findOk, next](QDialog *d) {
            if (auto *find = qobject_cast<qz::TQZFindForm *>(d)) {
                if (!findOk)
                    return int(QDialog::Rejected);
                // takeAllData stands for the user's choice of all data, and the form's own result
                // is passed on, so the window sees what a real answer gives it.
                find->takeAllData();
                return find->result();
            }
            // Any dialog a test does not expect is rejected, as if the user had cancelled it; this
            // includes the sort chooser after a find.
            return next ? next(d) : int(QDialog::Rejected);
        };
    }
    // Real, paid, unpaid and points of member M1 in one text. A null in any of the four makes the
    // whole text null, so it suits only a member whose totals have been written.
    QString totals()
    {
        return f.value("SELECT CLIENT_REAL_MONEY||'/'||CLIENT_PAY_MONEY||'/'||CLIENT_OWE_MONEY||'/'||CLIENT_INTEGRAL "
                       "FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'");
    }
    SalesFixture f;
};

// Runs before every test and data row. The rights are granted to the user id set just above, so
// that assignment has to come first.
void TestSalesManager::init()
{
    app::installOpeners(); // the member windows the sale windows open
    f.setUp();
    qz::CurrentUserId = QStringLiteral("U1");
    qz::CurrentCompanyName = QStringLiteral("本店");
    grantRights(qz::CurrentUserId);
    // A second member beside M1. The apostrophe in the name is there on purpose: several tests
    // search for it or show it, and would fail where it is put into SQL unescaped.
    f.exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) "
           "VALUES ('G001', 'M2', '0002', 'O''Neil')");
}

void TestSalesManager::cancelledFirstFindIsEmpty_data()
{
    QTest::addColumn<bool>("payments");
    QTest::newRow("sales manager") << false;
    QTest::newRow("payments manager") << true;
}

void TestSalesManager::cancelledFirstFindIsEmpty()
{
    QFETCH(bool, payments);
    // One sale and one payment are stored, so an empty list can only come from the cancelled find
    // and not from empty tables.
    f.addSale("S1", sales::kUnverified, 1, 100, 0, 0);
    f.exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_NUMBER, "
           "STATUS) VALUES ('S1', 'P1', 'M1', 40, '未审核')");
    answer(false);
    // Both managers are handled through their common base class, so the same checks cover the
    // sales and the payments window.
    std::unique_ptr<TQZManagerForm> m;
    if (payments)
        m = std::make_unique<TClientSellPayMoneyForm>();
    else
        m = std::make_unique<TClientEndproductForm>();
    m->show();
    // The query has to be open even though it shows nothing, because the window goes on working
    // with it.
    QVERIFY(m->Query->isActive());
    QCOMPARE(m->Query->recordCount(), 0);
    QCOMPARE(m->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
    // Every sort question would have been a dialog: none was asked.
    QCOMPARE(f.presenter.dialogsShown.size(), 1);
    // The same window must recover: a find that is answered now brings in the one stored record,
    // although the sort question after it is rejected.
    answer(true);
    m->button_findClick();
    QCOMPARE(m->Query->recordCount(), 1);
}

void TestSalesManager::cancelledSortOrdersByDateAndNumber()
{
    // The find takes all data; the sort chooser that follows is cancelled.
    bool asked = false;
    answer(true, [&](QDialog *d) {
        // Once true, `asked` stays true, so a later dialog of another kind cannot reset it.
        asked = asked || qobject_cast<qz::TSelectItemForm *>(d);
        return int(QDialog::Rejected);
    });
    TClientEndproductForm m;
    m.show();
    QVERIFY(asked);
    // Compares the end of the statement, so the order has to be the last clause and nothing may be
    // added after it.
    QVERIFY2(m.Query->sql().endsWith(QStringLiteral(" ORDER BY A.SELL_DATE,A.SELL_ID")), qPrintable(m.Query->sql()));
}

void TestSalesManager::addWithoutMemberIsRefused()
{
    answer(true);
    TClientEndproductForm m;
    m.show();
    bool refused = false;
    // A new handler for the add only; the one above answered the find on showing. Rejecting the
    // member finder does not stop the add: the edit dialog still opens, just without a member.
    answer(true, [&](QDialog *d) {
        auto *dialog = qobject_cast<TShowClientEndproductNameEditForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected); // the member finder: cancelled
        dialog->show();
        refused = m.Query->isEditing(); // the add ran on showing
        m.Query->fieldByName("ENDPRODUCT_NAME")->setText(QStringLiteral("电视机"));
        // Drops earlier messages, so the comparison below proves that saving gives exactly one
        // message, the one about the member.
        f.presenter.clear();
        dialog->button_saveClick();
        // The row must still be in edit after the refusal, so that the user can pick a member and
        // keep what was typed.
        refused = refused && f.presenter.texts() == QStringList{QStringLiteral("必须选择一个会员")} &&
                  m.Query->isEditing();
        // Ends the pending add before the dialog goes, so that no half-entered row is left in the
        // manager's query.
        dialog->button_cancelClick();
        return int(QDialog::Rejected);
    });
    m.button_addClick();
    QVERIFY(refused);
    QCOMPARE(f.value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("0"));
}

void TestSalesManager::addTakesTheFoundMember()
{
    // The list already holds a sale of M1, so the M2 stored further down must come from the member
    // finder and not from the row the manager stands on.
    f.addSale("S1", sales::kUnverified, 1, 100, 0, 0);
    answer(true);
    TClientEndproductForm m;
    m.show();
    QCOMPARE(f.presenter.texts(), QStringList());
    QString header;
    bool pickerNodeOnly = false;
    answer(true, [&](QDialog *d) {
        // Reached from inside the edit dialog's own branch: the button click there opens the
        // picker, which calls this handler a second time.
        if (auto *picker = qobject_cast<TSelectEmployeeForm *>(d)) {
            pickerNodeOnly = picker->NodeOnly;
            return int(QDialog::Rejected);
        }
        if (auto *finder = qobject_cast<TSetPosClientForm *>(d)) {
            // The member is found by name here; other tests type the number 0002 into the same
            // field.
            finder->QZEdit1->setText(QStringLiteral("O'Neil"));
            finder->Button_okClick();
            return d->result();
        }
        auto *dialog = qobject_cast<TShowClientEndproductNameEditForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        header = dialog->LabelClientID->text() + "/" + dialog->LabelClientName->text() + "/" +
                 dialog->Button_Client->text() + "/" + dialog->Panel->ButtonPayment->text() + "/" +
                 dialog->Panel->ButtonAdjunct->text();
        // The picker is rejected by the handler, so only the way it was opened is checked and no
        // seller is entered.
        dialog->Panel->QZDBComboEdit12ButtonClick(); // the seller picker asks for a department node
        m.Query->fieldByName("ENDPRODUCT_NAME")->setText(QStringLiteral("电视机"));
        m.Query->fieldByName("ENDPRODUCT_SELL_NUMBER")->setText(QStringLiteral("1"));
        m.Query->fieldByName("ENDPRODUCT_TYPE_ID")->setText(QStringLiteral("T1"));
        try {
            dialog->button_saveClick();
        } catch (const platform::Abort &) {
            // A refused save would otherwise only show as a missing row. Adding the message to the
            // compared text makes the failure name its reason.
            header += "/refused: " + f.presenter.texts().join(',');
        }
        return int(QDialog::Rejected);
    });
    m.button_addClick();
    QCOMPARE(header, QStringLiteral("0002/O'Neil/购买产品会员选择/收款记录/配件资料"));
    QVERIFY(pickerNodeOnly);
    // The dialog returned Rejected, yet the sale is stored: saving inside the dialog is what
    // writes it, not the dialog's result.
    QCOMPARE(f.value("SELECT CLIENT_RECORD_ID||'/'||STATUS FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID <> 'S1'"),
             QStringLiteral("M2/未审核"));
    // The manager's insert values: "S" and the creation time, 13 characters.
    const QString id = f.value("SELECT SELL_RECORD_ID FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID <> 'S1'");
    QVERIFY2(QRegularExpression(QStringLiteral("^S\\d{12}$")).match(id).hasMatch(), qPrintable(id));
}

// One status change has to reach three tables: the sale gets status and date, the member the
// totals, the product the stock.
void TestSalesManager::verifyFromManager()
{
    qz::UseProductStock = true;
    f.addSale("S1", sales::kUnverified, 2, 100, 30, 7);
    answer(true);
    TClientEndproductForm m;
    m.show();
    // Set only once the window is open, since showing it asks the find question and not the status
    // one.
    f.answerStatus(sales::kVerified);
    // The stamp is the date of the verification, not of the window.
    shell::SetTodayClock([] { return QStringLiteral("2026-12-22"); });
    m.button_checkClick();
    // Switched back before the checks, because a failed QCOMPARE returns at once and would leave
    // the stock switch on for the following tests.
    qz::UseProductStock = false;
    QCOMPARE(f.value("SELECT STATUS||'/'||VERIFY_DATE FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("已审核/2026-12-22"));
    // The sale of 100 with 30 paid leaves 70 unpaid and adds 7 points.
    QCOMPARE(totals(), QStringLiteral("100.0/30.0/70.0/7.0"));
    // The product starts with 10 in stock and the sale takes 2.
    QCOMPARE(f.value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE"), QStringLiteral("8"));
    // Verifying writes through a status-only update object; the full one must be back afterwards,
    // or later edits in this window would not be stored whole.
    QVERIFY(m.Query->updateObject() == m.UpdateSQL1);
}

void TestSalesManager::verifyFailureKeepsNothing()
{
    // A stock write the database refuses rolls the verification back:
    // status and totals stay.
    qz::UseProductStock = true;
    f.addSale("S1", sales::kUnverified, 2, 100, 30, 7);
    // The trigger fires for each product row about to be updated, so the stock write fails inside
    // the database, after the verification has begun.
    f.exec("CREATE TRIGGER no_stock BEFORE UPDATE ON BOM_ENDPRODUCT_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    answer(true);
    TClientEndproductForm m;
    m.show();
    f.answerStatus(sales::kVerified);
    // The failure must not leave the click as an exception: nothing catches it here, so one that
    // got out would fail the test.
    m.button_checkClick();
    qz::UseProductStock = false;
    // The '-' stands for a null verifier, so the name has to be rolled back together with the
    // status.
    QCOMPARE(f.value("SELECT STATUS||IFNULL(VERIFY_NAME,'-') FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("未审核-"));
    QCOMPARE(f.value("SELECT IFNULL(CLIENT_REAL_MONEY,0) FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'"),
             QStringLiteral("0"));
    // The row in the window must agree with the database again, not keep the verified status that
    // was tried.
    QCOMPARE(m.Query->fieldByName("STATUS")->text(), sales::kUnverified);
}

void TestSalesManager::productLeftCatalogueStillVerifies()
{
    // A verified sale whose product was deleted from the catalogue can be
    // set back to unverified (and so corrected or deleted); no stock moves.
    qz::UseProductStock = true;
    // The last argument is a product name that the catalogue does not hold, so there is no stock
    // row to give the quantity back to.
    f.addSale("S1", sales::kVerified, 2, 100, 30, 7, 0, QStringLiteral("无此产品"));
    answer(true);
    TClientEndproductForm m;
    m.show();
    f.answerStatus(sales::kUnverified);
    m.button_checkClick();
    qz::UseProductStock = false;
    QCOMPARE(f.value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE"), sales::kUnverified);
    QCOMPARE(m.Query->fieldByName("STATUS")->text(), sales::kUnverified);
    // The stock switch is on, yet the one product in the catalogue keeps its 10: the quantity of 2
    // is not booked onto a different product.
    QCOMPARE(f.value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE"), QStringLiteral("10"));
    // A missing product is no error here, so the user gets no message about it.
    QVERIFY(f.messageLines.isEmpty());
}

void TestSalesManager::moneyColumnsByRight_data()
{
    QTest::addColumn<bool>("money");
    QTest::newRow("with the money right") << true;
    QTest::newRow("without it") << false;
}

void TestSalesManager::moneyColumnsByRight()
{
    QFETCH(bool, money);
    // Replaces the grant made in init, and comes before the window is built so that its columns
    // are made up under these rights.
    grantRights(qz::CurrentUserId, {}, money);
    answer(true);
    TClientEndproductForm m;
    m.show();
    QStringList shown, excel, printed;
    // A column counts as shown only if it is marked visible and its width is not -1.
    for (const qz::TFieldsData &d : *m.Columns())
        if (d.DisplayWidth != -1 && d.Visible)
            shown << d.FieldName;
    for (const auto &e : m.ExcelColumns())
        excel << e.first;
    for (const qz::TPrintFields &p : m.PrintFields())
        printed << p.FieldName;
    for (const char *c : {"ENDPRODUCT_COST_PRICE", "ENDPRODUCT_COST_MONEY", "ENDPRODUCT_GAIN_MONEY"}) {
        // Compared with the right itself, so one check covers both rows: the columns must be there
        // with the right and be gone without it, on screen and in the Excel export.
        QCOMPARE(shown.contains(QLatin1String(c)), money);
        QCOMPARE(excel.contains(QLatin1String(c)), money);
    }
    // Outside the loop because it does not depend on the right: the cost amount is not printed
    // even for a user who may see it.
    QVERIFY(!printed.contains("ENDPRODUCT_COST_MONEY"));
    if (money) // cost and gain follow the unpaid amount
        QCOMPARE(excel.indexOf("ENDPRODUCT_COST_MONEY"), excel.indexOf("ENDPRODUCT_OWE_MONEY") + 1);
}

// Enters, saves and verifies a sale for a member the list does not contain, and checks that the
// totals go to that member while the list stays where it was.
void TestSalesManager::singleSaleForUnlistedMember()
{
    // The member list lists only M1; the sale is for M2, found by number.
    TQZQuery list;
    list.setConnectionName(shell::kDatabaseName);
    list.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'"));
    list.OpenData();
    TUserRights rights;
    rights.Add = rights.Edit = rights.Verify = rights.Browse = true;
    bool noMemberList = false;
    // Serves three dialogs in turn: the member finder, the sale dialog, and the status form that
    // the sale dialog opens from its OK button.
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *finder = qobject_cast<TSetPosClientForm *>(d)) {
            finder->QZEdit1->setText(QStringLiteral("0002"));
            finder->Button_okClick();
            return d->result();
        }
        if (auto *status = qobject_cast<TSetStatusForm *>(d)) {
            status->QZComboBox1->setCurrentText(sales::kVerified);
            status->Button_okClick();
            return d->result();
        }
        auto *dialog = qobject_cast<TSelectClientEndproductNameEditForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        // Read before show: a null ClientQuery is how the sale dialog is told that its member has
        // no row in the caller's list.
        noMemberList = dialog->ClientQuery.isNull();
        dialog->show();
        TQZQuery *sale = dialog->QyEndproduct;
        sale->fieldByName("ENDPRODUCT_NAME")->setText(QStringLiteral("电视机"));
        sale->fieldByName("ENDPRODUCT_REAL_MONEY")->setText(QStringLiteral("80"));
        sale->fieldByName("ENDPRODUCT_INTEGRAL")->setText(QStringLiteral("8"));
        // Saving comes first because the status is set on a stored sale; the OK click then opens
        // the status form handled above.
        dialog->button_saveClick();
        dialog->button_OkClick();
        return int(QDialog::Rejected);
    };
    // The result is true although the sale dialog was rejected, so it does not tell whether a sale
    // was entered.
    QVERIFY(sales::EnterSaleForMember(nullptr, &list, nullptr, nullptr, rights, QStringLiteral("会员编号输入窗口")));
    QVERIFY(noMemberList);
    // The caller's list must not be moved when the found member is not in it.
    QCOMPARE(list.fieldByName("CLIENT_RECORD_ID")->text(), QStringLiteral("M1"));
    QCOMPARE(f.value("SELECT CLIENT_REAL_MONEY||'/'||CLIENT_INTEGRAL FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M2'"),
             QStringLiteral("80.0/8.0"));
    QCOMPARE(f.value("SELECT STATUS||'/'||CLIENT_RECORD_ID FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("已审核/M2"));
}

// The counterpart for a member the list does contain: the dialog gets the caller's own query,
// already moved to that member's row.
void TestSalesManager::singleSaleForListedMember()
{
    TQZQuery list;
    list.setConnectionName(shell::kDatabaseName);
    list.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_ID"));
    list.OpenData();
    // Makes sure the list starts on M1, so that M2 at the end proves the move.
    QCOMPARE(list.fieldByName("CLIENT_RECORD_ID")->text(), QStringLiteral("M1"));
    TQZQuery *handed = nullptr;
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *finder = qobject_cast<TSetPosClientForm *>(d)) {
            finder->QZEdit1->setText(QStringLiteral("O'Neil"));
            finder->Button_okClick();
            return d->result();
        }
        if (auto *dialog = qobject_cast<TSelectClientEndproductNameEditForm *>(d))
            handed = dialog->ClientQuery;
        return int(QDialog::Rejected);
    };
    // All rights are off here, and the sale dialog is still opened: finding the member and placing
    // the list do not depend on them.
    QVERIFY(sales::EnterSaleForMember(nullptr, &list, nullptr, nullptr, TUserRights{}, QString()));
    QCOMPARE(handed, &list);
    QCOMPARE(list.fieldByName("CLIENT_RECORD_ID")->text(), QStringLiteral("M2"));
}

void TestSalesManager::singleSaleDialogLinks()
{
    // The single-sale dialog keeps its accessory button with the switch
    // off, captions its links as the sale card does, and its seller picker
    // asks for a department node.
    qz::SaleWithAdjuncts = false;
    TSelectEmployeeForm employees;
    // Starts as false, so the true seen in the handler must have been set by the panel.
    employees.NodeOnly = false;
    QString seen;
    bool pickerNodeOnly = false;
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *finder = qobject_cast<TSetPosClientForm *>(d)) {
            finder->QZEdit1->setText(QStringLiteral("0002"));
            finder->Button_okClick();
            return d->result();
        }
        if (auto *picker = qobject_cast<TSelectEmployeeForm *>(d)) {
            pickerNodeOnly = picker->NodeOnly;
            return int(QDialog::Rejected);
        }
        auto *dialog = qobject_cast<TSelectClientEndproductNameEditForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        TSaleEditPanel *panel = dialog->Panel;
        // isVisibleTo asks whether the button would be in sight with the dialog shown, so the
        // answer does not depend on the state of the windows above it.
        seen = panel->ButtonPayment->text() + "/" + panel->ButtonFiles->text() + "/" + panel->ButtonAdjunct->text() +
               (panel->ButtonAdjunct->isVisibleTo(dialog) ? "/shown" : "/hidden");
        panel->QZDBComboEdit12ButtonClick();
        dialog->button_cancelClick();
        return int(QDialog::Rejected);
    };
    TUserRights rights;
    rights.Add = rights.Edit = rights.Browse = true;
    // The member list may be null; the member then comes from the finder alone.
    QVERIFY(sales::EnterSaleForMember(nullptr, nullptr, &employees, nullptr, rights, QString()));
    // The switch is global, so it is turned on again for the following tests before the texts are
    // compared.
    qz::SaleWithAdjuncts = true;
    QCOMPARE(seen, QStringLiteral("收款记录/相关电子文档/配件资料/shown"));
    QVERIFY(pickerNodeOnly);
}

// A verified payment can be opened and its status changed, but not edited.
void TestSalesManager::paymentDialogRefusesVerifiedPayment()
{
    f.addSale("S1", sales::kVerified, 1, 100, 40, 0);
    f.exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_NUMBER, "
           "STATUS) VALUES ('S1', 'P1', 'M1', 40, '已审核')");
    answer(true);
    TClientSellPayMoneyForm m;
    m.show();
    QCOMPARE(m.Query->recordCount(), 1);
    QString panel;
    bool verifyOn = false, stillBrowsing = false;
    answer(true, [&](QDialog *d) {
        auto *dialog = qobject_cast<TSelectClientMneyShowEditForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        panel = dialog->Panel3->text() + "/" + dialog->LabelClientID->text();
        // Read before the edit attempt, so it is the state in which the dialog opens.
        verifyOn = dialog->button_Ok->isEnabled();
        try {
            dialog->button_editClick();
        } catch (const platform::Abort &) {
        }
        stillBrowsing = !m.Query->isEditing();
        return int(QDialog::Rejected);
    });
    m.button_editClick();
    QCOMPARE(panel, QStringLiteral("已审核/0001"));
    QVERIFY(verifyOn);
    QVERIFY(stillBrowsing);
}

void TestSalesManager::saleCardFromPaymentListCannotAdd()
{
    f.addSale("S1", sales::kUnverified, 1, 100, 0, 0);
    f.exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_NUMBER, "
           "STATUS) VALUES ('S1', 'P1', 'M1', 40, '未审核')");
    TSelectClientMneyShowForm list;
    list.ClientRecordID = QStringLiteral("M1");
    list.ClientID = QStringLiteral("0001");
    list.ClientName = QStringLiteral("张三");
    // The payment list itself may add. Only then does the missing add right further down show that
    // the sale card takes it away.
    list.Rights.Add = list.Rights.Edit = list.Rights.Browse = true;
    list.show();
    QVERIFY(list.ButtonSale->isEnabled());
    QString seen;
    // Starts as true, so the test also fails if the documents window is never opened.
    bool docsAdd = true;
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *card = qobject_cast<TShowClientEndproductNameForm *>(d)) {
            // The record count shows that the card holds the one sale of the payment and not a
            // longer list.
            seen = card->SellRecordID + "/" + QString::number(card->Query->recordCount());
            card->Button_FileClick();
            return int(QDialog::Rejected);
        }
        if (auto *files = qobject_cast<TSelectClientEndproductFileForm *>(d))
            docsAdd = files->Rights.Add;
        return int(QDialog::Rejected);
    };
    list.ButtonSaleClick();
    QCOMPARE(seen, QStringLiteral("S1/1"));
    QVERIFY(!docsAdd);
}

void TestSalesManager::documentsLinkWithApostrophe()
{
    f.addSale("S1", sales::kUnverified, 1, 100, 0, 0, 0, QStringLiteral("O'Brien 电视"));
    // addSale stores the sale for M1, so it is moved to M2, the member with an apostrophe. No
    // WHERE is needed while S1 is the only sale.
    f.exec("UPDATE QZ_CLIENT_BUY_TABLE SET CLIENT_RECORD_ID = 'M2'");
    f.exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_NUMBER, "
           "STATUS) VALUES ('S1', 'P1', 'M2', 40, '未审核')");
    answer(true);
    TClientSellPayMoneyForm m;
    m.show();
    QString seen;
    answer(true, [&](QDialog *d) {
        if (auto *files = qobject_cast<TSelectClientEndproductFileForm *>(d))
            seen = files->ClientName + "/" + files->ProductName;
        return int(QDialog::Rejected);
    });
    // A real click instead of a direct call, so the button has to be enabled and connected as
    // well.
    m.SpeedButton3->click();
    // Both names must arrive unchanged, with neither a doubled nor a dropped apostrophe.
    QCOMPARE(seen, QStringLiteral("O'Neil/O'Brien 电视"));
}

// Closing one sale window leaves the shared product picker to the others.
void TestSalesManager::productPickerOutlivesItsWindows()
{
    // A QPointer becomes null when its object is destroyed, so it can be checked afterwards
    // without touching a deleted picker.
    QPointer<TSelectEndproductEditForm> picker = sales::SharedEndproductPicker();
    {
        answer(true);
        TClientEndproductForm m;
        m.show();
        auto *panelOwner = new TSelectClientEndproductNameEditForm;
        // One dialog goes while the manager is still open, and the manager itself goes at the end
        // of this block, so both orders of closing are covered.
        delete panelOwner;
    }
    QVERIFY(picker);
    // It has to be the same picker as before, not a new one made on request.
    QCOMPARE(sales::SharedEndproductPicker(), picker.data());
}

// Without a saved layout the payments manager lists the status (with
// "合计:"), the date, the member, the method and account name, then the
// amount, which is in sight on a 1366 x 768 screen.
void TestSalesManager::paymentsListStatusFirst()
{
    f.addSale("S1", sales::kUnverified, 1, 100, 0, 0);
    f.exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_NUMBER, "
           "STATUS) VALUES ('S1', 'P1', 'M1', 40, '未审核')");
    const int width = qz::MainClientWidth, height = qz::MainClientHeight;
    // Restores the two globals however the function ends; a failed check returns early, and the
    // tests that follow would otherwise run with this small screen.
    const auto restore = qScopeGuard([&] {
        qz::MainClientWidth = width;
        qz::MainClientHeight = height;
    });
    // The main window's client area on a 1366 x 768 screen.
    qz::MainClientWidth = 1366 - 8;
    // Set before the window is built, as its size is to follow these values: 1366 - 8 = 1358 wide
    // and 768 - 90 = 678 high.
    qz::MainClientHeight = 768 - 90;
    answer(true);
    TClientSellPayMoneyForm m;
    m.show();
    QCOMPARE(m.Query->recordCount(), 1);
    QStringList titles;
    // Hidden columns are skipped, so the first seven titles are the ones a user sees at the left
    // of the list.
    for (int c = 0; c < m.DBGrid1->columnCount(); ++c)
        if (m.DBGrid1->isColumnVisible(c))
            titles << m.DBGrid1->columnTitle(c);
    QCOMPARE(titles.mid(0, 7), (QStringList{"状态", "付款日期", qz::ClientIdCaption, qz::ClientNameCaption, "付款方式",
                                            "帐款名称", "付款金额"}));
    QCOMPARE(m.DBGrid1->footerText(QStringLiteral("STATUS")), QStringLiteral("合计:"));
    QVERIFY(m.width() <= 1366);
    const int amount = m.DBGrid1->columnOf(QStringLiteral("PAY_MONEY_NUMBER"));
    // Left edge plus width is the column's right edge inside the viewport. It may not pass the
    // viewport's width, so the amount is wholly in sight without scrolling.
    QVERIFY2(m.DBGrid1->columnViewportPosition(amount) + m.DBGrid1->columnWidth(amount) <=
                 m.DBGrid1->viewport()->width(),
             qPrintable(QStringLiteral("%1+%2 > %3")
                            .arg(m.DBGrid1->columnViewportPosition(amount))
                            .arg(m.DBGrid1->columnWidth(amount))
                            .arg(m.DBGrid1->viewport()->width())));
}

// The tests open real widgets, for which QTEST_MAIN creates a QApplication when Qt Widgets is part
// of the build.
QTEST_MAIN(TestSalesManager)
#include "tst_salesmanager.moc"
