#pragma once
// Moving the stock of products and accessories when a document that moves
// goods is verified or its verification is taken back: a product stock-in,
// an accessory stock-in, and a sale with its accessory lines.
//
// Each adjustment is one statement (stock = stock ± quantity) that runs
// inside the caller's transaction. A name that no catalogue row carries moves
// nothing and is no failure. A statement the database refuses adds the item's
// two lines to the caller's message list and makes the adjuster return false,
// so the caller can roll the whole verification back.

#include <QString>

class TErrorMsgForm;

namespace shell {

// add: stock + quantity; else stock - quantity.
bool AdjustProductStock(TErrorMsgForm *messages, const QString &productName, const QString &quantity, bool add);
// A sale: verify (flag true) takes the quantity out of stock, taking the
// verification back puts it in again.
bool AdjustProductStockForSale(TErrorMsgForm *messages, const QString &productName, const QString &quantity,
                               bool verify);
bool AdjustAdjunctStock(TErrorMsgForm *messages, const QString &adjunctName, const QString &quantity, bool add);
// Every accessory line of the sale, once per line: verify takes its
// ADJUNCT_NUMBER out of stock, taking it back puts it in. Goes on after a
// failed line.
bool AdjustSaleAdjunctStock(TErrorMsgForm *messages, const QString &sellRecordId, bool verify);

} // namespace shell
