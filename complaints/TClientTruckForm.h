#pragma once
// The complaint manager (caption: TruckProgramName + "资料管理窗口"), window
// key "ClientTruckForm": the manager of visits/TQZRequestManagerForm.h on the
// complaint kind, with the complaint's edit dialog and layout designer.

#include "visits/TQZRequestManagerForm.h"

class TClientTruckForm : public TQZRequestManagerForm {
    Q_OBJECT
public:
    explicit TClientTruckForm(QWidget *owner = nullptr);

protected:
    TQZRequestFileListForm *NewDocumentList() override;
    std::unique_ptr<TEditClientDemandForm> NewEditDialog() override;
    std::unique_ptr<TSetClientDemandFieldForm> NewDesigner() override;
};
