#pragma once
// The banded list report of a window's data set and its preview: a report
// that keeps its row source with it, the pieces its lists share (a column
// table, the centred title with the company below it, the footer "第 n 页
// 共 m 页" with the print date) and the preview that shows the page count,
// exports the Excel columns and keeps the report alive while it is open.
//
//   auto report = std::make_unique<records::ListReport>(QStringLiteral("RepGiftName"), Query);
//   records::AddReportTitle(header, 190, QStringLiteral("TitleGiftName"));
//   records::AddColumnCaptions(header, columns, 22);
//   records::AddColumnCells(detail, columns, 6.5);
//   records::AddPageCountFooter(*report, {.countName = "PageGiftName", .dateName = "DateGiftName", ...});
//   records::PreviewListReport(this, std::move(report), {.countName = "PageGiftName", .excel = ...});

#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "reports/QZExcel.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TPrevForm;

namespace records {

// A report over a data set that owns its row source; with a title, an A4
// page of the orientation given and the font size of its items.
class ListReport : public platform::Report {
public:
    ListReport(const QString &name, platform::DataSet *rows);
    ListReport(const QString &name, platform::DataSet *rows, const QString &title,
               platform::PageOrientation orientation, int fontPoints);
    platform::DataSetRowSource rows;
};

// One column of a list report, in millimetres.
struct ListColumn {
    const char *field; // empty: the row number
    const char *caption;
    double left, width;
};

// The column captions of the page header at `top`, 7 mm high.
void AddColumnCaptions(platform::ReportBand *header, const std::vector<ListColumn> &columns, double top);
// One cell a column on the detail band, `height` high; the cells in the
// columns' order (the row number's is a system text).
std::vector<platform::ReportItem *> AddColumnCells(platform::ReportBand *detail,
                                                   const std::vector<ListColumn> &columns, double height);
// The report title centred at the top of the page header (14 points) and
// the company name below it (12 points) under the label name `companyName`.
void AddReportTitle(platform::ReportBand *header, double width, const QString &companyName);

struct PageCountFooter {
    QString countName; // the label that shows the page count
    QString dateName;  // the print date
    QRectF dateRect;
};
// "第 n 页 共 m 页" at the left of the page footer, the print date right
// aligned in `dateRect`.
void AddPageCountFooter(platform::Report &report, const PageCountFooter &footer);

struct ListPreview {
    QString countName;                   // the page count label of the footer
    reports::TExcelFieldArray excel;     // the export's columns
    std::function<void(TPrevForm *)> shown; // more set-up once the pages are laid out
};
// Prepares the report once for its page count, then previews it modally (margins
// applied) with the Excel export of its rows. Returns the page count.
int PreviewListReport(QWidget *owner, std::unique_ptr<ListReport> report, const ListPreview &preview);

} // namespace records
