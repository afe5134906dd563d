#pragma once
// The preview control: shows one page of a prepared report at a zoom, with
// page navigation. The page is painted by the same code that prints it.

#include "platform/report/PreparedReport.h"

#include <QScrollArea>
#include <memory>

namespace platform {

class ReportPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget *parent = nullptr);

    void setPrepared(std::shared_ptr<const PreparedReport> report);
    std::shared_ptr<const PreparedReport> prepared() const { return m_report; }

    int pageCount() const { return m_report ? m_report->pageCount() : 0; }
    // 1-based; 0 while nothing is shown.
    int pageNumber() const { return m_page; }
    // Numbers outside 1 to the page count are ignored.
    void setPageNumber(int page);

    // Percent of the page's real size; kept between 1 and 1000.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // The zoom at which the whole page fits the visible area.
    void zoomToFit();

    // Screen pixels per millimetre at the current zoom.
    double pixelsPerMm() const;

signals:
    void pageChanged(int page);
    void zoomChanged(int percent);

private:
    void updatePageSize();

    std::shared_ptr<const PreparedReport> m_report;
    QWidget *m_view = nullptr;
    int m_page = 0;
    int m_zoom = 100;
};

// A plain preview window for a report whose preview event shows none.
void showPlainPreview(std::shared_ptr<const PreparedReport> report, const QString &title);

} // namespace platform
