#pragma once
// The data-aware members of the edit family: the platform's data-aware
// edit, combo box and lookup controls with the focus colour and, for the
// text inputs, the EditType filter; and the data-aware button edits.

#include "core/InputBases.h"
#include "core/QZComboEdit.h"
#include "platform/ui/DataControls.h"

namespace qz {

class TQZDBEdit : public TypedInput<platform::DbLineEdit> {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QZEditTypes::TEditTypes EditType READ editType WRITE setEditType)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZDBEdit(QWidget *parent = nullptr) : TypedInput(parent) {}

    TSelectEvent OnSelect;
};

class TQZDBComboBox : public TypedInput<platform::DbComboBox> {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QZEditTypes::TEditTypes EditType READ editType WRITE setEditType)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZDBComboBox(QWidget *parent = nullptr) : TypedInput(parent) {}
};

class TQZDBLookupListBox : public FocusColored<platform::DbLookupList> {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZDBLookupListBox(QWidget *parent = nullptr) : FocusColored(parent) {}
};

class TQZDBLookupComboBox : public FocusColored<platform::DbLookupCombo> {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(bool FocusColorChange READ focusColorChange WRITE setFocusColorChange)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TQZDBLookupComboBox(QWidget *parent = nullptr) : FocusColored(parent) {}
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
    // The keys before the edit's ordinary handling: Escape puts the field's
    // value back; a character the field does not take is dropped. True when
    // the key was dealt with here.
    bool takeKey(QKeyEvent *event);
    // The focus leaves the edit: writes the typed input (see the .cpp).
    void leave(QFocusEvent *event);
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

// A button edit of the `Edit` kind bound to a field.
template <class Edit>
class DataButtonEdit : public Edit {
public:
    explicit DataButtonEdit(QWidget *parent) : Edit(parent), m_binding(new detail::ButtonEditField(this))
    {
        m_binding->onEditableChanged = [this] { this->applyTextReadOnly(); };
        this->applyTextReadOnly();
    }

    platform::DataSource *dataSource() const { return m_binding->link()->dataSource(); }
    void SetDataSource(platform::DataSource *source) { m_binding->link()->setDataSource(source); }
    void setDataSource(platform::DataSource *source) { SetDataSource(source); }
    QString dataField() const { return m_binding->link()->fieldName(); }
    void SetDataField(const QString &name) { m_binding->link()->setFieldName(name); }
    void setDataField(const QString &name) { SetDataField(name); }
    platform::Field *field() const { return m_binding->link()->field(); }
    bool hasPendingInput() const { return m_binding->hasPendingInput(); }
    void writeBack() { m_binding->writeBack(); }

protected:
    bool textReadOnly() const override { return Edit::textReadOnly() || !m_binding || !m_binding->canModify(); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!m_binding->takeKey(event))
            Edit::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        if (!isPopupFocus(event))
            m_binding->setFocused(true);
        Edit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        m_binding->leave(event);
        Edit::focusOutEvent(event);
    }

private:
    detail::ButtonEditField *m_binding;
};

// The data-aware button edit.
class TQZDBComboEdit : public DataButtonEdit<TQZCustomComboEdit> {
    Q_OBJECT
public:
    explicit TQZDBComboEdit(QWidget *parent = nullptr) : DataButtonEdit(parent) {}
};

// The data-aware captioned button edit.
class TQZLDBComboEdit : public DataButtonEdit<TQZLCustomComboEdit> {
    Q_OBJECT
public:
    explicit TQZLDBComboEdit(QWidget *parent = nullptr) : DataButtonEdit(parent) {}
};

} // namespace qz
