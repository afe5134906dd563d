#pragma once
// The keys of the start-up dialogs: F3 presses OK, F4 the close button, and
// Enter in an input moves to the next control.

#include <QAbstractButton>
#include <QKeyEvent>

#include <functional>

namespace shell {

inline bool handleDialogKey(QKeyEvent *event, bool inInput, QAbstractButton *ok, QAbstractButton *close,
                            const std::function<void()> &focusNext)
{
    switch (event->key()) {
    case Qt::Key_F3:
        ok->click();
        return true;
    case Qt::Key_F4:
        close->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!inInput)
            return false;
        focusNext();
        return true;
    default:
        return false;
    }
}

} // namespace shell
