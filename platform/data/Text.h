#pragma once
// Text forms of values as the program shows and compares them, and the GBK
// byte count that field sizes are measured in.

#include <QString>
#include <QStringView>
#include <QVariant>

namespace platform {

// Length of a text in GBK bytes: a UTF-16 unit below 0x80 and the euro sign
// count 1, every other character 2 (a surrogate pair counts 2 as a whole).
int gbkByteLength(QStringView text);
// The longest prefix of `text` whose GBK length is at most `maxBytes`.
QString gbkLeft(const QString &text, int maxBytes);

// A number's text: its shortest form with up to 15 significant digits,
// exponent written as "1E-5" / "1.5E20" where the plain form would need more.
QString numberText(double value);
// A number formatted by a display format such as "#,##0.00", "0.##" or
// "￥#,##0.00;-￥#,##0.00;零" (sections for positive, negative, zero; digits
// "0" forced and "#" optional; "," groups thousands; quoted text is literal).
// Halves round away from zero on the 15-digit decimal form. A value that
// shows as zero by the first section takes the zero section; without a
// negative section a minus goes before the whole text ("-￥8.00"). An empty
// format, or a value that is not finite, gives numberText().
QString formatFloat(const QString &format, double value);
// A date or date-time formatted with the tokens yyyy, yy, mm, m, dd, d, hh,
// h, nn, n, ss, s, z (others are literal, quoted text too); "m"/"mm" right
// after an hour ("hh:mm") means minutes.
QString formatDateTime(const QString &format, const QDateTime &value);

// A name in upper case. Names nearly always come in upper-case ASCII: such
// a name is handed back as it is, without a pass through the case tables.
QString upperName(const QString &name);

// The kinds of value type: the integer types (bool is none) and the
// floating-point ones.
bool isIntegerType(int typeId);
bool isFloatType(int typeId);

// The text form of a stored value: "" for null, numbers by numberText(),
// dates "yyyy-MM-dd", date-times "yyyy-MM-dd hh:mm:ss", booleans
// "True"/"False".
QString valueText(const QVariant &value);
// numberText() as ASCII bytes into `out` (room for 32); their count.
int numberTextChars(double value, char *out);

} // namespace platform
