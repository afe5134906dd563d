#include "shell/stock/StockAdjust.h"

#include "core/Common.h"
#include "core/Money.h"
#include "platform/data/Database.h"
#include "shell/ProgramDatabase.h"
#include "shell/widgets/TErrorMsgForm.h"

#include <QSqlQuery>
#include <QVariant>

namespace shell {

namespace {

struct StockTable {
    const char *table;
    const char *nameColumn;
    const char *stockColumn;
    const char *label;   // first line of the message
    const char *failure; // second line of the message
};

const StockTable kProducts{"BOM_ENDPRODUCT_TABLE", "ENDPRODUCT_NAME", "ENDPRODUCT_STORE_NUMBER", "产品名称:",
                           "修改该产品库存数量发生错误"};
const StockTable kAdjuncts{"QZ_ENDPRODUCT_ADJUNCT_TABLE", "ADJUNCT_NAME", "ADJUNCT_STORE_NUMBER", "配件名称:",
                           "修改该配件库存数量发生错误"};

// Adds `delta` to the stock of the rows with that name. The new stock is
// kept in its shortest form with 15 significant digits, as the number text
// the program writes everywhere else. A name that no row carries moves
// nothing and is no failure (the item left the catalogue since the document
// was typed); only a statement the database refuses is one.
bool moveStock(TErrorMsgForm *messages, const StockTable &t, const QString &name, double delta)
{
    QSqlDatabase db = platform::Database::connection(kDatabaseName);
    QSqlQuery q(db);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = CAST(printf('%.15g', COALESCE(%2, 0) + ?) AS REAL) "
                                       "WHERE %3 = ?")
                            .arg(QLatin1String(t.table), QLatin1String(t.stockColumn), QLatin1String(t.nameColumn));
    bool ok = q.prepare(sql);
    if (ok) {
        q.addBindValue(delta);
        q.addBindValue(name);
        ok = q.exec();
    }
    if (!ok && messages) {
        messages->addLine(QString::fromUtf8(t.label) + name);
        messages->addLine(QString::fromUtf8(t.failure));
    }
    return ok;
}

} // namespace

bool AdjustProductStock(TErrorMsgForm *messages, const QString &productName, const QString &quantity, bool add)
{
    const double n = qz::MoneyToFloat(quantity);
    return moveStock(messages, kProducts, productName, add ? n : -n);
}

bool AdjustProductStockForSale(TErrorMsgForm *messages, const QString &productName, const QString &quantity,
                               bool verify)
{
    const double n = qz::MoneyToFloat(quantity);
    return moveStock(messages, kProducts, productName, verify ? -n : n);
}

bool AdjustAdjunctStock(TErrorMsgForm *messages, const QString &adjunctName, const QString &quantity, bool add)
{
    const double n = qz::MoneyToFloat(quantity);
    return moveStock(messages, kAdjuncts, adjunctName, add ? n : -n);
}

bool AdjustSaleAdjunctStock(TErrorMsgForm *messages, const QString &sellRecordId, bool verify)
{
    // Read every line first: the updates must not run while the lines'
    // statement still reads.
    struct Line {
        QString name;
        QString number;
    };
    QList<Line> lines;
    {
        auto q = qz::OpenQuery(kDatabaseName,
                               QStringLiteral("SELECT ADJUNCT_NUMBER, ADJUNCT_NAME FROM QZ_CLIENT_BUY_ADJUNCT_TABLE "
                                              "WHERE SELL_RECORD_ID = ?"),
                               {sellRecordId});
        while (q->next())
            lines.append({q->value(1).toString(), qz::FloatToText(q->value(0).toDouble())});
    }
    bool all = true;
    for (const Line &line : lines)
        all = AdjustAdjunctStock(messages, line.name, line.number, !verify) && all;
    return all;
}

} // namespace shell
