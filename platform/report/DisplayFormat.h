#pragma once
// Display formats of report data texts: the number masks ("#,##0.00",
// "0.0", "￥#,##0.00;-￥#,##0.00;零") and date masks ("yyyy-mm-dd",
// "yyyy年m月d日", "hh:nn:ss") the report forms are written with. The masks
// themselves are applied by the data layer's formatFloat() and
// formatDateTime() (platform/data/Text.h), the same as field display formats.

#include <QString>
#include <QVariant>

namespace platform {

// A field value through a display format: dates and date texts with a date
// mask, numbers and number texts with a number mask; anything else, or an
// empty mask, gives the value's plain text (valueText()).
QString formatDisplay(const QVariant &value, const QString &mask);

} // namespace platform
