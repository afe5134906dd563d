/*
 * Runs the member statistics on the return-visit kind; the record list lives on the stack, so it
 * is gone once ShowMemberRecords returns.
 */
#include "visits/TClientDemandQueryForm.h"

#include "core/TQZQuery.h"
#include "visits/TSelectShowClientDemandForm.h"

TClientDemandQueryForm::TClientDemandQueryForm(QWidget *owner) : TQZRequestStatsForm(visits::demandWindowKind(), owner) {}

void TClientDemandQueryForm::OpenMemberRecords(const QString &recordId, const QString &regionId, const QString &clientId,
                                  const QString &clientName)
{
    TSelectShowClientDemandForm list;
    ShowMemberRecords(list, recordId, regionId, clientId, clientName);
}
