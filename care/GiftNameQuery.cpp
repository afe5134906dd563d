#include "care/GiftNameQuery.h"

#include "core/Globals.h"
#include "core/Money.h"
#include "core/TableStatements.h"
#include "platform/data/UpdateSql.h"

namespace care {

void SetupGiftUpdateSql(platform::UpdateSql *update)
{
    qz::SetupTableStatements(update, kGiftNameTable, {QStringLiteral("GIFT_NAME")});
}

qz::TFieldsDataArrayPtr GiftFields(bool withValue)
{
    auto fields = qz::newFieldsDataArray();
    auto add = [&](const char *name, const char *caption, const char *type, const char *find, bool required = false) {
        qz::TFieldsData f;
        f.FieldName = QString::fromLatin1(name);
        f.DisplayName = QString::fromUtf8(caption);
        f.FieldType = QString::fromLatin1(type);
        f.FindKind = QString::fromLatin1(find);
        f.Required = required;
        f.Visible = true;
        fields->append(f);
        return &fields->last();
    };
    qz::TFieldsData *name = add("GIFT_NAME", "礼品名称", "C", "T", true);
    name->FooterValue = QStringLiteral("合计");
    name->DisplayWidth = 24;
    add("GIFT_PRICE", "礼品单价", "N", "T", true);
    add("GIFT_STORE_NUMBER", "库存数量", "N", "T", true)->FooterValue = QStringLiteral("@Sum");
    if (withValue) {
        qz::TFieldsData *value = add("GIFT_MONEY_STOREROOM", "价值金额", "N", "");
        value->FooterValue = QStringLiteral("@Sum");
        value->MoneyCells = true;
        value->MoneyDigits = 11;
        value->DisplayWidth = 19;
    }
    add("NOTE", "备注", "C", "T")->DisplayWidth = 30;
    add("EDIT_NAME", "修改人员", "C", "T");
    add("EDIT_DATE", "修改日期", "D", "D");
    add("CREATE_NAME", "建档人员", "C", "T");
    add("CREATE_DATE", "建档日期", "D", "D");
    return fields;
}

qz::TCheckDataArrayPtr GiftChecks()
{
    qz::TCheckData c;
    c.SqlHead = QStringLiteral("SELECT GIFT_NAME FROM QZ_GIFT_NAME_TABLE WHERE ");
    c.Items[0].FieldName = QStringLiteral("GIFT_NAME");
    c.Items[0].ColumnName = QStringLiteral("GIFT_NAME");
    c.Items[0].ValueKind = QStringLiteral("C");
    c.TriggerField = QStringLiteral("GIFT_NAME");
    c.Message = QStringLiteral("已有该名称的礼品,礼品名称重复");
    c.IsDuplicateCheck = true;
    return std::make_shared<qz::TCheckDataArray>(qz::TCheckDataArray{c});
}

void FillGiftInserts(qz::TInsertDataArray &inserts)
{
    inserts.clear();
    qz::TInsertData name;
    name.FieldName = QStringLiteral("CREATE_NAME");
    name.Kind = QStringLiteral("A");
    name.Value = qz::CurrentUserName;
    qz::TInsertData date;
    date.FieldName = QStringLiteral("CREATE_DATE");
    date.Kind = QStringLiteral("A");
    date.Value = qz::ServerDate;
    inserts << name << date;
}

void FillGiftEdits(qz::TEditDataArray &edits)
{
    edits = {qz::TEditData{QStringLiteral("EDIT_NAME"), QString(), qz::CurrentUserName},
             qz::TEditData{QStringLiteral("EDIT_DATE"), QString(), qz::ServerDate}};
}

QVariant GiftStockValue(const QString &priceText, const QString &stockText)
{
    if (priceText.trimmed().isEmpty() || stockText.trimmed().isEmpty())
        return QVariant();
    const double value = qz::MoneyToFloat(priceText) * qz::MoneyToFloat(stockText);
    return qz::MoneyToFloat(qz::RoundAmount(2, QString(), value));
}

} // namespace care
