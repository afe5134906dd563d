#pragma once
// "产品销售收款资料显示窗口" of the payments manager: the manager's current
// payment, one at a time, with a status panel (red while "未审核"),
// "审核" (only while browsing and with the verify right; the other status
// preselected), edit, delete, save, cancel and navigation on the manager's
// list, and the sale card of the payment. No add, print or OK.

#include "records/TQZMemberRecordDialog.h"

#include <memory>

class TPaymentEditPanel;
class TSelectEmployeeForm;
namespace platform {
class UpdateSql;
}
namespace Ui {
class TSelectClientMneyShowEditForm;
}

class TSelectClientMneyShowEditForm : public TQZMemberRecordDialog {
    Q_OBJECT
public:
    explicit TSelectClientMneyShowEditForm(QWidget *owner = nullptr);
    ~TSelectClientMneyShowEditForm() override;

    // ---- Set by the manager ---------------------------------------------------
    QPointer<TQZQuery> PaymentQuery;
    TSelectEmployeeForm *EmployeePicker = nullptr;
    platform::UpdateSql *StatusUpdateSQL = nullptr;
    platform::UpdateSql *FullUpdateSQL = nullptr;

    QLabel *LabelClientID, *LabelClientName;
    QLabel *Panel3; // the status panel
    TPaymentEditPanel *PaymentPanel; // the payment's controls and entry helpers
    QPushButton *ButtonSale;

    void FormShow() override;
    void button_deleteClick() override;
    void button_OkClick() override; // "审核"
    void ButtonSaleClick();

private:
    void stateChanged();

    std::unique_ptr<Ui::TSelectClientMneyShowEditForm> m_ui;
};
