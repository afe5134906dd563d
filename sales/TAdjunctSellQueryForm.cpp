/*
 * Sets up the statistics window for accessory sales: one grouping over the accessory lines, with
 * four sort orders, on top of the common statistics form. The constructor prepares texts, buttons
 * and the type tree; FormCreate then supplies the find fields and the grouping before handing over
 * to the base class. Picker requests go to the shared pickers, and the buttons open the sale,
 * documents or member of the current line. Printing passes the same query to a template form, with
 * totals taken from the grid footer.
 */
#include "sales/TAdjunctSellQueryForm.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/FooterValue.h"
#include "core/Globals.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "records/StatsSupport.h"
#include "records/StatsWindowTexts.h"
#include "records/TQZDrillDownForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "sales/AdjunctStats.h"
#include "core/Guarded.h"
#include "shell/options/TreeHelpers.h"

#include <QPushButton>

TAdjunctSellQueryForm::TAdjunctSellQueryForm(QWidget *owner) : records::TQZStatsForm(owner), m_pickers(this)
{
    records::SetStatsTexts(this, {.objectName = "AdjunctSellQueryForm", .title = "产品配件销售资料查询窗口",
                                  .program = "产品配件销售资料查询", .detailButton = "产品资料"});
    SpeedButton2->setText(QStringLiteral("相关电子文档资料"));
    SpeedButton3->setText(QStringLiteral("相关会员资料"));
    SpeedButton2->setVisible(true);
    SpeedButton3->setVisible(true);
    // The button is disabled while its handler runs, so a second click can't start the action
    // again, and it is enabled once qz::guarded returns. The other button works the same way.
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        SpeedButton2->setEnabled(false);
        qz::guarded(this, [this] { SpeedButton2Click(); });
        SpeedButton2->setEnabled(true);
    });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] {
        SpeedButton3->setEnabled(false);
        qz::guarded(this, [this] { SpeedButton3Click(); });
        SpeedButton3->setEnabled(true);
    });
    FindFormDialog->setCaption(QStringLiteral("产品配件销售数据"));
    // The right side is a quoted text and not the column, so the condition holds only for a record
    // whose id is that very word.
    CancelCondition = QStringLiteral("A.SELL_RECORD_ID = 'SELL_RECORD_ID'");

    Tree = records::AdjunctTypeTree(QStringLiteral("A"));
}

void TAdjunctSellQueryForm::FormCreate()
{
    FindFields = sales::AdjunctFindFields(QyClientFieldName);
    FindFormDialog->SetFindFields(FindFields);
    FindFormDialog->AllDataSQL = QStringLiteral("SELECT * FROM QZ_CLIENT_BUY_TABLE A");

    // In the sort texts alias A carries the accessory columns and B the sale date, so both must
    // match the aliases in sales::kAdjunctLinesHead. Each order leads with the column it is named
    // after and uses the other three to break ties.
    records::StatsGrouping lines;
    lines.query = Query;
    lines.head = sales::kAdjunctLinesHead;
    lines.joiner = QStringLiteral("  AND  ");
    lines.fields = sales::AdjunctLineFields();
    lines.readAtOnce = false;
    lines.askAtFind = records::FindAsk::Never;
    lines.sorts = {{QStringLiteral("按销售日期排序"),
                    QStringLiteral(" ORDER BY B.SELL_DATE,A.ADJUNCT_NAME,A.ADJUNCT_NUMBER DESC,A.ADJUNCT_SELL_MONEY DESC ")},
                   {QStringLiteral("按销售数量排序"),
                    QStringLiteral(" ORDER BY A.ADJUNCT_NUMBER DESC,A.ADJUNCT_SELL_MONEY DESC,A.ADJUNCT_NAME,B.SELL_DATE ")},
                   {QStringLiteral("按销售金额排序"),
                    QStringLiteral(" ORDER BY A.ADJUNCT_SELL_MONEY DESC,A.ADJUNCT_NUMBER DESC,A.ADJUNCT_NAME,B.SELL_DATE ")},
                   {QStringLiteral("按配件名称排序"),
                    QStringLiteral(" ORDER BY A.ADJUNCT_NAME,A.ADJUNCT_NUMBER DESC,A.ADJUNCT_SELL_MONEY DESC,B.SELL_DATE ")}};
    Groupings = {lines};
    // The base FormCreate runs after FindFields and Groupings are filled; anything it reads from
    // them has to be set above this call.
    records::TQZStatsForm::FormCreate();
    KeepGridLayouts(QStringLiteral("AdjunctSellQueryForm"), {QStringLiteral("SYS_CLIENT_SELL_DBGRID_SUM1_TABLE")});
}

void TAdjunctSellQueryForm::RunGrouping(int index)
{
    // The operator is asked for a sort order only while the grouping has none, so an order already
    // set is used again without a question. `index` must be a valid position in Groupings.
    if (Groupings[index].order.isEmpty())
        AskOrder(index);
    records::TQZStatsForm::RunGrouping(index);
}

// Region and phone entries are recognised by their full text including the alias, so "B" must be
// the alias used when the find fields were built; with another one those two pickers would not
// open.
void TAdjunctSellQueryForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    m_pickers.answer(value, id, fieldName, QStringLiteral("B"));
}

// The sale card gets this window's eight rights.
void TAdjunctSellQueryForm::SpeedButton4Click() { sales::OpenLineSaleCard(this, Query, Rights, m_pickers.employees()); }

// This window's edit right becomes the document list's add right.
void TAdjunctSellQueryForm::SpeedButton2Click() { sales::OpenLineDocuments(this, Query, Rights.Edit); }

void TAdjunctSellQueryForm::SpeedButton3Click() { sales::OpenLineMemberCard(this, Query, QyClientFieldName); }

void TAdjunctSellQueryForm::button_printClick()
{
    if (!Query->isActive())
        return;
    const QString m = QStringLiteral("M");
    // Field names are plain ASCII, while the captions are Chinese and need the UTF-8 conversion.
    // The lambda holds `m` by reference, so it may be used only inside this method.
    auto pf = [&m](const char *name, const char *caption) {
        return qz::TPrintFields{QString::fromLatin1(name), QString::fromUtf8(caption), m, false, true};
    };
    TSelectPrintTableForm form;
    reports::TemplatePrint print;
    print.fields = {pf("SELL_DATE", "销售日期"),     pf("ADJUNCT_NAME", "配件名称"),
                    pf("ADJUNCT_NUMBER", "数量"),     pf("ADJUNCT_PRICE", "单价"),
                    pf("ADJUNCT_SELL_MONEY", "金额"), pf("ADJUNCT_SERIAL_ID", "配件序号"),
                    pf("ADJUNCT_REPAIR_DATE", "保修期限"), pf("NOTE", "备注")};
    print.caption = QStringLiteral("设置产品配件销售资料(单表报表模版)");
    print.printIndex = QStringLiteral("AdjunctSellQueryForm");
    print.templateFolder = qz::DatabasePath;
    print.excelName = QStringLiteral("产品配件销售资料");
    print.keepDataSet = true;
    reports::SetupTemplatePrint(form, Query, print);
    // The Excel columns are rebuilt from the form's print fields, after SetupTemplatePrint has
    // run, so both outputs share one order and the same captions.
    form.ExcelFields.clear();
    for (const qz::TPrintFields &f : form.MasterPrintFields)
        form.ExcelFields.append({f.FieldName, QString(), f.Caption});
    // Footer cells line up by position with the first five print fields: blank under the date, the
    // label under the name, then the quantity total, a blank under the price and the money total.
    // Reordering the fields above means reordering these cells too.
    form.ExcelFooterFields = {{QString(), {}, {}},
                              {QStringLiteral("合计:"), {}, {}},
                              {qz::GetFooterValue(*DBGrid1, QStringLiteral("ADJUNCT_NUMBER")), {}, {}},
                              {QString(), {}, {}},
                              {qz::GetFooterValue(*DBGrid1, QStringLiteral("ADJUNCT_SELL_MONEY")), {}, {}}};
    qz::ForceFocusWindow(&form);
    form.ShowFor(Query);
}
