/*
 * Edits one stock-in row through data-bound controls, with a StockInKind supplying the captions,
 * columns and tables that differ between products and accessories. Picker buttons write their
 * choice into the row's fields, and typing a quantity, price or amount recalculates the field that
 * depends on it. Two focus flags decide in which direction that calculation runs. Add, delete,
 * cancel and navigation go through the base form first and then refresh the status panel. The
 * owner has to supply the data set, rights, pickers and update statements before the dialog is
 * used.
 */
#include "products/TEditIntoEndproductNameForm.h"

#include "ui_TEditIntoEndproductNameForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "products/CatalogueRules.h"
#include "products/TCostPriceForm.h"
#include "products/TSelectItemEditForm.h"
#include "products/TSelectTypeForm.h"
#include "core/Guarded.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

// The kind is kept as a reference, so it must outlive the form.
TEditIntoItemNameForm::TEditIntoItemNameForm(const products::StockInKind &kind, QWidget *owner)
    : TQZBasePopEditShowForm(owner), m_kind(kind), m_ui(std::make_unique<Ui::TEditIntoEndproductNameForm>())
{
    setObjectName(kind.product ? QStringLiteral("EditIntoEndproductNameForm")
                               : QStringLiteral("EditIntoAdjunctNameForm"));
    setWindowTitle(kind.word + QStringLiteral("入库资料录入编辑窗口"));
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    m_ui->Label2->setText(kind.rootCaption);
    m_ui->Label3->setText(kind.nameCaption);
    QZDBComboEdit8 = m_ui->QZDBComboEdit8;
    QZDBComboEdit9 = m_ui->QZDBComboEdit9;
    QZDBComboEdit4 = m_ui->QZDBComboEdit4;
    QZDBComboEdit11 = m_ui->QZDBComboEdit11;
    QZDBComboEdit12 = m_ui->QZDBComboEdit12;
    QZDBEdit3 = m_ui->QZDBEdit3;
    QZDBEdit10 = m_ui->QZDBEdit10;
    QZDBEdit6 = m_ui->QZDBEdit6;
    QZDBEdit15 = m_ui->QZDBEdit15;
    Panel3 = m_ui->Panel3;
    // The base form's OK button serves as the verify button here; its action is in button_OkClick.
    button_Ok->setText(QStringLiteral("审核[F3]"));
    Button_Print->setVisible(false);
    QZDBComboEdit11->setButtonHint(QStringLiteral("按按钮显示编辑产品的成本价格"));
    // The list mixes two control classes under their common base QLineEdit, so each entry is cast
    // back to reach its own setEditType.
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{QZDBComboEdit11, QZDBEdit3, QZDBEdit10}) {
        if (auto *c = qobject_cast<qz::TQZDBComboEdit *>(e))
            c->setEditType(qz::etFloat);
        else if (auto *d = qobject_cast<qz::TQZDBEdit *>(e))
            d->setEditType(qz::etFloat);
    }
    // The type name is looked up from the type id: it is never typed into.
    QZDBComboEdit9->setProperty("Tag", 2);
    const std::pair<qz::TQZDBComboEdit *, QString> combos[] = {
        {QZDBComboEdit8, QStringLiteral("INTO_DATE")}, {QZDBComboEdit9, kind.typeNameColumn},
        {QZDBComboEdit4, kind.nameColumn},             {QZDBComboEdit11, kind.priceColumn},
        {QZDBComboEdit12, QStringLiteral("INTO_EMPLOYEE_NAME")}};
    for (const auto &[c, field] : combos) {
        c->setDataSource(DS);
        c->setDataField(field);
    }
    const std::pair<qz::TQZDBEdit *, QString> edits[] = {{QZDBEdit3, kind.numberColumn},
                                                         {QZDBEdit10, kind.moneyColumn},
                                                         {QZDBEdit6, QStringLiteral("INTO_ID")},
                                                         {QZDBEdit15, QStringLiteral("NOTE")}};
    for (const auto &[e, field] : edits) {
        e->setDataSource(DS);
        e->setDataField(field);
    }
    // Focus in the price and amount edits is tracked by eventFilter, because PriceChange and
    // MoneyChange must know which of the two the user is typing in.
    QZDBComboEdit11->installEventFilter(this);
    QZDBEdit10->installEventFilter(this);

    DS->OnStateChange = [this](TQZDataSource &) { DSStateChange(); };
    auto onButton = [this](qz::TQZDBComboEdit *c, void (TEditIntoItemNameForm::*handler)()) {
        connect(c, &qz::TQZDBComboEdit::buttonClicked, this,
                [this, handler] { qz::guarded(this, [&] { (this->*handler)(); }); });
    };
    onButton(QZDBComboEdit8, &TEditIntoItemNameForm::QZDBComboEdit8ButtonClick);
    onButton(QZDBComboEdit9, &TEditIntoItemNameForm::QZDBComboEdit9ButtonClick);
    onButton(QZDBComboEdit4, &TEditIntoItemNameForm::QZDBComboEdit4ButtonClick);
    onButton(QZDBComboEdit11, &TEditIntoItemNameForm::QZDBComboEdit11ButtonClick);
    onButton(QZDBComboEdit12, &TEditIntoItemNameForm::QZDBComboEdit12ButtonClick);
    QZDBComboEdit8->OnSelect = [this](bool &keep) { QZDBComboEdit8Select(keep); };
    connect(QZDBEdit3, &QLineEdit::textChanged, this, [this] { qz::guarded(this, [this] { NumberChange(); }); });
    connect(QZDBComboEdit11, &QLineEdit::textChanged, this, [this] { qz::guarded(this, [this] { PriceChange(); }); });
    connect(QZDBEdit10, &QLineEdit::textChanged, this, [this] { qz::guarded(this, [this] { MoneyChange(); }); });
}

TEditIntoItemNameForm::~TEditIntoItemNameForm() = default;

// The gate for handlers that write to the row. Text also changes when the controls merely show
// another row, and without this test such a change would be taken for input.
bool TEditIntoItemNameForm::editing() const
{
    return EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing();
}

void TEditIntoItemNameForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    DSStateChange();
    // The flag must stay set during Button_addClick, which reads it to choose the initial type. It
    // is cleared on success and on failure alike, so that a later add or show does not repeat the
    // automatic start.
    if (StartWithAdd) {
        try {
            Button_addClick();
        } catch (...) {
            StartWithAdd = false;
            throw;
        }
        StartWithAdd = false;
    }
    RefreshStatusPanel();
}

void TEditIntoItemNameForm::DSStateChange()
{
    RefreshStatusPanel();
    const bool manage = Rights.Currency;
    // Without the currency right the cost price button shrinks to width 0 and its host is
    // disabled, while the price edit itself stays usable.
    QZDBComboEdit11->setButtonWidth(manage ? 19 : 0);
    if (QZDBComboEdit11->buttonHost())
        QZDBComboEdit11->buttonHost()->setEnabled(manage);
    // Verification waits until no add or edit is pending. During it the query writes through
    // status statements that cover only the key and the verification columns, so other changed
    // columns would not be stored by them.
    button_Ok->setEnabled(Rights.Verify && EditDataSet && EditDataSet->isActive() && !EditDataSet->isEditing());
}

// Without an open, non-empty data set the panel is blank. Only the exact unverified status turns
// it red; for other texts the colour comes from the dialog's own palette, because the panel's
// palette may still hold the red of the previous row.
void TEditIntoItemNameForm::RefreshStatusPanel()
{
    const QString status = EditDataSet && EditDataSet->isActive() && !EditDataSet->isEmpty()
                               ? EditDataSet->fieldByName(QStringLiteral("STATUS"))->text()
                               : QString();
    Panel3->setText(status);
    QPalette p = Panel3->palette();
    p.setColor(QPalette::Window, status == products::kUnverified ? QColor(Qt::red)
                                                                 : palette().color(QPalette::Button));
    Panel3->setPalette(p);
}

// Callers must have checked editing(), as the data set is used here without a test. The type is
// put into the lookup before the id is written, so that the name can be found when it is read back
// below.
void TEditIntoItemNameForm::setType(const QString &id)
{
    if (TypeLookup)
        products::EnsureTypeInLookup(*m_kind.item, TypeLookup, id);
    EditDataSet->fieldByName(m_kind.typeIdColumn)->setText(id);
    // The looked-up name changes with the id; its control is not told.
    QZDBComboEdit9->setText(EditDataSet->fieldByName(m_kind.typeNameColumn)->text());
}

// On an automatic start the type is worked out before the base handler runs, since afterwards the
// current row may already be the new one. A type chosen in the list wins; if it is empty or the
// root, the current row's type is taken. With the root chosen and a current row of type 12, the
// new line gets 12.
void TEditIntoItemNameForm::Button_addClick()
{
    QString id, name;
    if (StartWithAdd) {
        id = TypeID;
        name = TypeName;
        if ((id.isEmpty() || id == products::RootTypeId) && EditDataSet && EditDataSet->isActive() &&
            !EditDataSet->isEmpty()) {
            id = EditDataSet->fieldByName(m_kind.typeIdColumn)->text();
            name = EditDataSet->fieldByName(m_kind.typeNameColumn)->text();
        }
        // The root is not used as a line's type: if the current row gave nothing better, the id is
        // emptied and the new line keeps the type the base left it with.
        if (id == products::RootTypeId)
            id.clear();
    }
    TQZBasePopEditShowForm::Button_addClick();
    RefreshStatusPanel();
    // The row is tested again because the base handler may have returned without starting an add.
    if (editing() && !id.isEmpty())
        setType(id);
}

void TEditIntoItemNameForm::button_deleteClick()
{
    TQZBasePopEditShowForm::button_deleteClick();
    RefreshStatusPanel();
}

void TEditIntoItemNameForm::button_cancelClick()
{
    TQZBasePopEditShowForm::button_cancelClick();
    RefreshStatusPanel();
}

// This and the next three overrides refresh after the base has moved, because the panel is a plain
// label without a data binding and would go on showing the previous row's status.
void TEditIntoItemNameForm::button1_firstClick()
{
    TQZBasePopEditShowForm::button1_firstClick();
    RefreshStatusPanel();
}

void TEditIntoItemNameForm::button1_priorClick()
{
    TQZBasePopEditShowForm::button1_priorClick();
    RefreshStatusPanel();
}

void TEditIntoItemNameForm::button1_nextClick()
{
    TQZBasePopEditShowForm::button1_nextClick();
    RefreshStatusPanel();
}

void TEditIntoItemNameForm::button1_lastClick()
{
    TQZBasePopEditShowForm::button1_lastClick();
    RefreshStatusPanel();
}

// The right is tested here as well, independently of the button's enabled state. The panel is
// refreshed even when verification throws, and the exception then travels on to the caller.
void TEditIntoItemNameForm::button_OkClick()
{
    if (!Rights.Verify)
        return;
    try {
        products::VerifyStockIn(EditDataSet.data(), m_kind, UpStatus, FullRowSql);
    } catch (...) {
        RefreshStatusPanel();
        throw;
    }
    RefreshStatusPanel();
}

void TEditIntoItemNameForm::QZDBComboEdit8ButtonClick()
{
    if (!editing())
        return;
    products::PickLineDate(EditDataSet.data(), QZDBComboEdit8->text());
    QZDBComboEdit4->setFocus();
}

// If the check returns true, the typed date stands. Otherwise the calendar opens, and leaving it
// without a choice sets keepFocus so that the user stays in the date edit.
void TEditIntoItemNameForm::QZDBComboEdit8Select(bool &keepFocus)
{
    if (!editing())
        return;
    if (qz::CheckDateText(QZDBComboEdit8->text().trimmed(), QStringLiteral("入库日期")))
        return;
    if (!products::PickLineDate(EditDataSet.data(), QZDBComboEdit8->text()))
        keepFocus = true;
}

void TEditIntoItemNameForm::QZDBComboEdit9ButtonClick()
{
    if (!editing())
        return;
    // With no item named yet, the item picker opens instead, since it fills in name, type and
    // price together. The edit is examined besides the field because typed text may not have
    // reached the field.
    if (EditDataSet->fieldByName(m_kind.nameColumn)->text().isEmpty() && QZDBComboEdit4->text().isEmpty()) {
        QZDBComboEdit4ButtonClick();
        return;
    }
    if (!TypePicker)
        return;
    qz::ForceFocusWindow(TypePicker);
    if (platform::DialogPresenter::current().execDialog(TypePicker) != QDialog::Accepted)
        return;
    setType(TypePicker->TypeID);
    QZDBComboEdit4->setFocus();
}

void TEditIntoItemNameForm::QZDBComboEdit4ButtonClick()
{
    if (!editing() || !ItemPicker)
        return;
    qz::ForceFocusWindow(ItemPicker);
    if (platform::DialogPresenter::current().execDialog(ItemPicker) != QDialog::Accepted)
        return;
    TQZQuery *items = ItemPicker->Query;
    // The picker can be accepted with an empty list; the line then keeps its values.
    if (!items || !items->isActive() || items->isEmpty())
        return;
    EditDataSet->fieldByName(m_kind.nameColumn)->setText(items->fieldByName(m_kind.nameColumn)->text());
    setType(items->fieldByName(m_kind.typeIdColumn)->text());
    // The line starts from the catalogue's selling price, and focus moves to the price edit so
    // that it can be adjusted.
    EditDataSet->fieldByName(m_kind.priceColumn)->setText(items->fieldByName(QStringLiteral("SELL_PRICE"))->text());
    QZDBComboEdit11->setFocus();
}

void TEditIntoItemNameForm::QZDBComboEdit11ButtonClick()
{
    // The cost price of the line's item, from the catalogue (stock-in lines
    // keep no cost price, so it is shown, not stored).
    if (!Rights.Currency)
        return;
    if (!EditDataSet || !EditDataSet->isActive() || EditDataSet->isEmpty()) {
        qz::ShowWarningMessage(m_kind.item->noItemCostPrice);
        return;
    }
    TCostPriceForm form;
    // The item name is passed as a bound value, whereas table and column come from the kind,
    // because SQL placeholders cannot stand for identifiers.
    form.PriceText = qz::GetSQLValue(qz::QZCardDatabase,
                                     QStringLiteral("SELECT COST_PRICE FROM ") + m_kind.itemTable +
                                         QStringLiteral(" WHERE ") + m_kind.nameColumn + QStringLiteral(" = ?"),
                                     {EditDataSet->fieldByName(m_kind.nameColumn)->text()});
    form.Editable = false;
    platform::DialogPresenter::current().execDialog(&form);
}

void TEditIntoItemNameForm::QZDBComboEdit12ButtonClick()
{
    if (!editing() || !EmployeePicker)
        return;
    if (products::PickLineEmployee(EmployeePicker, EditDataSet.data()))
        QZDBEdit15->setFocus();
}

// Quantity has no focus test, because neither calculation writes it back and so no loop can arise.
// A quantity of 3 at 2.50 gives an amount of 7.50.
void TEditIntoItemNameForm::NumberChange()
{
    if (!editing())
        return;
    products::WriteLineMoney(m_kind, EditDataSet.data(), QZDBEdit3->text(), QZDBComboEdit11->text());
}

// A price that MoneyChange has just calculated must not recalculate the amount being typed. For an
// amount of 10 and a quantity of 3 the price becomes 3.33, and multiplying back would replace the
// 10 with 9.99. A price set while neither edit has focus, as by the item picker, still updates the
// amount.
void TEditIntoItemNameForm::PriceChange()
{
    if (!editing() || (MoneyFocused && !PriceFocused))
        return;
    products::WriteLineMoney(m_kind, EditDataSet.data(), QZDBEdit3->text(), QZDBComboEdit11->text());
}

// Runs the calculation backwards, from amount to price, only while the user is in the amount edit.
// Amounts written by WriteLineMoney also change this text and would otherwise alter the price in
// turn.
void TEditIntoItemNameForm::MoneyChange()
{
    if (!editing() || !MoneyFocused)
        return;
    const double number = qz::MoneyToFloat(QZDBEdit3->text());
    // A zero quantity would mean dividing by zero, so the price is left as it is.
    if (number == 0)
        return;
    const double money = qz::MoneyToFloat(QZDBEdit10->text());
    EditDataSet->fieldByName(m_kind.priceColumn)->setText(qz::RoundAmount(2, QString(), money / number));
}

// Only observes focus: the event still goes to the base filter, whose result decides whether it is
// consumed.
bool TEditIntoItemNameForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == QZDBComboEdit11)
            PriceFocused = in;
        else if (watched == QZDBEdit10)
            MoneyFocused = in;
    }
    return TQZBasePopEditShowForm::eventFilter(watched, event);
}

// Fixes the kind to products; the behaviour stays in the shared base form, as it does for
// accessories below.
TEditIntoEndproductNameForm::TEditIntoEndproductNameForm(QWidget *owner)
    : TEditIntoItemNameForm(products::productStockIn(), owner)
{
}

TEditIntoAdjunctNameForm::TEditIntoAdjunctNameForm(QWidget *owner)
    : TEditIntoItemNameForm(products::adjunctStockIn(), owner)
{
}
