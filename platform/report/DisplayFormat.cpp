#include "platform/report/DisplayFormat.h"

#include "platform/report/ReportRowSource.h"

#include <QRegularExpression>
#include <cmath>

namespace platform {

namespace {

// Splits a mask at ';' outside quotes.
QStringList splitSections(const QString &mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// Copies literal text, dropping the quotes around quoted parts.
QString literal(const QString &text)
{
    QString out;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// |value| rounded to `decimals` places on its decimal text (15 significant
// digits), halves away from zero: the integer digits and the fraction digits.
void roundedDigits(double value, int decimals, QString *intDigits, QString *fracDigits)
{
    const double a = std::fabs(value);
    const QString e = QString::number(a, 'e', 14); // d.dddddddddddddde+XX
    const int ePos = int(e.indexOf(QLatin1Char('e')));
    QString digits = e.left(ePos);
    digits.remove(QLatin1Char('.'));
    int point = e.mid(ePos + 1).toInt() + 1; // digits before the decimal point
    if (a == 0.0) {
        digits = QStringLiteral("0");
        point = 1;
    }
    // Put the digits on a grid starting at the decimal point.
    if (point <= 0) {
        digits.prepend(QString(-point + 1, QLatin1Char('0')));
        point = 1;
    }
    const int keep = point + decimals;
    if (keep < digits.size()) {
        const bool up = digits.at(keep).digitValue() >= 5;
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0) {
                const int d = digits.at(i).digitValue();
                if (d < 9) {
                    digits[i] = QChar('0' + d + 1);
                    break;
                }
                digits[i] = QLatin1Char('0');
                --i;
            }
            if (i < 0) {
                digits.prepend(QLatin1Char('1'));
                ++point;
            }
        }
    } else {
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    }
    QString ip = digits.left(point);
    while (ip.size() > 1 && ip.startsWith(QLatin1Char('0')))
        ip.remove(0, 1);
    *intDigits = ip;
    *fracDigits = digits.mid(point);
}

QString formatSection(double absValue, const QString &section)
{
    // The digit pattern runs from the first to the last of 0 # . , outside
    // quotes; what lies before and after it is literal text.
    int first = -1, last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return literal(section);

    const QString prefix = literal(section.left(first));
    const QString suffix = literal(section.mid(last + 1));
    const QString pattern = section.mid(first, last - first + 1);
    const bool thousands = pattern.contains(QLatin1Char(','));
    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    const QString intPattern = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPattern = dot < 0 ? QString() : pattern.mid(dot + 1);

    int minInt = 0;
    for (QChar c : intPattern)
        if (c == QLatin1Char('0'))
            ++minInt;
    int maxFrac = 0, minFrac = 0;
    for (QChar c : fracPattern) {
        if (c == QLatin1Char('0')) {
            ++maxFrac;
            minFrac = maxFrac;
        } else if (c == QLatin1Char('#')) {
            ++maxFrac;
        }
    }

    QString ip, fp;
    roundedDigits(absValue, maxFrac, &ip, &fp);
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    if (ip.size() < minInt)
        ip.prepend(QString(minInt - ip.size(), QLatin1Char('0')));
    if (thousands && ip.size() > 3) {
        QString grouped;
        const int n = int(ip.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += QLatin1Char(',');
            grouped += ip.at(i);
        }
        ip = grouped;
    }
    QString number = ip;
    if (!fp.isEmpty())
        number += QLatin1Char('.') + fp;
    return prefix + number + suffix;
}

bool roundsToZero(double absValue, const QString &section)
{
    int maxFrac = 0;
    const int dot = int(section.indexOf(QLatin1Char('.')));
    if (dot >= 0) {
        for (int i = dot + 1; i < section.size(); ++i) {
            const QChar c = section.at(i);
            if (c == QLatin1Char('0') || c == QLatin1Char('#'))
                ++maxFrac;
        }
    }
    QString ip, fp;
    roundedDigits(absValue, maxFrac, &ip, &fp);
    return ip.count(QLatin1Char('0')) == ip.size() && fp.count(QLatin1Char('0')) == fp.size();
}

bool isDateMask(const QString &mask)
{
    const QString plain = literal(mask).toLower();
    bool dateLetters = false;
    for (QChar c : plain) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            return false;
        if (c == QLatin1Char('y') || c == QLatin1Char('d') || c == QLatin1Char('h')
            || c == QLatin1Char('n') || c == QLatin1Char('s') || c == QLatin1Char('m'))
            dateLetters = true;
    }
    return dateLetters;
}

bool isNumberMask(const QString &mask)
{
    const QString plain = literal(mask);
    return plain.contains(QLatin1Char('0')) || plain.contains(QLatin1Char('#'));
}

} // namespace

QString formatNumber(double value, const QString &mask)
{
    if (!std::isfinite(value))
        return QString();
    const QStringList sections = splitSections(mask);
    if (sections.size() >= 3 && roundsToZero(std::fabs(value), sections.at(0)))
        return formatSection(0.0, sections.at(2));
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return formatSection(-value, sections.at(1));
    const QString text = formatSection(std::fabs(value), sections.at(0));
    if (value < 0 && !roundsToZero(-value, sections.at(0)))
        return QLatin1Char('-') + text;
    return text;
}

QString formatDateTime(const QDateTime &value, const QString &mask)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false;
    int i = 0;
    const int n = int(mask.size());
    auto run = [&](QChar c) {
        int j = i;
        while (j < n && mask.at(j).toLower() == c)
            ++j;
        return j - i;
    };
    while (i < n) {
        const QChar c = mask.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = int(mask.indexOf(c, i + 1));
            if (j < 0)
                j = n;
            out += mask.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        if (lc == QLatin1Char('y')) {
            const int k = run(lc);
            out += k <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                          : QString::number(d.year());
            i += k;
            afterHour = false;
        } else if (lc == QLatin1Char('m')) {
            const int k = run(lc);
            const int v = afterHour ? t.minute() : d.month();
            out += k >= 2 ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : QString::number(v);
            i += k;
            afterHour = false;
        } else if (lc == QLatin1Char('d')) {
            const int k = run(lc);
            out += k >= 2 ? QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')) : QString::number(d.day());
            i += k;
            afterHour = false;
        } else if (lc == QLatin1Char('h')) {
            const int k = run(lc);
            out += k >= 2 ? QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0')) : QString::number(t.hour());
            i += k;
            afterHour = true;
        } else if (lc == QLatin1Char('n')) {
            const int k = run(lc);
            out += k >= 2 ? QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'))
                          : QString::number(t.minute());
            i += k;
            afterHour = false;
        } else if (lc == QLatin1Char('s')) {
            const int k = run(lc);
            out += k >= 2 ? QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'))
                          : QString::number(t.second());
            i += k;
            afterHour = false;
        } else {
            out += c;
            ++i;
            // A separator between hour and minutes keeps "mm" a minute.
            if (c != QLatin1Char(':'))
                afterHour = false;
        }
    }
    return out;
}

QString formatDisplay(const QVariant &value, const QString &mask)
{
    if (mask.isEmpty() || value.isNull())
        return ReportRowSource::textOf(value);
    if (isDateMask(mask)) {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            dt = QDateTime::fromString(s, Qt::ISODate);
            if (!dt.isValid()) {
                const QDate date = QDate::fromString(s.left(10), Qt::ISODate);
                if (date.isValid())
                    dt = QDateTime(date, QTime(0, 0));
            }
        }
        if (dt.isValid())
            return formatDateTime(dt, mask);
        return ReportRowSource::textOf(value);
    }
    if (isNumberMask(mask)) {
        bool ok = false;
        double d = 0;
        if (value.typeId() == QMetaType::QString)
            d = value.toString().trimmed().toDouble(&ok);
        else
            d = value.toDouble(&ok);
        if (ok)
            return formatNumber(d, mask);
    }
    return ReportRowSource::textOf(value);
}

} // namespace platform
