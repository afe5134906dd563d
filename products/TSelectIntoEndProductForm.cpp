/*
 * Shows the stock-in lines that make up one row of a totals window. ReadLines takes the key from
 * the current row of SumDataSet, builds a SELECT on the kind's stock-in table and opens it in
 * Query. Showing, stepping and finding all end there, the first two letting it skip a list that
 * already fits. SumDataSet, ByType and FindCondition must be set before the window is shown.
 */
#include "products/TSelectIntoEndProductForm.h"

#include "ui_TSelectIntoEndProductForm.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/SqlDialect.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/UpdateSql.h"
#include "core/Guarded.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

TSelectIntoItemForm::TSelectIntoItemForm(const products::StockInKind &kind, QWidget *owner)
    : TStockInLinesForm(kind,
                        kind.product ? QStringLiteral("SelectIntoEndProductForm") : QStringLiteral("SelectIntoAdjunctForm"),
                        products::StockInList::DrillDown, owner),
      m_ui(std::make_unique<Ui::TSelectIntoEndProductForm>())
{
    // The page is only a carrier: its label, edit panel and step buttons are moved into the base
    // window's panels, and what remains of it is then hidden.
    auto *page = new QWidget(this);
    m_ui->setupUi(page);
    Label1 = m_ui->Label1;
    Panel3->layout()->addWidget(Label1);
    static_cast<QVBoxLayout *>(Panel1->layout())->addWidget(m_ui->EditPanel);
    button1_first = m_ui->button1_first;
    button1_prior = m_ui->button1_prior;
    button1_next = m_ui->button1_next;
    button1_last = m_ui->button1_last;
    auto *buttons = static_cast<QHBoxLayout *>(Panel2->layout());
    for (QPushButton *b : {button1_first, button1_prior, button1_next, button1_last}) {
        b->setAutoDefault(false);
        // Inserting before the last layout item each time keeps the four in order: with 9 items
        // they land at indexes 8, 9, 10 and 11, and the old last item ends up at 12.
        buttons->insertWidget(buttons->count() - 1, b);
    }
    page->hide();
    for (QPushButton *b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find,
                           Button_Print, button_Ok})
        b->setVisible(false);

    m_ui->QZDBEdit3->setEditType(qz::etFloat);
    m_ui->QZDBEdit2->setEditType(qz::etFloat);
    m_ui->QZDBEdit4->setEditType(qz::etFloat);
    m_ui->QZDBComboEdit1->setButtonWidth(19);
    m_ui->QZDBComboEdit1->setDataSource(DS);
    m_ui->QZDBComboEdit1->setDataField(QStringLiteral("INTO_DATE"));
    const std::pair<qz::TQZDBEdit *, QString> binds[] = {
        {m_ui->QZDBEdit3, kind.numberColumn},    {m_ui->QZDBEdit2, kind.priceColumn},
        {m_ui->QZDBEdit4, kind.moneyColumn},     {m_ui->QZDBEdit1, QStringLiteral("INTO_ID")},
        {m_ui->QZDBEdit5, QStringLiteral("INTO_EMPLOYEE_NAME")}, {m_ui->QZDBEdit18, QStringLiteral("NOTE")}};
    for (const auto &[edit, field] : binds) {
        edit->setDataSource(DS);
        edit->setDataField(field);
    }

    connectStepButtons();
}

TSelectIntoItemForm::~TSelectIntoItemForm() = default;

void TSelectIntoItemForm::FormShow()
{
    TStockInLinesForm::FormShow();
    ReadLines(false);
}

QString TSelectIntoItemForm::currentSql() const { return Query->sql(); }

void TSelectIntoItemForm::ReadLines(bool always)
{
    if (!SumDataSet || !SumDataSet->isActive() || SumDataSet->isEmpty()) {
        Label1->clear();
        return;
    }
    // Type sums are matched by type id although the label shows the type's name; name sums use the
    // name for both.
    const QString key = ByType ? m_kind.typeIdColumn : m_kind.nameColumn;
    const QString value = SumDataSet->fieldByName(key)->text();
    Label1->setText(SumDataSet->fieldByName(ByType ? m_kind.typeNameColumn : m_kind.nameColumn)->text());
    // The first line shown stands for the whole list, since one key value selects them all. An
    // empty list names no key and is therefore read again.
    if (!always && Query->isActive() && !Query->isEmpty() && Query->fieldByName(key)->text() == value)
        return;
    QString sql = QStringLiteral("SELECT * FROM ") + m_kind.intoTable + QStringLiteral(" WHERE ") + key +
                  QStringLiteral(" = ") + qz::quoted(value) + QStringLiteral(" ");
    if (!FindCondition.isEmpty())
        sql += QStringLiteral(" AND ") + FindCondition;
    sql += QStringLiteral(" ORDER BY INTO_DATE,INTO_ID");
    Query->CloseData();
    Query->setSql(sql);
    Query->OpenData();
}

void TSelectIntoItemForm::button_findClick()
{
    if (!FindFormDialog->Execute())
        return;
    FindCondition = products::FindConditionOf(*FindFormDialog);
    // The key has not changed, so without the forced reading the old lines would stay.
    ReadLines(true);
}

// Stepping moves the totals window's own cursor; afterStep then fetches the lines of its new row.
platform::DataSet *TSelectIntoItemForm::steppedRows() const { return SumDataSet; }

void TSelectIntoItemForm::afterStep() { ReadLines(false); }

void TSelectIntoItemForm::keyPressEvent(QKeyEvent *event)
{
    // F10 finds although its button is not shown.
    if (event->key() == Qt::Key_F10) {
        qz::guarded(this, [this] { button_findClick(); });
        return;
    }
    TStockInLinesForm::keyPressEvent(event);
}

TSelectIntoEndProductForm::TSelectIntoEndProductForm(QWidget *owner)
    : TSelectIntoItemForm(products::productStockIn(), owner)
{
}

TSelectIntoAdjunctForm::TSelectIntoAdjunctForm(QWidget *owner) : TSelectIntoItemForm(products::adjunctStockIn(), owner)
{
}
