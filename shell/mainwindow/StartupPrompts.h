#pragma once
// What the main window decides and counts when it is first shown: whether
// the automatic backup is offered, the reset of grid layouts that a layout
// redesign has made stale, the members whose birthday is today, and the
// reminders of the chosen range.

#include <QDate>
#include <QString>
#include <QStringList>

namespace shell {

// The automatic backup is offered unless the switch "不自动数据备份" is on or
// the first-run set-up has just run.
bool autoBackupOffered();

// For each of the layout keys "GDEMAND_SHOW_NAME" and "GTRUCK_SHOW_NAME"
// marked for the user in SYS_DBGRID_UPDATE_TABLE: deletes the user's rows
// of the three grid-layout tables of that record kind, then the mark.
// Returns the keys that were reset.
QStringList resetStaleGridLayouts(const QString &userId);
// The grid-layout tables a layout key clears.
QStringList staleLayoutTables(const QString &layoutKey);

// "YYYY年MM月DD日".
QString chineseDateText(const QDate &date);
// The month and the day of a "YYYY-MM-DD" text (0 when it is none).
int monthOf(const QString &serverDate);
int dayOf(const QString &serverDate);

// The members of QZ_CLIENT_TABLE whose birthday in `column` (a date column
// checked by CheckedBirthdayFieldName) falls on that month and day. A column
// that is not such a column counts nothing.
int countBirthdays(const QString &column, int month, int day);
// The condition the birthday window is opened with.
QString birthdayCondition(const QString &column, int month, int day);
// The question "今天日期：..." asked when `count` members have a birthday today.
QString birthdayQuestion(const QDate &today, int count);

// The reminder ranges: 1 "到期事务" (due up to today), 2 "今日事务", 3 "本周事务"
// (the ISO week, Monday to Sunday), 4 "本月事务". `from` is invalid for the
// first, which has no lower end.
struct ReminderRange {
    QDate from;
    QDate to;
    int startNode = -1; // the reminder window's start node
};
ReminderRange reminderRange(int option, const QDate &today);
// The valid reminders ("有效提醒") of the range.
int countReminders(const ReminderRange &range);

} // namespace shell
