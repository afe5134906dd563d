#pragma once
// The stored rules of employees that the employee window and its dialogs
// apply: the stored columns, the update statements, the generated values on
// insert, the uniqueness checks, the layout rows of SYS_EMPLOYEE_FIELD_TABLE
// (their default rows and the layout query), the program-wide captions of
// the employee columns, and the employee delete rules.
//
//   Query->setUpdateObject(UpdateSQL1);
//   staff::SetupEmployeeUpdateSql(UpdateSQL1);
//   Query->SetCheckData(staff::NewEmployeeChecks());
//   Query->SetInsertData(staff::NewEmployeeInserts(autoNumbering));
//   staff::InstallEmployeeDeleteRules(Query);
//   staff::DeleteEmployeeRecord(Query);       // instead of Query->DeleteData()

#include "core/Descriptors.h"
#include "records/LayoutRow.h"
#include "records/RecordKind.h"

#include <QString>
#include <QStringList>

class QWidget;
class TQZQuery;
namespace platform {
class DataSet;
class UpdateSql;
}

namespace staff {

inline const QString kEmployeeTable = QStringLiteral("QZ_EMPLOYEE_TABLE");
inline const QString kEmployeeFieldTable = QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE");
inline const QString kEmployeeFieldSql =
    QStringLiteral("SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER");
inline const QString kCompanyRootId = QStringLiteral("G001");
inline const QString kCompanyTable = QStringLiteral("SYS_COMPANY_TABLE");
inline const QString kEmployeeFileTable = QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE");
inline const QString kEmployeePictureTable = QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE");
// The looked-up department name of the employee query.
inline const QString kDeptNameField = QStringLiteral("COMPANY_DEPT_NAME");

// The employee: table, key (department, record id, number), the generated
// record id ("T", 12), the checks of the number and the record id, the
// number generated with automatic numbering ("C", 5, highest plus 1); its
// columns are the built-in ones the employee list shows after the layout's.
const records::RecordKind &EmployeeKind();

// The company and its departments (SYS_COMPANY_TABLE): key, generated
// record id ("T", 12), its check and the columns of the department window.
const records::RecordKind &DeptKind();

// The stored columns of QZ_EMPLOYEE_TABLE in their stored order.
const QStringList &EmployeeColumns();

// Modify, insert and delete over every stored column; modify and delete
// find the row by the old COMPANY_ID, EMPLOYEE_RECORD_ID and EMPLOYEE_ID.
void SetupEmployeeUpdateSql(platform::UpdateSql *updateObject);

// Employee number ("员工编号重复", `idControl` gets the focus) and record id
// ("纪录编号重复"), both refusing a value another row holds.
qz::TCheckDataArrayPtr NewEmployeeChecks(QWidget *idControl = nullptr);
// EMPLOYEE_RECORD_ID (the time "yymmddhhnnss"), CREATE_NAME and CREATE_DATE
// as they stand now, EMPLOYEE_ORDER_ID (highest plus 1) and, with automatic
// numbering, EMPLOYEE_ID (five digits, highest plus 1).
qz::TInsertDataArrayPtr NewEmployeeInserts(bool autoNumbering);

// ---- Layout rows ---------------------------------------------------------------

// The fourteen rows written into an empty layout table, in their order
// (number, name and note on slots 1, 2 and 21).
const records::LayoutRows &DefaultEmployeeFieldRows();
// Writes the default rows when the table has none, in one transaction.
// True when rows were written.
bool EnsureEmployeeFieldRows();
// Every row in FIELD_ORDER order.
records::LayoutRows LoadEmployeeFieldRows();
// The layout query's statement and update statements (rows by old FIELD_NAME).
void SetupEmployeeFieldQuery(TQZQuery *query, platform::UpdateSql *updateObject);

// Column kind of a FIELD_TYPE: "N" for "Integer" and "Float", "D" for
// "Date", "C" for anything else.
QString EmployeeColumnKind(const QString &fieldType);

// ---- Captions ------------------------------------------------------------------

// Captions of EMPLOYEE_TEXT_FIELD1..12 (index 0..11), taken from the layout;
// an entry keeps its last value when its column leaves the layout.
QString *EmployeeFieldCaptions();
// Stores the caption of a column: EMPLOYEE_ID into EmployeeIdCaption,
// EMPLOYEE_NAME into EmployeeNameCaption, the text columns into their
// entries. False for a column without a caption entry.
bool StoreEmployeeFieldCaption(const QString &fieldName, const QString &caption);

// ---- Deleting ------------------------------------------------------------------

// Before an employee row goes: the stored copies of attachment rows whose
// employee is gone are removed, then the employee's document and picture
// rows are deleted (a failure warns and ends with platform::Abort).
void DeleteEmployeeDependents(const QString &recordId);
void InstallEmployeeDeleteRules(TQZQuery *query);
// Deletes the current employee through the query (its confirmation, the
// before-delete rules, the row) in one transaction; after the commit the
// stored copies of the employee's own documents and pictures are removed.
void DeleteEmployeeRecord(TQZQuery *query);

} // namespace staff
