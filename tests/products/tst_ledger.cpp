// The in/out ledger of one item: verified stock-ins first, then verified
// sales, the difference of the totals, the date condition of the find and
// the rows built in memory only.

#include "core/FindDialogs.h"
#include "core/FooterValue.h"
#include "core/Globals.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TShowIntoOutEndproductFindForm.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Opens the ledger forms on a small seeded database and compares the rows, footer total and labels
// they show. init() seeds stock-ins and sales in which only some rows qualify, answerFind()
// decides how the find dialog will be answered, and openLedger() shows the form, which asks for
// that answer while opening. The handler therefore has to be installed before the form is opened.
// rows() then flattens the form's query into strings, so that content and order are checked in one
// comparison. The replaceDateColumn test needs no form and calls the static function directly.
class TestLedger : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void productLedger();
    void cancelledFirstFindThenAllData();
    void dateConditionOnBothSources();
    void emptyLedger();
    void accessoryLinesOfOneSale();
    void replaceDateColumn_data();
    void replaceDateColumn();

private:
    // The price is fixed at 2 and the money follows from it, so 5 pieces are stored with an amount
    // of 10. The type id is T1 whatever the name, which leaves the name to tell items apart.
    void addInto(const QString &id, const QString &date, const QString &name, double number, const QString &status)
    {
        exec("INSERT INTO QZ_INTO_ENDPRODUCT_TABLE (INTO_RECORD_ID, ENDPRODUCT_TYPE_ID, INTO_DATE, ENDPRODUCT_NAME, "
             "ENDPRODUCT_INTO_NUMBER, ENDPRODUCT_INTO_PRICE, ENDPRODUCT_INTO_MONEY, STATUS) "
             "VALUES (?, 'T1', ?, ?, ?, 2, ?, ?)",
             {id, date, name, number, number * 2, status});
    }
    // Sales use a fixed price of 5, so 3 pieces are stored with an amount of 15.
    void addSale(const QString &id, const QString &date, const QString &name, double number, const QString &status)
    {
        exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_TYPE_ID, SELL_DATE, "
             "ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_SELL_PRICE, ENDPRODUCT_SELL_MONEY, STATUS) "
             "VALUES (?, 'M1', 'T1', ?, ?, ?, 5, ?, ?)",
             {id, date, name, number, number * 5, status});
    }
    // Replaces the previous handler, so a test can change the answer between two finds. An empty
    // condition list stands for all data, not for an empty result.
    void answerFind(const QStringList &conditions = {}, bool cancel = false)
    {
        // Captured by value because the handler runs later, when a form opens its dialog and these
        // arguments are gone.
        m_presenter.dialogHandler = [conditions, cancel](QDialog *d) {
            auto *find = qobject_cast<qz::TQZFindForm *>(d);
            if (!find || cancel)
                return int(QDialog::Rejected);
            if (conditions.isEmpty()) {
                find->takeAllData();
            } else {
                find->allData = false;
                find->conditions = conditions;
                find->accept();
            }
            return d->result();
        };
    }
    // "type|id|in|out" per ledger row.
    static QStringList rows(TQZQuery *q)
    {
        QStringList out;
        q->first();
        while (!q->eof()) {
            // The product and accessory ledgers differ in their column prefix; the name field
            // present in the query decides which one is read, for example ADJUNCT_OUT_NUMBER.
            const QString p = q->findField("ENDPRODUCT_NAME") ? "ENDPRODUCT_" : "ADJUNCT_";
            out << q->fieldByName("BILL_TYPE")->text() + "|" + q->fieldByName("BILL_RECORD_ID")->text() + "|" +
                       q->fieldByName(p + "INTO_NUMBER")->text() + "|" + q->fieldByName(p + "OUT_NUMBER")->text();
            q->next();
        }
        // Reading moves the form's own cursor, so it is put back on the first row.
        q->first();
        return out;
    }
    // The caller owns the returned form and deletes it.
    TShowIntoOutItemFindForm *openLedger(bool product, const QString &name)
    {
        // The cast gives both branches of the conditional one common pointer type; two sibling
        // classes would not convert to each other.
        TShowIntoOutItemFindForm *form = product ? static_cast<TShowIntoOutItemFindForm *>(
                                                       new TShowIntoOutEndproductFindForm)
                                                 : new TShowIntoOutAdjunctFindForm;
        form->Rights.Print = true;
        form->SetItem(name);
        form->show();
        return form;
    }
    support::ProgramFixture m_fixture;
    // Bound to a member of m_fixture, so m_fixture has to be declared before it.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestLedger::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // I2 is inserted before the earlier I1, so a ledger in insertion order would fail. I3 and S2
    // are unverified and I4 belongs to another item; none of these may show up.
    addInto("I2", "2026-03-01", "电视机", 5, "已审核");
    addInto("I1", "2026-01-15", "电视机", 10, "已审核");
    addInto("I3", "2026-02-01", "电视机", 7, "未审核");
    addInto("I4", "2026-02-01", "冰箱", 9, "已审核");
    addSale("S1", "2026-02-10", "电视机", 3, "已审核");
    addSale("S2", "2026-02-11", "电视机", 4, "未审核");
}

void TestLedger::cleanup()
{
    m_fixture.closeDatabase();
}

void TestLedger::productLedger()
{
    answerFind();
    auto *form = openLedger(true, "电视机");
    QCOMPARE(form->Label1->text(), QStringLiteral("产品名称:电视机"));
    // Stock-ins by date first, then sales; unverified rows never appear.
    QCOMPARE(rows(form->Query), (QStringList{"入库记录|I1|10|", "入库记录|I2|5|", "销售记录|S1||3"}));
    // 10 + 5 in, 3 out.
    QCOMPARE(form->PanelShow->text(), QStringLiteral("入出库数量合计: 12"));
    // The footer under the type column counts the rows.
    QCOMPARE(qz::GetFooterValue(*form->DBGrid, "BILL_TYPE"), QStringLiteral("3"));
    // Nothing is written to the shape table.
    QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
    QVERIFY(q.exec("SELECT COUNT(*) FROM QZ_INTO_OUT_ENDPRODUCT_TABLE") && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // A name with a quote is a value, not SQL.
    form->SetItem("电视'机");
    form->BuildInOutLedger();
    QVERIFY(form->Query->isEmpty());
    form->close();
    delete form;
}

void TestLedger::cancelledFirstFindThenAllData()
{
    answerFind({}, true);
    auto *form = openLedger(true, "电视机");
    // After a cancelled find the query is open without rows, which is not the same as a closed
    // query.
    QVERIFY(form->Query->isActive() && form->Query->isEmpty());
    answerFind();
    form->button_findClick();
    QCOMPARE(form->Query->recordCount(), 3);
    delete form;
}

void TestLedger::dateConditionOnBothSources()
{
    // The condition names the ledger's BILL_DATE, while the sources store INTO_DATE and SELL_DATE.
    // I1 of 2026-01-15 drops out, I2 and S1 stay, and the total becomes 5 - 3 = 2.
    answerFind({QStringLiteral("BILL_DATE >= '2026-02-01'")});
    auto *form = openLedger(true, "电视机");
    QCOMPARE(form->dateCondition(), QStringLiteral("(BILL_DATE >= '2026-02-01')"));
    QCOMPARE(rows(form->Query), (QStringList{"入库记录|I2|5|", "销售记录|S1||3"}));
    QCOMPARE(form->PanelShow->text(), QStringLiteral("入出库数量合计: 2"));
    delete form;
}

void TestLedger::emptyLedger()
{
    answerFind();
    auto *form = openLedger(true, "没有的产品");
    QVERIFY(form->Query->isEmpty());
    // Without rows the total still reads 0 instead of staying blank.
    QCOMPARE(form->PanelShow->text(), QStringLiteral("入出库数量合计: 0"));
    delete form;
}

void TestLedger::accessoryLinesOfOneSale()
{
    exec("INSERT INTO QZ_INTO_ADJUNCT_TABLE (INTO_RECORD_ID, ADJUNCT_TYPE_ID, INTO_DATE, ADJUNCT_NAME, "
         "ADJUNCT_INTO_NUMBER, STATUS) VALUES ('J1', 'X', '2026-01-01', '电源线', 20, '已审核')");
    // These lines are inserted without status or date; whether they count depends on the sale they
    // belong to. S1 is verified and S2 is not, so the 6 pieces of S2 stay out.
    exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_TYPE_ID, ADJUNCT_NAME, "
         "ADJUNCT_NUMBER) VALUES ('S1', 1, 'X', '电源线', 2), ('S1', 2, 'X', '电源线', 1), "
         "('S2', 1, 'X', '电源线', 6)");
    answerFind();
    auto *form = openLedger(false, "电源线");
    QCOMPARE(form->windowTitle(), QStringLiteral("配件入出库明细显示窗口"));
    QCOMPARE(form->Label1->text(), QStringLiteral("配件名称:电源线"));
    // Both lines of S1 appear as rows of their own, the quantity 1 before the 2 although its
    // ADJUNCT_ORDER is higher. The total is 20 - 1 - 2 = 17.
    QCOMPARE(rows(form->Query), (QStringList{"入库记录|J1|20|", "销售记录|S1||1", "销售记录|S1||2"}));
    QCOMPARE(form->PanelShow->text(), QStringLiteral("入出库数量合计: 17"));
    delete form;
}

void TestLedger::replaceDateColumn_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << "(BILL_DATE = '2026-01-01')" << "(X = '2026-01-01')";
    // Only the first three occurrences are replaced; the fourth keeps its name.
    QTest::newRow("four") << "BILL_DATE BILL_DATE BILL_DATE BILL_DATE" << "X X X BILL_DATE";
}

void TestLedger::replaceDateColumn()
{
    QFETCH(QString, condition);
    QFETCH(QString, expected);
    QCOMPARE(TShowIntoOutItemFindForm::replaceDateColumn(condition, "X"), expected);
}

// The moc include below supplies the meta-object code of a Q_OBJECT class defined in a .cpp file,
// so it has to follow the class.
QTEST_MAIN(TestLedger)
#include "tst_ledger.moc"
