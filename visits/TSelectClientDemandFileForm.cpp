/*
 * Ties the shared document list and its edit dialog to the service-request document kind.
 */
#include "visits/TSelectClientDemandFileForm.h"

TEditClientDemandFileForm::TEditClientDemandFileForm(QWidget *owner)
    : TQZRequestFileEditForm(visits::demandDocumentKind(), owner)
{
    setObjectName(QStringLiteral("EditClientDemandFileForm"));
}

TSelectClientDemandFileForm::TSelectClientDemandFileForm(QWidget *owner)
    : TQZRequestFileListForm(visits::demandDocumentKind(), owner)
{
    setObjectName(QStringLiteral("SelectClientDemandFileForm"));
}

// The list passes itself as owner, so Qt parentage can tie the dialog's lifetime to it.
TQZRequestFileEditForm *TSelectClientDemandFileForm::NewEditDialog() { return new TEditClientDemandFileForm(this); }
