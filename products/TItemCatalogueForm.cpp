/*
 * Shows the items of one kind beside a tree of their types and lets the user add, edit, move,
 * delete, find and print them. A tree selection or a new find condition ends in LoadList, which
 * builds one SELECT from both and opens the shared Query. The grid, the edit dialog, the
 * attachment lists and the report all work on that Query, so its current row is the item they act
 * on. The kind object supplies table names, captions and messages, and the two small classes near
 * the end differ only in the kind they pass. FormCreate must come before FormShow, which applies
 * the user's rights and does the first load.
 */
#include "products/TItemCatalogueForm.h"

#include "ui_TItemCatalogueForm.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZTreeView.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "products/ButtonHold.h"
#include "products/CatalogueRules.h"
#include "products/ListReport.h"
#include "products/ItemAttachmentForms.h"
#include "products/StockIn.h"
#include "products/TEditItemForm.h"
#include "products/TSelectTypeForm.h"
#include "products/TShowIntoEndProductForm.h"
#include "products/TShowIntoOutEndproductFindForm.h"
#include "core/Guarded.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/print/PrevForm.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QEvent>
#include <QPushButton>
#include <QToolButton>

using products::ButtonHold;

// Builds the controls and wires Query, its lookup and its events. The field, check, insert and
// edit lists are made here too, but they reach Query only in FormCreate and FormShow.
TItemCatalogueForm::TItemCatalogueForm(const products::ItemKind &kind, QWidget *owner)
    : TQZDForm(owner), products::ItemTypeList(kind), m_ui(std::make_unique<Ui::TItemCatalogueForm>())
{
    setObjectName(kind.catalogueClass.mid(1));
    setWindowTitle(kind.catalogueCaption);
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    QZTreeView = m_ui->QZTreeView;
    Panel3 = m_ui->Panel3;
    QZ3DLabel1 = m_ui->QZ3DLabel1;
    SpeedButton1 = m_ui->SpeedButton1;
    SpeedButton2 = m_ui->SpeedButton2;
    SpeedButton3 = m_ui->SpeedButton3;
    SpeedButton4 = m_ui->SpeedButton4;
    SpeedButton3->setText(kind.word + QStringLiteral("图片资料"));
    SpeedButton1->setText(kind.word + QStringLiteral("入库资料"));
    SpeedButton4->setText(kind.word + QStringLiteral("入出库查询"));
    QZTreeView->setHeaderHidden(true);
    QZ3DLabel1->SetCaption(QStringLiteral("查找条件："));
    QZ3DLabel1->SetAlignment(Qt::AlignCenter);
    TypeName = kind.rootCaption;

    DBGrid1 = new TQZNDBGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui->gridHolder->addWidget(DBGrid1);
    DBGrid1->setDataSource(DS);

    // Navigation and the move button are used here; the check button is not.
    for (QToolButton *b : {button_First, button_Prior, button_next, button_Last, Button_Other})
        b->setVisible(true);
    Button_Other->setText(QStringLiteral("移动"));
    button_check->setVisible(false);
    button_check->setEnabled(false);
    DS->ButtonNew = Button_Other;

    Query->SetTableName(kind.masterTable);
    Query->SetActiveControl(QStringLiteral("QZDBEdit3"));
    Query->SetDBNGride(DBGrid1);
    products::SetupItemUpdateSql(kind, UpdateSQL1);
    QyType = new platform::Query(this);
    QyType->setObjectName(kind.isProduct() ? QStringLiteral("QyEndProductType") : QStringLiteral("QyAdjunctType"));
    QyType->setSql(products::TypeLookupSql(kind));
    // The list SQL selects from the master table alone, so the type name shown in a row comes from
    // QyType by this lookup. That is why a type id is passed to EnsureTypeInLookup before a record
    // takes it.
    products::AddTypeNameLookup(kind, Query, QyType);
    products::AddStockValueFields(Query);
    Query->events().calcFields = [this](platform::DataSet &ds) { products::CalcStockValues(Kind, ds); };
    // A new record starts in the type selected in the tree, so the edit dialog opens with the type
    // already filled in.
    Query->events().afterInsert = [this](platform::DataSet &ds) {
        ds.fieldByName(Kind.typeIdColumn)->setText(TypeID);
    };
    // The item's documents and pictures go before it.
    products::DeleteAttachmentRowsFirst(Kind, Query, &m_pendingFiles);

    FindFormDialog = new qz::TFindFormDialog(this);
    FindFormDialog->setCaption(kind.findCaption);
    FindFormDialog->SqlType = qz::urStandard;

    m_fields = products::CatalogueFields(kind);
    m_checks = products::ItemChecks(kind, kind.duplicateName);
    m_inserts = qz::newInsertDataArray();
    m_edits = qz::newEditDataArray();

    // Wraps each button's handler in guarded, so an exception is dealt with there and does not
    // escape into Qt's event loop. A new button should be connected through this helper as well.
    auto link = [this](QPushButton *b, void (TItemCatalogueForm::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { qz::guarded(this, [this, handler] { (this->*handler)(); }); });
    };
    link(SpeedButton1, &TItemCatalogueForm::SpeedButton1Click);
    link(SpeedButton2, &TItemCatalogueForm::SpeedButton2Click);
    link(SpeedButton3, &TItemCatalogueForm::SpeedButton3Click);
    link(SpeedButton4, &TItemCatalogueForm::SpeedButton4Click);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { qz::guarded(this, [this] { DBGrid1DblClick(); }); });
    DS->OnStateChange = [this](TQZDataSource &) { DSStateChange(); };
}

// The callback captures this form and uses its Query and Panel3. Clearing it keeps a state change
// raised during the rest of the teardown from calling into a partly destroyed object.
TItemCatalogueForm::~TItemCatalogueForm() { DS->OnStateChange = nullptr; }

void TItemCatalogueForm::FormCreate()
{
    // The window takes the main window's client area and cannot be resized.
    if (qz::MainClientHeight > 35 && qz::MainClientWidth > 10) {
        // Equal minimum and maximum sizes are what fix the window. A client area of 1010 by 735
        // gives a window of 1000 by 700.
        setMinimumSize(qz::MainClientWidth - 10, qz::MainClientHeight - 35);
        setMaximumSize(qz::MainClientWidth - 10, qz::MainClientHeight - 35);
    } else {
        // Used when the main window's area is too small to leave a positive size, such as a height
        // of exactly 35. The maximum is lifted so the window stays resizable from 900 by 560.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(900, 560);
    }
    TQZDForm::FormCreate();
    // One field list serves the query, the grid and the find dialog, so a column is added or
    // renamed in CatalogueFields and not in each of them.
    Query->SetFieldsData(m_fields);
    DBGrid1->SetGridFieldsData(m_fields);
    Query->SetCheckData(m_checks);
    FindFormDialog->SetFindFields(m_fields);
    GroupName = products::StockGroup;
    ProgramName = Kind.catalogueProgram;
    DBGrid1->LayoutFormName = Kind.catalogueGridKey;
    DBGrid1->LayoutTableName = Kind.catalogueGridTable;
    DBGrid1->LayoutKeepsOrder = true;
    DBGrid1->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid1->LayoutUserId = qz::CurrentUserId;
    FindFormDialog->setColor(qz::DefaultEditColor);
    FindFormDialog->setColorOnFocus(qz::DefaultFocusColor);
    FindFormDialog->AllDataSQL = QStringLiteral("SELECT * FROM ") + Kind.masterTable;

    products::SetupTypeTree(Kind, QZTreeView);
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { QZTreeViewChange(node); };
    // The change handler is already attached, so a selection made while the tree is built reaches
    // QZTreeViewChange. The flag stays up until FormShow, which lowers it and calls LoadList
    // itself once the rights are applied.
    m_loadSuppressed = true;
    products::BuildTypeTree(QZTreeView);
}

void TItemCatalogueForm::FormShow()
{
    TQZDForm::FormShow();
    products::FillItemInsertData(Kind, *m_inserts);
    products::FillEditStamps(*m_edits);
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);
    Button_Other->setEnabled(Rights.Add);
    button_check->setEnabled(false);
    // A kind that keeps no stock has no stock-in records or movements to show, so both buttons for
    // them disappear.
    if (!Kind.useStock()) {
        SpeedButton1->setVisible(false);
        SpeedButton4->setVisible(false);
    }
    // Cost price and cost amount are shown only to users with the Currency right. previewReport
    // applies the same right to the export, so a further cost column has to be handled in both
    // places.
    products::SetFieldVisible(m_fields, QStringLiteral("COST_PRICE"), Rights.Currency);
    products::SetFieldVisible(m_fields, QStringLiteral("COST_MONEY_STOREROOM"), Rights.Currency);
    m_loadSuppressed = false;
    LoadList();
}

bool TItemCatalogueForm::event(QEvent *e)
{
    // The help context is a global shared by the windows, so it is set again at each activation.
    // The event still goes on to the base class.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TQZDForm::event(e);
}

void TItemCatalogueForm::FormActivate() { qz::CurrentHelpContext = 17; }

void TItemCatalogueForm::FormClose(bool &freeOnClose)
{
    TQZDForm::FormClose(freeOnClose);
    // Both pickers are kept between uses and released on closing. Code that needs one afterwards
    // must go through typePicker or EmployeePicker.get and not hold on to an old pointer.
    TypePicker.reset();
    EmployeePicker.reset();
}

// Reopens the list for the current type and find condition. It does nothing while a record is
// being edited, because reopening would drop the unsaved input.
void TItemCatalogueForm::LoadList()
{
    if (Query->isActive() && Query->isEditing())
        return;
    // Only the type id is compared, not the find condition. A caller that changed anything else
    // must close Query first, as button_findClick does, or the old rows stay.
    if (Query->isActive() && m_loadedTypeId == TypeID)
        return;
    m_loadedTypeId = TypeID;
    QTreeWidgetItem *node = QZTreeView->currentItem();
    // The root node has no parent and yields an empty condition, so it lists the items of every
    // type. The same happens when no node is selected.
    const QString subtree = node && node->parent() ? products::TypeSubtreeCondition(Kind, TypeID) : QString();
    const QString head = QStringLiteral("SELECT * FROM ") + Kind.masterTable;
    QString sql;
    // With find condition F and subtree condition S, a child node gives WHERE F AND S, or WHERE S
    // without a find. The root gives WHERE F, or no WHERE at all.
    if (!FindCondition.isEmpty() && !subtree.isEmpty())
        sql = head + QStringLiteral(" WHERE ") + FindCondition + QStringLiteral(" AND ") + subtree;
    else if (!subtree.isEmpty())
        sql = head + QStringLiteral(" WHERE ") + subtree;
    else if (!FindCondition.isEmpty())
        sql = head + QStringLiteral("  WHERE ") + FindCondition;
    else
        sql = head + QStringLiteral(" ");
    // Names sort in GBK order.
    sql += QStringLiteral(" ORDER BY ") + Kind.nameColumn + QStringLiteral(" COLLATE GBK,") + Kind.typeIdColumn;
    openTypeList(Query, QyType, sql);
}

void TItemCatalogueForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    qz::guarded(this, [&] { followTypeTree(node, Query); });
}

// While a record is edited, Panel3 and the move button are locked so that the current row cannot
// be changed from there. Afterwards the move button returns only for users with the Add right, the
// same rule as in FormShow.
void TItemCatalogueForm::DSStateChange()
{
    const bool editing = Query->isActive() && Query->isEditing();
    Panel3->setEnabled(!editing);
    Button_Other->setEnabled(!editing && Rights.Add);
}

// Tests for an open query first, so isEmpty is asked only of an active one. Handlers call this
// before they read fields of the current row.
bool TItemCatalogueForm::hasItem() const { return Query->isActive() && !Query->isEmpty(); }

// One picker serves both the edit dialog and the move. Its class follows the kind, and the
// static_casts in openEditDialog depend on exactly this pairing, so change the two together.
TSelectTypeForm *TItemCatalogueForm::typePicker()
{
    return TypePicker.getFrom([this]() -> TSelectTypeForm * {
        if (Kind.isProduct())
            return new TSelectEndproductTypeForm(this);
        return new TSelectAdjunctTypeForm(this);
    });
}

// Runs the item dialog in one of three modes: add (true, false), edit (false, true) or plain
// opening by double click (false, false).
void TItemCatalogueForm::openEditDialog(bool forAdd, bool forEdit)
{
    if (m_busy)
        return;
    m_busy = true;
    // Clears the busy flag on every way out, including an exception. Otherwise one failed dialog
    // would block all later ones.
    struct Release {
        bool &flag;
        ~Release() { flag = false; }
    } release{m_busy};
    TSelectTypeForm *picker = typePicker();
    // Only an added record takes its type from the tree, so only then must the lookup already know
    // TypeID.
    if (forAdd)
        products::EnsureTypeInLookup(Kind, QyType, TypeID);
    std::unique_ptr<TEditItemForm> dialog;
    if (Kind.isProduct()) {
        // The concrete pointer is needed to set the picker member of that class. The unique_ptr
        // then owns the dialog, although it also has this form as parent.
        auto *d = new TEditEndProductForm(this);
        d->EndproductTypePicker = static_cast<TSelectEndproductTypeForm *>(picker);
        dialog.reset(d);
    } else {
        auto *d = new TEditAdjunctForm(this);
        d->AdjunctTypePicker = static_cast<TSelectAdjunctTypeForm *>(picker);
        dialog.reset(d);
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    // The dialog works directly on the list's Query and not on a copy, so leftover input must be
    // cancelled once it closes.
    dialog->EditDataSet = Query;
    dialog->Rights = Rights;
    dialog->OpenedForAdd = forAdd;
    dialog->OpenedForEdit = forEdit;
    dialog->raise();
    platform::DialogPresenter::current().execDialog(dialog.get());
    // Nothing half-typed outlives the dialog.
    if (Query->isActive() && Query->isEditing())
        Query->CancelData();
}

void TItemCatalogueForm::button_addClick()
{
    if (!mayAddToType())
        return;
    openEditDialog(true, false);
}

void TItemCatalogueForm::button_editClick()
{
    // Without a chosen type node the user gets a message, while an empty list just ends the action
    // silently.
    if (!nodeChosen(Kind.chooseTypeNode))
        return;
    if (!hasItem())
        return;
    openEditDialog(false, true);
}

// Qt emits doubleClicked only for a valid cell, so there is no hasItem test here as there is in
// button_editClick.
void TItemCatalogueForm::DBGrid1DblClick()
{
    if (!nodeChosen(Kind.chooseTypeNode))
        return;
    openEditDialog(false, false);
}

// Moves the current item to another type by changing only its type id. Cancelling the picker
// leaves the record untouched, since editing starts after it was accepted.
void TItemCatalogueForm::Button_OtherClick()
{
    if (!nodeChosen(Kind.chooseTypeNodeParen))
        return;
    // A row with an empty name counts as no item and gets the same message as an empty list.
    if (!hasItem() || Query->fieldByName(Kind.nameColumn)->text().isEmpty()) {
        qz::ShowWarningMessage(Kind.noItemRecord);
        return;
    }
    TSelectTypeForm *picker = typePicker();
    picker->raise();
    if (platform::DialogPresenter::current().execDialog(picker) != QDialog::Accepted)
        return;
    try {
        products::EnsureTypeInLookup(Kind, QyType, picker->TypeID);
        // A move keeps the edit stamps and skips the save checks.
        Query->ProgramChange = true;
        Query->EditData();
        Query->fieldByName(Kind.typeIdColumn)->setText(picker->TypeID);
        Query->PostData();
    } catch (...) {
        // A failed post must not leave Query in edit state: Panel3 would stay locked and LoadList
        // would keep returning early. The error is passed on after the cancel.
        if (Query->isActive() && Query->isEditing())
            Query->CancelData();
        throw;
    }
    // Covers a post that returned without an exception but left the record in edit state.
    if (Query->isActive() && Query->isEditing())
        Query->CancelData();
}

void TItemCatalogueForm::button_findClick()
{
    if (!nodeChosen(Kind.chooseTypeNodeParen))
        return;
    if (!FindFormDialog->Execute())
        return;
    // The condition is kept in a member and so also applies to types selected later, until another
    // find replaces it.
    FindCondition = products::FindConditionOf(*FindFormDialog);
    QZ3DLabel1->SetCaption(QStringLiteral("查找条件：") + FindFormDialog->GetFindText());
    // The caption takes the form's width but at most 782: a form 700 wide gives 700, one 1000 wide
    // gives 782.
    QZ3DLabel1->setMinimumWidth(qMin(782, width()));
    QZ3DLabel1->SetAlignment(Qt::AlignCenter);
    // The type has not changed, so LoadList would return early on an open query and the new
    // condition would have no effect.
    Query->CloseData();
    LoadList();
}

void TItemCatalogueForm::openAttachments(bool picture)
{
    const QString what = picture ? QStringLiteral("图片资料") : QStringLiteral("电子文档");
    if (!hasItem()) {
        qz::ShowWarningMessage(QStringLiteral("没有") + Kind.word + QStringLiteral("记录,不能有") + Kind.word + what);
        return;
    }
    // The hold is a local object, so it lasts until the modal list has closed and also ends on an
    // exception.
    ButtonHold hold(picture ? SpeedButton3 : SpeedButton2);
    std::unique_ptr<TItemAttachmentListForm> list(products::NewItemAttachmentList(Kind.id, picture, this));
    list->ItemName = Query->fieldByName(Kind.nameColumn)->text();
    list->OwnerRecordID = Query->fieldByName(Kind.recordIdColumn)->text();
    // Adding an attachment counts as changing the item, so it follows the item's Edit right and
    // not its Add right.
    list->Rights.Add = Rights.Edit;
    list->raise();
    platform::DialogPresenter::current().execDialog(list.get());
}

void TItemCatalogueForm::SpeedButton3Click() { openAttachments(true); }

void TItemCatalogueForm::SpeedButton2Click() { openAttachments(false); }

void TItemCatalogueForm::SpeedButton1Click()
{
    if (!hasItem()) {
        qz::ShowWarningMessage(QStringLiteral("没有") + Kind.word + QStringLiteral("记录,不能有") + Kind.word +
                               QStringLiteral("入库记录"));
        return;
    }
    TUserRights rights;
    // The stock-in list has rights of its own. They are loaded at each click for the current user
    // and passed to the form in place of this window's rights.
    QZChild->LoadUserRights(products::StockGroup, Kind.stockInProgram, rights, qz::CurrentUserId);
    if (!rights.Browse) {
        qz::ShowWarningMessage(QStringLiteral("您没有在程序\"") + Kind.stockInProgram + QStringLiteral("\"中的权限"));
        return;
    }
    ButtonHold hold(SpeedButton1);
    // Called for its effect: the picker must exist before it is handed to the form below.
    EmployeePicker.get(this);
    std::unique_ptr<TShowIntoItemForm> form;
    if (Kind.isProduct())
        form = std::make_unique<TShowIntoEndProductForm>(this);
    else
        form = std::make_unique<TShowIntoAdjunctForm>(this);
    form->EmployeePicker = EmployeePicker;
    form->CatalogueQuery = Query;
    form->Rights = rights;
    form->raise();
    platform::DialogPresenter::current().execDialog(form.get());
}

void TItemCatalogueForm::SpeedButton4Click()
{
    if (!hasItem())
        return;
    ButtonHold hold(SpeedButton4);
    std::unique_ptr<TShowIntoOutItemFindForm> form;
    if (Kind.isProduct())
        form = std::make_unique<TShowIntoOutEndproductFindForm>(this);
    else
        form = std::make_unique<TShowIntoOutAdjunctFindForm>(this);
    form->SetItem(Query->fieldByName(Kind.nameColumn)->text());
    // Unlike the stock-in list, this query runs under the catalogue's own rights.
    form->Rights = Rights;
    form->raise();
    platform::DialogPresenter::current().execDialog(form.get());
}

// Sums stock, cost and sales value over the whole list. Rows are read by index, so the current row
// does not matter. The totals start from zero each time, so printing twice does not double them.
void TItemCatalogueForm::computeTotals()
{
    TotalStock = TotalCost = TotalSell = 0;
    // fetchedCount covers only rows already fetched, so without this a long list would be summed
    // in part.
    Query->fetchAll();
    const platform::Field *stock = Query->fieldByName(Kind.storeColumn);
    const platform::Field *cost = Query->fieldByName(QStringLiteral("COST_MONEY_STOREROOM"));
    const platform::Field *sell = Query->fieldByName(QStringLiteral("SELL_MONEY_STOREROOM"));
    for (int row = 0; row < Query->fetchedCount(); ++row) {
        TotalStock += qz::MoneyToFloat(Query->rowText(row, stock));
        TotalCost += qz::MoneyToFloat(Query->rowText(row, cost));
        TotalSell += qz::MoneyToFloat(Query->rowText(row, sell));
    }
}

// Builds the report over the list's Query and hands it to the caller. Its callbacks capture this
// form, so the report must not outlive it.
std::unique_ptr<products::RowsReport> TItemCatalogueForm::BuildItemReport()
{
    using platform::BandKind;
    using platform::SysTextKind;
    const QString suffix = Kind.isProduct() ? QStringLiteral("EndProduct") : QStringLiteral("Adjunct");
    auto report = std::make_unique<products::RowsReport>(
        Kind.isProduct() ? QStringLiteral("RepEndproduct") : QStringLiteral("RepAdjunct"), Query, Kind.itemReportTitle);
    report->printPageHeaderOnFirstPage = true;
    report->printPageFooterOnLastPage = true;
    report->printIfEmpty = true;
    report->IsSummany = true;

    platform::ReportBand *header = report->addTitleHeader(QStringLiteral("Title") + suffix, 12);
    struct Col {
        QString caption, field;
        double left, width;
        bool number;
    };
    // Header label and detail item take their position from the same entry, which keeps them
    // aligned. Each column starts 1 after the previous one ends, and the last ends at 158 + 32 =
    // 190, the width of the header lines. An empty field means the running row number.
    const QList<Col> cols{{QStringLiteral("序号"), QString(), 0, 14, true},
                          {Kind.rootCaption, Kind.typeNameColumn, 15, 45, false},
                          {Kind.word + QStringLiteral("名称"), Kind.nameColumn, 61, 65, false},
                          {QStringLiteral("库存数量"), Kind.storeColumn, 127, 30, true},
                          {QStringLiteral("销售价格"), QStringLiteral("SELL_PRICE"), 158, 32, true}};
    platform::ReportBand *detail = report->addBand(BandKind::Detail, 6.5);
    for (const Col &c : cols) {
        header->addLabel(c.caption, QRectF(c.left, 22, c.width, 7));
        platform::ReportItem *item =
            c.field.isEmpty() ? static_cast<platform::ReportItem *>(
                                    detail->addSysText(SysTextKind::DetailNumber, QRectF(c.left, 0, c.width, 6.5)))
                              : detail->addDataText(c.field, QRectF(c.left, 0, c.width, 6.5));
        if (c.number)
            item->alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    header->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 22, 190, 7));

    platform::ReportBand *summary = report->addBand(BandKind::Summary, 8);
    summary->addLabel(QStringLiteral("合计："), QRectF(15, 1, 40, 6));
    // Uses the left edge and width of the stock column, 127 and 30, so the total stands under its
    // figures. Move both together.
    auto *total = summary->addLabel(QString(), QRectF(127, 1, 30, 6));
    total->name = QStringLiteral("QRLabel4");
    total->alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The text is made at print time because the totals do not exist yet when the report is built;
    // beforePrint computes them.
    total->onPrint = [this](platform::ReportItem &, QString &text) { text = qz::FormatMoney(10, false, TotalStock); };

    report->addPageFooter(QStringLiteral("Date") + suffix);

    report->beforePrint = [this](platform::Report &, bool &) { computeTotals(); };
    report->onStartPage = [](platform::Report &r) { r.SetPageRowCount(34); };
    return report;
}

void TItemCatalogueForm::previewReport()
{
    products::PreviewRowsReport(this, BuildItemReport(), [this](TPrevForm &form) {
        const QString typeCaption = Kind.rootCaption, nameCaption = Kind.word + QStringLiteral("名称");
        // Reads the total that computeTotals stores during beforePrint, so it is right only once
        // the report has been prepared for this list.
        const QString stock = qz::FormatMoney(10, false, TotalStock);
        if (Rights.Currency) {
            form.ExcelFields = {{Kind.typeNameColumn, {}, typeCaption},
                                {Kind.nameColumn, {}, nameCaption},
                                {Kind.storeColumn, {}, QStringLiteral("库存数量")},
                                {QStringLiteral("COST_PRICE"), {}, QStringLiteral("成本价格")},
                                {QStringLiteral("SELL_PRICE"), {}, QStringLiteral("销售价格")},
                                {QStringLiteral("COST_MONEY_STOREROOM"), {}, QStringLiteral("成本金额")},
                                {QStringLiteral("SELL_MONEY_STOREROOM"), {}, QStringLiteral("售价金额")}};
            // Footer entries match the fields by position, with empty ones as fillers: seven
            // fields and seven entries here, five and five in the other branch. Adding a field
            // means adding a footer entry at the same place.
            form.ExcelFooterFields = {{QStringLiteral("合计："), {}, {}},
                                      {},
                                      {stock, {}, {}},
                                      {},
                                      {},
                                      {qz::FormatMoney(10, false, TotalCost), {}, {}},
                                      {qz::FormatMoney(10, false, TotalSell), {}, {}}};
        } else {
            form.ExcelFields = {{Kind.typeNameColumn, {}, typeCaption},
                                {Kind.nameColumn, {}, nameCaption},
                                {Kind.storeColumn, {}, QStringLiteral("库存数量")},
                                {QStringLiteral("SELL_PRICE"), {}, QStringLiteral("销售价格")},
                                {QStringLiteral("SELL_MONEY_STOREROOM"), {}, QStringLiteral("售价金额")}};
            form.ExcelFooterFields = {{QStringLiteral("合计："), {}, {}},
                                      {},
                                      {stock, {}, {}},
                                      {},
                                      {qz::FormatMoney(10, false, TotalSell), {}, {}}};
        }
        form.ExcelNumberColumn = true;
    });
}

void TItemCatalogueForm::button_printClick()
{
    if (!hasItem())
        return;
    // The report runs over the same Query as the grid and moves its current row. The bookmark
    // brings the user back to the item they were on, provided it is still valid.
    const platform::DataSet::Bookmark mark = Query->bookmark();
    previewReport();
    if (Query->bookmarkValid(mark))
        Query->gotoBookmark(mark);
}

// Adds no behaviour; a difference between products and adjuncts belongs in the kind object or in a
// Kind.isProduct() branch.
TEndProductForm::TEndProductForm(QWidget *owner) : TItemCatalogueForm(products::productKind(), owner) {}

TAdjunctForm::TAdjunctForm(QWidget *owner) : TItemCatalogueForm(products::adjunctKind(), owner) {}

// The item and its attachment rows go in one transaction; their files only
// after it committed.
void TItemCatalogueForm::button_deleteClick()
{
    // The constructor gave the same m_pendingFiles to the hook that removes attachment rows, which
    // is how the files to delete become known here. The base handler is named explicitly because
    // an unqualified call would recurse.
    products::DeleteItemWithAttachments(Query, m_pendingFiles, [this] { TQZDForm::button_deleteClick(); });
}
