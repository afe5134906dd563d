/*
 * Binds the edits of one gift record and keeps price, number and value in step while the operator
 * types. Attach supplies the data source and a function that returns the gift query; until then
 * the handlers find no record and write nothing. Each text change passes through a rule that
 * checks for an edited record, for the focused field and for a rule already writing. Dates and
 * names picked from a window go into the record's fields, not into the edits.
 */
#include "care/TGiftEditPanel.h"

#include "ui_TGiftEditPanel.h"

#include "care/CardGifts.h"
#include "care/TSelectGiftNameForm.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"

#include <QEvent>
#include <QLabel>
#include <QScopeGuard>

TGiftEditPanel::TGiftEditPanel(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::TGiftEditPanel>())
{
    m_ui->setupUi(this);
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
    for (qz::TQZDBEdit *e : {QZDBEditId, QZDBEditPrice, QZDBEditNumber, QZDBEditMoney, QZDBEditIntegral, QZDBEditNote})
        e->setColorOnFocus(qz::DefaultFocusColor);

    // Which of number and value the operator is typing in decides the money rule.
    QZDBEditNumber->installEventFilter(this);
    QZDBEditMoney->installEventFilter(this);
    // Builds a slot from a member function. The handler is captured by value because the slot
    // outlives this constructor, and window() is asked at call time because the panel may be
    // placed into its dialog later.
    auto guarded = [this](void (TGiftEditPanel::*handler)()) {
        return [this, handler] { qz::guarded(window(), [&] { (this->*handler)(); }); };
    };
    connect(QZDBEditPrice, &QLineEdit::textChanged, this, guarded(&TGiftEditPanel::PriceChanged));
    connect(QZDBEditNumber, &QLineEdit::textChanged, this, guarded(&TGiftEditPanel::NumberChanged));
    connect(QZDBEditMoney, &QLineEdit::textChanged, this, guarded(&TGiftEditPanel::ValueChanged));
    connect(QZDBComboEditDate, &qz::TQZDBComboEdit::buttonClicked, this, guarded(&TGiftEditPanel::DateButtonClick));
    connect(QZDBComboEditName, &qz::TQZDBComboEdit::buttonClicked, this, guarded(&TGiftEditPanel::NameButtonClick));
    QZDBComboEditDate->OnSelect = [this](bool &keep) { DateSelect(keep); };
    QZDBComboEditName->OnSelect = [this](bool &keep) { NameSelect(keep); };
}

TGiftEditPanel::~TGiftEditPanel() = default;

void TGiftEditPanel::Attach(TQZDataSource *ds, std::function<TQZQuery *()> gift)
{
    // The query is asked for at each use and not stored, so the panel follows whatever the
    // function returns at that moment.
    m_gift = std::move(gift);
    const std::pair<qz::TQZDBEdit *, const char *> edits[] = {
        {QZDBEditId, "GIFT_ID"},         {QZDBEditPrice, "GIFT_PRICE"},       {QZDBEditNumber, "GIFT_NUMBER"},
        {QZDBEditMoney, "GIFT_MONEY"},   {QZDBEditIntegral, "GIFT_INTEGRAL"}, {QZDBEditNote, "NOTE"}};
    for (const auto &[edit, field] : edits) {
        edit->setDataSource(ds);
        edit->setDataField(QLatin1String(field));
    }
    // The combo edits are of another class than the plain edits, so they cannot share the list
    // above.
    for (const auto &[edit, field] : {std::pair{QZDBComboEditDate, "GIFT_DATE"}, std::pair{QZDBComboEditName, "GIFT_NAME"}}) {
        edit->setDataSource(ds);
        edit->setDataField(QLatin1String(field));
    }
}

void TGiftEditPanel::SetAutoGiftId(bool on)
{
    m_autoId = on;
    if (!on)
        return;
    // The system numbers the gifts: the number is shown, not typed.
    QPalette blue = Label1->palette();
    // The label draws with WindowText and the edit with Text; setting both lets one palette serve
    // the two.
    blue.setColor(QPalette::WindowText, Qt::blue);
    blue.setColor(QPalette::Text, Qt::blue);
    Label1->setPalette(blue);
    QZDBEditId->setPalette(blue);
    QZDBEditId->setReadOnly(true);
    // Takes the edit out of the tab order, while a click can still focus it to copy the number.
    QZDBEditId->setFocusPolicy(Qt::ClickFocus);
}

QString TGiftEditPanel::FirstEditName() const
{
    // Must name the same edit that FocusFirstEdit focuses; change the two together.
    return m_autoId ? QStringLiteral("QZDBComboEditDate") : QStringLiteral("QZDBEditId");
}

void TGiftEditPanel::FocusFirstEdit()
{
    if (m_autoId)
        QZDBComboEditDate->setFocus();
    else
        QZDBEditId->setFocus();
}

TQZQuery *TGiftEditPanel::gift() const { return m_gift ? m_gift() : nullptr; }

// The rules depend on this test: the edits' texts also change when another row is shown, and
// merely browsing must not write to the record.
bool TGiftEditPanel::editing() const
{
    TQZQuery *g = gift();
    return g && g->isActive() && g->isEditing();
}

bool TGiftEditPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering one of the two edits also drops the other's flag, so at most one is set.
    // Focus elsewhere leaves both off, and then a number change writes nothing while a price
    // change still rewrites the value. The event is passed on, so the edits behave as usual.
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
    return QWidget::eventFilter(watched, event);
}

// A value a rule writes runs no rule of its own: a typed value is not
// overwritten by the price worked out from it (100 over 3 stays 100, price 33.33).
void TGiftEditPanel::writeValue(bool skip)
{
    if (!editing() || m_ruleWriting || skip)
        return;
    // Set before the write, because the new text in the bound edit fires textChanged again. With
    // price 10 and 3 typed as the number, the value becomes 30; ValueChanged then sees the flag
    // and stops. The guard clears the flag even when the write throws.
    m_ruleWriting = true;
    const auto done = qScopeGuard([this] { m_ruleWriting = false; });
    gift()->fieldByName(QStringLiteral("GIFT_MONEY"))
        ->setText(care::GiftValueText(QZDBEditPrice->text(), QZDBEditNumber->text()));
}

// The price rewrites the value unless the value is being typed; the number
// only while it is being typed itself.
void TGiftEditPanel::PriceChanged() { writeValue(m_valueFocused); }

void TGiftEditPanel::NumberChanged() { writeValue(!m_numberFocused); }

void TGiftEditPanel::ValueChanged()
{
    // Only a value being typed works back to the price. With number 3, typing 100 gives the price
    // 33.33, and the PriceChanged that follows stops at the flag, so the 100 stays.
    if (!editing() || m_ruleWriting || !m_valueFocused)
        return;
    m_ruleWriting = true;
    const auto done = qScopeGuard([this] { m_ruleWriting = false; });
    const QString price = care::GiftPriceText(QZDBEditMoney->text(), QZDBEditNumber->text());
    platform::Field *f = gift()->fieldByName(QStringLiteral("GIFT_PRICE"));
    // When no price can be worked out, the field is cleared, so the old price does not stay beside
    // the new value.
    if (price.isEmpty())
        f->clear();
    else
        f->setText(price);
}

void TGiftEditPanel::DateButtonClick()
{
    if (!editing())
        return;
    const QString date = qz::PickDate(QZDBComboEditDate->text(), qz::ServerDate);
    // An empty date means nothing was picked. Editing is tested again because the record may have
    // left edit mode while the picker was open.
    if (!date.isEmpty() && editing())
        gift()->fieldByName(QStringLiteral("GIFT_DATE"))->setText(date);
    QZDBComboEditDate->setFocus();
}

void TGiftEditPanel::DateSelect(bool &keepFocus)
{
    if (!editing())
        return;
    const QString date = qz::PickDate(QZDBComboEditDate->text(), qz::ServerDate);
    // Without a pick the focus stays on the date; after one, keepFocus is left as the caller set
    // it. The button handler instead focuses the edit itself in both cases.
    if (date.isEmpty() || !editing()) {
        keepFocus = true;
        return;
    }
    gift()->fieldByName(QStringLiteral("GIFT_DATE"))->setText(date);
}

void TGiftEditPanel::NameButtonClick()
{
    // The result is not needed here, as a button click has no keepFocus to report back, unlike
    // NameSelect.
    care::PickGiftFromCatalogue(gift(), QZDBComboEditName, QZDBEditPrice, true, window());
}

void TGiftEditPanel::NameSelect(bool &keepFocus)
{
    if (care::PickGiftFromCatalogue(gift(), QZDBComboEditName, QZDBEditPrice, false, window()))
        keepFocus = true; // the pick has put the focus on the price
}
