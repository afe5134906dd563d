#pragma once
// The stored rules of members and regions that every window writing them
// applies (the member list, the member picker, the birthday window, the
// region editor): the update statements, the generated values on insert,
// the edit stamps, the uniqueness checks, the phone search copy written
// before every post, and the member delete rules.
//
//   Query->setUpdateObject(UpdateSQL1);
//   members::SetupClientUpdateSql(UpdateSQL1);
//   Query->SetCheckData(members::NewClientChecks());
//   Query->SetInsertData(members::NewClientInserts(QString(), autoNumbering));
//   Query->SetEditData(members::NewEditStamps());
//   members::InstallClientDeleteRules(Query);   // before-delete handler
//   ...
//   members::DeleteClientRecord(Query);          // instead of Query->DeleteData()

#include "core/Descriptors.h"
#include "records/LayoutRow.h"
#include "records/RecordKind.h"

#include <QString>

class TQZQuery;
namespace platform {
class DataSet;
class UpdateSql;
}

namespace members {

inline const QString kClientTable = QStringLiteral("QZ_CLIENT_TABLE");
inline const QString kRegionTable = QStringLiteral("QZ_CLIENT_REGION_TABLE");
inline const QString kRootRegionId = QStringLiteral("G001");
inline const QString kRootRegionName = QStringLiteral("会员区域");

// The member: table, key (region, record id), the generated record id
// ("T", 12), the checks of the number, the name and the record id, the
// member number generated with automatic numbering ("Y", 10); its columns
// are the built-in ones every member list shows after the layout's.
const records::RecordKind &ClientKind();
// The region: table, key, record id, its check and the columns of a
// region query.
const records::RecordKind &RegionKind();

// The 34 stored columns of QZ_CLIENT_TABLE in their stored order (from the
// schema catalogue).
const QStringList &ClientColumns();
// The stored columns of QZ_CLIENT_REGION_TABLE (from the schema catalogue).
const QStringList &RegionColumns();

// Modify, insert and delete statements over every column; modify and
// delete locate the row by the old values of both key columns
// (CLIENT_REGION_ID, CLIENT_RECORD_ID), so a move to another region
// rewrites the first key column.
void SetupClientUpdateSql(platform::UpdateSql *updateObject);
// The same for regions, by the old CLIENT_REGION_ID.
void SetupRegionUpdateSql(platform::UpdateSql *updateObject);

// ---- Members -----------------------------------------------------------------

// The three checks of every member save, in order: member number
// ("会员编号重复"), member name (the question "会员名称重复,是否保存"),
// record id ("纪录编号重复"). Each runs for a new row or when its column changed.
qz::TCheckDataArrayPtr NewClientChecks();
// The generated values of a new member: CLIENT_RECORD_ID (prefix + the time
// "yymmddhhnnss"), CREATE_NAME and CREATE_DATE (CurrentUserName and
// ServerDate as they stand now), and, with automatic numbering, CLIENT_ID
// (the year of the server date and a six-digit serial).
qz::TInsertDataArrayPtr NewClientInserts(const QString &recordIdPrefix, bool autoNumbering);
// EDIT_NAME := CurrentUserName, EDIT_DATE := ServerDate, as they stand now.
using records::NewEditStamps;

// CLIENT_PHONE_NEW := " " + CLIENT_PHONE + " " on the record being posted.
void StampClientPhoneNew(platform::DataSet &dataSet);

// Member delete rules, run before the member row is deleted: refused (a
// warning, then platform::Abort) while the member has sales, gifts, return
// visits or complaints; otherwise the stored files of documents and
// pictures whose member is gone are removed, and the member's document
// rows, picture rows and reminders are deleted. The deletes run on the
// program's connection, so inside a caller's transaction they are part of it.
void CheckClientDeletable(const QString &recordId);
void DeleteClientDependents(const QString &recordId);
// Sets the query's before-delete handler to both of the above.
void InstallClientDeleteRules(TQZQuery *query);
// Deletes the current member through the query (its confirmation, then the
// rules of its before-delete handler, then the row by key) in one
// transaction: either the member and its document, picture and reminder
// rows all go, or nothing is written. The member's own stored files stay
// in the document folder. Refusals end with platform::Abort.
void DeleteClientRecord(TQZQuery *query);

// ---- Regions -----------------------------------------------------------------

// The two region checks: PRIOR_ID + ORDER_ID ("序号重复"), CLIENT_REGION_ID
// ("纪录编号重复"). `orderControl` gets the focus when the first fails.
qz::TCheckDataArrayPtr NewRegionChecks(QWidget *orderControl = nullptr);
// The generated values of a new region: CLIENT_REGION_ID, CREATE_NAME,
// CREATE_DATE and ORDER_ID (the highest plus 1 under `orderCondition`,
// empty: over all regions). Entry 3 is ORDER_ID, whose Condition a window
// changes before each add.
qz::TInsertDataArrayPtr NewRegionInserts(const QString &orderCondition = QString());
inline constexpr int kRegionOrderInsert = 3;
// The column settings of a region query (captions of its required-value
// messages): ORDER_ID and CLIENT_REGION_NAME required.
qz::TFieldsDataArrayPtr NewRegionFieldsData();

} // namespace members
