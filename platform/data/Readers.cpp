/*
 * Lends read-only SQLite connections per database file and pools the returned ones together with
 * their prepared statements. acquireReader notes the file's epoch for the connection it lends;
 * releaseReader compares that note with the current epoch and then pools or closes the connection.
 * closeReaders raises the epoch, which also makes a cached WAL answer stale. The state sits in
 * function-local static maps without a lock, so calls must come from one thread.
 */
#include "platform/data/Readers.h"

#include "platform/data/Database.h"
#include "platform/data/Errors.h"

#include <QHash>
#include <QList>

#include <sqlite3.h>

namespace platform::detail {

namespace {
constexpr int MaxIdlePerFile = 4;
constexpr int MaxKeptPerConnection = 8;

QHash<QString, QList<sqlite3 *>> &idle()
{
    static QHash<QString, QList<sqlite3 *>> pool;
    return pool;
}
// A file's epoch grows each time its database is closed; a connection lent
// out before that is closed when it comes back.
QHash<QString, quint64> &epochs()
{
    static QHash<QString, quint64> map;
    return map;
}
QHash<sqlite3 *, quint64> &lent()
{
    static QHash<sqlite3 *, quint64> map;
    return map;
}
struct WalMode {
    sqlite3 *main;
    quint64 epoch;
    bool wal;
};
QHash<QString, WalMode> &walModes()
{
    static QHash<QString, WalMode> map;
    return map;
}
struct Kept {
    QByteArray sql;
    sqlite3_stmt *statement;
};
// Per connection, the most recently kept last.
QHash<sqlite3 *, QList<Kept>> &kept()
{
    static QHash<sqlite3 *, QList<Kept>> map;
    return map;
}
void closeConnection(sqlite3 *connection)
{
    // take() also removes the map entry, so a later connection allocated at the same address finds
    // no dead statements. Finalizing comes first because sqlite3_close_v2 keeps a connection alive
    // while statements remain on it.
    for (const Kept &k : kept().take(connection))
        sqlite3_finalize(k.statement);
    sqlite3_close_v2(connection);
}
} // namespace

void throwSqlite(sqlite3 *connection)
{
    const int code = connection ? sqlite3_extended_errcode(connection) : SQLITE_ERROR;
    const QString message = connection ? QString::fromUtf8(sqlite3_errmsg(connection)) : QStringLiteral("no database");
    throw EngineError::fromSqlite(code, message);
}

void execSimple(sqlite3 *connection, const char *sql)
{
    if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throwSqlite(connection);
}

sqlite3 *acquireReader(const QString &filePath)
{
    QList<sqlite3 *> &list = idle()[filePath];
    if (!list.isEmpty()) {
        sqlite3 *db = list.takeLast();
        // The epoch noted here is what releaseReader later compares.
        lent().insert(db, epochs().value(filePath));
        return db;
    }
    sqlite3 *db = nullptr;
    // Each reading connection serves one data set on the program's one
    // thread, so SQLite's per-call locking is not needed.
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("cannot open");
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        // A failed open can still leave a handle that must be closed. Its message and code are
        // read beforehand, since they belong to the handle; closing a null handle does nothing.
        sqlite3_close_v2(db);
        throw EngineError::fromSqlite(code, message);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    Database::runConnectionHooks(db);
    lent().insert(db, epochs().value(filePath));
    return db;
}

void releaseReader(const QString &filePath, sqlite3 *connection)
{
    if (!connection)
        return;
    const quint64 epoch = lent().take(connection);
    QList<sqlite3 *> &list = idle()[filePath];
    // Example: lent at epoch 0, then closeReaders raises the file to 1; on return 0 differs from 1
    // and the connection is closed instead of pooled.
    if (epoch == epochs().value(filePath) && list.size() < MaxIdlePerFile)
        list.append(connection);
    else
        closeConnection(connection);
}

void closeReaders(const QString &filePath)
{
    ++epochs()[filePath];
    const QList<sqlite3 *> list = idle().take(filePath);
    for (sqlite3 *db : list)
        closeConnection(db);
}

bool inWalMode(sqlite3 *main, const QString &filePath)
{
    const quint64 epoch = epochs().value(filePath);
    auto it = walModes().constFind(filePath);
    // The address alone does not identify an opening, because a new connection may reuse it; the
    // epoch tells the two apart.
    if (it != walModes().constEnd() && it->main == main && it->epoch == epoch)
        return it->wal;
    sqlite3_stmt *st = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(main, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        wal = qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "wal") == 0;
    sqlite3_finalize(st);
    // A failed query is cached as "not WAL" too, and holds until the epoch or the connection
    // changes.
    walModes().insert(filePath, {main, epoch, wal});
    return wal;
}

void keepStatement(sqlite3 *connection, const QByteArray &sql, sqlite3_stmt *statement)
{
    QList<Kept> &list = kept()[connection];
    list.append({sql, statement});
    // The ninth statement pushes out the one at the front, which has been kept longest.
    if (list.size() > MaxKeptPerConnection)
        sqlite3_finalize(list.takeFirst().statement);
}

sqlite3_stmt *takeStatement(sqlite3 *connection, const QByteArray &sql)
{
    auto it = kept().find(connection);
    if (it == kept().end())
        return nullptr;
    // Searches from the newest. The entry leaves the list, so the caller now owns the statement
    // and must keep or finalize it.
    for (qsizetype i = it->size() - 1; i >= 0; --i)
        if (it->at(i).sql == sql)
            return it->takeAt(i).statement;
    return nullptr;
}

int keptStatements(const QString &filePath)
{
    int n = 0;
    for (auto it = kept().cbegin(); it != kept().cend(); ++it) {
        const char *file = sqlite3_db_filename(it.key(), "main");
        // SQLite reports an absolute path here, so filePath must be spelled the same way to match.
        if (file && QString::fromUtf8(file) == filePath)
            n += int(it->size());
    }
    return n;
}

} // namespace platform::detail
