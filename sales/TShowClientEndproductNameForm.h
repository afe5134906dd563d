#pragma once
// "会员购买产品显示窗口": one sale shown read-only, with its payments (view
// only), documents and accessory lines (view only). The caller sets the
// member texts, SellRecordID, its employee picker and, where it has them,
// Rights (only the edit right is used: documents may then be added), calls
// LoadSaleRecord and shows the card modally.

#include "shell/forms/TQZChild.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TShowClientEndproductNameForm;
}
class TQZDataSource;
class TQZQuery;
class TSelectClientSellMneyEditForm;
class TSelectEmployeeForm;
namespace platform {
class Query;
class UpdateSql;
}

class TShowClientEndproductNameForm : public QDialog {
    Q_OBJECT
public:
    explicit TShowClientEndproductNameForm(QWidget *owner = nullptr);
    ~TShowClientEndproductNameForm() override;

    QString ClientID;
    QString ClientName;
    QString SellRecordID;
    TSelectEmployeeForm *EmployeePicker = nullptr; // not owned
    TUserRights Rights;

    TQZQuery *Query;
    TQZDataSource *DS;
    platform::UpdateSql *UpMoney;
    platform::Query *QyEndProductType;
    TSelectClientSellMneyEditForm *PaymentDialog = nullptr; // created on first use

    void LoadSaleRecord();
    void Button_PayClick();
    void Button_FileClick();
    void Button_AdjunctClick();


private:
    std::unique_ptr<Ui::TShowClientEndproductNameForm> m_ui;
};

namespace sales {
// Shows the sale card of `sellRecordId` modally for the member texts given,
// with `rights` (only the edit right is used) and the caller's employee picker.
void ShowSaleCard(QWidget *owner, const QString &clientId, const QString &clientName, const QString &sellRecordId,
                  TSelectEmployeeForm *employeePicker, const TUserRights &rights);
} // namespace sales
