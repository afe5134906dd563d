/*
 * Edits the company and its departments, which are rows of one table linked by PRIOR_ID and shown
 * as a tree. Selecting a node sets m_node and m_nodeId, picks the panel and loads that row into
 * Query, which the edits of both panels share through DS. A new department becomes a child of the
 * selected node, and the tree is disabled during an edit so that the selection cannot move.
 * m_openId names the row Query was opened for and is cleared when it must be read again. Printing
 * copies the selected subtree into QueryPrint and previews a report on it.
 */
#include "staff/TDeptForm.h"

#include "ui_TDeptForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZTreeView.h"
#include "core/SqlDialect.h"
#include "core/Tag.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "core/TableStatements.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "core/Guarded.h"
#include "shell/options/Options.h"
#include "shell/print/PrevForm.h"
#include "staff/EmployeeTables.h"

#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The company's own row and the root of the tree. It has the same value as staff::kCompanyRootId,
// and the two must stay equal.
const QString kRoot = QStringLiteral("G001");
// Stored as the company row's PRIOR_ID. It differs from the root id, so the company is never
// listed among its own departments.
const QString kCompanyParent = QStringLiteral("G002");
const QString kOrder = QStringLiteral(" ORDER BY ORDER_ID");
const QString kReportTitle = QStringLiteral("公司部门资料");

// The report keeps its row source alive with it.
class DeptReport : public platform::Report {
public:
    DeptReport(const QString &name, platform::DataSet *rows) : platform::Report(name), source(rows)
    {
        // rowSource points into this same object, so a DeptReport must stay where it was created;
        // it is handled through pointers only.
        rowSource = &source;
    }
    platform::DataSetRowSource source;
};

} // namespace

TDeptForm::TDeptForm(QWidget *owner) : TQZDForm(owner), m_ui(std::make_unique<Ui::TDeptForm>())
{
    setObjectName(QStringLiteral("DeptForm"));
    setWindowTitle(QStringLiteral("公司部门资料录入编辑窗口"));
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    // The members are shortcuts to widgets that belong to the page; the form does not delete them
    // itself.
    QZTreeView = m_ui->QZTreeView;
    TreePanel = m_ui->Panel2;
    PanelRecords = m_ui->PanelRecords;
    PanelDept = m_ui->PanelDept;
    PanelCompany = m_ui->PanelCompany;
    QZDBEditDeptName = m_ui->QZDBEditDeptName;
    QZDBEditDeptPhone = m_ui->QZDBEditDeptPhone;
    QZDBEditDeptOrder = m_ui->QZDBEditDeptOrder;
    QZDBEditDeptNote = m_ui->QZDBEditDeptNote;
    QZDBEditCompanyName = m_ui->QZDBEditCompanyName;
    QZDBEditDeptOrder->setEditType(qz::etInteger);

    // Only add, edit, delete, save, cancel, print and close are offered.
    for (QToolButton *b : {button_find, button_check, button_First, button_Prior, button_next, button_Last,
                           Button_Other})
        b->setVisible(false);

    Query->SetTableName(QStringLiteral("SYS_COMPANY_TABLE"));
    // The card, tax number and principal are not edited here; they stay as they are.
    qz::SetupTableStatements(UpdateSQL1, QStringLiteral("SYS_COMPANY_TABLE"), {QStringLiteral("COMPANY_ID")}, {},
                             {QStringLiteral("COMPANY_CARD"), QStringLiteral("COMPANY_TAX_NUMBER"),
                              QStringLiteral("COMPANY_PRINCIPAL")});

    // The sibling order check goes in before the checks of the kind. The insert and edit lists
    // stay empty here, because FormShow() fills them.
    const records::RecordKind &kind = staff::DeptKind();
    m_fields = kind.fields();
    m_checks = qz::newCheckDataArray();
    m_checks->append(records::SiblingOrderCheck(kind.table, QStringLiteral("COMPANY_ID"), QZDBEditDeptOrder));
    m_checks->append(*kind.checks());
    m_inserts = qz::newInsertDataArray();
    m_edits = qz::newEditDataArray();

    // COMPANY_NAME, COMPANY_PHONE and NOTE are each bound twice, once on the department panel and
    // once on the company panel. Both edits show the same field of the current row, and only the
    // visible panel is used.
    const std::pair<qz::TQZDBEdit *, const char *> binds[] = {
        {QZDBEditDeptName, "COMPANY_NAME"},       {QZDBEditDeptPhone, "COMPANY_PHONE"},
        {QZDBEditDeptOrder, "ORDER_ID"},          {QZDBEditDeptNote, "NOTE"},
        {QZDBEditCompanyName, "COMPANY_NAME"},    {m_ui->QZDBEditAddress, "COMPANY_ADDRESS"},
        {m_ui->QZDBEditPostcode, "COMPANY_POSTCODE"}, {m_ui->QZDBEditPhone, "COMPANY_PHONE"},
        {m_ui->QZDBEditFax, "COMPANY_FAX"},       {m_ui->QZDBEditAccount, "ACCOUNT_NUMBER"},
        {m_ui->QZDBEditBank, "COMPANY_BANK"},     {m_ui->QZDBEditCompanyNote, "NOTE"},
        {m_ui->QZDBEditEmail, "COMPANY_EMAIL"},   {m_ui->QZDBEditEditName, "EDIT_NAME"},
        {m_ui->QZDBEditEditDate, "EDIT_DATE"},    {m_ui->QZDBEditCreateName, "CREATE_NAME"},
        {m_ui->QZDBEditCreateDate, "CREATE_DATE"}};
    for (const auto &[edit, field] : binds) {
        edit->setDataSource(DS);
        edit->setDataField(QString::fromLatin1(field));
        edit->setColorOnFocus(qz::DefaultFocusColor);
    }
    // The audit edits are never typed into.
    for (qz::TQZDBEdit *e : {m_ui->QZDBEditEditName, m_ui->QZDBEditEditDate, m_ui->QZDBEditCreateName,
                             m_ui->QZDBEditCreateDate})
        qz::setTag(e, 2);

    // The print rows: a scratch set that is only ever appended to.
    QueryPrint = new platform::Query(this);
    QueryPrint->setObjectName(QStringLiteral("QueryPrint"));
    // Posted rows stay in the cache and are not applied to SYS_COMPANY_TABLE. This is what lets
    // the print code append freely to a query on the real table.
    QueryPrint->setCachedUpdates(true);
    QueryPrint->setSql(QStringLiteral("SELECT  *  FROM  SYS_COMPANY_TABLE WHERE ORDER_ID = :ORDER_ID"));
    QueryPrint->setParam(QStringLiteral("ORDER_ID"), 0);

    // Both statements stop after "PRIOR_ID = " because the tree completes them with the id of the
    // node concerned. The first lists the children, the second counts them.
    QZTreeView->setDataBaseName(qz::QZCardDatabase);
    QZTreeView->SetupTree(0, QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "),
                          kOrder, QStringLiteral("C"), QString(), 0);
    QZTreeView->SetupTree(1, QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "),
                          QString(), QStringLiteral("C"), QString(), 0);
    // The handler loads data and may throw, so it runs inside qz::guarded().
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { qz::guarded(this, [&] { QZTreeViewChange(node); }); };
    connect(QZTreeView, &QTreeWidget::itemClicked, this, [this] { QZTreeViewClick(); });
    DS->OnStateChange = [this](TQZDataSource &) { DSStateChange(); };
}

TDeptForm::~TDeptForm()
{
    // The handlers capture this form. The tree and the data source still exist after this body has
    // run, and an event during the teardown would reach a form whose members are already gone.
    QZTreeView->OnChange = nullptr;
    DS->OnStateChange = nullptr;
}

// The base goes first, then the query gets its field and check lists, and only then is the tree
// built, since selecting the first node already opens the query.
void TDeptForm::FormCreate()
{
    TQZDForm::FormCreate();
    Query->SetFieldsData(m_fields);
    Query->SetCheckData(m_checks);
    GroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("公司部门资料录入编辑");
    QZTreeView->HookTreeEvents();
    QueryPrint->open();

    QZTreeView->RootId = kRoot;
    QZTreeView->RootName =
        qz::CurrentCompanyName.isEmpty() ? QStringLiteral("公司名称") : qz::CurrentCompanyName;
    QZTreeView->BuildTree();
    if (QTreeWidgetItem *first = QZTreeView->topLevelItem(0)) {
        {
            // With signals blocked, setting the current item does not run the change handler. The
            // same steps follow by hand, so the first record is loaded once.
            const QSignalBlocker block(QZTreeView);
            QZTreeView->setCurrentItem(first);
        }
        m_node = first;
        m_nodeId = QZTreeView->GetNodeId(first);
        showPanelOfSelected();
        LoadNodeRecord();
    }
}

// The lists are refilled in place on each showing, so they take up the current user and server
// date of that moment.
void TDeptForm::FormShow()
{
    TQZDForm::FormShow();
    *m_inserts = {staff::DeptKind().idInsert()};
    *m_inserts << records::CreateStamps() << records::SiblingOrderInsert(QStringLiteral("序号"));
    // The rebuilt ORDER_ID entry has lost its condition, so it is set again for the selected node.
    updateOrderCondition(m_nodeId);
    *m_edits = {qz::TEditData{QStringLiteral("EDIT_NAME"), QString(), qz::CurrentUserName},
                qz::TEditData{QStringLiteral("EDIT_DATE"), QString(), qz::ServerDate}};
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);
    QZTreeView->setFocus();
}

bool TDeptForm::event(QEvent *event)
{
    // Set on every activation, so the help context follows this window when the user comes back to
    // it.
    if (event->type() == QEvent::WindowActivate)
        qz::CurrentHelpContext = 11;
    return TQZDForm::event(event);
}

// Limits the generated order number to the children of one parent, so each department numbers its
// sub-departments on its own. For parent G001 the condition is " PRIOR_ID = " followed by the
// quoted G001.
void TDeptForm::updateOrderCondition(const QString &parentId)
{
    for (qz::TInsertData &d : *m_inserts)
        if (d.FieldName == QLatin1String("ORDER_ID"))
            d.Condition = QStringLiteral(" PRIOR_ID = ") + qz::quoted(parentId);
}

void TDeptForm::showPanelOfSelected()
{
    // m_node is tested too, because m_nodeId also falls back to the root id when nothing is
    // selected; in that case the department panel shows.
    PanelRecords->setCurrentWidget(m_node && m_nodeId == kRoot ? PanelCompany : PanelDept);
}

void TDeptForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    // A placeholder stands for children not loaded yet and has no record, so it is treated like no
    // selection.
    if (node && !qz::TQZTreeView::isPlaceholder(node)) {
        m_node = node;
        m_nodeId = QZTreeView->GetNodeId(node);
        showPanelOfSelected();
        LoadNodeRecord();
    } else {
        Query->CloseData();
        m_openId.clear();
        // The id falls back to the root while m_node is null. The buttons therefore test m_node,
        // not m_nodeId, to learn whether a node is selected.
        m_nodeId = kRoot;
        m_node = nullptr;
    }
}

void TDeptForm::QZTreeViewClick()
{
    // Clicking the node that is already current causes no change event, so the panel is set here
    // as well.
    showPanelOfSelected();
}

void TDeptForm::LoadNodeRecord()
{
    // Reopening the query would throw away the row being edited.
    if (Query->isActive() && Query->isEditing())
        return;
    // Both parts are needed: a closed query must be opened again even if m_openId still names the
    // node.
    if (Query->isActive() && m_openId == m_nodeId)
        return;
    Query->CloseData();
    Query->setSql(QStringLiteral("SELECT  *  FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = :COMPANY_ID") + kOrder);
    Query->setParam(QStringLiteral("COMPANY_ID"), m_nodeId);
    m_openId = m_nodeId;
    Query->OpenData();
}

// Adds a department below the selected node.
void TDeptForm::button_addClick()
{
    if (!m_node) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个节点"));
        return;
    }
    // The condition must name the new parent before the base class starts the insert; otherwise
    // the order number could be worked out among another node's children.
    updateOrderCondition(m_nodeId);
    m_companyEdit = false;
    TQZDForm::button_addClick();
    QueryAfterInsert();
}

void TDeptForm::QueryAfterInsert()
{
    // Reached with the flag set only from button_editClick(), when the company has no row yet. It
    // gets the fixed root id in place of a generated one.
    if (m_companyEdit) {
        Query->setFieldValue(QStringLiteral("COMPANY_ID"), kRoot);
        Query->setFieldValue(QStringLiteral("PRIOR_ID"), kCompanyParent);
        PanelRecords->setCurrentWidget(PanelCompany);
        QZDBEditCompanyName->setFocus();
        return;
    }
    // The selected node becomes the parent. The selection still names it at this point, because
    // the tree does not move during an insert.
    Query->setFieldValue(QStringLiteral("PRIOR_ID"), m_nodeId);
    PanelRecords->setCurrentWidget(PanelDept);
    QZDBEditDeptName->setFocus();
}

// A department goes through the base class. The root takes its own path, because its row may not
// exist yet and then has to be inserted.
void TDeptForm::button_editClick()
{
    if (!m_node) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个节点"));
        return;
    }
    if (m_nodeId != kRoot) {
        m_companyEdit = false;
        TQZDForm::button_editClick();
        // The base class may leave the query out of edit state, and then the focus stays where it
        // is.
        if (Query->isEditing())
            QueryAfterEdit();
        return;
    }
    m_companyEdit = true;
    if (!Query->GetActive())
        LoadNodeRecord();
    // This path does not pass through the base class's edit, so the server date for the stamps is
    // refreshed here.
    shell::RefreshServerDateTime();
    if (Query->isEmpty()) {
        // No company row yet: the edit creates it.
        Query->AppendData();
        QueryAfterInsert();
    } else {
        Query->EditData();
        QueryAfterEdit();
    }
}

void TDeptForm::QueryAfterEdit()
{
    // The root id alone is not enough: m_companyEdit also has to be set for the focus to go to the
    // company panel.
    if (m_nodeId == kRoot && m_companyEdit)
        QZDBEditCompanyName->setFocus();
    else
        QZDBEditDeptName->setFocus();
}

// Keeps the selection fixed while a row is open for editing. When the edit ends, the panel returns
// to the selected node's kind: adding a department under the root shows the department panel, and
// cancelling brings the company panel back.
void TDeptForm::DSStateChange()
{
    const bool editing = Query->isActive() && Query->isEditing();
    TreePanel->setEnabled(!editing);
    if (!editing)
        showPanelOfSelected();
}

void TDeptForm::button_saveClick()
{
    if (!Query->GetActive() || !Query->isEditing())
        return;
    // Read before the save, which ends the insert state.
    const bool inserting = Query->state() == platform::DataSet::State::Insert;
    const bool company = m_nodeId == kRoot && m_companyEdit;
    QString savedName;
    if (company) {
        // The fixed ids are written again before each save of the company, so its row stays the
        // root whatever the fields held.
        Query->setFieldValue(QStringLiteral("COMPANY_ID"), kRoot);
        Query->setFieldValue(QStringLiteral("PRIOR_ID"), kCompanyParent);
        Query->setFieldValue(QStringLiteral("COMPANY_NAME"), QZDBEditCompanyName->text());
        savedName = QZDBEditCompanyName->text();
    } else {
        savedName = QZDBEditDeptName->text();
    }
    TQZDForm::button_saveClick(); // a refused save ends here, the record still in edit
    if (Query->isEditing())
        return;
    // Read before the query is reopened for the selected node; after an insert this is the new
    // row's id, not m_nodeId.
    const QString savedId = Query->fieldValue(QStringLiteral("COMPANY_ID")).toString();
    if (Query->SaveDone()) {
        // The query holds the saved row now; the panels go back to the
        // selected node's own record.
        m_openId.clear();
        if (inserting && !company) {
            // The children of this node have not been read yet. Adding one by hand would show it
            // alone now and again when the node is expanded and its children are read.
            if (m_node && qz::TQZTreeView::isUnloaded(m_node)) {
                // The new node shows when its parent is expanded.
                showPanelOfSelected();
                LoadNodeRecord();
                return;
            }
            QZTreeView->AddTreeNode(m_node, savedName, savedId);
        } else if (savedId == m_nodeId && m_node) {
            m_node->setText(0, savedName);
            QZTreeView->SetNodeName(m_node, savedName);
        } else {
            QZTreeView->FindTreeNode(savedId, savedName);
        }
    }
    // After adding B under A, the query still holds B while A is selected. As m_openId was cleared
    // above, LoadNodeRecord() reads A again.
    showPanelOfSelected();
    LoadNodeRecord();
    // A new company name is also carried into the program-wide name and the main window's title;
    // the title changes only if this form's parent is a QMainWindow.
    if (m_nodeId == kRoot && company) {
        qz::CurrentCompanyName = QZDBEditCompanyName->text();
        if (auto *main = qobject_cast<QMainWindow *>(parentWidget()))
            main->setWindowTitle(qz::CurrentCompanyName + QStringLiteral("会员管理系统"));
    }
    m_companyEdit = false;
}

// The refusals run from cheap to costly: the selection, the root, child nodes, then a count in the
// employee table. The base class deletes only when all of them have passed.
void TDeptForm::button_deleteClick()
{
    if (!m_node) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个节点"));
        return;
    }
    if (m_nodeId == kRoot) {
        qz::ShowWarningMessage(QStringLiteral("根节点不能删除"));
        return;
    }
    // A placeholder counts: sub-departments never expanded refuse too.
    if (m_node->childCount() > 0) {
        qz::ShowWarningMessage(QStringLiteral("请先删除该部门的下级部门"));
        return;
    }
    if (!Query->GetActive() || Query->isEmpty())
        return;
    const QString id = Query->fieldValue(QStringLiteral("COMPANY_ID")).toString();
    // Employees refer to their department by COMPANY_ID, so deleting one still in use would leave
    // them without a department.
    if (qz::GetSQLNumber(qz::QZCardDatabase,
                         QStringLiteral("SELECT COUNT(COMPANY_ID) FROM QZ_EMPLOYEE_TABLE WHERE COMPANY_ID = ?"),
                         {id}) > 0) {
        qz::ShowWarningMessage(QStringLiteral("有该部门的员工记录,该部门记录不能删除"));
        return;
    }
    TQZDForm::button_deleteClick();
    if (!Query->SaveDone())
        return;
    // m_node is cleared first so that the test below can tell whether the tree reported a new
    // selection. The local pointer is used for the delete and must not be used after it.
    QTreeWidgetItem *node = m_node;
    m_node = nullptr;
    m_openId.clear();
    // The tree moves its selection, which loads that node's record.
    QZTreeView->DeleteTreeNode(node, false);
    // Still null means no change event arrived, so the node that is now current is taken over by
    // hand.
    if (!m_node) {
        if (QTreeWidgetItem *current = QZTreeView->currentItem())
            QZTreeViewChange(current);
    }
}

// Blanks that go after the number's dot so that names line up. Of 12 entries, number 3 gets one
// blank and number 12 none; of 120, number 7 gets two and number 45 one. Lists with one digit, or
// with more than three, get no padding.
QString TDeptForm::NumberPadding(int count, int k)
{
    const int digits = int(QString::number(count).size());
    if (digits == 2)
        return k < 10 ? QStringLiteral(" ") : QString();
    if (digits == 3)
        return k < 10 ? QStringLiteral("  ") : (k < 100 ? QStringLiteral(" ") : QString());
    return QString();
}

// Writes a heading row if a name is given, then the children of parentId in order, each followed
// by its own subtree. It ends at nodes without children, so the PRIOR_ID links must form a tree
// without loops.
void TDeptForm::AppendPrintRows(const QString &prefix, bool numbered, int orderValue, const QString &note,
                                const QString &parentId, const QString &name)
{
    auto appendRow = [this, orderValue](const QString &text, const QVariant &rowNote, const QVariant &phone) {
        try {
            QueryPrint->append();
            QueryPrint->setFieldValue(QStringLiteral("ORDER_ID"), orderValue);
            QueryPrint->setFieldValue(QStringLiteral("COMPANY_NAME"), text);
            QueryPrint->setFieldValue(QStringLiteral("NOTE"), rowNote);
            QueryPrint->setFieldValue(QStringLiteral("COMPANY_PHONE"), phone);
            QueryPrint->post();
        } catch (const std::exception &) {
            if (QueryPrint->isEditing())
                QueryPrint->cancel();
        }
    };
    // The heading's phone comes from the open query, which holds the selected node's row; for
    // another parent it would be the wrong phone and is left empty.
    if (!name.isEmpty())
        appendRow(name, note, m_nodeId == parentId ? Query->fieldValue(QStringLiteral("COMPANY_PHONE")) : QVariant());

    struct Child {
        QString id, name, phone;
        QVariant note;
    };
    QList<Child> children;
    {
        // All children are read before the recursion starts and the query is released at the end
        // of this block, so deep trees do not hold one open query per level.
        auto q = qz::OpenQuery(qz::QZCardDatabase,
                               QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,NOTE,ORDER_ID,COMPANY_PHONE FROM "
                                              "SYS_COMPANY_TABLE WHERE PRIOR_ID = ?") + kOrder,
                               {parentId});
        while (q->next())
            children << Child{q->value(0).toString(), q->value(1).toString(), q->value(4).toString(), q->value(2)};
    }
    const int count = int(children.size());
    for (int k = 1; k <= count; ++k) {
        const Child &c = children.at(k - 1);
        // Numbers start again at 1 under each parent. With a prefix of two blanks, the second of
        // 12 children becomes two blanks, "2.", one blank and the name.
        const QString text = numbered ? prefix + QString::number(k) + QStringLiteral(".") + NumberPadding(count, k) + c.name
                                      : prefix + c.name;
        appendRow(text, c.note, c.phone.isEmpty() ? QVariant() : QVariant(c.phone));
        // Two more blanks per level. The empty name suppresses a second heading, because the
        // child's row has just been written.
        AppendPrintRows(prefix + QStringLiteral("  "), numbered, orderValue, QString(), c.id, QString());
    }
}

void TDeptForm::CollectPrintRows(int option)
{
    if (!QueryPrint->isActive())
        QueryPrint->open();
    // Drops the rows left in the cache by the previous print; without it they would be printed
    // again.
    QueryPrint->cancelUpdates();
    // Option 1 puts the numbers inside the names. Option 2 leaves the names plain, and the report
    // prints a running number in a column of its own.
    const bool numbered = option == 1;
    // From the root there is no heading row, as the page header already carries the company's
    // name, and the first level is not indented. From a department, its own row comes first and
    // its children start two blanks in.
    if (m_nodeId == kRoot)
        AppendPrintRows(QString(), numbered, 1, QString(), kRoot, QString());
    else
        AppendPrintRows(QStringLiteral("  "), numbered, 1, Query->fieldValue(QStringLiteral("NOTE")).toString(),
                        m_nodeId, Query->fieldValue(QStringLiteral("COMPANY_NAME")).toString());
    QueryPrint->first();
}

std::unique_ptr<platform::Report> TDeptForm::BuildReport(int option)
{
    const bool withNumber = option == 2;
    auto report = std::make_unique<DeptReport>(withNumber ? QStringLiteral("RepDeptOrder") : QStringLiteral("RepDept"),
                                               QueryPrint);
    using platform::BandKind;
    using platform::SysTextKind;
    report->title = kReportTitle;
    report->page.paper = platform::PaperKind::A4;
    report->page.orientation = platform::PageOrientation::Portrait;
    report->font = shell::songFont(10);
    report->printPageHeaderOnFirstPage = true;
    report->printPageFooterOnLastPage = true;

    // The number column takes 20 from the name column, whose right edge stays put: 21 plus 98 and
    // 1 plus 118 both end at 119, just before the phone column at 121.
    const double nameLeft = withNumber ? 20 : 0;
    platform::ReportBand *header = report->addBand(BandKind::PageHeader, 28);
    auto *title = header->addSysText(SysTextKind::ReportTitle, QRectF(0, 0, 190, 9));
    title->alignment = Qt::AlignCenter;
    title->font = shell::songFont(14);
    header->addLabel(qz::CurrentCompanyName, QRectF(0, 11, 190, 7))->name = QStringLiteral("CompanyLabel");
    if (withNumber)
        header->addLabel(QStringLiteral("序号"), QRectF(1, 20, 18, 7));
    header->addLabel(QStringLiteral("名称"), QRectF(nameLeft + 1, 20, 118 - nameLeft, 7));
    header->addLabel(QStringLiteral("联系电话"), QRectF(121, 20, 68, 7));
    header->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 20, 190, 7));

    platform::ReportBand *detail = report->addBand(BandKind::Detail, 6.5);
    if (withNumber)
        detail->addSysText(SysTextKind::DetailNumber, QRectF(1, 0, 16, 6.5))->alignment =
            Qt::AlignRight | Qt::AlignVCenter;
    detail->addDataText(QStringLiteral("COMPANY_NAME"), QRectF(nameLeft + 1, 0, 118 - nameLeft, 6.5));
    detail->addDataText(QStringLiteral("COMPANY_PHONE"), QRectF(121, 0, 68, 6.5));
    // Starts at 6.4 and is 0.1 high, so it closes the row exactly at the band's height of 6.5.
    detail->addShape(platform::ShapeKind::HorizontalLine, QRectF(0, 6.4, 190, 0.1));

    platform::ReportBand *footer = report->addBand(BandKind::PageFooter, 8);
    footer->addLabel(QStringLiteral("第"), QRectF(0, 1, 6, 6));
    footer->addSysText(SysTextKind::PageNumber, QRectF(6, 1, 12, 6));
    footer->addLabel(QStringLiteral("页"), QRectF(18, 1, 6, 6));
    footer->addLabel(QStringLiteral("共"), QRectF(30, 1, 6, 6));
    // Left empty because the number of pages is unknown while the report is being built.
    // previewReport() finds the label by this name, so the two must match.
    footer->addLabel(QString(), QRectF(36, 1, 12, 6))->name = QStringLiteral("PageCountLabel");
    footer->addLabel(QStringLiteral("页"), QRectF(48, 1, 6, 6));
    footer->addSysText(SysTextKind::Date, QRectF(120, 1, 70, 6), QStringLiteral("打印日期:"))->alignment =
        Qt::AlignRight | Qt::AlignVCenter;

    // 35 rows of 6.5 take 227.5; with the header of 28 and the footer of 8 that makes 263.5.
    // Changing a band's height means checking this count against the page.
    report->onStartPage = [](platform::Report &r) { r.SetPageRowCount(35); };
    return report;
}

// Prepares the report once to count its pages, writes the count into the footer, then discards
// that result so the preview form prepares it again with the count in place.
void TDeptForm::previewReport(int option)
{
    std::unique_ptr<platform::Report> report = BuildReport(option);
    const int pages = report->prepare();
    if (auto *count = static_cast<platform::ReportLabel *>(
            report->band(platform::BandKind::PageFooter)->item(QStringLiteral("PageCountLabel"))))
        count->caption = QString::number(pages);
    report->clearPrepared();
    platform::Report *raw = report.get();
    auto *form = new TPrevForm(this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    PrevForm = form;
    // From here the report belongs to the preview form's lifetime: it is deleted when the form is
    // destroyed, and the form destroys itself on closing. The raw pointer stays valid for the
    // calls below.
    QObject::connect(form, &QObject::destroyed, [r = report.release()] { delete r; });
    form->Button_Excel->setVisible(true);
    form->ExcelNumberColumn = option == 2;
    form->ExcelFields = {{QStringLiteral("COMPANY_NAME"), {}, QStringLiteral("任职部门")},
                         {QStringLiteral("COMPANY_PHONE"), {}, QStringLiteral("电话")},
                         {QStringLiteral("NOTE"), {}, QStringLiteral("备注")}};
    // The export reads the same row source as the preview. It lives inside the report, so it lasts
    // just as long.
    form->QZExcel->DataSet = &static_cast<DeptReport *>(raw)->source;
    form->QZExcel->ReportName = kReportTitle;
    form->PrepareReport(raw, 20, 20);
    form->bindReport(raw);
    form->show();
}

void TDeptForm::button_printClick()
{
    if (!m_node)
        return;
    const int option = qz::SelectQueryOption2(QStringLiteral("不打印序号"), QStringLiteral("打印序号"),
                                              QStringLiteral("打印选择窗口"));
    // 0 means the dialog was left without a choice.
    if (option == 0)
        return;
    // The rows must be in place before the preview, because preparing the report already walks
    // through them.
    CollectPrintRows(option);
    if (option == 2 && QueryPrint->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有数据，不能打印"));
        return;
    }
    previewReport(option);
}
