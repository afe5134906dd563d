/*
 * Registers a callback with platform::Query that looks a table and column up in the schema
 * catalogue and translates the catalogue's type and size into the data layer's own terms.
 */
#include "schema/ColumnTypes.h"

#include "platform/data/Query.h"
#include "schema/Schema.h"

namespace schema {

void installColumnTypeProvider()
{
    // The lambda captures nothing, so the catalogue is consulted afresh on each call.
    platform::Query::setColumnTypeProvider(
        [](const QString &table, const QString &column) -> std::optional<platform::ColumnTypeInfo> {
            const Table *t = findTable(table);
            // An unknown table gives a null column too, so both misses leave through the same
            // nullopt below.
            const Column *c = t ? t->column(column) : nullptr;
            if (!c)
                return std::nullopt;
            platform::ColumnTypeInfo info;
            info.size = c->size;
            // There is no default, so a new ColumnType needs its own case to set info.type.
            switch (c->type) {
            case ColumnType::Text:
                // Codes such as ADJUNCT_REPAIR_DATE are declared VARCHAR(10) like dates.
                info.type = platform::FieldType::String;
                break;
            case ColumnType::Integer: info.type = platform::FieldType::Integer; break;
            case ColumnType::Real: info.type = platform::FieldType::Float; break;
            case ColumnType::Date: info.type = platform::FieldType::Date; break;
            case ColumnType::DateTime: info.type = platform::FieldType::DateTime; break;
            case ColumnType::Memo: info.type = platform::FieldType::Memo; break;
            case ColumnType::Blob: info.type = platform::FieldType::Blob; break;
            }
            return info;
        });
}

} // namespace schema
