/*
 * Moves a field's values between three forms: what the engine stored, the field's own type, and
 * text for editing or display. Reading is lenient: fromStored keeps a value it cannot convert, and
 * the typed getters throw only when such a text is asked for as a number, boolean or date. Writing
 * is strict: setValue checks permission, runs convert, checks the size and only then hands the
 * result to the data set. Setters that affect presentation report to the data set through
 * fieldLayoutChanged. The field works on its data set's list and state, so it needs that data set
 * throughout.
 */
#include "platform/data/Field.h"

#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/Text.h"

#include <QRegularExpression>

#include <cmath>

namespace platform {

namespace {

bool isNumberType(int typeId)
{
    return isIntegerType(typeId) || isFloatType(typeId);
}

// Reports through `ok` whether the text was understood, since false is also a valid answer. " YES
// " gives true, while "2" gives false with ok false.
bool parseBool(const QString &text, bool *ok)
{
    const QString t = text.trimmed().toLower();
    *ok = true;
    if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("t") || t == QLatin1String("y")
        || t == QLatin1String("1") || t == QStringLiteral("是"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("f") || t == QLatin1String("n")
        || t == QLatin1String("0") || t == QStringLiteral("否"))
        return false;
    *ok = false;
    return false;
}

// Strict reader for text already in a field: it needs three parts and a four-digit year, and
// ignores what follows the first space. "2024/3/5 10:20" is cut to "2024/3/5", becomes "2024-3-5"
// and gives 5 March 2024; "24-3-5" is refused. Typed input goes through typedDate instead, which
// accepts shorter forms.
QDate parseDate(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    if (space > 0)
        t = t.left(space);
    t.replace(QLatin1Char('/'), QLatin1Char('-'));
    t.replace(QLatin1Char('.'), QLatin1Char('-'));
    const QStringList parts = t.split(QLatin1Char('-'));
    *ok = false;
    if (parts.size() != 3)
        return QDate();
    bool a, b, c;
    const int y = parts[0].toInt(&a), m = parts[1].toInt(&b), d = parts[2].toInt(&c);
    if (!a || !b || !c || parts[0].size() != 4)
        return QDate();
    const QDate date(y, m, d);
    *ok = date.isValid();
    return date;
}

// A date as users type it: "yyyy-mm-dd" (also with "/" or "."), a year of
// one or two digits in the hundred years that end 30 years ahead, or
// "mm-dd" of this year. Invalid for a day that does not exist.
QDate typedDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,4})[-/.](\d{1,2})(?:[-/.](\d{1,2}))?$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    const int currentYear = QDate::currentDate().year();
    // Without a third part the first number is the month, so "2024-5" asks for month 2024 and
    // comes back as an invalid date, which dateText refuses.
    if (m.captured(3).isEmpty())
        return QDate(currentYear, m.captured(1).toInt(), m.captured(2).toInt());
    int y = m.captured(1).toInt();
    if (m.captured(1).size() <= 2) {
        y += currentYear / 100 * 100;
        if (y < currentYear - 70)
            y += 100;
    } else if (m.captured(1).size() == 3 || y < 1) {
        return {};
    }
    return QDate(y, m.captured(2).toInt(), m.captured(3).toInt());
}

// Only builds the exception; the caller throws it. Both texts go in with a single arg call, so a
// typed "%2" is not mistaken for a placeholder.
ConversionError badValue(const QString &text, const char *what)
{
    return ConversionError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

// Gives `member` the value; true when that changed it.
template <class T>
bool assignChanged(T &member, const T &value)
{
    // Setters use the false result to skip fieldLayoutChanged, so setting the same value again
    // causes no layout notice.
    if (member == value)
        return false;
    member = value;
    return true;
}

// A stored value read as T: null gives T(), a text goes through `parse` (a
// text it refuses throws, naming `what`), any other value through `convert`.
template <class T, class Parse, class Convert>
T readValue(const QVariant &v, const char *what, Parse parse, Convert convert)
{
    // Null must be caught before parsing: it reads as 0 or false, whereas a text that is not a
    // number throws.
    if (!v.isValid() || v.isNull())
        return T();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const T result = parse(v.toString(), &ok);
        if (!ok)
            throw badValue(v.toString(), what);
        return result;
    }
    return convert(v);
}

} // namespace

// A size passed for a type other than String is dropped, which keeps size() at 0 for those types.
Field::Field(DataSet *dataSet, const QString &name, FieldType type, int size, FieldKind kind, bool persistent)
    : m_dataSet(dataSet), m_name(name), m_type(type), m_kind(kind),
      m_size(type == FieldType::String ? size : 0), m_persistent(persistent)
{
}

void Field::setType(FieldType type)
{
    if (m_type == type)
        return;
    m_type = type;
    if (type != FieldType::String)
        m_size = 0;
    // fromStored and convert both depend on the type, so the data set is told to invalidate its
    // current record and advance its generation before the layout change is announced.
    m_dataSet->invalidateCurrent();
    m_dataSet->bumpGeneration();
    m_dataSet->fieldLayoutChanged();
}

void Field::setDisplayLabel(const QString &label)
{
    if (assignChanged(m_label, label))
        m_dataSet->fieldLayoutChanged();
}

int Field::displayWidth() const
{
    // The initial -1 means that no width was set, so an explicit width of 0 is respected.
    if (m_displayWidth >= 0)
        return m_displayWidth;
    switch (m_type) {
    case FieldType::String:
        // A String field without a limit has size 0, which would make a useless width, so it gets
        // 20.
        return m_size > 0 ? m_size : 20;
    case FieldType::DateTime:
        return 19;
    case FieldType::Boolean:
        return 5;
    default:
        return 10;
    }
}

void Field::setDisplayWidth(int width)
{
    if (assignChanged(m_displayWidth, width))
        m_dataSet->fieldLayoutChanged();
}

void Field::setVisible(bool visible)
{
    if (assignChanged(m_visible, visible))
        m_dataSet->fieldLayoutChanged();
}

int Field::index() const
{
    // The list holds non-const pointers, hence the cast; the field itself is not changed. The
    // result is -1 when the field is not in the list.
    return int(m_dataSet->m_fields.indexOf(const_cast<Field *>(this)));
}

void Field::setIndex(int index)
{
    QList<Field *> &list = m_dataSet->m_fields;
    const int from = int(list.indexOf(this));
    // A position outside the list is pulled to its nearest end: with five fields, 9 becomes 4 and
    // -1 becomes 0. Moving to the present position does nothing and sends no notice.
    index = qBound(0, index, int(list.size()) - 1);
    if (from < 0 || from == index)
        return;
    list.move(from, index);
    m_dataSet->fieldLayoutChanged();
}

void Field::setDisplayFormat(const QString &format)
{
    if (assignChanged(m_displayFormat, format))
        m_dataSet->fieldLayoutChanged();
}

Qt::Alignment Field::alignment() const
{
    // Empty flags stand for "not set", so passing an empty alignment to setAlignment brings back
    // the default by type.
    if (m_alignment)
        return m_alignment;
    return isNumeric() ? Qt::AlignRight : Qt::AlignLeft;
}

void Field::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    m_dataSet->fieldLayoutChanged();
}

void Field::setLookup(DataSet *lookupDataSet, const QString &keyFields, const QString &lookupKeyFields,
                      const QString &resultField)
{
    m_lookupDataSet = lookupDataSet;
    m_keyFields = keyFields;
    // The key names are split once here rather than at each use. Empty parts are skipped, so
    // "A;;B;" gives A and B. m_keyFieldNames has to stay in step with m_keyFields, so change both
    // together.
    m_keyFieldNames = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    m_lookupKeyFields = lookupKeyFields;
    m_lookupResultField = resultField;
    m_dataSet->bumpGeneration();
}

// Field::value() is in DataSet.cpp, beside the data set's reading of values.

void Field::setValue(const QVariant &value)
{
    if (!m_dataSet->isActive())
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                                .arg(m_dataSet->displayName()));
    // While the data set calculates, calculated and lookup fields may be written even if marked
    // read-only. A data field gets no such exemption, so a calculation cannot bypass its read-only
    // checks.
    const bool calculating = m_dataSet->m_calc != nullptr && m_kind != FieldKind::Data;
    if (!calculating && (m_readOnly || m_kind == FieldKind::Calculated || (m_dataSet->isReadOnly() && m_kind == FieldKind::Data)))
        throw DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(displayLabel()));
    // Conversion comes before the size check so that the length is measured on the text that would
    // be stored, including a number turned into text. A null result has no length to check. With
    // size 4, two Chinese characters fit (4 bytes), and one more letter makes 5 and throws.
    const QVariant converted = convert(value);
    // A text longer than its column (in GBK bytes, as the edits count) is
    // refused rather than stored past the column's size.
    if (m_type == FieldType::String && m_size > 0 && m_kind == FieldKind::Data && converted.isValid()
        && gbkByteLength(converted.toString()) > m_size)
        throw badData();
    m_dataSet->setFieldValue(this, converted);
}

QVariant Field::oldValue() const
{
    // Calculated and lookup fields have no stored column, so they have no old value and give null,
    // as does a closed data set.
    if (!m_dataSet->isActive() || m_kind != FieldKind::Data)
        return QVariant();
    return m_dataSet->storedOld(this);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::text() const
{
    return textOf(value());
}

void Field::setText(const QString &text)
{
    setValue(QVariant(text));
}

QString Field::displayText() const
{
    return displayTextOf(value());
}

double Field::toDouble() const
{
    return readValue<double>(
        value(), "floating point value", [](const QString &t, bool *ok) { return t.trimmed().toDouble(ok); },
        [](const QVariant &v) { return v.toDouble(); });
}

qint64 Field::toInteger() const
{
    return readValue<qint64>(
        value(), "integer value", [](const QString &t, bool *ok) { return t.trimmed().toLongLong(ok); },
        [](const QVariant &v) {
            // A fractional number is rounded half away from zero: 2.5 gives 3 and -2.5 gives -3.
            // The text "2.5" is not rounded but refused, because the text path accepts whole
            // numbers only.
            return v.typeId() == QMetaType::Double ? qint64(std::llround(v.toDouble())) : v.toLongLong();
        });
}

bool Field::toBool() const
{
    return readValue<bool>(value(), "boolean value", parseBool, [](const QVariant &v) { return v.toBool(); });
}

QDate Field::toDate() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = valueText(v);
    // Blank text counts as no date and gives an invalid QDate like null does; only text with
    // content that is no date throws.
    if (t.trimmed().isEmpty())
        return QDate();
    bool ok = false;
    const QDate d = parseDate(t, &ok);
    if (!ok)
        throw badValue(t, "date");
    return d;
}

QDateTime Field::toDateTime() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString t = valueText(v).trimmed();
    if (t.isEmpty())
        return QDateTime();
    bool ok = false;
    const QDate d = parseDate(t, &ok);
    if (!ok)
        throw badValue(t, "date and time");
    QTime time(0, 0);
    // parseDate ignored everything after the space, so the time is checked here. "2024-03-05 9:07"
    // fails as h:m:s, then passes as h:m and gives 09:07. Text without a time means midnight, and
    // an unreadable time throws.
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    if (space > 0) {
        const QString ts = t.mid(space + 1).trimmed();
        time = QTime::fromString(ts, QStringLiteral("h:m:s"));
        if (!time.isValid())
            time = QTime::fromString(ts, QStringLiteral("h:m"));
        if (!time.isValid())
            throw badValue(t, "date and time");
    }
    return QDateTime(d, time);
}

QByteArray Field::toBytes() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QByteArray();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return valueText(v).toUtf8();
}

// Does not throw for a mismatch: SQLite can hold any type in a column, so a value that does not
// fit the field is returned unchanged and the record stays readable. Getters and display code must
// therefore expect, say, a QString in an Integer field.
QVariant Field::fromStored(const QVariant &raw) const
{
    if (!raw.isValid())
        return raw;
    const int t = raw.typeId();
    switch (m_type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
        if (t == QMetaType::QString)
            return raw;
        return QVariant(t == QMetaType::QByteArray ? QString::fromUtf8(raw.toByteArray()) : valueText(raw));
    case FieldType::Integer:
        if (t == QMetaType::LongLong)
            return raw;
        if (t == QMetaType::Double) {
            const double d = raw.toDouble();
            // Only whole numbers become integers: 3.0 turns into 3, while 3.5 stays a double so
            // that no digits are lost. The 9.2e18 limit keeps the cast inside the 64-bit range,
            // which ends near 9.22e18.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
                return QVariant(qlonglong(d));
            return raw;
        }
        if (t == QMetaType::QString) {
            bool ok = false;
            const qlonglong i = raw.toString().trimmed().toLongLong(&ok);
            if (ok)
                return QVariant(i);
            // Text that is no whole number gets a second try as a double: "12" gives the integer
            // 12, "12.5" gives 12.5 and "abc" stays text.
            const double d = raw.toString().trimmed().toDouble(&ok);
            return ok ? QVariant(d) : raw;
        }
        return raw;
    case FieldType::Float:
        if (t == QMetaType::Double)
            return raw;
        if (t == QMetaType::LongLong)
            return QVariant(double(raw.toLongLong()));
        if (t == QMetaType::QString) {
            bool ok = false;
            const double d = raw.toString().trimmed().toDouble(&ok);
            return ok ? QVariant(d) : raw;
        }
        return raw;
    case FieldType::Boolean:
        if (t == QMetaType::QString) {
            bool ok = false;
            const bool b = parseBool(raw.toString(), &ok);
            return ok ? QVariant(b) : raw;
        }
        // Both tests are needed: 0.3 becomes 0 as an integer, and only the comparison as a double
        // finds it to be true.
        return QVariant(raw.toLongLong() != 0 || raw.toDouble() != 0);
    case FieldType::Blob:
        if (t == QMetaType::QByteArray)
            return raw;
        return QVariant(raw.toString().toUtf8());
    }
    return raw;
}

ConversionError Field::badData() const
{
    return ConversionError(displayLabel() + QStringLiteral("是错误的数据"));
}

QString Field::dateText(const QString &text) const
{
    // A date field takes only a day that exists (no 2026-02-30), written
    // "yyyy-mm-dd"; a time after it stays as typed.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return text;
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    const QDate d = typedDate(space > 0 ? t.left(space) : t);
    if (!d.isValid())
        throw badData();
    // mid(space) starts at the space itself, so the separator is kept: "2024/3/5 9:07" becomes
    // "2024-03-05 9:07". Padding the month and day gives dates one form, which also sorts
    // correctly as text.
    return d.toString(QStringLiteral("yyyy-MM-dd")) + (space > 0 ? t.mid(space) : QString());
}

// The strict counterpart of fromStored, used for values on their way in: what does not fit the
// type throws instead of being kept. Null passes for every type; whether a field may be null is
// not decided here.
QVariant Field::convert(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int t = value.typeId();
    switch (m_type) {
    case FieldType::String:
    case FieldType::Memo: {
        const QString s = valueText(value);
        // Empty text is stored as null, so a cleared edit and clear() leave the same value.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Date: {
        if (t == QMetaType::QDate)
            return value.toDate().isValid() ? QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
        if (t == QMetaType::QDateTime)
            return QVariant(value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
        const QString s = valueText(value);
        return s.isEmpty() ? QVariant() : QVariant(dateText(s));
    }
    case FieldType::DateTime: {
        if (t == QMetaType::QDateTime)
            return QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        if (t == QMetaType::QDate)
            return QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        const QString s = valueText(value);
        return s.isEmpty() ? QVariant() : QVariant(dateText(s));
    }
    case FieldType::Integer: {
        if (t == QMetaType::Bool)
            return QVariant(qlonglong(value.toBool() ? 1 : 0));
        // Unlike toInteger, writing does not round: 2.0 is accepted as 2, but 2.5 throws so that
        // the fraction is not lost silently.
        if (t == QMetaType::Double || t == QMetaType::Float) {
            const double d = value.toDouble();
            if (!std::isfinite(d))
                throw badData();
            if (d != std::floor(d))
                throw badValue(numberText(d), "integer value");
            return QVariant(qlonglong(d));
        }
        if (isNumberType(t))
            return QVariant(value.toLongLong());
        const QString s = valueText(value).trimmed();
        if (s.isEmpty())
            return QVariant();
        bool ok = false;
        // Whole numbers only, after trimming: " 12 " gives 12, while "12.0" is refused even though
        // the double 12.0 is accepted above.
        const qlonglong i = s.toLongLong(&ok);
        if (!ok)
            throw badValue(valueText(value), "integer value");
        return QVariant(i);
    }
    case FieldType::Float: {
        if (t == QMetaType::Bool)
            return QVariant(value.toBool() ? 1.0 : 0.0);
        // The engine would store a non-finite number as NULL.
        if (isNumberType(t)) {
            const double d = value.toDouble();
            if (!std::isfinite(d))
                throw badData();
            return QVariant(d);
        }
        const QString s = valueText(value).trimmed();
        if (s.isEmpty())
            return QVariant();
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            throw badValue(valueText(value), "floating point value");
        if (!std::isfinite(d))
            throw badData();
        return QVariant(d);
    }
    case FieldType::Boolean: {
        if (t == QMetaType::Bool)
            return value;
        if (isNumberType(t))
            return QVariant(value.toDouble() != 0);
        const QString s = valueText(value);
        if (s.trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const bool b = parseBool(s, &ok);
        if (!ok)
            throw badValue(s, "boolean value");
        return QVariant(b);
    }
    case FieldType::Blob:
        if (t == QMetaType::QByteArray)
            return value.toByteArray().isEmpty() ? QVariant() : value;
        return QVariant(valueText(value).toUtf8());
    }
    return value;
}

QString Field::textOf(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QString();
    // Bytes are decoded as UTF-8, the reverse of what convert and toBytes do with text.
    if (m_type == FieldType::Blob && v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return valueText(v);
}

QString Field::displayTextOf(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::Float:
        // The format applies only to real numbers. Text that fromStored left in a numeric field
        // skips it and is shown as it stands by textOf.
        if (!m_displayFormat.isEmpty() && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong))
            return formatFloat(m_displayFormat, v.toDouble());
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        if (!m_displayFormat.isEmpty()) {
            const QString t = valueText(v);
            bool ok = false;
            const QDate d = parseDate(t, &ok);
            // Text that is no date falls through to textOf and is shown unchanged, where toDate
            // would throw.
            if (ok) {
                QTime time(0, 0);
                const qsizetype space = t.trimmed().indexOf(QLatin1Char(' '));
                if (space > 0)
                    time = QTime::fromString(t.trimmed().mid(space + 1), QStringLiteral("h:m:s"));
                return formatDateTime(m_displayFormat, QDateTime(d, time.isValid() ? time : QTime(0, 0)));
            }
        }
        break;
    case FieldType::Boolean:
        if (!m_displayFormat.isEmpty() && v.typeId() == QMetaType::Bool) {
            // The format holds the text for true, then the one for false: "Yes;No" shows "No" for
            // false. With "Yes" alone, value(1) finds no second part and false shows as empty.
            const QStringList parts = m_displayFormat.split(QLatin1Char(';'));
            return v.toBool() ? parts.value(0) : parts.value(1);
        }
        break;
    case FieldType::Blob:
        // Binary content is shown as a fixed marker, whatever the display format; a null blob has
        // already returned an empty text above.
        return QStringLiteral("(BLOB)");
    default:
        break;
    }
    return textOf(v);
}

} // namespace platform
