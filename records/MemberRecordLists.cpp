/*
 * Builds the field, print and Excel lists of windows over a member's records and wires their links
 * to the member card and the reminders. Captions come from the member layout, and an optional
 * column whose caption is empty is left out of both the grid fields and the find entries. Print
 * fields are taken from the field list by position and Excel columns from the print fields, so a
 * change in field order shows in both outputs. The link handlers read the query's current row when
 * they run, not when the button is added.
 */
#include "records/MemberRecordLists.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "records/MemberOpeners.h"
#include "records/TQZDrillDownForm.h"
#include "records/TQZManagerForm.h"
#include "shell/forms/TQZChild.h"

namespace records {

// The list is built on the first call and shared by later ones, so callers get a reference they
// must copy before changing anything.
const ColumnList &MemberNoteAndStampColumns()
{
    static const ColumnList columns{{.field = "NOTE", .caption = "备注", .find = "T", .alias = "A"},
                                    {.field = "VERIFY_NAME", .caption = "审核人员", .find = "T", .alias = "A"},
                                    {.field = "VERIFY_DATE", .caption = "审核日期", .type = "D", .find = "D", .alias = "A"},
                                    {.field = "CREATE_NAME", .caption = "建档人员", .find = "T", .alias = "A"},
                                    {.field = "CREATE_DATE", .caption = "建档日期", .type = "D", .find = "D", .alias = "A"},
                                    {.field = "EDIT_NAME", .caption = "修改人员", .find = "T", .alias = "A"},
                                    {.field = "EDIT_DATE", .caption = "修改日期", .type = "D", .find = "D", .alias = "A"}};
    return columns;
}

namespace {

// The captions are given by position: number, name, relation, phone, address must stay in the
// order in which MemberCaptions takes them.
MemberCaptions layoutCaptions()
{
    return {MemberColumnCaption(QStringLiteral("CLIENT_ID")), MemberColumnCaption(QStringLiteral("CLIENT_NAME")),
            MemberColumnCaption(QStringLiteral("CLIENT_RELATION_NAME")),
            MemberColumnCaption(QStringLiteral("CLIENT_PHONE")), MemberColumnCaption(QStringLiteral("CLIENT_ADD"))};
}

// A column other than these three gives an empty text, which the callers read the same way as a
// column without a caption and skip.
QString optionalCaption(const MemberCaptions &captions, const QString &column)
{
    if (column == QLatin1String("CLIENT_RELATION_NAME"))
        return captions.relation;
    if (column == QLatin1String("CLIENT_PHONE"))
        return captions.phone;
    if (column == QLatin1String("CLIENT_ADD"))
        return captions.address;
    return {};
}

qz::TFieldsData memberField(const QString &column, const QString &caption, const char *find, const char *alias,
                            bool hidden, int width)
{
    // FieldOf fills in the find settings and the visibility; the name and caption follow as
    // QStrings because Column holds plain character pointers. For a hidden column FieldOf stores
    // the width -2, whatever `width` is.
    qz::TFieldsData d = FieldOf({.find = find, .hidden = hidden, .width = width, .alias = alias});
    d.FieldName = column;
    d.DisplayName = caption;
    return d;
}

} // namespace

// Appends to what `fields` already holds, three fixed columns and then up to three optional ones:
// a layout that names just the phone adds four fields. The two global captions are overwritten on
// each call, so they belong to the list set up last.
MemberCaptions AppendMemberColumns(qz::TFieldsDataArray &fields, const char *phoneAlias)
{
    const MemberCaptions captions = layoutCaptions();
    qz::ClientIdCaption = captions.id;
    qz::ClientNameCaption = captions.name;
    fields << memberField(QStringLiteral("CLIENT_ID"), captions.id, "T", "B", false, 20)
           << memberField(QStringLiteral("CLIENT_NAME"), captions.name, "T", "B", false, 30)
           << memberField(QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("会员区域"), "", "", true, 20);
    for (const char *c : {"CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD"}) {
        const QString column = QLatin1String(c);
        const QString text = optionalCaption(captions, column);
        if (text.isEmpty())
            continue;
        // `phoneAlias` applies to the phone alone; relation and address keep alias B. A caller
        // whose statement has the phone in another place changes the alias without touching the
        // rest.
        const bool phone = column == QLatin1String("CLIENT_PHONE");
        fields << memberField(column, text, phone ? "BS" : "T", phone ? phoneAlias : "B", true, 20);
    }
    return captions;
}

// Takes the captions from the caller instead of reading the layout again, so they can be those
// AppendMemberColumns returned. The order of `optional` decides the order of the entries, and a
// name optionalCaption does not know adds none.
void AppendMemberFindEntries(qz::TFieldsDataArray &fields, const MemberCaptions &captions,
                             const QStringList &optional)
{
    fields << memberField(QStringLiteral("CLIENT_ID"), captions.id, "T", "B", false, 0)
           << memberField(QStringLiteral("CLIENT_NAME"), captions.name, "T", "B", false, 0);
    for (const QString &column : optional) {
        const QString text = optionalCaption(captions, column);
        if (text.isEmpty())
            continue;
        const bool phone = column == QLatin1String("CLIENT_PHONE");
        fields << memberField(column, text, phone ? "BS" : "T", phone ? "" : "B", false, 0);
    }
}

qz::TPrintFieldsArray PrintFieldsOf(const qz::TFieldsDataArray &fields, int count)
{
    qz::TPrintFieldsArray print;
    // Both bounds are needed: a count of 5 over 3 fields gives 3 print fields, and a count of zero
    // or less gives none. Hidden fields count too, since the choice goes by position.
    for (int i = 0; i < count && i < fields.size(); ++i)
        print.append({fields[i].FieldName, fields[i].DisplayName, QStringLiteral("D"), true, true});
    return print;
}

QList<QPair<QString, QString>> ExcelFieldsOf(const qz::TPrintFieldsArray &print)
{
    QList<QPair<QString, QString>> excel;
    for (const qz::TPrintFields &p : print)
        excel.append({p.FieldName, p.Caption});
    return excel;
}

void SetUpMemberManager(TQZManagerForm *manager, const MemberManagerSetup &setup)
{
    manager->GroupName = QStringLiteral("会员服务管理");
    manager->ProgramName = setup.program;
    manager->DBGrid1->LayoutFormName = setup.layoutForm;
    manager->DBGrid1->LayoutTableName = setup.layoutTable;
    manager->Query->SetStatusEditValue(setup.editableStatus);
    manager->Query->SetActiveStatus(true);
    manager->Query->SetCheckData(setup.checks);
}

QPushButton *AddMemberCardLink(TQZManagerForm *manager, const QString &caption, const QString &emptyMessage)
{
    return manager->AddLinkButton({caption, emptyMessage, {}, [manager](const TUserRights &) {
                                       // The layout query is opened on the first click and reused
                                       // while it stays active, because the card is handed this
                                       // query for its layout rows.
                                       if (!manager->QyClientFieldName->isActive())
                                           manager->QyClientFieldName->OpenData();
                                       ShowMemberCard(manager,
                                                      manager->Query->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text(),
                                                      manager->QyClientFieldName);
                                   }});
}

// The picker comes as a function so that it is asked for at the click and not when the button is
// made. It must hold a callable, as calling an empty std::function throws.
QPushButton *AddRemindersLink(TQZManagerForm *manager, std::function<TSelectEmployeeForm *()> employeePicker)
{
    return manager->AddLinkButton(
        {QStringLiteral("事务提醒资料"), {}, {}, [manager, employeePicker](const TUserRights &) {
             // The rights handed to the link are ignored: the reminders belong to another program,
             // so that program's rights are loaded for the current user at each click.
             TUserRights rights;
             manager->QZChild->LoadUserRights(QStringLiteral("会员服务管理"), QStringLiteral("事务提醒资料管理"),
                                              rights, qz::CurrentUserId);
             auto text = [manager](const char *c) { return manager->Query->fieldByName(QLatin1String(c))->text(); };
             if (const auto &open = memberOpeners().remindersOf)
                 open(manager, text("CLIENT_RECORD_ID"), text("CLIENT_ID"), text("CLIENT_NAME"), employeePicker(),
                      rights);
         }});
}

namespace {

bool rowShown(TQZDrillDownForm *list)
{
    // The active test comes first, so isEmpty is not asked of a closed query.
    return list->Query->isActive() && !list->Query->isEmpty();
}

// Expects rowShown to have been checked, as both callers do before they read the member.
QString rowMember(TQZDrillDownForm *list)
{
    return list->Query->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text();
}

} // namespace

void ShowRowMemberCard(TQZDrillDownForm *list, const QString &emptyMessage)
{
    if (!rowShown(list)) {
        qz::ShowWarningMessage(emptyMessage);
        return;
    }
    list->OpenMemberCard(rowMember(list));
}

// Unlike ShowRowMemberCard this gives no warning, so a click on an empty list simply has no
// effect.
void ShowRowMemberReminders(TQZDrillDownForm *list)
{
    if (rowShown(list))
        list->OpenMemberReminders(rowMember(list));
}

} // namespace records
