#pragma once
// The service requests of the member chosen in the statistics, read-only.

#include "visits/TQZRequestMemberShowForm.h"

class TSelectShowClientDemandForm : public TQZRequestMemberShowForm {
    Q_OBJECT
public:
    explicit TSelectShowClientDemandForm(QWidget *owner = nullptr);

protected:
    TQZRequestFileListForm *NewDocumentList() override;
};
