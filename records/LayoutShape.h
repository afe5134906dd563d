#pragma once
// The shape of a record whose layout the administrator designs in 21 slots
// (return visits, complaints, employees; members with the note in slot 27):
// the layout table, the fixed columns (the number in slot 1, a name in slot
// 2 when the record has one, the note in slot 21), the spare columns the slot editor offers (twelve
// texts and as many dates and numbers as the shape says, the two date-time
// columns when it has them), the column catalogue the editor writes from,
// the designer's slot defaults, title button and size. The layout designer
// (records/TQZLayoutDesignerForm.h) and the slot editor
// (records/TQZSlotEditorForm.h) work from it.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace records {

// One entry of the column catalogue: what a slot's row carries for a column.
struct SlotCatalogueEntry {
    QString FieldName;
    QString FieldType; // "String", "Date", "Float"
    int FieldWidth = 0;
    int DisplayWidth = 0;
    QString FindType; // the column's own input mode
};

// What the designer offers the slot editor for a slot that has no row.
struct SlotDefault {
    enum When {
        NoRowRead,     // whenever the slot's row was not found
        WithLayout,    // the layout had rows when the designer was shown
        WithoutLayout, // it had none
    };
    int Slot = 0;
    QString FieldName, Caption, FieldType, FindType, FieldWidth, DisplayWidth;
    When Applies = NoRowRead;
};

inline constexpr int kTextFieldCount = 12;
inline constexpr int kDateFieldCount = 2;
inline constexpr int kNumberFieldCount = 4;
inline constexpr int kIdSlot = 1;
inline constexpr int kNameSlot = 2;
inline constexpr int kNoteSlot = 21;

inline const QString kUndefined = QStringLiteral("未定义");
inline const QString kModeTyped = QStringLiteral("直接输入");
inline const QString kModeChosen = QStringLiteral("选择输入");

struct LayoutShape {
    QString Prefix;      // "DEMAND", "TRUCK", "EMPLOYEE": the spare columns' names
    QString LayoutTable; // SYS_CLIENT_DEMAND_FIELD_TABLE
    QString IdField;     // slot 1
    QString NameField;   // slot 2 when set ("名称字段")
    QString NoteField;   // slot 21
    QString DateTimeField, FinishDateTimeField; // "1时间字段", "2时间字段" when HasTimeColumns

    QString (*ProgramName)() = nullptr; // the title in the designer's caption, as it stands now
    QString WidthHint;                  // the designer's help line
    QList<SlotDefault> SlotDefaults;
    // Columns whose row captions a fixed designer button, whatever its slot.
    QHash<QString, int> DesignerCaptionButtons;

    int ChoiceDateCount = kDateFieldCount;
    int ChoiceNumberCount = kNumberFieldCount;
    bool HasTimeColumns = true;
    bool HasTitleButton = true;
    // The slot buttons show their default captions on an empty layout.
    bool DefaultCaptionsWhenEmpty = false;
    int DesignerWidth = 809, DesignerHeight = 227;
    int NoteSlot = kNoteSlot; // the slot the note stands in
    // The designer's slot buttons: 1 .. SlotButtonCount, the last standing
    // for the note's slot, every other for the slot of its number.
    int SlotButtonCount = kNoteSlot;
    // Slot buttons besides the number's, the name's and the note's whose row
    // the designer finds by its column rather than by its slot.
    QHash<int, QString> FixedButtonColumns;

    // The first slot a spare column may stand in (2, or 3 after a name).
    int FirstFreeSlot() const { return NameField.isEmpty() ? 2 : 3; }
    int SlotOfButton(int button) const { return button == SlotButtonCount ? NoteSlot : button; }
    int ButtonOfSlot(int slot) const { return slot == NoteSlot ? SlotButtonCount : slot; }
    QString TextField(int n) const { return Prefix + QStringLiteral("_TEXT_FIELD%1").arg(n); }
    QString SpareDateField(int n) const { return Prefix + QStringLiteral("_DATE_FIELD%1").arg(n); }
    QString NumberField(int n) const { return Prefix + QStringLiteral("_NUMBER_FIELD%1").arg(n); }
    QString LayoutSql() const { return QStringLiteral("SELECT * FROM ") + LayoutTable + QStringLiteral(" ORDER BY FIELD_ORDER"); }
};

// The column catalogue; null for a column it does not hold. A record with a
// name offers every spare column; one without also knows the member number
// and name, four dates, a thirteenth text and six numbers, which its editor
// never writes.
const SlotCatalogueEntry *LookupSlotColumn(const LayoutShape &shape, const QString &column);
// The slot editor's choices, in list order.
QStringList SlotChoiceItems(const LayoutShape &shape);
// The column of a choice (empty for a text that is none), and the choice of
// a column (-1 for none).
QString ColumnOfItem(const LayoutShape &shape, const QString &item);
int ItemOfColumn(const LayoutShape &shape, const QString &column);

} // namespace records
