#pragma once
// Banded reports: a report walks a row source and prints its bands (title,
// page header, column header, group headers and footers, detail, summary,
// page footer) into pages. Bands hold labels, data texts, system texts and
// shapes placed in millimetres. The layout runs once into a PreparedReport;
// the same pages are then painted on screen, printer or PDF.
//
// Pre-printed-form reports set a row target per page (SetPageRowCount, from
// the start-page event): when the data ends on a page holding fewer detail
// rows than the target, the detail band prints again as empty ruled rows
// until the page holds the target, or one row less with IsSummany so that
// the summary band still fits.
//
// Page columns (columns > 1): the column header, group and detail bands
// flow down the first column, then the next, each column columnWidth()
// wide; title, page header, summary and page footer span the page. In such
// a report the row target counts the rows of a column: a column that holds
// the target rows ends there, and filler rows pad the last column.

#include "platform/report/PageSetup.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportRowSource.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace platform {

class Report;
class ReportBand;

enum class ItemKind { Label, DataText, SysText, Shape };
enum class SysTextKind { PageNumber, PageCount, Date, Time, DateTime, DetailNumber, ReportTitle };
enum class ShapeKind { Rectangle, RoundRect, Ellipse, HorizontalLine, VerticalLine, TopAndBottom, LeftAndRight };

// Edges of an item's frame.
enum FrameEdge { FrameNone = 0, FrameTop = 1, FrameBottom = 2, FrameLeft = 4, FrameRight = 8, FrameAll = 15 };

class ReportItem {
public:
    virtual ~ReportItem() = default;
    ItemKind kind() const { return m_kind; }
    ReportBand *band() const { return m_band; }

    QString name;
    QRectF geometry;          // mm, from the band's top left corner
    bool enabled = true;      // false: not printed
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    QColor color = Qt::black;
    QColor background;        // invalid: transparent
    int frame = FrameNone;    // FrameEdge bits
    double frameWidth = 0.2;  // mm
    QColor frameColor = Qt::black;
    // Called with the text about to print; the handler may change it (and
    // the item's font or geometry for this print).
    std::function<void(ReportItem &item, QString &text)> onPrint;

protected:
    ReportItem(ItemKind kind, ReportBand *band) : m_kind(kind), m_band(band) {}

private:
    ItemKind m_kind;
    ReportBand *m_band;
};

class ReportLabel : public ReportItem {
public:
    explicit ReportLabel(ReportBand *band) : ReportItem(ItemKind::Label, band) {}
    QString caption;
};

// The value of a field of the current row. Without a source of its own it
// reads the report's row source.
class ReportDataText : public ReportItem {
public:
    explicit ReportDataText(ReportBand *band) : ReportItem(ItemKind::DataText, band) {}
    QString field;
    QString displayFormat;    // see DisplayFormat.h; empty: the source's display text
    ReportRowSource *source = nullptr;
};

// Page number, page count, print date and time, the number of the record
// being printed, the report title; `text` is put in front.
class ReportSysText : public ReportItem {
public:
    explicit ReportSysText(ReportBand *band) : ReportItem(ItemKind::SysText, band) {}
    SysTextKind data = SysTextKind::PageNumber;
    QString text;
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    QString timeFormat = QStringLiteral("hh:mm:ss");
};

class ReportShape : public ReportItem {
public:
    explicit ReportShape(ReportBand *band) : ReportItem(ItemKind::Shape, band) {}
    ShapeKind shape = ShapeKind::Rectangle;
    double penWidth = 0.2;    // mm
    QColor penColor = Qt::black;
    QColor brush;             // invalid: not filled
};

class ReportBand {
public:
    ReportBand(Report *report, BandKind kind, double bandHeight) : height(bandHeight), m_report(report), m_kind(kind) {}
    ReportBand(const ReportBand &) = delete;
    ReportBand &operator=(const ReportBand &) = delete;

    Report *report() const { return m_report; }
    BandKind kind() const { return m_kind; }

    QString name;
    double height;            // mm
    bool enabled = true;
    // Called before each print of the band; clearing `print` skips it.
    std::function<void(ReportBand &band, bool &print)> beforePrint;

    // Group header only: the field whose change starts a group, and the
    // footer band closing it.
    QString groupField;
    ReportBand *groupFooter = nullptr;

    // Items in control order; the band owns them. New items take the
    // report's font.
    ReportLabel *addLabel(const QString &caption, const QRectF &geometry);
    ReportDataText *addDataText(const QString &field, const QRectF &geometry, const QString &displayFormat = {});
    ReportSysText *addSysText(SysTextKind data, const QRectF &geometry, const QString &text = {});
    ReportShape *addShape(ShapeKind shape, const QRectF &geometry);
    const std::vector<std::unique_ptr<ReportItem>> &items() const { return m_items; }
    ReportItem *item(const QString &name) const;

private:
    template <class T> T *add(const QRectF &geometry);

    Report *m_report;
    BandKind m_kind;
    std::vector<std::unique_ptr<ReportItem>> m_items;
};

class Report {
public:
    explicit Report(const QString &name = {});
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;
    virtual ~Report();

    QString name;             // the report's component name ("RepUser")
    QString title;
    PageSetup page;
    QFont font;               // taken by new items
    ReportRowSource *rowSource = nullptr;
    bool printIfEmpty = true;
    bool printPageHeaderOnFirstPage = true;
    bool printPageFooterOnLastPage = true;
    // The date and time the system texts print; the current ones when null.
    QDateTime printDateTime;

    // Page columns and the space between them (mm).
    int columns = 1;
    double columnSpacing = 0;
    double columnWidth() const;

    // Leaves one row of the last page free for the summary band.
    bool IsSummany = false;
    // Detail rows wanted on each page from now on (0: no filler rows); the
    // row counter starts again at 0. Called from onStartPage.
    void SetPageRowCount(int rows);
    int pageRowTarget() const { return m_rowTarget; }
    int pageRowCounter() const { return m_rowCounter; }

    // Events. beforePrint runs once at the start of each layout (clearing
    // `print` produces no pages), onStartPage at every new page before its
    // header, onPreview when the report is previewed (it shows the preview
    // window; without it a plain preview window opens).
    std::function<void(Report &report, bool &print)> beforePrint;
    std::function<void(Report &report)> onStartPage;
    std::function<void(Report &report)> onPreview;

    // Bands. Title, page header, column header, detail, summary and page
    // footer are one each (adding again returns the existing one); groups
    // nest in the order added, the first outermost.
    ReportBand *addBand(BandKind kind, double height);
    ReportBand *band(BandKind kind) const;
    ReportBand *addGroup(const QString &field, double headerHeight, double footerHeight = 0);
    const std::vector<std::unique_ptr<ReportBand>> &bands() const { return m_bands; }

    // While laying out: the page being filled (1-based), the number of
    // records printed so far (the current one included in the detail band),
    // and the page count (known in the second pass of a report that prints
    // it, else 0).
    int pageNumber() const { return m_pageNumber; }
    // The page column being filled (0-based).
    int columnNumber() const { return m_column; }
    int recordNumber() const { return m_recordNumber; }
    int totalPages() const { return m_totalPages; }

    // Lays the report out and keeps the pages; returns the page count. A
    // report that prints its page count is laid out twice.
    int prepare();
    std::shared_ptr<const PreparedReport> prepared() const { return m_prepared; }
    void clearPrepared() { m_prepared.reset(); }
    int pageCount() const { return m_prepared ? m_prepared->pageCount() : 0; }

    // Prepares (when not prepared yet) and writes the pages to a PDF file.
    bool exportPdf(const QString &path, QString *error = nullptr);
    // Checks the printer, prepares when needed and prints. False when the
    // printer is not usable or printing could not start.
    bool print(QPrinter &printer);
    // Checks the default printer and hands over to onPreview, which shows
    // the preview window and lays the report out there (binding it); without
    // onPreview the report is laid out and shown in a plain preview window.
    void preview();

private:
    friend class ReportLayout;
    std::vector<std::unique_ptr<ReportBand>> m_bands;
    std::shared_ptr<const PreparedReport> m_prepared;
    int m_rowTarget = 0;
    int m_rowCounter = 0;
    int m_pageNumber = 0;
    int m_column = 0;
    int m_recordNumber = 0;
    int m_totalPages = 0;
};

} // namespace platform
