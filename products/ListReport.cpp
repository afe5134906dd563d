/*
 * Lays out the page header and footer of a list print and shows the finished report in a preview
 * window. The header and footer methods add bands to the report, so they are called before
 * PreviewRowsReport prepares it. That function then passes the report's ownership to the window,
 * and the report lives until the window is destroyed.
 */
#include "products/ListReport.h"

#include "core/Globals.h"
#include "reports/QZExcel.h"
#include "shell/forms/TQZChild.h"
#include "shell/print/PrevForm.h"

#include <QPushButton>

namespace products {

RowsReport::RowsReport(const QString &name, platform::DataSet *dataSet, const QString &title)
    : records::ListReport(name, dataSet, title, platform::PageOrientation::Portrait, 10)
{
}

platform::ReportBand *RowsReport::addTitleHeader(const QString &companyLabel, int points)
{
    platform::ReportBand *header = addBand(platform::BandKind::PageHeader, 30);
    auto *reportTitle = header->addSysText(platform::SysTextKind::ReportTitle, QRectF(0, 0, 190, 10));
    reportTitle->alignment = Qt::AlignCenter;
    reportTitle->font = shell::songFont(14);
    auto *company = header->addLabel(qz::CurrentCompanyName, QRectF(0, 12, 190, 7));
    company->name = companyLabel;
    company->font = shell::songFont(points);
    return header;
}

void RowsReport::addPageFooter(const QString &dateLabel)
{
    using platform::SysTextKind;
    platform::ReportBand *footer = addBand(platform::BandKind::PageFooter, 8);
    QFont small = shell::songFont(9);
    auto add = [&](platform::ReportItem *item) { item->font = small; };
    // From left to right: the page count, the page number, and the date set right-aligned against
    // the edge at 120 + 70 = 190, the width of the header.
    add(footer->addSysText(SysTextKind::PageCount, QRectF(0, 1, 25, 6), QStringLiteral("共")));
    add(footer->addLabel(QStringLiteral("页"), QRectF(25, 1, 8, 6)));
    add(footer->addSysText(SysTextKind::PageNumber, QRectF(40, 1, 25, 6), QStringLiteral("第")));
    add(footer->addLabel(QStringLiteral("页"), QRectF(65, 1, 8, 6)));
    auto *date = footer->addSysText(SysTextKind::Date, QRectF(120, 1, 70, 6), QStringLiteral("打印日期:"));
    date->name = dateLabel;
    date->font = small;
    date->alignment = Qt::AlignRight | Qt::AlignVCenter;
}

void PreviewRowsReport(QWidget *owner, std::unique_ptr<RowsReport> report,
                       const std::function<void(TPrevForm &)> &excel)
{
    report->prepare();
    // Kept because release() below empties the unique_ptr while the report is still needed.
    RowsReport *raw = report.get();
    auto *form = new TPrevForm(owner);
    // Closing the window deletes it, and that in turn sets off the report's deletion below.
    form->setAttribute(Qt::WA_DeleteOnClose);
    PrevForm = form;
    // From here the connection owns the report. The signal comes after TPrevForm's own destructor
    // has run, so the report outlives the window's use of it.
    QObject::connect(form, &QObject::destroyed, [r = report.release()] { delete r; });
    // The callback sees a prepared report's window, but a DataSet or ReportName it sets on QZExcel
    // is replaced by the two lines below.
    excel(*form);
    // Points into the report itself, so it is valid just as long as the report is.
    form->QZExcel->DataSet = &raw->rows;
    form->QZExcel->ReportName = raw->title;
    form->Button_Excel->setVisible(true);
    form->bindReport(raw);
    form->show();
}

} // namespace products
