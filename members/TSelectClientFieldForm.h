#pragma once
// "字段选择窗口": changes one slot of the member layout for the layout
// designer: the slot editor of records/TQZSlotEditorForm.h on the member
// layout (SYS_CLIENT_FIELD_TABLE, the note in slot 27) with the member
// column catalogue and its input-mode rules. It writes or deletes the slot's
// row itself; on success it closes with OK and hands the new values back
// through its public fields. Esc presses "确定".

#include "records/TQZSlotEditorForm.h"

class TSelectClientFieldForm : public TQZSlotEditorForm {
    Q_OBJECT
public:
    explicit TSelectClientFieldForm(QWidget *parent = nullptr);

    // In: the slot's row; out after OK: what was written ("未定义" and empty
    // values after a clearing). SlotOrder: "1", "2", "3" .. "20", "21", "27".
    QString &FieldDisplayWidth = DisplayWidth;
    QString &SlotOrder = SlotNumber;
    QPushButton *&Button_Ok = Button_ok;

    void Button_OkClick() { Button_okClick(); }
    void QZComboBox1Change() override;

protected:
    int ChoiceOfColumn(const QString &column) const override;
    QString ColumnOfChoice(const QString &choice) const override;
    void LockModeOfColumn(const QString &column) override;
    bool RowOfChoice(const QString &choice, const QString &column, const QString &mode, SlotRow &row) const override;
};
