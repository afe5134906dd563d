#pragma once
// The bases of the program's input controls, over any Qt or data-aware
// control: the focus colour (FocusColored) and, for the text inputs, the
// typed-input filter chosen by `EditType` (TypedInput). The controls
// themselves (QZEdits.h, QZDBEdits.h, QZComboEdit.h) add their properties.

#include "core/EditTypes.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <type_traits>

namespace qz {

// A popup (a combo's list, a context menu) takes the focus for a moment;
// that is no entering or leaving of the control.
inline bool isPopupFocus(const QFocusEvent *event)
{
    return event->reason() == Qt::PopupFocusReason;
}

// `Control` with the focus colour: it takes `colorOnFocus` while it has the
// focus and gets the colour it had back when the focus leaves.
template <class Control>
class FocusColored : public Control {
public:
    explicit FocusColored(QWidget *parent) : Control(parent) { m_focus.colorNotOnFocus = color(); }

    QColor colorOnFocus() const { return m_focus.colorOnFocus; }
    void setColorOnFocus(const QColor &c) { m_focus.colorOnFocus = c; }
    bool focusColorChange() const { return m_focus.enabled; }
    void setFocusColorChange(bool on) { m_focus.enabled = on; }
    QColor color() const { return controlColor(this); }
    void setColor(const QColor &c) { setControlColor(this, c); }
    // The colour put back when the focus leaves.
    QColor colorNotOnFocus() const { return m_focus.colorNotOnFocus; }
    void setColorNotOnFocus(const QColor &c) { m_focus.colorNotOnFocus = c; }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        if (!isPopupFocus(event))
            m_focus.enter(this);
        Control::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        if (!isPopupFocus(event))
            m_focus.leave(this);
        Control::focusOutEvent(event);
    }

private:
    FocusColor m_focus;
};

// A text input with the focus colour and the `EditType` filter. A line edit
// filters its own text; a combo box the text of its edit while it is
// editable (a data-aware one only while its value may change). Entering sets
// the type's length limits before the focus colour.
template <class Control>
class TypedInput : public FocusColored<Control> {
public:
    explicit TypedInput(QWidget *parent) : FocusColored<Control>(parent) {}

    TEditTypes editType() const { return m_editType; }
    void setEditType(TEditTypes t) { m_editType = t; }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        QLineEdit *edit = typedEdit();
        if (edit && mayChange()
            && filterKeyPress(m_editType, edit, event, [this](QKeyEvent *k) { Control::keyPressEvent(k); }))
            return;
        Control::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        if (QLineEdit *edit = typedEdit(); edit && !isPopupFocus(event))
            applyEnterLimits(m_editType, edit);
        FocusColored<Control>::focusInEvent(event);
    }
    // A line edit switches its input method with its read-only state; the
    // one the control was given comes back.
    void changeEvent(QEvent *event) override
    {
        Control::changeEvent(event);
        if constexpr (std::is_base_of_v<QLineEdit, Control>) {
            if (event->type() == QEvent::ReadOnlyChange)
                restoreInputMethod(this);
        }
    }

private:
    // The edit whose text is typed into; none for a combo box that is not editable.
    QLineEdit *typedEdit()
    {
        if constexpr (std::is_base_of_v<QLineEdit, Control>)
            return this;
        else
            return this->isEditable() ? this->lineEdit() : nullptr;
    }
    bool mayChange() const
    {
        if constexpr (!std::is_base_of_v<QLineEdit, Control> && requires(const Control &c) { c.canChange(); })
            return this->canChange();
        else
            return true;
    }

    TEditTypes m_editType = etString;
};

} // namespace qz
