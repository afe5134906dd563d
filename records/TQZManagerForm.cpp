/*
 * Lists the records of one module in a grid, narrowed by a find dialog and by the node selected in
 * a tree. A derived form supplies the tree kind, the base statement and the sort choices;
 * FormCreate wires up the tree, and FormShow builds it and asks for the first find. Searches and
 * node changes all end in ReloadList, which joins find condition, tree condition and sort clause
 * onto the base statement. Loading holds back reloads while the tree is being built, and Loaded
 * with QueriedID tells whether the rows shown are still those of the selected node. Link buttons
 * and template printing work on the same query.
 */
#include "records/TQZManagerForm.h"

#include "ui_TQZManagerForm.h"

#include "records/StatsSupport.h"

#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "core/SqlDialect.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "reports/TSelectPrintTableForm.h"
#include "core/Guarded.h"
#include "shell/forms/TQZChild.h"
#include "shell/options/TreeHelpers.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
const QString kFindHead = QStringLiteral("查找条件：");
const QString kNoData = QStringLiteral("查找条件：不显示资料");
const QString kServices = QStringLiteral("会员服务管理");
constexpr int kHelpContext = 19;
} // namespace

TQZManagerForm::TQZManagerForm(QWidget *owner) : TQZDForm(owner), m_ui(std::make_unique<Ui::TQZManagerForm>())
{
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    Panel1->layout()->addWidget(page);
    QZTreeView = m_ui->QZTreeView;
    QZ3DLabel1 = m_ui->QZ3DLabel1;
    DBGrid1 = m_ui->DBGrid1;
    Panel6 = m_ui->Panel6;
    Panel3 = m_ui->Panel3;
    QZ3DLabel1->SetAlignment(Qt::AlignCenter);

    for (QToolButton *b : {button_First, button_Prior, button_next, button_Last})
        b->setVisible(true);
    button_check->setText(QStringLiteral("审核"));
    button_check->setVisible(true);

    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setFooterVisible(true);
    DBGrid1->SetKeepHundredRows(true);
    DBGrid1->setDataSource(DS);
    Query->SetDBNGride(DBGrid1);

    FindFormDialog = new qz::TFindFormDialog(this);
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));
    // A non-empty text offers the all-data button.
    FindFormDialog->AllDataSQL = QStringLiteral("ALL");

    // A double click on a row takes the same path as the edit button.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { qz::guarded(this, [this] { button_editClick(); }); });
}

TQZManagerForm::~TQZManagerForm() = default;

bool TQZManagerForm::event(QEvent *event)
{
    // The help context is one global shared by the windows, so it is set again at each activation,
    // not just once on creation.
    if (event->type() == QEvent::WindowActivate)
        qz::CurrentHelpContext = kHelpContext;
    return TQZDForm::event(event);
}

// Call this before FormCreate, which copies the root and the statements of the kind into the tree
// view.
void TQZManagerForm::UseTree(const TreeKind &kind)
{
    m_tree = kind;
    SelectedID = kind.RootId;
}

QString TQZManagerForm::RegionSubtreeCondition(const QString &id, const QString &alias)
{
    QString descendants;
    shell::BuildRegionSubtreeFilter(id, QString(), alias, descendants);
    // The node's own id is tested separately and combined with the filter built for its
    // descendants. A region without descendants needs just the one comparison.
    const QString own = alias + QStringLiteral(".CLIENT_REGION_ID = ") + qz::quoted(id);
    if (descendants.isEmpty())
        return QStringLiteral(" ") + own + QStringLiteral(" ");
    // The parentheses matter because ReloadList appends this with AND; without them the OR would
    // let rows past the find condition.
    return QStringLiteral(" (") + own + QStringLiteral(" OR ") + descendants + QStringLiteral(") ");
}

void TQZManagerForm::UseRegionTree(const QString &alias)
{
    TreeKind kind;
    kind.RootId = QStringLiteral("G001");
    kind.RootName = QStringLiteral("会员区域");
    // This and the count statement end in an open comparison, to be completed with the parent's id
    // for each node.
    kind.ChildrenHead =
        QStringLiteral("SELECT CLIENT_REGION_ID,CLIENT_REGION_NAME,ORDER_ID FROM QZ_CLIENT_REGION_TABLE WHERE PRIOR_ID = ");
    kind.ChildrenTail = QStringLiteral(" ORDER BY ORDER_ID");
    kind.CountHead = QStringLiteral("SELECT Count(CLIENT_REGION_ID) FROM QZ_CLIENT_REGION_TABLE WHERE PRIOR_ID = ");
    kind.LastCountedLevel = 3;
    // The alias is captured by value, as the function runs long after this call has returned.
    kind.SubtreeCondition = [alias](const QString &id) { return RegionSubtreeCondition(id, alias); };
    UseTree(kind);
}

void TQZManagerForm::UseMemberQueries()
{
    QyClientRegion = new TQZQuery(this);
    QyClientRegion->setObjectName(QStringLiteral("QyClientRegion"));
    QyClientRegion->setSql(QStringLiteral("SELECT  *  FROM  QZ_CLIENT_REGION_TABLE"));
    QyClientFieldName = new TQZQuery(this);
    QyClientFieldName->setObjectName(QStringLiteral("QyClientFieldName"));
    QyClientFieldName->setSql(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
    // A lookup field: each row's CLIENT_REGION_ID is matched in QyClientRegion and shows the
    // region's name, without a join in the list statement.
    platform::Field *region = Query->addField(QStringLiteral("CLIENT_REGION_NAME"), platform::FieldType::String, 20,
                                              platform::FieldKind::Lookup);
    region->setLookup(QyClientRegion, QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_REGION_ID"),
                      QStringLiteral("CLIENT_REGION_NAME"));
}

qz::TFieldsData TQZManagerForm::Column(const QString &name, const QString &caption, const char *type,
                                      const char *alias, const char *find, bool visible, const char *footer, int width,
                                      int moneyDigits, bool required)
{
    qz::TFieldsData d;
    d.FieldName = name;
    d.DisplayName = caption;
    d.FieldType = QString::fromLatin1(type);
    d.FindAlias = QString::fromLatin1(alias);
    d.FindKind = QString::fromLatin1(find);
    d.FooterValue = QString::fromUtf8(footer);
    d.Visible = visible;
    d.Required = required;
    // An explicit width wins. With width 0 a money column derives one: 12 digits give 21, 10
    // digits give 18. A negative width keeps the default of TFieldsData.
    if (width > 0)
        d.DisplayWidth = width;
    if (moneyDigits > 0) {
        d.MoneyCells = true;
        d.MoneyDigits = moneyDigits;
        if (width == 0)
            d.DisplayWidth = moneyDigits == 12 ? 21 : moneyDigits + 8;
    }
    // Comes last, so a hidden column gets -2 even when a width was passed or derived.
    if (!visible)
        d.DisplayWidth = -2;
    return d;
}

QPushButton *TQZManagerForm::AddLinkButton(const LinkButton &link)
{
    auto *button = new QPushButton(link.Caption, Panel3);
    Panel3->layout()->addWidget(button);
    m_links.append(button);
    // `link` is captured by value, so the caller's LinkButton needn't outlive this call. The
    // checks run from cheap to costly: rows and edit state first, then the user's rights from
    // their program.
    connect(button, &QPushButton::clicked, this, [this, button, link] {
        qz::guarded(this, [&] {
            if (listEmpty() || (link.NeedsBrowseState && Query->isEditing())) {
                // The message is only for an empty list; a click refused because the query is
                // being edited stays silent.
                if (!link.EmptyMessage.isEmpty() && listEmpty())
                    qz::ShowWarningMessage(link.EmptyMessage);
                return;
            }
            // Without a RightsProgram nothing is loaded, and Open receives these rights as
            // constructed.
            TUserRights rights;
            if (!link.RightsProgram.isEmpty()) {
                QZChild->LoadUserRights(kServices, link.RightsProgram, rights, qz::CurrentUserId);
                if (!rights.Browse) {
                    qz::ShowWarningMessage(QStringLiteral("您没有在程序\"") + link.RightsProgram +
                                           QStringLiteral("\"中的权限"));
                    return;
                }
            }
            button->setEnabled(false);
            // The guard restores the button even if Open throws, and disabling it meanwhile
            // prevents a second start.
            const auto enable = qScopeGuard([button] { button->setEnabled(true); });
            link.Open(rights);
        });
    });
    return button;
}

// A closed query counts as empty, so callers needn't test for an open one first.
bool TQZManagerForm::listEmpty() const { return !Query->isActive() || Query->isEmpty(); }

// ---- Creation and showing -------------------------------------------------------------

void TQZManagerForm::FormCreate()
{
    // Leaves a margin inside the main window: a client area of 1024 by 768 gives a fixed size of
    // 1014 by 733. If the main window's size isn't usable, the form starts at 980 by 600 and stays
    // resizable.
    if (qz::MainClientHeight > 35 && qz::MainClientWidth > 10) {
        setFixedHeight(qz::MainClientHeight - 35);
        setFixedWidth(qz::MainClientWidth - 10);
    } else {
        resize(980, 600);
    }
    TQZDForm::FormCreate();
    DBGrid1->LayoutUserId = qz::CurrentUserId;
    DBGrid1->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid1->LayoutKeepsOrder = true;
    FindFormDialog->setColorOnFocus(qz::DefaultFocusColor);
    FindFormDialog->setColor(qz::DefaultEditColor);
    FindFormDialog->setColorNotOnFocus(qz::DefaultEditColor);
    Loading = true;

    QZTreeView->setDataBaseName(qz::QZCardDatabase);
    QZTreeView->RootId = m_tree.RootId;
    QZTreeView->RootName = m_tree.RootName;
    // Statement 0 reads a node's children and statement 1 counts them; QZTreeViewExpanding later
    // replaces just the second.
    QZTreeView->SetupTree(0, m_tree.ChildrenHead, m_tree.ChildrenTail, QStringLiteral("C"), QString(), 0);
    QZTreeView->SetupTree(1, m_tree.CountHead, QString(), QStringLiteral("C"), QString(), 0);
    QZTreeView->OnExpanding = [this](QTreeWidgetItem *node) { QZTreeViewExpanding(node); };
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { QZTreeViewChange(node); };
    QZTreeView->HookTreeEvents();
    SelectedID = m_tree.RootId;
}

void TQZManagerForm::FormShow()
{
    TQZDForm::FormShow();
    // This can only hide the button: what the base class has hidden stays hidden for
    // administrators too.
    Button_Other->setVisible(Button_Other->isVisible() && qz::IsSystemAdmin);
    // Building the tree and selecting its root fire change events; with Loading set they only
    // record the node. ReloadList clears the flag when FirstFind calls it.
    Loading = true;
    QZTreeView->BuildTree();
    if (QTreeWidgetItem *root = QZTreeView->topLevelItem(0)) {
        QZTreeView->setCurrentItem(root);
        SelectedID = m_tree.RootId;
        SelectedName = m_tree.RootName;
    }
    FirstFind();
}

void TQZManagerForm::takeFindResult()
{
    if (FindFormDialog->IsAllData())
        FindCondition.clear();
    else
        FindCondition = QStringLiteral("(") + FindFormDialog->GetFindWhere().join(QString()) + QStringLiteral(")");
    if (FindCondition == QLatin1String("()"))
        FindCondition.clear();
    FindCaption = kFindHead + FindFormDialog->GetFindText();
}

void TQZManagerForm::FirstFind()
{
    if (FindFormDialog->Execute()) {
        takeFindResult();
        SortClause.clear();
    } else {
        FindCaption = kNoData;
        // Cancelling the first find still runs the list, but with the derived form's
        // CancelCondition and sort clause, so the window opens with a defined state.
        FindCondition = CancelCondition;
        SortClause = CancelSortClause;
    }
    ReloadList();
}

void TQZManagerForm::button_findClick()
{
    // Cancelling a later find keeps the current rows, condition and sort order, unlike the first
    // one.
    if (!FindFormDialog->Execute())
        return;
    takeFindResult();
    SortClause.clear();
    // Without this ReloadList would return early, because the selected node hasn't changed.
    Loaded = false;
    ReloadList();
}

void TQZManagerForm::refreshCaption()
{
    QZ3DLabel1->SetCaption(FindCaption);
    QZ3DLabel1->setMinimumWidth(0);
}

QString TQZManagerForm::TreeCondition() const
{
    // The root covers everything, so it adds no condition.
    if (SelectedID.isEmpty() || SelectedID == m_tree.RootId || !m_tree.SubtreeCondition)
        return {};
    // Unless KeepTreeConditionOnReload is set, the node narrows the list only when the selection
    // has moved since the last load. A new find on the same node therefore searches the whole
    // tree.
    if (!KeepTreeConditionOnReload && (SelectedID == QueriedID || QueriedID.isEmpty()))
        return {};
    return m_tree.SubtreeCondition(SelectedID);
}

void TQZManagerForm::ReloadList()
{
    Loading = false;
    // The guard refreshes the caption on every exit, including the early return and a failing
    // statement.
    const auto caption = qScopeGuard([this] { refreshCaption(); });
    if (Query->isActive() && SelectedID == QueriedID && Loaded)
        return;
    // Must be read before QueriedID is overwritten, since TreeCondition compares the two ids; the
    // other order would drop the condition on each node change.
    const QString tree = TreeCondition();
    QueriedID = SelectedID;
    // Conditions are appended with AND, so BaseSql must already contain a WHERE clause.
    QString sql = BaseSql;
    if (!FindCondition.isEmpty())
        sql += QStringLiteral(" AND ") + FindCondition;
    if (!tree.isEmpty())
        sql += QStringLiteral(" AND ") + tree;
    // The user is asked only while SortClause is empty. The answer is kept for later node changes,
    // and a new find clears it to ask again.
    if (SortClause.isEmpty() && AskSortClause) {
        SortClause = AskSortClause();
    } else if (SortClause.isEmpty() && !SortOptions.isEmpty()) {
        QStringList c;
        for (const auto &o : SortOptions)
            c << o.first;
        // Padding to six entries keeps every index below valid when there are fewer options.
        while (c.size() < 6)
            c << QString();
        int chosen = 0;
        if (SortOptions.size() <= 4)
            chosen = qz::SelectOption4(1, c[0], c[1], c[2], c[3], QStringLiteral("排序方式选择"));
        else
            chosen = qz::SelectOption6(c[0], c[1], c[2], c[3], c[4], c[5], QStringLiteral("排序方式选择"));
        // Choices count from 1: picking 2 takes SortOptions[1]. A number outside the list, such as
        // 0, falls back to SortDefaultClause and then to the first option.
        if (chosen >= 1 && chosen <= SortOptions.size())
            SortClause = SortOptions[chosen - 1].second;
        else if (!SortDefaultClause.isEmpty())
            SortClause = SortDefaultClause;
        else
            SortClause = SortOptions.first().second;
    }
    Query->CloseData();
    Query->setSql(sql + SortClause);
    Query->OpenData();
    Loaded = true;
}

int TQZManagerForm::LevelOf(const QTreeWidgetItem *node) const
{
    int level = 0;
    // Counts the parents, so a top-level node has level 0, as does a null node.
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

void TQZManagerForm::QZTreeViewExpanding(QTreeWidgetItem *node)
{
    // Children of the deepest counted level are read without asking about theirs.
    const bool last = LevelOf(node) > m_tree.LastCountedLevel;
    // With the region tree's limit of 3, nodes on levels 0 to 3 use the count statement and those
    // from level 4 on get an empty one. It is set on each expansion because the level differs from
    // node to node.
    QZTreeView->SetupTree(1, last ? QString() : m_tree.CountHead, QString(), QStringLiteral("C"), QString(), 0);
}

void TQZManagerForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    if (!node) {
        // With the query closed, ReloadList can't take its early return, so the next selection
        // reads the rows again even on the node queried last.
        Query->CloseData();
        SelectedID = m_tree.RootId;
        SelectedName.clear();
        return;
    }
    SelectedID = QZTreeView->GetNodeId(node);
    // A node without an id is treated as the root, which lists without a tree condition.
    if (SelectedID.isEmpty())
        SelectedID = m_tree.RootId;
    SelectedName = QZTreeView->GetNodeName(node);
    if (!Loading)
        qz::guarded(this, [this] { ReloadList(); });
}

// ---- Template print ---------------------------------------------------------------------

void TQZManagerForm::PrintTemplate(const TemplatePrint &print)
{
    TSelectPrintTableForm form(nullptr);
    reports::TemplatePrint block;
    block.printIndex = print.Index;
    block.caption = print.Caption;
    block.fields = print.PrintFields;
    block.masterLink = print.DataSetLink;
    block.detailLink = print.DetailLink;
    block.templateFolder = qz::DatabasePath;
    block.excelName = print.ReportName;
    block.keepDataSet = true;
    reports::SetupTemplatePrint(form, Query, block);
    // Replaces any Excel fields left by the setup with the caller's own list, so this has to
    // follow SetupTemplatePrint.
    form.ExcelFields.clear();
    for (const auto &[field, caption] : print.ExcelFields)
        form.ExcelFields.push_back({field, {}, caption});
    // The last chance for a derived form to adjust the print form, after all defaults are in
    // place. The form is a local object, so the hook mustn't keep a reference to it.
    if (OnPrintPrepared)
        OnPrintPrepared(form);
    form.ShowFor(Query);
}
