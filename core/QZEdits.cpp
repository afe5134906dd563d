/*
 * Gives the line edit, the masked edit and the combo box their focus colour, and the first and
 * last of them a typed-input filter as well. Each constructor records the unfocused colour before
 * focus events arrive; entering and leaving then switch it, except when a popup causes the focus
 * change. The Qt base handler still runs for every focus event.
 */
#include "core/QZEdits.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace qz {

// A popup (a combo's list, a context menu) takes the focus for a moment;
// that is no entering or leaving of the control.
static bool isPopupFocus(const QFocusEvent *event)
{
    return event->reason() == Qt::PopupFocusReason;
}

TQZEdit::TQZEdit(QWidget *parent) : QLineEdit(parent)
{
    m_focus.colorNotOnFocus = color();
}

void TQZEdit::keyPressEvent(QKeyEvent *event)
{
    // The callback names the base handler explicitly; calling this class's own keyPressEvent()
    // would send the key through the filter again.
    if (filterKeyPress(m_editType, this, event, [this](QKeyEvent *k) { QLineEdit::keyPressEvent(k); }))
        return;
    QLineEdit::keyPressEvent(event);
}

void TQZEdit::focusInEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event)) {
        applyEnterLimits(m_editType, this);
        m_focus.enter(this);
    }
    QLineEdit::focusInEvent(event);
}

void TQZEdit::focusOutEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_focus.leave(this);
    QLineEdit::focusOutEvent(event);
}

void TQZEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // Qt's setReadOnly() also resets the widget's input-method attribute before it sends this
    // event, so this is the point at which to restore it.
    if (event->type() == QEvent::ReadOnlyChange)
        restoreInputMethod(this);
}

TQZMEdit::TQZMEdit(QWidget *parent) : QLineEdit(parent)
{
    m_focus.colorNotOnFocus = color();
}

void TQZMEdit::focusInEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_focus.enter(this);
    QLineEdit::focusInEvent(event);
}

void TQZMEdit::focusOutEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_focus.leave(this);
    QLineEdit::focusOutEvent(event);
}

TQZComboBox::TQZComboBox(QWidget *parent) : QComboBox(parent)
{
    m_focus.colorNotOnFocus = color();
}

void TQZComboBox::keyPressEvent(QKeyEvent *event)
{
    // The editable test must come first: lineEdit() is null on a combo box that is not editable.
    if (isEditable()
        && filterKeyPress(m_editType, lineEdit(), event, [this](QKeyEvent *k) { QComboBox::keyPressEvent(k); }))
        return;
    QComboBox::keyPressEvent(event);
}

void TQZComboBox::focusInEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event)) {
        if (isEditable())
            applyEnterLimits(m_editType, lineEdit());
        m_focus.enter(this);
    }
    QComboBox::focusInEvent(event);
}

void TQZComboBox::focusOutEvent(QFocusEvent *event)
{
    if (!isPopupFocus(event))
        m_focus.leave(this);
    QComboBox::focusOutEvent(event);
}

} // namespace qz
