#include "sales/AdjunctLines.h"

#include "core/Globals.h"
#include "core/Money.h"
#include "core/SqlDialect.h"
#include "core/TableStatements.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"

namespace sales {

namespace {

qz::TFieldsData column(const char *name, const QString &caption, const char *kind, bool required, bool shown,
                       const QString &footer = QString())
{
    qz::TFieldsData f;
    f.FieldName = QString::fromLatin1(name);
    f.DisplayName = caption;
    f.FieldType = QString::fromLatin1(kind);
    f.Required = required;
    f.Visible = shown;
    f.FooterValue = footer;
    if (!shown)
        f.DisplayWidth = -2;
    return f;
}

} // namespace

QStringList adjunctLineColumns()
{
    return qz::TableColumns(kAdjunctLineTable);
}

void setupAdjunctLineSql(platform::UpdateSql *sql)
{
    qz::SetupTableStatements(sql, kAdjunctLineTable, {QStringLiteral("SELL_RECORD_ID"), QStringLiteral("ADJUNCT_ORDER")});
}

qz::TFieldsDataArrayPtr adjunctLineFields()
{
    auto fields = qz::newFieldsDataArray();
    qz::TFieldsData money = column("ADJUNCT_SELL_MONEY", QStringLiteral("金额"), "N", false, true, QStringLiteral("@Sum"));
    money.MoneyCells = true;
    money.MoneyDigits = 12;
    money.DisplayWidth = 21;
    money.FindKind = QStringLiteral("T");
    *fields << column("ADJUNCT_ORDER", QStringLiteral("序号"), "C", true, false)
            << column("ADJUNCT_TYPE_NAME", QStringLiteral("配件类别"), "C", true, true, QStringLiteral("合计:"))
            << column("ADJUNCT_NAME", QStringLiteral("配件名称"), "C", true, true, QStringLiteral("@Count"))
            << column("ADJUNCT_NUMBER", QStringLiteral("数量"), "C", true, true, QStringLiteral("@Sum"))
            << column("ADJUNCT_PRICE", QStringLiteral("单价"), "C", false, true) << money
            << column("ADJUNCT_SERIAL_ID", QStringLiteral("配件序号"), "C", false, true)
            << column("ADJUNCT_REPAIR_DATE", QStringLiteral("保修期限"), "C", false, true)
            << column("NOTE", QStringLiteral("备注"), "C", false, true)
            << column("CREATE_NAME", QStringLiteral("建档人员"), "C", false, true)
            << column("CREATE_DATE", QStringLiteral("建档日期"), "D", false, true)
            << column("EDIT_NAME", QStringLiteral("修改人员"), "C", false, true)
            << column("EDIT_DATE", QStringLiteral("修改日期"), "D", false, true)
            << column("SELL_RECORD_ID", QStringLiteral("SELL_RECORD_ID"), "C", true, false);
    return fields;
}

qz::TInsertDataArrayPtr adjunctLineInserts(const QString &sellRecordId)
{
    auto fixed = [](const char *name, const QString &value) {
        qz::TInsertData d;
        d.FieldName = QString::fromLatin1(name);
        d.Kind = QStringLiteral("A");
        d.Value = value;
        return d;
    };
    qz::TInsertData order;
    order.FieldName = QStringLiteral("ADJUNCT_ORDER");
    order.DisplayName = QStringLiteral("序号");
    order.Kind = QStringLiteral("C");
    order.Condition = QStringLiteral("SELL_RECORD_ID = ") + qz::quoted(sellRecordId);
    return std::make_shared<qz::TInsertDataArray>(
        qz::TInsertDataArray{fixed("SELL_RECORD_ID", sellRecordId), fixed("CREATE_NAME", qz::CurrentUserName),
                             fixed("CREATE_DATE", qz::ServerDate), order});
}

qz::TEditDataArrayPtr adjunctLineEdits()
{
    return std::make_shared<qz::TEditDataArray>(
        qz::TEditDataArray{qz::TEditData{QStringLiteral("EDIT_NAME"), QString(), qz::CurrentUserName},
                           qz::TEditData{QStringLiteral("EDIT_DATE"), QString(), qz::ServerDate}});
}

qz::TCheckDataArrayPtr adjunctLineChecks(bool adjunctMustExist)
{
    auto checks = qz::newCheckDataArray();
    qz::TCheckData unique;
    unique.SqlHead = QStringLiteral("SELECT ADJUNCT_ORDER FROM QZ_CLIENT_BUY_ADJUNCT_TABLE WHERE ");
    unique.Items[0].FieldName = QStringLiteral("SELL_RECORD_ID");
    unique.Items[0].ColumnName = QStringLiteral("SELL_RECORD_ID");
    unique.Items[0].ValueKind = QStringLiteral("C");
    unique.Items[1].FieldName = QStringLiteral("ADJUNCT_ORDER");
    unique.Items[1].ColumnName = QStringLiteral("ADJUNCT_ORDER");
    unique.Items[1].ValueKind = QStringLiteral("C");
    unique.Message = QStringLiteral("已有该序号,序号重复");
    // The sale id is fixed, so a taken line number is refused, not redrawn.
    unique.TriggerField = QStringLiteral("SELL_RECORD_ID");
    unique.IsDuplicateCheck = true;
    checks->append(unique);
    if (adjunctMustExist) {
        qz::TCheckData exists;
        exists.SqlHead = QStringLiteral("SELECT ADJUNCT_RECORD_ID FROM QZ_ENDPRODUCT_ADJUNCT_TABLE WHERE ");
        exists.Items[0].FieldName = QStringLiteral("ADJUNCT_NAME");
        exists.Items[0].ColumnName = QStringLiteral("ADJUNCT_NAME");
        exists.Items[0].ValueKind = QStringLiteral("C");
        exists.Message = QStringLiteral("配件库存里没有该配件名称的配件");
        exists.TriggerField = QStringLiteral("ADJUNCT_NAME");
        exists.IsDuplicateCheck = false;
        checks->append(exists);
    }
    return checks;
}

// ---- Money rules ---------------------------------------------------------------

bool AdjunctMoneyRules::active() const { return m_lines && m_lines->isActive() && m_lines->isEditing(); }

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
    if (active())
        computeMoney();
}

void AdjunctMoneyRules::priceChanged()
{
    if (active() && PriceFocused)
        computeMoney();
}

void AdjunctMoneyRules::moneyChanged()
{
    if (!active() || !MoneyFocused)
        return;
    const double quantity = number("ADJUNCT_NUMBER");
    platform::Field *price = m_lines->fieldByName(QStringLiteral("ADJUNCT_PRICE"));
    if (quantity != 0)
        price->setText(qz::RoundAmount(2, QString(), number("ADJUNCT_SELL_MONEY") / quantity));
    else
        price->setValue(QVariant());
}

} // namespace sales
