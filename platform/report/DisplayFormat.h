#pragma once
// Display formats of report data texts: the number masks ("#,##0.00",
// "0.0", "￥#,##0.00;-￥#,##0.00;零") and date masks ("yyyy-mm-dd",
// "yyyy年m月d日", "hh:nn:ss") the report forms are written with.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace platform {

// A number through a number mask. Up to three sections split by ';' give
// the positive, negative and zero forms; '0' is a digit always shown, '#' a
// digit shown when significant, '.' the decimal point, ',' among the digits
// turns on thousands separators; text in quotes and every other character
// is copied. The number rounds on its decimal text, halves away from zero.
QString formatNumber(double value, const QString &mask);

// A date and time through a date mask: yyyy, yy, m, mm, d, dd, h, hh,
// n, nn (minutes), s, ss; "mm" right after an hour means minutes. Text in
// quotes and every other character is copied.
QString formatDateTime(const QDateTime &value, const QString &mask);

// A field value through a display format: dates and date texts with a date
// mask, numbers and number texts with a number mask; anything else, or an
// empty mask, gives the value's plain text.
QString formatDisplay(const QVariant &value, const QString &mask);

} // namespace platform
