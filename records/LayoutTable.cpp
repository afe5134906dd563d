/*
 * Moves layout rows between the program database and LayoutRow values, and prepares a query for
 * editing them. LoadLayoutRows and SeedLayoutTable run their own statements directly, while
 * SetupLayoutQuery only wires a query to its update object and leaves the opening to the caller.
 * NULL and empty text are treated as one: seeding stores an empty find or sort text as NULL, and
 * loading turns it back into an empty text.
 */
#include "records/LayoutTable.h"

#include "core/Common.h"
#include "core/ExecOrThrow.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"

#include <QSqlQuery>
#include <cmath>

namespace records {

namespace {

// NULL or a text that is no number becomes 0; fractions are rounded, so 19.6 gives 20.
int wholeNumber(const QVariant &value) { return int(std::lround(value.toDouble())); }

// An invalid QVariant is what binds as SQL NULL.
QVariant textOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace

// Columns are fetched by name, so `sql` has to select all eight; one left out would come back as
// an empty text or 0.
LayoutRows LoadLayoutRows(const QString &sql)
{
    LayoutRows rows;
    auto query = qz::OpenQuery(qz::QZCardDatabase, sql);
    while (query->next()) {
        LayoutRow r;
        r.FieldName = query->value(QStringLiteral("FIELD_NAME")).toString();
        r.DisplayName = query->value(QStringLiteral("FIELD_DISPLAY_NAME")).toString();
        r.FieldType = query->value(QStringLiteral("FIELD_TYPE")).toString();
        r.FieldWidth = wholeNumber(query->value(QStringLiteral("FIELD_WIDTH")));
        r.DisplayWidth = wholeNumber(query->value(QStringLiteral("FIELD_DISPLAY_WIDTH")));
        r.FindType = query->value(QStringLiteral("FIELD_FIND_TYPE")).toString();
        r.OrderType = query->value(QStringLiteral("FIELD_ORDER_TYPE")).toString();
        r.Order = wholeNumber(query->value(QStringLiteral("FIELD_ORDER")));
        rows.append(r);
    }
    return rows;
}

bool SeedLayoutTable(const QString &table, const LayoutRows &rows)
{
    // A single existing row is enough to stop the seeding, so defaults are not mixed into a layout
    // already in use.
    if (qz::GetSQLNumber(qz::QZCardDatabase, QStringLiteral("SELECT COUNT(*) FROM ") + table) > 0)
        return false;
    // An exception from an insert skips commit(), so the defaults go in together or not at all.
    platform::Transaction transaction(qz::QZCardDatabase);
    // A table name cannot be a bound parameter, so it is joined into the text; the row values go
    // through the placeholders, in the order of the column list.
    const QString sql = QStringLiteral("INSERT INTO ") + table +
                        QStringLiteral(" (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH,"
                                       " FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const LayoutRow &r : rows)
        qz::ExecOrThrow(sql, {r.FieldName, r.DisplayName, r.FieldType, r.FieldWidth, r.DisplayWidth,
                              textOrNull(r.FindType), textOrNull(r.OrderType), r.Order});
    transaction.commit();
    return true;
}

void SetupLayoutQuery(TQZQuery *query, platform::UpdateSql *updateObject, const QString &table, const QString &sql)
{
    // FIELD_NAME is the key, so a row is still found after its caption, widths or slot change.
    qz::SetupTableStatements(updateObject, table, {QStringLiteral("FIELD_NAME")});
    query->SetTableName(table);
    query->setSql(sql);
    // Edits stay in the query until they are applied, and then go through the statements set up on
    // updateObject.
    query->setCachedUpdates(true);
    query->setUpdateObject(updateObject);
}

} // namespace records
