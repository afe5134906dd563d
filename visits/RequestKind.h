#pragma once
// Service requests (return visits) and complaints are twin record kinds:
// their tables, columns and windows match name for name ("DEMAND_" and
// "TRUCK_", "TRANSACT_" and "FINISH_"). RequestKind holds what tells them
// apart, so each window is written once and each kind keeps its own tables,
// captions, messages, rights and report slots. The complaint kind is
// complaints::truckWindowKind() (complaints/TruckRecord.h).

#include <QString>

class QWidget;

namespace visits {

struct ServiceKind;
struct RequestDocumentKind;

struct RequestKind {
    QString recordTable;       // QZ_CLIENT_DEMAND_TABLE
    QString layoutTable;       // SYS_CLIENT_DEMAND_FIELD_TABLE
    QString recordIdColumn;    // DEMAND_RECORD_ID
    QString numberColumn;      // DEMAND_ID
    QString dateTimeColumn;    // DEMAND_DATE_TIME
    QString dateColumn;        // DEMAND_DATE
    QString endDateTimeColumn; // TRANSACT_DATE_TIME
    QString endDateColumn;     // TRANSACT_DATE
    QString textFieldPrefix;   // DEMAND_TEXT_FIELD (pick lists 1..12)
    QString countColumn;       // DEMAND_NUMBER, the count of the statistics

    QString (*programName)();  // the module's renamable title
    QString (*statsProgram)(); // the statistics program's caption (rights)

    // Statistics window.
    QString statsFormName;        // ClientDemandQueryForm
    QString statsGridTable;       // SYS_CLIENT_DEMAND_QUERY_TABLE
    QString statsMemberButton;    // "相关客户资料"
    QString statsTemplateTable;   // templates kept in a table (empty: in the database folder)
    bool statsSumsEmptyAsZero;    // an empty value counts as 0 in the sums
    bool statsStatusFooter;       // "合计" under the status
    bool statsFixedSize;          // 1017 wide, 670 or 646 high; else the main window's client size

    // The pick list of text column n (1..12) for the find dialogs.
    void (*pickTextField)(int n, QString &value, QString &id, const QString &caption);
    // Writes the default layout rows when the layout table is empty.
    bool (*seedLayout)();
    // Keeps a layout row's caption in the program-wide slot of its column.
    void (*storeFieldCaption)(const QString &column, const QString &caption);
    // The caption last stored for a column (empty when none).
    QString (*fieldCaption)(const QString &column);
    // Set by a layout redesign: the window drops every user's saved grid
    // layout when it closes, and clears the flag.
    bool *statsGridResetPending;

    // Read-only list of one member's records.
    QString timeColumn;           // DEMAND_TIME
    QString endTimeColumn;        // TRANSACT_TIME
    QString memberShowGridKey;    // SelectClientDemandForm
    QString memberShowGridTable;  // SYS_SELECT_CLIENT_DEMAND_TABLE
    bool memberShowKeepsOrder;    // the grid keeps the user's column order too
    QString memberShowSeparator;  // between date and time in the date-time texts

    // The record rules and documents of the kind.
    const ServiceKind &(*serviceKind)();
    const RequestDocumentKind &(*documentKind)();
    QString (*manageProgram)(); // DemandManageCaption: rights of the manager and the member lists

    // Full list of one member's records.
    QString memberListGridKey;    // SelectClientDemandForm (in memberShowGridTable)
    QString memberListPrintIndex; // SelectClientDemandForm

    // Manager window.
    QString managerFormName;  // ClientDemandForm: the window key and its print index
    QString managerGridKey;   // ClientDemandForm
    QString managerGridTable; // SYS_CLIENT_DEMAND_TABLE

    // Between date and time in the date-time texts of the full list of one
    // member's records (memberShowSeparator is the read-only list's).
    QString memberListSeparator;

    // True for a column stored in the record table, one of the member
    // columns of the record view or a date-time text (spelled as its date
    // column). Only such a column read from a layout
    // row may go into a sort or find statement.
    bool storesColumn(const QString &column) const;
};

const RequestKind &demandWindowKind();

// A chosen sort clause in the spelling of the record view: the date-time
// texts sort by their date columns, and the member columns carry the member
// table's alias "B" (the record table, "A", has none of them).
QString SpellSortClause(const RequestKind &kind, QString clause);

// "String" "C", "Integer" and "Float" "N", "Date" "D", anything else "C".
QString FieldTypeToDataKind(const QString &fieldType);

// The find dialog's pick list of a column of the record view: the phone
// filter (member columns, alias "B") or the pick list of text column n.
void PickFindValue(QWidget *owner, const RequestKind &kind, QString &value, QString &id, const QString &fieldName);

} // namespace visits
