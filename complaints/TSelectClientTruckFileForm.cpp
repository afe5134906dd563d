/*
 * Binds the shared document list and its one-document editor to the complaint document kind.
 * NewEditDialog ties the two together by creating the editor with the list as its owner.
 */
#include "complaints/TSelectClientTruckFileForm.h"

#include "complaints/TruckRecord.h"

TEditClientTruckFileForm::TEditClientTruckFileForm(QWidget *owner)
    : TQZRequestFileEditForm(complaints::truckDocumentKind(), owner)
{
    setObjectName(QStringLiteral("EditClientTruckFileForm"));
}

TSelectClientTruckFileForm::TSelectClientTruckFileForm(QWidget *owner)
    : TQZRequestFileListForm(complaints::truckDocumentKind(), owner)
{
    setObjectName(QStringLiteral("SelectClientTruckFileForm"));
}

TQZRequestFileEditForm *TSelectClientTruckFileForm::NewEditDialog() { return new TEditClientTruckFileForm(this); }
