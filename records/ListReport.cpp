/*
 * Builds list reports over a data set and shows them in a modal preview. A caller lays out
 * captions and cells from the same column vector, adds the title and footer, and then gives the
 * report to PreviewListReport, which takes ownership. The page total is known only after a full
 * preparation, so the report is prepared once to count the pages and then handed to the preview
 * form with the count filled in. The footer band has to exist by then, and its label must carry
 * the name given in the preview settings.
 */
#include "records/ListReport.h"

#include "core/Globals.h"
#include "shell/forms/TQZChild.h"
#include "shell/print/PrevForm.h"

#include <QPushButton>

namespace records {

ListReport::ListReport(const QString &name, platform::DataSet *dataSet) : platform::Report(name), rows(dataSet)
{
    // Points at this object's own member, so the row source lives exactly as long as the report.
    rowSource = &rows;
}

ListReport::ListReport(const QString &name, platform::DataSet *dataSet, const QString &reportTitle,
                       platform::PageOrientation orientation, int fontPoints)
    : ListReport(name, dataSet)
{
    title = reportTitle;
    page.paper = platform::PaperKind::A4;
    page.orientation = orientation;
    font = shell::songFont(fontPoints);
}

// Each caption is set in by 1 on both sides: a column at left 10 with width 20 gets a label from
// 11 to 29. AddColumnCells uses the same inset, which keeps cells under their captions.
void AddColumnCaptions(platform::ReportBand *header, const std::vector<ListColumn> &columns, double top)
{
    for (const ListColumn &c : columns)
        header->addLabel(QString::fromUtf8(c.caption), QRectF(c.left + 1, top, c.width - 2, 7));
}

// The returned items follow the order of `columns`, so item i belongs to column i and the caller
// can adjust it. An empty field name makes a running-number cell; the pointer itself must not be
// null.
std::vector<platform::ReportItem *> AddColumnCells(platform::ReportBand *detail,
                                                   const std::vector<ListColumn> &columns, double height)
{
    std::vector<platform::ReportItem *> cells;
    for (const ListColumn &c : columns) {
        const QRectF r(c.left + 1, 0, c.width - 2, height);
        if (*c.field)
            cells.push_back(detail->addDataText(QString::fromLatin1(c.field), r));
        else
            cells.push_back(detail->addSysText(platform::SysTextKind::DetailNumber, r));
    }
    return cells;
}

void AddReportTitle(platform::ReportBand *header, double width, const QString &companyName)
{
    auto *title = header->addSysText(platform::SysTextKind::ReportTitle, QRectF(0, 0, width, 9));
    title->alignment = Qt::AlignCenter;
    title->font = shell::songFont(14);
    // The text comes from qz::CurrentCompanyName; the companyName argument is only the name of the
    // label item.
    auto *company = header->addLabel(qz::CurrentCompanyName, QRectF(0, 11, width, 7));
    company->name = companyName;
    company->font = shell::songFont(12);
}

void AddPageCountFooter(platform::Report &report, const PageCountFooter &f)
{
    platform::ReportBand *footer = report.addBand(platform::BandKind::PageFooter, 8);
    footer->addLabel(QStringLiteral("第"), QRectF(0, 1, 6, 6));
    footer->addSysText(platform::SysTextKind::PageNumber, QRectF(6, 1, 12, 6));
    footer->addLabel(QStringLiteral("页"), QRectF(18, 1, 6, 6));
    footer->addLabel(QStringLiteral("共"), QRectF(30, 1, 6, 6));
    // Left blank here. PreviewListReport finds the label by this name and writes the total into
    // it.
    footer->addLabel(QString(), QRectF(36, 1, 12, 6))->name = f.countName;
    footer->addLabel(QStringLiteral("页"), QRectF(48, 1, 6, 6));
    auto *date = footer->addSysText(platform::SysTextKind::Date, f.dateRect, QStringLiteral("打印日期:"));
    date->name = f.dateName;
    date->alignment = Qt::AlignRight | Qt::AlignVCenter;
}

int PreviewListReport(QWidget *owner, std::unique_ptr<ListReport> report, const ListPreview &preview)
{
    // Lays out the whole report only to learn its page count.
    const int pages = report->prepare();
    // The page-count label takes the count of the first preparation.
    if (auto *count = static_cast<platform::ReportLabel *>(
            report->band(platform::BandKind::PageFooter)->item(preview.countName)))
        count->caption = QString::number(pages);
    // The pages just prepared still carry the old count label, so they are dropped before the form
    // gets the report.
    report->clearPrepared();
    // Taken before release() below empties the unique_ptr; the rest of the function works through
    // this pointer.
    ListReport *raw = report.get();
    auto *form = new TPrevForm(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    PrevForm = form;
    // The report now belongs to the form's lifetime. Qt emits destroyed from a base-class
    // destructor, after TPrevForm's own destructor has run, so the report outlives the form's
    // members that point to it.
    QObject::connect(form, &QObject::destroyed, [r = report.release()] { delete r; });
    form->Button_Excel->setVisible(true);
    form->ExcelNumberColumn = true;
    form->ExcelFields = preview.excel;
    form->QZExcel->DataSet = &raw->rows;
    form->QZExcel->ReportName = raw->title;
    form->PrepareReport(raw, 20, 20);
    form->bindReport(raw);
    // Runs after the form is set up and before it is shown, so the callback can override the
    // settings made above.
    if (preview.shown)
        preview.shown(form);
    // Modal, as every preview: the rows it shows and exports stay as they are.
    form->ShowModally();
    // Closing deletes the form, and the report with it, so after the modal call only the saved
    // count may be used.
    return pages;
}

} // namespace records
