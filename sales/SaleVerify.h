#pragma once
// Verification of a sale and the member totals that follow from it.
//
// A member's totals are recomputed from the database: the kickback, real
// and paid sums over the member's verified sales ("已审核"), the unpaid
// total as real minus paid, and the points as the sales' points minus the
// points of the gifts given ("已赠送"). The payment windows recompute the
// four money totals only; the sale and gift windows the points as well.
//
// VerifySale changes the sale's status as the operator chooses, recomputes
// the member and moves the stock of the product and of the sale's accessory
// lines when the stock switches are on, all in one transaction: when any of
// it fails nothing is kept and the sale shows its old status again.

#include <QString>
#include <QStringList>

class TErrorMsgForm;
class TQZQuery;
namespace platform {
class DataSet;
class UpdateSql;
}

namespace sales {

inline const QString kGiftGiven = QStringLiteral("已赠送");

struct ClientTotals {
    double kickback = 0;
    double real = 0;
    double paid = 0;
    double owe = 0;      // real - paid
    double integral = 0; // sale points - given gift points
};

// The totals of a member as the database holds its sales and gifts now.
ClientTotals ComputeClientTotals(const QString &clientRecordId);

// Writes the totals into the member's row by one bound statement; the
// points too with `withPoints`. Runs inside the caller's transaction. On a
// failed write the warning "修改会员资料里该会员销售数据发生错误" and false.
bool WriteClientTotals(const QString &clientRecordId, bool withPoints, ClientTotals *written = nullptr);

// Puts freshly written totals into a member data set's current row, in
// memory only, when that row is the member (a member window's list shows
// them without reading again). Nothing when the data set is not open, is
// being edited, or stands on another member.
void ShowClientTotals(TQZQuery *clientQuery, const QString &clientRecordId, const ClientTotals &totals,
                      bool withPoints);

// The member totals and points of the sale's member, then the stock of the
// sale's product (UseProductStock) and of its accessory lines
// (UseAdjunctStock): out of stock when `verified`, back in otherwise. The
// product, quantity and sale are those of the sale's stored row as its
// status write read it (TQZQuery::StoredText). Stock failures are listed in
// `messages`. Runs inside the caller's transaction; false when anything
// failed.
bool RecomputeClientTotals(TErrorMsgForm *messages, const TQZQuery *sale, const QString &clientRecordId,
                           bool verified, ClientTotals *written = nullptr);

// "审核[F3]" of the sale windows on the current sale of `sale`: the status
// window offers "未审核" and "已审核" with the other one preselected; a
// changed status is written through `statusSql` (no edit stamps), the
// member is recomputed and the stock moved, in one transaction. A sale
// whose status, product or quantity another window changed since this one
// read it is refused and nothing moves. The member
// is `clientRecordId`, or the sale's CLIENT_RECORD_ID when that is empty;
// `clientQuery`, when given, shows the new totals. The query writes through
// `fullSql` again afterwards. True when the status changed.
bool VerifySale(TQZQuery *sale, platform::UpdateSql *statusSql, platform::UpdateSql *fullSql,
                const QString &clientRecordId = QString(), TQZQuery *clientQuery = nullptr);

} // namespace sales
