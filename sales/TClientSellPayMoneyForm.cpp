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

namespace {
qz::TFieldsData column(const char *name, const QString &caption, const char *type, const char *alias, const char *find,
                       bool visible = true, const char *footer = "", int width = 0, bool required = false)
{
    return TQZManagerForm::Column(QLatin1String(name), caption, type, alias, find, visible, footer, width, 0, required);
}
} // namespace

TClientSellPayMoneyForm::TClientSellPayMoneyForm(QWidget *owner) : TQZManagerForm(owner)
{
    setObjectName(QStringLiteral("ClientSellPayMoneyForm"));
    setWindowTitle(QStringLiteral("会员付款资料管理窗口"));
    CancelCondition = QStringLiteral("PAY_RECORD_ID ='PAY_RECORD_ID'");
    CancelSortClause = QStringLiteral(" ORDER BY PAY_MONEY_DATE");
    SortOptions = {
        {QStringLiteral("按付款日期排序"), QStringLiteral(" ORDER BY A.PAY_MONEY_DATE,A.PAY_MONEY_NUMBER,A.PAY_MONEY_ID")},
        {QStringLiteral("按票据编号排序"), QStringLiteral(" ORDER BY A.PAY_MONEY_ID,A.PAY_MONEY_DATE,A.PAY_MONEY_NUMBER")},
        {QStringLiteral("按付款金额排序"), QStringLiteral(" ORDER BY A.PAY_MONEY_NUMBER,A.PAY_MONEY_DATE,A.PAY_MONEY_ID")},
        {QStringLiteral("按经办人员排序"),
         QStringLiteral(" ORDER BY A.PAY_EMPLOYEE_NAME,A.PAY_MONEY_DATE,A.PAY_MONEY_NUMBER")}};
    UseRegionTree(QStringLiteral("B"));
    FindFormDialog->setCaption(QStringLiteral("客户付款资料"));
    button_add->setVisible(false);

    UpStatus = new platform::UpdateSql(this);
    UpStatus->setObjectName(QStringLiteral("UpStatus"));
    sales::SetupPaymentFullSql(UpdateSQL1, false);
    sales::SetupPaymentStatusSql(UpStatus);
    Query->SetTableName(sales::kPayTable);
    Query->setUpdateObject(UpdateSQL1);

    UseMemberQueries();

    records::MarkRowsWithStatus(DBGrid1, Query, sales::kUnverified, this, 0xFFD2FF);
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &field) {
        if (field == QLatin1String("PAY_EMPLOYEE_NAME")) {
            shell::PickEmployeeName(employeePicker(), value, id);
        } else if (field == QLatin1String("PAY_MONEY_NAME")) {
            shell::PickPayMoneyName(value, id);
        } else if (field == QLatin1String("CLIENT_PHONE")) {
            records::PickPhoneFilter(this, value, id, QStringLiteral("B"));
        }
    };

    auto text = [this](const char *column) { return Query->fieldByName(QLatin1String(column))->text(); };
    SpeedButton1 = AddLinkButton({QStringLiteral("相关会员资料"), QStringLiteral("没有产品销售收款记录"), {},
                                  [this, text](const TUserRights &) {
                                      if (!QyClientFieldName->isActive())
                                          QyClientFieldName->OpenData();
                                      records::ShowMemberCard(this, text("CLIENT_RECORD_ID"), QyClientFieldName);
                                  }});
    SpeedButton2 = AddLinkButton({QStringLiteral("相关产品销售资料"), {}, {},
                                  [this, text](const TUserRights &) {
                                      sales::ShowSaleCard(this, text("CLIENT_ID"), text("CLIENT_NAME"),
                                                          text("SELL_RECORD_ID"), employeePicker(), Rights);
                                  },
                                  true});
    SpeedButton3 = AddLinkButton({QStringLiteral("相关电子文档资料"), sales::kNoSaleForDocuments, {},
                                  [this, text](const TUserRights &) {
                                      TSelectClientEndproductFileForm files(this);
                                      files.ClientID = text("CLIENT_ID");
                                      files.ClientName = text("CLIENT_NAME");
                                      files.ProductName = qz::GetSQLValue(
                                          qz::QZCardDatabase,
                                          QStringLiteral("SELECT ENDPRODUCT_NAME FROM QZ_CLIENT_BUY_TABLE WHERE "
                                                         "SELL_RECORD_ID = ?"),
                                          {text("SELL_RECORD_ID")});
                                      files.SellRecordID = text("SELL_RECORD_ID");
                                      files.Rights = TUserRights{};
                                      files.Rights.Add = Rights.Edit;
                                      platform::DialogPresenter::current().execDialog(&files);
                                  }});
    SpeedButton4 = AddLinkButton({QStringLiteral("事务提醒资料"), {}, {}, [this, text](const TUserRights &) {
                                      TUserRights rights;
                                      QZChild->LoadUserRights(QStringLiteral("会员服务管理"),
                                                              QStringLiteral("事务提醒资料管理"), rights,
                                                              qz::CurrentUserId);
                                      if (const auto &open = records::memberOpeners().remindersOf)
                                          open(this, text("CLIENT_RECORD_ID"), text("CLIENT_ID"), text("CLIENT_NAME"),
                                               employeePicker(), rights);
                                  }});
}

TClientSellPayMoneyForm::~TClientSellPayMoneyForm() = default;

TSelectEmployeeForm *TClientSellPayMoneyForm::employeePicker()
{
    return m_employeePicker.get();
}

void TClientSellPayMoneyForm::buildColumns()
{
    auto caption = [](const char *c) { return records::MemberColumnCaption(QLatin1String(c)); };
    qz::ClientIdCaption = caption("CLIENT_ID");
    qz::ClientNameCaption = caption("CLIENT_NAME");
    m_fields = qz::newFieldsDataArray();
    auto &f = *m_fields;
    f << column("STATUS", QStringLiteral("状态"), "C", "A", "B", true, "合计:");
    f.back().FindText = QStringLiteral("已审核;未审核");
    f << column("PAY_MONEY_DATE", QStringLiteral("付款日期"), "D", "A", "D", true, "", 0, true);
    f << column("CLIENT_ID", qz::ClientIdCaption, "C", "B", "T", true, "", 20);
    f << column("CLIENT_NAME", qz::ClientNameCaption, "C", "B", "T", true, "", 30);
    f << column("CLIENT_REGION_NAME", QStringLiteral("会员区域"), "C", "", "", false, "", 20);
    for (const char *c : {"CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD"}) {
        const QString text = caption(c);
        if (text.isEmpty())
            continue;
        const bool phone = QLatin1String(c) == QLatin1String("CLIENT_PHONE");
        f << column(c, text, "C", "B", phone ? "BS" : "T", false, "", 20);
    }
    f << column("PAY_MODEL", QStringLiteral("付款方式"), "C", "A", "DT");
    f << column("PAY_MONEY_NAME", QStringLiteral("帐款名称"), "C", "A", "DT");
    qz::TFieldsData money = TQZManagerForm::Column(QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额"), "N",
                                                   "A", "T", true, "@Sum", 19, 11, true);
    f << money;
    f << column("PAY_MONEY_ID", QStringLiteral("票据编号"), "C", "A", "T");
    f << column("PAY_EMPLOYEE_NAME", QStringLiteral("收款人员"), "C", "A", "DT");
    f << column("NOTE", QStringLiteral("备注"), "C", "A", "T");
    f << column("VERIFY_NAME", QStringLiteral("审核人员"), "C", "A", "T");
    f << column("VERIFY_DATE", QStringLiteral("审核日期"), "D", "A", "D");
    f << column("CREATE_NAME", QStringLiteral("建档人员"), "C", "A", "T");
    f << column("CREATE_DATE", QStringLiteral("建档日期"), "D", "A", "D");
    f << column("EDIT_NAME", QStringLiteral("修改人员"), "C", "A", "T");
    f << column("EDIT_DATE", QStringLiteral("修改日期"), "D", "A", "D");
    const int printable = f.size();
    f << column("CLIENT_RECORD_ID", QString(), "C", "", "", false);
    f << column("SELL_RECORD_ID", QStringLiteral("记录编号"), "C", "", "", false, "", 0, true);
    f << column("PAY_RECORD_ID", QString(), "C", "", "", false, "", 0, true);
    f << column("CLIENT_REGION_ID", QString(), "C", "", "", false);
    m_printFields.clear();
    for (int i = 0; i < printable; ++i)
        m_printFields.append({f[i].FieldName, f[i].DisplayName, QStringLiteral("D"), true, true});
}

void TClientSellPayMoneyForm::FormCreate()
{
    TQZManagerForm::FormCreate();
    GroupName = QStringLiteral("会员服务管理");
    ProgramName = sales::kPaymentProgram;
    DBGrid1->LayoutFormName = QStringLiteral("ClientServerPayMoneyForm");
    DBGrid1->LayoutTableName = QStringLiteral("SYS_CLIENT_ENDPRODUCT_TABLE");
    Query->SetStatusEditValue(sales::kUnverified);
    Query->SetActiveStatus(true);
    Query->SetCheckData(sales::PaymentChecks());
    buildColumns();
    // The columns come in the column list's order (no saved layout yet).
    BaseSql = QStringLiteral("SELECT ") + sales::PaymentSelectList(*m_fields, QStringLiteral("A"), QStringLiteral("B")) +
              QStringLiteral(" FROM QZ_CLIENT_PAY_MONEY_TABLE A,QZ_CLIENT_TABLE B WHERE "
                             "A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");
    Query->SetFieldsData(m_fields);
    DBGrid1->SetGridFieldsData(m_fields);
    FindFormDialog->SetFindFields(m_fields);
    QyClientRegion->OpenData();
}

void TClientSellPayMoneyForm::FormShow()
{
    Query->SetEditData(sales::PaymentEdits());
    SetupWindowQuery(QyClientRegion);
    TQZManagerForm::FormShow();
    button_add->setVisible(false);
}

void TClientSellPayMoneyForm::button_editClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    button_edit->setEnabled(false);
    const auto enable = qScopeGuard([this] { button_edit->setEnabled(Rights.Add); });
    Query->setUpdateObject(UpdateSQL1);
    TSelectClientMneyShowEditForm dialog(this);
    dialog.PaymentQuery = Query;
    dialog.Rights = Rights;
    dialog.EmployeePicker = employeePicker();
    dialog.StatusUpdateSQL = UpStatus;
    dialog.FullUpdateSQL = UpdateSQL1;
    dialog.LabelClientID->setText(Query->fieldByName(QStringLiteral("CLIENT_ID"))->text());
    dialog.LabelClientName->setText(Query->fieldByName(QStringLiteral("CLIENT_NAME"))->text());
    platform::DialogPresenter::current().execDialog(&dialog);
    if (Query->isActive() && Query->isEditing())
        Query->CancelData();
}

void TClientSellPayMoneyForm::button_checkClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    sales::VerifyPayment(Query, UpStatus, UpdateSQL1, sales::StatusPreselect::Other);
}

void TClientSellPayMoneyForm::button_printClick()
{
    TemplatePrint print;
    print.Caption = QStringLiteral("设置产品销售收款资料报表(报表模版)");
    print.Index = QStringLiteral("ClientSellPayMoneyForm");
    print.DataSetLink = QStringLiteral("M,ClientSellPayMoneyForm.Query");
    print.ReportName = QStringLiteral("产品销售收款资料报表");
    print.PrintFields = m_printFields;
    for (const qz::TPrintFields &p : m_printFields)
        print.ExcelFields.append({p.FieldName, p.Caption});
    PrintTemplate(print);
}
