#pragma once
// Where report templates are kept: the catalogue SYS_PRINT_NAME_TABLE (one
// row per template: slot key, template id, title, kind "M" or "MD"), template
// files named by their template id in a template folder, and template data
// tables (PRINT_ID, PRINT_TABLE blob) of the shape of SYS_PRINT_DATA_TABLE.
// The print selection window reads templates through these helpers and the
// designer writes them; every value reaches SQL as a bound parameter, and a
// template table name is accepted only when it is one of the database's
// template data tables.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace reports {

// One catalogue row.
struct TemplateEntry {
    QString PrintIndex;
    QString PrintId;
    QString PrintName;
    QString PrintType; // "M" single-table, "MD" master-detail
};

// The catalogue rows of one report slot, single-table templates first (the
// order of PRINT_TYPE).
QList<TemplateEntry> catalogueOf(const QString &printIndex);

// The template data table of that name as the database spells it; empty
// when the name is not one of the template data tables.
QString templateTableName(const QString &name);

// True when a template id may name a template file: the shape the program
// gives its ids, ASCII letters and digits only (no separator, no dot). A
// catalogue row can come from a restored backup, so its id is checked
// before it becomes a path.
bool isTemplateFileId(const QString &printId);
// The message for an id refused as a template file name.
QString templateIdRefusal(const QString &printId);

// The file of a template: the folder, a separator, the id (no extension).
// Empty when the id is not a template file id (isTemplateFileId).
QString templateFilePath(const QString &folder, const QString &printId);

// Reads the template stream kept under `printId` in a template data table.
// False when the table is not a template data table or has no such row.
bool readTemplateFromTable(const QString &table, const QString &printId, QByteArray *stream);
// Keeps a template stream under `printId` in a template data table,
// replacing the row that is there, in one transaction. False (nothing
// changed) when the table is not a template data table or the write fails.
bool writeTemplateToTable(const QString &table, const QString &printId, const QByteArray &stream);

// Reads or writes a whole template file. Writing goes through a temporary
// file beside it, so a failed write leaves the old file as it was.
bool readTemplateFile(const QString &path, QByteArray *stream);
bool writeTemplateFile(const QString &path, const QByteArray &stream);

// A new template id: "BX" and the time as yymmddhhnnss.
QString newTemplateId(const QDateTime &time);

// The templates that come with the database for the sixteen catalogue rows
// of the first-run set-up: a file per template id in `folder`, and template
// 200900000008 (the return-visit statistics) in SYS_PRINT_CLIENT_DEMAND_TABLE.
// Only missing files and rows are written; a template the users changed
// stays. False when a file or the row could not be written.
bool seedShippedTemplates(const QString &folder);
// The stream of one shipped template; empty for an unknown id.
QByteArray shippedTemplate(const QString &printId);

} // namespace reports
