#pragma once
// Accessory lines of a sale (QZ_CLIENT_BUY_ADJUNCT_TABLE): the statements,
// column descriptions, generated values and checks of the line window, and
// the money rules of a line (money = quantity x unit price, or the unit
// price from typed money).

#include "records/RecordKind.h"

namespace platform {
class DataSet;
}

namespace sales {

inline const QString kAdjunctLineTable = QStringLiteral("QZ_CLIENT_BUY_ADJUNCT_TABLE");

// The accessory line kind: table, key (sale and line number), the line
// number, its check and the columns of the line window.
const records::RecordKind &AdjunctLineKind();

QStringList AdjunctLineColumns();
// Every column; the row is found by the old SELL_RECORD_ID and ADJUNCT_ORDER.
void SetupAdjunctLineSql(platform::UpdateSql *sql);
qz::TFieldsDataArrayPtr SaleAdjunctLineFields();
// SELL_RECORD_ID, creator and date fixed; ADJUNCT_ORDER one more than the
// highest line number of the sale (1 for the first line).
qz::TInsertDataArrayPtr AdjunctLineInserts(const QString &sellRecordId);
qz::TEditDataArrayPtr AdjunctLineEdits();
// The line number must be new within the sale ("已有该序号,序号重复"); with
// `adjunctMustExist` the accessory must be in the catalogue
// ("配件库存里没有该配件名称的配件").
qz::TCheckDataArrayPtr AdjunctLineChecks(bool adjunctMustExist);

// The money rules of a line, each only while the line is being added or
// edited. The panel marks the unit-price and money edits while they have
// the focus, so a value written by one rule does not set off the other.
class AdjunctMoneyRules {
public:
    explicit AdjunctMoneyRules(platform::DataSet *lines) : m_lines(lines) {}
    bool PriceFocused = false;
    bool MoneyFocused = false;
    // Quantity changed: money = quantity x unit price.
    void quantityChanged();
    // Unit price changed (acts while its edit has the focus).
    void priceChanged();
    // Money changed (acts while its edit has the focus): unit price = money /
    // quantity, cleared for a quantity of 0.
    void moneyChanged();

private:
    bool active() const;
    double number(const char *field) const;
    void computeMoney();
    platform::DataSet *m_lines;
};

} // namespace sales
