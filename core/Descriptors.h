#pragma once
// The descriptor records through which a window tells its record query, its
// list grid and its find dialogs about its columns, its checks before saving,
// its generated values and its edit stamps, and the SQL flavour enumeration.
//
// A window builds each array once and hands the same array object to every
// component that uses it: the arrays are held through std::shared_ptr, never
// copied, so a change one component makes (the grid's layout pre-pass
// rewriting DisplayWidth and Visible) is seen by all the others.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

namespace platform {
class DataSet;
}

namespace qz {

// How generated SQL is spelled. The program runs with urStandard, which is
// the SQLite spelling; the other two are kept for the find dialogs.
enum TSqlType { urStandard, urSql_Server, urAccess };

// One column of a window's data set.
struct TFieldsData {
    QString FieldName;       // column name; for some find kinds a condition prefix
    QString DisplayName;     // caption in the grid, the find list and messages
    int DisplayWidth = 0;    // characters; 0 = the field's own; -1 removed from the grid; -2 hidden
    bool MoneyCells = false; // drawn one digit per cell
    int MoneyDigits = 0;     // minimum number of digit cells
    QString FooterField;     // field whose sum the footer shows instead of the column's own
    QString FooterValue;     // "@Sum", "@Count" or a fixed text such as "合计"
    QString FooterFormat;    // display format of a count footer
    QString FooterDecimals;  // decimals (as text) a sum footer of an "N" column is rounded to; empty = none
    QString FooterRoundMode; // rounding-mode text of that rounding
    QString FieldType;       // "C" text, "N" number, "D" date
    QString FindText;        // choice items separated by ";", a year field's caption, or the tested column
    QString FindAlias;       // table alias written before the column in find conditions
    QString FindKind;        // "T", "DT", "D", "B", "LS", ...; empty = not offered for finding
    QString FindTable;       // table of a sub-select condition
    QString FindColumn;      // column of that sub-select
    QString FindWhereColumn; // condition column of that sub-select
    bool Required = false;   // a value is required on save
    QPointer<QWidget> CheckControl; // gets the focus when the value fails a check
    bool Visible = true;     // the column is shown
};

// One comparison of a check.
struct TCheckFieldsData {
    QString FieldName;  // field of the query whose value is compared
    QString ColumnName; // column named in the condition
    QString OldValue;   // the field's value when editing began; kept by the query
    QString FixedValue; // when not empty, compared instead of the field's value
    QString ValueKind;  // "N" number (unquoted), "C" text (quoted), "D" date
};

// One uniqueness or existence check run before a record is saved.
struct TCheckData {
    static constexpr int ItemCount = 11;
    std::array<TCheckFieldsData, ItemCount> Items; // joined by " and "; items without names are ignored
    QString Message;      // shown on failure, or asked when AskToContinue is set
    QString ResultField;  // receives the first column of the result (existence checks)
    QString TriggerField; // the check applies only when the query has this field
    QString SqlTail;      // appended after the comparisons
    QPointer<QWidget> CheckControl; // gets the focus when the check fails
    QString SqlHead;      // the statement in front of the comparisons; blank skips the check
    bool IsDuplicateCheck = false; // fails when a row is found (else when none is found)
    bool SkipWhenEmpty = false;    // skipped when a compared field without fixed value is empty
    bool AskToContinue = false;    // a failure asks Message as a yes/no question
    bool ClearOnYes = false;       // Yes to that question empties the field of the first item
    bool CheckAlways = false;      // still runs while the query's ProgramChange is set
};

// One value the query generates for a new record.
struct TInsertData {
    QString FieldName;   // the field that receives the value
    QString DisplayName; // caption used in messages
    QString Condition;   // extra condition for the maximum query of serial kinds
    int Digits = 0;      // length of the serial ("C") or of date part plus serial ("Y", "M", "D")
    QString Value;       // fixed value ("A"), yes/no text ("L") or source field name ("B")
    platform::DataSet *SourceDataSet = nullptr; // source of kind "B"; not owned
    QString Kind;        // "A", "T", "L", "B", "C", "Y", "M", "D", compared in upper case
    QString Prefix;      // put in front of the generated value
    // "C" only: the highest stored serial is taken as a number, not as text,
    // so that "10" follows "9" (text order would keep "9" the highest).
    bool NumericMax = false;
};

// One stamp written when a record enters editing.
struct TEditData {
    QString FieldName;
    QString DisplayName; // not read by the query
    QString Value;       // as a rule CurrentUserName for EDIT_NAME, ServerDate for EDIT_DATE
};

// One field a report template may show: the data-set column, the caption
// the designer lists and bound cells name, the data-set alias ("M" master,
// "D" detail) and whether the caption is offered in the designer's master
// and detail field lists.
struct TPrintFields {
    QString FieldName;
    QString Caption;
    QString Alias;
    bool MasterFlag = false;
    bool DetailFlag = false;
};
using TPrintFieldsArray = QList<TPrintFields>;

using TFieldsDataArray = QList<TFieldsData>;
using TCheckDataArray = QList<TCheckData>;
using TInsertDataArray = QList<TInsertData>;
using TEditDataArray = QList<TEditData>;

// The shared handles windows and components keep.
using TFieldsDataArrayPtr = std::shared_ptr<TFieldsDataArray>;
using TCheckDataArrayPtr = std::shared_ptr<TCheckDataArray>;
using TInsertDataArrayPtr = std::shared_ptr<TInsertDataArray>;
using TEditDataArrayPtr = std::shared_ptr<TEditDataArray>;

// A new shared array of `count` default entries.
inline TFieldsDataArrayPtr newFieldsDataArray(qsizetype count = 0)
{
    return std::make_shared<TFieldsDataArray>(count);
}
inline TCheckDataArrayPtr newCheckDataArray(qsizetype count = 0)
{
    return std::make_shared<TCheckDataArray>(count);
}
inline TInsertDataArrayPtr newInsertDataArray(qsizetype count = 0)
{
    return std::make_shared<TInsertDataArray>(count);
}
inline TEditDataArrayPtr newEditDataArray(qsizetype count = 0)
{
    return std::make_shared<TEditDataArray>(count);
}

} // namespace qz
