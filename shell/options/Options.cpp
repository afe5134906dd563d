/*
 * Keeps switches and program names as database rows and supplies the date and time texts for
 * stamping records. A setter first counts the matching rows to choose between UPDATE and INSERT,
 * and warns the user when the statement fails. RefreshServerDateTime fills two globals that hold
 * until they are next set, whereas TodayText works out the date at each call unless a replacement
 * clock is in place. RenameProgram appends the suffix that GetProgramName cuts off, so both must
 * be given the same one.
 */
#include "shell/options/Options.h"

#include "core/Common.h"
#include "core/Globals.h"

#include <QDateTime>

namespace shell {

namespace {

const QString kSaveFailed = QStringLiteral("参数保存过程发生错误");

} // namespace

bool GetOptionFlag(const QString &name)
{
    return GetOptionText(name) == kYes;
}

QString GetOptionText(const QString &name)
{
    return qz::GetSQLValue(qz::QZCardDatabase,
                           QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = ?"), {name});
}

void GetOptionText(const QString &name, QString &text)
{
    text = GetOptionText(name);
}

bool SetOptionValue(const QString &name, const QString &value)
{
    // The count picks the branch: one or more rows mean UPDATE, zero means INSERT. The question
    // marks are filled by position, so the value comes first for UPDATE and the name first for
    // INSERT.
    const double rows = qz::GetSQLNumber(
        qz::QZCardDatabase, QStringLiteral("SELECT COUNT(NAME_ID) FROM SYS_ID_TABLE WHERE NAME_ID = ?"), {name});
    const bool ok = rows > 0
        ? qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("UPDATE SYS_ID_TABLE SET AUTO_ID = ? WHERE NAME_ID = ?"),
                      {value, name})
        : qz::ExecSQL(qz::QZCardDatabase,
                      QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (?, ?)"), {name, value});
    if (!ok)
        qz::ShowWarningMessage(kSaveFailed);
    return ok;
}

bool GetUserOptionFlag(const QString &userId, const QString &name)
{
    return qz::GetSQLValue(qz::QZCardDatabase,
                           QStringLiteral("SELECT AUTO_ID FROM SYS_AWAKE_TABLE WHERE NAME_ID = ? AND USE_ID = ?"),
                           {name, userId})
        == kYes;
}

bool SetUserOptionValue(const QString &userId, const QString &name, const QString &value)
{
    const double rows = qz::GetSQLNumber(
        qz::QZCardDatabase,
        QStringLiteral("SELECT COUNT(NAME_ID) FROM SYS_AWAKE_TABLE WHERE NAME_ID = ? AND USE_ID = ?"),
        {name, userId});
    // USE_ID must stay in the WHERE clause; without it the update would change the same switch for
    // other users too.
    const bool ok = rows > 0
        ? qz::ExecSQL(qz::QZCardDatabase,
                      QStringLiteral("UPDATE SYS_AWAKE_TABLE SET AUTO_ID = ? WHERE NAME_ID = ? AND USE_ID = ?"),
                      {value, name, userId})
        : qz::ExecSQL(qz::QZCardDatabase,
                      QStringLiteral("INSERT INTO SYS_AWAKE_TABLE (NAME_ID, AUTO_ID, USE_ID) VALUES (?, ?, ?)"),
                      {name, value, userId});
    if (!ok)
        qz::ShowWarningMessage(kSaveFailed);
    return ok;
}

void RefreshServerDateTime()
{
    // The clock is read once so that date and time belong to the same moment; two reads around
    // midnight could pair the old date with 00:00.
    const QDateTime now = QDateTime::currentDateTime();
    qz::ServerDate = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    qz::ServerTime = now.time().toString(QStringLiteral("HH:mm"));
}

namespace {
std::function<QString()> &todayClock()
{
    // A static inside the function is built on first use, so it exists whichever of the two
    // callers comes first.
    static std::function<QString()> clock;
    return clock;
}
} // namespace

QString TodayText()
{
    if (todayClock())
        return todayClock()();
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

void SetTodayClock(std::function<QString()> clock) { todayClock() = std::move(clock); }

QString GetProgramName(int groupId, int programId, const QString &suffix)
{
    QString name = qz::GetSQLValue(
        qz::QZCardDatabase,
        QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? And PROGRAM_ID = ?"),
        {groupId, programId});
    if (!name.isEmpty() && !suffix.isEmpty()) {
        // With the name "客户管理" and the suffix "管理" the index is 2 and "客户" is left; index 0 leaves
        // an empty name, and -1 leaves the name whole.
        const int at = name.indexOf(suffix);
        if (at >= 0)
            name.truncate(at);
    }
    return name;
}

void GetProgramName(int groupId, int programId, const QString &suffix, QString &name)
{
    name.clear();
    name = GetProgramName(groupId, programId, suffix);
}

bool RenameProgram(const QString &newName, int groupId, int programId, const QString &suffix)
{
    const QString current = qz::GetSQLValue(
        qz::QZCardDatabase,
        QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? And PROGRAM_ID = ?"),
        {groupId, programId});
    // An UPDATE that matches no row is not an SQL error, so a missing program has to be caught
    // before the write.
    if (current.isEmpty())
        return false;
    return qz::ExecSQL(
        qz::QZCardDatabase,
        QStringLiteral("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = ? WHERE COMPOSE_ID = ? And PROGRAM_ID = ?"),
        {newName + suffix, groupId, programId});
}

} // namespace shell
