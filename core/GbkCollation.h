#pragma once
// The collation "GBK": texts compared by their GBK bytes, the order in which
// the program sorts Chinese names (ORDER BY name COLLATE GBK).

#include <QString>

struct sqlite3;

namespace qz {

// Registers the collation on every connection opened from now on (call once
// at start-up, before the database opens). Calling it again does nothing.
void registerGbkCollation();

// Registers it on one open connection.
bool addGbkCollation(sqlite3 *db);

// The collation's comparison: <0, 0 or >0 as a sorts before, with or after b.
int compareGbk(const QString &a, const QString &b);

} // namespace qz
