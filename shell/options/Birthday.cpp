/*
 * Decides whether a birthday's anniversary lies within a window of days before or after today, and
 * accepts a column name from the options only if the schema lists it as a date column of the
 * client table.
 */
#include "shell/options/Birthday.h"

#include "core/Globals.h"
#include "platform/data/Errors.h"
#include "schema/Schema.h"
#include "shell/options/Options.h"

namespace shell {

QDate BirthdayAnniversary(const QDate &birthDate, int year)
{
    int day = birthDate.day();
    // 29 February would be an invalid QDate in a common year, and daysTo gives 0 for that, which
    // would pass as a birthday today.
    if (birthDate.month() == 2 && day == 29 && !QDate::isLeapYear(year))
        day = 28;
    return QDate(year, birthDate.month(), day);
}

bool IsBirthdayInWindow(const QString &dateText, const QDate &today, int windowDays)
{
    const QString text = dateText.trimmed();
    if (text.isEmpty())
        return false;
    const QDate birth = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!birth.isValid())
        throw platform::ConversionError(QStringLiteral("'%1' is not a valid date").arg(text));
    const int low = windowDays >= 0 ? 0 : windowDays;
    const int high = windowDays >= 0 ? windowDays : 0;
    // With today 2024-12-30 and a window of 5, a birthday on 2 January is 363 days back in 2024
    // but matches in 2025, 3 days ahead.
    for (int year = today.year() - 1; year <= today.year() + 1; ++year) {
        const qint64 d = today.daysTo(BirthdayAnniversary(birth, year));
        if (d >= low && d <= high)
            return true;
    }
    return false;
}

bool IsBirthdayInWindow(const QString &dateText)
{
    return IsBirthdayInWindow(dateText, QDate::currentDate(), qz::BirthdayWindowDays);
}

QString CheckedBirthdayFieldName(const QString &name)
{
    const schema::Table *clients = schema::findTable(QStringLiteral("QZ_CLIENT_TABLE"));
    if (!clients)
        return {};
    const schema::Column *column = clients->column(name.trimmed());
    if (!column)
        return {};
    if (column->type != schema::ColumnType::Date && column->type != schema::ColumnType::DateTime)
        return {};
    return column->name;
}

QString ReadBirthdayFieldName()
{
    return CheckedBirthdayFieldName(GetOptionText(kOptionBirthdayField));
}

} // namespace shell
