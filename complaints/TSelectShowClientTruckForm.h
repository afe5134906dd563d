#pragma once
// The complaints of the member chosen in the statistics, read-only.

#include "visits/TQZRequestMemberShowForm.h"

class TSelectShowClientTruckForm : public TQZRequestMemberShowForm {
    Q_OBJECT
public:
    explicit TSelectShowClientTruckForm(QWidget *owner = nullptr);

protected:
    TQZRequestFileListForm *NewDocumentList() override;
    // A double click shows the complaint in the complaint edit dialog.
    std::unique_ptr<TEditClientDemandForm> NewEditDialog() override;
};
