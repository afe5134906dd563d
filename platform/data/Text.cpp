/*
 * Turns numbers, dates and variants into text and measures text in GBK bytes. numberTextChars
 * gives the plain form of a number, which numberText and valueText build on. formatFloat splits a
 * pattern into sections and has formatSection apply one of them, with digits rounded by toFixed.
 * formatDateTime reads its pattern token by token. The functions keep no state between calls.
 */
#include "platform/data/Text.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <optional>

namespace platform {

// Counts by rule without encoding: ASCII and U+20AC take one byte, anything else two, and a
// surrogate pair two in total. "A中" gives 3.
int gbkByteLength(QStringView text)
{
    int n = 0;
    const qsizetype len = text.size();
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t u = text[i].unicode();
        // The pair is skipped as a unit; a lone surrogate falls through to the last branch and
        // counts two.
        if (QChar::isHighSurrogate(u) && i + 1 < len && QChar::isLowSurrogate(text[i + 1].unicode())) {
            n += 2;
            ++i;
        } else if (u < 0x80 || u == 0x20AC) {
            n += 1;
        } else {
            n += 2;
        }
    }
    return n;
}

QString gbkLeft(const QString &text, int maxBytes)
{
    int n = 0;
    const qsizetype len = text.size();
    qsizetype i = 0;
    while (i < len) {
        const char16_t u = text[i].unicode();
        int units = 1;
        int bytes = 2;
        if (QChar::isHighSurrogate(u) && i + 1 < len && QChar::isLowSurrogate(text[i + 1].unicode()))
            units = 2;
        else if (u < 0x80 || u == 0x20AC)
            bytes = 1;
        // Stops at the first character that does not fit, so none is cut in half: "中文" with
        // maxBytes 3 keeps "中", because 2 + 2 exceeds 3. A limit of zero or less gives an empty
        // text.
        if (n + bytes > maxBytes)
            break;
        n += bytes;
        i += units;
    }
    return text.left(i);
}

// Writes no terminating zero and returns the length. `out` must hold 32 chars, the bound given to
// std::to_chars below.
int numberTextChars(double value, char *out)
{
    auto put = [out](const char *text) {
        const int n = int(std::strlen(text));
        std::memcpy(out, text, size_t(n));
        return n;
    };
    if (std::isnan(value))
        return put("NAN");
    if (std::isinf(value))
        return put(value < 0 ? "-INF" : "INF");
    // Negative zero compares equal as well and so loses its sign.
    if (value == 0)
        return put("0");
    // Whole numbers below 10^15 print in full; 1e15 itself goes on to the general form and becomes
    // "1E15".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return int(std::to_chars(out, out + 32, qint64(value)).ptr - out);
    // Most stored numbers are amounts of a few decimals: when the nearest
    // double to k / 10^6 is the value, that decimal (below 10^15 in k, so at
    // most 15 digits) is also what rounding to 15 significant digits gives,
    // the value lying within half an ulp of it. Below 1E-4 the text takes
    // the exponent form.
    if (std::fabs(value) < 1e9 && std::fabs(value) >= 1e-4) {
        // Example: 12.05 gives k = 12050000, and k / 10^6 is 12.05 again. 0.1 + 0.2 gives k =
        // 300000, but 0.3 is a different double, so it takes the general form, where 15 digits
        // also yield "0.3".
        const long long k = std::llround(value * 1e6);
        if (double(k) / 1e6 == value) {
            using U = unsigned long long;
            U u = k < 0 ? U(0) - static_cast<U>(k) : static_cast<U>(k);
            int n = 0;
            if (k < 0)
                out[n++] = '-';
            n = int(std::to_chars(out + n, out + 32, u / 1000000).ptr - out);
            unsigned frac = unsigned(u % 1000000);
            int digits = 6;
            // Strips trailing zeros: 50000 with 6 digits becomes 5 with 2. Whole values have
            // returned above, so frac is not zero here.
            while (digits > 1 && frac % 10 == 0) {
                frac /= 10;
                --digits;
            }
            out[n++] = '.';
            // Filled from the right so that leading zeros appear: 5 with 2 digits is written as
            // "05".
            for (int i = digits - 1; i >= 0; --i, frac /= 10)
                out[n + i] = char('0' + frac % 10);
            return n + digits;
        }
    }
    char buf[32];
    const char *end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
    const char *e = std::find(static_cast<const char *>(buf), end, 'e');
    int n = int(e - buf);
    std::memcpy(out, buf, size_t(n));
    if (e == end)
        return n;
    // "1.5e+20" -> "1.5E20", "1e-05" -> "1E-5"
    out[n++] = 'E';
    const char *x = e + 1;
    if (*x == '-')
        out[n++] = '-';
    if (*x == '+' || *x == '-')
        ++x;
    // Drops leading zeros of the exponent but leaves at least one digit.
    while (end - x > 1 && *x == '0')
        ++x;
    while (x < end)
        out[n++] = *x++;
    return n;
}

QString upperName(const QString &name)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(name.utf16());
    bool other = false;
    for (qsizetype i = 0, n = name.size(); i < n; ++i)
        other |= p[i] >= 0x80 || char16_t(p[i] - u'a') < 26;
    return other ? name.toUpper() : name;
}

QString numberText(double value)
{
    char buf[32];
    return QString::fromLatin1(buf, numberTextChars(value, buf));
}

namespace {

// |value| rounded to `decimals` places, halves away from zero, on the
// 15-significant-digit decimal form. intPart has no leading zeros ("0" for
// zero), fracPart exactly `decimals` digits.
struct Fixed {
    QString intPart;
    QString fracPart;
    bool isZero() const
    {
        for (QChar c : intPart)
            if (c != QLatin1Char('0'))
                return false;
        for (QChar c : fracPart)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

// Rounds on decimal digits, not on the binary value. 1.005 is stored slightly below itself, but
// its 15 digits read 1.00500000000000, so two decimals give 1.01. The sign is dropped; callers add
// it.
Fixed toFixed(double value, int decimals)
{
    value = std::fabs(value);
    Fixed out;
    if (value == 0 || !std::isfinite(value)) {
        out.intPart = QStringLiteral("0");
        out.fracPart = QString(decimals, QLatin1Char('0'));
        return out;
    }
    char buf[64];
    // One digit before the point and 14 after make the 15 significant digits.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    // d.dddddddddddddde[+-]XX
    QList<int> digits;
    const char *p = buf;
    // Takes digits alone, so the decimal separator is skipped whatever it is.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.append(*p - '0');
    int exp10 = *p == 'e' ? std::atoi(p + 1) : 0; // first digit stands for 10^exp10

    // Example: 1234.5 with no decimals has exp10 = 3, so 4 digits are kept and the fifth, a 5,
    // rounds them up to 1235.
    int keep = exp10 + decimals + 1; // digits kept
    // The first digit lies more than one place beyond the last decimal and cannot round up: 0.001
    // with one decimal gives keep = -1 and so zero.
    if (keep < 0) {
        digits = {0};
        exp10 = 0;
    } else if (keep < digits.size()) {
        const bool up = digits[keep] >= 5;
        digits = digits.mid(0, keep);
        if (up) {
            int i = keep - 1;
            // Carries through nines: 9.96 with one decimal keeps 9, 9, which become 0, 0; a 1 goes
            // in front and exp10 rises to 1, giving 10.0. With keep = 0 the loop does not run, and
            // 0.05 with one decimal becomes a single 1 at 10^-1.
            while (i >= 0 && digits[i] == 9) {
                digits[i] = 0;
                --i;
            }
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.prepend(1);
                ++exp10;
            }
        }
        // Nothing was kept and nothing rounded up, as for 0.04 with one decimal.
        if (digits.isEmpty()) {
            digits = {0};
            exp10 = 0;
        }
    }
    // Lay the digits out around the decimal point.
    QString ip, fp;
    for (int i = 0; i < digits.size(); ++i) {
        const int power = exp10 - i;
        const QChar c = QLatin1Char(char('0' + digits[i]));
        if (power >= 0)
            ip.append(c);
        else if (-power <= decimals)
            fp.append(c);
    }
    // Zeros between the last digit and the units place.
    for (int power = exp10 - int(digits.size()); power >= 0; --power)
        ip.append(QLatin1Char('0'));
    // Leading zeros of the fraction for numbers below 1.
    if (exp10 < -1) {
        // Example: 0.005 with three decimals has exp10 = -3, so two zeros go before the 5.
        const int lead = qMin(decimals, -exp10 - 1);
        fp.prepend(QString(lead, QLatin1Char('0')));
    }
    while (ip.size() > 1 && ip.startsWith(QLatin1Char('0')))
        ip.remove(0, 1);
    if (ip.isEmpty())
        ip = QStringLiteral("0");
    // Brings the fraction to exactly `decimals` digits, also when more decimals are asked for than
    // the 15 digits reach.
    if (fp.size() < decimals)
        fp.append(QString(decimals - fp.size(), QLatin1Char('0')));
    fp.truncate(decimals);
    out.intPart = ip;
    out.fracPart = fp;
    return out;
}

// A semicolon inside quotes does not split. The quotes stay in the sections because formatSection
// interprets them again. The result has at least one entry, even for an empty format.
QStringList splitSections(const QString &format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur.append(c);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur.append(c);
        } else if (c == QLatin1Char(';')) {
            out.append(cur);
            cur.clear();
        } else {
            cur.append(c);
        }
    }
    out.append(cur);
    return out;
}

// One section of a number format applied to `value`; the minus sign (when
// `withSign` and the value does not round to zero) goes before the whole
// text, prefix included. `shownZero` tells whether the value rounds to zero
// at the section's decimals.
QString formatSection(const QString &section, double value, bool withSign, bool *shownZero = nullptr)
{
    // Unquote into characters marked literal or not.
    QString chars;
    // Runs parallel to `chars`, one flag per character, so a quoted 0 or # is not taken for a
    // placeholder.
    QList<bool> literal;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else {
                chars.append(c);
                literal.append(true);
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            chars.append(c);
            literal.append(false);
        }
    }
    auto isPlaceholder = [&](int i) {
        return !literal[i] && (chars[i] == QLatin1Char('0') || chars[i] == QLatin1Char('#'));
    };
    int first = -1, last = -1;
    for (int i = 0; i < chars.size(); ++i)
        if (isPlaceholder(i)) {
            if (first < 0)
                first = i;
            last = i;
        }
    // A section without placeholders is fixed text: neither the value nor a sign appears in it.
    if (first < 0) {
        if (shownZero)
            *shownZero = toFixed(value, 0).isZero();
        return chars;
    }
    // For a pattern such as ".00" the point belongs to the number. Left in the prefix, it would
    // make the zeros count as integer digits.
    if (first > 0 && !literal[first - 1] && chars[first - 1] == QLatin1Char('.'))
        --first;
    const QString prefix = chars.left(first);
    const QString suffix = chars.mid(last + 1);
    QString intPattern, fracPattern;
    bool seenPoint = false;
    for (int i = first; i <= last; ++i) {
        // Quoted text between the first and last placeholder is dropped; prefix and suffix keep
        // theirs.
        if (literal[i])
            continue;
        const QChar c = chars[i];
        if (c == QLatin1Char('.'))
            seenPoint = true;
        else if (c == QLatin1Char(',')) {
            if (!seenPoint)
                intPattern.append(c);
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            (seenPoint ? fracPattern : intPattern).append(c);
    }

    // A comma among the integer placeholders switches on grouping by three, wherever it stands.
    // "#,##0.00" has minInt 1, minFrac 2 and maxFrac 2, and 1234.5 becomes "1,234.50".
    const bool thousands = intPattern.contains(QLatin1Char(','));
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    const int minFrac = int(fracPattern.count(QLatin1Char('0')));
    const int maxFrac = int(fracPattern.size());

    Fixed f = toFixed(value, maxFrac);
    if (shownZero)
        *shownZero = f.isZero();
    const bool negative = withSign && value < 0 && !f.isZero();
    QString frac = f.fracPart;
    // Removes optional zeros: "0.0##" rounds 1.5 to "500" and leaves "5".
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString ip = f.intPart;
    // Without a 0 before the point the integer part may vanish: 0.5 under "#.##" gives ".5".
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    if (ip.size() < minInt)
        ip.prepend(QString(minInt - ip.size(), QLatin1Char('0')));
    // Grouping follows the padding, so added zeros are grouped too: 12 under "0,000" becomes
    // "0,012".
    if (thousands && ip.size() > 3) {
        QString grouped;
        const int n = int(ip.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped.append(QLatin1Char(','));
            grouped.append(ip[i]);
        }
        ip = grouped;
    }
    QString out;
    if (negative)
        out.append(QLatin1Char('-'));
    out.append(prefix);
    out.append(ip);
    if (!frac.isEmpty())
        out.append(QLatin1Char('.') + frac);
    out.append(suffix);
    return out;
}

} // namespace

QString formatFloat(const QString &format, double value)
{
    if (format.isEmpty() || !std::isfinite(value))
        return numberText(value);
    const QStringList sections = splitSections(format);
    // The zero section serves every value that shows as zero by the first
    // section's decimals, negative ones included.
    bool shownZero = false;
    // Formatted even if another section is used in the end, because it yields shownZero. -0.004
    // under "0.00;(0.00);-" rounds to zero and shows "-".
    const QString first = formatSection(sections[0], value, true, &shownZero);
    if (shownZero && sections.size() > 2 && !sections[2].isEmpty())
        return formatSection(sections[2], 0, false);
    // The section gets the absolute value and no sign, so it marks negatives itself: -5 under
    // "0.00;(0.00)" gives "(5.00)".
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return formatSection(sections[1], -value, false);
    return first;
}

QString formatDateTime(const QString &format, const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    const QString f = format;
    int i = 0;
    // Length of the run of `c` at position i, ignoring case; `c` must be lower case.
    auto count = [&](QChar c) {
        int n = 0;
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        return n;
    };
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    // The value of a token written with one digit or two ("d", "dd"); none
    // for a letter that is no such token.
    auto numberToken = [&](QChar c, bool minutes) -> std::optional<int> {
        switch (c.unicode()) {
        case 'm':
            return minutes ? t.minute() : d.month();
        case 'd':
            return d.day();
        case 'h':
            return t.hour();
        case 'n':
            return t.minute();
        case 's':
            return t.second();
        default:
            return std::nullopt;
        }
    };
    // "m"/"mm" right after an hour (a ':' between allowed) means minutes.
    bool afterHour = false;
    while (i < f.size()) {
        const QChar c = f[i].toLower();
        if (f[i] == QLatin1Char('"') || f[i] == QLatin1Char('\'')) {
            const QChar q = f[i];
            ++i;
            while (i < f.size() && f[i] != q)
                out.append(f[i++]);
            // Steps over the closing quote. The continue leaves afterHour as it was, so quoted
            // text between hour and "mm" still allows minutes.
            ++i;
            continue;
        }
        int n = 0;
        bool hour = false;
        if (c == QLatin1Char('y')) {
            n = count(c);
            // Three or more letters give the full year, fewer its last two digits.
            out.append(n >= 3 ? QString::number(d.year()) : two(d.year() % 100));
        } else if (const std::optional<int> v = numberToken(c, afterHour)) {
            n = count(c);
            out.append(n >= 2 ? two(*v) : QString::number(*v));
            hour = c == QLatin1Char('h');
        } else if (c == QLatin1Char('z')) {
            n = count(c);
            // Milliseconds have at least three digits whatever the run's length: 7 becomes "007".
            out.append(QString::number(t.msec()).rightJustified(3, QLatin1Char('0')));
        } else {
            out.append(f[i]);
            n = 1;
            // In "yyyy-mm-dd hh:mm" the first "mm" is the month and the second the minutes.
            // Another plain character ends the state, so "hh-mm" shows the month.
            hour = afterHour && f[i] == QLatin1Char(':');
        }
        afterHour = hour;
        i += n;
    }
    return out;
}

bool isIntegerType(int typeId)
{
    // Bool is left out, so valueText can write it as a word.
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (isIntegerType(value.typeId()))
        return value.toString();
    if (isFloatType(value.typeId()))
        return numberText(value.toDouble());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        // Milliseconds are dropped from the text.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray:
        // The bytes are read as UTF-8; invalid sequences become replacement characters, so the
        // text need not convert back to the same bytes.
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace platform
