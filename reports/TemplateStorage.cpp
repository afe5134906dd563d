#include "reports/TemplateStorage.h"

#include "core/Common.h"
#include "platform/data/Transaction.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace reports {

QList<TemplateEntry> catalogueOf(const QString &printIndex)
{
    QList<TemplateEntry> rows;
    QSqlQuery q(QSqlDatabase::database(shell::kDatabaseName));
    q.prepare(QStringLiteral("SELECT PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE FROM SYS_PRINT_NAME_TABLE "
                             "WHERE PRINT_INDEX = ? ORDER BY PRINT_TYPE"));
    q.addBindValue(printIndex);
    if (!q.exec())
        return rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString()});
    return rows;
}

QString templateTableName(const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return {};
    for (const QString &table : schema::tablesOfFamily(schema::TableFamily::TemplateData))
        if (table.compare(wanted, Qt::CaseInsensitive) == 0)
            return table;
    return {};
}

QString templateFilePath(const QString &folder, const QString &printId)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path + printId;
}

bool readTemplateFromTable(const QString &table, const QString &printId, QByteArray *stream)
{
    const QString name = templateTableName(table);
    if (name.isEmpty())
        return false;
    QSqlQuery q(QSqlDatabase::database(shell::kDatabaseName));
    q.prepare(QStringLiteral("SELECT PRINT_TABLE FROM %1 WHERE PRINT_ID = ?").arg(name));
    q.addBindValue(printId);
    if (!q.exec() || !q.next())
        return false;
    if (stream)
        *stream = q.value(0).toByteArray();
    return true;
}

bool writeTemplateToTable(const QString &table, const QString &printId, const QByteArray &stream)
{
    const QString name = templateTableName(table);
    if (name.isEmpty())
        return false;
    try {
        platform::Transaction transaction(shell::kDatabaseName);
        QSqlDatabase db = QSqlDatabase::database(shell::kDatabaseName);
        QSqlQuery del(db);
        del.prepare(QStringLiteral("DELETE FROM %1 WHERE PRINT_ID = ?").arg(name));
        del.addBindValue(printId);
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("INSERT INTO %1 (PRINT_ID, PRINT_TABLE) VALUES (?, ?)").arg(name));
        ins.addBindValue(printId);
        ins.addBindValue(stream);
        if (!del.exec() || !ins.exec())
            return false; // the transaction rolls back
        transaction.commit();
        return true;
    } catch (...) {
        return false;
    }
}

bool readTemplateFile(const QString &path, QByteArray *stream)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (stream)
        *stream = file.readAll();
    return true;
}

bool writeTemplateFile(const QString &path, const QByteArray &stream)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(stream) != stream.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString newTemplateId(const QDateTime &time)
{
    return QStringLiteral("BX") + time.toString(QStringLiteral("yyMMddHHmmss"));
}

} // namespace reports
