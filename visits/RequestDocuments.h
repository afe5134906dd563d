#pragma once
// Documents attached to a service request or to a complaint (the
// complaint's kind is complaints::truckDocumentKind()). The two record
// kinds are twins: their document lists and dialogs are the attachment
// family's windows over each kind's own document table, and the header line
// names the record's number, the member number and the member name.

#include "records/AttachmentFamily.h"

#include <QString>

class TQZQuery;

namespace visits {

// What tells the two record kinds' documents apart.
struct RequestDocumentKind {
    QString table;        // QZ_DEMAND_MASTER_FILE_TABLE
    QString ownerColumn;  // DEMAND_RECORD_ID
    QString ownerTable;   // QZ_CLIENT_DEMAND_TABLE
    QString numberColumn; // DEMAND_ID
    QString idPrefix;     // "C"
    QString gridTable;    // SYS_SELECT_CLIENT_DEMAND_FILE_TABLE
    QString (*programName)(); // the module's current title
    QString *numberCaption;   // caption slot of the record's number column
};

const RequestDocumentKind &demandDocumentKind();

// The attachment description of a kind, with captions and messages built
// from the module's title as it is now.
records::AttachmentKind attachmentKindOf(const RequestDocumentKind &kind);

// "<number caption>:<number>  <member number caption>:<member number>  <member name caption>:<name>".
QString requestDocumentHeader(const RequestDocumentKind &kind, const QString &number, const QString &clientId,
                              const QString &clientName);

// "没有<title>记录,不能有<title>电子文档": an opener's refusal on an empty list.
QString noRecordsForDocumentsMessage(const RequestDocumentKind &kind);

// The document step before a record is deleted: the stored files of document
// rows whose record no longer exists are removed (failures ignored), then the
// document rows of `recordId`; their files stay in the folder. False when the
// rows could not be deleted (the caller then abandons the record's delete).
bool DeleteRequestDocuments(const RequestDocumentKind &kind, const QString &recordId);

// Deletes the current record of `query` (its confirmation and status guard
// apply) together with its document rows, in one transaction; the stored
// files of those documents stay in the document folder. The window installs
// InstallRequestDeleteRules on its query first.
void DeleteRequestRecord(TQZQuery *query);
// The document step as the query's before-delete handler: a failure warns
// "该<title>的电子文档记录删除过程发生错误" and abandons the delete.
void InstallRequestDeleteRules(const RequestDocumentKind &kind, TQZQuery *query);

// The caption slot of the request number, written by the lists of one
// member's requests when they build their columns; empty until then (the
// complaint number's is complaints::TruckIdCaption).
extern QString DemandIdCaption;

} // namespace visits
