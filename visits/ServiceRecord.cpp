/*
 * Builds the description of the service request record and applies it to queries, layout tables,
 * captions and grids. NameServiceKind derives the names from two stems, demandKind() adds texts,
 * seed rows and slot defaults, and most functions below take such a kind as a parameter.
 * SetupServiceRecordQuery joins the update statements, checks, insert values and start stamp on
 * one query. Captions and reset flags are shared state outside the kind, which only points to
 * them. After a layout redesign, RereadServiceLayout reloads the layout, then empties the saved
 * grid layouts and raises the flags.
 */
#include "visits/ServiceRecord.h"
#include "records/MemberRecordLists.h"

#include "members/ClientLayout.h"
#include "records/LayoutTable.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "core/ExecOrThrow.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"
#include "shell/options/Options.h"

#include <QSqlQuery>

namespace visits {

namespace {

// Filled at run time by StoreServiceFieldCaption. The kind holds a pointer to it, so a const
// ServiceKind can still give out captions that change.
QHash<QString, QString> g_demandCaptions;
ServiceResetFlags g_demandFlags;

QString demandProgramName() { return qz::DemandProgramName; }


} // namespace

// Derives the names from two stems: DEMAND and TRANSACT give the record table
// QZ_CLIENT_DEMAND_TABLE, the key DEMAND_RECORD_ID and the finish date TRANSACT_DATE.
// DuplicateIdMessage must be set before the call, because the unique rule reads it here; whatever
// uses the derived names, such as the seed rows, must come after.
void NameServiceKind(ServiceKind &k, const QString &prefix, const QString &finish, const char *recordIdField,
                     const char *numberField)
{
    k.Prefix = prefix;
    k.RecordTable = QStringLiteral("QZ_CLIENT_") + prefix + QStringLiteral("_TABLE");
    k.LayoutTable = QStringLiteral("SYS_CLIENT_") + prefix + QStringLiteral("_FIELD_TABLE");
    k.RecordIdField = prefix + QStringLiteral("_RECORD_ID");
    k.IdField = prefix + QStringLiteral("_ID");
    k.DateField = prefix + QStringLiteral("_DATE");
    k.TimeField = prefix + QStringLiteral("_TIME");
    k.DateTimeField = prefix + QStringLiteral("_DATE_TIME");
    k.FinishDateField = finish + QStringLiteral("_DATE");
    k.FinishTimeField = finish + QStringLiteral("_TIME");
    k.FinishDateTimeField = finish + QStringLiteral("_DATE_TIME");
    k.NoteField = prefix + QStringLiteral("_TEXT_NOTE");
    k.GridMark = QStringLiteral("G") + prefix + QStringLiteral("_SHOW_NAME");
    // ResetServiceGridLayouts empties the tables of this list completely, with no filter by user
    // or grid, so add only tables that hold nothing but grid layouts.
    k.ResetTables = {QStringLiteral("SYS_SELECT_CLIENT_") + prefix + QStringLiteral("_TABLE"),
                     QStringLiteral("SYS_CLIENT_") + prefix + QStringLiteral("_QUERY_TABLE"),
                     QStringLiteral("SYS_CLIENT_") + prefix + QStringLiteral("_TABLE")};

    // The edit dialog: the number, the start as the name, the note; the
    // spare dates and the finish picked from a calendar, the texts from
    // their pick lists.
    records::RecordLayoutKind &l = k.EditLayout;
    l.idField = k.IdField;
    l.nameField = k.DateTimeField;
    l.noteField = k.NoteField;
    l.dateFields = QStringList{k.SpareDateField(1), k.SpareDateField(2), k.FinishDateTimeField};
    // Cleared before filling, here and for the numbers below, so that naming the same kind twice
    // does not double the entries.
    l.pickTextFields.clear();
    for (int n = 1; n <= kTextFieldCount; ++n)
        l.pickTextFields << k.TextField(n);
    l.numberFields.clear();
    for (int n = 1; n <= kNumberFieldCount; ++n)
        l.numberFields << k.NumberField(n);
    l.firstSlot = 2;
    l.firstNumberSlot = 1;
    l.nameGrows = false;
    l.defaultLayoutWhenEmpty = false;
    l.keepPlacedWidth = true;
    l.hasAddressRow = false;
    // Each pair ties a date-time text to the date column of the same stem, such as
    // DEMAND_DATE_TIME to DEMAND_DATE.
    l.boundFields = {{k.DateTimeField, k.DateField}, {k.FinishDateTimeField, k.FinishDateField}};

    k.Record.table = k.RecordTable;
    k.Record.key = QStringList{k.RecordIdField};
    // The key and number names arrive as separate C strings, so the caller must keep them equal to
    // the names built above: DEMAND_RECORD_ID and DEMAND_ID for the stem DEMAND.
    k.Record.id = {.field = recordIdField, .caption = "记录编号", .kind = "T", .digits = 12};
    k.Record.duplicateMessage = QStringLiteral("纪录编号重复");
    k.Record.unique = {{.field = k.IdField, .message = k.DuplicateIdMessage}};
    k.Record.number = {.field = numberField, .kind = "Y", .digits = 10};
}

// The field type is string for each seeded row, the date-time texts included; those are told apart
// by their find type "D". The slot becomes the row's Order.
LayoutRow SeedRow(int slot, const QString &field, const QString &caption, const QString &findType, int width,
                  int displayWidth)
{
    LayoutRow r;
    r.FieldName = field;
    r.DisplayName = caption;
    r.FieldType = records::kTypeString;
    r.FieldWidth = width;
    r.DisplayWidth = displayWidth;
    r.FindType = findType;
    r.Order = slot;
    return r;
}

const ServiceKind &demandKind()
{
    // Built on the first call and kept until the program ends, which lets event handlers hold
    // references to the kind.
    static const ServiceKind kind = [] {
        ServiceKind k;
        k.DuplicateIdMessage = QStringLiteral("会员回访编号重复");
        NameServiceKind(k, QStringLiteral("DEMAND"), QStringLiteral("TRANSACT"), "DEMAND_RECORD_ID", "DEMAND_ID");
        k.Captions = &g_demandCaptions;
        k.Flags = &g_demandFlags;
        k.ProgramName = &demandProgramName;
        k.NumberSwitch = QStringLiteral("会员回访编号");
        k.WidthHint = QStringLiteral("备注字段和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");
        // The rows take their field names from the kind, so they can only be built once
        // NameServiceKind has run.
        k.SeedRows = {SeedRow(1, k.IdField, QStringLiteral("回访编号"), QStringLiteral("T"), 20, 13),
                      SeedRow(2, k.DateTimeField, QStringLiteral("回访时间"), QStringLiteral("D"), 17, 17),
                      SeedRow(3, k.FinishDateTimeField, QStringLiteral("结束时间"), QStringLiteral("D"), 17, 17),
                      SeedRow(4, k.TextField(1), QStringLiteral("会员反馈"), QStringLiteral("T"), 50, 40),
                      SeedRow(5, k.TextField(2), QStringLiteral("处理结果"), QStringLiteral("T"), 50, 40),
                      SeedRow(21, k.NoteField, QStringLiteral("备注"), QStringLiteral("T"), 160, 80)};
        using D = ServiceSlotDefault;
        const QString s = records::kTypeString, t = QStringLiteral("T");
        // Slots here are numbered apart from the seed rows: the finish time has Order 3 there but
        // slot 6 here, where slot 3 holds the member name.
        k.SlotDefaults = {
            {1, k.IdField, QStringLiteral("回访编号"), s, t, QStringLiteral("20"), QStringLiteral("13"), D::NoRowRead},
            {2, k.DateTimeField, QStringLiteral("回访时间"), s, t, QStringLiteral("17"), QStringLiteral("17"), D::WithLayout},
            {3, QStringLiteral("CLIENT_NAME"), QStringLiteral("会员名称"), s, t, QStringLiteral("50"), QStringLiteral("30"),
             D::WithLayout},
            {6, k.FinishDateTimeField, QStringLiteral("结束时间"), s, t, QStringLiteral("17"), QStringLiteral("17"),
             D::WithoutLayout},
            {7, k.TextField(1), QStringLiteral("会员反馈"), s, t, QStringLiteral("50"), QStringLiteral("40"), D::WithoutLayout},
            {9, k.TextField(2), QStringLiteral("处理结果"), s, t, QStringLiteral("50"), QStringLiteral("40"), D::WithoutLayout},
            {21, k.NoteField, QStringLiteral("备注"), s, t, QStringLiteral("160"), QStringLiteral("80"), D::NoRowRead}};
        // Each number is the slot of the same field in SlotDefaults above; change the two
        // together.
        k.DesignerCaptionButtons = {{k.IdField, 1}, {k.DateTimeField, 2}, {QStringLiteral("CLIENT_NAME"), 3}};
        return k;
    }();
    return kind;
}

// ---- The record ------------------------------------------------------------------

QStringList ServiceColumns(const ServiceKind &kind)
{
    return qz::TableColumns(kind.RecordTable);
}

void SetupServiceUpdateSql(const ServiceKind &kind, platform::UpdateSql *updateObject)
{
    kind.Record.setupFullSql(updateObject);
}

qz::TCheckDataArrayPtr NewServiceChecks(const ServiceKind &kind, const QString &duplicateIdMessage)
{
    // Index 0 is taken to be the duplicate check of the record number, whose message the caller
    // may reword. The unique rule set in NameServiceKind must stay first for this to hit the right
    // check.
    auto checks = kind.Record.checks();
    (*checks)[0].Message = duplicateIdMessage;
    // The member, found by number and name, between the number and the record id.
    qz::TCheckData member;
    member.Items[0] = {QStringLiteral("CLIENT_ID"), QStringLiteral("CLIENT_ID"), {}, {}, QStringLiteral("C")};
    member.Items[1] = {QStringLiteral("CLIENT_NAME"), QStringLiteral("CLIENT_NAME"), {}, {}, QStringLiteral("C")};
    member.TriggerField = QStringLiteral("CLIENT_ID");
    member.SqlHead = QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE ");
    member.ResultField = QStringLiteral("CLIENT_RECORD_ID");
    member.Message = QStringLiteral("没有该会员编号和会员名称的会员资料,错误的会员编号或会员名称");
    // Here a found row is the good case: it yields the member's CLIENT_RECORD_ID. The message is
    // for a number and name that match no member together, for instance a right number with a
    // misspelt name.
    member.IsDuplicateCheck = false;
    member.CheckAlways = true;
    checks->insert(1, member);
    return checks;
}

qz::TInsertDataArrayPtr NewServiceInserts(const ServiceKind &kind, const QString &recordIdPrefix, bool numbering)
{
    auto inserts = kind.Record.newInserts(recordIdPrefix);
    // The starting status is part of the insert values, whether or not automatic numbering is on.
    inserts->append(records::FixedValue(QStringLiteral("STATUS"), kStatusNew, QStringLiteral("状态")));
    if (numbering)
        inserts->append(kind.Record.numberInsert(ServiceFieldCaption(kind, kind.IdField)));
    return inserts;
}

void SetupServiceRecordQuery(const ServiceKind &kind, TQZQuery *query, platform::UpdateSql *updateObject,
                             const QString &recordIdPrefix, bool numbering, const QString &duplicateIdMessage)
{
    // The update object is filled first and then handed to the query by pointer, so it has to stay
    // alive as long as the query uses it.
    SetupServiceUpdateSql(kind, updateObject);
    query->setCachedUpdates(true);
    query->setUpdateObject(updateObject);
    // An empty message means the kind's own text is used.
    query->SetCheckData(NewServiceChecks(kind, duplicateIdMessage.isEmpty() ? kind.DuplicateIdMessage
                                                                            : duplicateIdMessage));
    query->SetInsertData(NewServiceInserts(kind, recordIdPrefix, numbering));
    query->SetEditData(records::NewEditStamps());
    // The kind is captured by reference and must outlive the query; a kind from demandKind() does.
    query->events().afterInsert = [&kind](platform::DataSet &record) { StampServiceStart(kind, record); };
    query->SetActiveStatus(true);
    // This is the status NewServiceInserts gives a new record, so the two have to change together.
    query->SetStatusEditValue(kStatusNew);
}

void StampServiceStart(const ServiceKind &kind, platform::DataSet &record)
{
    // The start is kept as a date and a time in separate columns; the joined date-time field is
    // not set here.
    record.setFieldValue(kind.DateField, qz::ServerDate);
    record.setFieldValue(kind.TimeField, qz::ServerTime);
}

// The switch text is the key under which the option is looked up, so it cannot be reworded like a
// caption.
bool ServiceNumberingOn(const ServiceKind &kind) { return shell::GetOptionFlag(kind.NumberSwitch); }

// ---- Layout rows -------------------------------------------------------------------

LayoutRows LoadServiceLayoutRows(const ServiceKind &kind) { return records::LoadLayoutRows(kind.LayoutSql()); }

bool SeedServiceLayout(const ServiceKind &kind) { return records::SeedLayoutTable(kind.LayoutTable, kind.SeedRows); }

bool SeedDemandLayout() { return SeedServiceLayout(demandKind()); }

void SetupServiceLayoutQuery(const ServiceKind &kind, TQZQuery *query, platform::UpdateSql *updateObject)
{
    records::SetupLayoutQuery(query, updateObject, kind.LayoutTable, kind.LayoutSql());
}

const QStringList &ServiceChoiceItems()
{
    // Built once from the demand kind: later calls return the same list, whatever kind the caller
    // is working with.
    static const QStringList items = records::SlotChoiceItems(demandKind());
    return items;
}

// ---- Captions -------------------------------------------------------------------------

namespace {
bool isMemberColumn(const QString &column)
{
    return column == QLatin1String("CLIENT_ID") || column == QLatin1String("CLIENT_NAME") ||
           column == QLatin1String("CLIENT_RELATION_NAME") || column == QLatin1String("CLIENT_PHONE") ||
           column == QLatin1String("CLIENT_ADD");
}

// Limits which columns may get an entry in the kind's caption store: the start and finish fields,
// the note, and the numbered spare columns within their ranges.
bool hasCaptionSlot(const ServiceKind &kind, const QString &column)
{
    static const QStringList suffixes{QStringLiteral("_DATE_FIELD"), QStringLiteral("_NUMBER_FIELD"),
                                      QStringLiteral("_TEXT_FIELD")};
    if (column == kind.DateField || column == kind.TimeField || column == kind.DateTimeField ||
        column == kind.FinishDateField || column == kind.FinishTimeField || column == kind.FinishDateTimeField ||
        column == kind.NoteField)
        return true;
    for (const QString &suffix : suffixes) {
        const QString head = kind.Prefix + suffix;
        if (!column.startsWith(head))
            continue;
        bool ok = false;
        const int n = column.mid(head.size()).toInt(&ok);
        // DEMAND_TEXT_FIELD12 and DEMAND_DATE_FIELD4 pass, DEMAND_NUMBER_FIELD7 is out of range,
        // and a bare DEMAND_TEXT_FIELD fails because an empty rest is no number.
        const int last = suffix == QLatin1String("_TEXT_FIELD") ? 12 : suffix == QLatin1String("_DATE_FIELD") ? 4 : 6;
        // The answer is final at the first matching head, since no column name can begin with two
        // of the three.
        return ok && n >= 1 && n <= last;
    }
    return false;
}
} // namespace

QString ServiceFieldCaption(const ServiceKind &kind, const QString &column)
{
    // Member captions belong to the member module and are shared with it, so they are not looked
    // up in the kind's own store.
    if (isMemberColumn(column))
        return members::ClientColumnCaption(column);
    // A column without a stored caption gives an empty string, as does a kind without a store;
    // callers have to expect that.
    return kind.Captions ? kind.Captions->value(column) : QString();
}

void StoreServiceFieldCaption(const ServiceKind &kind, const QString &column, const QString &caption)
{
    // Setting a member caption changes it for the member module too. Other columns without a slot
    // are dropped silently, so a stray field name in a layout row adds nothing to the store.
    if (isMemberColumn(column))
        members::SetClientColumnCaption(column, caption);
    else if (kind.Captions && hasCaptionSlot(kind, column))
        kind.Captions->insert(column, caption);
}

void ApplyServiceFieldCaptions(const ServiceKind &kind, const LayoutRows &rows)
{
    // Rows are applied in order, so for a field of the kind that appears twice the later caption
    // wins. Fields missing from the rows keep the caption they had.
    for (const LayoutRow &r : rows)
        StoreServiceFieldCaption(kind, r.FieldName, r.DisplayName);
}

QString DemandFieldCaption(const QString &column) { return ServiceFieldCaption(demandKind(), column); }

// ---- Grid reset after a redesign ---------------------------------------------------

void ResetServiceGridLayouts(const ServiceKind &kind, TQZNDBGrid *ownGrid, bool fromMemberList)
{
    // The layouts go and every valid user is marked together, or nothing is
    // written: a statement that fails rolls the whole reset back. A user
    // already marked keeps the mark (that is no failure). The tables
    // emptied hold the own grid's rows too, so its reset comes last.
    try {
        platform::Transaction transaction(qz::QZCardDatabase);
        for (const QString &table : kind.ResetTables)
            qz::ExecOrThrow(QStringLiteral("DELETE FROM ") + table);
        // Adds one mark per valid user who lacks it: with users 1, 2 and 3 valid and 2 already
        // marked, rows for 1 and 3 are added. The mark is bound twice, as the value to insert and
        // in the check for an existing row.
        qz::ExecOrThrow(QStringLiteral("INSERT INTO SYS_DBGRID_UPDATE_TABLE (USE_ID, DBGRID_NAME) "
                                       "SELECT U.USE_ID, ? FROM SYS_USER_TABLE U WHERE U.STOP_RIGHT = ? "
                                       "AND NOT EXISTS (SELECT 1 FROM SYS_DBGRID_UPDATE_TABLE M "
                                       "WHERE M.USE_ID = U.USE_ID AND M.DBGRID_NAME = ?)"),
                        {kind.GridMark, QStringLiteral("有效"), kind.GridMark});
        if (ownGrid)
            ownGrid->ResetLayoutAllUsers();
        transaction.commit();
    } catch (const platform::DatabaseError &) {
        qz::ShowWarningMessage(QStringLiteral("恢复默认显示设置过程发生错误"));
        // Leaves before the flags are touched, so no window acts on a reset that was rolled back.
        return;
    }
    if (kind.Flags) {
        // Raised only after the commit. The statistics window reaches this flag through the
        // pointer in its RequestKind; the manager's flag is separate and is raised only for a
        // redesign made from a member list.
        kind.Flags->GridResetPending = true;
        if (fromMemberList)
            kind.Flags->ManagerGridResetPending = true;
    }
}

void ResetDemandGridLayouts(TQZNDBGrid *ownGrid, bool fromMemberList)
{
    ResetServiceGridLayouts(demandKind(), ownGrid, fromMemberList);
}

void RereadServiceLayout(const ServiceKind &kind, TQZQuery *layoutQuery, TQZQuery *listQuery, TQZNDBGrid *ownGrid,
                         bool fromMemberList)
{
    // Closing and reopening reads the saved layout rows afresh. The list query is closed before
    // the grid layouts are reset and is still closed on return, so a caller that needs its rows
    // must open it again.
    layoutQuery->CloseData();
    layoutQuery->OpenData();
    listQuery->CloseData();
    ResetServiceGridLayouts(kind, ownGrid, fromMemberList);
}

// Gives out the live flags, not a copy: demandWindowKind() stores the address of GridResetPending
// taken from here.
ServiceResetFlags &DemandResetFlags() { return g_demandFlags; }

qz::TFieldsData ServiceStatusColumn()
{
    return records::FieldOf({.field = "STATUS", .caption = "状态", .find = "B", .required = true, .width = 8,
                             .footer = "合计", .choices = "未审核;已审核", .alias = "A"});
}

qz::TFieldsDataArray ServiceMemberColumns(const std::function<QString(const QString &column)> &memberCaption)
{
    struct Member {
        const char *field;
        int width;
        const char *find;
        bool visible;
        const char *footer;
    };
    static constexpr Member memberColumns[] = {{"CLIENT_ID", 20, "T", true, "@Count"},
                                               {"CLIENT_NAME", 30, "T", true, ""},
                                               {"CLIENT_REGION_NAME", 20, "", false, ""},
                                               {"CLIENT_RELATION_NAME", 20, "T", false, ""},
                                               {"CLIENT_PHONE", 20, "BS", false, ""},
                                               {"CLIENT_ADD", 20, "T", false, ""}};
    qz::TFieldsDataArray columns;
    for (const Member &m : memberColumns) {
        qz::TFieldsData c;
        c.FieldName = QString::fromLatin1(m.field);
        // The region is not among the columns isMemberColumn accepts, so its caption is fixed here
        // instead of being asked from `memberCaption`.
        c.DisplayName = c.FieldName == QLatin1String("CLIENT_REGION_NAME") ? QStringLiteral("会员区域")
                                                                          : memberCaption(c.FieldName);
        c.DisplayWidth = m.width;
        c.FieldType = QStringLiteral("C");
        c.FindKind = QString::fromLatin1(m.find);
        // A column without a caption stays in the list but loses its find kind, as the region
        // column has none from the start.
        if (c.DisplayName.isEmpty())
            c.FindKind.clear();
        // The same alias that SpellSortClause gives the member columns; find and sort statements
        // both depend on it.
        c.FindAlias = QStringLiteral("B");
        c.Visible = m.visible;
        c.FooterValue = QString::fromLatin1(m.footer);
        columns.append(c);
    }
    return columns;
}

qz::TFieldsDataArray ServiceAuditColumns()
{
    // The verify, create and edit stamps of a member's records, without the note.
    const records::ColumnList &stamps = records::MemberNoteAndStampColumns();
    // Skipping the first entry is what leaves out the note, so the note must stay first in that
    // shared list, and the list must not be empty.
    return *records::FieldsOf({stamps.begin() + 1, stamps.end()});
}

qz::TFieldsData ServiceDateColumn(const QString &dateColumn, const QString &caption)
{
    // The column is hidden but keeps a date find kind, so a record can be found by its date while
    // the grid shows the date-time text. Name and caption vary by caller and are filled in
    // afterwards.
    qz::TFieldsData date = records::FieldOf({.type = "D", .find = "D", .hidden = true, .alias = "A"});
    date.FieldName = dateColumn;
    date.DisplayName = caption;
    return date;
}

} // namespace visits
