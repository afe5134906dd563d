#pragma once
// The conditions of the find dialogs, built apart from any window: from a
// field's find kind, type and names, the chosen operator and the value (or
// the year and month, or the value picked in a picker window) to one SQL
// condition. Every value goes in through qz::quoted(); a value written bare
// must read as a number; dates and day numbers take the SQLite spelling.

#include "core/Descriptors.h"

#include <QList>
#include <QString>

namespace qz {

// One relation of the find dialogs: SQL operator and caption.
struct TFindConnectTypeName {
    QString SqlOperator; // "Like", "=", "<>", "<=", ">="
    QString Caption;     // "相似", "等于", ...
};
using TFindConnectNamearray = QList<TFindConnectTypeName>;

// The five relations the dialogs start with.
TFindConnectNamearray defaultFindConnections();

// The input a refused condition sends the focus to.
enum class FindInput { None, Field, Relation, Value, Year, Month };

struct FindConditionInput {
    QString kind;            // FindKind, compared in upper case
    QString fieldType;       // "C" text, "N" number, "D" date (upper case)
    QString alias;           // FindAlias
    QString fieldName;       // FieldName (a condition prefix for the "L" kinds)
    QString secondText;      // FindText: the tested column of DS, ES, ESB, ELS; the inner date of DLS
    QString subTable;        // FindTable
    QString subColumn;       // FindColumn
    QString subWhereColumn;  // FindWhereColumn
    QString op;              // the relation's SQL operator
    QString value;           // the text of the value box, value list or picker box
    QString year, month;     // kind Y
    QString pickedId;        // the ID of the last pick (empty: nothing picked)
    QString pickedValue;     // the value that pick showed
    TSqlType sqlType = urStandard;
    bool simple = false;     // the single-condition dialog: no ISNULL wrapping, LS closes with ")"
};

struct FindCondition {
    QString sql;                        // the condition; empty when refused
    QString error;                      // the warning to show when refused
    FindInput focus = FindInput::None;  // where the focus goes when refused
    bool relationForcedEqual = false;   // BF with "@": the relation becomes "等于" and fixed
    bool ok() const { return error.isEmpty() && !sql.isEmpty(); }
};

// The input from a field descriptor, with the dialog's current values.
FindConditionInput findConditionInput(const TFieldsData &field, const QString &op,
                                      const QString &value, TSqlType sqlType = urStandard);

// Builds the condition of one find kind. A year or month that is not a
// whole number raises platform::ConversionError.
FindCondition buildFindCondition(const FindConditionInput &input);

// Whether the text reads as a number: digits with an optional sign and at
// most one decimal point.
bool readsAsFindNumber(const QString &text);

// The day number 10000 * year + 100 * month + day of a date column.
QString findDayNumberSql(const QString &column, TSqlType sqlType = urStandard);

// The value box's text after cleaning: trimmed; the part after a full-width
// semicolon (twice); before a "?"; the part after a ";" (three times). The
// single-condition dialog first cuts at a full-width question mark.
QString cleanFindValue(const QString &text, bool simple = false);

// The kinds whose value comes from the picker box.
bool isPickerFindKind(const QString &kind, bool simple = false);

} // namespace qz
