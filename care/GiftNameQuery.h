#pragma once
// What the gift catalogue editor and its picker share about their query on
// QZ_GIFT_NAME_TABLE: the kind (the update statements keyed by the old name,
// so a rename rewrites the key, and the column descriptions), the
// duplicate-name check, the binding of the edits and the stock value
// "价值金额" of a row.

#include "core/Descriptors.h"

#include <QString>
#include <QVariant>

namespace qz {
class TQZDBEdit;
}
namespace platform {
class DataSource;
class UpdateSql;
}
namespace records {
struct RecordKind;
}

namespace care {

// Grid layouts of both windows are kept under this form key.
inline const QString kGiftLayoutForm = QStringLiteral("SelectGiftNameForm");
inline const QString kGiftLayoutTable = QStringLiteral("SYS_SHOW_GIFT_NAME_TABLE");
// The calculated stock value column of the editor.
inline const QString kGiftValueField = QStringLiteral("GIFT_MONEY_STOREROOM");

// The catalogue record kind: table, key (the name), duplicate message and
// the editor's columns.
const records::RecordKind &GiftNameKind();

void SetupGiftUpdateSql(platform::UpdateSql *update);
// The nine columns of the editor, or the eight of the picker (no value).
qz::TFieldsDataArrayPtr GiftFields(bool withValue);
qz::TCheckDataArrayPtr GiftChecks();
// The four edits of a catalogue row bound to `source`; price and stock
// take numbers only.
struct GiftNameEdits {
    qz::TQZDBEdit *name, *price, *store, *note;
};
void BindGiftNameEdits(const GiftNameEdits &edits, platform::DataSource *source);
// Price × stock rounded to 2 decimals; null when either text is empty.
QVariant GiftStockValue(const QString &priceText, const QString &stockText);

} // namespace care
