/*
 * Turns a report's bands and rows into pages of drawing steps and hands those pages to a PDF file,
 * a printer or a preview. Report::prepare() creates a ReportLayout, whose run() walks the rows;
 * placeBand() settles column and page breaks before emitBand() and emitItem() append the ops. The
 * page, column, row and record counters live in the Report, so event handlers can read them and
 * set the row target in the middle of a pass. A ReportLayout serves one run() only, as its groups
 * and open page are not reset.
 */
#include "platform/report/Report.h"

#include "platform/report/DisplayFormat.h"
#include "platform/report/PrinterCheck.h"
#include "platform/report/ReportPreview.h"

#include <QHash>
#include <QPrinter>

namespace platform {

// ---- bands ---------------------------------------------------------------

template <class T> T *ReportBand::add(const QRectF &geometry)
{
    // The font is copied, so a later change of the report's font does not reach items already
    // added. The band owns each item as a separate object, so the returned pointer stays valid
    // while m_items grows.
    auto item = std::make_unique<T>(this);
    item->geometry = geometry;
    item->font = m_report->font;
    T *raw = item.get();
    m_items.push_back(std::move(item));
    return raw;
}

ReportLabel *ReportBand::addLabel(const QString &caption, const QRectF &geometry)
{
    ReportLabel *label = add<ReportLabel>(geometry);
    label->caption = caption;
    return label;
}

ReportDataText *ReportBand::addDataText(const QString &field, const QRectF &geometry, const QString &displayFormat)
{
    ReportDataText *text = add<ReportDataText>(geometry);
    text->field = field;
    text->displayFormat = displayFormat;
    return text;
}

ReportSysText *ReportBand::addSysText(SysTextKind data, const QRectF &geometry, const QString &text)
{
    ReportSysText *sys = add<ReportSysText>(geometry);
    sys->data = data;
    sys->text = text;
    return sys;
}

ReportShape *ReportBand::addShape(ShapeKind shape, const QRectF &geometry)
{
    ReportShape *s = add<ReportShape>(geometry);
    s->shape = shape;
    return s;
}

ReportItem *ReportBand::item(const QString &name) const
{
    for (const auto &i : m_items)
        if (i->name == name)
            return i.get();
    return nullptr;
}

// ---- layout --------------------------------------------------------------

class ReportLayout {
public:
    ReportLayout(Report &report, PreparedReport &out) : r(report), out(out) {}
    void run();

private:
    // What to do with a band that does not fit: Break moves it to the next column or page, Skip
    // leaves it out, Force places it at y anyway. newPage() and nextColumn() place their own bands
    // with Force, so a break cannot start another break.
    enum class Fit { Break, Skip, Force };

    double bottomLimit() const;
    void newPage();
    void finishPage(bool last);
    bool placeBand(ReportBand *band, Fit fit, bool filler = false);
    static bool flowsInColumns(const ReportBand *band);
    bool multiColumn() const { return r.columns > 1; }
    // Moves to the next page column, or to a new page after the last one.
    void nextColumn();
    void emitBand(ReportBand *band, double top, bool filler);
    void emitItem(ReportItem *item, double top);
    void emitFrame(const ReportItem &item, const QRectF &rect);
    QString itemText(const ReportItem &item) const;
    int fontIndex(const ReportItem &item);
    void checkGroups();
    void closeGroups();

    // Slack for rounding in summed heights: 0.1 + 0.2 comes out slightly above 0.3, and without it
    // a band that exactly fills the page could move to the next one.
    static constexpr double kEpsilon = 1e-6;

    Report &r;
    PreparedReport &out;
    ReportPage *page = nullptr;
    double y = 0;
    double x = 0;           // left offset of the column being filled
    double columnTop = 0;   // where the columns of this page start
    double columnBottom = 0; // lowest point any column of this page reached
    ReportBand *title = nullptr, *pageHeader = nullptr, *columnHeader = nullptr, *detail = nullptr,
               *summary = nullptr, *pageFooter = nullptr;
    std::vector<ReportBand *> groups;
    QVariantList groupValues;
    bool firstRecord = true;
    QHash<QString, int> fontByKey;
    QHash<const ReportItem *, QPair<QFont, int>> fontCache;
    QDateTime when;
};

double ReportLayout::bottomLimit() const
{
    // A page height of 297, a bottom margin of 10 and a footer of 8 give a limit of 279. The
    // footer's strip stays reserved on a last page that prints no footer.
    double limit = r.page.pageHeight() - r.page.bottomMargin;
    if (pageFooter && pageFooter->enabled)
        limit -= pageFooter->height;
    return limit;
}

void ReportLayout::newPage()
{
    // The old page gets its footer first, while the page pointer and the page number are still its
    // own. append() may move the pages in memory, so the pointer is taken again after it.
    if (page)
        finishPage(false);
    out.pages.append(ReportPage());
    page = &out.pages.last();
    ++r.m_pageNumber;
    r.m_column = 0;
    x = 0;
    y = r.page.topMargin;
    if (r.onStartPage)
        r.onStartPage(r);
    if (r.m_pageNumber > 1 || r.printPageHeaderOnFirstPage)
        placeBand(pageHeader, Fit::Force);
    if (r.m_pageNumber == 1)
        placeBand(title, Fit::Force);
    // Taken above the column header, because nextColumn() places that header again at the top of
    // each further column.
    columnTop = columnBottom = y;
    placeBand(columnHeader, Fit::Force);
}

bool ReportLayout::flowsInColumns(const ReportBand *band)
{
    switch (band->kind()) {
    case BandKind::ColumnHeader:
    case BandKind::Detail:
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        return true;
    default:
        return false;
    }
}

void ReportLayout::nextColumn()
{
    if (r.m_column + 1 >= r.columns) {
        newPage();
        return;
    }
    columnBottom = qMax(columnBottom, y);
    ++r.m_column;
    // With a content width of 190, two columns and a spacing of 10, a column is 90 wide and the
    // second starts at 100.
    x = r.m_column * (r.columnWidth() + r.columnSpacing);
    y = columnTop;
    r.m_rowCounter = 0;
    placeBand(columnHeader, Fit::Force);
}

void ReportLayout::finishPage(bool last)
{
    if (!pageFooter || !pageFooter->enabled || (last && !r.printPageFooterOnLastPage))
        return;
    bool print = true;
    if (pageFooter->beforePrint)
        pageFooter->beforePrint(*pageFooter, print);
    // The footer spans the page, so the offset of the column filled last must not shift it.
    x = 0;
    if (print)
        emitBand(pageFooter, r.page.pageHeight() - r.page.bottomMargin - pageFooter->height, false);
}

bool ReportLayout::placeBand(ReportBand *band, Fit fit, bool filler)
{
    // Null is normal here: the report may lack this kind of band, or a group header may have no
    // footer.
    if (!band || !band->enabled)
        return false;
    bool print = true;
    // The handler runs before the fit test, so a height it sets counts for the break. It runs
    // once, even when the band then moves to a new page.
    if (band->beforePrint)
        band->beforePrint(*band, print);
    if (!print)
        return false;
    const bool columnBand = multiColumn() && flowsInColumns(band);
    if (!columnBand && multiColumn() && band->kind() == BandKind::Summary) {
        // The summary goes below the longest column, across the page.
        columnBottom = qMax(columnBottom, y);
        y = columnBottom;
        x = 0;
    }
    // A column that holds its target rows ends there.
    const bool columnFull = columnBand && band->kind() == BandKind::Detail && !filler && r.m_rowTarget > 0 &&
                            r.m_rowCounter >= r.m_rowTarget;
    // With a target of 3, the fourth record in a page column finds the counter at 3 and moves on,
    // even if there is room. In a report with one column the target forces no break; only the
    // height does.
    if (fit != Fit::Force && (columnFull || y + band->height > bottomLimit() + kEpsilon)) {
        if (fit == Fit::Skip)
            return false;
        if (columnBand)
            nextColumn();
        else
            newPage();
        // A band taller than the page goes on the fresh page all the same.
    }
    if (!columnBand)
        x = 0;
    emitBand(band, y, filler);
    y += band->height;
    if (columnBand)
        columnBottom = qMax(columnBottom, y);
    return true;
}

void ReportLayout::emitBand(ReportBand *band, double top, bool filler)
{
    PlacedBand placed;
    placed.kind = band->kind();
    placed.name = band->name;
    placed.top = top;
    placed.height = band->height;
    placed.filler = filler;
    // firstOp and opCount mark the band's slice of page->ops, so only this band's items may append
    // ops until the count is taken.
    placed.firstOp = int(page->ops.size());

    // A filler row prints the band's controls up to the first data text
    // whose rows have ended; from there on only the shapes.
    bool shapesOnly = false;
    for (const auto &owned : band->items()) {
        ReportItem *item = owned.get();
        if (!item->enabled)
            continue;
        // A text with a source of its own is judged by that source, so it still prints on a filler
        // row while its rows last. Item order matters: a label added before the first ended text
        // prints, one added after it does not.
        if (filler && !shapesOnly && item->kind() == ItemKind::DataText) {
            const auto *dt = static_cast<const ReportDataText *>(item);
            ReportRowSource *src = dt->source ? dt->source : r.rowSource;
            if (src && src->isOpen() && src->eof())
                shapesOnly = true;
        }
        if (shapesOnly && item->kind() != ItemKind::Shape)
            continue;
        emitItem(item, top);
    }

    placed.opCount = int(page->ops.size()) - placed.firstOp;
    page->bands.append(placed);
    if (band->kind() == BandKind::Detail) {
        if (filler)
            ++page->fillerRows;
        else
            ++page->dataRows;
        ++r.m_rowCounter;
    }
}

QString ReportLayout::itemText(const ReportItem &item) const
{
    switch (item.kind()) {
    case ItemKind::Label:
        return static_cast<const ReportLabel &>(item).caption;
    case ItemKind::DataText: {
        const auto &dt = static_cast<const ReportDataText &>(item);
        ReportRowSource *src = dt.source ? dt.source : r.rowSource;
        // A band printed after the last row, such as the summary, gets empty data texts from the
        // ended source unless onPrint fills them in.
        if (!src || !src->isOpen() || src->eof())
            return QString();
        if (dt.displayFormat.isEmpty())
            return src->displayText(dt.field);
        return formatDisplay(src->value(dt.field), dt.displayFormat);
    }
    case ItemKind::SysText: {
        const auto &st = static_cast<const ReportSysText &>(item);
        QString value;
        switch (st.data) {
        case SysTextKind::PageNumber: value = QString::number(r.m_pageNumber); break;
        case SysTextKind::PageCount: value = QString::number(r.m_totalPages); break;
        case SysTextKind::Date: value = when.date().toString(st.dateFormat); break;
        case SysTextKind::Time: value = when.time().toString(st.timeFormat); break;
        case SysTextKind::DateTime:
            value = when.date().toString(st.dateFormat) + QLatin1Char(' ') + when.time().toString(st.timeFormat);
            break;
        case SysTextKind::DetailNumber: {
            // A filler row belongs to no record: its number stays empty.
            const bool atEnd = !r.rowSource || !r.rowSource->isOpen() || r.rowSource->eof();
            // Outside the detail band the number prints even after the last row, so a summary
            // shows the number of the last record.
            if (!(item.band()->kind() == BandKind::Detail && atEnd))
                value = QString::number(r.m_recordNumber);
            break;
        }
        case SysTextKind::ReportTitle: value = r.title; break;
        }
        return st.text + value;
    }
    case ItemKind::Shape:
        break;
    }
    return QString();
}

int ReportLayout::fontIndex(const ReportItem &item)
{
    auto it = fontCache.find(&item);
    // onPrint may change an item's font between prints, so the cached index counts only while the
    // font is the same. Otherwise the font's key finds an equal font used by another item, and
    // only a new one is added to out.fonts.
    if (it != fontCache.end() && it->first == item.font)
        return it->second;
    const QString key = item.font.key();
    int index = fontByKey.value(key, -1);
    if (index < 0) {
        index = int(out.fonts.size());
        out.fonts.append(item.font);
        fontByKey.insert(key, index);
    }
    fontCache.insert(&item, qMakePair(item.font, index));
    return index;
}

void ReportLayout::emitFrame(const ReportItem &item, const QRectF &rc)
{
    if (item.frame == FrameNone)
        return;
    DrawOp op;
    op.type = DrawOp::Line;
    op.color = item.frameColor;
    op.penWidth = item.frameWidth;
    auto line = [&](QPointF a, QPointF b) {
        op.rect = QRectF(a, b);
        page->ops.append(op);
    };
    if (item.frame & FrameTop)
        line(rc.topLeft(), rc.topRight());
    if (item.frame & FrameBottom)
        line(rc.bottomLeft(), rc.bottomRight());
    if (item.frame & FrameLeft)
        line(rc.topLeft(), rc.bottomLeft());
    if (item.frame & FrameRight)
        line(rc.topRight(), rc.bottomRight());
}

void ReportLayout::emitItem(ReportItem *item, double top)
{
    // A left margin of 10, a column offset of 100 and an item 5 from the band's edge put the item
    // at 115 on the sheet.
    const QPointF offset(r.page.leftMargin + x, top);
    if (item->kind() == ItemKind::Shape) {
        const auto *shape = static_cast<const ReportShape *>(item);
        const QRectF rc = item->geometry.translated(offset);
        DrawOp op;
        op.color = shape->penColor;
        op.penWidth = shape->penWidth;
        op.brush = shape->brush;
        auto line = [&](QPointF a, QPointF b) {
            op.type = DrawOp::Line;
            op.rect = QRectF(a, b);
            page->ops.append(op);
        };
        switch (shape->shape) {
        case ShapeKind::Rectangle: op.type = DrawOp::Rect; op.rect = rc; page->ops.append(op); break;
        case ShapeKind::RoundRect: op.type = DrawOp::RoundRect; op.rect = rc; page->ops.append(op); break;
        case ShapeKind::Ellipse: op.type = DrawOp::Ellipse; op.rect = rc; page->ops.append(op); break;
        case ShapeKind::HorizontalLine:
            line(QPointF(rc.left(), rc.center().y()), QPointF(rc.right(), rc.center().y()));
            break;
        case ShapeKind::VerticalLine:
            line(QPointF(rc.center().x(), rc.top()), QPointF(rc.center().x(), rc.bottom()));
            break;
        case ShapeKind::TopAndBottom:
            line(rc.topLeft(), rc.topRight());
            line(rc.bottomLeft(), rc.bottomRight());
            break;
        case ShapeKind::LeftAndRight:
            line(rc.topLeft(), rc.bottomLeft());
            line(rc.topRight(), rc.bottomRight());
            break;
        }
        // Shapes end here: onPrint, background and frame do not apply to them.
        return;
    }

    QString text = itemText(*item);
    // Called before geometry, colours and font are read, so the handler's changes show in this
    // print. They stay on the item: one left switched off is skipped by emitBand() and gets no
    // onPrint call until something else enables it.
    if (item->onPrint)
        item->onPrint(*item, text);
    if (text.contains(QLatin1Char('\r'))) // texts wrapped with CR LF break at the LF
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).remove(QLatin1Char('\r'));
    if (!item->enabled) // the handler may switch the item off for this print
        return;
    const QRectF rc = item->geometry.translated(offset);
    // Ops stand in drawing order, so the background must come before text and frame or it would be
    // drawn over them. Background and frame are emitted for an empty text too, which keeps the box
    // of an empty cell.
    if (item->background.isValid()) {
        DrawOp fill;
        fill.type = DrawOp::Fill;
        fill.rect = rc;
        fill.brush = item->background;
        page->ops.append(fill);
    }
    if (!text.isEmpty()) {
        DrawOp op;
        op.type = DrawOp::Text;
        op.rect = rc;
        op.text = text;
        op.font = fontIndex(*item);
        op.flags = int(item->alignment) | (item->wordWrap ? int(Qt::TextWordWrap) : 0);
        op.color = item->color;
        page->ops.append(op);
    }
    emitFrame(*item, rc);
}

void ReportLayout::checkGroups()
{
    if (groups.empty())
        return;
    int changed = -1;
    // Finds the outermost group whose value changed; the groups inside it start anew even if their
    // own values are equal. With region outside city, a new region reopens both and a new city
    // only the city.
    for (size_t k = 0; k < groups.size(); ++k) {
        const QVariant v = r.rowSource->value(groups[k]->groupField);
        if (firstRecord || v != groupValues.at(k)) {
            changed = int(k);
            break;
        }
    }
    if (changed < 0)
        return;
    if (!firstRecord) {
        // Footers close from the innermost group outwards, then headers open from the changed
        // group inwards, so the bands nest. Before the first record no group is open, hence no
        // footer.
        for (int k = int(groups.size()) - 1; k >= changed; --k)
            placeBand(groups[k]->groupFooter, Fit::Break);
    }
    for (int k = changed; k < int(groups.size()); ++k) {
        groupValues[k] = r.rowSource->value(groups[k]->groupField);
        placeBand(groups[k], Fit::Break);
    }
    firstRecord = false;
}

void ReportLayout::closeGroups()
{
    if (firstRecord)
        return;
    for (int k = int(groups.size()) - 1; k >= 0; --k)
        placeBand(groups[k]->groupFooter, Fit::Break);
}

void ReportLayout::run()
{
    out.page = r.page;
    // The counters still hold the values of the last pass. A row target left over would add filler
    // rows to a report whose onStartPage sets none this time.
    r.m_rowTarget = 0;
    r.m_rowCounter = 0;
    r.m_pageNumber = 0;
    r.m_column = 0;
    r.m_recordNumber = 0;
    // Read once, so all pages of this layout show the same time.
    when = r.printDateTime.isValid() ? r.printDateTime : QDateTime::currentDateTime();
    // Collected before beforePrint runs, so a band added by that handler is not part of this
    // layout. Group footers need no entry, as they are reached through their header.
    for (const auto &b : r.m_bands) {
        switch (b->kind()) {
        case BandKind::Title: title = b.get(); break;
        case BandKind::PageHeader: pageHeader = b.get(); break;
        case BandKind::ColumnHeader: columnHeader = b.get(); break;
        case BandKind::Detail: detail = b.get(); break;
        case BandKind::Summary: summary = b.get(); break;
        case BandKind::PageFooter: pageFooter = b.get(); break;
        case BandKind::GroupHeader: groups.push_back(b.get()); break;
        case BandKind::GroupFooter: break;
        }
    }
    groupValues = QVariantList(qsizetype(groups.size()));

    bool print = true;
    if (r.beforePrint)
        r.beforePrint(r, print);
    if (!print)
        return;

    ReportRowSource *src = r.rowSource;
    bool hasRows = src && src->isOpen();
    if (hasRows) {
        src->first();
        hasRows = !src->eof();
    }
    // With printIfEmpty an empty report still gets a page with its title, headers and summary, but
    // no detail or filler rows, since the loop below needs at least one record.
    if (!hasRows && !r.printIfEmpty)
        return;

    newPage();
    if (hasRows) {
        for (;;) {
            // Each round handles one record or, after the last, one filler row. checkGroups()
            // comes first so that a new group's header stands above its first record. A detail
            // band that is disabled or refused by its handler makes the filler call return false,
            // which ends the loop.
            if (!src->eof()) {
                checkGroups();
                ++r.m_recordNumber;
                placeBand(detail, Fit::Break);
            } else if (!placeBand(detail, Fit::Skip, true)) {
                // No filler row ever starts a new page: a target above what
                // fits on the page ends the filling at the page's end.
                break;
            }
            if (!src->eof())
                src->next();
            bool go = !src->eof();
            // With a target of 10 and 7 records on the page, the source has ended but the counter
            // is 7, so filler rows follow until it reaches 10. With IsSummany they stop at 9,
            // because 9 + 1 meets the target.
            if (r.m_rowTarget != 0 && r.m_rowCounter < r.m_rowTarget) {
                go = true;
                if (r.m_rowCounter + 1 >= r.m_rowTarget && r.IsSummany && src->eof())
                    go = false;
            }
            if (!go)
                break;
        }
        closeGroups();
    }
    placeBand(summary, Fit::Break);
    finishPage(true);
}

// ---- report --------------------------------------------------------------

Report::Report(const QString &name) : name(name)
{
    font.setPointSizeF(9);
}

Report::~Report() = default;

double Report::columnWidth() const
{
    // A count below 1 is taken as one column, which keeps the division valid.
    const int n = columns < 1 ? 1 : columns;
    return (page.contentWidth() - (n - 1) * columnSpacing) / n;
}

void Report::SetPageRowCount(int rows)
{
    m_rowTarget = rows < 0 ? 0 : rows;
    m_rowCounter = 0;
}

ReportBand *Report::addBand(BandKind kind, double height)
{
    // Group bands may occur many times, so each call makes a new one. For the other kinds a second
    // call only changes the height and keeps the band's items and settings.
    if (kind != BandKind::GroupHeader && kind != BandKind::GroupFooter) {
        if (ReportBand *existing = band(kind)) {
            existing->height = height;
            return existing;
        }
    }
    m_bands.push_back(std::make_unique<ReportBand>(this, kind, height));
    return m_bands.back().get();
}

ReportBand *Report::band(BandKind kind) const
{
    for (const auto &b : m_bands)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

ReportBand *Report::addGroup(const QString &field, double headerHeight, double footerHeight)
{
    ReportBand *header = addBand(BandKind::GroupHeader, headerHeight);
    header->groupField = field;
    // The header pointer survives this second addBand(), as m_bands holds pointers to the bands,
    // not the bands themselves.
    header->groupFooter = addBand(BandKind::GroupFooter, footerHeight);
    return header;
}

int Report::prepare()
{
    bool printsPageCount = false;
    for (const auto &b : m_bands) {
        for (const auto &i : b->items()) {
            if (i->kind() == ItemKind::SysText
                && static_cast<const ReportSysText *>(i.get())->data == SysTextKind::PageCount)
                printsPageCount = true;
        }
    }
    m_totalPages = 0;
    // The page count is known only after a full layout, so a first pass is run just to count
    // pages. It walks the rows and calls the event handlers like the real pass, so handlers that
    // add up totals must start again in beforePrint.
    if (printsPageCount) {
        PreparedReport counting;
        ReportLayout(*this, counting).run();
        m_totalPages = counting.pageCount();
    }
    auto result = std::make_shared<PreparedReport>();
    ReportLayout(*this, *result).run();
    m_totalPages = result->pageCount();
    m_prepared = result;
    return result->pageCount();
}

bool Report::exportPdf(const QString &path, QString *error)
{
    // Pages already laid out are used again, so later changes to the report show only after
    // prepare() or clearPrepared().
    if (!m_prepared)
        prepare();
    return ReportPainter::writePdf(*m_prepared, path, error);
}

bool Report::print(QPrinter &printer)
{
    // Checked before the layout, so an unusable printer costs no walk through the rows.
    if (!checkPrinter(printer))
        return false;
    if (!m_prepared)
        prepare();
    return ReportPainter::print(*m_prepared, printer);
}

void Report::preview()
{
    {
        QPrinter printer;
        checkPrinter(printer); // says so when the printer is broken; the preview goes on
    }
    // Pages of an earlier page-count pass are dropped: the preview event may
    // still change the margins before the preview lays the report out.
    clearPrepared();
    // No pages are kept at this point, so a handler that wants to show them has to get prepare()
    // called.
    if (onPreview) {
        onPreview(*this);
        return;
    }
    prepare();
    showPlainPreview(m_prepared, title);
}

} // namespace platform
