/*
 * Paints one page of a prepared report as a white sheet on a grey canvas inside a scroll area. The
 * scroll area keeps the report, the 1-based page number and the zoom; the canvas widget stores
 * none of them and asks its owner at each paint. Changes therefore go through the setters, which
 * resize the canvas when the sheet's size may differ, request a repaint and then emit a signal.
 */
#include "platform/report/ReportPreview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace platform {

namespace {

constexpr int kGap = 12; // grey border around the sheet, pixels

class PageView : public QWidget {
public:
    explicit PageView(ReportPreview *owner) : QWidget(owner), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), QColor(128, 128, 128));
        const auto report = m_owner->prepared();
        // A report without pages leaves the page number at 0, which would become index -1 in
        // drawPage().
        if (!report || m_owner->pageNumber() < 1)
            return;
        const double k = m_owner->pixelsPerMm();
        const QRectF sheet(kGap, kGap, report->page.pageWidth() * k, report->page.pageHeight() * k);
        p.fillRect(sheet.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(sheet, Qt::white);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        ReportPainter painter(*report);
        painter.drawPage(p, m_owner->pageNumber() - 1, k, sheet.topLeft());
    }

private:
    ReportPreview *m_owner;
};

} // namespace

ReportPreview::ReportPreview(QWidget *parent) : QScrollArea(parent)
{
    m_view = new PageView(this);
    setWidget(m_view);
    // The canvas keeps the size updatePageSize() gives it, so scroll bars appear once it outgrows
    // the viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    updatePageSize();
}

void ReportPreview::setPrepared(std::shared_ptr<const PreparedReport> report)
{
    m_report = std::move(report);
    m_page = pageCount() > 0 ? 1 : 0;
    updatePageSize();
    m_view->update();
    // Emitted even when the number stays 1, since the page now belongs to another report.
    emit pageChanged(m_page);
}

void ReportPreview::setPageNumber(int page)
{
    if (page < 1 || page > pageCount() || page == m_page)
        return;
    m_page = page;
    verticalScrollBar()->setValue(0);
    m_view->update();
    emit pageChanged(m_page);
}

void ReportPreview::setZoom(int percent)
{
    // Bounded before the comparison, so asking for 5000 while at 1000 changes nothing and emits
    // nothing.
    percent = qBound(1, percent, 1000);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    updatePageSize();
    m_view->update();
    emit zoomChanged(m_zoom);
}

void ReportPreview::zoomToFit()
{
    if (!m_report)
        return;
    const double k100 = logicalDpiX() / 25.4;
    const QSize area = viewport()->size() - QSize(2 * kGap + 4, 2 * kGap + 4);
    const double zw = area.width() / (m_report->page.pageWidth() * k100);
    const double zh = area.height() / (m_report->page.pageHeight() * k100);
    // Rounded down so the sheet can't outgrow the area. At 96 dpi a 210 x 297 mm page is about 794
    // x 1123 pixels; in a 600 x 800 area the ratios are 0.756 and 0.713, giving 71 percent.
    setZoom(int(std::floor(qMin(zw, zh) * 100.0)));
}

double ReportPreview::pixelsPerMm() const
{
    return m_zoom / 100.0 * logicalDpiX() / 25.4;
}

void ReportPreview::updatePageSize()
{
    if (!m_report) {
        m_view->resize(1, 1);
        return;
    }
    const double k = pixelsPerMm();
    // The 4 extra pixels leave room for the shadow, which is drawn 3 pixels right of and below the
    // sheet.
    m_view->resize(int(std::ceil(m_report->page.pageWidth() * k)) + 2 * kGap + 4,
                   int(std::ceil(m_report->page.pageHeight() * k)) + 2 * kGap + 4);
}

void showPlainPreview(std::shared_ptr<const PreparedReport> report, const QString &title)
{
    auto *window = new QWidget(nullptr, Qt::Window);
    // The window has no parent, so closing it is what frees it, together with the preview and its
    // share of the report.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *preview = new ReportPreview(window);
    layout->addWidget(preview);
    preview->setPrepared(std::move(report));
    window->resize(900, 700);
    window->show();
}

} // namespace platform
