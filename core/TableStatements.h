#pragma once
// The statements of an update object generated from the schema catalogue:
// the insert, modify and delete statements of a table, with ":X" for the
// record's value of column X and ":OLD_X" for the value the key column X had
// when the record was read (platform/data/UpdateSql.h). The columns come from
// the table's entry in schema/, so a column added there reaches every
// statement without a second list to keep.

#include <QString>
#include <QStringList>

namespace platform {
class UpdateSql;
}

namespace qz {

// The stored columns of `table` in the catalogue's order. A table the
// catalogue does not hold is a programming error: std::logic_error.
QStringList TableColumns(const QString &table);
// The stored columns of `table` without those named in `left` (in any case).
QStringList TableColumnsExcept(const QString &table, const QStringList &left);

// "A = :OLD_A AND B = :OLD_B": the row the key had when it was read.
QString KeyCondition(const QStringList &key);

// INSERT INTO T (A, B) VALUES (:A, :B) for the given columns (all stored
// columns when `columns` is empty).
QString InsertStatement(const QString &table, const QStringList &columns = {});
// UPDATE T SET A = :A, B = :B WHERE <key condition>, for the given columns
// (all stored columns when `columns` is empty).
QString ModifyStatement(const QString &table, const QStringList &key, const QStringList &columns = {});
// DELETE FROM T WHERE <key condition>.
QString DeleteStatement(const QString &table, const QStringList &key);

// The three statements on `update`: the insert and modify statements write
// every stored column but those in `notWritten` (the modify statement only
// `modified` when given), the modify and delete statements find the row by
// `key`.
void SetupTableStatements(platform::UpdateSql *update, const QString &table, const QStringList &key,
                          const QStringList &modified = {}, const QStringList &notWritten = {});

} // namespace qz
