#pragma once
// Payments against sales (QZ_CLIENT_PAY_MONEY_TABLE): the columns, update
// statements, descriptors, generated values and checks of the payment
// windows, and the verification of a payment.
//
// A payment counts once it is verified. Verifying or unverifying one sets
// the sale's paid amount to the sum of its verified payments and its unpaid
// amount to real minus that, then rewrites the member's four money totals
// (never the points) from the verified sales. The status, the sale and the
// member are written in one transaction: when any of it fails nothing is
// kept and the payment shows its old status again.

#include "records/RecordKind.h"
#include "shell/pickers/TSetStatusForm.h"

class QObject;
class TQZQuery;
namespace platform {
class DataSet;
}

namespace sales {

inline const QString kPayTable = QStringLiteral("QZ_CLIENT_PAY_MONEY_TABLE");
inline const QString kPaymentProgram = QStringLiteral("会员付款资料管理");

// The payment record kind: table, key, number, check and list columns.
const records::RecordKind &PaymentKind();

QStringList PaymentColumns();

// The full update object: every column, the row found by the old sale and
// payment ids (and member id with `matchClient`).
void SetupPaymentFullSql(platform::UpdateSql *sql, bool matchClient);
// The status update object: STATUS, VERIFY_NAME and VERIFY_DATE only.
void SetupPaymentStatusSql(platform::UpdateSql *sql);
// A payment window's status update object "UpStatus", owned by `owner`.
platform::UpdateSql *MakePaymentStatusSql(QObject *owner);
// The query of a payments window of its own (per sale, per member): the
// payment table, the first control, `full` by sale, payment and member; the
// status update object made for `owner` is returned.
platform::UpdateSql *SetupOwnPaymentQuery(TQZQuery *query, platform::UpdateSql *full, QObject *owner);
// Its descriptors once the window is created: unverified rows editable and
// the payment checks.
void SetupPaymentListDescriptors(TQZQuery *query);

// The columns of the payment lists (per sale and per member).
qz::TFieldsDataArrayPtr PaymentFields();
// The select list of a payment statement in the order of `fields`, so that
// a list without a saved layout shows its columns in that order: each
// listed column of the payment table (after `paymentAlias` and a dot when
// given) or of the member table (after `memberAlias`, only when given),
// then the payment columns the list leaves out.
QString PaymentSelectList(const qz::TFieldsDataArray &fields, const QString &paymentAlias = QString(),
                          const QString &memberAlias = QString());
// "SELECT <the list of PaymentFields()> FROM QZ_CLIENT_PAY_MONEY_TABLE".
QString PaymentListSql();
// Generated values on add (taken from CurrentUserName and ServerDate now).
qz::TInsertDataArrayPtr PaymentInserts();
qz::TEditDataArrayPtr PaymentEdits();
// PAY_RECORD_ID must be new: "纪录编号重复".
qz::TCheckDataArrayPtr PaymentChecks();

struct SalePayment {
    double paid = 0;
    double owe = 0;
};

// Sets the sale's paid amount to the sum of its verified payments and its
// unpaid amount to its real amount minus that, by one bound statement, then
// the member's four money totals. Runs inside the caller's transaction.
// Failures say "修改会员购买产品资料里的付款数据发生错误" or
// "修改会员资料里该会员销售数据发生错误" and give false.
bool RecomputeSalePayment(const QString &sellRecordId, const QString &clientRecordId, SalePayment *sale = nullptr);

// How the status window starts: nothing chosen (payments of one sale and of
// one member) or the status other than the current one preselected.
using StatusPreselect = shell::StatusPreselect;

// "审核[F3]" on the current payment of `payments`. The sale and member are
// the payment row's. When given, `saleQuery` (standing on the sale) and
// `clientQuery` (standing on the member) show the new amounts. The query
// writes through `fullSql` again afterwards. True when the status changed.
bool VerifyPayment(TQZQuery *payments, platform::UpdateSql *statusSql, platform::UpdateSql *fullSql,
                   StatusPreselect preselect, TQZQuery *saleQuery = nullptr, TQZQuery *clientQuery = nullptr,
                   SalePayment *result = nullptr);

} // namespace sales
