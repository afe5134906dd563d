#pragma once
// Documents of one complaint: the list and its one-document dialog.
// Captions and the empty-list message follow the module's title when the
// window is created.

#include "visits/RequestFileForms.h"

class TEditClientTruckFileForm : public TQZRequestFileEditForm {
    Q_OBJECT
public:
    explicit TEditClientTruckFileForm(QWidget *owner = nullptr);
    QString &TruckRecordID = OwnerRecordID;
    QString &TruckID = RecordNumber;
};

class TSelectClientTruckFileForm : public TQZRequestFileListForm {
    Q_OBJECT
public:
    explicit TSelectClientTruckFileForm(QWidget *owner = nullptr);
    QString &TruckRecordID = OwnerRecordID;
    QString &TruckID = RecordNumber;

protected:
    TQZRequestFileEditForm *NewEditDialog() override;
};
