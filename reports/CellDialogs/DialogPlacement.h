#pragma once
// Places a cell dialog in the middle of the screen it will show on.

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace qz {

inline void centerOnScreen(QDialog *dialog)
{
    dialog->adjustSize();
    const QScreen *screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dialog->move(frame.topLeft());
}

} // namespace qz
