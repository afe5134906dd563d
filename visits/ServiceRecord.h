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
#include "records/LayoutRow.h"
#include "records/LayoutShape.h"
#include "records/RecordKind.h"
#include "records/RecordLayout.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TQZQuery;
class TQZNDBGrid;
namespace platform {
class DataSet;
class UpdateSql;
}

namespace visits {

using LayoutRow = records::LayoutRow;
using LayoutRows = records::LayoutRows;

// The catalogue and the designer's defaults are those of the record shape.
using ServiceCatalogueEntry = records::SlotCatalogueEntry;
using ServiceSlotDefault = records::SlotDefault;

// Flags of the grid reset after a redesign (see ResetServiceGridLayouts).
struct ServiceResetFlags {
    bool GridResetPending = false;
    bool ManagerGridResetPending = false;
};

using records::kDateFieldCount;
using records::kIdSlot;
using records::kNameSlot;
using records::kNoteSlot;
using records::kNumberFieldCount;
using records::kTextFieldCount;

// A service record: the record shape of its layout (prefix "DEMAND" or
// "TRUCK", layout table, number, start and finish date-times, note, the
// module title, the designer's defaults) and what the record adds.
struct ServiceKind : records::LayoutShape {
    QString RecordTable;  // QZ_CLIENT_DEMAND_TABLE
    QString RecordIdField;
    QString DateField, TimeField;
    QString FinishDateField, FinishTimeField;

    QString NumberSwitch;               // the option switch of generated numbers
    QString DuplicateIdMessage;         // the manager window's duplicate-number message
    QString GridMark;                   // DBGRID_NAME of the rebuild marks
    QStringList ResetTables;            // grid-layout tables dropped after a redesign

    LayoutRows SeedRows;
    // Which title the title dialog renames: the complaint's, else the visit's.
    bool RenamesTruckTitle = false;
    records::RecordLayoutKind EditLayout; // the edit dialog's placement

    QHash<QString, QString> *Captions = nullptr; // per column, program-wide
    ServiceResetFlags *Flags = nullptr;

    // The stored record: table, key (the record id), generated record id,
    // the checks of the number and the record id, the number generated with
    // numbering on.
    records::RecordKind Record;

    QString PickTable(int n) const { return QStringLiteral("QZ_") + Prefix + QStringLiteral("_TEXT_FIELD%1_TABLE").arg(n); }
};


inline const QString kStatusNew = QStringLiteral("未审核");
inline const QString kStatusVerified = QStringLiteral("已审核");
using records::kModeChosen;
using records::kModeTyped;
using records::kUndefined;

// The return visit.
const ServiceKind &demandKind();

// Spells the names of a kind's tables and columns from its prefix ("DEMAND")
// and the prefix of its finish columns ("TRANSACT"), and sets what follows
// from them: the grid marks and reset tables, the edit dialog's placement and
// the stored record, whose record id and number are `recordIdField` and
// `numberField` (the number refused as DuplicateIdMessage, set before).
void NameServiceKind(ServiceKind &kind, const QString &prefix, const QString &finish, const char *recordIdField,
                     const char *numberField);
// A default layout row of a text column on `slot`.
LayoutRow SeedRow(int slot, const QString &field, const QString &caption, const QString &findType, int width,
                  int displayWidth);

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

// The column catalogue, the choices of the slot editor and their columns
// are those of the record shape (records/LayoutShape.h).
using records::ColumnOfItem;
using records::ItemOfColumn;
using records::LookupSlotColumn;
// The 22 choices of the return visit's slot editor, in list order.
const QStringList &ServiceChoiceItems();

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
// All of it in one transaction: when a statement fails, the reset is rolled
// back, "恢复默认显示设置过程发生错误" is shown and no flag is set. A user
// already marked keeps the mark.
void ResetServiceGridLayouts(const ServiceKind &kind, TQZNDBGrid *ownGrid, bool fromMemberList);
void ResetDemandGridLayouts(TQZNDBGrid *ownGrid, bool fromMemberList);
// After a redesign of a list's layout: `layoutQuery` read again, `listQuery`
// closed, then ResetServiceGridLayouts for `ownGrid`.
void RereadServiceLayout(const ServiceKind &kind, TQZQuery *layoutQuery, TQZQuery *listQuery, TQZNDBGrid *ownGrid,
                         bool fromMemberList);
ServiceResetFlags &DemandResetFlags();

// ---- List columns ------------------------------------------------------------------------

// The columns a service list puts around its layout rows: the status column
// first (also the first print field), the member columns after the record
// number (the region's caption fixed, the others from `memberCaption`; a
// member column without a caption is not offered for finding), the audit
// columns last.
qz::TFieldsData ServiceStatusColumn();
qz::TFieldsDataArray ServiceMemberColumns(const std::function<QString(const QString &column)> &memberCaption);
qz::TFieldsDataArray ServiceAuditColumns();
// The hidden date column a date-time text is searched by.
qz::TFieldsData ServiceDateColumn(const QString &dateColumn, const QString &caption);

} // namespace visits
