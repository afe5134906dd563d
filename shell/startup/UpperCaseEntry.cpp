/*
 * Rewrites typed text in upper case from a textEdited handler; setText does not emit that signal,
 * so the handler never re-enters.
 */
#include "shell/startup/UpperCaseEntry.h"

#include <QLineEdit>

namespace shell {

void KeepUpperCase(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end, hence the saved position.
        const int at = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(at);
    });
}

} // namespace shell
