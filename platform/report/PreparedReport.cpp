/*
 * Draws the finished pages of a report onto a painter, a PDF file or a printer. writePdf() and
 * print() set up the device and hand it to drawAllPages(), which derives the scale from the
 * resolution and calls drawPage() for each page. drawPage() turns millimetres into device pixels
 * and takes its fonts from a list kept for the current scale.
 */
#include "platform/report/PreparedReport.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

namespace platform {

QStringList PreparedReport::pageTexts(int pageIndex) const
{
    QStringList out;
    if (pageIndex < 0 || pageIndex >= pages.size())
        return out;
    for (const DrawOp &op : pages.at(pageIndex).ops)
        if (op.type == DrawOp::Text)
            out << op.text;
    return out;
}

QFont reportTextFont(const QFont &font)
{
    QFont f = font;
    // Adds to the strategy flags the font already has rather than replacing them.
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    return f;
}

const QFont &ReportPainter::scaledFont(int index, double pixelsPerMm)
{
    // The list is rebuilt only when the scale changes, in the order of m_report.fonts, so an
    // operation's font index fits both. A returned reference into it lasts until the next rebuild.
    if (pixelsPerMm != m_scaledFor) {
        m_scaled.clear();
        m_scaledFor = pixelsPerMm;
        for (const QFont &f : m_report.fonts) {
            QFont s = reportTextFont(f);
            double points = f.pointSizeF();
            // A font set in pixels has no point size and reports -1. Its pixels are taken at 96 to
            // the inch: 16 become 12 points.
            if (points <= 0)
                points = f.pixelSize() * 72.0 / 96.0;
            // Points become millimetres, then pixels: 10 points are 3.53 mm, which at 600 dpi
            // (23.62 pixels per mm) gives 83. The minimum of 1 is needed because Qt refuses a
            // pixel size of zero.
            s.setPixelSize(qMax(1, int(std::lround(points * 25.4 / 72.0 * pixelsPerMm))));
            m_scaled.append(s);
        }
    }
    static const QFont fallback;
    if (index < 0 || index >= m_scaled.size())
        return fallback;
    return m_scaled.at(index);
}

// An index outside the report draws nothing. The origin is already in device pixels and is not
// scaled. The painter's font and pen are left as the last operations set them.
void ReportPainter::drawPage(QPainter &painter, int pageIndex, double pixelsPerMm, QPointF origin)
{
    if (pageIndex < 0 || pageIndex >= m_report.pages.size())
        return;
    const double k = pixelsPerMm;
    auto px = [&](const QRectF &r) {
        return QRectF(origin.x() + r.x() * k, origin.y() + r.y() * k, r.width() * k, r.height() * k);
    };
    auto pt = [&](QPointF p) { return QPointF(origin.x() + p.x() * k, origin.y() + p.y() * k); };

    int currentFont = -1;
    QColor currentPen;
    double currentWidth = -1;
    auto usePen = [&](const QColor &color, double widthMm) {
        if (color == currentPen && widthMm == currentWidth)
            return;
        double w = widthMm * k;
        QPen pen(color);
        // Qt draws a pen of width 0 one pixel wide at any scale.
        pen.setWidthF(w < 1.0 ? 0.0 : w); // thin lines stay one device pixel wide
        painter.setPen(pen);
        currentPen = color;
        currentWidth = widthMm;
    };

    for (const DrawOp &op : m_report.pages.at(pageIndex).ops) {
        switch (op.type) {
        case DrawOp::Text:
            if (op.font != currentFont) {
                painter.setFont(scaledFont(op.font, k));
                currentFont = op.font;
            }
            if (op.color != currentPen || currentWidth != -2) {
                painter.setPen(op.color);
                currentPen = op.color;
                // With this mark, a shape of the same colour after a text still sets its own pen
                // width.
                currentWidth = -2; // a text pen; shapes set their own
            }
            painter.drawText(px(op.rect), op.flags, op.text);
            break;
        case DrawOp::Fill:
            painter.fillRect(px(op.rect), op.brush);
            break;
        case DrawOp::Rect:
        case DrawOp::RoundRect:
        case DrawOp::Ellipse:
            usePen(op.color, op.penWidth);
            // An invalid brush colour means outline only.
            painter.setBrush(op.brush.isValid() ? QBrush(op.brush) : QBrush(Qt::NoBrush));
            if (op.type == DrawOp::Rect)
                painter.drawRect(px(op.rect));
            else if (op.type == DrawOp::RoundRect)
                painter.drawRoundedRect(px(op.rect), 2.0 * k, 2.0 * k);
            else
                painter.drawEllipse(px(op.rect));
            painter.setBrush(Qt::NoBrush);
            break;
        case DrawOp::Line:
            usePen(op.color, op.penWidth);
            // The rectangle holds the line's two ends, so zero height gives a level line.
            painter.drawLine(pt(op.rect.topLeft()), pt(op.rect.bottomRight()));
            break;
        }
    }
}

bool ReportPainter::writePdf(const PreparedReport &report, const QString &path, QString *error)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(report.page.pageLayout());
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    ReportPainter(report).drawAllPages(painter, writer, writer.resolution());
    // The painter must finish the document before the file is looked for.
    painter.end();
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

void ReportPainter::drawAllPages(QPainter &painter, QPagedPaintDevice &device, int resolution)
{
    const double k = resolution / 25.4;
    for (int i = 0; i < m_report.pageCount(); ++i) {
        // The device starts on its first page; asking for one before page 0 would leave a blank
        // sheet in front.
        if (i > 0)
            device.newPage();
        drawPage(painter, i, k);
    }
}

bool ReportPainter::print(const PreparedReport &report, QPrinter &printer)
{
    // Puts the origin at the sheet's corner instead of the printable area's, as the report's
    // positions include the margins.
    printer.setFullPage(true);
    printer.setPageLayout(report.page.pageLayout());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    ReportPainter(report).drawAllPages(painter, printer, printer.resolution());
    return painter.end();
}

} // namespace platform
