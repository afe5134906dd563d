/*
 * Runs the item picker as tree, list and edit boxes over one query. Choosing a tree node sets
 * TypeID, and LoadList turns it into a statement for that subtree, remembering in m_loadedTypeId
 * what the rows belong to so that it does not read them twice. FormCreate must come before
 * FormShow, since it hands over the descriptors and sets up the tree that FormShow fills.
 * Searching replaces the list and clears that memory; adding takes its type from TypeID; OK leaves
 * the choice as the query's current row.
 */
#include "products/TSelectItemEditForm.h"

#include "ui_TSelectItemEditForm.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/OpenWithWait.h"
#include "core/QZDBEdits.h"
#include "core/QZTreeView.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/Tag.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "products/CatalogueRules.h"
#include "products/TCostPriceForm.h"
#include "core/Guarded.h"
#include "shell/pickers/FieldPickers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

TSelectItemEditForm::TSelectItemEditForm(const products::ItemKind &kind, QWidget *owner)
    : TQZAppPopForm(owner), products::ItemTypeList(kind), m_ui(std::make_unique<Ui::TSelectItemEditForm>())
{
    setObjectName(kind.itemPickerClass.mid(1));
    setWindowTitle(kind.itemPickerCaption);
    setMinimumSize(753, 460);
    setMaximumSize(753, 460);
    resize(753, 460);

    auto *panel = new QWidget(Panel3);
    m_ui->setupUi(panel);
    Panel3->layout()->setContentsMargins(0, 0, 0, 0);
    Panel3->layout()->addWidget(panel);
    // The grid sits below the edit boxes, right of the tree.
    m_ui->gridHolder->addWidget(Panel1000);
    static_cast<QBoxLayout *>(Panel1->layout())->setStretchFactor(Panel3, 1);

    QZTreeView = m_ui->QZTreeView;
    Panel4 = m_ui->Panel4;
    QZDBEdit2 = m_ui->QZDBEdit2;
    QZDBEdit3 = m_ui->QZDBEdit3;
    QZDBEdit11 = m_ui->QZDBEdit11;
    QZDBComboEdit11 = m_ui->QZDBComboEdit11;
    QZDBComboEdit12 = m_ui->QZDBComboEdit12;
    StoreLabel = m_ui->Label3;
    QZTreeView->setHeaderHidden(true);
    TypeName = kind.rootCaption;

    m_ui->Label1->setText(kind.word + QStringLiteral("名称"));
    // The edits share the room right of the tree (the form's layout); fixed
    // minimum widths would push them past the window's edge.
    QZDBComboEdit11->setButtonWidth(19);
    if (kind.isProduct()) {
        m_ui->Label5->setVisible(false);
        QZDBComboEdit12->setVisible(false);
    } else {
        QZDBComboEdit11->setFixedWidth(113);
        QZDBEdit3->setFixedWidth(113);
        QZDBComboEdit11->setToolTip(QStringLiteral("按按钮显示配件资料库中配件的价格"));
        QZDBComboEdit12->setButtonWidth(19);
    }
    QZDBComboEdit11->setEditType(qz::etFloat);
    QZDBEdit3->setEditType(qz::etFloat);
    Button_Print->setVisible(false);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);

    Query->SetTableName(kind.masterTable);
    Query->SetActiveControl(QStringLiteral("QZDBEdit2"));
    products::SetupItemUpdateSql(kind, UpdateSQL1, true);
    QyType = new platform::Query(this);
    QyType->setObjectName(QStringLiteral("QyType"));
    QyType->setSql(products::TypeLookupSql(kind));
    // The type name shown in Query comes from QyType's rows, not from a join, so a type missing
    // there has no name to show; button_addClick guards against that.
    products::AddTypeNameLookup(kind, Query, QyType);

    QZDBEdit2->setDataSource(DS);
    QZDBEdit2->setDataField(kind.nameColumn);
    QZDBComboEdit11->setDataSource(DS);
    QZDBComboEdit11->setDataField(QStringLiteral("SELL_PRICE"));
    QZDBEdit3->setDataSource(DS);
    QZDBEdit3->setDataField(kind.storeColumn);
    QZDBEdit11->setDataSource(DS);
    QZDBEdit11->setDataField(QStringLiteral("NOTE"));
    if (kind.hasRepairDate) {
        QZDBComboEdit12->setDataSource(DS);
        QZDBComboEdit12->setDataField(kind.repairDateColumn);
    }

    FindSimpleFormDialog = new qz::TFindSimpleFormDialog(this);
    FindSimpleFormDialog->setCaption(kind.findCaption);

    m_fields = products::PickerFields(kind);
    m_checks = products::ItemChecks(kind, kind.pickerDuplicateName);
    m_inserts = qz::newInsertDataArray();
    m_edits = qz::newEditDataArray();
    // Names sort in GBK order.
    m_sortTail = QStringLiteral(" ORDER BY ") + kind.nameColumn + QStringLiteral(" COLLATE GBK");

    Query->events().afterInsert = [this](platform::DataSet &ds) {
        // TypeID is what the tree last set, so the new item lands in the selected type itself, not
        // in the sub-type of the row that happened to be current.
        ds.fieldByName(Kind.typeIdColumn)->setText(TypeID);
        // A stock that only stock-ins change starts at 0: it is required and
        // cannot be typed.
        if (m_stockLocked && ds.fieldByName(Kind.storeColumn)->text().isEmpty())
            ds.fieldByName(Kind.storeColumn)->setValue(0);
    };
    // The item's documents and pictures go before it.
    products::DeleteAttachmentRowsFirst(Kind, Query, &m_pendingFiles);
    connect(QZDBComboEdit11, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit11ButtonClick(); }); });
    connect(QZDBComboEdit12, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit12ButtonClick(); }); });
    // Enter in an empty warranty box opens its pick list and keeps the focus.
    QZDBComboEdit12->OnSelect = [this](bool &keep) {
        // Only an empty box of a row being edited is caught; a filled one leaves keep as it came,
        // so Enter goes on as usual.
        if (Query->isActive() && Query->isEditing() && QZDBComboEdit12->text().trimmed().isEmpty()) {
            qz::guarded(this, [this] { QZDBComboEdit12ButtonClick(); });
            keep = true;
        }
    };
    connect(DS, &platform::DataSource::stateChanged, this, [this] { DSStateChange(); });
}

// DS belongs to the base window and outlives this part, so a state change during the teardown
// would otherwise call a handler whose members are gone.
TSelectItemEditForm::~TSelectItemEditForm() { disconnect(DS, nullptr, this, nullptr); }

void TSelectItemEditForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    Query->SetFieldsData(m_fields);
    DBGrid->SetGridFieldsData(m_fields);
    Query->SetCheckData(m_checks);
    FindSimpleFormDialog->SetFindFields(m_fields);
    if (Kind.hasRepairDate)
        FindSimpleFormDialog->PopupWindow = [this](QString &value, QString &id, QString &field) {
            if (field == Kind.repairDateColumn)
                shell::PickAdjunctRepairDate(value, id);
        };
    GroupName = products::StockGroup;
    ProgramName = Kind.catalogueProgram;
    DBGrid->LayoutFormName = Kind.pickerGridKey;
    DBGrid->LayoutTableName = Kind.pickerGridTable;
    DBGrid->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid->LayoutUserId = qz::CurrentUserId;
    DBGrid->LayoutKeepsOrder = Kind.pickerGridKeepsOrder;
    m_findBase = QStringLiteral("SELECT * FROM ") + Kind.masterTable + QStringLiteral("  ");
    FindSimpleFormDialog->setColorNotOnFocus(qz::DefaultEditColor);
    FindSimpleFormDialog->setColor(qz::DefaultEditColor);
    FindSimpleFormDialog->setColorOnFocus(qz::DefaultFocusColor);

    products::SetupTypeTree(Kind, QZTreeView);
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { QZTreeViewChange(node); };
    // Held until the end of the first LoadList, so that the selection made while the tree is built
    // does not query on its own.
    m_loadSuppressed = true;
    TypeID = products::RootTypeId;
    TypeName = Kind.rootCaption;
}

// Runs again at later showings, since rights and stamps may differ from the last time. The order
// matters: the tree must be filled before LoadList asks it for the current node.
void TSelectItemEditForm::FormShow()
{
    TQZAppPopForm::FormShow();
    products::FillItemInsertData(Kind, *m_inserts);
    products::FillEditStamps(*m_edits);
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);

    products::SetFieldVisible(m_fields, QStringLiteral("COST_PRICE"), Rights.Currency);
    QZDBComboEdit11->setButtonVisible(Rights.Currency);
    QZDBComboEdit11->setButtonEnabled(Rights.Currency);
    if (Kind.isProduct())
        QZDBComboEdit11->setButtonWidth(Rights.Currency ? 19 : 0);
    QZDBComboEdit11->updateButtonBounds();

    if (QZTreeView->topLevelItemCount() == 0) {
        // The first selection only sets the current type.
        products::BuildTypeTree(QZTreeView);
    }
    // The colour is given in BGR order, so 0xFF0000 is FF blue, 00 green, 00 red. m_stockLocked
    // makes the insert hook write the 0 that the user cannot type.
    if (Kind.isProduct() && Kind.useStock()) {
        // Stock then changes only through stock-ins.
        const QColor blue = qz::colorFromBgr(0xFF0000);
        StoreLabel->setStyleSheet(QStringLiteral("color: %1").arg(blue.name()));
        QZDBEdit3->setStyleSheet(QStringLiteral("color: %1").arg(blue.name()));
        qz::setTag(QZDBEdit3, 2);
        m_stockLocked = true;
        DS->ApplyStateToControls();
    }
    // Must be taken before LoadList, which sets m_loadedTypeId to TypeID and would make the test
    // true for a list it has just read. With a kept list LoadList reads nothing, so the rows are
    // refreshed afterwards; with a new one a second reading is saved.
    const bool kept = Query->isActive() && !Query->isEditing() && m_loadedTypeId == TypeID;
    LoadList();
    if (kept)
        RefreshShownRows();
}

void TSelectItemEditForm::RefreshShownRows()
{
    if (!Query->isActive() || Query->isEditing())
        return;
    // The id has to be saved before CloseData, which drops the rows. An empty list has no id and
    // is reopened without a search; a row being edited was left alone above, as closing would lose
    // the input.
    const QString id = Query->isEmpty() ? QString() : Query->fieldByName(Kind.recordIdColumn)->text();
    Query->CloseData();
    Query->OpenData();
    if (!id.isEmpty())
        Query->locate(Kind.recordIdColumn, id);
}

void TSelectItemEditForm::showEvent(QShowEvent *event)
{
    TQZAppPopForm::showEvent(event);
    // The first showing only sets the flag, because FormShow is left to the base window then;
    // calling it here too would run it twice.
    if (m_shownBefore)
        qz::guarded(this, [this] { FormShow(); });
    m_shownBefore = true;
}

void TSelectItemEditForm::LoadList()
{
    // Reads only when the query is closed or its rows belong to another type, and never over a row
    // being edited, whose input would be lost.
    if (!(Query->isActive() && Query->isEditing()) && (!Query->isActive() || m_loadedTypeId != TypeID)) {
        m_loadedTypeId = TypeID;
        // The root has no parent and yields no condition, so it lists the whole table; having no
        // current node does the same.
        QTreeWidgetItem *node = QZTreeView->currentItem();
        const QString condition =
            node && node->parent() ? products::TypeSubtreeCondition(Kind, TypeID) : QString();
        const QString head = QStringLiteral("SELECT * FROM ") + Kind.masterTable;
        QString sql;
        if (!condition.isEmpty()) {
            sql = head + QStringLiteral(" WHERE ") + condition;
            // The find condition is appended directly, so the prefix must already end in the right
            // word: in a sub-type the result reads WHERE subtree AND find, at the root WHERE find.
            m_findBase = head + QStringLiteral(" WHERE ") + condition + QStringLiteral(" AND ");
            FindSimpleFormDialog->AllDataSQL = head + QStringLiteral(" WHERE ") + condition;
        } else {
            sql = head + QStringLiteral(" ");
            m_findBase = head + QStringLiteral(" WHERE ");
            FindSimpleFormDialog->AllDataSQL = head + QStringLiteral(" ");
        }
        // Accessories come sorted by name; products as the table keeps them.
        if (!Kind.isProduct())
            sql += m_sortTail;
        openTypeList(Query, QyType, sql);
    }
    m_loadSuppressed = false;
}

void TSelectItemEditForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    qz::guarded(this, [&] { followTypeTree(node, Query); });
}

void TSelectItemEditForm::DSStateChange()
{
    // For products the button follows the right alone, so the cost price can be opened whatever
    // state DS is in.
    if (Kind.isProduct())
        QZDBComboEdit11->setButtonEnabled(Rights.Currency);
}

void TSelectItemEditForm::button_addClick()
{
    if (!mayAddToType())
        return;
    // A type added since the lookup was read still shows its name.
    products::EnsureTypeInLookup(Kind, QyType, TypeID);
    TQZAppPopForm::button_addClick();
    QZDBEdit2->setFocus();
}

void TSelectItemEditForm::button_findClick()
{
    if (!nodeChosen(Kind.chooseTypeNodeParen))
        return;
    if (!FindSimpleFormDialog->Execute())
        return;
    // Neither branch carries an ORDER BY, so the sort tail fits both; search results are thus
    // sorted by name for products too, unlike their type list.
    const QString sql =
        (FindSimpleFormDialog->IsAllData() ? FindSimpleFormDialog->AllDataSQL
                                           : m_findBase + FindSimpleFormDialog->GetFindWhere()) +
        m_sortTail;
    qz::OpenWithWait(*Query, sql);
    // The next showing or tree change loads the type's list again.
    m_loadedTypeId.clear();
}

void TSelectItemEditForm::button_OkClick()
{
    // Callers read the chosen item from the current row, so OK is refused while there is none and
    // the window stays open.
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(Kind.chooseItem);
        return;
    }
    TQZAppPopForm::button_OkClick();
}

void TSelectItemEditForm::DBGridDblClick() { button_OkClick(); }

void TSelectItemEditForm::QZDBComboEdit11ButtonClick()
{
    TCostPriceForm::ShowFor(Query, QStringLiteral("COST_PRICE"), Kind.noItemCostPrice,
                            Kind.isProduct() ? QString() : Kind.costPriceCaption);
}

void TSelectItemEditForm::QZDBComboEdit12ButtonClick()
{
    if (products::PickWarranty(Kind, Query))
        QZDBEdit11->setFocus();
}

TSelectEndproductEditForm::TSelectEndproductEditForm(QWidget *owner)
    : TSelectItemEditForm(products::productKind(), owner)
{
}

TSelectAdjunctEditForm::TSelectAdjunctEditForm(QWidget *owner) : TSelectItemEditForm(products::adjunctKind(), owner) {}

// The item and its attachment rows go in one transaction; their files only
// after it committed.
void TSelectItemEditForm::button_deleteClick()
{
    // The base delete goes in as a callback so that the helper can wrap it in the transaction; the
    // hook installed in the constructor records the files in m_pendingFiles while it runs.
    products::DeleteItemWithAttachments(Query, m_pendingFiles, [this] { TQZAppPopForm::button_deleteClick(); });
}
