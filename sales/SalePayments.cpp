/*
 * Describes payment records to the general record code and carries a payment's change of status
 * through to the sale and the member. Lists, checks and generated ids are drawn from one record
 * kind, so a change to its columns reaches them together. Verification changes the status first,
 * recomputes the sale and then the member's totals within that change, and refreshes the open sale
 * and member rows only once it has succeeded.
 */
#include "sales/SalePayments.h"

#include "records/RecordKind.h"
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
    // This is a copy of the shared key, so adding the member column does not affect other users of
    // the record kind.
    QStringList key = PaymentKind().key;
    if (matchClient)
        key << QStringLiteral("CLIENT_RECORD_ID");
    return key;
}

} // namespace

const records::RecordKind &PaymentKind()
{
    static const records::RecordKind kind{
        .table = kPayTable,
        .key = {QStringLiteral("SELL_RECORD_ID"), QStringLiteral("PAY_RECORD_ID")},
        .id = {.field = "PAY_RECORD_ID", .caption = "记录编号", .kind = "T", .digits = 12},
        .duplicateMessage = QStringLiteral("纪录编号重复"),
        .columns = records::WithNoteAndEditStamps(
            {{.field = "STATUS", .caption = "状态", .required = true, .footer = "合计:",
              .choices = "已审核;未审核"},
             {.field = "PAY_MONEY_DATE", .caption = "付款日期", .type = "D", .required = true},
             {.field = "PAY_MODEL", .caption = "付款方式"},
             {.field = "PAY_MONEY_NUMBER", .caption = "付款金额", .type = "N", .required = true, .width = 19,
              .footer = "@Sum", .moneyDigits = 11},
             {.field = "PAY_MONEY_NAME", .caption = "帐款名称"},
             {.field = "PAY_MONEY_ID", .caption = "票据编号"},
             {.field = "PAY_EMPLOYEE_NAME", .caption = "收款人员"}},
            {{.field = "VERIFY_NAME", .caption = "审核人员"},
             {.field = "VERIFY_DATE", .caption = "审核日期", .type = "D"},
             {.field = "SELL_RECORD_ID", .required = true, .hidden = true},
             {.field = "CLIENT_RECORD_ID", .required = true, .hidden = true},
             {.field = "PAY_RECORD_ID", .caption = "记录编号", .required = true, .hidden = true}})};
    return kind;
}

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
    PaymentKind().setupStatusSql(sql);
}

platform::UpdateSql *MakePaymentStatusSql(QObject *owner)
{
    auto *status = new platform::UpdateSql(owner);
    status->setObjectName(QStringLiteral("UpStatus"));
    SetupPaymentStatusSql(status);
    return status;
}

platform::UpdateSql *SetupOwnPaymentQuery(TQZQuery *query, platform::UpdateSql *full, QObject *owner)
{
    query->SetTableName(kPayTable);
    query->SetActiveControl(QStringLiteral("QZDBComboEdit1"));
    // A window of its own also matches the member, so an update finds no row if the stored payment
    // belongs to another member.
    SetupPaymentFullSql(full, true);
    return MakePaymentStatusSql(owner);
}

void SetupPaymentListDescriptors(TQZQuery *query)
{
    query->SetSqlType(qz::CurrentSqlType);
    query->SetActiveStatus(true);
    query->SetStatusEditValue(kUnverified);
    query->SetCheckData(PaymentChecks());
}

qz::TFieldsDataArrayPtr PaymentFields()
{
    return PaymentKind().fields();
}

// Walks the wanted fields in order, then appends the payment columns not yet used. With alias P
// and the fields STATUS, PAY_MONEY_DATE, STATUS the list starts "P.STATUS,P.PAY_MONEY_DATE"; the
// second STATUS is skipped and the other payment columns follow. A field found in neither table is
// dropped, since naming it would make the statement fail.
QString PaymentSelectList(const qz::TFieldsDataArray &fields, const QString &paymentAlias, const QString &memberAlias)
{
    const QStringList payment = PaymentColumns();
    // Without a member alias the statement has no member table to select from, so its columns are
    // treated as unknown.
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
        // The payment table is asked first, so a column that both tables have, such as
        // CLIENT_RECORD_ID, comes from the payment and appears once.
        if (payment.contains(name, Qt::CaseInsensitive))
            list << prefixed(paymentAlias, name);
        else if (member.contains(name, Qt::CaseInsensitive))
            list << prefixed(memberAlias, name);
        else
            continue;
        taken << name;
    }
    // The remaining columns are still selected because other code reads them from the row:
    // VerifyPayment needs the sale and member ids even if a list does not show them.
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
    // A new array is made on each call, so the stamps, the date and the id belong to one set of
    // inserts. The status starts as unverified, which keeps a new payment out of the sale's sum
    // until it is verified.
    auto inserts = std::make_shared<qz::TInsertDataArray>(records::CreateStamps());
    *inserts << records::FixedValue(QStringLiteral("PAY_MONEY_DATE"), qz::ServerDate)
             << records::FixedValue(QStringLiteral("STATUS"), kUnverified) << PaymentKind().idInsert();
    return inserts;
}

qz::TEditDataArrayPtr PaymentEdits()
{
    return std::make_shared<qz::TEditDataArray>(records::EditStamps());
}

qz::TCheckDataArrayPtr PaymentChecks()
{
    return PaymentKind().checks();
}

// Sums the payments afresh rather than adding or subtracting one amount, so running it twice gives
// the same result. For a real amount of 1000 with verified payments of 300 and 200 and an
// unverified one of 100, paid becomes 500 and owed 500. The status must already be written when
// this runs, or the sum would miss the change.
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
        // An empty real amount counts as 0, so a payment of 500 then gives an owed amount of -500
        // instead of NULL.
        ok = qz::ExecSQL(qz::QZCardDatabase,
                         QStringLiteral("UPDATE QZ_CLIENT_BUY_TABLE SET ENDPRODUCT_PAY_MONEY = ?, "
                                        "ENDPRODUCT_OWE_MONEY = IFNULL(ENDPRODUCT_REAL_MONEY, 0) - ? "
                                        "WHERE SELL_RECORD_ID = ?"),
                         {paid, paid, sellRecordId});
        result.paid = paid;
        // The owed amount is read back rather than computed here, so the windows show what the
        // database holds.
        result.owe = qz::GetSQLNumber(qz::QZCardDatabase,
                                      QStringLiteral("SELECT ENDPRODUCT_OWE_MONEY FROM QZ_CLIENT_BUY_TABLE "
                                                     "WHERE SELL_RECORD_ID = ?"),
                                      {sellRecordId});
    } catch (const std::exception &) {
        // An exception becomes an ordinary failure, so the caller gets false and one message
        // covers both cases.
        ok = false;
    }
    if (!ok) {
        qz::ShowWarningMessage(QStringLiteral("修改会员购买产品资料里的付款数据发生错误"));
        return false;
    }
    // The member's totals build on the sale rows, so this must follow the update of the sale.
    if (!WriteClientTotals(clientRecordId, false))
        return false;
    // The caller's amounts are filled only on full success and stay untouched on failure.
    if (sale)
        *sale = result;
    return true;
}

namespace {

// The sale row of a sale data set shows its new paid and unpaid amounts.
void showSalePayment(TQZQuery *saleQuery, const QString &sellRecordId, const SalePayment &p)
{
    // A row being edited is left alone, so the user's unsaved input is not disturbed.
    if (!saleQuery || !saleQuery->isActive() || saleQuery->isEmpty() || saleQuery->isEditing())
        return;
    // The query may stand on another sale or lack the amount columns; the new amounts must not
    // land in the wrong row.
    if (!saleQuery->HasField(QStringLiteral("SELL_RECORD_ID")) ||
        saleQuery->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text() != sellRecordId ||
        !saleQuery->HasField(QStringLiteral("ENDPRODUCT_PAY_MONEY")) ||
        !saleQuery->HasField(QStringLiteral("ENDPRODUCT_OWE_MONEY")))
        return;
    try {
        // The database already has these values, so only the row in memory is changed.
        qz::restoreFieldsInMemory(saleQuery,
                                        {QStringLiteral("ENDPRODUCT_PAY_MONEY"), QStringLiteral("ENDPRODUCT_OWE_MONEY")},
                                        {qz::FloatToText(p.paid), qz::FloatToText(p.owe)});
    } catch (...) {
        // A failed refresh must not leave the row in edit mode. The error goes no further, because
        // the status change itself has succeeded.
        if (saleQuery->isEditing())
            saleQuery->cancel();
    }
}

} // namespace

// Needs a current payment that is not being edited; otherwise it returns false without a message.
bool VerifyPayment(TQZQuery *payments, platform::UpdateSql *statusSql, platform::UpdateSql *fullSql,
                   StatusPreselect preselect, TQZQuery *saleQuery, TQZQuery *clientQuery, SalePayment *result)
{
    if (!payments || !payments->isActive() || payments->isEmpty() || payments->isEditing())
        return false;
    // Both ids are taken before the status changes, so the later steps do not depend on where the
    // query stands afterwards.
    const QString sale = payments->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text();
    const QString client = payments->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text();
    SalePayment amounts;
    // The two statuses are the pair to switch between, so the same call verifies and unverifies.
    // The recomputation runs as part of the change, and its false makes the change fail as a
    // whole. It fills the local amounts by reference, which works because ChangeStatus is called
    // while they are still in scope.
    const records::StatusChange change{
        .first = kUnverified, .second = kVerified, .preselect = preselect, .statusSql = statusSql, .fullSql = fullSql,
        .writeMore = [&](const QString &) { return RecomputeSalePayment(sale, client, &amounts); }};
    if (!records::ChangeStatus(payments, change))
        return false;
    // Reached only after a successful change, so open windows never show amounts from a failed
    // one.
    showSalePayment(saleQuery, sale, amounts);
    ShowClientTotals(clientQuery, client, ComputeClientTotals(client), false);
    if (result)
        *result = amounts;
    return true;
}

} // namespace sales
