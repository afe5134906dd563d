/*
 * Shows a list of page streams by reading the current one into a single template control. The
 * navigation commands only move m_currentPage and then call ShowPage, which corrects the number,
 * updates buttons and status text, loads the page and places it. Zoom changes go through
 * applyZoom, which scales and places the control again. Printing, aborting and page setup are
 * passed to the run time if there is one.
 */
#include "reports/TPreviewForm.h"

#include "platform/ui/DialogPresenter.h"
#include "reports/ReportRunTime.h"
#include "reports/TReportControl.h"
#include "ui_PreviewForm.h"

#include <QBuffer>
#include <QScrollBar>

TPreviewForm::TPreviewForm(TReportRunTime *runTime, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPreviewForm>()), m_runTime(runTime)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Dark cyan around the page.
    const QString cyan = QStringLiteral("background-color: #408080;");
    ui->ScrollBox1->setStyleSheet(QStringLiteral("QScrollArea { background-color: #408080; }"));
    ui->ScrollContents->setStyleSheet(QStringLiteral("#ScrollContents {") + cyan + QStringLiteral("}"));
    ui->Button_Template->setVisible(false);
    ui->ReportControl1->SetPreviewMode(true);
    resize(715, 550);

    connect(ui->Button_Next, &QToolButton::clicked, this, [this] { NextPage(); });
    connect(ui->Button_Prior, &QToolButton::clicked, this, [this] { PriorPage(); });
    connect(ui->Button_First, &QToolButton::clicked, this, [this] { FirstPage(); });
    connect(ui->Button_Last, &QToolButton::clicked, this, [this] { LastPage(); });
    connect(ui->Button_ZoomIn, &QToolButton::clicked, this, [this] { ZoomIn(); });
    connect(ui->Button_ZoomOut, &QToolButton::clicked, this, [this] { ZoomOut(); });
    connect(ui->Button_Fit, &QToolButton::clicked, this, [this] {
        ui->ReportControl1->CloseCellEditor();
        FitZoom();
    });
    connect(ui->Button_Print, &QToolButton::clicked, this, [this] { Print(); });
    connect(ui->Button_Abort, &QToolButton::clicked, this, [this] { Abort(); });
    connect(ui->Button_Setup, &QToolButton::clicked, this, [this] { Setup(); });
    connect(ui->Button_Close, &QToolButton::clicked, this, [this] { accept(); });
    // Editing a previewed page is never switched on here, so the template
    // button has nothing to open.
    connect(ui->ReportControl1, &TReportControl::mouseUp, this, [this] { m_zoom = 100; });

    // This fits the control's initial page, as no stream is loaded yet. Later resize events fit it
    // again.
    FitZoom();
}

TPreviewForm::~TPreviewForm() = default;

TReportControl *TPreviewForm::ReportControl1() const { return ui->ReportControl1; }

// Looks the button up by its object name; the result is null when no tool button has that name.
QToolButton *TPreviewForm::button(const char *name) const
{
    return findChild<QToolButton *>(QString::fromLatin1(name));
}

// The mode is remembered as well as applied, so that applyModes can set it again after a page is
// loaded or the window is activated.
void TPreviewForm::SetEditMode(bool on)
{
    m_editMode = on;
    ui->ReportControl1->setEnabled(on);
}

void TPreviewForm::SetTemplateButton(bool on)
{
    m_templateButton = on;
    ui->Button_Template->setVisible(on);
}

void TPreviewForm::SetDisplayMode(int mode)
{
    ui->ReportControl1->SetPreviewMode(mode != 0);
    ui->ReportControl1->update();
}

void TPreviewForm::SetPrintButtonsVisible(bool on)
{
    ui->Button_Print->setVisible(on);
    ui->Button_Abort->setVisible(on);
    ui->Button_Setup->setVisible(on);
}

void TPreviewForm::applyModes()
{
    SetEditMode(m_editMode);
    SetTemplateButton(m_templateButton);
}

// The current page number is kept from before and corrected by ShowPage if the new list is
// shorter. The page is loaded before the modal loop starts, and the call returns when the window
// closes.
void TPreviewForm::ShowPages(const QList<QByteArray> &pages)
{
    m_pages = pages;
    ShowPage();
    setWindowState(windowState() | Qt::WindowMaximized);
    platform::DialogPresenter::current().execDialog(this);
}

QString TPreviewForm::StatusText() const { return ui->StatusPanel->text(); }

void TPreviewForm::ShowPage()
{
    m_pageCount = int(m_pages.size());
    // Without pages there is no current page: "第0／0页".
    if (m_currentPage > m_pageCount)
        m_currentPage = m_pageCount;
    // Page numbers start at 1. Page 5 of 3 was lowered to 3 above; a 0 left by an empty list
    // returns to 1 here once there are pages.
    if (m_currentPage < 1 && m_pageCount > 0)
        m_currentPage = 1;
    ui->Button_Prior->setEnabled(m_currentPage > 1);
    ui->Button_First->setEnabled(m_currentPage > 1);
    ui->Button_Next->setEnabled(m_currentPage < m_pageCount);
    ui->Button_Last->setEnabled(m_currentPage < m_pageCount);
    ui->StatusPanel->setText(QStringLiteral("第") + QString::number(m_currentPage) + QStringLiteral("／") +
                             QString::number(m_pageCount) + QStringLiteral("页"));
    // Repainting stays off until the page is loaded, placed and its modes are set, so the steps in
    // between are not seen.
    setUpdatesEnabled(false);
    if (m_pageCount > 0) {
        // The zoom is read before loading and set again afterwards, so turning the page keeps the
        // scale whatever the template brings with it.
        const int zoom = ui->ReportControl1->Zoom();
        QBuffer buffer;
        // The data must be set before the buffer is opened, because QBuffer ignores setData while
        // open. The list counts from 0, hence the minus 1.
        buffer.setData(m_pages.at(m_currentPage - 1));
        buffer.open(QIODevice::ReadOnly);
        ui->ReportControl1->ReadTemplate(buffer, 0);
        ui->ReportControl1->SetZoom(zoom);
    } else {
        ui->ReportControl1->ClearGrid();
    }
    placeGrid();
    applyModes();
    setUpdatesEnabled(true);
}

void TPreviewForm::NextPage()
{
    if (m_currentPage < m_pageCount)
        ++m_currentPage;
    ShowPage();
}

void TPreviewForm::PriorPage()
{
    if (m_currentPage > 1)
        --m_currentPage;
    ShowPage();
}

void TPreviewForm::FirstPage()
{
    // With an empty list ShowPage lowers this 1 to 0 again.
    m_currentPage = 1;
    ShowPage();
}

void TPreviewForm::LastPage()
{
    m_currentPage = m_pageCount;
    ShowPage();
}

void TPreviewForm::applyZoom(int zoom)
{
    // Repeated zooming out stops at 10 percent, which also catches zero or negative values from
    // FitZoom.
    m_zoom = qMax(10, zoom);
    // The control is hidden while it changes size and position, so that it appears once, in its
    // final place.
    ui->ReportControl1->hide();
    ui->ReportControl1->SetZoom(m_zoom);
    placeGrid();
    ui->ReportControl1->show();
}

// Fits the page into the window without enlarging it above 100 percent. The 170 and 110 pixels are
// room left around it: a window of 800 by 700 and a page of 1000 by 1400 give 63 and 42, and the
// smaller, 42, is used so that both directions fit.
void TPreviewForm::FitZoom()
{
    const int pageWidth = qMax(1, ui->ReportControl1->PageWidth());
    const int pageHeight = qMax(1, ui->ReportControl1->PageHeight());
    const int zx = width() < pageWidth ? int(100.0 * (width() - 170) / pageWidth) : 100;
    const int zy = height() < pageHeight ? int(100.0 * (height() - 110) / pageHeight) : 100;
    applyZoom(qMin(zx, zy));
}

void TPreviewForm::ZoomIn()
{
    ui->ReportControl1->CloseCellEditor();
    applyZoom(m_zoom + 10);
}

void TPreviewForm::ZoomOut()
{
    ui->ReportControl1->CloseCellEditor();
    applyZoom(m_zoom - 10);
}

// Centres the page or, when it is too large, puts it at a fixed margin. In a viewport 900 wide a
// 600 pixel grid starts at (900 - 600 - 20) / 2 = 140, while one of 880 or more starts at 23. The
// top is never less than 10.
void TPreviewForm::placeGrid()
{
    TReportControl *grid = ui->ReportControl1;
    const int clientWidth = ui->ScrollBox1->viewport()->width();
    const int left = grid->width() < clientWidth - 20 ? (clientWidth - grid->width() - 20) / 2 : 23;
    const int top = qMax(10, (height() - grid->height() - 110) / 2 + 10);
    grid->move(left, top);
    // The contents are at least as large as the viewport, so the background fills it, and grow
    // with the page so that the scroll area can reach its edges.
    ui->ScrollContents->resize(qMax(clientWidth, left + grid->width() + 20),
                               qMax(ui->ScrollBox1->viewport()->height(), top + grid->height() + 10));
}

void TPreviewForm::Print()
{
    // The abort button is enabled just for the duration of the print call.
    ui->Button_Abort->setEnabled(true);
    if (m_runTime)
        m_runTime->PrintReport(false);
    ui->Button_Abort->setEnabled(false);
}

void TPreviewForm::Abort()
{
    // The button stays enabled when the run time answers that it did not abort, so the user can
    // try again.
    if (!m_runTime || m_runTime->AbortPrinting())
        ui->Button_Abort->setEnabled(false);
}

void TPreviewForm::Setup()
{
    if (m_runTime && m_runTime->PageSetup()) {
        // A changed page setup can give a different number of pages, so the display restarts at
        // the first. The zoom is fitted in either case.
        m_currentPage = 1;
        ShowPage();
    }
    FitZoom();
}

void TPreviewForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A zoom chosen by hand lasts only until the window is next resized.
    FitZoom();
}

void TPreviewForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        applyModes();
}
