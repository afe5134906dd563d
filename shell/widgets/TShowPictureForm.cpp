/*
 * Loads a picture, fits it into a panel and lets the user drag it. LoadPicture keeps the image at
 * natural size in m_picture, and fitToPanel asks fitPicture where to put it and sets the geometry
 * of Image1, which scales the pixmap. Label1 lies over the whole panel and takes the mouse;
 * eventFilter turns its events into drags and refits when the panel resizes. m_moved links the
 * two: once the user has pressed on the picture, resizing no longer refits it.
 */
#include "shell/widgets/TShowPictureForm.h"

#include "ui_TShowPictureForm.h"

#include "core/Common.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/widgets/JpegDecoder.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

namespace shell {

namespace {

// num / den rounded to the nearest integer, halves to the even one (num >= 0,
// den > 0); exact, so a true half is never lost to floating point.
int roundHalfEven(qint64 num, qint64 den)
{
    // 5 / 2 leaves a true half and 2 is even, so it stays 2; 7 / 2 goes from 3 to 4; 8 / 3 has
    // more than half left over and becomes 3.
    qint64 q = num / den;
    const qint64 twiceRest = 2 * (num % den);
    if (twiceRest > den || (twiceRest == den && (q & 1)))
        ++q;
    return static_cast<int>(q);
}

} // namespace

PictureFit fitPicture(int panelWidth, int panelHeight, int imageWidth, int imageHeight)
{
    PictureFit fit;
    fit.width = imageWidth;
    fit.height = imageHeight;
    const int freeHeight = panelHeight - kPictureBottomMargin;
    // Also keeps zero out of the divisions below. The picture then stays at (0, 0) in its own
    // size, with resized false.
    if (imageWidth <= 0 || imageHeight <= 0 || panelWidth <= 0 || freeHeight <= 0)
        return fit; // nothing to fit, or no room to fit it into

    const bool tooWide = imageWidth > panelWidth;
    const bool tooHigh = imageHeight > freeHeight;
    const auto fitWidth = [&] {
        fit.width = panelWidth;
        // The product is taken in 64 bits, since two large int sizes multiplied could overflow.
        fit.height = roundHalfEven(qint64(panelWidth) * imageHeight, imageWidth);
        fit.resized = true;
    };
    const auto fitHeight = [&] {
        fit.height = freeHeight;
        fit.width = roundHalfEven(qint64(freeHeight) * imageWidth, imageHeight);
        fit.resized = true;
    };
    if (tooWide && !tooHigh) {
        fitWidth();
    } else if (tooHigh && !tooWide) {
        fitHeight();
    } else if (tooWide && tooHigh) {
        // Too large both ways: the width fit when it is low enough, else the
        // height fit.
        fitWidth();
        // For a 1600x1400 picture in an 800x630 panel, 600 are free: the width fit gives 800x700,
        // too high, so the height fit replaces it with 686x600.
        if (fit.height > freeHeight)
            fitHeight();
    }

    if (panelWidth - fit.width > 0)
        fit.left = roundHalfEven(panelWidth - fit.width, 2);
    // The margin is taken off before halving: a 400x300 picture in an 800x630 panel gets left 200
    // and top 150.
    if (panelHeight - fit.height > kPictureBottomMargin)
        fit.top = roundHalfEven(panelHeight - fit.height - kPictureBottomMargin, 2);
    return fit;
}

} // namespace shell

TShowPictureForm::TShowPictureForm(QWidget *parent) : QDialog(parent), ui(new Ui::TShowPictureForm)
{
    ui->setupUi(this);
    // System menu only: no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centred before the maximised state is set, so that this is the window's normal,
        // unmaximised position.
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setWindowState(windowState() | Qt::WindowMaximized);

    // fitToPanel changes only the label's geometry; this setting makes the pixmap follow it.
    ui->Image1->setScaledContents(true);
    ui->Image1->setAlignment(Qt::AlignCenter);
    ui->Image1->hide();
    // Without tracking, moves would arrive only with a button held and the cursor could not change
    // over the picture.
    ui->Label1->setMouseTracking(true);
    ui->Label1->raise();
    // The label starts at the panel's origin, so its mouse positions can be compared directly with
    // the geometry of Image1.
    ui->Label1->setGeometry(ui->Panel2->rect());
    ui->Panel2->installEventFilter(this);
    ui->Label1->installEventFilter(this);
}

TShowPictureForm::~TShowPictureForm()
{
    delete ui;
}

QFrame *TShowPictureForm::panel() const
{
    return ui->Panel2;
}

QLabel *TShowPictureForm::image() const
{
    return ui->Image1;
}

QLabel *TShowPictureForm::label() const
{
    return ui->Label1;
}

bool TShowPictureForm::LoadPicture(const QString &fileToLoad, const QString &titleName)
{
    // The extension of the name after its last separator of either kind.
    QString name = titleName;
    const qsizetype slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    // Searched only after the folders are cut off, so a dot in a folder name is not taken for an
    // extension. "a/photo.old.Jpg" gives ".JPG".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot).toUpper() : QString();

    QImage loaded;
    bool known = true;
    if (ext == QLatin1String(".BMP")) {
        // Only a real bitmap: no guessing another format from the content.
        QImageReader reader(fileToLoad, "BMP");
        reader.setAutoDetectImageFormat(false);
        loaded = reader.read();
    }
    else if (ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG"))
        loaded = shell::decodeJpegFile(fileToLoad);
    else
        known = false;

    // Returns before m_picture is assigned, so a failed load leaves an earlier picture in place.
    if (known && loaded.isNull()) {
        qz::ShowWarningMessageTo(this, QStringLiteral("图形文件装载过程发生错误"));
        return false;
    }
    if (known) {
        m_picture = loaded;
        ui->Image1->setPixmap(QPixmap::fromImage(m_picture));
        ui->Image1->resize(m_picture.size());
    }
    ui->Image1->show();
    // A newly loaded picture is fitted automatically again, even if the last one was dragged.
    m_moved = false;
    // Before the window is shown the panel lacks its final size; showEvent does the fit then.
    if (isVisible())
        fitToPanel();
    return true;
}

void TShowPictureForm::fitToPanel()
{
    if (m_picture.isNull())
        return;
    // Starts from the natural size, not the label's current one, so repeated fits do not add up
    // rounding or shrinking.
    const shell::PictureFit fit =
        shell::fitPicture(ui->Panel2->width(), ui->Panel2->height(), m_picture.width(), m_picture.height());
    ui->Image1->setGeometry(fit.left, fit.top, fit.width, fit.height);
}

void TShowPictureForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
    fitToPanel();
}

bool TShowPictureForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Panel2 && event->type() == QEvent::Resize) {
        // The label must follow the panel, or the newly uncovered area would not take the mouse.
        ui->Label1->setGeometry(ui->Panel2->rect());
        // The window manager maximises the window after it is shown; fit
        // again while the size settles unless the user has moved the picture.
        if (!m_moved)
            fitToPanel();
    } else if (watched == ui->Label1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mousePressed(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseMove:
            mouseMoved(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            // Releasing any button ends the drag, not just the left one.
            m_dragging = false;
            return true;
        // A double click arrives as its own event type and lands here, so its second press starts
        // no drag.
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TShowPictureForm::mousePressed(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !ui->Image1->isVisible() || !ui->Image1->geometry().contains(pos))
        return;
    // Set by the press itself, so a plain click on the picture also ends automatic fitting.
    m_moved = true;
    m_dragging = true;
    m_dragStart = pos;
    m_startTopLeft = ui->Image1->pos();
}

void TShowPictureForm::mouseMoved(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const bool over = ui->Image1->isVisible() && ui->Image1->geometry().contains(pos);
    ui->Label1->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Computed from the start of the drag, so no error builds up: pressed at (300, 200) with the
    // picture at (57, 0), a move to (320, 190) puts it at (77, -10). Nothing holds it inside the
    // panel.
    if (m_dragging)
        ui->Image1->move(pos + m_startTopLeft - m_dragStart);
}

bool ShowPictureFile(const QString &caption, const QString &fileToLoad, const QString &titleName)
{
    TShowPictureForm viewer;
    viewer.setWindowTitle(caption);
    if (!viewer.LoadPicture(fileToLoad, titleName)) {
        qz::ShowWarningMessage(QStringLiteral("图片文件打开错误"));
        return false;
    }
    // Showing brings the viewer to the foreground (showEvent).
    platform::DialogPresenter::current().execDialog(&viewer);
    return true;
}
