#include "platform/data/Database.h"

#include "platform/data/Readers.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <sqlite3.h>

namespace platform {

namespace {
QHash<QString, QString> &aliases()
{
    static QHash<QString, QString> map;
    return map;
}
QList<Database::ConnectionHook> &hooks()
{
    static QList<Database::ConnectionHook> list;
    return list;
}
std::function<void()> &progressCallback()
{
    static std::function<void()> callback;
    return callback;
}
// Virtual machine steps between two calls of the progress callback.
constexpr int kProgressSteps = 20000;
int runProgressCallback(void *)
{
    // The callback is read at each call, so a change made by setProgressCallback() reaches
    // connections that are already open.
    if (const std::function<void()> &callback = progressCallback())
        callback();
    // Any other value would make SQLite interrupt the running statement.
    return 0;
}
} // namespace

QString Database::dataRoot()
{
    const QByteArray env = qgetenv("QZCARD_HOME");
    // A variable that is set but empty counts as not set.
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    return QDir::homePath() + QStringLiteral("/.local/share/qzcard");
}

QString Database::aliasFolder(const QString &alias)
{
    auto it = aliases().constFind(alias);
    if (it != aliases().constEnd())
        return *it;
    // Aliases without a folder of their own share this one.
    return dataRoot() + QStringLiteral("/Data");
}

void Database::setAliasFolder(const QString &alias, const QString &folder)
{
    // An empty folder drops the alias's own entry, and aliasFolder() gives the default again.
    if (folder.isEmpty()) {
        aliases().remove(alias);
        return;
    }
    aliases().insert(alias, QDir::cleanPath(folder));
}

bool Database::open(const QString &name, const QString &folder, const QString &fileName,
                    QString *error, bool create)
{
    // Failures end here: no connection of this name stays registered, not even one opened before
    // this call.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        return false;
    };

    QDir dir(folder);
    if (!dir.exists()) {
        if (!create || !QDir().mkpath(folder))
            return fail(QStringLiteral("无法建立数据库文件夹: %1").arg(folder));
    }
    const QString path = dir.filePath(fileName);
    const QFileInfo info(path);
    if (!info.exists() && !create)
        return fail(QStringLiteral("数据库文件不存在: %1").arg(path));
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("数据库文件不是普通文件: %1").arg(path));

    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!create)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READWRITE"));
        if (!db.open())
            return fail(failureText(path, db.lastError().nativeErrorCode().toInt(), db.lastError().text(),
                                    QStringLiteral("无法打开数据库")));

        // Reading the schema is the first thing that fails on a file that is
        // not a database; do it before any pragma can write.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return fail(failureText(path, probe.lastError().nativeErrorCode().toInt(), probe.lastError().text(),
                                    QStringLiteral("无法读取数据库")));
        // Ends the probe's read, so that its statement holds no lock on the file when the journal
        // mode is changed.
        probe.finish();

        sqlite3 *h = handle(db);
        // Later errors carry their detail in the higher bits, such as 266 for a failed read
        // instead of the plain 10 for an I/O error.
        if (h)
            sqlite3_extended_result_codes(h, 1);
        // WAL mode is recorded in the database file; the other three settings belong to the
        // connection and have to be made at each open. The timeout is in milliseconds: a locked
        // file is waited for up to 5 seconds before SQLITE_BUSY is reported.
        const char *pragmas[] = {
            "PRAGMA journal_mode=WAL",
            "PRAGMA synchronous=NORMAL",
            "PRAGMA foreign_keys=ON",
            "PRAGMA busy_timeout=5000",
        };
        for (const char *p : pragmas) {
            QSqlQuery q(db);
            if (!q.exec(QString::fromLatin1(p)))
                return fail(failureText(path, q.lastError().nativeErrorCode().toInt(), q.lastError().text(),
                                        QStringLiteral("数据库设置失败")));
        }
        runConnectionHooks(db);
    }
    return true;
}

QString Database::failureText(const QString &path, int engineCode, const QString &engineText,
                              const QString &fallback)
{
    // The low byte is the primary code, so extended codes choose the same message: 517 (a busy
    // snapshot) & 0xFF is 5, SQLITE_BUSY.
    switch (engineCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被其他程序使用: %1").arg(path);
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据库文件不能写入: %1").arg(path);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有使用数据库文件的权限: %1").arg(path);
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件不能写入: %1").arg(path);
    case SQLITE_CANTOPEN:
        return QStringLiteral("数据库文件不能打开(没有权限或路径不存在): %1").arg(path);
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时发生错误 %1: %2").arg(path, engineText);
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏 %1: %2").arg(path, engineText);
    case SQLITE_NOTADB:
        return QStringLiteral("文件不是有效的数据库 %1: %2").arg(path, engineText);
    default:
        return QStringLiteral("%1 %2: %3").arg(fallback, path, engineText);
    }
}

bool Database::namesCause(int engineCode)
{
    // These are the codes failureText() has its own message for, and the two lists have to stay
    // alike. For 266 the result is true; for 1, a general SQL error, it is false and failureText()
    // uses the fallback.
    switch (engineCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

void Database::close(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // The connections data sets read on go with the database.
        if (sqlite3 *h = handle(db)) {
            // In-memory and temporary databases have an empty file name, so there are no readers
            // to close by file.
            const char *file = sqlite3_db_filename(h, "main");
            if (file && *file)
                detail::closeReaders(QString::fromUtf8(file));
        }
        db.close();
    }
    // The local QSqlDatabase is out of scope by now; Qt warns that a connection is still in use
    // when it is removed while a copy lives.
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase Database::connection(const QString &name)
{
    // Passing false keeps Qt from opening a closed connection as a side effect; an unknown name
    // gives an invalid object.
    return QSqlDatabase::database(name, false);
}

bool Database::isOpen(const QString &name)
{
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

QString Database::filePath(const QString &name)
{
    return QSqlDatabase::database(name, false).databaseName();
}

sqlite3 *Database::handle(const QSqlDatabase &db)
{
    QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // The cast below is right only for a QVariant that holds a sqlite3 pointer, so another
    // driver's handle gives nullptr here.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

sqlite3 *Database::handle(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return nullptr;
    const QSqlDatabase db = QSqlDatabase::database(name, false);
    return db.isOpen() ? handle(db) : nullptr;
}

void Database::addConnectionHook(const ConnectionHook &hook)
{
    hooks().append(hook);
}

void Database::runConnectionHooks(const QSqlDatabase &db)
{
    runConnectionHooks(handle(db));
}

void Database::setProgressCallback(const std::function<void()> &callback)
{
    progressCallback() = callback;
}

void Database::runConnectionHooks(sqlite3 *h)
{
    if (!h)
        return;
    // Every connection, the program's and the ones data sets read on, reads
    // the file through the engine's page cache (32 MB), never through a
    // memory map of it: a file cut short from outside (an older copy
    // written over it) would end the program with a bus error at the next
    // read of a mapped page, every open edit lost, where a read gives an
    // error the program reports. With the statistics' covering indexes the
    // map saves little.
    sqlite3_exec(h, "PRAGMA mmap_size=0; PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    // SQLite keeps one progress handler per connection, so a hook that sets its own replaces this
    // one.
    sqlite3_progress_handler(h, kProgressSteps, &runProgressCallback, nullptr);
    for (const auto &hook : hooks())
        hook(h);
}

} // namespace platform
