/*
 * Runs grouped totals of one table, narrows them by a tree node and a find condition, and prints
 * them as a banded report. A window fills Tree and Groupings first; FormCreate then wires each
 * grouping to a query, grid and radio button, and FormShow builds the tree, asks the first find
 * and starts the first run. Node changes, radio clicks and finds meet in RunStatistics, which
 * shows a kept result or refreshes TreeFilter and calls RunGrouping. Reports read the grouping's
 * open query, and their sums gather in m_totals, which every layout clears and refills.
 */
#include "records/TQZStatsForm.h"

#include "ui_TQZStatsForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZTreeView.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "records/StatsSupport.h"
#include "core/Guarded.h"
#include "shell/options/TreeHelpers.h"
#include "shell/print/PrevForm.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QEvent>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace records {

namespace {

// The report keeps its row source alive with it.
class StatsReport : public platform::Report {
public:
    // The base part gets only the name; rowSource is set in the body because rows is constructed
    // after the base. It points into this object, so the report has to stay at one address, which
    // is why it is handled through a pointer.
    StatsReport(const QString &name, platform::DataSet *rowsOf) : platform::Report(name), rows(rowsOf)
    {
        rowSource = &rows;
    }
    platform::DataSetRowSource rows;
};

} // namespace

// Puts the designed page inside the base form's ClientArea and copies its widgets into public
// fields, so derived windows reach them without the Ui class. Groupings is still empty here;
// whatever depends on it waits for FormCreate.
TQZStatsForm::TQZStatsForm(QWidget *owner) : TQZAnalyzeForm(owner), m_ui(std::make_unique<Ui::TQZStatsForm>())
{
    auto *page = new QWidget(ClientArea);
    m_ui->setupUi(page);
    ClientArea->layout()->addWidget(page);
    QZTreeView = m_ui->QZTreeView;
    QZ3DLabel1 = m_ui->QZ3DLabel1;
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;
    DBGrid3 = m_ui->DBGrid3;
    RadioButton3 = m_ui->RadioButton3;
    RadioButton4 = m_ui->RadioButton4;
    RadioButton5 = m_ui->RadioButton5;
    SpeedButton4 = m_ui->SpeedButton4;
    SpeedButton2 = m_ui->SpeedButton2;
    SpeedButton3 = m_ui->SpeedButton3;
    Panel4 = m_ui->Panel4;
    Panel5 = m_ui->Panel5;
    SpeedButton2->setVisible(false);
    SpeedButton3->setVisible(false);
    QZ3DLabel1->SetCaption(kFindHead);
    QZ3DLabel1->SetAlignment(Qt::AlignCenter);
    button_analyze->setVisible(false);
    // The size is fixed only when the main window's client area is known and leaves a positive
    // result: 1000 x 700 gives 990 x 665, while 0 x 0 leaves the size alone.
    if (qz::MainClientWidth > 10 && qz::MainClientHeight > 35)
        setFixedSize(qz::MainClientWidth - 10, qz::MainClientHeight - 35);

    Query->setConnectionName(qz::QZCardDatabase);
    Query->setCachedUpdates(false);
    QyClientFieldName = new TQZQuery(this);
    QyClientFieldName->setObjectName(QStringLiteral("QyClientFieldName"));
    QyClientFieldName->setConnectionName(qz::QZCardDatabase);
    QyClientFieldName->setSql(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));

    FindFormDialog = new qz::TFindFormDialog(this);
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));
    // The lambda calls the virtual method when the popup is asked for, so a derived window's
    // override is reached although the hook is set in this constructor.
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };

    // The button is disabled while its handler runs, so a second click cannot start the drill-down
    // again in the meantime.
    connect(SpeedButton4, &QPushButton::clicked, this, [this] {
        SpeedButton4->setEnabled(false);
        qz::guarded(this, [this] { SpeedButton4Click(); });
        SpeedButton4->setEnabled(true);
    });
    int index = 0;
    // The order 3, 5, 4 is the grouping order and has to match the radios array in FormCreate.
    // Otherwise a click would ask the sort order of one grouping while Selected() runs another.
    for (QRadioButton *radio : {RadioButton3, RadioButton5, RadioButton4}) {
        const int i = index++;
        connect(radio, &QRadioButton::clicked, this, [this, i] {
            qz::guarded(this, [this, i] { GroupingClick(i); });
        });
    }
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) {
        qz::guarded(this, [this, node] { QZTreeViewChange(node); });
    };
    QZTreeView->OnExpanding = [this](QTreeWidgetItem *node) { QZTreeViewExpanding(node); };
}

TQZStatsForm::~TQZStatsForm() = default;

// Each activation of the window makes its own help context the current one, since several windows
// share that global.
bool TQZStatsForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        qz::CurrentHelpContext = HelpContext;
    return TQZAnalyzeForm::event(e);
}

namespace {

using SubtreeFilter = void (*)(const QString &id, const QString &filterSoFar, const QString &alias, QString &descendants);

// Builds a tree description from table and column names. With alias "B" and id column
// CLIENT_REGION_ID the filter column becomes "B.CLIENT_REGION_ID". The descendants function holds
// its own copy of the alias and passes the builder an empty filter to start from, so each call
// yields the conditions of one node only.
StatsTree treeOf(const char *table, const char *idColumn, const char *nameColumn, const char *rootName,
                 const QString &alias, SubtreeFilter filter)
{
    StatsTree t;
    t.table = QString::fromLatin1(table);
    t.idColumn = QString::fromLatin1(idColumn);
    t.nameColumn = QString::fromLatin1(nameColumn);
    t.rootName = QString::fromUtf8(rootName);
    t.filterColumn = alias + QLatin1Char('.') + t.idColumn;
    t.descendants = [alias, filter](const QString &id, QString &d) { filter(id, QString(), alias, d); };
    return t;
}

} // namespace

StatsTree MemberRegionTree(const QString &alias)
{
    return treeOf("QZ_CLIENT_REGION_TABLE", "CLIENT_REGION_ID", "CLIENT_REGION_NAME", "会员区域", alias,
                  &shell::BuildRegionSubtreeFilter);
}

StatsTree EndproductTypeTree(const QString &alias)
{
    return treeOf("BOM_ENDPRODUCT_TYPE_TABLE", "ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_NAME", "商品类别", alias,
                  &shell::BuildEndproductTypeSubtreeFilter);
}

StatsTree AdjunctTypeTree(const QString &alias)
{
    return treeOf("QZ_ADJUNCT_TYPE_TABLE", "ADJUNCT_TYPE_ID", "ADJUNCT_TYPE_NAME", "配件类别", alias,
                  &shell::BuildAdjunctTypeSubtreeFilter);
}

// ---- Creation and showing ------------------------------------------------------

void TQZStatsForm::KeepGridLayouts(const QString &formName, const QStringList &tables)
{
    // Stops at the shorter of the two lists, so groupings without a table name keep their grid as
    // it is. The grids are assigned in FormCreate, so this has to be called after it.
    for (int i = 0; i < tables.size() && i < Groupings.size(); ++i) {
        TQZNDBGrid *grid = Groupings[i].grid;
        grid->LayoutFormName = formName;
        grid->LayoutTableName = tables[i];
        grid->LayoutDatabaseName = qz::QZCardDatabase;
        grid->LayoutUserId = qz::CurrentUserId;
        grid->LayoutKeepsOrder = true;
    }
}

QString TQZStatsForm::DrillDownConditionLine() const
{
    const QString line = ConditionLine();
    // A line shorter than 9 by gbkLength counts as the bare head and yields an empty string.
    return qz::gbkLength(line) < 9 ? QString() : line;
}

// Needs Tree and Groupings filled beforehand. Binds up to three groupings to the radio buttons and
// grids in fixed order, prepares their queries and sets up the tree's statements; the tree itself
// is built in FormShow.
void TQZStatsForm::FormCreate()
{
    TQZAnalyzeForm::FormCreate();
    // Radio buttons in grouping order: the first three of the form.
    QRadioButton *radios[] = {RadioButton3, RadioButton5, RadioButton4};
    TQZNDBGrid *grids[] = {DBGrid1, DBGrid2, DBGrid3};
    for (int i = 0; i < 3; ++i) {
        const bool used = i < Groupings.size();
        // With a single grouping there is nothing to switch, so its radio button stays hidden, as
        // does Panel4 below.
        radios[i]->setVisible(used && Groupings.size() > 1);
        grids[i]->setVisible(used && i == 0);
        if (!used)
            continue;
        StatsGrouping &g = Groupings[i];
        g.radio = radios[i];
        g.grid = grids[i];
        // A grouping that brings no query gets one with a data source of its own. One that brings
        // a query, such as the form's Query, is shown through the form's data source DS instead.
        if (!g.query) {
            g.query = new TQZQuery(this);
            g.query->setObjectName(QStringLiteral("QySum%1").arg(i));
            auto *ds = new TQZDataSource(g.query, this);
            g.query->SetQZDS(ds);
            g.grid->setDataSource(ds);
        } else {
            g.grid->setDataSource(DS);
        }
        g.query->setConnectionName(qz::QZCardDatabase);
        g.query->setCachedUpdates(false);
        g.query->SetSqlType(qz::CurrentSqlType);
        g.query->SetDBNGride(g.grid);
        g.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        g.grid->setFooterVisible(true);
        if (g.fields) {
            g.query->SetFieldsData(g.fields);
            g.grid->SetGridFieldsData(g.fields);
        }
    }
    Panel4->setVisible(Groupings.size() > 1);
    FindFormDialog->setColorOnFocus(qz::DefaultFocusColor);
    FindFormDialog->setColor(qz::DefaultEditColor);
    FindFormDialog->setColorNotOnFocus(qz::DefaultEditColor);

    QZTreeView->setDataBaseName(qz::QZCardDatabase);
    QZTreeView->RootId = QStringLiteral("G001");
    QZTreeView->RootName = Tree.rootName;
    // The statement stops after "PRIOR_ID = " and the sort clause is passed separately, which
    // leaves room for the parent's id between them.
    QZTreeView->SetupTree(0,
                          QStringLiteral("SELECT ") + Tree.idColumn + QStringLiteral(",") + Tree.nameColumn +
                              QStringLiteral(",ORDER_ID FROM ") + Tree.table + QStringLiteral(" WHERE PRIOR_ID = "),
                          QStringLiteral(" ORDER BY ORDER_ID"), QStringLiteral("C"), QString(), 0);
    // Sets the child count statement once before the tree's events are hooked, so it is in place
    // before any node expands.
    QZTreeViewExpanding(nullptr);
    QZTreeView->HookTreeEvents();
    SettingUp = true;
}

void TQZStatsForm::QZTreeViewExpanding(QTreeWidgetItem *node)
{
    // The count statement is chosen anew for each expanding node. With the default
    // lastCountedLevel of 3, a node on level 3 still gets the count, while one on level 4 gets an
    // empty statement.
    const bool counted = TreeLevel(node) <= Tree.lastCountedLevel;
    QZTreeView->SetupTree(1,
                          counted ? QStringLiteral("SELECT Count(") + Tree.idColumn + QStringLiteral(") FROM ") +
                                        Tree.table + QStringLiteral(" WHERE PRIOR_ID = ")
                                  : QString(),
                          QString(), QStringLiteral("C"), QString(), 0);
}

void TQZStatsForm::FormShow()
{
    // The base step comes first because the rights are read right after it, and PrepareGroupings
    // may depend on MoneyRight.
    TQZAnalyzeForm::FormShow();
    MoneyRight = Rights.Currency;
    for (int i = 1; i < Groupings.size(); ++i)
        if (Groupings[i].query != Query)
            SetupWindowQuery(Groupings[i].query);
    PrepareGroupings();
    // FormCreate already gave the grids their fields, but PrepareGroupings may have changed them
    // for the user's rights, so they are handed over again.
    for (const StatsGrouping &g : Groupings)
        if (g.fields)
            g.grid->SetGridFieldsData(g.fields);
    // While this is set, QZTreeViewChange only records the node. Building the tree and selecting
    // its first node therefore start no computation before the find dialog has been answered.
    SettingUp = true;
    QZTreeView->BuildTree();
    QTreeWidgetItem *first = QZTreeView->topLevelItem(0);
    // Without a first node no find is asked and SettingUp stays true, so node changes compute
    // nothing until a find or a radio click reaches RunStatistics.
    if (!first)
        return;
    QZTreeView->setCurrentItem(first);
    SelectedNode = first;
    SelectedID = QZTreeView->GetNodeId(first);
    SelectedName = QZTreeView->GetNodeName(first);
    if (FindFormDialog->Execute()) {
        // The order matters: RunStatistics reads both the find condition and the sort order when
        // it composes its statement.
        readFind();
        AskOrderAtShow();
        RunStatistics();
        return;
    }
    // The condition stays in force after the cancelled dialog, so choosing another node still
    // finds nothing until a find is confirmed.
    FindCondition = CancelCondition;
    QZ3DLabel1->SetCaption(kNothingShown);
    OpenCancelled();
    SettingUp = false;
    showGrid(0);
}

void TQZStatsForm::OpenCancelled()
{
    // Opens the first grouping with CancelCondition alone, without the tree filter. The condition
    // must not be empty, because the joiner is added unconditionally. The grouping is not marked
    // as run, so the next RunStatistics computes it instead of taking this for a kept result.
    StatsGrouping &g = Groupings[0];
    g.query->CloseData();
    g.query->setSql(g.head + g.joiner + CancelCondition + g.groupBy + g.order);
    g.conditionLine = ConditionLine();
    g.query->OpenData();
}

void TQZStatsForm::readFind()
{
    // Condition and caption are replaced together, since the caption is later stored as the
    // condition line of the rows computed under it. A find for all data leaves only the head.
    FindCondition = FindConditionOf(*FindFormDialog);
    QZ3DLabel1->SetCaption(kFindHead + (FindFormDialog->IsAllData() ? QString() : FindFormDialog->GetFindText()));
}

QString TQZStatsForm::ConditionLine() const { return QZ3DLabel1->Caption(); }

// ---- Groupings ------------------------------------------------------------------------

int TQZStatsForm::Selected() const
{
    // The radio pointers are null until FormCreate has run, hence the test. When no button is
    // checked, as can be the case with a single grouping whose button is hidden, the first
    // grouping counts as selected.
    for (int i = 0; i < Groupings.size(); ++i)
        if (Groupings[i].radio && Groupings[i].radio->isChecked())
            return i;
    return 0;
}

void TQZStatsForm::showGrid(int index)
{
    for (int i = 0; i < Groupings.size(); ++i)
        Groupings[i].grid->setVisible(i == index);
}

// Asks only when the grouping has two to six sort choices; with any other number it returns and
// leaves the order untouched.
void TQZStatsForm::AskOrder(int index)
{
    StatsGrouping &g = Groupings[index];
    const auto &s = g.sorts;
    const QString caption = QStringLiteral("排序选择窗口");
    int choice = 0;
    switch (s.size()) {
    case 2: choice = qz::SelectOption2(g.sortPreselect, s[0].first, s[1].first, caption); break;
    case 3: choice = qz::SelectOption3(g.sortPreselect, s[0].first, s[1].first, s[2].first, caption); break;
    case 4: choice = qz::SelectOption4(1, s[0].first, s[1].first, s[2].first, s[3].first, caption); break;
    case 5:
        choice = qz::SelectOption5(g.sortPreselect, s[0].first, s[1].first, s[2].first, s[3].first, s[4].first,
                                   caption);
        break;
    case 6:
        choice = qz::SelectOption6(s[0].first, s[1].first, s[2].first, s[3].first, s[4].first, s[5].first, caption);
        break;
    default: return;
    }
    // The answer counts from 1, so 2 takes s[1]. An answer outside the list keeps the order the
    // grouping had.
    if (choice >= 1 && choice <= s.size())
        g.order = s[choice - 1].second;
}

QString TQZStatsForm::BaseCondition() const { return JoinConditions({TreeFilter, FindCondition}); }

QString TQZStatsForm::StatementOf(int index) const
{
    // Joins head, conditions, grouping and order as they stand, so each part must carry its own
    // spaces. The joiner is added only when a condition exists: with no tree filter and no find
    // condition the result is head, groupBy and order.
    const StatsGrouping &g = Groupings[index];
    QString sql = g.head;
    const QString where = JoinConditions({TreeFilter, FindCondition});
    if (!where.isEmpty())
        sql += g.joiner + where;
    return sql + g.groupBy + g.order;
}

// The common end of every trigger. A caller that changed the find condition or the order must
// close the grouping's query first, since neither is compared here.
void TQZStatsForm::RunStatistics()
{
    SettingUp = false;
    const int index = Selected();
    StatsGrouping &g = Groupings[index];
    // A result is kept only while its query is open and the selected node is the one it was
    // computed for. Other groupings may thus show rows of an earlier find, which is why each
    // stores its own condition line.
    if (g.query->isActive() && g.ran && g.lastNode == SelectedNode) {
        showGrid(index);
        return;
    }
    // The subtree filter is built again only when the node changed or none was recorded yet, so
    // switching groupings on the same node reuses it. A node on level 0 stands for the whole tree
    // and gets no filter.
    if (SelectedNode != FilterNode || !FilterNode) {
        if (!SelectedNode || TreeLevel(SelectedNode) == 0) {
            TreeFilter.clear();
        } else {
            QString descendants;
            if (Tree.descendants)
                Tree.descendants(SelectedID, descendants);
            TreeFilter = SubtreeCondition(Tree.filterColumn, SelectedID, descendants);
        }
    }
    FilterNode = SelectedNode;
    // The marks are set before the run so that an override of RunGrouping already finds them. They
    // do not keep a result on their own, as the test above also requires an open query.
    g.lastNode = SelectedNode;
    g.ran = true;
    g.conditionLine = ConditionLine();
    // The destructor shows the grid on every way out, also when RunGrouping throws.
    struct Show {
        TQZStatsForm *w;
        int i;
        ~Show() { w->showGrid(i); }
    } show{this, index};
    RunGrouping(index);
}

QString TQZStatsForm::StreamedStatementOf(int index) const
{
    const StatsGrouping &g = Groupings[index];
    // A tree filter on the partner (the member's region) goes with it.
    const bool onPartner = NamesAlias({TreeFilter}, g.partner.partnerAlias);
    // The filter goes to one side only. With partner alias "B" and a filter on B.CLIENT_REGION_ID,
    // partnerFilter takes it and ownFilter is empty; a filter on the summed table's own alias goes
    // the other way.
    const QString partnerFilter = onPartner ? TreeFilter : QString();
    const QString ownFilter = onPartner ? QString() : TreeFilter;
    QString instead;
    // When the partner's part cannot be expressed without the join, the full statement is used.
    // Otherwise `instead` receives the condition that replaces the join.
    if (!PartnerJoinCondition(g.partner, partnerFilter, {ownFilter, FindCondition}, &instead))
        return StatementOf(index);
    QString sql = g.partner.soloHead;
    const QString where = JoinConditions({ownFilter, FindCondition, instead});
    // WHERE is written here instead of the grouping's joiner, so soloHead must not contain a WHERE
    // of its own.
    if (!where.isEmpty())
        sql += QStringLiteral("  WHERE  ") + where;
    sql += g.groupBy + g.order;
    // A condition on a column only the partner has stays with the join.
    return Prepares(sql) ? sql : StatementOf(index);
}

void TQZStatsForm::RunGrouping(int index)
{
    StatsGrouping &g = Groupings[index];
    StatsWait wait;
    g.query->CloseData();
    g.query->setSql(StreamedStatementOf(index));
    g.query->OpenData();
    if (!g.readAtOnce)
        return;
    // A result of few groups is read whole at once: the footers then add up
    // the rows read instead of having the database group everything a
    // second time. Larger results keep their footers summed by the database.
    constexpr int kReadAtOnce = 5000;
    // Each pass asks only for what is missing up to the limit: with 1200 rows read it requests
    // 3800. The loop ends when all rows are in, the limit is reached, or a fetch brings nothing,
    // which keeps it from spinning.
    while (g.query->isActive() && !g.query->allFetched() && g.query->fetchedCount() < kReadAtOnce) {
        if (g.query->fetchMore(kReadAtOnce - g.query->fetchedCount()) <= 0)
            break;
        wait.Step();
    }
}

void TQZStatsForm::GroupingClick(int index)
{
    // Clicks on a button without a grouping are ignored. The order is asked only while the
    // grouping has none; if the question is cancelled, the statement runs without a sort clause.
    if (index >= Groupings.size())
        return;
    StatsGrouping &g = Groupings[index];
    if (g.askOnSwitch && g.order.isEmpty())
        AskOrder(index);
    RunStatistics();
}

// A cancelled dialog changes nothing. Otherwise the new condition is read first, then the sort
// order is settled by the grouping's askAtFind rule, and the run comes last.
void TQZStatsForm::button_findClick()
{
    if (!FindFormDialog->Execute())
        return;
    readFind();
    const int index = Selected();
    StatsGrouping &g = Groupings[index];
    switch (g.askAtFind) {
    case FindAsk::Always: AskOrder(index); break;
    case FindAsk::WhileNone:
        if (g.order.isEmpty())
            AskOrder(index);
        break;
    case FindAsk::AlwaysWithMoneyRight:
        if (MoneyRight)
            AskOrder(index);
        break;
    case FindAsk::ClearAndAsk:
        g.order.clear();
        AskOrder(index);
        break;
    case FindAsk::ClearOnly: g.order.clear(); break;
    case FindAsk::Never: break;
    }
    // The node is usually the same after a find, so RunStatistics would show the old rows if the
    // query stayed open. Only the selected grouping is closed; the others keep their results.
    g.query->CloseData();
    RunStatistics();
}

void TQZStatsForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    // With no node selected the state falls back to the root id G001 and nothing is computed.
    if (!node) {
        Query->CloseData();
        SelectedNode = nullptr;
        SelectedID = QStringLiteral("G001");
        SelectedName.clear();
        return;
    }
    SelectedNode = node;
    SelectedID = QZTreeView->GetNodeId(node);
    if (SelectedID.isEmpty())
        SelectedID = QStringLiteral("G001");
    SelectedName = QZTreeView->GetNodeName(node);
    // The selection is recorded in any case; during setup the run is left to FormShow.
    if (!SettingUp)
        RunStatistics();
}

// ---- Report ---------------------------------------------------------------------------

std::unique_ptr<platform::Report> TQZStatsForm::BuildReport(int index)
{
    // Lays the grouping out over its current query without running it. The report refers to that
    // query and its callbacks to this form, so it must not outlive either. Item names replace the
    // first three letters of the report name: "RepSumMoney" gives "TitleSumMoney" and
    // "PageSumMoney".
    StatsGrouping &g = Groupings[index];
    auto report = std::make_unique<StatsReport>(g.reportName, g.query);
    using platform::BandKind;
    using platform::SysTextKind;
    report->title = g.reportTitle;
    report->page.paper = platform::PaperKind::A4;
    report->page.orientation = platform::PageOrientation::Portrait;
    report->columns = g.pageColumns;
    report->columnSpacing = g.pageColumns > 1 ? 4 : 0;
    const bool twoColumns = g.pageColumns > 1;
    report->font = shell::songFont(twoColumns ? 8 : 9);
    // Page header and footer span the whole page, while headings, rows and totals are measured
    // against one page column; with a single column the narrower measure is not needed.
    const double pageWidth = report->page.contentWidth();
    const double width = report->columnWidth();
    const double rowHeight = g.rowHeight > 0 ? g.rowHeight : twoColumns ? 3.4 : 6.5;

    // The condition the shown rows were computed under (a kept result may
    // be older than the condition line).
    const QString condition = g.conditionLine == kFindHead ? QString() : g.conditionLine;

    platform::ReportBand *header = report->addBand(BandKind::PageHeader, 24);
    auto *title = header->addSysText(SysTextKind::ReportTitle, QRectF(0, 0, pageWidth, 8));
    title->alignment = Qt::AlignCenter;
    title->font = shell::songFont(14);
    auto *company = header->addLabel(qz::CurrentCompanyName, QRectF(0, 9, pageWidth, 6));
    company->name = QStringLiteral("Title") + g.reportName.mid(3);
    company->font = shell::songFont(12);
    company->alignment = Qt::AlignCenter;
    auto *conditionLabel = header->addLabel(condition, QRectF(0, 16, pageWidth, 6));
    conditionLabel->name = QStringLiteral("Condition") + g.reportName.mid(3);
    conditionLabel->alignment = Qt::AlignCenter;
    conditionLabel->font = shell::songFont(9);

    // Column widths scaled to the column's width, the running number first.
    double given = 12;
    // The given widths act as proportions. Columns of 25, 25 and 38 plus 12 for the running number
    // make 100; on a 190 mm column the scale is 1.9 and they become 47.5, 47.5, 72.2 and 22.8,
    // filling it exactly.
    for (const ReportColumn &c : g.reportColumns)
        given += c.width;
    const double scale = width / given;
    platform::ReportBand *columnHeader = report->addBand(BandKind::ColumnHeader, 6);
    platform::ReportBand *detail = report->addBand(BandKind::Detail, rowHeight);
    double left = 0;
    // Adds the heading and returns the matching rectangle for the detail row, so both line up with
    // a gap of 0.5 on each side. It does not advance `left`; the caller does that after placing
    // the item.
    auto add = [&](const QString &caption, double w) {
        columnHeader->addLabel(caption, QRectF(left + 0.5, 0, w - 1, 6))->alignment = Qt::AlignCenter;
        return QRectF(left + 0.5, 0, w - 1, rowHeight);
    };
    {
        const double w = 12 * scale;
        detail->addSysText(SysTextKind::DetailNumber, add(QStringLiteral("序号"), w))->alignment =
            Qt::AlignRight | Qt::AlignVCenter;
        left += w;
    }
    for (const ReportColumn &c : g.reportColumns) {
        const double w = c.width * scale;
        auto *text = detail->addDataText(c.field, add(c.caption, w), c.format);
        text->name = c.field;
        if (c.number)
            text->alignment = Qt::AlignRight | Qt::AlignVCenter;
        else if (c.centred)
            text->alignment = Qt::AlignCenter;
        if (g.onPrintText)
            text->onPrint = g.onPrintText;
        left += w;
    }
    columnHeader->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 0, width, 6));
    detail->addShape(platform::ShapeKind::HorizontalLine, QRectF(0, rowHeight - 0.1, width, 0.1));
    // Running totals of the printed rows (filler rows carry none).
    detail->beforePrint = [this, rows = &report->rows, fields = g.totalFields](platform::ReportBand &, bool &) {
        if (rows->eof())
            return;
        // The sums are parsed from the fields' text. The row source is captured by address, which
        // holds because it is a member of the same report as this callback.
        for (const QString &f : fields)
            m_totals[f] += qz::MoneyToFloat(rows->text(f));
    };

    platform::ReportBand *summary = report->addBand(BandKind::Summary, 7);
    summary->addLabel(QStringLiteral("合计："), QRectF(0.5, 0.5, 12 * scale + 20, 6));
    // Restarts behind the running number and repeats the widths of the detail row, so each total
    // stands under its column.
    left = 12 * scale;
    for (const ReportColumn &c : g.reportColumns) {
        const double w = c.width * scale;
        // Only fields in totalFormat print a total. They also have to be in totalFields, or
        // nothing is summed for them and the total prints as 0.
        if (g.totalFormat.contains(c.field)) {
            const auto format = g.totalFormat.value(c.field);
            auto *total = summary->addLabel(QString(), QRectF(left + 0.5, 0.5, w - 1, 6));
            total->name = QStringLiteral("Total_") + c.field;
            total->alignment = Qt::AlignRight | Qt::AlignVCenter;
            // The text is produced while the band prints, because the sums are complete only after
            // the last detail row.
            total->onPrint = [this, field = c.field, format](platform::ReportItem &, QString &text) {
                text = qz::FormatMoney(format.first, format.second, m_totals.value(field));
            };
        }
        left += w;
    }

    platform::ReportBand *footer = report->addBand(BandKind::PageFooter, 8);
    footer->addLabel(QStringLiteral("第"), QRectF(0, 1, 6, 6));
    footer->addSysText(SysTextKind::PageNumber, QRectF(6, 1, 12, 6));
    footer->addLabel(QStringLiteral("页"), QRectF(18, 1, 6, 6));
    footer->addLabel(QStringLiteral("共"), QRectF(30, 1, 6, 6));
    // Stays blank here; PreviewReport finds it by name and fills it once the pages have been
    // counted.
    auto *count = footer->addLabel(QString(), QRectF(36, 1, 12, 6));
    count->name = QStringLiteral("Page") + g.reportName.mid(3);
    footer->addLabel(QStringLiteral("页"), QRectF(48, 1, 6, 6));
    auto *date = footer->addLabel(QStringLiteral("打印日期:") + qz::ServerDate, QRectF(pageWidth - 70, 1, 70, 6));
    date->name = QStringLiteral("Date") + g.reportName.mid(3);
    date->alignment = Qt::AlignRight | Qt::AlignVCenter;

    // Each layout starts from zero. The preview lays the report out after it was already prepared
    // for counting, and without this a sum of 100 would come out as 200.
    report->beforePrint = [this](platform::Report &, bool &) { m_totals.clear(); };
    report->onStartPage = [rows = g.rowsPerPage](platform::Report &r) { r.SetPageRowCount(rows); };
    return report;
}

int TQZStatsForm::PreviewReport(int index)
{
    StatsGrouping &g = Groupings[index];
    std::unique_ptr<platform::Report> report = BuildReport(index);
    // This first layout serves to count the pages and also fills m_totals. Its result is dropped
    // below so that the preview prints with the page count in place.
    const int pages = report->prepare();
    if (auto *count = static_cast<platform::ReportLabel *>(
            report->band(platform::BandKind::PageFooter)->item(QStringLiteral("Page") + g.reportName.mid(3))))
        count->caption = QString::number(pages);
    report->clearPrepared();
    platform::Report *raw = report.get();
    auto *form = new TPrevForm(this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    PrevForm = form;
    m_lastReport = raw;
    // Ownership passes to the preview form: the report is deleted when the form is destroyed.
    // m_lastReport is cleared only if it still names this report, since a newer preview may have
    // replaced it. After the release only `raw` may be used here.
    QObject::connect(form, &QObject::destroyed, this, [this, r = report.release()] {
        if (m_lastReport == r)
            m_lastReport = nullptr;
        delete r;
    });
    form->Button_Excel->setVisible(true);
    form->ExcelNumberColumn = true;
    form->ExcelFields.clear();
    for (const auto &c : g.excelColumns)
        form->ExcelFields.append({c.first, {}, c.second});
    // The cast holds because BuildReport creates a StatsReport. The export thus reads the same row
    // source as the printed pages.
    form->QZExcel->DataSet = &static_cast<StatsReport *>(raw)->rows;
    form->QZExcel->ReportName = raw->title;
    if (g.applyMargins)
        form->PrepareReport(raw, 20, 20);
    form->bindReport(raw);
    form->ExcelFooterFields.clear();
    // Adds one footer entry per Excel column so that positions match. The label wins over a total
    // in the same column, and columns without a sum get an empty text.
    for (int i = 0; i < g.excelColumns.size(); ++i) {
        const QString &field = g.excelColumns[i].first;
        QString text;
        if (i == g.excelFooterLabel)
            text = QStringLiteral("合计：");
        else if (g.totalFields.contains(field))
            text = qz::FormatMoney(g.excelTotalsCode, false, m_totals.value(field));
        form->ExcelFooterFields.append({text, {}, {}});
    }
    // The form deletes itself on closing and takes the report along, so neither may be touched
    // after this call.
    form->ShowModally();
    return pages;
}

void TQZStatsForm::button_printClick()
{
    const int index = Selected();
    StatsGrouping &g = Groupings[index];
    // A grouping that is closed or has no rows prints nothing.
    if (!g.query->isActive() || g.query->isEmpty())
        return;
    PreviewReport(index);
}

} // namespace records
