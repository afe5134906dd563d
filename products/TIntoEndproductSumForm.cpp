/*
 * Builds stock-in totals for the type selected in the tree, per type or per item name as the two
 * radio buttons say. Totals per type are summed by several queries and appended row by row to
 * QyTypeSum, shown in DBGrid1; totals per name come from one grouped statement in Query, shown in
 * DBGrid2. Tree changes and finds call both builders, and each returns unless its own radio button
 * is checked. m_typeBuiltId and m_nameBuiltId record the type each result belongs to, so an
 * unchanged type need not be summed again. The detail window and the print use these same result
 * sets.
 */
#include "products/TIntoEndproductSumForm.h"
#include "products/ButtonHold.h"
#include "products/CatalogueRules.h"
#include "products/TSelectIntoEndProductForm.h"

#include "ui_TIntoEndproductSumForm.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/FooterValue.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZThread.h"
#include "core/QZTreeView.h"
#include "core/SqlDialect.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/TSelectPrintTableForm.h"
#include "core/Guarded.h"
#include "shell/pickers/FindPickers.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QEvent>
#include <QToolButton>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>


namespace {

// A summed value as the text the data set takes ("" for no value).
QString sumText(const QVariant &v) { return v.isNull() ? QString() : qz::FloatToText(v.toDouble()); }

} // namespace

// The kind is kept by reference and must outlive the window. It decides the tables, columns and
// captions; the course of the calculation is the same for both kinds.
TIntoItemSumForm::TIntoItemSumForm(const products::StockInKind &kind, QWidget *owner)
    : TQZAnalyzeForm(owner), m_kind(kind), m_ui(std::make_unique<Ui::TIntoEndproductSumForm>())
{
    setObjectName(kind.product ? QStringLiteral("IntoEndproductSumForm") : QStringLiteral("IntoAdjunctSumForm"));
    setWindowTitle(kind.word + QStringLiteral("入库统计报表窗口"));
    GroupName = products::kStockGroup;
    ProgramName = kind.word + QStringLiteral("入库统计报表");
    if (qz::MainClientWidth > 10 && qz::MainClientHeight > 35)
        setFixedSize(qz::MainClientWidth - 10, qz::MainClientHeight - 35);
    button_analyze->setVisible(false);

    auto *page = new QWidget(ClientArea);
    m_ui->setupUi(page);
    ClientArea->layout()->addWidget(page);
    QZTreeView = m_ui->QZTreeView;
    QZ3DLabel1 = m_ui->QZ3DLabel1;
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;
    RadioButton1 = m_ui->RadioButton1;
    RadioButton2 = m_ui->RadioButton2;
    SpeedButton1 = m_ui->SpeedButton1;
    RadioButton1->setText(QStringLiteral("按") + kind.rootCaption + QStringLiteral("汇总"));
    RadioButton2->setText(QStringLiteral("按") + kind.nameCaption + QStringLiteral("汇总"));
    SpeedButton1->setText(kind.word + QStringLiteral("入库明细资料"));

    QyType = new platform::Query(this);
    QyType->setObjectName(QStringLiteral("QyType"));
    QyType->setSql(QStringLiteral("SELECT ") + kind.typeIdColumn + QStringLiteral(",") + kind.typeNameColumn +
                   QStringLiteral(" FROM  ") + kind.typeTable);

    QyTypeSum = new TQZQuery(this);
    QyTypeSum->setObjectName(QStringLiteral("QyTypeSum"));
    // With cached updates the set can serve as a working list for the rows that appendSums posts.
    QyTypeSum->setCachedUpdates(true);
    QyTypeSum->SetTableName(kind.product ? QStringLiteral("QZ_INTO_SUM_ENDPRODUCT_TABLE")
                                         : QStringLiteral("QZ_INTO_SUM_ADJUNCT_TABLE"));
    // The appended rows carry only a type id. This lookup field finds the name in QyType by that
    // id, which is why BuildTypeSums opens QyType before it adds rows.
    platform::Field *typeName =
        QyTypeSum->addField(kind.typeNameColumn, platform::FieldType::String, 20, platform::FieldKind::Lookup);
    typeName->setLookup(QyType, kind.typeIdColumn, kind.typeIdColumn, kind.typeNameColumn);
    auto *typeSource = new TQZDataSource(QyTypeSum, this);
    QyTypeSum->SetQZDS(typeSource);
    QyTypeSum->SetDBNGride(DBGrid1);
    DBGrid1->setDataSource(typeSource);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Query->setCachedUpdates(true);
    Query->SetDBNGride(DBGrid2);
    DBGrid2->setDataSource(DS);

    FindFormDialog = new qz::TFindFormDialog(this);
    FindFormDialog->setCaption(kind.word + QStringLiteral("入库资料"));
    // Only the employee name has a picker here; for other fields value and id are left as they
    // came.
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &fieldName) {
        if (fieldName != QLatin1String("INTO_EMPLOYEE_NAME"))
            return;
        shell::PickEmployeeName(m_employeePicker.get(this), value, id);
    };
    QZThread1 = new qz::TQZThread(this);

    m_fields = products::StockInFields(kind, products::StockInList::Totals);

    products::SetupTypeTree(*kind.item, QZTreeView);
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { QZTreeViewChange(node); };
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { qz::guarded(this, [this] { RadioButton1Click(); }); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { qz::guarded(this, [this] { RadioButton2Click(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { SpeedButton1Click(); }); });
}

TIntoItemSumForm::~TIntoItemSumForm() = default;

// Stands in for a type id in two places: as a built id it differs from the current type and forces
// a rebuild, and in a find condition it matches no line. Both uses rely on no type having this id.
// For a column named TYPE_ID it would be GTYPE_ID.
QString TIntoItemSumForm::rebuildMarker() const { return QStringLiteral("G") + m_kind.typeIdColumn; }

void TIntoItemSumForm::FormCreate()
{
    TQZAnalyzeForm::FormCreate();
    for (TQZQuery *q : {Query, QyTypeSum}) {
        q->SetSqlType(qz::CurrentSqlType);
    }
    Query->SetFieldsData(m_fields);
    QyTypeSum->SetFieldsData(m_fields);
    const QString key = m_kind.product ? QStringLiteral("IntoEndproductSumForm") : QStringLiteral("IntoAdjunctSumForm");
    // The counter gives each grid its own layout key: for products IntoEndproductSumForm1 for
    // DBGrid1 and IntoEndproductSumForm2 for DBGrid2.
    int n = 1;
    for (TQZNDBGrid *grid : {DBGrid1, DBGrid2})
        products::SetupStockInGrid(grid, m_fields, key + QString::number(n++),
                                   QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE"));
    // "All data" is set where the find is applied.
    products::SetupStockInFind(FindFormDialog, m_fields, {});
    // The two grids take turns: from here on showTypeGrid shows one and hides the other.
    DBGrid2->setVisible(false);
}

bool TIntoItemSumForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TQZAnalyzeForm::event(e);
}

// Clearing m_holdSelection lets tree changes start the builders again; while it is set,
// QZTreeViewChange only records the node.
void TIntoItemSumForm::FormActivate()
{
    qz::CurrentHelpContext = 35;
    m_holdSelection = false;
}

// The order matters: the tree is built and its first node selected, then the find dialog is asked,
// and only then are sums made, since they need both the type and the condition.
void TIntoItemSumForm::FormShow()
{
    TQZAnalyzeForm::FormShow();
    SetupWindowQuery(QyTypeSum);
    QZTreeView->BuildTree();
    QTreeWidgetItem *first = QZTreeView->topLevelItem(0);
    if (first) {
        QZTreeView->setCurrentItem(first);
        // Set directly as well as in QZTreeViewChange, so the values are right even if selecting
        // the node reports no change.
        m_node = first;
        m_currentId = QZTreeView->GetNodeId(first);
        m_currentName = QZTreeView->GetNodeName(first);
    }
    FindFormDialog->AllDataSQL = QStringLiteral("SELECT * FROM ") + m_kind.intoTable;
    // Without any type there is nothing to sum, so the find dialog is not shown either.
    if (!first)
        return;
    QZTreeView->setCurrentItem(first);
    applyFind(!FindFormDialog->Execute());
    // This is exactly the condition applyFind writes for a cancelled dialog, so equality means the
    // user cancelled. The type grid is then shown without running the sums.
    if (m_findCondition == m_kind.typeIdColumn + QStringLiteral(" = '") + rebuildMarker() + QStringLiteral("'")) {
        QyTypeSum->CloseData();
        QyTypeSum->OpenData();
        showTypeGrid(true);
        return;
    }
    BuildTypeSums();
}

// Sets the condition that both builders add to their SQL. After a cancel it asks for the marker as
// type id, so later tree changes find no lines either until a find succeeds. For all data it is
// empty, and the builders leave it out.
void TIntoItemSumForm::applyFind(bool cancelled)
{
    if (cancelled) {
        m_findCondition = m_kind.typeIdColumn + QStringLiteral(" = '") + rebuildMarker() + QStringLiteral("'");
        QZ3DLabel1->setText(QStringLiteral("查找条件：不显示资料"));
    } else if (FindFormDialog->IsAllData()) {
        m_findCondition.clear();
        QZ3DLabel1->setText(QStringLiteral("查找条件："));
    } else {
        m_findCondition = products::FindConditionOf(*FindFormDialog);
        QZ3DLabel1->setText(QStringLiteral("查找条件：") + FindFormDialog->GetFindText());
    }
}

void TIntoItemSumForm::button_findClick()
{
    // A cancel here keeps the previous find and its totals, unlike the cancel in FormShow.
    if (!FindFormDialog->Execute())
        return;
    applyFind(false);
    // The selected type has not changed, so without the marker both builders would take their old
    // totals as current. The builder whose radio button is off keeps the marker and sums again
    // when it is chosen.
    m_typeBuiltId = m_nameBuiltId = rebuildMarker();
    BuildTypeSums();
    BuildNameSums();
}

// Without a node, m_node becomes null and BuildTypeCondition returns an empty condition.
void TIntoItemSumForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    if (!node) {
        Query->CloseData();
        m_currentId = QStringLiteral("G001");
        m_currentName.clear();
        m_node = nullptr;
        return;
    }
    m_node = node;
    m_currentId = QZTreeView->GetNodeId(node);
    m_currentName = QZTreeView->GetNodeName(node);
    if (m_holdSelection)
        return;
    BuildTypeSums();
    BuildNameSums();
}

void TIntoItemSumForm::RadioButton1Click() { BuildTypeSums(); }

void TIntoItemSumForm::RadioButton2Click()
{
    // Clearing the id makes a click on this button run the query again even for the same type; the
    // other button reuses totals that are still current.
    m_nameBuiltId.clear();
    BuildNameSums();
}

void TIntoItemSumForm::showTypeGrid(bool typeGrid)
{
    DBGrid1->setVisible(typeGrid);
    DBGrid2->setVisible(!typeGrid);
}

// With a childId the condition covers that type's subtree; without one it covers the selected
// type's. The selected root G001 gives an empty condition, which callers must read as no
// restriction, and so does a missing node.
QString TIntoItemSumForm::BuildTypeCondition(const QString &childId) const
{
    if (!m_node)
        return {};
    if (childId.isEmpty() && m_currentId == QLatin1String("G001"))
        return {};
    return products::TypeSubtreeCondition(*m_kind.item, childId.isEmpty() ? m_currentId : childId);
}

// Adds one row to QyTypeSum for each type id that has matching lines. The SQL always contains
// WHERE, so the caller must pass a non-empty condition. Because of the grouping by type id, a
// condition over a subtree gives a row for each type in it, not one total for the whole subtree.
void TIntoItemSumForm::appendSums(const QString &where, int bar)
{
    QString sql = QStringLiteral("SELECT ") + m_kind.typeIdColumn + QStringLiteral(",SUM(") + m_kind.numberColumn +
                  QStringLiteral(") AS ") + m_kind.numberColumn + QStringLiteral(",SUM(") + m_kind.moneyColumn +
                  QStringLiteral(") AS ") + m_kind.moneyColumn + QStringLiteral(" FROM ") + m_kind.intoTable +
                  QStringLiteral(" WHERE  ") + where;
    if (!m_findCondition.isEmpty())
        sql += QStringLiteral(" AND ") + m_findCondition;
    sql += QStringLiteral(" GROUP BY ") + m_kind.typeIdColumn + QStringLiteral(" ");
    auto q = qz::OpenQueryFor(qz::QZCardDatabase, sql, this);
    struct Row {
        QString id, number, money;
    };
    QList<Row> rows;
    while (q->next())
        rows.append({q->value(0).toString(), sumText(q->value(1)), sumText(q->value(2))});
    // The rows are in memory by now, so the query is released before the appending starts.
    q.reset();
    if (rows.isEmpty() || rows.first().id.isEmpty())
        return;
    // Bar 1 belongs to this loop only for the selected type's own lines. For the children the
    // caller uses it to count them, and this loop moves bar 2.
    if (bar == 1) {
        QZThread1->SetBar1Position(0);
        QZThread1->SetBar1Max(int(rows.size()));
        QZThread1->setProgressBar1(true);
    }
    int i = 0;
    for (const Row &r : rows) {
        ++i;
        bar == 1 ? QZThread1->SetBar1Position(i) : QZThread1->SetBar2Position(i);
        QyTypeSum->KeepInCache = true;
        QyTypeSum->AppendData();
        QyTypeSum->fieldByName(m_kind.typeIdColumn)->setText(r.id);
        QyTypeSum->fieldByName(m_kind.numberColumn)->setText(r.number);
        QyTypeSum->fieldByName(m_kind.moneyColumn)->setText(r.money);
        QyTypeSum->PostData();
        // A set still in edit mode after PostData has not taken the row. Cancelling drops it, so
        // the next AppendData does not start on top of an unfinished one.
        if (QyTypeSum->isEditing())
            QyTypeSum->CancelData();
    }
}

void TIntoItemSumForm::BuildTypeSums()
{
    if (!RadioButton1->isChecked())
        return;
    // Both tests are needed: the id may match although the set has been closed since.
    if (QyTypeSum->isActive() && m_typeBuiltId == m_currentId) {
        showTypeGrid(true);
        return;
    }
    m_typeBuiltId = m_currentId;
    if (!QyType->isActive())
        QyType->open();
    // Reopened before anything is appended, so that totals of the type shown before do not mix
    // with the new ones.
    QyTypeSum->CloseData();
    QyTypeSum->setSql(QStringLiteral("SELECT  *  FROM  ") + QyTypeSum->TableName());
    QyTypeSum->OpenData();
    QZThread1->setProgressBar1(false);
    QZThread1->setProgressBar2(false);
    QZThread1->StartWait();
    try {
        // The selected type comes first, with its own lines only, then each direct child with its
        // whole subtree. For type A with children B and C, where C has a child D, the calls add A,
        // then B, then C and D as two rows. The conditions do not overlap, so no line is counted
        // twice.
        appendSums(m_kind.typeIdColumn + QStringLiteral(" = ") + qz::quoted(m_currentId), 1);
        QStringList children;
        {
            // The inner block releases this query before appendSums opens its own. Only the id is
            // used; ORDER_ID sets the order in which the children are added.
            auto q = qz::OpenQueryFor(qz::QZCardDatabase,
                                      QStringLiteral("SELECT ") + m_kind.typeIdColumn + QStringLiteral(",") +
                                          m_kind.typeNameColumn + QStringLiteral(",ORDER_ID FROM ") +
                                          m_kind.typeTable + QStringLiteral(" WHERE PRIOR_ID = ") +
                                          qz::quoted(m_currentId) + QStringLiteral(" ORDER BY ORDER_ID"),
                                      this);
            while (q->next())
                children << q->value(0).toString();
        }
        if (!children.isEmpty()) {
            QZThread1->SetBar1Position(0);
            QZThread1->SetBar1Max(int(children.size()));
            QZThread1->setProgressBar1(true);
        }
        int k = 0;
        for (const QString &child : children) {
            QZThread1->SetBar1Position(++k);
            QZThread1->SetBar2Position(0);
            QZThread1->SetBar2Max(int(children.size()));
            QZThread1->setProgressBar2(true);
            appendSums(BuildTypeCondition(child), 2);
        }
    } catch (...) {
        // StopWait has to match StartWait on this path too, or the wait display would stay up. The
        // exception is passed on after that.
        qz::ForceFocusWindow(this);
        showTypeGrid(true);
        QZThread1->StopWait();
        throw;
    }
    // Appending leaves the cursor on the last row, so it is moved back to the top for the grid and
    // the detail window.
    if (!QyTypeSum->isEmpty())
        QyTypeSum->first();
    showTypeGrid(true);
    QZThread1->StopWait();
}

void TIntoItemSumForm::BuildNameSums()
{
    // Done before the radio button test, so a call releases the hold even when the type view is
    // the active one.
    m_holdSelection = false;
    if (!RadioButton2->isChecked())
        return;
    if (Query->isActive() && m_nameBuiltId == m_currentId) {
        showTypeGrid(false);
        return;
    }
    const QString typeCondition = BuildTypeCondition();
    m_nameBuiltId = m_currentId;
    // The sums are named after the columns they come from, so the grid columns and the print
    // fields can address them by the same names as the plain lines.
    QString sql = QStringLiteral("SELECT ") + m_kind.nameColumn + QStringLiteral(",SUM(") + m_kind.numberColumn +
                  QStringLiteral(") AS ") + m_kind.numberColumn + QStringLiteral(",SUM(") + m_kind.moneyColumn +
                  QStringLiteral(") AS ") + m_kind.moneyColumn + QStringLiteral("  FROM ") + m_kind.intoTable +
                  QStringLiteral("   ");
    // Both conditions are joined by AND; in the second branch exactly one is non-empty, so
    // concatenating them yields that one.
    if (!typeCondition.isEmpty() && !m_findCondition.isEmpty())
        sql += QStringLiteral("  WHERE  ") + typeCondition + QStringLiteral(" AND ") + m_findCondition;
    else if (!typeCondition.isEmpty() || !m_findCondition.isEmpty())
        sql += QStringLiteral("  WHERE  ") + typeCondition + m_findCondition;
    sql += QStringLiteral(" GROUP BY ") + m_kind.nameColumn + QStringLiteral(" ");
    sql += QStringLiteral(" ORDER BY ") + m_kind.nameColumn + QStringLiteral(",") + m_kind.numberColumn +
           QStringLiteral(",") + m_kind.moneyColumn;
    try {
        Query->CloseData();
        Query->setSql(sql);
        Query->OpenData();
    } catch (...) {
        // The name grid is shown after a failure as well, so the visible grid agrees with the
        // checked radio button.
        showTypeGrid(false);
        throw;
    }
    showTypeGrid(false);
}

// Opens the lines behind the current total. The detail window gets the summed set, the find
// condition and whether the row stands for a type or a name, so it can select the lines that were
// summed.
void TIntoItemSumForm::SpeedButton1Click()
{
    const bool byType = RadioButton1->isChecked();
    TQZQuery *sums = byType ? QyTypeSum : Query;
    if (!sums->isActive() || sums->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有") + m_kind.word + QStringLiteral("入库记录"));
        return;
    }
    products::ButtonHold hold(SpeedButton1);
    std::unique_ptr<TSelectIntoItemForm> lines;
    if (m_kind.product)
        lines = std::make_unique<TSelectIntoEndProductForm>(this);
    else
        lines = std::make_unique<TSelectIntoAdjunctForm>(this);
    lines->FindCondition = m_findCondition;
    lines->SumDataSet = sums;
    lines->ByType = byType;
    qz::ForceFocusWindow(lines.get());
    platform::DialogPresenter::current().execDialog(lines.get());
}

void TIntoItemSumForm::fillPrint(TSelectPrintTableForm &form, bool byType)
{
    const QString m = QStringLiteral("M");
    reports::TemplatePrint print;
    print.fields = {
        byType ? qz::TPrintFields{m_kind.typeNameColumn, m_kind.rootCaption, m, true, true}
               : qz::TPrintFields{m_kind.nameColumn, m_kind.nameCaption, m, true, true},
        qz::TPrintFields{m_kind.numberColumn, QStringLiteral("入库数量"), m, true, true},
        qz::TPrintFields{m_kind.moneyColumn, QStringLiteral("入库金额"), m, true, true}};
    print.caption = QStringLiteral("设置") + m_kind.word +
                    (byType ? QStringLiteral("入库分类统计报表(单表报表模版)")
                            : QStringLiteral("入库数据统计报表(单表报表模版)"));
    // The prefix and the form name together give four different keys, such as
    // 1IntoEndproductSumForm for types and 2IntoAdjunctSumForm for accessory names.
    print.printIndex = (byType ? QStringLiteral("1") : QStringLiteral("2")) +
                       (m_kind.product ? QStringLiteral("IntoEndproductSumForm") : QStringLiteral("IntoAdjunctSumForm"));
    print.templateFolder = qz::DatabasePath;
    print.excelName = byType ? m_kind.word + m_kind.word + QStringLiteral("入库统计")
                             : m_kind.word + QStringLiteral("入库数据统计报表");
    print.keepDataSet = true;
    reports::SetupTemplatePrint(form, byType ? QyTypeSum : Query, print);
    // The arrays must be at least as long as MasterPrintFields, because the loop uses one index
    // for all of them. The three columns listed above fit into 4 entries.
    const int entries = byType ? 4 : 48;
    form.ExcelFields = reports::TExcelFieldArray(entries);
    form.ExcelFooterFields = reports::TExcelFieldArray(entries);
    const TQZNDBGrid *grid = byType ? DBGrid1 : DBGrid2;
    for (int j = 0; j < form.MasterPrintFields.size(); ++j) {
        const qz::TPrintFields &f = form.MasterPrintFields.at(j);
        form.ExcelFields[j].FieldName = f.FieldName;
        form.ExcelFields[j].Caption = f.Caption;
        // Footers exist only for quantity and money. They are taken from the grid's footer, so the
        // export shows the totals seen on screen; the name column's footer stays blank.
        if (f.FieldName.contains(QLatin1String("_NUMBER")) || f.FieldName.contains(QLatin1String("_MONEY")))
            form.ExcelFooterFields[j].FieldName = qz::GetFooterValue(*grid, f.FieldName);
    }
}

void TIntoItemSumForm::printSums(bool byType)
{
    if (!(byType ? RadioButton1 : RadioButton2)->isChecked())
        return;
    TSelectPrintTableForm form;
    fillPrint(form, byType);
    products::RunPrintWindow(form, byType ? QyTypeSum : Query);
}

// Both reports are asked for, and printSums returns at once for the one whose radio button is off.
void TIntoItemSumForm::button_printClick()
{
    printSums(true);
    printSums(false);
}

// The subclasses only fix the kind; what differs between products and accessories is decided by
// m_kind in the base.
TIntoEndproductSumForm::TIntoEndproductSumForm(QWidget *owner) : TIntoItemSumForm(products::productStockIn(), owner)
{
}

TIntoAdjunctSumForm::TIntoAdjunctSumForm(QWidget *owner) : TIntoItemSumForm(products::adjunctStockIn(), owner) {}
