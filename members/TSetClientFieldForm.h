#pragma once
// "会员资料字段设置窗口": the administrator's designer of the member layout:
// the layout designer of records/TQZLayoutDesignerForm.h on the member
// layout's shape (SYS_CLIENT_FIELD_TABLE, 22 slot buttons: 21 the address
// slot, 22 the note in slot 27) with the member form's own preview
// controls. Every slot is a button with the slot's caption and the control
// of the slot's column beside it; a click opens the slot editor
// (TSelectClientFieldForm), which writes the row. The designer itself writes
// nothing and tells its caller whether a slot was saved or cleared.
//
//   TSetClientFieldForm designer;
//   designer.ClientFieldQuery = QyFieldName;   // open, all rows in slot order
//   platform::DialogPresenter::current().execDialog(&designer);
//   if (designer.LayoutChanged) rebuild();

#include "records/TQZLayoutDesignerForm.h"

class TSetClientFieldForm : public TQZLayoutDesignerForm {
    Q_OBJECT
public:
    explicit TSetClientFieldForm(QWidget *parent = nullptr);

    QPointer<platform::DataSet> &ClientFieldQuery = LayoutQuery;

    // Slot button 1 .. 22 (21: the address slot, 22: the note slot 27).
    QToolButton *SlotButton(int button) const { return SpeedButton(button); }
    static int SlotOfButton(int button);

    // Puts the column's preview control into slot 3 .. 20 with the caption
    // on the slot's button; nothing when no preview control matches.
    void PlaceSlotControl(const QString &column, const QString &mode, double slot, const QString &caption);
    void PreviewField(const QString &column, const QString &mode, double slot, const QString &caption) override
    {
        PlaceSlotControl(column, mode, slot, caption);
    }
    // A slot the editor saved or cleared sets LayoutChanged; a cancelled
    // editor leaves it (and so every user's grid layouts) alone.
    void SlotButtonClick(int button) { SpeedButtonClick(button); }

protected:
    std::unique_ptr<TQZSlotEditorForm> NewSlotEditor() override;
};
