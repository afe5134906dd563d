#include "care/TSelectClientGiftShowEditForm.h"

#include "records/MemberOpeners.h"
#include "ui_TSelectClientGiftShowEditForm.h"

#include "care/CardGifts.h"
#include "care/TGiftEditPanel.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "shell/pickers/TSelectClientRegionForm.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {
const QStringList &memberColumns()
{
    static const QStringList columns = {
        QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("CLIENT_ID"),    QStringLiteral("CLIENT_NAME"),
        QStringLiteral("CLIENT_RELATION_NAME"), QStringLiteral("CLIENT_PHONE"), QStringLiteral("CLIENT_ADD"),
        QStringLiteral("CLIENT_REGION_ID")};
    return columns;
}
} // namespace

TSelectClientGiftShowEditForm::TSelectClientGiftShowEditForm(QWidget *owner)
    : TQZBasePopEditShowForm(owner), m_ui(std::make_unique<Ui::TSelectClientGiftShowEditForm>())
{
    setObjectName(QStringLiteral("SelectClientGiftShowEditForm"));
    setWindowTitle(QStringLiteral("会员礼品赠送资料编辑显示窗口"));
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    Panel1->layout()->addWidget(page);
    LabelClientId = m_ui->LabelClientId;
    LabelClientName = m_ui->LabelClientName;
    Panel3 = m_ui->Panel3;
    GiftPanel = m_ui->GiftPanel;
    QZDBEditMoney = GiftPanel->QZDBEditMoney;
    Button_Client = new QPushButton(QStringLiteral("会员资料"), Panel2);
    Button_Client->setObjectName(QStringLiteral("Button_Client"));
    Button_Client->setAutoDefault(false); // Enter in a field must not open the member windows
    Panel2->layout()->addWidget(Button_Client);
    button_Ok->setText(QStringLiteral("审核[F3]"));
    Button_Print->setVisible(false);

    GiftPanel->Attach(DS, [this] { return GiftQuery.data(); });
    connect(Button_Client, &QPushButton::clicked, this,
            [this] { qz::guarded(this, [this] { Button_ClientClick(); }); });
    DS->OnStateChange = [this](TQZDataSource &) { stateChanged(); };
}

TSelectClientGiftShowEditForm::~TSelectClientGiftShowEditForm() = default;

QString TSelectClientGiftShowEditForm::rowText(const char *column) const
{
    if (!GiftQuery || !GiftQuery->isActive() || (GiftQuery->isEmpty() && !GiftQuery->isEditing()))
        return {};
    platform::Field *f = GiftQuery->findField(QLatin1String(column));
    return f ? f->text() : QString();
}

bool TSelectClientGiftShowEditForm::editing() const
{
    return GiftQuery && GiftQuery->isActive() && GiftQuery->isEditing();
}

void TSelectClientGiftShowEditForm::ShowStatusPanel()
{
    const QString status = rowText("STATUS");
    Panel3->setText(status);
    QPalette p = Panel3->palette();
    p.setColor(QPalette::Window, status == care::kGiftNotGiven ? QColor(Qt::red) : palette().color(QPalette::Button));
    Panel3->setPalette(p);
}

void TSelectClientGiftShowEditForm::refreshRow()
{
    LabelClientId->setText(rowText("CLIENT_ID"));
    LabelClientName->setText(rowText("CLIENT_NAME"));
    ShowStatusPanel();
}

void TSelectClientGiftShowEditForm::stateChanged()
{
    ShowStatusPanel();
    Button_Client->setText(editing() ? QStringLiteral("会员选择") : QStringLiteral("会员资料"));
    button_Ok->setEnabled(!editing() && Rights.Verify);
}

void TSelectClientGiftShowEditForm::FormShow()
{
    EditDataSet = GiftQuery;
    TQZBasePopEditShowForm::FormShow();
    Button_Print->setVisible(false);
    GiftPanel->SetAutoGiftId(AutoGiftId);
    refreshRow();
    stateChanged();
}

void TSelectClientGiftShowEditForm::Button_addClick()
{
    if (!GiftQuery || !GiftQuery->GetActive())
        throw platform::Abort();
    // A new gift starts for the member of the row that was current.
    QStringList member;
    for (const QString &c : memberColumns())
        member << rowText(c.toLatin1().constData());
    TQZBasePopEditShowForm::Button_addClick();
    for (int i = 0; i < memberColumns().size(); ++i)
        if (platform::Field *f = GiftQuery->findField(memberColumns()[i]))
            f->setText(member[i]);
    refreshRow();
    GiftPanel->FocusFirstEdit();
}

void TSelectClientGiftShowEditForm::button_editClick()
{
    TQZBasePopEditShowForm::button_editClick();
    GiftPanel->FocusFirstEdit();
}

void TSelectClientGiftShowEditForm::button_saveClick()
{
    if (editing()) {
        if (GiftPanel->QZDBEditId->text().trimmed().isEmpty() && rowText("GIFT_ID").isEmpty()) {
            qz::ShowWarningMessage(QStringLiteral("必须输入") + QStringLiteral("赠送编号"));
            GiftPanel->QZDBEditId->setFocus();
            return;
        }
        if (GiftPanel->QZDBComboEditDate->text().trimmed().isEmpty() && rowText("GIFT_DATE").isEmpty()) {
            qz::ShowWarningMessage(QStringLiteral("必须输入") + QStringLiteral("赠送日期"));
            GiftPanel->QZDBComboEditDate->setFocus();
            return;
        }
        if (rowText("CLIENT_ID").isEmpty()) {
            qz::ShowWarningMessage(QStringLiteral("必须选择一个会员"));
            return;
        }
    }
    TQZBasePopEditShowForm::button_saveClick();
}

void TSelectClientGiftShowEditForm::button_deleteClick()
{
    TQZBasePopEditShowForm::button_deleteClick();
    refreshRow();
}

void TSelectClientGiftShowEditForm::button_cancelClick()
{
    TQZBasePopEditShowForm::button_cancelClick();
    refreshRow();
}

void TSelectClientGiftShowEditForm::button1_firstClick()
{
    TQZBasePopEditShowForm::button1_firstClick();
    refreshRow();
}

void TSelectClientGiftShowEditForm::button1_priorClick()
{
    TQZBasePopEditShowForm::button1_priorClick();
    refreshRow();
}

void TSelectClientGiftShowEditForm::button1_nextClick()
{
    TQZBasePopEditShowForm::button1_nextClick();
    refreshRow();
}

void TSelectClientGiftShowEditForm::button1_lastClick()
{
    TQZBasePopEditShowForm::button1_lastClick();
    refreshRow();
}

void TSelectClientGiftShowEditForm::button_OkClick()
{
    if (!GiftQuery || !GiftQuery->isActive() || GiftQuery->isEmpty() || editing())
        return;
    care::GiveCardGift(GiftQuery, StatusUpdateObject, NormalUpdateObject, QString(), nullptr, true, true);
    ShowStatusPanel();
}

void TSelectClientGiftShowEditForm::Button_ClientClick()
{
    if (!GiftQuery || !GiftQuery->isActive())
        return;
    Button_Client->setEnabled(false);
    const auto enable = qScopeGuard([this] { Button_Client->setEnabled(true); });
    if (ClientFieldQuery && !ClientFieldQuery->isActive())
        ClientFieldQuery->open();
    if (!editing()) {
        if (GiftQuery->isEmpty()) {
            qz::ShowWarningMessage(QStringLiteral("没有会员礼品赠送记录"));
            return;
        }
        records::ShowMemberCard(this, rowText("CLIENT_RECORD_ID"), ClientFieldQuery);
        return;
    }
    records::MemberValues member;
    const auto &pick = records::memberOpeners().pick;
    if (!pick || !pick(this, ClientFieldQuery, RegionLookupQuery, RegionPicker, member))
        return;
    // The picked member's values come in the order of memberColumns().
    for (int i = 0; i < memberColumns().size() && i < member.size(); ++i) {
        platform::Field *to = GiftQuery->findField(memberColumns()[i]);
        if (to && to->kind() == platform::FieldKind::Data)
            to->setText(member[i]);
    }
    refreshRow();
}
