#pragma once
// The data-aware members of the edit family: the platform's data-aware
// edit, combo box and lookup controls with the focus colour and, for the
// text inputs, the EditType filter; and the data-aware button edits.

#include "core/EditTypes.h"
#include "core/QZComboEdit.h"
#include "platform/ui/DataControls.h"

namespace qz {

class TQZDBEdit : public platform::DbLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QZEditTypes::TEditTypes EditType READ editType WRITE setEditType)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZDBEdit(QWidget *parent = nullptr);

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

class TQZDBComboBox : public platform::DbComboBox {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QZEditTypes::TEditTypes EditType READ editType WRITE setEditType)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZDBComboBox(QWidget *parent = nullptr);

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

class TQZDBLookupListBox : public platform::DbLookupList {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZDBLookupListBox(QWidget *parent = nullptr);

    QColor colorOnFocus() const { return m_focus.colorOnFocus; }
    void setColorOnFocus(const QColor &c) { m_focus.colorOnFocus = c; }
    bool focusColorChange() const { return m_focus.enabled; }
    void setFocusColorChange(bool on) { m_focus.enabled = on; }
    QColor color() const { return controlColor(this); }
    void setColor(const QColor &c) { setControlColor(this, c); }
    QColor colorNotOnFocus() const { return m_focus.colorNotOnFocus; }
    void setColorNotOnFocus(const QColor &c) { m_focus.colorNotOnFocus = c; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    FocusColor m_focus;
};

class TQZDBLookupComboBox : public platform::DbLookupCombo {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZDBLookupComboBox(QWidget *parent = nullptr);

    QColor colorOnFocus() const { return m_focus.colorOnFocus; }
    void setColorOnFocus(const QColor &c) { m_focus.colorOnFocus = c; }
    bool focusColorChange() const { return m_focus.enabled; }
    void setFocusColorChange(bool on) { m_focus.enabled = on; }
    QColor color() const { return controlColor(this); }
    void setColor(const QColor &c) { setControlColor(this, c); }
    QColor colorNotOnFocus() const { return m_focus.colorNotOnFocus; }
    void setColorNotOnFocus(const QColor &c) { m_focus.colorNotOnFocus = c; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    FocusColor m_focus;
};

namespace detail {
// Binds a button edit to one field: shows the field's text (the text to edit
// while focused and editable, the display text otherwise), keeps the text
// within the field's GBK size, writes typed input back on leaving and
// before a post, and puts the field's value back on Escape.
class ButtonEditField : public QObject {
    Q_OBJECT
public:
    explicit ButtonEditField(QZButtonEditBase *edit);

    platform::FieldLink *link() const { return m_link; }
    bool canModify() const { return m_link->canModify(); }
    bool hasPendingInput() const { return m_dirty; }
    void setFocused(bool focused);
    void refresh();
    // Writes typed input into the field; throws what the field throws.
    void writeBack();
    // Whether the field takes this typed character.
    bool acceptsCharacter(QChar c) const;
    std::function<void()> onEditableChanged;

private:
    QZButtonEditBase *m_edit;
    platform::FieldLink *m_link;
    platform::GbkLengthValidator *m_validator;
    bool m_dirty = false;
    bool m_showing = false;
    bool m_focused = false;
};
} // namespace detail

// The data-aware button edit.
class TQZDBComboEdit : public TQZCustomComboEdit {
    Q_OBJECT
public:
    explicit TQZDBComboEdit(QWidget *parent = nullptr);

    platform::DataSource *dataSource() const { return m_binding->link()->dataSource(); }
    void SetDataSource(platform::DataSource *source);
    void setDataSource(platform::DataSource *source) { SetDataSource(source); }
    QString dataField() const { return m_binding->link()->fieldName(); }
    void SetDataField(const QString &name);
    void setDataField(const QString &name) { SetDataField(name); }
    platform::Field *field() const { return m_binding->link()->field(); }
    bool hasPendingInput() const { return m_binding->hasPendingInput(); }
    void writeBack() { m_binding->writeBack(); }

protected:
    bool textReadOnly() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    detail::ButtonEditField *m_binding;
};

// The data-aware captioned button edit.
class TQZLDBComboEdit : public TQZLCustomComboEdit {
    Q_OBJECT
public:
    explicit TQZLDBComboEdit(QWidget *parent = nullptr);

    platform::DataSource *dataSource() const { return m_binding->link()->dataSource(); }
    void SetDataSource(platform::DataSource *source);
    void setDataSource(platform::DataSource *source) { SetDataSource(source); }
    QString dataField() const { return m_binding->link()->fieldName(); }
    void SetDataField(const QString &name);
    void setDataField(const QString &name) { SetDataField(name); }
    platform::Field *field() const { return m_binding->link()->field(); }
    bool hasPendingInput() const { return m_binding->hasPendingInput(); }
    void writeBack() { m_binding->writeBack(); }

protected:
    bool textReadOnly() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    detail::ButtonEditField *m_binding;
};

} // namespace qz
