/*
 * Shows gift totals in two groupings, by gift name and by member, and opens the single gift
 * records behind a total. FormCreate describes the search fields and both groupings, then hands
 * over to the base form's FormCreate, which works from these descriptions; the order matters. Both
 * groupings share the same totals, joined tables and sort choices, built by the helpers at the
 * top. Throughout, alias A is the gift table and B the member table, and search conditions,
 * drill-down conditions and statements all rely on that.
 */
#include "care/TCardGiftQueryForm.h"

#include "care/TSelectClientGiftShowForm.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/SqlDialect.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "records/DrillDownRows.h"
#include "records/MemberRecordLists.h"
#include "records/StatsSupport.h"
#include "records/StatsWindowTexts.h"
#include "shell/forms/TQZChild.h"
#include "shell/options/TreeHelpers.h"
#include "shell/pickers/FieldPickers.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QPushButton>
#include <QRadioButton>

using records::StatsColumn;
using records::MoneyColumn;

namespace {

// The common tail of both SELECTs; each head puts its key columns in front. It ends inside a WHERE
// with the join, so more conditions are added with AND. The inner join leaves out gift rows
// without a matching member.
const QString kSums = QStringLiteral(
    "COUNT(GIFT_NAME) AS GIFT_COUNT,SUM(A.GIFT_NUMBER) AS GIFT_NUMBER,SUM(A.GIFT_MONEY) AS GIFT_MONEY,"
    "SUM(A.GIFT_INTEGRAL) AS GIFT_INTEGRAL FROM QZ_CLIENT_GIFT_TABLE A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = "
    "B.CLIENT_RECORD_ID");

void valueColumns(qz::TFieldsDataArray &f)
{
    // The field names are the aliases given in kSums; a renamed alias has to be changed here, in
    // the sorts, the totals and the report columns as well.
    f << StatsColumn(QStringLiteral("GIFT_COUNT"), QStringLiteral("赠送次数"), "N", QStringLiteral("@Sum"))
      << StatsColumn(QStringLiteral("GIFT_NUMBER"), QStringLiteral("赠送数量"), "N", QStringLiteral("@Sum"))
      << MoneyColumn(QStringLiteral("GIFT_MONEY"), QStringLiteral("礼品价值"), 13, 21)
      << StatsColumn(QStringLiteral("GIFT_INTEGRAL"), QStringLiteral("消费积分"), "N", QStringLiteral("@Sum"));
}

// The sort choices: `key` is the grouping's key column.
QList<QPair<QString, QString>> sortsOf(const QString &key, const QString &keyCaption)
{
    // The names without an alias are the summed columns of kSums, not those of the gift table. The
    // key comes right after the chosen total, so rows with equal totals appear in key order.
    return {{keyCaption, QStringLiteral(" ORDER BY ") + key + QStringLiteral(",GIFT_NUMBER DESC,GIFT_MONEY DESC,GIFT_INTEGRAL DESC")},
            {QStringLiteral("按赠送次数排序"),
             QStringLiteral(" ORDER BY GIFT_COUNT DESC,") + key + QStringLiteral(",GIFT_MONEY DESC,GIFT_INTEGRAL DESC")},
            {QStringLiteral("按赠送数量排序"),
             QStringLiteral(" ORDER BY GIFT_NUMBER DESC,") + key + QStringLiteral(",GIFT_MONEY DESC,GIFT_INTEGRAL DESC")},
            {QStringLiteral("按礼品价值排序"),
             QStringLiteral(" ORDER BY GIFT_MONEY DESC,") + key + QStringLiteral(",GIFT_NUMBER DESC,GIFT_INTEGRAL DESC")},
            {QStringLiteral("按消费积分排序"),
             QStringLiteral(" ORDER BY GIFT_INTEGRAL DESC,") + key + QStringLiteral(",GIFT_NUMBER DESC,GIFT_MONEY DESC")}};
}

void totals(records::StatsGrouping &g)
{
    // Both groupings total the same four columns, so each must call this after its fields are
    // described with valueColumns.
    g.totalFields = {QStringLiteral("GIFT_COUNT"), QStringLiteral("GIFT_NUMBER"), QStringLiteral("GIFT_MONEY"),
                     QStringLiteral("GIFT_INTEGRAL")};
    for (const QString &f : g.totalFields)
        g.totalFormat.insert(f, {10, false});
    g.excelTotalsCode = 10;
}

} // namespace

TCardGiftQueryForm::TCardGiftQueryForm(QWidget *owner) : records::TQZStatsForm(owner)
{
    // The cancel condition compares the gift number with a quoted text, not with the column
    // itself, so it matches only a row whose number is literally "GIFT_ID".
    records::SetStatsTexts(this, {.objectName = "CardGiftQueryForm", .title = "会员礼品赠送统计报表窗口",
                                  .program = "会员礼品赠送统计报表", .radio3 = "按礼品名称汇总",
                                  .radio5 = "按会员名称汇总", .detailButton = "赠送明细资料",
                                  .findCaption = "礼品赠送数据", .cancelCondition = "A.GIFT_ID ='GIFT_ID'"});

    // The region belongs to the member table, hence alias B.
    Tree = records::MemberRegionTree(QStringLiteral("B"));
}

TCardGiftQueryForm::~TCardGiftQueryForm()
{
    // SpeedButton4Click creates the list without passing an owner, so it has to be deleted here.
    // If the button was never used the pointer is null and the delete does nothing.
    delete ShowList;
}

void TCardGiftQueryForm::FormCreate()
{
    // The captions of the member's number and name come from the field name query. They are used
    // in the grid columns and the Excel export of the member grouping.
    const records::MemberCaptions captions = records::ReadMemberCaptions(QyClientFieldName);
    const QString &idCaption = captions.id, &nameCaption = captions.name;

    FindFields = qz::newFieldsDataArray();
    auto &f = *FindFields;
    // The alias is needed because a search condition ends up in statements over two tables, where
    // a column name found in both would be ambiguous.
    f << *records::FieldsOf({{.field = "STATUS", .caption = "状态", .find = "B", .choices = "已赠送;未赠送", .alias = "A"},
                             {.field = "GIFT_ID", .caption = "赠送编号", .find = "T", .alias = "A"},
                             {.field = "GIFT_DATE", .caption = "赠送日期", .type = "D", .find = "D", .alias = "A"}});
    records::AppendMemberFindEntries(f, captions,
                                     {QStringLiteral("CLIENT_RELATION_NAME"), QStringLiteral("CLIENT_ADD"),
                                      QStringLiteral("CLIENT_PHONE")});
    f << StatsColumn(QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("会员区域"), "C");
    f << *records::FieldsOf({{.field = "GIFT_NAME", .caption = "礼品名称", .find = "DT", .alias = "A"},
                             {.field = "GIFT_PRICE", .caption = "礼品单价", .type = "N", .find = "T", .alias = "A"},
                             {.field = "GIFT_NUMBER", .caption = "赠送数量", .type = "N", .find = "T", .alias = "A"},
                             {.field = "GIFT_MONEY", .caption = "礼品价值", .type = "N", .find = "T", .alias = "A"},
                             {.field = "GIFT_INTEGRAL", .caption = "消费积分", .type = "N", .find = "T", .alias = "A"},
                             {.field = "NOTE", .caption = "备注", .find = "T", .alias = "A"},
                             {.field = "VERIFY_NAME", .caption = "审核人员", .find = "T", .alias = "A"},
                             {.field = "CREATE_NAME", .caption = "建档人员", .find = "T", .alias = "A"},
                             {.field = "EDIT_NAME", .caption = "修改人员", .find = "T", .alias = "A"},
                             {.field = "VERIFY_DATE", .caption = "审核日期", .type = "D", .find = "D", .alias = "A"},
                             {.field = "CREATE_DATE", .caption = "建档日期", .type = "D", .find = "D", .alias = "A"},
                             {.field = "EDIT_DATE", .caption = "修改日期", .type = "D", .find = "D", .alias = "A"}});
    // The dialog gets the list once all entries have been appended above, so it sees the gift and
    // the member fields together.
    FindFormDialog->SetFindFields(FindFields);
    FindFormDialog->AllDataSQL = QStringLiteral("SELECT * FROM QZ_CLIENT_GIFT_TABLE");

    records::StatsGrouping gift;
    // The gift grouping runs on the form's own Query. The member grouping below sets none, and its
    // query is available only after the base FormCreate.
    gift.query = Query;
    gift.head = QStringLiteral("SELECT A.GIFT_NAME,") + kSums;
    // kSums already contains WHERE, so the search condition is attached with AND, and the GROUP BY
    // text follows it.
    gift.joiner = QStringLiteral("  AND  ");
    gift.groupBy = QStringLiteral(" GROUP BY A.GIFT_NAME ");
    // This statement repeats the totals of kSums over the gift table alone, without the member
    // join. A change to a total has to be made in both.
    gift.partner = records::MemberPartner(
        QStringLiteral("SELECT A.GIFT_NAME,COUNT(GIFT_NAME) AS GIFT_COUNT,SUM(A.GIFT_NUMBER) AS GIFT_NUMBER,SUM(A.GIFT_MONEY) "
                       "AS GIFT_MONEY,SUM(A.GIFT_INTEGRAL) AS GIFT_INTEGRAL FROM QZ_CLIENT_GIFT_TABLE A"),
        QStringLiteral("QZ_CLIENT_GIFT_TABLE"));
    gift.fields = qz::newFieldsDataArray();
    *gift.fields << StatsColumn(QStringLiteral("GIFT_NAME"), QStringLiteral("礼品名称"), "C", QStringLiteral("合计:"));
    valueColumns(*gift.fields);
    // The key is written with its alias, as it goes straight into the ORDER BY text.
    gift.sorts = sortsOf(QStringLiteral("A.GIFT_NAME"), QStringLiteral("按礼品名称排序"));
    gift.askOnSwitch = false;
    gift.reportName = QStringLiteral("RepSumGiftName");
    gift.reportTitle = QStringLiteral("礼品赠送数据统计报表");
    gift.reportColumns = {{QStringLiteral("GIFT_NAME"), QStringLiteral("礼品名称"), 50, false, {}},
                          {QStringLiteral("GIFT_COUNT"), QStringLiteral("赠送次数"), 22, true, {}},
                          {QStringLiteral("GIFT_NUMBER"), QStringLiteral("赠送数量"), 22, true, {}},
                          {QStringLiteral("GIFT_MONEY"), QStringLiteral("礼品价值"), 28, true, {}},
                          {QStringLiteral("GIFT_INTEGRAL"), QStringLiteral("消费积分"), 26, true, {}}};
    totals(gift);
    gift.excelColumns = {{QStringLiteral("GIFT_NAME"), QStringLiteral("礼品名称")},
                         {QStringLiteral("GIFT_COUNT"), QStringLiteral("赠送次数")},
                         {QStringLiteral("GIFT_NUMBER"), QStringLiteral("赠送数量")},
                         {QStringLiteral("GIFT_MONEY"), QStringLiteral("礼品价值")},
                         {QStringLiteral("GIFT_INTEGRAL"), QStringLiteral("消费积分")}};

    records::StatsGrouping member;
    member.head = QStringLiteral("SELECT B.CLIENT_ID,B.CLIENT_NAME,") + kSums;
    member.joiner = QStringLiteral("  AND  ");
    // The SELECT lists number and name, and SQL wants each column that is not summed in the GROUP
    // BY too. A number stored with two different names would therefore give two rows.
    member.groupBy = QStringLiteral(" GROUP BY B.CLIENT_ID,B.CLIENT_NAME ");
    member.fields = qz::newFieldsDataArray();
    *member.fields << StatsColumn(QStringLiteral("CLIENT_ID"), idCaption, "C", QStringLiteral("合计:"))
                   << StatsColumn(QStringLiteral("CLIENT_NAME"), nameCaption, "C", QStringLiteral("@Count"));
    valueColumns(*member.fields);
    member.sorts = sortsOf(QStringLiteral("B.CLIENT_ID"), QStringLiteral("按会员编号排序"));
    member.askAtFind = records::FindAsk::WhileNone;
    member.reportName = QStringLiteral("RepSumClient");
    member.reportTitle = QStringLiteral("会员礼品赠送数据统计报表");
    member.rowHeight = 6.8;
    member.reportColumns = {{QStringLiteral("CLIENT_ID"), QStringLiteral("客户编号"), 26, false, {}},
                            {QStringLiteral("CLIENT_NAME"), QStringLiteral("客户名称"), 44, false, {}},
                            {QStringLiteral("GIFT_COUNT"), QStringLiteral("赠送次数"), 20, true, {}},
                            {QStringLiteral("GIFT_NUMBER"), QStringLiteral("赠送数量"), 20, true, {}},
                            {QStringLiteral("GIFT_MONEY"), QStringLiteral("礼品价值"), 26, true, {}},
                            {QStringLiteral("GIFT_INTEGRAL"), QStringLiteral("客户积分"), 24, true, {}}};
    totals(member);
    member.excelColumns = {{QStringLiteral("CLIENT_ID"), idCaption},
                           {QStringLiteral("CLIENT_NAME"), nameCaption},
                           {QStringLiteral("GIFT_COUNT"), QStringLiteral("赠送次数")},
                           {QStringLiteral("GIFT_NUMBER"), QStringLiteral("赠送数量")},
                           {QStringLiteral("GIFT_MONEY"), QStringLiteral("礼品价值")},
                           {QStringLiteral("GIFT_INTEGRAL"), QStringLiteral("消费积分")}};
    member.excelFooterLabel = 1;
    // Names longer than 32 bytes print in two lines of a smaller font.
    member.onPrintText = [](platform::ReportItem &item, QString &text) {
        // The handler is given other items of the report as well; only the name column is changed.
        if (item.name != QLatin1String("CLIENT_NAME"))
            return;
        // 32 GBK bytes are sixteen Chinese characters; a name of seventeen counts 34 and is
        // wrapped.
        const bool wrap = qz::gbkLength(text) > 32;
        // The font is set for short names too, because the item is used again for the next row and
        // would otherwise keep the smaller size.
        item.font = shell::songFont(wrap ? 8 : 9);
        // WrapText puts in the line breaks itself, so the item's own wrapping is off and can't
        // break the text a second time.
        item.wordWrap = false;
        if (wrap)
            text = qz::WrapText(text, 32);
    };

    // The groupings are copied here, so they must be complete by now. Their positions are used
    // again in SpeedButton4Click: 0 is the gift, 1 the member.
    Groupings = {gift, member};
    records::TQZStatsForm::FormCreate();
    // Read only after the base FormCreate, since no query was assigned to this grouping above.
    QySumClient = Groupings[1].query;
    QySumClient->setObjectName(QStringLiteral("QySumClient"));
    KeepGridLayouts(QStringLiteral("CardGiftQueryForm"), {QStringLiteral("SYS_CLIENT_GIFT_TABLE")});
}

void TCardGiftQueryForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    // Handles the two fields that have a picker of their own and leaves the arguments of any other
    // field unchanged. The phone filter is given alias B because it searches the member table.
    if (fieldName == QLatin1String("GIFT_NAME"))
        shell::PickGiftName(value, id);
    else if (fieldName == QLatin1String("CLIENT_PHONE"))
        records::PickPhoneFilter(this, value, id, QStringLiteral("B"));
}

void TCardGiftQueryForm::SpeedButton4Click()
{
    // Without an open result there is no row to take the gift or member from, so the button does
    // nothing.
    if (!Query->isActive() || Query->isEmpty())
        return;
    EmployeePicker.get(this);
    // The list window is created at the first use and then kept. That is why its header,
    // parameters and statement are all set again at each click.
    if (!ShowList)
        ShowList = new TSelectClientGiftShowForm;
    ShowList->EmployeePicker = EmployeePicker;
    ShowList->ClientFieldQuery = QyClientFieldName;
    const int index = Selected();
    TQZQuery *rows = Groupings[index].query;
    // Reads from the current row of the selected grouping, so the details belong to the row the
    // user stands on.
    auto text = [rows](const char *field) { return rows->fieldByName(QString::fromLatin1(field))->text(); };
    QString row;
    QVariantMap values;
    if (index == 0) {
        // The name's value goes into `values` and not into the condition text, so a quote in a
        // gift name can't break the statement.
        row = records::BoundEquals(QStringLiteral("A.GIFT_NAME"), text("GIFT_NAME"), values);
        ShowList->HeaderText = QStringLiteral("礼品名称:") + text("GIFT_NAME");
    } else {
        // The member branch fills the same `values` and brings its own title, so the code below is
        // the same for both groupings.
        const records::DrillDownRow member = records::MemberGroupRow(rows, values);
        row = member.condition;
        ShowList->HeaderText = member.title;
    }
    // The parameters belong to the placeholders in the statement set next; both must be in place
    // before ShowDetail runs.
    ShowList->ListParams = values;
    // The search condition of the totals is joined with that of the row, so the list shows the
    // records that made up the total. The tables keep the aliases A and B because both conditions
    // are written with them.
    ShowList->DetailSql = QStringLiteral("SELECT A.*,B.CLIENT_ID,B.CLIENT_NAME FROM QZ_CLIENT_GIFT_TABLE A,QZ_CLIENT_TABLE B "
                                         "WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID AND ") +
                          records::JoinConditions({BaseCondition(), row}) + QStringLiteral(" ORDER BY A.GIFT_DATE,A.GIFT_ID");
    // The rows are loaded first and the window is shown afterwards.
    ShowList->ShowDetail();
    records::ShowDrillDownList(ShowList);
}
