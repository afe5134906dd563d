/*
 * Changes the paper of the template in the live editor while the dialog is open, and its margins
 * only after confirmation. The constructor records the editor's paper and page size,
 * ApplyPaperChoice alters editor and printer at once, and CancelClick uses the record to put them
 * back. ShowMarginkForm runs the dialog and takes the margins from the boxes when it was accepted.
 */
#include "reports/TMarginkForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Money.h"
#include "core/QZEdits.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/ReportRunTime.h"
#include "reports/TReportControl.h"
#include "reports/TSetPrintPaperForm.h"
#include "ui_MarginkForm.h"

#include <QPageSetupDialog>
#include <QPrinter>

namespace {

// Page pixels for one millimetre, different across and down: 210 mm becomes 758 pixels wide and
// 297 mm becomes 1037 pixels high.
constexpr double kPixelsPerMmX = 3.6095238;
constexpr double kPixelsPerMmY = 3.49158249158;

} // namespace

TMarginkForm::TMarginkForm(QWidget *designer, FromDefinition tag, TReportControl *editor,
                           std::function<void()> fitZoom)
    : TLudrixForm(designer, tag), ui(std::make_unique<Ui::TMarginkForm>()), m_editor(editor),
      m_fitZoom(std::move(fitZoom))
{
    ui->setupUi(this);
    TakePageControls(ui.get());
    // Both values must be recorded before a paper choice can change the editor, as CancelClick has
    // no other source for them.
    m_paper = reports::PaperOf(m_editor->Page);
    m_rememberedPage = m_editor->RememberedPageSize();
    reports::ShowPageOf(m_editor, marginBoxes());

    connect(ui->Button_Setup, &QPushButton::clicked, this, [this] { SetupClick(); });
    connect(ui->Button_Ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(ui->Button_Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

TMarginkForm::~TMarginkForm() = default;


void TMarginkForm::SetupClick()
{
    ApplyPaperChoice(qz::SelectQueryOption2(QStringLiteral("设置自定义纸张大小"), QStringLiteral("设置标准纸张大小"),
                                            QStringLiteral("设置选择窗口")));
}

void TMarginkForm::ApplyPaperChoice(int choice)
{
    // This is a reference into the editor, so the assignments below change its template at once,
    // without waiting for OK.
    TReportPageSettings &page = m_editor->Page;
    if (choice == 1) {
        TSetPrintPaperForm paper(this);
        // The boxes work in whole millimetres: a page 758 pixels wide shows as 210, and confirming
        // 210 gives 758 again.
        paper.widthEdit()->setText(QString::number(qz::roundHalfEven(page.PageWidth / kPixelsPerMmX)));
        paper.heightEdit()->setText(QString::number(qz::roundHalfEven(page.PageHeight / kPixelsPerMmY)));
        if (platform::DialogPresenter::current().execDialog(&paper) != QDialog::Accepted)
            return;
        const double width = qz::MoneyToFloat(paper.widthEdit()->text());
        const double height = qz::MoneyToFloat(paper.heightEdit()->text());
        m_editor->SetPageSize(qz::roundHalfEven(width * kPixelsPerMmX), qz::roundHalfEven(height * kPixelsPerMmY));
        if (m_fitZoom)
            m_fitZoom();
        const TPrinterDevMode mode = TReportRunTime::PrinterDevMode();
        page.PaperSize = 256;
        page.Orientation = 1;
        page.PaperLength = mode.PaperLength;
        page.PaperWidth = mode.PaperWidth;
    } else if (choice == 2) {
        QPageSetupDialog dialog(&TReportRunTime::ApplicationPrinter(), this);
        platform::DialogPresenter::current().execDialog(&dialog);
        // The page's paper settings and its pixel size are both taken from the printer's current
        // state, so the two describe the same paper. The zoom is fitted afterwards because it
        // depends on the new size.
        reports::KeepPaper(page, TReportRunTime::PrinterDevMode());
        reports::FitPageToApplicationPrinter(m_editor);
        if (m_fitZoom)
            m_fitZoom();
    }
}

void TMarginkForm::CancelClick()
{
    // A paper length of 0 means that no paper was recorded with a length; editor and printer are
    // then left as they are. Otherwise paper, printer and page size are put back before the zoom
    // is fitted to the restored page.
    if (m_paper.PaperLength != 0) {
        reports::KeepPaper(m_editor->Page, m_paper);
        TReportRunTime::SetPrinterDevMode(m_paper);
        m_editor->SetPageSize(m_rememberedPage.width(), m_rememberedPage.height());
        if (m_fitZoom)
            m_fitZoom();
    }
    reject();
}

int ShowMarginkForm(QWidget *designer, TReportControl *editor, std::function<void()> fitZoom)
{
    TMarginkForm form(designer, TLudrixForm::FromDefinition{}, editor, std::move(fitZoom));
    if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
        return 2;
    // The boxes belong to the form, so they are read while it still exists. Any result other than
    // acceptance has returned 2 above, with the margins untouched.
    reports::TakeMargins(editor, form.marginBoxes());
    return 1;
}
