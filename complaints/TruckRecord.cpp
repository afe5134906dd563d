/*
 * Describes complaints to the shared service-record and window code, and turns layout rows into
 * grid columns. truckKind() adapts the return-visit kind, while truckWindowKind() and
 * truckDocumentKind() give the windows and documents their tables, titles and callbacks. Captions
 * go from the layout into the complaint table, TruckIdCaption or the member captions, and
 * truckCaption reads them back. Each kind is built once, on first use, and holds pointers to
 * functions and variables here.
 */
#include "complaints/TruckRecord.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "members/ClientLayout.h"
#include "records/StatsSupport.h"
#include "shell/pickers/FieldPickers.h"
#include "visits/RequestDocuments.h"
#include "visits/RequestKind.h"

#include <QSqlQuery>

namespace complaints {

QString TruckIdCaption;

namespace {

// Mutable state behind the const kinds: truckKind() points at this object, and truckWindowKind()
// at its GridResetPending, so both see the same flag.
visits::ServiceResetFlags g_truckFlags;

// The kind stores this function's address rather than a copy of the title, so a renamed module
// shows its new title at the next call.
QString truckProgramName() { return qz::TruckProgramName; }


} // namespace

QHash<QString, QString> &TruckFieldCaptions()
{
    // Created on the first call, so it is ready even if other static initialisers ask for it.
    static QHash<QString, QString> captions;
    return captions;
}

const visits::ServiceKind &truckKind()
{
    static const visits::ServiceKind kind = [] {
        visits::ServiceKind k = visits::demandKind(); // the same shape, other names
        k.DuplicateIdMessage = QStringLiteral("会员投诉编号重复");
        // Has to run before the lists below are filled: they copy k.IdField, k.DateTimeField and
        // the rest by value, and would otherwise keep the names copied from demandKind().
        visits::NameServiceKind(k, QStringLiteral("TRUCK"), QStringLiteral("FINISH"), "TRUCK_RECORD_ID", "TRUCK_ID");
        k.Captions = &TruckFieldCaptions();
        k.Flags = &g_truckFlags;
        k.ProgramName = &truckProgramName;
        k.NumberSwitch = QStringLiteral("会员投诉编号");
        k.WidthHint = QStringLiteral("备注字段、和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");
        k.SeedRows = {visits::SeedRow(1, k.IdField, QStringLiteral("投诉编号"), QStringLiteral("T"), 20, 13),
                      visits::SeedRow(2, k.DateTimeField, QStringLiteral("投诉时间"), QStringLiteral("D"), 17, 17),
                      visits::SeedRow(3, k.TextField(1), QStringLiteral("投诉原因"), QStringLiteral("T"), 50, 40),
                      visits::SeedRow(5, k.TextField(2), QStringLiteral("处理结果"), QStringLiteral("T"), 50, 40),
                      visits::SeedRow(21, k.NoteField, QStringLiteral("备注"), QStringLiteral("T"), 160, 80)};
        using D = visits::ServiceSlotDefault;
        const QString s = records::kTypeString, t = QStringLiteral("T");
        k.SlotDefaults = {
            {1, k.IdField, QStringLiteral("往来编号"), s, t, QStringLiteral("20"), QStringLiteral("13"), D::NoRowRead},
            {2, k.DateTimeField, QStringLiteral("往来时间"), s, t, QStringLiteral("17"), QStringLiteral("17"), D::WithLayout},
            {6, k.FinishDateTimeField, QStringLiteral("结束时间"), s, t, QStringLiteral("17"), QStringLiteral("17"),
             D::WithoutLayout},
            {7, k.TextField(1), QStringLiteral("会员反馈"), s, t, QStringLiteral("50"), QStringLiteral("40"), D::WithoutLayout},
            {9, k.TextField(2), QStringLiteral("处理结果"), s, t, QStringLiteral("50"), QStringLiteral("40"), D::WithoutLayout},
            {21, k.NoteField, QStringLiteral("备注"), s, t, QStringLiteral("160"), QStringLiteral("80"), D::NoRowRead}};
        k.DesignerCaptionButtons = {{k.IdField, 1},
                                    {k.DateTimeField, 2},
                                    {QStringLiteral("CLIENT_NAME"), 3},
                                    {k.TextField(13), 21}};
        k.RenamesTruckTitle = true;

        return k;
    }();
    return kind;
}

bool SeedTruckLayout() { return visits::SeedServiceLayout(truckKind()); }

QString TruckColumnKind(const QString &fieldType) { return records::ColumnKindOf(fieldType); }

void StoreTruckFieldCaption(const QString &column, const QString &caption)
{
    visits::StoreServiceFieldCaption(truckKind(), column, caption);
}

void BuildTruckColumns(const visits::LayoutRows &rows, qz::TFieldsDataArray &fields, QStringList &sortCaptions,
                       QStringList &sortFields, qz::TPrintFieldsArray &printFields)
{
    const visits::ServiceKind &k = truckKind();
    // All four outputs are emptied first, so a rebuild replaces the earlier columns instead of
    // adding to them.
    fields.clear();
    sortCaptions.clear();
    sortFields.clear();
    printFields.clear();
    const auto print = [&](const QString &field, const QString &caption) {
        printFields.append({field, caption, QStringLiteral("D"), true, true});
    };
    const qz::TFieldsData status = visits::ServiceStatusColumn();
    fields.append(status);
    print(status.FieldName, status.DisplayName);

    // Example: rows for the number, TRUCK_DATE_TIME and one text field give status, number, six
    // member columns, date-time, its date column, text and six audit columns. That makes 17 fields
    // but 16 print fields, since the date column gets no print entry.
    for (const visits::LayoutRow &r : rows) {
        qz::TFieldsData f;
        f.FieldName = r.FieldName;
        f.DisplayName = r.DisplayName;
        f.DisplayWidth = r.DisplayWidth;
        f.FieldType = TruckColumnKind(r.FieldType);
        f.FindKind = r.FindType;
        f.FindAlias = QStringLiteral("A");
        // The numeric test comes first, so a number row of type N would get a sum; with any other
        // type it carries the label of the totals line.
        if (f.FieldType == QLatin1String("N"))
            f.FooterValue = QStringLiteral("@Sum");
        else if (r.FieldName == k.IdField)
            f.FooterValue = QStringLiteral("合计");
        StoreTruckFieldCaption(r.FieldName, r.DisplayName);
        const bool dateTime = r.FieldName == k.DateTimeField || r.FieldName == k.FinishDateTimeField;
        // The date-time column gives up its own search kind; the date column appended right after
        // it takes over the searching.
        if (dateTime)
            f.FindKind.clear();
        fields.append(f);
        if (dateTime)
            fields.append(visits::ServiceDateColumn(r.FieldName == k.DateTimeField ? k.DateField : k.FinishDateField,
                                                    r.DisplayName));
        // Both lists grow together, so the same index gives a sort caption and its field.
        if (r.isSortable()) {
            sortCaptions << r.DisplayName;
            sortFields << r.FieldName;
        }
        print(r.FieldName, r.DisplayName);
        // The member columns hang on the number row: a layout without that row gets none.
        if (r.FieldName != k.IdField)
            continue;
        for (const qz::TFieldsData &c : visits::ServiceMemberColumns(&records::MemberColumnCaption)) {
            if (c.FieldName != QLatin1String("CLIENT_REGION_NAME"))
                StoreTruckFieldCaption(c.FieldName, c.DisplayName);
            fields.append(c);
            print(c.FieldName, c.DisplayName);
        }
    }
    for (const qz::TFieldsData &c : visits::ServiceAuditColumns()) {
        fields.append(c);
        print(c.FieldName, c.DisplayName);
    }
}

namespace {

QString truckTitle() { return qz::TruckProgramName; }
QString truckStats() { return qz::TruckStatsCaption; }
QString truckManage() { return qz::TruckManageCaption; }

// The member columns keep their captions in the program-wide member slots.
bool isMemberColumn(const QString &column)
{
    // CLIENT_REGION_NAME is not listed here, so truckCaption looks it up in the complaint table.
    static const QStringList names = {QStringLiteral("CLIENT_ID"), QStringLiteral("CLIENT_NAME"),
                                      QStringLiteral("CLIENT_RELATION_NAME"), QStringLiteral("CLIENT_PHONE"),
                                      QStringLiteral("CLIENT_ADD")};
    return names.contains(column);
}

// The complaint captions live with the complaint record; so does the number's.
void storeTruck(const QString &column, const QString &caption)
{
    // StoreTruckFieldCaption keeps nothing for the number, so its caption goes to the variable
    // that truckDocumentKind() also points at.
    if (column == QLatin1String("TRUCK_ID"))
        TruckIdCaption = caption;
    else
        StoreTruckFieldCaption(column, caption);
}
QString truckCaption(const QString &column)
{
    if (column == QLatin1String("TRUCK_ID"))
        return TruckIdCaption;
    if (isMemberColumn(column))
        return members::ClientColumnCaption(column);
    // value() gives an empty string for a column without a caption and, unlike operator[], adds no
    // entry to the table.
    return TruckFieldCaptions().value(column);
}

} // namespace

const visits::RequestKind &truckWindowKind()
{
    // Values are matched by position, so a new or moved entry shifts the meaning of those after
    // it. Building this calls truckKind(), so truckKind()'s own initialiser must not call back
    // here: re-entering a static under construction is undefined.
    static const visits::RequestKind k{
        QStringLiteral("QZ_CLIENT_TRUCK_TABLE"),
        QStringLiteral("SYS_CLIENT_TRUCK_FIELD_TABLE"),
        QStringLiteral("TRUCK_RECORD_ID"),
        QStringLiteral("TRUCK_ID"),
        QStringLiteral("TRUCK_DATE_TIME"),
        QStringLiteral("TRUCK_DATE"),
        QStringLiteral("FINISH_DATE_TIME"),
        QStringLiteral("FINISH_DATE"),
        QStringLiteral("TRUCK_TEXT_FIELD"),
        QStringLiteral("TRUCK_NUMBER"),
        &truckTitle,
        &truckStats,
        QStringLiteral("ClientTruckQueryForm"),
        QStringLiteral("SYS_CLIENT_TRUCK_QUERY_TABLE"),
        QStringLiteral("相关会员资料"),
        QString(),
        true,
        false,
        false,
        &shell::PickTruckTextField,
        &SeedTruckLayout,
        &storeTruck,
        &truckCaption,
        &truckKind().Flags->GridResetPending,
        QStringLiteral("TRUCK_TIME"),
        QStringLiteral("FINISH_TIME"),
        QStringLiteral("SelectClientTruckForm"),
        QStringLiteral("SYS_SELECT_CLIENT_TRUCK_TABLE"),
        true,
        QStringLiteral(" "),
        &truckKind,
        &truckDocumentKind,
        &truckManage,
        QStringLiteral("SelectClientDemandForm"),
        QStringLiteral("SelectClientTruckForm"),
        QStringLiteral("ClientTruckForm"),
        QStringLiteral("ClientDemandForm"),
        QStringLiteral("SYS_CLIENT_TRUCK_TABLE"),
        QStringLiteral("  "),
    };
    return k;
}

const visits::RequestDocumentKind &truckDocumentKind()
{
    // The last entry is the address of TruckIdCaption, not its text, so a caption stored later is
    // seen through this kind without rebuilding it.
    static const visits::RequestDocumentKind k{QStringLiteral("QZ_TRUCK_MASTER_FILE_TABLE"), QStringLiteral("TRUCK_RECORD_ID"),
                                       QStringLiteral("QZ_CLIENT_TRUCK_TABLE"),      QStringLiteral("TRUCK_ID"),
                                       QStringLiteral("D"),
                                       QStringLiteral("SYS_SELECT_CLIENT_TRUCK_FILE_TABLE"), &truckTitle,
                                       &TruckIdCaption};
    return k;
}

} // namespace complaints
