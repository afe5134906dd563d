/*
 * Turns C++ values into pieces of SQLite text; nothing here runs a statement. The literal helpers
 * add the quotes themselves, while the expression helpers paste their arguments in unchanged, so
 * those must already be valid SQL.
 */
#include "core/SqlDialect.h"

#include <QRegularExpression>

namespace qz {

QString quoted(const QString &value)
{
    QString s = value;
    // Quotes are doubled before the NUL step, because that step inserts quotes that must stay
    // single.
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    // The engine reads a statement only up to a NUL, so a NUL in the value
    // is spelled as char(0) between the pieces of the literal.
    s.replace(QChar(0), QStringLiteral("'||char(0)||'"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString likeEscaped(const QString &text)
{
    QString s = text;
    // The backslash goes first; otherwise those added before "%" and "_" would be doubled. "5%_"
    // becomes "5\%\_".
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return s;
}

QString likeLiteral(const QString &before, const QString &text, const QString &after)
{
    const QString escaped = likeEscaped(text);
    if (escaped == text)
        return quoted(before + text + after);
    return quoted(before + escaped + after) + kLikeEscape;
}

QString dateLiteral(const QDate &date)
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString dateTimeLiteral(const QDateTime &dateTime)
{
    return QLatin1Char('\'') + dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
}

QString dateLiteralFromMdy(const QString &mdy)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*'?\s*(\d{1,2})/(\d{1,2})/(\d{4})\s*'?\s*$)"));
    const auto m = re.match(mdy);
    if (!m.hasMatch())
        return {};
    // The captures are month, day, year: "2/29/2024" gives '2024-02-29', while "2/30/2024" matches
    // the pattern but is no date and gives empty text.
    const QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    return d.isValid() ? dateLiteral(d) : QString();
}

QString substringSql(const QString &expr, int start, int length)
{
    return substringSql(expr, QString::number(start), QString::number(length));
}

QString integerSql(const QString &expr) { return QStringLiteral("CAST(") + expr + QStringLiteral(" AS INTEGER)"); }

QString substringSql(const QString &expr, const QString &start, const QString &length)
{
    // One arg() call with all three values fills the markers in a single pass, so a "%2" inside
    // expr is left alone.
    return QStringLiteral("SUBSTR(%1,%2,%3)").arg(expr, start, length);
}

QString extractSql(DatePart part, const QString &expr)
{
    const char *fmt = part == DatePart::Year ? "%Y" : part == DatePart::Month ? "%m" : "%d";
    // strftime returns text such as "07"; the cast makes it 7, comparable with plain numbers.
    return QStringLiteral("CAST(strftime('%1',%2) AS INTEGER)").arg(QLatin1String(fmt), expr);
}

QString currentDateSql()
{
    return QStringLiteral("date('now','localtime')");
}

QString currentDateTimeSql()
{
    return QStringLiteral("datetime('now','localtime')");
}

} // namespace qz
