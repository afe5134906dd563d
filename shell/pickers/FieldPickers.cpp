/*
 * Lets the user pick a value from a database list, starting from the text already typed. Each
 * public picker ends up in PickFromList with a PickListBinding, built either from a field family
 * and number or from fixed names. PickFromList checks the binding against the schema, queries the
 * matching values, shows TSelectForm and writes value and id only once a row has been accepted.
 * The id handed back is a fixed mark for the kind of picker, not a key of the chosen row.
 */
#include "shell/pickers/FieldPickers.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/SqlDialect.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "schema/Schema.h"
#include "shell/pickers/TSelectForm.h"

#include <QPalette>
#include <QRegularExpression>

namespace shell {

namespace {

// The tables a picker may name in its SQL: the pick-list tables and the
// gift catalogue, each with the column the binding names.
bool bindingIsKnown(const PickListBinding &b)
{
    // The names are joined into the SQL text because identifiers cannot be bound, so only a table
    // and column found in the schema may pass.
    const schema::Table *t = schema::findTable(b.table);
    if (!t || !t->column(b.column))
        return false;
    // Existing in the schema is not enough: the table must also be a pick list, with the gift
    // table as the one exception.
    return t->family == schema::TableFamily::PickList || t->name == QLatin1String("QZ_GIFT_NAME_TABLE");
}

} // namespace

PickListBinding textFieldBinding(TextFieldFamily family, int n)
{
    PickListBinding b;
    const int max = family == TextFieldFamily::Client ? 9 : 12;
    // Leaves the table empty, which PickTextFieldByName uses to tell that the number does not
    // exist.
    if (n < 1 || n > max)
        return b;
    // The pick-list table of text field n of each family and its column.
    struct Names {
        TextFieldFamily family;
        const char *table;
        const char *column;
    };
    // The number replaces %1 inside the table name but is appended to the column: Truck 3 gives
    // QZ_TRUCK_TEXT_FIELD3_TABLE and TRUCK_TEXT_FIELD3, while Client 4 gives
    // QZ_CLIENT_TEXT_FIELD4_TABLE and the shorter TEXT_FIELD4.
    static constexpr Names names[] = {
        {.family = TextFieldFamily::Truck, .table = "QZ_TRUCK_TEXT_FIELD%1_TABLE", .column = "TRUCK_TEXT_FIELD"},
        {.family = TextFieldFamily::Demand, .table = "QZ_DEMAND_TEXT_FIELD%1_TABLE", .column = "DEMAND_TEXT_FIELD"},
        {.family = TextFieldFamily::Client, .table = "QZ_CLIENT_TEXT_FIELD%1_TABLE", .column = "TEXT_FIELD"},
        {.family = TextFieldFamily::Employee, .table = "QZ_EMPLOYEE_TEXT_FIELD%1_TABLE", .column = "EMPLOYEE_TEXT_FIELD"},
    };
    const QString num = QString::number(n);
    for (const Names &f : names) {
        if (f.family == family) {
            b.table = QString::fromLatin1(f.table).arg(num);
            b.column = QString::fromLatin1(f.column) + num;
        }
    }
    return b;
}

void PickFromList(const PickListBinding &binding, const QString &chosenId, QString &value, QString &id)
{
    // An unknown binding ends the call without a message, leaving value and id unchanged.
    if (!bindingIsKnown(binding))
        return;
    TSelectForm form(nullptr);
    QPalette p = form.DBGrid->palette();
    p.setColor(QPalette::Base, qz::DefaultEditColor);
    form.DBGrid->setPalette(p);
    // Selects just the value column, which is why field(0) is used throughout below.
    form.Query_Select->setSql(QStringLiteral("SELECT ") + binding.column + QStringLiteral(" FROM ") + binding.table +
                              QStringLiteral(" WHERE ") + binding.column +
                              QStringLiteral(" LIKE :QZVALUE") + qz::kLikeEscape + QStringLiteral(" ORDER BY ") +
                              binding.column);
    // The typed text is bound, not joined in, and "ab" becomes "%ab%" to match anywhere in the
    // column. The escaping of the text belongs together with the kLikeEscape clause in the
    // statement; change them only as a pair.
    form.Query_Select->setParam(QStringLiteral("QZVALUE"), QStringLiteral("%") + qz::likeEscaped(value) + QStringLiteral("%"));
    form.Query_Select->open();
    if (form.Query_Select->fieldCount() > 0)
        form.Query_Select->field(0)->setDisplayLabel(binding.caption);
    // With no match the user gets the message and the dialog is not shown at all.
    if (form.Query_Select->isEmpty()) {
        qz::ShowWarningMessage(binding.noMatchMessage.isEmpty()
                                   ? QStringLiteral("不能找到符合查找条件的") + binding.caption
                                   : binding.noMatchMessage);
        return;
    }
    qz::ForceFocusWindow(&form);
    if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
        return;
    // Tested again because the row set is read after the dialog has run, and without a current row
    // there is no value to take.
    if (form.Query_Select->isEmpty())
        return;
    // Takes the text of the row the query stands on when the dialog closes.
    value = form.Query_Select->field(0)->text();
    id = chosenId;
}

void PickTextField(TextFieldFamily family, int n, QString &value, QString &id, const QString &caption)
{
    // The binding carries no message of its own, so PickFromList builds one from the caption.
    PickListBinding b = textFieldBinding(family, n);
    b.caption = caption;
    PickFromList(b, QStringLiteral("0"), value, id);
}

void PickTruckTextField(int n, QString &value, QString &id, const QString &caption)
{
    PickTextField(TextFieldFamily::Truck, n, value, id, caption);
}
void PickDemandTextField(int n, QString &value, QString &id, const QString &caption)
{
    PickTextField(TextFieldFamily::Demand, n, value, id, caption);
}
void PickClientTextField(int n, QString &value, QString &id, const QString &caption)
{
    PickTextField(TextFieldFamily::Client, n, value, id, caption);
}
void PickEmployeeTextField(int n, QString &value, QString &id, const QString &caption)
{
    PickTextField(TextFieldFamily::Employee, n, value, id, caption);
}

bool PickTextFieldByName(const QString &pickerName, QString &value, QString &id, const QString &caption)
{
    // The pattern admits 1 to 99 without a leading zero; the real limit of the family is applied
    // by textFieldBinding below. "PickClientTextField10" matches here but has no table, so the
    // answer is false.
    static const QRegularExpression re(QStringLiteral("^Pick(Truck|Demand|Client|Employee)TextField([1-9][0-9]?)$"));
    const QRegularExpressionMatch m = re.match(pickerName);
    if (!m.hasMatch())
        return false;
    const QString kind = m.captured(1);
    // Employee needs no test of its own, since the pattern lets only these four words through.
    const TextFieldFamily family = kind == QLatin1String("Truck")    ? TextFieldFamily::Truck
                                   : kind == QLatin1String("Demand") ? TextFieldFamily::Demand
                                   : kind == QLatin1String("Client") ? TextFieldFamily::Client
                                                                     : TextFieldFamily::Employee;
    const int n = m.captured(2).toInt();
    if (textFieldBinding(family, n).table.isEmpty())
        return false;
    PickTextField(family, n, value, id, caption);
    // True means that the name was recognised, even if the user then cancelled; look at value and
    // id for the outcome.
    return true;
}

namespace {
void named(const char *table, const char *column, const char *caption, const char *message, QString &value,
           QString &id)
{
    // The members are filled by position, so the order must follow PickListBinding. The caption
    // and message hold Chinese text and need fromUtf8; the table and column names are plain ASCII.
    PickFromList({QString::fromLatin1(table), QString::fromLatin1(column), QString::fromUtf8(caption),
                  QString::fromUtf8(message)},
                 QStringLiteral("G"), value, id);
}
} // namespace

void PickPayMoneyName(QString &value, QString &id)
{
    named("QZ_PAY_MONEY_NAME_TABLE", "PAY_MONEY_NAME", "帐款名称", "帐款名称数据库中找不到符合查找条件的帐款名称",
          value, id);
}
void PickPayModel(QString &value, QString &id)
{
    named("QZ_PAY_MODEL_TABLE", "PAY_MODEL", "付款方式", "付款方式数据库中找不到符合查找条件的付款方式", value, id);
}
void PickAwakeName(QString &value, QString &id)
{
    named("QZ_CLIENT_AWAKE_NAME_TABLE", "AWAKE_NAME", "提醒内容", "提醒内容资料数据库中找不到符合查找条件的提醒内容",
          value, id);
}
void PickAwakeResult(QString &value, QString &id)
{
    named("QZ_CLIENT_AWAKE_RESULT_TABLE", "AWAKE_RESULT", "处理结果",
          "处理结果资料数据库中找不到符合查找条件的处理结果", value, id);
}
void PickGiftName(QString &value, QString &id)
{
    // This table passes bindingIsKnown through its exception by name, so renaming it means
    // changing both places.
    named("QZ_GIFT_NAME_TABLE", "GIFT_NAME", "礼品名称", "礼品数据库中找不到符合查找条件的礼品", value, id);
}
void PickAdjunctRepairDate(QString &value, QString &id)
{
    named("QZ_ADJUNCT_REPAIR_DATE_TABLE", "ADJUNCT_REPAIR_DATE", "保修期限",
          "保修期限资料数据库不能找不到符合条件的保修期限", value, id);
}

} // namespace shell
