/*
 * Builds the text of INSERT, UPDATE and DELETE statements from column lists, without running
 * anything. SetupTableStatements works out the written columns once from the catalogue and hands
 * them to the builders, which take their parameter, assignment and key texts from the platform
 * helpers. Nothing is kept between calls.
 */
#include "core/TableStatements.h"

#include "platform/data/UpdateSql.h"
#include "schema/Schema.h"

#include <stdexcept>

namespace qz {

QStringList TableColumns(const QString &table)
{
    const schema::Table *t = schema::findTable(table);
    if (!t)
        throw std::logic_error("no table " + table.toStdString() + " in the schema catalogue");
    QStringList out;
    out.reserve(t->columns.size());
    for (const schema::Column &c : t->columns)
        out << c.name;
    return out;
}

QStringList TableColumnsExcept(const QString &table, const QStringList &left)
{
    QStringList out = TableColumns(table);
    out.removeIf([&](const QString &c) { return left.contains(c, Qt::CaseInsensitive); });
    return out;
}

QString KeyCondition(const QStringList &key)
{
    return platform::oldKeyCondition(key);
}

QString InsertStatement(const QString &table, const QStringList &columns)
{
    const QStringList cols = columns.isEmpty() ? TableColumns(table) : columns;
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + platform::parameterList(cols) + QLatin1Char(')');
}

QString ModifyStatement(const QString &table, const QStringList &key, const QStringList &columns)
{
    const QStringList cols = columns.isEmpty() ? TableColumns(table) : columns;
    // A key column may itself be among the assigned ones, since the condition compares its old
    // value.
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + platform::assignmentList(cols) +
           QStringLiteral(" WHERE ") + KeyCondition(key);
}

QString DeleteStatement(const QString &table, const QStringList &key)
{
    return QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + KeyCondition(key);
}

void SetupTableStatements(platform::UpdateSql *update, const QString &table, const QStringList &key,
                          const QStringList &modified, const QStringList &notWritten)
{
    // Runs before any setter, so an unknown table throws with update unchanged. With stored
    // columns A, B, C and notWritten {c}, written is A, B.
    const QStringList written = notWritten.isEmpty() ? TableColumns(table) : TableColumnsExcept(table, notWritten);
    update->setInsertSql(InsertStatement(table, written));
    // A given modified list replaces written outright; notWritten is not subtracted from it.
    update->setModifySql(ModifyStatement(table, key, modified.isEmpty() ? written : modified));
    update->setDeleteSql(DeleteStatement(table, key));
}

} // namespace qz
