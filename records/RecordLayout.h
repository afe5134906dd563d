#pragma once
// The run-time placement of a record dialog's fields from the layout rows of
// a record kind's field table (FIELD_NAME, FIELD_FIND_TYPE, FIELD_ORDER,
// FIELD_DISPLAY_NAME, in slot order).
//
// A dialog's form holds a pool of data controls (a plain edit and/or a
// button edit per column a row can name) and one caption label per place.
// RecordLayout binds each row's column to its control, puts the control in
// the row's slot and writes the row's caption on the slot's label; the
// tidying pass then hides the labels of empty places, widens text controls
// over the free places to their right and moves the address and note rows
// up into empty grid rows.
//
// What differs between record kinds (which columns are fixed, which are
// dates, pick lists, typed text or numbers, the default captions) is a
// RecordLayoutKind; the controls, labels and the way a control is bound
// are the form's, handed in through RecordLayout's public members:
//
//   records::RecordLayout layout(members::memberLayoutKind());
//   layout.labels[1] = ui->Label1; ...            // places 1 to 22
//   layout.plainEdits["TEXT_FIELD1"] = ui->QZDBEdit_TEXT_FIELD1; ...
//   layout.bind = [this](QWidget *c, const QString &f) { ... };
//   layout.Apply(fieldQuery);

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QLabel;
class QWidget;
namespace platform {
class DataSet;
class DataSource;
}

namespace records {

// The caption of a place that holds nothing.
inline const QString UndefinedCaption = QStringLiteral("未定义");

struct RecordLayoutKind {
    // The fixed columns: slot 1, slot 2, the address row and the note row.
    QString idField, nameField, addressField, noteField;
    // "D": a button edit with a date button; not a slot control.
    QStringList dateFields;
    // "DT": the pick-list button edit, "T": the plain edit; slot controls.
    QStringList pickTextFields;
    // "DT" only (a picker such as the employee picker); not a slot control.
    QStringList pickOnlyFields;
    // "T" only, typed text; slot controls.
    QStringList typedFields;
    // "T" only, numbers; not slot controls.
    QStringList numberFields;
    // Captions of the built-in layout used when the field table has no rows.
    QString defaultIdCaption, defaultNameCaption, defaultNoteCaption;

    // Kinds that lay out other records set these; the defaults are the
    // member dialog's.
    // First slot a date, pick-list or text row may take, and a number row.
    int firstSlot = 3;
    int firstNumberSlot = 3;
    // Whether the slot-2 control widens over a free slot 3.
    bool nameGrows = true;
    // Whether a field table without rows gets the built-in layout above
    // (else nothing is placed).
    bool defaultLayoutWhenEmpty = true;
    // Whether a placed control keeps its own width (else controlWidth).
    bool keepPlacedWidth = false;
    // Whether the record has an address row the note row may take over
    // (else the note only moves into empty grid rows).
    bool hasAddressRow = true;
    // A layout column whose control edits another data field (a date-time
    // row standing for its date column).
    QHash<QString, QString> boundFields;
};

// Binds a pool control (a plain qz::TQZDBEdit or a qz::TQZDBComboEdit) to a
// column of `source`; other widgets are left alone.
void BindDataControl(QWidget *control, const QString &field, platform::DataSource *source);

// Positions on the field panel, in pixels.
struct RecordLayoutGeometry {
    std::array<int, 4> lefts{63, 264, 465, 666};
    int firstTop = 10;
    int rowPitch = 20;
    int columnPitch = 201;
    int controlWidth = 135;
    int addressTop = 110;
    int noteTop = 130;
    int wideWidth = 738;
    int labelGap = 2;  // between a label's right edge and its control
    int labelDrop = 4; // a label's top below its control's
    int outOfSight = 1000;
};

class RecordLayout {
public:
    static constexpr int FirstSlot = 3;
    static constexpr int LastSlot = 20;
    static constexpr int AddressPlace = 21;
    static constexpr int NotePlace = 22;

    explicit RecordLayout(const RecordLayoutKind &kind, const RecordLayoutGeometry &geometry = {});

    // ---- The form's pool, set before Apply ------------------------------
    // labels[1] .. labels[22]: slots 1 to 20, the address row, the note row.
    std::array<QLabel *, 23> labels{};
    QWidget *idEdit = nullptr;
    QWidget *nameEdit = nullptr;
    QWidget *addressEdit = nullptr;
    QWidget *noteEdit = nullptr;
    QHash<QString, QWidget *> plainEdits; // by column
    QHash<QString, QWidget *> comboEdits; // by column
    // A control that follows the column's control: placed directly right of
    // it, in the same row (a time edit beside its date control).
    QHash<QString, QWidget *> companions; // by column
    // Binds a control to a column of the form's data source.
    std::function<void(QWidget *control, const QString &field)> bind;

    // Fills the pool from a field panel whose controls follow the naming of
    // the record forms: Label1 .. Label22, "QZDBEdit_" + column for plain
    // edits, "QZDBComboEdit_" + column for button edits, and the two named
    // edits of slots 1 and 2.
    void attachPool(QWidget *panel, const QString &idEditName, const QString &nameEditName);

    // ---- The placement -------------------------------------------------------
    // Lays out every row of `rows` (left on its last row) and tidies; with no
    // rows, the built-in default layout. Also orders the tab chain.
    void Apply(platform::DataSet *rows);
    // One row: the first placer that returns a control ends it.
    void PlaceField(const QString &column, const QString &kind, double slot, const QString &caption);
    QWidget *PlaceDateField(const QString &column, const QString &kind, double slot, const QString &caption);
    QWidget *PlacePickField(const QString &column, const QString &kind, double slot, const QString &caption);
    QWidget *PlaceTextField(const QString &column, const QString &kind, double slot, const QString &caption);
    QWidget *PlaceNumberField(const QString &column, const QString &kind, double slot, const QString &caption);
    // The tidying pass.
    void CompactLayout();

    // The control that the text or pick kind put in slot 3 .. 20, or null.
    QWidget *SlotControl(int slot) const;
    // The tab order number a bound control was given (0: none).
    int tabOrderOf(const QWidget *control) const { return m_tabOrder.value(control, 0); }
    const RecordLayoutGeometry &geometry() const { return m_geo; }

private:
    void placeFixed(const QString &column, const QString &caption);
    void bindControl(QWidget *control, const QString &column, int tabOrder);
    void putInSlot(QWidget *control, const QString &column, double slot, const QString &caption, bool slotControl,
                   int lowestSlot);
    void putInNoteRow(const QString &caption);
    void setCaption(int place, const QString &caption);
    void placeLabel(int place, int controlLeft, int controlTop);
    void moveOutOfSight(QWidget *control);
    bool isFree(int place) const;
    bool rowEmpty(int row) const; // grid rows 1 .. 5
    int rowTop(int row) const { return m_geo.firstTop + (row - 1) * m_geo.rowPitch; }
    int labelTop(int place) const;
    void orderTabChain();

    const RecordLayoutKind &m_kind;
    RecordLayoutGeometry m_geo;
    std::array<QWidget *, LastSlot + 1> m_slotControls{};
    QHash<const QWidget *, int> m_tabOrder;
};

} // namespace records
