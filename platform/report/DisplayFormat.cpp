/*
 * Chooses how a report value is shown by looking at its mask. The mask is stripped of quoted text
 * and classed as a date or number mask; the value is then converted to match and formatted with
 * the full mask. Whenever the value does not fit the mask, its plain text is the result.
 */
#include "platform/report/DisplayFormat.h"

#include "platform/data/Text.h"

#include <QDate>
#include <QDateTime>

namespace platform {

namespace {

// The mask without its quoted parts.
QString unquoted(const QString &mask)
{
    QString out;
    // A null quote means outside quoted text. Only the same mark closes it, so an apostrophe
    // inside double quotes is dropped with the rest.
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// A date mask has date letters and no digit placeholders.
bool isDateMask(const QString &plain)
{
    bool dateLetters = false;
    for (QChar c : plain) {
        const QChar lc = c.toLower();
        // One digit placeholder decides against a date, whatever letters stand beside it: "0.00 d"
        // is a number mask.
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            return false;
        if (lc == QLatin1Char('y') || lc == QLatin1Char('d') || lc == QLatin1Char('h') || lc == QLatin1Char('n')
            || lc == QLatin1Char('s') || lc == QLatin1Char('m'))
            dateLetters = true;
    }
    return dateLetters;
}

bool isNumberMask(const QString &plain)
{
    return plain.contains(QLatin1Char('0')) || plain.contains(QLatin1Char('#'));
}

// A date, date-time or ISO date text as a date-time; invalid otherwise.
QDateTime toDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) {
            // A text whose time part cannot be read still gives its day, at midnight, from the
            // first ten characters.
            const QDate date = QDate::fromString(s.left(10), Qt::ISODate);
            if (date.isValid())
                dt = QDateTime(date, QTime(0, 0));
        }
        return dt;
    }
    return {};
}

} // namespace

QString formatDisplay(const QVariant &value, const QString &mask)
{
    if (mask.isEmpty() || value.isNull())
        return valueText(value);
    const QString plain = unquoted(mask);
    if (isDateMask(plain)) {
        const QDateTime dt = toDateTime(value);
        // The original mask goes in, not the stripped one, so that its quoted literals are
        // printed.
        return dt.isValid() ? formatDateTime(mask, dt) : valueText(value);
    }
    if (isNumberMask(plain)) {
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                               : value.toDouble(&ok);
        // With the mask "0.00", the text " 12.5 " is trimmed and formatted as 12.50, while "12a"
        // fails here and comes back as it is.
        if (ok)
            return formatFloat(mask, d);
    }
    return valueText(value);
}

} // namespace platform
