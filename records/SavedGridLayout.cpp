/*
 * Tags a grid with the key its column layout is kept under: form, table, card database and the
 * user current at the call.
 */
#include "records/SavedGridLayout.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZNDBGrid.h"

namespace records {

void KeepGridLayout(TQZNDBGrid *grid, const QString &formName, const QString &tableName, bool keepsOrder)
{
    grid->LayoutFormName = formName;
    grid->LayoutTableName = tableName;
    grid->LayoutDatabaseName = qz::QZCardDatabase;
    grid->LayoutUserId = qz::CurrentUserId;
    grid->LayoutKeepsOrder = keepsOrder;
}

} // namespace records
