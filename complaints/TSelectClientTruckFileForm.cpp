#include "complaints/TSelectClientTruckFileForm.h"

TEditClientTruckFileForm::TEditClientTruckFileForm(QWidget *owner)
    : TQZRequestFileEditForm(visits::truckDocumentKind(), owner)
{
    setObjectName(QStringLiteral("EditClientTruckFileForm"));
}

TSelectClientTruckFileForm::TSelectClientTruckFileForm(QWidget *owner)
    : TQZRequestFileListForm(visits::truckDocumentKind(), owner)
{
    setObjectName(QStringLiteral("SelectClientTruckFileForm"));
}

TQZRequestFileEditForm *TSelectClientTruckFileForm::NewEditDialog() { return new TEditClientTruckFileForm(this); }
