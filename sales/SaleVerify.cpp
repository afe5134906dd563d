/*
 * Changes a sale's status and carries the consequences to the member's totals and the stock.
 * VerifySale hands the status change a callback that recomputes the totals from verified sales and
 * given gifts, writes them to the member's row and then moves stock. A false result from any step
 * travels back through that callback. Only after a successful change are the new totals copied
 * into an open member list, using the figures just written.
 */
#include "sales/SaleVerify.h"

#include "records/StatusChange.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZEdits.h"
#include "core/RestoreFields.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/options/Options.h"
#include "sales/SaleRecord.h"
#include "shell/pickers/TSetStatusForm.h"
#include "shell/stock/StockAdjust.h"
#include "shell/widgets/TErrorMsgForm.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <exception>

namespace sales {

ClientTotals ComputeClientTotals(const QString &clientRecordId)
{
    ClientTotals t;
    const double giftPoints = qz::MoneyToFloat(qz::GetSQLValue(
        qz::QZCardDatabase,
        QStringLiteral("SELECT SUM(GIFT_INTEGRAL) FROM QZ_CLIENT_GIFT_TABLE WHERE CLIENT_RECORD_ID = ? AND STATUS = ?"),
        {clientRecordId, kGiftGiven}));
    auto sums = qz::OpenQuery(qz::QZCardDatabase,
                              QStringLiteral("SELECT SUM(ENDPRODUCT_INTEGRAL), SUM(ENDPRODUCT_KICKBACK_MONEY), "
                                             "SUM(ENDPRODUCT_REAL_MONEY), SUM(ENDPRODUCT_PAY_MONEY) "
                                             "FROM QZ_CLIENT_BUY_TABLE WHERE STATUS = ? AND CLIENT_RECORD_ID = ?"),
                              {kVerified, clientRecordId});
    double salePoints = 0;
    if (sums && sums->next()) {
        salePoints = sums->value(0).toDouble();
        t.kickback = sums->value(1).toDouble();
        t.real = sums->value(2).toDouble();
        t.paid = sums->value(3).toDouble();
    }
    // Example: real 500 and paid 300 give 200 owed; 50 sale points less 20 gift points leave 30.
    t.owe = t.real - t.paid;
    t.integral = salePoints - giftPoints;
    return t;
}

bool WriteClientTotals(const QString &clientRecordId, bool withPoints, ClientTotals *written)
{
    bool ok = false;
    ClientTotals t;
    // An exception is turned into the same false result as a failed write, so callers have one
    // failure to handle.
    try {
        t = ComputeClientTotals(clientRecordId);
        QString sql = QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_KICKBACK_MONEY = ?, CLIENT_REAL_MONEY = ?, "
                                     "CLIENT_PAY_MONEY = ?, CLIENT_OWE_MONEY = ?");
        QVariantList params{t.kickback, t.real, t.paid, t.owe};
        // The parameters are bound by position, so the points must be added after the four amounts
        // and before the member id, just as in the SQL text.
        if (withPoints) {
            sql += QStringLiteral(", CLIENT_INTEGRAL = ?");
            params << t.integral;
        }
        sql += QStringLiteral(" WHERE CLIENT_RECORD_ID = ?");
        params << clientRecordId;
        ok = qz::ExecSQL(qz::QZCardDatabase, sql, params);
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok) {
        qz::ShowWarningMessage(QStringLiteral("修改会员资料里该会员销售数据发生错误"));
        return false;
    }
    // The caller's totals are filled only after a successful write and stay unchanged on failure.
    if (written)
        *written = t;
    return true;
}

void ShowClientTotals(TQZQuery *clientQuery, const QString &clientRecordId, const ClientTotals &t, bool withPoints)
{
    if (!clientQuery || !clientQuery->isActive() || clientQuery->isEmpty() || clientQuery->isEditing())
        return;
    if (!clientQuery->HasField(QStringLiteral("CLIENT_RECORD_ID")) ||
        clientQuery->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text() != clientRecordId)
        return;
    QStringList fields{QStringLiteral("CLIENT_KICKBACK_MONEY"), QStringLiteral("CLIENT_REAL_MONEY"),
                       QStringLiteral("CLIENT_PAY_MONEY"), QStringLiteral("CLIENT_OWE_MONEY")};
    QStringList values{qz::FloatToText(t.kickback), qz::FloatToText(t.real), qz::FloatToText(t.paid),
                       qz::FloatToText(t.owe)};
    if (withPoints) {
        fields << QStringLiteral("CLIENT_INTEGRAL");
        values << qz::FloatToText(t.integral);
    }
    // All columns are checked before the first is touched, so a list lacking one of them never
    // shows a mix of old and new totals.
    for (const QString &f : fields)
        if (!clientQuery->HasField(f))
            return;
    try {
        qz::restoreFieldsInMemory(clientQuery, fields, values);
    } catch (...) {
        // This is display only, so an error is swallowed; cancelling keeps the data set from being
        // left in edit mode.
        if (clientQuery->isEditing())
            clientQuery->cancel();
    }
}

bool RecomputeClientTotals(TErrorMsgForm *messages, const TQZQuery *sale, const QString &clientRecordId,
                           bool verified, ClientTotals *written)
{
    if (!WriteClientTotals(clientRecordId, true, written))
        return false;
    bool ok = true;
    // Each stock call stands before `&& ok`, so the accessory step still runs after the product
    // step has failed and `messages` can collect both.
    if (qz::UseProductStock)
        ok = shell::AdjustProductStockForSale(messages, sale->StoredText(QStringLiteral("ENDPRODUCT_NAME")),
                                              sale->StoredText(QStringLiteral("ENDPRODUCT_SELL_NUMBER")), verified) &&
             ok;
    if (qz::UseAdjunctStock)
        ok = shell::AdjustSaleAdjunctStock(messages, sale->StoredText(QStringLiteral("SELL_RECORD_ID")),
                                           verified) &&
             ok;
    return ok;
}

bool VerifySale(TQZQuery *sale, platform::UpdateSql *statusSql, platform::UpdateSql *fullSql,
                const QString &clientRecordId, TQZQuery *clientQuery)
{
    if (!sale || !sale->isActive() || sale->isEmpty() || sale->isEditing())
        return false;
    // An explicit member id wins; otherwise the id is read from the current row before the status
    // change starts.
    const QString client =
        clientRecordId.isEmpty() ? sale->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text() : clientRecordId;
    // `messages` and `totals` are captured by reference in the callbacks below, so they must
    // outlive the ChangeStatus call.
    TErrorMsgForm messages;
    ClientTotals totals;
    // The two read columns are the ones RecomputeClientTotals later asks for through StoredText.
    // Choosing 已审核 takes stock out; choosing the other status puts it back.
    const records::StatusChange change{
        .first = kUnverified, .second = kVerified, .statusSql = statusSql, .fullSql = fullSql,
        .readColumns = {QStringLiteral("ENDPRODUCT_NAME"), QStringLiteral("ENDPRODUCT_SELL_NUMBER")},
        .writeMore = [&](const QString &chosen) {
            return RecomputeClientTotals(&messages, sale, client, chosen == kVerified, &totals);
        },
        .finished = [&] { messages.showIfAny(); }};
    const bool changed = records::ChangeStatus(sale, change);
    if (changed)
        ShowClientTotals(clientQuery, client, totals, true);
    return changed;
}

} // namespace sales
