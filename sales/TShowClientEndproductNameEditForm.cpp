/*
 * Runs the dialog in which the sales manager adds, edits, deletes and verifies one sale of its
 * joined list. The manager fills the public fields first, because FormShow hands the data set and
 * the statements to the sale panel. From then on a state change of the data source passes through
 * stateChanged, which gives the panel the current rights and pickers. Adding, saving and verifying
 * put their own checks around the shared member dialog.
 */
#include "sales/TShowClientEndproductNameEditForm.h"

#include "ui_TShowClientEndproductNameEditForm.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "sales/SaleRecord.h"
#include "sales/SaleVerify.h"
#include "sales/TSaleEditPanel.h"

#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

TShowClientEndproductNameEditForm::TShowClientEndproductNameEditForm(QWidget *owner)
    : TQZMemberRecordDialog(owner), m_ui(std::make_unique<Ui::TShowClientEndproductNameEditForm>())
{
    setObjectName(QStringLiteral("ShowClientEndproductNameEditForm"));
    setWindowTitle(QStringLiteral("会员购买产品资料录入编辑窗口"));
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    hostPage(page);
    LabelIdCaption = m_ui->LabelIdCaption;
    LabelNameCaption = m_ui->LabelNameCaption;
    LabelClientID = m_ui->LabelClientID;
    LabelClientName = m_ui->LabelClientName;
    Panel3 = m_ui->Panel3;
    useHeader({.id = LabelClientID, .name = LabelClientName, .status = Panel3, .redStatus = sales::kUnverified,
               .browseCaption = "购买产品会员资料", .editCaption = "购买产品会员选择",
               .emptyMessage = "没有没有会员购买产品记录"});
    Panel = new TSaleEditPanel(m_ui->PanelSlot);
    m_ui->PanelSlot->layout()->addWidget(Panel);
    Panel->UseDialogLinkCaptions();
    Button_Client = addClientButton(Panel->LinkPanel);

    button_Ok->setText(QStringLiteral("审核[F3]"));
    Button_Print->setVisible(false);
    // Hooked up after Panel exists, because stateChanged dereferences it.
    DS->OnStateChange = [this](TQZDataSource &) { stateChanged(); };
}

// Defined here because the unique_ptr needs the complete Ui class, which the header only
// forward-declares.
TShowClientEndproductNameEditForm::~TShowClientEndproductNameEditForm() = default;

void TShowClientEndproductNameEditForm::stateChanged()
{
    showState();
    // Rights and pickers arrive after construction, so they are copied again on each state change,
    // before the panel's own stateChanged reads them.
    Panel->Rights = Rights;
    Panel->AdjunctRights = Rights;
    Panel->EmployeePicker = EmployeePicker;
    Panel->EndproductTypePicker = EndproductTypePicker;
    Panel->stateChanged();
}

void TShowClientEndproductNameEditForm::FormShow()
{
    EditDataSet = SaleDataSet;
    Panel->Attach(SaleDataSet, DS, sales::SaleMoneyRules::PriceRule::PriceFocusOrAmountUnfocused);
    Panel->FullSql = FullUpdateSQL;
    Panel->MoneySql = MoneyUpdateSQL;
    Panel->AdjunctPrintLink = QStringLiteral("M,ClientEndproductForm.Query");
    // The payments of the sale write the member by statement: no member data set.
    Panel->PaymentClientQuery = nullptr;
    Panel->MemberText = [this](const char *column) { return rowText(column); };
    Panel->EmployeeNodeOnly = true;
    TQZMemberRecordDialog::FormShow();
    LabelIdCaption->setText(qz::ClientIdCaption);
    LabelNameCaption->setText(qz::ClientNameCaption);
    refreshRow();
    if (!qz::SaleWithAdjuncts)
        Panel->ButtonAdjunct->setVisible(false);
    if (AddOnShow) {
        // The guard clears the flag even when Button_addClick throws Abort, so a later add takes
        // the member of the current row and not the preset one.
        const auto clear = qScopeGuard([this] { AddOnShow = false; });
        Button_addClick();
    }
    // Needed also when the dialog opens for browsing, where no add has run.
    stateChanged();
}

void TShowClientEndproductNameEditForm::Button_addClick()
{
    if (!SaleDataSet || !SaleDataSet->GetActive())
        throw platform::Abort();
    // A new sale is for the preset member, else for the member of the current row.
    const QStringList member = AddOnShow ? PresetClient : memberValues();
    // The manager's query brings its own insert values ("S" ids).
    TQZMemberRecordDialog::Button_addClick();
    // The member was read before the insert because afterwards the current row is the new sale.
    setMemberValues(member);
    refreshRow();
    stateChanged();
}

void TShowClientEndproductNameEditForm::button_saveClick()
{
    // The warning needs both the row text and the data set's own CLIENT_ID to be empty. Returning
    // here skips the base save, so the record stays in editing and a member can still be picked.
    if (SaleDataSet && SaleDataSet->isEditing() && rowText("CLIENT_ID").isEmpty() &&
        SaleDataSet->fieldByName(QStringLiteral("CLIENT_ID"))->text().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个会员"));
        return;
    }
    TQZMemberRecordDialog::button_saveClick();
}

void TShowClientEndproductNameEditForm::button_deleteClick()
{
    TSaleEditPanel::DeleteSale(SaleDataSet);
    refreshRow();
}

void TShowClientEndproductNameEditForm::button_OkClick()
{
    if (!Rights.Verify)
        return;
    // The status panel is redrawn after this returns; if it throws, the panel keeps its old text.
    sales::VerifySale(SaleDataSet, StatusUpdateSQL, FullUpdateSQL);
    ShowStatusPanel();
}
