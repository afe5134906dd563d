#include "sales/SaleRecord.h"

#include "core/Globals.h"
#include "core/Money.h"
#include "core/TableStatements.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"

#include <QHash>

namespace sales {

namespace {

void setupSubset(platform::UpdateSql *sql, const QStringList &written)
{
    qz::SetupTableStatements(sql, kSaleTable, {QStringLiteral("SELL_RECORD_ID")}, written);
}

} // namespace

QStringList SaleColumns()
{
    return qz::TableColumns(kSaleTable);
}

void SetupSaleFullSql(platform::UpdateSql *sql) { setupSubset(sql, SaleColumns()); }

void SetupSaleStatusSql(platform::UpdateSql *sql)
{
    setupSubset(sql, {QStringLiteral("SELL_RECORD_ID"), QStringLiteral("STATUS"), QStringLiteral("VERIFY_NAME"),
                      QStringLiteral("VERIFY_DATE")});
}

void SetupSaleMoneySql(platform::UpdateSql *sql, bool withIntegral)
{
    QStringList cols{QStringLiteral("SELL_RECORD_ID"), QStringLiteral("ENDPRODUCT_PAY_MONEY"),
                     QStringLiteral("ENDPRODUCT_OWE_MONEY")};
    if (withIntegral)
        cols << QStringLiteral("ENDPRODUCT_INTEGRAL");
    setupSubset(sql, cols);
}

qz::TInsertDataArrayPtr SaleInserts(const QString &idPrefix)
{
    auto fixed = [](const char *name, const QString &value) {
        qz::TInsertData d;
        d.FieldName = QString::fromLatin1(name);
        d.Kind = QStringLiteral("A");
        d.Value = value;
        return d;
    };
    qz::TInsertData id;
    id.FieldName = QStringLiteral("SELL_RECORD_ID");
    id.DisplayName = QStringLiteral("记录编号");
    id.Kind = QStringLiteral("T");
    id.Digits = 12;
    id.Prefix = idPrefix;
    return std::make_shared<qz::TInsertDataArray>(
        qz::TInsertDataArray{fixed("STATUS", kUnverified), fixed("CREATE_NAME", qz::CurrentUserName),
                             fixed("CREATE_DATE", qz::ServerDate), id, fixed("SELL_DATE", qz::ServerDate)});
}

qz::TEditDataArrayPtr SaleEdits()
{
    return std::make_shared<qz::TEditDataArray>(
        qz::TEditDataArray{qz::TEditData{QStringLiteral("EDIT_NAME"), QString(), qz::CurrentUserName},
                           qz::TEditData{QStringLiteral("EDIT_DATE"), QString(), qz::ServerDate}});
}

qz::TCheckDataArrayPtr SaleChecks()
{
    auto checks = qz::newCheckDataArray();
    qz::TCheckData unique;
    unique.SqlHead = QStringLiteral("SELECT SELL_RECORD_ID FROM QZ_CLIENT_BUY_TABLE WHERE ");
    unique.Items[0].FieldName = QStringLiteral("SELL_RECORD_ID");
    unique.Items[0].ColumnName = QStringLiteral("SELL_RECORD_ID");
    unique.Items[0].ValueKind = QStringLiteral("C");
    unique.Message = QStringLiteral("纪录编号重复");
    unique.TriggerField = unique.Items[0].FieldName;
    unique.IsDuplicateCheck = true;
    checks->append(unique);
    return checks;
}

QString SaleCaption(const QString &column)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("SELL_RECORD_ID"), QStringLiteral("记录编号")},
        {QStringLiteral("SELL_DATE"), QStringLiteral("销售日期")},
        {QStringLiteral("ENDPRODUCT_TYPE_NAME"), QStringLiteral("产品类别")},
        {QStringLiteral("ENDPRODUCT_NAME"), QStringLiteral("产品名称")},
        {QStringLiteral("ENDPRODUCT_SELL_NUMBER"), QStringLiteral("产品数量")},
        {QStringLiteral("ENDPRODUCT_COST_PRICE"), QStringLiteral("成本价格")},
        {QStringLiteral("ENDPRODUCT_SELL_PRICE"), QStringLiteral("销售价格")},
        {QStringLiteral("ENDPRODUCT_SELL_MONEY"), QStringLiteral("产品金额")},
        {QStringLiteral("ENDPRODUCT_KICKBACK_PER"), QStringLiteral("优惠扣率")},
        {QStringLiteral("ENDPRODUCT_KICKBACK_MONEY"), QStringLiteral("优惠金额")},
        {QStringLiteral("ENDPRODUCT_REAL_MONEY"), QStringLiteral("实售金额")},
        {QStringLiteral("ENDPRODUCT_PAY_MONEY"), QStringLiteral("已付金额")},
        {QStringLiteral("ENDPRODUCT_OWE_MONEY"), QStringLiteral("未付金额")},
        {QStringLiteral("ENDPRODUCT_INTEGRAL"), QStringLiteral("会员积分")},
        {QStringLiteral("ENDPRODUCT_COST_MONEY"), QStringLiteral("成本金额")},
        {QStringLiteral("ENDPRODUCT_GAIN_MONEY"), QStringLiteral("销售利润")},
        {QStringLiteral("ENDPRODUCT_SERIAL_ID"), QStringLiteral("产品序号")},
        {QStringLiteral("SELL_ID"), QStringLiteral("单据编号")},
        {QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员")},
        {QStringLiteral("NOTE"), QStringLiteral("备注")},
        {QStringLiteral("STATUS"), QStringLiteral("状态")},
        {QStringLiteral("VERIFY_NAME"), QStringLiteral("审核人员")},
        {QStringLiteral("VERIFY_DATE"), QStringLiteral("审核日期")},
        {QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员")},
        {QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期")},
        {QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员")},
        {QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期")}};
    return captions.value(column);
}

// ---- Money rules -------------------------------------------------------------

SaleMoneyRules::SaleMoneyRules(platform::DataSet *sale, PriceRule rule) : m_sale(sale), m_rule(rule) {}

void SaleMoneyRules::setFocus(Control control, bool focused)
{
    if (control >= 0 && control < ControlCount)
        m_focus[control] = focused;
}

QString SaleMoneyRules::round2(double x) { return qz::RoundAmount(2, QString(), x); }

bool SaleMoneyRules::active() const { return m_sale && m_sale->isActive() && m_sale->isEditing(); }

double SaleMoneyRules::money(const char *field) const
{
    return qz::MoneyToFloat(m_sale->fieldByName(QString::fromLatin1(field))->text());
}

void SaleMoneyRules::write(const char *field, const QString &text)
{
    platform::Field *f = m_sale->fieldByName(QString::fromLatin1(field));
    if (text.isEmpty())
        f->setValue(QVariant());
    else
        f->setText(text);
}

void SaleMoneyRules::repriceFromPrice()
{
    write("ENDPRODUCT_SELL_MONEY", round2(money("ENDPRODUCT_SELL_NUMBER") * money("ENDPRODUCT_SELL_PRICE")));
    write("ENDPRODUCT_REAL_MONEY",
          round2(money("ENDPRODUCT_SELL_MONEY") - money("ENDPRODUCT_KICKBACK_MONEY")));
    rateRule();
    unpaidRule();
}

void SaleMoneyRules::rateRule()
{
    const double amount = money("ENDPRODUCT_SELL_MONEY");
    if (amount == 0) {
        write("ENDPRODUCT_KICKBACK_PER", QString());
        return;
    }
    const QString r = round2(money("ENDPRODUCT_REAL_MONEY") / amount * 100);
    const double rate = qz::MoneyToFloat(r);
    write("ENDPRODUCT_KICKBACK_PER", rate == 0 || rate == 100 ? QString() : r);
}

void SaleMoneyRules::unpaidRule()
{
    write("ENDPRODUCT_OWE_MONEY", round2(money("ENDPRODUCT_REAL_MONEY") - money("ENDPRODUCT_PAY_MONEY")));
}

void SaleMoneyRules::priceChanged()
{
    if (!active())
        return;
    const bool runs = m_rule == PriceRule::PriceFocusOnly ? m_focus[Price] : (m_focus[Price] || !m_focus[Amount]);
    if (runs)
        repriceFromPrice();
}

void SaleMoneyRules::quantityChanged()
{
    if (active())
        repriceFromPrice();
}

void SaleMoneyRules::amountChanged()
{
    if (!active() || !m_focus[Amount])
        return;
    const double quantity = money("ENDPRODUCT_SELL_NUMBER");
    if (quantity != 0)
        write("ENDPRODUCT_SELL_PRICE", round2(money("ENDPRODUCT_SELL_MONEY") / quantity));
    write("ENDPRODUCT_REAL_MONEY",
          round2(money("ENDPRODUCT_SELL_MONEY") - money("ENDPRODUCT_KICKBACK_MONEY")));
    rateRule();
    unpaidRule();
}

void SaleMoneyRules::rateChanged()
{
    if (!active() || !m_focus[Rate])
        return;
    const double amount = money("ENDPRODUCT_SELL_MONEY");
    write("ENDPRODUCT_REAL_MONEY", round2(amount * money("ENDPRODUCT_KICKBACK_PER") / 100));
    write("ENDPRODUCT_KICKBACK_MONEY", round2(amount - money("ENDPRODUCT_REAL_MONEY")));
    unpaidRule();
}

void SaleMoneyRules::discountChanged()
{
    if (!active() || !m_focus[Discount])
        return;
    write("ENDPRODUCT_REAL_MONEY",
          round2(money("ENDPRODUCT_SELL_MONEY") - money("ENDPRODUCT_KICKBACK_MONEY")));
    rateRule();
    unpaidRule();
}

void SaleMoneyRules::realChanged()
{
    if (!active())
        return;
    if (m_focus[Real]) {
        write("ENDPRODUCT_KICKBACK_MONEY",
              round2(money("ENDPRODUCT_SELL_MONEY") - money("ENDPRODUCT_REAL_MONEY")));
        rateRule();
    }
    unpaidRule();
}

void SaleMoneyRules::paidChanged()
{
    if (active())
        unpaidRule();
}

QColor SaleRowColour(const platform::DataSet &sales, int row, const QColor &unverified)
{
    if (!sales.isActive())
        return {};
    const platform::Field *status = sales.findField(QStringLiteral("STATUS"));
    const platform::Field *owed = sales.findField(QStringLiteral("ENDPRODUCT_OWE_MONEY"));
    if (status && sales.rowText(row, status) == kUnverified)
        return unverified;
    if (owed && qz::MoneyToFloat(sales.rowText(row, owed)) > 0)
        return QColor(255, 215, 215);
    return {};
}

} // namespace sales
