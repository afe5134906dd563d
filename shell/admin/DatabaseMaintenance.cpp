/*
 * Holds the shared groundwork of backup, restore and repair: where the database lies, whether
 * maintenance is running, how the connection is taken off the file and put back, and whether a
 * database file can be accepted. DatabaseDetach remembers folder, name and open state before it
 * closes the connection, and its destructor reopens what the caller did not. A file to be restored
 * goes through checkDatabaseFile, which works on connections of its own and leaves the program's
 * connection alone.
 */
#include "shell/admin/DatabaseMaintenance.h"

#include "core/QZThread.h"
#include "platform/data/Database.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <sqlite3.h>

namespace shell {

namespace {
// Counts the live MaintenanceScope objects, so scopes may nest: an inner one takes it from 1 to 2
// and back to 1, and maintenance counts as running until the outer one ends.
int g_maintenance = 0;

QString engineText(sqlite3 *db)
{
    // SQLite leaves the handle null only when it could not allocate it, hence the fixed text.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}
} // namespace

QString databaseFolder()
{
    // An open connection tells the real place of its file; the alias is asked only when there is
    // none. The answer can therefore change once the connection is closed, which is why detach()
    // stores it first.
    if (platform::Database::isOpen(kDatabaseName))
        return QFileInfo(platform::Database::filePath(kDatabaseName)).absolutePath();
    return QDir::cleanPath(platform::Database::aliasFolder(kAliasName));
}

QString databaseFileName()
{
    if (platform::Database::isOpen(kDatabaseName))
        return QFileInfo(platform::Database::filePath(kDatabaseName)).fileName();
    return kDatabaseFile;
}

QString documentFolderOf(const QString &databaseFolder)
{
    // The path is resolved as text, so the folder need not exist: /srv/Data becomes /srv/DataFile.
    return QDir::cleanPath(databaseFolder + QStringLiteral("/../DataFile"));
}

QString maintenanceTimeStamp()
{
    // Dots stand between hours and minutes because a colon is not allowed in file names on every
    // file system. Two stamps taken within the same minute are equal.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm"));
}

bool isMaintenanceRunning()
{
    return g_maintenance > 0;
}

MaintenanceScope::MaintenanceScope()
{
    ++g_maintenance;
}

MaintenanceScope::~MaintenanceScope()
{
    --g_maintenance;
}

// Takes several statements at once, stops at the first that fails and drops any rows. A batch that
// fails after its BEGIN can leave the transaction open, so the caller has to roll it back.
bool execRaw(sqlite3 *db, const QString &sql, QString *error)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = message ? QString::fromUtf8(message) : engineText(db);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool checkpointDatabase(QString *error)
{
    sqlite3 *db = platform::Database::handle(kDatabaseName);
    if (!db) {
        if (error)
            *error = QStringLiteral("数据库没有打开");
        return false;
    }
    int logFrames = 0, done = 0;
    // TRUNCATE also cuts the log file to zero bytes, but it needs other readers and writers out of
    // the way and otherwise reports busy.
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done);
    if (rc != SQLITE_OK) {
        if (error)
            *error = engineText(db);
        return false;
    }
    return true;
}

QStringList journalFilesOf(const QString &databaseFile)
{
    // Only suffixes are added, so a bare file name gives bare names and a full path gives full
    // paths; callers use both.
    return {databaseFile + QStringLiteral("-wal"), databaseFile + QStringLiteral("-shm"),
            databaseFile + QStringLiteral("-journal")};
}

DatabaseDetach::DatabaseDetach() = default;

DatabaseDetach::~DatabaseDetach()
{
    if (m_detached)
        reattach(nullptr);
}

bool DatabaseDetach::detach(QString *error)
{
    m_folder = databaseFolder();
    m_fileName = databaseFileName();
    m_wasOpen = platform::Database::isOpen(kDatabaseName);
    if (m_wasOpen) {
        // Closing the last connection checkpoints the log and removes it;
        // the explicit checkpoint first makes that cheap.
        checkpointDatabase(nullptr);
        platform::Database::close(kDatabaseName);
    }
    // Set even when the database was not open, so that reattach() can still open it on request.
    m_detached = true;

    QStringList left;
    // A journal still present means the main file may not hold all the data by itself, for
    // instance while another process has it open.
    for (const QString &journal : journalFilesOf(QDir(m_folder).filePath(m_fileName)))
        if (QFileInfo::exists(journal))
            left << QFileInfo(journal).fileName();
    if (!left.isEmpty()) {
        if (error)
            *error = QStringLiteral("数据库文件仍在使用中(%1),不能单独处理").arg(left.join(QStringLiteral(", ")));
        // Puts the connection back before reporting failure and clears m_detached, so the
        // destructor has nothing left to do.
        reattach(nullptr);
        return false;
    }
    return true;
}

bool DatabaseDetach::reattach(QString *error, bool evenIfClosedBefore)
{
    if (!m_detached)
        return platform::Database::isOpen(kDatabaseName);
    // Cleared before the attempt, so a failed open is not tried again by the destructor; a caller
    // that wants the database back must then open it itself, as the restore does.
    m_detached = false;
    if (!m_wasOpen && !evenIfClosedBefore)
        return true;
    QString why;
    if (platform::Database::open(kDatabaseName, m_folder, m_fileName, &why, false))
        return true;
    if (error)
        *error = why;
    return false;
}

DatabaseFileCheck checkDatabaseFile(const QString &path)
{
    DatabaseFileCheck out;
    if (!QFileInfo(path).isFile()) {
        out.result = DatabaseFileCheck::Missing;
        return out;
    }
    sqlite3 *db = nullptr;
    // Without the create flag a missing file is not made anew. Write access is needed to fold in a
    // log further down.
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (opened != SQLITE_OK) {
        // The engine reads nothing of the file when it opens it: a failure
        // here is about the file system, not the content.
        out.result = (opened & 0xFF) == SQLITE_NOTADB ? DatabaseFileCheck::NotDatabase : DatabaseFileCheck::CannotOpen;
        out.detail = platform::Database::failureText(path, db ? sqlite3_extended_errcode(db) : opened, engineText(db),
                                                     QStringLiteral("无法打开数据库"));
        // SQLite can hand out a handle even when opening fails, and it must be closed too, but
        // only after its error text has been read.
        sqlite3_close_v2(db);
        return out;
    }
    sqlite3_extended_result_codes(db, 1);
    platform::Database::runConnectionHooks(db);

    // Each early exit goes through here so that the handle is closed. Arguments are built before
    // the call, so engineText(db) still reads from an open handle.
    auto finish = [&](DatabaseFileCheck::Result result, const QString &detail) {
        out.result = result;
        out.detail = detail;
        sqlite3_close_v2(db);
        return out;
    };

    QString why;
    // The first real read of the file, so content that is not a database shows up here and not at
    // the opening.
    if (!execRaw(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &why)) {
        const int code = sqlite3_extended_errcode(db);
        // The low byte of an extended code is its primary code: 267 & 0xFF is 11, SQLITE_CORRUPT.
        switch (code & 0xFF) {
        case SQLITE_NOTADB: return finish(DatabaseFileCheck::NotDatabase, why);
        case SQLITE_CORRUPT: return finish(DatabaseFileCheck::Damaged, why);
        default:
            return finish(DatabaseFileCheck::CannotOpen,
                          platform::Database::failureText(path, code, why, QStringLiteral("无法读取数据库")));
        }
    }

    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
        return finish(DatabaseFileCheck::Damaged, engineText(db));
    QStringList problems;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        const QString line = text ? QString::fromUtf8(text) : QString();
        // A sound file gives the single row "ok". Of 12 problems the first five are kept, yet the
        // loop reads on so that rc tells whether the check reached its end.
        if (line != QStringLiteral("ok") && problems.size() < 5)
            problems << line;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return finish(DatabaseFileCheck::Damaged, engineText(db));
    if (!problems.isEmpty())
        return finish(DatabaseFileCheck::Damaged, problems.join(QLatin1Char('\n')));

    // Stays -1 when the version cannot be read; that and the 0 of a database never given a version
    // both fall below 1 and are refused.
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK) {
        if (sqlite3_step(stmt) == SQLITE_ROW)
            version = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // An older version is brought up to date when the program opens it.
    if (version < 1 || version > schema::CurrentVersion)
        return finish(DatabaseFileCheck::WrongVersion, QString::number(version));

    // A log that came along is folded into the file and removed with it.
    execRaw(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    // Called for closing the handle before Qt opens the same file; the Ok it sets is provisional
    // and the object check below can still replace it.
    finish(DatabaseFileCheck::Ok, QString());

    // Only our tables, indexes and views: a trigger or a view of someone
    // else's would run inside the program once the file is taken.
    QString foreign;
    bool own = false;
    bool lacking = false;
    {
        static int serial = 0;
        // The serial keeps names apart, since adding a connection under a name in use would
        // replace the existing one.
        const QString name = QStringLiteral("qz-file-check-%1").arg(++serial);
        {
            // The inner block destroys this object before removeDatabase, which expects no
            // QSqlDatabase to be using the connection any more.
            QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            check.setDatabaseName(path);
            check.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READWRITE"));
            if (check.open()) {
                platform::Database::runConnectionHooks(check);
                own = schema::checkOwnObjects(check, &foreign, &lacking);
            } else {
                foreign = check.lastError().text();
            }
            check.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (!own) {
        out.result = lacking ? DatabaseFileCheck::MissingObjects : DatabaseFileCheck::ForeignObjects;
        out.detail = foreign;
    }
    return out;
}

// Call it before StartWait: Qt applies a changed modality to a window already visible only after
// it is hidden and shown again.
void blockInputWhileWaiting(qz::TQZThread &wait)
{
    wait.setProgressBar1(false);
    wait.setProgressBar2(false);
    wait.setProgressBar3(false);
    if (wait.form())
        wait.form()->setWindowModality(Qt::ApplicationModal);
}

} // namespace shell
