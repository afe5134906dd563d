#pragma once
// The member layout: the rows of SYS_CLIENT_FIELD_TABLE, one per laid-out
// column of QZ_CLIENT_TABLE, with caption, type, widths, input mode, sort
// flag and slot (FIELD_ORDER). Here live
// - the row record and the readers of the rows (in slot order);
// - the fifteen default rows the member list writes into an empty table;
// - the field catalogue: the 22 columns a slot can take and the values
//   their rows carry;
// - the slot model and the slot grid (where a slot lies on a form);
// - the slot rules that keep the rows consistent (what the slot editor
//   refuses, with its warnings);
// - the member column captions (ClientColumnCaptions), one program-wide
//   text per member column, taken from the layout.
//
//   members::EnsureClientFieldRows();                 // seeds an empty table
//   const auto rows = members::LoadClientFieldRows();  // slot order
//   members::ApplyClientColumnCaptions(rows);

#include "records/LayoutRow.h"
#include "records/LayoutShape.h"
#include "records/RecordLayout.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class TQZQuery;
namespace platform {
class DataSet;
class UpdateSql;
}

namespace members {

inline const QString kClientFieldTable = QStringLiteral("SYS_CLIENT_FIELD_TABLE");
// How every reader loads the rows.
inline const QString kClientFieldSql = QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER");

// FIELD_TYPE values and one layout row: those of records/LayoutRow.h.
using records::kTypeDate;
using records::kTypeFloat;
using records::kTypeString;
using ClientFieldRow = records::LayoutRow;
using ClientFieldRows = records::LayoutRows;

// ---- Reading and seeding ----------------------------------------------------

// Every row in slot order, read through kClientFieldSql on QZCardDatabase.
ClientFieldRows LoadClientFieldRows();
// The rows of an open data set over the table (as the member list's layout
// query) and the row of its current record (records::ReadLayoutRows,
// records::CurrentLayoutRow).
using records::CurrentLayoutRow;
using records::ReadLayoutRows;
inline ClientFieldRows ReadClientFieldRows(platform::DataSet &dataSet) { return ReadLayoutRows(dataSet); }
inline ClientFieldRow CurrentClientFieldRow(const platform::DataSet &dataSet) { return CurrentLayoutRow(dataSet); }

// The fifteen default rows, in the order they are written: slots 1 to 8
// (the region name in slot 3) and 21 to 27 (address, the five member
// totals, the note).
const ClientFieldRows &DefaultClientFieldRows();
// Writes the default rows when the table has none, all in one transaction
// (either every row is written or none). True when rows were written.
// Engine errors propagate.
bool EnsureClientFieldRows();

// Gives a layout query (the member list's QyFieldName, with its update
// object UPFieldName) its statement and its update statements, which
// address a row by the old value of FIELD_NAME.
void SetupClientFieldQuery(TQZQuery *query, platform::UpdateSql *updateObject);

// ---- Field catalogue --------------------------------------------------------

// One entry of the slot editor's list.
struct ClientCatalogueEntry {
    QString ListText;     // "1字符字段" ... "主管员工字段"
    QString FieldName;
    QString FieldType;
    int FieldWidth = 0;
    int DisplayWidth = 0;
    QString FindType;     // the find type written when the entry is typed in ("T"), or its fixed value
    bool ModeChoosable = false; // "直接输入" or "选择输入" as the administrator decides
    QString FixedModeText;      // the input mode shown when it cannot be chosen
};

inline const QString kModeTyped = QStringLiteral("直接输入");
inline const QString kModeChosen = QStringLiteral("选择输入");

// The 22 entries in list order (positions 0 to 21).
const QList<ClientCatalogueEntry> &ClientFieldCatalogue();
// Position of a list text, -1 when it is no entry.
int CatalogueIndexOfText(const QString &listText);
// Position of the entry of a column, -1 when the column is not in the catalogue.
int CatalogueIndexOfField(const QString &fieldName);
// The row written when `entry` is put into `slot` with the caption, the
// chosen input mode (only read for the choosable entries) and the sort flag.
ClientFieldRow RowForCatalogueEntry(int entry, int slot, const QString &caption, const QString &modeText,
                                    const QString &orderType);
// The input mode a row shows in the slot editor: "选择输入" for a choosable
// text field with "DT", otherwise the entry's fixed text ("直接输入" for
// typed ones).
QString InputModeTextOf(const ClientFieldRow &row);

// The hint line of the designer.
inline const QString kFieldWidthHint =
    QStringLiteral("地址字段、备注字段、字符字段9 可以输入160英文字符,其他字符字段可以输入50个英文字符");

// ---- Slot model and slot grid -------------------------------------------------

inline constexpr int kIdSlot = 1;
inline constexpr int kNameSlot = 2;
inline constexpr int kRegionSlot = 3;      // the region name of the default rows
inline constexpr int kFirstFreeSlot = 3;
inline constexpr int kLastFreeSlot = 20;
inline constexpr int kAddressSlot = 21;
inline constexpr int kFirstTotalSlot = 22; // 22..26: the member totals, not designable
inline constexpr int kLastTotalSlot = 26;
inline constexpr int kNoteSlot = 27;

inline constexpr int kSlotWidth = 135;
inline constexpr int kSlotHeight = 20;
inline constexpr int kDesignerAddressTop = 110;
inline constexpr int kDesignerNoteTop = 130;
inline constexpr int kWideRowLeft = 63;

// Slots 1, 2 and 27: the column is fixed, only caption and sort flag change.
bool IsFixedSlot(int slot);
// Slots 22 to 26.
bool IsTotalSlot(int slot);
// Grid row 0..4 and column 0..3 of slots 1 to 20.
int SlotRow(int slot);
int SlotColumn(int slot);
// Top of the slot's control: 10 + 20 * row.
int SlotTop(int slot);
// Left of the slot's control: 63, 264, 466, 668 in the designer; 63, 264,
// 465, 666 in the edit dialog and the member card.
int SlotLeft(int slot, bool inDesigner);
// The slot control's rectangle (135 x 20) for slots 1 to 20.
QRect SlotRect(int slot, bool inDesigner);

// The first row of `rows` that sits in the slot, nullptr when none does.
const ClientFieldRow *RowInSlot(const ClientFieldRows &rows, int slot);

// ---- Slot rules ------------------------------------------------------------------

// Warning texts of the slot rules.
inline const QString kMsgKeySlotNeedsName = QStringLiteral("该字段是关键字段,必须输入字段名称");
inline const QString kMsgOnlyFirstIsId = QStringLiteral("第一个字段才能是\"编号字段\"");
inline const QString kMsgOnlySecondIsName = QStringLiteral("第二个字段才能是\"名称字段\"");
inline const QString kMsgOnlyLastIsNote = QStringLiteral("最后一个字段才能是\"备注字段\"");
inline const QString kMsgCaptionTaken = QStringLiteral("字段名称重复");
inline const QString kMsgNoSuchEntry = QStringLiteral("字段类别错误");

// What the slot editor does with a choice.
struct SlotDecision {
    enum Kind { Refused, Clear, Write } kind = Refused;
    QString message;     // the warning when refused
    ClientFieldRow row;  // the row to write (Write)
    QString removeField; // the slot's old column whose row is deleted first (empty: none, or the same key)
};

// Applies the slot rules to a choice for `slot` against the stored rows:
// the caption, the list text of a catalogue entry (ignored in the fixed
// slots, whose column stays), the input-mode text and the sort flag. An
// empty caption clears a free or address slot and is refused in the fixed
// slots. Otherwise the tests run in this order: number entry only in slot
// 1, name entry only in slot 2, note entry only in slot 27, a caption
// another column's row carries, a text that is no entry, a column that has
// a row in another slot ("该字段已被定义为：" + its caption + "\r\n不能重复定义").
// The slot's own old row (the first row the table returns for the slot) is
// ignored by the caption and the column tests.
SlotDecision DecideSlotChoice(const ClientFieldRows &rows, int slot, const QString &caption,
                              const QString &entryText, const QString &modeText, const QString &orderType);

// ---- Member column captions ----------------------------------------------------

// One program-wide text per member column, holding the caption the layout
// gives it; an entry keeps its last value when its column leaves the
// layout. ClientIdCaption and ClientNameCaption are the globals of
// core/Globals.h and are written along.
struct TClientColumnCaptions {
    QString ClientPhoneCaption;
    QString ClientRelationNameCaption;
    QString ClientAddCaption;
    QString TextNoteCaption;
    QString TextFieldCaption[9];   // TextField1Caption .. TextField9Caption
    QString DateFieldCaption[3];   // DateField1Caption .. DateField3Caption
    QString NumberFieldCaption[3]; // NumberField1Caption .. NumberField3Caption
};
TClientColumnCaptions &ClientColumnCaptions();

// The caption entry of a column (ClientIdCaption, ClientNameCaption and the
// entries above); empty for a column without one.
QString ClientColumnCaption(const QString &fieldName);
// Sets the entry of the column; false for a column without one.
bool SetClientColumnCaption(const QString &fieldName, const QString &caption);
// Sets the entry of every row's column.
void ApplyClientColumnCaptions(const ClientFieldRows &rows);
// Back to the empty start values (and the two globals untouched).
void ResetClientColumnCaptions();

// The captions of the rows whose type is "Date", in slot order (the
// birthday column choices), and the column of a caption among them (empty
// when none carries it).
QStringList DateFieldCaptions(const ClientFieldRows &rows);
QString DateFieldNameOfCaption(const ClientFieldRows &rows, const QString &caption);

// The member record (QZ_CLIENT_TABLE / SYS_CLIENT_FIELD_TABLE).
const records::RecordLayoutKind &memberLayoutKind();

// The member layout as a record shape, for the layout designer and the slot
// editor: the number, the name, the address and the note on named buttons
// (the note's, 22, stands for slot 27), with the built-in rows those buttons
// offer when their column has no row.
const records::LayoutShape &MemberLayoutShape();

} // namespace members
