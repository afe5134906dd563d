/*
 * Lists the stock-in lines of one catalogue item and keeps the item's stock in step with their
 * verification. The item is not stored here: itemName() reads it from the current row of
 * CatalogueQuery, and LoadList() joins it with the last find condition. Stepping moves the
 * catalogue, and the list follows through afterStep(). While a line is edited, the price, quantity
 * and amount boxes recompute one another, guided by two focus flags. Verifying goes through
 * button_OkClick(), which has stockStep() write the new stock within the status change.
 */
#include "products/TShowIntoEndProductForm.h"

#include "records/StatusChange.h"

#include "ui_TShowIntoEndProductForm.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/RestoreFields.h"
#include "core/SqlDialect.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "products/ItemKind.h"
#include "reports/TSelectPrintTableForm.h"
#include "core/Guarded.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/pickers/TSetStatusForm.h"

#include "core/QZEdits.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSqlQuery>

#include <exception>

TShowIntoItemForm::TShowIntoItemForm(const products::StockInKind &kind, QWidget *owner)
    : TStockInLinesForm(kind, kind.product ? QStringLiteral("ShowIntoEndProductForm") : QStringLiteral("ShowIntoAdjunctForm"),
                        products::StockInList::ItemLines, owner),
      m_ui(std::make_unique<Ui::TShowIntoEndProductForm>())
{
    // The designer form only supplies widgets. It is laid out on a hidden page, and adding its
    // panels to other layouts reparents them, so they show although the page stays hidden.
    auto *page = new QWidget(this);
    m_ui->setupUi(page);
    page->hide();
    m_ui->Label8->setText(kind.nameCaption + QStringLiteral(":"));
    Panel3->layout()->addWidget(m_ui->HeaderPanel);
    static_cast<QVBoxLayout *>(Panel1->layout())->insertWidget(1, m_ui->EditPanel);
    Label10 = m_ui->Label10;
    Label11 = m_ui->Label11;
    QZDBComboEdit1 = m_ui->QZDBComboEdit1;
    QZDBComboEdit12 = m_ui->QZDBComboEdit12;
    QZDBEdit1 = m_ui->QZDBEdit1;
    QZDBEdit2 = m_ui->QZDBEdit2;
    QZDBEdit3 = m_ui->QZDBEdit3;
    QZDBEdit4 = m_ui->QZDBEdit4;
    QZDBEdit18 = m_ui->QZDBEdit18;
    button1_first = m_ui->button1_first;
    button1_prior = m_ui->button1_prior;
    button1_next = m_ui->button1_next;
    button1_last = m_ui->button1_last;
    auto *buttons = static_cast<QBoxLayout *>(Panel1->layout());
    buttons->addWidget(m_ui->NavPanel);
    button_Ok->setText(QStringLiteral("审核"));

    QZDBComboEdit1->setButtonWidth(19);
    QZDBComboEdit12->setButtonWidth(19);
    for (qz::TQZDBEdit *e : {QZDBEdit2, QZDBEdit3, QZDBEdit4})
        e->setEditType(qz::etFloat);
    // The list holds plain widgets because two edit classes are mixed; the loop casts each one
    // back to reach its own binding calls.
    const std::pair<QWidget *, QString> binds[] = {
        {QZDBComboEdit1, QStringLiteral("INTO_DATE")}, {QZDBEdit3, kind.numberColumn},
        {QZDBEdit2, kind.priceColumn},                 {QZDBEdit4, kind.moneyColumn},
        {QZDBEdit1, QStringLiteral("INTO_ID")},        {QZDBComboEdit12, QStringLiteral("INTO_EMPLOYEE_NAME")},
        {QZDBEdit18, QStringLiteral("NOTE")}};
    for (const auto &[w, field] : binds) {
        if (auto *e = qobject_cast<qz::TQZDBEdit *>(w)) {
            e->setDataSource(DS);
            e->setDataField(field);
        } else if (auto *c = qobject_cast<qz::TQZDBComboEdit *>(w)) {
            c->setDataSource(DS);
            c->setDataField(field);
        }
    }
    QZDBEdit3->installEventFilter(this);
    QZDBEdit4->installEventFilter(this);

    Query->SetActiveControl(QStringLiteral("QZDBComboEdit1"));
    DS->Button_Check = button_Ok;
    DS->Button_First = button1_first;
    DS->Button_Prior = button1_prior;
    DS->Button_Next = button1_next;
    DS->Button_Last = button1_last;

    Query->events().afterInsert = [this](platform::DataSet &) { QueryAfterInsert(); };
    connect(QZDBEdit2, &QLineEdit::textChanged, this, [this] { qz::guarded(this, [this] { QZDBEdit2Change(); }); });
    connect(QZDBEdit3, &QLineEdit::textChanged, this, [this] { qz::guarded(this, [this] { QZDBEdit3Change(); }); });
    connect(QZDBEdit4, &QLineEdit::textChanged, this, [this] { qz::guarded(this, [this] { QZDBEdit4Change(); }); });
    connect(QZDBComboEdit1, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit1ButtonClick(); }); });
    QZDBComboEdit1->OnSelect = [this](bool &keep) { QZDBComboEdit1Select(keep); };
    connect(QZDBComboEdit12, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit12ButtonClick(); }); });
    connectStepButtons();
}

TShowIntoItemForm::~TShowIntoItemForm() = default;

void TShowIntoItemForm::FormCreate()
{
    TStockInLinesForm::FormCreate();
    Query->SetSqlType(qz::CurrentSqlType);
    Query->SetCheckData(products::StockInChecks(m_kind, false));
}

void TShowIntoItemForm::FormShow()
{
    TStockInLinesForm::FormShow();
    button_Ok->setEnabled(Rights.Verify);
    Query->SetInsertData(products::StockInInserts());
    Query->SetEditData(products::StockInEdits());
    showHeader();
    // Cancelling the find dialog still loads the list, with a condition that compares the record
    // id to a fixed text. No line matches unless its id is that very text, so the window opens
    // empty.
    if (FindFormDialog->Execute())
        m_findCondition = products::FindConditionOf(*FindFormDialog);
    else
        m_findCondition = QStringLiteral("INTO_RECORD_ID = 'SELL_RECORD_ID'");
    LoadList();
}

// A missing, closed or empty catalogue gives an empty name, so callers need no check of their own.
QString TShowIntoItemForm::itemName() const
{
    if (!CatalogueQuery || !CatalogueQuery->isActive() || CatalogueQuery->isEmpty())
        return {};
    return CatalogueQuery->fieldByName(m_kind.nameColumn)->text();
}

void TShowIntoItemForm::showHeader()
{
    Label10->setText(itemName());
    Label11->setText(CatalogueQuery && CatalogueQuery->isActive() && !CatalogueQuery->isEmpty()
                         ? CatalogueQuery->fieldByName(m_kind.storeColumn)->text()
                         : QString());
}

void TShowIntoItemForm::LoadList()
{
    showHeader();
    QString sql = QStringLiteral("SELECT * FROM ") + m_kind.intoTable + QStringLiteral(" WHERE ") + m_kind.nameColumn +
                  QStringLiteral(" = ") + qz::quoted(itemName());
    if (!m_findCondition.isEmpty())
        sql += QStringLiteral(" AND ") + m_findCondition;
    sql += QStringLiteral(" ORDER BY INTO_DATE,INTO_ID");
    Query->CloseData();
    Query->setSql(sql);
    Query->OpenData();
}

void TShowIntoItemForm::loadIfItemChanged()
{
    // Keeps the open list, and its cursor, when the current line already names the item. An empty
    // list has no line to compare, so it is loaded again even for the same item.
    if (Query->isActive() && !Query->isEmpty() && Query->fieldByName(m_kind.nameColumn)->text() == itemName()) {
        showHeader();
        return;
    }
    LoadList();
}

void TShowIntoItemForm::button_findClick()
{
    if (!FindFormDialog->Execute())
        return;
    m_findCondition = products::FindConditionOf(*FindFormDialog);
    LoadList();
}

platform::DataSet *TShowIntoItemForm::steppedRows() const { return CatalogueQuery.data(); }

void TShowIntoItemForm::afterStep() { loadIfItemChanged(); }

// LoadList() selects by the name column, so a new line without the name would drop out of the list
// at the next load. The type id comes from the same catalogue row, which keeps the two matching.
void TShowIntoItemForm::QueryAfterInsert()
{
    if (!CatalogueQuery || !CatalogueQuery->isActive() || CatalogueQuery->isEmpty())
        return;
    Query->fieldByName(m_kind.nameColumn)->setText(CatalogueQuery->fieldByName(m_kind.nameColumn)->text());
    Query->fieldByName(m_kind.typeIdColumn)->setText(CatalogueQuery->fieldByName(m_kind.typeIdColumn)->text());
}

// Has no focus test, unlike the two handlers below: a price typed by the user and one written by
// QZDBEdit4Change() must both lead to a new amount.
void TShowIntoItemForm::QZDBEdit2Change()
{
    if (!Query->isActive() || !Query->isEditing())
        return;
    products::WriteLineMoney(m_kind, Query, QZDBEdit3->text(), QZDBEdit2->text());
}

void TShowIntoItemForm::QZDBEdit3Change()
{
    if (!Query->isActive() || !Query->isEditing() || !NumberFocused)
        return;
    products::WriteLineMoney(m_kind, Query, QZDBEdit3->text(), QZDBEdit2->text());
}

// Works back from a typed amount to the price. Without the MoneyFocused test, an amount computed
// from a price being typed would come back here and overwrite that price.
void TShowIntoItemForm::QZDBEdit4Change()
{
    if (!Query->isActive() || !Query->isEditing() || !MoneyFocused)
        return;
    const double number = qz::MoneyToFloat(QZDBEdit3->text());
    const double money = qz::MoneyToFloat(QZDBEdit4->text());
    // The price box's change then computes the amount again from the rounded
    // price; when the price text stays the same that is done here.
    platform::Field *price = Query->fieldByName(m_kind.priceColumn);
    const QString before = price->text();
    // Quantity 4 and amount 12 give a price of 3. A quantity that is not above zero clears the
    // price instead of dividing by it.
    price->setText(number > 0 ? qz::RoundAmount(2, QString(), money / number) : QString());
    if (price->text() == before)
        QZDBEdit2Change();
}

// Only records the focus and passes the event on to the base class. Entering one box clears the
// other's flag, so the two are not set together.
bool TShowIntoItemForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == QZDBEdit3) {
            NumberFocused = true;
            MoneyFocused = false;
        } else if (watched == QZDBEdit4) {
            MoneyFocused = true;
            NumberFocused = false;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == QZDBEdit3)
            NumberFocused = false;
        else if (watched == QZDBEdit4)
            MoneyFocused = false;
    }
    return TStockInLinesForm::eventFilter(watched, event);
}

void TShowIntoItemForm::QZDBComboEdit1ButtonClick()
{
    if (!Query->isActive() || !Query->isEditing())
        return;
    products::PickLineDate(Query, QZDBComboEdit1->text());
    QZDBComboEdit1->setFocus();
}

void TShowIntoItemForm::QZDBComboEdit1Select(bool &keepFocus)
{
    if (!Query->isActive() || !Query->isEditing())
        return;
    if (!products::PickLineDate(Query, QZDBComboEdit1->text()))
        keepFocus = true;
}

// Without an EmployeePicker the button does nothing. The focus moves on to the note box only when
// PickLineEmployee() returns true.
void TShowIntoItemForm::QZDBComboEdit12ButtonClick()
{
    if (!Query->isActive() || !Query->isEditing() || !EmployeePicker)
        return;
    if (products::PickLineEmployee(EmployeePicker, Query))
        QZDBEdit18->setFocus();
}

// Returns whether the new stock was saved; without a catalogue row it returns false and writes
// nothing. The write goes to the catalogue's current row, so that row must be the item the
// selected line names.
bool TShowIntoItemForm::stockStep(bool add)
{
    if (!CatalogueQuery || !CatalogueQuery->isActive() || CatalogueQuery->isEmpty())
        return false;
    bool done = false;
    try {
        // Starts from the stock in the table, not from the figure the catalogue window shows,
        // which may be out of date. With 50 stored and a line of 8, adding writes 58 and
        // subtracting writes 42.
        const double stored = qz::GetSQLNumber(
            qz::QZCardDatabase,
            QStringLiteral("SELECT SUM(") + m_kind.storeColumn + QStringLiteral(") FROM ") + m_kind.itemTable +
                QStringLiteral(" WHERE ") + m_kind.nameColumn + QStringLiteral(" = ?"),
            {Query->StoredText(m_kind.nameColumn)});
        const double quantity = qz::MoneyToFloat(Query->StoredText(m_kind.numberColumn));
        // The catalogue row first learns the stock its table holds now (another
        // window may have moved it), so its write is not taken for a lost update.
        const QString idColumn = (m_kind.product ? products::productKind() : products::adjunctKind()).recordIdColumn;
        // A catalogue query without the record id column skips this refresh, as there is no key to
        // read the row by.
        if (CatalogueQuery->HasField(idColumn)) {
            auto row = qz::OpenQuery(qz::QZCardDatabase,
                                     QStringLiteral("SELECT ") + m_kind.storeColumn + QStringLiteral(" FROM ") +
                                         m_kind.itemTable + QStringLiteral(" WHERE ") + idColumn + QStringLiteral(" = ?"),
                                     {CatalogueQuery->fieldByName(idColumn)->text()});
            if (row->next())
                qz::restoreFieldsInMemory(CatalogueQuery, {m_kind.storeColumn}, {row->value(0).toString()});
        }
        CatalogueQuery->ProgramChange = true;
        CatalogueQuery->EditData();
        CatalogueQuery->fieldByName(m_kind.storeColumn)->setValue(add ? stored + quantity : stored - quantity);
        CatalogueQuery->PostData();
        done = CatalogueQuery->SaveDone();
        Label11->setText(CatalogueQuery->fieldByName(m_kind.storeColumn)->text());
    } catch (...) {
        // The catalogue query also serves another window, so a failed write must not leave it in
        // the editing state. The exception still goes on to the caller.
        if (CatalogueQuery->isEditing())
            CatalogueQuery->CancelData();
        throw;
    }
    if (CatalogueQuery->isEditing())
        CatalogueQuery->CancelData();
    return done;
}

// A line still being edited is refused because stockStep() works with the stored quantity, not
// with what is typed in the box.
void TShowIntoItemForm::button_OkClick()
{
    if (!Rights.Verify || !Query->isActive() || Query->isEmpty() || Query->isEditing())
        return;
    // Status and stock go together: a stock step that fails leaves both as they were.
    const QString oldStock = Label11->text();
    // The readColumns are the two that stockStep() fetches through StoredText(). Choosing verified
    // adds the quantity, any other choice subtracts it. Since stockStep() changes Label11 before
    // the outcome is final, rolledBack puts the earlier text back.
    records::ChangeStatus(
        Query, {.first = products::kUnverified,
                .second = products::kVerified,
                .stampToday = false,
                .sayNotTaken = false,
                .reportErrors = true,
                .readColumns = {m_kind.nameColumn, m_kind.numberColumn},
                .writeMore = [this](const QString &chosen) { return stockStep(chosen == products::kVerified); },
                .rolledBack = [this, oldStock] { Label11->setText(oldStock); }});
}

void TShowIntoItemForm::Button_PrintClick()
{
    TSelectPrintTableForm form;
    products::FillStockInPrint(form, m_kind, Query, *DBGrid, false, objectName());
    products::RunPrintWindow(form, Query);
}

TShowIntoEndProductForm::TShowIntoEndProductForm(QWidget *owner) : TShowIntoItemForm(products::productStockIn(), owner)
{
}

TShowIntoAdjunctForm::TShowIntoAdjunctForm(QWidget *owner) : TShowIntoItemForm(products::adjunctStockIn(), owner) {}
