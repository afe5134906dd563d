#pragma once
// The database backup and restore commands of the main window.
//
// A backup packs the database, takes the connection off the file so that
// the file is complete and stands alone, archives every file of the
// database folder into one archive in the backup folder (the settings
// value "QZCardData"), opens the database again, and offers to copy the
// document folder DataFile beside the archive.
//
// A restore never writes over the live database in place: the archive is
// unpacked into a staging folder in the data root, the database found there
// is checked (it opens, passes PRAGMA integrity_check, has the schema
// version of this program and exactly its tables and indexes), planner
// statistics it carries are made anew (ANALYZE), the live database folder
// is copied to a pre-restore folder in the data root, and only then are the
// restored files moved into the database folder. On any failure the live database is left
// exactly as it was and the message says so.

#include <QString>

class QDateTime;
class QWidget;

namespace shell {

// The settings value that keeps the backup folder.
inline const QString kBackupFolderSetting = QStringLiteral("QZCardData");

// The text with every character that cannot stand in a file name on any
// common file system (\ / : * ? " < > | and control characters) replaced
// by "_".
QString fileNameSafe(const QString &text);
// The archive: folder + company + "会员管理单机版" + stamp + "备份文件".
QString databaseBackupFile(const QString &folder, const QString &companyName, const QString &stamp);
// The copy of the document folder: the manual backup puts "会员管理单机版"
// before the stamp, the automatic one "会员管理".
QString documentBackupFolder(const QString &folder, const QString &companyName, const QString &stamp,
                             bool automatic);

// The manual backup: asks for the backup folder with confirmation of the
// stored one. True when the archive was written.
bool RunBackup(QWidget *owner);
// The automatic backup on the main window's first show (after "是否备份数据"
// was answered Yes): takes the stored folder without confirmation, and
// clears it when the archive cannot be written. True when it was written.
bool RunAutoBackup(QWidget *owner);
// The restore: the user picks the archive and confirms; true when the
// restored database is in place and open.
bool RunRestore(QWidget *owner);

// The steps of a restore without the questions and messages: unpacks,
// checks and swaps in the archive's database. False with a reason (empty
// when the archive component has already reported its own error) and the
// live database untouched. `preRestoreCopy` gets the folder that keeps the
// database as it was before a successful restore.
bool restoreDatabaseArchive(const QString &archive, QString *reason, QString *preRestoreCopy = nullptr);

// What a backup or a restore that was killed half-way leaves behind: the
// unfinished archives ".qzbackup-XXXXXX" (files) in `backupFolder` and the
// staging folders ".restore-XXXXXX" in `dataRoot`, each name exactly that
// shape (six letters or digits after the dash). Nothing else is touched,
// links are not followed, and an archive a backup is still writing (it
// holds a lock on the file) is passed by. Returns how many leftovers were
// removed.
int RemoveStagingLeftovers(const QString &backupFolder, const QString &dataRoot);
// The same for the stored backup folder and the data root of the program's
// database (the parent of its folder), only while this copy holds that data
// root (platform::DataRootLock), so no other copy can be restoring in it;
// silent when there is none.
int RemoveStagingLeftovers();

} // namespace shell
