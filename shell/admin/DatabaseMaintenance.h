#pragma once
// What the administration commands (backup, restore, table repair, deletion
// of old data) share: where the program's database lives, taking its
// connection off the file so that the file stands complete and alone, and
// putting it back, checking a database file before it is used, and the
// wait window that blocks input to the other windows while they work.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace qz {
class TQZThread;
}

namespace shell {

// The folder holding the program's database file: that of the open
// connection, else the alias folder. No trailing "/".
QString databaseFolder();
// The database file's name in that folder ("qzcard.sqlite").
QString databaseFileName();
// The document folder DataFile beside the database folder.
QString documentFolderOf(const QString &databaseFolder);
// The time stamp in archive and copy names: "yyyy-mm-dd hh.mm".
QString maintenanceTimeStamp();

// True while a backup, restore, repair or deletion runs. The archive lets
// events through between its blocks, and the database is closed meanwhile,
// so anything that would open tables (timers, commands) must hold off.
bool isMaintenanceRunning();
class MaintenanceScope {
public:
    MaintenanceScope();
    ~MaintenanceScope();
    MaintenanceScope(const MaintenanceScope &) = delete;
    MaintenanceScope &operator=(const MaintenanceScope &) = delete;
};

// Moves everything of the write-ahead log into the database file
// (PRAGMA wal_checkpoint(TRUNCATE)). False with a reason when the database
// is not open or a reader keeps part of the log.
bool checkpointDatabase(QString *error);

// Takes the program's connection off its file so that the file can be
// archived or replaced: checkpoints, closes the connection (with the
// readers of its data sets) and checks that no journal (-wal, -shm,
// -journal) is left beside the file. reattach() opens it again on the same
// file; the destructor does that too when it was not done.
class DatabaseDetach {
public:
    DatabaseDetach();
    ~DatabaseDetach();
    DatabaseDetach(const DatabaseDetach &) = delete;
    DatabaseDetach &operator=(const DatabaseDetach &) = delete;

    // False with a reason when a journal is left; the connection is then
    // open again and nothing else changed.
    bool detach(QString *error);
    // Opens the connection again when it was open before, or always with
    // `evenIfClosedBefore`.
    bool reattach(QString *error, bool evenIfClosedBefore = false);
    bool isDetached() const { return m_detached; }
    bool wasOpen() const { return m_wasOpen; }
    QString folder() const { return m_folder; }
    QString fileName() const { return m_fileName; }

private:
    QString m_folder;
    QString m_fileName;
    bool m_wasOpen = false;
    bool m_detached = false;
};

// The journal files SQLite may keep beside a database file, present or not.
QStringList journalFilesOf(const QString &databaseFile);

// The outcome of checking a database file before the program takes it.
struct DatabaseFileCheck {
    // CannotOpen: the file is there but cannot be opened or read (no
    // permission, gone while it was read, an I/O error): nothing is said
    // of its content.
    // MissingObjects: one of the program's tables or indexes is not there.
    enum Result { Ok, Missing, CannotOpen, NotDatabase, Damaged, WrongVersion, ForeignObjects, MissingObjects };
    Result result = Missing;
    QString detail; // the engine's words (for CannotOpen the cause with the
                    // path), the version found, or the foreign object
    bool ok() const { return result == Ok; }
};
// Opens the file on its own connection, reads its schema, runs
// PRAGMA integrity_check, compares PRAGMA user_version with the schema
// version and checks that it holds only this program's schema objects
// (schema::checkOwnObjects). A log found beside it is folded into the file,
// so a good file stands alone afterwards (the file is changed only in that
// way).
DatabaseFileCheck checkDatabaseFile(const QString &path);

// Makes the wait window block input to every other window of the program
// while it shows, and hides its progress bars.
void blockInputWhileWaiting(qz::TQZThread &wait);

// Runs a statement without result on the connection; false with the
// engine's message in `error`.
bool execRaw(sqlite3 *db, const QString &sql, QString *error = nullptr);

} // namespace shell
