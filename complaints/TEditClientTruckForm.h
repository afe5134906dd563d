#pragma once
// The complaint edit dialog (caption: TruckProgramName + "资料录入编辑窗口"):
// the service-record edit dialog of visits/TEditClientDemandForm.h on the
// complaint kind, with the complaint's names for its opener's fields. Its
// form is that dialog's (visits/TEditClientDemandForm.ui); the controls
// carry the complaint column names (QZDBComboEdit_TRUCK_DATE, ...).
//
//   TEditClientTruckForm dialog(this);
//   dialog.EditDataSet = Query;  dialog.Rights = Rights;
//   dialog.FieldQuery = QyFieldName;  dialog.CheckData = checks;
//   dialog.OpenedForAdd = true;
//   platform::DialogPresenter::current().execDialog(&dialog);

#include "complaints/TruckRecord.h"
#include "visits/TEditClientDemandForm.h"

class TEditClientTruckForm : public TEditClientDemandForm {
    Q_OBJECT
public:
    explicit TEditClientTruckForm(QWidget *owner = nullptr);

    QPointer<platform::DataSet> &FieldQuery = DemandFieldQuery;
};
