/*
 * Runs the shared list of one member's records on the complaint kind, leaving the base's third
 * constructor argument at its default. It supplies a document list and an edit dialog but no
 * designer.
 */
#include "complaints/TSelectShowClientTruckForm.h"

#include "complaints/TEditClientTruckForm.h"
#include "complaints/TSelectClientTruckFileForm.h"
#include "complaints/TruckRecord.h"

TSelectShowClientTruckForm::TSelectShowClientTruckForm(QWidget *owner)
    : TQZRequestMemberShowForm(complaints::truckWindowKind(), owner)
{
    setObjectName(QStringLiteral("SelectShowClientTruckForm"));
}

TQZRequestFileListForm *TSelectShowClientTruckForm::NewDocumentList() { return new TSelectClientTruckFileForm; }

std::unique_ptr<TEditClientDemandForm> TSelectShowClientTruckForm::NewEditDialog()
{
    return std::make_unique<TEditClientTruckForm>(this);
}
