#pragma once
// A record layout table as its kinds (members, employees, service records)
// keep it: its rows read in slot order, the default rows written into an
// empty table, and the layout query of the designer and the list windows.
//
//   records::SeedLayoutTable(QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE"), DefaultEmployeeFieldRows());
//   records::SetupLayoutQuery(query, updateObject, table, sql);

#include "records/LayoutRow.h"

class TQZQuery;
namespace platform {
class UpdateSql;
}

namespace records {

// Every row `sql` reads on the program's connection, in its order.
LayoutRows LoadLayoutRows(const QString &sql);
// Writes `rows` when `table` has none, in one transaction (an empty find
// or sort text is stored as NULL); true when rows were written. Engine
// errors propagate and leave the table unwritten.
bool SeedLayoutTable(const QString &table, const LayoutRows &rows);
// The layout query over `table` by `sql`, its update statements finding the
// row by the old FIELD_NAME, with cached updates.
void SetupLayoutQuery(TQZQuery *query, platform::UpdateSql *updateObject, const QString &table, const QString &sql);

} // namespace records
