// Service-request statistics: one row per member with the count of the
// member's requests and the sums of the layout's number columns, narrowed by
// region (with the regions below it) and by the find conditions; the sort
// question, the cancelled first find, the find fields of the date-time
// columns and the layout reset on close.

#include "app/CommandTable.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/MoneyCells.h"
#include "core/QZTreeView.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "members/ClientLayout.h"
#include "members/TShowClientForm.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "support/ProgramFixture.h"
#include "visits/TClientDemandQueryForm.h"

#include "core/ChoiceDialogs.h"
#include "core/RadioGroup.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using support::exec;

// Checks the per-member visit statistics by running the real form on a small fixed set of regions,
// members and requests that init writes before each run. A test opens the form, sets its sort
// order and find condition, runs the statistics and compares the rows, read through rows(), with
// counts worked out from that data. Dialogs are answered by the handler in the recording
// presenter, so the find and sort questions need no user. Selecting a region in the tree also runs
// the statistics again. cleanup closes the form and destroys it before the database is closed.
class TestVisitStats : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cancelledFirstFindShowsNothing();
    void countsAndSumsPerMember_data();
    void countsAndSumsPerMember();
    void regionTakesItsDescendants();
    void sortChoice_data();
    void sortChoice();
    void dateTimeColumnsAreFoundByTheirDates();
    void closingAfterARedesignDropsSavedLayouts();
    void emptyLayoutIsSeeded();
    void memberCardOfTheRow();
    void allRecordsAreGroupedBeforeTheJoin_data();
    void allRecordsAreGroupedBeforeTheJoin();

private:
    // The type and order matter to the statistics: Float columns are the ones summed, and the
    // order number decides their sequence. The width of 0 and display width of 12 are the same for
    // each row.
    void layoutRow(const QString &name, const QString &caption, const QString &type, const QString &find, int order)
    {
        exec("INSERT INTO SYS_CLIENT_DEMAND_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
             "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?, ?, ?, 0, 12, ?, '', ?)",
             {name, caption, type, find, order});
    }
    // The record key doubles as the visit number, and the date is fixed so that one date condition
    // matches every request. A null QVariant stores SQL NULL, which SUM skips while the request
    // itself is still counted.
    void request(const QString &id, const QString &member, const QString &status, const QVariant &n1,
                 const QVariant &n2 = QVariant())
    {
        exec("INSERT INTO QZ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID, DEMAND_ID, STATUS, "
             "DEMAND_NUMBER_FIELD1, DEMAND_NUMBER_FIELD2, DEMAND_DATE) VALUES (?, ?, ?, ?, ?, ?, '2026-01-02')",
             {id, member, id, status, n1, n2});
    }
    // Answers the sort question with `choice` (0: closed) and every other dialog with cancel.
    void answerSort(int choice)
    {
        // The counter starts again with each call, so a test can open the form first and then
        // count only the questions that follow.
        m_sortAsked = 0;
        m_presenter.dialogHandler = [this, choice](QDialog *d) {
            if (d->windowTitle() != QStringLiteral("排序方式选择"))
                return int(QDialog::Rejected);
            // Counted before the answer is chosen, so a question that is closed without a choice
            // counts too.
            ++m_sortAsked;
            if (choice == 0)
                return int(QDialog::Rejected);
            auto *form = qobject_cast<qz::TSelectItemForm *>(d);
            if (!form)
                return int(QDialog::Rejected);
            // The choice counts from 1 and the radio items from 0: choice 2 selects item 1,
            // sorting by count. Zero is left free to mean closed.
            form->radioGroup()->setItemIndex(choice - 1);
            form->okButton()->click();
            return d->result();
        };
    }
    TClientDemandQueryForm *openForm()
    {
        auto *form = new TClientDemandQueryForm;
        form->show();
        m_form = form;
        return form;
    }
    // Runs the statistics again for all data of the selected region.
    void allData(TClientDemandQueryForm *form)
    {
        form->FindCondition.clear();
        // SortOrder is left alone on purpose: if it is empty, the run below asks the sort
        // question. The old result is closed before the new one is built.
        form->FilterNode = nullptr;
        form->Query->CloseData();
        form->RunStatistics();
    }
    // Searches the tree by node key. After a pass without a match each item is expanded, so
    // children that are added on expansion are found by the next pass; after five passes the
    // result is null.
    QTreeWidgetItem *node(TClientDemandQueryForm *form, const QString &id)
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
    // Walks the whole query and leaves it past the last row, so a test that needs a current row
    // must position it again. NULL cells become empty strings, which is why an all-NULL sum shows
    // as a trailing slash.
    QStringList rows(TClientDemandQueryForm *form, const QStringList &columns)
    {
        QStringList out;
        for (form->Query->first(); !form->Query->eof(); form->Query->next()) {
            QStringList cells;
            for (const QString &c : columns)
                cells << form->Query->fieldValue(c).toString();
            out << cells.join('/');
        }
        return out;
    }

    support::ProgramFixture m_fixture;
    // Bound to a member of m_fixture, so m_fixture has to stay declared first: members are
    // initialised in the order of declaration.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    // Becomes null by itself when the form is destroyed, so cleanup can tell whether a form is
    // still there to close.
    QPointer<TClientDemandQueryForm> m_form;
    int m_sortAsked = 0;
};

void TestVisitStats::init()
{
    m_fixture.resetState();
    members::ResetClientColumnCaptions();
    qz::DemandProgramName = QStringLiteral("会员回访");
    qz::DemandStatsCaption = QStringLiteral("会员回访资料统计报表");
    qz::CurrentUserId = QStringLiteral("U1");
    m_fixture.openDatabase();
    app::installOpeners(); // the member card comes through the member-window openers
    m_presenter.clear();
    m_presenter.dialogHandler = nullptr;
    // Two regions hang under the root G001, and R2 lies below R1. Selecting R1 must therefore take
    // in R2 but not R3.
    exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
         "VALUES ('R1', 'G001', '华东', 1), ('R2', 'R1', '上海', 1), ('R3', 'G001', '华北', 2)");
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
         "('M1', 'R1', '0001', '甲'), ('M2', 'R2', '0002', '乙'), ('M3', 'R3', '0003', '丙'), ('M4', 'R1', '0004', '丁')");
    // The basic layout has no number columns; tests that need sums add their own. The gap between
    // orders 4 and 21 leaves room for them.
    layoutRow("DEMAND_ID", "回访编号", "String", "T", 1);
    layoutRow("DEMAND_DATE_TIME", "回访时间", "String", "D", 2);
    layoutRow("DEMAND_TEXT_FIELD1", "会员反馈", "String", "DT", 4);
    layoutRow("DEMAND_TEXT_NOTE", "备注", "String", "T", 21);
    // M1 has three requests, M2 one, M3 two; M4 none; the last belongs to no member.
    request("S1", "M1", "未审核", 1.5);
    request("S2", "M1", "已审核", 2);
    // No value in the number column: M1 counts three requests but sums only 1.5 and 2, giving 3.5.
    request("S3", "M1", "未审核", QVariant());
    request("S4", "M2", "已审核", 4);
    request("S5", "M3", "未审核", 5);
    request("S6", "M3", "未审核", 6);
    request("S7", "GONE", "未审核", 7);
}

void TestVisitStats::cleanup()
{
    // A handler may hold references to a test's local variables, which are gone by now, so it is
    // removed before closing the form can raise another dialog.
    m_presenter.dialogHandler = nullptr;
    if (m_form)
        m_form->close();
    // No event loop runs between tests, so deferred deletions have to be carried out by hand. This
    // must come before the database is closed, so that the form's queries are gone by then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.closeDatabase();
}

void TestVisitStats::cancelledFirstFindShowsNothing()
{
    // The sort question would be answered if it came, while the find dialog is cancelled. A count
    // of zero below thus means that the question was not asked at all.
    answerSort(1);
    TClientDemandQueryForm *form = openForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("会员回访资料统计报表窗口"));
    QCOMPARE(form->SpeedButton4->text(), QStringLiteral("相关会员回访资料"));
    QCOMPARE(form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
    // The query is open but has no rows, so the grid still has its columns after the cancelled
    // find.
    QVERIFY(form->Query->isActive());
    QCOMPARE(form->Query->recordCount(), 0);
    // No sort question after a cancelled first find.
    QCOMPARE(m_sortAsked, 0);
    QCOMPARE(form->SortOrder, QStringLiteral(" ORDER BY CLIENT_ID,DEMAND_NUMBER"));
    // The record buttons are not offered.
    QVERIFY(!form->button_add->isVisible());
    QVERIFY(!form->button_check->isVisible());
    QVERIFY(form->button_find->isVisible());
}

void TestVisitStats::countsAndSumsPerMember_data()
{
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<QStringList>("expected");
    // M4 has no requests and request S7 names a member that does not exist, so neither gives a
    // row.
    QTest::newRow("no number columns") << false << QStringList{"0001/甲/3", "0002/乙/1", "0003/丙/2"};
    // The first sums are 1.5 + 2 = 3.5 for M1, 4 for M2 and 5 + 6 = 11 for M3. No request fills
    // the second column, so its sums are NULL and the text ends in a slash.
    QTest::newRow("number columns") << true << QStringList{"0001/甲/3/3.5/", "0002/乙/1/4/", "0003/丙/2/11/"};
}

void TestVisitStats::countsAndSumsPerMember()
{
    QFETCH(bool, numbers);
    QFETCH(QStringList, expected);
    if (numbers) {
        // The column with order 6 is inserted before the one with order 5. The checks on the
        // summed and printed columns then show that the layout's order decides, not the order of
        // insertion.
        layoutRow("DEMAND_NUMBER_FIELD2", "费用二", "Float", "T", 6);
        layoutRow("DEMAND_NUMBER_FIELD1", "费用一", "Float", "T", 5);
    }
    TClientDemandQueryForm *form = openForm();
    // A sort order set beforehand keeps the run from asking for one.
    form->SortOrder = QStringLiteral(" ORDER BY CLIENT_ID,DEMAND_NUMBER");
    allData(form);
    QStringList columns{"CLIENT_ID", "CLIENT_NAME", "DEMAND_NUMBER"};
    if (numbers)
        columns << "DEMAND_NUMBER_FIELD1" << "DEMAND_NUMBER_FIELD2";
    QCOMPARE(rows(form, columns), expected);

    // Summed columns in layout order, with their footers; the count has none.
    QStringList summed;
    QString countFooter;
    for (const qz::TFieldsData &d : *form->ColumnSettings) {
        if (d.FooterValue == QLatin1String("@Sum"))
            summed << d.FieldName;
        if (d.FieldName == QLatin1String("DEMAND_NUMBER"))
            countFooter = d.FooterValue;
    }
    const QStringList expectedSums = numbers ? QStringList{"DEMAND_NUMBER_FIELD1", "DEMAND_NUMBER_FIELD2"} : QStringList{};
    QCOMPARE(summed, expectedSums);
    QVERIFY(countFooter.isEmpty());
    QStringList printed;
    for (const qz::TPrintFields &p : form->PrintFields)
        printed << p.FieldName + ':' + p.Caption;
    QStringList expectedPrint{"CLIENT_ID:会员编号", "CLIENT_NAME:会员名称", "DEMAND_NUMBER:会员回访数量"};
    if (numbers)
        expectedPrint << "DEMAND_NUMBER_FIELD1:费用一" << "DEMAND_NUMBER_FIELD2:费用二";
    QCOMPARE(printed, expectedPrint);

    // A condition on a request column narrows what is counted.
    form->FindCondition = QStringLiteral("(A.STATUS = '未审核')");
    form->FilterNode = nullptr;
    form->Query->CloseData();
    form->RunStatistics();
    // M1 has two unverified requests, S1 and S3, and M3 has S5 and S6. M2's only request is
    // verified, so the member drops out instead of showing a count of 0.
    QCOMPARE(rows(form, {"CLIENT_ID", "DEMAND_NUMBER"}), (QStringList{"0001/2", "0003/2"}));
}

void TestVisitStats::regionTakesItsDescendants()
{
    TClientDemandQueryForm *form = openForm();
    form->SortOrder = QStringLiteral(" ORDER BY CLIENT_ID,DEMAND_NUMBER");
    allData(form);
    QTreeWidgetItem *east = node(form, "R1");
    QVERIFY(east);
    // Changing the current item is enough: the form reruns the statistics itself, and the rows are
    // read without a call to RunStatistics.
    form->QZTreeView->setCurrentItem(east);
    QCOMPARE(form->SelectedRegionID, QStringLiteral("R1"));
    QCOMPARE(rows(form, {"CLIENT_ID", "DEMAND_NUMBER"}), (QStringList{"0001/3", "0002/1"}));
    form->QZTreeView->setCurrentItem(node(form, "R3"));
    QCOMPARE(rows(form, {"CLIENT_ID"}), QStringList{"0003"});
    // Back at the root the region no longer narrows anything, and all three members with requests
    // return.
    form->QZTreeView->setCurrentItem(form->QZTreeView->topLevelItem(0));
    QCOMPARE(form->Query->recordCount(), 3);
}

void TestVisitStats::sortChoice_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("by member number") << 1 << " ORDER BY CLIENT_ID,DEMAND_NUMBER" << QStringList{"0001", "0002", "0003"};
    // The counts are 3, 1 and 2 for members 0001 to 0003, so ascending order gives 0002, 0003,
    // 0001.
    QTest::newRow("by count") << 2 << " ORDER BY DEMAND_NUMBER,CLIENT_ID" << QStringList{"0002", "0003", "0001"};
    // Without an order the sequence of the rows is not checked, only their number; the empty list
    // tells the test to skip that comparison.
    QTest::newRow("cancelled") << 0 << QString() << QStringList{};
}

void TestVisitStats::sortChoice()
{
    QFETCH(int, choice);
    QFETCH(QString, order);
    QFETCH(QStringList, expected);
    TClientDemandQueryForm *form = openForm();
    answerSort(choice);
    // An empty sort order is what makes the next run ask the question.
    form->SortOrder.clear();
    allData(form);
    QCOMPARE(m_sortAsked, 1);
    QCOMPARE(form->SortOrder, order);
    QCOMPARE(form->Query->recordCount(), 3);
    if (!expected.isEmpty())
        QCOMPARE(rows(form, {"CLIENT_ID"}), expected);
    // A cancelled question is asked again at the next run.
    allData(form);
    // A chosen order is kept, so the second run asks nothing and the total stays at 1. A closed
    // question leaves the order empty and is asked again, making 2.
    QCOMPARE(m_sortAsked, choice == 0 ? 2 : 1);
}

void TestVisitStats::dateTimeColumnsAreFoundByTheirDates()
{
    TClientDemandQueryForm *form = openForm();
    const auto &settings = *form->ColumnSettings;
    int dateTime = -1;
    for (int i = 0; i < settings.size(); ++i)
        if (settings[i].FieldName == QLatin1String("DEMAND_DATE_TIME"))
            dateTime = i;
    // Greater than zero rather than merely found, because the first column is STATUS.
    QVERIFY(dateTime > 0);
    // The combined date-time column offers no find of its own. The hidden DEMAND_DATE column
    // directly after it takes over the caption and the find kind D, so the user searches by date
    // under the familiar name.
    QVERIFY(settings[dateTime].FindKind.isEmpty());
    QCOMPARE(settings[dateTime + 1].FieldName, QStringLiteral("DEMAND_DATE"));
    QCOMPARE(settings[dateTime + 1].DisplayName, QStringLiteral("回访时间"));
    QCOMPARE(settings[dateTime + 1].FindKind, QStringLiteral("D"));
    // A is the request table's alias in the statement, so a find condition on this column has to
    // be written as A.DEMAND_DATE.
    QCOMPARE(settings[dateTime + 1].FindAlias, QStringLiteral("A"));
    QVERIFY(!settings[dateTime + 1].Visible);
    QCOMPARE(settings[0].FieldName, QStringLiteral("STATUS"));
    QCOMPARE(settings[0].FooterValue, QStringLiteral("合计"));
    // The pick-list column keeps its caption for the find dialog's picker.
    QCOMPARE(visits::demandWindowKind().fieldCaption(QStringLiteral("DEMAND_TEXT_FIELD1")), QStringLiteral("会员反馈"));

    // Searching on the visit date.
    form->FindCondition = QStringLiteral("(A.DEMAND_DATE = '2026-01-02')");
    form->SortOrder = QStringLiteral(" ORDER BY CLIENT_ID,DEMAND_NUMBER");
    form->FilterNode = nullptr;
    form->Query->CloseData();
    form->RunStatistics();
    // Each request has this date, so all three members with requests remain.
    QCOMPARE(form->Query->recordCount(), 3);
}

void TestVisitStats::closingAfterARedesignDropsSavedLayouts()
{
    // The saved layout belongs to U2 while the current user is U1, which shows that the reset
    // reaches beyond the user who closes the form.
    exec("INSERT INTO SYS_CLIENT_DEMAND_QUERY_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, "
         "FIELD_ORDER) VALUES ('U2', 'ClientDemandQueryForm', 'DBGrid1', 'CLIENT_ID', 30, 1)");
    TClientDemandQueryForm *form = openForm();
    *visits::demandWindowKind().statsGridResetPending = true;
    form->close();
    // Carries out the form's deferred deletion here, so that the checks below see the state after
    // the form is entirely gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
    QVERIFY(q.exec("SELECT COUNT(*) FROM SYS_CLIENT_DEMAND_QUERY_TABLE WHERE USE_ID = 'U2'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // The pending flag is cleared once the layouts are dropped; otherwise the next close would
    // delete them again.
    QVERIFY(!*visits::demandWindowKind().statsGridResetPending);
}

void TestVisitStats::emptyLayoutIsSeeded()
{
    // Removes the rows written by init. The form must then seed the layout while opening, which
    // gives the same six rows as for an empty database.
    exec("DELETE FROM SYS_CLIENT_DEMAND_FIELD_TABLE");
    TClientDemandQueryForm *form = openForm();
    QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
    QVERIFY(q.exec("SELECT COUNT(*) FROM SYS_CLIENT_DEMAND_FIELD_TABLE"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 6);
    // The seeded layout has no number columns: member number, name and count only.
    QVERIFY(form->SumList.isEmpty());
}

void TestVisitStats::memberCardOfTheRow()
{
    TClientDemandQueryForm *form = openForm();
    form->SortOrder = QStringLiteral(" ORDER BY CLIENT_ID,DEMAND_NUMBER");
    allData(form);
    // The run leaves the query on its first row, member 0001, so one step reaches 0002, whose key
    // is M2.
    form->Query->next(); // 0002
    QString shown;
    // Notes which member the card was opened for and closes it at once. A dialog of another kind
    // is closed too but leaves the text empty, so the comparison would fail.
    m_presenter.dialogHandler = [&shown](QDialog *d) {
        if (auto *card = qobject_cast<TShowClientForm *>(d))
            shown = card->ClientRecordID;
        return int(QDialog::Rejected);
    };
    form->SpeedButton1->click();
    // The handler refers to a local string and must not stay in place after this function ends.
    m_presenter.dialogHandler = nullptr;
    QCOMPARE(shown, QStringLiteral("M2"));
    QVERIFY(form->SpeedButton1->isEnabled());
}

void TestVisitStats::allRecordsAreGroupedBeforeTheJoin_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("expectedRows");
    QTest::addColumn<bool>("shared"); // two members share a number
    // Builds twelve rows: two numberings, two regions and three orders. The region label in the
    // row name keeps the names distinct.
    for (const bool shared : {true, false}) {
        for (const char *region : {"", "R1"}) {
            const QString at = QString::fromLatin1(*region ? ", region" : "") +
                               QString::fromLatin1(shared ? ", a shared number" : "");
            // Eight members have requests: M0, M1, M2, M3, M5, M6, M7 and M8. Region R1 with R2
            // below it leaves out M0 and M3, which are in R3, so six remain.
            const int rows = *region ? 6 : 8;
            QTest::addRow("by member number%s", qPrintable(at))
                << " ORDER BY CLIENT_ID,DEMAND_NUMBER" << region << rows << shared;
            QTest::addRow("by count%s", qPrintable(at)) << " ORDER BY DEMAND_NUMBER,CLIENT_ID" << region << rows << shared;
            QTest::addRow("no order%s", qPrintable(at)) << QString() << region << rows << shared;
        }
    }
}

// Without a find condition the groups come without a sort of their own:
// at the root the records are grouped on their own before the members are
// joined, in a region its members are walked in key order, and without an
// order or in member-number order with no number shared the groups come in
// their final order without any sort; the rows, their order (ties
// included), the counts and the sums are those of grouping the join itself.
void TestVisitStats::allRecordsAreGroupedBeforeTheJoin()
{
    QFETCH(QString, order);
    QFETCH(QString, region);
    QFETCH(int, expectedRows);
    QFETCH(bool, shared);
    layoutRow("DEMAND_NUMBER_FIELD1", "费用一", "Float", "T", 5);
    layoutRow("DEMAND_NUMBER_FIELD2", "费用二", "Float", "T", 6);
    // Two more members numbered 0001 (one of the same name, with a smaller
    // key), each with as many requests as M1, or numbered apart; two
    // without a number (the later key with the name that sorts first); one
    // whose request has no values.
    exec(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) "
                        "VALUES ('M0', 'R3', '%1', '甲'), ('M5', 'R1', '%2', '乙'), ('M6', 'R2', NULL, '无号'), "
                        "('M7', 'R1', '0005', '戊'), ('M8', 'R1', NULL, '丁')")
             .arg(shared ? "0001" : "0000", shared ? "0001" : "0006"));
    // The keys run from S11 to S19 and stay clear of S1 to S7. The values are multiples of 0.25,
    // which a double holds exactly, so the sums do not depend on the order of adding.
    int n = 10;
    for (const char *member : {"M0", "M0", "M0", "M5", "M5", "M5", "M6", "M6", "M8"}) {
        ++n;
        request(QStringLiteral("S%1").arg(n), QString::fromLatin1(member), "未审核", n * 0.25, n);
    }
    // With no values at all, both sums for M7 are NULL rather than 0, and the statement that
    // groups first has to keep that.
    request("S99", "M7", "未审核", QVariant());

    TClientDemandQueryForm *form = openForm();
    // When the order is empty the run asks for one. Closing the question keeps it empty, so the
    // unordered case really runs without an order.
    answerSort(0);
    form->SortOrder = order;
    allData(form);
    if (!region.isEmpty()) {
        QTreeWidgetItem *at = node(form, region);
        QVERIFY(at);
        form->QZTreeView->setCurrentItem(at);
        QVERIFY(!form->RegionFilter.isEmpty());
    }
    QCOMPARE(form->SortOrder, order);
    const QStringList columns{"CLIENT_ID", "CLIENT_NAME", "CLIENT_RECORD_ID", "DEMAND_NUMBER", "DEMAND_NUMBER_FIELD1",
                              "DEMAND_NUMBER_FIELD2"};
    // The reference result: the join is grouped directly and the form's rows must equal it one by
    // one, in the same sequence. COUNT(B.CLIENT_ID) skips NULL, so M6 and M8, who have no number,
    // get a count of 0 despite their requests.
    QSqlQuery joined(platform::Database::connection(shell::kDatabaseName));
    QVERIFY2(joined.exec("SELECT B.CLIENT_ID,B.CLIENT_NAME,A.CLIENT_RECORD_ID,COUNT(B.CLIENT_ID) AS DEMAND_NUMBER,"
                         "SUM(DEMAND_NUMBER_FIELD1) AS DEMAND_NUMBER_FIELD1,SUM(DEMAND_NUMBER_FIELD2) AS "
                         "DEMAND_NUMBER_FIELD2 FROM QZ_CLIENT_DEMAND_TABLE A,QZ_CLIENT_TABLE B WHERE "
                         "A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID"
                         + (region.isEmpty() ? QString() : QStringLiteral(" AND ") + form->RegionFilter)
                         + " GROUP BY B.CLIENT_ID,B.CLIENT_NAME,A.CLIENT_RECORD_ID " + order),
             qPrintable(joined.lastError().text()));
    QStringList expected;
    double sum = 0;
    while (joined.next()) {
        QStringList cells;
        for (int c = 0; c < columns.size(); ++c)
            cells << joined.value(c).toString();
        expected << cells.join('/');
        // A NULL sum reads as 0 here, so M7 adds nothing to the total.
        sum += joined.value(4).toDouble();
    }
    QCOMPARE(expected.size(), expectedRows);
    QCOMPARE(rows(form, columns), expected);
    form->DBGrid1->RefreshFooters();
    // The footer under the member name shows the number of rows, not a sum.
    QCOMPARE(form->DBGrid1->footerText(QStringLiteral("CLIENT_NAME")), QString::number(expected.size()));
    QCOMPARE(form->DBGrid1->footerText(QStringLiteral("DEMAND_NUMBER_FIELD1")), qz::FloatToText(sum));

    // The grouping streams: no sort for it.
    QSqlQuery plan(platform::Database::connection(shell::kDatabaseName));
    // The plan is taken from the statement the form built, so the checks below concern the query
    // that is really run. Column 3 of each plan row holds SQLite's description of the step.
    QVERIFY(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + form->StatementText()));
    QStringList steps;
    while (plan.next())
        steps << plan.value(3).toString();
    // SQLite names a temporary B-tree "FOR GROUP BY" when it has to sort before grouping. That
    // text must be missing for each order and region tried.
    QVERIFY2(!steps.join('\n').contains(QStringLiteral("FOR GROUP BY")), qPrintable(steps.join('\n')));
    const bool inFinalOrder =
        order.isEmpty() || (!shared && order == QLatin1String(" ORDER BY CLIENT_ID,DEMAND_NUMBER"));
    // Checked in both directions: a final sort must be absent when the groups already arrive in
    // order and present when they do not, as with sorting by count or a shared member number.
    QCOMPARE(steps.join('\n').contains(QStringLiteral("FOR ORDER BY")), !inFinalOrder);
    // The database's footer values, over the records grouped on their own
    // where every member's records count, or over a region's members found
    // by their key, are the rows' own; neither walks every member.
    QCOMPARE(!form->Query->sumSql().isEmpty(), inFinalOrder);
    if (inFinalOrder) {
        QVERIFY(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + form->Query->sumSql()));
        QStringList sumSteps;
        while (plan.next())
            sumSteps << plan.value(3).toString();
        QVERIFY2(!sumSteps.join('\n').contains(QStringLiteral("SCAN B")), qPrintable(sumSteps.join('\n')));
    }
    // Asked for in each case, also where sumSql is empty, and the count and sum must come out
    // equal to those of the reference rows.
    const qz::SqlFooterValues sums = qz::sqlFooterValues(*form->Query, {QStringLiteral("DEMAND_NUMBER_FIELD1")});
    QVERIFY(sums.ok);
    QCOMPARE(sums.count, qint64(expected.size()));
    QCOMPARE(sums.sums.value(QStringLiteral("DEMAND_NUMBER_FIELD1")), qz::FloatToText(sum));

    // A region or a find condition keeps the grouped join.
    form->FindCondition = QStringLiteral("(A.STATUS = '未审核')");
    // After a find condition is set, the form goes back to grouping the join itself, which the
    // text of the new statement shows.
    form->FilterNode = nullptr;
    form->Query->CloseData();
    form->RunStatistics();
    QVERIFY(form->StatementText().contains(QStringLiteral("GROUP BY B.CLIENT_ID,B.CLIENT_NAME,A.CLIENT_RECORD_ID")));
}

// Supplies main with an application object for the form's widgets; the moc output follows because
// the test class is defined in this source file.
QTEST_MAIN(TestVisitStats)
#include "tst_visitstats.moc"
