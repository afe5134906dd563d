/*
 * Shows one sale in read-only edits, with links to its payments, documents and accessory lines.
 * The caller sets the member texts and the sale id, then LoadSaleRecord must run before the card
 * is shown, because it fetches the row that the links read. ShowSaleCard at the end does these
 * steps in order for other windows. The links share that one Query, so they refuse or do nothing
 * while it is closed or empty.
 */
#include "sales/TShowClientEndproductNameForm.h"
#include "sales/TSaleEditPanel.h"

#include "ui_TShowClientEndproductNameForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "products/CatalogueRules.h"
#include "products/ItemKind.h"
#include "sales/SaleDocuments.h"
#include "sales/SaleRecord.h"
#include "sales/TSelectClientSellMneyEditForm.h"
#include "sales/TSelectEndproductAdjunctForm.h"
#include "core/Guarded.h"

#include <QDate>
#include <QPushButton>

TShowClientEndproductNameForm::TShowClientEndproductNameForm(QWidget *owner)
    : QDialog(owner), m_ui(std::make_unique<Ui::TShowClientEndproductNameForm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ShowClientEndproductNameForm"));
    setWindowTitle(QStringLiteral("会员购买产品显示窗口"));

    Query = new TQZQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setCachedUpdates(true);
    Query->SetSqlType(qz::urStandard);
    Query->SetTableName(sales::kSaleTable);
    UpMoney = new platform::UpdateSql(this);
    UpMoney->setObjectName(QStringLiteral("UpMoney"));
    sales::SetupSaleMoneySql(UpMoney, false);
    Query->setUpdateObject(UpMoney);
    // Takes characters 0 to 3 and 5 to 6, so a ServerDate in the form YYYY-MM-DD gives YYYYMM.
    // This relies on a one-character separator and a two-digit month.
    Query->MonthText = qz::ServerDate.left(4) + qz::ServerDate.mid(5, 2);
    Query->DayText = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    Query->UserName = qz::CurrentUserName;
    Query->WorkDate = qz::ServerDate;
    Query->SetColorOnFocus(qz::DefaultFocusColor);
    QyEndProductType = sales::AddProductTypeLookup(this, Query);

    DS = new TQZDataSource(Query, this);
    DS->SetEditColor(qz::DefaultEditColor);
    DS->SetBrowseColor(qz::DefaultBrowseColor);
    DS->SetColorOnFocus(qz::DefaultFocusColor);
    // These names must match fields of Query. ENDPRODUCT_TYPE_NAME is not a column of
    // QZ_CLIENT_BUY_TABLE, so SELECT * does not bring it; it has to come from the product type
    // lookup added above.
    const std::pair<qz::TQZDBEdit *, const char *> binds[] = {
        {m_ui->QZDBEdit8, "SELL_DATE"},
        {m_ui->QZDBEdit9, "ENDPRODUCT_TYPE_NAME"},
        {m_ui->QZDBEdit16, "ENDPRODUCT_NAME"},
        {m_ui->QZDBEdit11, "ENDPRODUCT_SELL_PRICE"},
        {m_ui->QZDBEdit3, "ENDPRODUCT_SELL_NUMBER"},
        {m_ui->QZDBEdit10, "ENDPRODUCT_SELL_MONEY"},
        {m_ui->QZDBEdit14, "ENDPRODUCT_KICKBACK_PER"},
        {m_ui->QZDBEdit2, "ENDPRODUCT_KICKBACK_MONEY"},
        {m_ui->QZDBEdit1, "ENDPRODUCT_REAL_MONEY"},
        {m_ui->QZDBEdit4, "ENDPRODUCT_PAY_MONEY"},
        {m_ui->QZDBEdit5, "ENDPRODUCT_OWE_MONEY"},
        {m_ui->QZDBEdit17, "ENDPRODUCT_INTEGRAL"},
        {m_ui->QZDBEdit6, "SELL_ID"},
        {m_ui->QZDBEdit7, "ENDPRODUCT_SERIAL_ID"},
        {m_ui->QZDBEdit12, "SELL_EMPLOYEE_NAME"},
        {m_ui->QZDBEdit15, "NOTE"},
        {m_ui->QZDBEdit13, "STATUS"}};
    for (const auto &[edit, field] : binds) {
        edit->setDataSource(DS);
        edit->setDataField(QString::fromLatin1(field));
        edit->setReadOnly(true);
    }

    // Qt does not support exceptions that leave a slot, so the link handlers run inside
    // qz::guarded. The handler pointer is captured by value because the connection outlives this
    // constructor.
    auto click = [this](QPushButton *b, void (TShowClientEndproductNameForm::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { qz::guarded(this, [&] { (this->*handler)(); }); });
    };
    click(m_ui->Button_Pay, &TShowClientEndproductNameForm::Button_PayClick);
    click(m_ui->Button_File, &TShowClientEndproductNameForm::Button_FileClick);
    click(m_ui->Button_Adjunct, &TShowClientEndproductNameForm::Button_AdjunctClick);
    connect(m_ui->Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

// Must stay in this file, where the Ui class is complete; a defaulted destructor in the header
// would not compile with the unique_ptr.
TShowClientEndproductNameForm::~TShowClientEndproductNameForm() = default;

void TShowClientEndproductNameForm::LoadSaleRecord()
{
    m_ui->LabelClientID->setText(ClientID);
    m_ui->LabelClientName->setText(ClientName);
    // The lookup is opened once, before the sale, and stays open when another sale is loaded into
    // the same card.
    if (!QyEndProductType->isActive())
        QyEndProductType->open();
    Query->CloseData();
    Query->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = :SALE "
                                 "ORDER BY SELL_DATE,SELL_RECORD_ID"));
    // SELL_RECORD_ID is the primary key of the sale table, so the result is one row or none. An
    // unknown id leaves Query open but empty, which the link handlers test for.
    Query->setParam(QStringLiteral("SALE"), SellRecordID);
    Query->OpenData();
    DS->ActivateDataSource();
    DS->ApplyStateToControls();
}

void TShowClientEndproductNameForm::Button_PayClick()
{
    // Also covers a click before LoadSaleRecord, when Query is not open yet.
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有会员购买的产品记录，不能有产品销售收款记录"));
        return;
    }
    if (!sales::CanBrowsePayments(this))
        return;
    // Disabled after the checks above, so their early returns need not enable it again. It stays
    // off while the dialog is up, which keeps a second click from opening it twice.
    m_ui->Button_Pay->setEnabled(false);
    // The dialog is kept for later clicks and, as a child of the card, is freed with it. Because
    // it is reused, the fields below are all set again on each opening.
    if (!PaymentDialog)
        PaymentDialog = new TSelectClientSellMneyEditForm(this);
    // Turns the field text into a number and back, so the dialog gets the amounts in the form
    // FloatToText writes, whatever the display format of the field.
    auto text = [this](const char *field) {
        return qz::FloatToText(qz::MoneyToFloat(Query->fieldByName(QString::fromLatin1(field))->text()));
    };
    PaymentDialog->ClientID = ClientID;
    PaymentDialog->ClientName = ClientName;
    // The record id comes from the sale row because the card's ClientID is the member number shown
    // to the user, a different column from CLIENT_RECORD_ID.
    PaymentDialog->ClientRecordID = Query->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text();
    PaymentDialog->SellRecordID = Query->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text();
    PaymentDialog->RealMoneyText = text("ENDPRODUCT_REAL_MONEY");
    PaymentDialog->PaidMoneyText = text("ENDPRODUCT_PAY_MONEY");
    PaymentDialog->OweMoneyText = text("ENDPRODUCT_OWE_MONEY");
    PaymentDialog->EmployeePicker = EmployeePicker;
    // Hiding the add button is part of keeping the payments view-only from this card.
    PaymentDialog->button_add->hide();
    PaymentDialog->SaleQuery = Query;
    PaymentDialog->ClientQuery = nullptr;
    // Loaded after the ids are set, so a reused dialog does not load the payments of the sale it
    // showed before.
    PaymentDialog->LoadSalePayments();
    platform::DialogPresenter::current().execDialog(PaymentDialog);
    m_ui->Button_Pay->setEnabled(true);
}

void TShowClientEndproductNameForm::Button_FileClick()
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(sales::kNoSaleForDocuments);
        return;
    }
    m_ui->Button_File->setEnabled(false);
    {
        sales::ShowSaleDocuments(this,
                                 ClientID, ClientName, Query->fieldByName(QStringLiteral("ENDPRODUCT_NAME"))->text(),
                                 Query->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text(),
                                 Rights.Edit);
    }
    m_ui->Button_File->setEnabled(true);
}

void TShowClientEndproductNameForm::Button_AdjunctClick()
{
    // Unlike the other two links this one returns without a message, and it also refuses while the
    // sale is being edited.
    if (!Query->isActive() || Query->isEmpty() || Query->isEditing())
        return;
    m_ui->Button_Adjunct->setEnabled(false);
    {
        // The inner block destroys the dialog, and with it its link to Query as master, before the
        // button is enabled again.
        TSelectEndproductAdjunctForm lines(this);
        // Default rights are passed instead of the card's own, so an edit right given by the
        // caller does not reach the accessory lines.
        lines.Rights = TUserRights{};
        lines.SellRecordID = Query->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text();
        lines.EndproductName = Query->fieldByName(QStringLiteral("ENDPRODUCT_NAME"))->text();
        lines.Query->SetQyMaster(Query);
        lines.OpenSaleAdjuncts();
        platform::DialogPresenter::current().execDialog(&lines);
    }
    m_ui->Button_Adjunct->setEnabled(true);
}

namespace sales {

void ShowSaleCard(QWidget *owner, const QString &clientId, const QString &clientName, const QString &sellRecordId,
                  TSelectEmployeeForm *employeePicker, const TUserRights &rights)
{
    // The card lives on the stack for the length of the modal run, so the employee picker, which
    // it does not own, must outlive this call.
    TShowClientEndproductNameForm card(owner);
    card.ClientID = clientId;
    card.ClientName = clientName;
    card.SellRecordID = sellRecordId;
    card.EmployeePicker = employeePicker;
    card.Rights = rights;
    card.LoadSaleRecord();
    platform::DialogPresenter::current().execDialog(&card);
}

} // namespace sales
