#pragma once
// "字段选择窗口" of the complaint layout: the slot editor of
// visits/TSelectClientDemandFieldForm.h on SYS_CLIENT_TRUCK_FIELD_TABLE.
// Its form is that editor's.

#include "complaints/TruckRecord.h"
#include "visits/TSelectClientDemandFieldForm.h"

class TSelectClientTruckFieldForm : public TSelectClientDemandFieldForm {
    Q_OBJECT
public:
    explicit TSelectClientTruckFieldForm(QWidget *parent = nullptr)
        : TSelectClientDemandFieldForm(parent, complaints::truckKind())
    {
    }

    QString &SlotNo = SlotNumber;
};
