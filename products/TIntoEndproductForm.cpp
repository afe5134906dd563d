/*
 * Runs the stock-in list, where the type tree, the find dialog and a sort choice are combined into
 * one SELECT for the grid. Tree changes and finds both end in LoadList, which skips the query when
 * the wanted type is already loaded and no new find was made. FormShow fills the tree with loading
 * held back, so the first query waits for the answer to the find dialog. Adding, editing,
 * verifying, printing and the item card all work on the same Query.
 */
#include "products/TIntoEndproductForm.h"
#include "products/TEditIntoEndproductNameForm.h"
#include "products/TShowEndProductForm.h"

#include "ui_TIntoEndproductForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Color.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "products/ButtonHold.h"
#include "products/CatalogueRules.h"
#include "products/TSelectItemEditForm.h"
#include "products/TSelectTypeForm.h"
#include "records/StatsSupport.h"
#include "reports/TSelectPrintTableForm.h"
#include "core/Guarded.h"
#include "shell/pickers/FindPickers.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

// m_kind is a reference, so the StockInKind must outlive the window. It supplies the table, column
// names and captions, which lets one class serve both products and accessories.
TIntoItemForm::TIntoItemForm(const products::StockInKind &kind, QWidget *owner)
    : TQZDForm(owner), m_kind(kind), m_ui(std::make_unique<Ui::TIntoEndproductForm>())
{
    setObjectName(kind.product ? QStringLiteral("IntoEndproductForm") : QStringLiteral("IntoAdjunctForm"));
    setWindowTitle(kind.word + QStringLiteral("入库记录管理窗口"));
    GroupName = products::kStockGroup;
    ProgramName = kind.stockProgram;
    // Equal minimum and maximum sizes fix the window size: a client area of 1024 by 768 gives 1014
    // by 733. The test keeps both results above zero.
    if (qz::MainClientWidth > 10 && qz::MainClientHeight > 35) {
        setMinimumSize(qz::MainClientWidth - 10, qz::MainClientHeight - 35);
        setMaximumSize(qz::MainClientWidth - 10, qz::MainClientHeight - 35);
    }
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    QZTreeView = m_ui->QZTreeView;
    QZ3DLabel1 = m_ui->QZ3DLabel1;
    DBGrid1 = m_ui->DBGrid1;
    SpeedButton3 = m_ui->SpeedButton3;
    SpeedButton3->setText(kind.word + QStringLiteral("库存资料"));
    button_check->setText(QStringLiteral("审核"));
    button_check->setVisible(true);

    QyType = new platform::Query(this);
    QyType->setObjectName(kind.product ? QStringLiteral("QyEndProductType") : QStringLiteral("QyAdjunctType"));
    QyType->setSql(products::TypeLookupSql(*kind.item));
    // Query gets its type names through QyType, which FormShow opens before the first LoadList.
    products::AddTypeNameLookup(*kind.item, Query, QyType);
    Query->SetTableName(kind.intoTable);
    products::SetupFullRowSql(kind, UpdateSQL1);
    // A second set of update statements for the same rows, for the status alone. UpdateSQL1 holds
    // the full-row set, and both are passed to the edit dialog and to VerifyStockIn.
    UpStatus = new platform::UpdateSql(this);
    UpStatus->setObjectName(QStringLiteral("UpStatus"));
    products::SetupStatusSql(kind, UpStatus);
    Query->SetDBNGride(DBGrid1);
    DBGrid1->setDataSource(DS);
    DS->SpeedButton3 = SpeedButton3;

    FindFormDialog = new qz::TFindFormDialog(this);
    FindFormDialog->setCaption(kind.word + QStringLiteral("入库资料"));
    FindFormDialog->SqlType = qz::urStandard;
    // Offers a picker for the item name and the employee name; for other fields value and id stay
    // as they came. createPickers runs first because the accessors used here go through made()
    // rather than get().
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &fieldName) {
        if (fieldName == m_kind.nameColumn) {
            createPickers();
            // The item picker of the kind: product names or accessory names.
            TSelectItemEditForm *items = itemPicker();
            if (m_kind.product)
                shell::PickEndproductName(items, items->Query, value, id);
            else
                shell::PickAdjunctName(items, items->Query, value, id);
        } else if (fieldName == QLatin1String("INTO_EMPLOYEE_NAME")) {
            createPickers();
            shell::PickEmployeeName(employeePicker(), value, id);
        }
    };

    m_fields = products::StockInFields(kind, products::StockInList::Manager);

    // Lines not yet verified stand out in pink.
    records::MarkRowsWithStatus(DBGrid1, Query, products::kUnverified, this, 0xFFD2FF);
    products::SetupTypeTree(*kind.item, QZTreeView);
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { QZTreeViewChange(node); };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { qz::guarded(this, [this] { DBGrid1DblClick(); }); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { SpeedButton3Click(); }); });
}

TIntoItemForm::~TIntoItemForm() = default;

// The one m_fields array describes the columns to the query, the grid and the find dialog, so a
// column changed in StockInFields changes in all three.
void TIntoItemForm::FormCreate()
{
    TQZDForm::FormCreate();
    Query->SetActiveStatus(true);
    Query->SetFieldsData(m_fields);
    Query->SetCheckData(products::StockInChecks(m_kind, true));
    // Both kinds keep their layout under the product window's name, each in its catalogue's table.
    products::SetupStockInGrid(DBGrid1, m_fields, QStringLiteral("IntoEndproductForm"),
                               m_kind.item->catalogueGridTable);
    products::SetupStockInFind(FindFormDialog, m_fields, m_kind.intoTable);
}

void TIntoItemForm::FormShow()
{
    TQZDForm::FormShow();
    button_check->setEnabled(Rights.Verify);
    Query->SetInsertData(products::StockInInserts());
    Query->SetEditData(products::StockInEdits());
    Button_Other->setVisible(qz::IsSystemAdmin);
    QyType->open();
    // Filling the tree can select a node and so reach QZTreeViewChange. m_holdLoading is still
    // true on the first show, so the handler only records the type.
    products::BuildTypeTree(QZTreeView);
    if (FindFormDialog->Execute()) {
        applyFind();
    } else {
        // A cancelled find still needs a query to open. The condition compares the record id with
        // a fixed text that is no record's id, so the list comes up empty. The sort order is
        // filled in as well, because an empty one would make LoadList ask for it.
        m_findText = QStringLiteral("查找条件：不显示资料");
        m_findCondition = QStringLiteral("INTO_RECORD_ID ='SELL_RECORD_ID'");
        m_orderBy = QStringLiteral(" ORDER BY INTO_DATE");
    }
    m_holdLoading = false;
    LoadList(true);
}

// Releases the pickers with the window; createPickers is the way to get them again.
void TIntoItemForm::FormClose(bool &freeOnClose)
{
    TQZDForm::FormClose(freeOnClose);
    m_employeePicker.reset();
    m_typePicker.reset();
    m_itemPicker.reset();
}

// The activation is only observed here and still goes on to the base class.
bool TIntoItemForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TQZDForm::event(e);
}

// The help context is a global that other windows set too, so it is put back at each activation.
void TIntoItemForm::FormActivate() { qz::CurrentHelpContext = 19; }

// Without a node the list is closed and the type falls back to the root. m_loadedTypeId may keep
// its old value, because LoadList compares it only while Query is active.
void TIntoItemForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    if (!node) {
        Query->CloseData();
        m_typeId = products::RootTypeId;
        m_typeName.clear();
        return;
    }
    m_typeId = QZTreeView->GetNodeId(node);
    m_typeName = QZTreeView->GetNodeName(node);
    if (!m_holdLoading)
        LoadList();
}

void TIntoItemForm::LoadList(bool afterFind)
{
    QZ3DLabel1->setText(m_findText);
    // A row being edited blocks the reload, since closing Query would take the unfinished edit
    // with it.
    if (Query->isActive() && Query->isEditing())
        return;
    if (Query->isActive() && m_typeId == m_loadedTypeId && !afterFind)
        return;
    m_loadedTypeId = m_typeId;
    const QString typeCondition = products::TypeSubtreeCondition(*m_kind.item, m_typeId);
    QString sql = QStringLiteral("SELECT * FROM ") + m_kind.intoTable + QStringLiteral("  ");
    // With both conditions present they are joined by AND. In the second branch exactly one of
    // them is non-empty, so plain concatenation yields that one.
    if (!typeCondition.isEmpty() && !m_findCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_findCondition + QStringLiteral(" AND ") + typeCondition;
    else if (!typeCondition.isEmpty() || !m_findCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_findCondition + typeCondition;
    // applyFind empties m_orderBy, so the user is asked once after each find and later tree
    // changes reuse the answer.
    if (m_orderBy.isEmpty()) {
        const QString n = m_kind.nameColumn;
        const QStringList orders{QStringLiteral(" ORDER BY INTO_DATE,") + n,
                                 QStringLiteral(" ORDER BY ") + n + QStringLiteral(",INTO_DATE"),
                                 QStringLiteral(" ORDER BY INTO_ID,INTO_DATE,") + n,
                                 QStringLiteral(" ORDER BY ") + m_kind.numberColumn + QStringLiteral(",INTO_DATE,") + n,
                                 QStringLiteral(" ORDER BY ") + m_kind.moneyColumn + QStringLiteral(",INTO_DATE,") + n};
        const int choice = qz::SelectOption5(1, QStringLiteral("按入库日期排序"),
                                             QStringLiteral("按") + m_kind.nameCaption + QStringLiteral("排序"),
                                             QStringLiteral("按单据编号排序"), QStringLiteral("按入库数量排序"),
                                             QStringLiteral("按入库金额排序"), QStringLiteral("排序方式选择"));
        // The choice counts from 1: 4 takes index 3, the sort by quantity. A number outside 1 to
        // 5, such as 0, falls back to the first entry, the sort by date.
        m_orderBy = orders.value(choice - 1, orders.first());
    }
    sql += m_orderBy;
    Query->CloseData();
    Query->setSql(sql);
    Query->OpenData();
    QZ3DLabel1->setText(m_findText);
}

void TIntoItemForm::applyFind()
{
    m_findCondition = products::FindConditionOf(*FindFormDialog);
    m_findText = QStringLiteral("查找条件：") + FindFormDialog->GetFindText();
    m_orderBy.clear();
}

void TIntoItemForm::button_findClick()
{
    if (!FindFormDialog->Execute())
        return;
    applyFind();
    LoadList(true);
}

// Has to run before the pickers are used through made(). The lambdas pick the concrete class for
// the kind, while the members hold base class pointers.
void TIntoItemForm::createPickers()
{
    m_employeePicker.get();
    m_typePicker.getFrom([this]() -> TSelectTypeForm * {
        if (m_kind.product)
            return new TSelectEndproductTypeForm;
        return new TSelectAdjunctTypeForm;
    });
    m_itemPicker.getFrom([this]() -> TSelectItemEditForm * {
        if (m_kind.product)
            return new TSelectEndproductEditForm;
        return new TSelectAdjunctEditForm;
    });
}

// The dialog borrows this window's Query, update statements and pickers and is destroyed on
// return, before any of them. The type selected in the tree goes along as TypeID and TypeName.
void TIntoItemForm::openEditDialog(bool add)
{
    createPickers();
    std::unique_ptr<TEditIntoItemNameForm> dialog;
    if (m_kind.product)
        dialog = std::make_unique<TEditIntoEndproductNameForm>(this);
    else
        dialog = std::make_unique<TEditIntoAdjunctNameForm>(this);
    dialog->EmployeePicker = m_employeePicker.made();
    dialog->TypePicker = m_typePicker.made();
    dialog->ItemPicker = m_itemPicker.made();
    dialog->TypeLookup = QyType;
    dialog->Rights = Rights;
    dialog->EditDataSet = Query;
    dialog->TypeID = m_typeId;
    dialog->TypeName = m_typeName;
    dialog->UpStatus = UpStatus;
    dialog->FullRowSql = UpdateSQL1;
    dialog->StartWithAdd = add;
    qz::ForceFocusWindow(dialog.get());
    platform::DialogPresenter::current().execDialog(dialog.get());
}

void TIntoItemForm::button_addClick() { openEditDialog(true); }

void TIntoItemForm::button_editClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    // The hold is scoped to the function, so it covers the whole run of the dialog and also ends
    // if an exception leaves it.
    products::ButtonHold hold(button_edit);
    openEditDialog(false);
}

void TIntoItemForm::DBGrid1DblClick() { openEditDialog(false); }

// FormShow already disables the button without this right; the test here also covers calls that do
// not come from the button.
void TIntoItemForm::button_checkClick()
{
    if (!Rights.Verify)
        return;
    products::VerifyStockIn(Query, m_kind, UpStatus, UpdateSQL1);
}

// The card works on the current row of Query, so there must be a row, and it must not be in the
// middle of an edit.
void TIntoItemForm::SpeedButton3Click()
{
    if (!Query->isActive() || Query->isEditing() || Query->isEmpty())
        return;
    products::ButtonHold hold(SpeedButton3);
    std::unique_ptr<TShowItemCardForm> card;
    if (m_kind.product)
        card = std::make_unique<TShowEndProductForm>(this);
    else
        card = std::make_unique<TShowAdjunctForm>(this);
    card->EditDataSet = Query;
    qz::ForceFocusWindow(card.get());
    platform::DialogPresenter::current().execDialog(card.get());
}

// Both kinds pass the product window's name here, the same name FormCreate uses for the grid
// layout.
void TIntoItemForm::button_printClick()
{
    TSelectPrintTableForm form;
    products::FillStockInPrint(form, m_kind, Query, *DBGrid1, true, QStringLiteral("IntoEndproductForm"));
    products::RunPrintWindow(form, Query);
}

// Choosing the kind is all the two subclasses do; behaviour for one kind only belongs behind
// m_kind.product in the base.
TIntoEndproductForm::TIntoEndproductForm(QWidget *owner) : TIntoItemForm(products::productStockIn(), owner) {}

TIntoAdjunctForm::TIntoAdjunctForm(QWidget *owner) : TIntoItemForm(products::adjunctStockIn(), owner) {}
