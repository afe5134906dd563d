/*
 * Gives each error its what() text and translates SQLite result codes into the engine codes that
 * the error handler knows, one entry per error.
 */
#include "platform/data/Errors.h"

#include <sqlite3.h>

namespace platform {

// Built on the first call and kept in m_what, because the returned pointer must outlive the call.
const char *Error::what() const noexcept
{
    if (m_what.isEmpty())
        m_what = (kindName() + QLatin1Char(':') + m_message).toUtf8();
    return m_what.constData();
}

// The base is initialised before m_entries, so the first message is read before the list is moved
// away.
EngineError::EngineError(QList<EngineErrorEntry> entries, int sqliteCode)
    : DatabaseError(entries.isEmpty() ? QString() : entries.first().message),
      m_entries(std::move(entries)), m_sqliteCode(sqliteCode)
{
}

EngineError EngineError::fromSqlite(int extendedCode, const QString &message)
{
    EngineErrorEntry e;
    e.message = message;
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        e.errorCode = KeyViolation;
        break;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        e.errorCode = ForeignKeyViolation;
        break;
    case SQLITE_TOOBIG:
        e.errorCode = TooBig;
        break;
    default:
        // The low byte is the primary code, so an extended variant such as SQLITE_BUSY_SNAPSHOT
        // (517, 517 & 0xFF = 5) still becomes TableInUse.
        switch (extendedCode & 0xFF) {
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            e.errorCode = CannotOpen;
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            e.errorCode = TableInUse;
            break;
        case SQLITE_TOOBIG:
            e.errorCode = TooBig;
            break;
        default:
            e.errorCode = GeneralSql;
            e.nativeCode = extendedCode;
            break;
        }
    }
    return EngineError({e}, extendedCode);
}

} // namespace platform
