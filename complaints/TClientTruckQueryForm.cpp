/*
 * Runs the shared per-member statistics on the complaint kind. To show one member's records it
 * passes a local list window to ShowMemberRecords, which is destroyed when that call returns.
 */
#include "complaints/TClientTruckQueryForm.h"

#include "complaints/TruckRecord.h"
#include "core/TQZQuery.h"
#include "complaints/TSelectShowClientTruckForm.h"

TClientTruckQueryForm::TClientTruckQueryForm(QWidget *owner) : TQZRequestStatsForm(complaints::truckWindowKind(), owner) {}

void TClientTruckQueryForm::OpenMemberRecords(const QString &recordId, const QString &regionId, const QString &clientId,
                                  const QString &clientName)
{
    TSelectShowClientTruckForm list;
    ShowMemberRecords(list, recordId, regionId, clientId, clientName);
}
