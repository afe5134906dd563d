#pragma once
// The template subsystem's own message boxes: owned by the window that
// asks, not topmost.

#include "platform/ui/DialogPresenter.h"

namespace reports {

inline QMessageBox::StandardButton PlainBox(QWidget *owner, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            platform::MessageKind kind = platform::MessageKind::Information)
{
    return platform::DialogPresenter::current().message(
        {.kind = kind, .title = title, .text = text, .owner = owner, .topmost = false, .buttons = buttons});
}

} // namespace reports
