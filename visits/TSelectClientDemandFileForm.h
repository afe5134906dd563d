#pragma once
// Documents of one service request: the list and its one-document dialog.
// Captions and the empty-list message follow the module's title when the
// window is created.

#include "visits/RequestFileForms.h"

class TEditClientDemandFileForm : public TQZRequestFileEditForm {
    Q_OBJECT
public:
    explicit TEditClientDemandFileForm(QWidget *owner = nullptr);
    QString &DemandRecordID = OwnerRecordID;
    QString &DemandID = RecordNumber;
};

class TSelectClientDemandFileForm : public TQZRequestFileListForm {
    Q_OBJECT
public:
    explicit TSelectClientDemandFileForm(QWidget *owner = nullptr);
    QString &DemandRecordID = OwnerRecordID;
    QString &DemandID = RecordNumber;

protected:
    TQZRequestFileEditForm *NewEditDialog() override;
};
