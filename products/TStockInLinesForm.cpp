/*
 * Runs a fixed-size window over the stock-in lines of one kind. The constructor sets the table,
 * statements, find dialog and row colouring; FormCreate then opens on the unverified status and
 * gives the query, grid and find dialog the same m_fields. A derived window sets its four buttons
 * and calls connectStepButtons. A click then goes through step, which moves the data set named by
 * steppedRows and leaves the reading of new lines to afterStep.
 */
#include "products/TStockInLinesForm.h"

#include "core/FindDialogs.h"
#include "core/Guarded.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"

#include <QPushButton>

// kind is kept by reference, so it must outlive the window.
TStockInLinesForm::TStockInLinesForm(const products::StockInKind &kind, const QString &name,
                                     products::StockInList list, QWidget *owner)
    : TQZAppPopForm(owner), m_kind(kind), m_list(list), m_fields(products::StockInFields(kind, list))
{
    setObjectName(name);
    setWindowTitle(kind.word + QStringLiteral("入库资料管理窗口"));
    setMinimumSize(749, 500);
    setMaximumSize(749, 500);
    resize(749, 500);
    Query->SetTableName(kind.intoTable);
    products::SetupFullRowSql(kind, UpdateSQL1);
    FindFormDialog = new qz::TFindFormDialog(this);
    FindFormDialog->setCaption(QStringLiteral("产品入库记录"));
    DBGrid->OnApplyCellAttr = [this](QObject *, platform::Field *, platform::DataGrid::Cell &cell) {
        products::ColorUnverifiedGreen(Query, cell.row, cell.background, cell.foreground, cell.selected);
    };
}

TStockInLinesForm::~TStockInLinesForm() = default;

void TStockInLinesForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    Query->SetActiveStatus(true);
    Query->SetStatusEditValue(products::kUnverified);
    Query->SetFieldsData(m_fields);
    // The lines behind a total keep the grid's cell selection.
    products::SetupStockInGrid(DBGrid, m_fields, objectName(), QStringLiteral("SYS_SHOW_CLIENT_GIFT_TABLE"),
                               m_list == products::StockInList::DrillDown);
    products::SetupStockInFind(FindFormDialog, m_fields, m_kind.intoTable);
}

void TStockInLinesForm::connectStepButtons()
{
    const std::pair<QPushButton *, products::RecordStep> steps[] = {{button1_first, products::RecordStep::First},
                                                                    {button1_prior, products::RecordStep::Prior},
                                                                    {button1_next, products::RecordStep::Next},
                                                                    {button1_last, products::RecordStep::Last}};
    // The target is captured by value because the steps array ends with this call, long before a
    // click.
    for (const auto &[button, move] : steps)
        connect(button, &QPushButton::clicked, this, [this, move] { qz::guarded(this, [&] { step(move); }); });
}

void TStockInLinesForm::step(products::RecordStep move)
{
    // afterStep runs only when StepRecord reports true, so a refused step does not read the lines
    // again.
    if (products::StepRecord(steppedRows(), move))
        afterStep();
}

// These four call step directly; an exception reaches their caller, unlike a click on a connected
// button, which runs inside qz::guarded.
void TStockInLinesForm::button1_firstClick() { step(products::RecordStep::First); }

void TStockInLinesForm::button1_priorClick() { step(products::RecordStep::Prior); }

void TStockInLinesForm::button1_nextClick() { step(products::RecordStep::Next); }

void TStockInLinesForm::button1_lastClick() { step(products::RecordStep::Last); }
