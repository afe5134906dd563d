#include "staff/EmployeeTables.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "records/AttachmentFamily.h"
#include "core/ExecOrThrow.h"
#include "records/LayoutRow.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"

#include <QFile>
#include <QSqlQuery>
#include <cmath>

namespace staff {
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
                          const QString &value = QString())
{
    qz::TInsertData d;
    d.FieldName = field;
    d.DisplayName = caption;
    d.Kind = kind;
    d.Digits = digits;
    d.Value = value;
    return d;
}

void removeStoredCopies(const QStringList &ids)
{
    for (const QString &id : ids) {
        // storedFilePath is empty for an id that could leave the document folder.
        const QString path = records::storedFilePath(id);
        if (!path.isEmpty())
            QFile::remove(path); // a copy that cannot go is passed over
    }
}

// The ids of rows with a title, read by `sql` with `params`.
QStringList titledIds(const QString &sql, const QVariantList &params = {})
{
    QStringList ids;
    auto query = qz::OpenQuery(qz::QZCardDatabase, sql, params);
    while (query->next())
        if (!query->value(1).toString().isEmpty())
            ids.append(query->value(0).toString());
    return ids;
}

void sweepOrphanCopies(const QString &table, const QString &idColumn, const QString &titleColumn)
{
    removeStoredCopies(titledIds(QStringLiteral("SELECT ") + idColumn + QStringLiteral(",") + titleColumn +
                                 QStringLiteral(" FROM ") + table +
                                 QStringLiteral(" WHERE NOT(EMPLOYEE_RECORD_ID IN( SELECT EMPLOYEE_RECORD_ID FROM "
                                                "QZ_EMPLOYEE_TABLE))")));
}

void deleteRowsOf(const QString &table, const QString &recordId, const QString &failure)
{
    try {
        qz::ExecOrThrow(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE EMPLOYEE_RECORD_ID = ?"),
                             {recordId});
    } catch (const platform::DatabaseError &) {
        qz::ShowWarningMessage(failure);
        throw platform::Abort();
    }
}

records::LayoutRow row(const char *name, const char *caption, const char *type, const char *find, int width,
                            int displayWidth, int order, bool sortable)
{
    records::LayoutRow r;
    r.FieldName = QString::fromLatin1(name);
    r.DisplayName = QString::fromUtf8(caption);
    r.FieldType = QString::fromLatin1(type);
    r.FindType = QString::fromLatin1(find);
    r.FieldWidth = width;
    r.DisplayWidth = displayWidth;
    r.Order = order;
    if (sortable)
        r.OrderType = QStringLiteral("是");
    return r;
}

QVariant textOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace

const QStringList &EmployeeColumns()
{
    static const QStringList columns = qz::TableColumns(kEmployeeTable);
    return columns;
}

void SetupEmployeeUpdateSql(platform::UpdateSql *updateObject)
{
    qz::SetupTableStatements(updateObject, kEmployeeTable,
                             {QStringLiteral("COMPANY_ID"), QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EMPLOYEE_ID")});
}

qz::TCheckDataArrayPtr NewEmployeeChecks(QWidget *idControl)
{
    auto checks = qz::newCheckDataArray();
    qz::TCheckData id = duplicateCheck(QStringLiteral("EMPLOYEE_ID"),
                                       QStringLiteral("SELECT EMPLOYEE_ID FROM QZ_EMPLOYEE_TABLE WHERE "),
                                       QStringLiteral("员工编号重复"));
    id.CheckControl = idControl;
    checks->append(id);
    checks->append(duplicateCheck(QStringLiteral("EMPLOYEE_RECORD_ID"),
                                  QStringLiteral("SELECT EMPLOYEE_RECORD_ID FROM QZ_EMPLOYEE_TABLE WHERE "),
                                  QStringLiteral("纪录编号重复")));
    return checks;
}

qz::TInsertDataArrayPtr NewEmployeeInserts(bool autoNumbering)
{
    auto inserts = qz::newInsertDataArray();
    inserts->append(generated(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("记录编号"), QStringLiteral("T"), 12));
    inserts->append(generated(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("A"), 0,
                              qz::CurrentUserName));
    inserts->append(generated(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("A"), 0,
                              qz::ServerDate));
    // Both serials follow the highest stored number, not the highest text.
    inserts->append(generated(QStringLiteral("EMPLOYEE_ORDER_ID"), QStringLiteral("排列序号"), QStringLiteral("C"), 0));
    inserts->back().NumericMax = true;
    if (autoNumbering) {
        inserts->append(generated(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号"), QStringLiteral("C"), 5));
        inserts->back().NumericMax = true;
    }
    return inserts;
}

// ---- Layout rows ---------------------------------------------------------------

// The number, the name and the note stand on the slots the designer gives
// them (1, 2, 21), so that their captions can be changed there; the
// department row shares position 2 with the name and follows it.
const records::LayoutRows &DefaultEmployeeFieldRows()
{
    static const records::LayoutRows rows = {
        row("EMPLOYEE_ID", "员工编号", "String", "T", 13, 10, 1, true),
        row("EMPLOYEE_NAME", "员工姓名", "String", "T", 20, 10, 2, true),
        row("COMPANY_DEPT_NAME", "任职部门", "String", "", 120, 20, 2, false),
        row("EMPLOYEE_TEXT_FIELD1", "性别", "String", "DT", 50, 4, 3, false),
        row("EMPLOYEE_DATE_FIELD1", "出生日期", "String", "D", 0, 10, 4, true),
        row("EMPLOYEE_TEXT_FIELD2", "身份证号", "String", "T", 50, 20, 5, false),
        row("EMPLOYEE_TEXT_FIELD3", "文化水平", "String", "DT", 50, 20, 6, false),
        row("EMPLOYEE_TEXT_FIELD4", "技术职称", "String", "DT", 50, 20, 7, false),
        row("EMPLOYEE_TEXT_FIELD5", "工作职务", "String", "DT", 50, 20, 8, false),
        row("EMPLOYEE_DATE_FIELD2", "任职日期", "Date", "D", 0, 10, 9, true),
        row("EMPLOYEE_TEXT_FIELD6", "联系电话", "String", "T", 50, 20, 10, false),
        row("EMPLOYEE_NUMBER_FIELD1", "养老保险", "Float", "T", 0, 10, 11, true),
        row("EMPLOYEE_NUMBER_FIELD2", "医疗保险", "Float", "T", 0, 10, 12, true),
        row("EMPLOYEE_TEXT_NOTE", "备注", "String", "T", 160, 80, 21, false),
    };
    return rows;
}

bool EnsureEmployeeFieldRows()
{
    if (qz::GetSQLNumber(qz::QZCardDatabase, QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE")) > 0)
        return false;
    platform::Transaction transaction(qz::QZCardDatabase);
    const QString sql = QStringLiteral(
        "INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH,"
        " FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const records::LayoutRow &r : DefaultEmployeeFieldRows())
        qz::ExecOrThrow(sql, {r.FieldName, r.DisplayName, r.FieldType, r.FieldWidth, r.DisplayWidth,
                                   textOrNull(r.FindType), textOrNull(r.OrderType), r.Order});
    transaction.commit();
    return true;
}

records::LayoutRows LoadEmployeeFieldRows()
{
    records::LayoutRows rows;
    auto query = qz::OpenQuery(qz::QZCardDatabase, kEmployeeFieldSql);
    while (query->next()) {
        records::LayoutRow r;
        r.FieldName = query->value(QStringLiteral("FIELD_NAME")).toString();
        r.DisplayName = query->value(QStringLiteral("FIELD_DISPLAY_NAME")).toString();
        r.FieldType = query->value(QStringLiteral("FIELD_TYPE")).toString();
        r.FieldWidth = int(std::lround(query->value(QStringLiteral("FIELD_WIDTH")).toDouble()));
        r.DisplayWidth = int(std::lround(query->value(QStringLiteral("FIELD_DISPLAY_WIDTH")).toDouble()));
        r.FindType = query->value(QStringLiteral("FIELD_FIND_TYPE")).toString();
        r.OrderType = query->value(QStringLiteral("FIELD_ORDER_TYPE")).toString();
        r.Order = int(std::lround(query->value(QStringLiteral("FIELD_ORDER")).toDouble()));
        rows.append(r);
    }
    return rows;
}

void SetupEmployeeFieldQuery(TQZQuery *query, platform::UpdateSql *updateObject)
{
    qz::SetupTableStatements(updateObject, kEmployeeFieldTable, {QStringLiteral("FIELD_NAME")});
    query->SetTableName(kEmployeeFieldTable);
    query->setSql(kEmployeeFieldSql);
    query->setCachedUpdates(true);
    query->setUpdateObject(updateObject);
}

QString EmployeeColumnKind(const QString &fieldType)
{
    if (fieldType == QLatin1String("String"))
        return QStringLiteral("C");
    if (fieldType == QLatin1String("Integer") || fieldType == QLatin1String("Float"))
        return QStringLiteral("N");
    if (fieldType == QLatin1String("Date"))
        return QStringLiteral("D");
    return QStringLiteral("C");
}

// ---- Captions ------------------------------------------------------------------

QString *EmployeeFieldCaptions()
{
    static QString captions[12];
    return captions;
}

bool StoreEmployeeFieldCaption(const QString &fieldName, const QString &caption)
{
    if (fieldName == QLatin1String("EMPLOYEE_ID")) {
        qz::EmployeeIdCaption = caption;
        return true;
    }
    if (fieldName == QLatin1String("EMPLOYEE_NAME")) {
        qz::EmployeeNameCaption = caption;
        return true;
    }
    for (int n = 1; n <= 12; ++n) {
        if (fieldName == QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n)) {
            EmployeeFieldCaptions()[n - 1] = caption;
            return true;
        }
    }
    return false;
}

// ---- Deleting ------------------------------------------------------------------

void DeleteEmployeeDependents(const QString &recordId)
{
    sweepOrphanCopies(kEmployeeFileTable, QStringLiteral("FILE_RECORD_ID"), QStringLiteral("FILE_TITLE_NAME"));
    deleteRowsOf(kEmployeeFileTable, recordId, QStringLiteral("该员工的电子文档记录删除过程发生错误"));
    sweepOrphanCopies(kEmployeePictureTable, QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("PICTURE_TITLE_NAME"));
    deleteRowsOf(kEmployeePictureTable, recordId, QStringLiteral("该员工的图片记录删除过程发生错误"));
}

void InstallEmployeeDeleteRules(TQZQuery *query)
{
    query->events().beforeDelete = [](platform::DataSet &dataSet) {
        DeleteEmployeeDependents(dataSet.fieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->text());
    };
}

void DeleteEmployeeRecord(TQZQuery *query)
{
    const QString recordId = query->fieldValue(QStringLiteral("EMPLOYEE_RECORD_ID")).toString();
    // The employee's own stored copies; removed only once the rows are gone
    // for good, so a failed delete leaves every document readable.
    QStringList copies =
        titledIds(QStringLiteral("SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM QZ_EMPLOYEE_MASTER_FILE_TABLE"
                                 " WHERE EMPLOYEE_RECORD_ID = ?"),
                  {recordId});
    copies += titledIds(QStringLiteral("SELECT PICTURE_RECORD_ID,PICTURE_TITLE_NAME FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE"
                                       " WHERE EMPLOYEE_RECORD_ID = ?"),
                        {recordId});
    bool committed = false;
    {
        platform::Transaction transaction(query->connectionName());
        query->DeleteData();
        if (query->SaveDone()) {
            transaction.commit();
            committed = true;
        }
    }
    if (committed)
        removeStoredCopies(copies);
}

} // namespace staff
