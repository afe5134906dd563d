/*
 * Runs the member window, where the region chosen in a tree decides which members the grid lists
 * and buttons act on the current member. The constructor wires controls and queries, FormCreate
 * prepares checks, layout and tree settings, and FormShow builds the tree and opens the list. A
 * tree selection leads to OpenMemberQuery, which skips an unchanged region, so code needing a
 * fresh list clears QueriedRegionID first. Layout rows, held in m_rows, drive columns, sorting,
 * printing and field order. Region changes are written through QyClientRegion, and the tree
 * follows only after a successful save.
 */
#include "members/TClientForm.h"


#include "ui_TClientForm.h"

#include "core/Guarded.h"
#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/QZTreeView.h"
#include "core/SqlDialect.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "members/ClientAttachmentForms.h"
#include "members/ClientTables.h"
#include "members/TEditClientForm.h"
#include "members/TSetClientFieldForm.h"
#include "members/TSetClientForm.h"
#include "members/TSetClientRegionForm.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/ui/DialogPresenter.h"
#include "records/MemberOpeners.h"
#include "records/StatsSupport.h"
#include "reports/TSelectPrintTableForm.h"
#include "shell/forms/TQZChild.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/options/FindFilters.h"
#include "shell/options/Options.h"
#include "shell/options/TreeHelpers.h"
#include "shell/pickers/FieldPickers.h"
#include "shell/pickers/TSelectClientPhoneForm.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {

// This text and kCount stop at the equals sign: a parent region id has to follow before the
// statement is complete, and for this one kTreeTail comes after the id.
const QString kChildren =
    QStringLiteral("SELECT CLIENT_REGION_ID,CLIENT_REGION_NAME,ORDER_ID FROM QZ_CLIENT_REGION_TABLE WHERE PRIOR_ID = ");
const QString kCount = QStringLiteral("SELECT Count(CLIENT_REGION_ID) FROM QZ_CLIENT_REGION_TABLE WHERE PRIOR_ID = ");
const QString kTreeTail = QStringLiteral(" ORDER BY ORDER_ID");
const QString kServices = QStringLiteral("会员服务管理");
const QString kProgram = QStringLiteral("会员资料录入编辑");
const QString kFindHead = QStringLiteral("查找条件：");
// Size of the column settings array, whose entries run from 0 to 37. BuildColumnSettings divides
// them between layout rows, one blank entry and the fixed columns.
constexpr int kColumnCount = 38;
constexpr int kHelpContext = 19;

// Columns of this list get a sum in the footer and money formatting in BuildColumnSettings.
const QStringList &moneyTotals()
{
    static const QStringList names = {QStringLiteral("CLIENT_KICKBACK_MONEY"), QStringLiteral("CLIENT_REAL_MONEY"),
                                      QStringLiteral("CLIENT_PAY_MONEY"), QStringLiteral("CLIENT_OWE_MONEY")};
    return names;
}

} // namespace

TClientForm::TClientForm(QWidget *owner) : TQZDesignableListForm(owner), ui(std::make_unique<Ui::TClientForm>())
{
    setObjectName(QStringLiteral("ClientForm"));
    setWindowTitle(QStringLiteral("会员资料录入编辑窗口"));
    auto *page = new QWidget(Panel1);
    ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    DBGrid1 = ui->DBGrid1;
    QZTreeView = ui->QZTreeView;
    QZ3DLabel1 = ui->QZ3DLabel1;
    Panel3 = ui->Panel3;
    Panel6 = ui->Panel6;
    ProcessingPanel = ui->ProcessingPanel;
    SpeedButton1 = ui->SpeedButton1;
    SpeedButton2 = ui->SpeedButton2;
    SpeedButton3 = ui->SpeedButton3;
    SpeedButton4 = ui->SpeedButton4;
    SpeedButton5 = ui->SpeedButton5;
    SpeedButton6 = ui->SpeedButton6;
    SpeedButton7 = ui->SpeedButton7;
    SpeedButton8 = ui->SpeedButton8;

    // The tool bar: "设 置" stands where save stands (F8), "移动" where cancel stands (F9).
    button_save->setText(QStringLiteral("设 置"));
    button_cancel->setText(QStringLiteral("移动"));
    button_save->setEnabled(true);
    button_cancel->setEnabled(true);
    for (QToolButton *b : {button_First, button_Prior, button_next, button_Last})
        b->setVisible(true);
    button_check->setVisible(false);
    // Save and cancel do other work in this window, so the data source must not drive them as save
    // and cancel buttons. They are handed over in the roles of the "other" and "new" buttons
    // instead.
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;
    DS->ButtonNew = button_cancel;
    DS->ButtonOther = button_save;

    // The member query: every column of the table plus the region name looked up.
    Query->SetTableName(members::kClientTable);
    members::SetupClientUpdateSql(UpdateSQL1);
    QyClientRegion = new TQZQuery(this);
    QyClientRegion->setObjectName(QStringLiteral("QyClientRegion"));
    QyClientRegion->SetTableName(members::kRegionTable);
    // With cached updates a posted region is not yet stored; writeRegion therefore calls SaveDone
    // after each write.
    QyClientRegion->setCachedUpdates(true);
    UpClientRegion = new platform::UpdateSql(this);
    UpClientRegion->setObjectName(QStringLiteral("UpClientRegion"));
    members::SetupRegionUpdateSql(UpClientRegion);
    QyClientRegion->setUpdateObject(UpClientRegion);
    // The region name is not a column of the member table. It is looked up in QyClientRegion by
    // CLIENT_REGION_ID, so that query has to be open before members are shown; FormCreate opens
    // it, and FormShow opens the members later.
    platform::Field *regionName = Query->addField(QStringLiteral("CLIENT_REGION_NAME"), platform::FieldType::String, 20,
                                                  platform::FieldKind::Lookup);
    regionName->setLookup(QyClientRegion, QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_REGION_ID"),
                          QStringLiteral("CLIENT_REGION_NAME"));

    members::SetupClientFieldQuery(QyFieldName, UPFieldName);

    DBGrid1->SetKeepHundredRows(true);
    AttachListGrid();

    FindFormDialog->setCaption(QStringLiteral("客户资料"));

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    MenuItem1 = PopupMenu->addAction(QStringLiteral("增加会员区域"));
    MenuItem20 = PopupMenu->addAction(QStringLiteral("修改会员区域"));
    MenuItem3 = PopupMenu->addAction(QStringLiteral("删除会员区域"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem20->setObjectName(QStringLiteral("MenuItem20"));
    MenuItem3->setObjectName(QStringLiteral("MenuItem3"));
    // Turns a member function into a slot that runs inside qz::runQuietly, so an Abort thrown by a
    // command does not travel out into Qt's event handling. The generic parameter lets one wrapper
    // serve all these handlers.
    auto guardedCall = [this](auto handler) {
        return [this, handler] { qz::runQuietly([this, handler] { (this->*handler)(); }); };
    };
    connect(MenuItem1, &QAction::triggered, this, guardedCall(&TClientForm::MenuItem1Click));
    connect(MenuItem20, &QAction::triggered, this, guardedCall(&TClientForm::MenuItem20Click));
    connect(MenuItem3, &QAction::triggered, this, guardedCall(&TClientForm::MenuItem3Click));
    // The position arrives in viewport coordinates, hence the mapping through the viewport.
    // FormShow switches the policy off for users who may not add regions, which also closes this
    // way to the menu.
    connect(QZTreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QZTreeView->contextMenuPolicy() == Qt::CustomContextMenu)
            PopupMenu->popup(QZTreeView->viewport()->mapToGlobal(pos));
    });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, guardedCall(&TClientForm::SpeedButton3Click));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, guardedCall(&TClientForm::DBGrid1DblClick));

    connect(SpeedButton1, &QPushButton::clicked, this, guardedCall(&TClientForm::SpeedButton1Click));
    connect(SpeedButton2, &QPushButton::clicked, this, guardedCall(&TClientForm::SpeedButton2Click));
    connect(SpeedButton6, &QPushButton::clicked, this, guardedCall(&TClientForm::SpeedButton6Click));
    // A member's complaints and return visits open through the openers the
    // application hands in; a button without its opener stays off.
    SpeedButton5->setEnabled(bool(records::memberOpeners().complaints));
    SpeedButton7->setEnabled(bool(records::memberOpeners().visits));
    connect(SpeedButton5, &QPushButton::clicked, this, guardedCall(&TClientForm::SpeedButton5Click));
    connect(SpeedButton7, &QPushButton::clicked, this, guardedCall(&TClientForm::SpeedButton7Click));
    // Gifts of the current member; giving one rewrites the member's points through Query.
    connect(SpeedButton8, &QPushButton::clicked, this, guardedCall(&TClientForm::SpeedButton8Click));

    // Runs before each post on Query, whichever window or command started it, so the phone search
    // copy cannot fall behind CLIENT_PHONE.
    Query->events().beforePost = [this](platform::DataSet &) { QueryBeforePost(); };
    // Fields take their places from the layout as soon as they exist.
    Query->events().fieldsCreated = [this](platform::DataSet &) { SetFieldPositions(); };
    members::InstallClientDeleteRules(Query);
    DBGrid1->OnApplyCellAttr = [this](QObject *, platform::Field *field, platform::DataGrid::Cell &cell) {
        DBGrid1ApplyCellAttr(field, cell);
    };
}

namespace {
// One function shared by all windows of this class. It starts empty, and the destructor then skips
// the call.
std::function<void()> &sharedPickerRelease()
{
    static std::function<void()> release;
    return release;
}
} // namespace

void TClientForm::setSharedPickerRelease(std::function<void()> release) { sharedPickerRelease() = std::move(release); }

// The release function runs for each member window that closes, not just for the last one.
TClientForm::~TClientForm()
{
    if (const auto &release = sharedPickerRelease())
        release();
}

// Activation comes again whenever the user returns to this window, so the global help context is
// set anew after another window has changed it.
bool TClientForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return TQZDForm::event(event);
}

void TClientForm::FormActivate() { qz::CurrentHelpContext = kHelpContext; }

// Counts the ancestors: the root and a null node give 0, a region directly under the root gives 1,
// and its child gives 2.
int TClientForm::levelOf(const QTreeWidgetItem *node) const
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

// ---- Creation and showing ---------------------------------------------------------

void TClientForm::FormCreate()
{
    FitToMainWindow();
    TQZDForm::FormCreate();

    // Captions, checks and insert values are attached before the region query is opened, so they
    // are in place for its first use.
    QyClientRegion->SetFieldsData(members::NewRegionFieldsData());
    SpeedButton5->setText(qz::TruckProgramName + QStringLiteral("资料"));
    SpeedButton7->setText(qz::DemandProgramName + QStringLiteral("资料"));

    SetupGridLayout(QStringLiteral("ClientForm"), QStringLiteral("SYS_CLIENT_DBGRID_TABLE"));

    // The same check list is kept in MemberChecks because openEditDialog hands it to the edit
    // dialog as well.
    MemberChecks = members::NewClientChecks();
    Query->SetCheckData(MemberChecks);
    QyClientRegion->SetCheckData(members::NewRegionChecks());
    QyClientRegion->SetInsertData(members::NewRegionInserts());
    QyClientRegion->OpenData();

    GroupName = kServices;
    ProgramName = kProgram;

    // An empty layout gets its default rows before anything reads it.
    members::EnsureClientFieldRows();
    // Must come before BuildColumnSettings, which reads the layout rows from this query.
    QyFieldName->OpenData();

    FindCaption = kFindHead;
    SetupFindDialog(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"),
                    [this](QString &value, QString &id, QString &fieldName) {
                        FindFormDialogPopupWindow(value, id, fieldName);
                    });

    // Read here and used in FormShow, where the insert values are made. A change of the option
    // reaches windows created afterwards.
    AutoNumbering = shell::GetOptionFlag(shell::kOptionClientNumber);

    // Keeps selection changes made while the tree is being set up from opening the member list;
    // refreshFindLine lifts it again.
    SuppressTreeReload = true;
    BuildColumnSettings();

    QZTreeView->setDataBaseName(qz::QZCardDatabase);
    QZTreeView->RootId = members::kRootRegionId;
    QZTreeView->RootName = members::kRootRegionName;
    QZTreeView->SetupTree(0, kChildren, kTreeTail, QStringLiteral("C"), QString(), 0);
    QZTreeView->SetupTree(1, kCount, QString(), QStringLiteral("C"), QString(), 0);
    QZTreeView->OnExpanding = [this](QTreeWidgetItem *node) { QZTreeViewExpanding(node); };
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { QZTreeViewChange(node); };
    QZTreeView->HookTreeEvents();
}

void TClientForm::FormShow()
{
    TQZDForm::FormShow();
    // Insert values and edit stamps are made at showing, not at creation, because they take the
    // user name and server date as they stand at that moment.
    Query->SetInsertData(members::NewClientInserts(QString(), AutoNumbering));
    Query->SetEditData(members::NewEditStamps());
    QyClientRegion->SetEditData(members::NewEditStamps());
    // Hiding the button is not the only barrier: button_saveClick asks CheckSystemAdmin again.
    button_save->setVisible(qz::IsSystemAdmin && LayoutCommandsOffered);
    SetupWindowQuery(QyClientRegion);

    QZChild->LoadUserRights(QStringLiteral("基本数据录入编辑"), QStringLiteral("会员区域资料录入编辑"), RegionRights,
                            qz::CurrentUserId);
    // Both the panel and the tree's context menu have to go, since either would otherwise still
    // offer the region commands.
    if (!RegionRights.Add || !RegionCommandsOffered) {
        Panel3->setVisible(false);
        QZTreeView->setContextMenuPolicy(Qt::NoContextMenu);
    }

    // BuildTree and the selection of the root can fire QZTreeViewChange. With reloading held back,
    // the list is opened once, by the call at the end.
    SuppressTreeReload = true;
    QZTreeView->BuildTree();
    if (QZTreeView->topLevelItemCount() > 0) {
        QTreeWidgetItem *root = QZTreeView->topLevelItem(0);
        QZTreeView->setCurrentItem(root);
        // The selection is also recorded by hand, so OpenMemberQuery finds the root chosen whether
        // or not a change event has arrived. The root means no region condition, so the window
        // starts with all members.
        SelectedRegionNode = root;
        SelectedRegionID = members::kRootRegionId;
        SelectedRegionName = members::kRootRegionName;
    }
    OpenMemberQuery();
}

// ---- Layout -------------------------------------------------------------------------

void TClientForm::SetFieldPositions()
{
    // The fields named by layout rows take the rows' places, then the audit
    // columns; the rest follow.
    QStringList order;
    for (const members::ClientFieldRow &row : m_rows)
        order.append(row.FieldName);
    order << QStringLiteral("CREATE_NAME") << QStringLiteral("CREATE_DATE") << QStringLiteral("EDIT_NAME")
          << QStringLiteral("EDIT_DATE");
    // The position advances only for fields that exist, so a missing one leaves no gap. With rows
    // A, B and C and no field B, A gets 0, C gets 1 and CREATE_NAME gets 2.
    int position = 0;
    for (const QString &name : order) {
        if (platform::Field *f = Query->findField(name)) {
            f->setIndex(position);
            ++position;
        }
    }
}

// Rebuilds the columns from the stored layout, at creation and again after a redesign. The member
// query must be reopened afterwards for its fields to follow a new order.
void TClientForm::BuildColumnSettings()
{
    if (!ColumnSettings)
        ColumnSettings = qz::newFieldsDataArray();
    *ColumnSettings = qz::TFieldsDataArray(kColumnCount);
    // These lists are appended to below; without clearing them, a second build would show each
    // field twice.
    PrintFields.clear();
    ClientPrintFields.clear();
    SortCaptions.clear();
    SortFields.clear();

    // SetFieldPositions uses these rows later, so they are kept in the window and not just in this
    // method.
    m_rows = members::ReadClientFieldRows(*QyFieldName);
    members::ApplyClientColumnCaptions(m_rows);
    const QStringList &stored = members::ClientColumns();
    // Entry 0 is left unused; layout columns begin at 1.
    int entry = 1;
    for (const members::ClientFieldRow &row : m_rows) {
        // The limit is 30, so layout rows fill entries 1 to 29 at most and further rows are
        // dropped. That keeps 30 for the blank entry and 31 to 37 for the fixed columns.
        if (entry >= kColumnCount - 8)
            break;
        const QString kind = records::ColumnKindOf(row.FieldType);
        qz::TFieldsData &d = SetLayoutColumn(entry++, row.FieldName, row.DisplayName, row.DisplayWidth, kind,
                                             row.FindType, QStringLiteral("CLIENT_ID"), QStringLiteral("CLIENT_NAME"));
        // The region name is a lookup field and not part of the statement the find dialog
        // searches, so it gets no find kind.
        if (row.FieldName == QLatin1String("CLIENT_REGION_NAME")) {
            d.FindKind.clear();
        } else if (row.FieldName == QLatin1String("CLIENT_PHONE")) {
            d.FindKind = QStringLiteral("BS");
        } else if (moneyTotals().contains(row.FieldName)) {
            d.FooterValue = QStringLiteral("@Sum");
            d.MoneyCells = true;
            d.MoneyDigits = 13;
            d.DisplayWidth = 22;
        } else if (row.FieldName == QLatin1String("CLIENT_INTEGRAL")) {
            d.FooterValue = QStringLiteral("@Sum");
        }
        // Whether the field is a stored column is passed along because lookup fields such as the
        // region name do not exist in the table's own statement.
        AddSortAndPrintField(row.FieldName, row.DisplayName, row.isSortable(), stored.contains(row.FieldName),
                             SortFields);
        // This second list is the one that openMemberRecords lends to the visit and complaint
        // lists.
        ClientPrintFields.append({row.FieldName, row.DisplayName, QStringLiteral("M"), true, false});
    }
    // With ten layout rows the counter stands at 11 here; 11 stays blank and the fixed columns
    // start at 12.
    ++entry; // one entry stays empty
    SetFixedColumns(entry, members::ClientKind().columns, &PrintFields);
    ApplyColumnSettings();
}

// ---- Member query -------------------------------------------------------------------

void TClientForm::refreshFindLine()
{
    SuppressTreeReload = false;
    QZ3DLabel1->SetCaption(FindCaption);
}

// Lists the members of the selected region and of all regions below it; the root lists everybody.
void TClientForm::OpenMemberQuery()
{
    // An open list for the same region is kept, and only the find line is refreshed. Clearing
    // QueriedRegionID defeats this test and forces a new query.
    if (Query->isActive() && QueriedRegionID == SelectedRegionID) {
        refreshFindLine();
        return;
    }
    QString region;
    // The root is not a region members belong to, so it adds no condition. For another region, the
    // ids below it are collected first and joined with its own id.
    if (SelectedRegionID != members::kRootRegionId) {
        QString descendants;
        shell::BuildRegionSubtreeFilter(SelectedRegionID, QString(), QString(), descendants);
        region = records::SubtreeCondition(QStringLiteral("CLIENT_REGION_ID"), SelectedRegionID, descendants);
    }
    QueriedRegionID = SelectedRegionID;
    OpenListQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE "), region, SortOrder, SortFields,
                  QStringLiteral(" ORDER BY CLIENT_ID "), [this] { refreshFindLine(); });
}

void TClientForm::QZTreeViewExpanding(QTreeWidgetItem *node)
{
    // Children of level-4 nodes are read without asking about grandchildren.
    const bool last = levelOf(node) >= 4;
    // Set anew at each expansion, because the statement depends on the level of the node: at level
    // 3 the children are still counted, from level 4 on the count statement is empty.
    QZTreeView->SetupTree(1, last ? QString() : kCount, QString(), QStringLiteral("C"), QString(), 0);
}

void TClientForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    // TakeTreeNode receives the three selection fields and updates them; a false result means
    // there is nothing to load. The selection is taken even while reloading is held back.
    if (!TakeTreeNode(node, SelectedRegionNode, SelectedRegionID, SelectedRegionName, members::kRootRegionId))
        return;
    if (!SuppressTreeReload)
        qz::runQuietly([this] { OpenMemberQuery(); });
}

void TClientForm::QueryBeforePost() { members::StampClientPhoneNew(*Query); }

// ---- Find, print, row colour --------------------------------------------------------

void TClientForm::button_findClick()
{
    if (!RunFind(FindCaption))
        return;
    // The region is usually the same as before the search, so without this OpenMemberQuery would
    // keep the old rows. The chosen sort order is dropped too.
    QueriedRegionID.clear();
    SortOrder.clear();
    OpenMemberQuery();
}

// Offers a picker for the fields that have one and writes the choice into the reference
// parameters. For other fields they stay as they came.
void TClientForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    if (fieldName == QLatin1String("CLIENT_PHONE")) {
        records::PickPhoneFilter(this, value, id, QString());
        return;
    }
    // Field numbers start at 1 and captions at 0, so TEXT_FIELD3 takes the caption at index 2.
    for (int n = 1; n <= 9; ++n) {
        if (fieldName == QStringLiteral("TEXT_FIELD%1").arg(n)) {
            shell::PickClientTextField(n, value, id, members::ClientColumnCaptions().TextFieldCaption[n - 1]);
            return;
        }
    }
}

void TClientForm::button_printClick()
{
    TSelectPrintTableForm form(nullptr);
    reports::TemplatePrint print;
    print.printIndex = QStringLiteral("ClientFormMaster");
    print.caption = QStringLiteral("设置会员资料报表(单表报表模版)");
    print.fields = PrintFields;
    // The template binds this window's own member data set (the birthday twin's too).
    print.masterLink = QStringLiteral("M,") + objectName() + QStringLiteral(".Query");
    print.templateFolder = qz::DatabasePath;
    print.excelName = QStringLiteral("会员资料");
    reports::SetupTemplatePrint(form, Query, print);
    form.SetExcelFields(PrintFields, kColumnCount);
    form.ShowFor(Query);
}

// Tints the whole row of a member who owes money: a debt of 120 is marked, while 0 or a negative
// amount keeps the normal colours.
void TClientForm::DBGrid1ApplyCellAttr(platform::Field *field, platform::DataGrid::Cell &cell)
{
    Q_UNUSED(field);
    if (cell.row < 0 || !Query->isActive())
        return;
    // The value is read for the row being painted, not for the current record, since the grid
    // paints many rows while one is current. A query without this field gets no tint.
    const platform::Field *owe = Query->findField(QStringLiteral("CLIENT_OWE_MONEY"));
    if (!owe || Query->rowValue(cell.row, owe).toDouble() <= 0)
        return;
    const QColor paleRed(255, 215, 215);
    // On a selected row the pale red goes to the text, which leaves the selection background
    // visible. Elsewhere the text colour is set along with the background, so that it stays
    // readable on it.
    if (cell.selected) {
        cell.foreground = paleRed;
    } else {
        cell.background = paleRed;
        cell.foreground = palette().color(QPalette::WindowText);
    }
}

// ---- Member commands ------------------------------------------------------------------

void TClientForm::ensureRegionPicker()
{
    RegionPicker.get(this);
}

void TClientForm::ensureEmployeePicker()
{
    EmployeePicker.get(this);
}

// Opens the member dialog on this window's own query. Callers set one flag for adding or editing;
// the double click sets neither.
void TClientForm::openEditDialog(bool forAdd, bool forEdit)
{
    ensureRegionPicker();
    ensureEmployeePicker();
    TEditClientForm dialog(this);
    // The dialog works on the live data set, not on a copy, so its changes show in the list
    // directly.
    dialog.EditDataSet = Query;
    dialog.Rights = Rights;
    dialog.RegionID = SelectedRegionID;
    dialog.ClientFieldQuery = QyFieldName;
    dialog.OpenedForAdd = forAdd;
    dialog.OpenedForEdit = forEdit;
    dialog.CheckData = MemberChecks;
    dialog.RegionPicker = RegionPicker;
    dialog.EmployeePicker = EmployeePicker;
    dialog.raise();
    platform::DialogPresenter::current().execDialog(&dialog);
    // Runs after the dialog has closed, however it was left, so that a started insert or edit does
    // not stay open on the shared query.
    CancelPendingEdit();
}

void TClientForm::button_addClick()
{
    if (treeHasOnlyRoot()) {
        qz::ShowWarningMessage(QStringLiteral("必须先关闭这个窗口，然后打开“会员区域录入编辑”窗口输入会员区域资料"));
        return;
    }
    // The root has no parent and is no real region, so a member cannot be added there.
    if (SelectedRegionNode && SelectedRegionNode->parent()) {
        openEditDialog(true, false);
        return;
    }
    qz::ShowWarningMessage(QStringLiteral("必须选择一个会员区域节点"));
}

void TClientForm::button_editClick()
{
    if (CheckEditable(SelectedRegionNode != nullptr,
                      QStringLiteral("必须先在“会员区域录入编辑”按钮下打开“会员区域录入编辑”窗口输入会员区域资料"),
                      QStringLiteral("必须选择一个会员区域节点"), QStringLiteral("没有会员资料")))
        openEditDialog(false, true);
}

void TClientForm::DBGrid1DblClick()
{
    if (treeHasOnlyRoot()) {
        qz::ShowWarningMessage(QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“会员区域录入编辑”窗口输入会员区域资料"));
        return;
    }
    if (!SelectedRegionNode) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个会员区域节点"));
        return;
    }
    openEditDialog(false, false);
}

void TClientForm::button_deleteClick()
{
    // A closed query ends in Abort, while an open but empty one does nothing. Testing this here
    // keeps DeleteClientRecord from aborting on an empty list.
    if (!Query->GetActive())
        throw platform::Abort();
    if (!Query->isEmpty())
        members::DeleteClientRecord(Query);
}

void TClientForm::button_cancelClick()
{
    // A row without a region id is treated like a missing member, because there is no region to
    // move it from.
    if (!Query->isActive() || Query->isEmpty() ||
        Query->fieldValue(QStringLiteral("CLIENT_REGION_ID")).toString().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有会员记录"));
        return;
    }
    ensureRegionPicker();
    RegionPicker->LoadRegionTree();
    if (platform::DialogPresenter::current().execDialog(RegionPicker) != QDialog::Accepted)
        return;
    // The move is the program's own change: no save checks.
    MoveCurrentRecord(QStringLiteral("CLIENT_REGION_ID"), RegionPicker->RegionID);
}

// ---- Region commands --------------------------------------------------------------------

void TClientForm::clearRegionPickerTree()
{
    if (RegionPicker && RegionPicker->QZTreeView->topLevelItemCount() > 0)
        RegionPicker->QZTreeView->ClearTree();
}

void TClientForm::SpeedButton4Click()
{
    // The menu opens where the mouse stands over the button.
    QPoint pos = SpeedButton4->mapFromGlobal(QCursor::pos());
    // The menu can also be opened by keyboard while the mouse is elsewhere; it then appears at the
    // middle of the button.
    if (!SpeedButton4->rect().contains(pos))
        pos = SpeedButton4->rect().center();
    PopupMenu->popup(SpeedButton4->mapToGlobal(pos));
}

// A true result promises that a node is selected and has a parent, and the rename and delete
// commands use SelectedRegionNode without testing it again. The first failed test gives the only
// warning.
bool TClientForm::regionNodeChangeable(const QString &noRight) const
{
    if (!Rights.Add) {
        qz::ShowWarningMessage(noRight);
        return false;
    }
    if (!SelectedRegionNode) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个会员区域(节点)"));
        return false;
    }
    if (!SelectedRegionNode->parent()) {
        qz::ShowWarningMessage(QStringLiteral("当前节点不是会员区域(节点)"));
        return false;
    }
    return true;
}

// Choosing a tree node does not move QyClientRegion, so it has to be placed on the region before
// an edit or delete, which act on its current row.
bool TClientForm::locateRegion(const QString &id)
{
    if (QyClientRegion->locate(QStringLiteral("CLIENT_REGION_ID"), id))
        return true;
    qz::ShowWarningMessage(QStringLiteral("会员区域数据查找过程发生错误"));
    return false;
}

// Runs one region change and stores it. Callers must touch the tree only when the result is true.
bool TClientForm::writeRegion(const std::function<void()> &write, const QString &failure)
{
    bool saved = false;
    try {
        write();
        saved = QyClientRegion->SaveDone();
    } catch (...) {
        saved = false;
    }
    if (!saved) {
        // An insert or edit that did not get through is still open and would block or mix with the
        // next command.
        if (QyClientRegion->isEditing())
            QyClientRegion->CancelData();
        qz::ShowWarningMessage(failure);
    }
    return saved;
}

void TClientForm::MenuItem1Click()
{
    if (!Rights.Add) {
        qz::ShowWarningMessage(QStringLiteral("您没有编辑权限，不能增加新的会员区域"));
        return;
    }
    TSetClientRegionForm dialog(this);
    try {
        // The row is appended before the dialog opens because its generated ORDER_ID is the number
        // the dialog proposes.
        QyClientRegion->AppendData();
        dialog.EditOrderId->setText(QyClientRegion->fieldValue(QStringLiteral("ORDER_ID")).toString());
        if (platform::DialogPresenter::current().execDialog(&dialog) == QDialog::Accepted) {
            const QString name = dialog.EditRegionName->text().trimmed();
            // Blanks are trimmed before the conversion, so " 7 " gives 7; text that is not a
            // number gives 0.
            QyClientRegion->setFieldValue(QStringLiteral("ORDER_ID"), dialog.EditOrderId->text().trimmed().toInt());
            QyClientRegion->setFieldValue(QStringLiteral("CLIENT_REGION_NAME"), name);
            // The new region goes below the selected one, or directly below the root when the root
            // is selected.
            QyClientRegion->setFieldValue(QStringLiteral("PRIOR_ID"), SelectedRegionID);
            if (writeRegion([this] { QyClientRegion->PostData(); }, QStringLiteral("会员区域数据保存过程发生错误"))) {
                clearRegionPickerTree();
                // Read after the save from the row just written; the id was generated by the
                // insert and the tree node needs it.
                const QString id = QyClientRegion->fieldValue(QStringLiteral("CLIENT_REGION_ID")).toString();
                // A node whose children are not loaded yet shows the new
                // region when it is expanded; adding it now would show it twice.
                if (!SelectedRegionNode)
                    QZTreeView->AddTreeNode(nullptr, name, id);
                else if (!qz::TQZTreeView::isUnloaded(SelectedRegionNode))
                    QZTreeView->AddTreeNode(SelectedRegionNode, name, id);
            }
        }
    } catch (...) {
        // An exception must not leave the new row open. It is passed on after the clean-up.
        if (QyClientRegion->isEditing())
            QyClientRegion->CancelData();
        throw;
    }
    // Reached after a dismissed dialog, where the row appended above is still open and has to be
    // withdrawn. After a successful save there is nothing left to cancel.
    if (QyClientRegion->isEditing())
        QyClientRegion->CancelData();
}

void TClientForm::MenuItem20Click()
{
    if (!regionNodeChangeable(QStringLiteral("您没有编辑权限，不能修改会员区域")))
        return;
    const QString id = SelectedRegionID;
    TSetClientRegionForm dialog(this);
    // Asked from the table, because QyClientRegion is not yet placed on this region; that happens
    // after the dialog is accepted.
    dialog.EditOrderId->setText(qz::GetSQLValue(
        qz::QZCardDatabase, QStringLiteral("SELECT ORDER_ID FROM QZ_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = ?"), {id}));
    dialog.EditRegionName->setText(SelectedRegionNode->text(0));
    if (platform::DialogPresenter::current().execDialog(&dialog) != QDialog::Accepted || !locateRegion(id))
        return;
    const QString name = dialog.EditRegionName->text().trimmed();
    const bool saved = writeRegion(
        [&] {
            QyClientRegion->EditData();
            QyClientRegion->setFieldValue(QStringLiteral("ORDER_ID"), dialog.EditOrderId->text().trimmed().toInt());
            QyClientRegion->setFieldValue(QStringLiteral("CLIENT_REGION_NAME"), name);
            QyClientRegion->PostData();
        },
        QStringLiteral("会员区域数据保存过程发生错误"));
    if (!saved)
        return;
    // The name lives in the visible node, in the tree's own record of it and in
    // SelectedRegionName, so all three are changed. The region id stays, and the member list need
    // not be reopened.
    SelectedRegionNode->setText(0, name);
    QZTreeView->SetNodeName(SelectedRegionNode, name);
    SelectedRegionName = name;
    clearRegionPickerTree();
}

void TClientForm::MenuItem3Click()
{
    if (!regionNodeChangeable(QStringLiteral("您没有编辑权限，不能删除会员区域")))
        return;
    // Child regions go first; otherwise they would keep a PRIOR_ID that points to a region no
    // longer there.
    if (SelectedRegionNode->childCount() > 0) {
        qz::ShowWarningMessage(QStringLiteral("请先删除该会员区域(节点)的下级会员区域(节点)"));
        return;
    }
    const QString id = SelectedRegionID;
    // Counting members directly in this region is enough, because regions with children have
    // already been turned away.
    if (qz::GetSQLNumber(qz::QZCardDatabase,
                         QStringLiteral("SELECT COUNT(CLIENT_REGION_ID) FROM QZ_CLIENT_TABLE WHERE CLIENT_REGION_ID = ?"),
                         {id}) > 0) {
        qz::ShowWarningMessage(QStringLiteral("有该会员区域下的会员资料,该会员区域不能删除"));
        return;
    }
    if (!qz::ConfirmMessage(QStringLiteral("是否删除会员区域：") + SelectedRegionNode->text(0)) || !locateRegion(id))
        return;
    // The question was asked above.
    QyClientRegion->DeleteWithoutAsking = true;
    const bool deleted = writeRegion([this] { QyClientRegion->DeleteData(); },
                                     QStringLiteral("会员区域数据删除过程发生错误"));
    QyClientRegion->DeleteWithoutAsking = false;
    if (!deleted)
        return;
    QZTreeView->DeleteTreeNode(SelectedRegionNode, false);
    clearRegionPickerTree();
}

// ---- Documents and pictures ---------------------------------------------------------------

void TClientForm::SpeedButton3Click()
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有会员记录,不能有会员电子文档"));
        return;
    }
    const int option = qz::SelectQueryOption2(QStringLiteral("显示保存文档资料"), QStringLiteral("显示保存图片资料"),
                                              QStringLiteral("操作选择"));
    if (option == 0)
        return;
    // Taken from the current row before the dialog opens, so the list belongs to this member even
    // if the query moves meanwhile.
    const QString name = Query->fieldValue(QStringLiteral("CLIENT_NAME")).toString();
    const QString recordId = Query->fieldValue(QStringLiteral("CLIENT_RECORD_ID")).toString();
    const QString regionId = Query->fieldValue(QStringLiteral("CLIENT_REGION_ID")).toString();
    SpeedButton3->setEnabled(false);
    // The guard switches the button on again however the method is left, also by an exception.
    const auto enableAgain = qScopeGuard([b = SpeedButton3] { b->setEnabled(true); });
    const std::unique_ptr<TSelectClientFileForm> list(option == 1 ? new TSelectClientFileForm(this)
                                                                  : new TSelectClientPictureForm(this));
    list->ClientName = name;
    list->ClientRecordID = recordId;
    list->ClientRegionID = regionId;
    // Adding documents or pictures changes an existing member, so the right to edit members
    // decides it.
    list->Rights.Add = Rights.Edit;
    platform::DialogPresenter::current().execDialog(list.get());
}

// ---- Payments and purchases ----------------------------------------------------------------

bool TClientForm::loadServiceRights(const QString &program, TUserRights &rights, bool browseNeeded)
{
    QZChild->LoadUserRights(kServices, program, rights, qz::CurrentUserId);
    if (!browseNeeded || rights.Browse)
        return true;
    qz::ShowWarningMessage(QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限"));
    return false;
}

void TClientForm::SpeedButton1Click()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    TUserRights rights;
    if (!loadServiceRights(QStringLiteral("会员付款资料管理"), rights, true))
        return;
    ensureEmployeePicker();
    openMemberWindow(SpeedButton1, records::memberOpeners().payments, rights);
}

void TClientForm::SpeedButton8Click()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    // No program rights are loaded for gifts; the opener receives a default TUserRights.
    openMemberWindow(SpeedButton8, records::memberOpeners().gifts, TUserRights{});
}

// The button stays off while the opener runs, so the same window cannot be started twice. An unset
// opener leaves everything as it was.
void TClientForm::openMemberWindow(QPushButton *button, const records::MemberWindowOpener &open,
                                   const TUserRights &rights)
{
    button->setEnabled(false);
    const auto enableAgain = qScopeGuard([button] { button->setEnabled(true); });
    if (open)
        open({this, Query, EmployeePicker, rights});
}

// ---- A member's complaints and return visits ------------------------------------------

void TClientForm::openMemberRecords(QPushButton *button, const QString &title, const QString &program,
                                    const records::MemberWindowOpener &open)
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有会员记录,不能有") + title + QStringLiteral("资料"));
        return;
    }
    if (!open)
        return;
    TUserRights rights;
    if (!loadServiceRights(program, rights, true))
        return;
    button->setEnabled(false);
    const auto enableAgain = qScopeGuard([b = button] { b->setEnabled(true); });
    // The context holds pointers into this window, so an opener must not use them once the window
    // is gone.
    records::MemberWindowContext context{this, Query, EmployeePicker, rights};
    context.callerButton = button;
    context.clientPrintFields = &ClientPrintFields;
    context.regionQuery = QyClientRegion;
    open(context);
}

void TClientForm::SpeedButton5Click()
{
    openMemberRecords(SpeedButton5, qz::TruckProgramName, qz::TruckManageCaption, records::memberOpeners().complaints);
}

void TClientForm::SpeedButton7Click()
{
    openMemberRecords(SpeedButton7, qz::DemandProgramName, qz::DemandManageCaption, records::memberOpeners().visits);
}

// Reminders of the current member; no right is needed to open the list.
void TClientForm::SpeedButton6Click()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    ensureEmployeePicker();
    TUserRights rights;
    // The result is left unused because nothing is refused here; the call serves to fill the
    // rights passed on.
    loadServiceRights(QStringLiteral("事务提醒资料管理"), rights, false);
    openMemberWindow(SpeedButton6, records::memberOpeners().reminders, rights);
}

void TClientForm::SpeedButton2Click()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    TUserRights rights;
    if (!loadServiceRights(QStringLiteral("产品销售资料管理"), rights, true))
        return;
    // Asked after the rights check, so a user without the right never sees the choice. A result of
    // 0 means that nothing was chosen.
    const int option = qz::SelectQueryOption2(QStringLiteral("显示该会员购买的产品资料"),
                                              QStringLiteral("增加其他会员购买的产品资料"), QStringLiteral("操作选择"));
    if (option == 0)
        return;
    ensureEmployeePicker();
    // A sale for another member, found by number, in the single-sale dialog.
    openMemberWindow(SpeedButton2,
                     option == 2 ? records::memberOpeners().otherPurchase : records::memberOpeners().purchases, rights);
}

// ---- Set-up -------------------------------------------------------------------------------

void TClientForm::button_saveClick()
{
    if (!CheckSystemAdmin())
        return;
    const int option = qz::SelectQueryOption2(QStringLiteral("设置会员资料字段"), QStringLiteral("设置会员生日提醒字段"),
                                              QStringLiteral("操作选择"));
    if (option == 1)
        SetupFieldLayout();
    else if (option == 2)
        SetupBirthdayField();
}

void TClientForm::SetupFieldLayout()
{
    TSetClientFieldForm designer(this);
    designer.ClientFieldQuery = QyFieldName;
    platform::DialogPresenter::current().execDialog(&designer);
    // An unchanged layout skips the costly rebuild and keeps the open list.
    if (designer.LayoutChanged)
        ApplyLayoutChange();
}

// Climbs from parent to parent until it meets the main window. If the window is not placed inside
// one, nothing happens.
void TClientForm::setBirthdayMenuShown(bool shown)
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *main = qobject_cast<TMainForm *>(w)) {
            main->SetBirthdayItemShown(shown);
            return;
        }
}

void TClientForm::ApplyLayoutChange()
{
    RebuildAfterRedesign(
        [this] {
            const members::ClientFieldRows rows = members::ReadClientFieldRows(*QyFieldName);
            // Once the new layout has no date field left, the reminder has nothing to compare, so
            // its menu item and stored option are switched off together.
            if (members::DateFieldCaptions(rows).isEmpty()) {
                setBirthdayMenuShown(false);
                shell::SetOptionValue(shell::kOptionBirthdayPrompt, shell::kNo);
            }
        },
        [this] {
            BuildColumnSettings();
            // The region has not changed, so without this the old query would stay open with its
            // old field order.
            QueriedRegionID.clear();
            OpenMemberQuery();
        });
}

void TClientForm::SetupBirthdayField()
{
    // Starts empty, so the later test sees only a choice made this time.
    BirthdayField.clear();
    TSetClientForm chooser(this);
    const members::ClientFieldRows rows = members::ReadClientFieldRows(*QyFieldName);
    const QStringList captions = members::DateFieldCaptions(rows);
    if (captions.isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("会员资料没有日期字段,不能设置会员生日提醒"));
        return;
    }
    chooser.QZComboBox1->addItems(captions);
    // Blank entries offer a way to choose no field, which switches the reminder off below.
    chooser.QZComboBox1->addItem(QString());
    chooser.QZComboBox1->addItem(QString());
    platform::DialogPresenter::current().execDialog(&chooser);
    const QString chosen = chooser.QZComboBox1->currentText();
    if (!chosen.isEmpty())
        BirthdayField = members::DateFieldNameOfCaption(rows, chosen);
    if (!BirthdayField.isEmpty()) {
        shell::SetOptionValue(shell::kOptionBirthdayPrompt, shell::kYes);
        shell::SetOptionValue(shell::kOptionBirthdayField, BirthdayField);
        // The global is set along with the stored option, so the running program uses the new
        // field at once.
        qz::BirthdayFieldName = BirthdayField;
        setBirthdayMenuShown(true);
    } else {
        shell::SetOptionValue(shell::kOptionBirthdayPrompt, shell::kNo);
        setBirthdayMenuShown(false);
    }
}
