/*
 * Describes the documents of one record kind as data and derives from it the attachment window
 * settings, the header line, the refusal message and the delete statements. The title is read
 * through a function and the number caption through a pointer, so each text uses their values at
 * the time of the call. For deletion, InstallRequestDeleteRules hooks DeleteRequestDocuments onto
 * a query's before-delete event; DeleteRequestRecord then deletes through that query, so the hook
 * must be installed first.
 */
#include "visits/RequestDocuments.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "records/OwnerAttachments.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "shell/ProgramDatabase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace visits {

QString DemandIdCaption;

namespace {

QString demandTitle() { return qz::DemandProgramName; }

} // namespace

const RequestDocumentKind &demandDocumentKind()
{
    // The title function and the caption slot are held by address, so this static, built once,
    // still follows later changes to either text.
    static const RequestDocumentKind k{QStringLiteral("QZ_DEMAND_MASTER_FILE_TABLE"), QStringLiteral("DEMAND_RECORD_ID"),
                                       QStringLiteral("QZ_CLIENT_DEMAND_TABLE"),      QStringLiteral("DEMAND_ID"),
                                       QStringLiteral("C"),
                                       QStringLiteral("SYS_SELECT_CLIENT_DEMAND_FILE_TABLE"), &demandTitle,
                                       &DemandIdCaption};
    return k;
}

records::AttachmentKind attachmentKindOf(const RequestDocumentKind &kind)
{
    // The title is fixed into the result here: a description already made keeps the old title when
    // the module is renamed.
    const QString title = kind.programName();
    records::AttachmentKind a;
    a.table = kind.table;
    a.ownerColumn = kind.ownerColumn;
    a.picture = false;
    a.idPrefix = kind.idPrefix;
    a.listCaption = title + QStringLiteral("电子文档保存浏览窗口");
    a.dialogCaption = title + QStringLiteral("电子文档保存窗口");
    a.gridKey = QStringLiteral("SelectClientFileForm");
    a.gridTable = kind.gridTable;
    a.emptyEditMessage = QStringLiteral("没有") + title + QStringLiteral("电子文档资料");
    // Outside editing the dialog's file-name button opens or exports the document.
    a.fileButtonAlways = true;
    return a;
}

QString requestDocumentHeader(const RequestDocumentKind &kind, const QString &number, const QString &clientId,
                              const QString &clientName)
{
    return *kind.numberCaption + QLatin1Char(':') + number + QStringLiteral("  ") + qz::ClientIdCaption +
           QLatin1Char(':') + clientId + QStringLiteral("  ") + qz::ClientNameCaption + QLatin1Char(':') + clientName;
}

QString noRecordsForDocumentsMessage(const RequestDocumentKind &kind)
{
    const QString title = kind.programName();
    return QStringLiteral("没有") + title + QStringLiteral("记录,不能有") + title + QStringLiteral("电子文档");
}

bool DeleteRequestDocuments(const RequestDocumentKind &kind, const QString &recordId)
{
    QSqlDatabase db = platform::Database::connection(shell::kDatabaseName);
    {
        // Files of rows left behind by records deleted earlier.
        QSqlQuery orphans(db);
        orphans.setForwardOnly(true);
        if (orphans.exec(QStringLiteral("SELECT FILE_RECORD_ID, FILE_TITLE_NAME FROM ") + kind.table +
                         QStringLiteral(" WHERE ") + kind.ownerColumn + QStringLiteral(" NOT IN (SELECT ") +
                         kind.ownerColumn + QStringLiteral(" FROM ") + kind.ownerTable + QLatin1Char(')'))) {
            while (orphans.next()) {
                // Rows with an empty title are passed over, so no file is looked up for them.
                if (orphans.value(1).toString().isEmpty())
                    continue;
                const QString path = records::storedFilePath(orphans.value(0).toString());
                if (!path.isEmpty())
                    QFile::remove(path);
            }
        }
    }
    QSqlQuery del(db);
    // Table and column names cannot be bound in SQL, so they are joined in from the kind; the
    // record id is a value and is bound.
    if (!del.prepare(QStringLiteral("DELETE FROM ") + kind.table + QStringLiteral(" WHERE ") + kind.ownerColumn +
                     QStringLiteral(" = ?")))
        return false;
    del.addBindValue(recordId);
    return del.exec();
}

void InstallRequestDeleteRules(const RequestDocumentKind &kind, TQZQuery *query)
{
    // The handler keeps a reference to the kind, so the kind must outlive the query. The static in
    // demandDocumentKind() meets this.
    query->events().beforeDelete = [&kind](platform::DataSet &record) {
        if (!DeleteRequestDocuments(kind, record.fieldValue(kind.ownerColumn).toString())) {
            qz::ShowWarningMessage(QStringLiteral("该") + kind.programName() +
                                   QStringLiteral("的电子文档记录删除过程发生错误"));
            // The exception is what stops the delete: returning normally after the warning would
            // let the record go while its document rows remain.
            throw platform::Abort();
        }
    };
}

void DeleteRequestRecord(TQZQuery *query)
{
    if (!query->isActive() || query->isEmpty())
        return;
    // The record and its document rows (deleted by the before-delete
    // handler) go together or not at all; the stored files of those
    // documents stay in the document folder.
    records::DeleteInOneTransaction(query);
}

} // namespace visits
