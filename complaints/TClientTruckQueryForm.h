/*
 * Specialises the shared statistics window for complaints by replacing the step that opens the
 * records of one member.
 */
#pragma once
// "<title>资料统计报表窗口": complaints counted and summed per member.

#include "visits/TQZRequestStatsForm.h"

class TClientTruckQueryForm : public TQZRequestStatsForm {
    Q_OBJECT
public:
    explicit TClientTruckQueryForm(QWidget *owner = nullptr);

protected:
    void OpenMemberRecords(const QString &recordId, const QString &regionId, const QString &clientId,
                           const QString &clientName) override;
};
