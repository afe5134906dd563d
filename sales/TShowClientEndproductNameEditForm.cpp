#include "sales/TShowClientEndproductNameEditForm.h"

#include "records/MemberOpeners.h"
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
#include "core/Guarded.h"
#include "shell/pickers/TSelectClientRegionForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

TShowClientEndproductNameEditForm::TShowClientEndproductNameEditForm(QWidget *owner)
    : TQZBasePopEditShowForm(owner), m_ui(std::make_unique<Ui::TShowClientEndproductNameEditForm>())
{
    setObjectName(QStringLiteral("ShowClientEndproductNameEditForm"));
    setWindowTitle(QStringLiteral("会员购买产品资料录入编辑窗口"));
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    Panel1->layout()->addWidget(page);
    LabelIdCaption = m_ui->LabelIdCaption;
    LabelNameCaption = m_ui->LabelNameCaption;
    LabelClientID = m_ui->LabelClientID;
    LabelClientName = m_ui->LabelClientName;
    Panel3 = m_ui->Panel3;
    Panel = new TSaleEditPanel(m_ui->PanelSlot);
    m_ui->PanelSlot->layout()->addWidget(Panel);
    Panel->UseDialogLinkCaptions();
    Button_Client = new QPushButton(QStringLiteral("购买产品会员资料"), Panel->LinkPanel);
    Button_Client->setObjectName(QStringLiteral("Button_Client"));
    Panel->LinkPanel->layout()->addWidget(Button_Client);

    button_Ok->setText(QStringLiteral("审核[F3]"));
    Button_Print->setVisible(false);
    connect(Button_Client, &QPushButton::clicked, this,
            [this] { qz::guarded(this, [this] { Button_ClientClick(); }); });
    DS->OnStateChange = [this](TQZDataSource &) { stateChanged(); };
}

TShowClientEndproductNameEditForm::~TShowClientEndproductNameEditForm() = default;

const QStringList &TShowClientEndproductNameEditForm::MemberColumns()
{
    static const QStringList columns = {
        QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("CLIENT_ID"),    QStringLiteral("CLIENT_NAME"),
        QStringLiteral("CLIENT_RELATION_NAME"), QStringLiteral("CLIENT_PHONE"), QStringLiteral("CLIENT_ADD"),
        QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_REGION_NAME")};
    return columns;
}

QString TShowClientEndproductNameEditForm::rowText(const char *column) const
{
    if (!SaleDataSet || !SaleDataSet->isActive() || SaleDataSet->isEmpty())
        return {};
    platform::Field *f = SaleDataSet->findField(QLatin1String(column));
    return f ? f->text() : QString();
}

void TShowClientEndproductNameEditForm::refreshHeader()
{
    LabelClientID->setText(rowText("CLIENT_ID"));
    LabelClientName->setText(rowText("CLIENT_NAME"));
}

void TShowClientEndproductNameEditForm::ShowStatusPanel()
{
    const QString status = rowText("STATUS");
    Panel3->setText(status);
    QPalette p = Panel3->palette();
    p.setColor(QPalette::Window, status == sales::kUnverified ? QColor(Qt::red) : palette().color(QPalette::Button));
    Panel3->setPalette(p);
}

void TShowClientEndproductNameEditForm::stateChanged()
{
    ShowStatusPanel();
    const bool editing = SaleDataSet && SaleDataSet->isActive() && SaleDataSet->isEditing();
    Button_Client->setText(editing ? QStringLiteral("购买产品会员选择") : QStringLiteral("购买产品会员资料"));
    Panel->Rights = Rights;
    Panel->AdjunctRights = Rights;
    Panel->EmployeePicker = EmployeePicker;
    Panel->EndproductTypePicker = EndproductTypePicker;
    Panel->stateChanged();
    button_Ok->setEnabled(!editing && Rights.Verify);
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
    TQZBasePopEditShowForm::FormShow();
    LabelIdCaption->setText(qz::ClientIdCaption);
    LabelNameCaption->setText(qz::ClientNameCaption);
    refreshHeader();
    if (!qz::SaleWithAdjuncts)
        Panel->ButtonAdjunct->setVisible(false);
    if (AddOnShow) {
        const auto clear = qScopeGuard([this] { AddOnShow = false; });
        Button_addClick();
    }
    stateChanged();
}

void TShowClientEndproductNameEditForm::Button_addClick()
{
    if (!SaleDataSet || !SaleDataSet->GetActive())
        throw platform::Abort();
    // A new sale is for the preset member, else for the member of the current row.
    QStringList member = PresetClient;
    if (!AddOnShow) {
        member.clear();
        for (const QString &c : MemberColumns())
            member << rowText(c.toLatin1().constData());
    }
    // The manager's query brings its own insert values ("S" ids).
    TQZBasePopEditShowForm::Button_addClick();
    const QStringList &columns = MemberColumns();
    for (int i = 0; i < columns.size() && i < member.size(); ++i) {
        platform::Field *f = SaleDataSet->findField(columns[i]);
        if (f && f->kind() == platform::FieldKind::Data)
            f->setText(member[i]);
    }
    refreshHeader();
    stateChanged();
}

void TShowClientEndproductNameEditForm::button_saveClick()
{
    if (SaleDataSet && SaleDataSet->isEditing() && rowText("CLIENT_ID").isEmpty() &&
        SaleDataSet->fieldByName(QStringLiteral("CLIENT_ID"))->text().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个会员"));
        return;
    }
    TQZBasePopEditShowForm::button_saveClick();
}

void TShowClientEndproductNameEditForm::button_deleteClick()
{
    TSaleEditPanel::DeleteSale(SaleDataSet);
    refreshHeader();
    ShowStatusPanel();
}

void TShowClientEndproductNameEditForm::button_cancelClick()
{
    TQZBasePopEditShowForm::button_cancelClick();
    refreshHeader();
    ShowStatusPanel();
}

void TShowClientEndproductNameEditForm::button1_firstClick()
{
    TQZBasePopEditShowForm::button1_firstClick();
    refreshHeader();
    ShowStatusPanel();
}

void TShowClientEndproductNameEditForm::button1_priorClick()
{
    TQZBasePopEditShowForm::button1_priorClick();
    refreshHeader();
    ShowStatusPanel();
}

void TShowClientEndproductNameEditForm::button1_nextClick()
{
    TQZBasePopEditShowForm::button1_nextClick();
    refreshHeader();
    ShowStatusPanel();
}

void TShowClientEndproductNameEditForm::button1_lastClick()
{
    TQZBasePopEditShowForm::button1_lastClick();
    refreshHeader();
    ShowStatusPanel();
}

void TShowClientEndproductNameEditForm::button_OkClick()
{
    if (!Rights.Verify || !SaleDataSet || !SaleDataSet->isActive() || SaleDataSet->isEmpty() ||
        SaleDataSet->isEditing())
        return;
    sales::VerifySale(SaleDataSet, StatusUpdateSQL, FullUpdateSQL);
    ShowStatusPanel();
}

void TShowClientEndproductNameEditForm::Button_ClientClick()
{
    if (!SaleDataSet || !SaleDataSet->isActive())
        return;
    Button_Client->setEnabled(false);
    const auto enable = qScopeGuard([this] { Button_Client->setEnabled(true); });
    if (ClientFieldQuery && !ClientFieldQuery->isActive())
        ClientFieldQuery->open();
    if (!SaleDataSet->isEditing()) {
        if (SaleDataSet->isEmpty()) {
            qz::ShowWarningMessage(QStringLiteral("没有没有会员购买产品记录"));
            return;
        }
        records::ShowMemberCard(this, rowText("CLIENT_RECORD_ID"), ClientFieldQuery);
        return;
    }
    records::MemberValues member;
    const auto &pick = records::memberOpeners().pick;
    if (!pick || !pick(this, ClientFieldQuery, RegionLookupQuery, RegionPicker, member))
        return;
    const QStringList &columns = MemberColumns();
    for (int i = 0; i < columns.size() && i < member.size(); ++i) {
        platform::Field *to = SaleDataSet->findField(columns[i]);
        if (to && to->kind() == platform::FieldKind::Data)
            to->setText(member[i]);
    }
    LabelClientID->setText(SaleDataSet->fieldByName(QStringLiteral("CLIENT_ID"))->text());
    LabelClientName->setText(SaleDataSet->fieldByName(QStringLiteral("CLIENT_NAME"))->text());
}
