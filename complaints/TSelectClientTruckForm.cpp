/*
 * Runs the shared list of one member's records on the complaint kind in its full form, with
 * factories for the document list, edit dialog and designer.
 */
#include "complaints/TSelectClientTruckForm.h"

#include "complaints/TEditClientTruckForm.h"
#include "complaints/TSelectClientTruckFileForm.h"
#include "complaints/TSetClientTruckFieldForm.h"
#include "complaints/TruckRecord.h"

TSelectClientTruckForm::TSelectClientTruckForm(QWidget *owner)
    : TQZRequestMemberShowForm(complaints::truckWindowKind(), owner, true)
{
    setObjectName(QStringLiteral("SelectClientTruckForm"));
}

// Cancel runs the check button's handler, so a change to that handler changes cancel too.
void TSelectClientTruckForm::button_cancelClick() { Button_CheckClick(); }

TQZRequestFileListForm *TSelectClientTruckForm::NewDocumentList() { return new TSelectClientTruckFileForm; }

std::unique_ptr<TEditClientDemandForm> TSelectClientTruckForm::NewEditDialog()
{
    return std::make_unique<TEditClientTruckForm>(this);
}

std::unique_ptr<TSetClientDemandFieldForm> TSelectClientTruckForm::NewDesigner()
{
    return std::make_unique<TSetClientTruckFieldForm>(this);
}
