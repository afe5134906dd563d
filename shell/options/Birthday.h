#pragma once
// The birthday test of the birthday search and the check of the birthday
// column that the switch "会员生日提醒字段" names.

#include <QDate>
#include <QString>

namespace shell {

// Whether the birthday in `dateText` ("yyyy-mm-dd"; empty gives false) falls
// in the day window of BirthdayWindowDays seen from today's local date: for
// w >= 0 an anniversary 0 to w days ahead, for w < 0 one 0 to -w days back
// (w = 0: today only). Anniversaries of the previous, the current and the
// next year count, so windows that cross the turn of the year work both
// ways; a birthday on 29 February has its anniversary on 28 February in
// years without that day. A text that is no date raises
// platform::ConversionError.
bool IsBirthdayInWindow(const QString &dateText);
bool IsBirthdayInWindow(const QString &dateText, const QDate &today, int windowDays);

// The anniversary of a birth date in `year` (29 February gives 28 February
// in years without it).
QDate BirthdayAnniversary(const QDate &birthDate, int year);

// `name` when it is a date column of QZ_CLIENT_TABLE (spelled as the table
// spells it, surrounding blanks and case ignored); empty otherwise. The
// column name goes into SQL text, so nothing else may pass.
QString CheckedBirthdayFieldName(const QString &name);
// The switch "会员生日提醒字段", checked as above.
QString ReadBirthdayFieldName();

} // namespace shell
