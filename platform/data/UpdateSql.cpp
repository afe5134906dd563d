#include "platform/data/UpdateSql.h"

namespace platform {

QString assignmentList(const QStringList &columns)
{
    QStringList sets;
    sets.reserve(columns.size());
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = :") + c;
    return sets.join(QStringLiteral(", "));
}

QString parameterList(const QStringList &columns)
{
    QStringList params;
    params.reserve(columns.size());
    for (const QString &c : columns)
        params << QLatin1Char(':') + c;
    return params.join(QStringLiteral(", "));
}

} // namespace platform
