#include "complaints/TSelectShowClientTruckForm.h"

#include "complaints/TSelectClientTruckFileForm.h"

TSelectShowClientTruckForm::TSelectShowClientTruckForm(QWidget *owner)
    : TQZRequestMemberShowForm(visits::truckWindowKind(), owner)
{
    setObjectName(QStringLiteral("SelectShowClientTruckForm"));
}

TQZRequestFileListForm *TSelectShowClientTruckForm::NewDocumentList() { return new TSelectClientTruckFileForm; }
