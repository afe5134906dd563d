/*
 * Carries the margins and paper of a template between its editor control, the four margin boxes
 * and the application's printer. A page-setup dialog calls ShowPageOf when it opens;
 * FitPageToApplicationPrinter and KeepPaper later bring the printer's choice back into the
 * template, and TakeMargins the boxes' values. The functions keep no state of their own.
 */
#include "reports/TLudrixForm.h"

#include "core/Money.h"
#include "core/QZEdits.h"
#include "platform/data/Errors.h"
#include "reports/TReportControl.h"

#include <QPrinter>
#include <QSpinBox>

TLudrixForm::TLudrixForm(QWidget *owner) : QDialog(owner)
{
    throw platform::Error(QStringLiteral("不允许调用该方法"));
}

TLudrixForm::TLudrixForm(QWidget *owner, FromDefinition) : QDialog(owner) {}

namespace reports {

void ShowPageOf(const TReportControl *editor, const MarginBoxes &boxes)
{
    const TRect margins = editor->GetMargins();
    boxes.left->setValue(margins.Left);
    boxes.top->setValue(margins.Top);
    boxes.right->setValue(margins.Right);
    boxes.bottom->setValue(margins.Bottom);
    TReportRunTime::SetPrinterDevMode(PaperOf(editor->Page));
}

void TakeMargins(TReportControl *editor, const MarginBoxes &boxes)
{
    editor->SetMargins(boxes.left->value(), boxes.top->value(), boxes.right->value(), boxes.bottom->value());
}

void FitPageToApplicationPrinter(TReportControl *editor)
{
    editor->ForgetPageSize();
    if (!TReportRunTime::PrinterInstalled()) {
        editor->FitPageToPrinter();
        return;
    }
    QPrinter &printer = TReportRunTime::ApplicationPrinter();
    // The resolution is a divisor below, so a reported 0 is raised to 1.
    const int res = qMax(1, printer.resolution());
    const QRect paint = printer.pageLayout().paintRectPixels(res);
    // Printer pixels become inches, then screen pixels: at 600 dpi a printable width of 4800 is 8
    // inches, or 768 pixels on a 96 dpi screen. The printable area counts, not the whole sheet.
    editor->SetPageSize(qz::truncHalfUp(double(paint.width()) / res * qz::screenDpiX()),
                        qz::truncHalfUp(double(paint.height()) / res * qz::screenDpiY()));
}

TPrinterDevMode PaperOf(const TReportPageSettings &page)
{
    return {page.PaperSize, page.Orientation, page.PaperLength, page.PaperWidth};
}

void KeepPaper(TReportPageSettings &page, const TPrinterDevMode &paper)
{
    page.PaperSize = paper.PaperSize;
    page.Orientation = paper.Orientation;
    page.PaperLength = paper.PaperLength;
    page.PaperWidth = paper.PaperWidth;
}

} // namespace reports
