/*
 * Loads a template into a hidden control, lets the user change its margins and paper, and on OK
 * writes it back. The open methods decide where the result goes: a file name is kept for a
 * template file, while a stream leaves the name empty and the result goes to m_stream. The
 * printer's paper reaches the template only on OK.
 */
#include "reports/TMarginForm.h"

#include "platform/ui/DialogPresenter.h"
#include "reports/ReportRunTime.h"
#include "reports/TReportControl.h"
#include "ui_MarginForm.h"

#include <QBuffer>
#include <QPageSetupDialog>
#include <QPrinter>

#include <memory>

TMarginForm::TMarginForm(QWidget *owner, FromDefinition tag)
    : TLudrixForm(owner, tag), ui(std::make_unique<Ui::TMarginForm>())
{
    ui->setupUi(this);
    TakePageControls(ui.get());
    ui->ReportControl1->hide();
    connect(ui->Button_Setup, &QPushButton::clicked, this, [this] { SetupClick(); });
    connect(ui->Button_Ok, &QPushButton::clicked, this, [this] { OkClick(); });
    // A printer set-up confirmed earlier in this dialog has already set the flag, so Cancel clears
    // it before closing.
    connect(ui->Button_Cancel, &QPushButton::clicked, this, [this] {
        m_changed = false;
        reject();
    });
}

TMarginForm::~TMarginForm() = default;

TReportControl *TMarginForm::ReportControl1() const { return ui->ReportControl1; }

bool TMarginForm::OpenFile(const QString &fileName)
{
    m_fileName = fileName;
    m_changed = false;
    if (!ui->ReportControl1->ReadTemplateFile(fileName))
        return false;
    takeTemplateSettings();
    return true;
}

bool TMarginForm::OpenStream(const QByteArray &stream)
{
    // The empty name is what later sends OkClick to m_stream instead of a file. Clearing the
    // stream as well keeps an earlier result from being taken for this template's.
    m_fileName.clear();
    m_stream.clear();
    m_changed = false;
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    if (!ui->ReportControl1->ReadTemplate(buffer, 0))
        return false;
    takeTemplateSettings();
    return true;
}

void TMarginForm::takeTemplateSettings()
{
    reports::ShowPageOf(ui->ReportControl1, marginBoxes());
}

void TMarginForm::SetupClick()
{
    // The dialog works directly on the application's printer; the control is not touched until
    // OkClick.
    QPageSetupDialog dialog(&TReportRunTime::ApplicationPrinter(), this);
    m_changed = platform::DialogPresenter::current().execDialog(&dialog) == QDialog::Accepted;
}

void TMarginForm::OkClick()
{
    TReportControl *control = ui->ReportControl1;
    // The page takes the paper now chosen for the printer, and the template
    // keeps that paper's code and orientation with it, so that printing
    // does not set the printer back to the old paper.
    reports::FitPageToApplicationPrinter(control);
    // Without a printer the template keeps the paper settings it was read with.
    if (TReportRunTime::PrinterInstalled())
        reports::KeepPaper(control->Page, TReportRunTime::PrinterDevMode());
    reports::TakeMargins(control, marginBoxes());
    if (!m_fileName.isEmpty()) {
        control->WriteTemplateFile(m_fileName);
    } else {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        control->WriteTemplate(buffer, 0);
        m_stream = buffer.data();
    }
    // The control is emptied once the template is written, so after acceptance the result is found
    // only in the file or in Stream().
    control->ClearGrid();
    m_changed = true;
    accept();
}

TMarginForm *ShowMarginForm(QWidget *owner, const QString &fileName)
{
    // The unique_ptr deletes the dialog when opening fails or throws. On success release() hands
    // it to the caller, and the owner, if there is one, remains its Qt parent.
    auto dialog = std::make_unique<TMarginForm>(owner, TLudrixForm::FromDefinition{});
    if (!dialog->OpenFile(fileName))
        return nullptr;
    return dialog.release();
}

TMarginForm *ShowMarginStreamForm(QWidget *owner, const QByteArray &stream)
{
    auto dialog = std::make_unique<TMarginForm>(owner, TLudrixForm::FromDefinition{});
    if (!dialog->OpenStream(stream))
        return nullptr;
    return dialog.release();
}
