#pragma once
// The database: a named Qt SQLite connection opened on an alias folder.
// The program has one, the connection "QZCardDatabase" on the alias
// "QZACardLink", whose folder is <data root>/Data.

#include <QSqlDatabase>
#include <QString>
#include <functional>

struct sqlite3;

namespace platform {

class Database {
public:
    // The data root: $QZCARD_HOME when set, else ~/.local/share/qzcard.
    static QString dataRoot();
    // The folder an alias stands for. "QZACardLink" is <data root>/Data unless
    // it was set otherwise.
    static QString aliasFolder(const QString &alias);
    // An empty folder gives the alias its default again.
    static void setAliasFolder(const QString &alias, const QString &folder);

    // Opens the SQLite file `fileName` in `folder` as the connection `name`,
    // creating the folder and the file when `create` is set. Turns on the
    // pragmas the program relies on and runs the connection hooks. On failure
    // returns false with a readable reason in `error` and leaves no connection.
    static bool open(const QString &name, const QString &folder, const QString &fileName,
                     QString *error, bool create = true);
    // The reason a database file could not be opened or read, by the
    // engine's result code (extended or primary) and with the path: a lock
    // held by another program, a full disk, missing permission, a damaged
    // file or one that is no database; `fallback` ("无法打开数据库") for other
    // codes. The engine's words follow where they add something.
    static QString failureText(const QString &path, int engineCode, const QString &engineText,
                               const QString &fallback);
    // True when failureText has words of its own for the code (it does not
    // fall back).
    static bool namesCause(int engineCode);
    static void close(const QString &name);
    static QSqlDatabase connection(const QString &name);
    static bool isOpen(const QString &name);
    // Full path of the file behind an open connection.
    static QString filePath(const QString &name);

    // The SQLite handle behind a Qt connection, for the calls Qt lacks.
    static sqlite3 *handle(const QSqlDatabase &db);
    // The handle of an open named connection; nullptr when it is not open.
    static sqlite3 *handle(const QString &name);

    // Functions run on every connection right after it opens (collations,
    // SQL functions). Add them before the first open.
    using ConnectionHook = std::function<void(sqlite3 *)>;
    static void addConnectionHook(const ConnectionHook &hook);
    static void runConnectionHooks(const QSqlDatabase &db);
    static void runConnectionHooks(sqlite3 *handle);
    // Called now and then while a statement works on any of the program's
    // connections (none by default); it must not use a connection itself.
    static void setProgressCallback(const std::function<void()> &callback);
};

} // namespace platform
