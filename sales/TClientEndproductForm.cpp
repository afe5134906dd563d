#include "sales/TClientEndproductForm.h"
#include "records/StatsSupport.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZEdits.h"
#include "records/MemberOpeners.h"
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

qz::TFieldsData column(const QString &name, const QString &caption, const char *type, const char *alias,
                       const char *find, bool visible = true, const char *footer = "", int width = 0,
                       bool money = false, bool required = false)
{
    return TQZManagerForm::Column(name, caption, type, alias, find, visible, footer, width, money ? 12 : 0, required);
}

} // namespace

TClientEndproductForm::TClientEndproductForm(QWidget *owner) : TQZManagerForm(owner)
{
    setObjectName(QStringLiteral("ClientEndproductForm"));
    setWindowTitle(QStringLiteral("产品销售资料管理窗口"));
    BaseSql = QStringLiteral("SELECT B.CLIENT_REGION_ID,B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_RELATION_NAME,B.CLIENT_PHONE,"
                             "B.CLIENT_ADD,A.*,"
                             "IFNULL(A.ENDPRODUCT_COST_PRICE,0)*IFNULL(A.ENDPRODUCT_SELL_NUMBER,0) AS "
                             "ENDPRODUCT_COST_MONEY,"
                             "IFNULL(A.ENDPRODUCT_REAL_MONEY,0)-IFNULL(A.ENDPRODUCT_COST_PRICE,0)*"
                             "IFNULL(A.ENDPRODUCT_SELL_NUMBER,0) AS ENDPRODUCT_GAIN_MONEY"
                             " FROM QZ_CLIENT_BUY_TABLE A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = "
                             "B.CLIENT_RECORD_ID");
    CancelCondition = QStringLiteral("SELL_RECORD_ID ='SELL_RECORD_ID'");
    CancelSortClause = QStringLiteral(" ORDER BY SELL_ID");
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

    UpStatus = new platform::UpdateSql(this);
    UpStatus->setObjectName(QStringLiteral("UpStatus"));
    UpMoney = new platform::UpdateSql(this);
    UpMoney->setObjectName(QStringLiteral("UpMoney"));
    sales::SetupSaleFullSql(UpdateSQL1);
    sales::SetupSaleStatusSql(UpStatus);
    sales::SetupSaleMoneySql(UpMoney, false);
    Query->SetTableName(sales::kSaleTable);
    Query->setUpdateObject(UpdateSQL1);

    QyEndProductType = new platform::Query(this);
    QyEndProductType->setObjectName(QStringLiteral("QyEndProductType"));
    QyEndProductType->setConnectionName(qz::QZCardDatabase);
    QyEndProductType->setSql(
        QStringLiteral("SELECT ENDPRODUCT_TYPE_ID,ENDPRODUCT_TYPE_NAME FROM  BOM_ENDPRODUCT_TYPE_TABLE"));

    UseMemberQueries();
    platform::Field *typeName = Query->addField(QStringLiteral("ENDPRODUCT_TYPE_NAME"), platform::FieldType::String,
                                                20, platform::FieldKind::Lookup);
    typeName->setLookup(QyEndProductType, QStringLiteral("ENDPRODUCT_TYPE_ID"), QStringLiteral("ENDPRODUCT_TYPE_ID"),
                        QStringLiteral("ENDPRODUCT_TYPE_NAME"));
    // Cost and gain come with the rows (an empty operand counts 0, nothing is
    // rounded), so that their footers are summed by the database like the
    // others; a saved row gets them anew.
    Query->events().beforePost = [](platform::DataSet &sale) {
        const double cost = qz::MoneyToFloat(sale.fieldByName(QStringLiteral("ENDPRODUCT_COST_PRICE"))->text()) *
                            qz::MoneyToFloat(sale.fieldByName(QStringLiteral("ENDPRODUCT_SELL_NUMBER"))->text());
        if (platform::Field *f = sale.findField(QStringLiteral("ENDPRODUCT_COST_MONEY")))
            f->setValue(cost);
        if (platform::Field *f = sale.findField(QStringLiteral("ENDPRODUCT_GAIN_MONEY")))
            f->setValue(qz::MoneyToFloat(sale.fieldByName(QStringLiteral("ENDPRODUCT_REAL_MONEY"))->text()) - cost);
    };
    auto refresh = [](platform::DataSet &) { shell::RefreshServerDateTime(); };
    Query->events().beforeEdit = refresh;
    Query->events().beforeInsert = refresh;
    TSaleEditPanel::InstallDeleteCascade(Query);

    records::ColourRows(DBGrid1, this,
                        [this](int row) { return sales::SaleRowColour(*Query, row, QColor(255, 210, 255)); });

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

    const QString services = QStringLiteral("事务提醒资料管理");
    SpeedButton1 = AddLinkButton({QStringLiteral("相关客户资料"), QStringLiteral("没有产品销售记录"), {},
                                  [this](const TUserRights &) {
                                      if (!QyClientFieldName->isActive())
                                          QyClientFieldName->OpenData();
                                      records::ShowMemberCard(
                                          this, Query->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text(),
                                          QyClientFieldName);
                                  }});
    SpeedButton4 = AddLinkButton({QStringLiteral("相关电子文档资料"), sales::kNoSaleForDocuments, {},
                                  [this](const TUserRights &) {
                                      TSelectClientEndproductFileForm files(this);
                                      files.ClientID = Query->fieldByName(QStringLiteral("CLIENT_ID"))->text();
                                      files.ClientName = Query->fieldByName(QStringLiteral("CLIENT_NAME"))->text();
                                      files.ProductName = Query->fieldByName(QStringLiteral("ENDPRODUCT_NAME"))->text();
                                      files.SellRecordID = Query->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text();
                                      files.Rights = TUserRights{};
                                      files.Rights.Add = Rights.Edit;
                                      platform::DialogPresenter::current().execDialog(&files);
                                  }});
    SpeedButton6 = AddLinkButton({QStringLiteral("事务提醒资料"), {}, {}, [this, services](const TUserRights &) {
                                      TUserRights rights;
                                      QZChild->LoadUserRights(QStringLiteral("会员服务管理"), services, rights,
                                                              qz::CurrentUserId);
                                      auto text = [this](const char *c) { return Query->fieldByName(QLatin1String(c))->text(); };
                                      if (const auto &open = records::memberOpeners().remindersOf)
                                          open(this, text("CLIENT_RECORD_ID"), text("CLIENT_ID"), text("CLIENT_NAME"),
                                               employeePicker(), rights);
                                  }});
    SpeedButton2 = AddLinkButton({QStringLiteral("收款记录"), kEmptyPayments, QStringLiteral("会员付款资料管理"),
                                  [this](const TUserRights &) { openPayments(); }});
    SpeedButton3 = AddLinkButton({QStringLiteral("配件资料"), {}, {}, [this](const TUserRights &) { openAdjuncts(); },
                                  true});
}

TClientEndproductForm::~TClientEndproductForm()
{
    delete PaymentDialog;
}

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

void TClientEndproductForm::buildColumns()
{
    auto caption = [](const char *c) { return records::MemberColumnCaption(QLatin1String(c)); };
    qz::ClientIdCaption = caption("CLIENT_ID");
    qz::ClientNameCaption = caption("CLIENT_NAME");
    const bool money = Rights.Currency;
    m_fields = qz::newFieldsDataArray();
    auto &f = *m_fields;
    f << column("STATUS", QStringLiteral("状态"), "C", "A", "B", true, "合计:");
    f.back().FindText = QStringLiteral("已审核;未审核");
    f << column("SELL_DATE", QStringLiteral("销售日期"), "D", "A", "D", true, "@Count", 0, false, true);
    f << column("CLIENT_ID", qz::ClientIdCaption, "C", "B", "T", true, "", 20);
    f << column("CLIENT_NAME", qz::ClientNameCaption, "C", "B", "T", true, "", 30);
    f << column("CLIENT_REGION_NAME", QStringLiteral("会员区域"), "C", "", "", false, "", 20);
    for (const char *c : {"CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD"}) {
        const QString text = caption(c);
        if (text.isEmpty())
            continue;
        const bool phone = QLatin1String(c) == QLatin1String("CLIENT_PHONE");
        f << column(QLatin1String(c), text, "C", phone ? "" : "B", phone ? "BS" : "T", false, "", 20);
    }
    f << column("ENDPRODUCT_TYPE_NAME", QStringLiteral("产品类别"), "C", "", "BS");
    f << column("ENDPRODUCT_NAME", QStringLiteral("产品名称"), "C", "A", "DT", true, "", 0, false, true);
    f << column("ENDPRODUCT_SELL_NUMBER", QStringLiteral("产品数量"), "N", "A", "T", true, "@Sum", 0, false, true);
    f << column("ENDPRODUCT_COST_PRICE", QStringLiteral("成本价格"), "N", "A", "", money);
    f << column("ENDPRODUCT_SELL_PRICE", QStringLiteral("销售价格"), "N", "A", "T");
    f << column("ENDPRODUCT_SELL_MONEY", QStringLiteral("产品金额"), "N", "A", "T", true, "@Sum", 0, true);
    f << column("ENDPRODUCT_KICKBACK_PER", QStringLiteral("优惠扣率"), "N", "A", "T");
    f << column("ENDPRODUCT_KICKBACK_MONEY", QStringLiteral("优惠金额"), "N", "A", "T", true, "@Sum", 0, true);
    f << column("ENDPRODUCT_REAL_MONEY", QStringLiteral("实售金额"), "N", "A", "T", true, "@Sum", 0, true);
    f << column("ENDPRODUCT_PAY_MONEY", QStringLiteral("已付金额"), "N", "A", "T", true, "@Sum", 0, true);
    f << column("ENDPRODUCT_OWE_MONEY", QStringLiteral("未付金额"), "N", "A", "T", true, "@Sum", 0, true);
    f << column("ENDPRODUCT_COST_MONEY", QStringLiteral("成本金额"), "N", "", "", money, "@Sum", 0, true);
    f << column("ENDPRODUCT_GAIN_MONEY", QStringLiteral("销售利润"), "N", "", "", money, "@Sum", 0, true);
    f << column("ENDPRODUCT_SERIAL_ID", QStringLiteral("产品序号"), "C", "A", "T");
    f << column("ENDPRODUCT_INTEGRAL", QStringLiteral("会员积分"), "C", "A", "T", true, "@Sum");
    f << column("SELL_ID", QStringLiteral("单据编号"), "C", "A", "T");
    f << column("SELL_EMPLOYEE_NAME", QStringLiteral("销售人员"), "C", "A", "DT");
    f << column("NOTE", QStringLiteral("备注"), "C", "A", "T");
    f << column("VERIFY_NAME", QStringLiteral("审核人员"), "C", "A", "T");
    f << column("VERIFY_DATE", QStringLiteral("审核日期"), "D", "A", "D");
    f << column("CREATE_NAME", QStringLiteral("建档人员"), "C", "A", "T");
    f << column("CREATE_DATE", QStringLiteral("建档日期"), "D", "A", "D");
    f << column("EDIT_NAME", QStringLiteral("修改人员"), "C", "A", "T");
    f << column("EDIT_DATE", QStringLiteral("修改日期"), "D", "A", "D");
    f << column("CLIENT_RECORD_ID", QStringLiteral("CLIENT_RECORD_ID"), "C", "", "", false);
    f << column("SELL_RECORD_ID", QStringLiteral("记录编号"), "C", "", "", false, "", 0, false, true);
    f << column("ENDPRODUCT_TYPE_ID", QStringLiteral("ENDPRODUCT_TYPE_ID"), "C", "", "", false, "", 0, false, true);
    // Without the money right the money columns are not part of the grid at all.
    if (!money)
        for (qz::TFieldsData &d : f)
            if (d.FieldName == QLatin1String("ENDPRODUCT_COST_PRICE") ||
                d.FieldName == QLatin1String("ENDPRODUCT_COST_MONEY") ||
                d.FieldName == QLatin1String("ENDPRODUCT_GAIN_MONEY"))
                d.DisplayWidth = -1;

    m_printFields.clear();
    for (const qz::TFieldsData &d : f) {
        if (d.FieldName == QLatin1String("ENDPRODUCT_COST_MONEY") || d.FieldName == QLatin1String("ENDPRODUCT_GAIN_MONEY"))
            continue;
        if (d.FieldName == QLatin1String("CLIENT_RECORD_ID") || d.FieldName == QLatin1String("SELL_RECORD_ID") ||
            d.FieldName == QLatin1String("ENDPRODUCT_TYPE_ID"))
            continue;
        if (!money && d.FieldName == QLatin1String("ENDPRODUCT_COST_PRICE"))
            continue;
        m_printFields.append({d.FieldName, d.DisplayName, QStringLiteral("D"), true, true});
    }
}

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

void TClientEndproductForm::FormCreate()
{
    TQZManagerForm::FormCreate();
    GroupName = QStringLiteral("会员服务管理");
    ProgramName = QStringLiteral("产品销售资料管理");
    DBGrid1->LayoutFormName = QStringLiteral("ClientEndproductForm");
    DBGrid1->LayoutTableName = QStringLiteral("SYS_CLIENT_ENDPRODUCT_TABLE");
    Query->SetStatusEditValue(sales::kUnverified);
    Query->SetActiveStatus(true);
    Query->SetCheckData(sales::SaleWindowChecks());
    QyClientRegion->OpenData();
    QyEndProductType->open();
}

void TClientEndproductForm::FormShow()
{
    // The rights decide the money columns, so they are read before the columns are built.
    QZChild->LoadUserRights(QStringLiteral("会员服务管理"), QStringLiteral("产品销售资料管理"), Rights,
                            qz::CurrentUserId);
    buildColumns();
    Query->SetFieldsData(m_fields);
    DBGrid1->SetGridFieldsData(m_fields);
    FindFormDialog->SetFindFields(m_fields);
    Query->SetInsertData(sales::SaleInserts(QStringLiteral("S")));
    Query->SetEditData(sales::SaleEdits());
    SetupWindowQuery(QyClientRegion);
    TQZManagerForm::FormShow();
}

void TClientEndproductForm::openSaleDialog(bool add, const QStringList &member)
{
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
    dialog.SaleDataSet = Query;
    dialog.AddOnShow = add;
    dialog.PresetClient = member;
    dialog.StatusUpdateSQL = UpStatus;
    dialog.FullUpdateSQL = UpdateSQL1;
    dialog.MoneyUpdateSQL = UpMoney;
    Query->setUpdateObject(UpdateSQL1);
    platform::DialogPresenter::current().execDialog(&dialog);
    if (Query->isActive() && Query->isEditing())
        Query->CancelData();
}

void TClientEndproductForm::button_addClick()
{
    button_add->setEnabled(false);
    const auto enable = qScopeGuard([this] { button_add->setEnabled(Rights.Add); });
    // A cancelled lookup still opens the dialog, with no member.
    records::MemberValues member;
    const auto &find = records::memberOpeners().find;
    if (!find || !find(this, qz::ClientIdCaption + QStringLiteral("或") + qz::ClientNameCaption + QStringLiteral("输入窗口"),
                       member))
        member = QStringList(8, QString());
    openSaleDialog(true, member);
}

void TClientEndproductForm::button_editClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    button_edit->setEnabled(false);
    const auto enable = qScopeGuard([this] { button_edit->setEnabled(Rights.Add); });
    openSaleDialog(false, {});
}

void TClientEndproductForm::button_deleteClick() { TSaleEditPanel::DeleteSale(Query); }

void TClientEndproductForm::button_checkClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    sales::VerifySale(Query, UpStatus, UpdateSQL1);
}

void TClientEndproductForm::openPayments()
{
    if (!PaymentDialog)
        PaymentDialog = new TSelectClientSellMneyEditForm;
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
    PaymentDialog->LoadSalePayments();
    Query->setUpdateObject(UpMoney);
    const auto restore = qScopeGuard([this] { Query->setUpdateObject(UpdateSQL1); });
    platform::DialogPresenter::current().execDialog(PaymentDialog);
}

void TClientEndproductForm::openAdjuncts()
{
    TSelectEndproductAdjunctForm lines(this);
    lines.Rights = Rights;
    lines.SellRecordID = Query->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text();
    lines.EndproductName = Query->fieldByName(QStringLiteral("ENDPRODUCT_NAME"))->text();
    lines.Query->SetQyMaster(Query);
    lines.SaleDataSet = Query;
    lines.MasterPrintLink = QStringLiteral("M,ClientEndproductForm.Query");
    lines.OpenSaleAdjuncts();
    platform::DialogPresenter::current().execDialog(&lines);
}

void TClientEndproductForm::button_printClick()
{
    TemplatePrint print;
    print.Caption = QStringLiteral("设置产品销售资料报表(报表模版)");
    print.Index = QStringLiteral("ClientEndproductForm");
    print.ReportName = QStringLiteral("产品销售资料报表");
    print.PrintFields = m_printFields;
    print.ExcelFields = ExcelColumns();
    PrintTemplate(print);
}
