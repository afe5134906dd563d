#pragma once
// "产品销售收款资料显示窗口": every payment of one member, across all of the
// member's sales. Payments are added per sale elsewhere; here they are
// edited and deleted while unverified, verified and unverified (the sale's
// paid and unpaid amounts by statement, the member's totals through the
// member window's own row) and printed.
//
//   TSelectClientMneyShowForm form;
//   form.ClientRecordID = ...; form.ClientID = ...; form.ClientName = ...;
//   form.Rights = rights;               // "会员付款资料管理"
//   form.EmployeePicker = employees;    // shared, not owned
//   form.ClientQuery = memberQuery;     // positioned on the member
//   platform::DialogPresenter::current().execDialog(&form);

#include "shell/forms/BaseForms.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TSelectClientMneyShowForm;
}
class QLabel;
class TPaymentEditPanel;
class TSelectEmployeeForm;
namespace platform {
class Report;
}

class TSelectClientMneyShowForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientMneyShowForm(QWidget *owner = nullptr);
    ~TSelectClientMneyShowForm() override;

    // Set by the opener.
    QString ClientRecordID;
    QString ClientName;
    QString ClientID;
    TSelectEmployeeForm *EmployeePicker = nullptr; // shared, not owned
    QPointer<TQZQuery> ClientQuery;

    platform::UpdateSql *UpStatus;
    QLabel *LabelClientID, *LabelClientName;
    TPaymentEditPanel *PaymentPanel; // the payment's controls and entry helpers
    QPushButton *ButtonSale;

    void FormCreate() override;
    void FormShow() override;
    void LoadMemberPayments();
    void button_editClick() override;
    void button_deleteClick() override;
    void button_OkClick() override; // "审核[F3]"
    void Button_PrintClick() override;
    void ButtonSaleClick(); // "相关产品销售资料"

    // The receipt over the list; the running total once printed.
    std::unique_ptr<platform::Report> BuildReport();
    double reportTotal() const { return m_total; }
    int PreviewReport();

private:
    void stateChanged();

    std::unique_ptr<Ui::TSelectClientMneyShowForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
    double m_total = 0;
};
