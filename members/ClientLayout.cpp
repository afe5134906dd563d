/*
 * Turns the stored layout rows into what the member windows need: input modes, control positions,
 * decisions on an edit and column captions. Reading, seeding and the update statements are left to
 * the records helpers, given this table's name and SQL. The slot rules only judge the rows handed
 * to them and return a decision; deleting and writing are up to the caller. The catalogue, default
 * rows and layout descriptions are built once on first use, whereas the captions are shared,
 * changeable state that follows a changed layout only when ApplyClientColumnCaptions runs again.
 */
#include "members/ClientLayout.h"

#include "core/ExecOrThrow.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "records/LayoutTable.h"
#include "platform/data/DataSet.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"

#include <QSqlQuery>

namespace members {

namespace {

// Stored in OrderType for a sortable column; an unsortable one stores an empty string.
const QString kYesText = QStringLiteral("是");

ClientFieldRow seed(int order, const char *field, const char *caption, const QString &type, const char *find,
                    int width, int displayWidth, bool sortable)
{
    ClientFieldRow row;
    row.Order = order;
    row.FieldName = QString::fromLatin1(field);
    row.DisplayName = QString::fromUtf8(caption);
    row.FieldType = type;
    row.FindType = QString::fromLatin1(find);
    row.FieldWidth = width;
    row.DisplayWidth = displayWidth;
    row.OrderType = sortable ? kYesText : QString();
    return row;
}

} // namespace

// ---- Reading and seeding ----------------------------------------------------

ClientFieldRows LoadClientFieldRows() { return records::LoadLayoutRows(kClientFieldSql); }

const ClientFieldRows &DefaultClientFieldRows()
{
    // Orders 9 to 20 are left free. CLIENT_REGION_NAME in slot 3 and the totals in 22 to 26 have
    // no catalogue entry, so CatalogueIndexOfField returns -1 for them.
    static const ClientFieldRows rows = {
        seed(1, "CLIENT_ID", "会员编号", kTypeString, "T", 20, 13, true),
        seed(2, "CLIENT_NAME", "会员名称", kTypeString, "T", 50, 30, true),
        seed(3, "CLIENT_REGION_NAME", "会员区域", kTypeString, "T", 20, 20, false),
        seed(4, "CLIENT_RELATION_NAME", "联系人员", kTypeString, "T", 20, 20, false),
        seed(5, "CLIENT_PHONE", "联系电话", kTypeString, "T", 60, 20, false),
        seed(6, "TEXT_FIELD4", "邮编", kTypeString, "T", 50, 10, false),
        seed(7, "TEXT_FIELD1", "会员类别", kTypeString, "DT", 50, 20, true),
        seed(8, "CLIENT_EMPLOYEE_NAME", "主管员工", kTypeString, "DT", 20, 20, true),
        seed(21, "CLIENT_ADD", "会员地址", kTypeString, "T", 120, 60, true),
        seed(22, "CLIENT_KICKBACK_MONEY", "优惠金额", kTypeFloat, "T", 0, 10, false),
        seed(23, "CLIENT_REAL_MONEY", "实售金额", kTypeFloat, "T", 0, 10, false),
        seed(24, "CLIENT_PAY_MONEY", "已付金额", kTypeFloat, "T", 0, 10, false),
        seed(25, "CLIENT_OWE_MONEY", "未付金额", kTypeFloat, "T", 0, 10, false),
        seed(26, "CLIENT_INTEGRAL", "会员积分", kTypeFloat, "T", 0, 10, false),
        seed(27, "TEXT_NOTE", "会员备注", kTypeString, "T", 160, 80, false),
    };
    return rows;
}

bool EnsureClientFieldRows() { return records::SeedLayoutTable(kClientFieldTable, DefaultClientFieldRows()); }

void SetupClientFieldQuery(TQZQuery *query, platform::UpdateSql *updateObject)
{
    records::SetupLayoutQuery(query, updateObject, kClientFieldTable, kClientFieldSql);
}

// ---- Field catalogue --------------------------------------------------------

const QList<ClientCatalogueEntry> &ClientFieldCatalogue()
{
    // Positions follow from the append order: 0 to 8 text, 9 to 11 date, 12 to 14 number, then
    // seven single columns at 15 to 21. RowForCatalogueEntry takes such a position, so reordering
    // the list changes what a position means.
    static const QList<ClientCatalogueEntry> entries = [] {
        QList<ClientCatalogueEntry> list;
        // TEXT_FIELD9 alone is 160 wide, the others 50; only these nine entries let the input mode
        // be chosen.
        for (int i = 1; i <= 9; ++i)
            list.append({QString::number(i) + QStringLiteral("字符字段"), QStringLiteral("TEXT_FIELD%1").arg(i),
                         kTypeString, i == 9 ? 160 : 50, 20, QStringLiteral("T"), true, QString()});
        for (int i = 1; i <= 3; ++i)
            list.append({QString::number(i) + QStringLiteral("日期字段"), QStringLiteral("DATE_FIELD%1").arg(i),
                         kTypeDate, 0, 10, QStringLiteral("D"), false, kModeChosen});
        for (int i = 1; i <= 3; ++i)
            list.append({QString::number(i) + QStringLiteral("数据字段"), QStringLiteral("NUMBER_FIELD%1").arg(i),
                         kTypeFloat, 0, 10, QStringLiteral("T"), false, kModeTyped});
        // DecideSlotChoice compares the number, name and note list texts literally, so rewording
        // one here without changing it there would disable its slot rule.
        list.append({QStringLiteral("编号字段"), QStringLiteral("CLIENT_ID"), kTypeString, 20, 13,
                     QStringLiteral("T"), false, kModeTyped});
        list.append({QStringLiteral("名称字段"), QStringLiteral("CLIENT_NAME"), kTypeString, 50, 50,
                     QStringLiteral("T"), false, kModeTyped});
        list.append({QStringLiteral("电话字段"), QStringLiteral("CLIENT_PHONE"), kTypeString, 60, 20,
                     QStringLiteral("T"), false, kModeTyped});
        list.append({QStringLiteral("地址字段"), QStringLiteral("CLIENT_ADD"), kTypeString, 120, 80,
                     QStringLiteral("T"), false, kModeTyped});
        list.append({QStringLiteral("备注字段"), QStringLiteral("TEXT_NOTE"), kTypeString, 160, 80,
                     QStringLiteral("T"), false, kModeTyped});
        list.append({QStringLiteral("联系人员字段"), QStringLiteral("CLIENT_RELATION_NAME"), kTypeString, 20, 20,
                     QStringLiteral("T"), false, kModeTyped});
        // Shown as typed, yet the row always carries "DT": the employee picker.
        list.append({QStringLiteral("主管员工字段"), QStringLiteral("CLIENT_EMPLOYEE_NAME"), kTypeString, 20, 20,
                     QStringLiteral("DT"), false, kModeTyped});
        return list;
    }();
    return entries;
}

int CatalogueIndexOfText(const QString &listText)
{
    const auto &entries = ClientFieldCatalogue();
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].ListText == listText)
            return i;
    return -1;
}

int CatalogueIndexOfField(const QString &fieldName)
{
    const auto &entries = ClientFieldCatalogue();
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].FieldName == fieldName)
            return i;
    return -1;
}

// The entry must be a valid position, so a -1 from the look-ups must not reach it. Position 0 with
// 选择输入 gets find type DT, with any other mode text T; position 21 gets DT whatever the mode.
ClientFieldRow RowForCatalogueEntry(int entry, int slot, const QString &caption, const QString &modeText,
                                    const QString &orderType)
{
    const ClientCatalogueEntry &e = ClientFieldCatalogue().at(entry);
    ClientFieldRow row;
    row.FieldName = e.FieldName;
    row.DisplayName = caption;
    row.FieldType = e.FieldType;
    row.FieldWidth = e.FieldWidth;
    row.DisplayWidth = e.DisplayWidth;
    row.FindType = (e.ModeChoosable && modeText == kModeChosen) ? QStringLiteral("DT") : e.FindType;
    row.OrderType = orderType;
    row.Order = slot;
    return row;
}

QString InputModeTextOf(const ClientFieldRow &row)
{
    // Columns outside the catalogue, such as CLIENT_REGION_NAME, are judged by find type alone: T
    // means typed, anything else chosen. For choosable columns the default flips, and only DT
    // means chosen.
    const int index = CatalogueIndexOfField(row.FieldName);
    if (index < 0)
        return row.FindType == QStringLiteral("T") ? kModeTyped : kModeChosen;
    const ClientCatalogueEntry &e = ClientFieldCatalogue().at(index);
    if (e.ModeChoosable)
        return row.FindType == QStringLiteral("DT") ? kModeChosen : kModeTyped;
    return e.FixedModeText;
}

// ---- Slot model and slot grid -------------------------------------------------

bool IsFixedSlot(int slot)
{
    return slot == kIdSlot || slot == kNameSlot || slot == kNoteSlot;
}

bool IsTotalSlot(int slot)
{
    return slot >= kFirstTotalSlot && slot <= kLastTotalSlot;
}

int SlotRow(int slot)
{
    // Slots count from 1, four to a row: slot 7 gives row 1 here and column 2 in SlotColumn.
    return (slot - 1) / 4;
}

int SlotColumn(int slot)
{
    return (slot - 1) % 4;
}

int SlotTop(int slot)
{
    return 10 + 20 * SlotRow(slot);
}

int SlotLeft(int slot, bool inDesigner)
{
    static const int designer[4] = {63, 264, 466, 668};
    static const int forms[4] = {63, 264, 465, 666};
    // The slot must be 1 or more: slot 0 would give column -1, outside both tables. Slot 7 lies at
    // 466 in the designer and 465 elsewhere; with SlotTop's 30, SlotRect returns (466, 30, 135,
    // 20) for the designer.
    const int c = SlotColumn(slot);
    return inDesigner ? designer[c] : forms[c];
}

QRect SlotRect(int slot, bool inDesigner)
{
    return QRect(SlotLeft(slot, inDesigner), SlotTop(slot), kSlotWidth, kSlotHeight);
}

// The result points into rows, so it is valid only while that list lives unchanged.
const ClientFieldRow *RowInSlot(const ClientFieldRows &rows, int slot)
{
    for (const ClientFieldRow &row : rows)
        if (row.Order == slot)
            return &row;
    return nullptr;
}

// ---- Slot rules ------------------------------------------------------------------

SlotDecision DecideSlotChoice(const ClientFieldRows &rows, int slot, const QString &caption,
                              const QString &entryText, const QString &modeText, const QString &orderType)
{
    SlotDecision decision;
    // The tests below recognise the slot's own row by its address, so a second row in the same
    // slot still counts as another row.
    const ClientFieldRow *own = RowInSlot(rows, slot);
    auto refuse = [&decision](const QString &message) {
        decision.kind = SlotDecision::Refused;
        decision.message = message;
        return decision;
    };
    auto captionTaken = [&]() {
        for (const ClientFieldRow &row : rows)
            if (&row != own && row.DisplayName == caption)
                return true;
        return false;
    };

    // Totals and numbers outside 1 to 27 are turned down before the caption is looked at, so even
    // an empty caption cannot clear a total's row.
    if (IsTotalSlot(slot) || slot < kIdSlot || slot > kNoteSlot)
        return refuse(kMsgNoSuchEntry);

    if (IsFixedSlot(slot)) {
        if (caption.isEmpty())
            return refuse(kMsgKeySlotNeedsName);
        if (captionTaken())
            return refuse(kMsgCaptionTaken);
        ClientFieldRow row;
        if (own) {
            // Copying the stored row keeps its type, widths and find type, which may differ from
            // the catalogue's.
            row = *own;
        } else {
            const QString field = slot == kIdSlot     ? QStringLiteral("CLIENT_ID")
                                  : slot == kNameSlot ? QStringLiteral("CLIENT_NAME")
                                                      : QStringLiteral("TEXT_NOTE");
            // The look-up cannot fail, as all three columns are catalogue entries.
            row = RowForCatalogueEntry(CatalogueIndexOfField(field), slot, caption, kModeTyped, orderType);
        }
        row.DisplayName = caption;
        row.OrderType = orderType;
        row.Order = slot;
        decision.kind = SlotDecision::Write;
        decision.row = row;
        return decision;
    }

    if (caption.isEmpty()) {
        decision.kind = SlotDecision::Clear;
        // An empty removeField means the slot had no row, so there is nothing to delete.
        decision.removeField = own ? own->FieldName : QString();
        return decision;
    }
    // The fixed slots have returned by now, so these three list texts are refused for every slot
    // that gets here, 21 included.
    if (entryText == QStringLiteral("编号字段") && slot != kIdSlot)
        return refuse(kMsgOnlyFirstIsId);
    if (entryText == QStringLiteral("名称字段") && slot != kNameSlot)
        return refuse(kMsgOnlySecondIsName);
    if (entryText == QStringLiteral("备注字段") && slot != kNoteSlot)
        return refuse(kMsgOnlyLastIsNote);
    if (captionTaken())
        return refuse(kMsgCaptionTaken);
    const int entry = CatalogueIndexOfText(entryText);
    if (entry < 0)
        return refuse(kMsgNoSuchEntry);
    // A row is addressed by its FIELD_NAME, so a column may sit in one slot only; the message
    // names the caption that already has it.
    const QString field = ClientFieldCatalogue().at(entry).FieldName;
    for (const ClientFieldRow &row : rows)
        if (&row != own && row.FieldName == field)
            return refuse(QStringLiteral("该字段已被定义为：") + row.DisplayName + QStringLiteral("\r\n") +
                          QStringLiteral("不能重复定义"));
    decision.kind = SlotDecision::Write;
    decision.row = RowForCatalogueEntry(entry, slot, caption, modeText, orderType);
    // The new row has another key and would not replace the old one, leaving two rows in the slot.
    // If slot 5 goes from CLIENT_PHONE to 1字符字段, the row carries TEXT_FIELD1 and removeField is
    // CLIENT_PHONE; if only the caption changes, removeField stays empty.
    if (own && own->FieldName != field)
        decision.removeField = own->FieldName;
    return decision;
}

// ---- Member column captions ----------------------------------------------------

TClientColumnCaptions &ClientColumnCaptions()
{
    static TClientColumnCaptions captions;
    return captions;
}

namespace {

// Maps a column to the live string that holds its caption, so getter and setter share one mapping.
// The number and name captions live in the qz globals; nullptr means the column has none.
QString *captionSlot(const QString &fieldName)
{
    TClientColumnCaptions &c = ClientColumnCaptions();
    if (fieldName == QStringLiteral("CLIENT_ID"))
        return &qz::ClientIdCaption;
    if (fieldName == QStringLiteral("CLIENT_NAME"))
        return &qz::ClientNameCaption;
    if (fieldName == QStringLiteral("CLIENT_PHONE"))
        return &c.ClientPhoneCaption;
    if (fieldName == QStringLiteral("CLIENT_RELATION_NAME"))
        return &c.ClientRelationNameCaption;
    if (fieldName == QStringLiteral("CLIENT_ADD"))
        return &c.ClientAddCaption;
    if (fieldName == QStringLiteral("TEXT_NOTE"))
        return &c.TextNoteCaption;
    // Returns the field's number, or 0 when it does not fit. Rebuilding the name rejects spellings
    // toInt would accept: TEXT_FIELD05 parses as 5 but differs from TEXT_FIELD5. TEXT_FIELD10
    // fails the count of 9, which also keeps n - 1 inside the array.
    auto numbered = [&fieldName](const char *prefix, int count) {
        const QString p = QString::fromLatin1(prefix);
        if (!fieldName.startsWith(p))
            return 0;
        bool ok = false;
        const int n = fieldName.mid(p.size()).toInt(&ok);
        return ok && n >= 1 && n <= count && fieldName == p + QString::number(n) ? n : 0;
    };
    if (int n = numbered("TEXT_FIELD", 9))
        return &c.TextFieldCaption[n - 1];
    if (int n = numbered("DATE_FIELD", 3))
        return &c.DateFieldCaption[n - 1];
    if (int n = numbered("NUMBER_FIELD", 3))
        return &c.NumberFieldCaption[n - 1];
    return nullptr;
}

} // namespace

QString ClientColumnCaption(const QString &fieldName)
{
    const QString *slot = captionSlot(fieldName);
    return slot ? *slot : QString();
}

bool SetClientColumnCaption(const QString &fieldName, const QString &caption)
{
    QString *slot = captionSlot(fieldName);
    if (!slot)
        return false;
    *slot = caption;
    return true;
}

void ApplyClientColumnCaptions(const ClientFieldRows &rows)
{
    // The false result for columns without an entry, such as the region name and the totals, is
    // dropped, so those rows are skipped.
    for (const ClientFieldRow &row : rows)
        SetClientColumnCaption(row.FieldName, row.DisplayName);
}

void ResetClientColumnCaptions()
{
    // Assigns into the shared object rather than replacing it, so references and pointers to its
    // captions stay valid.
    ClientColumnCaptions() = TClientColumnCaptions();
}

QStringList DateFieldCaptions(const ClientFieldRows &rows)
{
    QStringList captions;
    for (const ClientFieldRow &row : rows)
        if (row.isDate())
            captions.append(row.DisplayName);
    return captions;
}

QString DateFieldNameOfCaption(const ClientFieldRows &rows, const QString &caption)
{
    // Without this a date row with a blank caption would match. If two date rows share a caption,
    // the first one wins.
    if (caption.isEmpty())
        return QString();
    for (const ClientFieldRow &row : rows)
        if (row.isDate() && row.DisplayName == caption)
            return row.FieldName;
    return QString();
}

const records::RecordLayoutKind &memberLayoutKind()
{
    static const records::RecordLayoutKind kind = [] {
        records::RecordLayoutKind k;
        k.idField = QStringLiteral("CLIENT_ID");
        k.nameField = QStringLiteral("CLIENT_NAME");
        k.addressField = QStringLiteral("CLIENT_ADD");
        k.noteField = QStringLiteral("TEXT_NOTE");
        for (int i = 1; i <= 3; ++i) {
            k.dateFields << QStringLiteral("DATE_FIELD%1").arg(i);
            k.numberFields << QStringLiteral("NUMBER_FIELD%1").arg(i);
        }
        for (int i = 1; i <= 9; ++i)
            k.pickTextFields << QStringLiteral("TEXT_FIELD%1").arg(i);
        k.pickOnlyFields << QStringLiteral("CLIENT_EMPLOYEE_NAME");
        k.typedFields << QStringLiteral("CLIENT_RELATION_NAME") << QStringLiteral("CLIENT_PHONE");
        k.defaultIdCaption = QStringLiteral("会员编号");
        k.defaultNameCaption = QStringLiteral("会员名称");
        k.defaultNoteCaption = QStringLiteral("备注");
        return k;
    }();
    return kind;
}

namespace {
QString memberTitle() { return QStringLiteral("会员"); }
} // namespace

// The member layout as the designer sees it: the number, the name, the
// address and the note on named buttons (the note's, 22, stands for slot 27),
// with the built-in rows those buttons offer when their column has no row.
const records::LayoutShape &MemberLayoutShape()
{
    static const records::LayoutShape shape = [] {
        records::LayoutShape s;
        s.LayoutTable = QStringLiteral("SYS_CLIENT_FIELD_TABLE");
        s.IdField = QStringLiteral("CLIENT_ID");
        s.NameField = QStringLiteral("CLIENT_NAME");
        s.NoteField = QStringLiteral("TEXT_NOTE");
        s.ProgramName = &memberTitle; // the caption reads "会员资料字段设置窗口"
        // The note is stored in slot 27, but the buttons run only to 22: NoteSlot and SlotDefaults
        // use 27, DesignerCaptionButtons uses 22. The two numberings must not be mixed.
        s.NoteSlot = members::kNoteSlot;
        s.SlotButtonCount = 22;
        s.FixedButtonColumns = {{21, QStringLiteral("CLIENT_ADD")}};
        s.HasTimeColumns = false;
        s.HasTitleButton = false;
        s.DesignerHeight = 288;
        const QString t = QStringLiteral("T");
        const auto named = [&](int slot, const QString &field, const char *caption, const char *width,
                               const char *displayWidth) {
            return records::SlotDefault{slot, field, QString::fromUtf8(caption), members::kTypeString, t,
                                        QString::fromLatin1(width), QString::fromLatin1(displayWidth),
                                        records::SlotDefault::NoRowRead};
        };
        // These defaults are separate from DefaultClientFieldRows and not identical: the address
        // is displayed 80 wide here and 60 there, so a change to one does not reach the other.
        s.SlotDefaults = {named(1, s.IdField, "会员编号", "20", "13"), named(2, s.NameField, "户主名称", "50", "20"),
                          named(21, QStringLiteral("CLIENT_ADD"), "会员地址", "120", "80"),
                          named(s.NoteSlot, s.NoteField, "备注", "160", "80")};
        s.DesignerCaptionButtons = {
            {s.IdField, 1}, {s.NameField, 2}, {QStringLiteral("CLIENT_ADD"), 21}, {s.NoteField, 22}};
        return s;
    }();
    return shape;
}

} // namespace members
