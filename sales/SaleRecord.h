#pragma once
// One sale of a product to a member (QZ_CLIENT_BUY_TABLE): its columns, the
// statements of the three update objects the sale windows switch between,
// the generated values, stamps and checks they hand to their query, and the
// money rules that keep amount, discount, rate, real and unpaid amount in
// line while a sale is typed.

#include "records/RecordKind.h"

class QObject;
namespace platform {
class DataSet;
class Query;
}

namespace sales {

inline const QString kSaleTable = QStringLiteral("QZ_CLIENT_BUY_TABLE");
inline const QString kUnverified = QStringLiteral("未审核");
inline const QString kVerified = QStringLiteral("已审核");

// The sale record kind: table, key, number, check, status columns and the
// columns of the member's purchases list (which also give SaleCaption).
const records::RecordKind &SaleKind();

// The product types behind the lookup column ENDPRODUCT_TYPE_NAME of a sale
// list: the query "QyEndProductType" (owned by `owner`, opened by the window).
platform::Query *AddProductTypeLookup(QObject *owner, platform::DataSet *sales);

// The stored columns in table order.
QStringList SaleColumns();

// The status and money update objects of a sale window ("UpStatus" and
// "UpMoney", owned by `owner`), set up with `full` (UpdateSQL1).
struct SaleUpdateObjects {
    platform::UpdateSql *status = nullptr;
    platform::UpdateSql *money = nullptr;
};
SaleUpdateObjects MakeSaleUpdateObjects(QObject *owner, platform::UpdateSql *full, bool withIntegral);

// UpdateSQL1: every stored column; rows are found by the old SELL_RECORD_ID.
void SetupSaleFullSql(platform::UpdateSql *sql);
// UpStatus: only SELL_RECORD_ID, STATUS, VERIFY_NAME and VERIFY_DATE.
void SetupSaleStatusSql(platform::UpdateSql *sql);
// UpMoney: only SELL_RECORD_ID, ENDPRODUCT_PAY_MONEY and ENDPRODUCT_OWE_MONEY,
// and ENDPRODUCT_INTEGRAL with `withIntegral`.
void SetupSaleMoneySql(platform::UpdateSql *sql, bool withIntegral);

// Generated values on insert: STATUS "未审核", creator, creation date, the
// record id (the prefix and "yymmddhhnnss"), SELL_DATE = ServerDate. Taken
// from CurrentUserName and ServerDate at the call.
qz::TInsertDataArrayPtr SaleInserts(const QString &idPrefix = QString());
qz::TEditDataArrayPtr SaleEdits();
// SELL_RECORD_ID must be new: "纪录编号重复".
qz::TCheckDataArrayPtr SaleChecks();
// The checks of a sale window: SaleChecks and, with the product stock on,
// the product must be in the catalogue ("产品库存里没有该产品名称的产品").
qz::TCheckDataArrayPtr SaleWindowChecks();

// Caption of a sale column ("" for columns without one).
QString SaleCaption(const QString &column);

// The colour of a sale row in the sale lists: `unverified` while it is
// "未审核", light red while it is still owed, none otherwise.
QColor SaleRowColour(const platform::DataSet &sales, int row, const QColor &unverified);

// The money rules of the sale edit panel, over the sale data set. Each rule
// runs only while the data set is being inserted or edited; operands are
// the fields' texts read as money (empty counts as 0), and every computed
// amount is rounded to 2 decimals and written as text. A rule carries out
// its own consequences (price -> amount -> real -> rate and unpaid), so the
// panel calls one rule per change the user makes and never for a value a
// rule wrote; the focus flags decide whether a written price reprices.
class SaleMoneyRules {
public:
    enum class PriceRule {
        PriceFocusOrAmountUnfocused, // purchases window, manager's sale dialog
        PriceFocusOnly               // single-sale dialog
    };
    enum Control { Price, Amount, Rate, Discount, Real, ControlCount };

    explicit SaleMoneyRules(platform::DataSet *sale, PriceRule rule = PriceRule::PriceFocusOrAmountUnfocused);

    void setDataSet(platform::DataSet *sale) { m_sale = sale; }
    // Focus entered (true) or left (false) one of the five flagged controls.
    void setFocus(Control control, bool focused);
    bool hasFocus(Control control) const { return m_focus[control]; }

    // 1. The unit price changed (typed, or written by the product picker).
    void priceChanged();
    // 2. The quantity changed.
    void quantityChanged();
    // 3. The amount was typed.
    void amountChanged();
    // 4. The rate was typed.
    void rateChanged();
    // 5. The discount was typed.
    void discountChanged();
    // 6. The real amount changed: typed (flag set) it also recomputes the
    //    discount and the rate; always the unpaid amount.
    void realChanged();
    // 7. The paid amount changed.
    void paidChanged();

    // R(x): 2 decimals, ordinary rounding, as text.
    static QString round2(double x);

private:
    bool active() const;
    double money(const char *field) const;
    void write(const char *field, const QString &text);
    void repriceFromPrice();
    void rateRule();
    void unpaidRule();

    platform::DataSet *m_sale;
    PriceRule m_rule;
    bool m_focus[ControlCount] = {false, false, false, false, false};
};

} // namespace sales
