// The run time's page side: reading templates, filling page cells, the
// paging pass with page sums and running totals, the page streams, printing
// and the hand-over to the preview window.

#include "reports/ReportRunTime.h"

#include "core/Common.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/report/PrinterCheck.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/ReportRunTimeText.h"
#include "reports/TMarginForm.h"
#include "reports/TPreviewForm.h"
#include "reports/TREPmessform.h"
#include "reports/TemplateStream.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

using namespace reports::runtime;

namespace {

const QString kTitle = QStringLiteral("提示信息");

void warning(const QString &text)
{
    platform::DialogPresenter::current().message({.kind = platform::MessageKind::Warning, .title = kTitle, .text = text});
}

// A bad template stream is told in a plain box.
void plainMessage(const QString &text)
{
    platform::DialogPresenter::current().message({.kind = platform::MessageKind::Information, .text = text});
}

// The lists own their rows through plain pointers. Clearing right after the delete leaves no freed
// row behind, so the list can be refilled or freed again.
void freeRows(QList<TReportLine *> &rows)
{
    qDeleteAll(rows);
    rows.clear();
}

} // namespace

// The progress box has no parent, so the destructor has to delete it.
TReportRunTime::TReportRunTime(QObject *owner) : QObject(owner), m_progress(new TREPmessform()) {}

TReportRunTime::~TReportRunTime()
{
    freeRows(m_pageRows);
    freeRows(m_rows);
    m_mergeMap.clear();
    delete m_progress;
}

// ---- Reading -------------------------------------------------------------------------

bool TReportRunTime::readInto(const QByteArray &stream, qint64 position, const QString &badVersionText)
{
    // Reads into local settings and rows first and takes them over only when the whole template
    // was read. A failed load therefore leaves m_rows and Settings as they were, still matching
    // each other.
    QBuffer buffer;
    buffer.setData(stream);
    if (!buffer.open(QIODevice::ReadOnly) || position < 0 || !buffer.seek(position)) {
        plainMessage(badVersionText);
        return false;
    }
    TReportPageSettings settings;
    QList<TReportLine *> rows;
    if (qz::readTemplate(buffer, settings, rows) != qz::TemplateReadResult::Ok) {
        // The rows read before stay.
        plainMessage(badVersionText);
        return false;
    }
    freeRows(m_rows);
    m_rows = rows;
    Settings = settings;
    // The rows are laid out with the text as stored; the cell syntax is translated afterwards and
    // changes the text alone.
    qz::layoutRows(m_rows, Settings.TopMargin);
    for (TReportLine *row : std::as_const(m_rows))
        for (TReportCell *cell : std::as_const(row->Cells))
            TranslateCellText(cell);
    return true;
}

// Two kinds of failure reach the caller differently: a file that cannot be opened throws
// TemplateFileError, while content that is not a template is told in a box and returns false. The
// stream copy is dropped only after success, so a failed load does not change where a rebuild
// reads from.
bool TReportRunTime::LoadTemplateFromFile()
{
    QFile file(m_reportFile);
    if (!file.open(QIODevice::ReadOnly))
        throw qz::TemplateFileError(m_reportFile, file.errorString());
    if (!readInto(file.readAll(), 0, QStringLiteral("打开报表错误")))
        return false;
    m_fromStream = false;
    m_templateStream.clear();
    return true;
}

bool TReportRunTime::LoadTemplateFromStream(const QByteArray &stream, qint64 position)
{
    if (!readInto(stream, position, QStringLiteral("格式不正确...")))
        return false;
    // Kept for the preview's page setup and rebuilds.
    m_fromStream = true;
    // The copy starts at the template itself, so a rebuild reads it from position 0. With a
    // 500-byte stream and position 100, the last 400 bytes are kept.
    m_templateStream = stream.mid(position);
    return true;
}

void TReportRunTime::TranslateCellText(TReportCell *cell)
{
    // The translation looks at PrintFields, which is why the fields must be set before the
    // template is read; setting them later does not change cells already translated.
    const QString text = translateCellText(cell->Text, PrintFields);
    if (text != cell->Text)
        cell->Text = text; // the stored height stays until the cell is filled
}

// ---- Filling -------------------------------------------------------------------------

QString TReportRunTime::FieldText(platform::Field *field, const QString &format, TReportCell *pageCell) const
{
    // A missing field gives empty text, not an error. Numbers without a format use the field's own
    // display text, and with a format a null number stays empty. A blob never gives text: its
    // image goes into the page cell, and when the bytes are no readable image the picture copied
    // from the template cell stays.
    if (!field)
        return {};
    if (field->isNumeric()) {
        if (format.isEmpty())
            return field->displayText();
        if (field->isNull())
            return {};
        return formatNumber(field->toDouble(), format);
    }
    if (field->type() == platform::FieldType::Blob) {
        if (field->isNull())
            return {};
        const QImage picture = QImage::fromData(field->value().toByteArray());
        if (!picture.isNull()) {
            pageCell->Picture = picture;
            pageCell->HasPicture = true;
        }
        return {};
    }
    return field->text();
}

void TReportRunTime::FillPageCell(TReportCell *templateCell, TReportCell *pageCell, platform::DataSet *detail)
{
    // Copies the look of the template cell, then finds the text, then joins merged cells, then
    // measures. The template's picture has to be copied before the text is found, because
    // FieldText may replace it with the one from a blob field.
    pageCell->TextInset = templateCell->TextInset;
    pageCell->IndexInRow = templateCell->IndexInRow;
    pageCell->Left = templateCell->Left;
    pageCell->Width = templateCell->Width;
    pageCell->ContentHeight = templateCell->ContentHeight;
    pageCell->LeftBorder = templateCell->LeftBorder;
    pageCell->LeftBorderWidth = templateCell->LeftBorderWidth;
    pageCell->TopBorder = templateCell->TopBorder;
    pageCell->TopBorderWidth = templateCell->TopBorderWidth;
    pageCell->RightBorder = templateCell->RightBorder;
    pageCell->RightBorderWidth = templateCell->RightBorderWidth;
    pageCell->BottomBorder = templateCell->BottomBorder;
    pageCell->BottomBorderWidth = templateCell->BottomBorderWidth;
    pageCell->Diagonals = templateCell->Diagonals;
    pageCell->TextColor = templateCell->TextColor;
    pageCell->BackColor = templateCell->BackColor;
    pageCell->HAlign = templateCell->HAlign;
    pageCell->VAlign = templateCell->VAlign;
    pageCell->DisplayFormat = templateCell->DisplayFormat;
    pageCell->HasPicture = templateCell->HasPicture;
    pageCell->Picture = templateCell->Picture;
    pageCell->Bounds = {};
    pageCell->TextBounds = {};
    pageCell->StoredHeight = 0;

    // The first character chooses the source: @ reads the data set bound to the alias, # reads the
    // detail data set handed in, a backquote is a macro, and the rest is plain text. Header and
    // footer rows are filled with a null detail, so a # reference in a footer row comes out empty.
    const QString &t = templateCell->Text;
    QString text;
    if (t.startsWith(QLatin1Char('@'))) {
        const Reference ref = parseReference(t);
        platform::DataSet *dataSet = DataSetOf(ref.alias);
        platform::Field *field = dataSet && !ref.field.isEmpty() ? dataSet->findField(ref.field) : nullptr;
        text = FieldText(field, templateCell->DisplayFormat, pageCell);
    } else if (t.startsWith(QLatin1Char('#'))) {
        const Reference ref = parseReference(t);
        platform::Field *field = detail && !ref.field.isEmpty() ? detail->findField(ref.field) : nullptr;
        text = FieldText(field, templateCell->DisplayFormat, pageCell);
    } else if (t.startsWith(QLatin1Char('`'))) {
        // Page numbers and sums (page sums too) are written per page.
        text = isPageText(t) ? t : ExpandMacro(t);
    } else {
        text = t;
    }
    // Text and font are both set before MeasureContent at the end.
    pageCell->SetText(text);
    pageCell->Font = templateCell->Font;

    // One template cell has many page copies (header, two footers, one per record), so the map is
    // searched from its end to find the newest copy of the merge owner. When none is left, for
    // example because the owner's row was dropped, this cell is entered in its place and later
    // cells of the same merge join it.
    if (templateCell->MergeOwner) {
        TReportCell *owner = nullptr;
        for (qsizetype i = m_mergeMap.size() - 1; i >= 0; --i)
            if (m_mergeMap.at(i).templateCell == templateCell->MergeOwner) {
                owner = m_mergeMap.at(i).pageCell;
                break;
            }
        if (owner)
            owner->AddMergedCell(pageCell);
        else
            m_mergeMap.append(CellLink{templateCell->MergeOwner, pageCell});
    }
    if (templateCell->IsMergeOwner())
        m_mergeMap.append(CellLink{templateCell, pageCell});
    pageCell->MeasureContent();
}

// ---- Paging --------------------------------------------------------------------------

namespace {

// The numeric detail values a placed detail row added to the sums, by cell
// position, so that a row taken off the page takes exactly those back.
struct PlacedRow {
    TReportLine *row = nullptr;
    // Pairs of zero-based cell position and value: 15.5 in the third cell is kept as (2, 15.5).
    QList<QPair<int, double>> values;
};

// Takes over only the height settings; the caller appends and fills the cells.
TReportLine *newRowLike(const TReportLine *templateRow)
{
    auto *row = new TReportLine;
    row->MinHeight = templateRow->MinHeight;
    row->DraggedHeight = templateRow->DraggedHeight;
    return row;
}

} // namespace

// Page rows that went through FillPageCell must be deleted here and not directly. Otherwise the
// map would keep freed cells, which the next merge lookup or the ParentRow test in this loop would
// read. The loop runs backwards because removeAt shifts the entries behind it.
void TReportRunTime::dropPageRow(TReportLine *row)
{
    // Merge map entries that point into the row go with it.
    for (qsizetype i = m_mergeMap.size() - 1; i >= 0; --i)
        if (m_mergeMap.at(i).pageCell->ParentRow == row)
            m_mergeMap.removeAt(i);
    delete row;
}

// Works on the sums as they stand when the page is written: the running totals when total is set,
// else the sums of this page. A text that cannot be evaluated warns and gives "0" for a total but
// nothing for a page sum. A zero column only warns, and the value is still written.
QString TReportRunTime::sumExpressionText(const QString &text, const QString &format, bool total)
{
    const SumResult sum = evaluateSum(text, total ? m_runningTotal : m_pageSum);
    if (!sum.ok) {
        warning(total ? QStringLiteral("统计时发生错误，请检查`SumAll()设置是否正确")
                      : QStringLiteral("统计时发生错误，请检查`Sumpage()设置是否正确"));
        return total ? QStringLiteral("0") : QString();
    }
    if (sum.zeroColumn)
        warning(total ? QStringLiteral("模板中`SumAll()括号内参数不应为零")
                      : QStringLiteral("模板中`Sumpage()括号内参数不应为零"));
    const QString written = sumText(sum.value, format, total);
    return total && written.isEmpty() ? QStringLiteral("0") : written;
}

QByteArray TReportRunTime::writePage(const QList<TReportLine *> &rows, int footerStartRow, int page,
                                     int pageCount)
{
    // Page numbers and sums are put in for this page only: header and footer
    // rows are shared by all pages of the pass.
    QList<QPair<TReportCell *, QString>> kept;
    for (TReportLine *row : rows)
        for (TReportCell *cell : std::as_const(row->Cells)) {
            const QString &t = cell->Text;
            if (!t.startsWith(QLatin1Char('`')))
                continue;
            QString written;
            // Backquote texts of other kinds are left as they are and are not put on the restore
            // list.
            if (isPageSumText(t))
                written = sumExpressionText(t, cell->DisplayFormat, false);
            else if (isTotalText(t))
                written = sumExpressionText(t, cell->DisplayFormat, true);
            else if (asciiUpper(t).startsWith(QLatin1String("`PAGENUM")))
                written = pageNumberText(t, page, pageCount);
            else
                continue;
            // The original is saved before the assignment: t refers to the cell's own text and
            // shows the new value afterwards.
            kept.append({cell, t});
            cell->Text = written;
        }
    // The footer start differs from page to page, so it goes into a copy and the template's
    // Settings stay unchanged.
    TReportPageSettings settings = Settings;
    settings.FooterStartRow = footerStartRow;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qz::writeTemplate(buffer, settings, rows, false);
    // Without this the next page would find the finished numbers of this page in the shared header
    // and footer cells and print them again.
    for (const auto &k : kept)
        k.first->Text = k.second;
    return buffer.data();
}

// Callers run this twice: first without store to learn the number of pages, then with store and
// that number, because page number texts can depend on it. Both passes move through the detail
// records and place the rows in the same way, so everything a pass changes is reset at the start.
int TReportRunTime::BuildPages(bool store, int pageCount)
{
    m_pages.clear();
    m_pageSum.fill(0);
    m_runningTotal.fill(0);
    m_pageNumber = 1;
    m_footerStartRow = 0;
    m_serial = 1;
    AddSpace = false;
    m_mergeMap.clear();
    freeRows(m_pageRows);

    QList<TReportLine *> header, shortFooter, fullFooter;
    int headerHeight = 0;
    int detailIndex = -1;
    platform::DataSet *detail = nullptr;
    int recordCount = 0;
    int result = 0;

    // Frees only the rows shared by all pages. Detail rows are dropped when their page is closed,
    // or after the loop.
    auto cleanup = [&] {
        for (TReportLine *row : std::as_const(header))
            dropPageRow(row);
        for (TReportLine *row : std::as_const(shortFooter))
            dropPageRow(row);
        for (TReportLine *row : std::as_const(fullFooter))
            dropPageRow(row);
        m_mergeMap.clear();
    };

    // Header rows, up to the first row with a detail reference.
    for (int r = 0; r < m_rows.size() && detailIndex < 0; ++r) {
        const TReportLine *templateRow = m_rows.at(r);
        TReportLine *row = newRowLike(templateRow);
        for (TReportCell *templateCell : templateRow->Cells) {
            // The first # cell, in whichever column, makes its row the detail row, and its alias
            // chooses the data set that drives the paging. A missing or closed data set counts as
            // zero records.
            if (templateCell->Text.startsWith(QLatin1Char('#'))) {
                detail = DataSetOf(parseReference(templateCell->Text).alias);
                recordCount = detail && detail->isActive() ? detail->recordCount() : 0;
                if (detail && detail->isActive())
                    detail->first();
                detailIndex = r;
                break;
            }
            auto *cell = new TReportCell;
            row->AppendCell(cell);
            FillPageCell(templateCell, cell, nullptr);
        }
        if (detailIndex >= 0) {
            // The cells made before the # cell was met are thrown away, since the detail row is
            // built anew for each record.
            dropPageRow(row);
            break;
        }
        row->MeasureRow();
        headerHeight += row->RowHeight();
        header.append(row);
    }

    // Without a detail row the whole template is one page. It is written as page 1 with footer
    // start 0, and the counting pass returns 1.
    if (detailIndex < 0) {
        qz::layoutRows(header, Settings.TopMargin);
        if (store)
            m_pages.append(writePage(header, 0, 1, pageCount));
        cleanup();
        return store ? 0 : 1;
    }

    // Footers: without the total rows (closing every page but the last),
    // and complete (closing the last page).
    int shortHeight = 0, fullHeight = 0;
    for (int r = detailIndex + 1; r < m_rows.size(); ++r) {
        const TReportLine *templateRow = m_rows.at(r);
        TReportLine *row = newRowLike(templateRow);
        bool totalRow = false;
        for (TReportCell *templateCell : templateRow->Cells) {
            // A single total cell takes its whole row out of the short footer, including cells
            // already made for it.
            if (isTotalText(templateCell->Text)) {
                totalRow = true;
                break;
            }
            auto *cell = new TReportCell;
            row->AppendCell(cell);
            FillPageCell(templateCell, cell, nullptr);
        }
        if (totalRow) {
            dropPageRow(row);
            continue;
        }
        row->MeasureRow();
        shortHeight += row->RowHeight();
        shortFooter.append(row);
    }
    // The complete footer gets rows of its own even where they equal the short ones. Cleanup
    // deletes both lists, so a shared row would be deleted twice.
    for (int r = detailIndex + 1; r < m_rows.size(); ++r) {
        const TReportLine *templateRow = m_rows.at(r);
        TReportLine *row = newRowLike(templateRow);
        for (TReportCell *templateCell : templateRow->Cells) {
            auto *cell = new TReportCell;
            row->AppendCell(cell);
            FillPageCell(templateCell, cell, nullptr);
        }
        row->MeasureRow();
        fullHeight += row->RowHeight();
        fullFooter.append(row);
    }

    const TReportLine *detailTemplate = m_rows.at(detailIndex);
    // The height every page spends whatever its detail rows; the footer is added in the tests
    // below, since it can be the short or the full one.
    const int fixed = Settings.TopMargin + headerHeight + Settings.BottomMargin;
    QList<PlacedRow> placed;
    int i = 0;
    int detailHeight = 0;
    bool advance = true;

    // Takes exactly the values a row added out of both sums, which keeps SumAll right when the row
    // is placed again on the next page.
    auto subtract = [&](const PlacedRow &p) {
        for (const auto &v : p.values) {
            m_pageSum[std::size_t(v.first)] -= v.second;
            m_runningTotal[std::size_t(v.first)] -= v.second;
        }
    };
    // Undoes all that placing a row did. With 15 rows placed, i is 15 and the serial 16;
    // afterwards they are 14 and 15, so the row gets number 15 again on its new page. At least one
    // row must be placed.
    auto takeLastOff = [&] {
        PlacedRow p = placed.takeLast();
        subtract(p);
        detailHeight -= p.row->RowHeight();
        dropPageRow(p.row);
        --i;
        --m_serial; // the row is numbered where it is printed
    };

    // Each turn first closes the page if needed and then places one row, so an overflow shows only
    // one turn after the row was placed. With page height 1000, fixed 200, short footer 100 and
    // rows of 50, 14 rows fill the page exactly (200+700+100). The 15th gives 1050, so the next
    // turn takes it off, closes the page with 14 rows and places it again on page 2.
    for (;;) {
        const bool lastRecord = i == recordCount;
        if (fixed + detailHeight + shortHeight > Settings.PageHeight || lastRecord) {
            if (i < recordCount) {
                // The row placed last overflowed: it goes to the next page.
                // Header and short footer alone may leave no room at all:
                // then no row was placed and the page has no detail row.
                if (!placed.isEmpty()) {
                    takeLastOff();
                    // The data set already moved on when the row was placed, so it steps back to
                    // the record that has to be read again.
                    if (detail)
                        detail->prior();
                }
            } else if (fixed + detailHeight + fullHeight > Settings.PageHeight && !placed.isEmpty()) {
                // The rows fit but the totals do not: the last row moves to
                // an extra page that takes the totals.
                takeLastOff();
                // The data set has already been moved on after the last record. It returns there,
                // and advance keeps it there once the row is placed again on the extra page.
                if (detail)
                    detail->last();
                advance = false;
            }
            // Reached with no records, or when not even one row fits beside header and footer.
            // Stopping is needed in the second case, because the same record would be placed and
            // taken off forever.
            if (placed.isEmpty()) {
                warning(QStringLiteral("没有数据记录"));
                break;
            }
            QList<TReportLine *> page = header;
            for (const PlacedRow &p : std::as_const(placed))
                page.append(p.row);
            // Index of the first footer row in the page: 2 header rows and 14 detail rows give 16.
            m_footerStartRow = int(page.size());
            // Tested again instead of using lastRecord, because taking a row off for the extra
            // page lowers i. That page is then not the last one and gets the short footer.
            const bool final = i == recordCount;
            page += final ? fullFooter : shortFooter;
            // Needed for each page, since the shared footer rows stand lower or higher with the
            // number of detail rows above them.
            qz::layoutRows(page, Settings.TopMargin);
            if (store) {
                m_pages.append(writePage(page, m_footerStartRow, m_pageNumber, pageCount));
                m_progress->setPageNumber(m_pageNumber);
            }
            // Only the page sums start again; the running totals go on to the last page. This must
            // follow writePage, which reads both.
            m_pageSum.fill(0);
            ++m_pageNumber;
            for (const PlacedRow &p : std::as_const(placed))
                dropPageRow(p.row);
            placed.clear();
            detailHeight = 0;
            if (final)
                break;
        }

        // One detail row from the current record.
        PlacedRow p;
        p.row = newRowLike(detailTemplate);
        bool sumFailed = false;
        for (TReportCell *templateCell : detailTemplate->Cells) {
            auto *cell = new TReportCell;
            p.row->AppendCell(cell);
            FillPageCell(templateCell, cell, detail);
            // The serial is put in here because it belongs to the placed row; FillPageCell leaves
            // such a cell empty.
            if (isSerialText(templateCell->Text))
                cell->SetText(QString::number(m_serial));
            if (!templateCell->Text.startsWith(QLatin1Char('#')) || !detail)
                continue;
            const Reference ref = parseReference(templateCell->Text);
            platform::Field *field = ref.field.isEmpty() ? nullptr : detail->findField(ref.field);
            // The cell was just appended, so the count less one is its zero-based position: the
            // third cell has 2. The sums have 41 entries, 0 to 40, and cells further right are
            // printed but not summed.
            const int position = int(p.row->Cells.size()) - 1;
            if (!field || !field->isNumeric() || field->isNull() || position > 40)
                continue;
            try {
                // The value is read before either sum changes, so a conversion that throws leaves
                // the sums and the list of added values in step.
                const double value = field->toDouble();
                m_pageSum[std::size_t(position)] += value;
                m_runningTotal[std::size_t(position)] += value;
                p.values.append({position, value});
            } catch (...) {
                sumFailed = true;
            }
        }
        p.row->MeasureRow();
        // Cells of this row that were already summed are taken back, and the pass ends. Pages
        // closed before stay in m_pages and are counted.
        if (sumFailed) {
            subtract(p);
            dropPageRow(p.row);
            warning(QStringLiteral("统计时发生错误，请检查模板设置是否正确"));
            break;
        }
        // Moves on only now, because filling and summing both read the current record.
        if (advance && detail)
            detail->next();
        detailHeight += p.row->RowHeight();
        placed.append(p);
        ++i;
        ++m_serial;
    }

    // Only a pass ended by a failed sum still has rows here; closing a page empties the list.
    for (const PlacedRow &p : std::as_const(placed))
        dropPageRow(p.row);
    // The number already points to the page after the last closed one. One closed page leaves 2
    // and gives 1, and no records leave 1 and give 0.
    --m_pageNumber;
    result = store ? detailIndex : m_pageNumber;
    cleanup();
    return result;
}

// ---- Printing ------------------------------------------------------------------------

bool TReportRunTime::ReadPage(const QByteArray &stream)
{
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    TReportPageSettings settings;
    QList<TReportLine *> rows;
    qz::TemplateReadOptions options;
    options.keepDisplayFormat = false;
    if (qz::readTemplate(buffer, settings, rows, options) != qz::TemplateReadResult::Ok) {
        plainMessage(QStringLiteral("格式不正确..."));
        return false;
    }
    // The rows shown before are replaced only after a good read. The margin comes from the page's
    // own settings, while Settings keeps the template's values, which PrintPage uses for the
    // scale.
    freeRows(m_pageRows);
    m_pageRows = rows;
    qz::layoutRows(m_pageRows, settings.TopMargin);
    return true;
}

// Uses up the rows: they are freed at the end, so ReadPage must come before each call, and a
// second call draws nothing.
void TReportRunTime::PrintPage(QPainter &painter, const QRect &printable)
{
    if (m_pageRows.isEmpty())
        return;
    painter.save();
    // The page maps isotropically onto the printable area.
    const double sx = double(printable.width()) / qMax(1, Settings.PageWidth);
    const double sy = double(printable.height()) / qMax(1, Settings.PageHeight);
    // The smaller factor keeps the whole page inside the area without distortion. A page of 800 by
    // 1000 on 4800 by 6800 gives 6 and 6.8, so 6 is used. The qMax above guards against dividing
    // by a zero page size.
    const double scale = qMin(sx, sy);
    painter.translate(printable.topLeft());
    painter.scale(scale, scale);
    for (const TReportLine *row : std::as_const(m_pageRows))
        for (const TReportCell *cell : row->Cells) {
            // A cell merged into another is covered by its owner, which is drawn instead.
            if (cell->IsAbsorbed())
                continue;
            if (cell->HasPicture && !cell->Picture.isNull()) {
                const TRect &b = cell->Bounds;
                const int pw = cell->Picture.width();
                const int ph = cell->Picture.height();
                // Centred across the cell: a picture 40 wide in a cell 81 wide starting at 100 is
                // drawn from 121. Downwards it starts at most 3 units below the top edge, even in
                // a much taller cell.
                const int left = b.Left + qz::roundHalfEven((b.width() - pw) / 2.0 + 0.5);
                const int top = qMin(b.Top + 3, b.Top + qz::roundHalfEven((b.height() - ph) / 2.0));
                const int right = qMin(left + pw, b.Right);
                const int bottom = qMin(top + ph, b.Bottom);
                if (right > left && bottom > top)
                    painter.drawImage(QRect(left, top, right - left, bottom - top), cell->Picture);
            }
            // Painted after the picture, so the cell's own drawing lies over it.
            cell->PaintCell(&painter, true);
        }
    painter.restore();
    freeRows(m_pageRows);
    m_mergeMap.clear();
}

void TReportRunTime::preparePrinter()
{
    TPrinterDevMode mode;
    mode.PaperSize = Settings.PaperSize;
    mode.Orientation = Settings.Orientation;
    // A user-defined paper gets its size from the page size, in tenths of a millimetre: a height
    // of 1037 gives 2970 and a width of 758 gives 2100. The measures already say which side is
    // longer, so the orientation is set to portrait. The results are stored in Settings as well.
    if (Settings.PaperSize == 256) {
        mode.Orientation = 1;
        Settings.PaperLength = qz::roundHalfEven(Settings.PageHeight / 3.49158249158 * 10);
        Settings.PaperWidth = qz::roundHalfEven(Settings.PageWidth / 3.6095238 * 10);
    }
    mode.PaperLength = Settings.PaperLength;
    mode.PaperWidth = Settings.PaperWidth;
    SetPrinterDevMode(mode);
}

bool TReportRunTime::startPages()
{
    m_pages.clear();
    m_serial = 1;
    // Binding appends to the list, so lines are bound only when nothing is bound yet. A print
    // started from the preview goes on with the bindings the preview made.
    if (!HasBindings())
        BindAll(false);
    if (!PrinterInstalled()) {
        warning(QStringLiteral("未安装打印机"));
        FreeBindings();
        return false;
    }
    return true;
}

void TReportRunTime::PrintReport(bool withoutDialog)
{
    m_printedPages = 0;
    if (!startPages())
        return;
    QPrinter &printer = ApplicationPrinter();
    // A file named for one print (asked for, or chosen in the print dialog)
    // is not kept: the next print asks again.
    const QString fileBefore = printer.outputFileName();
    // The guard covers every way out, including cancelled dialogs and exceptions.
    const auto fileBack = qScopeGuard([&printer, &fileBefore] {
        if (printer.outputFileName() != fileBefore)
            printer.setOutputFileName(fileBefore);
    });
    try {
        const int pageCount = BuildPages(false, 0);
        BuildPages(true, pageCount);
        preparePrinter();
        const int count = int(m_pages.size());
        int from = 1, to = count;
        if (!withoutDialog) {
            QPrintDialog dialog(&printer);
            // The limits stay at least 1, so the dialog has a valid range even when no page was
            // built.
            dialog.setMinMax(1, qMax(1, count));
            dialog.setFromTo(1, qMax(1, count));
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
            if (platform::DialogPresenter::current().execDialog(&dialog) != QDialog::Accepted) {
                // Inside the preview the bindings must outlive the print, because a rebuild from
                // there reads the same data sets; showPagesIn frees them when the window closes.
                if (!m_insidePreview)
                    FreeBindings();
                return;
            }
            if (printer.printRange() == QPrinter::PageRange) {
                // The chosen range is cut to the pages that exist: 3 to 9 of 5 pages prints 3 to
                // 5. A range of 7 to 9 leaves from above to, and nothing is sent.
                from = qMax(1, printer.fromPage());
                to = qMin(count, printer.toPage());
            }
        }
        if (ReportTitle.isEmpty())
            ReportTitle = QStringLiteral("未命名报表");
        printer.setDocName(ReportTitle);
        // Without pages nothing is sent to the printer.
        if (count > 0 && from <= to) {
            // The PDF output writes the file the user names for this print
            // (cancelled: nothing is printed).
            if (!platform::askPdfFile(printer, QApplication::activeWindow(), QStringLiteral("打印"))) {
                if (!m_insidePreview)
                    FreeBindings();
                return;
            }
            QPainter painter;
            if (!painter.begin(&printer))
                throw platform::Error(QStringLiteral("printer"));
            // Only the size of the paint rectangle is used, placed at the origin, since the
            // painter's origin is already the corner of the printable area.
            const QRect printable(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
            // A progress window whose cancel button (like "中止打印") stops the
            // print between two pages.
            QProgressDialog progress(QStringLiteral("正在打印..."), QStringLiteral("中止打印"), 0, to - from + 1,
                                     QApplication::activeWindow());
            progress.setWindowTitle(QStringLiteral("打印"));
            progress.setWindowModality(Qt::ApplicationModal);
            progress.setMinimumDuration(0);
            progress.setAutoReset(false);
            connect(&progress, &QProgressDialog::canceled, this, [this] { AbortPrinting(); });
            // Cleared before printing starts, so a request left from an earlier print cannot stop
            // this one.
            m_abortRequested = false;
            m_printing = true;
            const auto notPrinting = qScopeGuard([this] { m_printing = false; });
            for (int page = from; page <= to; ++page) {
                progress.setLabelText(QStringLiteral("正在打印：第 %1 页").arg(page));
                progress.setValue(page - from);
                // The loop holds the event loop, so a click on the cancel button arrives only
                // through these calls. It is looked for both before a page is drawn and after it.
                QCoreApplication::processEvents();
                if (m_abortRequested)
                    break;
                if (!ReadPage(m_pages.at(page - 1)))
                    break;
                PrintPage(painter, printable);
                ++m_printedPages;
                QCoreApplication::processEvents();
                if (m_abortRequested)
                    break;
                // A new page only between two pages; one after the last would add an empty sheet.
                if (page < to)
                    printer.newPage();
            }
            if (m_abortRequested)
                printer.abort(); // drops the job where the printer can; what was printed stays otherwise
            painter.end();
            progress.setValue(to - from + 1);
        }
    } catch (...) {
        m_progress->hide();
        warning(QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确"));
        FreeBindings();
        return;
    }
    if (!m_insidePreview)
        FreeBindings();
}

bool TReportRunTime::AbortPrinting()
{
    // The print loop looks at the request between pages; without a print
    // running there is nothing to abort.
    if (!m_printing)
        return false;
    m_abortRequested = true;
    return true;
}

// ---- Preview -------------------------------------------------------------------------

int TReportRunTime::buildStored(int pageCount, bool withProgress)
{
    // BuildPages counts the pages up in this box. When it throws, the hide below is not reached,
    // which is why the callers hide the box in their catch blocks.
    if (withProgress) {
        m_progress->setPageNumber(1);
        m_progress->show();
    }
    const int detailRow = BuildPages(true, pageCount);
    m_progress->hide();
    return detailRow;
}

void TReportRunTime::handPagesToPreview()
{
    if (m_preview)
        m_preview->SetPageStreams(m_pages);
}

void TReportRunTime::showPagesIn(TPreviewForm &preview)
{
    // The flag tells PrintReport to keep the bindings while the window is open. The preview is a
    // local object of the caller, so m_preview must be cleared before that caller returns.
    m_insidePreview = true;
    preview.ShowPages(m_pages);
    m_insidePreview = false;
    m_preview = nullptr;
    m_pages.clear();
    FreeBindings();
}

void TReportRunTime::ShowPreview(int mode)
{
    if (!startPages())
        return;
    int detailRow = 0;
    try {
        const int pageCount = BuildPages(false, 0);
        detailRow = buildStored(pageCount, true);
        // Done before the window opens, so the shared printer already has the template's paper
        // settings while the pages are shown.
        preparePrinter();
    } catch (...) {
        m_progress->hide();
        warning(QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确"));
        FreeBindings();
        return;
    }
    TPreviewForm preview(this);
    m_preview = &preview;
    preview.SetEditMode(EnableEdit);
    preview.SetTemplateButton(EditEpt);
    preview.setProperty("Tag", detailRow);
    preview.SetDisplayMode(mode);
    showPagesIn(preview);
}

bool TReportRunTime::PageSetup()
{
    if (m_fromStream) {
        // A template kept elsewhere (a template data table, the designer):
        // the changed template goes back there, then the pages are rebuilt.
        std::unique_ptr<TMarginForm> dialog(ShowMarginStreamForm(nullptr, m_templateStream));
        if (!dialog)
            return false;
        platform::DialogPresenter::current().execDialog(dialog.get());
        if (!dialog->Changed() || dialog->Stream().isEmpty())
            return false;
        // The new template is taken over only after the callback accepted it, so a failed save
        // leaves this run with the old template and pages. Without a callback the change goes
        // straight into the copy kept here.
        if (StoreTemplateStream && !StoreTemplateStream(dialog->Stream())) {
            warning(QStringLiteral("报表模板保存过程发生错误"));
            return false;
        }
        m_templateStream = dialog->Stream();
        RebuildPages();
        return true;
    }
    if (m_reportFile.isEmpty())
        return false;
    std::unique_ptr<TMarginForm> dialog(ShowMarginForm(nullptr, m_reportFile));
    if (!dialog)
        return false;
    platform::DialogPresenter::current().execDialog(dialog.get());
    if (!dialog->Changed())
        return false;
    // The dialog was given the file name and not a copy, so the rebuild reads the changed template
    // from the file again.
    RebuildPages();
    return true;
}

void TReportRunTime::RebuildPages()
{
    // A new QByteArray is passed because the load assigns m_templateStream, which its reference
    // parameter would otherwise refer to. With neither a stream nor a file name, the rows in
    // memory are used again.
    if (m_fromStream) {
        if (!LoadTemplateFromStream(QByteArray(m_templateStream), 0))
            return;
    } else if (!m_reportFile.isEmpty() && !LoadTemplateFromFile()) {
        return;
    }
    try {
        const int pageCount = BuildPages(false, 0);
        buildStored(pageCount, true);
    } catch (...) {
        m_progress->hide();
        warning(QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确"));
        return;
    }
    // Reached only after a complete build, so after an error the preview goes on showing the pages
    // it had.
    handPagesToPreview();
    if (m_preview)
        m_preview->ShowPage();
}

void TReportRunTime::PreviewReport()
{
    if (m_reportFile.isEmpty() && m_setData.isEmpty()) {
        warning(QStringLiteral("ReportFile或SetData属性未填列，不能预览"));
        return;
    }
    FreeBindings();
    // Binds afresh with the controls disabled, so they do not follow the data set while both
    // passes run through the records. The old bindings are freed first, since binding would add to
    // them.
    BindAll(true);
    m_pages.clear();
    m_serial = 1;
    int detailRow = 0;
    try {
        const int pageCount = BuildPages(false, 0);
        detailRow = buildStored(pageCount, true);
    } catch (...) {
        m_progress->hide();
        warning(QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确"));
    }
    // With bind false this enables the controls again. It stands after the try block, and the
    // catch does not return, so they come back after a failed build too.
    for (const QString &line : std::as_const(m_setData))
        BindSetDataLine(line, false, false);
    TPreviewForm preview(this);
    m_preview = &preview;
    preview.SetPrintButtonsVisible(false);
    preview.setProperty("Tag", detailRow);
    preview.SetDisplayMode(1);
    showPagesIn(preview);
}
