#include "complaints/TClientTruckQueryForm.h"

#include "complaints/TruckRecord.h"
#include "core/TQZQuery.h"
#include "platform/ui/DialogPresenter.h"
#include "complaints/TSelectShowClientTruckForm.h"

TClientTruckQueryForm::TClientTruckQueryForm(QWidget *owner) : TQZRequestStatsForm(complaints::truckWindowKind(), owner) {}

void TClientTruckQueryForm::OpenMemberRecords(const QString &recordId, const QString &regionId, const QString &clientId,
                                  const QString &clientName)
{
    TSelectShowClientTruckForm list;
    list.ClientRecordID = recordId;
    list.ClientRegionID = regionId;
    list.ClientID = clientId;
    list.ClientName = clientName;
    list.RegionLookupQuery = QyClientRegion;
    platform::DialogPresenter::current().execDialog(&list);
}
