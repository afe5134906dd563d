#pragma once
// The description of a record kind, written once in its folder's rules file
// and read by every window of that kind: its table and key, the generated
// record number, the stamps written on add and edit, the duplicate check,
// the status values and their row colours, and the list columns, each with
// named fields.
//
//   const records::RecordKind &Payments() {
//       static const records::RecordKind kind{
//           .table = "QZ_CLIENT_PAY_MONEY_TABLE", .key = {"SELL_RECORD_ID", "PAY_RECORD_ID"},
//           .id = {.field = "PAY_RECORD_ID", .caption = "记录编号", .kind = "T", .digits = 12},
//           .columns = {{.field = "STATUS", .caption = "状态", .required = true}, ...}};
//       return kind;
//   }

#include "core/Descriptors.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform {
class UpdateSql;
}

namespace records {

// One list column. Texts are UTF-8.
struct Column {
    const char *field = "";   // stored column
    const char *caption = ""; // grid, find list and message caption
    const char *type = "C";   // "C" text, "N" number, "D" date
    const char *find = "";    // find kind ("T", "D", "B", "DT", ...); empty = not offered
    bool required = false;    // a value is needed on save
    bool hidden = false;      // carried in the data but not shown
    int width = 0;            // display width in characters; 0 = the column's own
    const char *footer = "";  // "@Sum", "@Count" or a fixed text such as "合计"
    const char *choices = ""; // find choices separated by ";"
    int moneyDigits = 0;      // > 0: drawn one digit per cell, at least this many cells
    const char *alias = "";   // table alias written before the column in find conditions
};
// Several, in order (a name that stays a type where a function Column is seen).
using Columns = std::vector<Column>;

// The generated record number of an add.
struct IdRule {
    const char *field = "";
    const char *caption = "";
    const char *kind = "T"; // insert kind: "T", "C", "Y", "M", "D"
    int digits = 0;
    const char *prefix = "";
    bool numericMax = false; // "C": the highest stored serial taken as a number
};

// A column besides the number whose value must be new: refused with
// `message`, or, with `ask`, the question `message` whether to save anyway.
struct UniqueColumn {
    QString field;
    QString message;
    bool ask = false;
};

// A status value and the colour of its rows (invalid: the grid's own).
struct StatusColour {
    QString status;
    QColor colour;
};

struct RecordKind {
    QString table;
    QStringList key;                  // the columns that find a stored row
    IdRule id;                        // the generated number
    QString duplicateMessage;         // the number must be new: this message otherwise
    std::vector<Column> columns;      // the list columns, in their order
    std::vector<StatusColour> colours; // the rows' colour by STATUS
    QStringList statusColumns{QStringLiteral("STATUS"), QStringLiteral("VERIFY_NAME"),
                              QStringLiteral("VERIFY_DATE")}; // what a status change writes

    // The list columns as the grids and finders take them.
    qz::TFieldsDataArrayPtr fields() const;
    // The duplicate check of the number (none when no message is given).
    qz::TCheckDataArrayPtr checks() const;
    // The generated number as an insert value.
    qz::TInsertData idInsert() const;
    // Insert, modify and delete of every stored column, the row found by `key`
    // (and the extra columns given).
    void setupFullSql(platform::UpdateSql *update, const QStringList &extraKey = {}) const;
    // Modify of the status columns only (insert and delete as the full one).
    void setupStatusSql(platform::UpdateSql *update) const;
    // The colour of a row with this status; invalid for an unknown one.
    QColor colourOf(const QString &status) const;

    std::vector<UniqueColumn> unique; // checked before the number, in this order
    IdRule number;                    // the visible number, generated when numbering is on

    // The generated number behind `prefix`, then CREATE_NAME and
    // CREATE_DATE (with their captions), as an add writes them.
    qz::TInsertDataArrayPtr newInserts(const QString &prefix = QString()) const;
    // The visible number as an insert value, captioned `caption`.
    qz::TInsertData numberInsert(const QString &caption) const;
};

// The stamp columns of a list (CREATE_NAME, CREATE_DATE, EDIT_NAME,
// EDIT_DATE: found by text or date, shown), followed by `more`.
Columns WithStampColumns(const Columns &more);

// One list column as a field descriptor.
qz::TFieldsData FieldOf(const Column &column);
// Several, in order.
qz::TFieldsDataArrayPtr FieldsOf(const std::vector<Column> &columns);

// A fixed value written on add ("A" kind).
qz::TInsertData FixedValue(const QString &field, const QString &value);
// The same, named `caption` in the message of an empty value.
qz::TInsertData FixedValue(const QString &field, const QString &value, const QString &caption);
// A generated value by its rule, captioned `caption`.
qz::TInsertData InsertOf(const IdRule &rule, const QString &caption);
// CREATE_NAME and CREATE_DATE from the current user and the server date.
qz::TInsertDataArray CreateStamps();
// EDIT_NAME and EDIT_DATE from the current user and the server date.
qz::TEditDataArray EditStamps();
// A check that fails when a stored row of `table` has the field's value in
// `column`, for a query that has `field`.
qz::TCheckData DuplicateCheck(const QString &table, const QString &field, const QString &message);
// The same over several fields (all equal): the last one is selected, the
// first one triggers the check (the owner's id of a numbered line).
qz::TCheckData DuplicateCheck(const QString &table, const QStringList &fields, const QString &message);
// A check that fails when no stored row of `table` has the field's value in
// the column of the same name (`selected` is the column read).
qz::TCheckData ExistenceCheck(const QString &table, const QString &selected, const QString &field,
                              const QString &message);

// The position of a tree node among its siblings (ORDER_ID under PRIOR_ID),
// the highest plus 1 under `condition`, named `caption` in messages.
qz::TInsertData SiblingOrderInsert(const QString &caption, const QString &condition = QString());
// A check that refuses a position another row of `table` under the same
// PRIOR_ID holds ("序号重复"; `idColumn` is read); `control` gets the focus.
qz::TCheckData SiblingOrderCheck(const QString &table, const QString &idColumn, QWidget *control);
// The columns a verified kind's list ends with, each found by: the note, the
// verifier, the editor and the creator with their dates.
std::vector<Column> NoteAndStampColumns();

} // namespace records
