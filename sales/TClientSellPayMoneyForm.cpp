/*
 * Shows single payments with their members in a grid and lets the user edit, verify and print
 * them. One column list, made in buildColumns, drives the SELECT text, the grid, the find dialog
 * and the print fields, so these stay in step. Query is shared state: the links read its current
 * row, and the edit dialog and the verify step work directly on it. Two update objects go with it,
 * UpdateSQL1 for the full record and UpStatus for the status. FormCreate must run before FormShow,
 * and within it the columns must exist before the SELECT is put together.
 */
#include "sales/TClientSellPayMoneyForm.h"
#include "records/StatsSupport.h"

#include "core/Color.h"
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
#include "records/MemberOpeners.h"
#include "records/MemberRecordLists.h"
#include "sales/SaleDocuments.h"
#include "sales/SalePayments.h"
#include "sales/SaleRecord.h"
#include "sales/TSelectClientMneyShowEditForm.h"
#include "sales/TShowClientEndproductNameForm.h"
#include "shell/options/FindFilters.h"
#include "shell/pickers/FieldPickers.h"
#include "shell/pickers/FindPickers.h"
#include "shell/pickers/TSelectClientPhoneForm.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

// Sets up what does not depend on the column list: texts, sort choices, update statements, find
// pickers and links. The lambdas made here run later, on a click or in the find dialog, and so see
// the row that is current then.
TClientSellPayMoneyForm::TClientSellPayMoneyForm(QWidget *owner) : TQZManagerForm(owner)
{
    setObjectName(QStringLiteral("ClientSellPayMoneyForm"));
    setWindowTitle(QStringLiteral("会员付款资料管理窗口"));
    CancelCondition = QStringLiteral("PAY_RECORD_ID ='PAY_RECORD_ID'");
    CancelSortClause = QStringLiteral(" ORDER BY PAY_MONEY_DATE");
    // Each choice uses further columns to settle ties: by amount, two payments of 200.00 come in
    // date order, and on the same date by receipt number. The A. prefix must match the alias in
    // BaseSql.
    SortOptions = {
        {QStringLiteral("按付款日期排序"), QStringLiteral(" ORDER BY A.PAY_MONEY_DATE,A.PAY_MONEY_NUMBER,A.PAY_MONEY_ID")},
        {QStringLiteral("按票据编号排序"), QStringLiteral(" ORDER BY A.PAY_MONEY_ID,A.PAY_MONEY_DATE,A.PAY_MONEY_NUMBER")},
        {QStringLiteral("按付款金额排序"), QStringLiteral(" ORDER BY A.PAY_MONEY_NUMBER,A.PAY_MONEY_DATE,A.PAY_MONEY_ID")},
        {QStringLiteral("按经办人员排序"),
         QStringLiteral(" ORDER BY A.PAY_EMPLOYEE_NAME,A.PAY_MONEY_DATE,A.PAY_MONEY_NUMBER")}};
    // Alias B is the member table in BaseSql, which FormCreate builds later; the two have to
    // agree.
    UseRegionTree(QStringLiteral("B"));
    FindFormDialog->setCaption(QStringLiteral("客户付款资料"));
    button_add->setVisible(false);

    // The full statements are filled in before UpdateSQL1 becomes the query's update object below.
    // UpStatus is only prepared here and goes to the dialog and to VerifyPayment when needed.
    sales::SetupPaymentFullSql(UpdateSQL1, false);
    UpStatus = sales::MakePaymentStatusSql(this);
    Query->SetTableName(sales::kPayTable);
    Query->setUpdateObject(UpdateSQL1);

    UseMemberQueries();

    records::MarkRowsWithStatus(DBGrid1, Query, sales::kUnverified, this, 0xFFD2FF);
    // Value and id are filled in by the picker through references, and a field without a branch
    // leaves them unchanged. The three names match columns of the list that also serves as the
    // find fields.
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &field) {
        if (field == QLatin1String("PAY_EMPLOYEE_NAME")) {
            shell::PickEmployeeName(employeePicker(), value, id);
        } else if (field == QLatin1String("PAY_MONEY_NAME")) {
            shell::PickPayMoneyName(value, id);
        } else if (field == QLatin1String("CLIENT_PHONE")) {
            records::PickPhoneFilter(this, value, id, QStringLiteral("B"));
        }
    };

    // Holds only the window pointer and looks the column up at each call. The link handlers keep
    // their own copy, so they still work after the constructor has returned.
    auto text = [this](const char *column) { return Query->fieldByName(QLatin1String(column))->text(); };
    SpeedButton1 = records::AddMemberCardLink(this, QStringLiteral("相关会员资料"), QStringLiteral("没有产品销售收款记录"));
    // SELL_RECORD_ID is a hidden column of the list; it is selected so that a payment can lead
    // back to its sale.
    SpeedButton2 = AddLinkButton({QStringLiteral("相关产品销售资料"), {}, {},
                                  [this, text](const TUserRights &) {
                                      sales::ShowSaleCard(this, text("CLIENT_ID"), text("CLIENT_NAME"),
                                                          text("SELL_RECORD_ID"), employeePicker(), Rights);
                                  },
                                  true});
    SpeedButton3 = AddLinkButton({QStringLiteral("相关电子文档资料"), sales::kNoSaleForDocuments, {},
                                  [this, text](const TUserRights &) {
                                      // Kept in a local because the sale number is needed twice,
                                      // to look up the product name and to choose the documents,
                                      // and both must mean the same row.
                                      const QString sale = text("SELL_RECORD_ID");
                                      sales::ShowSaleDocuments(this, text("CLIENT_ID"), text("CLIENT_NAME"),
                                                               sales::SaleProductName(sale), sale,
                                                               Rights.Edit);
                                  }});
    // The picker is passed as a function, so it is not asked for while the constructor is still
    // running.
    SpeedButton4 = records::AddRemindersLink(this, [this] { return employeePicker(); });
}

TClientSellPayMoneyForm::~TClientSellPayMoneyForm() = default;

TSelectEmployeeForm *TClientSellPayMoneyForm::employeePicker()
{
    return m_employeePicker.get();
}

// Builds the list in two parts, first the visible columns and then the hidden keys. It makes a new
// list on each call, so whoever received the earlier pointer has to be given the new one.
void TClientSellPayMoneyForm::buildColumns()
{
    m_fields = qz::newFieldsDataArray();
    auto &f = *m_fields;
    f << *records::FieldsOf({{.field = "STATUS", .caption = "状态", .find = "B", .footer = "合计:",
                             .choices = "已审核;未审核", .alias = "A"},
                            {.field = "PAY_MONEY_DATE", .caption = "付款日期", .type = "D", .find = "D",
                             .required = true, .alias = "A"}});
    records::AppendMemberColumns(f);
    f << *records::FieldsOf({{.field = "PAY_MODEL", .caption = "付款方式", .find = "DT", .alias = "A"},
                            {.field = "PAY_MONEY_NAME", .caption = "帐款名称", .find = "DT", .alias = "A"},
                            {.field = "PAY_MONEY_NUMBER", .caption = "付款金额", .type = "N", .find = "T",
                             .required = true, .width = 19, .footer = "@Sum", .moneyDigits = 11, .alias = "A"},
                            {.field = "PAY_MONEY_ID", .caption = "票据编号", .find = "T", .alias = "A"},
                            {.field = "PAY_EMPLOYEE_NAME", .caption = "收款人员", .find = "DT", .alias = "A"}});
    f << *records::FieldsOf(records::MemberNoteAndStampColumns());
    // Taken before the hidden keys are added, so they fall outside the print fields. With 20
    // columns at this point the list ends at 24, and PrintFieldsOf is still given 20.
    const int printable = f.size();
    // Hidden from the user but still part of the list, because the SELECT is made from it. Without
    // SELL_RECORD_ID here the sale and document links would have no key to read.
    f << *records::FieldsOf({{.field = "CLIENT_RECORD_ID", .hidden = true},
                            {.field = "SELL_RECORD_ID", .caption = "记录编号", .required = true, .hidden = true},
                            {.field = "PAY_RECORD_ID", .required = true, .hidden = true},
                            {.field = "CLIENT_REGION_ID", .hidden = true}});
    m_printFields = records::PrintFieldsOf(f, printable);
}

// The base call comes first, then the columns, then everything made from them. PaymentSelectList
// dereferences m_fields, which is null until buildColumns has run.
void TClientSellPayMoneyForm::FormCreate()
{
    TQZManagerForm::FormCreate();
    records::SetUpMemberManager(this, {.program = sales::kPaymentProgram,
                                       .layoutForm = QStringLiteral("ClientServerPayMoneyForm"),
                                       .layoutTable = QStringLiteral("SYS_CLIENT_ENDPRODUCT_TABLE"),
                                       .editableStatus = sales::kUnverified, .checks = sales::PaymentChecks()});
    buildColumns();
    // The columns come in the column list's order (no saved layout yet).
    BaseSql = QStringLiteral("SELECT ") + sales::PaymentSelectList(*m_fields, QStringLiteral("A"), QStringLiteral("B")) +
              QStringLiteral(" FROM QZ_CLIENT_PAY_MONEY_TABLE A,QZ_CLIENT_TABLE B WHERE "
                             "A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");
    // Query, grid and find dialog get the same list the SELECT was made from, so a column added in
    // buildColumns reaches all of them without further changes.
    Query->SetFieldsData(m_fields);
    DBGrid1->SetGridFieldsData(m_fields);
    FindFormDialog->SetFindFields(m_fields);
    QyClientRegion->OpenData();
}

// The edit settings are given to Query before the base FormShow runs. The add button is hidden
// again after it, so that it stays hidden whatever the base does with the buttons.
void TClientSellPayMoneyForm::FormShow()
{
    Query->SetEditData(sales::PaymentEdits());
    SetupWindowQuery(QyClientRegion);
    TQZManagerForm::FormShow();
    button_add->setVisible(false);
}

// Lets the dialog work on the window's own query and current row, not on a copy. Without an open
// query or a row there is nothing to edit, and it returns before the dialog is made.
void TClientSellPayMoneyForm::button_editClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    button_edit->setEnabled(false);
    const auto enable = qScopeGuard([this] { button_edit->setEnabled(Rights.Add); });
    // Set again although the constructor did so, because the status update object is also used
    // with this query; a full edit has to start with the full statements.
    Query->setUpdateObject(UpdateSQL1);
    TSelectClientMneyShowEditForm dialog(this);
    // The query, the picker and both update objects are lent to the dialog, which lives on the
    // stack and is gone when this method returns.
    dialog.PaymentQuery = Query;
    dialog.Rights = Rights;
    dialog.EmployeePicker = employeePicker();
    dialog.StatusUpdateSQL = UpStatus;
    dialog.FullUpdateSQL = UpdateSQL1;
    dialog.LabelClientID->setText(Query->fieldByName(QStringLiteral("CLIENT_ID"))->text());
    dialog.LabelClientName->setText(Query->fieldByName(QStringLiteral("CLIENT_NAME"))->text());
    platform::DialogPresenter::current().execDialog(&dialog);
    // If the dialog closes while the row is still being edited, the pending changes are dropped,
    // so the list does not stay in edit mode.
    if (Query->isActive() && Query->isEditing())
        Query->CancelData();
}

// Verifies the current row from the list. Both update objects are passed along because the query
// normally carries the full one.
void TClientSellPayMoneyForm::button_checkClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    sales::VerifyPayment(Query, UpStatus, UpdateSQL1, sales::StatusPreselect::Other);
}

void TClientSellPayMoneyForm::button_printClick()
{
    // Index and DataSetLink repeat the object name set in the constructor, so a change of that
    // name concerns them too. The Excel fields are derived from the print fields, which keeps the
    // hidden keys out of both.
    PrintTemplate({.Caption = QStringLiteral("设置产品销售收款资料报表(报表模版)"),
                   .Index = QStringLiteral("ClientSellPayMoneyForm"),
                   .DataSetLink = QStringLiteral("M,ClientSellPayMoneyForm.Query"),
                   .ReportName = QStringLiteral("产品销售收款资料报表"), .PrintFields = m_printFields,
                   .ExcelFields = records::ExcelFieldsOf(m_printFields)});
}
