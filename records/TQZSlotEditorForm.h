#pragma once
// "字段选择窗口": changes one slot of a record layout (records/LayoutShape.h)
// for the layout designer. It shows the slot's caption, column, input mode and sort flag,
// checks the choice against the slot rules and writes or deletes the slot's
// layout row itself; on success it closes with OK and hands the written
// values back through its public fields. Esc presses "确定".
//
//   TQZSlotEditorForm editor(this, shape);
//   editor.FieldName = ...; editor.FieldCaption = ...; editor.SlotNumber = "4";
//   if (platform::DialogPresenter::current().execDialog(&editor) == QDialog::Accepted)
//       button->setText(editor.FieldCaption);      // "未定义" after a clearing

#include "records/LayoutShape.h"

#include <QDialog>
#include <QVariantList>
#include <memory>

namespace Ui {
class TQZSlotEditorForm;
}
class QCheckBox;
class QPushButton;
namespace qz {
class TQZEdit;
class TQZComboBox;
}

class TQZSlotEditorForm : public QDialog {
    Q_OBJECT
public:
    TQZSlotEditorForm(QWidget *parent, const records::LayoutShape &kind);
    ~TQZSlotEditorForm() override;

    // In: the slot's row (or the designer's defaults); out after OK: what was
    // written ("未定义" and empty values after a clearing).
    QString FieldName, FieldCaption, FieldType, FindType, FieldWidth, DisplayWidth;
    QString SlotNumber; // "1" .. "21"
    // Set by the designer when FieldName's row is the row it read for the
    // slot (a fixed button reads its column's row wherever it stands): that
    // row is the slot's old row. Otherwise (a slot default offered for an
    // empty slot) only a row of FieldName standing in this slot is.
    bool RowRead = false;

    qz::TQZEdit *QZEdit1;          // caption
    qz::TQZComboBox *QZComboBox1;  // column choice
    qz::TQZComboBox *QZComboBox2;  // input mode
    QCheckBox *CheckBox1;          // "是排序字段"
    QPushButton *Button_ok;
    QPushButton *Button_Close;

    void Button_okClick();
    // A column was chosen: locks the input mode the column's kind fixes.
    virtual void QZComboBox1Change();
    const records::LayoutShape &kind() const { return m_kind; }

    // What a chosen column's row carries.
    struct SlotRow {
        QString FieldType;
        int FieldWidth = 0;
        int DisplayWidth = 0;
        QString FindType;
    };

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The steps a record's editor may word otherwise: the choice of a
    // column (-1: none) and the column of a choice (empty: none), the input
    // mode a spare column's kind fixes at show, the row of a chosen column
    // under an input mode (false: the column is none of the catalogue).
    virtual int ChoiceOfColumn(const QString &column) const;
    virtual QString ColumnOfChoice(const QString &choice) const;
    virtual void LockModeOfColumn(const QString &column);
    virtual bool RowOfChoice(const QString &choice, const QString &column, const QString &mode, SlotRow &row) const;
    static void SetMode(qz::TQZComboBox *mode, const QString &text, bool locked);

private:
    void okSteps();
    void focusChoice();
    const records::LayoutShape &m_kind;
    std::unique_ptr<Ui::TQZSlotEditorForm> ui;
};

namespace records {

// The reads and writes of a slot editor's OK in a layout table (the member
// layout's editor uses them too).
// A slot's old row is the row of its column: in `slot` only, or wherever it
// stands when `slot` is 0.
// Deletes the slot's old row (`column`, `slot`). False when it fails.
bool DeleteSlotRow(const QString &table, const QString &column, int slot);
// The rows that carry `caption` for another column; the chosen column's own
// row and the slot's old row (`oldColumn`, `slot`) do not count. -1 when the
// read fails.
int CountCaptionElsewhere(const QString &table, const QString &caption, const QString &column,
                          const QString &oldColumn, int slot);
// The chosen column's row, when it has one (`found`, its slot and caption).
// False when the read fails.
bool ReadColumnRow(const QString &table, const QString &column, bool &found, QString &order, QString &caption);
// Writes a slot's row in one transaction: the slot's old row (`oldColumn`,
// `slot`) goes when another column takes the slot, the column's row is
// updated when it was found, else inserted. `values`: caption, type, width,
// display width, find type, sort flag, slot, column. False, with nothing
// written, when the old row cannot be deleted; a failing write throws.
bool WriteSlotRow(const QString &table, const QString &oldColumn, int slot, bool found, const QVariantList &values);

} // namespace records
