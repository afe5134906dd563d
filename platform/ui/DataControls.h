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

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace platform {

// A one-line edit (the value's text; display text while browsing).
class DbLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbLineEdit(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    Field *field() const { return m_link->field(); }

    bool isReadOnly() const { return m_ownReadOnly; }
    void setReadOnly(bool readOnly);
    // Typed input not yet written into the field.
    bool hasPendingInput() const { return m_dirty; }
    // Writes typed input into the field now; throws what the field throws.
    void writeBack();
    // GBK bytes the input may hold (the String field's size; 0: no limit).
    int maxBytes() const;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    FieldLink *link() const { return m_link; }

private:
    void refresh();
    void updateEditable();

    FieldLink *m_link;
    GbkLengthValidator *m_validator;
    bool m_ownReadOnly = false;
    bool m_dirty = false;
    bool m_showing = false;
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
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    Field *field() const { return m_link->field(); }

    bool isReadOnly() const { return m_ownReadOnly; }
    void setReadOnly(bool readOnly);
    bool hasPendingInput() const { return m_dirty; }
    void writeBack();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    void updateEditable();
    void textEdited();

    FieldLink *m_link;
    bool m_ownReadOnly = false;
    bool m_dirty = false;
    bool m_showing = false;
    QString m_lastAccepted;
};

// An editable combo box whose list offers values (setItems); the field takes
// the text. With setEditable(false) only listed values can be chosen.
class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    Field *field() const { return m_link->field(); }

    void setItems(const QStringList &items);
    void setEditable(bool editable);
    bool isReadOnly() const { return m_ownReadOnly; }
    void setReadOnly(bool readOnly);
    // True when the user may change the value now.
    bool canChange() const;
    bool hasPendingInput() const { return m_dirty; }
    void writeBack();

    void showPopup() override;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void refresh();
    void updateEditable();
    void attachLineEdit();

    FieldLink *m_link;
    GbkLengthValidator *m_validator;
    bool m_ownReadOnly = false;
    bool m_dirty = false;
    bool m_showing = false;
};

// A check box. Boolean fields take true/false; other fields the texts of
// valueChecked()/valueUnchecked() (the first of ";"-separated alternatives;
// any of them counts as checked when read).
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    Field *field() const { return m_link->field(); }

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

    FieldLink *m_link;
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
    bool m_ownReadOnly = false;
    bool m_showing = false;
};

// A label showing the field's display text.
class DbLabel : public QLabel {
    Q_OBJECT
public:
    explicit DbLabel(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    Field *field() const { return m_link->field(); }

private:
    void refresh();
    FieldLink *m_link;
};

// The picture held in a blob field (BMP, JPEG, PNG).
class DbImage : public QFrame {
    Q_OBJECT
public:
    explicit DbImage(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource *source) { m_link->setDataSource(source); }
    const QString &dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    Field *field() const { return m_link->field(); }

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
    FieldLink *m_link;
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
    LookupBinding(QWidget *control, std::function<void(const QStringList &)> fill,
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

// A list of the list data set's rows. Bound to a data field it stores the
// chosen row's key there (while the data set edits); without a data field
// choosing a row makes it the list data set's current record.
class DbLookupList : public QListWidget {
    Q_OBJECT
public:
    explicit DbLookupList(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_lookup.link->dataSource(); }
    void setDataSource(DataSource *source) { m_lookup.link->setDataSource(source); }
    const QString &dataField() const { return m_lookup.dataField(); }
    void setDataField(const QString &name) { m_lookup.link->setFieldName(name); }
    Field *field() const { return m_lookup.link->field(); }
    LookupRows *rows() const { return m_lookup.rows; }
    void setListSource(DataSource *source) { m_lookup.rows->setListSource(source); }
    void setKeyField(const QString &name) { m_lookup.rows->setKeyField(name); }
    void setListField(const QString &name) { m_lookup.rows->setListField(name); }

    bool isReadOnly() const { return m_lookup.ownReadOnly; }
    void setReadOnly(bool readOnly) { m_lookup.ownReadOnly = readOnly; }
    bool canChange() const { return m_lookup.canChange(); }

private:
    LookupBinding m_lookup;
};

// A drop-down of the list data set's rows; behaves as DbLookupList.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_lookup.link->dataSource(); }
    void setDataSource(DataSource *source) { m_lookup.link->setDataSource(source); }
    const QString &dataField() const { return m_lookup.dataField(); }
    void setDataField(const QString &name) { m_lookup.link->setFieldName(name); }
    Field *field() const { return m_lookup.link->field(); }
    LookupRows *rows() const { return m_lookup.rows; }
    void setListSource(DataSource *source) { m_lookup.rows->setListSource(source); }
    void setKeyField(const QString &name) { m_lookup.rows->setKeyField(name); }
    void setListField(const QString &name) { m_lookup.rows->setListField(name); }

    bool isReadOnly() const { return m_lookup.ownReadOnly; }
    void setReadOnly(bool readOnly) { m_lookup.ownReadOnly = readOnly; }
    bool canChange() const { return m_lookup.canChange(); }
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    LookupBinding m_lookup;
};

} // namespace platform
