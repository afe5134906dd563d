/*
 * Searches a grid's columns in index order for a field name and yields the matching footer text.
 */
#include "core/FooterValue.h"

#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

namespace qz {

QString GetFooterValue(const platform::DataGrid &grid, const QString &fieldName)
{
    if (grid.columnCount() <= 1)
        return {};
    for (int c = 0; c < grid.columnCount(); ++c) {
        const platform::Field *f = grid.columnField(c);
        // Columns without a field are skipped; case is ignored, so "Amount" finds "AMOUNT".
        if (f && f->name().compare(fieldName, Qt::CaseInsensitive) == 0)
            return grid.footerText(c);
    }
    return {};
}

void GetFooterValue(const platform::DataGrid &grid, const QString &fieldName, QString &text)
{
    // Overwrites text even when nothing matches, leaving it empty.
    text = GetFooterValue(grid, fieldName);
}

} // namespace qz
