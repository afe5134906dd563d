/*
 * Supplies the checks, queries and texts for the questions about backup, birthdays and reminders,
 * and clears grid layouts marked as out of date. The birthday functions work on a month and a day,
 * which monthOf and dayOf cut from a date text; countBirthdays and birthdayCondition express the
 * same test, one as a count and one as condition text. reminderRange turns an option into the
 * dates that countReminders counts by.
 */
#include "shell/mainwindow/StartupPrompts.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/SqlDialect.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Birthday.h"
#include "shell/options/Options.h"

namespace shell {

bool autoBackupOffered()
{
    // The option is a negative one, so the backup is offered while its flag is false; JustEnrolled
    // suppresses the offer whatever the option says.
    return !GetOptionFlag(kOptionNoAutoBackup) && !qz::JustEnrolled;
}

QStringList staleLayoutTables(const QString &layoutKey)
{
    if (layoutKey == QLatin1String("GDEMAND_SHOW_NAME"))
        return {QStringLiteral("SYS_SELECT_CLIENT_DEMAND_TABLE"), QStringLiteral("SYS_CLIENT_DEMAND_QUERY_TABLE"),
                QStringLiteral("SYS_CLIENT_DEMAND_TABLE")};
    if (layoutKey == QLatin1String("GTRUCK_SHOW_NAME"))
        return {QStringLiteral("SYS_SELECT_CLIENT_TRUCK_TABLE"), QStringLiteral("SYS_CLIENT_TRUCK_QUERY_TABLE"),
                QStringLiteral("SYS_CLIENT_TRUCK_TABLE")};
    return {};
}

QStringList resetStaleGridLayouts(const QString &userId)
{
    QStringList reset;
    for (const QString &key : {QStringLiteral("GDEMAND_SHOW_NAME"), QStringLiteral("GTRUCK_SHOW_NAME")}) {
        const QString marked = qz::GetSQLValue(
            kDatabaseName, QStringLiteral("SELECT USE_ID FROM SYS_DBGRID_UPDATE_TABLE WHERE USE_ID = ? AND DBGRID_NAME = ?"),
            {userId, key});
        // The query returns the user id itself, so any text means this user is marked for the key.
        // Unmarked keys are left alone and not reported.
        if (marked.isEmpty())
            continue;
        // The table names come from the fixed list above, never from data.
        for (const QString &table : staleLayoutTables(key))
            qz::ExecSQL(kDatabaseName, QStringLiteral("DELETE FROM %1 WHERE USE_ID = ?").arg(table), {userId});
        // The marker goes last: if the run stops earlier it is still there, and the next call
        // simply repeats the deletions.
        qz::ExecSQL(kDatabaseName, QStringLiteral("DELETE FROM SYS_DBGRID_UPDATE_TABLE WHERE USE_ID = ? AND DBGRID_NAME = ?"),
                    {userId, key});
        reset << key;
    }
    return reset;
}

QString chineseDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy'年'MM'月'dd'日'"));
}

int monthOf(const QString &serverDate)
{
    // Cuts by position, so the text must begin as yyyy-MM-dd: 2024-03-05 gives "03", hence 3. Text
    // that is too short gives 0.
    return serverDate.mid(5, 2).toInt();
}

int dayOf(const QString &serverDate)
{
    return serverDate.mid(8, 2).toInt();
}

int countBirthdays(const QString &column, int month, int day)
{
    // A column name cannot be bound as a parameter, so it goes through the check first; an empty
    // result ends the call before any SQL is built.
    const QString checked = CheckedBirthdayFieldName(column);
    if (checked.isEmpty())
        return 0;
    const QString sql = QStringLiteral("SELECT COUNT(CLIENT_ID) FROM QZ_CLIENT_TABLE WHERE ( ")
                        + qz::extractSql(qz::DatePart::Month, checked) + QStringLiteral(" = ? AND ")
                        + qz::extractSql(qz::DatePart::Day, checked) + QStringLiteral(" = ? )");
    return int(qz::GetSQLNumber(kDatabaseName, sql, {month, day}));
}

QString birthdayCondition(const QString &column, int month, int day)
{
    const QString checked = CheckedBirthdayFieldName(column);
    if (checked.isEmpty())
        return {};
    // Month and day are integers, so they can be written into the text without quoting. A caller
    // must expect an empty string when the column is refused.
    return QStringLiteral(" (") + qz::extractSql(qz::DatePart::Month, checked) + QStringLiteral(" = ")
           + QString::number(month) + QStringLiteral(" AND ") + qz::extractSql(qz::DatePart::Day, checked)
           + QStringLiteral(" = ") + QString::number(day) + QStringLiteral(")");
}

QString birthdayQuestion(const QDate &today, int count)
{
    return QStringLiteral("今天日期：") + chineseDateText(today) + QLatin1Char('\n') + QStringLiteral("有 ")
           + QString::number(count) + QStringLiteral(" 个会员今天过生日,是否显示今天过生日的会员资料");
}

ReminderRange reminderRange(int option, const QDate &today)
{
    ReminderRange r;
    switch (option) {
    case 1:
        r.to = today;
        r.startNode = 0;
        break;
    case 2:
        r.from = today;
        r.to = today;
        r.startNode = 1;
        break;
    case 3:
        // Wednesday the 15th has dayOfWeek 3, so 1 - 3 = -2 days leads to Monday the 13th, and six
        // days on is Sunday the 19th.
        r.from = today.addDays(1 - today.dayOfWeek()); // Monday is day 1
        r.to = r.from.addDays(6);
        r.startNode = 4;
        break;
    case 4:
        r.from = QDate(today.year(), today.month(), 1);
        r.to = QDate(today.year(), today.month(), today.daysInMonth());
        r.startNode = 7;
        break;
    // Another option leaves both dates unset, for which countReminders returns 0 without a query.
    default:
        break;
    }
    return r;
}

int countReminders(const ReminderRange &range)
{
    if (!range.to.isValid())
        return 0;
    const QString to = range.to.toString(Qt::ISODate);
    // Without a start, as with option 1, the range is open to the past and overdue reminders count
    // too. With a start, both end days are included.
    if (!range.from.isValid())
        return int(qz::GetSQLNumber(
            kDatabaseName,
            QStringLiteral("SELECT Count(AWAKE_ID) FROM QZ_CLIENT_AWAKE_TABLE WHERE STATUS = '有效提醒' AND AWAKE_DATE <= ?"),
            {to}));
    return int(qz::GetSQLNumber(kDatabaseName,
                                QStringLiteral("SELECT Count(AWAKE_ID) FROM QZ_CLIENT_AWAKE_TABLE WHERE STATUS = '有效提醒'"
                                               " AND AWAKE_DATE >= ? AND AWAKE_DATE <= ?"),
                                {range.from.toString(Qt::ISODate), to}));
}

} // namespace shell
