/*
 * Binds a cached query to the catalogue table and builds the descriptor lists that template
 * windows work from. Each call fills a new list, so windows do not share one. The duplicate check
 * and the numbering both name PRINT_ID and belong together: one supplies the id, the other guards
 * it.
 */
#include "reports/TemplateCatalogue.h"

#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "platform/data/UpdateSql.h"

namespace reports {

const QString kCatalogueTable = QStringLiteral("SYS_PRINT_NAME_TABLE");

void BindCatalogue(TQZQuery *query, platform::UpdateSql *update, const QString &keyColumn)
{
    query->setCachedUpdates(true);
    qz::SetupTableStatements(update, kCatalogueTable, {QStringLiteral("PRINT_INDEX"), keyColumn});
    query->setUpdateObject(update);
}

qz::TFieldsDataArrayPtr CatalogueColumns()
{
    // The defaults carry the usual case, so a row names just what differs: PRINT_INDEX becomes a
    // required, hidden column of type "C" with an empty caption.
    struct Column {
        const char *name;
        const char *caption = "";
        const char *type = "C";
        bool required = true;
        bool visible = false;
    };
    static const Column columns[] = {
        {.name = "PRINT_NAME", .caption = "报表名称", .visible = true},
        {.name = "PRINT_INDEX"},
        {.name = "PRINT_ID", .caption = "序号"},
        {.name = "EDIT_NAME", .caption = "编辑人员", .required = false, .visible = true},
        {.name = "EDIT_DATE", .caption = "编辑日期", .type = "D", .required = false, .visible = true},
        {.name = "PRINT_TYPE"},
    };
    auto fields = qz::newFieldsDataArray();
    for (const Column &c : columns) {
        qz::TFieldsData d;
        d.FieldName = QString::fromLatin1(c.name);
        // Captions are Chinese and need fromUtf8; fromLatin1 would garble them, while names and
        // types are plain ASCII.
        d.DisplayName = QString::fromUtf8(c.caption);
        d.FieldType = QString::fromLatin1(c.type);
        d.Required = c.required;
        d.Visible = c.visible;
        fields->append(d);
    }
    return fields;
}

qz::TCheckDataArrayPtr CatalogueIdChecks()
{
    const QString id = QStringLiteral("PRINT_ID");
    auto checks = qz::newCheckDataArray();
    // The head stops after WHERE because the condition comes from Items. These name PRINT_ID
    // without the slot, so an id must be unique across the whole catalogue.
    checks->append({
        .Items = {{{.FieldName = id, .ColumnName = id, .ValueKind = QStringLiteral("C")}}},
        .Message = QStringLiteral("报表模板记录编号重复"),
        .TriggerField = id,
        .SqlHead = QStringLiteral("SELECT PRINT_ID FROM ") + kCatalogueTable + QStringLiteral(" WHERE "),
        .IsDuplicateCheck = true,
    });
    return checks;
}

qz::TInsertDataArrayPtr CatalogueIdInserts()
{
    auto inserts = qz::newInsertDataArray();
    inserts->append({.FieldName = QStringLiteral("PRINT_ID"), .Kind = QStringLiteral("T"), .Prefix = QStringLiteral("BX")});
    return inserts;
}

} // namespace reports
