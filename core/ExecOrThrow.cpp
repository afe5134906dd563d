/*
 * Runs one SQL statement on the QZCardDatabase connection and turns a failed prepare or execution
 * into a thrown engine error.
 */
#include "core/ExecOrThrow.h"

#include "core/Common.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"

#include <QSqlError>
#include <QSqlQuery>

namespace qz {

int ExecOrThrow(const QString &sql, const QVariantList &params)
{
    const QSqlDatabase db = platform::Database::connection(qz::QZCardDatabase);
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw qz::EngineErrorOf(db, query.lastError());
    // Values bind by position, so their order must match the placeholders.
    for (const QVariant &value : params)
        query.addBindValue(value);
    if (!query.exec())
        throw qz::EngineErrorOf(db, query.lastError());
    return query.numRowsAffected();
}

} // namespace qz
