/*
 * Counts a kind's records per member and adds up the number columns of its layout, for a region
 * chosen in a tree and the conditions of a find dialog. PrepareColumns turns the layout into grid
 * columns, print fields and the list of sums; RunStatistics then combines these sums with
 * RegionFilter, FindCondition and SortOrder, and GroupedStatement picks the SQL for them. The
 * forms of that SQL return the same columns and differ in how they reach the rows. SettingUp holds
 * the tree's change events back until the first run. From a row the user reaches the member's
 * card, reminders and list of records.
 */
#include "visits/TQZRequestStatsForm.h"

#include "records/MemberOpeners.h"
#include "ui_TQZRequestStatsForm.h"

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
#include "members/ClientLayout.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/TSelectPrintTableForm.h"
#include "records/StatsSupport.h"
#include "schema/Schema.h"
#include "shell/options/FindFilters.h"
#include "shell/options/TreeHelpers.h"
#include "shell/pickers/TSelectClientPhoneForm.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "visits/MemberReminders.h"
#include "visits/ServiceRecord.h"
#include "visits/TQZRequestMemberShowForm.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QScopeGuard>

namespace {

// Id of the tree's root node, and the selection used when a node has no id. The root stands at
// level 0, where RunStatistics sets no region filter.
const QString kRoot = QStringLiteral("G001");
const QString kRootName = QStringLiteral("会员区域");
// This statement and the count below stop after the equals sign and are complete only once a
// parent id has been added; kTreeTail holds the order that belongs after it.
const QString kChildren =
    QStringLiteral("SELECT CLIENT_REGION_ID,CLIENT_REGION_NAME,ORDER_ID FROM QZ_CLIENT_REGION_TABLE WHERE PRIOR_ID = ");
const QString kCount = QStringLiteral("SELECT Count(CLIENT_REGION_ID) FROM QZ_CLIENT_REGION_TABLE WHERE PRIOR_ID = ");
const QString kTreeTail = QStringLiteral(" ORDER BY ORDER_ID");
const QString kFindHead = QStringLiteral("查找条件：");
const QString kStatsGroup = QStringLiteral("数据统计报表");
// Number of slots in ColumnSettings. Slot 0 is the status, which leaves 37 for BuildStatsColumns.
constexpr int kColumnCount = 38;
constexpr int kHelpContext = 19;

} // namespace

// Tells whether a layout name may be written into the sums. The name found in the schema is
// compared again with the one asked for, so only an exact match counts. An unknown table or column
// gives false.
bool TQZRequestStatsForm::isRecordColumn(const QString &column) const
{
    const schema::Table *table = schema::findTable(m_kind.recordTable);
    const schema::Column *c = table ? table->column(column) : nullptr;
    return c && c->name == column;
}

// Binds the widgets of the page and gives the queries their statements; FormCreate opens the
// layout and region queries. The object name is the kind's form name, which the print link in
// button_printClick also uses.
TQZRequestStatsForm::TQZRequestStatsForm(const visits::RequestKind &kind, QWidget *owner)
    : TQZDForm(owner), m_kind(kind), ui(std::make_unique<Ui::TQZRequestStatsForm>())
{
    setObjectName(m_kind.statsFormName);
    auto *page = new QWidget(Panel1);
    ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    DBGrid1 = ui->DBGrid1;
    QZTreeView = ui->QZTreeView;
    QZ3DLabel1 = ui->QZ3DLabel1;
    PanelShow = ui->ProcessingPanel;
    Panel6 = ui->Panel6;
    SpeedButton1 = ui->SpeedButton1;
    SpeedButton4 = ui->SpeedButton4;
    SpeedButton6 = ui->SpeedButton6;
    QZ3DLabel1->SetCaption(kFindHead);
    QZ3DLabel1->SetAlignment(Qt::AlignCenter);

    // Read-only: only find, the navigation, print and close are offered.
    for (QToolButton *b : {button_add, button_edit, button_delete, button_save, button_cancel, button_check, Button_Other})
        b->setVisible(false);
    for (QToolButton *b : {button_First, button_Prior, button_next, button_Last})
        b->setVisible(true);

    // Nothing is edited in this window, so there are no changes to hold back.
    Query->setCachedUpdates(false);

    QyFieldName = new TQZQuery(this);
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    QyFieldName->setSql(QStringLiteral("SELECT * FROM ") + m_kind.layoutTable + QStringLiteral(" ORDER BY FIELD_ORDER"));
    QyClientFieldName = new TQZQuery(this);
    QyClientFieldName->setObjectName(QStringLiteral("QyClientFieldName"));
    QyClientFieldName->setSql(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
    QyClientRegion = new TQZQuery(this);
    QyClientRegion->setObjectName(QStringLiteral("QyClientRegion"));
    QyClientRegion->setSql(QStringLiteral("SELECT  *  FROM  QZ_CLIENT_REGION_TABLE"));

    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setFooterVisible(true);
    DBGrid1->setDataSource(DS);
    Query->SetDBNGride(DBGrid1);

    FindFormDialog = new qz::TFindFormDialog(this);
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { qz::runQuietly([this] { SpeedButton1Click(); }); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { qz::runQuietly([this] { SpeedButton4Click(); }); });
    connect(SpeedButton6, &QPushButton::clicked, this, [this] { qz::runQuietly([this] { SpeedButton6Click(); }); });
}

TQZRequestStatsForm::~TQZRequestStatsForm() = default;

// The help context is one value shared by the whole program. It is set at each activation, so that
// it belongs to the window the user is in; the event then takes its normal course.
bool TQZRequestStatsForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        qz::CurrentHelpContext = kHelpContext;
    return TQZDForm::event(event);
}

// Serves as the sort clause and also as a mark: RunStatistics and GroupedStatement compare
// SortOrder with this whole text to recognise member-number order. The count is the second key and
// decides only between members with the same number.
QString TQZRequestStatsForm::memberNumberOrder() const
{
    return QStringLiteral(" ORDER BY CLIENT_ID,") + m_kind.countColumn;
}

int TQZRequestStatsForm::levelOf(const QTreeWidgetItem *node) const { return records::TreeLevel(node); }

// ---- Creation and showing ------------------------------------------------------------

void TQZRequestStatsForm::FormCreate()
{
    // A main area of 1280 by 720 gives 1017 by 670 for a kind of fixed size, since 720 is above
    // 695, and 1270 by 685 for the others. If the main area is too small to subtract the margins,
    // the size is left alone.
    if (m_kind.statsFixedSize) {
        setFixedSize(1017, qz::MainClientHeight > 695 ? 670 : 646);
    } else if (qz::MainClientHeight > 35 && qz::MainClientWidth > 10) {
        setFixedSize(qz::MainClientWidth - 10, qz::MainClientHeight - 35);
    }
    TQZDForm::FormCreate();
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->LayoutFormName = m_kind.statsFormName;
    DBGrid1->LayoutTableName = m_kind.statsGridTable;
    DBGrid1->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid1->LayoutUserId = qz::CurrentUserId;
    DBGrid1->LayoutKeepsOrder = true;

    GroupName = kStatsGroup;
    ProgramName = m_kind.statsProgram();
    // Stays set until the first RunStatistics, so selecting nodes while the tree is built starts
    // no statistics.
    SettingUp = true;
    const QString title = m_kind.programName();
    setWindowTitle(title + QStringLiteral("资料统计报表窗口"));
    FindFormDialog->setCaption(title + QStringLiteral("资料"));
    SpeedButton1->setText(m_kind.statsMemberButton);
    SpeedButton4->setText(QStringLiteral("相关") + title + QStringLiteral("资料"));

    if (m_kind.seedLayout)
        m_kind.seedLayout();
    // Has to be open before PrepareColumns runs: BuildStatsColumns adds nothing when the layout is
    // closed or empty.
    QyFieldName->OpenData();

    FindFormDialog->setColorOnFocus(qz::DefaultFocusColor);
    FindFormDialog->setColor(qz::DefaultEditColor);
    FindFormDialog->setColorNotOnFocus(qz::DefaultEditColor);
    FindFormDialog->AllDataSQL = QStringLiteral("SELECT * FROM ") + m_kind.recordTable;
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };

    PrepareColumns();
    QyClientRegion->OpenData();
    QZTreeView->setDataBaseName(qz::QZCardDatabase);
    QZTreeView->RootId = kRoot;
    QZTreeView->RootName = kRootName;
    // Entry 0 gets the statement that lists a node's children, entry 1 the one that counts them.
    // QZTreeViewExpanding replaces entry 1 later on.
    QZTreeView->SetupTree(0, kChildren, kTreeTail, QStringLiteral("C"), QString(), 0);
    QZTreeView->SetupTree(1, kCount, QString(), QStringLiteral("C"), QString(), 0);
    QZTreeView->OnExpanding = [this](QTreeWidgetItem *node) { QZTreeViewExpanding(node); };
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { QZTreeViewChange(node); };
    // Called last, when both handlers have been assigned.
    QZTreeView->HookTreeEvents();
}

// The tree is built and its root selected before the find dialog is asked, and the statistics run
// once at the end, with both answers known.
void TQZRequestStatsForm::FormShow()
{
    TQZDForm::FormShow();
    // Repeated after the base class has shown the form, so that these buttons end up hidden
    // whatever it did with them.
    for (QToolButton *b : {button_add, button_edit, button_delete, button_save, button_cancel, button_check, Button_Other})
        b->setVisible(false);
    SetupWindowQuery(QyClientRegion);
    // Building the tree and setting the current item can raise QZTreeViewChange, which would
    // otherwise run the statistics before the find dialog has been answered.
    SettingUp = true;
    QZTreeView->BuildTree();
    if (QZTreeView->topLevelItemCount() > 0) {
        QTreeWidgetItem *root = QZTreeView->topLevelItem(0);
        QZTreeView->setCurrentItem(root);
        SelectedNode = root;
        SelectedRegionID = kRoot;
        SelectedRegionName = kRootName;
    }
    if (FindFormDialog->Execute()) {
        readFindDialog();
    } else {
        QZ3DLabel1->SetCaption(kFindHead + QStringLiteral("不显示资料"));
        // A cancelled find is meant to show no rows, yet the query still has to open with its
        // columns. The id column is compared with its own name as text, X ='X' for a column X,
        // which ordinary ids do not match. Setting the order here also spares the user the sort
        // question.
        FindCondition = m_kind.recordIdColumn + QStringLiteral(" ='") + m_kind.recordIdColumn + QLatin1Char('\'');
        SortOrder = memberNumberOrder();
    }
    qz::runQuietly([this] { RunStatistics(); });
}

// The pointer may be null for a kind without such a mark. The mark is taken back before the reset,
// so the next close does not repeat it.
void TQZRequestStatsForm::FormClose(bool &freeOnClose)
{
    TQZDForm::FormClose(freeOnClose);
    if (m_kind.statsGridResetPending && *m_kind.statsGridResetPending) {
        *m_kind.statsGridResetPending = false;
        DBGrid1->ResetLayoutAllUsers();
    }
}

// Condition and caption are taken from the same answers, so the line above the grid describes the
// filter in force.
void TQZRequestStatsForm::readFindDialog()
{
    FindCondition = records::FindConditionOf(*FindFormDialog);
    QZ3DLabel1->SetCaption(kFindHead + FindFormDialog->GetFindText());
}

// ---- Columns ------------------------------------------------------------------------

void TQZRequestStatsForm::PrepareColumns()
{
    // The array is created once and refilled in place with 38 blank entries. BuildStatsColumns
    // writes to it by index and relies on that size.
    if (!ColumnSettings)
        ColumnSettings = qz::newFieldsDataArray();
    *ColumnSettings = qz::TFieldsDataArray(kColumnCount);
    PrintFields.clear();
    // Slot 0 is reserved for the status. The statistics statements do not select it; the entry
    // lets the find dialog ask for the status of the records, under their alias A.
    qz::TFieldsData &status = (*ColumnSettings)[0];
    status.FieldName = QStringLiteral("STATUS");
    status.DisplayName = QStringLiteral("状态");
    status.DisplayWidth = 8;
    status.FieldType = QStringLiteral("C");
    status.FindKind = QStringLiteral("B");
    status.FindText = QStringLiteral("未审核;已审核");
    status.FindAlias = QStringLiteral("A");
    status.Visible = true;
    if (m_kind.statsStatusFooter)
        status.FooterValue = QStringLiteral("合计");
    // The slots must be filled before the array goes to the query, the grid and the find dialog.
    BuildStatsColumns();
    Query->SetFieldsData(ColumnSettings);
    DBGrid1->SetGridFieldsData(ColumnSettings);
    FindFormDialog->SetFindFields(ColumnSettings);
}

// Writes slots 1 onwards: the member's number and name, the count, the layout columns, the audit
// columns and the member's record id. On the way it gathers PrintFields and the sums. Only the
// member columns, the count and the sums occur in the result; the other entries are there to be
// described and searched. With an empty layout it returns before adding even the member columns.
void TQZRequestStatsForm::BuildStatsColumns()
{
    QyClientFieldName->CloseData();
    QyClientFieldName->OpenData();
    SumList.clear();
    SummedColumns.clear();
    if (!QyFieldName->isActive() || QyFieldName->isEmpty())
        return;

    // Takes the next free slot, or returns null when all 38 are used, which is why callers test
    // the result before setting a footer. Starting at 1, the first 37 calls succeed and the 38th
    // is dropped.
    int entry = 1;
    auto add = [&](const QString &column, const QString &caption, const QString &type, const QString &find,
                   const QString &alias, int width, bool visible) -> qz::TFieldsData * {
        if (entry >= kColumnCount)
            return nullptr;
        qz::TFieldsData &d = (*ColumnSettings)[entry++];
        d.FieldName = column;
        d.DisplayName = caption;
        d.FieldType = type;
        d.FindKind = find;
        d.FindAlias = alias;
        d.DisplayWidth = width;
        d.Visible = visible;
        return &d;
    };
    auto print = [this](const QString &column, const QString &caption) {
        PrintFields.append({column, caption, QStringLiteral("D"), false, true});
    };

    // The captions also go into the shared qz values, from which the member's record list builds
    // its header line.
    const QString idCaption = records::MemberColumnCaption(QStringLiteral("CLIENT_ID"));
    const QString nameCaption = records::MemberColumnCaption(QStringLiteral("CLIENT_NAME"));
    qz::ClientIdCaption = idCaption;
    qz::ClientNameCaption = nameCaption;
    // Aliases decide how a find condition is written: B for the member table and A for the
    // records. A statement that takes FindCondition has to use the same two letters.
    if (auto *d = add(QStringLiteral("CLIENT_ID"), idCaption, QStringLiteral("C"), QStringLiteral("T"),
                      QStringLiteral("B"), 20, true))
        d->FooterValue = QStringLiteral("合计");
    print(QStringLiteral("CLIENT_ID"), idCaption);
    if (auto *d = add(QStringLiteral("CLIENT_NAME"), nameCaption, QStringLiteral("C"), QStringLiteral("T"),
                      QStringLiteral("B"), 30, true))
        d->FooterValue = QStringLiteral("@Count");
    print(QStringLiteral("CLIENT_NAME"), nameCaption);
    const QString countCaption = m_kind.programName() + QStringLiteral("数量");
    // No find kind and no alias are given, because the count exists only after grouping and cannot
    // stand in a WHERE condition.
    add(m_kind.countColumn, countCaption, QStringLiteral("N"), QString(), QString(), 0, true);
    print(m_kind.countColumn, countCaption);

    QyFieldName->first();
    while (!QyFieldName->eof()) {
        const QString column = QyFieldName->fieldValue(QStringLiteral("FIELD_NAME")).toString();
        const QString caption = QyFieldName->fieldValue(QStringLiteral("FIELD_DISPLAY_NAME")).toString();
        const QString type = visits::FieldTypeToDataKind(QyFieldName->fieldValue(QStringLiteral("FIELD_TYPE")).toString());
        const int width = qRound(QyFieldName->fieldValue(QStringLiteral("FIELD_DISPLAY_WIDTH")).toDouble());
        // The joined date-time texts are not columns of the table. They get no find kind; a hidden
        // entry for the date column follows each of them and is searched instead.
        const bool dateTime = column == m_kind.dateTimeColumn || column == m_kind.endDateTimeColumn;
        // A name that is no stored column is shown but never found on.
        const QString find = dateTime || !m_kind.storesColumn(column)
                                 ? QString()
                                 : QyFieldName->fieldValue(QStringLiteral("FIELD_FIND_TYPE")).toString();
        qz::TFieldsData *d = add(column, caption, type, find, QStringLiteral("A"), width, true);
        m_kind.storeFieldCaption(column, caption);
        if (column == m_kind.dateTimeColumn)
            add(m_kind.dateColumn, caption, QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("A"), 0, false);
        else if (column == m_kind.endDateTimeColumn)
            add(m_kind.endDateColumn, caption, QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("A"), 0, false);
        // Only a number column of the record table is pasted into the sums.
        if (type == QLatin1String("N") && isRecordColumn(column)) {
            // When no slot was left there is no footer to set, but the column is still summed and
            // printed.
            if (d)
                d->FooterValue = QStringLiteral("@Sum");
            if (!SumList.isEmpty())
                SumList += QLatin1Char(',');
            // Holds the bare names of the same columns as SumList, in the same order.
            // AllMemberGroupsStatement needs them to pick up the finished sums from its inner
            // query.
            SummedColumns << column;
            // For columns X and Y the list reads "SUM(X) AS X,SUM(Y) AS Y". SUM over nothing but
            // nulls is null; with statsSumsEmptyAsZero each null counts as 0, so such a member
            // shows 0 instead of an empty cell.
            SumList += m_kind.statsSumsEmptyAsZero
                           ? QStringLiteral("SUM(IFNULL(") + column + QStringLiteral(",0)) AS ") + column
                           : QStringLiteral("SUM(") + column + QStringLiteral(") AS ") + column;
            print(column, caption);
        }
        QyFieldName->next();
    }
    for (const qz::TFieldsData &a : visits::ServiceAuditColumns())
        add(a.FieldName, a.DisplayName, a.FieldType, a.FindKind, QStringLiteral("A"), 0, false);
    add(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C"), QString(),
        QString(), -2, false);
}

// ---- Statistics ------------------------------------------------------------------------

QString TQZRequestStatsForm::StatementText() const { return Query->sql(); }

// Common start of the two statements that walk the members first; it ends before FROM.
// COUNT(B.CLIENT_ID) skips nulls, so a member without a number gets 0 however many records there
// are. The sums are added only if there are some, as a trailing comma would break the SELECT.
QString TQZRequestStatsForm::MemberGroupColumns() const
{
    QString sql = QStringLiteral("SELECT B.CLIENT_ID,B.CLIENT_NAME,A.CLIENT_RECORD_ID AS CLIENT_RECORD_ID,"
                                 "COUNT(B.CLIENT_ID) AS ") +
                  m_kind.countColumn;
    if (!SumList.isEmpty())
        sql += QLatin1Char(',') + SumList;
    return sql;
}

// INDEXED BY makes SQLite use exactly this index or refuse the statement, and CROSS JOIN keeps the
// member table as the outer loop. Grouping and order name the same columns. RunStatistics builds
// the text a second time to see whether it was the one chosen, so it must depend on nothing but
// the form's state.
QString TQZRequestStatsForm::MemberOrderStatement() const
{
    QString sql = MemberGroupColumns();
    sql += QStringLiteral(" FROM QZ_CLIENT_TABLE B INDEXED BY IX_QZ_CLIENT_TABLE_4 CROSS JOIN ") + m_kind.recordTable +
           QStringLiteral(" A WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");
    if (!RegionFilter.isEmpty())
        sql += QStringLiteral(" AND ") + RegionFilter;
    return sql + QStringLiteral(" GROUP BY B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_RECORD_ID "
                                "ORDER BY B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_RECORD_ID");
}

QString TQZRequestStatsForm::AllMemberGroupsStatement() const
{
    // Every record counts: the records are grouped by member on their own,
    // streamed in the order of their member index (the grouping the outer
    // loop, so its groups are handed on as they come, not stored first),
    // and only the groups are joined to the member table for number and
    // name. A member joins one group (the record id is the member table's
    // key), so the rows and sums are those of grouping the join; a member
    // without a number counts no records, as COUNT(B.CLIENT_ID) does.
    const QString count = QStringLiteral(" AS ") + m_kind.countColumn;
    // The inner query sees only the records and cannot know whether a member has a number, so the
    // outer one corrects the count. Three records give 3 for a member with a number and 0 for one
    // without.
    QString sql = QStringLiteral("SELECT B.CLIENT_ID,B.CLIENT_NAME,G.CLIENT_RECORD_ID AS CLIENT_RECORD_ID,"
                                 "CASE WHEN B.CLIENT_ID IS NULL THEN 0 ELSE G.") +
                  m_kind.countColumn + QStringLiteral(" END") + count;
    for (const QString &column : SummedColumns)
        sql += QStringLiteral(",G.") + column;
    sql += QStringLiteral(" FROM (SELECT A.CLIENT_RECORD_ID,COUNT(*)") + count;
    if (!SumList.isEmpty())
        sql += QLatin1Char(',') + SumList;
    return sql + QStringLiteral(" FROM ") + m_kind.recordTable +
           QStringLiteral(" A GROUP BY A.CLIENT_RECORD_ID) G CROSS JOIN QZ_CLIENT_TABLE B WHERE G.CLIENT_RECORD_ID = "
                          "B.CLIENT_RECORD_ID ");
}

// Number and name are selected although they are not in the GROUP BY. SQLite permits this, and as
// a group holds one member, their values are unambiguous. RegionFilter must not be empty here,
// since the text would otherwise end in a bare AND.
QString TQZRequestStatsForm::RegionGroupsStatement() const
{
    // A region's records: its members are walked in the order of the
    // member table's key (region, record id), each member's records found
    // through their member index, so the groups come one by one without a
    // sort of their own. A member is one group, as above.
    return MemberGroupColumns() + QStringLiteral(" FROM QZ_CLIENT_TABLE B CROSS JOIN ") + m_kind.recordTable +
           QStringLiteral(" A WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID AND ") + RegionFilter +
           QStringLiteral(" GROUP BY B.CLIENT_REGION_ID,B.CLIENT_RECORD_ID ");
}

// Chooses between four statements with the same result columns: the walk in member-number order,
// all records grouped on their own, the members of one region, and the plain join for a find.
// RegionFilter, SortOrder and MemberNumbersUnique must be up to date when it is called.
QString TQZRequestStatsForm::GroupedStatement() const
{
    const QString count = QStringLiteral(" AS ") + m_kind.countColumn;
    // The groups' own key ends every order: the order the grouped join
    // hands its rows to the sort.
    const QString tieBreak = QStringLiteral(",CLIENT_ID,CLIENT_NAME,CLIENT_RECORD_ID");
    if (FindCondition.isEmpty() &&
        (SortOrder.isEmpty() || (MemberNumbersUnique && SortOrder == memberNumberOrder()))) {
        // Without an order of its own the groups' key is the order; in
        // member-number order with no number shared by two members the
        // count never decides between two rows (members without a number
        // all count none). Either is the order of the member index on
        // number, name and record id: the members are walked in it, each
        // member's records found through their member index, and the
        // groups come in their final order without a sort.
        const QString sql = MemberOrderStatement();
        // The walk names an index, so it is tried out first. If the database cannot prepare it,
        // for instance because the index is missing, one of the statements below does the work.
        if (records::Prepares(sql))
            return sql;
    }
    if (FindCondition.isEmpty() && RegionFilter.isEmpty()) {
        // mid(1) removes the leading comma when the tie break is the whole order. Otherwise it is
        // appended: " ORDER BY N,CLIENT_ID" becomes " ORDER BY
        // N,CLIENT_ID,CLIENT_ID,CLIENT_NAME,CLIENT_RECORD_ID", where the repeated key changes
        // nothing.
        return AllMemberGroupsStatement() +
               (SortOrder.isEmpty() ? QStringLiteral(" ORDER BY ") + tieBreak.mid(1) : SortOrder + tieBreak);
    }
    if (FindCondition.isEmpty())
        return RegionGroupsStatement() +
               (SortOrder.isEmpty() ? QStringLiteral(" ORDER BY ") + tieBreak.mid(1) : SortOrder + tieBreak);
    // A find condition may name columns of both tables and has to act on single records before
    // they are grouped. Counts and sums therefore cover only the records that match, and a member
    // without a match has no row.
    QString sql = QStringLiteral("SELECT B.CLIENT_ID,B.CLIENT_NAME,A.CLIENT_RECORD_ID,COUNT(B.CLIENT_ID)") + count;
    sql += SumList.isEmpty() ? QStringLiteral("  FROM ") : QStringLiteral(",") + SumList + QStringLiteral(" FROM ");
    sql += m_kind.recordTable + QStringLiteral(" A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");
    if (!FindCondition.isEmpty())
        sql += QStringLiteral(" AND ") + FindCondition;
    if (!RegionFilter.isEmpty())
        sql += QStringLiteral(" AND ") + RegionFilter;
    return sql + QStringLiteral(" GROUP BY B.CLIENT_ID,B.CLIENT_NAME,A.CLIENT_RECORD_ID ") + SortOrder;
}

// Entry point for the first showing, a new find and each change of region. The region filter, the
// sort order and the uniqueness test are settled in this sequence, because GroupedStatement reads
// all three.
void TQZRequestStatsForm::RunStatistics()
{
    SettingUp = false;
    // Selecting the region already shown costs nothing. button_findClick gets past this test by
    // closing the query and clearing FilterNode.
    if (Query->isActive() && SelectedNode == FilterNode)
        return;
    // The root stands for all members and needs no condition. For another node the filter takes in
    // the region and its descendants. If the node is the one filtered last and only the query was
    // closed, the existing filter still fits and is kept.
    if (!SelectedNode || levelOf(SelectedNode) == 0) {
        RegionFilter.clear();
    } else if (SelectedNode != FilterNode) {
        QString descendants;
        shell::BuildRegionSubtreeFilter(SelectedRegionID, QString(), QStringLiteral("B"), descendants);
        RegionFilter = records::SubtreeCondition(QStringLiteral("B.CLIENT_REGION_ID"), SelectedRegionID, descendants);
    }
    FilterNode = SelectedNode;

    // Asked only while no order is set, so moving through the tree keeps the answer and a new find
    // asks again. An answer other than 1 or 2 leaves the order empty, and the rows then come in
    // the order of the groups' key where no find is set.
    if (SortOrder.isEmpty()) {
        const int choice = qz::SelectOption2(1, QStringLiteral("按会员编号排序"),
                                             QStringLiteral("按") + m_kind.programName() + QStringLiteral("排序"),
                                             QStringLiteral("排序方式选择"));
        if (choice == 1)
            SortOrder = memberNumberOrder();
        else if (choice == 2)
            SortOrder = QStringLiteral(" ORDER BY ") + m_kind.countColumn + QStringLiteral(",CLIENT_ID");
    }
    // The tests run from left to right, so the database is asked for shared numbers only when the
    // answer can matter: no find condition and member-number order.
    MemberNumbersUnique =
        FindCondition.isEmpty() && SortOrder == memberNumberOrder() &&
        qz::NoValueShared(qz::QZCardDatabase, QStringLiteral("QZ_CLIENT_TABLE"), QStringLiteral("CLIENT_ID"));
    const QString sql = GroupedStatement();

    Query->disableControls();
    DBGrid1->setUpdatesEnabled(false);
    // The destructor also runs when opening the query throws, so the grid never stays frozen.
    // Controls are enabled before painting, which lets the grid take in the new rows unseen. The
    // saved layout is applied only if the query did open.
    struct Finally {
        TQZRequestStatsForm *w;
        ~Finally()
        {
            w->Query->enableControls();
            w->DBGrid1->setUpdatesEnabled(true);
            if (w->Query->isActive())
                w->DBGrid1->ApplyGridLayout();
        }
    } finally{this};
    // Declared after the guard above and therefore destroyed before it: the wait ends first, then
    // the grid comes back to life.
    records::StatsWait wait;
    Query->CloseData();
    Query->setSql(sql);
    // The walk in member-number order looks up every member's records.
    // Summed over every member's groups, the records grouped on their own
    // are one pass; over a region's, its members found by their key.
    if (FindCondition.isEmpty() && sql == MemberOrderStatement())
        Query->setSumSql(RegionFilter.isEmpty() ? AllMemberGroupsStatement() : RegionGroupsStatement());
    Query->OpenData();
}

// A cancelled dialog leaves the present statistics untouched. Otherwise the filter node, the order
// and the open query are all given up, so that RunStatistics neither returns early nor keeps the
// old sort order.
void TQZRequestStatsForm::button_findClick()
{
    if (!FindFormDialog->Execute())
        return;
    readFindDialog();
    FilterNode = nullptr;
    SortOrder.clear();
    Query->CloseData();
    RunStatistics();
}

// The tree has one count statement for all nodes, so it is set anew at every expansion. Up to
// level 3 the count is in place; from level 4 on it is empty, and the nodes below are not checked
// for children of their own.
void TQZRequestStatsForm::QZTreeViewExpanding(QTreeWidgetItem *node)
{
    const bool last = levelOf(node) >= 4;
    QZTreeView->SetupTree(1, last ? QString() : kCount, QString(), QStringLiteral("C"), QString(), 0);
}

// Without a node the grid is emptied and the selection falls back to the root's id, but no
// statistics are run. With a node, id and name are stored before RunStatistics, which builds the
// region filter from the id.
void TQZRequestStatsForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    if (!node) {
        Query->CloseData();
        SelectedNode = nullptr;
        SelectedRegionID = kRoot;
        SelectedRegionName.clear();
        return;
    }
    SelectedNode = node;
    SelectedRegionID = QZTreeView->GetNodeId(node);
    if (SelectedRegionID.isEmpty())
        SelectedRegionID = kRoot;
    SelectedRegionName = QZTreeView->GetNodeName(node);
    if (!SettingUp)
        qz::runQuietly([this] { RunStatistics(); });
}

void TQZRequestStatsForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    visits::PickFindValue(this, m_kind, value, id, fieldName);
}

// ---- Print and drill-downs ----------------------------------------------------------

void TQZRequestStatsForm::button_printClick()
{
    const QString title = m_kind.programName();
    TSelectPrintTableForm form(nullptr);
    reports::TemplatePrint print;
    print.caption = QStringLiteral("设置") + title + QStringLiteral("统计报表(报表模版)");
    print.fields = PrintFields;
    // The link refers to the query by the form's name. It matches because the constructor gave the
    // form this same name.
    print.detailLink = QStringLiteral("D,") + m_kind.statsFormName + QStringLiteral(".Query");
    print.templateTable = m_kind.statsTemplateTable;
    // A kind with its own template table prints from that table and gets no folder; a kind without
    // one uses the database folder.
    print.templateFolder = m_kind.statsTemplateTable.isEmpty() ? qz::DatabasePath : QString();
    print.printIndex = m_kind.statsFormName;
    print.excelName = title + QStringLiteral("统计报表");
    reports::SetupTemplatePrint(form, Query, print);
    form.SetExcelFields(PrintFields, kColumnCount);
    form.ShowFor(Query);
}

void TQZRequestStatsForm::SpeedButton1Click()
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有") + m_kind.programName() + QStringLiteral("记录"));
        return;
    }
    // BuildStatsColumns normally leaves this query open; it is opened here only if that is no
    // longer so, as the member card needs its rows.
    if (!QyClientFieldName->isActive())
        QyClientFieldName->OpenData();
    SpeedButton1->setEnabled(false);
    // Enables the button again on every way out, exceptions included. While the card is open the
    // button stays disabled, so a second click cannot open another one.
    const auto enableAgain = qScopeGuard([b = SpeedButton1] { b->setEnabled(true); });
    records::ShowMemberCard(this, Query->fieldValue(QStringLiteral("CLIENT_RECORD_ID")).toString(), QyClientFieldName);
}

void TQZRequestStatsForm::SpeedButton6Click()
{
    visits::ShowMemberReminders(this, QZChild, Query, EmployeePicker, SpeedButton6);
}

void TQZRequestStatsForm::SpeedButton4Click()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    // The values are read from the current row. The region is not among the columns of the
    // statistics and is fetched separately, with the record id passed as a parameter.
    const QString recordId = Query->fieldValue(QStringLiteral("CLIENT_RECORD_ID")).toString();
    const QString regionId =
        qz::GetSQLValue(qz::QZCardDatabase, QStringLiteral("SELECT CLIENT_REGION_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"),
                        {recordId});
    SpeedButton4->setEnabled(false);
    const auto enableAgain = qScopeGuard([b = SpeedButton4] { b->setEnabled(true); });
    OpenMemberRecords(recordId, regionId, Query->fieldValue(QStringLiteral("CLIENT_ID")).toString(),
                      Query->fieldValue(QStringLiteral("CLIENT_NAME")).toString());
}

// Fills in what the list reads when it is shown, so the assignments have to come before
// execDialog. The list belongs to the caller and is only borrowed here; the region names come from
// the query this window keeps open.
void TQZRequestStatsForm::ShowMemberRecords(TQZRequestMemberShowForm &list, const QString &recordId,
                                            const QString &regionId, const QString &clientId,
                                            const QString &clientName)
{
    list.ClientRecordID = recordId;
    list.ClientRegionID = regionId;
    list.ClientID = clientId;
    list.ClientName = clientName;
    list.RegionLookupQuery = QyClientRegion;
    platform::DialogPresenter::current().execDialog(&list);
}
