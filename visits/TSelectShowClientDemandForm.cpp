/*
 * Runs the shared member-records window on service requests, omitting the full-form argument so
 * that the base's default applies.
 */
#include "visits/TSelectShowClientDemandForm.h"

#include "visits/TSelectClientDemandFileForm.h"

TSelectShowClientDemandForm::TSelectShowClientDemandForm(QWidget *owner)
    : TQZRequestMemberShowForm(visits::demandWindowKind(), owner)
{
    setObjectName(QStringLiteral("SelectShowClientDemandForm"));
}

TQZRequestFileListForm *TSelectShowClientDemandForm::NewDocumentList() { return new TSelectClientDemandFileForm; }
