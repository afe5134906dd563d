#include "visits/TSelectShowClientDemandForm.h"

#include "core/TQZQuery.h"
#include "platform/ui/DialogPresenter.h"
#include "visits/ServiceRecord.h"
#include "visits/TEditClientDemandForm.h"
#include "visits/TSelectClientDemandFileForm.h"

TSelectShowClientDemandForm::TSelectShowClientDemandForm(QWidget *owner)
    : TQZRequestMemberShowForm(visits::demandWindowKind(), owner)
{
    setObjectName(QStringLiteral("SelectShowClientDemandForm"));
}

TQZRequestFileListForm *TSelectShowClientDemandForm::NewDocumentList() { return new TSelectClientDemandFileForm; }

void TSelectShowClientDemandForm::ShowRecord()
{
    TEditClientDemandForm dialog(this);
    dialog.DemandDataSet = Query;
    dialog.Rights = TUserRights{};
    dialog.DemandFieldQuery = QyFieldName;
    dialog.CheckData = visits::NewServiceChecks(visits::demandKind(), QString());
    platform::DialogPresenter::current().execDialog(&dialog);
}
