#pragma once
// "产品销售收款统计报表窗口": payment totals by payment date, by member or
// by collector, narrowed by the member-region tree and the find dialog;
// the banded reports (date and collector in two page columns); the
// drill-down to the payments behind the current row.

#include "core/OwnedPicker.h"
#include "records/TQZStatsForm.h"

class TSelectEmployeeForm;
class TShowClientPayMoneyForm;

class TClientPayMomeyQueryForm : public records::TQZStatsForm {
    Q_OBJECT
public:
    explicit TClientPayMomeyQueryForm(QWidget *owner = nullptr);
    ~TClientPayMomeyQueryForm() override;

    TQZQuery *QySumClient = nullptr;
    TQZQuery *QySumEmployee = nullptr;
    TShowClientPayMoneyForm *ShowList = nullptr; // created on first use, kept
    qz::OwnedPicker<TSelectEmployeeForm> EmployeePicker;
    qz::TFieldsDataArrayPtr FindFields;

    void FormCreate() override;
    void SpeedButton4Click() override;
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName) override;
};
