#pragma once
// Base of the page-setup dialogs. The ordinary constructor with an owner is
// refused ("不允许调用该方法"); the dialogs are made with the constructor that
// takes FromDefinition, which builds them from their form definition.

#include "reports/ReportRunTime.h"

#include <QDialog>

class QPushButton;
class QSpinBox;
class TReportControl;
struct TReportPageSettings;

namespace reports {

// The four margin boxes of a page-setup dialog.
struct MarginBoxes {
    QSpinBox *left = nullptr;
    QSpinBox *top = nullptr;
    QSpinBox *right = nullptr;
    QSpinBox *bottom = nullptr;
};

} // namespace reports

class TLudrixForm : public QDialog {
    Q_OBJECT
public:
    struct FromDefinition {};

    // Refused: throws platform::Error "不允许调用该方法".
    explicit TLudrixForm(QWidget *owner);
    TLudrixForm(QWidget *owner, FromDefinition);

    // The controls every page-setup dialog has.
    QSpinBox *leftMargin() const { return m_boxes.left; }
    QSpinBox *topMargin() const { return m_boxes.top; }
    QSpinBox *rightMargin() const { return m_boxes.right; }
    QSpinBox *bottomMargin() const { return m_boxes.bottom; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *setupButton() const { return m_setup; }
    const reports::MarginBoxes &marginBoxes() const { return m_boxes; }

protected:
    // Takes those controls from the dialog's form.
    template <typename Ui> void TakePageControls(Ui *ui)
    {
        m_boxes = {.left = ui->LeftMargin, .top = ui->TopMargin, .right = ui->RightMargin, .bottom = ui->BottomMargin};
        m_ok = ui->Button_Ok;
        m_cancel = ui->Button_Cancel;
        m_setup = ui->Button_Setup;
    }

private:
    reports::MarginBoxes m_boxes;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_setup = nullptr;
};

// The steps the page-setup dialogs share.
namespace reports {

// Shows the margins of `editor` in the boxes and hands its paper to the
// application's printer.
void ShowPageOf(const TReportControl *editor, const MarginBoxes &boxes);
// Gives `editor` the margins of the boxes.
void TakeMargins(TReportControl *editor, const MarginBoxes &boxes);
// The page of the application's printer in page pixels (the paper just
// chosen), or the editor's own fit without a printer.
void FitPageToApplicationPrinter(TReportControl *editor);
// The paper a template keeps with its page, and keeping one.
TPrinterDevMode PaperOf(const TReportPageSettings &page);
void KeepPaper(TReportPageSettings &page, const TPrinterDevMode &paper);

} // namespace reports
