#pragma once
// "会员购买产品资料录入编辑窗口": every sale of one member in a grid, with the
// sale edit panel below it. Sales are added, edited, deleted (refused while
// the sale has payments; its accessory lines and document rows go with it),
// verified (member totals shown in the member window's own row) and
// printed; the payments, documents and accessory lines of the current sale
// open from the link buttons.
//
//   TSelectClientSellEndProductForm form;
//   form.ClientQuery = memberQuery;      // positioned on the member
//   form.EmployeePicker = employees;     // shared, not owned
//   form.Rights = rights;                // "产品销售资料管理"
//   form.LoadClientPurchases();
//   platform::DialogPresenter::current().execDialog(&form);

#include "sales/SaleRecord.h"
#include "sales/TSaleEditPanel.h"
#include "shell/forms/BaseForms.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TSelectClientSellEndProductForm;
}
class QLabel;
class TSelectClientSellMneyEditForm;
class TSelectEmployeeForm;
class TSelectEndproductEditForm;
class TSelectEndproductTypeForm;
namespace platform {
class Query;
class Report;
}
namespace qz {
class TQZDBComboEdit;
class TQZDBEdit;
}

class TSelectClientSellEndProductForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientSellEndProductForm(QWidget *owner = nullptr);
    ~TSelectClientSellEndProductForm() override;

    // Set by the opener.
    QPointer<TQZQuery> ClientQuery;                // the member window's member data set
    TSelectEmployeeForm *EmployeePicker = nullptr; // shared, not owned

    platform::UpdateSql *UpStatus;
    platform::UpdateSql *UpMoney;
    platform::Query *QyEndProductType;
    QLabel *LabelIdCaption, *LabelNameCaption, *LabelClientID, *LabelClientName;
    qz::TQZDBComboEdit *QZDBComboEdit8, *QZDBComboEdit9, *QZDBComboEdit4, *QZDBComboEdit11, *QZDBComboEdit12;
    qz::TQZDBEdit *QZDBEdit1, *QZDBEdit2, *QZDBEdit3, *QZDBEdit4, *QZDBEdit5, *QZDBEdit6, *QZDBEdit7, *QZDBEdit8,
        *QZDBEdit10, *QZDBEdit14, *QZDBEdit15;
    QPushButton *ButtonPayment, *ButtonFiles, *ButtonAdjunct;

    // The sale edit panel (its pickers are created on first use and freed
    // with it; the product picker is the application's).
    TSaleEditPanel *Panel;

    sales::SaleMoneyRules &moneyRules() { return Panel->moneyRules(); }

    void LoadClientPurchases();

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void Button_PrintClick() override;
    void button_OkClick() override; // "审核[F3]"
    void ButtonPaymentClick();
    void ButtonFilesClick();
    void ButtonAdjunctClick();
    void QZDBComboEdit11ButtonClick();

    // The report over the list; its page count once prepared (0 when empty).
    std::unique_ptr<platform::Report> BuildReport();
    // The eight report totals: quantity, amount, discount, real, paid,
    // unpaid, cost money, gain.
    const double *reportTotals() const { return m_totals; }
    // Runs the report preview; the number of pages.
    int PreviewReport();

private:
    QString clientText(const char *field) const;
    bool editing() const;
    void stateChanged();

    std::unique_ptr<Ui::TSelectClientSellEndProductForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
    double m_totals[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};
