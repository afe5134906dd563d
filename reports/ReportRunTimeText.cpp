#include "reports/ReportRunTimeText.h"

#include "core/Gbk.h"
#include "core/Money.h"
#include "platform/data/Text.h"

namespace reports::runtime {

namespace {

const QString kCapitals = QStringLiteral("大写金额");

bool isTrimmable(QChar c) { return c.unicode() <= 0x20; }

QString trimControls(QString text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isTrimmable(text.at(b)))
        ++b;
    while (e > b && isTrimmable(text.at(e - 1)))
        --e;
    return text.mid(b, e - b);
}

// `count` GBK bytes of `text` from byte `from` (0-based, on a character's
// first byte). A character that the end cuts in two ends the result as
// U+FFFD, the one byte of it that the cut keeps.
QString gbkMid(const QString &text, int from, int count)
{
    QString result;
    const int end = from + count;
    int byte = 0;
    for (qsizetype i = 0; i < text.size() && byte < end;) {
        const qsizetype units =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, units);
        const int length = qz::gbkLength(character);
        if (byte >= from)
            result += byte + length <= end ? character : QString(QChar(QChar::ReplacementCharacter));
        byte += length;
        i += units;
    }
    return result;
}

// The text between `open` and `close` when both are there with `open`
// first (first occurrences), trimmed; a null string otherwise.
QString bracketed(const QString &text, QChar open, QChar close)
{
    const qsizetype o = text.indexOf(open);
    const qsizetype c = text.indexOf(close);
    if (o < 0 || c < 0 || o >= c)
        return {};
    // Positions are GBK byte positions, as the templates count them: from
    // the byte after the opening bracket, as many bytes as the 1-based
    // closing position minus 2. That is the text up to the closing bracket
    // when the text begins with the opening one.
    const int openByte = qz::gbkLength(text.left(o));
    const int closeByte = qz::gbkLength(text.left(c));
    const int count = (closeByte + 1) - 2;
    return trimControls(gbkMid(text, openByte + 1, count));
}

bool hasPair(const QString &text, QChar open, QChar close)
{
    const qsizetype o = text.indexOf(open);
    const qsizetype c = text.indexOf(close);
    return o >= 0 && c >= 0 && o < c;
}

QString withoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    return text;
}

} // namespace

QString asciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return result;
}

QString translateCellText(const QString &text, const qz::TPrintFieldsArray &fields)
{
    if (hasPair(text, QLatin1Char('{'), QLatin1Char('}'))) {
        // The caption is cut by the closing position, so a "{" that does
        // not begin the text takes in the bytes after "}" instead; the
        // rule is kept as stored templates rely on it.
        const QString caption = bracketed(text, QLatin1Char('{'), QLatin1Char('}'));
        if (caption.isEmpty())
            return text;
        for (const qz::TPrintFields &f : fields)
            if (f.MasterFlag && f.Caption == caption)
                return QStringLiteral("@") + f.Alias + QLatin1Char('.') + f.FieldName;
        return text;
    }
    if (hasPair(text, QLatin1Char('['), QLatin1Char(']'))) {
        const QString caption = bracketed(text, QLatin1Char('['), QLatin1Char(']'));
        if (caption.isEmpty())
            return text;
        for (const qz::TPrintFields &f : fields)
            if (f.DetailFlag && f.Caption == caption)
                return QStringLiteral("#") + f.Alias + QLatin1Char('.') + f.FieldName;
        return text;
    }
    if (hasPair(text, QLatin1Char('<'), QLatin1Char('>'))) {
        const QString name = bracketed(text, QLatin1Char('<'), QLatin1Char('>'));
        if (name.isEmpty())
            return text;
        return QStringLiteral("`") + name;
    }
    return text;
}

Reference parseReference(const QString &text)
{
    const QString rest = text.mid(1);
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {asciiUpper(withoutBlanks(rest)), QString()};
    return {asciiUpper(withoutBlanks(rest.left(dot))), withoutBlanks(rest.mid(dot + 1))};
}

BindingLine parseBindingLine(const QString &line)
{
    BindingLine result;
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    const qsizetype close = line.indexOf(QLatin1Char(')'));
    if (open < 0 || comma < open || close < comma)
        return result;
    result.keyword = line.left(open).trimmed();
    result.first = line.mid(open + 1, comma - open - 1).trimmed();
    result.second = line.mid(comma + 1, close - comma - 1).trimmed();
    result.valid = true;
    return result;
}

bool isTotalText(const QString &text) { return asciiUpper(text).startsWith(QLatin1String("`SUM(")); }

bool isPageSumText(const QString &text) { return asciiUpper(text).startsWith(QLatin1String("`SUMPAGE(")); }

bool isPageText(const QString &text)
{
    const QString upper = asciiUpper(text);
    return upper.startsWith(QLatin1String("`PAGENUM")) || upper.startsWith(QLatin1String("`SUM(")) ||
           upper.startsWith(QLatin1String("`SUMPAGE("));
}

bool isSerialText(const QString &text) { return text == QStringLiteral("`序号"); }

QString pageNumberText(const QString &text, int page, int pageCount)
{
    const QString upper = asciiUpper(text);
    if (upper == QLatin1String("`PAGENUM"))
        return QStringLiteral("第 %1 页").arg(page);
    if (upper == QLatin1String("`PAGENUM/"))
        return QStringLiteral("第 %1/%2 页").arg(page).arg(pageCount);
    if (upper == QLatin1String("`PAGENUM-"))
        return QStringLiteral("第 %1-%2 页").arg(pageCount).arg(page);
    return text;
}

SumResult evaluateSum(const QString &text, const std::array<double, 41> &columns)
{
    SumResult result;
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0) {
        result.ok = false;
        return result;
    }
    const QString expression = text.mid(open + 1, close - open - 1);
    double sign = 1;
    QString term;
    auto take = [&]() -> bool {
        bool isNumber = false;
        const int column = term.trimmed().toInt(&isNumber);
        if (!isNumber)
            return false;
        if (column == 0)
            result.zeroColumn = true; // told by the caller; adds nothing
        else if (column >= 1 && column <= 41)
            result.value += sign * columns[std::size_t(column - 1)];
        // Columns beyond the 41 positions add nothing.
        term.clear();
        return true;
    };
    for (QChar c : expression) {
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            if (!take()) {
                result.ok = false;
                return result;
            }
            sign = c == QLatin1Char('+') ? 1 : -1;
        } else {
            term += c;
        }
    }
    if (!take())
        result.ok = false;
    return result;
}

QString formatNumber(double value, const QString &format)
{
    if (format == kCapitals)
        return qz::AmountToCapitals(platform::numberText(value));
    // "0,.00": a "," anywhere groups thousands; the platform's formatting
    // groups only when the comma stands among the digits before the point.
    QString mask = format;
    if (mask.contains(QLatin1Char(','))) {
        mask.remove(QLatin1Char(','));
        const qsizetype point = mask.indexOf(QLatin1Char('.'));
        const QString whole = point < 0 ? mask : mask.left(point);
        const QString fraction = point < 0 ? QString() : mask.mid(point);
        mask = QStringLiteral("#,##") + whole + fraction;
    }
    return platform::formatFloat(mask, value);
}

QString sumText(double value, const QString &format, bool total)
{
    if (value == 0)
        return total ? QStringLiteral("0") : QString();
    return formatNumber(value, format);
}

} // namespace reports::runtime
