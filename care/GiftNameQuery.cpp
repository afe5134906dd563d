/*
 * Describes the gift names with their price and stock as one record kind and derives from it the
 * update statements, the list fields and the duplicate check. It also binds a window's edits to
 * the same columns and works out the stock value from the edit texts. GIFT_NAME is the key of the
 * table, so the check and the statements both rest on it.
 */
#include "care/GiftNameQuery.h"

#include "records/KindWindow.h"
#include "records/RecordKind.h"

#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/TableStatements.h"
#include "platform/data/UpdateSql.h"

namespace care {

const records::RecordKind &GiftNameKind()
{
    static const records::RecordKind kind{
        .table = QStringLiteral("QZ_GIFT_NAME_TABLE"),
        .key = {QStringLiteral("GIFT_NAME")},
        .duplicateMessage = QStringLiteral("已有该名称的礼品,礼品名称重复"),
        .columns = {{.field = "GIFT_NAME", .caption = "礼品名称", .find = "T", .required = true, .width = 24,
                     .footer = "合计"},
                    {.field = "GIFT_PRICE", .caption = "礼品单价", .type = "N", .find = "T", .required = true},
                    {.field = "GIFT_STORE_NUMBER", .caption = "库存数量", .type = "N", .find = "T", .required = true,
                     .footer = "@Sum"},
                    {.field = "GIFT_MONEY_STOREROOM", .caption = "价值金额", .type = "N", .width = 19,
                     .footer = "@Sum", .moneyDigits = 11},
                    {.field = "NOTE", .caption = "备注", .find = "T", .width = 30},
                    {.field = "EDIT_NAME", .caption = "修改人员", .find = "T"},
                    {.field = "EDIT_DATE", .caption = "修改日期", .type = "D", .find = "D"},
                    {.field = "CREATE_NAME", .caption = "建档人员", .find = "T"},
                    {.field = "CREATE_DATE", .caption = "建档日期", .type = "D", .find = "D"}}};
    return kind;
}

void SetupGiftUpdateSql(platform::UpdateSql *update) { GiftNameKind().setupFullSql(update); }

qz::TFieldsDataArrayPtr GiftFields(bool withValue)
{
    // A copy, because the erase below would otherwise remove the value column from the shared kind
    // for every later caller.
    std::vector<records::Column> columns = GiftNameKind().columns;
    if (!withValue)
        std::erase_if(columns, [](const records::Column &c) { return kGiftValueField == QLatin1String(c.field); });
    return records::FieldsOf(columns);
}

qz::TCheckDataArrayPtr GiftChecks()
{
    // The name is the key and has to be new; there is no generated number.
    const records::RecordKind &kind = GiftNameKind();
    // A new array on each call, so a caller may empty or change its checks without touching
    // another's. Only the first key column is handed to the check, which is enough while the name
    // is the whole key.
    return std::make_shared<qz::TCheckDataArray>(
        qz::TCheckDataArray{records::DuplicateCheck(kind.table, kind.key.first(), kind.duplicateMessage)});
}

void BindGiftNameEdits(const GiftNameEdits &edits, platform::DataSource *source)
{
    // Price and stock are the edits of the two numeric columns bound here; name and note keep the
    // edit type they came with.
    edits.price->setEditType(qz::etFloat);
    edits.store->setEditType(qz::etFloat);
    records::BindEdits(source, {{edits.name, "GIFT_NAME"},
                                {edits.price, "GIFT_PRICE"},
                                {edits.store, "GIFT_STORE_NUMBER"},
                                {edits.note, "NOTE"}});
}

QVariant GiftStockValue(const QString &priceText, const QString &stockText)
{
    // An invalid QVariant stands for "not known yet" and differs from 0: an empty stock gives no
    // value, a stock of "0" gives 0.
    if (priceText.trimmed().isEmpty() || stockText.trimmed().isEmpty())
        return QVariant();
    const double value = qz::MoneyToFloat(priceText) * qz::MoneyToFloat(stockText);
    // RoundAmount returns text, so the result is read back into a number: "19.99" and "3" give
    // 59.97 as a double.
    return qz::MoneyToFloat(qz::RoundAmount(2, QString(), value));
}

} // namespace care
