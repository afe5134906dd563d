#pragma once
// "产品销售收款资料录入编辑窗口": the payments of one sale. The caller sets
// the member and sale fields, its employee picker and its sale (and, when
// it has one, member) data set, calls LoadSalePayments and shows the window
// modally. "审核[F3]" verifies a payment and rewrites the sale's paid and
// unpaid amounts and the member's money totals. With the add button hidden
// by the caller the payments can only be viewed.

#include "sales/SalePayments.h"
#include "shell/forms/BaseForms.h"

#include <memory>

namespace Ui {
class TSelectClientSellMneyEditForm;
}
class TPaymentEditPanel;
class TSelectEmployeeForm;
class QLabel;
namespace qz {
class TQZDBComboEdit;
}

class TSelectClientSellMneyEditForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientSellMneyEditForm(QWidget *owner = nullptr);
    ~TSelectClientSellMneyEditForm() override;

    QString ClientID;
    QString ClientName;
    QString ClientRecordID;
    QString SellRecordID;
    QString RealMoneyText;
    QString PaidMoneyText;
    QString OweMoneyText;
    TSelectEmployeeForm *EmployeePicker = nullptr; // not owned
    TQZQuery *SaleQuery = nullptr;                 // not owned
    TQZQuery *ClientQuery = nullptr;               // not owned

    platform::UpdateSql *UpStatus;
    QLabel *LabelClientID, *LabelClientName, *LabelReal, *LabelPaid, *LabelOwe;
    qz::TQZDBComboEdit *QZDBComboEdit1; // the payment date (the panel holds the other controls)
    TPaymentEditPanel *PaymentPanel; // the payment's controls and entry helpers

    // Header labels and the sale's payments.
    void LoadSalePayments();

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    // "审核[F3]".
    void button_OkClick() override;
    void Button_PrintClick() override;

    bool ReadOnlyMode() const { return m_readOnly; }

private:
    std::unique_ptr<Ui::TSelectClientSellMneyEditForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
    bool m_readOnly = false;
};
