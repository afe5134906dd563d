#pragma once
// The footer value of a list-grid column, for statistics and ledger windows
// that copy footer sums into exports and printouts.

#include <QString>

namespace platform {
class DataGrid;
}

namespace qz {

// Empty when the grid has at most one column; otherwise the footer text of
// the first column bound to the field (empty when it has no footer value or
// no column shows the field).
QString GetFooterValue(const platform::DataGrid &grid, const QString &fieldName);
void GetFooterValue(const platform::DataGrid &grid, const QString &fieldName, QString &text);

} // namespace qz
