#pragma once
// The keys of the start-up dialogs: F3 presses OK, F4 the close
// button, and Enter in an input the dialog watches moves to the next
// control. A dialog derives from TKeyedDialog, names its two buttons and
// installs itself as the event filter of its inputs.

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>

namespace shell {

class TKeyedDialog : public QDialog {
protected:
    explicit TKeyedDialog(QWidget *parent) : QDialog(parent) {}

    void SetDialogKeys(QAbstractButton *ok, QAbstractButton *close)
    {
        m_ok = ok;
        m_close = close;
    }

    // Enter in the watched `target`; true when handled. Moves on by default.
    virtual bool enterIn(QObject *target)
    {
        Q_UNUSED(target);
        focusNextChild();
        return true;
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (!functionKey(event->key()))
            QDialog::keyPressEvent(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (functionKey(key))
                return true;
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enterIn(watched))
                return true;
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    bool functionKey(int key)
    {
        QAbstractButton *button = key == Qt::Key_F3 ? m_ok : key == Qt::Key_F4 ? m_close : nullptr;
        if (!button)
            return false;
        button->click();
        return true;
    }

    QAbstractButton *m_ok = nullptr;
    QAbstractButton *m_close = nullptr;
};

} // namespace shell
