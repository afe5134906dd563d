#pragma once
// What goes with the row of an owner that has documents and pictures (a
// member, an employee) when it is deleted: the stored files of attachment
// rows whose owner is gone are removed and the owner's attachment rows are
// deleted inside the delete's transaction. A member's own stored files stay
// in the document folder; an employee's go, but only once the delete is
// committed, so a refused or failed delete leaves every document readable.
//
//   const records::OwnerAttachments files{"QZ_CLIENT_TABLE", "CLIENT_RECORD_ID", {fileTable, pictureTable}};
//   files.deleteRows(recordId, folder);                          // before-delete handler
//   records::DeleteInOneTransaction(query);                      // the owner's files stay
//   records::DeleteWithStoredFiles(query, files.ownFiles(recordId), folder);  // or go

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

class TQZQuery;

namespace records {

// One attachment table of an owner kind.
struct AttachmentTable {
    QString table;       // QZ_CLIENT_MASTER_FILE_TABLE
    QString idColumn;    // FILE_RECORD_ID, also the stored file's name
    QString titleColumn; // FILE_TITLE_NAME; a row without a title has no file
    QString failure;     // the warning when the owner's rows cannot be deleted
};

struct OwnerAttachments {
    QString ownerTable;  // QZ_CLIENT_TABLE
    QString ownerColumn; // CLIENT_RECORD_ID, in the owner and the attachment tables
    std::vector<AttachmentTable> tables;

    // Per table in order: the stored files of rows whose owner is gone are
    // removed from `folder`, then the rows of owner `recordId` are deleted.
    void deleteRows(const QString &recordId, const QString &folder) const;
    // The ids of the owner's rows that have a stored file.
    QStringList ownFiles(const QString &recordId) const;
};

// The ids of the rows `sql` reads (id first, title second) that have a title.
QStringList TitledIds(const QString &sql, const QVariantList &params = {});
// Removes the files `ids` of `folder`; an id that could leave the folder,
// or a file that cannot go, is passed over.
void RemoveStoredFiles(const QString &folder, const QStringList &ids);
// Deletes the rows of `table` whose `ownerColumn` is `recordId` on the
// program's connection; a failure warns with `failure` and ends with
// platform::Abort.
void DeleteOwnedRows(const QString &table, const QString &ownerColumn, const QString &recordId,
                     const QString &failure);
// Deletes the current row through the query (its confirmation, its
// before-delete handler, the row) in one transaction. True once committed.
bool DeleteInOneTransaction(TQZQuery *query);
// DeleteInOneTransaction; once committed, the files `ownFiles` of `folder`
// are removed.
void DeleteWithStoredFiles(TQZQuery *query, const QStringList &ownFiles, const QString &folder);

} // namespace records
