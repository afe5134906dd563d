// Sales and payment statistics: the type filter of a tree node, the
// groupings and their counts, the order by the group's sums, the totals of
// the reports and exports against the grid footers, the kept result under a
// newer condition, the two-column payment report, and the drill-downs of a
// quoted name and of a payment date.

#include "SalesFixture.h"

#include "core/Money.h"
#include "core/QZTreeView.h"
#include "core/TQZNDBGrid.h"
#include "platform/data/Field.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "records/StatsSupport.h"
#include "sales/TClientPayMomeyQueryForm.h"
#include "sales/TClientSellQueryForm.h"
#include "sales/TShowClientEndproductForm.h"
#include "sales/TSelectClientSellMneyEditForm.h"
#include "sales/TShowClientPayMoneyForm.h"
#include "shell/print/PrevForm.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidgetItemIterator>

// Each test seeds sales or payments directly into the fixture's database, opens a statistics form
// on which no data is shown yet, runs one of its groupings and compares the result as text, with
// cells joined by slashes and rows by bars. Qt Test runs init and cleanup around every data row,
// so each case starts with its own database content and its own form. Rows must be inserted before
// a grouping runs, because a grouping keeps its result until its query is closed. Printing leaves
// a preview in the global PrevForm, which cleanup also removes. Drill-downs act on the current row
// of the grouping's query, so the cursor position is part of the set-up.
class TestSaleStats : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typeFilterOfANode_data();
    void typeFilterOfANode();
    void groupingsCountEverySale();
    void orderBySumsOfTheGroup();
    void reportAndExcelTotalsEqualFooters_data();
    void reportAndExcelTotalsEqualFooters();
    void keptResultPrintsItsOwnCondition();
    void memberReportPrintsTheNumberUnderItsHeading();
    void quotedNameDrillsDown_data();
    void quotedNameDrillsDown();
    void drillDownBindsItsValues_data();
    void drillDownBindsItsValues();
    void verifiedPaymentUpdatesTheListedSale();
    void rowsDeletedSinceGiveAnEmptyList();
    void paymentGroupingsAndDateDrillDown();
    void paymentReportFlowsInTwoColumns();
    void groupingWithoutTheJoinGivesTheJoinsRows_data();
    void groupingWithoutTheJoinGivesTheJoinsRows();

private:
    // The sale is verified, dated 2026-12-01 and wholly unpaid: `real` is bound three times, as
    // the sell money, the real money and the owed money, while the paid and kickback amounts are
    // 0. An invalid QVariant for the employee stores NULL, which is how the tests make a sale
    // without a salesperson.
    void sale(const QString &id, const QString &member, const QString &type, const QString &product,
              const QVariant &employee, double number, double real, double cost = 0)
    {
        f.exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_TYPE_ID, SELL_DATE, "
               "ENDPRODUCT_NAME, ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_COST_PRICE, ENDPRODUCT_SELL_MONEY, "
               "ENDPRODUCT_KICKBACK_MONEY, ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, ENDPRODUCT_OWE_MONEY, "
               "SELL_EMPLOYEE_NAME, STATUS) VALUES (?, ?, ?, '2026-12-01', ?, ?, ?, ?, 0, ?, 0, ?, ?, '已审核')",
               {id, member, type, product, number, cost, real, real, real, employee});
    }
    // Every payment names sale S1, though the payment grouping tests insert no such sale. What
    // varies between tests is the member, the date, the amount and the collector. Passing
    // QVariant() stores a NULL collector.
    void payment(const QString &id, const QString &member, const QString &date, double amount,
                 const QVariant &employee = QStringLiteral("王五"))
    {
        f.exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (PAY_RECORD_ID, SELL_RECORD_ID, CLIENT_RECORD_ID, "
               "PAY_MONEY_DATE, PAY_MONEY_NUMBER, PAY_EMPLOYEE_NAME, STATUS) VALUES (?, 'S1', ?, ?, ?, ?, '已审核')",
               {id, member, date, amount, employee});
    }
    void type(const QString &id, const QString &parent, const QString &name, int order)
    {
        f.exec("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, PRIOR_ID, ENDPRODUCT_TYPE_NAME, ORDER_ID) "
               "VALUES (?, ?, ?, ?)",
               {id, parent, name, order});
    }
    // The form lives on the heap and only m_form remembers it for cleanup. A test that opens a
    // second form must delete m_form first, or the first form is no longer tracked and outlives
    // the test.
    template <class Form> Form *open()
    {
        auto *form = new Form;
        form->show(); // the first find is cancelled: nothing is shown
        m_form = form;
        return form;
    }
    // Runs grouping `index` for all data at the selected node.
    void runAll(records::TQZStatsForm *form, int index)
    {
        form->FindCondition.clear();
        form->QZ3DLabel1->SetCaption(records::kFindHead);
        form->Groupings[index].radio->setChecked(true);
        // Closing the query drops the kept result. Without this, RunStatistics would show the
        // earlier rows again, and a changed order or condition would have no effect.
        form->Groupings[index].query->CloseData();
        form->RunStatistics();
    }
    // The iterator visits collapsed items too, so expanding matters only where it brings children
    // into being. Each pass searches first and then expands what exists, which lets the search
    // reach one level deeper each time, for instance T1, then T11, then T111. After six passes it
    // returns null, so an unknown id ends the search instead of looping.
    QTreeWidgetItem *node(records::TQZStatsForm *form, const QString &id)
    {
        for (int pass = 0; pass < 6; ++pass) {
            for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
                if (form->QZTreeView->GetNodeId(*it) == id)
                    return *it;
            for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
                (*it)->setExpanded(true);
        }
        return nullptr;
    }
    // Reads the display text of the fields, which is why whole amounts appear as 150 and a NULL
    // name as an empty cell. The walk moves the query's own cursor to the end, so a test that next
    // acts on a particular row has to position the query again.
    QStringList rows(TQZQuery *q, const QStringList &columns)
    {
        QStringList out;
        for (q->first(); !q->eof(); q->next()) {
            QStringList cells;
            for (const QString &c : columns)
                cells << q->fieldByName(c)->text();
            out << cells.join('/');
        }
        return out;
    }

    // Every column of every row, each value in full.
    static QStringList allRows(QSqlQuery &q)
    {
        QStringList out;
        while (q.next()) {
            QStringList cells;
            // NULL gets a marker of its own, because a plain toString would make it equal to an
            // empty string and hide a difference between two statements.
            for (int c = 0; c < q.record().count(); ++c)
                cells << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
            out << cells.join('/');
        }
        return out;
    }
    // The counterpart for a form's query. It takes value() and not text(), so display formatting
    // cannot round away a difference, and it must write cells exactly as the QSqlQuery overload
    // does for the two lists to be comparable.
    static QStringList allRows(TQZQuery *q)
    {
        QStringList out;
        for (q->first(); !q->eof(); q->next()) {
            QStringList cells;
            for (platform::Field *field : q->fields()) {
                const QVariant v = field->value();
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out << cells.join('/');
        }
        return out;
    }

    SalesFixture f;
    // A QPointer turns null when the form is destroyed elsewhere, so the delete in cleanup does
    // nothing in that case.
    QPointer<QWidget> m_form;
};

void TestSaleStats::init()
{
    f.setUp();
    qz::CurrentUserId = QStringLiteral("U1");
    qz::CurrentCompanyName = QStringLiteral("测试商店");
    // The doubled quote is SQL escaping; the stored name is O'Neil. This member M2 serves the
    // tests on quoted names, and later the region tests, which move it from G001 to R1.
    f.exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) "
           "VALUES ('G001', 'M2', '0002', 'O''Neil')");
    // Types: T1 (T11 (T111), T12), T2.
    type(QStringLiteral("T1"), QStringLiteral("G001"), QStringLiteral("电器"), 1);
    type(QStringLiteral("T11"), QStringLiteral("T1"), QStringLiteral("电视"), 1);
    type(QStringLiteral("T111"), QStringLiteral("T11"), QStringLiteral("彩电"), 1);
    type(QStringLiteral("T12"), QStringLiteral("T1"), QStringLiteral("音响"), 2);
    type(QStringLiteral("T2"), QStringLiteral("G001"), QStringLiteral("家具"), 2);
}

// The order matters: the forms hold queries on the fixture's database, so they are deleted before
// tearDown runs.
void TestSaleStats::cleanup()
{
    // A test may leave a handler that captures its local variables by reference. Those are gone by
    // now, so the handler is dropped before destroying a form could call it.
    f.presenter.dialogHandler = {};
    delete m_form;
    if (PrevForm)
        delete PrevForm;
    f.tearDown();
}

void TestSaleStats::typeFilterOfANode_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("products");
    // The root stands for no restriction, so its filter is an empty string and not a list of every
    // type.
    QTest::newRow("root") << "G001" << "" << QStringList{"书柜", "彩电A", "音箱", "电视机"};
    QTest::newRow("leaf") << "T111" << " A.ENDPRODUCT_TYPE_ID = 'T111' " << QStringList{"彩电A"};
    // An inner node covers itself and its descendants: T11 gives the product filed under T11 and
    // the one under T111. The brackets around the OR keep the filter whole when it is joined to
    // other conditions with AND.
    QTest::newRow("inner node")
        << "T11" << " (A.ENDPRODUCT_TYPE_ID = 'T11' OR A.ENDPRODUCT_TYPE_ID = 'T111') " << QStringList{"彩电A", "电视机"};
}

void TestSaleStats::typeFilterOfANode()
{
    QFETCH(QString, id);
    QFETCH(QString, filter);
    QFETCH(QStringList, products);
    sale("S1", "M1", "T11", "电视机", "李四", 1, 100);
    sale("S2", "M1", "T111", "彩电A", "李四", 1, 200);
    sale("S3", "M1", "T12", "音箱", "李四", 1, 50);
    sale("S4", "M1", "T2", "书柜", "李四", 1, 80);
    auto *form = open<TClientSellQueryForm>();
    QCOMPARE(form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
    // The cancelled find leaves the query open with no rows, which is different from a closed
    // query.
    QVERIFY(form->Query->isActive() && form->Query->isEmpty());
    QTreeWidgetItem *n = node(form, id);
    QVERIFY(n);
    // Selecting a node runs the statistics at once, so the condition has to be cleared before the
    // selection changes.
    form->FindCondition.clear();
    // Qt reports no change when the current item is set to itself, so no statistics would run for
    // a node that is already selected. In that case the grouping is run directly.
    if (form->QZTreeView->currentItem() == n)
        runAll(form, 0);
    else
        form->QZTreeView->setCurrentItem(n);
    QCOMPARE(form->TreeFilter, filter);
    QStringList names = rows(form->Query, {QStringLiteral("ENDPRODUCT_NAME")});
    // Only the set of products matters here, so both lists are sorted and the form's own order
    // plays no part.
    names.sort();
    products.sort();
    QCOMPARE(names, products);
}

void TestSaleStats::groupingsCountEverySale()
{
    // Two products with two sales each: 电视机 sells 2 + 1 = 3 pieces and 音箱 3 + 1 = 4. The product
    // grouping includes S4 although its member does not exist.
    sale("S1", "M1", "T1", "电视机", "李四", 2, 100);
    sale("S2", "M1", "T1", "电视机", QVariant(), 1, 50);
    sale("S3", "M1", "T1", "音箱", QVariant(), 3, 30);
    sale("S4", "GONE", "T1", "音箱", "李四", 1, 10); // its member was deleted
    auto *form = open<TClientSellQueryForm>();
    runAll(form, 0);
    QCOMPARE(rows(form->Query, {"ENDPRODUCT_NAME", "SELL_COUNT", "ENDPRODUCT_SELL_NUMBER"}).join('|'),
             QStringLiteral("电视机/2/3|音箱/2/4"));
    // Sales without a salesperson are a group of their own, each counted.
    runAll(form, 1);
    // S2 and S3 form the group with the empty name, 50 + 30 = 80, and 李四 has 100 + 10 = 110. The
    // count of 2 for the empty group guards against counting the name column, since SQL's COUNT of
    // a column skips NULL and would give 0.
    QCOMPARE(rows(form->QySumEmployee, {"SELL_EMPLOYEE_NAME", "SELL_COUNT", "ENDPRODUCT_REAL_MONEY"}).join('|'),
             QStringLiteral("/2/80|李四/2/110"));
    // The member grouping counts only sales of members that exist.
    runAll(form, 2);
    // S4 drops out with its missing member, leaving three sales of M1 and 100 + 50 + 30 = 180.
    QCOMPARE(rows(form->QySumClient, {"CLIENT_ID", "SELL_COUNT", "ENDPRODUCT_REAL_MONEY"}).join('|'),
             QStringLiteral("0001/3/180"));
}

void TestSaleStats::orderBySumsOfTheGroup()
{
    // One big sale of A, many small sales of B: B sells more in total.
    sale("S1", "M1", "T1", "A", "李四", 5, 500);
    // Together these make 3 x 2 = 6 pieces and 3 x 10 = 30 in money for B, against 5 and 500 for A
    // and 4 and 40 for C.
    for (int i = 0; i < 3; ++i)
        sale(QStringLiteral("S%1").arg(i + 2), "M1", "T1", "B", "李四", 2, 10);
    sale("S9", "M1", "T1", "C", "李四", 4, 40);
    auto *form = open<TClientSellQueryForm>();
    // The names in this order are both table columns and result columns. Sorting by the sums gives
    // B 6, A 5, C 4; sorting by the number of a single sale would put B last with 2.
    form->Groupings[0].order = QStringLiteral(
        " ORDER BY ENDPRODUCT_SELL_NUMBER DESC,ENDPRODUCT_REAL_MONEY DESC,ENDPRODUCT_KICKBACK_MONEY  DESC,"
        "ENDPRODUCT_OWE_MONEY  DESC,ENDPRODUCT_GAIN_MONEY  DESC,A.ENDPRODUCT_NAME");
    runAll(form, 0);
    QCOMPARE(rows(form->Query, {"ENDPRODUCT_NAME", "ENDPRODUCT_SELL_NUMBER"}).join('|'),
             QStringLiteral("B/6|A/5|C/4"));
    form->Groupings[0].order = form->Groupings[0].sorts.at(1).second; // by charged amount
    runAll(form, 0);
    QCOMPARE(rows(form->Query, {"ENDPRODUCT_NAME"}).join('|'), QStringLiteral("A|C|B"));
}

void TestSaleStats::reportAndExcelTotalsEqualFooters_data()
{
    QTest::addColumn<int>("grouping");
    QTest::addColumn<QString>("title");
    QTest::newRow("product") << 0 << "产品销售数据统计报表";
    QTest::newRow("salesperson") << 1 << "销售人员产品销售数据统计报表";
    QTest::newRow("member") << 2 << "会员购买产品数据统计报表";
}

void TestSaleStats::reportAndExcelTotalsEqualFooters()
{
    QFETCH(int, grouping);
    QFETCH(QString, title);
    // The moduli shape the groups: 40 sales give 37 products, of which the first three occur
    // twice, 5 salespeople and 2 members. The product grouping therefore needs a second page while
    // the other two fit on one.
    for (int i = 0; i < 40; ++i)
        sale(QStringLiteral("S%1").arg(i), i % 3 ? "M1" : "M2", "T1", QStringLiteral("产品%1").arg(i % 37),
             QStringLiteral("员工%1").arg(i % 5), 1 + i % 4, 10.25 * (i + 1), 3.5);
    auto *form = open<TClientSellQueryForm>();
    runAll(form, grouping);
    const records::StatsGrouping &g = form->Groupings[grouping];
    QVERIFY(!g.query->isEmpty());
    form->button_printClick();
    QVERIFY(PrevForm);
    // Modal: no later find can change the rows the preview exports.
    QCOMPARE(PrevForm->windowModality(), Qt::ApplicationModal);
    QCOMPARE(PrevForm->QZExcel->ReportName, title);
    // The export: key columns, count, quantity and the five amounts (no money right).
    QCOMPARE(PrevForm->ExcelFields.size(), grouping == 2 ? 9 : 8);
    QCOMPARE(PrevForm->ExcelFooterFields.size(), PrevForm->ExcelFields.size());
    // The total label takes the place of the last key column. The member export has two key
    // columns, number and name, so there it sits at index 1.
    QCOMPARE(PrevForm->ExcelFooterFields.at(grouping == 2 ? 1 : 0).FieldName, QStringLiteral("合计："));
    for (int i = 0; i < PrevForm->ExcelFields.size(); ++i) {
        const QString field = PrevForm->ExcelFields.at(i).FieldName;
        if (!g.totalFields.contains(field))
            continue;
        // The footer is formatted text, so it is parsed back to a number before it is compared.
        // The export footer and the form's own total must both agree with what the grid shows.
        const double footer = qz::MoneyToFloat(g.grid->footerText(field));
        QCOMPARE(qz::MoneyToFloat(PrevForm->ExcelFooterFields.at(i).FieldName), footer);
        QCOMPARE(form->Total(field), footer);
    }
    // The summary band prints the same totals.
    const platform::PreparedReport *pages = form->LastReport()->prepared().get();
    QVERIFY(pages);
    // Rounds up at 34 rows a page: 37 products give (37 + 33) / 34 = 2 pages, 5 salespeople and 2
    // members give 1.
    QCOMPARE(pages->pageCount(), (g.query->recordCount() + 33) / 34);
    // The summary is looked for on the last page only, since the totals follow the last row.
    const QStringList last = pages->pageTexts(pages->pageCount() - 1);
    QVERIFY(last.contains(qz::FormatMoney(2, true, qz::MoneyToFloat(g.grid->footerText("ENDPRODUCT_REAL_MONEY")))));
    QVERIFY(last.contains(qz::FormatMoney(2, false, qz::MoneyToFloat(g.grid->footerText("ENDPRODUCT_SELL_NUMBER")))));
    QVERIFY(pages->pageTexts(0).contains(QStringLiteral("测试商店")));
    QVERIFY(pages->pageTexts(0).contains(QStringLiteral("共")));
}

// The member grouping's report prints each member number under its
// heading "会员编号", aligned as the heading is.
void TestSaleStats::memberReportPrintsTheNumberUnderItsHeading()
{
    sale("S1", "M1", "T1", "电视机", "李四", 1, 100);
    auto *form = open<TClientSellQueryForm>();
    runAll(form, 2);
    // The report is built directly, without a preview. The page and the drawing operations
    // examined below are references into it, so it must stay alive until the end of the test.
    std::unique_ptr<platform::Report> report = form->BuildReport(2);
    QVERIFY(report->prepare() >= 1);
    const platform::ReportPage &page = report->prepared()->pages.at(0);
    const platform::DrawOp *heading = nullptr, *number = nullptr;
    for (const platform::DrawOp &op : page.ops) {
        if (op.type != platform::DrawOp::Text)
            continue;
        if (op.text == QStringLiteral("会员编号"))
            heading = &op;
        else if (op.text == QStringLiteral("0001"))
            number = &op;
    }
    QVERIFY(heading);
    QVERIFY(number);
    // Left edge, width and horizontal alignment are compared together, because equal alignment in
    // boxes of different width would still put the number away from its heading.
    QCOMPARE(number->rect.left(), heading->rect.left());
    QCOMPARE(number->rect.width(), heading->rect.width());
    QCOMPARE(number->flags & Qt::AlignHorizontal_Mask, heading->flags & Qt::AlignHorizontal_Mask);
}

void TestSaleStats::keptResultPrintsItsOwnCondition()
{
    sale("S1", "M1", "T1", "电视机", "李四", 1, 100);
    sale("S2", "M2", "T1", "音箱", "李四", 1, 50);
    auto *form = open<TClientSellQueryForm>();
    runAll(form, 0);
    // A find in the member grouping; switching back shows the kept product
    // result under the new condition line.
    runAll(form, 2);
    form->FindCondition = QStringLiteral("(A.ENDPRODUCT_NAME = '音箱')");
    form->QZ3DLabel1->SetCaption(QStringLiteral("查找条件：产品名称 等于 音箱"));
    // Only the member query is closed, so only that grouping is read again under the new
    // condition. The product query keeps its two rows.
    form->QySumClient->CloseData();
    form->RunStatistics();
    QCOMPARE(form->QySumClient->recordCount(), 1);
    // Back to the product grouping without closing its query: two rows remain, although the
    // condition now shown would match only S2.
    form->RadioButton3->setChecked(true);
    form->RunStatistics();
    QCOMPARE(form->Query->recordCount(), 2);
    QCOMPARE(form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：产品名称 等于 音箱"));
    form->button_printClick();
    QVERIFY(PrevForm);
    const QStringList texts = form->LastReport()->prepared()->pageTexts(0);
    // The kept rows were not found by this condition, so printing it above them would misdescribe
    // the report.
    QVERIFY(!texts.contains(QStringLiteral("查找条件：产品名称 等于 音箱")));
    delete PrevForm;
    // The member result printed carries its own condition.
    form->RadioButton4->setChecked(true);
    form->RunStatistics();
    form->button_printClick();
    QVERIFY(form->LastReport()->prepared()->pageTexts(0).contains(QStringLiteral("查找条件：产品名称 等于 音箱")));
}

void TestSaleStats::quotedNameDrillsDown_data()
{
    QTest::addColumn<int>("grouping");
    QTest::addColumn<QString>("title");
    QTest::newRow("product") << 0 << "产品名称:Kid's TV";
    QTest::newRow("member") << 2 << "会员编号:0002  会员名称:O'Neil";
    // A group without a salesperson has only an empty name to show, yet its sales hold NULL, which
    // no SQL equality matches. The drill-down has to find them all the same.
    QTest::newRow("no salesperson") << 1 << "销售人员:";
}

void TestSaleStats::quotedNameDrillsDown()
{
    QFETCH(int, grouping);
    QFETCH(QString, title);
    sale("S1", "M2", "T1", "Kid's TV", QVariant(), 1, 100);
    sale("S2", "M2", "T1", "Kid's TV", QVariant(), 2, 200);
    sale("S3", "M1", "T1", "电视机", "李四", 1, 50);
    auto *form = open<TClientSellQueryForm>();
    runAll(form, 0); // the drill-down acts on a filled product result
    runAll(form, grouping);
    TQZQuery *q = form->Groupings[grouping].query;
    // The row is found by its count because its place depends on the grouping and its sort order.
    // If no group had two sales, the loop would end at the end of the query.
    for (q->first(); !q->eof() && q->fieldByName(QStringLiteral("SELL_COUNT"))->text() != QLatin1String("2");)
        q->next(); // the row of the two quoted sales
    form->SpeedButton4Click();
    QVERIFY(form->ShowList);
    QCOMPARE(form->ShowList->TitleLabel->text(), title);
    QCOMPARE(rows(form->ShowList->Query, {"SELL_RECORD_ID"}).join('|'), QStringLiteral("S1|S2"));
    // Opened again for another row: the same window, refilled.
    auto *list = form->ShowList;
    runAll(form, 0);
    // The product result has two rows, Kid's TV with S1 and S2 and 电视机 with S3. Moving to the last
    // row makes the refilled list differ from the first one.
    form->Query->last();
    form->SpeedButton4Click();
    QCOMPARE(form->ShowList, list);
    QCOMPARE(rows(list->Query, {"SELL_RECORD_ID"}).join('|'), QStringLiteral("S3"));
}

void TestSaleStats::drillDownBindsItsValues_data()
{
    QTest::addColumn<int>("grouping");
    QTest::newRow("product") << 0;
    QTest::newRow("salesperson") << 1;
    QTest::newRow("member") << 2;
}

// Values that came in from restored data or a picker, with a NUL and a
// quote in them, reach the drill-down's statement as bound values: its rows
// are listed and the statement's text holds none of them.
void TestSaleStats::drillDownBindsItsValues()
{
    QFETCH(int, grouping);
    // Built from a QChar because a C string ends at its first NUL, so a literal would give an
    // empty string.
    const QString nul = QString(QChar(0));
    f.exec("UPDATE QZ_CLIENT_TABLE SET CLIENT_NAME = ? WHERE CLIENT_RECORD_ID = 'M2'", {"O'Ne" + nul + "il"});
    sale("S1", "M2", "T1", "Kid's" + nul + "TV", "王" + nul + "五", 1, 100);
    sale("S2", "M2", "T1", "Kid's" + nul + "TV", "王" + nul + "五", 2, 200);
    sale("S3", "M1", "T1", "电视机", "李四", 1, 50);
    auto *form = open<TClientSellQueryForm>();
    runAll(form, 0);
    runAll(form, grouping);
    TQZQuery *q = form->Groupings[grouping].query;
    for (q->first(); !q->eof() && q->fieldByName(QStringLiteral("SELL_COUNT"))->text() != QLatin1String("2");)
        q->next();
    QVERIFY(!q->eof());
    // Emptied here so that the check at the end sees only messages raised by the drill-down
    // itself.
    f.presenter.clear();
    form->SpeedButton4Click();
    QVERIFY(form->ShowList);
    QCOMPARE(rows(form->ShowList->Query, {"SELL_RECORD_ID"}).join('|'), QStringLiteral("S1|S2"));
    QVERIFY(!form->ShowList->ListSQL.contains(nul));
    // These are pieces of the product and member names. The search is case-sensitive, so
    // upper-case column names such as ENDPRODUCT_NAME do not match "Ne".
    QVERIFY(!form->ShowList->ListSQL.contains("Kid") && !form->ShowList->ListSQL.contains("Ne"));
    QVERIFY2(f.presenter.texts().isEmpty(), qPrintable(f.presenter.texts().join('|')));
}

void TestSaleStats::verifiedPaymentUpdatesTheListedSale()
{
    sale("S1", "M1", "T1", "电视机", "李四", 1, 100);
    f.exec("INSERT INTO QZ_CLIENT_PAY_MONEY_TABLE (PAY_RECORD_ID, SELL_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_DATE, "
           "PAY_MONEY_NUMBER, STATUS) VALUES ('P1', 'S1', 'M1', '2026-12-02', 40, '未审核')");
    auto *form = open<TClientSellQueryForm>();
    runAll(form, 0);
    form->SpeedButton4Click();
    TShowClientEndproductForm *list = form->ShowList;
    QVERIFY(list);
    // The payments window of the listed sale verifies its payment.
    f.answerStatus(sales::kVerified);
    // The handler that answers the status window is copied before it is replaced, because the new
    // handler passes every dialog other than the payments window on to it.
    auto status = f.presenter.dialogHandler;
    TSelectClientSellMneyEditForm *payments = nullptr;
    // This runs while the payments window is being opened and acts as the user inside it: it
    // grants the verify right, picks the first payment and presses the button, which in turn opens
    // the status window through the same handler. Returning Rejected then closes the payments
    // window.
    f.presenter.dialogHandler = [&](QDialog *d) {
        if (auto *w = qobject_cast<TSelectClientSellMneyEditForm *>(d)) {
            payments = w;
            w->Rights.Verify = true;
            w->Query->first();
            w->button_OkClick();
            return int(QDialog::Rejected);
        }
        return status(d);
    };
    list->ButtonPayClick();
    QVERIFY(payments);
    QCOMPARE(f.value("SELECT STATUS FROM QZ_CLIENT_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P1'"), sales::kVerified);
    // The sale of 100 with 40 paid owes 60. The open list is checked as well as the table, since
    // its row was loaded before the payment was verified.
    QCOMPARE(list->Query->fieldByName(QStringLiteral("ENDPRODUCT_PAY_MONEY"))->toDouble(), 40.0);
    QCOMPARE(list->Query->fieldByName(QStringLiteral("ENDPRODUCT_OWE_MONEY"))->toDouble(), 60.0);
    QCOMPARE(f.value("SELECT ENDPRODUCT_OWE_MONEY FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'S1'"),
             QStringLiteral("60"));
    // A second time: the same payments window, refilled.
    list->ButtonPayClick();
    QCOMPARE(list->PaymentDialog, payments);
}

void TestSaleStats::rowsDeletedSinceGiveAnEmptyList()
{
    sale("S1", "M1", "T1", "电视机", "李四", 1, 100);
    auto *form = open<TClientSellQueryForm>();
    runAll(form, 0);
    // The grouping has already been read, so its row is still there to drill into although the
    // sales behind it are gone.
    f.exec("DELETE FROM QZ_CLIENT_BUY_TABLE");
    form->SpeedButton4Click();
    TShowClientEndproductForm *list = form->ShowList;
    QVERIFY(list->Query->isActive() && list->Query->isEmpty());
    f.presenter.clear();
    list->ButtonPayClick();
    list->ButtonFileClick();
    list->ButtonClientClick();
    list->ButtonAdjunctClick();
    list->ButtonAwakeClick();
    // Five buttons are pressed but only three messages are expected, in this order. The comparison
    // is exact, so an extra message would fail the test too.
    QCOMPARE(f.presenter.texts(), QStringList({"没有会员购买的产品记录，不能有产品销售收款记录",
                                                "没有会员购买产品记录,不能有相关电子文档", "没有会员购买产品记录"}));
    QVERIFY(!list->PaymentDialog);
}

void TestSaleStats::paymentGroupingsAndDateDrillDown()
{
    // 2026-12-01 counts P1 and P2, 100 + 50 = 150, and leaves out the 999 of P4. An amount that
    // large would be obvious in the sum if the missing member were counted.
    payment("P1", "M1", "2026-12-01", 100);
    payment("P2", "M1", "2026-12-01", 50, QVariant());
    payment("P3", "M2", "2026-12-02", 30);
    payment("P4", "GONE", "2026-12-01", 999); // member deleted: never counts
    auto *form = open<TClientPayMomeyQueryForm>();
    QCOMPARE(form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
    runAll(form, 0);
    QCOMPARE(rows(form->Query, {"PAY_MONEY_DATE", "PAY_COUNT", "PAY_MONEY_NUMBER"}).join('|'),
             QStringLiteral("2026-12-01/2/150|2026-12-02/1/30"));
    runAll(form, 1);
    // P2 has no collector and forms a group of its own; P1 and P3 belong to 王五.
    QCOMPARE(rows(form->QySumEmployee, {"PAY_EMPLOYEE_NAME", "PAY_COUNT"}).join('|'), QStringLiteral("/1|王五/2"));
    runAll(form, 0);
    form->Query->first();
    form->SpeedButton4Click();
    QVERIFY(form->ShowList);
    QCOMPARE(form->ShowList->TitleLabel->text(), QStringLiteral("收款日期:2026-12-01"));
    QCOMPARE(rows(form->ShowList->Query, {"PAY_RECORD_ID"}).join('|'), QStringLiteral("P1|P2"));
    // Under a region: only that region's members.
    f.exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
           "VALUES ('R1', 'G001', '东区', 1)");
    f.exec("UPDATE QZ_CLIENT_TABLE SET CLIENT_REGION_ID = 'R1' WHERE CLIENT_RECORD_ID = 'M2'");
    // The region was added after this form had opened, so a new form is opened to load a tree that
    // contains R1. Deleting the old one first keeps m_form the only owner to clean up.
    delete m_form;
    form = open<TClientPayMomeyQueryForm>();
    form->FindCondition.clear();
    form->QZTreeView->setCurrentItem(node(form, QStringLiteral("R1")));
    QCOMPARE(rows(form->Query, {"PAY_MONEY_DATE", "PAY_COUNT"}).join('|'), QStringLiteral("2026-12-02/1"));
    // The region leaves a single date row, so the walk made by rows() needs no repositioning
    // before the drill-down. The list must keep to the region as well and show P3 alone.
    form->SpeedButton4Click();
    QCOMPARE(rows(form->ShowList->Query, {"PAY_RECORD_ID"}).join('|'), QStringLiteral("P3"));
}

void TestSaleStats::paymentReportFlowsInTwoColumns()
{
    // One payment on each of 150 consecutive days makes every day a group, so the report has
    // exactly 150 rows and each date is a unique text to search for.
    for (int i = 0; i < 150; ++i)
        payment(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), "M1",
                QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate), 1 + i);
    auto *form = open<TClientPayMomeyQueryForm>();
    form->Groupings[0].order = form->Groupings[0].sorts.at(0).second;
    runAll(form, 0);
    form->button_printClick();
    QVERIFY(PrevForm);
    QCOMPARE(PrevForm->windowModality(), Qt::ApplicationModal);
    const platform::PreparedReport &p = *form->LastReport()->prepared();
    QCOMPARE(p.pageCount(), 2);
    // Finds the first drawn text equal to the given one and returns its top left corner. The page
    // number is 1-based, and 0 means the text was not found; the page checks below catch that
    // case, as a missing row would otherwise compare as the point 0, 0.
    auto placed = [&p](const QString &text, int *page) {
        for (int i = 0; i < p.pageCount(); ++i)
            for (const platform::DrawOp &op : p.pages.at(i).ops)
                if (op.type == platform::DrawOp::Text && op.text == text) {
                    *page = i + 1;
                    return op.rect.topLeft();
                }
        *page = 0;
        return QPointF();
    };
    int page1 = 0, page69 = 0, page137 = 0;
    const QPointF row1 = placed(QStringLiteral("2026-01-01"), &page1);
    const QPointF row69 = placed(QDate(2026, 1, 1).addDays(68).toString(Qt::ISODate), &page69);
    const QPointF row137 = placed(QDate(2026, 1, 1).addDays(136).toString(Qt::ISODate), &page137);
    QCOMPARE(row137.y(), row1.y());
    QCOMPARE(page1, 1);
    QCOMPARE(page69, 1);
    QCOMPARE(row69.y(), row1.y());
    // A column holds 68 rows. Row 69 starts level with row 1 on the same page, so only its
    // horizontal position shows that it opened the second column; row 137, after 2 x 68 = 136
    // rows, opens page 2.
    QVERIFY(row69.x() > 100);
    QCOMPARE(page137, 2);
    QCOMPARE(p.pages.first().dataRows, 136);
    // The totals: count and amount of all 150 rows.
    QVERIFY(p.pageTexts(1).contains(qz::FormatMoney(2, true, 150 * 151 / 2.0)));
    // The export's count footer must cover all 150 payments, not the 136 of the first page or the
    // 14 of the second.
    QCOMPARE(PrevForm->ExcelFooterFields.at(1).FieldName, qz::FormatMoney(2, false, 150));
}

void TestSaleStats::groupingWithoutTheJoinGivesTheJoinsRows_data()
{
    QTest::addColumn<int>("grouping");
    QTest::addColumn<int>("orphans"); // payments whose member is gone
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("region");
    QTest::addColumn<bool>("withoutJoin");
    QTest::newRow("by date, every member there") << 0 << 0 << "" << "" << true;
    QTest::newRow("by date, members gone") << 0 << 3 << "" << "" << true;
    QTest::newRow("by collector, members gone") << 1 << 3 << "" << "" << true;
    // A condition on the payment alone needs nothing from the member table, so the statement
    // without the join still applies.
    QTest::newRow("by date, condition on the payment") << 0 << 3 << "(A.PAY_MONEY_NUMBER > 0.15)" << "" << true;
    // B is the member table, so this condition cannot be evaluated without the join and the
    // written statement has to run as it stands.
    QTest::newRow("by date, condition on the member") << 0 << 3 << "(B.CLIENT_ID = '0002')" << "" << false;
    QTest::newRow("by collector, a region") << 1 << 3 << "" << "R1" << true;
    QTest::newRow("by date, a region and a condition on the member") << 0 << 3 << "(B.CLIENT_ID = '0002')" << "R1" << false;
    // Three missing members still allow the statement without the join, while 150 do not, so the
    // choice also depends on how many there are.
    QTest::newRow("by date, many members gone") << 0 << 150 << "" << "" << false;
}

void TestSaleStats::groupingWithoutTheJoinGivesTheJoinsRows()
{
    QFETCH(int, grouping);
    QFETCH(int, orphans);
    QFETCH(QString, find);
    QFETCH(QString, region);
    QFETCH(bool, withoutJoin);
    f.exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
           "VALUES ('R1', 'G001', '东区', 1)");
    f.exec("UPDATE QZ_CLIENT_TABLE SET CLIENT_REGION_ID = 'R1' WHERE CLIENT_RECORD_ID = 'M2'");
    // Values such as 0.1 and 0.2 have no exact binary form, so sums can differ in the last digits
    // with the order of adding. Compared in full, they show whether both statements really give
    // the same amounts.
    const double amounts[] = {0.1, 0.2, 0.7, 1.15, 33.33, 0.01};
    // The different moduli mix the groups: every third payment belongs to M2, the dates cycle over
    // four days and every fifth payment has no collector. A region or member condition therefore
    // keeps some payments and drops others.
    for (int i = 0; i < 24; ++i)
        payment(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), i % 3 ? "M1" : "M2",
                QStringLiteral("2026-12-0%1").arg(1 + i % 4), amounts[i % 6],
                i % 5 ? QVariant(i % 2 ? QStringLiteral("王五") : QStringLiteral("李四")) : QVariant());
    // All of these fall on 2026-12-02 with an amount of 5, so with three of them a statement that
    // wrongly counted them would be 15 too high on that day.
    for (int i = 0; i < orphans; ++i)
        payment(QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')),
                i == 1 ? QString() : QStringLiteral("GONE%1").arg(i), QStringLiteral("2026-12-02"), 5);
    // Makes X001 a payment with a NULL member, besides those naming a member that does not exist.
    // A join drops both kinds, but a test such as NOT IN treats NULL differently, so both need
    // covering.
    if (orphans > 1)
        f.exec("UPDATE QZ_CLIENT_PAY_MONEY_TABLE SET CLIENT_RECORD_ID = NULL WHERE PAY_RECORD_ID = 'X001'");

    auto *form = open<TClientPayMomeyQueryForm>();
    form->FindCondition.clear();
    if (!region.isEmpty())
        form->QZTreeView->setCurrentItem(node(form, region));
    // Set only after the region was selected, because the selection already ran the statistics
    // without it. Closing the query below makes the next run use the condition, the region and the
    // new order together.
    form->FindCondition = find;
    records::StatsGrouping &g = form->Groupings[grouping];
    g.radio->setChecked(true);
    g.order = g.sorts.at(1).second;
    g.query->CloseData();
    form->RunStatistics();

    // StatementOf gives the statement with the join. A different text in the query means that the
    // form ran the one without it, which must happen in exactly the cases marked so.
    QCOMPARE(g.query->sql() != form->StatementOf(grouping), withoutJoin);
    QSqlQuery written(f.db());
    QVERIFY2(written.exec(form->StatementOf(grouping)), qPrintable(written.lastError().text()));
    const QStringList expected = allRows(written);
    // Two empty results would be equal and prove nothing, so the expected rows must exist.
    QVERIFY(!expected.isEmpty());
    // Order counts as well as content: the lists are compared as they come, so both statements
    // must sort alike.
    QCOMPARE(allRows(g.query), expected);
}

QTEST_MAIN(TestSaleStats)
#include "tst_salestats.moc"
