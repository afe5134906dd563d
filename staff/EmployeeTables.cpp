/*
 * Holds the rules for storing, numbering, laying out and deleting employees and departments. Two
 * RecordKind descriptions carry the tables, keys and generated values, and the functions that set
 * up statements, checks and inserts draw on them. The layout functions pass the employee layout
 * table and its default rows to the shared layout helpers. Deleting works in two parts: a
 * before-delete rule on the query removes the attachment rows, and DeleteEmployeeRecord() runs the
 * delete together with the stored files.
 */
#include "staff/EmployeeTables.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "records/AttachmentFamily.h"
#include "records/OwnerAttachments.h"
#include "core/ExecOrThrow.h"
#include "records/LayoutRow.h"
#include "records/LayoutTable.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"

#include <QSqlQuery>

namespace staff {
namespace {

// The employee's documents and pictures, kept in the attachment folder.
const records::OwnerAttachments &employeeAttachments()
{
    // Both attachment tables point to their employee through EMPLOYEE_RECORD_ID. Each entry has
    // its own failure text, so the user can tell which of the two deletes went wrong.
    static const records::OwnerAttachments files{
        .ownerTable = kEmployeeTable,
        .ownerColumn = QStringLiteral("EMPLOYEE_RECORD_ID"),
        .tables = {{.table = kEmployeeFileTable,
                    .idColumn = QStringLiteral("FILE_RECORD_ID"),
                    .titleColumn = QStringLiteral("FILE_TITLE_NAME"),
                    .failure = QStringLiteral("该员工的电子文档记录删除过程发生错误")},
                   {.table = kEmployeePictureTable,
                    .idColumn = QStringLiteral("PICTURE_RECORD_ID"),
                    .titleColumn = QStringLiteral("PICTURE_TITLE_NAME"),
                    .failure = QStringLiteral("该员工的图片记录删除过程发生错误")}}};
    return files;
}

// Builds one default layout row from plain literals. Fields of LayoutRow that are not set here
// keep their defaults.
records::LayoutRow row(const char *name, const char *caption, const char *type, const char *find, int width,
                            int displayWidth, int order, bool sortable)
{
    records::LayoutRow r;
    r.FieldName = QString::fromLatin1(name);
    // The caption is Chinese and has to be read as UTF-8; the names and types around it are plain
    // ASCII, for which Latin-1 is enough.
    r.DisplayName = QString::fromUtf8(caption);
    r.FieldType = QString::fromLatin1(type);
    r.FindType = QString::fromLatin1(find);
    r.FieldWidth = width;
    r.DisplayWidth = displayWidth;
    r.Order = order;
    // Only sortable columns get the stored word for "yes"; the others keep the default OrderType.
    if (sortable)
        r.OrderType = QStringLiteral("是");
    return r;
}

} // namespace

// The key has three parts, so a change of department or employee number also changes the key. That
// is why the update statements must find a row by its old values.
const records::RecordKind &EmployeeKind()
{
    static const records::RecordKind kind{
        .table = kEmployeeTable,
        .key = {QStringLiteral("COMPANY_ID"), QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EMPLOYEE_ID")},
        .id = {.field = "EMPLOYEE_RECORD_ID", .caption = "记录编号", .kind = "T", .digits = 12},
        .duplicateMessage = QStringLiteral("纪录编号重复"),
        .columns = records::WithStampColumns(
            {{.field = "EMPLOYEE_RECORD_ID", .caption = "记录编号", .required = true, .hidden = true},
             {.field = "COMPANY_ID", .caption = "COMPANY_ID", .required = true, .hidden = true},
             {.field = "EMPLOYEE_ORDER_ID", .caption = "排列序号", .required = true}}),
        .unique = {{.field = QStringLiteral("EMPLOYEE_ID"), .message = QStringLiteral("员工编号重复")}},
        // Both serials follow the highest stored number, not the highest text.
        .number = {.field = "EMPLOYEE_ID", .caption = "员工编号", .kind = "C", .digits = 5, .numericMax = true}};
    return kind;
}

// One table holds the company and its departments. PRIOR_ID names the COMPANY_ID of the row above
// and is required, since a row without it would have no place in the tree.
const records::RecordKind &DeptKind()
{
    static const records::RecordKind kind{
        .table = kCompanyTable,
        .key = {QStringLiteral("COMPANY_ID")},
        .id = {.field = "COMPANY_ID", .kind = "T", .digits = 12},
        .duplicateMessage = QStringLiteral("纪录编号重复"),
        .columns = {{.field = "ORDER_ID", .caption = "序号", .required = true},
                    {.field = "COMPANY_ID", .caption = "记录编号", .required = true},
                    {.field = "COMPANY_NAME", .caption = "单位名称", .required = true},
                    {.field = "COMPANY_ADDRESS", .caption = "单位地址"},
                    {.field = "COMPANY_POSTCODE", .caption = "邮编"},
                    {.field = "COMPANY_PHONE", .caption = "电话"},
                    {.field = "COMPANY_FAX", .caption = "传真"},
                    {.field = "COMPANY_EMAIL", .caption = "电子邮箱"},
                    {.field = "ACCOUNT_NUMBER", .caption = "银行账号"},
                    {.field = "COMPANY_BANK", .caption = "开户银行"},
                    {.field = "PRIOR_ID", .caption = "PRIOR_ID", .required = true},
                    {.field = "NOTE", .caption = "备注"},
                    {.field = "CREATE_NAME", .caption = "建档人员"},
                    {.field = "CREATE_DATE", .caption = "建档日期", .type = "D"},
                    {.field = "EDIT_NAME", .caption = "修改人员"},
                    {.field = "EDIT_DATE", .caption = "修改日期", .type = "D"}}};
    return kind;
}

const QStringList &EmployeeColumns()
{
    // Taken once, at the first call, and kept for the rest of the run; columns added to the table
    // later are not seen until the program restarts.
    static const QStringList columns = qz::TableColumns(kEmployeeTable);
    return columns;
}

void SetupEmployeeUpdateSql(platform::UpdateSql *updateObject) { EmployeeKind().setupFullSql(updateObject); }

qz::TCheckDataArrayPtr NewEmployeeChecks(QWidget *idControl)
{
    // The control goes to entry 0, so this relies on the employee number's check standing first in
    // what checks() returns. With the default null control no edit is tied to it.
    auto checks = EmployeeKind().checks();
    (*checks)[0].CheckControl = idControl;
    return checks;
}

// The automatic number is added last and only on request; without it the user types EMPLOYEE_ID
// and the uniqueness check alone guards it.
qz::TInsertDataArrayPtr NewEmployeeInserts(bool autoNumbering)
{
    const records::RecordKind &kind = EmployeeKind();
    auto inserts = kind.newInserts();
    // numericMax matters because the numbers have no fixed width. With 9 and 10 stored, the
    // highest text is "9" and would give 10 a second time; the highest number is 10 and gives 11.
    inserts->append(records::InsertOf({.field = "EMPLOYEE_ORDER_ID", .kind = "C", .numericMax = true},
                                      QStringLiteral("排列序号")));
    if (autoNumbering)
        inserts->append(kind.numberInsert(QString::fromUtf8(kind.number.caption)));
    return inserts;
}

// ---- Layout rows ---------------------------------------------------------------

// The number, the name and the note stand on the slots the designer gives
// them (1, 2, 21), so that their captions can be changed there; the
// department row shares position 2 with the name and follows it.
const records::LayoutRows &DefaultEmployeeFieldRows()
{
    // Length 0 is given to the date and number columns, and the text columns state theirs.
    // Positions 13 to 20 are left free between the last number column and the note.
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

// Can be called at every start: a table that already has rows is left as it is, so changes made in
// the designer survive.
bool EnsureEmployeeFieldRows() { return records::SeedLayoutTable(kEmployeeFieldTable, DefaultEmployeeFieldRows()); }

records::LayoutRows LoadEmployeeFieldRows() { return records::LoadLayoutRows(kEmployeeFieldSql); }

void SetupEmployeeFieldQuery(TQZQuery *query, platform::UpdateSql *updateObject)
{
    records::SetupLayoutQuery(query, updateObject, kEmployeeFieldTable, kEmployeeFieldSql);
}

QString EmployeeColumnKind(const QString &fieldType) { return records::ColumnKindOf(fieldType); }

// ---- Captions ------------------------------------------------------------------

QString *EmployeeFieldCaptions()
{
    // One array for the whole program, handed out as a bare pointer. Callers must stay within 0 to
    // 11, and entries are empty until a caption is stored.
    static QString captions[12];
    return captions;
}

// The number and the name have their own program-wide captions; the text columns share the array.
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
    // Column numbers start at 1 and the array at 0, so EMPLOYEE_TEXT_FIELD3 fills entry 2. Whole
    // names are compared, so FIELD1 does not catch FIELD10, and FIELD13 falls through to false.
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
    // Works by record id alone and needs no open employee query.
    employeeAttachments().deleteRows(recordId, records::attachmentFolder());
}

void InstallEmployeeDeleteRules(TQZQuery *query)
{
    // Assigning the handler replaces one set earlier on this query. It captures nothing and reads
    // the id from the data set being deleted, so it follows the current row.
    query->events().beforeDelete = [](platform::DataSet &dataSet) {
        DeleteEmployeeDependents(dataSet.fieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->text());
    };
}

void DeleteEmployeeRecord(TQZQuery *query)
{
    // The id is read while the row is still current; after the delete the query stands on another
    // row or on none.
    const QString recordId = query->fieldValue(QStringLiteral("EMPLOYEE_RECORD_ID")).toString();
    // ownFiles() is called before the delete starts, while the attachment rows still exist. The
    // before-delete rule removes those rows, and afterwards nothing would tell which stored files
    // belonged to the employee.
    records::DeleteWithStoredFiles(query, employeeAttachments().ownFiles(recordId), records::attachmentFolder());
}

} // namespace staff
