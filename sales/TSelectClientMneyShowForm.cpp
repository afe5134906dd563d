/*
 * Runs one member's payment list: a query on the member's record id feeds the grid, and the edit
 * panel works on the current row of that same query. The opener fills the public fields after
 * construction, so rights, picker and data are applied in FormShow, which ends by loading the
 * rows. Changes of the data source come back through stateChanged, which switches the verify and
 * sale buttons. Edit and delete select UpdateSQL1 and continue in the base class, while verifying
 * also takes UpStatus. Printing builds a receipt over the query and keeps its running total in
 * m_total.
 */
#include "sales/TSelectClientMneyShowForm.h"

#include "ui_TSelectClientMneyShowForm.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/RegistryValues.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "records/StatsSupport.h"
#include "records/KindWindow.h"
#include "sales/PaymentReceipt.h"
#include "sales/SalePayments.h"
#include "sales/SaleRecord.h"
#include "sales/TPaymentEditPanel.h"
#include "sales/TShowClientEndproductNameForm.h"
#include "core/Guarded.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/print/PrevForm.h"

#include <QBoxLayout>
#include <cmath>
#include <QLabel>
#include <QPushButton>


TSelectClientMneyShowForm::TSelectClientMneyShowForm(QWidget *owner)
    : TQZAppPopForm(owner), m_ui(std::make_unique<Ui::TSelectClientMneyShowForm>())
{
    setObjectName(QStringLiteral("SelectClientMneyShowForm"));
    setWindowTitle(QStringLiteral("产品销售收款资料显示窗口"));
    setMaximumWidth(QWIDGETSIZE_MAX);
    resize(720, 500);
    // The designed controls are built on a helper page and then moved into the base form's
    // layouts, which reparents them. The page remains a child of the form and is hidden, or it
    // would show on top of it.
    auto *page = new QWidget(this);
    m_ui->setupUi(page);
    page->hide();
    Panel3->layout()->addWidget(m_ui->HeaderPanel);
    auto *panel1 = static_cast<QVBoxLayout *>(Panel1->layout());
    PaymentPanel = m_ui->PaymentPanel;
    panel1->addWidget(PaymentPanel);
    panel1->addWidget(m_ui->LinkPanel);
    LabelClientID = m_ui->LabelClientID;
    LabelClientName = m_ui->LabelClientName;
    ButtonSale = m_ui->ButtonSale;
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_add->setVisible(false);
    button_find->setVisible(false);

    UpStatus = sales::SetupOwnPaymentQuery(Query, UpdateSQL1, this);

    PaymentPanel->Attach(DS, [this] { return Query; });
    connect(ButtonSale, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { ButtonSaleClick(); }); });

    DS->Button_Check = button_Ok;
    DS->OnStateChange = [this](TQZDataSource &) { stateChanged(); };

    m_fields = sales::PaymentFields();
    records::MarkRowsWithStatus(DBGrid, Query, sales::kUnverified, this);
}

// Defined here because m_ui points to a type the header only forward-declares; unique_ptr needs
// the full type to delete it.
TSelectClientMneyShowForm::~TSelectClientMneyShowForm() = default;

void TSelectClientMneyShowForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    sales::SetupPaymentListDescriptors(Query);
    records::SetListColumns(Query, DBGrid, m_fields, QStringLiteral("SelectClientMneyShowForm"),
                            QStringLiteral("SYS_SHOW_CLIENT_GIFT_TABLE"));
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TSelectClientMneyShowForm::FormShow()
{
    TQZAppPopForm::FormShow();
    PaymentPanel->EmployeePicker = EmployeePicker;
    button_add->setVisible(false);
    button_Ok->setEnabled(Rights.Verify);
    Query->SetInsertData(sales::PaymentInserts());
    Query->SetEditData(sales::PaymentEdits());
    LoadMemberPayments();
}

void TSelectClientMneyShowForm::LoadMemberPayments()
{
    // Can be called again for another member: the labels are refilled and the query is closed,
    // given its text and parameter, and reopened. Payments of the same day are ordered by
    // PAY_MONEY_ID.
    Create();
    LabelClientID->setText(ClientID);
    LabelClientName->setText(ClientName);
    Query->CloseData();
    Query->setSql(sales::PaymentListSql() +
                  QStringLiteral(" WHERE CLIENT_RECORD_ID = :CLIENT_RECORD_ID ORDER BY PAY_MONEY_DATE,PAY_MONEY_ID"));
    Query->setParam(QStringLiteral("CLIENT_RECORD_ID"), ClientRecordID);
    Query->OpenData();
    stateChanged();
}

void TSelectClientMneyShowForm::stateChanged()
{
    // An empty list still leaves both buttons enabled; the click handlers test isEmpty()
    // themselves.
    button_Ok->setEnabled(Rights.Verify && Query->isActive() && !Query->isEditing());
    ButtonSale->setEnabled(Query->isActive() && !Query->isEditing());
}

// The sale of the current payment, on a card that cannot add (no rights).
void TSelectClientMneyShowForm::ButtonSaleClick()
{
    if (!Query->isActive() || Query->isEmpty() || Query->isEditing())
        return;
    ButtonSale->setEnabled(false);
    // The destructor enables the button again on every way out, including an exception from the
    // sale card.
    struct Enable {
        QPushButton *button;
        ~Enable() { button->setEnabled(true); }
    } enable{ButtonSale};
    sales::ShowSaleCard(this, ClientID, ClientName, Query->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text(),
                        EmployeePicker, TUserRights{});
}

void TSelectClientMneyShowForm::button_editClick()
{
    // Verifying works with two update objects, so edit and delete each name theirs instead of
    // relying on the one set last.
    Query->setUpdateObject(UpdateSQL1);
    Query->SetEditData(sales::PaymentEdits());
    TQZAppPopForm::button_editClick();
}

void TSelectClientMneyShowForm::button_deleteClick()
{
    Query->setUpdateObject(UpdateSQL1);
    TQZAppPopForm::button_deleteClick();
}

void TSelectClientMneyShowForm::button_OkClick()
{
    if (!Rights.Verify || !Query->isActive() || Query->isEmpty() || Query->isEditing())
        return;
    sales::VerifyPayment(Query, UpStatus, UpdateSQL1, sales::StatusPreselect::None, nullptr, ClientQuery);
}

// ---- receipt -------------------------------------------------------------------

std::unique_ptr<platform::Report> TSelectClientMneyShowForm::BuildReport()
{
    auto receipt = sales::BuildPaymentReceipt(
        Query, QStringLiteral("会员编号:") + ClientID + QStringLiteral("  ") + QStringLiteral("会员名称:") + ClientName);
    // The callback writes into this form, so the form must outlive the receipt. reportTotal()
    // returns the last value reported.
    receipt->totalChanged = [this](double total) { m_total = total; };
    return receipt;
}

int TSelectClientMneyShowForm::PreviewReport()
{
    // BuildReport returns the base type, but the object comes from BuildPaymentReceipt, so the
    // unchecked cast back holds as long as that stays its source. Ownership then moves on to the
    // preview.
    std::unique_ptr<sales::PaymentReceipt> receipt(static_cast<sales::PaymentReceipt *>(BuildReport().release()));
    // Both calls take the same flag, so that the total column is chosen for the same set of
    // columns.
    return sales::PreviewPaymentReceipt(this, std::move(receipt), sales::PaymentReceiptExcelColumns(true),
                                        sales::PaymentReceiptTotalColumn(true));
}

void TSelectClientMneyShowForm::Button_PrintClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    PreviewReport();
}
