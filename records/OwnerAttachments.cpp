/*
 * Deletes attachment rows and the files on disk that are named after their ids. A database
 * transaction cannot bring a removed file back, so the owner's own files are removed after the
 * commit, and their ids must be collected with ownFiles while the rows still exist. An error while
 * deleting rows ends in platform::Abort, which leaves DeleteInOneTransaction before its commit is
 * reached.
 */
#include "records/OwnerAttachments.h"

#include "core/Common.h"
#include "core/ExecOrThrow.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Transaction.h"
#include "records/AttachmentFamily.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace records {

// Relies on the column order of `sql`: the id is value 0 and the title value 1. A null title reads
// as an empty text, so that row is left out too.
QStringList TitledIds(const QString &sql, const QVariantList &params)
{
    QStringList ids;
    auto query = qz::OpenQuery(qz::QZCardDatabase, sql, params);
    while (query->next())
        if (!query->value(1).toString().isEmpty())
            ids.append(query->value(0).toString());
    return ids;
}

void RemoveStoredFiles(const QString &folder, const QStringList &ids)
{
    const QDir dir(folder);
    for (const QString &id : ids)
        if (isSafeRecordId(id))
            QFile::remove(dir.filePath(id)); // a file that cannot go is passed over
}

void DeleteOwnedRows(const QString &table, const QString &ownerColumn, const QString &recordId,
                     const QString &failure)
{
    try {
        // The table and column names become part of the statement text, while the record id is
        // bound as a parameter.
        qz::ExecOrThrow(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + ownerColumn +
                            QStringLiteral(" = ?"),
                        {recordId});
    } catch (const platform::DatabaseError &) {
        qz::ShowWarningMessage(failure);
        throw platform::Abort();
    }
}

// The first statement looks for rows without an owner in the whole table and does not depend on
// `recordId`; the owner's own rows go in the second step, and their files are not touched.
void OwnerAttachments::deleteRows(const QString &recordId, const QString &folder) const
{
    for (const AttachmentTable &t : tables) {
        RemoveStoredFiles(folder, TitledIds(QStringLiteral("SELECT ") + t.idColumn + QStringLiteral(",") +
                                            t.titleColumn + QStringLiteral(" FROM ") + t.table +
                                            QStringLiteral(" WHERE NOT(") + ownerColumn +
                                            QStringLiteral(" IN( SELECT ") + ownerColumn +
                                            QStringLiteral(" FROM ") + ownerTable + QStringLiteral("))")));
        DeleteOwnedRows(t.table, ownerColumn, recordId, t.failure);
    }
}

QStringList OwnerAttachments::ownFiles(const QString &recordId) const
{
    QStringList ids;
    for (const AttachmentTable &t : tables)
        ids += TitledIds(QStringLiteral("SELECT ") + t.idColumn + QStringLiteral(",") + t.titleColumn +
                             QStringLiteral(" FROM ") + t.table + QStringLiteral(" WHERE ") + ownerColumn +
                             QStringLiteral(" = ?"),
                         {recordId});
    return ids;
}

bool DeleteInOneTransaction(TQZQuery *query)
{
    // The dependents' deletes (run by the before-delete handler) and the
    // owner row share this transaction.
    platform::Transaction transaction(query->connectionName());
    query->DeleteData();
    // Leaving here skips the commit, and the false result keeps DeleteWithStoredFiles from
    // removing any file.
    if (!query->SaveDone())
        return false;
    transaction.commit();
    return true;
}

void DeleteWithStoredFiles(TQZQuery *query, const QStringList &ownFiles, const QString &folder)
{
    if (DeleteInOneTransaction(query))
        RemoveStoredFiles(folder, ownFiles);
}

} // namespace records
