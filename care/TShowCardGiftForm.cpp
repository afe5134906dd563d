#include "care/TShowCardGiftForm.h"

#include "ui_TShowCardGiftForm.h"

#include "care/CardGifts.h"
#include "care/TSelectGiftNameForm.h"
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
    Label1 = m_ui->Label1;
    QZDBEditId = m_ui->QZDBEditId;
    QZDBEditPrice = m_ui->QZDBEditPrice;
    QZDBEditNumber = m_ui->QZDBEditNumber;
    QZDBEditMoney = m_ui->QZDBEditMoney;
    QZDBEditIntegral = m_ui->QZDBEditIntegral;
    QZDBEditNote = m_ui->QZDBEditNote;
    QZDBComboEditDate = m_ui->QZDBComboEditDate;
    QZDBComboEditName = m_ui->QZDBComboEditName;
    for (qz::TQZDBEdit *e : {QZDBEditId, QZDBEditPrice, QZDBEditNumber, QZDBEditMoney, QZDBEditIntegral})
        e->setEditType(qz::etFloat);
    QZDBComboEditDate->setEditType(qz::etDate);

    button_Ok->setText(QStringLiteral("审核"));
    button_find->setVisible(false);
    button_find->setEnabled(false);
    DS->Button_Find = nullptr;
    DS->Button_Check = button_Ok;

    UpStatus = new platform::UpdateSql(this);
    UpStatus->setObjectName(QStringLiteral("UpStatus"));
    care::setupCardGiftStatusSql(UpStatus);
    care::setupCardGiftUpdateSql(UpdateSQL1);

    Query->SetTableName(care::kGiftTable);
    Query->SetActiveStatus(true);
    Query->SetStatusEditValue(care::kGiftNotGiven);
    m_fields = care::cardGiftFields();
    m_checks = care::cardGiftChecks();
    m_inserts = qz::newInsertDataArray();
    m_edits = qz::newEditDataArray();
    Query->SetFieldsData(m_fields);
    Query->SetCheckData(m_checks);
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);
    DBGrid->SetGridFieldsData(m_fields);
    DBGrid->LayoutFormName = QStringLiteral("ShowCardGiftForm");
    DBGrid->LayoutTableName = QStringLiteral("SYS_SHOW_CLIENT_GIFT_TABLE");
    DBGrid->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid->LayoutKeepsOrder = true;
    DBGrid->LayoutUserId = qz::CurrentUserId;

    const std::pair<QWidget *, const char *> binds[] = {
        {QZDBEditId, "GIFT_ID"},         {QZDBComboEditDate, "GIFT_DATE"}, {QZDBComboEditName, "GIFT_NAME"},
        {QZDBEditPrice, "GIFT_PRICE"},   {QZDBEditNumber, "GIFT_NUMBER"},  {QZDBEditMoney, "GIFT_MONEY"},
        {QZDBEditIntegral, "GIFT_INTEGRAL"}, {QZDBEditNote, "NOTE"}};
    for (const auto &[w, field] : binds) {
        if (auto *e = qobject_cast<qz::TQZDBEdit *>(w)) {
            e->setDataSource(DS);
            e->setDataField(QString::fromLatin1(field));
            e->setColorOnFocus(qz::DefaultFocusColor);
        } else if (auto *c = qobject_cast<qz::TQZDBComboEdit *>(w)) {
            c->setDataSource(DS);
            c->setDataField(QString::fromLatin1(field));
        }
    }
    // Which of number and value the operator is typing in decides the money rule.
    QZDBEditNumber->installEventFilter(this);
    QZDBEditMoney->installEventFilter(this);
    connect(QZDBEditPrice, &QLineEdit::textChanged, this, [this] { qz::guarded(this, [this] { priceChanged(); }); });
    connect(QZDBEditNumber, &QLineEdit::textChanged, this,
            [this] { qz::guarded(this, [this] { numberChanged(); }); });
    connect(QZDBEditMoney, &QLineEdit::textChanged, this, [this] { qz::guarded(this, [this] { valueChanged(); }); });
    connect(QZDBComboEditDate, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { dateButtonClick(); }); });
    QZDBComboEditDate->OnSelect = [this](bool &keep) { dateSelect(keep); };
    connect(QZDBComboEditName, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { nameButtonClick(); }); });
    QZDBComboEditName->OnSelect = [this](bool &keep) { nameSelect(keep); };

    Query->events().afterInsert = [this](platform::DataSet &d) {
        d.fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->setText(m_clientRecordId);
    };
    // Gifts not given yet stand out in green.
    DBGrid->OnApplyCellAttr = [this](QObject *, platform::Field *, platform::DataGrid::Cell &cell) {
        if (cell.row < 0 || !Query->isActive())
            return;
        const platform::Field *status = Query->findField(kStatus);
        if (!status || Query->rowText(cell.row, status) == care::kGiftIsGiven)
            return;
        if (cell.selected) {
            cell.foreground = QColor(0x39, 0xB4, 0x10);
        } else {
            cell.background = QColor(0x98, 0xFC, 0xE0);
            cell.foreground = Qt::black;
        }
    };
}

TShowCardGiftForm::~TShowCardGiftForm()
{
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
    m_autoId = shell::GetOptionFlag(care::kGiftIdOption);
    if (m_autoId) {
        // The system numbers the gifts: the number is shown, not typed.
        QPalette blue = Label1->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        blue.setColor(QPalette::Text, Qt::blue);
        Label1->setPalette(blue);
        QZDBEditId->setPalette(blue);
        QZDBEditId->setReadOnly(true);
        QZDBEditId->setFocusPolicy(Qt::ClickFocus);
        Query->SetActiveControl(QStringLiteral("QZDBComboEditDate"));
    } else {
        Query->SetActiveControl(QStringLiteral("QZDBEditId"));
    }
}

QString TShowCardGiftForm::clientText(const char *field) const
{
    const QString name = QString::fromLatin1(field);
    if (!ClientQuery || !ClientQuery->isActive() || ClientQuery->isEmpty() || !ClientQuery->HasField(name))
        return QString();
    return ClientQuery->fieldByName(name)->text();
}

void TShowCardGiftForm::FormShow()
{
    TQZAppPopForm::FormShow();
    button_find->setEnabled(false);
    care::fillCardGiftInserts(*m_inserts, m_autoId);
    care::fillCardGiftEdits(*m_edits);
    m_clientRecordId = clientText("CLIENT_RECORD_ID");
    LabelClientId->setText(clientText("CLIENT_ID"));
    LabelClientName->setText(clientText("CLIENT_NAME"));
    Query->CloseData();
    Query->setSql(QStringLiteral(
        "SELECT * FROM QZ_CLIENT_GIFT_TABLE WHERE CLIENT_RECORD_ID = :CLIENT ORDER BY GIFT_DATE,GIFT_ID"));
    Query->setParam(QStringLiteral("CLIENT"), m_clientRecordId);
    Query->OpenData();
    DS->ActivateDataSource();
    button_Ok->setEnabled(Rights.Verify);
}

void TShowCardGiftForm::focusFirstEdit()
{
    if (m_autoId)
        QZDBComboEditDate->setFocus();
    else
        QZDBEditId->setFocus();
}

void TShowCardGiftForm::button_addClick()
{
    TQZAppPopForm::button_addClick();
    focusFirstEdit();
}

void TShowCardGiftForm::button_editClick()
{
    TQZAppPopForm::button_editClick();
    focusFirstEdit();
}

void TShowCardGiftForm::button_OkClick()
{
    if (!Rights.Verify)
        return;
    care::GiveCardGift(Query, UpStatus, UpdateSQL1, m_clientRecordId, ClientQuery, false);
}

bool TShowCardGiftForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == QZDBEditNumber) {
            m_numberFocused = true;
            m_valueFocused = false;
        } else if (watched == QZDBEditMoney) {
            m_valueFocused = true;
            m_numberFocused = false;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == QZDBEditNumber)
            m_numberFocused = false;
        else if (watched == QZDBEditMoney)
            m_valueFocused = false;
    }
    return TQZAppPopForm::eventFilter(watched, event);
}

void TShowCardGiftForm::priceChanged()
{
    // A price worked out from a typed value must not overwrite that value.
    if (!Query->isActive() || !Query->isEditing() || m_valueFocused)
        return;
    Query->fieldByName(QStringLiteral("GIFT_MONEY"))
        ->setText(care::giftValueText(QZDBEditPrice->text(), QZDBEditNumber->text()));
}

void TShowCardGiftForm::numberChanged()
{
    if (!Query->isActive() || !Query->isEditing() || !m_numberFocused)
        return;
    Query->fieldByName(QStringLiteral("GIFT_MONEY"))
        ->setText(care::giftValueText(QZDBEditPrice->text(), QZDBEditNumber->text()));
}

void TShowCardGiftForm::valueChanged()
{
    if (!Query->isActive() || !Query->isEditing() || !m_valueFocused)
        return;
    const QString price = care::giftPriceText(QZDBEditMoney->text(), QZDBEditNumber->text());
    platform::Field *f = Query->fieldByName(QStringLiteral("GIFT_PRICE"));
    if (price.isEmpty())
        f->clear();
    else
        f->setText(price);
}

void TShowCardGiftForm::dateButtonClick()
{
    if (!Query->isActive() || !Query->isEditing())
        return;
    const QString date = qz::PickDate(QZDBComboEditDate->text(), qz::ServerDate);
    if (!date.isEmpty())
        Query->fieldByName(QStringLiteral("GIFT_DATE"))->setText(date);
    QZDBComboEditDate->setFocus();
}

void TShowCardGiftForm::dateSelect(bool &keepFocus)
{
    if (!Query->isActive() || !Query->isEditing())
        return;
    const QString date = qz::PickDate(QZDBComboEditDate->text(), qz::ServerDate);
    if (date.isEmpty()) {
        keepFocus = true;
        return;
    }
    Query->fieldByName(QStringLiteral("GIFT_DATE"))->setText(date);
}

void TShowCardGiftForm::nameButtonClick()
{
    care::PickGiftFromCatalogue(Query, QZDBComboEditName, QZDBEditPrice, true, this);
}

void TShowCardGiftForm::nameSelect(bool &keepFocus)
{
    if (care::PickGiftFromCatalogue(Query, QZDBComboEditName, QZDBEditPrice, false, this))
        keepFocus = true; // the pick has put the focus on the price
}
