#include "core/RestoreFields.h"

#include "core/TQZQuery.h"
#include "platform/data/Field.h"

namespace qz {

void restoreFieldsInMemory(TQZQuery *query, const QStringList &fields, const QStringList &values)
{
    if (!query->isActive() || query->isEmpty())
        return;
    query->ProgramChange = true;
    query->KeepInCache = true;
    query->EditData();
    for (int i = 0; i < fields.size(); ++i)
        query->fieldByName(fields.at(i))->setText(values.value(i));
    query->PostData();
    // Nothing of this belongs to the table: drop it from the cache.
    query->commitUpdates();
}

} // namespace qz
