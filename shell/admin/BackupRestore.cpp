#include "shell/admin/BackupRestore.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZThread.h"
#include "core/RegistryValues.h"
#include "platform/data/DataRootLock.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "schema/Schema.h"
#include "shell/admin/DatabaseMaintenance.h"
#include "shell/admin/QZPackTable.h"
#include "shell/backup/QZBackupFile.h"
#include "shell/ProgramDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace shell {

namespace {

const QString kBackupCaption = QStringLiteral("正在备份数据.....");
const QString kBackupDone = QStringLiteral("数据库成功备份到：");

namespace fs = std::filesystem;

fs::path fsPath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// While a backup writes its archive under the temporary name it holds a
// lock on that file, so a sweep of the backup folder passes it by.
class ArchiveWriteLock {
public:
    explicit ArchiveWriteLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ArchiveWriteLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ArchiveWriteLock(const ArchiveWriteLock &) = delete;
    ArchiveWriteLock &operator=(const ArchiveWriteLock &) = delete;

private:
    int m_fd;
};

bool archiveIsBeingWritten(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')) ? folder
                                                                                     : folder + QLatin1Char('/');
}

bool backupDatabase(bool automatic)
{
    MaintenanceScope scope;
    const QString chosen = qz::GetBackupFolder(kBackupFolderSetting, !automatic);
    if (chosen.trimmed().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有指定保存备份文件的位置,不能备份数据"));
        return false;
    }
    const QString folder = withSlash(chosen.trimmed());

    qz::TQZThread wait;
    wait.setCaption(kBackupCaption);
    blockInputWhileWaiting(wait);
    wait.StartWait();

    // A failure while packing leaves here for the application's handler;
    // the wait window closes with `wait`.
    TQZPackTable pack;
    pack.setDataBase(kDatabaseName);
    pack.PackAllTables();

    const QString stamp = maintenanceTimeStamp();
    const QString archive = databaseBackupFile(folder, qz::CurrentCompanyName, stamp);
    // The archive is written under a temporary name beside its target and
    // renamed over it only when complete: an archive of the same minute stays
    // until the new one is whole.
    QTemporaryFile partial(folder + QStringLiteral(".qzbackup-XXXXXX"));
    bool written = false;
    if (!partial.open()) {
        wait.StopWait();
        TQZBackupFile().ReportError(TQZBackupFile::ErrWriteArchive);
        qz::ShowWarningMessage(QStringLiteral("数据备份失败"));
        if (automatic)
            qz::ClearBackupFolderSetting(kBackupFolderSetting);
        return false;
    }
    partial.close();
    const ArchiveWriteLock writing(partial.fileName());
    QString dbFolder = databaseFolder();
    {
        DatabaseDetach detach;
        QString why;
        if (detach.detach(&why)) {
            dbFolder = detach.folder();
            TQZBackupFile backup;
            written = backup.Backup(dbFolder + QLatin1Char('/'), partial.fileName(), true);
            if (!detach.reattach(&why)) {
                wait.StopWait();
                qz::ShowErrorMessage(QStringLiteral("数据库打开过程发生错误") + QLatin1Char('\n') + why);
            }
        } else {
            wait.StopWait();
            qz::ShowErrorMessage(why);
        }
    }

    if (written) {
        std::error_code ec;
        fs::rename(fsPath(partial.fileName()), fsPath(archive), ec);
        written = !ec;
        if (written)
            partial.setAutoRemove(false);
    }
    if (!written) {
        // What the failed run left is removed with the temporary file; a
        // later restore must not be offered a cut archive.
        partial.remove();
        wait.StopWait();
        if (automatic)
            qz::ClearBackupFolderSetting(kBackupFolderSetting);
        qz::ShowWarningMessage(QStringLiteral("数据备份失败"));
        return false;
    }

    const QString documents = documentFolderOf(dbFolder);
    if (qz::IsDirectory(documents)) {
        if (!automatic)
            wait.StopWait();
        if (qz::ConfirmMessage(QStringLiteral("是否备份电子文件"))) {
            const QString copy = documentBackupFolder(folder, qz::CurrentCompanyName, stamp, automatic);
            const bool copied = qz::CopyFolder(documents, copy);
            wait.StopWait();
            if (copied) {
                qz::ShowWarningMessage(kBackupDone + archive);
            } else {
                const QString manual =
                    automatic ? QStringLiteral("会员电子文档需要手工备份,如果要备份会员电子文档请将软件安装目录下的"
                                               "DataFile目录下的文件复制到其他地方保存起来")
                              : QStringLiteral("会员资料电子文档需要手工备份,如果要备份会员资料电子文档请将软件安装"
                                               "目录下的DataFile目录下的文件复制到其他地方保存起来");
                qz::ShowWarningMessage(kBackupDone + archive + QLatin1Char('\n') + manual);
            }
        } else {
            wait.StopWait();
            qz::ShowWarningMessage(kBackupDone + archive);
        }
    } else {
        wait.StopWait();
        qz::ShowWarningMessage(kBackupDone + archive);
    }
    return true;
}

// Copies a file next to its target and renames it over the target, so the
// target is either the old file or the whole new one.
bool replaceFileByCopy(const QString &source, const QString &target)
{
    const QString temp = QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
                         + QStringLiteral(".restoring");
    std::error_code ec;
    fs::copy_file(fsPath(source), fsPath(temp), fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(fsPath(temp), fsPath(target), ec);
    if (ec) {
        fs::remove(fsPath(temp), ec);
        return false;
    }
    return true;
}

// A database that carries the planner's statistics (sqlite_stat1, and
// sqlite_stat4 where the engine keeps it) gets them made anew from its own
// rows, in one transaction; one without keeps none, as a new database.
bool replacePlannerStatistics(const QString &path, QString *why)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        return false;
    }
    platform::Database::runConnectionHooks(db);
    QStringList carried;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN"
                               " ('sqlite_stat1', 'sqlite_stat4')",
                           -1, &stmt, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            carried << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    bool ok = true;
    if (!carried.isEmpty()) {
        QString sql = QStringLiteral("BEGIN;");
        for (const QString &table : carried)
            sql += QStringLiteral("DELETE FROM %1;").arg(table);
        sql += QStringLiteral("ANALYZE;COMMIT;");
        ok = execRaw(db, sql, why);
        if (!ok)
            execRaw(db, QStringLiteral("ROLLBACK"));
    }
    sqlite3_close_v2(db);
    return ok;
}

struct SwappedFile {
    QString name;
    bool existed = false;
};

// Puts the files of the live folder that were replaced back from the
// pre-restore copy, and removes those that were new.
void undoSwap(const QList<SwappedFile> &swapped, const QString &liveFolder, const QString &preRestore)
{
    for (const SwappedFile &f : swapped) {
        const QString live = liveFolder + QLatin1Char('/') + f.name;
        if (f.existed)
            replaceFileByCopy(preRestore + QLatin1Char('/') + f.name, live);
        else
            QFile::remove(live);
    }
}

QString uniqueFolder(const QString &base)
{
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

} // namespace

QString fileNameSafe(const QString &text)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c))
            c = QLatin1Char('_');
    return out;
}

QString databaseBackupFile(const QString &folder, const QString &companyName, const QString &stamp)
{
    return folder + fileNameSafe(companyName) + QStringLiteral("会员管理单机版") + stamp + QStringLiteral("备份文件");
}

QString documentBackupFolder(const QString &folder, const QString &companyName, const QString &stamp,
                             bool automatic)
{
    return folder + fileNameSafe(companyName)
           + (automatic ? QStringLiteral("会员管理") : QStringLiteral("会员管理单机版")) + stamp
           + QStringLiteral("电子文档备份文件");
}

bool RunBackup(QWidget *)
{
    return backupDatabase(false);
}

bool RunAutoBackup(QWidget *)
{
    return backupDatabase(true);
}

bool restoreDatabaseArchive(const QString &archive, QString *reason, QString *preRestoreCopy)
{
    auto fail = [&](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    MaintenanceScope scope;
    const QString liveFolder = databaseFolder();
    const QString fileName = databaseFileName();
    const QString dataRoot = QFileInfo(liveFolder).absolutePath();

    // 1. Unpack into a staging folder on the same file system as the live one.
    QTemporaryDir staging(dataRoot + QStringLiteral("/.restore-XXXXXX"));
    if (!staging.isValid())
        return fail(QStringLiteral("不能建立恢复用的临时文件夹"));
    {
        TQZBackupFile component;
        component.setRestoreMode(TQZBackupFile::rmAll);
        if (!component.Restore(archive, staging.path())) {
            // The component has said why, or the archive is missing; a
            // staging folder taken away under it is said here, as it is no
            // fault of the archive.
            if (!QFileInfo(staging.path()).isDir())
                return fail(QStringLiteral("恢复用的临时文件夹已被删除: ") + staging.path());
            return fail(QString());
        }
    }

    // 2. The database that came out must be sound and of this program's version.
    const QString staged = staging.filePath(fileName);
    const DatabaseFileCheck check = checkDatabaseFile(staged);
    switch (check.result) {
    case DatabaseFileCheck::Ok: break;
    case DatabaseFileCheck::Missing:
        // The staging folder taken away under the restore says nothing of
        // the archive.
        if (!QFileInfo(staging.path()).isDir())
            return fail(QStringLiteral("恢复用的临时文件夹已被删除: ") + staging.path());
        return fail(QStringLiteral("备份文件中没有数据库文件"));
    case DatabaseFileCheck::CannotOpen:
        return fail(QStringLiteral("恢复出的数据库文件不能打开: ") + check.detail);
    case DatabaseFileCheck::NotDatabase: return fail(QStringLiteral("备份文件中的数据库文件无效"));
    case DatabaseFileCheck::Damaged: return fail(QStringLiteral("备份文件中的数据库文件已损坏"));
    case DatabaseFileCheck::WrongVersion: return fail(QStringLiteral("备份文件中的数据库版本与本程序不符"));
    case DatabaseFileCheck::ForeignObjects:
        return fail(QStringLiteral("备份文件中的数据库含有不属于本程序的内容: ") + check.detail);
    case DatabaseFileCheck::MissingObjects:
        return fail(QStringLiteral("备份文件中的数据库缺少本程序的") + check.detail);
    }
    // Planner statistics that came with the archive are not taken on
    // trust: the engine counts the restored rows again.
    QString why;
    if (!replacePlannerStatistics(staged, &why))
        return fail(QStringLiteral("恢复出的数据库不能重新统计: ") + why);
    const QStringList journals = journalFilesOf(fileName);
    QStringList files;
    for (const QString &name : QDir(staging.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!journals.contains(name))
            files << name;

    // 3. Take the connection off the live file and keep a copy of the folder.
    DatabaseDetach detach;
    if (!detach.detach(&why))
        return fail(why);
    const QString preRestore = uniqueFolder(
        dataRoot + QStringLiteral("/会员管理系统数据恢复前")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")) + QStringLiteral("备份文件"));
    if (!qz::CopyFolder(liveFolder, preRestore)) {
        QDir(preRestore).removeRecursively();
        return fail(QStringLiteral("不能保留当前数据库的副本"));
    }

    // 4. Swap the restored files in, each by one rename.
    QList<SwappedFile> swapped;
    for (const QString &name : files) {
        const QString source = staging.filePath(name);
        const QString target = liveFolder + QLatin1Char('/') + name;
        SwappedFile entry{name, QFileInfo::exists(target)};
        std::error_code ec;
        fs::rename(fsPath(source), fsPath(target), ec);
        if (ec && !replaceFileByCopy(source, target)) {
            undoSwap(swapped, liveFolder, preRestore);
            QDir(preRestore).removeRecursively();
            return fail(QStringLiteral("数据库文件不能替换"));
        }
        swapped << entry;
    }

    // 5. Open the restored database and bring an older one to this
    // program's version at once, so the session never works on an old
    // schema; should either fail, go back to the old one.
    const auto undo = [&](const QString &what) {
        platform::Database::close(kDatabaseName);
        undoSwap(swapped, liveFolder, preRestore);
        QDir(preRestore).removeRecursively();
        if (detach.wasOpen())
            platform::Database::open(kDatabaseName, liveFolder, fileName, nullptr, false);
        return fail(what + QLatin1Char('\n') + why);
    };
    if (!detach.reattach(&why, true))
        return undo(QStringLiteral("恢复后的数据库不能打开"));
    {
        QSqlDatabase restored = platform::Database::connection(kDatabaseName);
        int engineCode = 0;
        if (!schema::ensure(restored, &why, {}, &engineCode)) {
            if (platform::Database::namesCause(engineCode))
                why = platform::Database::failureText(liveFolder + QLatin1Char('/') + fileName, engineCode, why,
                                                      QString());
            return undo(QStringLiteral("恢复后的数据库不能升级到本程序的版本"));
        }
    }
    if (preRestoreCopy)
        *preRestoreCopy = preRestore;
    return true;
}

bool RunRestore(QWidget *owner)
{
    platform::FileRequest request;
    request.owner = owner;
    const QString archive = platform::DialogPresenter::current().openFileName(request);
    if (archive.isEmpty())
        return false;
    if (!qz::ConfirmMessage(QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，")
                            + QLatin1Char('\n') + QStringLiteral("是否用文件：") + QLatin1Char('"') + archive
                            + QLatin1Char('"') + QStringLiteral(" 恢复数据库")))
        return false;

    qz::TQZThread wait;
    wait.setCaption(kBackupCaption);
    blockInputWhileWaiting(wait);
    wait.StartWait();
    QString reason;
    const bool restored = restoreDatabaseArchive(archive, &reason);
    wait.StopWait();

    if (restored) {
        qz::ShowWarningMessage(QStringLiteral("备份的数据库文件已成功恢复") + QLatin1Char('\n')
                               + QStringLiteral("会员资料电子文档需要手工恢复,如果要恢复会员资料电子文档请将备份的会员资料"
                                                "电子文档复制到软件安装目录下的DataFile目录里"));
        return true;
    }
    QString text = QStringLiteral("备份的数据库文件恢复失败");
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    text += QLatin1Char('\n') + QStringLiteral("当前的数据库没有被改动");
    qz::ShowWarningMessage(text);
    return false;
}

int RemoveStagingLeftovers(const QString &backupFolder, const QString &dataRoot)
{
    static const QRegularExpression archivePart(QStringLiteral("^\\.qzbackup-[A-Za-z0-9]{6}$"));
    static const QRegularExpression stagingFolder(QStringLiteral("^\\.restore-[A-Za-z0-9]{6}$"));
    int removed = 0;
    auto sweep = [&removed](const QString &folder, const QRegularExpression &pattern, bool folders) {
        if (folder.trimmed().isEmpty())
            return;
        const QDir dir(folder);
        if (!dir.exists())
            return;
        const QDir::Filters filter = (folders ? QDir::Dirs : QDir::Files) | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot;
        for (const QFileInfo &entry : dir.entryInfoList(filter)) {
            if (entry.isSymLink() || !pattern.match(entry.fileName()).hasMatch())
                continue;
            // An archive a backup is writing is locked by it, whichever
            // data root that backup's copy works in.
            if (!folders && archiveIsBeingWritten(entry.filePath()))
                continue;
            const bool gone = folders ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
            if (gone)
                ++removed;
        }
    };
    sweep(backupFolder, archivePart, false);
    sweep(dataRoot, stagingFolder, true);
    return removed;
}

int RemoveStagingLeftovers()
{
    const QString folder = databaseFolder();
    const QString dataRoot = folder.isEmpty() ? QString() : QFileInfo(folder).absolutePath();
    // Only the copy that holds the data root may take its staging away: a
    // restore of another copy in it would lose its files half-way.
    if (!platform::DataRootLock::heldHere(dataRoot))
        return 0;
    QString backupFolder;
    {
        qz::detail::RegistryKey key;
        if (key.isOpen())
            backupFolder = key.value(kBackupFolderSetting).trimmed();
    }
    return RemoveStagingLeftovers(backupFolder, dataRoot);
}

} // namespace shell
