#pragma once
// The keys of the list pickers: F3 and Enter pick, F12 cancels.

#include <QDialog>
#include <QKeyEvent>

#include <functional>

namespace shell {

// True when `event` was one of those keys (and has been acted on).
inline bool pickerKey(QDialog *picker, QKeyEvent *event, const std::function<void()> &pick)
{
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pick();
        return true;
    case Qt::Key_F12:
        picker->reject();
        return true;
    default:
        return false;
    }
}

} // namespace shell
