#pragma once
// "会员礼品赠送统计报表窗口": gifts given to members counted and summed per
// gift name or per member, for a region of the region tree and a find
// condition (every status counts unless the find picks one); the reports
// RepSumGiftName and RepSumClient; the kept drill-down to the gift rows.

#include "core/OwnedPicker.h"
#include "records/TQZStatsForm.h"

class TSelectClientGiftShowForm;
class TSelectEmployeeForm;

class TCardGiftQueryForm : public records::TQZStatsForm {
    Q_OBJECT
public:
    explicit TCardGiftQueryForm(QWidget *owner = nullptr);
    ~TCardGiftQueryForm() override;

    TQZQuery *QySumClient = nullptr;
    TSelectClientGiftShowForm *ShowList = nullptr; // created on first use, kept
    qz::OwnedPicker<TSelectEmployeeForm> EmployeePicker;
    qz::TFieldsDataArrayPtr FindFields;

    void FormCreate() override;
    void SpeedButton4Click() override;
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName) override;
};
