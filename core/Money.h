#pragma once
// Money values and their texts: a money text read as a number, rounding by
// the rounding modes, money formatting, typed dates, and amounts in Chinese
// capital numerals. Rounding works on the decimal text of a number (its
// shortest form with up to 15 significant digits), halves away from zero,
// so 2.675 rounds to 2.68 as the user reads it.

#include <QDate>
#include <QString>

namespace qz {

// The number in a money text: "￥" and everything before it dropped, the
// thousands commas removed, blanks trimmed. 0 for an empty text or one that
// is not a number; never raises.
double MoneyToFloat(const QString &text);
// The same function under the name the grids, the query and the tree use.
inline double StrToMoney(const QString &text) { return MoneyToFloat(text); }

// The rounding-mode texts.
inline constexpr const char *RoundFiveDownSixUp = "五舍六入";
inline constexpr const char *RoundThreeDownFourUp = "三舍四入";
inline constexpr const char *RoundTwoDownThreeUp = "二舍三入";
inline constexpr const char *RoundOneDownTwoUp = "一舍二入";

// `x` rounded to `decimals` places (1 to 9; anything else means 0) and written
// as fixed-point text. An empty or unknown mode is ordinary rounding (halves
// away from zero); a mode moves the digit from which the last place rounds up
// ("五舍六入": a 5 drops and a 6 rounds up, "三舍四入": a 4 rounds up, ...).
// Modes act on the magnitude, so -x rounds to the negative of x.
QString RoundAmount(int decimals, const QString &mode, double x);

// A money text with thousands separators. Code 10 (what every caller uses):
// at most two decimals, no trailing zeros; codes 1 to 4: exactly that many
// decimals; code 0: none. Zero gives "0", or "￥0.00" with the sign.
QString FormatMoney(int decimalsCode, bool withSign, double x);

// True when `text` is a valid date of exactly 10 characters ("yyyy-mm-dd").
// An empty text is false without a message; any other bad text shows the
// warning that names the value and the right format.
bool CheckDateText(const QString &text, const QString &name);

// The amount in Chinese capital numerals as printed on receipts
// ("壹拾贰元整", "负伍角整"); empty for zero. An integer part of more than 12
// digits shows "所处理数据超出范围!" and gives the empty text.
QString AmountToCapitals(const QString &amount);
// 0 to 9 as 零 壹 贰 叁 肆 伍 陆 柒 捌 玖; the empty text for any other value.
QString DigitToCapital(int digit);

// A number's text as the program shows it: the shortest form with up to 15
// significant digits ("0.3" for 0.1 + 0.2).
QString FloatToText(double x);
// `x` as fixed-point text with `decimals` places (0 or more), rounded on its
// decimal text with halves away from zero.
QString FixedText(double x, int decimals);

// A date typed in the short date format "yyyy-mm-dd" (also with one-digit
// month and day, a two-digit year, or month-day of the current year). False
// when the text is no date.
bool TryStrToDate(const QString &text, QDate *date);
// A date in the short date format, "yyyy-MM-dd".
QString DateToStr(const QDate &date);

} // namespace qz
