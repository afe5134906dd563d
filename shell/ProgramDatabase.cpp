#include "shell/ProgramDatabase.h"

#include "core/GbkCollation.h"
#include "platform/data/Database.h"
#include "schema/ColumnTypes.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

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
