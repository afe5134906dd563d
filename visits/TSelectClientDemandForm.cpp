/*
 * Runs the shared member-records window in its full form, which the constructor's third argument,
 * true, selects.
 */
#include "visits/TSelectClientDemandForm.h"

#include "visits/TSelectClientDemandFileForm.h"

TSelectClientDemandForm::TSelectClientDemandForm(QWidget *owner)
    : TQZRequestMemberShowForm(visits::demandWindowKind(), owner, true)
{
    setObjectName(QStringLiteral("SelectClientDemandForm"));
}

TQZRequestFileListForm *TSelectClientDemandForm::NewDocumentList() { return new TSelectClientDemandFileForm; }
