#pragma once
// The full list of one member's complaints, opened from the member windows
// (caption: TruckProgramName + "录入编辑窗口"): the list of one member's
// records of visits/TQZRequestMemberShowForm.h in its full form on the
// complaint kind, with the complaint's edit dialog and layout designer.
// "取消[F9]" goes the way of "审核": a pending change is dropped and the
// status picker offered.

#include "visits/TQZRequestMemberShowForm.h"

class TSelectClientTruckForm : public TQZRequestMemberShowForm {
    Q_OBJECT
public:
    explicit TSelectClientTruckForm(QWidget *owner = nullptr);

    void button_cancelClick() override;

protected:
    TQZRequestFileListForm *NewDocumentList() override;
    std::unique_ptr<TEditClientDemandForm> NewEditDialog() override;
    std::unique_ptr<TSetClientDemandFieldForm> NewDesigner() override;
};
