#pragma once
// One field of a data set: its definition (name, type, size in GBK bytes),
// how it is shown (label, width, visibility, format, alignment) and the value
// it holds in the data set's current record.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace platform {

class DataSet;
class ConversionError;

enum class FieldType {
    String,   // text with a size in GBK bytes (0: no limit)
    Memo,     // long text
    Integer,
    Float,
    Boolean,
    Date,     // text "yyyy-mm-dd"
    DateTime, // text "yyyy-mm-dd hh:mm:ss"
    Blob      // bytes (pictures, documents)
};

enum class FieldKind {
    Data,       // a column of the result
    Calculated, // set by the data set's calcFields event
    Lookup      // looked up in another data set by key fields
};

class Field {
public:
    DataSet *dataSet() const { return m_dataSet; }
    const QString &name() const { return m_name; }
    FieldType type() const { return m_type; }
    // The type can be set while the data set is closed (persistent fields)
    // or right after opening, before values are read.
    void setType(FieldType type);
    FieldKind kind() const { return m_kind; }
    bool isPersistent() const { return m_persistent; }
    // Size in GBK bytes for String fields (0: no limit); 0 for other types.
    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    bool isNumeric() const { return m_type == FieldType::Integer || m_type == FieldType::Float; }
    // Table and column the value comes from, when the engine knows it.
    const QString &originTable() const { return m_originTable; }
    const QString &originColumn() const { return m_originColumn; }

    // Presentation.
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString &label);
    // Width in characters; by default the size of a String field, 10 for
    // numbers, memos and dates, 18 for date-times, 5 for booleans.
    int displayWidth() const;
    void setDisplayWidth(int width);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // Position in the data set's field list; setting it moves the field.
    int index() const;
    void setIndex(int index);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);
    // Right for numbers, left otherwise, unless set.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // A required field refuses a post while it is null.
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

    // Lookup fields: the value of `resultField` in the row of
    // `lookupDataSet` whose `lookupKeyFields` equal this data set's
    // `keyFields` (names separated by ";").
    void setLookup(DataSet *lookupDataSet, const QString &keyFields, const QString &lookupKeyFields,
                   const QString &resultField);
    DataSet *lookupDataSet() const { return m_lookupDataSet; }
    const QString &keyFields() const { return m_keyFields; }
    const QString &lookupKeyFields() const { return m_lookupKeyFields; }
    const QString &lookupResultField() const { return m_lookupResultField; }

    // Called after the value changed through setValue/setText.
    std::function<void(Field &)> onChange;

    // The value in the current record: null (invalid QVariant), QString
    // (String, Memo, Date, DateTime), qlonglong, double, bool or QByteArray.
    QVariant value() const;
    // Converts to the field's type; empty text becomes null. Only while the
    // data set edits or inserts (calculated fields: while they are
    // calculated). Throws ConversionError for a text that is not a number,
    // and with the message caption + "是错误的数据" for a non-finite number
    // and for a text longer than a data field's size in GBK bytes;
    // DatabaseError when the data set is not editing or the field is
    // read-only.
    void setValue(const QVariant &value);
    // The value the record had when it was read or last written to the
    // database (null for a record inserted since).
    QVariant oldValue() const;
    // The value being edited (same as value()).
    QVariant newValue() const { return value(); }
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    // The value's text: numbers in their shortest form with up to 15
    // significant digits, dates "yyyy-mm-dd", booleans "True"/"False".
    QString text() const;
    void setText(const QString &text);
    // The text as shown: by the display format when one is set.
    QString displayText() const;

    double toDouble() const;
    qint64 toInteger() const;
    bool toBool() const;
    // Throws ConversionError ("'x' is not a valid date") for a text that is
    // no date; an invalid QDate for null.
    QDate toDate() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;

    // Conversions used by the data set and the controls.
    QVariant fromStored(const QVariant &raw) const;   // engine value -> field value
    // any value -> field value (throws). Date and date-time fields refuse a
    // text that is no existing day with the message caption + "是错误的数据".
    QVariant convert(const QVariant &value) const;
    QString textOf(const QVariant &fieldValue) const; // field value -> text
    QString displayTextOf(const QVariant &fieldValue) const;

private:
    friend class DataSet;
    QString dateText(const QString &text) const;
    // The refusal of a value the field cannot hold: caption + "是错误的数据".
    ConversionError badData() const;
    Field(DataSet *dataSet, const QString &name, FieldType type, int size, FieldKind kind, bool persistent);

    DataSet *m_dataSet;
    QString m_name;
    FieldType m_type;
    FieldKind m_kind;
    int m_size;
    bool m_persistent;
    QString m_originTable;
    QString m_originColumn;

    QString m_label;
    int m_displayWidth = -1;
    bool m_visible = true;
    int m_tag = 0;
    QString m_displayFormat;
    Qt::Alignment m_alignment;
    bool m_readOnly = false;
    bool m_required = false;

    DataSet *m_lookupDataSet = nullptr;
    QString m_keyFields;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    QStringList m_keyFieldNames; // m_keyFields split at ';'

    int m_column = -1;   // data fields: column of the stored row
    int m_calcSlot = -1; // calculated and lookup fields: slot of the calculated values
};

} // namespace platform
