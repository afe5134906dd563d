/*
 * Totals accessory sales in two groupings, by accessory type and by accessory name. The name
 * totals come from one statement that the base form runs into Query; the type totals are gathered
 * by several statements and appended row by row to QyTypeSum, which starts each time without rows.
 * FormCreate describes both groupings and binds a grid to each source, and RunGrouping decides
 * which of the two paths a load takes. The drill-down and the print then work on the selected
 * grouping, so its position in Groupings matters throughout: 0 is by type, 1 is by name.
 */
#include "sales/TAdjunctSellSumForm.h"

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
#include "records/StatsSupport.h"
#include "records/StatsWindowTexts.h"
#include "reports/TSelectPrintTableForm.h"
#include "sales/AdjunctStats.h"
#include "sales/TShowClientAdjunctForm.h"
#include "shell/options/TreeHelpers.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

using records::StatsColumn;
using records::MoneyColumn;

namespace {

// The statement ends in AND, so a condition must follow it. appendSums reads the three columns by
// position: id, quantity, money.
const QString kSumHead = QStringLiteral(
    "SELECT A.ADJUNCT_TYPE_ID,SUM(A.ADJUNCT_NUMBER) AS ADJUNCT_NUMBER,SUM(A.ADJUNCT_SELL_MONEY) AS ADJUNCT_SELL_MONEY "
    "FROM QZ_CLIENT_BUY_ADJUNCT_TABLE A,QZ_CLIENT_BUY_TABLE B WHERE A.SELL_RECORD_ID = B.SELL_RECORD_ID AND ");
// The same columns in the same order as kSumHead, so that appendSums can exchange one statement
// for the other. It ends in WHERE and also needs a condition after it.
const QString kAloneHead = QStringLiteral(
    "SELECT A.ADJUNCT_TYPE_ID,SUM(A.ADJUNCT_NUMBER) AS ADJUNCT_NUMBER,SUM(A.ADJUNCT_SELL_MONEY) AS ADJUNCT_SELL_MONEY "
    "FROM QZ_CLIENT_BUY_ADJUNCT_TABLE A WHERE ");
// The in-memory totals start from a result of their columns without rows.
const QString kEmptyTypeSums = QStringLiteral(
    "SELECT '' AS ADJUNCT_TYPE_ID,0.0 AS ADJUNCT_NUMBER,0.0 AS ADJUNCT_SELL_MONEY WHERE 0");

// SUM gives NULL when a group holds nothing but NULL values; that becomes an empty text here, not
// 0.
QString sumText(const QVariant &v) { return v.isNull() ? QString() : qz::FloatToText(v.toDouble()); }

// Gives the condition for a type together with the types below it. The part for the descendants
// comes back through the last argument of the filter builder and is then combined with the test on
// the id itself. The alias A is the one the lines table has in both heads above.
QString subtreeOf(const QString &id)
{
    QString descendants;
    shell::BuildAdjunctTypeSubtreeFilter(id, QString(), QStringLiteral("A"), descendants);
    return records::SubtreeCondition(QStringLiteral("A.ADJUNCT_TYPE_ID"), id, descendants);
}

} // namespace

TAdjunctSellSumForm::TAdjunctSellSumForm(QWidget *owner) : records::TQZStatsForm(owner), m_pickers(this)
{
    records::SetStatsTexts(this, {.objectName = "AdjunctSellSumForm", .title = "产品配件销售资料统计报表窗口",
                                  .program = "产品配件销售资料统计报表", .radio3 = "按配件类别汇总",
                                  .radio5 = "按配件名称汇总", .detailButton = "配件明细资料",
                                  .findCaption = "产品配件销售数据",
                                  .cancelCondition = "A.ADJUNCT_TYPE_ID ='GIFT_ID'"});

    // The tree's conditions use the alias A, which is the accessory lines table in each totals
    // statement of this form.
    Tree = records::AdjunctTypeTree(QStringLiteral("A"));

    QyAdjunctType = new platform::Query(this);
    QyAdjunctType->setObjectName(QStringLiteral("QyAdjunctType"));
    QyAdjunctType->setConnectionName(qz::QZCardDatabase);
    QyAdjunctType->setSql(QStringLiteral("SELECT ADJUNCT_TYPE_ID,ADJUNCT_TYPE_NAME FROM  QZ_ADJUNCT_TYPE_TABLE"));
    QyTypeSum = new TQZQuery(this);
    QyTypeSum->setObjectName(QStringLiteral("QyTypeSum"));
    // With cached updates the posted totals stay in the data set and are not written to a table.
    QyTypeSum->setCachedUpdates(true);
    // The field order is the grid's default column order: the type's name
    // first (its id is hidden), then quantity and money.
    QyTypeSum->addField(QStringLiteral("ADJUNCT_TYPE_ID"), platform::FieldType::String, 16);
    // The name is not part of the totals statement. It is looked up for each row by matching the
    // row's ADJUNCT_TYPE_ID with that of QyAdjunctType, which therefore has to be open;
    // openTypeSums sees to that.
    platform::Field *typeName = QyTypeSum->addField(QStringLiteral("ADJUNCT_TYPE_NAME"), platform::FieldType::String, 20,
                                                    platform::FieldKind::Lookup);
    typeName->setLookup(QyAdjunctType, QStringLiteral("ADJUNCT_TYPE_ID"), QStringLiteral("ADJUNCT_TYPE_ID"),
                        QStringLiteral("ADJUNCT_TYPE_NAME"));
    QyTypeSum->addField(QStringLiteral("ADJUNCT_NUMBER"), platform::FieldType::Float);
    QyTypeSum->addField(QStringLiteral("ADJUNCT_SELL_MONEY"), platform::FieldType::Float);
    QZThread1 = new qz::TQZThread(this);
}

// Groupings has to be filled before the base FormCreate is called, while the grids are bound after
// it so that the bindings made here are the ones that stand.
void TAdjunctSellSumForm::FormCreate()
{
    FindFields = sales::AdjunctFindFields(QyClientFieldName);
    FindFormDialog->SetFindFields(FindFields);
    FindFormDialog->AllDataSQL = QStringLiteral("SELECT * FROM QZ_CLIENT_BUY_TABLE A");

    // This grouping has no SQL head, since RunGrouping sends it to BuildTypeSums and not to the
    // base form.
    records::StatsGrouping byType;
    byType.query = QyTypeSum;
    byType.fields = qz::newFieldsDataArray();
    *byType.fields << StatsColumn(QStringLiteral("ADJUNCT_TYPE_NAME"), QStringLiteral("配件类别"), "C", QStringLiteral("合计"))
                   << StatsColumn(QStringLiteral("ADJUNCT_NUMBER"), QStringLiteral("数量"), "N", QStringLiteral("@Sum"))
                   << MoneyColumn(QStringLiteral("ADJUNCT_SELL_MONEY"), QStringLiteral("金额"), 16, 39)
                   << StatsColumn(QStringLiteral("ADJUNCT_TYPE_ID"), QStringLiteral("ADJUNCT_TYPE_ID"), "C", QString(), false);
    // No orders are defined for the type totals: their rows stay as they were appended, the chosen
    // node first and then its children, so there is nothing to ask.
    byType.askOnSwitch = false;

    // The head already holds a WHERE with the join to the sale, so further conditions are attached
    // with AND.
    records::StatsGrouping byName;
    byName.head = QStringLiteral("SELECT A.ADJUNCT_NAME,SUM(A.ADJUNCT_NUMBER) AS ADJUNCT_NUMBER,SUM(A.ADJUNCT_SELL_MONEY) AS "
                                 "ADJUNCT_SELL_MONEY FROM QZ_CLIENT_BUY_ADJUNCT_TABLE A,QZ_CLIENT_BUY_TABLE B WHERE "
                                 "A.SELL_RECORD_ID = B.SELL_RECORD_ID ");
    byName.joiner = QStringLiteral("  AND  ");
    byName.groupBy = QStringLiteral(" GROUP BY A.ADJUNCT_NAME ");
    // The same totals from the lines alone, for conditions that do not need the sale table.
    byName.partner = records::SalePartner(QStringLiteral("SELECT A.ADJUNCT_NAME,SUM(A.ADJUNCT_NUMBER) AS ADJUNCT_NUMBER,"
                                                         "SUM(A.ADJUNCT_SELL_MONEY) AS ADJUNCT_SELL_MONEY FROM "
                                                         "QZ_CLIENT_BUY_ADJUNCT_TABLE A"));
    byName.fields = qz::newFieldsDataArray();
    qz::TFieldsData name = StatsColumn(QStringLiteral("ADJUNCT_NAME"), QStringLiteral("配件名称"), "C", QStringLiteral("合计:"));
    name.Required = true;
    *byName.fields << name << StatsColumn(QStringLiteral("ADJUNCT_NUMBER"), QStringLiteral("数量"), "N", QStringLiteral("@Sum"))
                   << MoneyColumn(QStringLiteral("ADJUNCT_SELL_MONEY"), QStringLiteral("金额"), 16, 39);
    // Grouping makes each name unique, so ending on the name settles the remaining ties: two names
    // with 5 pieces each are ordered by money, and by name if the money is equal too.
    byName.sorts = {{QStringLiteral("按销售数量排序"), QStringLiteral(" ORDER BY ADJUNCT_NUMBER DESC,ADJUNCT_SELL_MONEY DESC,A.ADJUNCT_NAME ")},
                    {QStringLiteral("按销售金额排序"), QStringLiteral(" ORDER BY ADJUNCT_SELL_MONEY DESC,ADJUNCT_NUMBER DESC,A.ADJUNCT_NAME ")},
                    {QStringLiteral("按配件名称排序"), QStringLiteral(" ORDER BY A.ADJUNCT_NAME,ADJUNCT_NUMBER DESC,ADJUNCT_SELL_MONEY DESC ")}};
    byName.query = Query;
    // The order is asked by each computation of the name totals while none
    // is set, so a cancelled question comes again at the next one.
    byName.askOnSwitch = false;
    byName.askAtFind = records::FindAsk::ClearOnly;

    // The positions are fixed: RunGrouping, the drill-down and the print take index 0 as the
    // totals by type.
    Groupings = {byType, byName};
    records::TQZStatsForm::FormCreate();
    // The base form's query holds the name totals; the type totals have their own source.
    auto *typeSource = new TQZDataSource(QyTypeSum, this);
    QyTypeSum->SetQZDS(typeSource);
    DBGrid1->setDataSource(typeSource);
    QyTypeSum->setCachedUpdates(true);
    DBGrid2->setDataSource(DS);
    Query->SetDBNGride(DBGrid2);
    KeepGridLayouts(QStringLiteral("AdjunctSellSumForm"), {QStringLiteral("SYS_CLIENT_SELL_DBGRID_SUM1_TABLE"), QStringLiteral("SYS_CLIENT_SELL_DBGRID_SUM2_TABLE")});
}

// Brings QyTypeSum back to an open result with its columns and no rows. The type names are opened
// at the first call and stay open for the later ones.
void TAdjunctSellSumForm::openTypeSums()
{
    if (!QyAdjunctType->isActive())
        QyAdjunctType->open();
    // The old totals are dropped first, so that a new computation cannot add its rows to them.
    QyTypeSum->CloseData();
    QyTypeSum->setSql(kEmptyTypeSums);
    QyTypeSum->OpenData();
}

// After a cancelled opening the type grid is open but empty, and its condition line is still
// brought up to date.
void TAdjunctSellSumForm::OpenCancelled()
{
    openTypeSums();
    Groupings[0].conditionLine = ConditionLine();
}

void TAdjunctSellSumForm::RunGrouping(int index)
{
    if (index == 0) {
        BuildTypeSums();
        return;
    }
    // If the question is cancelled the order stays empty, and the totals are computed all the
    // same.
    if (Groupings[index].order.isEmpty())
        AskOrder(index);
    records::TQZStatsForm::RunGrouping(index);
}

// Appends one row for each type that has lines under typeCondition and the find condition.
// typeCondition must not be empty, because the head ends in AND. bar is 1 for the node's own lines
// and 2 for a child's subtree, when bar 1 is already counting the children.
void TAdjunctSellSumForm::appendSums(const QString &typeCondition, int bar, const QString *withoutJoin)
{
    QString sql = kSumHead + typeCondition;
    if (!FindCondition.isEmpty())
        sql += QStringLiteral(" AND ") + FindCondition;
    sql += QStringLiteral(" GROUP BY A.ADJUNCT_TYPE_ID ");
    if (withoutJoin) {
        // The same rows from the lines alone (records::PartnerJoin).
        const QString alone = kAloneHead + records::JoinConditions({typeCondition, FindCondition, *withoutJoin}) +
                              QStringLiteral(" GROUP BY A.ADJUNCT_TYPE_ID ");
        // The shorter statement is taken only if the database can prepare it. A condition that
        // still names a column of B fails there, as B is not in its FROM, and the joined statement
        // stays in use.
        if (records::Prepares(alone))
            sql = alone;
    }
    struct Row {
        QString id, number, money;
    };
    // The rows are read completely before the first one is appended, which also gives the count
    // that bar 1 needs as its maximum.
    QList<Row> rows;
    {
        auto q = qz::OpenQueryFor(qz::QZCardDatabase, sql, this);
        while (q->next())
            rows.append({q->value(0).toString(), sumText(q->value(1)), sumText(q->value(2))});
    }
    if (bar == 1) {
        QZThread1->SetBar1Max(int(rows.size()));
        QZThread1->setProgressBar1(true);
    }
    int i = 0;
    for (const Row &r : rows) {
        ++i;
        bar == 1 ? QZThread1->SetBar1Position(i) : QZThread1->SetBar2Position(i);
        QyTypeSum->KeepInCache = true;
        QyTypeSum->AppendData();
        // If a value or the post fails, the half-filled row is cancelled so that the data set does
        // not stay in edit mode. The error then goes on to BuildTypeSums.
        try {
            QyTypeSum->fieldByName(QStringLiteral("ADJUNCT_TYPE_ID"))->setText(r.id);
            QyTypeSum->fieldByName(QStringLiteral("ADJUNCT_NUMBER"))->setText(r.number);
            QyTypeSum->fieldByName(QStringLiteral("ADJUNCT_SELL_MONEY"))->setText(r.money);
            QyTypeSum->PostData();
        } catch (...) {
            if (QyTypeSum->isEditing())
                QyTypeSum->CancelData();
            throw;
        }
    }
}

// For a node with two children this runs three statements: one for the node's own lines and one
// for each child's subtree. These sets of types do not overlap in a tree, so no type gets two
// rows.
void TAdjunctSellSumForm::BuildTypeSums()
{
    openTypeSums();
    // Keeps the grid from redrawing at each appended row; the destructor below switches it on
    // again.
    QyTypeSum->disableControls();
    QZThread1->setProgressBar1(false);
    QZThread1->setProgressBar2(false);
    QZThread1->StartWait();
    // Runs on success and on an exception alike. The footers are refreshed last, when the grid is
    // connected to the finished rows again.
    struct Finally {
        TAdjunctSellSumForm *w;
        ~Finally()
        {
            w->QZThread1->StopWait();
            w->QyTypeSum->enableControls();
            w->DBGrid1->RefreshFooters();
        }
    } finally{this};
    try {
        // While the find condition leaves the sale alone, the sums come from
        // the lines without looking up each line's sale.
        QString instead;
        // Succeeds when the find condition can do without the sale table, and then fills instead
        // with the condition that takes the place of the join. Otherwise a null pointer tells
        // appendSums to keep the join.
        const bool alone =
            records::PartnerJoinCondition(records::SalePartner(kAloneHead), QString(), {FindCondition}, &instead);
        const QString *withoutJoin = alone ? &instead : nullptr;
        // The node's own lines, then each child's subtree in tree order.
        appendSums(QStringLiteral("A.ADJUNCT_TYPE_ID = ") + qz::quoted(SelectedID), 1, withoutJoin);
        QStringList children;
        {
            // Only the direct children are read here; the deeper types come in through each
            // child's subtree condition.
            auto q = qz::OpenQueryFor(qz::QZCardDatabase,
                                      QStringLiteral("SELECT ADJUNCT_TYPE_ID,ADJUNCT_TYPE_NAME,ORDER_ID FROM "
                                                     "QZ_ADJUNCT_TYPE_TABLE WHERE PRIOR_ID = ") +
                                          qz::quoted(SelectedID) + QStringLiteral(" ORDER BY ORDER_ID"),
                                      this);
            while (q->next())
                children << q->value(0).toString();
        }
        // Bar 1 is used a second time, now counting children, and is hidden for a node that has
        // none.
        QZThread1->SetBar1Max(int(children.size()));
        QZThread1->setProgressBar1(!children.isEmpty());
        int k = 0;
        for (const QString &child : children) {
            QZThread1->SetBar1Position(++k);
            QZThread1->SetBar2Max(int(children.size()));
            QZThread1->setProgressBar2(true);
            appendSums(subtreeOf(child), 2, withoutJoin);
        }
    } catch (...) {
        // This runs before the destructor of finally, which was declared outside the try block, so
        // the form gets the focus while the wait window is still up.
        qz::ForceFocusWindow(this);
        throw;
    }
    // Appending leaves the cursor on the last row, so it is moved back to the top.
    if (!QyTypeSum->isEmpty())
        QyTypeSum->first();
}

void TAdjunctSellSumForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    // B is the alias of the sale table in the joined statements, so the picked conditions are put
    // on the sale.
    m_pickers.answer(value, id, fieldName, QStringLiteral("B"));
}

// Lists the lines behind the current row; without an open result and a row it does nothing.
void TAdjunctSellSumForm::SpeedButton4Click()
{
    const int index = Selected();
    TQZQuery *rows = Groupings[index].query;
    if (!rows->isActive() || rows->isEmpty())
        return;
    TShowClientAdjunctForm list(this);
    list.ClientFieldQuery = QyClientFieldName;
    QString condition;
    QVariantMap values;
    // A type row needs no tree filter, as its own type id is already narrower. A name can occur
    // under several types, so the other branch keeps TreeFilter; without it the list could show
    // more lines than the row's total counted.
    if (index == 0) {
        condition = records::JoinConditions(
            {FindCondition, records::BoundEquals(QStringLiteral("A.ADJUNCT_TYPE_ID"),
                                                 rows->fieldByName(QStringLiteral("ADJUNCT_TYPE_ID"))->text(), values)});
        list.TitleText = QStringLiteral("配件类别:") + rows->fieldByName(QStringLiteral("ADJUNCT_TYPE_NAME"))->text();
        list.EmployeePicker = m_pickers.employees();
    } else {
        const QString name = rows->fieldByName(QStringLiteral("ADJUNCT_NAME"))->text();
        condition = records::JoinConditions(
            {TreeFilter, FindCondition, records::BoundEquals(QStringLiteral("A.ADJUNCT_NAME"), name, values)});
        list.TitleText = QStringLiteral("配件名称:") + name;
    }
    // The condition refers to the values collected by BoundEquals, so both have to reach the list
    // before LoadLines.
    list.ListParams = values;
    list.LinesSQL = sales::kAdjunctLinesHead + QStringLiteral("AND ") + condition +
                    QStringLiteral(" ORDER BY B.SELL_DATE,A.SELL_RECORD_ID");
    list.LoadLines();
    platform::DialogPresenter::current().execDialog(&list);
}

void TAdjunctSellSumForm::button_printClick()
{
    const int index = Selected();
    const bool byType = index == 0;
    TQZQuery *data = Groupings[index].query;
    TQZNDBGrid *grid = Groupings[index].grid;
    // Only a closed result stops the print; an open one without rows goes on.
    if (!data->isActive())
        return;
    const QString m = QStringLiteral("M");
    TSelectPrintTableForm form;
    reports::TemplatePrint print;
    print.fields = {byType ? qz::TPrintFields{QStringLiteral("ADJUNCT_TYPE_NAME"), QStringLiteral("配件类别"), m, false, true}
                           : qz::TPrintFields{QStringLiteral("ADJUNCT_NAME"), QStringLiteral("配件名称"), m, false, true},
                    qz::TPrintFields{QStringLiteral("ADJUNCT_NUMBER"), QStringLiteral("数量"), m, false, true},
                    qz::TPrintFields{QStringLiteral("ADJUNCT_SELL_MONEY"), QStringLiteral("金额"), m, false, true}};
    print.caption = QStringLiteral("设置产品配件销售数据统计报表(单表报表模版)");
    // Each grouping has its own index, as their first columns differ.
    print.printIndex = byType ? QStringLiteral("AdjunctSellSumForm1") : QStringLiteral("AdjunctSellSumForm2");
    print.templateFolder = qz::DatabasePath;
    print.excelName = QStringLiteral("产品配件销售数据统计报表");
    print.keepDataSet = true;
    reports::SetupTemplatePrint(form, data, print);
    // The Excel columns are rebuilt from the form's print fields, so this has to come after
    // SetupTemplatePrint.
    form.ExcelFields.clear();
    for (const qz::TPrintFields &f : form.MasterPrintFields)
        form.ExcelFields.append({f.FieldName, QString(), f.Caption});
    // The entries follow the column order: the label under the name, then quantity and money. Both
    // figures are taken from the grid's footers, so the sheet shows the same totals as the window.
    form.ExcelFooterFields = {{QStringLiteral("合计:"), {}, {}},
                              {qz::GetFooterValue(*grid, QStringLiteral("ADJUNCT_NUMBER")), {}, {}},
                              {qz::GetFooterValue(*grid, QStringLiteral("ADJUNCT_SELL_MONEY")), {}, {}}};
    qz::ForceFocusWindow(&form);
    form.ShowFor(data);
}
