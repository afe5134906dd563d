// The sales of one member: the list of the member only, new sales taking the
// member and the money rules of the panel, the delete guard and its cascade,
// verification showing the totals in the member window's row, the catalogue
// check and the report totals.

#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "sales/SaleDocuments.h"
#include "sales/TSaleEditPanel.h"
#include "sales/TSelectClientSellEndProductForm.h"
#include "sales/TSelectClientSellMneyEditForm.h"
#include "sales/TSelectEndproductAdjunctForm.h"
#include "shell/ProgramDatabase.h"
#include "shell/pickers/TSetStatusForm.h"
#include "support/ProgramFixture.h"

#include <QLabel>
#include <QPushButton>
#include "support/GrantRights.h"
#include <QSqlError>
#include <QSqlQuery>
#include "shell/print/PrevForm.h"

#include <QtTest>

using support::exec;

namespace {
// Checks compare this text with the recorded messages character for character, so a changed comma
// or bracket in the program's wording fails them.
const QString kChangedElsewhere = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
}

// Each test fills the tables first and opens the window afterwards, because the window works on
// the rows it has loaded. The button handlers are called directly, and results are read twice
// where it matters: from the tables through value(), and from the loaded rows of the window or of
// m_members. The tests delete their windows themselves before cleanup() destroys the member list
// that those windows point to.
class TestPurchases : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsTheMembersSales();
    void gridStartsWithTheStatus();
    void newSaleTakesMemberAndAmounts_data();
    void newSaleTakesMemberAndAmounts();
    void deleteGuardAndCascade();
    void verifyShowsTotalsInMemberRow();
    void twoWindowsOnOneSale();
    void verifyOverAProductOrQuantityChangedElsewhere_data();
    void verifyOverAProductOrQuantityChangedElsewhere();
    void deleteOfASaleVerifiedElsewhere();
    void unknownProductRefusedWithStock();
    void emptyListRefusals();
    void reportTotalsAndPages();
    void documentsOfTheCurrentSale();
    void paymentsWriteOnlyTheMoneyColumns();
    void accessoryLinesOfTheCurrentSale();

private:
    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // The real amount also fills the sell amount, so the sale carries no discount, and the unpaid
    // amount is derived: real 100 and paid 40 store 60 owed. Cost price 10 and 5 points are fixed,
    // and the gain and report checks count on that cost. The member's totals are not touched, even
    // for a sale added as verified.
    void addSale(const QString &id, const QString &client, const QString &date, const QString &status,
                 double number, double real, double paid)
    {
        exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, SELL_DATE, ENDPRODUCT_NAME, "
             "ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_SELL_MONEY, ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, "
             "ENDPRODUCT_OWE_MONEY, ENDPRODUCT_COST_PRICE, ENDPRODUCT_INTEGRAL, STATUS) "
             "VALUES (?, ?, ?, '电视机', ?, ?, ?, ?, ?, 10, 5, ?)",
             {id, client, date, number, real, real, paid, real - paid, status});
    }
    // Installs the answer for the status dialog that a later button_OkClick() opens, so it has to
    // be called before that click. It replaces the handler set earlier, and a dialog of another
    // kind is rejected.
    void answerStatus(const QString &status)
    {
        // The status is captured by value because the handler runs after answerStatus() has
        // returned.
        m_presenter.dialogHandler = [status](QDialog *d) {
            if (auto *s = qobject_cast<TSetStatusForm *>(d)) {
                s->QZComboBox1->setCurrentText(status);
                s->Button_okClick();
                return d->result();
            }
            return int(QDialog::Rejected);
        };
    }
    // Opens the sales window on one member, and the caller deletes it. The window finds its member
    // through the current row of the shared m_members list, so locate() must come before
    // LoadClientPurchases(). Two windows open at once share that list and its current row. The
    // Currency right is not granted here; a test that needs it sets it itself.
    TSelectClientSellEndProductForm *openForm(const QString &member = QStringLiteral("M1"))
    {
        m_members->locate("CLIENT_RECORD_ID", member);
        auto *form = new TSelectClientSellEndProductForm;
        form->ClientQuery = m_members.get();
        form->Rights.Add = form->Rights.Edit = form->Rights.Verify = form->Rights.Print = true;
        form->LoadClientPurchases();
        form->show();
        return form;
    }
    // Walks the whole list and leaves the cursor on the first row, whatever row was current
    // before. A button pressed afterwards therefore acts on the first sale.
    static QStringList ids(TQZQuery *q)
    {
        QStringList out;
        q->first();
        while (!q->eof()) {
            out << q->fieldByName("SELL_RECORD_ID")->text();
            q->next();
        }
        q->first();
        return out;
    }
    // A button press as the window runs it: an abort ends it silently.
    template <class F> static void press(F f)
    {
        // Another kind of exception still escapes and fails the test. Clicks that are expected to
        // succeed are mostly made without press(), so that an unexpected abort is noticed.
        try {
            f();
        } catch (const platform::Abort &) {
        }
    }
    // Enters text as a user would, including entering and leaving the edit. The focus events are
    // sent by hand because Qt delivers them on setFocus() just for an active window, which a test
    // run cannot count on.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        QApplication::sendEvent(edit, new QFocusEvent(QEvent::FocusIn));
        // With the old content selected, the typed keys replace it instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }

    support::ProgramFixture m_fixture;
    // A reference into m_fixture, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    // The windows and the tests share this list. The windows hold it as a plain pointer, so it has
    // to outlive them.
    std::unique_ptr<TQZQuery> m_members;
    std::unique_ptr<platform::UpdateSql> m_memberSql;
};

// Qt Test runs this before each test function and again before each data row, so the rows of one
// test do not see each other's sales.
void TestPurchases::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // The name that the tests expect in CREATE_NAME and EDIT_NAME of the sales the window writes.
    qz::CurrentUserName = QStringLiteral("录入员");
    qz::ServerDate = QStringLiteral("2026-12-21");
    // The money columns stay NULL until a verification writes them. The second member is there to
    // show that the lists are filtered, and to give a member without sales.
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) "
         "VALUES ('G001', 'M1', '0001', '张三'), ('G001', 'M2', '0002', '李四')");
    // The name equals the one addSale() writes, which ties its sales to this stock: verifying a
    // quantity of 2 takes it from 10 to 8.
    exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, "
         "ENDPRODUCT_STORE_NUMBER) VALUES ('C1', 'T1', '电视机', 10)");
    // The member window's member list and its money-columns writer.
    m_members = std::make_unique<TQZQuery>();
    m_memberSql = std::make_unique<platform::UpdateSql>();
    // Writes just the five total columns of a member, so other columns of the row are left as
    // stored. The row is found by the key value it had when loaded.
    m_memberSql->setModifySql("UPDATE QZ_CLIENT_TABLE SET CLIENT_KICKBACK_MONEY = :CLIENT_KICKBACK_MONEY, "
                              "CLIENT_REAL_MONEY = :CLIENT_REAL_MONEY, CLIENT_PAY_MONEY = :CLIENT_PAY_MONEY, "
                              "CLIENT_OWE_MONEY = :CLIENT_OWE_MONEY, CLIENT_INTEGRAL = :CLIENT_INTEGRAL "
                              "WHERE CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID");
    m_members->setConnectionName(shell::kDatabaseName);
    m_members->setCachedUpdates(true);
    m_members->SetTableName("QZ_CLIENT_TABLE");
    m_members->setUpdateObject(m_memberSql.get());
    m_members->setSql("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID");
    // Opened after the inserts, since the list holds the rows that exist at this moment.
    m_members->OpenData();
}

void TestPurchases::cleanup()
{
    // The query goes before the update object it points to, and both go before the database is
    // closed.
    m_members.reset();
    m_memberSql.reset();
    m_fixture.closeDatabase();
}

// The sales are inserted in a different order from the one expected, with one sale of the other
// member between them. The quote in the id S0' also shows that an id is handled as data where it
// reaches a statement.
void TestPurchases::listsTheMembersSales()
{
    addSale("S3", "M1", "2026-12-03", "未审核", 1, 100, 0);
    addSale("S1", "M1", "2026-12-01", "已审核", 1, 100, 0);
    addSale("S2", "M2", "2026-12-02", "未审核", 1, 100, 0);
    addSale("S0'", "M1", "2026-12-01", "未审核", 1, 100, 0);
    auto *form = openForm();
    QCOMPARE(ids(form->Query), (QStringList{"S0'", "S1", "S3"}));
    QCOMPARE(form->LabelClientID->text(), QStringLiteral("0001"));
    QCOMPARE(form->LabelClientName->text(), QStringLiteral("张三"));
    // addSale() stores no member name and no gain, so both values have to come from the window's
    // loading: the gain is real 100 less cost 10 for one piece, 90.
    QCOMPARE(form->Query->fieldByName("CLIENT_NAME")->text(), QStringLiteral("张三"));
    QCOMPARE(form->Query->fieldByName("ENDPRODUCT_GAIN_MONEY")->value().toDouble(), 90.0);
    // The window is already shown, so a false answer means that the button itself is hidden.
    QVERIFY(!form->button_find->isVisible());
    delete form;
}

void TestPurchases::newSaleTakesMemberAndAmounts_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate"); // typed after the price; empty: none
    QTest::addColumn<QString>("real");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("storedRate");
    // Quantity 2 at 50 makes 100; a rate of 90 percent leaves 90 to pay and 10 as discount.
    QTest::newRow("rate 90") << "2" << "50" << "90" << "90" << "10" << "90";
    QTest::newRow("no discount leaves the rate empty") << "2" << "50" << "" << "100" << "0" << "";
    // 33.33 percent of 100 is 33.33, and the discount is the rest, 66.67, so the two still add up
    // to the full amount.
    QTest::newRow("rounded rate") << "1" << "100" << "33.33" << "33.33" << "66.67" << "33.33";
}

// Goes through the edits for quantity, price and rate, in that order, because the panel works out
// the amounts from what is typed. The product name is set on the field directly.
void TestPurchases::newSaleTakesMemberAndAmounts()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, real);
    QFETCH(QString, discount);
    QFETCH(QString, storedRate);
    auto *form = openForm();
    form->button_addClick();
    QVERIFY(form->Query->isEditing());
    QCOMPARE(form->Query->fieldByName("CLIENT_RECORD_ID")->text(), QStringLiteral("M1"));
    form->Query->fieldByName("ENDPRODUCT_NAME")->setText("电视机");
    type(form->QZDBEdit3, quantity);
    type(form->QZDBComboEdit11, price);
    if (!rate.isEmpty())
        type(form->QZDBEdit14, rate);
    form->button_saveClick();
    // If the save is refused, the window stays in edit, and the recorded messages then tell why in
    // the test output.
    QVERIFY2(!form->Query->isEditing(), qPrintable(m_presenter.texts().join("|")));
    const QString id = form->Query->fieldByName("SELL_RECORD_ID")->text();
    QCOMPARE(id.size(), 12);
    QCOMPARE(value("SELECT CLIENT_RECORD_ID||'/'||STATUS||'/'||CREATE_NAME FROM QZ_CLIENT_BUY_TABLE"),
             QStringLiteral("M1/未审核/录入员"));
    // Compared as numbers, since the stored amount may read back as 90.0 where the data row says
    // 90.
    QCOMPARE(value("SELECT ENDPRODUCT_REAL_MONEY FROM QZ_CLIENT_BUY_TABLE").toDouble(), real.toDouble());
    QCOMPARE(value("SELECT ENDPRODUCT_KICKBACK_MONEY FROM QZ_CLIENT_BUY_TABLE").toDouble(), discount.toDouble());
    // Nothing is paid on a new sale, so the whole real amount is owed.
    QCOMPARE(value("SELECT ENDPRODUCT_OWE_MONEY FROM QZ_CLIENT_BUY_TABLE").toDouble(), real.toDouble());
    QCOMPARE(value("SELECT IFNULL(ENDPRODUCT_KICKBACK_PER, '') FROM QZ_CLIENT_BUY_TABLE"), storedRate);
    delete form;
}

// Three deletes one after the other: S1 is held back by its payment, S2 goes with its line and
// document row, and S1 is then held back by its status.
void TestPurchases::deleteGuardAndCascade()
{
    addSale("S1", "M1", "2026-12-01", "未审核", 1, 100, 0);
    addSale("S2", "M1", "2026-12-02", "未审核", 1, 100, 0);
    exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, STATUS) "
         "VALUES ('S1', 'P1', 'M1', '未审核')");
    exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME) "
         "VALUES ('S1', 1, '遥控器'), ('S2', 1, '遥控器')");
    exec("INSERT INTO QZ_CLIENT_BUY_MASTER_FILE_TABLE (FILE_RECORD_ID, SELL_RECORD_ID, FILE_TITLE_NAME) "
         "VALUES ('F1', 'S2', 'a.doc')");
    auto *form = openForm();
    // A sale with a payment row stays, with everything hanging on it.
    press([&] { form->button_deleteClick(); });
    QCOMPARE(m_presenter.texts().last(), QStringLiteral("有该产品的付款记录，该产品不能删除"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("2"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_ADJUNCT_TABLE"), QStringLiteral("2"));
    // Without payments the lines and document rows go with the sale.
    form->Query->last();
    // The cursor now stands on S2, which has no payment. The line of S1 has to survive, which
    // shows that the cascade is bound to the deleted sale.
    press([&] { form->button_deleteClick(); });
    QCOMPARE(ids(form->Query), QStringList{"S1"});
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S2'"), QStringLiteral("0"));
    QCOMPARE(value("SELECT GROUP_CONCAT(SELL_RECORD_ID) FROM QZ_CLIENT_BUY_ADJUNCT_TABLE"), QStringLiteral("S1"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_MASTER_FILE_TABLE"), QStringLiteral("0"));
    // A verified sale is refused before anything is removed.
    exec("UPDATE QZ_CLIENT_PAY_MONEY_TABLE SET SELL_RECORD_ID = 'X'");
    // With the payment moved to another sale id, the status is what is left to refuse the delete.
    exec("UPDATE QZ_CLIENT_BUY_TABLE SET STATUS = '已审核'");
    // The rows were changed directly in the table, so the window has to load them again to know
    // that the sale is verified.
    form->LoadClientPurchases();
    press([&] { form->button_deleteClick(); });
    // The accessory line is counted too, because a refusal that came after the cascade would leave
    // the sale without its lines.
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_ADJUNCT_TABLE"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("1"));
    delete form;
}

// The totals count verified sales: S2 alone gives 50, with S1 it is 150. Unpaid is 60 from S1 and
// 0 from S2. Taking S1 back returns the real total to 50.
void TestPurchases::verifyShowsTotalsInMemberRow()
{
    addSale("S1", "M1", "2026-12-01", "未审核", 1, 100, 40);
    addSale("S2", "M1", "2026-12-02", "已审核", 1, 50, 50);
    answerStatus("已审核");
    auto *form = openForm();
    form->button_OkClick();
    QCOMPARE(value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"), QStringLiteral("已审核"));
    QCOMPARE(value("SELECT CLIENT_REAL_MONEY FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'").toDouble(), 150.0);
    // Read from the loaded member row without reloading it, so this checks that the window updates
    // the list as well as the table.
    QCOMPARE(m_members->fieldByName("CLIENT_REAL_MONEY")->value().toDouble(), 150.0);
    QCOMPARE(m_members->fieldByName("CLIENT_OWE_MONEY")->value().toDouble(), 60.0);
    // The full writer is back: an edit writes every column again.
    answerStatus("未审核");
    form->button_OkClick();
    QCOMPARE(value("SELECT CLIENT_REAL_MONEY FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'").toDouble(), 50.0);
    form->button_editClick();
    form->Query->fieldByName("NOTE")->setText("改");
    form->button_saveClick();
    QCOMPARE(value("SELECT NOTE||EDIT_NAME FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"),
             QStringLiteral("改录入员"));
    delete form;
}

// Two windows opened on the same sale: what the second window still shows
// from before the first one verified is never written back, neither by an
// edit nor by a second verification that would move the stock again.
void TestPurchases::twoWindowsOnOneSale()
{
    // Verification moves the product stock just while this switch is on, and the stock is how a
    // second verification would show.
    qz::UseProductStock = true;
    addSale("S1", "M1", "2026-12-01", "未审核", 2, 100, 40);
    // Both windows load the sale before either changes it, which leaves the second with an
    // outdated row after the first verifies.
    auto *first = openForm();
    auto *second = openForm();
    answerStatus("已审核");
    first->button_OkClick();
    QCOMPARE(value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"), QStringLiteral("已审核"));
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'C1'"),
             QStringLiteral("8"));
    const QString realMoney = value("SELECT CLIENT_REAL_MONEY FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'");

    // Cleared so that the message found below belongs to the second window.
    m_presenter.clear();
    press([&] { second->button_editClick(); });
    second->Query->fieldByName("NOTE")->setText("改");
    press([&] { second->button_saveClick(); });
    QVERIFY(m_presenter.texts().contains(kChangedElsewhere));
    // The status stays verified and the note stays empty: neither the old status nor the new text
    // of the refused edit was stored.
    QCOMPARE(value("SELECT STATUS || '/' || IFNULL(NOTE, '') FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"),
             QStringLiteral("已审核/"));
    // A refused save may leave the row in edit, so the edit is dropped before the verification is
    // tried.
    if (second->Query->isEditing())
        press([&] { second->button_cancelClick(); });

    m_presenter.clear();
    press([&] { second->button_OkClick(); });
    QVERIFY(m_presenter.texts().contains(kChangedElsewhere));
    // A second verification would have taken 2 more and left 6.
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'C1'"),
             QStringLiteral("8"));
    QCOMPARE(value("SELECT CLIENT_REAL_MONEY FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'"), realMoney);

    // The window that wrote the row saves it again: its own write is what it knows.
    answerStatus("未审核");
    first->button_OkClick();
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID = 'C1'"),
             QStringLiteral("10"));
    first->button_editClick();
    first->Query->fieldByName("NOTE")->setText("改");
    first->button_saveClick();
    QCOMPARE(value("SELECT STATUS || '/' || NOTE FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"),
             QStringLiteral("未审核/改"));
    delete second;
    delete first;
}

// Each statement changes the one stored sale behind the open window: the quantity from 1 to 5, or
// the product from the first catalogue entry to the second.
void TestPurchases::verifyOverAProductOrQuantityChangedElsewhere_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("quantity") << "UPDATE QZ_CLIENT_BUY_TABLE SET ENDPRODUCT_SELL_NUMBER = 5";
    QTest::newRow("product") << "UPDATE QZ_CLIENT_BUY_TABLE SET ENDPRODUCT_NAME = '洗衣机'";
}

// A window that still shows the sale's old product or quantity does not
// verify it: the stock would move by what it shows, and a later take-back
// by what is stored. A window that reads the sale anew verifies and takes
// back by the stored values.
void TestPurchases::verifyOverAProductOrQuantityChangedElsewhere()
{
    QFETCH(QString, elsewhere);
    qz::UseProductStock = true;
    exec("INSERT INTO BOM_ENDPRODUCT_TABLE (ENDPRODUCT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, "
         "ENDPRODUCT_STORE_NUMBER) VALUES ('C2', 'T1', '洗衣机', 20)");
    // Joins the stocks of both products in a fixed order, such as 10/20. The inner query sorts the
    // rows before they are joined, and %g prints 10 and 10.0 alike.
    auto stocks = [&] {
        return value("SELECT GROUP_CONCAT(printf('%g', ENDPRODUCT_STORE_NUMBER), '/') FROM (SELECT ENDPRODUCT_STORE_NUMBER FROM "
                      "BOM_ENDPRODUCT_TABLE ORDER BY ENDPRODUCT_RECORD_ID)");
    };
    addSale("S1", "M1", "2026-12-01", "未审核", 1, 100, 40);
    const QString stockBefore = stocks();
    // Has to be opened before the change is written, so that it still holds the old product and
    // quantity.
    auto *stale = openForm();
    exec(elsewhere);

    answerStatus("已审核");
    press([&] { stale->button_OkClick(); });
    QCOMPARE(m_presenter.texts(), QStringList{kChangedElsewhere});
    QCOMPARE(value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("未审核"));
    QCOMPARE(stocks(), stockBefore);
    // No total has been written for the member yet, so the column is still NULL and is read as 0.
    QCOMPARE(value("SELECT IFNULL(CLIENT_REAL_MONEY, 0) FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'").toDouble(),
             0.0);
    // The refused status must not stay in the window's own row either.
    QCOMPARE(stale->Query->fieldByName("STATUS")->text(), QStringLiteral("未审核"));
    delete stale;

    auto *fresh = openForm();
    m_presenter.clear();
    answerStatus("已审核");
    fresh->button_OkClick();
    QCOMPARE(value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("已审核"));
    // A quantity of 5 gives 5/20, and the other product gives 10/19. Both data rows share this
    // check, so it asks just for a change; the take-back below must restore both stocks exactly.
    QVERIFY(stocks() != stockBefore);
    answerStatus("未审核");
    fresh->button_OkClick();
    QCOMPARE(value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("未审核"));
    QCOMPARE(stocks(), stockBefore);
    QVERIFY2(m_presenter.texts().isEmpty(), qPrintable(m_presenter.texts().join("|")));
    delete fresh;
}

// A window that still shows a sale unverified that another one verified
// does not delete it: the stock it moved and the member's totals keep
// their sale.
void TestPurchases::deleteOfASaleVerifiedElsewhere()
{
    qz::UseProductStock = true;
    addSale("S1", "M1", "2026-12-01", "未审核", 2, 100, 40);
    // The line is what a delete would remove along with the sale, so its count shows whether a
    // refused delete left a part behind.
    exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME) "
         "VALUES ('S1', 1, '遥控器')");
    auto *first = openForm();
    auto *second = openForm();
    answerStatus("已审核");
    first->button_OkClick();
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE"), QStringLiteral("8"));
    const QString realMoney = value("SELECT CLIENT_REAL_MONEY FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'");
    QCOMPARE(realMoney.toDouble(), 100.0);

    m_presenter.clear();
    // The second window still takes the sale for unverified, so the refusal has to come from
    // comparing with the stored row and not from the status it shows.
    QCOMPARE(second->Query->fieldByName("STATUS")->text(), QStringLiteral("未审核"));
    press([&] { second->button_deleteClick(); });
    // The exact list fixes the order: the user is asked first, and the changed row is found after
    // the answer.
    QCOMPARE(m_presenter.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), kChangedElsewhere}));
    QCOMPARE(value("SELECT STATUS FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"), QStringLiteral("已审核"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_ADJUNCT_TABLE"), QStringLiteral("1"));
    QCOMPARE(ids(second->Query), QStringList{"S1"});
    QCOMPARE(value("SELECT ENDPRODUCT_STORE_NUMBER FROM BOM_ENDPRODUCT_TABLE"), QStringLiteral("8"));
    QCOMPARE(value("SELECT CLIENT_REAL_MONEY FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'"), realMoney);
    delete second;
    delete first;
}

void TestPurchases::unknownProductRefusedWithStock()
{
    // With stock in use, the product name of a sale has to exist in the catalogue, which holds one
    // product here.
    qz::UseProductStock = true;
    auto *form = openForm();
    form->button_addClick();
    form->Query->fieldByName("ENDPRODUCT_NAME")->setText("洗衣机");
    press([&] { form->button_saveClick(); });
    // A refused save keeps the new sale in edit, so the name can be corrected and the same record
    // saved further down.
    QVERIFY2(form->Query->isEditing(), qPrintable(m_presenter.texts().join("|") + value("SELECT ENDPRODUCT_NAME FROM QZ_CLIENT_BUY_TABLE")));
    QVERIFY(m_presenter.texts().contains(QStringLiteral("产品库存里没有该产品名称的产品")));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("0"));
    // An empty name is asked for, not looked up in the catalogue.
    form->Query->fieldByName("ENDPRODUCT_NAME")->setText(QString());
    m_presenter.clear();
    press([&] { form->button_saveClick(); });
    QVERIFY(form->Query->isEditing());
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("产品名称必须有一个值")});
    form->Query->fieldByName("ENDPRODUCT_NAME")->setText("电视机");
    form->button_saveClick();
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_BUY_TABLE"), QStringLiteral("1"));
    delete form;
}

// Without a saved layout the grid shows the status (with "合计:") first,
// then the date and the product type, in the order the window gives.
void TestPurchases::gridStartsWithTheStatus()
{
    addSale("S1", "M1", "2026-12-01", "未审核", 1, 100, 0);
    auto *form = openForm();
    QStringList titles;
    for (int c = 0; c < form->DBGrid->columnCount(); ++c)
        if (form->DBGrid->isColumnVisible(c))
            titles << form->DBGrid->columnTitle(c);
    // The whole list is compared, so a column that is added, renamed, moved or shown has to be
    // changed here too.
    QCOMPARE(titles, (QStringList{"状态", "销售日期", "产品类别", "产品名称", "产品数量", "销售价格", "产品金额",
                                  "优惠扣率", "优惠金额", "实售金额", "已付金额", "未付金额", "会员积分", "产品序号",
                                  "单据编号", "销售人员", "备注", "审核人员", "审核日期", "修改人员", "修改日期",
                                  "建档人员", "建档日期"}));
    // The position counts hidden columns as well, so no hidden one may stand before the status.
    QCOMPARE(form->DBGrid->columnOf(QStringLiteral("STATUS")), 0);
    QCOMPARE(form->DBGrid->footerText(QStringLiteral("STATUS")), QStringLiteral("合计:"));
    delete form;
}

void TestPurchases::emptyListRefusals()
{
    auto *form = openForm("M2");
    QVERIFY(form->Query->isEmpty());
    // This window's links keep their own captions (the sale dialogs' are shorter).
    QCOMPARE(form->Panel->ButtonPayment->text(), QStringLiteral("录入收款记录"));
    QCOMPARE(form->Panel->ButtonAdjunct->text(), QStringLiteral("录入配件资料"));
    // The refusal for the empty list comes before the check of the payments program's rights: no
    // rights are granted here, yet the message is about the missing sale.
    form->ButtonPaymentClick();
    form->ButtonFilesClick();
    form->QZDBComboEdit11ButtonClick(); // no CURRENCY right: nothing
    form->Rights.Currency = true;
    form->QZDBComboEdit11ButtonClick();
    form->Button_PrintClick();
    form->ButtonAdjunctClick();
    // Three messages for six clicks: without the Currency right the price button says nothing, and
    // printing and the accessory lines do nothing silently on an empty list.
    QCOMPARE(m_presenter.texts(), (QStringList{"没有会员购买的产品记录，不能有产品销售收款记录",
                                               "没有会员购买产品记录,不能有相关电子文档",
                                               "没有销售纪录，不能显示成本价格"}));
    QVERIFY(m_presenter.dialogsShown.isEmpty());
    delete form;
}

void TestPurchases::reportTotalsAndPages()
{
    // One row more than a page holds forces a second page. The status alternates, so the totals
    // below show that the report counts unverified sales too.
    for (int i = 0; i < 23; ++i) // 22 rows a page
        addSale(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), "M1", "2026-12-01",
                i % 2 ? "已审核" : "未审核", 2, 100.5, 30);
    auto *form = openForm();
    std::unique_ptr<platform::Report> report = form->BuildReport();
    QCOMPARE(report->prepare(), 2);
    // Read after prepare(), which runs through the rows. The quantity total is 23 sales of 2, 46,
    // and the unpaid total uses 100.5 - 30 = 70.5 for each sale.
    const double *t = form->reportTotals();
    QCOMPARE(t[0], 46.0);
    QCOMPARE(t[3], 23 * 100.5);
    QCOMPARE(t[4], 23 * 30.0);
    QCOMPARE(t[5], 23 * 70.5);
    QCOMPARE(t[6], 23 * 20.0);            // cost 10 x quantity 2
    QCOMPARE(t[7], 23 * (100.5 - 20.0));  // real - cost
    // The preview is modal.
    QCOMPARE(form->PreviewReport(), 2);
    auto *preview = form->findChild<TPrevForm *>();
    QVERIFY(preview);
    QCOMPARE(preview->windowModality(), Qt::ApplicationModal);
    delete preview;
    delete form;
}

void TestPurchases::documentsOfTheCurrentSale()
{
    addSale("S1", "M1", "2026-12-01", "未审核", 1, 100, 0);
    QString seen;
    m_presenter.dialogHandler = [&seen](QDialog *d) {
        if (auto *files = qobject_cast<TSelectClientEndproductFileForm *>(d))
            seen = files->SellRecordID + "/" + files->ClientName + "/" + files->ProductName + "/" +
                   (files->Rights.Add ? "add" : "none");
        return int(QDialog::Rejected);
    };
    auto *form = openForm();
    // openForm() granted both Add and Edit. Add stays set, so the "none" seen below shows that the
    // right to add documents follows the Edit right of the sales window.
    form->Rights.Edit = false;
    form->ButtonFilesClick();
    QCOMPARE(seen, QStringLiteral("S1/张三/电视机/none"));
    QVERIFY(!form->ButtonFiles->isEnabled()); // browse state without the edit right
    delete form;
}

// Looks into the window while its payments dialog is open, then verifies a payment there.
// Meanwhile the sale must be written through the money-columns writer and the button be off;
// afterwards both are back as before.
void TestPurchases::paymentsWriteOnlyTheMoneyColumns()
{
    addSale("S1", "M1", "2026-12-01", "已审核", 1, 100, 0);
    exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_NUMBER, "
         "STATUS) VALUES ('S1', 'P1', 'M1', 40, '未审核')");
    auto *form = openForm();
    QString seen;
    bool moneyWriter = false, buttonOff = false;
    // Runs inside ButtonPaymentClick(), which makes the state during the dialog visible. The
    // values are stored in locals and checked after the click has returned.
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (auto *pay = qobject_cast<TSelectClientSellMneyEditForm *>(d)) {
            seen = pay->SellRecordID + "/" + pay->ClientRecordID + "/" + pay->RealMoneyText + "/" + pay->OweMoneyText +
                   "/" + QString::number(pay->Query->recordCount());
            moneyWriter = form->Query->updateObject() == form->UpMoney;
            buttonOff = !form->ButtonPayment->isEnabled();
            // A verified payment rewrites the sale and the member's row.
            m_presenter.dialogHandler = [](QDialog *s) {
                // The payments dialog opens the status dialog in turn, so this inner handler
                // answers it while the outer click is still running.
                if (auto *status = qobject_cast<TSetStatusForm *>(s)) {
                    status->QZComboBox1->setCurrentText("已审核");
                    status->Button_okClick();
                    return s->result();
                }
                return int(QDialog::Rejected);
            };
            pay->show();
            pay->Rights.Verify = true;
            pay->button_OkClick();
        }
        return int(QDialog::Rejected);
    };
    // The payments of a sale need the browse right of the payments program.
    form->ButtonPaymentClick();
    QCOMPARE(m_presenter.texts().last(), QStringLiteral("您没有在程序\"会员付款资料管理\"中的权限"));
    QVERIFY(seen.isEmpty());
    // The rights are looked up by this user id, so it has to be set together with the grant before
    // the second click.
    qz::CurrentUserId = QStringLiteral("U1");
    grantRights(qz::CurrentUserId, {QStringLiteral("会员付款资料管理")});
    form->ButtonPaymentClick();
    // Sale, member, real amount, unpaid amount and number of payments, as handed over before the
    // payment of 40 is verified.
    QCOMPARE(seen, QStringLiteral("S1/M1/100/100/1"));
    QVERIFY(moneyWriter);
    QVERIFY(buttonOff);
    QVERIFY(form->Query->updateObject() == form->UpdateSQL1);
    QVERIFY(form->ButtonPayment->isEnabled());
    QCOMPARE(value("SELECT ENDPRODUCT_PAY_MONEY||'/'||ENDPRODUCT_OWE_MONEY FROM QZ_CLIENT_BUY_TABLE"),
             QStringLiteral("40.0/60.0"));
    // The loaded rows of the sales window and of the member list show the new amounts, 100 - 40 =
    // 60 owed and 40 paid, without a reload.
    QCOMPARE(form->Query->fieldByName("ENDPRODUCT_OWE_MONEY")->value().toDouble(), 60.0);
    QCOMPARE(m_members->fieldByName("CLIENT_PAY_MONEY")->value().toDouble(), 40.0);
    delete form;
}

void TestPurchases::accessoryLinesOfTheCurrentSale()
{
    addSale("S1", "M1", "2026-12-01", "未审核", 1, 100, 0);
    exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME) "
         "VALUES ('S1', 1, '遥控器'), ('S1', 2, '电池')");
    // Starts at -1 so that a dialog that was not opened differs from one that opened with no
    // lines.
    int lines = -1;
    QString product;
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (auto *adj = qobject_cast<TSelectEndproductAdjunctForm *>(d)) {
            lines = adj->Query->recordCount();
            product = adj->EndproductName;
        }
        return int(QDialog::Rejected);
    };
    auto *form = openForm();
    form->button_editClick();
    form->ButtonAdjunctClick(); // not while the sale is being edited
    QCOMPARE(lines, -1);
    form->button_cancelClick();
    form->ButtonAdjunctClick();
    QCOMPARE(lines, 2);
    QCOMPARE(product, QStringLiteral("电视机"));
    delete form;
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPurchases)
#include "tst_purchases.moc"
