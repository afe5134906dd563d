/*
 * Holds the stored rules of members and regions in two RecordKind descriptions, from which the
 * update statements, save checks and insert values are derived. The delete rules are separate: a
 * before-delete handler first refuses members that still have business records, then removes the
 * rows that belong to the member. Windows install these pieces on their own query, and
 * DeleteClientRecord runs the whole deletion in one transaction.
 */
#include "members/ClientTables.h"
#include "records/RecordKind.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "records/OwnerAttachments.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"
#include "shell/ProgramDatabase.h"

#include <QSqlQuery>

namespace members {

namespace {

// The member's documents and pictures, kept in the program's document folder.
const records::OwnerAttachments &memberAttachments()
{
    // Built on the first call and shared by later ones. Each table entry has its own failure text,
    // so a failed delete can say whether documents or pictures were concerned.
    static const records::OwnerAttachments files{
        .ownerTable = kClientTable,
        .ownerColumn = QStringLiteral("CLIENT_RECORD_ID"),
        .tables = {{.table = QStringLiteral("QZ_CLIENT_MASTER_FILE_TABLE"),
                    .idColumn = QStringLiteral("FILE_RECORD_ID"),
                    .titleColumn = QStringLiteral("FILE_TITLE_NAME"),
                    .failure = QStringLiteral("该会员电子文档记录删除过程发生错误")},
                   {.table = QStringLiteral("QZ_CLIENT_MASTER_PICTURE_TABLE"),
                    .idColumn = QStringLiteral("PICTURE_RECORD_ID"),
                    .titleColumn = QStringLiteral("PICTURE_TITLE_NAME"),
                    .failure = QStringLiteral("该会员图片文件记录删除过程发生错误")}}};
    return files;
}

// A table name cannot be a bound parameter, so it is joined into the text and has to be a fixed
// name from the code; the record id is bound. The table needs a CLIENT_RECORD_ID column.
double countOf(const QString &table, const QString &recordId)
{
    return qz::GetSQLNumber(qz::QZCardDatabase,
                            QStringLiteral("SELECT COUNT(*) FROM ") + table +
                                QStringLiteral(" WHERE CLIENT_RECORD_ID = ?"),
                            {recordId});
}

} // namespace

// The update statements, checks and generated values of members all come from this one object, so
// a change here reaches each window that uses them. The number rule takes effect only when
// NewClientInserts is asked for automatic numbering.
const records::RecordKind &ClientKind()
{
    static const records::RecordKind kind{
        .table = kClientTable,
        .key = {QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_RECORD_ID")},
        .id = {.field = "CLIENT_RECORD_ID", .caption = "记录编号", .kind = "T", .digits = 12},
        .duplicateMessage = QStringLiteral("纪录编号重复"),
        .columns = records::WithStampColumns(
            {{.field = "CLIENT_RECORD_ID", .caption = "记录编号", .required = true, .hidden = true},
             {.field = "CLIENT_REGION_ID", .caption = "CLIENT_REGION_ID", .required = true, .hidden = true},
             {.field = "CLIENT_PHONE_NEW", .caption = "CLIENT_PHONE_NEW", .hidden = true}}),
        .unique = {{.field = QStringLiteral("CLIENT_ID"), .message = QStringLiteral("会员编号重复")},
                   {.field = QStringLiteral("CLIENT_NAME"), .message = QStringLiteral("会员名称重复,是否保存"), .ask = true}},
        .number = {.field = "CLIENT_ID", .kind = "Y", .digits = 10}};
    return kind;
}

// No unique columns are listed here, which is why NewRegionChecks adds the order check itself.
const records::RecordKind &RegionKind()
{
    static const records::RecordKind kind{
        .table = kRegionTable,
        .key = {QStringLiteral("CLIENT_REGION_ID")},
        .id = {.field = "CLIENT_REGION_ID", .caption = "记录编号", .kind = "T", .digits = 12},
        .duplicateMessage = QStringLiteral("纪录编号重复"),
        .columns = records::WithNoteAndEditStamps(
            {{.field = "ORDER_ID", .caption = "记录编号", .required = true},
             {.field = "CLIENT_REGION_ID", .caption = "记录编号"},
             {.field = "CLIENT_REGION_NAME", .caption = "会员区域", .find = "T", .required = true}})};
    return kind;
}

const QStringList &ClientColumns()
{
    // Read from the catalogue once and kept until the program ends, so a column added meanwhile is
    // not seen before a restart.
    static const QStringList columns = qz::TableColumns(kClientTable);
    return columns;
}

const QStringList &RegionColumns()
{
    static const QStringList columns = qz::TableColumns(kRegionTable);
    return columns;
}

void SetupClientUpdateSql(platform::UpdateSql *updateObject) { ClientKind().setupFullSql(updateObject); }

void SetupRegionUpdateSql(platform::UpdateSql *updateObject) { RegionKind().setupFullSql(updateObject); }

// ---- Members -----------------------------------------------------------------

qz::TCheckDataArrayPtr NewClientChecks() { return ClientKind().checks(); }

qz::TInsertDataArrayPtr NewClientInserts(const QString &recordIdPrefix, bool autoNumbering)
{
    auto inserts = ClientKind().newInserts(recordIdPrefix);
    // Without automatic numbering no CLIENT_ID is generated, and the number has to be entered.
    if (autoNumbering)
        inserts->append(ClientKind().numberInsert(qz::ClientIdCaption));
    return inserts;
}

// The added blanks put a blank on both sides of each number in a blank-separated list: "111 222"
// becomes " 111 222 ". An empty phone gives two blanks.
void StampClientPhoneNew(platform::DataSet &dataSet)
{
    const QString phone = dataSet.fieldByName(QStringLiteral("CLIENT_PHONE"))->text();
    dataSet.fieldByName(QStringLiteral("CLIENT_PHONE_NEW"))->setValue(QStringLiteral(" ") + phone + QStringLiteral(" "));
}

// The first count above zero ends the check, so the user sees one warning at most. With no sales
// and two gifts, the gift warning appears and the last two tables are not counted.
void CheckClientDeletable(const QString &recordId)
{
    if (countOf(QStringLiteral("QZ_CLIENT_BUY_TABLE"), recordId) > 0) {
        qz::ShowWarningMessage(QStringLiteral("有该会员购买的产品记录，该会员不能删除"));
        throw platform::Abort();
    }
    if (countOf(QStringLiteral("QZ_CLIENT_GIFT_TABLE"), recordId) > 0) {
        qz::ShowWarningMessage(QStringLiteral("有该会员礼品赠送记录，该会员不能删除"));
        throw platform::Abort();
    }
    if (countOf(QStringLiteral("QZ_CLIENT_DEMAND_TABLE"), recordId) > 0) {
        qz::ShowWarningMessage(QStringLiteral("有该会员的") + qz::DemandProgramName +
                               QStringLiteral("资料,不能删除该会员资料"));
        throw platform::Abort();
    }
    if (countOf(QStringLiteral("QZ_CLIENT_TRUCK_TABLE"), recordId) > 0) {
        qz::ShowWarningMessage(QStringLiteral("有该会员的") + qz::TruckProgramName +
                               QStringLiteral("资料,不能删除该会员资料"));
        throw platform::Abort();
    }
}

// Makes no check of its own, so CheckClientDeletable has to pass first.
void DeleteClientDependents(const QString &recordId)
{
    memberAttachments().deleteRows(recordId, shell::documentFolder());
    records::DeleteOwnedRows(QStringLiteral("QZ_CLIENT_AWAKE_TABLE"), QStringLiteral("CLIENT_RECORD_ID"), recordId,
                             QStringLiteral("该会员的事务提醒记录删除过程发生错误"));
}

void InstallClientDeleteRules(TQZQuery *query)
{
    // The handler runs while the doomed row is still current, so its id can be read from the data
    // set. An Abort from the check leaves before anything is deleted.
    query->events().beforeDelete = [](platform::DataSet &dataSet) {
        const QString recordId = dataSet.fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text();
        CheckClientDeletable(recordId);
        DeleteClientDependents(recordId);
    };
}

void DeleteClientRecord(TQZQuery *query)
{
    // No current row ends in Abort too; a caller that wants an empty list ignored has to test for
    // it beforehand.
    if (!query->isActive() || query->isEmpty())
        throw platform::Abort();
    // The member's document and picture rows go with it; their stored files
    // stay in the document folder (only the sweep of a later delete takes
    // files, those of rows whose member is already gone).
    records::DeleteInOneTransaction(query);
}

// ---- Regions -----------------------------------------------------------------

qz::TCheckDataArrayPtr NewRegionChecks(QWidget *orderControl)
{
    auto checks = qz::newCheckDataArray();
    // Placed first so that a repeated order number is reported before a repeated record id.
    checks->append(records::SiblingOrderCheck(kRegionTable, QStringLiteral("CLIENT_REGION_ID"), orderControl));
    checks->append(*RegionKind().checks());
    return checks;
}

qz::TInsertDataArrayPtr NewRegionInserts(const QString &orderCondition)
{
    auto inserts = RegionKind().newInserts();
    // Has to stay the fourth entry: the id, CREATE_NAME and CREATE_DATE take 0 to 2, and
    // kRegionOrderInsert addresses this one as 3.
    inserts->append(records::SiblingOrderInsert(QStringLiteral("记录编号"), orderCondition));
    return inserts;
}

qz::TFieldsDataArrayPtr NewRegionFieldsData() { return RegionKind().fields(); }

} // namespace members
