#pragma once
// Data-aware controls. Each is bound to a field of a data source's data set
// (setDataSource, setDataField) and follows it: it shows the current
// record's value, is editable only while the data set edits or inserts,
// writes its input back into the field when it loses the focus and before a
// post, and refuses text longer than the field's size in GBK bytes.
//
// setReadOnly() is the control's own switch (the window's rules); the
// control is editable only when that switch is off and the field can be
// written.

#include "platform/ui/FieldLink.h"

#include <functional>
#include <type_traits>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace platform {

// What every data-aware control shares: the link to its field and the
// accessors of the data source and the field's name.
template <class Widget>
class FieldBound : public Widget {
public:
    explicit FieldBound(QWidget *parent) : Widget(parent), m_link(new FieldLink(this)) {}

    DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    Field *field() const { return m_link->field(); }

protected:
    FieldLink *link() const { return m_link; }

    FieldLink *const m_link;
};

namespace detail {
// Runs `writeBack` for a control the focus leaves; when the field refuses the
// input its message is shown and the focus comes back. False when refused.
bool writeBackOnLeaving(QWidget *control, const std::function<void()> &writeBack);
} // namespace detail

// What the controls that take typed text share: their own read-only switch,
// the input typed since the value was shown, and writing it into the field
// on leaving and before a post. The control says how it shows the value,
// what its input is and when it is editable.
template <class Widget>
class TextBound : public FieldBound<Widget> {
public:
    explicit TextBound(QWidget *parent) : FieldBound<Widget>(parent)
    {
        this->m_link->onRefresh = [this] { refresh(); };
        this->m_link->onStateChanged = [this] { updateEditable(); };
        this->m_link->onWriteBack = [this] { writeBack(); };
    }

    bool isReadOnly() const { return m_ownReadOnly; }
    void setReadOnly(bool readOnly)
    {
        m_ownReadOnly = readOnly;
        updateEditable();
    }
    // True when the user may change the value now.
    bool canChange() const { return !m_ownReadOnly && this->m_link->canModify(); }
    // Typed input not yet written into the field.
    bool hasPendingInput() const { return m_dirty; }
    // Writes typed input into the field now; throws what the field throws.
    void writeBack()
    {
        Field *f = this->field();
        if (!m_dirty || !f || !this->m_link->canModify())
            return;
        const QString t = inputText();
        this->m_link->write([&] { f->setText(t); });
        m_dirty = false;
    }

protected:
    virtual void refresh() = 0;
    virtual void updateEditable() = 0;
    virtual QString inputText() const = 0;

    // A one-line edit selects the refused text.
    void focusOutEvent(QFocusEvent *event) override
    {
        if (!detail::writeBackOnLeaving(this, [this] { writeBack(); })) {
            if constexpr (std::is_base_of_v<QLineEdit, Widget>)
                this->selectAll();
        }
        Widget::focusOutEvent(event);
    }

    bool m_ownReadOnly = false;
    bool m_dirty = false;
    bool m_showing = false; // set while the control itself shows the value
};

// A combo box control that opens no list and takes no wheel turn, nor the
// keys the control names, while its value may not change (canChange()).
template <class Combo>
class GuardedCombo : public Combo {
public:
    using Combo::Combo;

    void showPopup() override
    {
        if (this->canChange())
            Combo::showPopup();
    }

protected:
    // A key refused while the value may not change.
    virtual bool refusedKey(const QKeyEvent *event) const = 0;

    void keyPressEvent(QKeyEvent *event) override
    {
        if (!this->canChange() && refusedKey(event)) {
            event->ignore();
            return;
        }
        Combo::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent *event) override
    {
        if (!this->canChange()) {
            event->ignore();
            return;
        }
        Combo::wheelEvent(event);
    }
};

// A one-line edit (the value's text; display text while browsing).
class DbLineEdit : public TextBound<QLineEdit> {
    Q_OBJECT
public:
    explicit DbLineEdit(QWidget *parent = nullptr);

    // GBK bytes the input may hold (the String field's size; 0: no limit).
    int maxBytes() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh() override;
    void updateEditable() override;
    QString inputText() const override { return text(); }

    GbkLengthValidator *m_validator;
};

// A one-line edit with an input mask (Qt's mask syntax, QLineEdit::inputMask).
class DbMaskedEdit : public DbLineEdit {
    Q_OBJECT
public:
    explicit DbMaskedEdit(QWidget *parent = nullptr) : DbLineEdit(parent) {}
    QString editMask() const { return inputMask(); }
    void setEditMask(const QString &mask) { setInputMask(mask); }
};

// A multi-line edit for memo and long text fields.
class DbMemo : public TextBound<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);

private:
    void refresh() override;
    void updateEditable() override;
    QString inputText() const override { return toPlainText(); }
    void textEdited();

    QString m_lastAccepted;
};

// An editable combo box whose list offers values (setItems); the field takes
// the text. With setEditable(false) only listed values can be chosen.
class DbComboBox : public GuardedCombo<TextBound<QComboBox>> {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    void setEditable(bool editable);

protected:
    // Navigation keys; every key when the list is not editable.
    bool refusedKey(const QKeyEvent *event) const override;

private:
    void refresh() override;
    void updateEditable() override;
    QString inputText() const override { return currentText(); }
    void attachLineEdit();

    GbkLengthValidator *m_validator;
};

// A check box. Boolean fields take true/false; other fields the texts of
// valueChecked()/valueUnchecked() (the first of ";"-separated alternatives;
// any of them counts as checked when read).
class DbCheckBox : public FieldBound<QCheckBox> {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget *parent = nullptr);

    const QString &valueChecked() const { return m_checked; }
    void setValueChecked(const QString &values) { m_checked = values; refresh(); }
    const QString &valueUnchecked() const { return m_unchecked; }
    void setValueUnchecked(const QString &values) { m_unchecked = values; refresh(); }
    bool isReadOnly() const { return m_ownReadOnly; }
    void setReadOnly(bool readOnly) { m_ownReadOnly = readOnly; }
    bool canChange() const;

protected:
    void nextCheckState() override;

private:
    void refresh();

    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
    bool m_ownReadOnly = false;
    bool m_showing = false;
};

// A label showing the field's display text.
class DbLabel : public FieldBound<QLabel> {
    Q_OBJECT
public:
    explicit DbLabel(QWidget *parent = nullptr);

private:
    void refresh();
};

// The picture held in a blob field (BMP, JPEG, PNG).
class DbImage : public FieldBound<QFrame> {
    Q_OBJECT
public:
    explicit DbImage(QWidget *parent = nullptr);

    // The picture shown; null when the field is empty or no picture.
    const QImage &image() const { return m_image; }
    // Stretched over the control, or drawn at its size in the centre.
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);
    bool isReadOnly() const { return m_ownReadOnly; }
    void setReadOnly(bool readOnly) { m_ownReadOnly = readOnly; }
    bool canChange() const;
    // Stores picture bytes in the field; false when they are no picture or
    // the data set does not edit.
    bool loadPicture(const QByteArray &bytes);
    bool loadPictureFile(const QString &path);
    // Empties the field.
    bool clearPicture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QImage m_image;
    bool m_stretch = false;
    bool m_ownReadOnly = false;
};

// The rows of a list data set offered by a lookup control: the key field's
// value is what the control stores, the list field's text what it shows.
class LookupRows : public QObject {
    Q_OBJECT
public:
    explicit LookupRows(QObject *parent = nullptr);
    DataSource *listSource() const { return m_source.data(); }
    void setListSource(DataSource *source);
    void setKeyField(const QString &name) { m_keyField = name; reload(); }
    const QString &keyField() const { return m_keyField; }
    void setListField(const QString &name) { m_listField = name; reload(); }
    const QString &listField() const { return m_listField; }

    int count() const { return int(m_keys.size()); }
    const QVariantList &keys() const { return m_keys; }
    const QStringList &texts() const { return m_texts; }
    int indexOfKey(const QVariant &key) const;
    void reload();

signals:
    void reloaded();
    void listScrolled();

private:
    QPointer<DataSource> m_source;
    QString m_keyField;
    QString m_listField;
    QVariantList m_keys;
    QStringList m_texts;
    QList<QMetaObject::Connection> m_connections;
    bool m_reloading = false;
};

// What both lookup controls share: the link to their data field, the rows
// of the list data set, and the rules for showing and choosing a row. The
// control supplies how its items are filled and which one is current.
class LookupBinding {
public:
    LookupBinding(FieldLink *link, QWidget *control, std::function<void(const QStringList &)> fill,
                  std::function<void(int)> select);

    FieldLink *link;
    LookupRows *rows;
    bool ownReadOnly = false;
    bool showing = false; // set while the control itself changes its current item

    const QString &dataField() const { return link->fieldName(); }
    bool canChange() const;
    // The items again from the rows, then the current one.
    void rebuild();
    // The current item from the field's key, or from the list's current record.
    void refresh();
    // The user chose `row`: stores its key in the field, or moves the list
    // data set there.
    void chosen(int row);

private:
    std::function<void(const QStringList &)> m_fill;
    std::function<void(int)> m_select;
};

// A lookup control over `Widget`: its field, the list data set and the
// fields of the key and the text, and its own read-only switch.
template <class Widget>
class LookupBound : public FieldBound<Widget> {
public:
    // `select` makes a row the current item (-1: none).
    LookupBound(QWidget *parent, std::function<void(int)> select)
        : FieldBound<Widget>(parent), m_lookup(
                                          this->m_link, this,
                                          [this](const QStringList &texts) {
                                              this->clear();
                                              this->addItems(texts);
                                          },
                                          std::move(select))
    {
    }

    LookupRows *rows() const { return m_lookup.rows; }
    void setListSource(DataSource *source) { m_lookup.rows->setListSource(source); }
    void setKeyField(const QString &name) { m_lookup.rows->setKeyField(name); }
    void setListField(const QString &name) { m_lookup.rows->setListField(name); }

    bool isReadOnly() const { return m_lookup.ownReadOnly; }
    void setReadOnly(bool readOnly) { m_lookup.ownReadOnly = readOnly; }
    bool canChange() const { return m_lookup.canChange(); }

protected:
    LookupBinding m_lookup;
};

// A list of the list data set's rows. Bound to a data field it stores the
// chosen row's key there (while the data set edits); without a data field
// choosing a row makes it the list data set's current record.
class DbLookupList : public LookupBound<QListWidget> {
    Q_OBJECT
public:
    explicit DbLookupList(QWidget *parent = nullptr);
};

// A drop-down of the list data set's rows; behaves as DbLookupList.
class DbLookupCombo : public GuardedCombo<LookupBound<QComboBox>> {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget *parent = nullptr);

protected:
    // Every key but Tab and Backtab.
    bool refusedKey(const QKeyEvent *event) const override;
};

} // namespace platform
