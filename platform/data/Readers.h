#pragma once
// Connections that data sets read on. A data set reading its rows in blocks
// keeps a statement open between blocks; SQLite aborts such statements when
// a ROLLBACK runs on their connection, so blocks are read on a connection
// of their own (WAL mode lets it read while the program's connection
// writes). Idle connections are kept per database file for reuse.

#include <QString>

struct sqlite3;

namespace platform::detail {

// A read-only connection to the database file, with the connection hooks
// run. Throws EngineError when the file cannot be opened.
sqlite3 *acquireReader(const QString &filePath);
// Gives a connection back; it must have no statement left.
void releaseReader(const QString &filePath, sqlite3 *connection);
// Closes the idle connections of a file (the database is being closed).
void closeReaders(const QString &filePath);

// Throws the EngineError of the connection's last failure.
[[noreturn]] void throwSqlite(sqlite3 *connection);
// Runs statements without results on a connection; throws EngineError.
void execSimple(sqlite3 *connection, const char *sql);

} // namespace platform::detail
