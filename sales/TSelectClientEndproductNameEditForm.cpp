/*
 * Runs a dialog that enters sales for one member, and the function that finds the member and opens
 * it. The constructor builds the sale query, binds the sale panel to it and hangs the refresh of
 * rights and pickers on the data source's state change. The public fields are filled after
 * construction, so the panel gets them from that handler or through a callback. A new sale needs
 * an open query and the member key in place before it is appended. Verifying and deleting go to
 * the shared sale routines.
 */
#include "sales/TSelectClientEndproductNameEditForm.h"

#include "records/MemberOpeners.h"
#include "records/RecordKind.h"
#include "ui_TSelectClientEndproductNameEditForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "sales/SaleRecord.h"
#include "sales/SaleVerify.h"
#include "sales/TSaleEditPanel.h"
#include "shell/options/Options.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {
// Compares the key with its own column name as plain text, so opening it yields the table's
// columns to append to and no sale.
const QString kDesignSql = QStringLiteral("SELECT * FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = 'SELL_RECORD_ID'");
} // namespace

TSelectClientEndproductNameEditForm::TSelectClientEndproductNameEditForm(QWidget *owner)
    : TQZBasePopEditShowForm(owner), m_ui(std::make_unique<Ui::TSelectClientEndproductNameEditForm>())
{
    setObjectName(QStringLiteral("SelectClientEndproductNameEditForm"));
    setWindowTitle(QStringLiteral("会员购买产品资料录入编辑窗口"));
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    Panel1->layout()->addWidget(page);
    m_ui->Panel3->setVisible(false);
    LabelIdCaption = m_ui->LabelIdCaption;
    LabelNameCaption = m_ui->LabelNameCaption;
    LabelClientID = m_ui->LabelClientID;
    LabelClientName = m_ui->LabelClientName;
    Panel = new TSaleEditPanel(m_ui->PanelSlot);
    m_ui->PanelSlot->layout()->addWidget(Panel);
    Panel->UseDialogLinkCaptions();
    button_Ok->setText(QStringLiteral("审核[F3]"));
    for (QPushButton *b : {Button_Print, button1_first, button1_prior, button1_next, button1_last})
        b->setVisible(false);

    QyEndproduct = new TQZQuery(this);
    QyEndproduct->setObjectName(QStringLiteral("QyEndproduct"));
    QyEndproduct->setConnectionName(qz::QZCardDatabase);
    QyEndproduct->setCachedUpdates(true);
    QyEndproduct->SetSqlType(qz::urStandard);
    QyEndproduct->SetTableName(sales::kSaleTable);
    QyEndproduct->SetActiveStatus(true);
    QyEndproduct->SetStatusEditValue(sales::kUnverified);
    // Two update objects serve one query: this one writes whole sales and is installed from the
    // start, while UpStatus is only handed to VerifySale.
    auto *full = new platform::UpdateSql(this);
    full->setObjectName(QStringLiteral("UpdateSQL1"));
    sales::SetupSaleFullSql(full);
    UpStatus = new platform::UpdateSql(this);
    UpStatus->setObjectName(QStringLiteral("UpStatus"));
    sales::SetupSaleStatusSql(UpStatus);
    QyEndproduct->setUpdateObject(full);
    platform::Query *types = sales::AddProductTypeLookup(this, QyEndproduct);
    for (const char *name : {"ENDPRODUCT_COST_MONEY", "ENDPRODUCT_GAIN_MONEY"})
        QyEndproduct->addField(QLatin1String(name), platform::FieldType::Float, 0, platform::FieldKind::Calculated);
    // Runs inside every insert and reads ClientRecordID at that moment, so the key must be set
    // before a sale is appended. With ClientRecordID 17 the new row gets CLIENT_RECORD_ID 17.
    QyEndproduct->events().afterInsert = [this](platform::DataSet &sale) {
        sale.fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->setText(ClientRecordID);
    };
    // The product type lookup is opened ahead of the sale query that draws on it; one already open
    // is left as it is.
    QyEndproduct->events().beforeOpen = [types](platform::DataSet &) {
        if (!types->isActive())
            types->open();
    };
    TSaleEditPanel::InstallDeleteCascade(QyEndproduct);

    // The sale's own columns, as the member's purchases list shows them.
    m_fields = sales::SaleKind().fields();
    QyEndproduct->SetFieldsData(m_fields);
    QyEndproduct->SetCheckData(sales::SaleChecks());

    Panel->Attach(QyEndproduct, DS, sales::SaleMoneyRules::PriceRule::PriceFocusOnly);
    Panel->FullSql = full;
    // A callback rather than copies, because the member's values are assigned after construction
    // and must be read when the panel asks.
    Panel->MemberText = [this](const char *column) { return memberText(column); };
    Panel->EmployeeNodeOnly = true;
    // Hands the current fields to the panel before its stateChanged, which works from those
    // rights. Verifying needs the right, an open query and no edit in progress, so a half-entered
    // sale leaves the button disabled.
    DS->OnStateChange = [this](TQZDataSource &) {
        Panel->Rights = Rights;
        Panel->AdjunctRights = TUserRights{}; // the lines are only shown
        Panel->EmployeePicker = EmployeePicker;
        Panel->EndproductTypePicker = EndproductTypePicker;
        Panel->PaymentClientQuery = ClientQuery;
        Panel->stateChanged();
        button_Ok->setEnabled(Rights.Verify && QyEndproduct->isActive() && !QyEndproduct->isEditing());
    };
}

TSelectClientEndproductNameEditForm::~TSelectClientEndproductNameEditForm() = default;

// Matches the column name exactly, including case; any other name gives an empty string.
QString TSelectClientEndproductNameEditForm::memberText(const char *column) const
{
    const QString c = QLatin1String(column);
    if (c == QLatin1String("CLIENT_ID"))
        return ClientID;
    if (c == QLatin1String("CLIENT_NAME"))
        return ClientName;
    if (c == QLatin1String("CLIENT_RECORD_ID"))
        return ClientRecordID;
    return {};
}

// Sets the statement again on each call, so whatever the query held before is replaced. Opening it
// also triggers the beforeOpen step.
void TSelectClientEndproductNameEditForm::ReopenSaleQuery()
{
    QyEndproduct->CloseData();
    QyEndproduct->setSql(kDesignSql);
    QyEndproduct->OpenData();
}

// Server time and the edit rules are put in place before the row is made, so the values generated
// during the append can rely on them. Call it only with the query open and ClientRecordID set.
void TSelectClientEndproductNameEditForm::AppendSale()
{
    shell::RefreshServerDateTime();
    QyEndproduct->SetEditData(sales::SaleEdits());
    TSaleEditPanel::AppendSale(QyEndproduct);
}

// The data set is assigned before the base FormShow runs. The print and navigation buttons are
// hidden again after it, and the state handler is called by hand at the end so the panel has the
// caller's fields even if no state change follows.
void TSelectClientEndproductNameEditForm::FormShow()
{
    EditDataSet = QyEndproduct;
    SetupWindowQuery(QyEndproduct);
    TQZBasePopEditShowForm::FormShow();
    for (QPushButton *b : {Button_Print, button1_first, button1_prior, button1_next, button1_last})
        b->setVisible(false);
    LabelIdCaption->setText(qz::ClientIdCaption);
    LabelNameCaption->setText(qz::ClientNameCaption);
    LabelClientID->setText(ClientID);
    LabelClientName->setText(ClientName);
    // The accessory button stays whatever "产品销售带配件资料" says.
    DS->OnStateChange(*DS);
}

// Does not go through the base handler, so the flag is set here, and only once the append has
// returned without an exception.
void TSelectClientEndproductNameEditForm::Button_addClick()
{
    AppendSale();
    Added = true;
}

// Installs the same edit rules as AppendSale before the base handler starts the edit.
void TSelectClientEndproductNameEditForm::button_editClick()
{
    QyEndproduct->SetEditData(sales::SaleEdits());
    TQZBasePopEditShowForm::button_editClick();
}

void TSelectClientEndproductNameEditForm::button_deleteClick() { TSaleEditPanel::DeleteSale(QyEndproduct); }

// Checks the right itself, not relying on the button's state. ClientQuery may be null, in which
// case there is no member row to show the totals in.
void TSelectClientEndproductNameEditForm::button_OkClick()
{
    if (Rights.Verify)
        sales::VerifySale(QyEndproduct, UpStatus, Panel->FullSql, ClientRecordID, ClientQuery);
}

namespace sales {

bool EnterSaleForMember(QWidget *owner, TQZQuery *memberList, TSelectEmployeeForm *employeePicker,
                        TSelectEndproductTypeForm *typePicker, const TUserRights &rights, const QString &caption)
{
    records::MemberValues found;
    // The finder is a registered function and may be unset. Its result is used by position (key,
    // number, name), so two values or an empty key count as no member found.
    const auto &find = records::memberOpeners().find;
    if (!find || !find(owner, caption, found) || found.size() < 3 || found[0].isEmpty())
        return false;
    struct {
        QString ClientRecordID, ClientID, ClientName;
    } finder{found[0], found[1], found[2]};
    TSelectClientEndproductNameEditForm dialog(owner);
    // The member list moves to the member when it lists it; otherwise it
    // stays on its row and the dialog writes the totals by statement only.
    // Its controls stay suspended until the sale dialog has closed.
    TQZQuery *listed = nullptr;
    TQZQuery *suspended = nullptr;
    // Declared after the pointer it captures by reference. It runs on every way out, exceptions
    // included, and does nothing when no list was suspended.
    const auto resume = qScopeGuard([&suspended] {
        if (suspended)
            suspended->enableControls();
    });
    if (memberList && memberList->isActive() && !memberList->isEmpty()) {
        // The bookmark is taken before the search so that a failed locate can return to the row
        // the user was on. A closed or empty list skips all this and is not suspended.
        const auto mark = memberList->bookmark();
        memberList->disableControls();
        suspended = memberList;
        if (memberList->locate(QStringLiteral("CLIENT_RECORD_ID"), finder.ClientRecordID))
            listed = memberList;
        else if (memberList->bookmarkValid(mark))
            memberList->gotoBookmark(mark);
    }
    // Stays null unless the list really stands on this member, so totals cannot be shown in
    // another member's row.
    dialog.ClientQuery = listed;
    dialog.EmployeePicker = employeePicker;
    dialog.EndproductTypePicker = typePicker;
    dialog.Rights = rights;
    dialog.LabelClientID->setText(finder.ClientID);
    dialog.LabelClientName->setText(finder.ClientName);
    // The order matters: the query must be open or the append is refused, and the member key must
    // be set or the new sale is stamped without it.
    dialog.ReopenSaleQuery();
    dialog.ClientRecordID = finder.ClientRecordID;
    dialog.ClientID = finder.ClientID;
    dialog.ClientName = finder.ClientName;
    dialog.AppendSale();
    // The dialog's result is not examined, so true means a member was found, not that a sale was
    // saved.
    platform::DialogPresenter::current().execDialog(&dialog);
    return true;
}

} // namespace sales
