#pragma once
// The print preview of banded reports: page navigation with the page
// counter in the status bar, zoom, printing (F11), closing (F4, Esc), the
// margins of a report kept in SYS_PRINT_TABLE (or a paper choice kept in the
// settings store) and the Excel export of the report's rows.
//
// A report's preview event creates the window, stores it in PrevForm, calls
// PrepareReport (margin mode) or sets the paper fields (paper mode), sets
// up the export when wanted, binds the report and shows the window; the
// window deletes itself when closed.

#include "reports/QZExcel.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QPrinter;
class QPushButton;
class QStatusBar;

namespace Ui {
class PrevForm;
}

namespace platform {
class Report;
class ReportPreview;
struct PreparedReport;
}

class TPrevForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TPrevForm(QWidget *parent = nullptr);
    ~TPrevForm() override;

    // Set by PrepareReport: the report whose margins the settings button
    // edits and the totals the margin dialog keeps.
    platform::Report *Report = nullptr;
    int VerticalMarginTotal = 0;
    int HorizontalMarginTotal = 0;
    // The export's columns, heading texts and footer texts.
    reports::TExcelFieldArray ExcelFields;
    reports::TExcelFieldArray ExcelDetailFields;
    reports::TExcelFieldArray ExcelFooterFields;
    bool ExcelNumberColumn = false;
    // Paper mode: the settings button chooses one of PaperOptions (";"
    // separated) and keeps its number under the settings value PaperKey.
    bool PaperChoice = false;
    QString PaperKey;
    QString PaperOptions;
    int PaperIndex = 0;

    // The components callers reach.
    platform::ReportPreview *OwnQRPre = nullptr;
    QStatusBar *sbarPrint = nullptr;
    QPushButton *Button_Set = nullptr;
    QPushButton *Button_Excel = nullptr;
    TQZExcel *QZExcel = nullptr;

    // Margin mode: takes the report, shows the settings button and applies
    // the margins stored for the report's name that lie between 0 and 20 mm
    // (both excluded).
    void PrepareReport(platform::Report *report, int verticalTotal, int horizontalTotal);
    // Lays the report out as it is now (margins applied) and shows its
    // pages; the preview jumps to page 1.
    void bindReport(platform::Report *report);
    void bindPages(std::shared_ptr<const platform::PreparedReport> pages);

    // Shows the preview application-modal: until it is closed no other
    // window of the program takes input, so nothing changes the rows and
    // totals it shows and exports. The caller does not wait for it.
    void ShowModally();

    // The status bar's text.
    QString statusText() const;

    // The window's commands.
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void zoomActualSize();
    void zoomWholePage();
    void zoomIn();
    void zoomOut();
    void printReport();
    void printSettings();
    void exportToExcel();
    // Prints the bound pages on the given printer (after the printer check).
    bool printOn(QPrinter &printer);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPageStatus();
    void marginSettings();
    void paperSettings();

    Ui::PrevForm *ui;
    std::shared_ptr<const platform::PreparedReport> m_pages;
};

// The preview window most recently created; empty once it is closed.
extern QPointer<TPrevForm> PrevForm;
