/*
 * Passes names and values on to the query, which must exist.
 */
#include "core/RestoreFields.h"

#include "core/TQZQuery.h"

namespace qz {

void restoreFieldsInMemory(TQZQuery *query, const QStringList &fields, const QStringList &values)
{
    query->PutBackInMemory(fields, values);
}

} // namespace qz
