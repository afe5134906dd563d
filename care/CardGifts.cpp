/*
 * Describes member gifts once, as a record kind, and derives from it the update statements, the
 * columns of the read-only list and the generated number of a new row. Two helpers work on edit
 * texts, turning price and number into a value, or value and number back into a unit price.
 * GiveCardGift ties status and points together: it hands records::ChangeStatus a callback that
 * recomputes and writes the member's points, then puts the same points into the member data set if
 * that one stands on the same member.
 */
#include "care/CardGifts.h"

#include "records/RecordKind.h"
#include "records/StatusChange.h"
#include "shell/options/Options.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/RestoreFields.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "platform/data/Transaction.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "sales/SaleVerify.h"
#include "shell/pickers/TSetStatusForm.h"
#include "core/QZEdits.h"

#include <QComboBox>

namespace care {

const records::RecordKind &CardGiftKind()
{
    // Built at the first call and shared by every caller through the reference, so code that wants
    // different columns has to copy them. The column order counts: CardGiftListFields adds the
    // member's number and name right after GIFT_DATE and clears the caption of the last entry, so
    // CLIENT_RECORD_ID must stay at the end.
    static const records::RecordKind kind{
        .table = QStringLiteral("QZ_CLIENT_GIFT_TABLE"),
        .key = {QStringLiteral("GIFT_ID"), QStringLiteral("CLIENT_RECORD_ID")},
        .id = {.field = "GIFT_ID", .caption = "赠送编号", .kind = "Y", .digits = 12},
        .duplicateMessage = QStringLiteral("赠送编号重复"),
        .columns = {{.field = "STATUS", .caption = "状态", .find = "B", .required = true, .footer = "合计",
                     .choices = "未赠送;已赠送"},
                    {.field = "GIFT_ID", .caption = "赠送编号", .find = "T", .required = true, .footer = "@Count"},
                    {.field = "GIFT_DATE", .caption = "赠送日期", .type = "D", .find = "D", .required = true},
                    {.field = "GIFT_NAME", .caption = "礼品名称", .find = "T", .required = true},
                    {.field = "GIFT_PRICE", .caption = "礼品单价", .type = "N", .find = "T", .required = true},
                    {.field = "GIFT_NUMBER", .caption = "赠送数量", .type = "N", .find = "T", .required = true,
                     .footer = "@Sum"},
                    {.field = "GIFT_MONEY", .caption = "礼品价值", .type = "N", .find = "T", .required = true,
                     .width = 16, .footer = "@Sum", .moneyDigits = 9},
                    {.field = "GIFT_INTEGRAL", .caption = "消费积分", .type = "N", .find = "T", .footer = "@Sum"},
                    {.field = "NOTE", .caption = "备注", .find = "T"},
                    {.field = "VERIFY_NAME", .caption = "审核人员", .find = "T"},
                    {.field = "VERIFY_DATE", .caption = "审核日期", .type = "D", .find = "D"},
                    {.field = "EDIT_NAME", .caption = "修改人员", .find = "T"},
                    {.field = "EDIT_DATE", .caption = "修改日期", .type = "D", .find = "D"},
                    {.field = "CREATE_NAME", .caption = "建档人员", .find = "T"},
                    {.field = "CREATE_DATE", .caption = "建档日期", .type = "D", .find = "D"},
                    {.field = "CLIENT_RECORD_ID", .caption = "CLIENT_RECORD_ID", .hidden = true}},
        .statusColumns = {QStringLiteral("GIFT_ID"), QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("STATUS"),
                          QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")}};
    return kind;
}

void SetupCardGiftUpdateSql(platform::UpdateSql *update) { CardGiftKind().setupFullSql(update); }

void SetupCardGiftStatusSql(platform::UpdateSql *update)
{
    // The status statements of a gift write its key columns too, also on insert.
    const records::RecordKind &kind = CardGiftKind();
    update->setInsertSql(qz::InsertStatement(kind.table, kind.statusColumns));
    update->setModifySql(qz::ModifyStatement(kind.table, kind.key, kind.statusColumns));
    update->setDeleteSql(qz::DeleteStatement(kind.table, kind.key));
}

qz::TFieldsDataArrayPtr CardGiftListFields()
{
    auto fields = qz::newFieldsDataArray();
    // Each column is taken by value, so dropping its search, required and choice settings leaves
    // the shared kind as it is.
    for (records::Column shown : CardGiftKind().columns) {
        shown.find = "";
        shown.required = false;
        shown.choices = "";
        fields->append(records::FieldOf(shown));
        // The captions are held by address and read on each call, so a list built after a caption
        // has changed gets the new one.
        if (QLatin1String(shown.field) == QLatin1String("GIFT_DATE"))
            for (const auto &[field, caption] : {std::pair{"CLIENT_ID", &qz::ClientIdCaption},
                                                 std::pair{"CLIENT_NAME", &qz::ClientNameCaption}}) {
                fields->append(records::FieldOf({.field = field}));
                fields->last().DisplayName = *caption;
            }
    }
    fields->last().DisplayName.clear(); // the hidden member id goes without a caption
    return fields;
}

qz::TInsertDataArray CardGiftInserts(bool autoId)
{
    qz::TInsertDataArray inserts = records::CreateStamps();
    // Without `autoId` no GIFT_ID is generated although the kind requires one, so the number has
    // to come from elsewhere.
    if (autoId)
        inserts << CardGiftKind().idInsert();
    return inserts << records::FixedValue(QStringLiteral("GIFT_DATE"), qz::ServerDate)
                   << records::FixedValue(QStringLiteral("STATUS"), kGiftNotGiven);
}

namespace {
// Reads the text in the C locale whatever the machine's settings: "12.5" gives 12.5, while "1,200"
// fails on its group separator and counts as 0, as an empty text does.
double numberOf(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}
} // namespace

QString GiftValueText(const QString &priceText, const QString &numberText)
{
    return qz::RoundAmount(2, QString(), numberOf(priceText) * numberOf(numberText));
}

QString GiftPriceText(const QString &valueText, const QString &numberText)
{
    const double number = numberOf(numberText);
    // Zero, negative and unreadable numbers all leave here, before the division. The negated test
    // also catches NaN, which `number <= 0` would let through.
    if (!(number > 0))
        return QString();
    // A value of 100 for 3 pieces gives 33.33; GiftValueText then makes 99.99 of it, so a typed
    // value need not come back unchanged from its price.
    return qz::RoundAmount(2, QString(), numberOf(valueText) / number);
}

bool GiveCardGift(TQZQuery *gifts, platform::UpdateSql *statusSql, platform::UpdateSql *fullSql,
                  const QString &clientRecordId, TQZQuery *clientQuery, bool preselect, bool allTotals)
{
    // A row still being edited is refused like a closed or empty list, before any status change is
    // begun.
    if (!gifts || !gifts->isActive() || gifts->isEmpty() || gifts->isEditing())
        return false;
    const QString client =
        clientRecordId.isEmpty() ? gifts->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text() : clientRecordId;
    // Set by the callback below and read again after ChangeStatus for the display, hence declared
    // outside it and captured by reference.
    double points = 0;
    records::StatusChange change;
    change.first = kGiftNotGiven;
    change.second = kGiftIsGiven;
    change.preselect = preselect ? shell::StatusPreselect::Other : shell::StatusPreselect::None;
    change.statusSql = statusSql;
    change.fullSql = fullSql;
    change.sayNotTaken = false;
    // Both branches start from the member's id alone, so the points are worked out anew instead of
    // adding or subtracting this gift's. Returning false tells ChangeStatus that the write failed.
    change.writeMore = [&](const QString &) {
        if (allTotals) {
            sales::ClientTotals totals;
            if (!sales::WriteClientTotals(client, true, &totals))
                return false;
            points = totals.integral;
            return true;
        }
        // Only the points follow a gift; the money totals stay as they are.
        points = sales::ComputeClientTotals(client).integral;
        return qz::ExecSQL(qz::QZCardDatabase,
                           QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_INTEGRAL = ? WHERE CLIENT_RECORD_ID = ?"),
                           {points, client});
    };
    const bool changed = records::ChangeStatus(gifts, change);
    // The id is compared because the member data set may stand on another row, which would
    // otherwise show this member's points.
    if (changed && clientQuery && clientQuery->isActive() && !clientQuery->isEmpty()
        && clientQuery->HasField(QStringLiteral("CLIENT_RECORD_ID"))
        && clientQuery->HasField(QStringLiteral("CLIENT_INTEGRAL"))
        && clientQuery->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text() == client) {
        // The status has already changed here, so an error while refreshing the display is
        // swallowed and the result stays true. An edit open on the member's row is cancelled
        // first, which drops its unsaved input.
        try {
            if (clientQuery->isEditing())
                clientQuery->cancel();
            qz::restoreFieldsInMemory(clientQuery, {QStringLiteral("CLIENT_INTEGRAL")},
                                            {qz::FloatToText(points)});
        } catch (...) {
            if (clientQuery->isEditing())
                clientQuery->cancel();
        }
    }
    return changed;
}

} // namespace care
