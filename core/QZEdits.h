#pragma once
// The program's own edit and combo controls: a focus colour on every input
// and, for the text inputs, a typed-input filter chosen by `EditType`.

#include "core/EditTypes.h"

#include <QComboBox>
#include <QLineEdit>

namespace qz {

// Single-line edit with focus colour, input filter and `OnSelect`.
class TQZEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QZEditTypes::TEditTypes EditType READ editType WRITE setEditType)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZEdit(QWidget *parent = nullptr);

    QColor colorOnFocus() const { return m_focus.colorOnFocus; }
    void setColorOnFocus(const QColor &c) { m_focus.colorOnFocus = c; }
    bool focusColorChange() const { return m_focus.enabled; }
    void setFocusColorChange(bool on) { m_focus.enabled = on; }
    TEditTypes editType() const { return m_editType; }
    void setEditType(TEditTypes t) { m_editType = t; }
    QColor color() const { return controlColor(this); }
    void setColor(const QColor &c) { setControlColor(this, c); }
    // The colour put back when the focus leaves.
    QColor colorNotOnFocus() const { return m_focus.colorNotOnFocus; }
    void setColorNotOnFocus(const QColor &c) { m_focus.colorNotOnFocus = c; }

    TSelectEvent OnSelect;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    FocusColor m_focus;
    TEditTypes m_editType = etString;
};

// Masked edit (an input mask on a line edit); its focus colour is always on.
class TQZMEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZMEdit(QWidget *parent = nullptr);

    QColor colorOnFocus() const { return m_focus.colorOnFocus; }
    void setColorOnFocus(const QColor &c) { m_focus.colorOnFocus = c; }
    QColor color() const { return controlColor(this); }
    void setColor(const QColor &c) { setControlColor(this, c); }
    QColor colorNotOnFocus() const { return m_focus.colorNotOnFocus; }
    void setColorNotOnFocus(const QColor &c) { m_focus.colorNotOnFocus = c; }

    TSelectEvent OnSelect;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    FocusColor m_focus;
};

// Combo box with focus colour; when editable its text is filtered by
// `EditType`.
class TQZComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QZEditTypes::TEditTypes EditType READ editType WRITE setEditType)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZComboBox(QWidget *parent = nullptr);

    QColor colorOnFocus() const { return m_focus.colorOnFocus; }
    void setColorOnFocus(const QColor &c) { m_focus.colorOnFocus = c; }
    bool focusColorChange() const { return m_focus.enabled; }
    void setFocusColorChange(bool on) { m_focus.enabled = on; }
    TEditTypes editType() const { return m_editType; }
    void setEditType(TEditTypes t) { m_editType = t; }
    QColor color() const { return controlColor(this); }
    void setColor(const QColor &c) { setControlColor(this, c); }
    QColor colorNotOnFocus() const { return m_focus.colorNotOnFocus; }
    void setColorNotOnFocus(const QColor &c) { m_focus.colorNotOnFocus = c; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    FocusColor m_focus;
    TEditTypes m_editType = etString;
};

} // namespace qz
