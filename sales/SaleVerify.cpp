#include "sales/SaleVerify.h"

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
    t.owe = t.real - t.paid;
    t.integral = salePoints - giftPoints;
    return t;
}

bool WriteClientTotals(const QString &clientRecordId, bool withPoints, ClientTotals *written)
{
    bool ok = false;
    ClientTotals t;
    try {
        t = ComputeClientTotals(clientRecordId);
        QString sql = QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_KICKBACK_MONEY = ?, CLIENT_REAL_MONEY = ?, "
                                     "CLIENT_PAY_MONEY = ?, CLIENT_OWE_MONEY = ?");
        QVariantList params{t.kickback, t.real, t.paid, t.owe};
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
    for (const QString &f : fields)
        if (!clientQuery->HasField(f))
            return;
    try {
        qz::restoreFieldsInMemory(clientQuery, fields, values);
    } catch (...) {
        if (clientQuery->isEditing())
            clientQuery->cancel();
    }
}

bool RecomputeClientTotals(TErrorMsgForm *messages, const platform::DataSet *sale, const QString &clientRecordId,
                           bool verified, ClientTotals *written)
{
    if (!WriteClientTotals(clientRecordId, true, written))
        return false;
    bool ok = true;
    if (qz::UseProductStock)
        ok = shell::AdjustProductStockForSale(messages, sale->fieldByName(QStringLiteral("ENDPRODUCT_NAME"))->text(),
                                              sale->fieldByName(QStringLiteral("ENDPRODUCT_SELL_NUMBER"))->text(),
                                              verified) &&
             ok;
    if (qz::UseAdjunctStock)
        ok = shell::AdjustSaleAdjunctStock(messages, sale->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text(),
                                           verified) &&
             ok;
    return ok;
}

bool VerifySale(TQZQuery *sale, platform::UpdateSql *statusSql, platform::UpdateSql *fullSql,
                const QString &clientRecordId, TQZQuery *clientQuery)
{
    if (!sale || !sale->isActive() || sale->isEmpty() || sale->isEditing())
        return false;
    TSetStatusForm statusForm;
    statusForm.QZComboBox1->addItems({kUnverified, kVerified});
    const QString oldStatus = sale->fieldByName(QStringLiteral("STATUS"))->text();
    statusForm.CurrentStatus = oldStatus;
    TErrorMsgForm messages;
    if (platform::DialogPresenter::current().execDialog(&statusForm) != QDialog::Accepted)
        return false;
    const QString chosen = statusForm.QZComboBox1->currentText();
    if (chosen == oldStatus || chosen.isEmpty())
        return false;

    const QString client =
        clientRecordId.isEmpty() ? sale->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text() : clientRecordId;
    const QStringList verifyFields{QStringLiteral("STATUS"), QStringLiteral("VERIFY_NAME"),
                                   QStringLiteral("VERIFY_DATE")};
    QStringList oldValues;
    for (const QString &f : verifyFields)
        oldValues << sale->fieldByName(f)->text();

    bool changed = false;
    bool written = false;
    ClientTotals totals;
    std::exception_ptr failure;
    sale->setUpdateObject(statusSql);
    try {
        platform::Transaction tx(qz::QZCardDatabase);
        sale->VerifyRecord(chosen);
        written = sale->SaveDone();
        if (written) {
            if (sale->fieldByName(QStringLiteral("STATUS"))->text() != chosen || sale->isEditing()) {
                qz::ShowWarningMessage(QStringLiteral("审核过程发生错误"));
            } else if (RecomputeClientTotals(&messages, sale, client, chosen == kVerified, &totals)) {
                tx.commit();
                changed = true;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (sale->isEditing()) {
        try {
            sale->CancelData();
        } catch (...) {
        }
    }
    // The status write was rolled back with the rest: the list shows the old one.
    if (written && !changed) {
        try {
            qz::restoreFieldsInMemory(sale, verifyFields, oldValues);
        } catch (...) {
        }
    }
    sale->setUpdateObject(fullSql);
    if (changed)
        ShowClientTotals(clientQuery, client, totals, true);
    messages.showIfAny();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const platform::Abort &) {
            // The query has said what went wrong.
        } catch (const std::exception &) {
            // An error in the middle of the verification ends it quietly;
            // nothing of it was kept.
        }
    }
    return changed;
}

} // namespace sales
