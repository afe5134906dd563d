// Export speed: 100,000 rows of 10 columns written to an .xlsx workbook by
// the Excel export, against libxlsxwriter writing the same cells directly;
// and 10,000 rows laid out and written to PDF by the report layer, against
// QPainter drawing the same texts and lines onto a PDF without it.

#include "bench/support/BenchData.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/QZExcel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <xlsxwriter.h>

using namespace platform;

namespace {

using namespace bench;

// Times two pairs of writers over the same in-memory rows and prints each pair as a ratio. main
// fills one row source per pair before any clock starts, then hands both writers to timeIt and the
// two times to report. The writers share the source's cursor, so each walk has to rewind it first.
// The PDF pair also shares the column table, row height and rows per page, which keeps both
// layouts comparable. A message recorded during the exports turns the exit code to 1.
constexpr int kXlsxRows = 100000;
constexpr int kPdfRows = 10000;


// Runs the work twice and keeps the faster round in milliseconds, so a slow first round does not
// count. Everything inside the callable is timed, including file creation and removal.
double timeIt(const std::function<void()> &work)
{
    double best = 1e300;
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer t;
        t.start();
        work();
        best = qMin(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

// A ratio above 1 means ours took longer: 300 ms against 200 ms prints 1.50.
void report(const char *name, double ours, double baseline)
{
    std::printf("bench %s: ratio %.2f (ours %.0f ms, baseline %.0f ms)\n", name, ours / baseline, ours, baseline);
    std::fflush(stdout);
}

// ---- xlsx ------------------------------------------------------------------

void xlsxBaseline(const MemoryRowSource &rows, const QString &path)
{
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook_options options = {};
    // In this mode libxlsxwriter flushes each row once a later one begins, so cells must be
    // written in row order; the loops below go row by row.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "bench");
    lxw_format *text = workbook_add_format(book);
    format_set_num_format(text, "@");
    const QStringList fields = rows.fields();
    worksheet_write_string(sheet, 0, 0, "序号", nullptr);
    for (int c = 0; c < fields.size(); ++c)
        worksheet_write_string(sheet, 0, c + 1, fields.at(c).toUtf8().constData(), nullptr);
    // Walking moves the source's cursor, which a const reference does not allow. The rows
    // themselves are not changed, but the cursor is left at the end.
    MemoryRowSource &src = const_cast<MemoryRowSource &>(rows);
    // Row 0 holds the headings, so r is both the sheet row and the serial number: the first record
    // lands in row 1 with number 1.
    int r = 1;
    for (src.first(); !src.eof(); src.next(), ++r) {
        worksheet_write_number(sheet, r, 0, r, nullptr);
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = src.value(fields.at(c));
            // Only Double and Int values become numeric cells; other types go through textOf and
            // get the text format.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                worksheet_write_number(sheet, r, c + 1, v.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, r, c + 1, ReportRowSource::textOf(v).toUtf8().constData(), text);
        }
    }
    workbook_close(book);
}

void xlsxOurs(MemoryRowSource &rows, const QString &folder)
{
    TQZExcel excel;
    excel.DataSet = &rows;
    excel.ReportName = QStringLiteral("bench");
    excel.ID = true;
    excel.OutputFolder = folder;
    reports::TExcelFieldArray fields;
    for (const QString &f : rows.fields())
        fields.append({f, QString(), f});
    excel.ExportToExcel(fields, {}, {});
    // Runs inside the timed work, so each round's workbook is gone before the next one is written.
    QFile::remove(excel.lastWorkbook());
}

// ---- pdf -------------------------------------------------------------------

// Column layout of the PDF rows, millimetres.
struct Column {
    // x counts from the left margin, not from the paper edge; the baseline adds the 10 mm margin
    // itself.
    double x, w;
    Qt::Alignment align;
};
// The columns abut: each x is the previous x plus its width, ending at 140 + 50 = 190 mm.
const Column kColumns[] = {{0, 12, Qt::AlignCenter},   {12, 28, Qt::AlignLeft},  {40, 26, Qt::AlignLeft},
                           {66, 28, Qt::AlignLeft},    {94, 22, Qt::AlignCenter}, {116, 24, Qt::AlignRight},
                           {140, 50, Qt::AlignLeft}};
// Runs parallel to kColumns, and the loops count to a fixed 7, so both tables and those loops must
// change together. The null first entry stands for the running number and must not be read as a
// field name.
const char *const kPdfFields[] = {nullptr, "F0", "F1", "F2", "F3", "F4", "F7"};
constexpr double kRowHeight = 6.5;
constexpr double kTop = 10 + 20;      // top margin + page header
// 38 rows of 6.5 mm take 247 mm; from kTop at 30 they end at 277, exactly where the baseline's
// footer starts.
constexpr int kRowsPerPage = 38;

void pdfOurs(MemoryRowSource &rows, const QString &path)
{
    Report report(QStringLiteral("RepBench"));
    report.rowSource = &rows;
    report.title = QStringLiteral("会员资料报表");
    report.page.topMargin = report.page.bottomMargin = 10;
    ReportBand *header = report.addBand(BandKind::PageHeader, 20);
    header->addSysText(SysTextKind::ReportTitle, QRectF(0, 0, 190, 10))->alignment = Qt::AlignCenter;
    ReportBand *detail = report.addBand(BandKind::Detail, kRowHeight);
    for (int c = 0; c < 7; ++c) {
        const Column &col = kColumns[c];
        ReportItem *item = c == 0 ? static_cast<ReportItem *>(detail->addSysText(SysTextKind::DetailNumber,
                                                                                 QRectF(col.x, 0, col.w, kRowHeight)))
                                  : detail->addDataText(QString::fromLatin1(kPdfFields[c]),
                                                        QRectF(col.x, 0, col.w, kRowHeight));
        item->alignment = col.align | Qt::AlignVCenter;
        detail->addShape(ShapeKind::LeftAndRight, QRectF(col.x, 0, col.w, kRowHeight));
    }
    // The 1 mm high box is centred on the row's bottom edge, 6.0 to 7.0 around 6.5.
    detail->addShape(ShapeKind::HorizontalLine, QRectF(0, kRowHeight - 0.5, 190, 1));
    ReportBand *footer = report.addBand(BandKind::PageFooter, 10);
    footer->addSysText(SysTextKind::PageNumber, QRectF(0, 0, 40, 10), QStringLiteral("第"));
    // Passes the same row limit at which the baseline breaks its pages.
    report.onStartPage = [](Report &r) { r.SetPageRowCount(kRowsPerPage); };
    report.prepare();
    report.exportPdf(path);
}

void pdfBaseline(MemoryRowSource &rows, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(PageSetup().pageLayout());
    QPainter p(&writer);
    // Device dots per millimetre: 600 / 25.4 is about 23.6. All layout below is in millimetres and
    // scaled by this.
    const double k = writer.resolution() / 25.4;
    QFont font;
    font.setPointSizeF(9);
    // Replaces the point size set above, since a QFont holds one or the other. 9 pt at 600 dpi
    // gives 75 pixels.
    font.setPixelSize(qRound(9 * 25.4 / 72.0 * k));
    p.setFont(font);
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * k);
    auto rect = [k](double x, double y, double w, double h) { return QRectF(x * k, y * k, w * k, h * k); };
    const QString title = QStringLiteral("会员资料报表");
    // onPage restarts on each page, while number runs through the whole document.
    int page = 1, onPage = 0, number = 0;
    auto pageStart = [&] {
        p.setPen(Qt::black);
        p.drawText(rect(10, 10, 190, 10), Qt::AlignCenter, title);
    };
    // Captures page by reference, so it prints the number current at the call and must run before
    // page is raised.
    auto pageEnd = [&] {
        p.setPen(Qt::black);
        p.drawText(rect(10, 277, 40, 10), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("第%1").arg(page));
    };
    pageStart();
    for (rows.first(); !rows.eof(); rows.next()) {
        // Tested before a row is drawn, so a break happens only when another row follows and a
        // full last page leaves no blank one behind. 10,000 rows fill 263 pages and put 6 rows on
        // page 264.
        if (onPage == kRowsPerPage) {
            pageEnd();
            writer.newPage();
            ++page;
            onPage = 0;
            pageStart();
        }
        const double y = kTop + onPage * kRowHeight;
        ++number;
        p.setPen(Qt::black);
        for (int c = 0; c < 7; ++c) {
            const Column &col = kColumns[c];
            const QString text = c == 0 ? QString::number(number)
                                        : ReportRowSource::textOf(rows.value(QString::fromLatin1(kPdfFields[c])));
            p.drawText(rect(10 + col.x, y, col.w, kRowHeight), int(col.align | Qt::AlignVCenter), text);
        }
        p.setPen(pen);
        // Draws both edges of every column, so a shared edge is drawn twice, matching the
        // LeftAndRight shape per column in pdfOurs.
        for (const Column &col : kColumns) {
            p.drawLine(QPointF((10 + col.x) * k, y * k), QPointF((10 + col.x) * k, (y + kRowHeight) * k));
            p.drawLine(QPointF((10 + col.x + col.w) * k, y * k),
                       QPointF((10 + col.x + col.w) * k, (y + kRowHeight) * k));
        }
        p.drawLine(QPointF(10 * k, (y + kRowHeight) * k), QPointF(200 * k, (y + kRowHeight) * k));
        ++onPage;
    }
    // The loop closes a page only when starting the next, so the last one is closed here. With no
    // rows this still yields one page with title and footer.
    pageEnd();
    p.end();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QZCARD_TEST", "1"); // the export must not open the workbook
    // Has to precede the QApplication, which picks its platform plugin when constructed. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RecordingDialogPresenter dialogs;
    QTemporaryDir dir;

    MemoryRowSource big;
    FillExportRows(big, kXlsxRows);
    const double xlsxBase = timeIt([&] { xlsxBaseline(big, dir.filePath(QStringLiteral("base.xlsx"))); });
    const double xlsxMine = timeIt([&] { xlsxOurs(big, dir.path()); });
    report("export.xlsx", xlsxMine, xlsxBase);

    MemoryRowSource small;
    FillExportRows(small, kPdfRows);
    const double pdfBase = timeIt([&] { pdfBaseline(small, dir.filePath(QStringLiteral("base.pdf"))); });
    const double pdfMine = timeIt([&] { pdfOurs(small, dir.filePath(QStringLiteral("ours.pdf"))); });
    report("export.pdf", pdfMine, pdfBase);

    if (!dialogs.messages.isEmpty()) {
        std::fprintf(stderr, "bench export: unexpected message: %s\n", qPrintable(dialogs.texts().join(u'/')));
        return 1;
    }
    return 0;
}
