#pragma once
// After the write of a change was rolled back, the windows put the query's
// current record back to the values it had (stock-in, sale, payment and gift
// verification, member totals).

#include <QStringList>

class TQZQuery;

namespace qz {

// Puts the query's current record back to the values given, in memory only:
// nothing of it is written or left in the query's cache, and the window's
// before-post work (stamps it makes on its own saves) does not run, so the
// row stays equal to what the table holds.
void restoreFieldsInMemory(TQZQuery *query, const QStringList &fields, const QStringList &values);

} // namespace qz
