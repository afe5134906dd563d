/*
 * Manages the gifts given to members: lists them by region, adds and edits them in a dialog, marks
 * them as given and prints them. The constructor sets the joined SQL, the sort orders and two
 * update objects for the same Query, one for ordinary edits and one for status changes. FormCreate
 * builds one field array and gives it to query, grid and find dialog; FormShow then supplies the
 * insert and edit values before the base class shows the window. Later actions work on the current
 * row of Query.
 */
#include "care/TClientGiftForm.h"

#include "care/CardGifts.h"
#include "care/TSelectClientAwakeForm.h"
#include "care/TSelectClientGiftShowEditForm.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "records/RecordKind.h"
#include "records/StatsSupport.h"
#include "records/MemberOpeners.h"
#include "records/MemberRecordLists.h"
#include "shell/options/FindFilters.h"
#include "shell/options/Options.h"
#include "shell/pickers/FieldPickers.h"
#include "shell/pickers/TSelectClientPhoneForm.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

TClientGiftForm::TClientGiftForm(QWidget *owner) : TQZManagerForm(owner)
{
    setObjectName(QStringLiteral("ClientGiftForm"));
    setWindowTitle(QStringLiteral("会员礼品赠送管理窗口"));
    // Gifts are A and members are B, and the find fields, sort clauses and region tree depend on
    // these aliases. The inner join leaves out a gift whose member row does not exist. The text
    // ends inside the WHERE clause, so further conditions have to be joined with AND.
    BaseSql = QStringLiteral("SELECT B.CLIENT_REGION_ID,B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_RELATION_NAME,B.CLIENT_PHONE,"
                             "B.CLIENT_ADD,A.* FROM QZ_CLIENT_GIFT_TABLE A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = "
                             "B.CLIENT_RECORD_ID");
    // Compares the column with its own name as a text literal, so no row matches unless a record
    // ID is exactly that text.
    CancelCondition = QStringLiteral("A.CLIENT_RECORD_ID ='CLIENT_RECORD_ID'");
    CancelSortClause = QStringLiteral(" ORDER BY A.GIFT_DATE,A.GIFT_ID");
    // Each clause begins with a space because it is appended to finished SQL. Date and gift ID
    // follow the main column, so rows with the same name, number, value or points keep a steady
    // order.
    SortOptions = {{QStringLiteral("按赠送日期排序"), QStringLiteral(" ORDER BY A.GIFT_DATE,A.GIFT_ID")},
                   {QStringLiteral("按赠送编号排序"), QStringLiteral(" ORDER BY A.GIFT_ID,A.GIFT_DATE,A.GIFT_NAME")},
                   {QStringLiteral("按礼品名称排序"), QStringLiteral(" ORDER BY A.GIFT_NAME,A.GIFT_DATE,A.GIFT_ID")},
                   {QStringLiteral("按赠送数量排序"), QStringLiteral(" ORDER BY A.GIFT_NUMBER,A.GIFT_DATE,A.GIFT_ID")},
                   {QStringLiteral("按礼品价值排序"), QStringLiteral(" ORDER BY A.GIFT_MONEY,A.GIFT_DATE,A.GIFT_ID")},
                   {QStringLiteral("按消费积分排序"), QStringLiteral(" ORDER BY A.GIFT_INTEGRAL,A.GIFT_DATE,A.GIFT_ID")}};
    // The region ID belongs to the member table, hence alias B.
    UseRegionTree(QStringLiteral("B"));
    // The list follows the selected region also after a new find or sort.
    KeepTreeConditionOnReload = true;
    FindFormDialog->setCaption(QStringLiteral("会员礼品赠送资料"));

    // UpStatus is kept apart from UpdateSQL1 so that a status change can use its own statements.
    // Query starts with UpdateSQL1, and openDialog sets that one again before each use.
    UpStatus = new platform::UpdateSql(this);
    UpStatus->setObjectName(QStringLiteral("UpStatus"));
    care::SetupCardGiftUpdateSql(UpdateSQL1);
    care::SetupCardGiftStatusSql(UpStatus);
    Query->SetTableName(care::CardGiftKind().table);
    Query->setUpdateObject(UpdateSQL1);

    UseMemberQueries();
    // The server time is fetched again before an insert or edit begins, so a window left open for
    // hours does not work with an old time.
    auto refresh = [](platform::DataSet &) { shell::RefreshServerDateTime(); };
    Query->events().beforeEdit = refresh;
    Query->events().beforeInsert = refresh;

    records::MarkRowsWithStatus(DBGrid1, Query, care::kGiftNotGiven, this, 0xFFD2FF);
    // Only these two fields have a picker; the phone filter is given alias B because CLIENT_PHONE
    // comes from the member table.
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &field) {
        if (field == QLatin1String("GIFT_NAME")) {
            shell::PickGiftName(value, id);
        } else if (field == QLatin1String("CLIENT_PHONE")) {
            records::PickPhoneFilter(this, value, id, QStringLiteral("B"));
        }
    };

    // The lambda holds just the window pointer and is copied into the link handler below, so it
    // reads the row that is current at the click, not the one at construction.
    auto text = [this](const char *c) { return Query->fieldByName(QLatin1String(c))->text(); };
    SpeedButton1 = records::AddMemberCardLink(this, QStringLiteral("相关会员资料"), QStringLiteral("没有会员礼品记录"));
    // The handler ignores the rights passed to it and loads those of the reminder program instead,
    // because the opened form works on reminders. The form lives on the stack and is gone once its
    // dialog closes.
    SpeedButton2 = AddLinkButton({QStringLiteral("事务提醒资料"), {}, {}, [this, text](const TUserRights &) {
                                      TSelectClientAwakeForm form(this);
                                      form.EmployeePicker = employeePicker();
                                      form.ClientRecordID = text("CLIENT_RECORD_ID");
                                      form.ClientName = text("CLIENT_NAME");
                                      form.ClientID = text("CLIENT_ID");
                                      QZChild->LoadUserRights(QStringLiteral("会员服务管理"),
                                                              QStringLiteral("事务提醒资料管理"), form.Rights,
                                                              qz::CurrentUserId);
                                      platform::DialogPresenter::current().execDialog(&form);
                                  }});
}

TClientGiftForm::~TClientGiftForm() = default;

TSelectEmployeeForm *TClientGiftForm::employeePicker()
{
    return m_employeePicker.get();
}

TSelectClientRegionForm *TClientGiftForm::regionPicker()
{
    return m_regionPicker.get();
}

// Builds the one field array shared by query, grid, find dialog and print. Columns that can be
// searched name alias A here, since an unqualified name could be ambiguous in the joined SQL. The
// order of the appended groups is the order of the array.
void TClientGiftForm::buildColumns()
{
    m_fields = qz::newFieldsDataArray();
    auto &f = *m_fields;
    f << *records::FieldsOf({{.field = "STATUS", .caption = "状态", .find = "B", .required = true, .footer = "合计",
                              .choices = "未赠送;已赠送", .alias = "A"},
                             {.field = "GIFT_ID", .caption = "赠送编号", .find = "T", .required = true, .footer = "@Count",
                              .alias = "A"},
                             {.field = "GIFT_DATE", .caption = "赠送日期", .type = "D", .find = "D", .required = true,
                              .alias = "A"}});
    const records::MemberCaptions captions = records::AppendMemberColumns(f);
    // The captions for relation, phone and address come from the member columns just added and are
    // stored globally, so other windows see them too.
    qz::ClientRelationCaption = captions.relation;
    qz::ClientPhoneCaption = captions.phone;
    qz::ClientAddressCaption = captions.address;
    f << *records::FieldsOf({{.field = "GIFT_NAME", .caption = "礼品名称", .find = "DT", .required = true, .alias = "A"},
                             {.field = "GIFT_PRICE", .caption = "礼品单价", .type = "N", .find = "T", .alias = "A"},
                             {.field = "GIFT_NUMBER", .caption = "赠送数量", .type = "N", .hidden = true, .footer = "@Sum"},
                             {.field = "GIFT_MONEY", .caption = "礼品价值", .type = "N", .find = "T", .width = 21,
                              .footer = "@Sum", .moneyDigits = 12, .alias = "A"},
                             {.field = "GIFT_INTEGRAL", .caption = "消费积分", .type = "N", .find = "T", .footer = "@Sum",
                              .alias = "A"}});
    f << *records::FieldsOf(records::MemberNoteAndStampColumns());
    // The count is taken before the hidden record ID is appended, which keeps that column out of
    // the print fields: with 20 fields so far, printable is 20 and the ID sits at index 20, just
    // past the end.
    const int printable = f.size();
    f << *records::FieldsOf({{.field = "CLIENT_RECORD_ID", .caption = "CLIENT_RECORD_ID", .hidden = true}});
    m_printFields = records::PrintFieldsOf(f, printable);
}

void TClientGiftForm::FormCreate()
{
    TQZManagerForm::FormCreate();
    records::SetUpMemberManager(this, {.program = QStringLiteral("会员礼品赠送管理"),
                                       .layoutForm = QStringLiteral("ClientGiftForm"),
                                       .layoutTable = QStringLiteral("SYS_CLIENT_GIFT_TABLE"),
                                       .editableStatus = care::kGiftNotGiven, .checks = care::CardGiftKind().checks()});
    // The option is read once per window; both CardGiftInserts calls and the dialog use this
    // stored value, so a change made elsewhere does not reach a window that is already created.
    AutoGiftId = shell::GetOptionFlag(care::kGiftIdOption);
    // Must come before the three calls below, which all receive the array created here.
    buildColumns();
    Query->SetFieldsData(m_fields);
    DBGrid1->SetGridFieldsData(m_fields);
    FindFormDialog->SetFindFields(m_fields);
    QyClientRegion->OpenData();
}

void TClientGiftForm::FormShow()
{
    // Query receives these pointers once. openDialog later refills the insert array in place
    // instead of replacing it, so the pointer must stay the same.
    m_inserts = qz::newInsertDataArray();
    m_edits = qz::newEditDataArray();
    *m_inserts = care::CardGiftInserts(AutoGiftId);
    *m_edits = records::EditStamps();
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);
    SetupWindowQuery(QyClientRegion);
    TQZManagerForm::FormShow();
}

// Serves both adding and editing. The pickers are requested first so that they exist when made()
// is called, and the update object is reset to the ordinary one in case a status change left the
// other in place.
void TClientGiftForm::openDialog()
{
    Query->setUpdateObject(UpdateSQL1);
    regionPicker();
    employeePicker();
    button_edit->setEnabled(false);
    const auto enable = qScopeGuard([this] { button_edit->setEnabled(Rights.Add); });
    // The generated values take the date of the moment the dialog adds.
    *m_inserts = care::CardGiftInserts(AutoGiftId);
    TSelectClientGiftShowEditForm dialog(this);
    dialog.GiftQuery = Query;
    dialog.Rights = Rights;
    dialog.NormalUpdateObject = UpdateSQL1;
    dialog.StatusUpdateObject = UpStatus;
    dialog.AutoGiftId = AutoGiftId;
    dialog.ClientFieldQuery = QyClientFieldName;
    dialog.RegionLookupQuery = QyClientRegion;
    dialog.RegionPicker = m_regionPicker.made();
    // When adding to an empty list there is no row to read, so the labels keep their initial text.
    if (Query->isActive() && !Query->isEmpty()) {
        dialog.LabelClientId->setText(Query->fieldByName(QStringLiteral("CLIENT_ID"))->text());
        dialog.LabelClientName->setText(Query->fieldByName(QStringLiteral("CLIENT_NAME"))->text());
    }
    platform::DialogPresenter::current().execDialog(&dialog);
    // An insert or edit still open when the dialog closes is cancelled, so no half-entered row
    // stays behind in the grid.
    if (Query->isActive() && Query->isEditing())
        Query->CancelData();
}

void TClientGiftForm::button_addClick() { openDialog(); }

// Unlike adding, editing needs a current row, so a closed or empty query does nothing.
void TClientGiftForm::button_editClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    openDialog();
}

void TClientGiftForm::button_checkClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    // Both update objects are passed because the call concerns the status, while Query normally
    // works with UpdateSQL1.
    care::GiveCardGift(Query, UpStatus, UpdateSQL1, QString(), nullptr, true, true);
}

void TClientGiftForm::button_printClick()
{
    // The master and detail links both name this window's Query, using the object name set in the
    // constructor. The Excel columns are derived from the print fields, so the two outputs follow
    // the same column list.
    PrintTemplate({.Caption = QStringLiteral("设置会员礼品赠送资料报表(报表模版)"), .Index = QStringLiteral("ClientGiftForm"),
                   .DataSetLink = QStringLiteral("M,ClientGiftForm.Query"),
                   .DetailLink = QStringLiteral("D,ClientGiftForm.Query"),
                   .ReportName = QStringLiteral("会员礼品赠送资料报表"), .PrintFields = m_printFields,
                   .ExcelFields = records::ExcelFieldsOf(m_printFields)});
}
