/*
 * Describes the sale table once, as a record kind, and derives from it the update statements,
 * insert values, checks and captions that sale windows use. A money engine then keeps the amounts
 * of one sale consistent while it is edited. Each public rule first tests that the data set can be
 * written, then computes fields in dependency order, reading back what it has just stored, and
 * ends with the unpaid amount. Focus flags set by the caller tell a typed value from one a rule
 * wrote. A last function picks the row colour from status and debt.
 */
#include "sales/SaleRecord.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/TableStatements.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "products/CatalogueRules.h"
#include "products/ItemKind.h"
#include "records/RecordKind.h"

namespace sales {

namespace {

// Takes table and key from the one record kind, so the full and the money statements find their
// row by the same key and differ only in the columns written.
void setupSubset(platform::UpdateSql *sql, const QStringList &written)
{
    qz::SetupTableStatements(sql, kSaleTable, SaleKind().key, written);
}

} // namespace

const records::RecordKind &SaleKind()
{
    // A function-local static is built on the first call and lives until the program ends, so
    // callers may hold the reference. SaleCaption searches this column list too, so a caption
    // changed here changes there as well.
    static const records::RecordKind kind{
        .table = kSaleTable,
        .key = {QStringLiteral("SELL_RECORD_ID")},
        .id = {.field = "SELL_RECORD_ID", .caption = "记录编号", .kind = "T", .digits = 12},
        .duplicateMessage = QStringLiteral("纪录编号重复"),
        .columns = {{.field = "STATUS", .caption = "状态", .footer = "合计:"},
                    {.field = "SELL_DATE", .caption = "销售日期", .type = "D", .footer = "@Count"},
                    {.field = "ENDPRODUCT_TYPE_NAME", .caption = "产品类别"},
                    {.field = "ENDPRODUCT_NAME", .caption = "产品名称"},
                    {.field = "ENDPRODUCT_SELL_NUMBER", .caption = "产品数量", .type = "N", .footer = "@Sum"},
                    {.field = "ENDPRODUCT_COST_PRICE", .caption = "成本价格", .type = "N", .hidden = true},
                    {.field = "ENDPRODUCT_SELL_PRICE", .caption = "销售价格", .type = "N"},
                    {.field = "ENDPRODUCT_SELL_MONEY", .caption = "产品金额", .type = "N",
                     .footer = "@Sum", .moneyDigits = 2},
                    {.field = "ENDPRODUCT_KICKBACK_PER", .caption = "优惠扣率", .type = "N"},
                    {.field = "ENDPRODUCT_KICKBACK_MONEY", .caption = "优惠金额", .type = "N",
                     .footer = "@Sum", .moneyDigits = 12},
                    {.field = "ENDPRODUCT_REAL_MONEY", .caption = "实售金额", .type = "N",
                     .footer = "@Sum", .moneyDigits = 12},
                    {.field = "ENDPRODUCT_PAY_MONEY", .caption = "已付金额", .type = "N",
                     .footer = "@Sum", .moneyDigits = 12},
                    {.field = "ENDPRODUCT_OWE_MONEY", .caption = "未付金额", .type = "N",
                     .footer = "@Sum", .moneyDigits = 12},
                    {.field = "ENDPRODUCT_INTEGRAL", .caption = "会员积分", .type = "N", .footer = "@Sum"},
                    {.field = "ENDPRODUCT_SERIAL_ID", .caption = "产品序号"},
                    {.field = "SELL_ID", .caption = "单据编号"},
                    {.field = "SELL_EMPLOYEE_NAME", .caption = "销售人员"},
                    {.field = "NOTE", .caption = "备注"},
                    {.field = "VERIFY_NAME", .caption = "审核人员"},
                    {.field = "VERIFY_DATE", .caption = "审核日期", .type = "D"},
                    {.field = "CREATE_NAME", .caption = "建档人员"},
                    {.field = "CREATE_DATE", .caption = "建档日期", .type = "D"},
                    {.field = "EDIT_NAME", .caption = "修改人员"},
                    {.field = "EDIT_DATE", .caption = "修改日期", .type = "D"},
                    {.field = "CLIENT_RECORD_ID", .hidden = true},
                    {.field = "SELL_RECORD_ID", .caption = "记录编号", .hidden = true},
                    {.field = "ENDPRODUCT_TYPE_ID", .hidden = true},
                    {.field = "ENDPRODUCT_COST_MONEY", .caption = "成本金额", .type = "N", .hidden = true},
                    {.field = "ENDPRODUCT_GAIN_MONEY", .caption = "销售利润", .type = "N", .hidden = true}},
        .statusColumns = {QStringLiteral("SELL_RECORD_ID"), QStringLiteral("STATUS"), QStringLiteral("VERIFY_NAME"),
                          QStringLiteral("VERIFY_DATE")}};
    return kind;
}

platform::Query *AddProductTypeLookup(QObject *owner, platform::DataSet *sales)
{
    // The query belongs to `owner`. It gets its connection and SQL here but is not opened, so the
    // names can be looked up only once the caller has opened it.
    auto *types = new platform::Query(owner);
    types->setObjectName(QStringLiteral("QyEndProductType"));
    types->setConnectionName(qz::QZCardDatabase);
    types->setSql(products::TypeLookupSql(products::productKind()));
    products::AddTypeNameLookup(products::productKind(), sales, types);
    return types;
}

QStringList SaleColumns()
{
    return qz::TableColumns(kSaleTable);
}

void SetupSaleFullSql(platform::UpdateSql *sql) { setupSubset(sql, SaleColumns()); }

void SetupSaleStatusSql(platform::UpdateSql *sql) { SaleKind().setupStatusSql(sql); }

void SetupSaleMoneySql(platform::UpdateSql *sql, bool withIntegral)
{
    // The key column leads the list, followed by the two amounts a payment changes. Everything
    // else about the sale stays out of the statement, so saving a payment can't overwrite it.
    QStringList cols{QStringLiteral("SELL_RECORD_ID"), QStringLiteral("ENDPRODUCT_PAY_MONEY"),
                     QStringLiteral("ENDPRODUCT_OWE_MONEY")};
    if (withIntegral)
        cols << QStringLiteral("ENDPRODUCT_INTEGRAL");
    setupSubset(sql, cols);
}

SaleUpdateObjects MakeSaleUpdateObjects(QObject *owner, platform::UpdateSql *full, bool withIntegral)
{
    // Both new objects are children of `owner`, so the caller must not delete them through the
    // returned struct. `full` already exists and is only configured here.
    SaleUpdateObjects made{new platform::UpdateSql(owner), new platform::UpdateSql(owner)};
    made.status->setObjectName(QStringLiteral("UpStatus"));
    made.money->setObjectName(QStringLiteral("UpMoney"));
    SetupSaleFullSql(full);
    SetupSaleStatusSql(made.status);
    SetupSaleMoneySql(made.money, withIntegral);
    return made;
}

qz::TInsertDataArrayPtr SaleInserts(const QString &idPrefix)
{
    // The prefix is set on a local copy, so one window's prefix does not leak into the id rule of
    // another.
    qz::TInsertData id = SaleKind().idInsert();
    id.Prefix = idPrefix;
    const qz::TInsertDataArray stamps = records::CreateStamps();
    return std::make_shared<qz::TInsertDataArray>(
        qz::TInsertDataArray{records::FixedValue(QStringLiteral("STATUS"), kUnverified), stamps[0], stamps[1], id,
                             records::FixedValue(QStringLiteral("SELL_DATE"), qz::ServerDate)});
}

qz::TEditDataArrayPtr SaleEdits()
{
    return std::make_shared<qz::TEditDataArray>(records::EditStamps());
}

qz::TCheckDataArrayPtr SaleChecks()
{
    return SaleKind().checks();
}

qz::TCheckDataArrayPtr SaleWindowChecks()
{
    auto checks = SaleChecks();
    // The switch is read when the list is made, so a check list already handed out does not follow
    // a later change of UseProductStock.
    if (qz::UseProductStock)
        checks->append(records::ExistenceCheck(QStringLiteral("BOM_ENDPRODUCT_TABLE"),
                                               QStringLiteral("ENDPRODUCT_RECORD_ID"), QStringLiteral("ENDPRODUCT_NAME"),
                                               QStringLiteral("产品库存里没有该产品名称的产品")));
    return checks;
}

QString SaleCaption(const QString &column)
{
    // The comparison is case-sensitive and the first match wins, so `column` must be spelled as in
    // the kind's list.
    for (const records::Column &c : SaleKind().columns)
        if (column == QLatin1String(c.field))
            return QString::fromUtf8(c.caption);
    return {};
}

// ---- Money rules -------------------------------------------------------------

SaleMoneyRules::SaleMoneyRules(platform::DataSet *sale, PriceRule rule) : m_sale(sale), m_rule(rule) {}

void SaleMoneyRules::setFocus(Control control, bool focused)
{
    // ControlCount is the size of the flag array and not a control, so it is refused together with
    // negative values. hasFocus has no such test and needs one of the five real controls.
    if (control >= 0 && control < ControlCount)
        m_focus[control] = focused;
}

QString SaleMoneyRules::round2(double x) { return qz::RoundAmount(2, QString(), x); }

// The order matters: the null test comes first because the other two dereference m_sale. The
// public rules call this before anything else, and money, write and the private rules rely on it.
bool SaleMoneyRules::active() const { return m_sale && m_sale->isActive() && m_sale->isEditing(); }

// Reads the field anew on each call, so a later step of a rule works with the rounded amount an
// earlier step stored.
double SaleMoneyRules::money(const char *field) const
{
    return qz::MoneyToFloat(m_sale->fieldByName(QString::fromLatin1(field))->text());
}

void SaleMoneyRules::write(const char *field, const QString &text)
{
    platform::Field *f = m_sale->fieldByName(QString::fromLatin1(field));
    // Empty text is stored as a null value, which leaves the field blank instead of showing a
    // zero.
    if (text.isEmpty())
        f->setValue(QVariant());
    else
        f->setText(text);
}

// Amount comes first, since real, rate and unpaid build on it; the discount is kept. With quantity
// 3, price 19.99, discount 5 and paid 20, the amount is 59.97, real 54.97, the rate 91.66 and
// unpaid 34.97.
void SaleMoneyRules::repriceFromPrice()
{
    write("ENDPRODUCT_SELL_MONEY", round2(money("ENDPRODUCT_SELL_NUMBER") * money("ENDPRODUCT_SELL_PRICE")));
    write("ENDPRODUCT_REAL_MONEY",
          round2(money("ENDPRODUCT_SELL_MONEY") - money("ENDPRODUCT_KICKBACK_MONEY")));
    rateRule();
    unpaidRule();
}

// The rate is the percentage still charged, not the percentage taken off: real 80 of amount 100
// gives 80.
void SaleMoneyRules::rateRule()
{
    const double amount = money("ENDPRODUCT_SELL_MONEY");
    // With no amount there is nothing to divide by, so the rate is blanked.
    if (amount == 0) {
        write("ENDPRODUCT_KICKBACK_PER", QString());
        return;
    }
    const QString r = round2(money("ENDPRODUCT_REAL_MONEY") / amount * 100);
    const double rate = qz::MoneyToFloat(r);
    // The test uses the rounded rate, so a tiny discount counts as none: 29999 of 30000 is
    // 99.9967, rounds to 100.00 and leaves the field blank.
    write("ENDPRODUCT_KICKBACK_PER", rate == 0 || rate == 100 ? QString() : r);
}

void SaleMoneyRules::unpaidRule()
{
    // There is no lower limit: real 50 with paid 60 stores -10.00, which SaleRowColour does not
    // treat as owed.
    write("ENDPRODUCT_OWE_MONEY", round2(money("ENDPRODUCT_REAL_MONEY") - money("ENDPRODUCT_PAY_MONEY")));
}

void SaleMoneyRules::priceChanged()
{
    if (!active())
        return;
    // Under the wider rule a price change is ignored only while Amount has focus and Price has
    // not. That stops the price written by amountChanged from altering the typed amount: 100 for 3
    // pieces gives price 33.33, and repricing would turn the amount into 99.99.
    const bool runs = m_rule == PriceRule::PriceFocusOnly ? m_focus[Price] : (m_focus[Price] || !m_focus[Amount]);
    if (runs)
        repriceFromPrice();
}

// No focus flag is asked for, so the amount is recomputed from the price whichever control has
// focus.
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
    // With quantity 0 the price stays as it was, while the amounts below are still recomputed.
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
    // Works backwards from the rate: amount 200 at rate 85 gives real 170.00 and discount 30.00.
    // The discount is taken from the rounded real amount, so the two add up to the amount.
    // rateRule is not called, because it would replace the rate just typed.
    const double amount = money("ENDPRODUCT_SELL_MONEY");
    write("ENDPRODUCT_REAL_MONEY", round2(amount * money("ENDPRODUCT_KICKBACK_PER") / 100));
    write("ENDPRODUCT_KICKBACK_MONEY", round2(amount - money("ENDPRODUCT_REAL_MONEY")));
    unpaidRule();
}

void SaleMoneyRules::discountChanged()
{
    if (!active() || !m_focus[Discount])
        return;
    // Price, quantity and amount stay; only what follows from the discount changes. Amount 200
    // with discount 30 gives real 170.00 and rate 85.00.
    write("ENDPRODUCT_REAL_MONEY",
          round2(money("ENDPRODUCT_SELL_MONEY") - money("ENDPRODUCT_KICKBACK_MONEY")));
    rateRule();
    unpaidRule();
}

void SaleMoneyRules::realChanged()
{
    if (!active())
        return;
    // Only a typed real amount may set the discount. Otherwise the discount and rate keep their
    // values and just the unpaid amount follows.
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
    // Status is tested before debt, so an unverified sale that is also owed gets the `unverified`
    // colour. A column the data set lacks skips its test instead of failing.
    if (status && sales.rowText(row, status) == kUnverified)
        return unverified;
    if (owed && qz::MoneyToFloat(sales.rowText(row, owed)) > 0)
        return QColor(255, 215, 215);
    return {};
}

} // namespace sales
