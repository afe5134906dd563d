#include "complaints/TSelectShowClientTruckForm.h"

#include "complaints/TSelectClientTruckFileForm.h"
#include "complaints/TruckRecord.h"

TSelectShowClientTruckForm::TSelectShowClientTruckForm(QWidget *owner)
    : TQZRequestMemberShowForm(complaints::truckWindowKind(), owner)
{
    setObjectName(QStringLiteral("SelectShowClientTruckForm"));
}

TQZRequestFileListForm *TSelectShowClientTruckForm::NewDocumentList() { return new TSelectClientTruckFileForm; }
