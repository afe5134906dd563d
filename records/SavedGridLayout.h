#pragma once
// A grid whose column layout (widths, and the order with `keepsOrder`) the
// user keeps: saved per user in the card database under the window's and
// the layout table's names.

#include <QString>

class TQZNDBGrid;

namespace records {

void KeepGridLayout(TQZNDBGrid *grid, const QString &formName, const QString &tableName, bool keepsOrder = true);

} // namespace records
