/*
 * Turns amounts between text, numbers and Chinese capital words, and reads, checks and writes
 * dates. Rounding goes through Decimal: decimalOf takes the digits of the number, roundTo and
 * addUnits work on them as text, and textOf writes them out. FixedText and RoundAmount are built
 * on that chain, FormatMoney and AmountToCapitals on RoundAmount, so they share one rule for
 * halves. Text that cannot be read as an amount counts as zero, while a bad date is reported as
 * false.
 */
#include "core/Money.h"

#include "core/Common.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace qz {

namespace {

// A decimal number as its digits, the last `decimals` of which lie after the
// point. Rounding and biasing work on these digits, never in binary.
struct Decimal {
    bool negative = false;
    // Holds more digits than `decimals` once decimalOf or roundTo is done, so at least one stands
    // before the point: 0.05 is "005" with 2 decimals.
    QByteArray digits = "0";
    int decimals = 0;

    bool isZero() const
    {
        for (char c : digits)
            if (c != '0')
                return false;
        return true;
    }
};

// `x` as its shortest decimal with at most 15 significant digits.
Decimal decimalOf(double x)
{
    Decimal d;
    if (!std::isfinite(x) || x == 0)
        return d;
    d.negative = x < 0;
    char buf[64];
    // One digit before the point and 14 after it make 15, which drops the binary noise: 0.1 + 0.2
    // prints as 3.00000000000000e-01 and ends as 0.3.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
    // buf reads "d.dddddddddddddde[+-]xx"
    QByteArray text(buf);
    const qsizetype e = text.indexOf('e');
    QByteArray mantissa = text.left(e);
    mantissa.remove(1, 1); // the point: 15 digits remain
    // The exponent now belongs to the last digit instead of the first: 12.5 gives 125000000000000
    // with 1 - 14 = -13, and stripping twelve zeros leaves 125 with -1, which is one decimal.
    int exponent = text.mid(e + 1).toInt() - 14;
    while (mantissa.size() > 1 && mantissa.endsWith('0')) {
        mantissa.chop(1);
        ++exponent;
    }
    if (exponent >= 0) {
        d.digits = mantissa + QByteArray(exponent, '0');
        d.decimals = 0;
    } else {
        d.decimals = -exponent;
        if (mantissa.size() <= d.decimals)
            mantissa.prepend(QByteArray(d.decimals - mantissa.size() + 1, '0'));
        d.digits = mantissa;
    }
    return d;
}

void incrementDigits(QByteArray &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            digits[i] = static_cast<char>(digits[i] + 1);
            return;
        }
    }
    digits.prepend('1');
}

// Borrows from the right and keeps the length, so 100 becomes 099. Zero would wrap round to nines,
// which is why addUnits tests for it first.
void decrementDigits(QByteArray &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == '0') {
            digits[i] = '9';
        } else {
            digits[i] = static_cast<char>(digits[i] - 1);
            return;
        }
    }
}

// Rounds to `n` decimals, halves away from zero.
void roundTo(Decimal &d, int n)
{
    if (d.decimals <= n) {
        d.digits.append(QByteArray(n - d.decimals, '0'));
        d.decimals = n;
    } else {
        // 2.675 to two decimals: "2675" keeps 4 - 1 = 3 digits, the dropped 5 rounds up and "267"
        // becomes "268". The first dropped digit alone decides whether the rest is half or more.
        const qsizetype keep = d.digits.size() - (d.decimals - n);
        const bool up = d.digits[keep] >= '5';
        d.digits.truncate(keep);
        if (d.digits.isEmpty())
            d.digits = "0";
        if (up)
            incrementDigits(d.digits);
        d.decimals = n;
    }
    if (d.digits.size() < d.decimals + 1)
        d.digits.prepend(QByteArray(d.decimals + 1 - d.digits.size(), '0'));
}

// Adds `k` units of the last decimal place to the magnitude; a magnitude
// that would go below zero stays zero.
void addUnits(Decimal &d, int k)
{
    for (; k > 0; --k)
        incrementDigits(d.digits);
    for (; k < 0; ++k) {
        if (d.isZero())
            return;
        decrementDigits(d.digits);
    }
}

QString textOf(const Decimal &d)
{
    QByteArray intPart = d.digits.left(d.digits.size() - d.decimals);
    while (intPart.size() > 1 && intPart.startsWith('0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = "0";
    QByteArray out;
    // A negative amount that rounds to zero loses its sign: -0.001 gives "0.00" at two decimals.
    if (d.negative && !d.isZero())
        out += '-';
    out += intPart;
    if (d.decimals > 0)
        out += '.' + d.digits.right(d.decimals);
    return QString::fromLatin1(out);
}

// The bias of a rounding mode in units of the first dropped place.
int modeBias(const QString &mode, bool *hasMode)
{
    *hasMode = true;
    // The bias shifts which digit reaches 5 and so rounds up: with -1 a 5 counts as 4 and a 6 as
    // 5, with 3 a 2 already counts as 5. An unknown or empty mode has no bias.
    if (mode == QString::fromUtf8(RoundFiveDownSixUp))
        return -1;
    if (mode == QString::fromUtf8(RoundThreeDownFourUp))
        return 1;
    if (mode == QString::fromUtf8(RoundTwoDownThreeUp))
        return 2;
    if (mode == QString::fromUtf8(RoundOneDownTwoUp))
        return 3;
    *hasMode = false;
    return 0;
}

// Groups the integer part of a plain decimal text by thousands.
QString groupThousands(const QString &intDigits)
{
    QString out;
    const qsizetype n = intDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in where the number of digits left is a multiple of three: 1234567 gets
        // them before the 2 and the 5.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += intDigits.at(i);
    }
    return out;
}

} // namespace

double MoneyToFloat(const QString &text)
{
    QString s = text;
    // All up to the first ￥ is dropped, so a minus counts only after it, which is where
    // FormatMoney writes it: "￥-5.00" gives -5.
    const qsizetype yen = s.indexOf(QChar(0xFFE5));
    if (yen >= 0)
        s = s.mid(yen + 1);
    s.remove(QLatin1Char(','));
    s = s.trimmed();
    if (s.isEmpty())
        return 0;
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!number.match(s).hasMatch())
        return 0;
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QString FloatToText(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("0");
    if (x == 0)
        return QStringLiteral("0");
    return QString::number(x, 'g', 15);
}

QString FixedText(double x, int decimals)
{
    Decimal d = decimalOf(x);
    roundTo(d, std::max(0, decimals));
    return textOf(d);
}

QString RoundAmount(int decimals, const QString &mode, double x)
{
    const int n = (decimals >= 1 && decimals <= 9) ? decimals : 0;
    bool hasMode = false;
    const int bias = modeBias(mode, &hasMode);
    Decimal d = decimalOf(x);
    if (hasMode) {
        // One more place is kept for the bias to act on: with RoundFiveDownSixUp and one decimal,
        // 1.25 becomes 1.24 and then 1.2, while 1.26 becomes 1.25 and then 1.3.
        roundTo(d, n + 1);
        addUnits(d, bias);
    }
    roundTo(d, n);
    const QString s = textOf(d).trimmed();
    return s.isEmpty() ? QStringLiteral("0") : s;
}

QString FormatMoney(int decimalsCode, bool withSign, double x)
{
    int code = decimalsCode;
    // Codes 1 to 4 show that many decimals, 0 a whole number, and 10 rounds to two decimals but
    // drops trailing zeros. 1234.5 gives "1,234.50" with 2, "1,234.5" with 10 and "1,235" with 0.
    if (code > 4 && code != 10)
        code = 4;
    if (code < 0)
        code = 0;
    const QString rounded = RoundAmount(code == 10 ? 2 : code, QString(), x);

    // The rounded text with thousands separators and without trailing zeros;
    // zero gives the empty text.
    QString s;
    {
        QString t = rounded;
        bool negative = t.startsWith(QLatin1Char('-'));
        if (negative)
            t.remove(0, 1);
        QString intPart = t.section(QLatin1Char('.'), 0, 0);
        QString frac = t.section(QLatin1Char('.'), 1);
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        const bool zero = intPart.count(QLatin1Char('0')) == intPart.size() && frac.isEmpty();
        if (!zero) {
            s = (negative ? QStringLiteral("-") : QString()) + groupThousands(intPart);
            if (!frac.isEmpty())
                s += QLatin1Char('.') + frac;
        }
    }

    const QString yen = QString(QChar(0xFFE5));
    if (code >= 1 && code <= 4) {
        if (s.isEmpty())
            s = QStringLiteral("0.0000");
        else if (s.contains(QLatin1Char('.')))
            s += QStringLiteral("0000");
        else
            s += QStringLiteral(".0000");
        // The zeros added above suffice for the largest code, and the cut leaves exactly `code`
        // decimals: "1,234.50000" becomes "1,234.50" for 2.
        s.truncate(s.indexOf(QLatin1Char('.')) + 1 + code);
    } else if (s.isEmpty()) {
        return withSign ? yen + QStringLiteral("0.00") : QStringLiteral("0");
    }
    return withSign ? yen + s : s;
}

bool TryStrToDate(const QString &text, QDate *date)
{
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,4})-(\d{1,4})(?:-(\d{1,4}))?$)"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const int currentYear = QDate::currentDate().year();
    int y, mo, d;
    // Two numbers are a month and a day of the current year: "9-18" is 18 September, and "2000-09"
    // fails because there is no month 2000.
    if (m.captured(3).isEmpty()) {
        y = currentYear;
        mo = m.captured(1).toInt();
        d = m.captured(2).toInt();
    } else {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
        if (m.captured(1).size() <= 2) {
            // Two-digit years fall into the hundred years that end 30 years ahead.
            y += currentYear / 100 * 100;
            if (y < currentYear - 70)
                y += 100;
        }
    }
    // QDate refuses days that do not exist, such as 30 February. `date` is written only after this
    // test and may be null.
    const QDate result(y, mo, d);
    if (!result.isValid() || y < 1)
        return false;
    if (date)
        *date = result;
    return true;
}

QString DateToStr(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

bool CheckDateText(const QString &text, const QString &name)
{
    if (text.isEmpty())
        return false;
    // The length forces the full form: "2000-9-18" is a valid date but has nine characters and
    // brings the warning. Empty text has already failed without one.
    if (!TryStrToDate(text, nullptr) || text.trimmed().size() != 10) {
        ShowWarningMessage(QStringLiteral("错误的") + name + QStringLiteral(",正确的") + name
                           + QStringLiteral("格式是:\"2000-09-18\" "));
        return false;
    }
    return true;
}

QString DigitToCapital(int digit)
{
    static const char16_t numerals[] = u"零壹贰叁肆伍陆柒捌玖";
    if (digit < 0 || digit > 9)
        return {};
    return QString(QChar(numerals[digit]));
}

namespace {

// One group of one to four digits read from the left: each non-zero digit
// with its unit, zeros between non-zero digits as one 零, trailing zeros
// silent. A lower group of four that starts with a zero begins with 零.
QString readGroup(const QString &group, bool lower)
{
    // Indexed by 3 - fromRight: 仟 is three places from the right, 拾 one, and the last digit has no
    // unit. More than four digits would index before the start.
    static const char16_t units[] = u"仟佰拾";
    QString out;
    const qsizetype n = group.size();
    bool pendingZero = false;
    bool seenNonZero = false;
    for (qsizetype i = 0; i < n; ++i) {
        const int digit = group.at(i).digitValue();
        const qsizetype fromRight = n - 1 - i;
        if (digit == 0) {
            // Leading zeros are left to the test after the loop. 1005 reads 壹仟零伍, and 0050 as a
            // lower group reads 零伍拾.
            if (seenNonZero)
                pendingZero = true;
            continue;
        }
        if (pendingZero)
            out += QChar(u'零');
        pendingZero = false;
        seenNonZero = true;
        out += DigitToCapital(digit);
        if (fromRight > 0)
            out += QChar(units[3 - fromRight]);
    }
    if (lower && n == 4 && seenNonZero && group.at(0) == QLatin1Char('0'))
        out.prepend(QChar(u'零'));
    return out;
}

// Needs two digits after the point: ".05" gives 零伍分, ".50" gives 伍角 and ".56" gives 伍角陆分.
QString fractionWords(const QString &fraction)
{
    // fraction is ".dd"
    const int jiao = fraction.at(1).digitValue();
    const int fen = fraction.at(2).digitValue();
    if (jiao == 0 && fen == 0)
        return {};
    if (jiao == 0)
        return QStringLiteral("零") + DigitToCapital(fen) + QStringLiteral("分");
    if (fen == 0)
        return DigitToCapital(jiao) + QStringLiteral("角");
    return DigitToCapital(jiao) + QStringLiteral("角") + DigitToCapital(fen) + QStringLiteral("分");
}

} // namespace

QString AmountToCapitals(const QString &amount)
{
    QString text = amount.isEmpty() ? QStringLiteral("0") : amount;
    bool negative = false;
    // The sign comes off first, because MoneyToFloat drops a minus that stands before ￥.
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text.remove(0, 1);
    }
    double value = MoneyToFloat(text);
    if (value < 0) { // a sign after "￥"
        negative = true;
        value = -value;
    }
    // Two decimals are always written, so both parts of the split exist and the fraction has the
    // form fractionWords needs.
    const QString fixed = RoundAmount(2, QString(), value);
    const QString intPart = fixed.section(QLatin1Char('.'), 0, 0);
    const QString fraction = QLatin1Char('.') + fixed.section(QLatin1Char('.'), 1);

    QString intWords;
    const qsizetype n = intPart.size();
    if (n > 12) {
        ShowWarningMessage(QStringLiteral("所处理数据超出范围!"));
        return {};
    }
    if (n <= 4) {
        intWords = readGroup(intPart, false);
    } else if (n <= 8) {
        intWords = readGroup(intPart.left(n - 4), false) + QStringLiteral("万") + readGroup(intPart.right(4), true);
    } else {
        const QString middle = intPart.mid(n - 8, 4);
        const QString last = intPart.right(4);
        intWords = readGroup(intPart.left(n - 8), false) + QStringLiteral("亿");
        if (middle != QLatin1String("0000")) {
            // A last group that starts with a zero gets its 零 from readGroup, so adding one here
            // would double it. 100005000 reads 壹亿零伍仟元整.
            intWords += readGroup(middle, true) + QStringLiteral("万");
        } else if (last != QLatin1String("0000") && last.at(0) != QLatin1Char('0')) {
            // No 万 group between: the skipped place reads as one 零.
            intWords += QStringLiteral("零");
        }
        intWords += readGroup(last, true);
    }

    if (fraction == QLatin1String(".00") && intPart == QLatin1String("0"))
        return {};
    QString result = negative ? QStringLiteral("负") : QString();
    result += intWords;
    // Below one yuan there are no integer words and so no 元: 0.50 reads 伍角整.
    if (!intWords.isEmpty())
        result += QStringLiteral("元");
    if (fraction != QLatin1String(".00"))
        result += fractionWords(fraction);
    // 整 closes an amount without 分: 12.30 reads 壹拾贰元叁角整, but 1205.06 reads 壹仟贰佰零伍元零陆分.
    if (!result.contains(QChar(u'分')))
        result += QStringLiteral("整");
    return result;
}

} // namespace qz
