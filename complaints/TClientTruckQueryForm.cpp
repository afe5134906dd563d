#include "complaints/TClientTruckQueryForm.h"

TClientTruckQueryForm::TClientTruckQueryForm(QWidget *owner) : TQZRequestStatsForm(visits::truckKind(), owner) {}

void TClientTruckQueryForm::OpenMemberRecords(const QString &recordId, const QString &regionId,
                                               const QString &clientId, const QString &clientName)
{
    Q_UNUSED(recordId);
    Q_UNUSED(regionId);
    Q_UNUSED(clientId);
    Q_UNUSED(clientName);
}
