/*
 * Ties an SQLite savepoint to an object's lifetime. Both constructors settle on a connection and
 * open the savepoint through begin(), and the destructor undoes what was not committed. m_active
 * tells commit() and rollback() whether anything is left to do, so a repeated call does nothing.
 */
#include "platform/data/Transaction.h"

#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Readers.h"

#include <sqlite3.h>

namespace platform {

namespace {
quint64 g_counter = 0;
}

Transaction::Transaction(const QString &connectionName)
{
    const QString name = connectionName.isEmpty() ? Query::defaultConnectionName() : connectionName;
    m_db = Database::handle(name);
    if (!m_db)
        throw DatabaseError(QStringLiteral("Database '%1' is not open").arg(name));
    begin();
}

Transaction::Transaction(sqlite3 *connection) : m_db(connection)
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("No database"));
    begin();
}

void Transaction::begin()
{
    // The rising number keeps nested savepoints apart by name.
    m_name = "qz_tx_" + QByteArray::number(++g_counter);
    detail::execSimple(m_db, ("SAVEPOINT " + m_name).constData());
    m_active = true;
}

Transaction::~Transaction()
{
    rollback();
}

void Transaction::commit()
{
    if (!m_active)
        return;
    // If this throws, m_active is still set and the destructor rolls back.
    detail::execSimple(m_db, ("RELEASE " + m_name).constData());
    m_active = false;
}

void Transaction::rollback() noexcept
{
    if (!m_active)
        return;
    m_active = false;
    sqlite3_exec(m_db, ("ROLLBACK TO " + m_name).constData(), nullptr, nullptr, nullptr);
    // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE removes it.
    sqlite3_exec(m_db, ("RELEASE " + m_name).constData(), nullptr, nullptr, nullptr);
}

} // namespace platform
