/*
 * Gives the space of deleted rows back by running VACUUM on a named connection. Both public
 * methods end in vacuum(), which gets its connection through handle() and reports failures as
 * exceptions.
 */
#include "shell/admin/QZPackTable.h"

#include "platform/data/Database.h"
#include "platform/data/Errors.h"

#include <sqlite3.h>

TQZPackTable::TQZPackTable(QObject *owner) : QObject(owner)
{
}

// Looks the connection up by name on each call, so no handle is kept that could go stale when the
// database is closed and opened again.
sqlite3 *TQZPackTable::handle() const
{
    sqlite3 *db = platform::Database::handle(m_database);
    if (!db)
        throw platform::DatabaseError(QStringLiteral("Database '%1' is not open").arg(m_database));
    return db;
}

void TQZPackTable::vacuum()
{
    sqlite3 *db = handle();
    // SYS_BACK_TABLE, which the packer passes over, goes through VACUUM like
    // every table; nothing in it changes.
    if (sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw platform::EngineError::fromSqlite(sqlite3_extended_errcode(db),
                                                QString::fromUtf8(sqlite3_errmsg(db)));
}

void TQZPackTable::PackAllTables()
{
    vacuum();
}

void TQZPackTable::PackTable(const QString &table)
{
    sqlite3 *db = handle();
    sqlite3_stmt *stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                           -1, &stmt, nullptr)
        == SQLITE_OK) {
        // Surrounding blanks and letter case do not matter: " qz_client_table " finds
        // QZ_CLIENT_TABLE.
        const QByteArray name = table.trimmed().toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    // Must come before vacuum(), as SQLite refuses VACUUM while another statement is active on the
    // connection.
    sqlite3_finalize(stmt);
    if (!found)
        throw platform::DatabaseError(QStringLiteral("维护数据库时表必须被打开"));
    vacuum();
}
