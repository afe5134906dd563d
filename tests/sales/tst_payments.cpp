// Payments against a sale: verifying and unverifying a payment rewrites the
// sale's paid and unpaid amounts and the member's money totals (not the
// points) in one transaction, a failed write keeps nothing, and a duplicate
// payment id is refused.

#include "platform/data/Errors.h"
#include "core/QZDBEdits.h"
#include "core/TQZNDBGrid.h"
#include "platform/data/Field.h"
#include "sales/SalePayments.h"
#include "core/TDateForm.h"
#include "sales/TSelectClientMneyShowEditForm.h"
#include "sales/TSelectClientMneyShowForm.h"
#include "sales/TSelectClientSellMneyEditForm.h"
#include "shell/pickers/TSelectEditForm.h"

#include <QApplication>

#include <QLabel>
#include <QPushButton>
#include "SalesFixture.h"
#include "shell/print/PrevForm.h"

namespace {
const QString kChangedElsewhere = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");

// The payments window of sale S1 (100 owed, nothing paid) of member 0001,
// before its loading; no program of its own, so no rights are read.
void forSaleS1(TSelectClientSellMneyEditForm &w, const QString &clientName = QStringLiteral("张三"))
{
    w.GroupName.clear();
    w.ProgramName.clear();
    w.ClientID = "0001";
    w.ClientName = clientName;
    w.ClientRecordID = "M1";
    w.SellRecordID = "S1";
    w.RealMoneyText = "100";
    w.PaidMoneyText = "0";
    w.OweMoneyText = "100";
}
}

class TestPayments : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        f.setUp();
        // A verified sale of 100 with 5 points; the member has 7 points.
        f.addSale("S1", sales::kVerified, 1, 100, 0, 5);
        f.exec("UPDATE QZ_CLIENT_TABLE SET CLIENT_INTEGRAL = 7");
    }
    void cleanup()
    {
        m_managerList.reset();
        f.tearDown();
    }
    void verifyAndTakeBack_data();
    void verifyAndTakeBack();
    void sameStatusWritesNothing();
    void failedMemberWriteKeepsNothing();
    void listsShowNewAmounts();
    void duplicatePaymentIdRefused();
    void windowOfOneSale();
    void viewOnlyWindow();
    void twoWindowsOnOnePayment();
    void deleteOfAPaymentVerifiedElsewhere();
    void gridShowsCaptionsAndHidesIds();
    void entryHelpersAlike_data();
    void entryHelpersAlike();
    void gridListsStatusFirst_data();
    void gridListsStatusFirst();
    void headerShowsTheWholeMemberName();
    void receiptPreviewIsModal_data();
    void receiptPreviewIsModal();

private:
    void addPayment(const QString &id, double money, const QString &status)
    {
        f.exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, "
               "PAY_MONEY_NUMBER, STATUS, PAY_MONEY_DATE) VALUES ('S1', ?, 'M1', ?, ?, '2026-12-01')",
               {id, money, status});
    }
    std::unique_ptr<TQZQuery> openPayments()
    {
        auto q = std::make_unique<TQZQuery>();
        m_full = std::make_unique<platform::UpdateSql>();
        m_status = std::make_unique<platform::UpdateSql>();
        sales::SetupPaymentFullSql(m_full.get(), true);
        sales::SetupPaymentStatusSql(m_status.get());
        q->setConnectionName(shell::kDatabaseName);
        q->setCachedUpdates(true);
        q->SetTableName(sales::kPayTable);
        q->setUpdateObject(m_full.get());
        q->SetActiveStatus(true);
        q->SetStatusEditValue(sales::kUnverified);
        q->UserName = QStringLiteral("审核员");
        q->WorkDate = QStringLiteral("2026-12-21");
        q->SetFieldsData(sales::PaymentFields());
        q->SetInsertData(sales::PaymentInserts());
        q->SetEditData(sales::PaymentEdits());
        q->SetCheckData(sales::PaymentChecks());
        q->setSql("SELECT * FROM QZ_CLIENT_PAY_MONEY_TABLE ORDER BY PAY_RECORD_ID");
        q->OpenData();
        return q;
    }
    bool verify(TQZQuery *q, const QString &choice, TQZQuery *sale = nullptr, TQZQuery *client = nullptr)
    {
        f.answerStatus(choice);
        return sales::VerifyPayment(q, m_status.get(), m_full.get(), sales::StatusPreselect::None, sale, client);
    }
    // One of the windows that carry the payment panel, with payment P1 (of
    // sale S1) in edit: 0 the payments of the sale, 1 the payments of the
    // member, 2 the payments manager's dialog over the manager's list.
    struct PaymentWindow {
        std::unique_ptr<QWidget> window;
        TQZQuery *payments = nullptr;
    };
    PaymentWindow openPaymentWindow(int kind)
    {
        PaymentWindow w;
        TUserRights rights;
        rights.Add = rights.Edit = rights.Delete = rights.Browse = rights.Verify = rights.Print = true;
        if (kind == 0) {
            auto *form = new TSelectClientSellMneyEditForm;
            w.window.reset(form);
            form->GroupName.clear();
            form->ProgramName.clear();
            form->Rights = rights;
            form->ClientRecordID = "M1";
            form->SellRecordID = "S1";
            form->LoadSalePayments();
            form->show();
            form->button_editClick();
            w.payments = form->Query;
        } else if (kind == 1) {
            auto *form = new TSelectClientMneyShowForm;
            w.window.reset(form);
            form->ClientRecordID = "M1";
            form->Rights = rights;
            form->show();
            form->button_editClick();
            w.payments = form->Query;
        } else {
            m_managerList = openPayments();
            auto *form = new TSelectClientMneyShowEditForm;
            w.window.reset(form);
            form->PaymentQuery = m_managerList.get();
            form->Rights = rights;
            form->StatusUpdateSQL = m_status.get();
            form->FullUpdateSQL = m_full.get();
            form->show();
            form->button_editClick();
            w.payments = m_managerList.get();
        }
        QApplication::setActiveWindow(w.window.get());
        return w;
    }
    QString sale() { return f.value("SELECT ENDPRODUCT_PAY_MONEY||'/'||ENDPRODUCT_OWE_MONEY FROM QZ_CLIENT_BUY_TABLE"); }
    QString member()
    {
        return f.value("SELECT CLIENT_REAL_MONEY||'/'||CLIENT_PAY_MONEY||'/'||CLIENT_OWE_MONEY||'/'||CLIENT_INTEGRAL "
                       "FROM QZ_CLIENT_TABLE");
    }
    SalesFixture f;
    std::unique_ptr<platform::UpdateSql> m_full, m_status;
    std::unique_ptr<TQZQuery> m_managerList;
};

void TestPayments::verifyAndTakeBack_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<QString>("afterVerify");
    QTest::addColumn<QString>("memberAfter");
    QTest::newRow("part paid") << 30.0 << 20.0 << "50.0/50.0" << "100.0/50.0/50.0/7.0";
    // Paying more than the real amount is accepted; the unpaid amount goes negative.
    QTest::newRow("overpaid") << 80.0 << 40.0 << "120.0/-20.0" << "100.0/120.0/-20.0/7.0";
}

void TestPayments::verifyAndTakeBack()
{
    QFETCH(double, first);
    QFETCH(double, second);
    addPayment("P1", first, sales::kVerified);
    addPayment("P2", second, sales::kUnverified);
    auto q = openPayments();
    q->next();
    QVERIFY(verify(q.get(), sales::kVerified));
    QCOMPARE(f.offered, QString());
    QTEST(sale(), "afterVerify");
    QTEST(member(), "memberAfter");
    QCOMPARE(f.value("SELECT STATUS||'/'||VERIFY_NAME||'/'||IFNULL(EDIT_NAME,'-') FROM QZ_CLIENT_PAY_MONEY_TABLE "
                     "WHERE PAY_RECORD_ID = 'P2'"),
             QStringLiteral("已审核/审核员/-"));
    QCOMPARE(q->updateObject(), m_full.get());

    // Taking both back: nothing paid, the whole real amount unpaid.
    QVERIFY(verify(q.get(), sales::kUnverified));
    q->first();
    QVERIFY(verify(q.get(), sales::kUnverified));
    QCOMPARE(sale(), QStringLiteral("0.0/100.0"));
    QCOMPARE(member(), QStringLiteral("100.0/0.0/100.0/7.0"));
}

void TestPayments::sameStatusWritesNothing()
{
    addPayment("P1", 30, sales::kUnverified);
    auto q = openPayments();
    QVERIFY(!verify(q.get(), sales::kUnverified));
    QCOMPARE(f.value("SELECT IFNULL(VERIFY_NAME,'-') FROM QZ_CLIENT_PAY_MONEY_TABLE"), QStringLiteral("-"));
    QCOMPARE(sale(), QStringLiteral("0.0/100.0"));
    QCOMPARE(f.value("SELECT IFNULL(CLIENT_REAL_MONEY,'-') FROM QZ_CLIENT_TABLE"), QStringLiteral("-"));
}

void TestPayments::failedMemberWriteKeepsNothing()
{
    // The sale is written first; the member write then fails: the sale's
    // amounts go back with the payment's status.
    addPayment("P1", 30, sales::kUnverified);
    f.exec("CREATE TRIGGER no_totals BEFORE UPDATE ON QZ_CLIENT_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto q = openPayments();
    QVERIFY(!verify(q.get(), sales::kVerified));
    QVERIFY(f.presenter.texts().contains(QStringLiteral("修改会员资料里该会员销售数据发生错误")));
    QCOMPARE(f.value("SELECT STATUS FROM QZ_CLIENT_PAY_MONEY_TABLE"), sales::kUnverified);
    QCOMPARE(q->fieldByName("STATUS")->text(), sales::kUnverified);
    QCOMPARE(sale(), QStringLiteral("0.0/100.0"));

    // A failed sale write says so and keeps nothing either.
    f.exec("DROP TRIGGER no_totals");
    f.exec("CREATE TRIGGER no_sale BEFORE UPDATE ON QZ_CLIENT_BUY_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    f.presenter.clear();
    QVERIFY(!verify(q.get(), sales::kVerified));
    QVERIFY(f.presenter.texts().contains(QStringLiteral("修改会员购买产品资料里的付款数据发生错误")));
    QCOMPARE(f.value("SELECT STATUS FROM QZ_CLIENT_PAY_MONEY_TABLE"), sales::kUnverified);
}

void TestPayments::listsShowNewAmounts()
{
    addPayment("P1", 30, sales::kUnverified);
    auto payments = openPayments();
    auto saleQuery = f.openSales();
    TQZQuery client;
    client.setConnectionName(shell::kDatabaseName);
    client.setCachedUpdates(true);
    client.setSql("SELECT * FROM QZ_CLIENT_TABLE");
    client.OpenData();
    QVERIFY(verify(payments.get(), sales::kVerified, saleQuery.get(), &client));
    QCOMPARE(saleQuery->fieldByName("ENDPRODUCT_PAY_MONEY")->toDouble(), 30.0);
    QCOMPARE(saleQuery->fieldByName("ENDPRODUCT_OWE_MONEY")->toDouble(), 70.0);
    QCOMPARE(client.fieldByName("CLIENT_OWE_MONEY")->toDouble(), 70.0);
    QCOMPARE(client.fieldByName("CLIENT_INTEGRAL")->toDouble(), 7.0);
    QVERIFY(!saleQuery->isEditing() && !client.isEditing());
}

void TestPayments::duplicatePaymentIdRefused()
{
    TQZQuery::SetClock([] { return QDateTime(QDate(2026, 12, 21), QTime(11, 0, 0)); });
    auto q = openPayments();
    q->AppendData();
    QCOMPARE(q->fieldByName("PAY_RECORD_ID")->text(), QStringLiteral("261221110000"));
    QCOMPARE(q->fieldByName("STATUS")->text(), sales::kUnverified);
    QCOMPARE(q->fieldByName("PAY_MONEY_DATE")->text(), QStringLiteral("2026-12-21"));
    QCOMPARE(q->fieldByName("CREATE_NAME")->text(), QStringLiteral("录入员"));
    q->fieldByName("SELL_RECORD_ID")->setText("S1");
    q->fieldByName("CLIENT_RECORD_ID")->setText("M1");
    q->fieldByName("PAY_MONEY_NUMBER")->setText("10");
    q->PostData();
    QVERIFY(q->SaveDone());

    // An id that is taken and cannot be drawn anew is refused.
    q->AppendData();
    q->fieldByName("SELL_RECORD_ID")->setText("S1");
    q->fieldByName("CLIENT_RECORD_ID")->setText("M1");
    q->fieldByName("PAY_MONEY_NUMBER")->setText("10");
    q->SetInsertData(qz::newInsertDataArray());
    QVERIFY_THROWS_EXCEPTION(platform::Abort, q->PostData());
    QVERIFY(f.presenter.texts().contains(QStringLiteral("纪录编号重复")));
    QCOMPARE(f.value("SELECT COUNT(*) FROM QZ_CLIENT_PAY_MONEY_TABLE"), QStringLiteral("1"));

    // A required amount left empty is refused with its caption.
    q->CancelData();
    q->SetInsertData(sales::PaymentInserts());
    q->AppendData();
    q->fieldByName("SELL_RECORD_ID")->setText("S1");
    q->fieldByName("CLIENT_RECORD_ID")->setText("M1");
    f.presenter.clear();
    QVERIFY_THROWS_EXCEPTION(platform::Abort, q->PostData());
    QVERIFY(f.presenter.texts().join('|').contains(QStringLiteral("付款金额必须有一个值")));
}

void TestPayments::windowOfOneSale()
{
    addPayment("P0", 5, sales::kUnverified);
    f.exec("UPDATE QZ_CLIENT_PAY_MONEY_TABLE SET SELL_RECORD_ID = 'S9'"); // another sale's payment
    auto saleQuery = f.openSales();
    TSelectClientSellMneyEditForm w;
    forSaleS1(w);
    w.Rights = TUserRights{};
    w.Rights.Add = w.Rights.Verify = w.Rights.Print = true;
    w.SaleQuery = saleQuery.get();
    w.LoadSalePayments();
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("产品销售收款资料录入编辑窗口"));
    QCOMPARE(w.LabelOwe->text(), QStringLiteral("100"));
    QVERIFY(w.Query->isEmpty());

    w.button_addClick();
    QVERIFY(w.Query->isEditing());
    QCOMPARE(w.Query->fieldByName("SELL_RECORD_ID")->text(), QStringLiteral("S1"));
    QCOMPARE(w.Query->fieldByName("CLIENT_RECORD_ID")->text(), QStringLiteral("M1"));
    w.Query->fieldByName("PAY_MONEY_NUMBER")->setText("40");
    w.button_saveClick();
    QVERIFY(!w.Query->isEditing());

    f.answerStatus(sales::kVerified);
    w.button_OkClick();
    QCOMPARE(sale(), QStringLiteral("40.0/60.0"));
    QCOMPARE(w.LabelPaid->text(), QStringLiteral("40"));
    QCOMPARE(w.LabelOwe->text(), QStringLiteral("60"));
    QCOMPARE(saleQuery->fieldByName("ENDPRODUCT_OWE_MONEY")->toDouble(), 60.0);
    // Without a member data set the member row is written directly.
    QCOMPARE(member(), QStringLiteral("100.0/40.0/60.0/7.0"));
    // A verified payment can no longer be edited.
    QVERIFY_THROWS_EXCEPTION(platform::Abort, w.Query->EditData());
}

// Two payment windows of one sale: the one that still shows the payment
// unverified can neither verify it a second time nor write its old status
// back with an edit of the amount.
void TestPayments::twoWindowsOnOnePayment()
{
    addPayment("P1", 30, sales::kUnverified);
    auto open = [](TSelectClientSellMneyEditForm &w) {
        forSaleS1(w);
        w.Rights = TUserRights{};
        w.Rights.Add = w.Rights.Verify = w.Rights.Print = true;
        w.LoadSalePayments();
        w.show();
    };
    TSelectClientSellMneyEditForm first, second;
    open(first);
    open(second);
    f.answerStatus(sales::kVerified);
    first.button_OkClick();
    QCOMPARE(sale(), QStringLiteral("30.0/70.0"));
    const QString memberAfter = member();

    f.presenter.clear();
    f.answerStatus(sales::kVerified);
    try {
        second.button_OkClick();
    } catch (const platform::Abort &) {
    }
    QVERIFY(f.presenter.texts().contains(kChangedElsewhere));
    QCOMPARE(f.value("SELECT STATUS FROM QZ_CLIENT_PAY_MONEY_TABLE"), sales::kVerified);
    QCOMPARE(sale(), QStringLiteral("30.0/70.0"));
    QCOMPARE(member(), memberAfter);

    f.presenter.clear();
    second.Query->EditData();
    second.Query->fieldByName("PAY_MONEY_NUMBER")->setText("50");
    try {
        second.Query->PostData();
    } catch (const platform::Abort &) {
    }
    QVERIFY(!second.Query->SaveDone());
    QVERIFY(f.presenter.texts().contains(kChangedElsewhere));
    QCOMPARE(f.value("SELECT STATUS||'/'||PAY_MONEY_NUMBER FROM QZ_CLIENT_PAY_MONEY_TABLE"),
             QStringLiteral("已审核/30.0"));
}

// A list that still shows a payment unverified that another one verified
// does not delete it: the sale's paid amount and the member's totals keep
// their payment.
void TestPayments::deleteOfAPaymentVerifiedElsewhere()
{
    addPayment("P1", 30, sales::kUnverified);
    auto first = openPayments();
    auto firstFull = std::move(m_full);
    auto firstStatus = std::move(m_status);
    auto second = openPayments();
    f.answerStatus(sales::kVerified);
    QVERIFY(sales::VerifyPayment(first.get(), firstStatus.get(), firstFull.get(), sales::StatusPreselect::None));
    QCOMPARE(sale(), QStringLiteral("30.0/70.0"));
    const QString memberAfter = member();

    f.presenter.clear();
    QCOMPARE(second->fieldByName("STATUS")->text(), sales::kUnverified);
    QVERIFY_THROWS_EXCEPTION(platform::Abort, second->DeleteData());
    QCOMPARE(f.presenter.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), kChangedElsewhere}));
    QCOMPARE(f.value("SELECT STATUS FROM QZ_CLIENT_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P1'"), sales::kVerified);
    QCOMPARE(second->recordCount(), 1);
    QCOMPARE(sale(), QStringLiteral("30.0/70.0"));
    QCOMPARE(member(), memberAfter);
    second.reset();
    first.reset();
}

void TestPayments::viewOnlyWindow()
{
    TSelectClientSellMneyEditForm w;
    w.GroupName.clear();
    w.ProgramName.clear();
    w.Rights = TUserRights{};
    w.Rights.Add = w.Rights.Verify = w.Rights.Print = true;
    w.button_add->hide();
    w.ClientRecordID = "M1";
    w.SellRecordID = "S1";
    w.LoadSalePayments();
    w.show();
    QVERIFY(w.ReadOnlyMode());
    for (QPushButton *b : {w.button_edit, w.button_delete, w.button_save, w.button_cancel, w.Button_Print, w.button_Ok})
        QVERIFY(!b->isVisibleTo(&w));
    QVERIFY(w.button_close->isVisibleTo(&w));
}

void TestPayments::gridShowsCaptionsAndHidesIds()
{
    // Loaded before the first show, as the sale windows do it.
    addPayment("P0", 5, sales::kUnverified);
    TSelectClientSellMneyEditForm w;
    w.GroupName.clear();
    w.ProgramName.clear();
    w.ClientRecordID = "M1";
    w.SellRecordID = "S1";
    w.LoadSalePayments();
    w.show();
    QStringList titles;
    for (int c = 0; c < w.DBGrid->columnCount(); ++c)
        if (w.DBGrid->isColumnVisible(c))
            titles << w.DBGrid->columnTitle(c);
    for (const char *caption : {"状态", "付款日期", "付款方式", "付款金额", "帐款名称", "票据编号", "收款人员", "备注"})
        QVERIFY2(titles.contains(QString::fromUtf8(caption)), caption);
    for (const char *id : {"SELL_RECORD_ID", "PAY_RECORD_ID", "CLIENT_RECORD_ID"}) {
        const int c = w.DBGrid->columnOf(QLatin1String(id));
        QVERIFY2(c < 0 || !w.DBGrid->isColumnVisible(c), id);
    }
    for (const QString &t : titles)
        QVERIFY2(!t.contains(QLatin1Char('_')), qPrintable(t));

    // The payment date edit shows a whole date beside its button.
    const int room = w.QZDBComboEdit1->width() - w.QZDBComboEdit1->buttonWidth();
    QVERIFY2(room > w.QZDBComboEdit1->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-27")) + 6,
             qPrintable(QString::number(room)));
}

// Enter in the date, the payment method and the account name does the same
// in every window that edits payments: a date that is not whole opens the
// calendar, an empty method or account name opens its pick list, and the
// focus moves on after a pick or a good value.
void TestPayments::entryHelpersAlike_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("field");  // the edit typed into
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");    // the calendar or pick list is answered with OK
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("column"); // the column then checked (none: not checked)
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("focus");
    const std::pair<int, const char *> windows[] = {{0, "sale"}, {1, "member"}, {2, "manager's dialog"}};
    for (const auto &[w, name] : windows) {
        auto row = [&](const char *c) -> QTestData & {
            return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(name), QString::fromUtf8(c))));
        };
        row("bad date") << w << "QZDBComboEdit1" << "2026-13-45" << true << "qz::TDateForm" << "PAY_MONEY_DATE"
                        << "2026-12-09" << "QZDBEdit1";
        row("bad date, calendar cancelled") << w << "QZDBComboEdit1" << "2026-13-45" << false << "qz::TDateForm" << ""
                                            << "" << "QZDBComboEdit1";
        row("good date") << w << "QZDBComboEdit1" << "2026-12-05" << true << "" << "" << "" << "QZDBEdit1";
        row("empty method") << w << "QZDBComboEdit2" << "" << true << "TSelectEditForm" << "PAY_MODEL" << "现金"
                            << "QZDBComboEdit3";
        row("typed method") << w << "QZDBComboEdit2" << "POS" << true << "" << "" << "" << "QZDBComboEdit3";
        row("empty account name") << w << "QZDBComboEdit3" << "" << true << "TSelectEditForm" << "PAY_MONEY_NAME"
                                  << "货款" << "QZDBEdit2";
    }
}

void TestPayments::entryHelpersAlike()
{
    QFETCH(int, window);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    addPayment("P1", 30, sales::kUnverified);
    f.exec("INSERT INTO QZ_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('现金')");
    f.exec("INSERT INTO QZ_PAY_MONEY_NAME_TABLE (PAY_MONEY_NAME) VALUES ('货款')");
    PaymentWindow w = openPaymentWindow(window);
    QVERIFY(w.payments->isEditing());
    QStringList offered;
    f.presenter.dialogHandler = [&](QDialog *d) {
        offered << QString::fromLatin1(d->metaObject()->className());
        if (auto *calendar = qobject_cast<qz::TDateForm *>(d))
            calendar->setDate(QDate(2026, 12, 9));
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    };
    auto *edit = w.window->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setFocus();
    if (!typed.isEmpty()) {
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    }
    QTest::keyClick(edit, Qt::Key_Return);
    QTEST(offered.join(','), "offered");
    QFETCH(QString, column);
    if (!column.isEmpty())
        QTEST(w.payments->fieldByName(column)->text(), "stored");
    QVERIFY(QApplication::focusWidget());
    QTEST(QApplication::focusWidget()->objectName(), "focus");
}

// A payment list without a saved layout starts with the status (its footer
// "合计:"), the date, the method and the amount.
void TestPayments::gridListsStatusFirst_data()
{
    QTest::addColumn<int>("window");
    QTest::newRow("sale") << 0;
    QTest::newRow("member") << 1;
}

void TestPayments::gridListsStatusFirst()
{
    QFETCH(int, window);
    addPayment("P1", 30, sales::kUnverified);
    PaymentWindow w = openPaymentWindow(window);
    auto *grid = w.window->findChild<TQZNDBGrid *>();
    QVERIFY(grid);
    QStringList titles;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->isColumnVisible(c))
            titles << grid->columnTitle(c);
    QCOMPARE(titles.mid(0, 8), (QStringList{"状态", "付款日期", "付款方式", "付款金额", "帐款名称", "票据编号",
                                            "收款人员", "备注"}));
    QCOMPARE(grid->footerText(QStringLiteral("STATUS")), QStringLiteral("合计:"));
    // The amount is in sight without scrolling.
    const int amount = grid->columnOf(QStringLiteral("PAY_MONEY_NUMBER"));
    QVERIFY(grid->columnViewportPosition(amount) + grid->columnWidth(amount) <= grid->viewport()->width());
}

// The header of a sale's payments shows the member name whole (an
// underscore below the line too) and apart from the caption after it.
void TestPayments::headerShowsTheWholeMemberName()
{
    TSelectClientSellMneyEditForm w;
    forSaleS1(w, QStringLiteral("张_三_丰"));
    w.LoadSalePayments();
    w.show();
    QLabel *name = w.LabelClientName;
    auto *real = w.findChild<QLabel *>(QStringLiteral("Label3"));
    QVERIFY(real);
    QCOMPARE(real->text(), QStringLiteral("实售金额:"));
    QCOMPARE(name->text(), QStringLiteral("张_三_丰"));
    const QFontMetrics metrics = name->fontMetrics();
    // Tall enough for the text's descent, where the underscore lies.
    QVERIFY2(name->contentsRect().height() >= metrics.height(),
             qPrintable(QStringLiteral("%1 < %2").arg(name->contentsRect().height()).arg(metrics.height())));
    // The name's text ends at least two spaces before the next caption.
    const int textEnd = name->x() + name->contentsRect().left() + metrics.horizontalAdvance(name->text());
    QVERIFY2(real->x() - textEnd >= metrics.horizontalAdvance(QStringLiteral("  ")),
             qPrintable(QStringLiteral("%1 - %2").arg(real->x()).arg(textEnd)));
}

// The receipt of a sale's payments and of a member's payments is previewed
// modally: nothing changes the payments while it shows and exports them.
void TestPayments::receiptPreviewIsModal_data()
{
    QTest::addColumn<bool>("ofMember");
    QTest::newRow("payments of a sale") << false;
    QTest::newRow("payments of a member") << true;
}

void TestPayments::receiptPreviewIsModal()
{
    QFETCH(bool, ofMember);
    addPayment("P0", 5, sales::kUnverified);
    std::unique_ptr<TQZAppPopForm> window;
    if (ofMember) {
        auto *form = new TSelectClientMneyShowForm;
        window.reset(form);
        form->ClientRecordID = "M1";
    } else {
        auto *form = new TSelectClientSellMneyEditForm;
        window.reset(form);
        form->GroupName.clear();
        form->ProgramName.clear();
        form->ClientRecordID = "M1";
        form->SellRecordID = "S1";
        form->LoadSalePayments();
    }
    window->Rights.Print = true;
    window->show();
    window->Button_PrintClick();
    auto *preview = window->findChild<TPrevForm *>();
    QVERIFY(preview);
    QCOMPARE(preview->windowModality(), Qt::ApplicationModal);
    QVERIFY(preview->isVisible());
    delete preview;
}

QTEST_MAIN(TestPayments)
#include "tst_payments.moc"
