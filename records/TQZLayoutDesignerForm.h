#pragma once
// The administrator's designer of a record layout in 21 slots (caption: the
// shape's title + "资料字段设置窗口"). It previews the edit dialog: every slot
// is a button with the slot's caption and the control of the slot's column
// beside it, at its plain width; a click opens the slot editor
// (TQZSlotEditorForm), which writes the slot's row at once. The
// designer itself writes nothing and tells its caller whether a slot was
// saved or cleared. "修改标题" (when the shape has it) runs EditTitle and
// closes the designer. The record's shape (records/LayoutShape.h) says what
// the designer previews: the service records' designers
// (visits/TSetClientDemandFieldForm.h), the employee's
// (staff/TSetEmployeeFieldForm.h) and, on a preview form of its own, the
// member's (members/TSetClientFieldForm.h) are this designer.
//
//   TSetEmployeeFieldForm designer(this);           // a derived designer
//   designer.LayoutQuery = QyFieldName;             // open, all rows in slot order
//   platform::DialogPresenter::current().execDialog(&designer);
//   if (designer.LayoutChanged) { reopen; rebuild; reset every user's grid layouts; }

#include "records/LayoutShape.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

namespace Ui {
class TQZLayoutDesignerForm;
}
class QToolButton;
class QPushButton;
class QLabel;
class TQZSlotEditorForm;
namespace platform {
class DataSet;
}

class TQZLayoutDesignerForm : public QDialog {
    Q_OBJECT
public:
    TQZLayoutDesignerForm(QWidget *parent, const records::LayoutShape &kind);
    ~TQZLayoutDesignerForm() override;

    QPointer<platform::DataSet> LayoutQuery;
    bool LayoutChanged = false; // a slot editor ended with OK
    // Whether LayoutQuery held rows when the designer was shown.
    bool HasLayout() const { return m_hasLayout; }

    QPushButton *BitBtn1; // null on a preview form without a title button
    QPushButton *Button_Close;
    QLabel *Label10; // the width hint; null on a preview form without it
    // Slot button 1 .. the shape's SlotButtonCount.
    QToolButton *SpeedButton(int button) const;
    // The preview control of a column on the designer's own form (the fixed
    // slot-1 and slot-2 ones under the kind's number and start date-time),
    // or null.
    QWidget *PreviewControl(const QString &column, bool pickList = false) const;

    // Runs the designer modally on `layout`, brought to the front; returns
    // LayoutChanged.
    bool Design(platform::DataSet *layout);

    void LoadSlotCaptions();
    // Puts the column's preview control into its slot with the caption on
    // the slot's button.
    virtual void PreviewField(const QString &column, const QString &mode, double slot, const QString &caption);
    // Opens the slot editor on the slot of the button.
    virtual void SpeedButtonClick(int button);
    void BitBtn1Click();

protected:
    // A designer on a preview form of its own: `previewForm` sets the form
    // up on the dialog (slot buttons "SpeedButton1" .. and "Button_Close",
    // "BitBtn1" and "Label10" when it has them) and the derived designer
    // places its controls through PreviewField.
    TQZLayoutDesignerForm(QWidget *parent, const records::LayoutShape &kind,
                          const std::function<void(QDialog *)> &previewForm);
    void showEvent(QShowEvent *event) override;
    // The slot editor a slot button opens.
    virtual std::unique_ptr<TQZSlotEditorForm> NewSlotEditor();
    // "修改标题": the title dialog of the record's module; nothing by default.
    virtual void EditTitle() {}

private:
    QWidget *find(const QString &name) const;
    void shapeOwnForm();
    void putInSlot(QWidget *control, double slot, const QString &caption);
    const records::LayoutShape &m_kind;
    bool m_hasLayout = false;
    bool m_loaded = false;
    std::unique_ptr<Ui::TQZLayoutDesignerForm> ui;
};
