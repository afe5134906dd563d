/*
 * Builds the column lists of update statements. Each public function gives joinEach() a lambda
 * that turns one name into its piece, and joinEach() keeps the column order and puts the separator
 * between pieces only. Names go in unchanged, and an empty list gives an empty text.
 */
#include "platform/data/UpdateSql.h"

#include <functional>

namespace platform {

namespace {

QString joinEach(const QStringList &columns, const std::function<QString(const QString &)> &each,
                 const QString &separator)
{
    QStringList parts;
    parts.reserve(columns.size());
    for (const QString &c : columns)
        parts << each(c);
    return parts.join(separator);
}

} // namespace

QString assignmentList(const QStringList &columns)
{
    return joinEach(columns, [](const QString &c) { return c + QStringLiteral(" = :") + c; }, QStringLiteral(", "));
}

QString parameterList(const QStringList &columns)
{
    return joinEach(columns, [](const QString &c) { return QLatin1Char(':') + c; }, QStringLiteral(", "));
}

QString oldKeyCondition(const QStringList &key)
{
    return joinEach(key, [](const QString &k) { return k + QStringLiteral(" = :OLD_") + k; }, QStringLiteral(" AND "));
}

} // namespace platform
