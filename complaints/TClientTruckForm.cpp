/*
 * Fits the shared request manager to complaints: the constructor hands over the complaint window
 * kind, and the factory overrides supply the document list, edit dialog and layout designer, the
 * last two owned by this window.
 */
#include "complaints/TClientTruckForm.h"

#include "complaints/TEditClientTruckForm.h"
#include "complaints/TSelectClientTruckFileForm.h"
#include "complaints/TSetClientTruckFieldForm.h"
#include "complaints/TruckRecord.h"

TClientTruckForm::TClientTruckForm(QWidget *owner) : TQZRequestManagerForm(complaints::truckWindowKind(), owner) {}

TQZRequestFileListForm *TClientTruckForm::NewDocumentList() { return new TSelectClientTruckFileForm; }

std::unique_ptr<TEditClientDemandForm> TClientTruckForm::NewEditDialog()
{
    return std::make_unique<TEditClientTruckForm>(this);
}

std::unique_ptr<TSetClientDemandFieldForm> TClientTruckForm::NewDesigner()
{
    return std::make_unique<TSetClientTruckFieldForm>(this);
}
