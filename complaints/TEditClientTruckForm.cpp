#include "complaints/TEditClientTruckForm.h"

#include <QLabel>

TEditClientTruckForm::TEditClientTruckForm(QWidget *owner) : TEditClientDemandForm(owner, complaints::truckKind(), complaints::truckDocumentKind())
{
    // A field panel of 161 pixels: the window is 807 x 265.
    SetFieldPanelHeight(161);
}
