#pragma once
// The complaint layout designer (caption: TruckProgramName +
// "资料字段设置窗口"): the service-record designer of
// visits/TSetClientDemandFieldForm.h on the complaint kind; its slot
// buttons open TSelectClientTruckFieldForm, "修改标题" renames the complaint
// module. Its form is that designer's.
//
//   TSetClientTruckFieldForm designer;
//   designer.FieldQuery = QyFieldName;
//   platform::DialogPresenter::current().execDialog(&designer);
//   if (designer.SlotsTouched) rebuild();

#include "complaints/TruckRecord.h"
#include "complaints/TSelectClientTruckFieldForm.h"
#include "visits/TSetClientDemandFieldForm.h"

class TSetClientTruckFieldForm : public TSetClientDemandFieldForm {
    Q_OBJECT
public:
    explicit TSetClientTruckFieldForm(QWidget *parent = nullptr)
        : TSetClientDemandFieldForm(parent, complaints::truckKind())
    {
    }

    QPointer<platform::DataSet> &FieldQuery = LayoutQuery;
    bool &SlotsTouched = LayoutChanged;

protected:
    std::unique_ptr<TQZSlotEditorForm> NewSlotEditor() override
    {
        return std::make_unique<TSelectClientTruckFieldForm>(this);
    }
};
