/*
 * Answers which columns a record shape has and how the slot editor's choices map to them. The
 * catalogue holds type, widths and find kind per column and is cached; the choices are two lists,
 * texts and column names, rebuilt on each call. ColumnOfItem and ItemOfColumn pair those lists
 * purely by index, so both must keep the same order and conditions.
 */
#include "records/LayoutShape.h"

namespace records {

// The result points into a cached list that is not changed once built, so callers may keep it but
// do not own it.
const SlotCatalogueEntry *LookupSlotColumn(const LayoutShape &kind, const QString &column)
{
    // Without this, an empty name could match an entry built from a shape field left empty, such
    // as DateTimeField.
    if (column.isEmpty())
        return nullptr;
    // One catalogue per kind, built on first use.
    static QHash<QString, QList<SlotCatalogueEntry>> catalogues;
    // The key is the prefix alone. Shapes with the same Prefix share the catalogue built for the
    // first of them, so they must agree on their fields and counts.
    QList<SlotCatalogueEntry> &entries = catalogues[kind.Prefix];
    if (entries.isEmpty()) {
        const QString s = QStringLiteral("String"), d = QStringLiteral("Date"), f = QStringLiteral("Float");
        const QString t = QStringLiteral("T"), dk = QStringLiteral("D");
        if (!kind.NameField.isEmpty()) {
            // A record with a fixed name: every spare column can be chosen.
            entries << SlotCatalogueEntry{kind.IdField, s, 20, 13, t}
                    << SlotCatalogueEntry{kind.NameField, s, 20, 20, t}
                    << SlotCatalogueEntry{kind.NoteField, s, 160, 80, t};
            // The date and number counts come from the shape, as in SlotChoiceItems, so each spare
            // column offered there has an entry here.
            for (int n = 1; n <= kind.ChoiceDateCount; ++n)
                entries << SlotCatalogueEntry{kind.SpareDateField(n), d, 0, 10, dk};
            for (int n = 1; n <= kTextFieldCount; ++n)
                entries << SlotCatalogueEntry{kind.TextField(n), s, 50, 20, t};
            for (int n = 1; n <= kind.ChoiceNumberCount; ++n)
                entries << SlotCatalogueEntry{kind.NumberField(n), f, 0, 10, t};
        } else {
            entries << SlotCatalogueEntry{kind.IdField, s, 20, 13, t}
                    << SlotCatalogueEntry{QStringLiteral("CLIENT_ID"), s, 20, 13, t}
                    << SlotCatalogueEntry{QStringLiteral("CLIENT_NAME"), s, 50, 40, t}
                    << SlotCatalogueEntry{kind.DateTimeField, s, 17, 17, dk}
                    << SlotCatalogueEntry{kind.FinishDateTimeField, s, 17, 17, dk}
                    << SlotCatalogueEntry{kind.NoteField, s, 160, 80, t};
            // The counts here are fixed and do not follow ChoiceDateCount or ChoiceNumberCount.
            for (int n = 1; n <= 4; ++n)
                entries << SlotCatalogueEntry{kind.SpareDateField(n), d, 0, 10, dk};
            for (int n = 1; n <= 12; ++n)
                entries << SlotCatalogueEntry{kind.TextField(n), s, 50, 20, t};
            // Kept out of the loop because it has the widths of the note, 160 and 80, instead of
            // 50 and 20.
            entries << SlotCatalogueEntry{kind.TextField(13), s, 160, 80, t};
            for (int n = 1; n <= 6; ++n)
                entries << SlotCatalogueEntry{kind.NumberField(n), f, 0, 10, t};
        }
    }
    for (const SlotCatalogueEntry &e : entries)
        if (e.FieldName == column)
            return &e;
    return nullptr;
}

// With 12 texts, 2 dates, 4 numbers, time columns and no name, the texts take indexes 0 to 11, the
// dates 12 and 13, the numbers 14 to 17, the times 18 and 19, the record number 20 and the note
// 21. A name would take 21 and move the note to 22.
QStringList SlotChoiceItems(const LayoutShape &kind)
{
    QStringList l;
    for (int n = 1; n <= kTextFieldCount; ++n)
        l << QStringLiteral("%1字符字段").arg(n);
    for (int n = 1; n <= kind.ChoiceDateCount; ++n)
        l << QStringLiteral("%1日期字段").arg(n);
    for (int n = 1; n <= kind.ChoiceNumberCount; ++n)
        l << QStringLiteral("%1数据字段").arg(n);
    if (kind.HasTimeColumns)
        l << QStringLiteral("1时间字段") << QStringLiteral("2时间字段");
    l << QStringLiteral("编号字段");
    if (!kind.NameField.isEmpty())
        l << QStringLiteral("名称字段");
    l << QStringLiteral("备注字段");
    return l;
}

namespace {
// Mirrors SlotChoiceItems step by step. An entry added, dropped or moved in only one of the two
// would shift later choices onto the wrong columns.
QStringList choiceColumns(const LayoutShape &kind)
{
    QStringList c;
    for (int n = 1; n <= kTextFieldCount; ++n)
        c << kind.TextField(n);
    for (int n = 1; n <= kind.ChoiceDateCount; ++n)
        c << kind.SpareDateField(n);
    for (int n = 1; n <= kind.ChoiceNumberCount; ++n)
        c << kind.NumberField(n);
    if (kind.HasTimeColumns)
        c << kind.DateTimeField << kind.FinishDateTimeField;
    c << kind.IdField;
    if (!kind.NameField.isEmpty())
        c << kind.NameField;
    c << kind.NoteField;
    return c;
}
} // namespace

// For prefix "DEMAND" and the default counts, "2日期字段" is found at index 13, which gives
// DEMAND_DATE_FIELD2.
QString ColumnOfItem(const LayoutShape &kind, const QString &item)
{
    const int i = int(SlotChoiceItems(kind).indexOf(item));
    return i < 0 ? QString() : choiceColumns(kind).at(i);
}

// Columns that the catalogue knows but the editor does not offer, such as CLIENT_ID, also give -1.
int ItemOfColumn(const LayoutShape &kind, const QString &column)
{
    return column.isEmpty() ? -1 : int(choiceColumns(kind).indexOf(column));
}

} // namespace records
