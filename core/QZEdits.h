#pragma once
// The program's own edit and combo controls: a focus colour on every input
// and, for the text inputs, a typed-input filter chosen by `EditType`.

#include "core/InputBases.h"

namespace qz {

// Single-line edit with focus colour, input filter and `OnSelect`.
class TQZEdit : public TypedInput<QLineEdit> {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QZEditTypes::TEditTypes EditType READ editType WRITE setEditType)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZEdit(QWidget *parent = nullptr) : TypedInput(parent) {}

    TSelectEvent OnSelect;
};

// Masked edit (an input mask on a line edit); its focus colour is always on.
class TQZMEdit : public FocusColored<QLineEdit> {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZMEdit(QWidget *parent = nullptr) : FocusColored(parent) {}

    TSelectEvent OnSelect;

private:
    using FocusColored::setFocusColorChange;
};

// Combo box with focus colour; when editable its text is filtered by
// `EditType`.
class TQZComboBox : public TypedInput<QComboBox> {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QZEditTypes::TEditTypes EditType READ editType WRITE setEditType)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZComboBox(QWidget *parent = nullptr) : TypedInput(parent) {}
};

} // namespace qz
