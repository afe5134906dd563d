#pragma once
// Base of the page-setup dialogs. The ordinary constructor with an owner is
// refused ("不允许调用该方法"); the dialogs are made with the constructor that
// takes FromDefinition, which builds them from their form definition.

#include "reports/ReportRunTime.h"

#include <QDialog>

class QSpinBox;
class TReportControl;
struct TReportPageSettings;

class TLudrixForm : public QDialog {
    Q_OBJECT
public:
    struct FromDefinition {};

    // Refused: throws platform::Error "不允许调用该方法".
    explicit TLudrixForm(QWidget *owner);
    TLudrixForm(QWidget *owner, FromDefinition);
};

// The steps the page-setup dialogs share.
namespace reports {

// The four margin boxes of a page-setup dialog.
struct MarginBoxes {
    QSpinBox *left;
    QSpinBox *top;
    QSpinBox *right;
    QSpinBox *bottom;
};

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
