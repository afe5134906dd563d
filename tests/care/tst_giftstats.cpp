// Gift statistics: every status counted unless the find picks one, the
// region with its sub-regions, the member report's totals and its wrapped
// long names, and the drill-down of a member's gifts oldest first.

#include "care/TCardGiftQueryForm.h"
#include "care/TSelectClientGiftShowForm.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZTreeView.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "records/MemberOpeners.h"
#include "records/StatsSupport.h"
#include "shell/ProgramDatabase.h"
#include "shell/print/PrevForm.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "support/ProgramFixture.h"
#include "support/TempDataRoot.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using support::exec;

// Fills members and gifts, runs the statistics window and compares its groupings, printed report
// and drill-down with figures worked out by hand. Tests usually go through open(), then runAll()
// for one grouping, then rows() on its query. Grouping 0 adds up by gift name, grouping 1 by
// member. The window opens with a condition that shows nothing, so a test must replace or clear it
// before it can expect rows.
class TestGiftStats : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyStatusCountsUnlessFound();
    void regionTakesItsSubRegions();
    void memberReportTotalsAndLongNames();
    void memberDrillDownOldestFirst();
    void giftNameDrillDownIsBound();
    void remindersThroughTheMemberOpener();
    void giftGroupingWithoutTheJoinGivesTheJoinsRows_data();
    void giftGroupingWithoutTheJoinGivesTheJoinsRows();

private:
    // Without a region the member is placed directly in the root, G001.
    void member(const QString &id, const QString &number, const QString &name, const QString &region = "G001")
    {
        exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES (?,?,?,?)",
             {region, id, number, name});
    }
    // Points are ten times the money, so 30 of money must show up as 300 points. The status
    // defaults to given.
    void gift(const QString &id, const QString &member, const QString &date, const QString &name, double number,
              double money, const QString &status = QStringLiteral("已赠送"))
    {
        exec("INSERT INTO QZ_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_DATE, GIFT_NAME, GIFT_NUMBER, GIFT_MONEY, "
             "GIFT_INTEGRAL, STATUS) VALUES (?,?,?,?,?,?,?,?)",
             {id, member, date, name, number, money, money * 10, status});
    }
    // The form is created on the heap and remembered in m_form, so cleanup can delete it even when
    // a failed check ends the test early.
    TCardGiftQueryForm *open()
    {
        auto *form = new TCardGiftQueryForm;
        form->show();
        m_form = form;
        return form;
    }
    // Selects a grouping and recomputes it. An absent `find` clears the window's condition, the
    // one that shows nothing included. The query is closed first so that RunStatistics starts
    // without the rows of an earlier condition.
    void runAll(TCardGiftQueryForm *form, int index, const QString &find = QString())
    {
        form->FindCondition = find;
        form->Groupings[index].radio->setChecked(true);
        form->Groupings[index].query->CloseData();
        form->RunStatistics();
    }
    // Reads the chosen columns of each row as displayed text, in query order. The query is left
    // behind its last row, so position it again before relying on a current row.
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

    std::unique_ptr<TempDataRoot> m_root;
    platform::RecordingDialogPresenter m_presenter;
    // Turns null by itself if the window is deleted elsewhere, and deleting null does nothing.
    QPointer<QWidget> m_form;
};

void TestGiftStats::init()
{
    qz::resetGlobalState();
    qz::CurrentUserId = QStringLiteral("U1");
    m_root = std::make_unique<TempDataRoot>();
    QString error;
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    platform::DialogPresenter::install(&m_presenter);
    member("M1", "0001", "张三");
    member("M2", "0002", "李四");
}

// The windows go first, while the connection their queries use is still open. PrevForm is a global
// that exists here when a test has printed.
void TestGiftStats::cleanup()
{
    delete m_form;
    if (PrevForm)
        delete PrevForm;
    platform::DialogPresenter::install(nullptr);
    platform::Database::close(shell::kDatabaseName);
    m_root.reset();
}

// By default both statuses count: 茶杯 has two gifts, 1 + 2 = 3 pieces and 10 + 20 = 30 of money. G4
// belongs to a member who does not exist and is left out, so 雨伞 counts one gift, not two.
void TestGiftStats::everyStatusCountsUnlessFound()
{
    gift("G1", "M1", "2026-01-02", "茶杯", 1, 10);
    gift("G2", "M1", "2026-01-03", "茶杯", 2, 20, QStringLiteral("未赠送"));
    gift("G3", "M2", "2026-01-04", "雨伞", 1, 30, QStringLiteral("未赠送"));
    gift("G4", "GONE", "2026-01-04", "雨伞", 1, 30); // member deleted
    auto *form = open();
    QCOMPARE(form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
    QVERIFY(form->Query->isEmpty());
    runAll(form, 0);
    QCOMPARE(rows(form->Query, {"GIFT_NAME", "GIFT_COUNT", "GIFT_NUMBER", "GIFT_MONEY"}).join('|'),
             QStringLiteral("茶杯/2/3/30|雨伞/1/1/30"));
    // A stands for the gift table. G1 is the one given gift with an existing member, so a single
    // row remains.
    runAll(form, 0, QStringLiteral("(A.STATUS = '已赠送')"));
    QCOMPARE(rows(form->Query, {"GIFT_NAME", "GIFT_COUNT"}).join('|'), QStringLiteral("茶杯/1"));
    // Back without a condition, so gifts not given count again: M1 has (10 + 20) * 10 = 300 points
    // and M2 has 30 * 10 = 300.
    runAll(form, 1);
    QCOMPARE(rows(form->QySumClient, {"CLIENT_ID", "GIFT_COUNT", "GIFT_INTEGRAL"}).join('|'),
             QStringLiteral("0001/2/300|0002/1/300"));
}

// The gifts belong to members in R11, in R2 and in the root itself. R1 has no member of its own,
// so the one row it shows must come from its sub-region R11; the root shows all three.
void TestGiftStats::regionTakesItsSubRegions()
{
    exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
         "('R1','G001','东区',1),('R11','R1','东一',1),('R2','G001','西区',2)");
    member("M3", "0003", "王五", "R11");
    member("M4", "0004", "赵六", "R2");
    gift("G1", "M3", "2026-01-02", "茶杯", 1, 10);
    gift("G2", "M4", "2026-01-02", "雨伞", 1, 10);
    gift("G3", "M1", "2026-01-02", "台灯", 1, 10);
    auto *form = open();
    // Lifts the condition that shows nothing. Choosing a node below then runs the statistics
    // without a call to RunStatistics.
    form->FindCondition.clear();
    QTreeWidgetItem *r1 = nullptr;
    for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
        if (form->QZTreeView->GetNodeId(*it) == QLatin1String("R1"))
            r1 = *it;
    QVERIFY(r1);
    form->QZTreeView->setCurrentItem(r1);
    QCOMPARE(rows(form->Query, {"GIFT_NAME"}).join('|'), QStringLiteral("茶杯"));
    form->QZTreeView->setCurrentItem(form->QZTreeView->topLevelItem(0));
    QCOMPARE(rows(form->Query, {"GIFT_NAME"}).size(), 3);
}

// Prints the member grouping and looks at the prepared pages instead of paper. The gifts add up to
// 2 + 1 = 3 pieces and 12.5 + 7.25 = 19.75 of money, which must agree in the printed page, the
// grid's footer and the footer handed to Excel.
void TestGiftStats::memberReportTotalsAndLongNames()
{
    // 40 GBK bytes: twenty Chinese characters.
    const QString longName = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    QCOMPARE(qz::gbkLength(longName), 40);
    member("M3", "0003", longName);
    gift("G1", "M3", "2026-01-02", "茶杯", 2, 12.5);
    gift("G2", "M1", "2026-01-02", "茶杯", 1, 7.25);
    auto *form = open();
    runAll(form, 1);
    form->button_printClick();
    QVERIFY(PrevForm && form->LastReport());
    QCOMPARE(PrevForm->windowModality(), Qt::ApplicationModal);
    const platform::PreparedReport &p = *form->LastReport()->prepared();
    QString printed;
    int fontSize = 0;
    // Picks out the drawing step of the long name, since the page's plain texts carry no font.
    for (const platform::DrawOp &op : p.pages.first().ops)
        if (op.type == platform::DrawOp::Text && op.text.startsWith(QStringLiteral("一二三"))) {
            printed = op.text;
            fontSize = int(p.fonts.at(op.font).pointSizeF());
        }
    // The break comes after 16 characters, 32 GBK bytes, and the other four go on a second line in
    // 8 point type.
    QCOMPARE(printed, QStringLiteral("一二三四五六七八九十一二三四五六\n七八九十"));
    QCOMPARE(fontSize, 8);
    const QStringList texts = p.pageTexts(0);
    QVERIFY(texts.contains(QStringLiteral("张三")));
    // Totals under the member report equal the rows printed and the footers.
    QVERIFY(texts.contains(QStringLiteral("19.75")));
    QCOMPARE(qz::MoneyToFloat(form->DBGrid2->footerText(QStringLiteral("GIFT_MONEY"))), 19.75);
    QCOMPARE(PrevForm->ExcelFooterFields.at(1).FieldName, QStringLiteral("合计："));
    QCOMPARE(PrevForm->ExcelFooterFields.at(3).FieldName, QStringLiteral("3"));
    QCOMPARE(PrevForm->ExcelFooterFields.at(4).FieldName, QStringLiteral("19.75"));
}

// The gifts are stored out of date order, so G1, G2, G3 can only come from sorting by date. G4 is
// the oldest of all but belongs to M1 and must stay out. G3 shows that a gift not given is listed
// too.
void TestGiftStats::memberDrillDownOldestFirst()
{
    gift("G3", "M2", "2026-03-01", "台灯", 1, 10, QStringLiteral("未赠送"));
    gift("G1", "M2", "2026-01-05", "茶杯", 1, 10);
    gift("G2", "M2", "2026-02-01", "雨伞", 1, 10);
    gift("G4", "M1", "2026-01-01", "雨伞", 1, 10);
    auto *form = open();
    // Both groupings are filled, so the drill-down has to follow the selected one, the member's,
    // and not the first with rows.
    runAll(form, 0);
    runAll(form, 1);
    form->QySumClient->last();
    form->SpeedButton4Click();
    QVERIFY(form->ShowList);
    QCOMPARE(form->ShowList->TitleLabel->text(), QStringLiteral("会员编号:0002  会员名称:李四"));
    QCOMPARE(rows(form->ShowList->Query, {"GIFT_ID", "STATUS"}).join('|'),
             QStringLiteral("G1/已赠送|G2/已赠送|G3/未赠送"));
}

// A gift name with a quote and a NUL (restored data) lists its gifts; the
// name reaches the statement as a bound value, not in its text.
void TestGiftStats::giftNameDrillDownIsBound()
{
    const QString name = QStringLiteral("Kid's") + QChar(0) + QStringLiteral("茶杯");
    gift("G1", "M2", "2026-01-05", name, 1, 10);
    gift("G2", "M1", "2026-01-06", name, 1, 10);
    gift("G3", "M1", "2026-01-07", "雨伞", 1, 10);
    auto *form = open();
    runAll(form, 0);
    TQZQuery *q = form->Groupings[0].query;
    // Stops on the wanted row and leaves it current for the drill-down; rows() would run past the
    // end.
    for (q->first(); !q->eof() && q->fieldByName(QStringLiteral("GIFT_NAME"))->text() != name;)
        q->next();
    QVERIFY(!q->eof());
    form->SpeedButton4Click();
    QVERIFY(form->ShowList);
    QCOMPARE(rows(form->ShowList->Query, {"GIFT_ID"}).join('|'), QStringLiteral("G1|G2"));
    QVERIFY(!form->ShowList->DetailSql.contains(QStringLiteral("Kid")));
}

// The drill-down's reminders button opens the member's reminders through
// the one member opener, with the member of the current gift.
void TestGiftStats::remindersThroughTheMemberOpener()
{
    gift("G1", "M2", "2026-01-05", "茶杯", 1, 10);
    auto *form = open();
    runAll(form, 0);
    form->SpeedButton4Click();
    QVERIFY(form->ShowList);
    // The openers are shared by the whole program. They are put back before the comparison, so a
    // failed check cannot leave an opener behind that refers to this test's locals.
    const records::MemberOpeners before = records::memberOpeners();
    records::MemberOpeners openers = before;
    QStringList opened;
    openers.remindersOf = [&](QWidget *, const QString &recordId, const QString &clientId, const QString &,
                              TSelectEmployeeForm *, const std::optional<TUserRights> &) {
        opened << recordId + QLatin1Char('/') + clientId;
    };
    records::setMemberOpeners(openers);
    form->ShowList->ButtonAwakeClick();
    records::setMemberOpeners(before);
    QCOMPARE(opened, QStringList{QStringLiteral("M2/0002")});
}

// The last column tells whether the window may leave out the member table. A condition on B, the
// member, needs the join; a region or a condition on the gift does not.
void TestGiftStats::giftGroupingWithoutTheJoinGivesTheJoinsRows_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("withoutJoin");
    QTest::newRow("all members") << "" << "" << true;
    QTest::newRow("a region") << "R1" << "" << true;
    QTest::newRow("condition on the gift") << "R1" << "(A.GIFT_NUMBER >= 2)" << true;
    QTest::newRow("condition on the member") << "" << "(B.CLIENT_NAME = '张三')" << false;
}

// The window may read the gift grouping through a shorter statement than the one StatementOf
// gives. Both are run and must agree in rows, order and figures.
void TestGiftStats::giftGroupingWithoutTheJoinGivesTheJoinsRows()
{
    QFETCH(QString, region);
    QFETCH(QString, find);
    QFETCH(bool, withoutJoin);
    exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
         "('R1','G001','东区',1),('R11','R1','东一',1)");
    member("M3", "0003", "王五", "R11");
    const char *names[] = {"茶杯", "雨伞", "毛巾"};
    // 0.1, 0.2 and 0.7 have no exact binary form, so sums that differ in the last digits would
    // show up in the compared text.
    const double money[] = {0.1, 0.2, 0.7, 12.35};
    // The remainder by 3 sets member and name together: 茶杯 goes to M3, 雨伞 to M1 and 毛巾 to a member
    // who does not exist. The shorter statement must drop the 毛巾 gifts just as the join does.
    for (int i = 0; i < 20; ++i)
        gift(QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')), i % 3 == 0 ? "M3" : i % 3 == 1 ? "M1" : "GONE",
             "2026-01-02", QString::fromUtf8(names[i % 3]), 1 + i % 2, money[i % 4]);
    auto *form = open();
    if (!region.isEmpty()) {
        QTreeWidgetItem *node = nullptr;
        // Each pass expands the nodes it meets, so a node that appears after an expansion is found
        // by a later pass.
        for (int pass = 0; pass < 3 && !node; ++pass)
            for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it) {
                (*it)->setExpanded(true);
                if (form->QZTreeView->GetNodeId(*it) == region)
                    node = *it;
            }
        QVERIFY(node);
        form->QZTreeView->setCurrentItem(node);
    }
    runAll(form, 0, find);
    QCOMPARE(form->Query->sql() != form->StatementOf(0), withoutJoin);
    QSqlQuery written(platform::Database::connection(shell::kDatabaseName));
    QVERIFY2(written.exec(form->StatementOf(0)), qPrintable(written.lastError().text()));
    QStringList expected;
    while (written.next())
        expected << QStringList{written.value(0).toString(), written.value(1).toString(), written.value(2).toString(),
                                written.value(3).toString(), written.value(4).toString()}
                        .join('/');
    // Two empty lists would be equal and prove nothing.
    QVERIFY(!expected.isEmpty());
    QStringList read;
    for (form->Query->first(); !form->Query->eof(); form->Query->next()) {
        QStringList cells;
        // Takes the raw values, not the displayed text, so rounding for display cannot hide a
        // difference from the plain query.
        for (const char *c : {"GIFT_NAME", "GIFT_COUNT", "GIFT_NUMBER", "GIFT_MONEY", "GIFT_INTEGRAL"})
            cells << form->Query->fieldByName(QString::fromLatin1(c))->value().toString();
        read << cells.join('/');
    }
    QCOMPARE(read, expected);
}

QTEST_MAIN(TestGiftStats)
#include "tst_giftstats.moc"
