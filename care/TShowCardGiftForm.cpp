/*
 * Shows one member's gifts in a grid with an edit panel for the current row, and lets the user
 * give a gift or take it back. The constructor wires the queries, buttons and panel, FormCreate
 * applies the gift number option, and FormShow reads the member from ClientQuery and opens the
 * list. ClientQuery therefore has to be set before the window is shown. The member key FormShow
 * stores is used again for new rows and for care::GiveCardGift.
 */
#include "care/TShowCardGiftForm.h"

#include "ui_TShowCardGiftForm.h"

#include "care/CardGifts.h"
#include "care/TGiftEditPanel.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZComboEdit.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "core/Guarded.h"
#include "records/KindWindow.h"
#include "records/StatsSupport.h"
#include "shell/options/Options.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace {
const QString kStatus = QStringLiteral("STATUS");
} // namespace

TShowCardGiftForm::TShowCardGiftForm(QWidget *owner)
    : TQZAppPopForm(owner), m_ui(std::make_unique<Ui::TShowCardGiftForm>())
{
    setObjectName(QStringLiteral("ShowCardGiftForm"));
    setWindowTitle(QStringLiteral("会员礼品赠送管理窗口"));
    setMaximumWidth(QWIDGETSIZE_MAX);
    auto *page = new QWidget(Panel3);
    m_ui->setupUi(page);
    Panel3->layout()->setContentsMargins(0, 0, 0, 0);
    Panel3->layout()->addWidget(page);
    LabelClientId = m_ui->LabelClientId;
    LabelClientName = m_ui->LabelClientName;
    GiftPanel = m_ui->GiftPanel;
    QZDBEditId = GiftPanel->QZDBEditId;
    QZDBEditPrice = GiftPanel->QZDBEditPrice;
    QZDBEditMoney = GiftPanel->QZDBEditMoney;
    QZDBComboEditName = GiftPanel->QZDBComboEditName;

    button_Ok->setText(QStringLiteral("审核"));
    button_find->setVisible(false);
    button_find->setEnabled(false);
    DS->Button_Find = nullptr;
    DS->Button_Check = button_Ok;

    UpStatus = new platform::UpdateSql(this);
    UpStatus->setObjectName(QStringLiteral("UpStatus"));
    care::SetupCardGiftStatusSql(UpStatus);
    m_arrays = records::AttachKind(care::CardGiftKind(), {.query = Query, .update = UpdateSQL1, .grid = DBGrid,
                                                          .layoutForm = QStringLiteral("ShowCardGiftForm"),
                                                          .layoutTable = QStringLiteral("SYS_SHOW_CLIENT_GIFT_TABLE")});
    Query->SetActiveStatus(true);
    Query->SetStatusEditValue(care::kGiftNotGiven);
    DBGrid->LayoutUserId = qz::CurrentUserId;

    GiftPanel->Attach(DS, [this] { return Query; });

    // The handler reads m_clientRecordId when a row is inserted, not when it is set up here, so it
    // uses the member FormShow loads later.
    Query->events().afterInsert = [this](platform::DataSet &d) {
        d.fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->setText(m_clientRecordId);
    };
    // Gifts not given yet stand out in green.
    records::ColourRows(
        DBGrid, this,
        [this](int row) {
            // No colour while the query is closed or lacks the column. Otherwise whatever differs
            // from kGiftIsGiven is coloured, not just kGiftNotGiven.
            const platform::Field *status = Query->isActive() ? Query->findField(kStatus) : nullptr;
            return status && Query->rowText(row, status) != care::kGiftIsGiven ? QColor(0x98, 0xFC, 0xE0)
                                                                                : QColor();
        },
        {.text = Qt::black, .selectedText = QColor(0x39, 0xB4, 0x10)});
}

TShowCardGiftForm::~TShowCardGiftForm()
{
    // A destructor is noexcept by default, so an exception leaving it would end the program; a
    // failing close is swallowed instead.
    try {
        Query->CloseData();
    } catch (...) {
    }
}

void TShowCardGiftForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    GroupName = QStringLiteral("会员服务管理");
    ProgramName = QStringLiteral("会员礼品赠送管理");
    GiftPanel->SetAutoGiftId(shell::GetOptionFlag(care::kGiftIdOption));
    Query->SetActiveControl(GiftPanel->FirstEditName());
}

bool TShowCardGiftForm::AutoGiftId() const { return GiftPanel->AutoGiftId(); }

QString TShowCardGiftForm::clientText(const char *field) const
{
    const QString name = QString::fromLatin1(field);
    // A missing, closed or empty member query, or one without the column, gives an empty string,
    // so the window shows blank labels instead of failing.
    if (!ClientQuery || !ClientQuery->isActive() || ClientQuery->isEmpty() || !ClientQuery->HasField(name))
        return QString();
    return ClientQuery->fieldByName(name)->text();
}

void TShowCardGiftForm::FormShow()
{
    TQZAppPopForm::FormShow();
    // Repeated after the base call, so the hidden button ends up disabled whatever state that call
    // leaves it in.
    button_find->setEnabled(false);
    // Depends on the automatic number setting, so FormCreate has to have run SetAutoGiftId before
    // this.
    m_arrays.stamp(care::CardGiftInserts(GiftPanel->AutoGiftId()));
    m_clientRecordId = clientText("CLIENT_RECORD_ID");
    LabelClientId->setText(clientText("CLIENT_ID"));
    LabelClientName->setText(clientText("CLIENT_NAME"));
    Query->CloseData();
    Query->setSql(QStringLiteral(
        "SELECT * FROM QZ_CLIENT_GIFT_TABLE WHERE CLIENT_RECORD_ID = :CLIENT ORDER BY GIFT_DATE,GIFT_ID"));
    // The key is bound after the new SQL text that declares :CLIENT and before the open that runs
    // with it.
    Query->setParam(QStringLiteral("CLIENT"), m_clientRecordId);
    Query->OpenData();
    DS->ActivateDataSource();
    button_Ok->setEnabled(Rights.Verify);
}

void TShowCardGiftForm::button_addClick()
{
    TQZAppPopForm::button_addClick();
    GiftPanel->FocusFirstEdit();
}

void TShowCardGiftForm::button_editClick()
{
    TQZAppPopForm::button_editClick();
    GiftPanel->FocusFirstEdit();
}

void TShowCardGiftForm::button_OkClick()
{
    // Tested here as well as through the button's enabled state, because this public method can be
    // called without a click.
    if (!Rights.Verify)
        return;
    care::GiveCardGift(Query, UpStatus, UpdateSQL1, m_clientRecordId, ClientQuery, false);
}
