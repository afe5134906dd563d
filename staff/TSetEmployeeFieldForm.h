#pragma once
// "员工资料字段设置窗口" and its "字段选择窗口": the layout designer and slot
// editor of records/ (records/TQZLayoutDesignerForm.h,
// records/TQZSlotEditorForm.h) on the employee's shape: the number in slot 1, the name in slot 2
// ("名称字段"), the note in slot 21, twelve texts, four dates and six
// numbers in slots 3 to 20, no date-time columns and no title button. Their
// forms are those windows'.
//
//   TSetEmployeeFieldForm designer(this);
//   designer.FieldQuery = QyFieldName;               // open, rows in slot order
//   platform::DialogPresenter::current().execDialog(&designer);
//   if (designer.SlotsTouched) ApplyLayoutChange();

#include "records/LayoutShape.h"
#include "records/TQZLayoutDesignerForm.h"
#include "records/TQZSlotEditorForm.h"

namespace staff {
// The employee record as the designer and the slot editor see it.
const records::LayoutShape &employeeDesignKind();
// Puts the number, the name and the note rows on the slots the designer
// uses for them (1, 2 and 21), moving rows written with the old numbering
// (0, 1 and 22); true when a row moved.
bool RenumberEmployeeFixedRows();
} // namespace staff

class TSelectEmployeeFieldForm : public TQZSlotEditorForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFieldForm(QWidget *parent = nullptr)
        : TQZSlotEditorForm(parent, staff::employeeDesignKind())
    {
    }

    QString &SlotNo = SlotNumber;
};

class TSetEmployeeFieldForm : public TQZLayoutDesignerForm {
    Q_OBJECT
public:
    explicit TSetEmployeeFieldForm(QWidget *parent = nullptr)
        : TQZLayoutDesignerForm(parent, staff::employeeDesignKind())
    {
    }

    QPointer<platform::DataSet> &FieldQuery = LayoutQuery;
    bool &SlotsTouched = LayoutChanged;

protected:
    std::unique_ptr<TQZSlotEditorForm> NewSlotEditor() override
    {
        return std::make_unique<TSelectEmployeeFieldForm>(this);
    }
};
