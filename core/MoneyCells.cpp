#include "core/MoneyCells.h"

#include "core/Money.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/Text.h"

#include <QBrush>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPalette>
#include <QRawFont>
#include <QRect>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qz {

// ---- Digit cells ----------------------------------------------------------

MoneyDigits moneyDigitsOfAmount(double amount)
{
    MoneyDigits d;
    QString t = FixedText(amount, 2);
    t.remove(QLatin1Char('.'));
    t = t.trimmed();
    if (t.startsWith(QLatin1Char('-'))) {
        d.negative = true;
        t = t.mid(1).trimmed();
    }
    d.digits = t;
    return d;
}

MoneyDigits moneyDigitsOfValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        MoneyDigits d;
        d.empty = true;
        return d;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return moneyDigitsOfAmount(value.toDouble());
    default:
        break;
    }
    const QString text = value.toString();
    if (text.trimmed().isEmpty()) {
        MoneyDigits d;
        d.empty = true;
        return d;
    }
    return moneyDigitsOfAmount(MoneyToFloat(text));
}

MoneyDigits moneyDigitsOfFooter(const QString &footerText)
{
    QString t = footerText;
    if (t.startsWith(QChar(0xFFE5)))
        t = t.mid(1);
    if (t.isEmpty()) {
        MoneyDigits d;
        d.empty = true;
        return d;
    }
    return moneyDigitsOfAmount(MoneyToFloat(t));
}

QColor moneyRuleColor(int position, const QPalette &palette)
{
    switch (position) {
    case 1:
    case 6:
    case 9:
    case 12:
    case 15:
    case 18:
        return QColor(0, 128, 0);
    case 3:
        return QColor(255, 0, 0);
    default:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    }
}

int moneyCellCount(int digitCount, int minCells, int availableWidth)
{
    int n = qMax(digitCount, minCells);
    const double fit = availableWidth / 11.0;
    if (n > fit)
        n = int(std::nearbyint(fit));
    return n;
}

QList<MoneyCell> moneyCellLayout(const MoneyDigits &digits, int minCells, int right, int availableWidth,
                                 int digitWidth, const QPalette &palette)
{
    QList<MoneyCell> cells;
    const int n = moneyCellCount(int(digits.digits.size()), minCells, availableWidth);
    const int pitch = digitWidth + 4;
    for (int p = 1; p <= n; ++p) {
        MoneyCell c;
        c.position = p;
        const qsizetype at = digits.digits.size() - p;
        if (!digits.empty && at >= 0)
            c.character = digits.digits.at(at);
        c.textX = right - (p - 1) * pitch - pitch + 2;
        c.ruleX = right - (p - 1) * pitch;
        c.ruleColor = moneyRuleColor(p, palette);
        cells << c;
    }
    return cells;
}

namespace {

// The glyphs of the ten digits in a font, found once: a cell then draws its
// digit as it is, instead of laying a one-character text out every time.
struct DigitGlyphs {
    bool ok = false;
    QGlyphRun digit[10];
};

const DigitGlyphs &digitGlyphsOf(const QFont &font)
{
    // Kept for the program's life: fonts must not be released after the
    // application object is gone.
    static auto &known = *new QHash<QString, DigitGlyphs>;
    const QString key = font.key();
    auto it = known.constFind(key);
    if (it != known.constEnd())
        return it.value();
    if (known.size() > 32)
        known.clear();
    DigitGlyphs glyphs;
    const QRawFont raw = QRawFont::fromFont(font);
    glyphs.ok = raw.isValid();
    for (int d = 0; d < 10 && glyphs.ok; ++d) {
        const QList<quint32> index = raw.glyphIndexesForString(QString(QChar(u'0' + d)));
        // A digit the font lacks is drawn as text, through the font's fallbacks.
        if (index.size() != 1 || index.first() == 0) {
            glyphs.ok = false;
            break;
        }
        glyphs.digit[d].setRawFont(raw);
        glyphs.digit[d].setGlyphIndexes(index);
        glyphs.digit[d].setPositions({QPointF(0, 0)});
    }
    return known.insert(key, glyphs).value();
}

} // namespace

void paintMoneyCells(QPainter *painter, const QRect &cell, int availableWidth, const MoneyDigits &digits,
                     int minCells, const QBrush &fill, const QColor &textColor, const QFont &font,
                     const QPalette &palette)
{
    painter->save();
    painter->fillRect(cell, fill);
    painter->setFont(font);
    const QFontMetrics fm(font);
    const int digitWidth = fm.horizontalAdvance(QLatin1Char('0'));
    const int textTop = cell.top() + (cell.height() - fm.height()) / 2;
    const QColor ink = digits.negative ? QColor(255, 0, 0) : textColor;
    const QList<MoneyCell> cells =
        moneyCellLayout(digits, minCells, cell.left() + cell.width() - 1, availableWidth, digitWidth, palette);
    const DigitGlyphs &glyphs = digitGlyphsOf(font);
    const int baseline = textTop + fm.ascent();
    for (const MoneyCell &c : cells) {
        if (!c.character.isEmpty()) {
            painter->setPen(ink);
            const char16_t ch = c.character.size() == 1 ? c.character.at(0).unicode() : 0;
            if (ch >= '0' && ch <= '9' && glyphs.ok) {
                painter->drawGlyphRun(QPointF(c.textX, baseline), glyphs.digit[ch - '0']);
            } else {
                painter->drawText(QPoint(c.textX, baseline), c.character);
            }
        }
        painter->setPen(c.ruleColor);
        painter->drawLine(c.ruleX, cell.top(), c.ruleX, cell.bottom());
    }
    painter->restore();
}

// ---- Footer sums ------------------------------------------------------------

int decimalsOfText(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(text.size() - dot - 1);
}

namespace {

constexpr int MaxSumDecimals = 8;

double numberOfText(const QString &text)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char(','));
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// numberOfText for the common case without building strings: an ASCII
// text of [blanks] [sign] digits [. digits] [blanks], "," anywhere inside.
// Anything else goes through numberOfText.
double fastNumberOfText(const QString &text)
{
    char clean[64];
    int length = 0, from = 0, to = int(text.size());
    const QChar *chars = text.constData();
    auto blank = [](char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (from < to && blank(chars[from].unicode()))
        ++from;
    while (to > from && blank(chars[to - 1].unicode()))
        --to;
    bool sign = false, digits = false, point = false, pointDigits = false;
    for (int i = from; i < to; ++i) {
        const char16_t c = chars[i].unicode();
        if (c == ',')
            continue;
        if (length >= int(sizeof clean) - 1)
            return numberOfText(text);
        if ((c == '-' || c == '+') && !sign && length == 0) {
            sign = true;
            if (c == '-')
                clean[length++] = '-';
            continue;
        }
        if (c >= '0' && c <= '9') {
            (point ? pointDigits : digits) = true;
        } else if (c == '.' && !point && digits) {
            point = true;
        } else {
            return numberOfText(text);
        }
        clean[length++] = char(c);
    }
    if (!digits || (point && !pointDigits))
        return numberOfText(text);
    double v = 0;
    const auto r = std::from_chars(clean, clean + length, v);
    if (r.ec != std::errc() || r.ptr != clean + length)
        return numberOfText(text);
    return std::isfinite(v) ? v : 0;
}

// FixedText(x, decimals).trimmed().toDouble() without the strings: x as its
// shortest decimal of at most 15 significant digits, rounded half away from
// zero to `decimals` places, read back as the nearest double.
double fixedValue(double x, int decimals)
{
    if (!std::isfinite(x) || x == 0)
        return 0;
    // "d.dddddddddddddde[+-]x": the same digits printf's %.14e gives.
    char sci[40];
    const auto written = std::to_chars(sci, sci + sizeof sci, std::fabs(x), std::chars_format::scientific, 14);
    if (written.ec != std::errc())
        return FixedText(x, decimals).trimmed().toDouble();
    const char *e = std::find(sci, written.ptr, 'e');
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), written.ptr, exponent);
    char digits[400];
    int n = 0;
    digits[n++] = sci[0];
    for (const char *c = sci + 2; c < e; ++c)
        digits[n++] = *c;
    exponent -= 14;
    while (n > 1 && digits[n - 1] == '0') {
        --n;
        ++exponent;
    }
    // The digits as a whole number of 10^-places.
    int places = 0;
    if (exponent >= 0) {
        if (n + exponent > 330)
            return FixedText(x, decimals).trimmed().toDouble();
        std::memset(digits + n, '0', size_t(exponent));
        n += exponent;
    } else {
        places = -exponent;
        if (n <= places) {
            const int pad = places - n + 1;
            if (places + 1 > 330)
                return FixedText(x, decimals).trimmed().toDouble();
            std::memmove(digits + pad, digits, size_t(n));
            std::memset(digits, '0', size_t(pad));
            n += pad;
        }
    }
    const int keep = std::max(0, decimals);
    if (keep > 40)
        return FixedText(x, decimals).trimmed().toDouble();
    if (places <= keep) {
        std::memset(digits + n, '0', size_t(keep - places));
        n += keep - places;
    } else {
        int kept = n - (places - keep);
        const bool up = digits[kept] >= '5';
        n = kept;
        if (n == 0)
            digits[n++] = '0';
        if (up) {
            int i = n - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                std::memmove(digits + 1, digits, size_t(n));
                digits[0] = '1';
                ++n;
            }
        }
    }
    places = keep;
    char text[420];
    int t = 0;
    if (x < 0)
        text[t++] = '-';
    std::memcpy(text + t, digits, size_t(n - places));
    t += n - places;
    if (n - places == 0)
        text[t++] = '0';
    if (places > 0) {
        text[t++] = '.';
        std::memcpy(text + t, digits + n - places, size_t(places));
        t += places;
    }
    double v = 0;
    std::from_chars(text, text + t, v);
    return v == 0 ? 0 : v; // a negative amount rounded to zero is written "0"
}

} // namespace

void FooterSum::add(const QString &valueText)
{
    const int a = decimalsOfText(valueText);
    // The running sum's own decimals (its shortest text): a sum written
    // without an exponent has at most the decimals it was rounded to, so
    // they can only matter for sums shown as 1e-05 or 1e+15.
    const double magnitude = std::fabs(m_sum);
    const int b = m_sum == 0 || (magnitude >= 1e-4 && magnitude < 1e14) ? 0 : decimalsOfText(FloatToText(m_sum));
    m_decimals = qMin(qMax(m_decimals, qMax(a, b)), MaxSumDecimals);
    const double sum = fastNumberOfText(valueText) + m_sum;
    m_sum = fixedValue(sum, m_decimals);
}

QString FooterSum::text() const
{
    return FloatToText(m_sum);
}

QString roundFooterText(const QString &footerText, const QString &decimals, const QString &roundMode)
{
    if (footerText.isEmpty() || decimals.trimmed().isEmpty())
        return footerText;
    const int places = int(std::nearbyint(StrToMoney(decimals)));
    return FloatToText(StrToMoney(RoundAmount(places, roundMode, StrToMoney(footerText))));
}

// ---- Sums in the database -----------------------------------------------------

namespace {

// std::nearbyint in the default rounding mode, without the library call
// on every value a sum reads: below 2^51 adding and taking away 1.5 * 2^52
// rounds to the nearest whole number, ties to even, exactly as it does.
inline double nearestWhole(double x)
{
    constexpr double kShift = 6755399441055744.0; // 1.5 * 2^52
    if (!(std::fabs(x) < 2251799813685248.0))     // 2^51
        return std::nearbyint(x);
    return (x + kShift) - kShift;
}

// The running state of a sum. `sum` and `decimals` follow the footer rule:
// the values added as numbers and the most decimals seen, rounded at the
// end. The values are added exactly as whole numbers of units of
// 10^-scale while every value so far is such an amount (at most 8 decimals,
// magnitudes that fit); the result is then the exact sum, whatever the
// order of the rows. Only once a value is not, the sum goes on as a number,
// from the exact sum so far. Zero-filled by SQLite on the first step, in
// its aggregate memory, which is only 8-byte aligned: the state is worked
// on where it lies, packed, its exact sum as two 8-byte halves (a copy to
// aligned memory and back, or a number kept up beside the exact sum,
// stalled every value).
struct __attribute__((packed)) SumState {
    quint64 scaledLow;
    qint64 scaledHigh;
    long double sum;
    int decimals;
    bool inexact;
    int scale;

    __int128 scaled() const { return __int128(scaledHigh) * (__int128(1) << 64) + __int128(scaledLow); }
    void setScaled(__int128 v)
    {
        scaledLow = quint64(static_cast<unsigned __int128>(v));
        scaledHigh = qint64(v >> 64);
    }
};

constexpr long long UnitPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The exact sum as decimal text ("-12.345").
void exactText(const SumState &state, char *text)
{
    const __int128 scaled = state.scaled();
    unsigned __int128 a = scaled < 0 ? -static_cast<unsigned __int128>(scaled) : static_cast<unsigned __int128>(scaled);
    char digits[64];
    int n = 0;
    do {
        digits[n++] = char('0' + int(a % 10));
        a /= 10;
    } while (a != 0 || n <= state.scale);
    int t = 0;
    if (scaled < 0)
        text[t++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        text[t++] = digits[i];
        if (i == state.scale && i > 0)
            text[t++] = '.';
    }
    text[t] = 0;
}

// Adds `units` of 10^-places (places at most MaxSumDecimals) to the exact
// sum; false, with nothing added, when the sum would no longer fit.
bool addExact(SumState *state, __int128 units, int places)
{
    __int128 scaled = state->scaled();
    int scale = state->scale;
    if (places > scale) {
        if (__builtin_mul_overflow(scaled, __int128(UnitPowers[places - scale]), &scaled))
            return false;
        scale = places;
    } else if (places < scale && __builtin_mul_overflow(units, __int128(UnitPowers[scale - places]), &units)) {
        return false;
    }
    if (__builtin_add_overflow(scaled, units, &scaled))
        return false;
    state->setScaled(scaled);
    state->scale = scale;
    return true;
}

// Adds a value: exactly, as `units` of 10^-places, while every value so
// far is an amount; otherwise as the number.
void addValue(SumState *state, long double number, bool amount, __int128 units, int places)
{
    if (!state->inexact) {
        if (amount && addExact(state, units, places))
            return;
        char text[72];
        exactText(*state, text);
        state->sum = std::strtold(text, nullptr);
        state->inexact = true;
    }
    state->sum += number;
}

bool isBlank(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A text: its decimals (the characters after the first "."), its number as
// the footer rule reads it (trimmed, "," removed, 0 when it is no number).
// A plain ASCII amount is read on its bytes; anything else through QString
// as the footer rule reads it.
void addText(SumState *state, const unsigned char *bytes, int size)
{
    bool ascii = true;
    int dot = -1;
    for (int i = 0; i < size; ++i) {
        if (bytes[i] >= 0x80) {
            ascii = false;
            break;
        }
        if (dot < 0 && bytes[i] == '.')
            dot = i;
    }
    if (ascii) {
        state->decimals = qMax(state->decimals, qMin(dot < 0 ? 0 : size - dot - 1, MaxSumDecimals));
        // [blanks] [sign] digits [. digits] [blanks], "," anywhere inside.
        int from = 0, to = size;
        while (from < to && isBlank(bytes[from]))
            ++from;
        while (to > from && isBlank(bytes[to - 1]))
            --to;
        char clean[24];
        int length = 0, digits = 0, places = -1;
        bool plain = from < to, negative = false;
        long long units = 0;
        for (int i = from; i < to && plain; ++i) {
            const unsigned char c = bytes[i];
            if (c == ',')
                continue;
            if ((c == '-' || c == '+') && length == 0) {
                negative = c == '-';
            } else if (c == '.' && places < 0 && digits > 0) {
                places = 0;
            } else if (c >= '0' && c <= '9' && digits < 18) {
                units = units * 10 + (c - '0');
                ++digits;
                if (places >= 0)
                    ++places;
            } else {
                plain = false;
            }
            if (plain)
                clean[length++] = char(c);
        }
        if (plain && digits > 0 && places != 0 && places <= MaxSumDecimals) {
            clean[length] = 0;
            addValue(state, std::strtod(clean, nullptr), true, negative ? -__int128(units) : __int128(units),
                     places < 0 ? 0 : places);
            return;
        }
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(bytes), size);
    if (!ascii)
        state->decimals = qMax(state->decimals, qMin(decimalsOfText(text), MaxSumDecimals));
    const double v = numberOfText(text);
    if (v != 0)
        addValue(state, v, false, 0, 0);
}

void addDouble(SumState *state, double d)
{
    // Most amounts lie below 10^9 with at most two decimals: when the
    // nearest double to their cents over 100 is the value, its text (15
    // significant digits) is those cents, so they give the decimals and the
    // exact amount at once.
    const double a = std::fabs(d);
    if (a < 1e9) {
        const double whole = nearestWhole(a * 100);
        if (whole / 100 == a) {
            const long long n = static_cast<long long>(whole);
            if (state->decimals < 2)
                state->decimals = qMax(state->decimals, int(n % 100 != 0) + int(n % 10 != 0));
            addValue(state, d, true, __int128(d < 0 ? -n : n), 2);
            return;
        }
    }
    // Most other values are amounts a computation left a little off (a
    // difference of two amounts, a price times a rate): from 10^-3 up to
    // 10^15 their text is fixed-point, its digits the value rounded to 15
    // significant digits, found here without making the text.
    if (a >= 1e-3 && a < 1e15) {
        static const double powers[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
        // The exponent of the first significant digit: 10^e <= a < 10^(e+1).
        int e = 14;
        while (e > 0 && a < powers[e])
            --e;
        if (a < 1)
            e = a >= 0.1 ? -1 : a >= 0.01 ? -2 : -3;
        const int places = 14 - e; // the digits after the point of 15 significant ones
        const double scaled = a * powers[places];
        const double frac = scaled - std::floor(scaled);
        // A product that lies near a half could round either way in the text,
        // which rounds the exact binary value: those go through the text.
        if (places <= 17 && std::fabs(frac - 0.5) > 0.125) {
            long long m = static_cast<long long>(nearestWhole(scaled));
            int k = places;
            while (k > 0 && m % 10 == 0) {
                m /= 10;
                --k;
            }
            if (k <= MaxSumDecimals) {
                state->decimals = qMax(state->decimals, k);
                addValue(state, double(m) / powers[k] * (d < 0 ? -1 : 1), true, __int128(d < 0 ? -m : m), k);
                return;
            }
        }
    }
    // Any other value is summed as the text a row of it shows, so the
    // decimals and the amount are those the footer rule reads there.
    char text[32];
    addText(state, reinterpret_cast<const unsigned char *>(text), platform::numberTextChars(d, text));
}

void sumStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return;
    auto *state = static_cast<SumState *>(sqlite3_aggregate_context(context, sizeof(SumState)));
    if (!state)
        return;
    switch (type) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        addValue(state, static_cast<long double>(i), true, __int128(i), 0);
        break;
    }
    case SQLITE_FLOAT:
        addDouble(state, sqlite3_value_double(v));
        break;
    default: {
        const auto *bytes = sqlite3_value_text(v);
        addText(state, bytes, bytes ? sqlite3_value_bytes(v) : 0);
        break;
    }
    }
}

// The exact sum as the nearest double.
double exactValue(const SumState &state)
{
    char text[72];
    exactText(state, text);
    return std::strtod(text, nullptr);
}

void sumFinal(sqlite3_context *context)
{
    const auto *state = static_cast<const SumState *>(sqlite3_aggregate_context(context, 0));
    double sum = 0;
    int decimals = 0;
    if (state) {
        sum = state->inexact ? double(state->sum) : exactValue(*state);
        decimals = state->decimals;
    }
    const QByteArray text = FixedText(sum, decimals).trimmed().toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

const char *const SumFunction = "qz_footer_sum";

bool registerSum(sqlite3 *db)
{
    return sqlite3_create_function_v2(db, SumFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                      sumStep, sumFinal, nullptr)
        == SQLITE_OK;
}

QString quotedIdentifier(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The statement text without trailing blanks and semicolons.
QString bareStatement(const QString &sql)
{
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.left(s.size() - 1).trimmed();
    return s;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The statement without its final ORDER BY: sums and counts do not depend
// on the order, and an ordered sub-select makes the database walk an index
// or sort every row first. Kept when a LIMIT or OFFSET follows it (the
// order then picks the rows) or the text cannot be read safely. Quotes,
// comments and parentheses are skipped, so only the outermost clause is
// taken.
QString withoutFinalOrderBy(const QString &sql)
{
    const qsizetype n = sql.size();
    qsizetype orderAt = -1;
    bool limitAfter = false;
    int depth = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            if (end < 0)
                return sql;
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                return sql;
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return sql;
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth < 0)
                return sql;
        } else if (isWordChar(c)) {
            qsizetype end = i;
            while (end < n && isWordChar(sql.at(end)))
                ++end;
            if (depth == 0) {
                const QStringView word = QStringView(sql).mid(i, end - i);
                if (word.compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0) {
                    qsizetype next = end;
                    while (next < n && sql.at(next).isSpace())
                        ++next;
                    if (QStringView(sql).mid(next, 2).compare(QLatin1String("BY"), Qt::CaseInsensitive) == 0
                        && (next + 2 >= n || !isWordChar(sql.at(next + 2)))) {
                        orderAt = i;
                        limitAfter = false;
                    }
                } else if (orderAt >= 0 && (word.compare(QLatin1String("LIMIT"), Qt::CaseInsensitive) == 0
                                            || word.compare(QLatin1String("OFFSET"), Qt::CaseInsensitive) == 0)) {
                    limitAfter = true;
                }
            }
            i = end;
            continue;
        }
        ++i;
    }
    if (depth != 0 || orderAt < 0 || limitAfter)
        return sql;
    return sql.left(orderAt).trimmed();
}

bool bindParams(sqlite3_stmt *statement, const platform::Query &query)
{
    const int n = sqlite3_bind_parameter_count(statement);
    for (int i = 1; i <= n; ++i) {
        const char *name = sqlite3_bind_parameter_name(statement, i);
        if (!name || name[0] == '?')
            return false;
        const QVariant v = query.param(QString::fromUtf8(name + 1));
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(statement, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(statement, i, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(statement, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(statement, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
                rc = sqlite3_bind_text(statement, i, v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(),
                                       -1, SQLITE_TRANSIENT);
                break;
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(statement, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace

SqlFooterValues sqlFooterValues(const platform::Query &query, const QStringList &fieldNames)
{
    SqlFooterValues result;
    if (query.master())
        return result;
    sqlite3 *db = platform::Database::handle(query.connectionName());
    const QString inner = query.sumSql().isEmpty() ? withoutFinalOrderBy(bareStatement(query.sql()))
                                                   : bareStatement(query.sumSql());
    if (!db || inner.isEmpty())
        return result;

    // Columns are named through the sub-select's alias: an unknown name is
    // then an error, never read as a string literal.
    QString sql = QStringLiteral("SELECT ");
    for (const QString &f : fieldNames)
        sql += QLatin1String(SumFunction) + QStringLiteral("(qz_rows.") + quotedIdentifier(f) + QStringLiteral("), ");
    sql += QStringLiteral("COUNT(*) FROM (") + inner + QStringLiteral("\n) AS qz_rows");
    const QByteArray text = sql.toUtf8();

    // The function is registered on a connection the first time it sums;
    // a connection opened anew at the same address is registered again.
    static QMutex mutex;
    static QSet<sqlite3 *> registered;
    {
        QMutexLocker lock(&mutex);
        if (!registered.contains(db)) {
            if (!registerSum(db))
                return result;
            registered.insert(db);
        }
    }
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr);
    if (rc != SQLITE_OK && std::strstr(sqlite3_errmsg(db), SumFunction)) {
        sqlite3_finalize(statement);
        statement = nullptr;
        if (!registerSum(db))
            return result;
        rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr);
    }
    if (rc != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return result;
    }
    if (bindParams(statement, query) && sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < fieldNames.size(); ++i) {
            const char *s = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            result.sums.insert(fieldNames[i].toUpper(), FloatToText(StrToMoney(QString::fromUtf8(s ? s : "0"))));
        }
        result.count = sqlite3_column_int64(statement, int(fieldNames.size()));
        result.ok = true;
    }
    sqlite3_finalize(statement);
    return result;
}

} // namespace qz
