/*
 * Sets the shared request manager to the return-visit kind and supplies its document list.
 */
#include "visits/TClientDemandForm.h"

#include "visits/TSelectClientDemandFileForm.h"

TClientDemandForm::TClientDemandForm(QWidget *owner) : TQZRequestManagerForm(visits::demandWindowKind(), owner) {}

TQZRequestFileListForm *TClientDemandForm::NewDocumentList() { return new TSelectClientDemandFileForm; }
