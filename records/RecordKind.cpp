/*
 * Turns the plain descriptions of a record kind, its columns, id and number rules and unique
 * columns, into the field, insert, check and statement data that the queries work with. FieldOf
 * and InsertOf do the conversion from character pointers to QStrings, and the RecordKind methods
 * combine them with the kind's own table and key. Stamps take the current user and the server date
 * at the moment of the call, so insert and edit data should be built anew when either may have
 * changed.
 */
#include "records/RecordKind.h"

#include "core/Globals.h"
#include "core/TableStatements.h"

namespace records {

Columns WithStampColumns(const Columns &more)
{
    Columns columns = {{.field = "CREATE_NAME", .caption = "建档人员", .find = "T"},
                       {.field = "CREATE_DATE", .caption = "建档日期", .type = "D", .find = "D"},
                       {.field = "EDIT_NAME", .caption = "修改人员", .find = "T"},
                       {.field = "EDIT_DATE", .caption = "修改日期", .type = "D", .find = "D"}};
    // The stamps stand first and the caller's columns follow in their own order.
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

qz::TFieldsData FieldOf(const Column &column)
{
    qz::TFieldsData f;
    f.FieldName = QString::fromUtf8(column.field);
    f.DisplayName = QString::fromUtf8(column.caption);
    f.FieldType = QString::fromUtf8(column.type);
    f.FindKind = QString::fromUtf8(column.find);
    f.FindAlias = QString::fromUtf8(column.alias);
    f.Required = column.required;
    // A column of width 30 gets 30 when shown and -2 when hidden, so the width of a hidden column
    // is lost here.
    f.DisplayWidth = column.hidden ? -2 : column.width;
    f.Visible = !column.hidden;
    f.FooterValue = QString::fromUtf8(column.footer);
    f.FindText = QString::fromUtf8(column.choices);
    f.FindAlias = QString::fromUtf8(column.alias);
    // Zero digits means the column is not a money column; both settings then keep their defaults.
    if (column.moneyDigits > 0) {
        f.MoneyCells = true;
        f.MoneyDigits = column.moneyDigits;
    }
    return f;
}

qz::TFieldsDataArrayPtr FieldsOf(const std::vector<Column> &columns)
{
    auto fields = qz::newFieldsDataArray();
    fields->reserve(qsizetype(columns.size()));
    for (const Column &c : columns)
        fields->append(FieldOf(c));
    return fields;
}

qz::TInsertData FixedValue(const QString &field, const QString &value)
{
    qz::TInsertData d;
    d.FieldName = field;
    d.Kind = QStringLiteral("A");
    d.Value = value;
    return d;
}

qz::TInsertData FixedValue(const QString &field, const QString &value, const QString &caption)
{
    qz::TInsertData d = FixedValue(field, value);
    d.DisplayName = caption;
    return d;
}

// The caption is passed separately so that one conversion serves both the id, which has a caption
// in its rule, and the number, which is captioned by the caller.
qz::TInsertData InsertOf(const IdRule &rule, const QString &caption)
{
    qz::TInsertData d;
    d.FieldName = QString::fromUtf8(rule.field);
    d.DisplayName = caption;
    d.Kind = QString::fromUtf8(rule.kind);
    d.Digits = rule.digits;
    d.Prefix = QString::fromUtf8(rule.prefix);
    d.NumericMax = rule.numericMax;
    return d;
}

qz::TInsertDataArray CreateStamps()
{
    return {FixedValue(QStringLiteral("CREATE_NAME"), qz::CurrentUserName),
            FixedValue(QStringLiteral("CREATE_DATE"), qz::ServerDate)};
}

qz::TEditDataArray EditStamps()
{
    return {qz::TEditData{QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), qz::CurrentUserName},
            qz::TEditData{QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), qz::ServerDate}};
}

// The statement stops after WHERE, and the condition is left to the check's items. For table
// QZ_CLIENT_TABLE and field CLIENT_ID the head is "SELECT CLIENT_ID FROM QZ_CLIENT_TABLE WHERE ".
qz::TCheckData DuplicateCheck(const QString &table, const QString &field, const QString &message)
{
    qz::TCheckData c;
    c.SqlHead = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    c.Items[0].FieldName = field;
    c.Items[0].ColumnName = field;
    c.Items[0].ValueKind = QStringLiteral("C");
    c.TriggerField = field;
    c.Message = message;
    c.IsDuplicateCheck = true;
    return c;
}

qz::TInsertData SiblingOrderInsert(const QString &caption, const QString &condition)
{
    qz::TInsertData d;
    d.FieldName = QStringLiteral("ORDER_ID");
    d.DisplayName = caption;
    d.Kind = QStringLiteral("C");
    d.Condition = condition;
    return d;
}

// The two items together make the key: an order number may occur again under another PRIOR_ID but
// not twice under the same one. The parent is compared with kind "C" and the order with kind "N".
qz::TCheckData SiblingOrderCheck(const QString &table, const QString &idColumn, QWidget *control)
{
    qz::TCheckData c;
    c.Items[0] = {QStringLiteral("PRIOR_ID"), QStringLiteral("PRIOR_ID"), QString(), QString(), QStringLiteral("C")};
    c.Items[1] = {QStringLiteral("ORDER_ID"), QStringLiteral("ORDER_ID"), QString(), QString(), QStringLiteral("N")};
    c.TriggerField = QStringLiteral("PRIOR_ID");
    c.SqlHead = QStringLiteral("SELECT ") + idColumn + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    c.Message = QStringLiteral("序号重复");
    c.IsDuplicateCheck = true;
    c.CheckControl = control;
    return c;
}

// `fields` must not be empty, since first() and last() need an element. For the fields A and B the
// statement selects B, the items hold A and B, and the check is triggered by A.
qz::TCheckData DuplicateCheck(const QString &table, const QStringList &fields, const QString &message)
{
    qz::TCheckData c = DuplicateCheck(table, fields.last(), message);
    // Starts at item 0 and so overwrites the one the single-field check filled in. Fields beyond
    // ItemCount are not compared.
    for (int i = 0; i < fields.size() && i < qz::TCheckData::ItemCount; ++i) {
        c.Items[i].FieldName = fields[i];
        c.Items[i].ColumnName = fields[i];
        c.Items[i].ValueKind = QStringLiteral("C");
    }
    c.TriggerField = fields.first();
    return c;
}

// Reuses the duplicate check for its item, trigger and message, then selects another column and
// clears the duplicate flag. The comparison still runs on `field`, not on `selected`.
qz::TCheckData ExistenceCheck(const QString &table, const QString &selected, const QString &field,
                              const QString &message)
{
    qz::TCheckData c = DuplicateCheck(table, field, message);
    c.SqlHead = QStringLiteral("SELECT ") + selected + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    c.IsDuplicateCheck = false;
    return c;
}

qz::TFieldsDataArrayPtr RecordKind::fields() const { return FieldsOf(columns); }

qz::TCheckDataArrayPtr RecordKind::checks() const
{
    auto checks = qz::newCheckDataArray();
    for (const UniqueColumn &u : unique) {
        checks->append(DuplicateCheck(table, u.field, u.message));
        // back() is the check appended just above, so the setting must follow its own append
        // within the loop.
        checks->back().AskToContinue = u.ask;
    }
    // The id's check comes after those of the unique columns, and a kind with an empty
    // duplicateMessage gets none.
    if (!duplicateMessage.isEmpty())
        checks->append(DuplicateCheck(table, QString::fromUtf8(id.field), duplicateMessage));
    return checks;
}

qz::TInsertData RecordKind::idInsert() const { return InsertOf(id, QString::fromUtf8(id.caption)); }

qz::TInsertDataArrayPtr RecordKind::newInserts(const QString &prefix) const
{
    auto inserts = qz::newInsertDataArray();
    inserts->append(idInsert());
    // The given prefix goes behind the one in the id rule: a rule with "A" and a call with "B"
    // number under "AB". The rule itself stays unchanged, as the change is made to the appended
    // copy.
    inserts->back().Prefix += prefix;
    inserts->append(FixedValue(QStringLiteral("CREATE_NAME"), qz::CurrentUserName, QStringLiteral("建档人员")));
    inserts->append(FixedValue(QStringLiteral("CREATE_DATE"), qz::ServerDate, QStringLiteral("建档日期")));
    return inserts;
}

qz::TInsertData RecordKind::numberInsert(const QString &caption) const { return InsertOf(number, caption); }

// `extraKey` is joined to a temporary copy of the key, so it counts for this one set-up and not
// for setupStatusSql, which passes statusColumns along with the plain key.
void RecordKind::setupFullSql(platform::UpdateSql *update, const QStringList &extraKey) const
{
    qz::SetupTableStatements(update, table, key + extraKey);
}

void RecordKind::setupStatusSql(platform::UpdateSql *update) const
{
    qz::SetupTableStatements(update, table, key, statusColumns);
}

// The first entry with the status wins if one is listed twice. An unlisted status gives a default
// QColor, whose isValid() is false, so callers can tell that there is no colour to apply.
QColor RecordKind::colourOf(const QString &status) const
{
    for (const StatusColour &c : colours)
        if (c.status == status)
            return c.colour;
    return QColor();
}

// Differs from MemberNoteAndStampColumns in two ways: the edit stamps stand before the create
// stamps, and no alias is set. The caller gets its own vector and may change it.
std::vector<Column> NoteAndStampColumns()
{
    return {{.field = "NOTE", .caption = "备注", .find = "T"},
            {.field = "VERIFY_NAME", .caption = "审核人员", .find = "T"},
            {.field = "VERIFY_DATE", .caption = "审核日期", .type = "D", .find = "D"},
            {.field = "EDIT_NAME", .caption = "修改人员", .find = "T"},
            {.field = "EDIT_DATE", .caption = "修改日期", .type = "D", .find = "D"},
            {.field = "CREATE_NAME", .caption = "建档人员", .find = "T"},
            {.field = "CREATE_DATE", .caption = "建档日期", .type = "D", .find = "D"}};
}

} // namespace records
