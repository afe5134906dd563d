// Accessory sales totals and query: one row per type with lines at the
// root, footers equal to the name totals, an empty subtree, a member find
// restricting both groupings, the warranty period found as text, a quoted
// accessory name drilling down, the query's subtree, the name totals' sort
// question at each computation while no order is set, the type column first,
// and the query's links under the query's own rights.

#include "SalesFixture.h"

#include "core/FindDialogs.h"
#include "core/Money.h"
#include "core/QZTreeView.h"
#include "core/TQZNDBGrid.h"
#include "records/StatsSupport.h"
#include "sales/SaleStatsPickers.h"
#include "sales/TAdjunctSellQueryForm.h"
#include "sales/TAdjunctSellSumForm.h"
#include "sales/SaleDocuments.h"
#include "sales/TShowClientEndproductNameForm.h"
#include "core/ChoiceDialogs.h"
#include "core/RadioGroup.h"
#include "schema/Schema.h"
#include "sales/TShowClientAdjunctForm.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidgetItemIterator>

// Drives the accessory totals window and the accessory query window against a small database that
// init() builds anew for each test and each data row. A test opens one window, sets its find
// condition, grouping or tree node through the helpers, and compares the resulting rows with
// figures that follow from the lines inserted in init(). Dialogs are answered by a handler on the
// fixture's presenter, which has to be in place before the action that raises them. The open
// window is kept in m_form so that cleanup() can destroy it even when a check has ended the test
// early.
class TestAccessoryStats : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typeTotalsAtTheRoot();
    void emptySubtreeGivesZeroFooters();
    void memberFindRestrictsBothGroupings();
    void warrantyIsFoundAsText();
    void quotedNameDrillsDown();
    void queryListsTheSubtree();
    void nameTotalsAskTheOrderEachTime();
    void queryAsksTheOrderAtEachLoadWhileNone_data();
    void queryAsksTheOrderAtEachLoadWhileNone();
    void typeTotalsListTheTypeFirst();
    void queryLinksTakeTheWindowsRights_data();
    void queryLinksTakeTheWindowsRights();
    void totalsWithoutTheJoinGiveTheJoinsRows_data();
    void totalsWithoutTheJoinGiveTheJoinsRows();

private:
    void type(const QString &id, const QString &parent, const QString &name, int order)
    {
        f.exec("INSERT INTO QZ_ADJUNCT_TYPE_TABLE (ADJUNCT_TYPE_ID, PRIOR_ID, ADJUNCT_TYPE_NAME, ORDER_ID) VALUES (?,?,?,?)",
               {id, parent, name, order});
    }
    // The warranty defaults to one value, so a test that needs to tell lines apart by warranty has
    // to pass another one, as init() does for a single line.
    void line(const QString &sale, int order, const QString &type, const QString &name, double number, double money,
              const QString &warranty = QStringLiteral("一年"))
    {
        f.exec("INSERT INTO QZ_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_TYPE_ID, ADJUNCT_NAME, "
               "ADJUNCT_NUMBER, ADJUNCT_SELL_MONEY, ADJUNCT_REPAIR_DATE) VALUES (?,?,?,?,?,?,?)",
               {sale, order, type, name, number, money, warranty});
    }
    // Showing the form is part of the setup, because the window loads and may ask its questions at
    // the show. A dialog handler that should see those questions must be set before this call.
    // m_form holds one window, so a test opens only one.
    template <class Form> Form *open()
    {
        auto *form = new Form;
        form->show();
        m_form = form;
        return form;
    }
    // Sets the condition directly instead of going through the find dialog. Without an argument
    // the find is emptied, so the result then depends on the tree node alone.
    void run(records::TQZStatsForm *form, int index, const QString &find = QString())
    {
        form->FindCondition = find;
        form->Groupings[index].radio->setChecked(true);
        // A result that is still open is kept and not computed again, so it is closed first to
        // make RunStatistics() work with the new condition.
        form->Groupings[index].query->CloseData();
        form->RunStatistics();
    }
    // Searches the items present in the tree, then expands all of them and searches again, so a
    // node whose parents are still collapsed is found too. A11, for example, lies below G001, A
    // and A1. Five searches are made before the result is nullptr.
    QTreeWidgetItem *node(records::TQZStatsForm *form, const QString &id)
    {
        for (int pass = 0; pass < 5; ++pass) {
            for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
                if (form->QZTreeView->GetNodeId(*it) == id)
                    return *it;
            for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
                (*it)->setExpanded(true);
        }
        return nullptr;
    }
    // Turns each record into one string of field texts joined by a slash, such as "A/10". Rows are
    // sorted by default so that a comparison doesn't depend on the statement's order; pass false
    // where the order itself is being tested. The query's cursor is left at the end.
    QStringList rows(TQZQuery *q, const QStringList &columns, bool sorted = true)
    {
        QStringList out;
        for (q->first(); !q->eof(); q->next()) {
            QStringList cells;
            for (const QString &c : columns)
                cells << q->fieldByName(c)->text();
            out << cells.join('/');
        }
        if (sorted)
            out.sort();
        return out;
    }

    SalesFixture f;
    // A QPointer becomes null when the window is destroyed elsewhere, so the delete in cleanup()
    // can't hit it a second time.
    QPointer<QWidget> m_form;
};

void TestAccessoryStats::init()
{
    f.setUp();
    // The rights rows written by queryLinksTakeTheWindowsRights() are stored for this same user
    // id.
    qz::CurrentUserId = QStringLiteral("U1");
    f.exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) "
           "VALUES ('G001', 'M2', '0002', '李四')");
    // A (A1 (A11), A2), B, C (no lines).
    type("A", "G001", "电源", 1);
    type("A1", "A", "电池", 1);
    type("A11", "A1", "锂电池", 1);
    type("A2", "A", "充电器", 2);
    type("B", "G001", "线材", 2);
    type("C", "G001", "包装", 3);
    f.addSale("S1", "已审核", 1, 100, 0, 0);
    f.addSale("S2", "已审核", 1, 100, 0, 0);
    // Each member now has one sale, S2 belonging to M2, so a find by member can separate the lines
    // of S1 from those of S2.
    f.exec("UPDATE QZ_CLIENT_BUY_TABLE SET CLIENT_RECORD_ID = 'M2' WHERE SELL_RECORD_ID = 'S2'");
    // The five lines add up to 12 pieces (1+2+1+3+5) and 125 in money (10+40+20+30+25). A11 is
    // sold in both sales, which makes it the type and name whose rows have to be merged. A1 gets
    // no line of its own and only matters through its child A11.
    line("S1", 1, "A", "电源盒", 1, 10);
    line("S1", 2, "A11", "锂电池X", 2, 40);
    line("S2", 1, "A11", "锂电池X", 1, 20, QStringLiteral("二年"));
    line("S2", 2, "A2", "Tom's charger", 3, 30);
    line("S1", 3, "B", "数据线", 5, 25);
}

void TestAccessoryStats::cleanup()
{
    // The handlers capture locals of the test function by reference, and those are gone by the
    // time cleanup() runs. The handler is therefore removed before deleting the window could raise
    // a dialog.
    f.presenter.dialogHandler = {};
    // The window owns queries on the fixture's database, so it goes before the fixture is torn
    // down.
    delete m_form;
    f.tearDown();
}

void TestAccessoryStats::typeTotalsAtTheRoot()
{
    auto *form = open<TAdjunctSellSumForm>();
    QCOMPARE(form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
    // The query has to be open though it has no rows: the window starts with an empty result, not
    // with a closed one.
    QVERIFY(form->QyTypeSum->isActive() && form->QyTypeSum->isEmpty());
    run(form, 0);
    // Every type with lines once, each with its own totals (no roll-up).
    QCOMPARE(rows(form->QyTypeSum, {"ADJUNCT_TYPE_ID", "ADJUNCT_TYPE_NAME", "ADJUNCT_NUMBER", "ADJUNCT_SELL_MONEY"}),
             QStringList({"A/电源/1/10", "A11/锂电池/3/60", "A2/充电器/3/30", "B/线材/5/25"}));
    // Nothing was written to the shape table.
    QCOMPARE(f.value("SELECT COUNT(*) FROM QZ_SELL_ADJUNCT_SUM_TABLE"), QStringLiteral("0"));
    const double typeNumber = qz::MoneyToFloat(form->DBGrid1->footerText(QStringLiteral("ADJUNCT_NUMBER")));
    const double typeMoney = qz::MoneyToFloat(form->DBGrid1->footerText(QStringLiteral("ADJUNCT_SELL_MONEY")));
    QCOMPARE(typeNumber, 12.0);
    QCOMPARE(typeMoney, 125.0);
    run(form, 1);
    // 锂电池X was sold twice, 2 pieces in S1 and 1 in S2, and must come out as one row with 3.
    QCOMPARE(rows(form->Query, {"ADJUNCT_NAME", "ADJUNCT_NUMBER"}),
             QStringList({"Tom's charger/3", "数据线/5", "电源盒/1", "锂电池X/3"}));
    // Both groupings cover the same lines, so their footers must agree however the lines are split
    // into rows.
    QCOMPARE(qz::MoneyToFloat(form->DBGrid2->footerText(QStringLiteral("ADJUNCT_NUMBER"))), typeNumber);
    QCOMPARE(qz::MoneyToFloat(form->DBGrid2->footerText(QStringLiteral("ADJUNCT_SELL_MONEY"))), typeMoney);
    // A node: its own row, then each child's subtree.
    form->Groupings[0].radio->setChecked(true);
    form->QZTreeView->setCurrentItem(node(form, QStringLiteral("A")));
    // Compared unsorted, because the order is the point here. A1 has no lines and gives no row, so
    // A11 with 40+20=60 follows A directly, and A2 comes last as the second child.
    QCOMPARE(rows(form->QyTypeSum, {"ADJUNCT_TYPE_ID", "ADJUNCT_SELL_MONEY"}, false),
             QStringList({"A/10", "A11/60", "A2/30"}));
}

void TestAccessoryStats::emptySubtreeGivesZeroFooters()
{
    auto *form = open<TAdjunctSellSumForm>();
    // The window opens with a condition that shows no data. Clearing it makes the empty result
    // below come from node C, and not from that starting condition.
    form->FindCondition.clear();
    form->QZTreeView->setCurrentItem(node(form, QStringLiteral("C")));
    QVERIFY(form->QyTypeSum->isActive() && form->QyTypeSum->isEmpty());
    QCOMPARE(qz::MoneyToFloat(form->DBGrid1->footerText(QStringLiteral("ADJUNCT_NUMBER"))), 0.0);
    QCOMPARE(qz::MoneyToFloat(form->DBGrid1->footerText(QStringLiteral("ADJUNCT_SELL_MONEY"))), 0.0);
    // The node stays on C while the grouping changes, so the name totals are checked for the same
    // empty subtree.
    run(form, 1);
    QVERIFY(form->Query->isEmpty());
}

void TestAccessoryStats::memberFindRestrictsBothGroupings()
{
    auto *form = open<TAdjunctSellSumForm>();
    // The member-number entry of the find list, completed as the dialog does.
    const QString head = sales::MemberSubselect(QStringLiteral("B"), QStringLiteral("CLIENT_ID"));
    bool offered = false;
    // The entry must be in the window's own find list with the expected kind, so that the
    // condition built below is one a user could really have put together there.
    for (const qz::TFieldsData &d : *form->FindFields)
        offered = offered || (d.FieldName == head && d.FindKind == QLatin1String("LS"));
    QVERIFY(offered);
    // The head ends inside its subselect, which is why two brackets are closed after the number:
    // one for the subselect and one for the bracket opened here.
    const QString find = QStringLiteral("(") + head + QStringLiteral("= '0002'))");
    run(form, 0, find);
    // Member 0002 owns S2 only, so A11 counts 1 piece and not 3, and types A and B, sold in S1,
    // disappear.
    QCOMPARE(rows(form->QyTypeSum, {"ADJUNCT_TYPE_ID", "ADJUNCT_NUMBER"}), QStringList({"A11/1", "A2/3"}));
    run(form, 1, find);
    QCOMPARE(rows(form->Query, {"ADJUNCT_NAME"}), QStringList({"Tom's charger", "锂电池X"}));
}

void TestAccessoryStats::warrantyIsFoundAsText()
{
    auto *form = open<TAdjunctSellSumForm>();
    for (const qz::TFieldsData &d : *form->FindFields)
        if (d.FieldName == QLatin1String("ADJUNCT_REPAIR_DATE")) {
            QCOMPARE(d.FieldType, QStringLiteral("C"));
            QCOMPARE(d.FindKind, QStringLiteral("T"));
        }
    // Only the S2 line of 锂电池X carries this warranty, so its total falls from 3 to 1. The prefix A
    // is the alias of the accessory line table in the window's statement.
    run(form, 1, QStringLiteral("(A.ADJUNCT_REPAIR_DATE = '二年')"));
    QCOMPARE(rows(form->Query, {"ADJUNCT_NAME", "ADJUNCT_NUMBER"}), QStringList({"锂电池X/1"}));
}

void TestAccessoryStats::quotedNameDrillsDown()
{
    auto *form = open<TAdjunctSellSumForm>();
    run(form, 1);
    // The drill-down works from the current record, so the cursor is moved to the name with the
    // apostrophe first.
    for (form->Query->first(); form->Query->fieldByName(QStringLiteral("ADJUNCT_NAME"))->text() != "Tom's charger";)
        form->Query->next();
    QStringList listed;
    QString title;
    // The handler runs while the list dialog exists, so title and rows are copied out there for
    // the checks after the click. Returning Rejected closes the dialog without a choice.
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *list = qobject_cast<TShowClientAdjunctForm *>(d)) {
            title = list->TitleLabel->text();
            listed = rows(list->Query, {"SELL_RECORD_ID", "ADJUNCT_ORDER", "ENDPRODUCT_NAME"});
        }
        return int(QDialog::Rejected);
    };
    form->SpeedButton4Click();
    QCOMPARE(title, QStringLiteral("配件名称:Tom's charger"));
    QCOMPARE(listed, QStringList({"S2/2/电视机"}));
}

void TestAccessoryStats::queryListsTheSubtree()
{
    auto *form = open<TAdjunctSellQueryForm>();
    QCOMPARE(form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
    QVERIFY(form->Query->isEmpty());
    run(form, 0);
    QCOMPARE(form->Query->recordCount(), 5);
    form->QZTreeView->setCurrentItem(node(form, QStringLiteral("A1")));
    // A1 has no lines itself, so both rows come from its child A11. The sales have no date here,
    // which leaves the last cell empty after the slash.
    QCOMPARE(rows(form->Query, {"SELL_RECORD_ID", "ADJUNCT_NAME", "SELL_DATE"}),
             QStringList({"S1/锂电池X/", "S2/锂电池X/"}));
}

void TestAccessoryStats::nameTotalsAskTheOrderEachTime()
{
    auto *form = open<TAdjunctSellSumForm>();
    int asked = 0;
    int answer = 0; // 0: the question is closed without a choice
    // Stands in for the user at the sort question. A nonzero answer is the position counted from
    // one, so 3 selects item 2 of the radio group. The OK button sets the dialog's result, which
    // is then handed back as if the dialog had been run.
    f.presenter.dialogHandler = [&](QDialog *d) {
        auto *sort = qobject_cast<qz::TSelectItemForm *>(d);
        if (!sort)
            return int(QDialog::Rejected);
        ++asked;
        if (answer == 0)
            return int(QDialog::Rejected);
        sort->radioGroup()->setItemIndex(answer - 1);
        sort->okButton()->click();
        return sort->result();
    };
    run(form, 1);
    QCOMPARE(asked, 1);
    // Cancelled: no order, so the next computation (a node change) asks again.
    form->QZTreeView->setCurrentItem(node(form, QStringLiteral("A")));
    QCOMPARE(asked, 2);
    // Switching away and back to the kept result computes nothing, asks nothing.
    form->GroupingClick(0);
    // The result closed with no order is still open here, so coming back to it must not raise the
    // count.
    form->GroupingClick(1);
    QCOMPARE(asked, 2);
    // A chosen order stays for later nodes.
    answer = 3;
    form->QZTreeView->setCurrentItem(node(form, QStringLiteral("G001")));
    QCOMPARE(asked, 3);
    // The third choice sorts by name and then by falling number and money. The end of the
    // statement is checked because the order clause comes last.
    QVERIFY(form->Query->sql().endsWith(QStringLiteral(" ORDER BY A.ADJUNCT_NAME,ADJUNCT_NUMBER DESC,ADJUNCT_SELL_MONEY DESC ")));
    form->QZTreeView->setCurrentItem(node(form, QStringLiteral("A")));
    QCOMPARE(asked, 3);
}

// The accessory query asks its order at each loading of the list while none
// is chosen: a cancelled question comes again at the next node or find
// (once per loading); a chosen order stays for the life of the window.
void TestAccessoryStats::queryAsksTheOrderAtEachLoadWhileNone_data()
{
    // The test function runs once per row, with init() and cleanup() around each run, so the
    // counts below start from zero both times.
    QTest::addColumn<bool>("firstFind"); // the find at the show is confirmed
    QTest::newRow("first find cancelled") << false;
    QTest::newRow("first find confirmed") << true;
}

void TestAccessoryStats::queryAsksTheOrderAtEachLoadWhileNone()
{
    QFETCH(bool, firstFind);
    int asked = 0;
    int answer = 0; // 0: the question is closed without a choice
    bool findOk = firstFind;
    // Serves two kinds of dialog: the find dialog, confirmed with all data or cancelled according
    // to findOk, and the sort question, which is counted. It is set before open() because the
    // window already raises the find at its show.
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *find = qobject_cast<qz::TQZFindForm *>(d)) {
            if (!findOk)
                return int(QDialog::Rejected);
            find->takeAllData();
            return find->result();
        }
        auto *sort = qobject_cast<qz::TSelectItemForm *>(d);
        if (!sort)
            return int(QDialog::Rejected);
        ++asked;
        if (answer == 0)
            return int(QDialog::Rejected);
        sort->radioGroup()->setItemIndex(answer - 1);
        sort->okButton()->click();
        return sort->result();
    };
    auto *form = open<TAdjunctSellQueryForm>();
    // A cancelled find loads nothing, so no order is asked. Every later count is therefore one
    // lower in that run: 0, 1, 2, 3, 4 against 1, 2, 3, 4, 5.
    QCOMPARE(asked, firstFind ? 1 : 0);
    QCOMPARE(form->Query->recordCount(), firstFind ? 5 : 0);
    // A node change after a cancelled question (or none) asks.
    form->QZTreeView->setCurrentItem(node(form, QStringLiteral("A1")));
    QCOMPARE(asked, firstFind ? 2 : 1);
    QCOMPARE(form->Query->recordCount(), firstFind ? 2 : 0); // a cancelled find shows nothing
    form->QZTreeView->setCurrentItem(node(form, QStringLiteral("A")));
    QCOMPARE(asked, firstFind ? 3 : 2);
    // A find asks once, at its loading.
    findOk = true;
    form->button_findClick();
    QCOMPARE(asked, firstFind ? 4 : 3);
    // The node is still A, whose subtree holds one line of A, two of A11 and one of A2. The find
    // replaces the condition but keeps the node.
    QCOMPARE(form->Query->recordCount(), 4);
    // A chosen order stays: later nodes and finds ask nothing.
    answer = 4;
    form->QZTreeView->setCurrentItem(node(form, QStringLiteral("G001")));
    QCOMPARE(asked, firstFind ? 5 : 4);
    const QString byName = QStringLiteral(" ORDER BY A.ADJUNCT_NAME,A.ADJUNCT_NUMBER DESC,A.ADJUNCT_SELL_MONEY DESC,B.SELL_DATE ");
    QVERIFY(form->Query->sql().endsWith(byName));
    form->QZTreeView->setCurrentItem(node(form, QStringLiteral("B")));
    form->button_findClick();
    QCOMPARE(asked, firstFind ? 5 : 4);
    QVERIFY(form->Query->sql().endsWith(byName));
}

void TestAccessoryStats::typeTotalsListTheTypeFirst()
{
    auto *form = open<TAdjunctSellSumForm>();
    run(form, 0);
    QStringList shown;
    QHeaderView *header = form->DBGrid1->horizontalHeader();
    // Walks the columns by visual position and translates each to its logical index, so the list
    // shows what the user sees from left to right, even if sections were moved. Hidden columns are
    // left out.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (form->DBGrid1->isColumnVisible(c))
            shown << form->DBGrid1->columnField(c)->displayLabel();
    }
    QCOMPARE(shown, QStringList({"配件类别", "数量", "金额"}));
}

void TestAccessoryStats::queryLinksTakeTheWindowsRights_data()
{
    QTest::addColumn<bool>("queryEdit");
    QTest::addColumn<bool>("salesEdit");
    // The two programs get opposite rights in both rows, so a link that took the sales program's
    // rights would fail either way.
    QTest::newRow("query may edit, sales may not") << true << false;
    QTest::newRow("sales may edit, query may not") << false << true;
}

void TestAccessoryStats::queryLinksTakeTheWindowsRights()
{
    QFETCH(bool, queryEdit);
    QFETCH(bool, salesEdit);
    // Finds the program's group and id by its name in the schema and writes a rights row for U1.
    // Only the edit right varies; the add right is refused in both cases.
    auto right = [&](const QString &program, bool edit) {
        for (const schema::Program &p : schema::programs())
            if (p.name == program)
                f.exec("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                       "DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                       "VALUES ('U1', ?, ?, '否', ?, '否', '是', '是', '否', '否')",
                       {p.groupId, p.id, edit ? QStringLiteral("是") : QStringLiteral("否")});
    };
    right(QStringLiteral("产品配件销售资料查询"), queryEdit);
    right(QStringLiteral("产品销售资料管理"), salesEdit);
    auto *form = open<TAdjunctSellQueryForm>();
    run(form, 0);
    QVERIFY(!form->Query->isEmpty());
    // Both flags start at the opposite of the expected value, so a dialog that never appears fails
    // the test too.
    bool cardEdit = !queryEdit, filesAdd = !queryEdit;
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *card = qobject_cast<TShowClientEndproductNameForm *>(d))
            cardEdit = card->Rights.Edit;
        if (auto *files = qobject_cast<TSelectClientEndproductFileForm *>(d))
            filesAdd = files->Rights.Add;
        return int(QDialog::Rejected);
    };
    form->SpeedButton4Click();
    form->SpeedButton2Click();
    QCOMPARE(cardEdit, queryEdit);
    // The file window's add right is expected to follow the query's edit right, although the
    // query's own add right is refused.
    QCOMPARE(filesAdd, queryEdit);
}

void TestAccessoryStats::totalsWithoutTheJoinGiveTheJoinsRows_data()
{
    QTest::addColumn<bool>("orphan"); // lines whose sale is gone
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("withoutJoin");
    QTest::newRow("every sale there") << false << "" << true;
    QTest::newRow("a sale gone") << true << "" << true;
    QTest::newRow("condition on the line") << true << "(A.ADJUNCT_NUMBER > 1)" << true;
    // This condition names the sales table through its alias B, so the join can't be left out and
    // the statement must stay as written.
    QTest::newRow("condition on the sale") << true << "(B.SELL_EMPLOYEE_NAME IS NULL)" << false;
}

void TestAccessoryStats::totalsWithoutTheJoinGiveTheJoinsRows()
{
    QFETCH(bool, orphan);
    QFETCH(QString, find);
    QFETCH(bool, withoutJoin);
    // Amounts such as 0.1, 0.2 and 0.7 have no exact binary form, so their sums can depend on the
    // order of addition. They make the comparison at full precision below meaningful.
    line("S2", 3, "A2", "充电器Y", 3, 0.1);
    line("S1", 4, "A2", "充电器Y", 1, 0.2);
    line("S2", 4, "B", "线Z", 2, 0.7);
    if (orphan) {
        // No sale GONE exists, so the join drops these lines. If they were counted, A11 would rise
        // from 60 to 159 in money.
        line("GONE", 1, "A11", "锂电池X", 5, 99);
        line("GONE", 2, "B", "线Z", 5, 99);
    }
    auto *form = open<TAdjunctSellSumForm>();
    // The statements as written: the node's own type, then each child's subtree.
    const QString head = QStringLiteral(
        "SELECT A.ADJUNCT_TYPE_ID,SUM(A.ADJUNCT_NUMBER) AS ADJUNCT_NUMBER,SUM(A.ADJUNCT_SELL_MONEY) AS "
        "ADJUNCT_SELL_MONEY FROM QZ_CLIENT_BUY_ADJUNCT_TABLE A,QZ_CLIENT_BUY_TABLE B WHERE A.SELL_RECORD_ID = "
        "B.SELL_RECORD_ID AND ");
    const QString tail = (find.isEmpty() ? QString() : QStringLiteral(" AND ") + find) +
                         QStringLiteral(" GROUP BY A.ADJUNCT_TYPE_ID ");
    QStringList expected;
    // One statement per part, in tree order: the root's own type, then the subtrees of A, B and C.
    // The rows are appended in that order, and the form must give them in the same one. For the
    // find on the number, A drops out and A11 gives 2 pieces and 40.
    for (const QString &condition :
         {QStringLiteral("A.ADJUNCT_TYPE_ID = 'G001'"),
          QStringLiteral(" (A.ADJUNCT_TYPE_ID = 'A' OR A.ADJUNCT_TYPE_ID = 'A1' OR A.ADJUNCT_TYPE_ID = 'A11' OR "
                         "A.ADJUNCT_TYPE_ID = 'A2') "),
          QStringLiteral(" A.ADJUNCT_TYPE_ID = 'B' "), QStringLiteral(" A.ADJUNCT_TYPE_ID = 'C' ")}) {
        QSqlQuery q(f.db());
        QVERIFY2(q.exec(head + condition + tail), qPrintable(q.lastError().text()));
        while (q.next())
            expected << q.value(0).toString() + '/' + QString::number(q.value(1).toDouble(), 'g', 17) + '/' +
                            QString::number(q.value(2).toDouble(), 'g', 17);
    }
    // Two empty lists would compare as equal and prove nothing.
    QVERIFY(!expected.isEmpty());
    run(form, 0, find);
    // Seventeen significant digits tell any two different doubles apart, so totals that differ
    // only in the last bit don't pass as equal.
    auto full = [](const QVariant &v) { return QString::number(v.toDouble(), 'g', 17); };
    QStringList byType;
    for (form->QyTypeSum->first(); !form->QyTypeSum->eof(); form->QyTypeSum->next())
        byType << form->QyTypeSum->fieldByName(QStringLiteral("ADJUNCT_TYPE_ID"))->text() + '/' +
                      full(form->QyTypeSum->fieldByName(QStringLiteral("ADJUNCT_NUMBER"))->value()) + '/' +
                      full(form->QyTypeSum->fieldByName(QStringLiteral("ADJUNCT_SELL_MONEY"))->value());
    QStringList written;
    for (const QString &r : expected) {
        const QStringList cells = r.split('/');
        written << cells.at(0) + '/' + full(cells.at(1)) + '/' + full(cells.at(2));
    }
    QCOMPARE(byType, written);

    run(form, 1, find);
    records::StatsGrouping &g = form->Groupings[1];
    // StatementOf(1) is the statement with the join. The query's text may differ from it just in
    // the cases where the join can be left out.
    QCOMPARE(g.query->sql() != form->StatementOf(1), withoutJoin);
    QSqlQuery names(f.db());
    QVERIFY2(names.exec(form->StatementOf(1)), qPrintable(names.lastError().text()));
    QStringList namesWritten;
    while (names.next())
        namesWritten << names.value(0).toString() + '/' + names.value(1).toString() + '/' + names.value(2).toString();
    QStringList namesRead;
    for (g.query->first(); !g.query->eof(); g.query->next())
        namesRead << g.query->fieldByName(QStringLiteral("ADJUNCT_NAME"))->value().toString() + '/' +
                         g.query->fieldByName(QStringLiteral("ADJUNCT_NUMBER"))->value().toString() + '/' +
                         g.query->fieldByName(QStringLiteral("ADJUNCT_SELL_MONEY"))->value().toString();
    // Both lists are read in the order their statements deliver and not sorted, so the shorter
    // statement has to keep the order of the rows as well as their values.
    QCOMPARE(namesRead, namesWritten);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestAccessoryStats)
#include "tst_accessorystats.moc"
