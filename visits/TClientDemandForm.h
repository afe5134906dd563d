#pragma once
// The service-request manager (caption: DemandProgramName + "资料管理窗口"),
// window key "ClientDemandForm": the manager of visits/TQZRequestManagerForm.h
// on the request kind.

#include "visits/TQZRequestManagerForm.h"

class TClientDemandForm : public TQZRequestManagerForm {
    Q_OBJECT
public:
    explicit TClientDemandForm(QWidget *owner = nullptr);

protected:
    TQZRequestFileListForm *NewDocumentList() override;
};
