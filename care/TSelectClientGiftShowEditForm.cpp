/*
 * Adds, edits and gives single gifts in a query that belongs to the caller. The base dialog does
 * the record work and GiftPanel holds the input controls; this class checks the required entries
 * before saving, carries the member over to a new gift and leaves the status change to
 * care::GiveCardGift. GiftQuery, both update objects and AutoGiftId must be set before the window
 * is shown, since FormShow passes the query and the numbering on.
 */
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

TSelectClientGiftShowEditForm::TSelectClientGiftShowEditForm(QWidget *owner)
    : TQZMemberRecordDialog(owner), m_ui(std::make_unique<Ui::TSelectClientGiftShowEditForm>())
{
    setObjectName(QStringLiteral("SelectClientGiftShowEditForm"));
    setWindowTitle(QStringLiteral("会员礼品赠送资料编辑显示窗口"));
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    hostPage(page);
    LabelClientId = m_ui->LabelClientId;
    LabelClientName = m_ui->LabelClientName;
    Panel3 = m_ui->Panel3;
    useHeader({.id = LabelClientId, .name = LabelClientName, .status = Panel3, .redStatus = care::kGiftNotGiven,
               .browseCaption = "会员资料", .editCaption = "会员选择", .emptyMessage = "没有会员礼品赠送记录",
               .blankOnEmptyList = false});
    GiftPanel = m_ui->GiftPanel;
    QZDBEditMoney = GiftPanel->QZDBEditMoney;
    Button_Client = addClientButton(Panel2);
    Button_Client->setAutoDefault(false); // Enter in a field must not open the member windows
    button_Ok->setText(QStringLiteral("审核[F3]"));
    Button_Print->setVisible(false);

    GiftPanel->Attach(DS, [this] { return GiftQuery.data(); });
    DS->OnStateChange = [this](TQZDataSource &) { stateChanged(); };
}

TSelectClientGiftShowEditForm::~TSelectClientGiftShowEditForm() = default;

void TSelectClientGiftShowEditForm::stateChanged() { showState(); }

void TSelectClientGiftShowEditForm::FormShow()
{
    // Set before the base class is called, so that its FormShow already finds the data set.
    EditDataSet = GiftQuery;
    TQZMemberRecordDialog::FormShow();
    Button_Print->setVisible(false);
    GiftPanel->SetAutoGiftId(AutoGiftId);
    refreshRow();
    stateChanged();
}

void TSelectClientGiftShowEditForm::Button_addClick()
{
    // Abort leaves by exception instead of returning, so a caller does not carry on as if a gift
    // had been added.
    if (!GiftQuery || !GiftQuery->GetActive())
        throw platform::Abort();
    // A new gift starts for the member of the row that was current.
    const QStringList member = memberValues();
    // The member was read beforehand because from here on the current row is the new one. Its
    // values are written back before the focus goes to the first edit.
    TQZMemberRecordDialog::Button_addClick();
    setMemberValues(member);
    refreshRow();
    GiftPanel->FocusFirstEdit();
}

void TSelectClientGiftShowEditForm::button_editClick()
{
    TQZMemberRecordDialog::button_editClick();
    GiftPanel->FocusFirstEdit();
}

void TSelectClientGiftShowEditForm::button_saveClick()
{
    if (editing()) {
        // An entry is missing only when both the control and the row are empty. A number typed but
        // not yet written to the row passes, and so does one the row holds while the control is
        // blank. The date below follows the same rule.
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
        // The member is checked in the row alone, as it is chosen with a button and not typed; so
        // no field gets the focus.
        if (rowText("CLIENT_ID").isEmpty()) {
            qz::ShowWarningMessage(QStringLiteral("必须选择一个会员"));
            return;
        }
    }
    TQZMemberRecordDialog::button_saveClick();
}

void TSelectClientGiftShowEditForm::button_deleteClick()
{
    TQZMemberRecordDialog::button_deleteClick();
    // The row on display may be gone after the delete, so the display is brought up to date.
    refreshRow();
}

void TSelectClientGiftShowEditForm::button_OkClick()
{
    // The status changes only on an existing row that is not being edited; otherwise the click is
    // ignored.
    if (!GiftQuery || !GiftQuery->isActive() || GiftQuery->isEmpty() || editing())
        return;
    care::GiveCardGift(GiftQuery, StatusUpdateObject, NormalUpdateObject, QString(), nullptr, true, true);
    // Comes after the change, so that the panel is drawn from the new status.
    ShowStatusPanel();
}
