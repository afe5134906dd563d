/*
 * Shows the laid-out pages of a report and lets the user page, zoom, print, export and change
 * settings. Pages come in through bindReport, which lays the report out first, or through
 * bindPages, which takes finished ones, and printing uses the same pages as the preview.
 * PrepareReport has to run before bindReport, because the margins it loads must be in the report
 * when the layout is made. The settings commands store their choice but do not lay out the pages
 * on show again, hence their message asking to reopen the window.
 */
#include "shell/print/PrevForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/Money.h"
#include "core/RadioGroup.h"
#include "core/RegistryValues.h"
#include "platform/data/Errors.h"
#include "platform/report/PrinterCheck.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/print/SetPrintForm.h"
#include "ui_PrevForm.h"

#include <QKeyEvent>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>

QPointer<TPrevForm> PrevForm;

TPrevForm::TPrevForm(QWidget *parent) : QMainWindow(parent), ui(new Ui::PrevForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    // Closing deletes the window, so it has to be created with new and must not be used after
    // close. The QPointer PrevForm turns null by itself then.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(width(), 575);
    setWindowState(Qt::WindowMaximized);

    OwnQRPre = ui->OwnQRPre;
    sbarPrint = ui->sbarPrint;
    Button_Set = ui->Button_Set;
    Button_Excel = ui->Button_Excel;
    QZExcel = new TQZExcel(this);
    QZExcel->setObjectName(QStringLiteral("QZExcel"));
    ExcelNumberColumn = false;
    OwnQRPre->setZoom(100);

    connect(ui->Button_Zoom100, &QPushButton::clicked, this, &TPrevForm::zoomActualSize);
    connect(ui->Button_WholePage, &QPushButton::clicked, this, &TPrevForm::zoomWholePage);
    connect(ui->Button_First, &QPushButton::clicked, this, &TPrevForm::firstPage);
    connect(ui->Button_Prior, &QPushButton::clicked, this, &TPrevForm::priorPage);
    connect(ui->Button_Next, &QPushButton::clicked, this, &TPrevForm::nextPage);
    connect(ui->Button_Last, &QPushButton::clicked, this, &TPrevForm::lastPage);
    connect(ui->Button_Print, &QPushButton::clicked, this, &TPrevForm::printReport);
    connect(ui->Button_Set, &QPushButton::clicked, this, &TPrevForm::printSettings);
    connect(ui->Button_Excel, &QPushButton::clicked, this, &TPrevForm::exportToExcel);
    connect(ui->Button_Close, &QPushButton::clicked, this, &QWidget::close);

    // The context menu of the preview, with its keys working anywhere in the
    // window.
    OwnQRPre->addAction(ui->act_PrinterSetup);
    OwnQRPre->addAction(ui->act_ZoomIn);
    OwnQRPre->addAction(ui->act_ZoomOut);
    for (QAction *a : {ui->act_PrinterSetup, ui->act_ZoomIn, ui->act_ZoomOut})
        a->setShortcutContext(Qt::WindowShortcut);
    connect(ui->act_PrinterSetup, &QAction::triggered, this, [this] { update(); });
    connect(ui->act_ZoomIn, &QAction::triggered, this, &TPrevForm::zoomIn);
    connect(ui->act_ZoomOut, &QAction::triggered, this, &TPrevForm::zoomOut);
}

void TPrevForm::ShowModally()
{
    // Qt ignores a change of modality while a window is visible, so this has to come before
    // show(). Unlike an exec(), show() returns at once.
    setWindowModality(Qt::ApplicationModal);
    show();
}

TPrevForm::~TPrevForm()
{
    delete ui;
}

QString TPrevForm::statusText() const
{
    return sbarPrint->currentMessage();
}

void TPrevForm::showPageStatus()
{
    sbarPrint->showMessage(QStringLiteral("总共%1页, 第%2页").arg(OwnQRPre->pageCount()).arg(OwnQRPre->pageNumber()));
}

// Runs prepare() on each call, so margins changed in the report since the last call count in the
// new pages. A null report leaves the pages on show as they are.
void TPrevForm::bindReport(platform::Report *report)
{
    if (!report)
        return;
    report->prepare();
    bindPages(report->prepared());
}

// Shares ownership of the pages with the preview, so they stay valid for as long as either side
// holds them. The page number goes back to 1 because the former number may not exist in the new
// pages. printReport and printOn take an empty m_pages to mean that there is nothing to print.
void TPrevForm::bindPages(std::shared_ptr<const platform::PreparedReport> pages)
{
    m_pages = std::move(pages);
    OwnQRPre->setPrepared(m_pages);
    OwnQRPre->setPageNumber(1);
    sbarPrint->showMessage(QStringLiteral("总共%1页,第%2页").arg(OwnQRPre->pageCount()).arg(OwnQRPre->pageNumber()));
}

// Overwrites the margins inside the report itself. The report is kept as a plain pointer and not
// owned, so it has to stay alive while the settings button can still be used. A null report is
// accepted: the totals are stored, and marginSettings later answers with a warning.
void TPrevForm::PrepareReport(platform::Report *report, int verticalTotal, int horizontalTotal)
{
    Report = report;
    Button_Set->setVisible(true);
    VerticalMarginTotal = verticalTotal;
    HorizontalMarginTotal = horizontalTotal;
    if (!report)
        return;

    auto query = qz::OpenQuery(qz::QZCardDatabase,
                               QStringLiteral("SELECT * FROM SYS_PRINT_TABLE WHERE PRINT_NAME = ?"), {report->name});
    if (!query->next())
        return;
    // Only a stored margin above 0 and below 20 mm replaces the report's own.
    auto apply = [&](const char *column, double &margin) {
        const double value = qz::MoneyToFloat(query->value(QString::fromLatin1(column)).toString());
        if (value > 0 && value < 20)
            margin = value;
    };
    // Each side is judged alone: with 25 stored for the top and 12 for the left, the top keeps the
    // report's value and the left becomes 12.
    apply("TOP_MARGIN", report->page.topMargin);
    apply("BUTTOM_MARGIN", report->page.bottomMargin);
    apply("LEFT_MARGIN", report->page.leftMargin);
    apply("RIGHT_MARGIN", report->page.rightMargin);
}

void TPrevForm::firstPage()
{
    OwnQRPre->setPageNumber(1);
    showPageStatus();
}

void TPrevForm::priorPage()
{
    // showPageStatus reads the number back from the preview after the move, so the status bar
    // tells the page the preview holds, not the one asked for.
    OwnQRPre->setPageNumber(OwnQRPre->pageNumber() - 1);
    showPageStatus();
}

void TPrevForm::nextPage()
{
    OwnQRPre->setPageNumber(OwnQRPre->pageNumber() + 1);
    showPageStatus();
}

void TPrevForm::lastPage()
{
    OwnQRPre->setPageNumber(OwnQRPre->pageCount());
    showPageStatus();
}

void TPrevForm::zoomActualSize()
{
    OwnQRPre->setZoom(100);
}

void TPrevForm::zoomWholePage()
{
    OwnQRPre->zoomToFit();
}

void TPrevForm::zoomIn()
{
    OwnQRPre->setZoom(OwnQRPre->zoom() + 1);
}

void TPrevForm::zoomOut()
{
    OwnQRPre->setZoom(OwnQRPre->zoom() - 1);
}

// Gives false without painting when no pages are bound or the printer check fails; otherwise the
// result is that of the painting.
bool TPrevForm::printOn(QPrinter &printer)
{
    if (!m_pages || !platform::checkPrinter(printer))
        return false;
    return platform::ReportPainter::print(*m_pages, printer);
}

void TPrevForm::printReport()
{
    if (!m_pages)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Without a system printer the pages go to a PDF file the user names.
    if (!platform::askPdfFile(printer, this, QStringLiteral("打印")))
        return;
    printOn(printer);
}

void TPrevForm::printSettings()
{
    if (PaperChoice)
        paperSettings();
    else
        marginSettings();
}

void TPrevForm::marginSettings()
{
    if (!Report) {
        qz::ShowWarningMessage(QStringLiteral("没有报表对象"));
        return;
    }
    TSetPrintForm form(this);
    form.TopMargin = Report->page.topMargin;
    form.BottomMargin = Report->page.bottomMargin;
    form.LeftMargin = Report->page.leftMargin;
    form.RightMargin = Report->page.rightMargin;
    form.VerticalMarginTotal = VerticalMarginTotal;
    form.HorizontalMarginTotal = HorizontalMarginTotal;
    // Needs the four margins and both totals set beforehand, because filling the edits already
    // makes the dialog work out bottom and right from the totals.
    form.showMargins();
    if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
        return;

    // The report changes before the save is tried, so a later bindReport uses the new margins even
    // when the table could not be written.
    Report->page.topMargin = form.TopMargin;
    Report->page.bottomMargin = form.BottomMargin;
    Report->page.leftMargin = form.LeftMargin;
    Report->page.rightMargin = form.RightMargin;

    // The values are bound to the question marks by position: the UPDATE takes the name after the
    // margins, the INSERT before them. A change to the column order has to be made in this list
    // and in both statements.
    const QVariantList margins = {form.TopMargin, form.BottomMargin, form.LeftMargin, form.RightMargin};
    bool saved = false;
    try {
        const QString found = qz::GetSQLValue(
            qz::QZCardDatabase, QStringLiteral("SELECT PRINT_NAME FROM SYS_PRINT_TABLE WHERE PRINT_NAME = ?"),
            {Report->name});
        if (!found.isEmpty()) {
            saved = qz::ExecSQL(qz::QZCardDatabase,
                                QStringLiteral("UPDATE SYS_PRINT_TABLE SET TOP_MARGIN = ?,BUTTOM_MARGIN = ?,"
                                               "LEFT_MARGIN = ?,RIGHT_MARGIN = ? WHERE PRINT_NAME = ?"),
                                margins + QVariantList{Report->name});
        } else {
            saved = qz::ExecSQL(qz::QZCardDatabase,
                                QStringLiteral("INSERT INTO SYS_PRINT_TABLE(PRINT_NAME,TOP_MARGIN,BUTTOM_MARGIN,"
                                               "LEFT_MARGIN,RIGHT_MARGIN) VALUES(?,?,?,?,?)"),
                                QVariantList{Report->name} + margins);
        }
    } catch (const platform::Error &) {
        saved = false; // the look-up failed: told as a failed save
    }
    if (!saved)
        qz::ShowErrorMessage(QStringLiteral("设置参数保存错误"));
    qz::ShowWarningMessage(QStringLiteral("请关闭打印预览窗口后，再重新打开"));
}

void TPrevForm::paperSettings()
{
    if (PaperOptions.isEmpty())
        return;
    QStringList options;
    // Empty pieces are dropped, so "A;B;" offers two entries. PaperIndex counts only the entries
    // kept.
    for (const QString &piece : PaperOptions.split(QLatin1Char(';')))
        if (!piece.isEmpty())
            options << piece;
    qz::TSelectItemQueryForm form(this);
    form.setWindowTitle(QStringLiteral("打印设置"));
    form.radioGroup()->setItems(options);
    form.radioGroup()->setItemIndex(PaperIndex);
    form.prepare();
    if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
        return;
    // The dialog counts from 1 and PaperIndex from 0, so the second entry comes back as 2 and is
    // kept as 1. A 0 becomes -1 and counts as no choice. Choosing the present entry again writes
    // nothing and shows no message.
    const int chosen = form.chosen() - 1;
    if (chosen < 0 || chosen == PaperIndex)
        return;
    PaperIndex = chosen;
    qz::WriteRegValue(PaperKey, QString::number(PaperIndex));
    qz::ShowWarningMessage(QStringLiteral("请关闭打印预览窗口后，再重新打开"));
}

void TPrevForm::exportToExcel()
{
    // The switch is copied at the moment of the export, so callers may still set it and the field
    // arrays after the window is made.
    QZExcel->ID = ExcelNumberColumn;
    QZExcel->ExportToExcel(ExcelFields, ExcelDetailFields, ExcelFooterFields);
}

bool TPrevForm::event(QEvent *event)
{
    // Each activation moves the window to the top left corner of its screen's free area. The event
    // still goes on to QMainWindow, which needs it for its own handling.
    if (event->type() == QEvent::WindowActivate) {
        if (QScreen *s = screen())
            move(s->availableGeometry().topLeft());
    }
    return QMainWindow::event(event);
}

void TPrevForm::keyPressEvent(QKeyEvent *event)
{
    // Only bare keys count, with the keypad flag tolerated, so Alt+F4 or Ctrl+F4 goes on to the
    // base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_F11:
            ui->Button_Print->click(); // does nothing while the button is disabled
            return;
        case Qt::Key_F4:
        case Qt::Key_Escape:
            ui->Button_Close->click();
            return;
        default:
            break;
        }
    }
    QMainWindow::keyPressEvent(event);
}
