#pragma once
// The complaint record, the twin of the return visit: the kind description
// (complaints::truckKind(), tables QZ_CLIENT_TRUCK_TABLE and
// SYS_CLIENT_TRUCK_FIELD_TABLE) on which the shared service-record code of
// visits/ServiceRecord.h runs, and the helpers the complaint lists share:
// the type letter of a layout row, the member captions, the caption table
// of the complaint columns and the column rules of the list windows.
//
//   complaints::SeedTruckLayout();                       // empty table only
//   visits::SetupServiceRecordQuery(complaints::truckKind(), Query, UpdateSQL1, "S", numbering);
//   complaints::BuildTruckColumns(rows, fields, sortCaptions, sortFields, printFields);

#include "core/Descriptors.h"
#include "visits/RequestDocuments.h"
#include "visits/RequestKind.h"
#include "visits/ServiceRecord.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace complaints {

const visits::ServiceKind &truckKind();
// What the complaint windows shared with the return visits (statistics, the
// member's read-only list) and its documents differ in.
const visits::RequestKind &truckWindowKind();
const visits::RequestDocumentKind &truckDocumentKind();

// The layout rows of an empty SYS_CLIENT_TRUCK_FIELD_TABLE (five rows);
// true when they were written.
bool SeedTruckLayout();

// "String" "C", "Integer" and "Float" "N", "Date" "D", anything else "C".
QString TruckColumnKind(const QString &fieldType);
// Stores a caption under its complaint column, or into the shared member
// caption of a member column; the number and unknown columns store nothing.
void StoreTruckFieldCaption(const QString &column, const QString &caption);
// The caption table of the complaint columns (empty at start).
QHash<QString, QString> &TruckFieldCaptions();
// The caption of TRUCK_ID written by the lists of one member.
extern QString TruckIdCaption;

// The columns of the complaint main window from the layout rows (slot
// order): status first, then per row its column (date-time rows searched by
// their date column, hidden), the six member columns after the number row,
// and the six audit columns last; the sort choices of the sortable rows and
// one print field per column. Captions are stored along.
void BuildTruckColumns(const visits::LayoutRows &rows, qz::TFieldsDataArray &fields, QStringList &sortCaptions,
                       QStringList &sortFields, qz::TPrintFieldsArray &printFields);

} // namespace complaints
