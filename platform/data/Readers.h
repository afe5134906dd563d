#pragma once
// Connections that data sets read on. A data set reading its rows in blocks
// keeps a statement open between blocks; SQLite aborts such statements when
// a ROLLBACK runs on their connection, so blocks are read on a connection
// of their own (WAL mode lets it read while the program's connection
// writes). Idle connections are kept per database file for reuse.

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::detail {

// A read-only connection to the database file, with the connection hooks
// run. Throws EngineError when the file cannot be opened.
sqlite3 *acquireReader(const QString &filePath);
// Gives a connection back; it must have no statement in use (kept ones
// may stay).
void releaseReader(const QString &filePath, sqlite3 *connection);
// Closes the idle connections of a file (the database is being closed).
void closeReaders(const QString &filePath);

// Whether the program's connection to a file is in WAL mode, so that a
// second connection may read while it writes. The mode is set when the
// database opens: it is asked of the connection once per opening.
bool inWalMode(sqlite3 *main, const QString &filePath);

// A statement a data set has finished with stays prepared on its reading
// connection for the next opening of the same text there (a list opened
// again does not compile its statement anew). keepStatement takes a
// statement that is reset and has no bindings, or finalizes it when the
// connection keeps enough; takeStatement hands one back (nullptr when none
// is kept). Kept statements are finalized before their connection closes.
void keepStatement(sqlite3 *connection, const QByteArray &sql, sqlite3_stmt *statement);
sqlite3_stmt *takeStatement(sqlite3 *connection, const QByteArray &sql);
// The statements kept on the idle and lent connections of a file.
int keptStatements(const QString &filePath);

// Throws the EngineError of the connection's last failure.
[[noreturn]] void throwSqlite(sqlite3 *connection);
// Runs statements without results on a connection; throws EngineError.
void execSimple(sqlite3 *connection, const char *sql);

} // namespace platform::detail
