/*
 * Drives a modeless wait window with an animation and progress bars, together with the
 * application's override cursor. StartWait copies the stored caption and kind into the form, shows
 * it and marks the object active; StopWait takes all of that back. The caller moves the bars
 * between the two calls. Bar visibility lives in the form's own widgets, so it can be set before
 * the window is shown.
 */
#include "core/QZThread.h"

#include "core/WaitAnimation.h"
#include "ui_ThreadForm.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

namespace qz {

void setScreenCursor(Qt::CursorShape shape)
{
    if (shape == Qt::ArrowCursor) {
        // Qt keeps override cursors on a stack, so all of them are popped, including ones pushed
        // by other code.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    // Changing the top entry instead of pushing another means repeated calls need no matching
    // restores.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
}

Qt::CursorShape screenCursor()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

namespace {
// The window is cut below the third bar, so the stop button of the form
// (which does nothing to the caller's work) lies outside it.
constexpr int kShownClientHeight = 128;
} // namespace

TThreadForm::TThreadForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TThreadForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowStaysOnTopHint);
    setModal(false);
}

TThreadForm::~TThreadForm() = default;

TWaitAnimation *TThreadForm::animation() const
{
    return ui->Animate1;
}

QProgressBar *TThreadForm::progressBar(int number) const
{
    switch (number) {
    case 1: return ui->ProgressBar1;
    case 2: return ui->ProgressBar2;
    case 3: return ui->ProgressBar3;
    default: return nullptr;
    }
}

QWidget *TThreadForm::stopButton() const
{
    return ui->StopButton;
}

void TThreadForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    unsetCursor();
    if (const QScreen *s = screen()) {
        const QRect g = s->availableGeometry();
        // Both centres are half sizes, so the difference is the top left corner: a 400x128 window
        // in a 1920x1040 area at 0,0 moves to 959-199=760, 519-63=456.
        move(g.center() - rect().center());
    }
}

TQZThread::TQZThread(QObject *owner) : QObject(owner), m_form(std::make_unique<TThreadForm>())
{
}

TQZThread::~TQZThread()
{
    // The override cursor belongs to the application, not to the form, and would outlast this
    // object.
    if (m_active)
        StopWait();
}

bool TQZThread::barShown(int number) const
{
    const QProgressBar *bar = m_form->progressBar(number);
    // isHidden tells what was set for the bar itself; isVisible would be false for each bar until
    // the form is shown.
    return bar && !bar->isHidden();
}

void TQZThread::setBarShown(int number, bool shown)
{
    if (QProgressBar *bar = m_form->progressBar(number))
        bar->setVisible(shown);
}

bool TQZThread::progressBar1() const { return barShown(1); }
void TQZThread::setProgressBar1(bool shown) { setBarShown(1, shown); }
bool TQZThread::progressBar2() const { return barShown(2); }
void TQZThread::setProgressBar2(bool shown) { setBarShown(2, shown); }
bool TQZThread::progressBar3() const { return barShown(3); }
void TQZThread::setProgressBar3(bool shown) { setBarShown(3, shown); }

void TQZThread::StartWait()
{
    if (m_active)
        return;
    m_form->setWindowTitle(m_caption);
    m_form->resize(m_form->width(), kShownClientHeight);
    m_form->repaint();
    try {
        TWaitAnimation *anim = m_form->animation();
        anim->setKind(m_kind == crDelete ? TWaitAnimation::Delete
                      : m_kind == crFind ? TWaitAnimation::Find
                                         : TWaitAnimation::Copy);
        anim->start();
        m_form->show();
        m_form->raise();
        // Paints at once, because the caller's work may keep the event loop from running.
        m_form->repaint();
        m_active = true;
        setScreenCursor(SqlWaitCursor);
    } catch (...) {
        // A failure to show the window is swallowed, so the caller's work goes on without it.
        m_active = false;
        setScreenCursor(Qt::ArrowCursor);
    }
}

void TQZThread::StopWait()
{
    m_form->animation()->stop();
    m_form->hide();
    m_form->close();
    m_active = false;
    setScreenCursor(Qt::ArrowCursor);
}

// A new maximum starts the bar again from nothing.
static void restartBar(QProgressBar *bar, int maximum)
{
    bar->setMaximum(maximum);
    bar->setValue(0);
}

void TQZThread::SetBar1Position(int value)
{
    // QProgressBar ignores a value outside its range: with a maximum of 50, position 51 changes
    // nothing.
    m_form->progressBar(1)->setValue(value);
}

void TQZThread::SetBar1Max(int value)
{
    restartBar(m_form->progressBar(1), value);
}

void TQZThread::SetBar2Position(int value)
{
    m_form->progressBar(2)->setValue(value);
}

void TQZThread::SetBar2Max(int value)
{
    restartBar(m_form->progressBar(2), value);
}

// The caller owns the result, and destroying it also ends the wait.
std::unique_ptr<TQZThread> TQZThread::StartOneBarWait(const QString &caption, int barMax)
{
    auto wait = std::make_unique<TQZThread>();
    wait->setCaption(caption);
    wait->setKind(crFind);
    wait->setProgressBar2(false);
    wait->setProgressBar3(false);
    wait->SetBar1Max(barMax);
    wait->setProgressBar1(true);
    setScreenCursor(SqlWaitCursor);
    wait->StartWait();
    return wait;
}

} // namespace qz
