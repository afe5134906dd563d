/*
 * Shows the employees of the department selected in the tree and runs the commands on them. A
 * change of node sets SelectedID, from which LoadEmployeeList makes the condition and reopens
 * Query; the edit dialog works on that same Query. The rows of QyFieldName determine the grid
 * columns, the sort choices and the print fields, so they are read before the list is first opened
 * and again after a redesign. LoadedID remembers the node the list was opened on, and clearing it
 * is how a command forces a reload.
 */
#include "staff/TEmployeeForm.h"

#include "ui_TEmployeeForm.h"

#include "core/Guarded.h"
#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "core/SqlDialect.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "records/LayoutRow.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/TSelectPrintTableForm.h"
#include "shell/options/Options.h"
#include "shell/options/TreeHelpers.h"
#include "shell/pickers/FieldPickers.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "staff/EmployeeAttachmentForms.h"
#include "staff/EmployeeTables.h"
#include "staff/TEditEmployeeForm.h"
#include "staff/TSelectDeptForm.h"
#include "staff/TSetEmployeeFieldForm.h"
#include "records/StatsSupport.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This text and the count below end in an open comparison: the parent's id has to follow directly,
// and for the children the ORDER BY tail after it.
const QString kChildren =
    QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ");
const QString kCount = QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ");
const QString kTreeTail = QStringLiteral(" ORDER BY ORDER_ID");
const QString kListHead = QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE ");
const QString kFindHead = QStringLiteral("查找条件：");
// Size of the column array: up to 31 entries from the layout and 7 for the fixed columns. The
// Excel output gets the same number.
constexpr int kColumnCount = 38;
constexpr int kHelpContext = 19;

} // namespace

TEmployeeForm::TEmployeeForm(QWidget *owner) : TQZDesignableListForm(owner), ui(std::make_unique<Ui::TEmployeeForm>())
{
    setObjectName(QStringLiteral("EmployeeForm"));
    setWindowTitle(QStringLiteral("公司员工资料录入编辑窗口"));
    auto *page = new QWidget(Panel1);
    ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    DBGrid1 = ui->DBGrid1;
    QZTreeView = ui->QZTreeView;
    QZ3DLabel1 = ui->QZ3DLabel1;
    Panel6 = ui->Panel6;
    ProcessingPanel = ui->ProcessingPanel;
    SpeedButton2 = ui->SpeedButton2;
    SpeedButton3 = ui->SpeedButton3;

    // Records are saved in the dialog: no save and cancel on the tool bar;
    // "移动" is enabled like the add button.
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    Button_Other->setText(QStringLiteral("设 置"));
    Button_Other->setVisible(true);
    Button_Other->setEnabled(true);
    button_check->setText(QStringLiteral("移动"));
    button_check->setVisible(true);
    for (QToolButton *b : {button_First, button_Prior, button_next, button_Last})
        b->setVisible(true);
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;
    DS->ButtonCheck = nullptr;
    DS->ButtonNew = button_check;

    Query->SetTableName(staff::kEmployeeTable);
    staff::SetupEmployeeUpdateSql(UpdateSQL1);
    QyCompany = new TQZQuery(this);
    QyCompany->setObjectName(QStringLiteral("QyCompany"));
    QyCompany->setSql(QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE"));
    // Shows the department name beside each employee: the row's COMPANY_ID is searched in
    // QyCompany, and COMPANY_NAME is the result. QyCompany therefore has to be open before the
    // list is loaded, which FormShow sees to.
    platform::Field *dept = Query->addField(staff::kDeptNameField, platform::FieldType::String, 120,
                                            platform::FieldKind::Lookup);
    dept->setLookup(QyCompany, QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_ID"),
                    QStringLiteral("COMPANY_NAME"));

    staff::SetupEmployeeFieldQuery(QyFieldName, UPFieldName);

    AttachListGrid();

    FindFormDialog->setCaption(QStringLiteral("员工资料"));

    // Turns a member function into a slot that runs inside qz::runQuietly. Handlers may end by an
    // exception such as platform::Abort, and Qt does not support exceptions leaving a slot.
    auto guarded = [this](void (TEmployeeForm::*handler)()) {
        return [this, handler] { qz::runQuietly([this, handler] { (this->*handler)(); }); };
    };
    connect(SpeedButton2, &QPushButton::clicked, this, guarded(&TEmployeeForm::SpeedButton2Click));
    connect(SpeedButton3, &QPushButton::clicked, this, guarded(&TEmployeeForm::SpeedButton3Click));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, guarded(&TEmployeeForm::DBGrid1DblClick));

    // The handler works from m_rows, so the layout must have been read before Query creates its
    // fields; FormCreate does this through ResetEmployeeColumns.
    Query->events().fieldsCreated = [this](platform::DataSet &) { ArrangeEmployeeFields(); };
    staff::InstallEmployeeDeleteRules(Query);
}

TEmployeeForm::~TEmployeeForm()
{
    // The tree is a child widget and is destroyed only after this class's own members. Its
    // callbacks are dropped first, so that a late change of node cannot reach a form that is half
    // gone.
    QZTreeView->OnChange = nullptr;
    QZTreeView->OnExpanding = nullptr;
}

bool TEmployeeForm::event(QEvent *event)
{
    // Only the help number is set here; the event still goes on to the base class, which needs it
    // for its own handling.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return TQZDForm::event(event);
}

void TEmployeeForm::FormActivate() { qz::CurrentHelpContext = kHelpContext; }

// ---- Creation and showing ---------------------------------------------------------

void TEmployeeForm::FormCreate()
{
    FitToMainWindow();
    TQZDForm::FormCreate();
    SetupGridLayout(QStringLiteral("EmployeeForm"), QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE"));

    // One array serves both Query and the edit dialog. The dialog puts its number edit into the
    // first entry and takes it out again when it closes.
    EmployeeChecks = staff::NewEmployeeChecks();
    Query->SetCheckData(EmployeeChecks);
    GroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("公司员工资料录入编辑");

    // An empty layout gets its default rows before anything reads it.
    staff::EnsureEmployeeFieldRows();
    staff::RenumberEmployeeFixedRows();
    // Opened after the two calls above, so that it reads the rows as they leave them, and before
    // ResetEmployeeColumns, which builds the columns from it.
    QyFieldName->OpenData();

    // Only the heading, with no condition behind it, until a search is made.
    FindText = kFindHead;
    SetupFindDialog(QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE"),
                    [this](QString &value, QString &id, QString &fieldName) {
                        FindFormDialogPopupWindow(value, id, fieldName);
                    });
    // Read before FormShow, which passes it on to the insert values of Query.
    AutoNumbering = shell::GetOptionFlag(shell::kOptionEmployeeNumber);

    ResetEmployeeColumns();

    QZTreeView->setDataBaseName(qz::QZCardDatabase);
    QZTreeView->RootId = staff::kCompanyRootId;
    // The tree needs a root caption; without a company name the department
    // window's fallback is used.
    QZTreeView->RootName = qz::CurrentCompanyName.isEmpty() ? QStringLiteral("公司名称") : qz::CurrentCompanyName;
    // Slot 0 takes the query that lists a node's children, slot 1 the one that counts them; both
    // go by PRIOR_ID.
    QZTreeView->SetupTree(0, kChildren, kTreeTail, QStringLiteral("C"), QString(), 0);
    QZTreeView->SetupTree(1, kCount, QString(), QStringLiteral("C"), QString(), 0);
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { QZTreeViewChange(node); };
    QZTreeView->HookTreeEvents();
}

void TEmployeeForm::FormShow()
{
    TQZDForm::FormShow();
    Query->SetInsertData(staff::NewEmployeeInserts(AutoNumbering));
    Query->SetEditData(records::NewEditStamps());
    button_check->setEnabled(Rights.Add);
    // "设 置" (the layout designer) is the administrator's.
    Button_Other->setVisible(qz::IsSystemAdmin);

    // Selecting the root fires the tree's change callback, which would load the list at once,
    // before QyCompany is open. The flag holds that back, and the list is loaded once at the end
    // of this method.
    m_suppressTreeLoad = true;
    QZTreeView->BuildTree();
    if (QTreeWidgetItem *root = QZTreeView->topLevelItem(0)) {
        QZTreeView->setCurrentItem(root);
        // Set by hand as well, so the selection is right even if selecting the item reports no
        // change.
        SelectedNode = root;
        SelectedID = staff::kCompanyRootId;
        SelectedName = QZTreeView->GetNodeName(root);
    }
    m_suppressTreeLoad = false;
    if (!QyCompany->isActive())
        QyCompany->OpenData();
    LoadEmployeeList();
}

// ---- Layout ---------------------------------------------------------------------------

void TEmployeeForm::ArrangeEmployeeFields()
{
    // The layout's columns lead in layout order, the others follow in their
    // former order.
    int position = 0;
    // The position moves on only for a field that exists, so a layout row without a field leaves
    // no gap: with rows A, X, B and no field X, A gets 0 and B gets 1.
    for (const records::LayoutRow &row : m_rows) {
        if (platform::Field *f = Query->findField(row.FieldName))
            f->setIndex(position++);
    }
}

// Starts again from nothing, so it can run at creation and after each redesign without doubling
// entries. The array object itself is kept and only its content replaced. The first sort choice,
// by order number and then employee number, is there whatever the layout holds.
void TEmployeeForm::ResetEmployeeColumns()
{
    if (!ColumnSettings)
        ColumnSettings = qz::newFieldsDataArray();
    *ColumnSettings = qz::TFieldsDataArray(kColumnCount);
    PrintFields.clear();
    SortCaptions = {QStringLiteral("排列序号")};
    SortColumns = {QStringLiteral("EMPLOYEE_ORDER_ID,EMPLOYEE_ID")};
    BuildEmployeeColumns();
    ApplyColumnSettings();
}

void TEmployeeForm::BuildEmployeeColumns()
{
    m_rows = records::ReadLayoutRows(*QyFieldName);
    const QStringList &stored = staff::EmployeeColumns();
    int entry = 0;
    for (const records::LayoutRow &row : m_rows) {
        // Seven entries stay for the fixed columns.
        if (entry >= kColumnCount - 7)
            break;
        SetLayoutColumn(entry++, row.FieldName, row.DisplayName, row.DisplayWidth,
                        staff::EmployeeColumnKind(row.FieldType), row.FindType, QStringLiteral("EMPLOYEE_ID"),
                        QStringLiteral("EMPLOYEE_NAME"));
        staff::StoreEmployeeFieldCaption(row.FieldName, row.DisplayName);
        AddSortAndPrintField(row.FieldName, row.DisplayName, row.isSortable(), stored.contains(row.FieldName),
                             SortColumns);
    }
    // `entry` is now the first free index: after 20 layout rows the fixed columns start at 20.
    SetFixedColumns(entry, staff::EmployeeKind().columns);
}

// ---- Employee list --------------------------------------------------------------------

void TEmployeeForm::LoadEmployeeList()
{
    // Reopens only for a closed query or another node; otherwise just the caption is refreshed. A
    // caller that changed the search or the columns must clear LoadedID first, or the old rows
    // stay.
    if (!Query->isActive() || SelectedID != LoadedID) {
        QString node;
        // The root gets no department condition, so employees whose department no longer exists
        // are listed there too. Any other node lists its own employees and those of all
        // departments below it.
        if (SelectedID != staff::kCompanyRootId) {
            QString descendants;
            shell::BuildCompanySubtreeFilter(SelectedID, QString(), QString(), descendants);
            node = records::SubtreeCondition(QStringLiteral("COMPANY_ID"), SelectedID, descendants);
        }
        LoadedID = SelectedID;
        OpenListQuery(kListHead, node, SortClause, SortColumns, QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME"),
                      [this] { QZ3DLabel1->SetCaption(FindText); });
        return;
    }
    QZ3DLabel1->SetCaption(FindText);
}

void TEmployeeForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    // The selection members are handed over by reference to be updated. This happens even while
    // loading is suppressed; the flag holds back only the reload.
    if (!TakeTreeNode(node, SelectedNode, SelectedID, SelectedName, staff::kCompanyRootId))
        return;
    if (!m_suppressTreeLoad)
        qz::runQuietly([this] { LoadEmployeeList(); });
}

// ---- Find and print -------------------------------------------------------------------

void TEmployeeForm::button_findClick()
{
    // A search that is not carried out leaves the list, its order and the caption as they are.
    if (!RunFind(FindText))
        return;
    // The node is still the same one, so without this the list would not be reopened with the new
    // condition. The chosen sort order is dropped along with it.
    LoadedID.clear();
    SortClause.clear();
    LoadEmployeeList();
}

void TEmployeeForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    // Only the twelve text columns have a pick list here; for any other field value and id stay
    // untouched. EMPLOYEE_TEXT_FIELD3 is matched at n = 3 and takes caption 2, as the captions
    // count from 0.
    for (int n = 1; n <= 12; ++n) {
        if (fieldName == QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n)) {
            shell::PickEmployeeTextField(n, value, id, staff::EmployeeFieldCaptions()[n - 1]);
            return;
        }
    }
}

void TEmployeeForm::button_printClick()
{
    TSelectPrintTableForm form(nullptr);
    reports::TemplatePrint print;
    print.caption = QStringLiteral("设置员工资料报表(报表模版)");
    // PrintFields was collected while the columns were built, so the report templates and the
    // Excel output both offer the fields of the current layout.
    print.fields = PrintFields;
    print.masterLink = QStringLiteral("M,EmployeeForm.Query");
    print.templateFolder = qz::DatabasePath;
    print.printIndex = QStringLiteral("EmployeeFormMaster");
    print.excelName = QStringLiteral("员工资料");
    reports::SetupTemplatePrint(form, Query, print);
    form.SetExcelFields(PrintFields, kColumnCount);
    form.ShowFor(Query);
}

// ---- Employee commands ----------------------------------------------------------------

QString TEmployeeForm::companyPath(const QString &id) const
{
    QString path;
    shell::GetCompanyPathName(id, path);
    return path;
}

// The dialog gets this window's own Query, rights and check array, not copies of the record, so
// what it changes shows in the grid. Both flags false means opening it just to look at the current
// record. SelectedID is the department a new employee is put into.
void TEmployeeForm::openEditDialog(bool forAdd, bool forEdit)
{
    TEditEmployeeForm dialog(this);
    dialog.EditDataSet = Query;
    dialog.Rights = Rights;
    dialog.FieldQuery = QyFieldName;
    dialog.CheckData = EmployeeChecks;
    dialog.CompanyID = SelectedID;
    dialog.CompanyPathName = companyPath(SelectedID);
    dialog.OpenedForAdd = forAdd;
    dialog.OpenedForEdit = forEdit;
    dialog.raise();
    platform::DialogPresenter::current().execDialog(&dialog);
    // Drops an add or edit the user left unsaved on closing. The dialog still exists at this
    // point; its destructor gives the calculation handler back afterwards.
    CancelPendingEdit();
}

void TEmployeeForm::button_addClick()
{
    // A tree with only the root has no department to choose, so the user is sent to enter one
    // before being asked for a selection. A new employee takes SelectedID as its COMPANY_ID, which
    // is why the root is refused.
    if (treeHasOnlyRoot()) {
        qz::ShowWarningMessage(
            QStringLiteral("必须先关闭这个窗口，然后打开“公司部门资料录入编辑”窗口输入部门名称资料"));
        return;
    }
    if (!SelectedNode || SelectedID == staff::kCompanyRootId) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个部门名称节点"));
        return;
    }
    openEditDialog(true, false);
}

void TEmployeeForm::button_editClick()
{
    // Only the presence of a selected node is passed on, not whether it is the root: an existing
    // employee keeps its own department, so the root is no obstacle as it is for adding.
    if (CheckEditable(SelectedNode != nullptr,
                      QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“公司部门资料录入编辑”窗口输入部门名称资料"),
                      QStringLiteral("必须选择一个部门名称节点"), QStringLiteral("没有员工资料")))
        openEditDialog(false, true);
}

void TEmployeeForm::DBGrid1DblClick()
{
    if (treeHasOnlyRoot()) {
        qz::ShowWarningMessage(
            QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“公司部门资料录入编辑”窗口输入部门名称资料"));
        return;
    }
    // The root is refused only when its list is empty. With employees listed under the root the
    // dialog opens on the current one; with a department selected it opens even when the list is
    // empty.
    const bool empty = !Query->isActive() || Query->isEmpty();
    if (!SelectedNode || (empty && SelectedID == staff::kCompanyRootId)) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个部门名称节点"));
        return;
    }
    openEditDialog(false, false);
}

void TEmployeeForm::button_deleteClick()
{
    // A query that cannot be used ends the command by Abort, and an empty one does nothing. The
    // deletion itself is the same function the edit dialog calls, so both places follow the same
    // rules.
    if (!Query->GetActive())
        throw platform::Abort();
    if (!Query->isEmpty())
        staff::DeleteEmployeeRecord(Query);
}

void TEmployeeForm::button_checkClick()
{
    TQZDForm::button_checkClick();
    // A row without an employee number counts as no record and cannot be moved.
    if (!Query->isActive() || Query->isEmpty() ||
        Query->fieldValue(QStringLiteral("EMPLOYEE_ID")).toString().isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有员工记录"));
        return;
    }
    TSelectDeptForm *picker = DeptPicker.get(this);
    // Set before each showing, so that the picker's tree has the same root and caption as the one
    // in this window.
    picker->RootID = staff::kCompanyRootId;
    picker->RootName = QZTreeView->RootName;
    if (platform::DialogPresenter::current().execDialog(picker) != QDialog::Accepted)
        return;
    // The move is the program's own change: no edit stamps, no save checks.
    MoveCurrentRecord(QStringLiteral("COMPANY_ID"), picker->DeptID);
}

// ---- Documents and pictures -----------------------------------------------------------

namespace {

// One body for both attachment dialogs, which need no common base class, just members of these
// names. The query must have a current row, which the callers check.
template <typename List>
void showAttachmentList(QWidget *owner, TQZQuery *query, QPushButton *button, const TUserRights &rights)
{
    button->setEnabled(false);
    // Enables the button again on every way out, an exception included; until then a second click
    // cannot open another list.
    const auto enableAgain = qScopeGuard([button] { button->setEnabled(true); });
    List list(owner);
    QString path;
    // The path comes from the employee's own department, not from the selected node, since a node
    // also lists employees of the departments below it.
    shell::GetCompanyPathName(query->fieldValue(QStringLiteral("COMPANY_ID")).toString(), path);
    list.DeptPathName = path;
    list.EmployeeName = query->fieldValue(QStringLiteral("EMPLOYEE_NAME")).toString();
    list.EmployeeRecordID = query->fieldValue(QStringLiteral("EMPLOYEE_RECORD_ID")).toString();
    list.Rights = rights; // add, edit and delete as the employee window allows
    list.raise();
    platform::DialogPresenter::current().execDialog(&list);
}

} // namespace

void TEmployeeForm::SpeedButton2Click()
{
    // The helper reads the current row, so a closed or empty list is turned away before it is
    // called.
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有员工记录，不能有员工电子文档"));
        return;
    }
    showAttachmentList<TSelectEmployeeFileForm>(this, Query, SpeedButton2, Rights);
}

void TEmployeeForm::SpeedButton3Click()
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有员工记录,不能有员工图片资料"));
        return;
    }
    showAttachmentList<TSelectEmployeePictureForm>(this, Query, SpeedButton3, Rights);
}

// ---- Layout designer -----------------------------------------------------------------

void TEmployeeForm::Button_OtherClick()
{
    // FormShow already hides the button from other users; the right is tested again here, before
    // the designer is built.
    if (!CheckSystemAdmin())
        return;
    TSetEmployeeFieldForm designer(this);
    designer.FieldQuery = QyFieldName;
    designer.raise();
    platform::DialogPresenter::current().execDialog(&designer);
    // Closing the designer without having touched a slot spares the rebuild and keeps the list as
    // it is.
    if (designer.SlotsTouched)
        ApplyLayoutChange();
}

void TEmployeeForm::ApplyLayoutChange()
{
    // The columns come first, because reopening the list arranges its fields by the new m_rows.
    // LoadedID is cleared since the node has not changed and the list would otherwise not be
    // reopened.
    RebuildAfterRedesign({}, [this] {
        ResetEmployeeColumns();
        LoadedID.clear();
        LoadEmployeeList();
    });
}
