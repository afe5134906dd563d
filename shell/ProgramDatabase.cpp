#include "shell/ProgramDatabase.h"

#include "core/GbkCollation.h"
#include "platform/data/Database.h"
#include "schema/ColumnTypes.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace shell {

namespace {

// Tried rather than read from the permission bits, which say nothing of a
// read-only file system and everything is allowed to an administrator.
bool folderIsWritable(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".qzwrite-XXXXXX")));
    return probe.open();
}

bool fileIsWritable(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

} // namespace

QString documentFolder()
{
    QDir dbDir(platform::Database::aliasFolder(kAliasName));
    return QDir::cleanPath(dbDir.absoluteFilePath(QStringLiteral("../DataFile")));
}

bool openProgramDatabase(QString *error)
{
    // Once per program: the GBK collation on every connection and the field
    // types of the catalogue for every query.
    static const bool prepared = [] {
        qz::registerGbkCollation();
        schema::installColumnTypeProvider();
        return true;
    }();
    Q_UNUSED(prepared);
    const QString folder = platform::Database::aliasFolder(kAliasName);
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法建立数据文件夹: %1").arg(folder);
        return false;
    }
    // A folder or file the program may not write would only fail later, in
    // words about the file's content; say what it is, with its path.
    if (!folderIsWritable(folder)) {
        if (error)
            *error = QStringLiteral("数据文件夹不能写入: %1").arg(folder);
        return false;
    }
    const QString file = QDir(folder).filePath(kDatabaseFile);
    if (QFileInfo(file).isFile() && !fileIsWritable(file)) {
        if (error)
            *error = QStringLiteral("数据库文件不能写入: %1").arg(file);
        return false;
    }
    if (!QDir().mkpath(documentFolder())) {
        if (error)
            *error = QStringLiteral("无法建立文档文件夹: %1").arg(documentFolder());
        return false;
    }
    if (!platform::Database::open(kDatabaseName, folder, kDatabaseFile, error))
        return false;
    QSqlDatabase db = platform::Database::connection(kDatabaseName);
    QString why;
    if (!schema::ensure(db, &why)) {
        platform::Database::close(kDatabaseName);
        if (error)
            *error = QStringLiteral("数据库打开过程发生错误: %1 (%2)")
                         .arg(QDir(folder).filePath(kDatabaseFile), why);
        return false;
    }
    return true;
}

} // namespace shell
