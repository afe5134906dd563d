#pragma once
// The sale edit panel: the controls of one sale (date, product type and
// name, price, quantity, amounts, points, numbers, seller, note) bound to a
// sale data set, with the money rules, the pickers, the cost-price button
// and the links to the sale's payments, documents and accessory lines. The
// member purchases window, the single-sale dialog and the sales manager's
// sale dialog all carry it.
//
//   auto *panel = new TSaleEditPanel(this);
//   panel->Attach(Query, DS, sales::SaleMoneyRules::PriceRule::PriceFocusOnly);
//   panel->Rights = Rights;                       // "产品销售资料管理"
//   panel->EmployeePicker = employees;            // shared, not owned
//   panel->MemberText = [this](const char *column) { ... };  // CLIENT_ID, CLIENT_NAME, CLIENT_RECORD_ID
//   panel->PaymentClientQuery = memberQuery;      // or none: totals by statement
//   panel->FullSql = UpdateSQL1; panel->MoneySql = UpMoney;  // switched while the payments are open
//
// Deleting a sale (DeleteSale) is refused while it has payments; its
// accessory lines and document rows go with it in one transaction, and the
// stored copies of documents whose sale is gone are removed after the commit.

#include "core/Descriptors.h"
#include "core/OwnedPicker.h"
#include "sales/SaleRecord.h"
#include "shell/forms/TQZChild.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QPushButton;
class QFrame;
class TQZDataSource;
class TQZQuery;
class TSelectClientSellMneyEditForm;
class TSelectEmployeeForm;
class TSelectEndproductEditForm;
class TSelectEndproductTypeForm;
namespace platform {
class UpdateSql;
}
namespace qz {
class TQZDBComboEdit;
class TQZDBEdit;
}
namespace Ui {
class TSaleEditPanel;
}

namespace sales {
// The product picker the sale windows share: made when none is there, kept
// while windows use it. The sale windows never free it, so one closing first
// leaves it to the others; a member list frees it when it is destroyed
// (ReleaseSharedEndproductPicker), and the next window that needs one makes
// a fresh one, whose type tree shows the types entered meanwhile.
TSelectEndproductEditForm *SharedEndproductPicker();
// Frees the shared product picker (once it is no longer being shown) and
// clears the shared reference at once.
void ReleaseSharedEndproductPicker();
// Whether the current user may browse "会员付款资料管理"; the refusal
// message otherwise. `window` is a window whose rights helper reads the rights.
bool CanBrowsePayments(QWidget *window);
} // namespace sales

class TSaleEditPanel : public QWidget {
    Q_OBJECT
public:
    explicit TSaleEditPanel(QWidget *parent = nullptr);
    ~TSaleEditPanel() override;

    // ---- Controls -------------------------------------------------------------------
    QFrame *EditPanel;
    QWidget *LinkPanel;
    qz::TQZDBComboEdit *QZDBComboEdit8, *QZDBComboEdit9, *QZDBComboEdit4, *QZDBComboEdit11, *QZDBComboEdit12;
    qz::TQZDBEdit *QZDBEdit1, *QZDBEdit2, *QZDBEdit3, *QZDBEdit4, *QZDBEdit5, *QZDBEdit6, *QZDBEdit7, *QZDBEdit8,
        *QZDBEdit10, *QZDBEdit14, *QZDBEdit15;
    QPushButton *ButtonPayment, *ButtonFiles, *ButtonAdjunct;

    // ---- Set by the window ------------------------------------------------------------
    TUserRights Rights;
    TSelectEmployeeForm *EmployeePicker = nullptr;        // shared, not owned
    bool EmployeeNodeOnly = false; // the seller picker's OK needs a department node, not an employee row
    TSelectEndproductTypeForm *EndproductTypePicker = nullptr; // the window's; created here when missing
    QPointer<TQZQuery> PaymentClientQuery;                // member data set handed to the payments
    platform::UpdateSql *FullSql = nullptr;
    platform::UpdateSql *MoneySql = nullptr; // none: the update object stays while the payments are open
    // The member of the current sale: "CLIENT_ID", "CLIENT_NAME", "CLIENT_RECORD_ID".
    std::function<QString(const char *column)> MemberText;
    // Accessory lines: their rights (all off: shown only) and print link.
    TUserRights AdjunctRights;
    QString AdjunctPrintLink;
    bool FilesNeedEditRight = false; // the documents button only with the edit right
    // Called after each state refresh (the window's own buttons follow).
    std::function<void()> OnStateChanged;

    // Binds the controls to `sale` through `ds` and hooks the money rules.
    void Attach(TQZQuery *sale, TQZDataSource *ds, sales::SaleMoneyRules::PriceRule rule);
    sales::SaleMoneyRules &moneyRules() { return *m_rules; }
    TQZQuery *Sale() const { return m_sale; }
    TSelectClientSellMneyEditForm *PaymentDialog() const { return m_paymentDialog; }

    // The sale dialogs caption the payment and accessory links "收款记录" and
    // "配件资料"; the purchases window keeps "录入收款记录" and "录入配件资料".
    void UseDialogLinkCaptions();

    // Enables the link buttons by state and the cost-price button by the money right.
    void stateChanged();
    bool editing() const;

    // ---- Handlers -------------------------------------------------------------------------
    void ButtonPaymentClick();
    void ButtonFilesClick();
    void ButtonAdjunctClick();
    void QZDBComboEdit8ButtonClick();
    void QZDBComboEdit8Select(bool &keepFocus);
    void QZDBComboEdit9ButtonClick();
    void QZDBComboEdit4ButtonClick();
    void QZDBComboEdit11ButtonClick();
    void QZDBComboEdit12ButtonClick();

    // The delete guard and cascade on `sale` (installed as its before-delete step).
    static void InstallDeleteCascade(TQZQuery *sale);
    // Deletes the current sale with its guard and cascade in one transaction,
    // then removes orphaned document copies. True when it was deleted.
    static bool DeleteSale(TQZQuery *sale);
    // Appends a new sale to `sale` with the generated values of
    // sales::SaleInserts; while `sale` is closed the add is refused.
    static void AppendSale(TQZQuery *sale);
    static void SweepOrphanedDocuments();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString member(const char *column) const;

    std::unique_ptr<Ui::TSaleEditPanel> m_ui;
    std::unique_ptr<sales::SaleMoneyRules> m_rules;
    TQZQuery *m_sale = nullptr;
    qz::OwnedPicker<TSelectEndproductTypeForm> m_ownTypePicker; // when none was handed in
    TSelectClientSellMneyEditForm *m_paymentDialog = nullptr;
};
