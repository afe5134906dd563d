#include "visits/TClientDemandQueryForm.h"

TClientDemandQueryForm::TClientDemandQueryForm(QWidget *owner) : TQZRequestStatsForm(visits::demandKind(), owner) {}

void TClientDemandQueryForm::OpenMemberRecords(const QString &recordId, const QString &regionId,
                                               const QString &clientId, const QString &clientName)
{
    Q_UNUSED(recordId);
    Q_UNUSED(regionId);
    Q_UNUSED(clientId);
    Q_UNUSED(clientName);
}
