/*
 * Shows the catalogue entry of the item on the current stock-in line. LinesQuery is the list
 * behind the card and QyMaster holds the matching entry; LoadCard joins the two by item name.
 * FormShow must run before stepping, since it takes the list over from EditDataSet. Each step
 * moves LinesQuery itself, so the position in the list behind changes too, and then loads the card
 * anew.
 */
#include "products/TShowEndProductForm.h"

#include "ui_TShowEndProductForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/SqlDialect.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "shell/options/TreeHelpers.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

TShowItemCardForm::TShowItemCardForm(const products::StockInKind &kind, QWidget *owner)
    : TQZBasePopEditShowForm(owner), m_kind(kind), m_ui(std::make_unique<Ui::TShowEndProductForm>())
{
    setObjectName(kind.product ? QStringLiteral("ShowEndProductForm") : QStringLiteral("ShowAdjunctForm"));
    setWindowTitle(kind.word + QStringLiteral("库存资料窗口"));
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    QZ3DLabel1 = m_ui->QZ3DLabel1;
    QZDBEdit1 = m_ui->QZDBEdit1;
    QZDBEdit2 = m_ui->QZDBEdit2;
    QZDBEdit3 = m_ui->QZDBEdit3;
    QZDBComboEdit1 = m_ui->QZDBComboEdit1;
    m_ui->Label1->setText(kind.nameCaption);
    for (QPushButton *b : {Button_add, button_edit, button_delete, button_save, button_cancel, Button_Print, button_Ok})
        b->setVisible(false);
    QZDBEdit2->setEditType(qz::etFloat);
    QZDBComboEdit1->setEditType(qz::etFloat);

    QyMaster = new TQZQuery(this);
    QyMaster->setObjectName(QStringLiteral("QyMaster"));
    QyMaster->setCachedUpdates(true);
    QyMaster->SetTableName(kind.itemTable);
    QZDBEdit1->setDataSource(DS);
    QZDBEdit1->setDataField(kind.nameColumn);
    QZDBComboEdit1->setDataSource(DS);
    QZDBComboEdit1->setDataField(QStringLiteral("SELL_PRICE"));
    QZDBEdit2->setDataSource(DS);
    QZDBEdit2->setDataField(kind.storeColumn);
    QZDBEdit3->setDataSource(DS);
    QZDBEdit3->setDataField(QStringLiteral("NOTE"));
    DS->OnStateChange = [this](TQZDataSource &) { DSStateChange(); };
}

TShowItemCardForm::~TShowItemCardForm() = default;

void TShowItemCardForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
    QyMaster->SetSqlType(qz::urStandard);
}

void TShowItemCardForm::FormShow()
{
    // The card's controls and buttons work on its own catalogue row; the
    // navigation moves the stock-in list.
    if (!LinesQuery)
        LinesQuery = EditDataSet;
    // Swapped before the base FormShow runs, so that it finds the card's query. The null check
    // above lets a second showing keep the list; without it LinesQuery would become QyMaster and
    // the card would step through its own result.
    EditDataSet = QyMaster;
    TQZBasePopEditShowForm::FormShow();
    move(x(), 50);
    DSStateChange();
    LoadCard();
}

void TShowItemCardForm::DSStateChange()
{
    // The card holds no manage right: the sale price shows no button.
    const bool manage = Rights.Currency;
    // The button takes 19 pixels with the right and none without. Its host widget may not exist,
    // hence the check below.
    QZDBComboEdit1->setButtonWidth(manage ? 19 : 0);
    if (QZDBComboEdit1->buttonHost())
        QZDBComboEdit1->buttonHost()->setEnabled(manage);
}

// The path comes from the type stored on the stock-in line, the other boxes from the catalogue
// table. Without a current line both path and name stay empty, and the previous card is still
// replaced instead of being left standing.
void TShowItemCardForm::LoadCard()
{
    QString path;
    QString name;
    if (LinesQuery && LinesQuery->isActive() && !LinesQuery->isEmpty()) {
        const QString typeId = LinesQuery->fieldByName(m_kind.typeIdColumn)->text();
        if (!typeId.isEmpty()) {
            if (m_kind.product)
                shell::GetEndproductTypePathName(typeId, path);
            else
                shell::GetAdjunctTypePathName(typeId, path);
        }
        name = LinesQuery->fieldByName(m_kind.nameColumn)->text();
    }
    QZ3DLabel1->setText(path);
    QyMaster->CloseData();
    // The item is found by its name, quoted as an SQL literal; when no entry bears that name the
    // boxes go empty.
    QyMaster->setSql(QStringLiteral("SELECT * FROM ") + m_kind.itemTable + QStringLiteral(" WHERE ") +
                     m_kind.nameColumn + QStringLiteral(" = ") + qz::quoted(name));
    QyMaster->OpenData();
}

// A step moves the lines of the list behind the card, and the card follows.
void TShowItemCardForm::button1_firstClick()
{
    // The move must come first, as LoadCard reads the line that is current when it is called.
    products::StepRecord(LinesQuery, products::RecordStep::First);
    LoadCard();
}

void TShowItemCardForm::button1_lastClick()
{
    products::StepRecord(LinesQuery, products::RecordStep::Last);
    LoadCard();
}

void TShowItemCardForm::button1_priorClick()
{
    products::StepRecord(LinesQuery, products::RecordStep::Prior);
    LoadCard();
}

void TShowItemCardForm::button1_nextClick()
{
    products::StepRecord(LinesQuery, products::RecordStep::Next);
    LoadCard();
}

TShowEndProductForm::TShowEndProductForm(QWidget *owner) : TShowItemCardForm(products::productStockIn(), owner) {}

TShowAdjunctForm::TShowAdjunctForm(QWidget *owner) : TShowItemCardForm(products::adjunctStockIn(), owner) {}
