/*
 * Lists product sales in a drill-down window and links each one to its accessory lines, payments,
 * documents, member card and reminders. The handlers read the current row through rowText and pass
 * ids, names and amounts to the window they open. The payment window also receives this form's
 * Query, so a verified payment can change the sale row shown here; for that reason Query has its
 * own update object, which is put back after the payment window closes.
 */
#include "sales/TShowClientEndproductForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "products/CatalogueRules.h"
#include "products/ItemKind.h"
#include "records/StatsSupport.h"
#include "records/MemberRecordLists.h"
#include "records/KindWindow.h"
#include "sales/SaleDocuments.h"
#include "sales/SaleRecord.h"
#include "sales/TSelectClientSellMneyEditForm.h"
#include "sales/TSelectEndproductAdjunctForm.h"

#include <QPushButton>

using records::StatsColumn;
using records::MoneyColumn;

TShowClientEndproductForm::TShowClientEndproductForm(QWidget *owner) : records::TQZDrillDownForm(owner)
{
    setObjectName(QStringLiteral("ShowClientEndproductForm"));
    setWindowTitle(QStringLiteral("产品销售明细窗口"));
    Query->SetTableName(sales::kSaleTable);
    // The list is for viewing, but verifying a payment rewrites the sale's paid and unpaid
    // amounts, so Query needs statements that can save them.
    sales::SetupSaleMoneySql(UpdateSQL1, false);
    Query->setUpdateObject(UpdateSQL1);
    QyEndProductType = sales::AddProductTypeLookup(this, Query);

    ButtonAdjunct = AddLink(QStringLiteral("配件资料"), QStringLiteral("ButtonAdjunct"), [this] { ButtonAdjunctClick(); });
    ButtonPay = AddLink(QStringLiteral("收款记录"), QStringLiteral("ButtonPay"), [this] { ButtonPayClick(); });
    ButtonFile = AddLink(QStringLiteral("相关电子文档资料"), QStringLiteral("ButtonFile"), [this] { ButtonFileClick(); });
    ButtonClient = AddLink(QStringLiteral("相关会员资料"), QStringLiteral("ButtonClient"), [this] { ButtonClientClick(); });
    ButtonAwake = AddLink(QStringLiteral("事务提醒资料"), QStringLiteral("ButtonAwake"), [this] { ButtonAwakeClick(); });

    // The status column holds the label of the totals row; @Count under the date and @Sum under
    // the quantity ask for the figures beside it.
    qz::TFieldsData status = StatsColumn(QStringLiteral("STATUS"), QStringLiteral("状态"), "C", QStringLiteral("合计:"));
    status.FindText = QStringLiteral("已审核;未审核");
    // Takes the column by value and returns the changed copy, so it can wrap a column right inside
    // the list below.
    auto req = [](qz::TFieldsData d) {
        d.Required = true;
        return d;
    };
    auto money = [](const char *name, const char *caption) {
        return MoneyColumn(QString::fromLatin1(name), QString::fromUtf8(caption), 12, 21);
    };
    auto text = [](const char *name, const char *caption, const char *type = "C") {
        return StatsColumn(QString::fromLatin1(name), QString::fromUtf8(caption), type);
    };
    // CLIENT_RECORD_ID and SELL_RECORD_ID matter beyond the grid: the link handlers read them from
    // the current row to find the member and the sale, so they must stay available even though
    // they mean little to the user.
    m_fields = qz::newFieldsDataArray();
    *m_fields << status << req(StatsColumn(QStringLiteral("SELL_DATE"), QStringLiteral("销售日期"), "D", QStringLiteral("@Count")))
              << text("ENDPRODUCT_TYPE_NAME", "产品类别") << req(text("ENDPRODUCT_NAME", "产品名称"))
              << req(StatsColumn(QStringLiteral("ENDPRODUCT_SELL_NUMBER"), QStringLiteral("产品数量"), "N", QStringLiteral("@Sum")))
              << StatsColumn(QStringLiteral("ENDPRODUCT_COST_PRICE"), QStringLiteral("成本价格"), "N", QString(), false)
              << text("ENDPRODUCT_SELL_PRICE", "销售价格", "N") << money("ENDPRODUCT_SELL_MONEY", "产品金额")
              << text("ENDPRODUCT_KICKBACK_PER", "优惠扣率", "N") << money("ENDPRODUCT_KICKBACK_MONEY", "优惠金额")
              << money("ENDPRODUCT_REAL_MONEY", "实售金额") << money("ENDPRODUCT_PAY_MONEY", "已付金额")
              << money("ENDPRODUCT_OWE_MONEY", "未付金额") << text("ENDPRODUCT_SERIAL_ID", "产品序号")
              << text("SELL_ID", "单据编号") << text("SELL_EMPLOYEE_NAME", "销售人员") << text("NOTE", "备注")
              << text("VERIFY_NAME", "审核人员") << text("VERIFY_DATE", "审核日期", "D")
              << text("CREATE_NAME", "建档人员") << text("CREATE_DATE", "建档日期", "D")
              << text("EDIT_NAME", "修改人员") << text("EDIT_DATE", "修改日期", "D")
              << StatsColumn(QStringLiteral("CLIENT_RECORD_ID"), QString(), "C", QString(), false)
              << req(StatsColumn(QStringLiteral("SELL_RECORD_ID"), QStringLiteral("记录编号"), "C", QString(), false))
              << req(StatsColumn(QStringLiteral("ENDPRODUCT_TYPE_ID"), QString(), "C", QString(), false))
              << StatsColumn(QStringLiteral("ENDPRODUCT_COST_MONEY"), QStringLiteral("成本金额"), "N", QString(), false)
              << StatsColumn(QStringLiteral("ENDPRODUCT_GAIN_MONEY"), QStringLiteral("销售利润"), "N", QString(), false)
              << StatsColumn(QStringLiteral("ENDPRODUCT_INTEGRAL"), QStringLiteral("会员积分"), "N", QStringLiteral("@Sum"));
}

// The payment window is created without a parent, so Qt does not delete it along with this form.
// If it was never opened the pointer is null and the delete does nothing.
TShowClientEndproductForm::~TShowClientEndproductForm() { delete PaymentDialog; }

void TShowClientEndproductForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    records::SetListColumns(Query, DBGrid, m_fields, QStringLiteral("ShowClientEndproductForm"),
                            QStringLiteral("SYS_SHOW_CLIENT_ENDPRODUCT_TABLE"));
    Query->SetDBNGride(DBGrid);
    // The product type list is opened once, at creation, for the type names looked up by Query.
    if (!QyEndProductType->isActive())
        QyEndProductType->open();
}

// Reads the current row, so callers first make sure that the query is open and not empty.
QString TShowClientEndproductForm::rowText(const char *field) const
{
    return Query->fieldByName(QString::fromLatin1(field))->text();
}

void TShowClientEndproductForm::ButtonAdjunctClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    TSelectEndproductAdjunctForm lines(this);
    // The lines window presets the add right during its construction, so the rights have to be
    // reset after that and before it is shown.
    lines.Rights = TUserRights{};
    lines.SellRecordID = rowText("SELL_RECORD_ID");
    lines.EndproductName = rowText("ENDPRODUCT_NAME");
    // The sale query becomes the master, and the id and product name are set, before
    // OpenSaleAdjuncts, which uses both of these values.
    lines.Query->SetQyMaster(Query);
    lines.OpenSaleAdjuncts();
    platform::DialogPresenter::current().execDialog(&lines);
}

void TShowClientEndproductForm::ButtonPayClick()
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有会员购买的产品记录，不能有产品销售收款记录"));
        return;
    }
    // The window is created on the first click and then reused. Each field is therefore set again
    // below, even the null ClientQuery, or values of the sale opened before would remain.
    if (!PaymentDialog)
        PaymentDialog = new TSelectClientSellMneyEditForm;
    const auto member = MemberOf(rowText("CLIENT_RECORD_ID"));
    // Converting to a number and back gives the amounts the same plain form that the payment
    // window uses when it rewrites its labels after a verification.
    auto amount = [this](const char *field) { return qz::FloatToText(qz::MoneyToFloat(rowText(field))); };
    PaymentDialog->ClientID = member.first;
    PaymentDialog->ClientName = member.second;
    PaymentDialog->ClientRecordID = rowText("CLIENT_RECORD_ID");
    PaymentDialog->SellRecordID = rowText("SELL_RECORD_ID");
    PaymentDialog->RealMoneyText = amount("ENDPRODUCT_REAL_MONEY");
    PaymentDialog->PaidMoneyText = amount("ENDPRODUCT_PAY_MONEY");
    PaymentDialog->OweMoneyText = amount("ENDPRODUCT_OWE_MONEY");
    PaymentDialog->EmployeePicker = EmployeePicker.data();
    PaymentDialog->SaleQuery = Query;
    PaymentDialog->ClientQuery = nullptr;
    // This copies the fields into the labels and the query's parameters, so it has to come after
    // the assignments above.
    PaymentDialog->LoadSalePayments();
    // Query is lent to the payment window as SaleQuery, and its update object may be replaced
    // there. The destructor puts UpdateSQL1 back when the handler is left, even if an exception
    // ends it.
    struct Restore {
        TShowClientEndproductForm *w;
        ~Restore() { w->Query->setUpdateObject(w->UpdateSQL1); }
    } restore{this};
    platform::DialogPresenter::current().execDialog(PaymentDialog);
}

void TShowClientEndproductForm::ButtonFileClick()
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有会员购买产品记录,不能有相关电子文档"));
        return;
    }
    // MemberOf returns a pair, with the member's id first and the name second, as in the payment
    // handler.
    const auto member = MemberOf(rowText("CLIENT_RECORD_ID"));
    sales::ShowSaleDocuments(this, member.first, member.second, rowText("ENDPRODUCT_NAME"), rowText("SELL_RECORD_ID"),
                             Rights.Edit);
}

void TShowClientEndproductForm::ButtonClientClick() { records::ShowRowMemberCard(this, QStringLiteral("没有会员购买产品记录")); }

// Like the member card link, this hands over the whole form and reads no row fields here.
void TShowClientEndproductForm::ButtonAwakeClick() { records::ShowRowMemberReminders(this); }
