#include "care/CardGifts.h"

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

namespace {

const QStringList kKey{QStringLiteral("GIFT_ID"), QStringLiteral("CLIENT_RECORD_ID")};

void setupFor(platform::UpdateSql *update, const QStringList &columns)
{
    update->setInsertSql(qz::InsertStatement(kGiftTable, columns));
    update->setModifySql(qz::ModifyStatement(kGiftTable, kKey, columns));
    update->setDeleteSql(qz::DeleteStatement(kGiftTable, kKey));
}

} // namespace

void SetupCardGiftUpdateSql(platform::UpdateSql *update) { setupFor(update, qz::TableColumns(kGiftTable)); }

void SetupCardGiftStatusSql(platform::UpdateSql *update)
{
    setupFor(update, {QStringLiteral("GIFT_ID"), QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("STATUS"),
                      QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")});
}

qz::TFieldsDataArrayPtr CardGiftFields()
{
    auto fields = qz::newFieldsDataArray();
    auto add = [&](const char *name, const char *caption, const char *type, const char *find,
                   bool required = false) {
        qz::TFieldsData f;
        f.FieldName = QString::fromLatin1(name);
        f.DisplayName = QString::fromUtf8(caption);
        f.FieldType = QString::fromLatin1(type);
        f.FindKind = QString::fromLatin1(find);
        f.Required = required;
        fields->append(f);
        return &fields->last();
    };
    qz::TFieldsData *status = add("STATUS", "状态", "C", "B", true);
    status->FindText = QStringLiteral("未赠送;已赠送");
    status->FooterValue = QStringLiteral("合计");
    add("GIFT_ID", "赠送编号", "C", "T", true)->FooterValue = QStringLiteral("@Count");
    add("GIFT_DATE", "赠送日期", "D", "D", true);
    add("GIFT_NAME", "礼品名称", "C", "T", true);
    add("GIFT_PRICE", "礼品单价", "N", "T", true);
    add("GIFT_NUMBER", "赠送数量", "N", "T", true)->FooterValue = QStringLiteral("@Sum");
    qz::TFieldsData *money = add("GIFT_MONEY", "礼品价值", "N", "T", true);
    money->FooterValue = QStringLiteral("@Sum");
    money->MoneyCells = true;
    money->DisplayWidth = 16;
    money->MoneyDigits = 9;
    add("GIFT_INTEGRAL", "消费积分", "N", "T")->FooterValue = QStringLiteral("@Sum");
    add("NOTE", "备注", "C", "T");
    add("VERIFY_NAME", "审核人员", "C", "T");
    add("VERIFY_DATE", "审核日期", "D", "D");
    add("EDIT_NAME", "修改人员", "C", "T");
    add("EDIT_DATE", "修改日期", "D", "D");
    add("CREATE_NAME", "建档人员", "C", "T");
    add("CREATE_DATE", "建档日期", "D", "D");
    qz::TFieldsData *client = add("CLIENT_RECORD_ID", "CLIENT_RECORD_ID", "C", "");
    client->Visible = false;
    client->DisplayWidth = -2;
    return fields;
}

qz::TCheckDataArrayPtr CardGiftChecks()
{
    qz::TCheckData c;
    c.SqlHead = QStringLiteral("SELECT GIFT_ID FROM QZ_CLIENT_GIFT_TABLE WHERE ");
    c.Items[0].FieldName = QStringLiteral("GIFT_ID");
    c.Items[0].ColumnName = QStringLiteral("GIFT_ID");
    c.Items[0].ValueKind = QStringLiteral("C");
    c.TriggerField = QStringLiteral("GIFT_ID");
    c.Message = QStringLiteral("赠送编号重复");
    c.IsDuplicateCheck = true;
    return std::make_shared<qz::TCheckDataArray>(qz::TCheckDataArray{c});
}

void FillCardGiftInserts(qz::TInsertDataArray &inserts, bool autoId)
{
    inserts.clear();
    auto fixed = [&](const char *field, const QString &value) {
        qz::TInsertData d;
        d.FieldName = QString::fromLatin1(field);
        d.Kind = QStringLiteral("A");
        d.Value = value;
        inserts << d;
    };
    fixed("CREATE_NAME", qz::CurrentUserName);
    fixed("CREATE_DATE", qz::ServerDate);
    if (autoId) {
        qz::TInsertData id;
        id.FieldName = QStringLiteral("GIFT_ID");
        id.DisplayName = QStringLiteral("赠送编号");
        id.Kind = QStringLiteral("Y");
        id.Digits = 12;
        inserts << id;
    }
    fixed("GIFT_DATE", qz::ServerDate);
    fixed("STATUS", kGiftNotGiven);
}

void FillCardGiftEdits(qz::TEditDataArray &edits)
{
    edits = {qz::TEditData{QStringLiteral("EDIT_NAME"), QString(), qz::CurrentUserName},
             qz::TEditData{QStringLiteral("EDIT_DATE"), QString(), qz::ServerDate}};
}

namespace {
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
    if (!(number > 0))
        return QString();
    return qz::RoundAmount(2, QString(), numberOf(valueText) / number);
}

bool GiveCardGift(TQZQuery *gifts, platform::UpdateSql *statusSql, platform::UpdateSql *fullSql,
                  const QString &clientRecordId, TQZQuery *clientQuery, bool preselect, bool allTotals)
{
    if (!gifts || !gifts->isActive() || gifts->isEmpty() || gifts->isEditing())
        return false;
    const QString client =
        clientRecordId.isEmpty() ? gifts->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text() : clientRecordId;
    double points = 0;
    records::StatusChange change;
    change.first = kGiftNotGiven;
    change.second = kGiftIsGiven;
    change.preselect = preselect ? shell::StatusPreselect::Other : shell::StatusPreselect::None;
    change.statusSql = statusSql;
    change.fullSql = fullSql;
    change.sayNotTaken = false;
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
    if (changed && clientQuery && clientQuery->isActive() && !clientQuery->isEmpty()
        && clientQuery->HasField(QStringLiteral("CLIENT_RECORD_ID"))
        && clientQuery->HasField(QStringLiteral("CLIENT_INTEGRAL"))
        && clientQuery->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text() == client) {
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
