#pragma once
// The SQLite spelling of the SQL constructs the program's windows write in
// the old engine's dialect, and the one helper that quotes a text literal.
// Every window builds such SQL through these, so the dialect lives here.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace qz {

// A text literal: the value in single quotes, embedded quotes doubled, a
// NUL as "'||char(0)||'" (an expression that gives the same text).
QString quoted(const QString &value);

// LIKE from user text: the text must match itself, so its "%" and "_" (and
// the escape character "\") are escaped with "\", and the LIKE carries
// ESCAPE '\' (kLikeEscape).
inline const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");
// The text with "\", "%" and "_" escaped, for a bound pattern used with
// kLikeEscape.
QString likeEscaped(const QString &text);
// The right side of a LIKE matching `text` literally between the wildcards
// `before` and `after`: the quoted pattern, followed by kLikeEscape only
// when the text holds a character that needs it.
QString likeLiteral(const QString &before, const QString &text, const QString &after);

// A date literal as SQLite compares stored dates: 'YYYY-MM-DD'.
QString dateLiteral(const QDate &date);
QString dateTimeLiteral(const QDateTime &dateTime); // 'YYYY-MM-DD HH:MM:SS'
// A date typed in the old 'MM/DD/YYYY' form (also M/D/YYYY), given with or
// without quotes, as a SQLite literal; an invalid date gives an empty text.
QString dateLiteralFromMdy(const QString &mdy);

// SUBSTRING(expr FROM start FOR length)
QString substringSql(const QString &expr, int start, int length);
// The whole number a text stands for ("0009" 9; text that is no number 0).
QString integerSql(const QString &expr);
QString substringSql(const QString &expr, const QString &start, const QString &length);

enum class DatePart { Year, Month, Day };
// EXTRACT(YEAR|MONTH|DAY FROM expr), as an integer.
QString extractSql(DatePart part, const QString &expr);

// The server's current date and time as SQL expressions.
QString currentDateSql();     // 'YYYY-MM-DD'
QString currentDateTimeSql(); // 'YYYY-MM-DD HH:MM:SS'

} // namespace qz
