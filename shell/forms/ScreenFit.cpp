#include "shell/forms/ScreenFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace shell {

namespace {

QMargins frameMargins(const QWidget *w)
{
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Before its first mapping a window knows nothing of its frame; the frame
// of a window already on the screen is the best guess for it.
QMargins expectedMargins(const QWidget *w)
{
    const QMargins own = frameMargins(w);
    if (!own.isNull() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other == w || !other->isVisible() || other->windowType() == Qt::Popup
            || other->windowType() == Qt::ToolTip || other->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        const QMargins m = frameMargins(other);
        if (!m.isNull())
            return m;
    }
    return own;
}

QScreen *screenOf(const QWidget *w)
{
    if (QScreen *s = QGuiApplication::screenAt(w->frameGeometry().center()))
        return s;
    if (QScreen *s = w->screen())
        return s;
    return QGuiApplication::primaryScreen();
}

} // namespace

QRect expectedFrameGeometry(const QWidget *window)
{
    // A window's position is that of its frame, also before the frame is
    // known: the frame goes where the window was moved to.
    const QMargins m = expectedMargins(window);
    return {window->pos(), window->size().grownBy(m)};
}

void FitIntoScreen(QWidget *window)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen()
        || window->isMinimized())
        return;
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins m = expectedMargins(window);

    // Too large: the window gives way to the area, its minimum with it.
    const QSize room(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
    const QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        const QSize fitted = size.boundedTo(room).expandedTo(QSize(1, 1));
        window->setMinimumSize(window->minimumSize().boundedTo(fitted));
        window->resize(fitted);
    }

    // Out of the area: the frame is moved in, no further than needed.
    const QRect frame = expectedFrameGeometry(window);
    const int left = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int top = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top())
        window->move(left, top);
}

} // namespace shell
