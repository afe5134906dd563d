#pragma once
// Gifts given to members against their points (QZ_CLIENT_GIFT_TABLE): the
// kind (update statements, column descriptions, uniqueness check), the
// generated values every gift window shares, the money rule of a gift
// row, and giving or taking back a gift with the member's points.
//
// A gift is born "未赠送" (editable) and counts against the member's points
// only while it is "已赠送" (frozen). Its price and value play no part in
// the points, and nothing stops the points from going below zero.

#include "core/Descriptors.h"

#include <QString>

class TQZQuery;
namespace platform {
class UpdateSql;
}
namespace records {
struct RecordKind;
}

namespace care {

inline const QString kGiftNotGiven = QStringLiteral("未赠送");
inline const QString kGiftIsGiven = QStringLiteral("已赠送");
// Row of SYS_ID_TABLE whose AUTO_ID switches automatic gift numbers on.
inline const QString kGiftIdOption = QStringLiteral("会员礼品赠送管理");

// The gift record kind: table, key, number (12 digits: the year and a
// serial), check, list columns and the columns a status change writes.
const records::RecordKind &CardGiftKind();

// The columns of a read-only gift list: the kind's, with nothing to find
// or require, and the member's number and name after the date.
qz::TFieldsDataArrayPtr CardGiftListFields();

// All sixteen columns, keyed by the old GIFT_ID and CLIENT_RECORD_ID.
void SetupCardGiftUpdateSql(platform::UpdateSql *update);
// Only GIFT_ID, CLIENT_RECORD_ID, STATUS, VERIFY_NAME and VERIFY_DATE.
void SetupCardGiftStatusSql(platform::UpdateSql *update);

// CREATE_NAME, CREATE_DATE, GIFT_ID (year + 8-digit serial, only with
// `autoId`), GIFT_DATE and STATUS "未赠送", in that order.
qz::TInsertDataArray CardGiftInserts(bool autoId);

// The value of a gift row: price × number, rounded to 2 decimals; texts that
// are no numbers count 0.
QString GiftValueText(const QString &priceText, const QString &numberText);
// The unit price from a typed value: value / number rounded to 2 decimals,
// or empty when the number is not above 0.
QString GiftPriceText(const QString &valueText, const QString &numberText);

// Gives or takes back the current gift of `gifts`: the status window offers
// "未赠送" and "已赠送" (`preselect` hands it the row's status so that the
// other one is preselected). A changed status is written through
// `statusSql` (STATUS, VERIFY_NAME, VERIFY_DATE only) and the member's
// CLIENT_INTEGRAL is recomputed, in one transaction; when either fails
// nothing is kept and the row shows its old status again. `clientQuery`,
// when it stands on the member, shows the new points. The data set writes
// through `fullSql` again afterwards. True when the status changed.
// With `allTotals` (the gift manager and its dialog) the member's four money
// totals are rewritten with the points by one statement, and a failed write
// says "修改会员资料里该会员销售数据发生错误".
bool GiveCardGift(TQZQuery *gifts, platform::UpdateSql *statusSql, platform::UpdateSql *fullSql,
                  const QString &clientRecordId, TQZQuery *clientQuery, bool preselect, bool allTotals = false);

} // namespace care
