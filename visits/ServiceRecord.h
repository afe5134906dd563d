#pragma once
// The record kinds of the service module and of its complaint twin: a row
// per service given to one member (a return visit, a complaint), with a
// number, a start and a finish date-time, a note and spare columns (12
// texts, 2 dates, 4 numbers) whose captions, input modes and places the
// administrator chooses in a layout table of 21 slots.
//
// A ServiceKind describes one such record: its tables and column names,
// module title, messages, default layout rows and the designer's slot
// defaults. Everything here takes a kind; visits::demandKind() is the
// return visit, complaints::truckKind() (complaints/TruckRecord.h) the
// complaint. Here live
// - the record's columns and update statements, and the rules a list hands
//   its query (generated values, edit stamps, save checks, status guard);
// - the layout rows: reading, the seed of an empty table, the column
//   catalogue of the slot editor and its 22 choices;
// - the program-wide caption of every column (DemandFieldCaption);
// - the reset of every user's saved grid layouts after a redesign.
//
//   visits::SeedDemandLayout();                       // empty table only
//   visits::SetupServiceRecordQuery(visits::demandKind(), Query, UpdateSQL1, "S", autoNumber);
//   visits::ResetDemandGridLayouts(ui->DBGrid1, false);

#include "core/Descriptors.h"
#include "members/ClientLayout.h"
#include "records/RecordLayout.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TQZQuery;
class TQZNDBGrid;
namespace platform {
class DataSet;
class UpdateSql;
}

namespace visits {

using LayoutRow = members::ClientFieldRow;
using LayoutRows = members::ClientFieldRows;

// One entry of the column catalogue: what a slot's row carries for a column.
struct ServiceCatalogueEntry {
    QString FieldName;
    QString FieldType; // "String", "Date", "Float"
    int FieldWidth = 0;
    int DisplayWidth = 0;
    QString FindType; // the column's own input mode
};

// What the designer offers the slot editor for a slot that has no row.
struct ServiceSlotDefault {
    enum When {
        NoRowRead,     // whenever the slot's row was not found
        WithLayout,    // the layout had rows when the designer was shown
        WithoutLayout, // it had none
    };
    int Slot = 0;
    QString FieldName, Caption, FieldType, FindType, FieldWidth, DisplayWidth;
    When Applies = NoRowRead;
};

// Flags of the grid reset after a redesign (see ResetServiceGridLayouts).
struct ServiceResetFlags {
    bool GridResetPending = false;
    bool ManagerGridResetPending = false;
};

struct ServiceKind {
    QString Prefix;       // "DEMAND", "TRUCK"
    QString RecordTable;  // QZ_CLIENT_DEMAND_TABLE
    QString LayoutTable;  // SYS_CLIENT_DEMAND_FIELD_TABLE
    QString RecordIdField, IdField;
    QString DateField, TimeField, DateTimeField;
    QString FinishDateField, FinishTimeField, FinishDateTimeField;
    QString NoteField;

    QString (*ProgramName)() = nullptr; // the module title as it stands now
    QString NumberSwitch;               // the option switch of generated numbers
    QString DuplicateIdMessage;         // the manager window's duplicate-number message
    QString GridMark;                   // DBGRID_NAME of the rebuild marks
    QStringList ResetTables;            // grid-layout tables dropped after a redesign
    QString WidthHint;                  // the designer's help line

    LayoutRows SeedRows;
    QList<ServiceSlotDefault> SlotDefaults;
    // Columns whose row captions a fixed designer button, whatever its slot.
    QHash<QString, int> DesignerCaptionButtons;
    // Which title the title dialog renames: the complaint's, else the visit's.
    bool RenamesTruckTitle = false;
    records::RecordLayoutKind EditLayout; // the edit dialog's placement

    QHash<QString, QString> *Captions = nullptr; // per column, program-wide
    ServiceResetFlags *Flags = nullptr;

    QString TextField(int n) const { return Prefix + QStringLiteral("_TEXT_FIELD%1").arg(n); }
    QString SpareDateField(int n) const { return Prefix + QStringLiteral("_DATE_FIELD%1").arg(n); }
    QString NumberField(int n) const { return Prefix + QStringLiteral("_NUMBER_FIELD%1").arg(n); }
    QString PickTable(int n) const { return QStringLiteral("QZ_") + Prefix + QStringLiteral("_TEXT_FIELD%1_TABLE").arg(n); }
    QString LayoutSql() const { return QStringLiteral("SELECT * FROM ") + LayoutTable + QStringLiteral(" ORDER BY FIELD_ORDER"); }
};

inline constexpr int kTextFieldCount = 12;
inline constexpr int kDateFieldCount = 2;
inline constexpr int kNumberFieldCount = 4;
inline constexpr int kIdSlot = 1;
inline constexpr int kNoteSlot = 21;

inline const QString kStatusNew = QStringLiteral("未审核");
inline const QString kStatusVerified = QStringLiteral("已审核");
inline const QString kUndefined = QStringLiteral("未定义");
inline const QString kModeTyped = QStringLiteral("直接输入");
inline const QString kModeChosen = QStringLiteral("选择输入");

// The return visit.
const ServiceKind &demandKind();

// ---- The record ------------------------------------------------------------------

// The 33 stored columns in their stored order.
QStringList ServiceColumns(const ServiceKind &kind);
// Insert and modify statements over all columns, modify and delete by the
// old record id.
void SetupServiceUpdateSql(const ServiceKind &kind, platform::UpdateSql *updateObject);
// The three save checks, in order: the number (`duplicateIdMessage`), the
// member by number and name (its record id written into the row), the
// record id.
qz::TCheckDataArrayPtr NewServiceChecks(const ServiceKind &kind, const QString &duplicateIdMessage);
// Record id ("T", 12, behind `recordIdPrefix`), creator, creation date,
// status "未审核" and, with numbering on, the number ("Y", 10).
qz::TInsertDataArrayPtr NewServiceInserts(const ServiceKind &kind, const QString &recordIdPrefix, bool numbering);
// Everything a list hands its query: update object, checks, generated
// values, edit stamps, the start stamp after every append (StampServiceStart,
// as the query's after-insert handler), and the status guard (only "未审核"
// rows are edited or deleted). `duplicateIdMessage` empty: the kind's.
void SetupServiceRecordQuery(const ServiceKind &kind, TQZQuery *query, platform::UpdateSql *updateObject,
                             const QString &recordIdPrefix, bool numbering,
                             const QString &duplicateIdMessage = QString());
// The start date and time of a new record: ServerDate and ServerTime as
// they stand (the opener refreshes them just before the append).
void StampServiceStart(const ServiceKind &kind, platform::DataSet &record);
// Whether the kind's numbering switch is on.
bool ServiceNumberingOn(const ServiceKind &kind);

// ---- Layout rows -------------------------------------------------------------------

// Every row in slot order.
LayoutRows LoadServiceLayoutRows(const ServiceKind &kind);
// Writes the kind's seed rows when the layout table is empty, in one
// transaction; true when rows were written. Engine errors propagate.
bool SeedServiceLayout(const ServiceKind &kind);
bool SeedDemandLayout();
// The layout query: the statement and update statements (by the old FIELD_NAME).
void SetupServiceLayoutQuery(const ServiceKind &kind, TQZQuery *query, platform::UpdateSql *updateObject);

// The column catalogue; null for a column it does not hold.
const ServiceCatalogueEntry *LookupSlotColumn(const ServiceKind &kind, const QString &column);
// The 22 choices of the slot editor, in list order.
const QStringList &ServiceChoiceItems();
// The column of a choice (empty for a text that is none), and the choice of
// a column (-1 for none).
QString ColumnOfItem(const ServiceKind &kind, const QString &item);
int ItemOfColumn(const ServiceKind &kind, const QString &column);

// ---- Captions -------------------------------------------------------------------------

// The caption a column was last given by a layout (member columns: the
// member captions); empty when none.
QString ServiceFieldCaption(const ServiceKind &kind, const QString &column);
// Stores a caption under its column; the record number and unknown columns
// store nothing.
void StoreServiceFieldCaption(const ServiceKind &kind, const QString &column, const QString &caption);
void ApplyServiceFieldCaptions(const ServiceKind &kind, const LayoutRows &rows);
QString DemandFieldCaption(const QString &column);

// ---- Grid reset after a redesign ---------------------------------------------------

// Resets `ownGrid` for all users (when given), deletes every row of the
// kind's grid-layout tables, marks every valid user for a rebuild and sets
// GridResetPending (and ManagerGridResetPending when `fromMemberList`).
// Failures of the deletes and marks are passed over.
void ResetServiceGridLayouts(const ServiceKind &kind, TQZNDBGrid *ownGrid, bool fromMemberList);
void ResetDemandGridLayouts(TQZNDBGrid *ownGrid, bool fromMemberList);
ServiceResetFlags &DemandResetFlags();

} // namespace visits
