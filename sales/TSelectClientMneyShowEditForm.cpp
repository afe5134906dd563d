/*
 * Shows a payment from a query the caller supplies, and lets the user verify it, delete it or look
 * at the sale it belongs to. The query, update objects, rights and employee picker are set from
 * outside before FormShow, which passes them on. State changes of the data source lead to
 * stateChanged, which sets the buttons, and the click handlers check the query again for
 * themselves.
 */
#include "sales/TSelectClientMneyShowEditForm.h"

#include "ui_TSelectClientMneyShowEditForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "sales/SalePayments.h"
#include "sales/SaleRecord.h"
#include "sales/TPaymentEditPanel.h"
#include "sales/TShowClientEndproductNameForm.h"
#include "core/Guarded.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TSelectClientMneyShowEditForm::TSelectClientMneyShowEditForm(QWidget *owner)
    : TQZMemberRecordDialog(owner), m_ui(std::make_unique<Ui::TSelectClientMneyShowEditForm>())
{
    setObjectName(QStringLiteral("SelectClientMneyShowEditForm"));
    setWindowTitle(QStringLiteral("产品销售收款资料显示窗口"));
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    hostPage(page);
    LabelClientID = m_ui->LabelClientID;
    LabelClientName = m_ui->LabelClientName;
    Panel3 = m_ui->Panel3;
    useHeader({.id = LabelClientID, .name = LabelClientName, .status = Panel3, .redStatus = sales::kUnverified});
    PaymentPanel = m_ui->PaymentPanel;
    ButtonSale = m_ui->ButtonSale;
    button_Ok->setText(QStringLiteral("审核"));
    Button_add->setVisible(false);
    Button_Print->setVisible(false);

    // The panel gets a function instead of a pointer, since PaymentQuery is not yet assigned
    // during construction.
    PaymentPanel->Attach(DS, [this] { return PaymentQuery.data(); });
    connect(ButtonSale, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { ButtonSaleClick(); }); });
    DS->OnStateChange = [this](TQZDataSource &) { stateChanged(); };
}

TSelectClientMneyShowEditForm::~TSelectClientMneyShowEditForm() = default;

// A missing, closed or editing query disables both buttons. An empty one does not, which is why
// the click handlers test for rows.
void TSelectClientMneyShowEditForm::stateChanged()
{
    ShowStatusPanel();
    const bool browsing = PaymentQuery && PaymentQuery->isActive() && !PaymentQuery->isEditing();
    button_Ok->setEnabled(browsing && Rights.Verify);
    ButtonSale->setEnabled(browsing);
}

// Data set and picker are assigned before the base FormShow. Button visibility is set again after
// it, and the row is refreshed before the buttons are.
void TSelectClientMneyShowEditForm::FormShow()
{
    EditDataSet = PaymentQuery;
    PaymentPanel->EmployeePicker = EmployeePicker;
    TQZMemberRecordDialog::FormShow();
    Button_add->setVisible(false);
    Button_Print->setVisible(false);
    button_Ok->setVisible(true);
    refreshRow();
    stateChanged();
}

// Puts the full update object back on the query first, so the delete is not written through the
// status one.
void TSelectClientMneyShowEditForm::button_deleteClick()
{
    if (PaymentQuery && FullUpdateSQL)
        PaymentQuery->setUpdateObject(FullUpdateSQL);
    TQZMemberRecordDialog::button_deleteClick();
    refreshRow();
}

// The null test comes before any call on the query. The status panel is redrawn directly
// afterwards, without waiting for a state change.
void TSelectClientMneyShowEditForm::button_OkClick()
{
    if (!Rights.Verify || !PaymentQuery || !PaymentQuery->isActive() || PaymentQuery->isEmpty() || editing())
        return;
    sales::VerifyPayment(PaymentQuery, StatusUpdateSQL, FullUpdateSQL, sales::StatusPreselect::Other);
    ShowStatusPanel();
}

void TSelectClientMneyShowEditForm::ButtonSaleClick()
{
    if (!PaymentQuery || !PaymentQuery->isActive() || PaymentQuery->isEmpty() || editing())
        return;
    // Disabled while the sale card is up so a second click cannot open another; the guard enables
    // it again even if the card throws.
    ButtonSale->setEnabled(false);
    const auto enable = qScopeGuard([this] { ButtonSale->setEnabled(true); });
    // Default rights are passed instead of this dialog's own, so the right to verify payments does
    // not carry over to the sale.
    sales::ShowSaleCard(this, rowText("CLIENT_ID"), rowText("CLIENT_NAME"), rowText("SELL_RECORD_ID"), EmployeePicker,
                        TUserRights{});
}
