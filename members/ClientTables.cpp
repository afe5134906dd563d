#include "members/ClientTables.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "core/ExecOrThrow.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"
#include "shell/ProgramDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace members {

namespace {

qz::TCheckData duplicateCheck(const QString &column, const QString &head, const QString &message)
{
    qz::TCheckData check;
    check.Items[0].FieldName = column;
    check.Items[0].ColumnName = column;
    check.Items[0].ValueKind = QStringLiteral("C");
    check.TriggerField = column;
    check.SqlHead = head;
    check.Message = message;
    check.IsDuplicateCheck = true;
    return check;
}

qz::TInsertData generated(const QString &field, const QString &caption, const QString &kind, int digits = 0,
                          const QString &value = QString(), const QString &prefix = QString(),
                          const QString &condition = QString())
{
    qz::TInsertData d;
    d.FieldName = field;
    d.DisplayName = caption;
    d.Kind = kind;
    d.Digits = digits;
    d.Value = value;
    d.Prefix = prefix;
    d.Condition = condition;
    return d;
}

// A stored attachment file is named by its row id alone; an id that could
// leave the document folder is not touched.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QStringLiteral(".") && name != QStringLiteral("..");
}

// Removes the files of attachment rows whose member is gone.
void sweepOrphanFiles(const QString &table, const QString &idColumn, const QString &titleColumn)
{
    const QString sql = QStringLiteral("SELECT ") + idColumn + QStringLiteral(",") + titleColumn +
                        QStringLiteral(" FROM ") + table +
                        QStringLiteral(" WHERE NOT(CLIENT_RECORD_ID IN( SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE))");
    auto query = qz::OpenQuery(qz::QZCardDatabase, sql);
    const QDir folder(shell::documentFolder());
    while (query->next()) {
        const QString id = query->value(0).toString();
        if (query->value(1).toString().isEmpty() || !isPlainFileName(id))
            continue;
        QFile::remove(folder.filePath(id)); // a file that cannot go is passed over
    }
}

void deleteRowsOf(const QString &table, const QString &recordId, const QString &failure)
{
    try {
        qz::ExecOrThrow(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE CLIENT_RECORD_ID = ?"),
                    {recordId});
    } catch (const platform::DatabaseError &) {
        qz::ShowWarningMessage(failure);
        throw platform::Abort();
    }
}

// The ids of the member's documents and pictures that have a stored file.
QStringList ownFiles(const QString &recordId)
{
    QStringList ids;
    for (const char *sql : {"SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM QZ_CLIENT_MASTER_FILE_TABLE"
                            " WHERE CLIENT_RECORD_ID = ?",
                            "SELECT PICTURE_RECORD_ID,PICTURE_TITLE_NAME FROM QZ_CLIENT_MASTER_PICTURE_TABLE"
                            " WHERE CLIENT_RECORD_ID = ?"}) {
        auto query = qz::OpenQuery(qz::QZCardDatabase, QString::fromLatin1(sql), {recordId});
        while (query->next())
            if (!query->value(1).toString().isEmpty() && isPlainFileName(query->value(0).toString()))
                ids.append(query->value(0).toString());
    }
    return ids;
}

double countOf(const QString &table, const QString &recordId)
{
    return qz::GetSQLNumber(qz::QZCardDatabase,
                            QStringLiteral("SELECT COUNT(*) FROM ") + table +
                                QStringLiteral(" WHERE CLIENT_RECORD_ID = ?"),
                            {recordId});
}

} // namespace

const QStringList &ClientColumns()
{
    static const QStringList columns = qz::TableColumns(kClientTable);
    return columns;
}

const QStringList &RegionColumns()
{
    static const QStringList columns = qz::TableColumns(kRegionTable);
    return columns;
}

void SetupClientUpdateSql(platform::UpdateSql *updateObject)
{
    qz::SetupTableStatements(updateObject, kClientTable,
                             {QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_RECORD_ID")});
}

void SetupRegionUpdateSql(platform::UpdateSql *updateObject)
{
    qz::SetupTableStatements(updateObject, kRegionTable, {QStringLiteral("CLIENT_REGION_ID")});
}

// ---- Members -----------------------------------------------------------------

qz::TCheckDataArrayPtr NewClientChecks()
{
    auto checks = qz::newCheckDataArray();
    checks->append(duplicateCheck(QStringLiteral("CLIENT_ID"), QStringLiteral("SELECT CLIENT_ID FROM QZ_CLIENT_TABLE WHERE "),
                                  QStringLiteral("会员编号重复")));
    qz::TCheckData name = duplicateCheck(QStringLiteral("CLIENT_NAME"),
                                         QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE "),
                                         QStringLiteral("会员名称重复,是否保存"));
    name.AskToContinue = true;
    checks->append(name);
    checks->append(duplicateCheck(QStringLiteral("CLIENT_RECORD_ID"),
                                  QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE "),
                                  QStringLiteral("纪录编号重复")));
    return checks;
}

qz::TInsertDataArrayPtr NewClientInserts(const QString &recordIdPrefix, bool autoNumbering)
{
    auto inserts = qz::newInsertDataArray();
    inserts->append(generated(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("记录编号"), QStringLiteral("T"), 12,
                              QString(), recordIdPrefix));
    inserts->append(generated(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("A"), 0,
                              qz::CurrentUserName));
    inserts->append(generated(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("A"), 0,
                              qz::ServerDate));
    if (autoNumbering)
        inserts->append(generated(QStringLiteral("CLIENT_ID"), qz::ClientIdCaption, QStringLiteral("Y"), 10));
    return inserts;
}

void StampClientPhoneNew(platform::DataSet &dataSet)
{
    const QString phone = dataSet.fieldByName(QStringLiteral("CLIENT_PHONE"))->text();
    dataSet.fieldByName(QStringLiteral("CLIENT_PHONE_NEW"))->setValue(QStringLiteral(" ") + phone + QStringLiteral(" "));
}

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

void DeleteClientDependents(const QString &recordId)
{
    sweepOrphanFiles(QStringLiteral("QZ_CLIENT_MASTER_FILE_TABLE"), QStringLiteral("FILE_RECORD_ID"),
                     QStringLiteral("FILE_TITLE_NAME"));
    deleteRowsOf(QStringLiteral("QZ_CLIENT_MASTER_FILE_TABLE"), recordId,
                 QStringLiteral("该会员电子文档记录删除过程发生错误"));
    sweepOrphanFiles(QStringLiteral("QZ_CLIENT_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"),
                     QStringLiteral("PICTURE_TITLE_NAME"));
    deleteRowsOf(QStringLiteral("QZ_CLIENT_MASTER_PICTURE_TABLE"), recordId,
                 QStringLiteral("该会员图片文件记录删除过程发生错误"));
    deleteRowsOf(QStringLiteral("QZ_CLIENT_AWAKE_TABLE"), recordId, QStringLiteral("该会员的事务提醒记录删除过程发生错误"));
}

void InstallClientDeleteRules(TQZQuery *query)
{
    query->events().beforeDelete = [](platform::DataSet &dataSet) {
        const QString recordId = dataSet.fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text();
        CheckClientDeletable(recordId);
        DeleteClientDependents(recordId);
    };
}

void DeleteClientRecord(TQZQuery *query)
{
    if (!query->isActive() || query->isEmpty())
        throw platform::Abort();
    // The member's own stored files; removed only once its rows are gone for
    // good, so a refused or failed delete leaves every document readable.
    const QStringList files = ownFiles(query->fieldValue(QStringLiteral("CLIENT_RECORD_ID")).toString());
    {
        // The dependents' deletes (run by the before-delete handler) and the
        // member row share this transaction.
        platform::Transaction transaction(query->connectionName());
        query->DeleteData();
        if (!query->SaveDone())
            return;
        transaction.commit();
    }
    const QDir folder(shell::documentFolder());
    for (const QString &id : files)
        QFile::remove(folder.filePath(id)); // a file that cannot go is passed over
}

// ---- Regions -----------------------------------------------------------------

qz::TCheckDataArrayPtr NewRegionChecks(QWidget *orderControl)
{
    auto checks = qz::newCheckDataArray();
    qz::TCheckData order;
    order.Items[0] = {QStringLiteral("PRIOR_ID"), QStringLiteral("PRIOR_ID"), QString(), QString(), QStringLiteral("C")};
    order.Items[1] = {QStringLiteral("ORDER_ID"), QStringLiteral("ORDER_ID"), QString(), QString(), QStringLiteral("N")};
    order.TriggerField = QStringLiteral("PRIOR_ID");
    order.SqlHead = QStringLiteral("SELECT CLIENT_REGION_ID FROM QZ_CLIENT_REGION_TABLE WHERE ");
    order.Message = QStringLiteral("序号重复");
    order.IsDuplicateCheck = true;
    order.CheckControl = orderControl;
    checks->append(order);
    checks->append(duplicateCheck(QStringLiteral("CLIENT_REGION_ID"),
                                  QStringLiteral("SELECT CLIENT_REGION_ID FROM QZ_CLIENT_REGION_TABLE WHERE "),
                                  QStringLiteral("纪录编号重复")));
    return checks;
}

qz::TInsertDataArrayPtr NewRegionInserts(const QString &orderCondition)
{
    auto inserts = qz::newInsertDataArray();
    inserts->append(generated(QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("记录编号"), QStringLiteral("T"), 12));
    inserts->append(generated(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("A"), 0,
                              qz::CurrentUserName));
    inserts->append(generated(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("A"), 0,
                              qz::ServerDate));
    inserts->append(generated(QStringLiteral("ORDER_ID"), QStringLiteral("记录编号"), QStringLiteral("C"), 0, QString(),
                              QString(), orderCondition));
    return inserts;
}

qz::TFieldsDataArrayPtr NewRegionFieldsData()
{
    auto fields = qz::newFieldsDataArray();
    auto add = [&fields](const char *name, const char *caption, const char *type, bool required, const char *find) {
        qz::TFieldsData f;
        f.FieldName = QString::fromLatin1(name);
        f.DisplayName = QString::fromUtf8(caption);
        f.FieldType = QString::fromLatin1(type);
        f.Required = required;
        f.FindKind = QString::fromLatin1(find);
        fields->append(f);
    };
    add("ORDER_ID", "记录编号", "C", true, "");
    add("CLIENT_REGION_ID", "记录编号", "C", false, "");
    add("CLIENT_REGION_NAME", "会员区域", "C", true, "T");
    add("NOTE", "备注", "C", false, "");
    add("CREATE_NAME", "建档人员", "C", false, "");
    add("CREATE_DATE", "建档日期", "D", false, "");
    add("EDIT_NAME", "修改人员", "C", false, "");
    add("EDIT_DATE", "修改日期", "D", false, "");
    return fields;
}

} // namespace members
