/*
 * Builds sales statistics from QZ_CLIENT_BUY_TABLE in three groupings: by product, by salesperson
 * and by member. FormCreate sets up the find fields and the SQL, grid, report and export settings
 * of each grouping, then hands them to the base form, which supplies the queries of the second and
 * third. PrepareGroupings fits columns, sorts and export to MoneyRight, and SpeedButton4Click
 * turns the current group row back into a condition to list the sales behind it. They all rely on
 * the positions in Groupings: 0 is product, 1 salesperson, 2 member.
 */
#include "sales/TClientSellQueryForm.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/SqlDialect.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "records/DrillDownRows.h"
#include "records/MemberRecordLists.h"
#include "records/StatsSupport.h"
#include "records/StatsWindowTexts.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "sales/TShowClientEndproductForm.h"
#include "shell/options/TreeHelpers.h"

#include <QPushButton>
#include <QRadioButton>

using records::StatsColumn;
using records::FindEntry;
using records::MoneyColumn;

namespace {

// Each grouping's head embeds this text, so the sale table's alias must stay A and the result
// names must match the grid, report and sort columns. Cost is quantity times cost price summed row
// by row, and profit is the real amount less that cost: 3 pieces at cost 10 sold for 50 in all
// give cost 30 and profit 20.
const QString kSums = QStringLiteral(
    "SUM(A.ENDPRODUCT_SELL_NUMBER) AS ENDPRODUCT_SELL_NUMBER,SUM(A.ENDPRODUCT_SELL_MONEY) AS ENDPRODUCT_SELL_MONEY,"
    "SUM(A.ENDPRODUCT_KICKBACK_MONEY) AS ENDPRODUCT_KICKBACK_MONEY,SUM(A.ENDPRODUCT_REAL_MONEY) AS "
    "ENDPRODUCT_REAL_MONEY,SUM(A.ENDPRODUCT_PAY_MONEY) AS ENDPRODUCT_PAY_MONEY,SUM(A.ENDPRODUCT_OWE_MONEY) AS "
    "ENDPRODUCT_OWE_MONEY,(SUM(A.ENDPRODUCT_SELL_NUMBER * A.ENDPRODUCT_COST_PRICE)) AS ENDPRODUCT_COST_MONEY,"
    "(SUM(A.ENDPRODUCT_REAL_MONEY) - SUM(A.ENDPRODUCT_SELL_NUMBER * A.ENDPRODUCT_COST_PRICE)) AS "
    "ENDPRODUCT_GAIN_MONEY");

// Paired by index with the caption arrays in addValueColumns, FormCreate and PrepareGroupings,
// whose loops run to a fixed 5. A field added or moved here needs the same change in all three.
const char *const kMoneyFields[] = {"ENDPRODUCT_SELL_MONEY", "ENDPRODUCT_KICKBACK_MONEY", "ENDPRODUCT_REAL_MONEY",
                                    "ENDPRODUCT_PAY_MONEY", "ENDPRODUCT_OWE_MONEY"};

// The value columns every grouping shows after its key columns.
void addValueColumns(qz::TFieldsDataArray &fields)
{
    fields << StatsColumn(QStringLiteral("SELL_COUNT"), QStringLiteral("购买次数"), "N", QStringLiteral("@Sum"))
           << StatsColumn(QStringLiteral("ENDPRODUCT_SELL_NUMBER"), QStringLiteral("产品数量"), "N", QStringLiteral("@Sum"));
    const char *captions[] = {"产品金额", "优惠金额", "实售金额", "已付金额", "未付金额"};
    for (int i = 0; i < 5; ++i)
        fields << MoneyColumn(QString::fromLatin1(kMoneyFields[i]), QString::fromUtf8(captions[i]), 12, 21);
    qz::TFieldsData cost = MoneyColumn(QStringLiteral("ENDPRODUCT_COST_MONEY"), QStringLiteral("成本金额"), 12, 21);
    qz::TFieldsData gain = MoneyColumn(QStringLiteral("ENDPRODUCT_GAIN_MONEY"), QStringLiteral("销售利润"), 12, 21);
    // Cost and profit start hidden, and PrepareGroupings shows them when MoneyRight is set. They
    // are selected either way, because the sorts use the profit as a tie-breaker.
    cost.Visible = gain.Visible = false;
    fields << cost << gain;
}

// The sort choices of a grouping: `key` is its key column text, `nameCaption`
// the name option's caption.
QList<QPair<QString, QString>> sortsOf(const QString &key, const QString &nameCaption, bool moneyRight)
{
    const QString n = QStringLiteral("ENDPRODUCT_SELL_NUMBER DESC"), r = QStringLiteral("ENDPRODUCT_REAL_MONEY DESC"),
                  k = QStringLiteral("ENDPRODUCT_KICKBACK_MONEY  DESC"), o = QStringLiteral("ENDPRODUCT_OWE_MONEY  DESC"),
                  g = QStringLiteral("ENDPRODUCT_GAIN_MONEY  DESC");
    // The key is passed as one term although it may hold two columns, as B.CLIENT_ID,B.CLIENT_NAME
    // does; the comma inside it fits the joined text.
    auto order = [](const QStringList &terms) { return QStringLiteral(" ORDER BY ") + terms.join(QLatin1Char(',')); };
    // Each choice leads with its own figure and uses the others to break ties. The key comes last,
    // so groups with equal figures still get a fixed order.
    QList<QPair<QString, QString>> sorts{
        {QStringLiteral("按销售数量排序"), order({n, r, k, o, g, key})},
        {QStringLiteral("按实售金额排序"), order({r, n, k, o, g, key})},
        {QStringLiteral("按优惠金额排序"), order({k, r, n, o, g, key})},
        {QStringLiteral("按未付金额排序"), order({o, r, n, k, g, key})},
    };
    // Without the money right the profit order is not offered, and the list has five entries
    // instead of six. The name option is last in both cases.
    if (moneyRight)
        sorts.append({QStringLiteral("按销售利润排序"), order({g, r, n, k, o, key})});
    sorts.append({nameCaption, order({key, n, r, k, o, g})});
    return sorts;
}

} // namespace

TClientSellQueryForm::TClientSellQueryForm(QWidget *owner) : records::TQZStatsForm(owner), m_pickers(this)
{
    records::SetStatsTexts(this, {.objectName = "ClientSellQueryForm", .title = "产品销售数据统计报表窗口",
                                  .program = "产品销售数据统计报表", .radio3 = "按商品名称汇总",
                                  .radio5 = "按销售人员汇总", .radio4 = "按会员名称汇总",
                                  .detailButton = "销售明细资料", .findCaption = "产品销售数据",
                                  .cancelCondition = "A.SELL_RECORD_ID ='0'"});

    Tree = records::EndproductTypeTree(QStringLiteral("A"));
}

// ShowList is created without a parent, so no Qt owner frees it. If it was never opened the
// pointer is null and the delete does nothing.
TClientSellQueryForm::~TClientSellQueryForm() { delete ShowList; }

void TClientSellQueryForm::FormCreate()
{
    // The order in this method matters: Groupings must be complete before the base FormCreate
    // runs, and the query pointers of the second and third grouping can be read only after it.
    const records::MemberCaptions captions = records::ReadMemberCaptions(QyClientFieldName);
    const QString &idCaption = captions.id, &nameCaption = captions.name, &relation = captions.relation,
                  &phone = captions.phone, &address = captions.address;

    // Find fields.
    FindFields = qz::newFieldsDataArray();
    auto &f = *FindFields;
    // These expressions are built on alias A alone, so the conditions made from them also fit the
    // product and salesperson queries, whose FROM has no member table.
    f << FindEntry(QStringLiteral("STATUS"), QStringLiteral("状态"), "C", "B", "A", QStringLiteral("已审核;未审核"))
      << FindEntry(QStringLiteral("SELL_DATE"), QStringLiteral("销售日期"), "D", "D", "A")
      << FindEntry(sales::MemberSubselect(QStringLiteral("A"), QStringLiteral("CLIENT_ID")), idCaption, "C", "LS", "")
      << FindEntry(sales::MemberSubselect(QStringLiteral("A"), QStringLiteral("CLIENT_NAME")), nameCaption, "C", "LS", "")
      << FindEntry(sales::RegionSubselect(QStringLiteral("A")), QStringLiteral("会员区域"), "C", "LBS", "");
    // The relation, phone and address captions may be empty, and then the field is left out of the
    // find dialog instead of standing there without a name.
    if (!relation.isEmpty())
        f << FindEntry(sales::MemberSubselect(QStringLiteral("A"), QStringLiteral("CLIENT_RELATION_NAME")), relation, "C",
                       "LS", "");
    if (!phone.isEmpty())
        f << FindEntry(sales::PhoneSubselect(QStringLiteral("A")), phone, "C", "LBS", "");
    if (!address.isEmpty())
        f << FindEntry(sales::MemberSubselect(QStringLiteral("A"), QStringLiteral("CLIENT_ADD")), address, "C", "LS", "");
    f << *records::FieldsOf({{.field = "ENDPRODUCT_NAME", .caption = "产品名称", .find = "DT", .alias = "A"},
                             {.field = "ENDPRODUCT_SELL_NUMBER", .caption = "产品数量", .type = "N", .find = "T", .alias = "A"},
                             {.field = "ENDPRODUCT_SELL_PRICE", .caption = "销售价格", .type = "N", .find = "T", .alias = "A"},
                             {.field = "ENDPRODUCT_SELL_MONEY", .caption = "产品金额", .type = "N", .find = "T", .alias = "A"},
                             {.field = "ENDPRODUCT_KICKBACK_PER", .caption = "优惠扣率", .type = "N", .find = "T", .alias = "A"},
                             {.field = "ENDPRODUCT_KICKBACK_MONEY", .caption = "优惠金额", .type = "N", .find = "T",
                              .alias = "A"},
                             {.field = "ENDPRODUCT_REAL_MONEY", .caption = "实售金额", .type = "N", .find = "T", .alias = "A"},
                             {.field = "ENDPRODUCT_PAY_MONEY", .caption = "已付金额", .type = "N", .find = "T", .alias = "A"},
                             {.field = "ENDPRODUCT_OWE_MONEY", .caption = "未付金额", .type = "N", .find = "T", .alias = "A"},
                             {.field = "ENDPRODUCT_SERIAL_ID", .caption = "产品序号", .find = "T", .alias = "A"},
                             {.field = "SELL_ID", .caption = "单据编号", .find = "T", .alias = "A"},
                             {.field = "SELL_EMPLOYEE_NAME", .caption = "销售人员", .find = "DT", .alias = "A"}});
    f << *records::FieldsOf(records::MemberNoteAndStampColumns());
    f << StatsColumn(QStringLiteral("ENDPRODUCT_TYPE_NAME"), QStringLiteral("产品类别"), "C")
      << StatsColumn(QStringLiteral("ENDPRODUCT_COST_PRICE"), QStringLiteral("成本价格"), "N")
      << StatsColumn(QStringLiteral("ENDPRODUCT_COST_MONEY"), QStringLiteral("成本金额"), "N")
      << StatsColumn(QStringLiteral("ENDPRODUCT_GAIN_MONEY"), QStringLiteral("销售利润"), "N")
      << StatsColumn(QStringLiteral("CLIENT_RECORD_ID"), QString(), "C")
      << StatsColumn(QStringLiteral("SELL_RECORD_ID"), QStringLiteral("记录编号"), "C")
      << StatsColumn(QStringLiteral("ENDPRODUCT_TYPE_ID"), QString(), "C");
    FindFormDialog->SetFindFields(FindFields);
    FindFormDialog->AllDataSQL = QStringLiteral("SELECT * FROM QZ_CLIENT_BUY_TABLE A");

    // The three groupings.
    const QString tail = QStringLiteral("  FROM QZ_CLIENT_BUY_TABLE A ");
    records::StatsGrouping product;
    // Only this grouping brings its own query, the form's Query; the other two are set to nullptr
    // and get theirs from the base FormCreate.
    product.query = Query;
    product.head = QStringLiteral("SELECT A.ENDPRODUCT_NAME,COUNT(A.ENDPRODUCT_NAME) AS SELL_COUNT,") + kSums + tail;
    // This head has no WHERE of its own, so the joiner opens one. The member head already has a
    // WHERE for its join and continues with AND.
    product.joiner = QStringLiteral("  WHERE  ");
    product.groupBy = QStringLiteral(" GROUP BY A.ENDPRODUCT_NAME ");
    product.fields = qz::newFieldsDataArray();
    *product.fields << StatsColumn(QStringLiteral("ENDPRODUCT_NAME"), QStringLiteral("产品名称"), "C", QStringLiteral("合计:"));
    addValueColumns(*product.fields);
    product.reportName = QStringLiteral("RepSumMoney");
    product.reportTitle = QStringLiteral("产品销售数据统计报表");
    product.excelColumns = {{QStringLiteral("ENDPRODUCT_NAME"), QStringLiteral("产品名称")}};

    // Copying product carries over the joiner and the other settings, so whatever differs must be
    // replaced below. That includes the field array: the copy points to the same one, and without
    // a new array the salesperson columns would be appended to the product grid.
    records::StatsGrouping employee = product;
    employee.query = nullptr;
    employee.fields = qz::newFieldsDataArray();
    // Every sale counts in its group, also those without a salesperson.
    employee.head = QStringLiteral("SELECT A.SELL_EMPLOYEE_NAME,COUNT(*) AS SELL_COUNT,") + kSums + tail;
    employee.groupBy = QStringLiteral(" GROUP BY A.SELL_EMPLOYEE_NAME ");
    *employee.fields << StatsColumn(QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员"), "C", QStringLiteral("合计"));
    addValueColumns(*employee.fields);
    employee.reportName = QStringLiteral("RepSumEmployee");
    employee.reportTitle = QStringLiteral("销售人员产品销售数据统计报表");
    employee.excelColumns = {{QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员")}};

    records::StatsGrouping member = product;
    member.query = nullptr;
    member.fields = qz::newFieldsDataArray();
    // The inner join leaves out a sale whose CLIENT_RECORD_ID has no match in QZ_CLIENT_TABLE, so
    // the member totals can differ from those of the other two groupings.
    member.head = QStringLiteral("SELECT B.CLIENT_ID,B.CLIENT_NAME,COUNT(B.CLIENT_ID) AS SELL_COUNT,") + kSums +
                  QStringLiteral("  FROM QZ_CLIENT_BUY_TABLE A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID ");
    member.joiner = QStringLiteral("  AND  ");
    member.groupBy = QStringLiteral(" GROUP BY B.CLIENT_ID,B.CLIENT_NAME ");
    member.askAtFind = records::FindAsk::WhileNone;
    *member.fields << StatsColumn(QStringLiteral("CLIENT_ID"), idCaption, "C", QStringLiteral("合计:"))
                   << StatsColumn(QStringLiteral("CLIENT_NAME"), nameCaption, "C", QStringLiteral("@Count"));
    addValueColumns(*member.fields);
    member.reportName = QStringLiteral("RepSumClient");
    member.reportTitle = QStringLiteral("会员购买产品数据统计报表");
    member.excelColumns = {{QStringLiteral("CLIENT_ID"), idCaption}, {QStringLiteral("CLIENT_NAME"), nameCaption}};
    member.excelFooterLabel = 1;

    // Reports: the key column, the quantity and the five amounts.
    const char *moneyCaptions[] = {"产品金额", "优惠金额", "实售金额", "已付金额", "未付金额"};
    // Called only after the copies are made, so each grouping gets its own report columns and
    // totals. The quantity caption is a parameter because the salesperson report words it
    // differently.
    auto reportOf = [&](records::StatsGrouping &g, const QString &field, const QString &caption,
                        const QString &numberCaption) {
        g.reportColumns = {{field, caption, 34, false, {}}, {QStringLiteral("ENDPRODUCT_SELL_NUMBER"), numberCaption, 18, true, {}}};
        g.totalFormat.insert(QStringLiteral("ENDPRODUCT_SELL_NUMBER"), {2, false});
        for (int i = 0; i < 5; ++i) {
            g.reportColumns.append({QString::fromLatin1(kMoneyFields[i]), QString::fromUtf8(moneyCaptions[i]), 23, true,
                                    QStringLiteral("#,##0.00")});
            g.totalFormat.insert(QString::fromLatin1(kMoneyFields[i]), {2, true});
        }
        // Totals are also kept for the count, cost and profit, although the report columns hold
        // only the key, the quantity and the five amounts.
        g.totalFields = QStringList{QStringLiteral("SELL_COUNT"), QStringLiteral("ENDPRODUCT_SELL_NUMBER")};
        for (const char *m : kMoneyFields)
            g.totalFields << QString::fromLatin1(m);
        g.totalFields << QStringLiteral("ENDPRODUCT_COST_MONEY") << QStringLiteral("ENDPRODUCT_GAIN_MONEY");
    };
    reportOf(product, QStringLiteral("ENDPRODUCT_NAME"), QStringLiteral("产品名称"), QStringLiteral("产品数量"));
    reportOf(member, QStringLiteral("CLIENT_ID"), QStringLiteral("会员编号"), QStringLiteral("产品数量"));
    // The member number stands under its heading.
    member.reportColumns[0].centred = true;
    reportOf(employee, QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员"), QStringLiteral("商品数量"));

    // Groupings stores copies, so the locals must be finished by here. The positions serve as
    // fixed indexes below, in PrepareGroupings and in SpeedButton4Click.
    Groupings = {product, employee, member};
    records::TQZStatsForm::FormCreate();
    QySumEmployee = Groupings[1].query;
    QySumEmployee->setObjectName(QStringLiteral("QySumEmployee"));
    QySumClient = Groupings[2].query;
    QySumClient->setObjectName(QStringLiteral("QySumClient"));
    KeepGridLayouts(QStringLiteral("ClientSellQueryForm"), {QStringLiteral("SYS_CLIENT_SELL_DBGRID_SUM1_TABLE"), QStringLiteral("SYS_CLIENT_SELL_DBGRID_SUM3_TABLE"), QStringLiteral("SYS_CLIENT_SELL_DBGRID_SUM2_TABLE")});
}

void TClientSellQueryForm::PrepareGroupings()
{
    // Both arrays run parallel to Groupings. The keys repeat the columns of each groupBy set in
    // FormCreate, since they end up in the ORDER BY of the same statement.
    const QString keys[] = {QStringLiteral("A.ENDPRODUCT_NAME"), QStringLiteral("A.SELL_EMPLOYEE_NAME"),
                            QStringLiteral("B.CLIENT_ID,B.CLIENT_NAME")};
    const QString names[] = {QStringLiteral("按产品名称排序"), QStringLiteral("按销售人员排序"),
                             QStringLiteral("按会员编号排序")};
    for (int i = 0; i < Groupings.size(); ++i) {
        records::StatsGrouping &g = Groupings[i];
        // The fields pointer leads to the array built in FormCreate, so this changes the existing
        // columns in place. The flag is written in both directions, which lets a later call hide
        // them again.
        for (qz::TFieldsData &d : *g.fields)
            if (d.FieldName == QLatin1String("ENDPRODUCT_COST_MONEY") || d.FieldName == QLatin1String("ENDPRODUCT_GAIN_MONEY"))
                d.Visible = MoneyRight;
        g.sorts = sortsOf(keys[i], names[i], MoneyRight);
        // The numbers are positions in the list from sortsOf: 0 sorts by quantity, 1 by real
        // amount.
        g.sortPreselect = MoneyRight ? 0 : 1;
        // The export: the key columns, the count, the quantity, the amounts,
        // and with the money right the cost and the profit.
        g.excelColumns = g.excelColumns.mid(0, i == 2 ? 2 : 1);
        // The list has just been cut back to its key columns, two for the member grouping and one
        // for the others, so repeated calls do not pile up columns. With the money right a member
        // export has 2 + 2 + 5 + 2 = 11; the next call cuts it to 2 and adds the rest anew.
        g.excelColumns << qMakePair(QStringLiteral("SELL_COUNT"), QStringLiteral("购买次数"))
                       << qMakePair(QStringLiteral("ENDPRODUCT_SELL_NUMBER"), QStringLiteral("产品数量"));
        const char *captions[] = {"产品金额", "优惠金额", "实售金额", "已付金额", "未付金额"};
        for (int m = 0; m < 5; ++m)
            g.excelColumns << qMakePair(QString::fromLatin1(kMoneyFields[m]), QString::fromUtf8(captions[m]));
        if (MoneyRight)
            g.excelColumns << qMakePair(QStringLiteral("ENDPRODUCT_COST_MONEY"), QStringLiteral("成本金额"))
                           << qMakePair(QStringLiteral("ENDPRODUCT_GAIN_MONEY"), QStringLiteral("销售利润"));
    }
}

void TClientSellQueryForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    m_pickers.answer(value, id, fieldName, QStringLiteral("A"));
}

void TClientSellQueryForm::SpeedButton4Click()
{
    if (!Query->isActive() || Query->isEmpty() || Query->isEditing())
        return;
    if (!ShowList)
        ShowList = new TShowClientEndproductForm;
    const int index = Selected();
    TQZQuery *rows = Groupings[index].query;
    auto text = [rows](const char *field) { return rows->fieldByName(QString::fromLatin1(field))->text(); };
    QString row, title, head = QStringLiteral("SELECT A.* FROM QZ_CLIENT_BUY_TABLE A WHERE ");
    // TextEquals and MemberGroupRow return the condition text and put the values that belong to it
    // into this map, so both must reach ShowDrillDownRows together.
    QVariantMap values;
    if (index == 0) {
        row = records::TextEquals(QStringLiteral("A.ENDPRODUCT_NAME"), text("ENDPRODUCT_NAME"), values);
        title = QStringLiteral("产品名称:") + text("ENDPRODUCT_NAME");
    } else if (index == 1) {
        row = records::TextEquals(QStringLiteral("A.SELL_EMPLOYEE_NAME"), text("SELL_EMPLOYEE_NAME"), values);
        title = QStringLiteral("销售人员:") + text("SELL_EMPLOYEE_NAME");
    } else {
        const records::DrillDownRow member = records::MemberGroupRow(rows, values);
        row = member.condition;
        title = member.title;
        // The member grouping's key columns are in table B, so this head joins that table just as
        // the grouping query does, while the sale table keeps alias A for BaseCondition.
        head = QStringLiteral("SELECT A.* FROM QZ_CLIENT_BUY_TABLE A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = "
                              "B.CLIENT_RECORD_ID AND ");
    }
    // Each head ends in WHERE or AND, so the joined conditions attach directly. The list holds
    // only sales that meet both BaseCondition and the row's condition, and SELL_RECORD_ID settles
    // the order within one date.
    records::ShowDrillDownRows(this, ShowList, m_pickers.employees(), title,
                               head + records::JoinConditions({BaseCondition(), row}) +
                                   QStringLiteral(" ORDER BY A.SELL_DATE,A.SELL_RECORD_ID"),
                               values);
}
