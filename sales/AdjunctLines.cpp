/*
 * Describes the accessory lines of a sale in one RecordKind and derives from it the statements,
 * fields, generated values and checks. Lines are numbered within their sale, and the duplicate
 * check uses the sale and the line number together. AdjunctMoneyRules works on the current line of
 * a data set: a change of quantity or price recomputes the money, a change of money recomputes the
 * unit price, and the focus flags keep these writes from answering each other.
 */
#include "sales/AdjunctLines.h"

#include "core/Globals.h"
#include "core/Money.h"
#include "core/SqlDialect.h"
#include "core/TableStatements.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "records/RecordKind.h"

namespace sales {

const records::RecordKind &AdjunctLineKind()
{
    // Built on the first call and kept for the rest of the program, so the functions below share
    // one description and can hold references to it.
    static const records::RecordKind kind{
        .table = kAdjunctLineTable,
        .key = {QStringLiteral("SELL_RECORD_ID"), QStringLiteral("ADJUNCT_ORDER")},
        .id = {.field = "ADJUNCT_ORDER", .caption = "序号", .kind = "C"},
        .duplicateMessage = QStringLiteral("已有该序号,序号重复"),
        .columns = records::WithNoteAndEditStamps(
            {{.field = "ADJUNCT_ORDER", .caption = "序号", .required = true, .hidden = true},
             {.field = "ADJUNCT_TYPE_NAME", .caption = "配件类别", .required = true, .footer = "合计:"},
             {.field = "ADJUNCT_NAME", .caption = "配件名称", .required = true, .footer = "@Count"},
             {.field = "ADJUNCT_NUMBER", .caption = "数量", .required = true, .footer = "@Sum"},
             {.field = "ADJUNCT_PRICE", .caption = "单价"},
             {.field = "ADJUNCT_SELL_MONEY", .caption = "金额", .type = "N", .find = "T", .width = 21,
              .footer = "@Sum", .moneyDigits = 12},
             {.field = "ADJUNCT_SERIAL_ID", .caption = "配件序号"},
             {.field = "ADJUNCT_REPAIR_DATE", .caption = "保修期限"}},
            {{.field = "SELL_RECORD_ID", .caption = "SELL_RECORD_ID", .required = true, .hidden = true}})};
    return kind;
}

QStringList AdjunctLineColumns()
{
    return qz::TableColumns(kAdjunctLineTable);
}

void SetupAdjunctLineSql(platform::UpdateSql *sql)
{
    AdjunctLineKind().setupFullSql(sql);
}

qz::TFieldsDataArrayPtr SaleAdjunctLineFields()
{
    return AdjunctLineKind().fields();
}

qz::TInsertDataArrayPtr AdjunctLineInserts(const QString &sellRecordId)
{
    qz::TInsertData order = AdjunctLineKind().idInsert();
    // Limits the numbering to this sale, since ADJUNCT_ORDER is unique only together with
    // SELL_RECORD_ID.
    order.Condition = QStringLiteral("SELL_RECORD_ID = ") + qz::quoted(sellRecordId);
    auto inserts = std::make_shared<qz::TInsertDataArray>(
        qz::TInsertDataArray{records::FixedValue(QStringLiteral("SELL_RECORD_ID"), sellRecordId)});
    *inserts << records::CreateStamps() << order;
    return inserts;
}

qz::TEditDataArrayPtr AdjunctLineEdits()
{
    return std::make_shared<qz::TEditDataArray>(records::EditStamps());
}

qz::TCheckDataArrayPtr AdjunctLineChecks(bool adjunctMustExist)
{
    const records::RecordKind &kind = AdjunctLineKind();
    auto checks = qz::newCheckDataArray();
    // The sale id is fixed, so a taken line number is refused, not redrawn.
    checks->append(records::DuplicateCheck(kind.table, kind.key, kind.duplicateMessage));
    if (adjunctMustExist)
        checks->append(records::ExistenceCheck(QStringLiteral("QZ_ENDPRODUCT_ADJUNCT_TABLE"),
                                               QStringLiteral("ADJUNCT_RECORD_ID"), QStringLiteral("ADJUNCT_NAME"),
                                               QStringLiteral("配件库存里没有该配件名称的配件")));
    return checks;
}

// ---- Money rules ---------------------------------------------------------------

bool AdjunctMoneyRules::active() const { return m_lines && m_lines->isActive() && m_lines->isEditing(); }

// Uses m_lines without testing it, so active() has to be checked first, as the three change
// handlers do. The same holds for computeMoney().
double AdjunctMoneyRules::number(const char *field) const
{
    return qz::MoneyToFloat(m_lines->fieldByName(QString::fromLatin1(field))->text());
}

void AdjunctMoneyRules::computeMoney()
{
    m_lines->fieldByName(QStringLiteral("ADJUNCT_SELL_MONEY"))
        ->setText(qz::RoundAmount(2, QString(), number("ADJUNCT_NUMBER") * number("ADJUNCT_PRICE")));
}

void AdjunctMoneyRules::quantityChanged()
{
    // Needs no focus flag, because neither rule writes the quantity. Quantity 3 at price 12.5
    // gives money 37.5.
    if (active())
        computeMoney();
}

void AdjunctMoneyRules::priceChanged()
{
    // A price written by moneyChanged() arrives while the money edit has the focus and stops here;
    // otherwise the rounded price times the quantity could overwrite the typed money.
    if (active() && PriceFocused)
        computeMoney();
}

void AdjunctMoneyRules::moneyChanged()
{
    if (!active() || !MoneyFocused)
        return;
    const double quantity = number("ADJUNCT_NUMBER");
    platform::Field *price = m_lines->fieldByName(QStringLiteral("ADJUNCT_PRICE"));
    // Money 40 for quantity 4 gives price 10. With quantity 0 there is nothing to divide by, so
    // the price becomes null.
    if (quantity != 0)
        price->setText(qz::RoundAmount(2, QString(), number("ADJUNCT_SELL_MONEY") / quantity));
    else
        price->setValue(QVariant());
}

} // namespace sales
