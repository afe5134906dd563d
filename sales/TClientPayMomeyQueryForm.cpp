/*
 * Builds three grouped totals over the payment table (by date, by collector, by member) and lists
 * the payments behind a chosen total. FormCreate describes each total as a StatsGrouping, holding
 * SQL pieces, grid columns, sort choices, report and Excel layout, and hands the set to the base
 * class, which runs them. The position in Groupings is the shared key: FormCreate reads the
 * finished queries by it and SpeedButton4Click picks its row condition by it. The SQL pieces rely
 * on alias A for payments and B for members throughout, so filters, groupings and the drill-down
 * can be joined as plain text.
 */
#include "sales/TClientPayMomeyQueryForm.h"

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
#include "sales/TShowClientPayMoneyForm.h"
#include "shell/options/TreeHelpers.h"
#include "shell/pickers/FieldPickers.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QDate>
#include <QPushButton>
#include <QRadioButton>

using records::StatsColumn;
using records::MoneyColumn;

namespace {

// Ends inside a WHERE clause, so each further condition has to be attached with AND; the
// groupings' joiner does that. The inner join also means a payment without a matching member row
// is in no total built on it.
const QString kJoin = QStringLiteral(" FROM QZ_CLIENT_PAY_MONEY_TABLE A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");
// Stands last in each select list, so the text before it must end in a comma. The alias repeats
// the column name: PAY_MONEY_NUMBER without a prefix is the group's sum, while A.PAY_MONEY_NUMBER
// is one payment's amount.
const QString kSum = QStringLiteral("SUM(A.PAY_MONEY_NUMBER) AS PAY_MONEY_NUMBER");
const QString kPayments = QStringLiteral("QZ_CLIENT_PAY_MONEY_TABLE");
// Carries neither the member table nor a WHERE clause, unlike kJoin. Text built on it may name
// only columns of alias A.
const QString kAlone = QStringLiteral(" FROM QZ_CLIENT_PAY_MONEY_TABLE A");

} // namespace

TClientPayMomeyQueryForm::TClientPayMomeyQueryForm(QWidget *owner) : records::TQZStatsForm(owner)
{
    records::SetStatsTexts(this, {.objectName = "ClientPayMomeyQueryForm", .title = "产品销售收款统计报表窗口",
                                  .program = "产品销售收款统计报表", .radio3 = "按收款日期汇总",
                                  .radio5 = "按销售人员汇总", .radio4 = "按会员名称汇总",
                                  .detailButton = "收款明细资料", .findCaption = "产品销售收款数据",
                                  .cancelCondition = "A.PAY_RECORD_ID ='0'"});

    // The alias must be the one kJoin gives to QZ_CLIENT_TABLE, because region conditions concern
    // the member and not the payment.
    Tree = records::MemberRegionTree(QStringLiteral("B"));
}

// ShowList is created without a parent, so Qt does not free it and this window has to. Deleting it
// is harmless when no drill-down was ever opened, as the pointer is then still null.
TClientPayMomeyQueryForm::~TClientPayMomeyQueryForm()
{
    delete ShowList;
}

// Fills the find fields and the three groupings first and calls the base FormCreate near the end,
// since the base works from what is set here. Each grouping is a local that is copied into
// Groupings, so a change to date, collector or member after that assignment has no effect.
void TClientPayMomeyQueryForm::FormCreate()
{
    const records::MemberCaptions captions = records::ReadMemberCaptions(QyClientFieldName);
    // References into the local captions, valid until this method returns. They let the member
    // columns carry the captions read from QyClientFieldName instead of fixed texts.
    const QString &idCaption = captions.id, &nameCaption = captions.name;

    FindFields = qz::newFieldsDataArray();
    // f is the list FindFields points to, not a copy, so the entries appended below are in place
    // when FindFields goes to the find dialog.
    auto &f = *FindFields;
    f << *records::FieldsOf({{.field = "STATUS", .caption = "状态", .find = "B", .choices = "已审核;未审核", .alias = "A"},
                             {.field = "PAY_MONEY_DATE", .caption = "付款日期", .type = "D", .find = "D", .alias = "A"}});
    records::AppendMemberFindEntries(f, captions);
    f << *records::FieldsOf({{.field = "PAY_MODEL", .caption = "付款方式", .find = "DT", .alias = "A"},
                             {.field = "PAY_MONEY_NAME", .caption = "帐款名称", .find = "DT", .alias = "A"},
                             {.field = "PAY_MONEY_NUMBER", .caption = "付款金额", .type = "N", .find = "T", .alias = "A"},
                             {.field = "PAY_MONEY_ID", .caption = "票据编号", .find = "T", .alias = "A"},
                             {.field = "PAY_EMPLOYEE_NAME", .caption = "收款人员", .find = "T", .alias = "A"}});
    f << *records::FieldsOf(records::MemberNoteAndStampColumns());
    f << StatsColumn(QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("会员区域"), "C");
    FindFormDialog->SetFindFields(FindFields);
    FindFormDialog->AllDataSQL = QStringLiteral("GSQL_AllSQLStr");

    // Shared by the three groupings: totals the payment count and the amount, and sets the format
    // of the amount only. It replaces totalFields as a whole, so fields added there before the
    // call would be lost.
    auto amountTotal = [](records::StatsGrouping &g) {
        g.totalFields = {QStringLiteral("PAY_COUNT"), QStringLiteral("PAY_MONEY_NUMBER")};
        g.totalFormat.insert(QStringLiteral("PAY_MONEY_NUMBER"), {2, true});
    };
    records::StatsGrouping date;
    // Only the date grouping brings its own query, the window's Query. The other two leave theirs
    // unset here and are read back after the base FormCreate.
    date.query = Query;
    // The select list, the GROUP BY text and the partner's select list have to agree: a plain
    // column selected here must also be grouped on, or the database may refuse the statement.
    date.head = QStringLiteral("SELECT A.PAY_MONEY_DATE,COUNT(A.PAY_MONEY_DATE) AS PAY_COUNT,") + kSum + kJoin;
    date.joiner = QStringLiteral("  AND  ");
    // Kept apart from head because find and region conditions belong between the two; SQL does not
    // accept WHERE conditions after GROUP BY.
    date.groupBy = QStringLiteral(" GROUP BY A.PAY_MONEY_DATE ");
    // The same select list as head, but over the payment table alone. Both must yield the same
    // column names, because one set of grid columns, sorts and totals serves them.
    date.partner = records::MemberPartner(QStringLiteral("SELECT A.PAY_MONEY_DATE,COUNT(A.PAY_MONEY_DATE) AS PAY_COUNT,") +
                                              kSum + kAlone,
                                          kPayments);
    date.fields = qz::newFieldsDataArray();
    *date.fields << StatsColumn(QStringLiteral("PAY_MONEY_DATE"), QStringLiteral("付款日期"), "C", QStringLiteral("合计:"))
                 << StatsColumn(QStringLiteral("PAY_COUNT"), QStringLiteral("付款次数"), "N", QStringLiteral("@Sum"))
                 << MoneyColumn(QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额"), 21, 21);
    // PAY_MONEY_NUMBER has no prefix on purpose, so the sort uses the group's sum. With A. in
    // front it would name a single payment's amount, which is not grouped on. The second key
    // settles ties: two dates that both total 500.00 come in date order.
    date.sorts = {{QStringLiteral("按收款日期排序"), QStringLiteral(" ORDER BY A.PAY_MONEY_DATE,PAY_MONEY_NUMBER")},
                  {QStringLiteral("按收款金额排序"), QStringLiteral(" ORDER BY PAY_MONEY_NUMBER DESC,A.PAY_MONEY_DATE")}};
    date.reportName = QStringLiteral("RepSumMoney");
    date.reportTitle = QStringLiteral("产品销售收款数据统计报表");
    date.rowsPerPage = 68;
    date.pageColumns = 2;
    date.applyMargins = false;
    // The widths add up to 24 + 16 + 28 = 68 and the report sets two such blocks side by side on a
    // page, so widening a column here counts twice across the sheet.
    date.reportColumns = {{QStringLiteral("PAY_MONEY_DATE"), QStringLiteral("付款日期"), 24, false, {}},
                          {QStringLiteral("PAY_COUNT"), QStringLiteral("付款次数"), 16, true, {}},
                          {QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额"), 28, true, QStringLiteral("#,##0.00")}};
    amountTotal(date);
    date.totalFormat.insert(QStringLiteral("PAY_COUNT"), {2, false});
    date.excelColumns = {{QStringLiteral("PAY_MONEY_DATE"), QStringLiteral("付款日期")},
                         {QStringLiteral("PAY_COUNT"), QStringLiteral("付款次数")},
                         {QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额")}};

    records::StatsGrouping collector;
    // Every payment counts in its group, also those without a collector.
    collector.head = QStringLiteral("SELECT A.PAY_EMPLOYEE_NAME,COUNT(*) AS PAY_COUNT,") + kSum + kJoin;
    collector.joiner = QStringLiteral("  AND  ");
    collector.groupBy = QStringLiteral(" GROUP BY A.PAY_EMPLOYEE_NAME ");
    collector.partner =
        records::MemberPartner(QStringLiteral("SELECT A.PAY_EMPLOYEE_NAME,COUNT(*) AS PAY_COUNT,") + kSum + kAlone, kPayments);
    collector.fields = qz::newFieldsDataArray();
    *collector.fields << StatsColumn(QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("收款人员"), "C", QStringLiteral("合计:"))
                      << StatsColumn(QStringLiteral("PAY_COUNT"), QStringLiteral("付款次数"), "N", QStringLiteral("@Sum"))
                      << MoneyColumn(QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额"), 21, 21);
    collector.sorts = {{QStringLiteral("按销售人员排序"), QStringLiteral(" ORDER BY A.PAY_EMPLOYEE_NAME,PAY_MONEY_NUMBER DESC")},
                       {QStringLiteral("按收款金额排序"), QStringLiteral(" ORDER BY PAY_MONEY_NUMBER DESC,A.PAY_EMPLOYEE_NAME")}};
    collector.askAtFind = records::FindAsk::AlwaysWithMoneyRight;
    collector.reportName = QStringLiteral("RepSumEmployee");
    collector.reportTitle = QStringLiteral("销售人员产品销售收款数据统计报表");
    collector.rowsPerPage = 68;
    collector.pageColumns = 2;
    collector.applyMargins = false;
    // The count is left out of the printed report, though the grid and the Excel columns show it.
    // The two widths come to 36 + 30 = 66, close to the 68 of the date report, which also prints
    // in two page columns.
    collector.reportColumns = {{QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("收款人员"), 36, false, {}},
                               {QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额"), 30, true, QStringLiteral("#,##0.00")}};
    amountTotal(collector);
    collector.excelColumns = {{QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("收款人员")},
                              {QStringLiteral("PAY_COUNT"), QStringLiteral("付款次数")},
                              {QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额")}};

    records::StatsGrouping member;
    // Groups on columns of the member table, so it cannot be answered from payments alone; that is
    // why this grouping has no partner.
    member.head = QStringLiteral("SELECT B.CLIENT_ID,B.CLIENT_NAME,COUNT(B.CLIENT_ID) AS PAY_COUNT,") + kSum + kJoin;
    member.joiner = QStringLiteral("  AND  ");
    // Grouping on number and name together gives two members who share a name a row each, as long
    // as their numbers differ.
    member.groupBy = QStringLiteral(" GROUP BY B.CLIENT_ID,B.CLIENT_NAME ");
    member.fields = qz::newFieldsDataArray();
    *member.fields << StatsColumn(QStringLiteral("CLIENT_ID"), idCaption, "C", QStringLiteral("合计:"))
                   << StatsColumn(QStringLiteral("CLIENT_NAME"), nameCaption, "C", QStringLiteral("@Count"))
                   << StatsColumn(QStringLiteral("PAY_COUNT"), QStringLiteral("付款次数"), "N", QStringLiteral("@Sum"))
                   << MoneyColumn(QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额"), 18, 21);
    member.sorts = {{QStringLiteral("按会员编号排序"), QStringLiteral(" ORDER BY B.CLIENT_ID,PAY_MONEY_NUMBER DESC,B.CLIENT_NAME")},
                    {QStringLiteral("按收款金额排序"), QStringLiteral(" ORDER BY PAY_MONEY_NUMBER DESC,B.CLIENT_ID,B.CLIENT_NAME")}};
    member.askAtFind = records::FindAsk::WhileNone;
    member.reportName = QStringLiteral("RepSumClient");
    member.reportTitle = QStringLiteral("会员购买产品收款数据统计报表");
    member.reportColumns = {{QStringLiteral("CLIENT_ID"), QStringLiteral("会员编号"), 40, false, {}},
                            {QStringLiteral("CLIENT_NAME"), QStringLiteral("会员名称"), 60, false, {}},
                            {QStringLiteral("PAY_COUNT"), QStringLiteral("付款次数"), 30, true, {}},
                            {QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额"), 40, true, QStringLiteral("#,##0.00")}};
    amountTotal(member);
    member.totalFormat.insert(QStringLiteral("PAY_COUNT"), {2, false});
    member.excelColumns = {{QStringLiteral("CLIENT_ID"), idCaption},
                           {QStringLiteral("CLIENT_NAME"), nameCaption},
                           {QStringLiteral("PAY_COUNT"), QStringLiteral("付款次数")},
                           {QStringLiteral("PAY_MONEY_NUMBER"), QStringLiteral("付款金额")}};
    member.excelFooterLabel = 1;

    // The order is fixed: 0 is date, 1 is collector, 2 is member. The reads below and the branches
    // in SpeedButton4Click depend on it, so all three places change together.
    Groupings = {date, collector, member};
    records::TQZStatsForm::FormCreate();
    // Read only after the base FormCreate, because this method never gives the collector and
    // member groupings a query itself.
    QySumEmployee = Groupings[1].query;
    QySumEmployee->setObjectName(QStringLiteral("QySumEmployee"));
    QySumClient = Groupings[2].query;
    QySumClient->setObjectName(QStringLiteral("QySumClient"));
    KeepGridLayouts(QStringLiteral("ClientPayMomeyQueryForm"), {QStringLiteral("SYS_CLIENT_ENDPRODUCT_TABLE")});
}

// Value and id are references that the picker fills in. A field not named here leaves both as they
// came, so a new find field that needs a picker also needs a branch.
void TClientPayMomeyQueryForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    if (fieldName == QLatin1String("PAY_MODEL"))
        shell::PickPayModel(value, id);
    else if (fieldName == QLatin1String("PAY_MONEY_NAME"))
        shell::PickPayMoneyName(value, id);
    else if (fieldName == QLatin1String("CLIENT_PHONE"))
        records::PickPhoneFilter(this, value, id, QStringLiteral("B"));
}

// Turns the current row of the selected grouping into a condition and a title, then lists the
// single payments that meet it together with the window's own condition. The values map travels
// beside the SQL, so conditions and values must be built in the same call.
void TClientPayMomeyQueryForm::SpeedButton4Click()
{
    if (!Query->isActive() || Query->isEmpty() || Query->isEditing())
        return;
    if (Query->fieldByName(QStringLiteral("PAY_MONEY_DATE"))->text().isEmpty())
        return;
    EmployeePicker.get(this);
    // Created once and reused for later drill-downs; the destructor frees it.
    if (!ShowList)
        ShowList = new TShowClientPayMoneyForm;
    const int index = Selected();
    TQZQuery *rows = Groupings[index].query;
    // Reads from the query of the selected grouping, so the field asked for must be in that
    // grouping's select list.
    auto text = [rows](const char *field) { return rows->fieldByName(QString::fromLatin1(field))->text(); };
    QString row, title;
    QVariantMap values;
    if (index == 0) {
        // Dates are compared in their stored form.
        const QVariant v = rows->fieldValue(QStringLiteral("PAY_MONEY_DATE"));
        // Brings both forms to year-month-day. A date value of 5 March 2024 becomes 2024-03-05; a
        // text value 2024-03-05 00:00:00 is cut to its first ten characters, which gives the same
        // string.
        const QString stored = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString().left(10);
        row = records::BoundEquals(QStringLiteral("A.PAY_MONEY_DATE"), stored, values);
        title = QStringLiteral("收款日期:") + text("PAY_MONEY_DATE");
    } else if (index == 1) {
        row = records::TextEquals(QStringLiteral("A.PAY_EMPLOYEE_NAME"), text("PAY_EMPLOYEE_NAME"), values);
        title = QStringLiteral("收款人员:") + text("PAY_EMPLOYEE_NAME");
    } else {
        const records::DrillDownRow member = records::MemberGroupRow(rows, values);
        row = member.condition;
        title = member.title;
    }
    // The text before JoinConditions ends in AND, so at least one condition must follow; row is
    // set in each branch above. PAY_RECORD_ID as second sort key keeps payments of the same date
    // in a steady order.
    const QString sql = QStringLiteral("SELECT A.*,B.CLIENT_ID,B.CLIENT_NAME FROM QZ_CLIENT_PAY_MONEY_TABLE A,"
                                       "QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID AND ") +
                        records::JoinConditions({BaseCondition(), row}) +
                        QStringLiteral(" ORDER BY A.PAY_MONEY_DATE,A.PAY_RECORD_ID");
    records::ShowDrillDownRows(this, ShowList, EmployeePicker, title, sql, values);
}
