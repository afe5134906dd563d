#pragma once
// A report laid out into pages: what each page draws, in millimetres from
// the sheet's top left corner. The same drawing code paints a page on the
// screen, a printer and a PDF file.

#include "platform/report/PageSetup.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace platform {

enum class BandKind { Title, PageHeader, ColumnHeader, Detail, GroupHeader, GroupFooter, Summary, PageFooter };

// One drawing step of a page.
struct DrawOp {
    enum Type : quint8 { Text, Fill, Rect, RoundRect, Ellipse, Line };
    Type type = Text;
    QRectF rect;            // mm; a line runs from rect.topLeft() to rect.bottomRight()
    QString text;
    int font = 0;           // index into PreparedReport::fonts
    int flags = 0;          // Qt alignment and text flags
    QColor color = Qt::black;
    QColor brush;           // fill of shapes; invalid = none
    double penWidth = 0.2;  // mm
};

// A band as it was placed on a page.
struct PlacedBand {
    BandKind kind = BandKind::Detail;
    QString name;
    double top = 0;         // mm from the sheet's top edge
    double height = 0;
    bool filler = false;    // a detail row printed after the data ended
    int firstOp = 0;
    int opCount = 0;
};

struct ReportPage {
    QList<DrawOp> ops;
    QList<PlacedBand> bands;
    int dataRows = 0;       // detail bands of records on this page
    int fillerRows = 0;     // detail bands printed after the data ended
};

struct PreparedReport {
    PageSetup page;
    QList<QFont> fonts;     // the fonts the ops use, sizes in points
    QList<ReportPage> pages;

    int pageCount() const { return int(pages.size()); }
    // All texts of a page in drawing order (tests, searches).
    QStringList pageTexts(int pageIndex) const;
};

// The font a report's texts are laid out and drawn with, on the screen, a
// printer and in a PDF: `font` shaped only where its script needs shaping.
// A PDF file tells each glyph's character through the face's character map
// alone, so a glyph the shaper put in its place (the alternate digits the
// CJK faces take after a letter, the ligatures of "fi" or "ffi") would draw
// right and read back as nothing or as another character.
QFont reportTextFont(const QFont &font);

// Paints the prepared pages. The scale is device pixels per millimetre; the
// origin is where the sheet's top left corner lands.
class ReportPainter {
public:
    explicit ReportPainter(const PreparedReport &report) : m_report(report) {}

    void drawPage(QPainter &painter, int pageIndex, double pixelsPerMm, QPointF origin = {});
    // Draws every page, each on a new page of `device` (dots per inch `resolution`).
    void drawAllPages(QPainter &painter, QPagedPaintDevice &device, int resolution);

    // Writes every page to a PDF file. False with a reason when the file
    // cannot be written.
    static bool writePdf(const PreparedReport &report, const QString &path, QString *error = nullptr);
    // Sends the pages to a printer set to the report's paper, full page.
    // False when printing could not start.
    static bool print(const PreparedReport &report, QPrinter &printer);

private:
    const QFont &scaledFont(int index, double pixelsPerMm);

    const PreparedReport &m_report;
    QList<QFont> m_scaled;
    double m_scaledFor = -1;
};

} // namespace platform
