#pragma once
// "<title>资料统计报表窗口": service requests counted and summed per member.

#include "visits/TQZRequestStatsForm.h"

class TClientDemandQueryForm : public TQZRequestStatsForm {
    Q_OBJECT
public:
    explicit TClientDemandQueryForm(QWidget *owner = nullptr);

protected:
    void OpenMemberRecords(const QString &recordId, const QString &regionId, const QString &clientId,
                           const QString &clientName) override;
};
