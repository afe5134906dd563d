#include "sales/SalePayments.h"

#include "records/StatusChange.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZEdits.h"
#include "core/RestoreFields.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "sales/SaleRecord.h"
#include "sales/SaleVerify.h"

#include <QSqlQuery>


namespace sales {

namespace {

// The row of a payment; the member's own lists also match the member.
QStringList paymentKey(bool matchClient)
{
    QStringList key{QStringLiteral("SELL_RECORD_ID"), QStringLiteral("PAY_RECORD_ID")};
    if (matchClient)
        key << QStringLiteral("CLIENT_RECORD_ID");
    return key;
}

qz::TFieldsData column(const char *name, const QString &caption, const char *kind, bool required,
                       bool shown = true)
{
    qz::TFieldsData f;
    f.FieldName = QString::fromLatin1(name);
    f.DisplayName = caption;
    f.FieldType = QString::fromLatin1(kind);
    f.Required = required;
    f.Visible = shown;
    if (!shown)
        f.DisplayWidth = -2;
    return f;
}

} // namespace

QStringList PaymentColumns()
{
    return qz::TableColumns(kPayTable);
}

void SetupPaymentFullSql(platform::UpdateSql *sql, bool matchClient)
{
    qz::SetupTableStatements(sql, kPayTable, paymentKey(matchClient));
}

void SetupPaymentStatusSql(platform::UpdateSql *sql)
{
    qz::SetupTableStatements(sql, kPayTable, paymentKey(false),
                             {QStringLiteral("STATUS"), QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")});
}

qz::TFieldsDataArrayPtr PaymentFields()
{
    auto fields = qz::newFieldsDataArray();
    qz::TFieldsData status = column("STATUS", QStringLiteral("状态"), "C", true);
    status.FooterValue = QStringLiteral("合计:");
    status.FindText = QStringLiteral("已审核;未审核");
    qz::TFieldsData money = column("PAY_MONEY_NUMBER", QStringLiteral("付款金额"), "N", true);
    money.FooterValue = QStringLiteral("@Sum");
    money.MoneyCells = true;
    money.MoneyDigits = 11;
    money.DisplayWidth = 19;
    *fields << status << column("PAY_MONEY_DATE", QStringLiteral("付款日期"), "D", true)
            << column("PAY_MODEL", QStringLiteral("付款方式"), "C", false) << money
            << column("PAY_MONEY_NAME", QStringLiteral("帐款名称"), "C", false)
            << column("PAY_MONEY_ID", QStringLiteral("票据编号"), "C", false)
            << column("PAY_EMPLOYEE_NAME", QStringLiteral("收款人员"), "C", false)
            << column("NOTE", QStringLiteral("备注"), "C", false)
            << column("CREATE_NAME", QStringLiteral("建档人员"), "C", false)
            << column("CREATE_DATE", QStringLiteral("建档日期"), "D", false)
            << column("EDIT_NAME", QStringLiteral("修改人员"), "C", false)
            << column("EDIT_DATE", QStringLiteral("修改日期"), "D", false)
            << column("VERIFY_NAME", QStringLiteral("审核人员"), "C", false)
            << column("VERIFY_DATE", QStringLiteral("审核日期"), "D", false)
            << column("SELL_RECORD_ID", QString(), "C", true, false)
            << column("CLIENT_RECORD_ID", QString(), "C", true, false)
            << column("PAY_RECORD_ID", QStringLiteral("记录编号"), "C", true, false);
    return fields;
}

QString PaymentSelectList(const qz::TFieldsDataArray &fields, const QString &paymentAlias, const QString &memberAlias)
{
    const QStringList payment = PaymentColumns();
    const QStringList member =
        memberAlias.isEmpty() ? QStringList() : qz::TableColumns(QStringLiteral("QZ_CLIENT_TABLE"));
    auto prefixed = [](const QString &alias, const QString &column) {
        return alias.isEmpty() ? column : alias + QLatin1Char('.') + column;
    };
    QStringList list, taken;
    for (const qz::TFieldsData &f : fields) {
        const QString name = f.FieldName.toUpper();
        if (taken.contains(name))
            continue;
        if (payment.contains(name, Qt::CaseInsensitive))
            list << prefixed(paymentAlias, name);
        else if (member.contains(name, Qt::CaseInsensitive))
            list << prefixed(memberAlias, name);
        else
            continue;
        taken << name;
    }
    for (const QString &column : payment)
        if (!taken.contains(column.toUpper()))
            list << prefixed(paymentAlias, column);
    return list.join(QLatin1Char(','));
}

QString PaymentListSql()
{
    return QStringLiteral("SELECT ") + PaymentSelectList(*PaymentFields()) + QStringLiteral(" FROM ") + kPayTable;
}

qz::TInsertDataArrayPtr PaymentInserts()
{
    auto fixed = [](const char *name, const QString &value) {
        qz::TInsertData d;
        d.FieldName = QString::fromLatin1(name);
        d.Kind = QStringLiteral("A");
        d.Value = value;
        return d;
    };
    qz::TInsertData id;
    id.FieldName = QStringLiteral("PAY_RECORD_ID");
    id.DisplayName = QStringLiteral("记录编号");
    id.Kind = QStringLiteral("T");
    id.Digits = 12;
    return std::make_shared<qz::TInsertDataArray>(
        qz::TInsertDataArray{fixed("CREATE_NAME", qz::CurrentUserName), fixed("CREATE_DATE", qz::ServerDate),
                             fixed("PAY_MONEY_DATE", qz::ServerDate), fixed("STATUS", kUnverified), id});
}

qz::TEditDataArrayPtr PaymentEdits()
{
    return std::make_shared<qz::TEditDataArray>(
        qz::TEditDataArray{qz::TEditData{QStringLiteral("EDIT_NAME"), QString(), qz::CurrentUserName},
                           qz::TEditData{QStringLiteral("EDIT_DATE"), QString(), qz::ServerDate}});
}

qz::TCheckDataArrayPtr PaymentChecks()
{
    auto checks = qz::newCheckDataArray();
    qz::TCheckData unique;
    unique.SqlHead = QStringLiteral("SELECT PAY_RECORD_ID FROM QZ_CLIENT_PAY_MONEY_TABLE WHERE ");
    unique.Items[0].FieldName = QStringLiteral("PAY_RECORD_ID");
    unique.Items[0].ColumnName = QStringLiteral("PAY_RECORD_ID");
    unique.Items[0].ValueKind = QStringLiteral("C");
    unique.Message = QStringLiteral("纪录编号重复");
    unique.TriggerField = unique.Items[0].FieldName;
    unique.IsDuplicateCheck = true;
    checks->append(unique);
    return checks;
}

bool RecomputeSalePayment(const QString &sellRecordId, const QString &clientRecordId, SalePayment *sale)
{
    bool ok = false;
    SalePayment result;
    try {
        const double paid = qz::GetSQLNumber(
            qz::QZCardDatabase,
            QStringLiteral("SELECT SUM(PAY_MONEY_NUMBER) FROM QZ_CLIENT_PAY_MONEY_TABLE WHERE STATUS = ? "
                           "AND CLIENT_RECORD_ID = ? AND SELL_RECORD_ID = ?"),
            {kVerified, clientRecordId, sellRecordId});
        ok = qz::ExecSQL(qz::QZCardDatabase,
                         QStringLiteral("UPDATE QZ_CLIENT_BUY_TABLE SET ENDPRODUCT_PAY_MONEY = ?, "
                                        "ENDPRODUCT_OWE_MONEY = IFNULL(ENDPRODUCT_REAL_MONEY, 0) - ? "
                                        "WHERE SELL_RECORD_ID = ?"),
                         {paid, paid, sellRecordId});
        result.paid = paid;
        result.owe = qz::GetSQLNumber(qz::QZCardDatabase,
                                      QStringLiteral("SELECT ENDPRODUCT_OWE_MONEY FROM QZ_CLIENT_BUY_TABLE "
                                                     "WHERE SELL_RECORD_ID = ?"),
                                      {sellRecordId});
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok) {
        qz::ShowWarningMessage(QStringLiteral("修改会员购买产品资料里的付款数据发生错误"));
        return false;
    }
    if (!WriteClientTotals(clientRecordId, false))
        return false;
    if (sale)
        *sale = result;
    return true;
}

namespace {

// The sale row of a sale data set shows its new paid and unpaid amounts.
void showSalePayment(TQZQuery *saleQuery, const QString &sellRecordId, const SalePayment &p)
{
    if (!saleQuery || !saleQuery->isActive() || saleQuery->isEmpty() || saleQuery->isEditing())
        return;
    if (!saleQuery->HasField(QStringLiteral("SELL_RECORD_ID")) ||
        saleQuery->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text() != sellRecordId ||
        !saleQuery->HasField(QStringLiteral("ENDPRODUCT_PAY_MONEY")) ||
        !saleQuery->HasField(QStringLiteral("ENDPRODUCT_OWE_MONEY")))
        return;
    try {
        qz::restoreFieldsInMemory(saleQuery,
                                        {QStringLiteral("ENDPRODUCT_PAY_MONEY"), QStringLiteral("ENDPRODUCT_OWE_MONEY")},
                                        {qz::FloatToText(p.paid), qz::FloatToText(p.owe)});
    } catch (...) {
        if (saleQuery->isEditing())
            saleQuery->cancel();
    }
}

} // namespace

bool VerifyPayment(TQZQuery *payments, platform::UpdateSql *statusSql, platform::UpdateSql *fullSql,
                   StatusPreselect preselect, TQZQuery *saleQuery, TQZQuery *clientQuery, SalePayment *result)
{
    if (!payments || !payments->isActive() || payments->isEmpty() || payments->isEditing())
        return false;
    const QString sale = payments->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text();
    const QString client = payments->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text();
    SalePayment amounts;
    records::StatusChange change;
    change.first = kUnverified;
    change.second = kVerified;
    change.preselect = preselect;
    change.statusSql = statusSql;
    change.fullSql = fullSql;
    change.writeMore = [&](const QString &) { return RecomputeSalePayment(sale, client, &amounts); };
    if (!records::ChangeStatus(payments, change))
        return false;
    showSalePayment(saleQuery, sale, amounts);
    ShowClientTotals(clientQuery, client, ComputeClientTotals(client), false);
    if (result)
        *result = amounts;
    return true;
}

} // namespace sales
