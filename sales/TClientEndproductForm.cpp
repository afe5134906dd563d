/*
 * Manages product sales, each shown together with its member, and leads from a sale to its
 * payments, accessories, documents and reminders. The constructor sets up the statement, the
 * orders, the update objects and the links; FormShow then reads the user's rights and builds the
 * columns from them, which the print and Excel lists depend on. The sale dialog, the payments and
 * the verification work on the same Query as the grid, and the update object set on it decides how
 * a post is written. UpdateSQL1 is the normal one, so whoever exchanges it has to put it back.
 */
#include "sales/TClientEndproductForm.h"
#include "records/StatsSupport.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZEdits.h"
#include "records/MemberOpeners.h"
#include "records/MemberRecordLists.h"
#include "shell/options/Options.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TSelectItemEditForm.h"
#include "products/TSelectTypeForm.h"
#include "sales/SaleDocuments.h"
#include "sales/SaleRecord.h"
#include "sales/SaleVerify.h"
#include "sales/TSaleEditPanel.h"
#include "sales/TSelectClientSellMneyEditForm.h"
#include "sales/TSelectEndproductAdjunctForm.h"
#include "sales/TShowClientEndproductNameEditForm.h"
#include "shell/options/FindFilters.h"
#include "shell/pickers/FindPickers.h"
#include "shell/pickers/TSelectClientPhoneForm.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

const QString kEmptyPayments = QStringLiteral("没有会员购买的产品记录，不能有产品销售收款记录");

// These three columns show what a product cost and what was earned on it. The amounts the member
// pays are not among them and stay visible without the money right.
bool isMoneyColumn(const QString &field)
{
    return field == QLatin1String("ENDPRODUCT_COST_PRICE") || field == QLatin1String("ENDPRODUCT_COST_MONEY") ||
           field == QLatin1String("ENDPRODUCT_GAIN_MONEY");
}

} // namespace

TClientEndproductForm::TClientEndproductForm(QWidget *owner) : TQZManagerForm(owner)
{
    setObjectName(QStringLiteral("ClientEndproductForm"));
    setWindowTitle(QStringLiteral("产品销售资料管理窗口"));
    // With a cost price of 30, a quantity of 2 and a real amount of 100, the cost is 60 and the
    // gain 40. If the cost price is NULL the cost is 0 and the gain the full 100. The WHERE is
    // already there for the join, so further conditions have to be added with AND.
    BaseSql = QStringLiteral("SELECT B.CLIENT_REGION_ID,B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_RELATION_NAME,B.CLIENT_PHONE,"
                             "B.CLIENT_ADD,A.*,"
                             "IFNULL(A.ENDPRODUCT_COST_PRICE,0)*IFNULL(A.ENDPRODUCT_SELL_NUMBER,0) AS "
                             "ENDPRODUCT_COST_MONEY,"
                             "IFNULL(A.ENDPRODUCT_REAL_MONEY,0)-IFNULL(A.ENDPRODUCT_COST_PRICE,0)*"
                             "IFNULL(A.ENDPRODUCT_SELL_NUMBER,0) AS ENDPRODUCT_GAIN_MONEY"
                             " FROM QZ_CLIENT_BUY_TABLE A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = "
                             "B.CLIENT_RECORD_ID");
    // Compares the id with its own column name as text, which matches only a record with exactly
    // that id. A cancelled opening thus gives the columns without ordinary rows.
    CancelCondition = QStringLiteral("SELL_RECORD_ID ='SELL_RECORD_ID'");
    CancelSortClause = QStringLiteral(" ORDER BY SELL_ID");
    // All orders are ascending, so the smallest amount comes first. The further columns settle
    // ties: sales with the same discount, for example, are listed by date.
    SortOptions = {
        {QStringLiteral("按销售日期排序"), QStringLiteral(" ORDER BY A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY")},
        {QStringLiteral("按单据编号排序"), QStringLiteral(" ORDER BY A.SELL_ID,A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY")},
        {QStringLiteral("按优惠金额排序"), QStringLiteral(" ORDER BY A.ENDPRODUCT_KICKBACK_MONEY,A.SELL_DATE")},
        {QStringLiteral("按实售金额排序"), QStringLiteral(" ORDER BY A.ENDPRODUCT_REAL_MONEY,A.SELL_DATE")},
        {QStringLiteral("按未付金额排序"), QStringLiteral(" ORDER BY A.ENDPRODUCT_OWE_MONEY,A.SELL_DATE")},
        {QStringLiteral("按已付金额排序"), QStringLiteral(" ORDER BY A.ENDPRODUCT_PAY_MONEY,A.SELL_DATE")}};
    SortDefaultClause = QStringLiteral(" ORDER BY A.SELL_DATE,A.SELL_ID");
    UseRegionTree(QStringLiteral("B"));
    FindFormDialog->setCaption(QStringLiteral("产品销售资料"));

    // Gives two more update objects beside UpdateSQL1: UpStatus goes to the verification, UpMoney
    // is used while the payments are open.
    const sales::SaleUpdateObjects updates = sales::MakeSaleUpdateObjects(this, UpdateSQL1, false);
    UpStatus = updates.status;
    UpMoney = updates.money;
    Query->SetTableName(sales::kSaleTable);
    Query->setUpdateObject(UpdateSQL1);

    UseMemberQueries();
    QyEndProductType = sales::AddProductTypeLookup(this, Query);
    // Cost and gain come with the rows (an empty operand counts 0, nothing is
    // rounded), so that their footers are summed by the database like the
    // others; a saved row gets them anew.
    Query->events().beforePost = [](platform::DataSet &sale) {
        // The database works these two out only when rows are read, so after an edit they would
        // still show the old figures. A cost price of 12.5, a quantity of 4 and a real amount of
        // 60 give a cost of 50 and a gain of 10.
        const double cost = qz::MoneyToFloat(sale.fieldByName(QStringLiteral("ENDPRODUCT_COST_PRICE"))->text()) *
                            qz::MoneyToFloat(sale.fieldByName(QStringLiteral("ENDPRODUCT_SELL_NUMBER"))->text());
        // findField is used so that a data set without this column can still be posted; the same
        // goes for the gain below.
        if (platform::Field *f = sale.findField(QStringLiteral("ENDPRODUCT_COST_MONEY")))
            f->setValue(cost);
        if (platform::Field *f = sale.findField(QStringLiteral("ENDPRODUCT_GAIN_MONEY")))
            f->setValue(qz::MoneyToFloat(sale.fieldByName(QStringLiteral("ENDPRODUCT_REAL_MONEY"))->text()) - cost);
    };
    // The server time is fetched when an edit or insert begins, not when the row is posted.
    auto refresh = [](platform::DataSet &) { shell::RefreshServerDateTime(); };
    Query->events().beforeEdit = refresh;
    Query->events().beforeInsert = refresh;
    TSaleEditPanel::InstallDeleteCascade(Query);

    records::ColourRows(DBGrid1, this,
                        [this](int row) { return sales::SaleRowColour(*Query, row, QColor(255, 210, 255)); });

    // Answers the find dialog for the fields that have a picker; for others the arguments stay as
    // they are. The alias has to fit the statement: the product type belongs to the sale, A, and
    // the phone to the member, B.
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &field) {
        if (field == QLatin1String("ENDPRODUCT_TYPE_NAME")) {
            TSelectEndproductTypeForm *picker = typePicker();
            shell::PickEndproductTypeCondition(picker, &picker->TypeID, &picker->TypeName, value, id,
                                               QStringLiteral("A"));
        } else if (field == QLatin1String("ENDPRODUCT_NAME")) {
            TSelectEndproductEditForm *picker = sales::SharedEndproductPicker();
            shell::PickEndproductName(picker, picker->Query, value, id);
        } else if (field == QLatin1String("SELL_EMPLOYEE_NAME")) {
            shell::PickEmployeeName(employeePicker(), value, id);
        } else if (field == QLatin1String("CLIENT_PHONE")) {
            records::PickPhoneFilter(this, value, id, QStringLiteral("B"));
        }
    };

    SpeedButton1 = records::AddMemberCardLink(this, QStringLiteral("相关客户资料"), QStringLiteral("没有产品销售记录"));
    SpeedButton4 = AddLinkButton({QStringLiteral("相关电子文档资料"), sales::kNoSaleForDocuments, {},
                                  [this](const TUserRights &) {
                                      // The fields are read when the link is used, so the
                                      // documents are those of the sale that is current then.
                                      auto text = [this](const char *c) { return Query->fieldByName(QLatin1String(c))->text(); };
                                      sales::ShowSaleDocuments(this, text("CLIENT_ID"), text("CLIENT_NAME"),
                                                               text("ENDPRODUCT_NAME"), text("SELL_RECORD_ID"),
                                                               Rights.Edit);
                                  }});
    // The picker is passed as a function, so it is not requested until the reminders ask for it.
    SpeedButton6 = records::AddRemindersLink(this, [this] { return employeePicker(); });
    SpeedButton2 = AddLinkButton({QStringLiteral("收款记录"), kEmptyPayments, QStringLiteral("会员付款资料管理"),
                                  [this](const TUserRights &) { openPayments(); }});
    SpeedButton3 = AddLinkButton({QStringLiteral("配件资料"), {}, {}, [this](const TUserRights &) { openAdjuncts(); },
                                  true});
}

TClientEndproductForm::~TClientEndproductForm()
{
    // The payment dialog is created without a parent, so Qt does not delete it with this window.
    // If it was never opened the pointer is null and the delete does nothing.
    delete PaymentDialog;
}

// The find dialog, the reminders, the sale dialog and the payments all get their employee picker
// from here and so share one.
TSelectEmployeeForm *TClientEndproductForm::employeePicker()
{
    return m_employeePicker.get();
}

TSelectEndproductTypeForm *TClientEndproductForm::typePicker()
{
    return m_typePicker.get();
}

TSelectClientRegionForm *TClientEndproductForm::regionPicker()
{
    return m_regionPicker.get();
}

// Fills m_fields, the one list given to the query, the grid and the find dialog, and derives
// m_printFields from it. Rights must be loaded before the call, as Rights.Currency decides which
// columns remain.
void TClientEndproductForm::buildColumns()
{
    const bool money = Rights.Currency;
    m_fields = qz::newFieldsDataArray();
    auto &f = *m_fields;
    f << *records::FieldsOf({{.field = "STATUS", .caption = "状态", .find = "B", .footer = "合计:",
                             .choices = "已审核;未审核", .alias = "A"},
                            {.field = "SELL_DATE", .caption = "销售日期", .type = "D", .find = "D", .required = true,
                             .footer = "@Count", .alias = "A"}});
    records::AppendMemberColumns(f, "");
    f << *records::FieldsOf(
        {{.field = "ENDPRODUCT_TYPE_NAME", .caption = "产品类别", .find = "BS"},
         {.field = "ENDPRODUCT_NAME", .caption = "产品名称", .find = "DT", .required = true, .alias = "A"},
         {.field = "ENDPRODUCT_SELL_NUMBER", .caption = "产品数量", .type = "N", .find = "T", .required = true,
          .footer = "@Sum", .alias = "A"},
         {.field = "ENDPRODUCT_COST_PRICE", .caption = "成本价格", .type = "N", .alias = "A"},
         {.field = "ENDPRODUCT_SELL_PRICE", .caption = "销售价格", .type = "N", .find = "T", .alias = "A"},
         {.field = "ENDPRODUCT_SELL_MONEY", .caption = "产品金额", .type = "N", .find = "T", .width = 21,
          .footer = "@Sum", .moneyDigits = 12, .alias = "A"},
         {.field = "ENDPRODUCT_KICKBACK_PER", .caption = "优惠扣率", .type = "N", .find = "T", .alias = "A"},
         {.field = "ENDPRODUCT_KICKBACK_MONEY", .caption = "优惠金额", .type = "N", .find = "T", .width = 21,
          .footer = "@Sum", .moneyDigits = 12, .alias = "A"},
         {.field = "ENDPRODUCT_REAL_MONEY", .caption = "实售金额", .type = "N", .find = "T", .width = 21,
          .footer = "@Sum", .moneyDigits = 12, .alias = "A"},
         {.field = "ENDPRODUCT_PAY_MONEY", .caption = "已付金额", .type = "N", .find = "T", .width = 21,
          .footer = "@Sum", .moneyDigits = 12, .alias = "A"},
         {.field = "ENDPRODUCT_OWE_MONEY", .caption = "未付金额", .type = "N", .find = "T", .width = 21,
          .footer = "@Sum", .moneyDigits = 12, .alias = "A"},
         {.field = "ENDPRODUCT_COST_MONEY", .caption = "成本金额", .type = "N", .width = 21, .footer = "@Sum",
          .moneyDigits = 12},
         {.field = "ENDPRODUCT_GAIN_MONEY", .caption = "销售利润", .type = "N", .width = 21, .footer = "@Sum",
          .moneyDigits = 12},
         {.field = "ENDPRODUCT_SERIAL_ID", .caption = "产品序号", .find = "T", .alias = "A"},
         {.field = "ENDPRODUCT_INTEGRAL", .caption = "会员积分", .find = "T", .footer = "@Sum", .alias = "A"},
         {.field = "SELL_ID", .caption = "单据编号", .find = "T", .alias = "A"},
         {.field = "SELL_EMPLOYEE_NAME", .caption = "销售人员", .find = "DT", .alias = "A"}});
    f << *records::FieldsOf(records::MemberNoteAndStampColumns());
    // The keys are hidden from the user, but openPayments reads CLIENT_RECORD_ID and
    // SELL_RECORD_ID from the current row, and the documents and accessories need the sale's id
    // too.
    f << *records::FieldsOf({{.field = "CLIENT_RECORD_ID", .caption = "CLIENT_RECORD_ID", .hidden = true},
                            {.field = "SELL_RECORD_ID", .caption = "记录编号", .required = true, .hidden = true},
                            {.field = "ENDPRODUCT_TYPE_ID", .caption = "ENDPRODUCT_TYPE_ID", .required = true,
                             .hidden = true}});
    // Without the money right the money columns are not part of the grid at all.
    if (!money)
        for (qz::TFieldsData &d : f)
            if (isMoneyColumn(d.FieldName)) {
                d.Visible = false;
                d.DisplayWidth = -1;
            }

    // The list is emptied first, since FormShow builds the columns anew and would otherwise double
    // them.
    m_printFields.clear();
    for (const qz::TFieldsData &d : f) {
        // Cost and gain are left out of the template's fields for every user; ExcelColumns adds
        // them for those with the money right.
        if (d.FieldName == QLatin1String("ENDPRODUCT_COST_MONEY") || d.FieldName == QLatin1String("ENDPRODUCT_GAIN_MONEY"))
            continue;
        if (d.FieldName == QLatin1String("CLIENT_RECORD_ID") || d.FieldName == QLatin1String("SELL_RECORD_ID") ||
            d.FieldName == QLatin1String("ENDPRODUCT_TYPE_ID"))
            continue;
        // A cost price that the grid hides must not come out in the print or in Excel either.
        if (!money && d.FieldName == QLatin1String("ENDPRODUCT_COST_PRICE"))
            continue;
        m_printFields.append({d.FieldName, d.DisplayName, QStringLiteral("D"), true, true});
    }
}

// Takes the print columns in their order and puts cost and gain directly after the unpaid amount.
// The sheet then runs unpaid amount, cost, gain, serial number, as the grid does by default.
QList<QPair<QString, QString>> TClientEndproductForm::ExcelColumns() const
{
    QList<QPair<QString, QString>> excel;
    for (const qz::TPrintFields &p : m_printFields) {
        excel.append({p.FieldName, p.Caption});
        if (Rights.Currency && p.FieldName == QLatin1String("ENDPRODUCT_OWE_MONEY")) {
            excel.append({QStringLiteral("ENDPRODUCT_COST_MONEY"), QStringLiteral("成本金额")});
            excel.append({QStringLiteral("ENDPRODUCT_GAIN_MONEY"), QStringLiteral("销售利润")});
        }
    }
    return excel;
}

// The base form is set up first, then the member manager's settings are laid over it.
void TClientEndproductForm::FormCreate()
{
    TQZManagerForm::FormCreate();
    records::SetUpMemberManager(this, {.program = QStringLiteral("产品销售资料管理"),
                                       .layoutForm = QStringLiteral("ClientEndproductForm"),
                                       .layoutTable = QStringLiteral("SYS_CLIENT_ENDPRODUCT_TABLE"),
                                       .editableStatus = sales::kUnverified, .checks = sales::SaleWindowChecks()});
    // The region and product type lists are opened here; the sale rows look up their type name in
    // QyEndProductType.
    QyClientRegion->OpenData();
    QyEndProductType->open();
}

void TClientEndproductForm::FormShow()
{
    // The rights decide the money columns, so they are read before the columns are built.
    QZChild->LoadUserRights(QStringLiteral("会员服务管理"), QStringLiteral("产品销售资料管理"), Rights,
                            qz::CurrentUserId);
    buildColumns();
    // Query, grid and find dialog get the same list, so a column has the same caption and
    // visibility settings in each of them.
    Query->SetFieldsData(m_fields);
    DBGrid1->SetGridFieldsData(m_fields);
    FindFormDialog->SetFindFields(m_fields);
    Query->SetInsertData(sales::SaleInserts(QStringLiteral("S")));
    Query->SetEditData(sales::SaleEdits());
    SetupWindowQuery(QyClientRegion);
    // Called last, so that the base form finds the columns, the insert and edit data and the
    // region query already in place.
    TQZManagerForm::FormShow();
}

// Serves both adding and editing. With add set, the dialog is told to start a new sale when it
// shows, with member as the preset values; for an edit the list is empty and the current row is
// used.
void TClientEndproductForm::openSaleDialog(bool add, const QStringList &member)
{
    // These calls make sure that the three pickers exist, since made() below is used to hand over
    // what is already there.
    employeePicker();
    typePicker();
    regionPicker();
    TShowClientEndproductNameEditForm dialog(this);
    dialog.EmployeePicker = m_employeePicker.made();
    dialog.EndproductTypePicker = m_typePicker.made();
    dialog.RegionPicker = m_regionPicker.made();
    dialog.ClientFieldQuery = QyClientFieldName;
    dialog.RegionLookupQuery = QyClientRegion;
    dialog.Rights = Rights;
    // The dialog gets the window's own Query, not a copy, so a saved sale is in the grid's data at
    // once.
    dialog.SaleDataSet = Query;
    dialog.AddOnShow = add;
    dialog.PresetClient = member;
    dialog.StatusUpdateSQL = UpStatus;
    dialog.FullUpdateSQL = UpdateSQL1;
    dialog.MoneyUpdateSQL = UpMoney;
    // Makes sure the dialog starts with the full update, whatever was set on Query before.
    Query->setUpdateObject(UpdateSQL1);
    platform::DialogPresenter::current().execDialog(&dialog);
    // If the dialog closes with the row still being edited or inserted, the entry is dropped here.
    // Otherwise the unfinished row would stay open in the grid's data.
    if (Query->isActive() && Query->isEditing())
        Query->CancelData();
}

void TClientEndproductForm::button_addClick()
{
    // The button is off while the lookup and the dialog are open, so a second click cannot start
    // another sale. The guard below enables it again on each way out, an exception included, but
    // only for a user who may add.
    button_add->setEnabled(false);
    const auto enable = qScopeGuard([this] { button_add->setEnabled(Rights.Add); });
    // A cancelled lookup still opens the dialog, with no member.
    records::MemberValues member;
    // The lookup is a function set elsewhere and may be empty, so it is tested before the call.
    // Without it, or after a cancel, the member becomes eight empty texts.
    const auto &find = records::memberOpeners().find;
    if (!find || !find(this, qz::ClientIdCaption + QStringLiteral("或") + qz::ClientNameCaption + QStringLiteral("输入窗口"),
                       member))
        member = QStringList(8, QString());
    openSaleDialog(true, member);
}

void TClientEndproductForm::button_editClick()
{
    // An edit needs a current sale; adding has no such test, as it also works on an empty list.
    if (!Query->isActive() || Query->isEmpty())
        return;
    button_edit->setEnabled(false);
    const auto enable = qScopeGuard([this] { button_edit->setEnabled(Rights.Add); });
    openSaleDialog(false, {});
}

// The accessory and other follow-up work of a deletion hangs on the cascade installed on Query in
// the constructor.
void TClientEndproductForm::button_deleteClick() { TSaleEditPanel::DeleteSale(Query); }

void TClientEndproductForm::button_checkClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    // The routine gets both objects: UpStatus for writing the status, and UpdateSQL1, the one
    // Query uses otherwise.
    sales::VerifySale(Query, UpStatus, UpdateSQL1);
}

// Opens the payments of the current sale. The dialog is made at the first use and kept, so each
// field has to be set again at every call; one left out would still hold the value of the sale
// opened before.
void TClientEndproductForm::openPayments()
{
    if (!PaymentDialog)
        PaymentDialog = new TSelectClientSellMneyEditForm;
    // The amounts pass through a number, so the dialog gets them in one text form, whatever way
    // the field shows them.
    auto amount = [this](const char *field) {
        return qz::FloatToText(qz::MoneyToFloat(Query->fieldByName(QLatin1String(field))->text()));
    };
    PaymentDialog->ClientID = Query->fieldByName(QStringLiteral("CLIENT_ID"))->text();
    PaymentDialog->ClientName = Query->fieldByName(QStringLiteral("CLIENT_NAME"))->text();
    PaymentDialog->ClientRecordID = Query->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text();
    PaymentDialog->SellRecordID = Query->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text();
    PaymentDialog->RealMoneyText = amount("ENDPRODUCT_REAL_MONEY");
    PaymentDialog->PaidMoneyText = amount("ENDPRODUCT_PAY_MONEY");
    PaymentDialog->OweMoneyText = amount("ENDPRODUCT_OWE_MONEY");
    PaymentDialog->EmployeePicker = employeePicker();
    PaymentDialog->SaleQuery = Query;
    PaymentDialog->ClientQuery = nullptr;
    // Has to come after the ids are set, since the sale to load is known to the dialog only
    // through them.
    PaymentDialog->LoadSalePayments();
    // While the dialog is open, a post on Query writes through UpMoney. The guard puts UpdateSQL1
    // back even if the dialog throws; without it a later post would still go through the money
    // update.
    Query->setUpdateObject(UpMoney);
    const auto restore = qScopeGuard([this] { Query->setUpdateObject(UpdateSQL1); });
    platform::DialogPresenter::current().execDialog(PaymentDialog);
}

// The accessory window is a local object, made anew for each call and gone when the method
// returns, so nothing is carried over from one sale to the next.
void TClientEndproductForm::openAdjuncts()
{
    TSelectEndproductAdjunctForm lines(this);
    lines.Rights = Rights;
    lines.SellRecordID = Query->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text();
    lines.EndproductName = Query->fieldByName(QStringLiteral("ENDPRODUCT_NAME"))->text();
    // Ties the lines to the sale list as their master. This and the sale's id are set before
    // OpenSaleAdjuncts loads the lines.
    lines.Query->SetQyMaster(Query);
    lines.SaleDataSet = Query;
    lines.MasterPrintLink = QStringLiteral("M,ClientEndproductForm.Query");
    lines.OpenSaleAdjuncts();
    platform::DialogPresenter::current().execDialog(&lines);
}

// Both column lists go back to buildColumns, so they follow the rights read at the last FormShow.
// The template gets m_printFields without cost and gain; Excel gets the longer list.
void TClientEndproductForm::button_printClick()
{
    PrintTemplate({.Caption = QStringLiteral("设置产品销售资料报表(报表模版)"), .Index = QStringLiteral("ClientEndproductForm"),
                   .ReportName = QStringLiteral("产品销售资料报表"), .PrintFields = m_printFields,
                   .ExcelFields = ExcelColumns()});
}
