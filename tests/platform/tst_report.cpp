// Banded reports: page layout with the row target and filler rows, the
// content of filler rows, bands and events, display formats, PDF output and
// the printer check.

#include "platform/report/DisplayFormat.h"
#include "platform/report/PrinterCheck.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

namespace {

// An A4 report whose page holds exactly 38 detail rows: 297 mm less margins
// of 10 and 10, a page header of 20 and a page footer of 10 leaves 247 mm,
// 38 rows of 6.5 mm.
struct ListReport {
    // The source is a member declared ahead of the report that points to it, so it is built first
    // and destroyed last. The report keeps the address of this member: a copied ListReport would
    // still read the rows of the one it was copied from.
    MemoryRowSource rows{{QStringLiteral("NAME"), QStringLiteral("AMOUNT"), QStringLiteral("KIND")}};
    Report report{QStringLiteral("RepTest")};
    ReportBand *detail = nullptr;
    ReportBand *summary = nullptr;

    // Builds the layout but doesn't run it, so a test can still set report fields such as
    // IsSummany before it calls prepare(), print() or exportPdf(). A target of 0 means no row
    // target.
    ListReport(int records, int target, bool withSummary)
    {
        // Counting from 1 lets a test derive a row from its number: record 38 is 客户038 with the
        // amount 38 * 1.5 = 57 and the kind K3, from (38 - 1) / 10. The zero padding keeps names
        // equally long up to 999, so a search for one name can't hit the start of another.
        for (int i = 1; i <= records; ++i)
            rows.addRow({QStringLiteral("客户%1").arg(i, 3, 10, QLatin1Char('0')), i * 1.5,
                         QStringLiteral("K%1").arg((i - 1) / 10)});
        report.rowSource = &rows;
        report.title = QStringLiteral("会员资料报表");
        report.page.topMargin = report.page.bottomMargin = 10;
        ReportBand *header = report.addBand(BandKind::PageHeader, 20);
        header->addSysText(SysTextKind::ReportTitle, QRectF(0, 0, 190, 10))->alignment = Qt::AlignCenter;
        detail = report.addBand(BandKind::Detail, 6.5);
        detail->addShape(ShapeKind::Rectangle, QRectF(0, 0, 190, 6.5));
        detail->addDataText(QStringLiteral("NAME"), QRectF(2, 0, 60, 6.5));
        detail->addDataText(QStringLiteral("AMOUNT"), QRectF(70, 0, 40, 6.5), QStringLiteral("#,##0.00"));
        ReportBand *footer = report.addBand(BandKind::PageFooter, 10);
        // The third argument is printed ahead of the number, which gives 第1 on page 1 and 共3 on a
        // report of three pages. The PDF tests search for these joined texts.
        footer->addSysText(SysTextKind::PageNumber, QRectF(0, 0, 40, 10), QStringLiteral("第"));
        footer->addSysText(SysTextKind::PageCount, QRectF(50, 0, 40, 10), QStringLiteral("共"));
        // Without a summary the pointer stays null, and summaryPage() then returns 0. The band is
        // as high as one detail row, so it takes up exactly one row of the 38.
        if (withSummary) {
            summary = report.addBand(BandKind::Summary, 6.5);
            summary->addLabel(QStringLiteral("合计："), QRectF(0, 0, 40, 6.5));
        }
        // The target is captured by value because the handler runs during layout, long after the
        // constructor's parameter is gone. The report comes in as an argument, so the handler
        // holds no pointer to this struct.
        report.onStartPage = [target](Report &r) { r.SetPageRowCount(target); };
    }
};

// "data+filler" per page, joined by "|".
QString pageRows(const PreparedReport &p)
{
    // 100 records with a target of 38 read "38+0|38+0|24+14". A report without pages gives an
    // empty string, which differs from "0+0", a page without rows.
    QStringList out;
    for (const ReportPage &page : p.pages)
        out << QStringLiteral("%1+%2").arg(page.dataRows).arg(page.fillerRows);
    return out.join(QLatin1Char('|'));
}

// Returns the 1-based number of the first page with a summary band, or 0 when no page has one. The
// test tables use the same 0 for reports built without a summary.
int summaryPage(const PreparedReport &p)
{
    for (int i = 0; i < p.pageCount(); ++i)
        for (const PlacedBand &b : p.pages.at(i).bands)
            if (b.kind == BandKind::Summary)
                return i + 1;
    return 0;
}

// The ops of one placed band, as "T:text" for texts and the op type else.
QString bandOps(const ReportPage &page, const PlacedBand &band)
{
    // A placed band holds no ops itself: firstOp and opCount mark its slice of the page's op list.
    // The slice is read in drawing order, so a comparison also checks the order of the items.
    QStringList out;
    for (int i = band.firstOp; i < band.firstOp + band.opCount; ++i) {
        const DrawOp &op = page.ops.at(i);
        switch (op.type) {
        case DrawOp::Text: out << QStringLiteral("T:") + op.text; break;
        case DrawOp::Rect: out << QStringLiteral("R"); break;
        case DrawOp::Line: out << QStringLiteral("L"); break;
        default: out << QStringLiteral("?"); break;
        }
    }
    return out.join(QLatin1Char(','));
}

// A two-column A4 report: 247 mm between header and footer hold 70 rows of
// 3.5 mm a column; the row target ends a column at 68.
struct ColumnReport {
    // As in ListReport, the report points to this member, so it has to outlive the report and the
    // struct must not be copied.
    MemoryRowSource rows{{QStringLiteral("NAME")}};
    Report report{QStringLiteral("RepColumns")};

    // The height left for rows is 297 - 20 - 14 - 6 - 10 = 247 mm. 70 rows take 245 mm of it; a
    // column ended at 68 rows takes 238 mm and leaves 9 mm, enough for the summary of 6 mm.
    ColumnReport(int records, int target)
    {
        for (int i = 1; i <= records; ++i)
            rows.addRow({QStringLiteral("客户%1").arg(i, 3, 10, QLatin1Char('0'))});
        report.rowSource = &rows;
        // On the 190 mm between the side margins, two columns with a gap of 4 mm are (190 - 4) / 2
        // = 93 mm wide each. The second one starts at 10 + 93 + 4 = 107 mm.
        report.columns = 2;
        report.columnSpacing = 4;
        report.page.topMargin = report.page.bottomMargin = 10;
        ReportBand *header = report.addBand(BandKind::PageHeader, 14);
        header->addLabel(QStringLiteral("收款统计"), QRectF(0, 0, 190, 8))->alignment = Qt::AlignCenter;
        ReportBand *columnHeader = report.addBand(BandKind::ColumnHeader, 6);
        columnHeader->addLabel(QStringLiteral("名称"), QRectF(0, 0, 40, 6));
        ReportBand *detail = report.addBand(BandKind::Detail, 3.5);
        detail->addDataText(QStringLiteral("NAME"), QRectF(0, 0, 40, 3.5));
        ReportBand *summary = report.addBand(BandKind::Summary, 6);
        summary->addLabel(QStringLiteral("合计："), QRectF(0, 0, 40, 6));
        ReportBand *footer = report.addBand(BandKind::PageFooter, 10);
        footer->addSysText(SysTextKind::PageNumber, QRectF(0, 0, 40, 10), QStringLiteral("第"));
        report.onStartPage = [target](Report &r) { r.SetPageRowCount(target); };
    }
};

// Where a text was drawn: page (1-based) and the top left corner, or page 0.
struct Placed {
    // Page 0 stands for "not found". It can't be mistaken for a hit, as pages are counted from 1.
    int page = 0;
    QPointF at;
};
// Compares whole texts and stops at the first match in page and drawing order. A text that is
// printed repeatedly, such as a column header, is reported at its first place. The position is in
// millimetres from the corner of the sheet, margins included.
Placed placedText(const PreparedReport &p, const QString &text)
{
    for (int i = 0; i < p.pageCount(); ++i)
        for (const DrawOp &op : p.pages.at(i).ops)
            if (op.type == DrawOp::Text && op.text == text)
                return {i + 1, op.rect.topLeft()};
    return {};
}

// Reads one page by passing the same number as first and last page; the final "-" sends the text
// to standard output. All white space is removed, so a search doesn't depend on where pdftotext
// puts blanks or line breaks. Neighbouring fields therefore run together, and the result suits
// contains() and indexOf() but not a comparison of whole lines. If the tool can't be started the
// text is empty, which is why callers look for the executable first.
QString pdfText(const QString &pdf, int page, const QStringList &extra = {})
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), QStringList{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                     QString::number(page)}
                                             + extra + QStringList{pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Takes the number from the "Pages:" line of pdfinfo. Without such a line the result is -1, which
// no expected page count equals.
int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot once for each
// row of the _data slot that bears its name. Reports, temporary folders and the dialog recorder
// are locals of the slots, so no test depends on an earlier one.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    void fillerRows_data();
    void fillerRows();
    void fillerRowContent_data();
    void fillerRowContent();
    void bandsGroupsAndEvents();
    void displayFormats_data();
    void displayFormats();
    void pdfPagesAndTexts();
    void pageColumns_data();
    void pageColumns();
    void pageColumnsInPdf();
    void pdfTextLayerHoldsWhatIsDrawn_data();
    void pdfTextLayerHoldsWhatIsDrawn();
    void printerCheck();
    void previewControl();
};

// The column names must match the QFETCH names in fillerRows(), as Qt looks them up by text at run
// time. The expected pages are written in the notation of pageRows(), and summaryOn in that of
// summaryPage().
void TestReport::fillerRows_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("summany");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("withSummary");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<int>("summaryOn");

    // 100 records are 38 + 38 + 24, and 14 filler rows bring the last page up to the target of 38.
    QTest::newRow("38 rows, 100 records") << 38 << false << 100 << false << "38+0|38+0|24+14" << 0;
    // IsSummany keeps one row of the target free for the summary: 10 records, 27 filler rows and
    // the summary make 38.
    QTest::newRow("IsSummany, 10 records") << 38 << true << 10 << true << "10+27" << 1;
    // 37 records and the summary already make 38, so no filler row is added.
    QTest::newRow("IsSummany, one short of the target") << 38 << true << 37 << true << "37+0" << 1;
    // 38 records use up the 247 mm, so the summary moves to a second page. That page has no data
    // and is not padded either.
    QTest::newRow("IsSummany, a full page") << 38 << true << 38 << true << "38+0|0+0" << 2;
    QTest::newRow("no target") << 0 << false << 10 << false << "10+0" << 0;
    // A report without records still gets its one page by default, but no filler rows, whatever
    // the target.
    QTest::newRow("empty set") << 38 << false << 0 << false << "0+0" << 0;
    QTest::newRow("empty set with summary") << 38 << true << 0 << true << "0+0" << 1;
    // 76 is exactly 2 * 38. The last page ends full, and no empty third page may follow.
    QTest::newRow("pages filled by data") << 38 << false << 76 << false << "38+0|38+0" << 0;
    // In this report without columns the target doesn't cut a page short: the first page takes the
    // 38 rows that fit. It only pads the last page, from 12 rows to 20.
    QTest::newRow("target below what fits") << 20 << false << 50 << false << "38+0|12+8" << 0;
    // Filler rows never open a page of their own.
    QTest::newRow("target above what fits") << 50 << false << 10 << false << "10+28" << 0;
}

void TestReport::fillerRows()
{
    QFETCH(int, target);
    QFETCH(bool, summany);
    QFETCH(int, records);
    QFETCH(bool, withSummary);
    QFETCH(QString, pages);
    QFETCH(int, summaryOn);

    ListReport r(records, target, withSummary);
    // Has to be set before prepare(), which works out the filler rows.
    r.report.IsSummany = summany;
    r.report.prepare();
    const auto prepared = r.report.prepared();
    QCOMPARE(pageRows(*prepared), pages);
    QCOMPARE(summaryPage(*prepared), summaryOn);
    // The data set is walked once: every record is printed exactly once.
    int data = 0;
    for (const ReportPage &p : prepared->pages)
        data += p.dataRows;
    QCOMPARE(data, records);
}

// The expected strings are in the notation of bandOps(). Up to the first data text a filler row
// keeps labels and shapes; from there on it keeps the shapes alone.
void TestReport::fillerRowContent_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("dataRow");
    QTest::addColumn<QString>("fillerRow");

    // D: data text, S: shape, L: label, N: record number.
    QTest::newRow("data texts and shapes: only the shapes") << "D,S,D,S" << "T:客户001,R,T:1.5,R" << "R,R";
    // The filler row keeps the first label and both shapes. It loses the data text and the label
    // after it, and the record number yields no op although it stands ahead of the data text.
    QTest::newRow("controls before the first data text stay") << "L,N,S,D,L,S" << "T:行,T:1,R,T:客户001,T:尾,R"
                                                                 << "T:行,R,R";
    // With no data text in the band there is no point from which items are dropped, so a filler
    // row looks just like a data row.
    QTest::newRow("no data text: everything") << "L,S" << "T:行,R" << "T:行,R";
}

void TestReport::fillerRowContent()
{
    QFETCH(QString, items);
    QFETCH(QString, dataRow);
    QFETCH(QString, fillerRow);

    // One record and the target of 3 set below give one data row followed by two filler rows, the
    // smallest page that shows both kinds.
    MemoryRowSource rows({QStringLiteral("NAME"), QStringLiteral("AMOUNT")}, {{QStringLiteral("客户001"), 1.5}});
    Report fresh(QStringLiteral("RepFiller"));
    fresh.rowSource = &rows;
    ReportBand *band = fresh.addBand(BandKind::Detail, 6.5);
    bool firstData = true;
    for (const QString &kind : items.split(QLatin1Char(','))) {
        // The first D prints NAME and later ones AMOUNT, so a row shows which of its data texts
        // was drawn. AMOUNT has no display format here, hence the plain 1.5.
        if (kind == QLatin1String("D")) {
            band->addDataText(firstData ? QStringLiteral("NAME") : QStringLiteral("AMOUNT"), QRectF(0, 0, 30, 6.5));
            firstData = false;
        } else if (kind == QLatin1String("S")) {
            band->addShape(ShapeKind::Rectangle, QRectF(0, 0, 30, 6.5));
        } else if (kind == QLatin1String("N")) {
            band->addSysText(SysTextKind::DetailNumber, QRectF(0, 0, 10, 6.5));
        } else {
            // The label's text depends on its place: 行 as the first item of the band, 尾 anywhere
            // later. In "L,N,S,D,L,S" this tells the label ahead of the data text from the one
            // behind it.
            band->addLabel(band->items().empty() ? QStringLiteral("行") : QStringLiteral("尾"), QRectF(0, 0, 10, 6.5));
        }
    }
    fresh.onStartPage = [](Report &rep) { rep.SetPageRowCount(3); };
    fresh.prepare();

    const ReportPage &page = fresh.prepared()->pages.at(0);
    QCOMPARE(page.dataRows, 1);
    QCOMPARE(page.fillerRows, 2);
    // The detail band is the report's only band, so the placed bands 0, 1 and 2 are the data row
    // and the two filler rows. A header band would shift these indexes.
    QCOMPARE(bandOps(page, page.bands.at(0)), dataRow);
    QCOMPARE(bandOps(page, page.bands.at(1)), fillerRow);
    QCOMPARE(bandOps(page, page.bands.at(2)), fillerRow);
}

void TestReport::bandsGroupsAndEvents()
{
    MemoryRowSource rows({QStringLiteral("KIND"), QStringLiteral("NAME"), QStringLiteral("MONEY")});
    // The source is sorted by KIND, three rows of 甲 and then two of 乙, so the group changes once.
    // The amounts add up to 1000.25 * 15 = 15003.75.
    for (int i = 0; i < 5; ++i)
        rows.addRow({i < 3 ? QStringLiteral("甲") : QStringLiteral("乙"), QStringLiteral("n%1").arg(i), 1000.25 * (i + 1)});
    Report report(QStringLiteral("RepGroups"));
    report.rowSource = &rows;
    report.title = QStringLiteral("标题");
    report.printPageHeaderOnFirstPage = false;
    // A fixed print time keeps the date in the page footer independent of the day the test runs.
    report.printDateTime = QDateTime(QDate(2009, 1, 5), QTime(8, 30));
    report.page.paper = PaperKind::A5;
    report.page.orientation = PageOrientation::Landscape;

    // The handlers below share this total by reference: beforePrint clears it, the amount column
    // adds to it and the summary prints it. Without the reset the second layout pass would go on
    // from the first and print 30007.50.
    double total = 0;
    int beforePrintCalls = 0;
    report.beforePrint = [&](Report &, bool &) {
        total = 0;
        ++beforePrintCalls;
    };
    ReportBand *titleBand = report.addBand(BandKind::Title, 10);
    titleBand->addSysText(SysTextKind::ReportTitle, QRectF(0, 0, 100, 5));
    // The expected texts below hold this label with a single "\n", so the CR LF pair has to become
    // one line break.
    titleBand->addLabel(QStringLiteral("第一行\r\n第二行"), QRectF(0, 5, 100, 5)); // wrapped with CR LF
    report.addBand(BandKind::PageHeader, 8)->addLabel(QStringLiteral("页眉"), QRectF(0, 0, 50, 8));
    report.addBand(BandKind::ColumnHeader, 8)->addLabel(QStringLiteral("名称"), QRectF(0, 0, 50, 8));
    // addGroup() returns the group's header band, and the footer is reached through it. The two
    // sevens are the heights of header and footer in millimetres.
    ReportBand *group = report.addGroup(QStringLiteral("KIND"), 7, 7);
    group->addDataText(QStringLiteral("KIND"), QRectF(0, 0, 30, 7));
    group->groupFooter->addLabel(QStringLiteral("小计"), QRectF(0, 0, 30, 7));
    ReportBand *detail = report.addBand(BandKind::Detail, 7);
    detail->addSysText(SysTextKind::DetailNumber, QRectF(0, 0, 10, 7));
    detail->addDataText(QStringLiteral("MONEY"), QRectF(20, 0, 40, 7), QStringLiteral("#,##0.00"))->onPrint =
        [&](ReportItem &, QString &text) { total += QString(text).remove(QLatin1Char(',')).toDouble(); };
    ReportBand *summary = report.addBand(BandKind::Summary, 7);
    // The label itself is empty; the handler supplies its text through the reference. This works
    // because the summary is laid out after the last detail row, when the total is complete.
    summary->addLabel(QString(), QRectF(0, 0, 60, 7))->onPrint = [&](ReportItem &, QString &text) {
        text = QStringLiteral("合计：%1").arg(total, 0, 'f', 2);
    };
    ReportBand *footer = report.addBand(BandKind::PageFooter, 8);
    footer->addSysText(SysTextKind::Date, QRectF(0, 0, 40, 8), QStringLiteral("打印日期:"));
    footer->addSysText(SysTextKind::PageCount, QRectF(50, 0, 20, 8), QStringLiteral("共"));

    // prepare() returns the number of pages. The bands need 96 mm of the 128 mm between the
    // margins, so one page is enough.
    QCOMPARE(report.prepare(), 1);
    // The page count is printed, so the layout ran twice, each time from a
    // fresh total.
    QCOMPARE(beforePrintCalls, 2);
    // The texts come in drawing order. 页眉 is absent because the page header is switched off for
    // the first page, while the column header still follows the title.
    QCOMPARE(report.prepared()->pageTexts(0),
             QStringList({"标题", "第一行\n第二行", "名称", "甲", "1", "1,000.25", "2", "2,000.50", "3", "3,000.75", "小计", "乙",
                          "4", "4,001.00", "5", "5,001.25", "小计", "合计：15003.75", "打印日期:2009-01-05",
                          "共1"}));
    const PreparedReport &p = *report.prepared();
    // A5 is 148 by 210 mm; landscape swaps the sides.
    QCOMPARE(p.page.pageWidth(), 210.0);
    QCOMPARE(p.page.pageHeight(), 148.0);
    // The page footer sits on the bottom margin.
    const PlacedBand &last = p.pages.at(0).bands.last();
    QCOMPARE(last.kind, BandKind::PageFooter);
    QCOMPARE(last.top, 148.0 - 10.0 - 8.0);

    // A before-print event can stop the report.
    report.beforePrint = [](Report &, bool &print) { print = false; };
    QCOMPARE(report.prepare(), 0);
    // An empty report that is not printed when empty has no page.
    report.beforePrint = nullptr;
    // The handler was removed first: with it still in place, the 0 would come from the refused
    // print and say nothing about the empty source.
    rows.clearRows();
    report.printIfEmpty = false;
    QCOMPARE(report.prepare(), 0);
}

// A numeric mask has up to three sections split by semicolons, for positive, negative and zero
// values. In date masks the meaning of mm depends on what comes before it.
void TestReport::displayFormats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");

    QTest::newRow("thousands and two places") << QVariant(1234.5) << "#,##0.00" << "1,234.50";
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. The expected 2.68 asks for rounding of the decimal digits.
    QTest::newRow("halves away from zero") << QVariant(2.675) << "0.00" << "2.68";
    QTest::newRow("negative") << QVariant(-3.14159) << "0.00" << "-3.14";
    // The negative section brings its own sign, here the brackets, so the value goes in without
    // its minus.
    QTest::newRow("negative section") << QVariant(-5) << "0;(0)" << "(5)";
    // The section is chosen after rounding: 0.001 becomes 0.00 at two places and so counts as
    // zero.
    QTest::newRow("zero section") << QVariant(0.001) << "#,##0.00;-#,##0.00;零" << "零";
    QTest::newRow("optional places") << QVariant(12.5) << "0.##" << "12.5";
    QTest::newRow("no integer digit") << QVariant(0.5) << "#.00" << ".50";
    QTest::newRow("large") << QVariant(1234567.0) << "#,##0" << "1,234,567";
    QTest::newRow("prefix and suffix") << QVariant(8.0) << "￥0.00元" << "￥8.00元";
    QTest::newRow("number text") << QVariant(QStringLiteral("12.3")) << "0.000" << "12.300";
    // Text that can't be read as a number comes back unchanged instead of turning into 0.00.
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << "0.00" << "abc";
    QTest::newRow("date") << QVariant(QDate(2009, 1, 5)) << "yyyy-mm-dd" << "2009-01-05";
    QTest::newRow("date words") << QVariant(QDate(2009, 1, 5)) << "yyyy年m月d日" << "2009年1月5日";
    QTest::newRow("date text") << QVariant(QStringLiteral("2009-11-25")) << "yy/mm/dd" << "09/11/25";
    // After hours mm stands for minutes, elsewhere for the month; this mask holds both uses. The
    // row below writes the minutes as nn.
    QTest::newRow("minutes after hours")
        << QVariant(QDateTime(QDate(2009, 1, 5), QTime(13, 5, 9))) << "yyyy-mm-dd hh:mm" << "2009-01-05 13:05";
    QTest::newRow("time") << QVariant(QDateTime(QDate(2009, 1, 5), QTime(13, 5, 9))) << "hh:nn:ss" << "13:05:09";
    // The sum is 0.30000000000000004 as a double. Without a mask the digits of binary noise must
    // not show.
    QTest::newRow("no mask") << QVariant(0.1 + 0.2) << "" << "0.3";
}

void TestReport::displayFormats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(formatDisplay(value, mask), expected);
}

void TestReport::pdfPagesAndTexts()
{
    TempDataRoot root;
    ListReport r(100, 38, false);
    const QString pdf = root.path() + QStringLiteral("/report.pdf");
    QString error;
    // exportPdf() lays the report out itself, so no prepare() comes before it. This check and the
    // page count stand ahead of the skip and therefore run on machines without pdftotext too.
    QVERIFY2(r.report.exportPdf(pdf, &error), qPrintable(error));
    QCOMPARE(r.report.pageCount(), 3);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QCOMPARE(pdfPages(pdf), 3);
    // Pages 1 and 2 take 76 records, so page 3 runs from 77 to 100. The tests for 客户039 and 客户076
    // check that no row slips over a page break.
    const QString first = pdfText(pdf, 1), third = pdfText(pdf, 3);
    QVERIFY2(first.contains(QStringLiteral("会员资料报表")), qPrintable(first));
    QVERIFY(first.contains(QStringLiteral("第1")));
    QVERIFY(first.contains(QStringLiteral("共3")));
    QVERIFY(first.contains(QStringLiteral("客户001")));
    QVERIFY(first.contains(QStringLiteral("客户038")));
    QVERIFY(!first.contains(QStringLiteral("客户039")));
    QVERIFY(first.contains(QStringLiteral("57.00"))); // record 38: 38 * 1.5
    QVERIFY(third.contains(QStringLiteral("第3")));
    QVERIFY(third.contains(QStringLiteral("客户077")));
    QVERIFY(third.contains(QStringLiteral("客户100")));
    QVERIFY(!third.contains(QStringLiteral("客户076")));
}

// The pages column adds up both columns of a page: 136 is 2 * 68. The columns rowPage and
// rowColumn count differently, pages from 1 and columns from 0.
void TestReport::pageColumns_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("row");      // a row whose place is checked
    QTest::addColumn<int>("rowPage");
    QTest::addColumn<int>("rowColumn");
    QTest::addColumn<bool>("rowOnTop");    // at the top of its column

    // Of 150 records 136 fill page 1. The other 14 start page 2, where 54 filler rows bring its
    // first column to 68.
    QTest::newRow("row 69 opens the second column") << 150 << 68 << "136+0|14+54" << "客户069" << 1 << 1 << true;
    QTest::newRow("row 68 ends the first") << 150 << 68 << "136+0|14+54" << "客户068" << 1 << 0 << false;
    QTest::newRow("row 137 opens page 2") << 150 << 68 << "136+0|14+54" << "客户137" << 2 << 0 << true;
    // The second column holds 32 records, 69 to 100, and 36 filler rows take it to 68.
    QTest::newRow("filler pads the last column") << 100 << 68 << "100+36" << "客户100" << 1 << 1 << false;
    // Without a target a column ends where the next row no longer fits.
    QTest::newRow("no target: 70 rows a column") << 150 << 0 << "140+0|10+0" << "客户071" << 1 << 1 << true;
}

void TestReport::pageColumns()
{
    QFETCH(int, records);
    QFETCH(int, target);
    QFETCH(QString, pages);
    QFETCH(QString, row);
    QFETCH(int, rowPage);
    QFETCH(int, rowColumn);
    QFETCH(bool, rowOnTop);

    ColumnReport r(records, target);
    r.report.prepare();
    const PreparedReport &p = *r.report.prepared();
    QCOMPARE(pageRows(p), pages);
    // 客户001 is the top row of a column, and its height on the page serves as the measure for
    // rowOnTop. That also holds for page 2, since the same bands stand above the rows there.
    const Placed first = placedText(p, QStringLiteral("客户001"));
    const Placed at = placedText(p, row);
    QCOMPARE(at.page, rowPage);
    const double columnLeft = 10 + rowColumn * (r.report.columnWidth() + 4);
    QCOMPARE(at.at.x(), columnLeft);
    QCOMPARE(qFuzzyCompare(at.at.y(), first.at.y()), rowOnTop);
    // The summary spans the page below the longest column.
    const Placed total = placedText(p, QStringLiteral("合计："));
    QCOMPARE(total.at.x(), 10.0);
    QVERIFY(total.page == p.pageCount());
    // Each column repeats the column header.
    int headers = 0;
    // Counted on page 1, which has rows in both columns in every case of the table. The comparison
    // yields 0 or 1 and is added as a number.
    for (const DrawOp &op : p.pages.first().ops)
        headers += op.type == DrawOp::Text && op.text == QStringLiteral("名称");
    QCOMPARE(headers, 2);
}

void TestReport::pageColumnsInPdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    TempDataRoot root;
    ColumnReport r(150, 68);
    const QString pdf = root.path() + QStringLiteral("/columns.pdf");
    QString error;
    QVERIFY2(r.report.exportPdf(pdf, &error), qPrintable(error));
    // Halves of the A4 page in points: the columns start at 10 mm and at 107 mm.
    const QStringList left{QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"),
                           QStringLiteral("-W"), QStringLiteral("300"), QStringLiteral("-H"), QStringLiteral("842")};
    // The cut at 300 points is about 105.8 mm. It falls into the gap between the columns, which
    // runs from 103 to 107 mm. 300 + 295 gives the page width of 595 points.
    const QStringList right{QStringLiteral("-x"), QStringLiteral("300"), QStringLiteral("-y"), QStringLiteral("0"),
                            QStringLiteral("-W"), QStringLiteral("295"), QStringLiteral("-H"), QStringLiteral("842")};
    const QString firstLeft = pdfText(pdf, 1, left), firstRight = pdfText(pdf, 1, right);
    QVERIFY2(firstLeft.contains(QStringLiteral("客户001")) && firstLeft.contains(QStringLiteral("客户068")),
             qPrintable(firstLeft));
    QVERIFY(!firstLeft.contains(QStringLiteral("客户069")));
    // The right column reads from row 69 down to row 136.
    QVERIFY2(firstRight.indexOf(QStringLiteral("客户")) == firstRight.indexOf(QStringLiteral("客户069")),
             qPrintable(firstRight));
    // Also guards the comparison above: on an empty page both indexOf() calls would return -1 and
    // be equal.
    QVERIFY(firstRight.contains(QStringLiteral("客户136")));
    QVERIFY(!firstRight.contains(QStringLiteral("客户068")) && !firstRight.contains(QStringLiteral("客户137")));
    const QString second = pdfText(pdf, 2);
    QVERIFY(second.contains(QStringLiteral("第2")));
    QVERIFY(second.indexOf(QStringLiteral("客户")) == second.indexOf(QStringLiteral("客户137")));
    QVERIFY(second.contains(QStringLiteral("客户150")) && second.contains(QStringLiteral("合计：")));
    QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("第1")));
}

void TestReport::pdfTextLayerHoldsWhatIsDrawn_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("toPrinter");
    // The faces the program's Chinese fonts fall back to, a name the
    // machine lacks (left to the fallback), and a Latin face with ligatures.
    for (const char *family : {"Noto Serif CJK SC", "Noto Sans CJK SC", "宋体", "DejaVu Sans"}) {
        // Each face is tested twice because exportPdf() and print() are separate ways to a PDF,
        // and both have to leave readable text.
        QTest::addRow("%s, file", family) << QString::fromUtf8(family) << false;
        QTest::addRow("%s, printer", family) << QString::fromUtf8(family) << true;
    }
}

// What a page draws can be read back from the PDF: digits after letters,
// signs and CJK text in one run, letters a face would join.
void TestReport::pdfTextLayerHoldsWhatIsDrawn()
{
    QFETCH(QString, family);
    QFETCH(bool, toPrinter);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    // 宋体 is exempt from the skip, since its absence is the very case wanted: the text must then
    // survive the fallback font.
    if (family != QStringLiteral("宋体") && !QFontDatabase::families().contains(family))
        QSKIP("the face is not installed");
    const QStringList texts{QStringLiteral("M001"), QStringLiteral("XS-001"), QStringLiteral("O'Brien 100%_会员"),
                            QStringLiteral("会员M002号"), QStringLiteral("2026-12-28 ￥1,234.50"),
                            QStringLiteral("office fifty"), QStringLiteral("001")};
    MemoryRowSource rows{{QStringLiteral("NO")}};
    Report report{QStringLiteral("RepText")};
    report.rowSource = &rows;
    report.font = QFont(family);
    report.font.setPointSize(12);
    ReportBand *title = report.addBand(BandKind::Title, 12.0 * texts.size());
    // Labels 10 mm high at steps of 12 mm don't touch, so each text comes back from pdftotext as a
    // line of its own. The row source stays empty; the title band is printed all the same.
    for (int i = 0; i < texts.size(); ++i)
        title->addLabel(texts[i], QRectF(0, 12.0 * i, 150, 10));

    TempDataRoot root;
    const QString pdf = root.path() + QStringLiteral("/text.pdf");
    if (toPrinter) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(report.print(printer));
    } else {
        QString error;
        QVERIFY2(report.exportPdf(pdf, &error), qPrintable(error));
    }
    QProcess p;
    // pdfText() isn't used here because it strips white space, and the blanks inside texts such as
    // "office fifty" are part of the check. Only the ends of lines and empty lines are cleaned up,
    // so the order of the labels is compared as well.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    QCOMPARE(lines, texts);
}

void TestReport::printerCheck()
{
    // showPrinterError() gets no presenter as an argument, yet its message arrives here. The
    // recorder therefore has to exist before the calls it listens to.
    RecordingDialogPresenter dialogs;
    TempDataRoot root;

    // A printer object set to PDF output needs no installed device, so the test also runs on
    // machines without a printer.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    QVERIFY(checkPrinter(pdf));
    QVERIFY(dialogs.messages.isEmpty());

    // Printing goes through the same pages as the PDF output.
    const QString path = root.path() + QStringLiteral("/printed.pdf");
    pdf.setOutputFileName(path);
    // 40 records are one page of 38 and a second with 2 rows and filler.
    ListReport r(40, 38, false);
    QVERIFY(r.report.print(pdf));
    QCOMPARE(r.report.pageCount(), 2);
    QVERIFY(QFileInfo(path).size() > 0);
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QCOMPARE(pdfPages(path), 2);

    showPrinterError();
    // Exactly one message also shows that print() above raised none.
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.at(0).text, QStringLiteral("打印机错误或打印机驱动程序错误 !"));
    QCOMPARE(dialogs.messages.at(0).title, QStringLiteral("提示信息"));
    QCOMPARE(dialogs.messages.at(0).kind, MessageKind::Warning);
}

void TestReport::previewControl()
{
    MemoryRowSource rows({QStringLiteral("NAME")});
    for (int i = 0; i < 80; ++i)
        rows.addRow({QStringLiteral("x")});
    Report report(QStringLiteral("RepPreview"));
    report.rowSource = &rows;
    ReportBand *detail = report.addBand(BandKind::Detail, 10);
    detail->addDataText(QStringLiteral("NAME"), QRectF(0, 0, 20, 10))->background = QColor(255, 0, 0);
    report.prepare();
    QCOMPARE(report.pageCount(), 3); // 277 mm of rows at 10 mm: 27 a page

    ReportPreview preview;
    preview.resize(600, 800);
    // The spy is connected before setPrepared(), so the signal for the first page shown is counted
    // too. Together with the jump to page 3 that makes two.
    QSignalSpy pages(&preview, &ReportPreview::pageChanged);
    preview.setPrepared(report.prepared());
    QCOMPARE(preview.pageNumber(), 1);
    preview.setPageNumber(3);
    QCOMPARE(preview.pageNumber(), 3);
    // Numbers outside 1 to 3 are ignored, not moved to the nearest page: otherwise the 0 would
    // have led to page 1.
    preview.setPageNumber(4);
    preview.setPageNumber(0);
    QCOMPARE(preview.pageNumber(), 3);
    QCOMPARE(pages.count(), 2);
    // Unlike a page number, a zoom that is too small is raised to the lower limit of 1.
    preview.setZoom(0);
    QCOMPARE(preview.zoom(), 1);
    preview.zoomToFit();
    QVERIFY(preview.zoom() > 1 && preview.zoom() < 100);

    // The screen shows what the printer gets: the first row's red fill at
    // the top left margin.
    preview.setZoom(100);
    const QImage shot = preview.widget()->grab().toImage();
    // Read after setZoom(100), so that the scale belongs to the picture just taken.
    const double k = preview.pixelsPerMm();
    // The first row covers 10 to 20 mm down and 10 to 30 mm across the sheet. A point at 15 mm
    // both ways lies 5 mm inside it, clear of rounding at the edges.
    const QPoint inRow(int(12 + 15 * k), int(12 + 15 * k)); // sheet starts 12 px in
    QCOMPARE(shot.pixelColor(inRow), QColor(255, 0, 0));
}

// Supplies main() with an application object, which the fonts and widgets need. The class is
// declared in a .cpp file, so its moc output has to be included here, after the declaration.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
