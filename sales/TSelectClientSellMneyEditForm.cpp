/*
 * Shows the payments of one sale and lets them be entered, verified and printed as a receipt.
 * LoadSalePayments copies the caller's public fields into the header labels and opens the query
 * for that member and sale, and rows inserted later take their two record ids from the same
 * fields. Entry is saved through UpdateSQL1, while verification also uses UpStatus and then
 * rewrites the paid and unpaid labels. FormShow decides between entry and viewing from the state
 * of the add button, so the caller has to hide that button before the window is shown.
 */
#include "sales/TSelectClientSellMneyEditForm.h"

#include "ui_TSelectClientSellMneyEditForm.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/RegistryValues.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "records/StatsSupport.h"
#include "records/KindWindow.h"
#include "sales/PaymentReceipt.h"
#include "sales/SaleRecord.h"
#include "sales/TPaymentEditPanel.h"
#include "core/Guarded.h"
#include "shell/forms/TQZChild.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/print/PrevForm.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>


TSelectClientSellMneyEditForm::TSelectClientSellMneyEditForm(QWidget *owner)
    : TQZAppPopForm(owner), m_ui(std::make_unique<Ui::TSelectClientSellMneyEditForm>())
{
    setObjectName(QStringLiteral("SelectClientSellMneyEditForm"));
    setWindowTitle(QStringLiteral("产品销售收款资料录入编辑窗口"));
    setMaximumWidth(QWIDGETSIZE_MAX); // wider than the pop-up base allows
    resize(790, 480);
    // The page only carries the designed controls: its panels go into the base form's layouts,
    // which reparents them, and the page itself stays hidden.
    auto *page = new QWidget(this);
    m_ui->setupUi(page);
    page->hide();
    Panel3->layout()->addWidget(m_ui->HeaderPanel);
    PaymentPanel = m_ui->PaymentPanel;
    // Index 1 makes the payment panel the second item of Panel1. The static_cast checks nothing at
    // run time, so that layout has to remain a QVBoxLayout.
    static_cast<QVBoxLayout *>(Panel1->layout())->insertWidget(1, PaymentPanel);
    LabelClientID = m_ui->LabelClientID;
    LabelClientName = m_ui->LabelClientName;
    LabelReal = m_ui->LabelReal;
    LabelPaid = m_ui->LabelPaid;
    LabelOwe = m_ui->LabelOwe;
    QZDBComboEdit1 = PaymentPanel->QZDBComboEdit1;
    button_find->hide();
    button_Ok->setText(QStringLiteral("审核[F3]"));
    GroupName = QStringLiteral("会员服务管理");
    ProgramName = sales::kPaymentProgram;

    PaymentPanel->Attach(DS, [this] { return Query; });

    UpStatus = sales::SetupOwnPaymentQuery(Query, UpdateSQL1, this);
    DS->Button_Check = button_Ok;
    m_fields = sales::PaymentFields();

    records::MarkRowsWithStatus(DBGrid, Query, sales::kUnverified, this);
    // The ids are read when a row is inserted, not when the handler is set, so a window reused for
    // another sale links its new payments to the sale set last.
    Query->events().afterInsert = [this](platform::DataSet &) {
        Query->fieldByName(QStringLiteral("SELL_RECORD_ID"))->setText(SellRecordID);
        Query->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->setText(ClientRecordID);
    };
}

TSelectClientSellMneyEditForm::~TSelectClientSellMneyEditForm() = default;

void TSelectClientSellMneyEditForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    sales::SetupPaymentListDescriptors(Query);
    records::SetListColumns(Query, DBGrid, m_fields, QStringLiteral("SelectClientSellMneyEditForm"),
                            QStringLiteral("SYS_SHOW_CLIENT_ENDPRODUCT_TABLE"));
}

// isVisibleTo looks at hidden flags up to this form, so it gives the caller's choice even before
// the form is on screen. It is read ahead of the base FormShow, so nothing done there can change
// the answer.
void TSelectClientSellMneyEditForm::FormShow()
{
    // The caller hides the add button for a window that only shows.
    m_readOnly = !button_add->isVisibleTo(this);
    TQZAppPopForm::FormShow();
    PaymentPanel->EmployeePicker = EmployeePicker;
    button_Ok->setEnabled(Rights.Verify);
    Query->SetInsertData(sales::PaymentInserts());
    Query->SetEditData(sales::PaymentEdits());
    if (m_readOnly) {
        for (QPushButton *b : {button_edit, button_delete, button_save, button_cancel, Button_Print, button_Ok})
            b->hide();
        button_close->move(298, button_close->y());
    }
}

void TSelectClientSellMneyEditForm::LoadSalePayments()
{
    // Callers load before the first show: the column descriptions (captions,
    // hidden ids) must be in place before the payments are opened.
    Create();
    LabelClientID->setText(ClientID);
    LabelClientName->setText(ClientName);
    LabelReal->setText(RealMoneyText);
    LabelPaid->setText(PaidMoneyText);
    LabelOwe->setText(OweMoneyText);
    // Closing first lets the same window be loaded again with the ids of another sale.
    Query->CloseData();
    Query->setSql(sales::PaymentListSql() + QStringLiteral(" WHERE CLIENT_RECORD_ID = :CLIENT AND "
                                                           "SELL_RECORD_ID = :SALE ORDER BY PAY_MONEY_DATE,PAY_MONEY_ID"));
    Query->setParam(QStringLiteral("CLIENT"), ClientRecordID);
    Query->setParam(QStringLiteral("SALE"), SellRecordID);
    Query->OpenData();
}

void TSelectClientSellMneyEditForm::button_addClick()
{
    // The update object is set on each add, so the new row is saved through UpdateSQL1 whatever
    // object the query held before.
    Query->setUpdateObject(UpdateSQL1);
    TQZAppPopForm::button_addClick();
}

void TSelectClientSellMneyEditForm::button_editClick()
{
    Query->setUpdateObject(UpdateSQL1);
    TQZAppPopForm::button_editClick();
}

void TSelectClientSellMneyEditForm::button_OkClick()
{
    if (!Rights.Verify)
        return;
    sales::SalePayment amounts;
    // The amounts are read only after a true result, so a verification that does not go through
    // leaves both labels as they were. ClientQuery may be null here: the sale drill-down window
    // opens this one without a member data set.
    if (sales::VerifyPayment(Query, UpStatus, UpdateSQL1, sales::StatusPreselect::None, SaleQuery, ClientQuery,
                             &amounts)) {
        LabelPaid->setText(qz::FloatToText(amounts.paid));
        LabelOwe->setText(qz::FloatToText(amounts.owe));
    }
}

void TSelectClientSellMneyEditForm::Button_PrintClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    // The real and paid amounts come from the labels, not from the caller's text fields, so the
    // receipt includes a payment verified since the window was loaded.
    sales::PreviewPaymentReceipt(
        this,
        sales::BuildPaymentReceipt(Query, QStringLiteral("会员编号:") + ClientID + QStringLiteral("  ") +
                                              QStringLiteral("会员名称:") + ClientName + QStringLiteral("  ") +
                                              QStringLiteral("实售金额:") + LabelReal->text() + QStringLiteral("  ") +
                                              QStringLiteral("已付金额:") + LabelPaid->text()),
        sales::PaymentReceiptExcelColumns(false), sales::PaymentReceiptTotalColumn(false));
}
