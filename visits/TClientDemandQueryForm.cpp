#include "visits/TClientDemandQueryForm.h"

#include "core/TQZQuery.h"
#include "platform/ui/DialogPresenter.h"
#include "visits/TSelectShowClientDemandForm.h"

TClientDemandQueryForm::TClientDemandQueryForm(QWidget *owner) : TQZRequestStatsForm(visits::demandWindowKind(), owner) {}

void TClientDemandQueryForm::OpenMemberRecords(const QString &recordId, const QString &regionId, const QString &clientId,
                                  const QString &clientName)
{
    TSelectShowClientDemandForm list;
    list.ClientRecordID = recordId;
    list.ClientRegionID = regionId;
    list.ClientID = clientId;
    list.ClientName = clientName;
    list.RegionLookupQuery = QyClientRegion;
    platform::DialogPresenter::current().execDialog(&list);
}
