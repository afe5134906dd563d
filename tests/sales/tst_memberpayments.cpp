// The payments of one member: the list covers all of the member's sales and
// no other member's, adding is not offered, verification rewrites the sale
// by statement and the member's totals in the member window's own row, a
// verified payment cannot be edited or deleted, and the receipt sums the
// listed payments.

#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "sales/TSelectClientMneyShowForm.h"
#include "shell/ProgramDatabase.h"
#include "shell/pickers/TSetStatusForm.h"
#include "shell/print/PrevForm.h"
#include "support/ProgramFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Opens the payments window of one member on top of a member query that plays the part of the
// member window, and checks what its buttons do to the payment, sale and member tables. init()
// creates two members, three sales and the member query; each test adds its own payments before
// openForm(), because the window reads them when it is shown. Results are read back with plain SQL
// through value(), apart from the form, so a change that only reached the screen is noticed. Each
// test deletes its form before cleanup() removes the member query the form points to.
class TestMemberPayments : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsAllPaymentsOfTheMember();
    void verifyRewritesSaleAndMemberRow();
    void verifiedPaymentIsLocked();
    void sameStatusChangesNothing();
    void receiptTotal();
    void receiptPreviewOffersPaper();

private:
    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    void addPayment(const QString &sale, const QString &id, const QString &client, const QString &date, double money,
                    const QString &status = QStringLiteral("未审核"))
    {
        exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_DATE, "
             "PAY_MONEY_NUMBER, STATUS) VALUES (?, ?, ?, ?, ?, ?)",
             {sale, id, client, date, money, status});
    }
    // Installs an answer for the status dialog that stays until it is replaced or the presenter is
    // cleared. The status is captured by value because the handler runs long after this call has
    // returned. Any other dialog is rejected.
    void answerStatus(const QString &status)
    {
        m_presenter.dialogHandler = [status](QDialog *d) {
            if (auto *s = qobject_cast<TSetStatusForm *>(d)) {
                s->QZComboBox1->setCurrentText(status);
                s->Button_okClick();
                return d->result();
            }
            return int(QDialog::Rejected);
        };
    }
    // A button may refuse its action by throwing platform::Abort. That is swallowed here so the
    // test can go on and check that nothing changed; other exceptions pass through.
    template <class F> static void press(F f)
    {
        try {
            f();
        } catch (const platform::Abort &) {
        }
    }
    TSelectClientMneyShowForm *openForm(const QString &member = QStringLiteral("M1"))
    {
        // The form writes the totals into the current row of this query, so the cursor must be on
        // the member before the form gets it. The form only borrows the pointer; m_members keeps
        // the ownership.
        m_members->locate("CLIENT_RECORD_ID", member);
        auto *form = new TSelectClientMneyShowForm;
        form->ClientRecordID = member;
        form->ClientID = m_members->fieldByName("CLIENT_ID")->text();
        form->ClientName = m_members->fieldByName("CLIENT_NAME")->text();
        form->ClientQuery = m_members.get();
        // The add right is granted on purpose: when the add button is missing, it is due to the
        // window and not to a lacking right.
        form->Rights.Add = form->Rights.Verify = form->Rights.Print = true;
        form->show();
        return form;
    }
    // Keeps the order of the query, so a comparison also checks the sorting. The cursor goes back
    // to the first record because the buttons act on the current one.
    static QStringList ids(TQZQuery *q)
    {
        QStringList out;
        q->first();
        while (!q->eof()) {
            out << q->fieldByName("PAY_RECORD_ID")->text();
            q->next();
        }
        q->first();
        return out;
    }

    support::ProgramFixture m_fixture;
    // Bound to a member of m_fixture, so it has to stay declared after it: members are initialised
    // in the order of declaration.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    std::unique_ptr<TQZQuery> m_members;
    std::unique_ptr<platform::UpdateSql> m_memberSql;
};

void TestMemberPayments::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // This name is what the tests expect to find later as the stamp in VERIFY_NAME and EDIT_NAME.
    qz::CurrentUserName = QStringLiteral("出纳");
    qz::ServerDate = QStringLiteral("2026-12-21");
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) "
         "VALUES ('G001', 'M1', '0001', '张三'), ('G001', 'M2', '0002', '李四')");
    // S1 is wholly unpaid and S2 wholly paid, both of M1. S3 belongs to M2 and must never enter
    // the figures of M1.
    exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_NAME, ENDPRODUCT_REAL_MONEY, "
         "ENDPRODUCT_KICKBACK_MONEY, ENDPRODUCT_PAY_MONEY, ENDPRODUCT_OWE_MONEY, STATUS) VALUES "
         "('S1', 'M1', '电视机', 100, 5, 0, 100, '已审核'), ('S2', 'M1', '冰箱', 80, 0, 80, 0, '已审核'), "
         "('S3', 'M2', '冰箱', 50, 0, 0, 50, '已审核')");
    m_members = std::make_unique<TQZQuery>();
    m_memberSql = std::make_unique<platform::UpdateSql>();
    // Only the four totals are written back, and the row is found by its old key, so saving totals
    // can't alter the member's other columns.
    m_memberSql->setModifySql("UPDATE QZ_CLIENT_TABLE SET CLIENT_KICKBACK_MONEY = :CLIENT_KICKBACK_MONEY, "
                              "CLIENT_REAL_MONEY = :CLIENT_REAL_MONEY, CLIENT_PAY_MONEY = :CLIENT_PAY_MONEY, "
                              "CLIENT_OWE_MONEY = :CLIENT_OWE_MONEY WHERE CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID");
    m_members->setConnectionName(shell::kDatabaseName);
    m_members->setCachedUpdates(true);
    m_members->SetTableName("QZ_CLIENT_TABLE");
    m_members->setUpdateObject(m_memberSql.get());
    m_members->setSql("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID");
    m_members->OpenData();
}

void TestMemberPayments::cleanup()
{
    // The query holds a pointer to the update object, so it is released first, and both go before
    // the database is closed.
    m_members.reset();
    m_memberSql.reset();
    m_fixture.closeDatabase();
}

void TestMemberPayments::listsAllPaymentsOfTheMember()
{
    // Inserted against the order of date and id, so the expected P1, P3 can't come from the
    // insertion order. P2 belongs to the other member and has to stay out.
    addPayment("S2", "P3", "M1", "2026-12-03", 10);
    addPayment("S1", "P1", "M1", "2026-12-01", 20);
    addPayment("S3", "P2", "M2", "2026-12-02", 30);
    auto *form = openForm();
    QCOMPARE(ids(form->Query), (QStringList{"P1", "P3"}));
    QCOMPARE(form->LabelClientID->text(), QStringLiteral("0001"));
    QCOMPARE(form->LabelClientName->text(), QStringLiteral("张三"));
    QVERIFY(!form->button_add->isVisible());
    QVERIFY(!form->button_find->isVisible());
    // The shortcut must be refused as well, otherwise the key would bring back an action whose
    // button is hidden.
    QVERIFY(!form->FormKeyDown(Qt::Key_F5));
    delete form;
    // A member without payments: empty list, verify and print do nothing.
    form = openForm("M2");
    // M2 still has P2 at this point. The rows are removed behind the open form, so it has to load
    // again before its list is empty.
    exec("DELETE FROM QZ_CLIENT_PAY_MONEY_TABLE");
    form->LoadMemberPayments();
    QVERIFY(form->Query->isEmpty());
    form->button_OkClick();
    form->Button_PrintClick();
    QVERIFY(m_presenter.dialogsShown.isEmpty());
    QVERIFY(m_presenter.messages.isEmpty());
    delete form;
}

void TestMemberPayments::verifyRewritesSaleAndMemberRow()
{
    addPayment("S1", "P1", "M1", "2026-12-01", 30);
    addPayment("S1", "P2", "M1", "2026-12-02", 25, "已审核");
    addPayment("S2", "P3", "M1", "2026-12-03", 80, "已审核");
    answerStatus("已审核");
    auto *form = openForm();
    QCOMPARE(form->Query->fieldByName("PAY_RECORD_ID")->text(), QStringLiteral("P1"));
    form->button_OkClick();
    QCOMPARE(value("SELECT STATUS||VERIFY_NAME FROM QZ_CLIENT_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P1'"),
             QStringLiteral("已审核出纳"));
    // The sale started with 0 paid although P2 was already verified. Getting 30+25=55, and not 30,
    // shows that the sum is taken over the verified payments and not added to the old figure. What
    // is owed becomes 100-55=45.
    QCOMPARE(value("SELECT ENDPRODUCT_PAY_MONEY FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'").toDouble(), 55.0);
    QCOMPARE(value("SELECT ENDPRODUCT_OWE_MONEY FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'").toDouble(), 45.0);
    // The sale's totals are changed without stamping an editor on it.
    QCOMPARE(value("SELECT EDIT_NAME IS NULL FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"), QStringLiteral("1"));
    // The member window's row shows the totals at once.
    QCOMPARE(m_members->fieldByName("CLIENT_ID")->text(), QStringLiteral("0001"));
    // Both sales count: 55 for S1 and 80 for S2. The value is read from the open member query
    // without loading it again.
    QCOMPARE(m_members->fieldByName("CLIENT_PAY_MONEY")->value().toDouble(), 135.0);
    QCOMPARE(m_members->fieldByName("CLIENT_OWE_MONEY")->value().toDouble(), 45.0);
    QCOMPARE(value("SELECT CLIENT_PAY_MONEY FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'").toDouble(), 135.0);
    // Unverifying takes it out again.
    answerStatus("未审核");
    form->button_OkClick();
    // P2 remains verified, so S1 goes back to 25 and not to 0, and the member to 25+80=105.
    QCOMPARE(value("SELECT ENDPRODUCT_PAY_MONEY FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'").toDouble(), 25.0);
    QCOMPARE(m_members->fieldByName("CLIENT_PAY_MONEY")->value().toDouble(), 105.0);
    delete form;
}

void TestMemberPayments::verifiedPaymentIsLocked()
{
    addPayment("S1", "P1", "M1", "2026-12-01", 30, "已审核");
    addPayment("S1", "P2", "M1", "2026-12-02", 20);
    auto *form = openForm();
    // The form opens on the first record, P1, which is the verified one.
    press([&] { form->button_editClick(); });
    QVERIFY(!form->Query->isEditing());
    press([&] { form->button_deleteClick(); });
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_PAY_MONEY_TABLE"), QStringLiteral("2"));
    // The unverified one can be edited (with stamps) and deleted.
    form->Query->last();
    form->button_editClick();
    form->Query->fieldByName("NOTE")->setText("分期");
    form->button_saveClick();
    // In SQL a NULL on either side makes the whole concatenation NULL, so this one comparison
    // proves both the note and the stamp.
    QCOMPARE(value("SELECT NOTE||EDIT_NAME FROM QZ_CLIENT_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P2'"),
             QStringLiteral("分期出纳"));
    press([&] { form->button_deleteClick(); });
    QCOMPARE(value("SELECT GROUP_CONCAT(PAY_RECORD_ID) FROM QZ_CLIENT_PAY_MONEY_TABLE"), QStringLiteral("P1"));
    delete form;
}

void TestMemberPayments::sameStatusChangesNothing()
{
    addPayment("S1", "P1", "M1", "2026-12-01", 30);
    answerStatus("未审核");
    auto *form = openForm();
    form->button_OkClick();
    // VERIFY_NAME was never filled, and the dash makes that NULL visible. Choosing the status the
    // payment already has must not leave a stamp.
    QCOMPARE(value("SELECT IFNULL(VERIFY_NAME, '-') FROM QZ_CLIENT_PAY_MONEY_TABLE"), QStringLiteral("-"));
    QCOMPARE(value("SELECT ENDPRODUCT_PAY_MONEY FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'").toDouble(), 0.0);
    // The full writer is on the query again.
    form->button_editClick();
    form->Query->fieldByName("PAY_MONEY_ID")->setText("NO.7");
    form->button_saveClick();
    QCOMPARE(value("SELECT PAY_MONEY_ID FROM QZ_CLIENT_PAY_MONEY_TABLE"), QStringLiteral("NO.7"));
    delete form;
}

void TestMemberPayments::receiptTotal()
{
    // 35 rows and the summary fill one A4 page; one more row needs a second.
    for (int i = 0; i < 35; ++i)
        addPayment("S1", QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), "M1", "2026-12-01", 2.5);
    auto *form = openForm();
    std::unique_ptr<platform::Report> report = form->BuildReport();
    QCOMPARE(report->prepare(), 1);
    // The total is read after prepare(). 35 times 2.5 is 87.5, which a double holds exactly, so no
    // rounding blurs the comparison.
    QCOMPARE(form->reportTotal(), 35 * 2.5);
    addPayment("S1", "P99", "M1", "2026-12-02", 1);
    // The new row was inserted directly into the table, so the list is loaded again and a new
    // report built from it.
    form->LoadMemberPayments();
    report = form->BuildReport();
    QCOMPARE(report->prepare(), 2);
    QCOMPARE(form->reportTotal(), 35 * 2.5 + 1);
    delete form;
}

// The receipt's preview offers the papers and their settings button, as the
// receipt of one sale does.
void TestMemberPayments::receiptPreviewOffersPaper()
{
    addPayment("S1", "P1", "M1", "2026-12-01", 30);
    auto *form = openForm();
    form->Button_PrintClick();
    // The preview is a child of the form, which is how it is found here and why deleting the form
    // removes it too.
    auto *preview = form->findChild<TPrevForm *>();
    QVERIFY(preview);
    QVERIFY(preview->PaperChoice);
    QCOMPARE(preview->PaperKey, QStringLiteral("RepPay"));
    QCOMPARE(preview->PaperOptions, QStringLiteral("A4;A5横向打印;自定义:210 ×140"));
    QVERIFY(preview->Button_Set);
    // Asks whether the button would show once the preview does, so the check doesn't depend on the
    // preview being on screen.
    QVERIFY(preview->Button_Set->isVisibleTo(preview));
    QCOMPARE(preview->Button_Set->text(), QStringLiteral("打印设置"));
    // The export: no payment method, the total in the fifth column.
    QCOMPARE(preview->ExcelFields.size(), 14);
    QCOMPARE(preview->ExcelFields.at(5).FieldName, QString());
    QCOMPARE(preview->ExcelFooterFields.at(3).FieldName, QStringLiteral("合计："));
    delete form;
}

QTEST_MAIN(TestMemberPayments)
#include "tst_memberpayments.moc"
