/*
 * Builds a ledger of one item's verified stock-in and sales rows in a single grid, with the net
 * quantity in a panel. The caller names the item with SetItem() first; FormShow() and the find
 * button then ask for a condition and call BuildInOutLedger(). That method opens the ledger query
 * without rows, appends what it reads from the source tables and takes the totals from the grid's
 * footers, which printing uses too. One field list, m_fields, describes the columns to the query,
 * the grid and the find dialog.
 */
#include "products/TShowIntoOutEndproductFindForm.h"

#include "ui_TShowIntoOutEndproductFindForm.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/FooterValue.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZThread.h"
#include "core/SqlDialect.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "reports/TSelectPrintTableForm.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSqlQuery>

using products::FieldEntry;

namespace {

// A value of a source row as the text the ledger field takes.
QString valueText(const QVariant &v)
{
    // Null becomes an empty text, which keeps it distinct from zero. Doubles go through
    // qz::FloatToText() so that they do not take QVariant's own number format.
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return qz::FloatToText(v.toDouble());
    return v.toString();
}

} // namespace

// The kind picks the ledger table and the column prefix: ENDPRODUCT_ and INTO_NUMBER join to
// ENDPRODUCT_INTO_NUMBER. BuildInOutLedger() and Button_PrintClick() form names the same way, so
// both ledger tables must keep to this pattern.
TShowIntoOutItemFindForm::TShowIntoOutItemFindForm(const products::StockInKind &kind, QWidget *owner)
    : TQZAppPopForm(owner), m_kind(kind), m_ui(std::make_unique<Ui::TShowIntoOutEndproductFindForm>()),
      m_prefix(kind.product ? QStringLiteral("ENDPRODUCT_") : QStringLiteral("ADJUNCT_"))
{
    setObjectName(kind.product ? QStringLiteral("ShowIntoOutEndproductFindForm")
                               : QStringLiteral("ShowIntoOutAdjunctFindForm"));
    setWindowTitle(kind.word + QStringLiteral("入出库明细显示窗口"));
    setMinimumSize(790, 450);
    setMaximumSize(790, 450);
    resize(790, 450);
    auto *page = new QWidget(this);
    m_ui->setupUi(page);
    page->hide();
    Label1 = m_ui->Label1;
    PanelShow = m_ui->PanelShow;
    Panel3->layout()->addWidget(Label1);
    static_cast<QVBoxLayout *>(Panel1->layout())->addWidget(PanelShow);
    // The ledger rows are gathered from other tables, so the editing buttons of the base window
    // are hidden.
    for (QPushButton *b : {button_add, button_edit, button_delete, button_save, button_cancel, button_Ok})
        b->setVisible(false);

    Query->SetTableName(kind.product ? QStringLiteral("QZ_INTO_OUT_ENDPRODUCT_TABLE")
                                     : QStringLiteral("QZ_INTO_OUT_ADJUNCT_TABLE"));
    FindFormDialog = new qz::TFindFormDialog(this);
    FindFormDialog->setCaption(kind.word + QStringLiteral("入出库"));
    QZThread1 = new qz::TQZThread(this);
    QZThread1->setCaption(QStringLiteral("正在统计....."));

    const QString n = QStringLiteral("N"), sum = QStringLiteral("@Sum");
    // The last value of each entry is its footer. The quantity and amount sums are read back
    // through qz::GetFooterValue() for the net quantity and the Excel totals, so they must stay.
    m_fields = std::make_shared<qz::TFieldsDataArray>(qz::TFieldsDataArray{
        FieldEntry("BILL_DATE", "单据日期", "D", "D", "合计"),
        FieldEntry("BILL_TYPE", "单据类别", "C", {}, "@Count"),
        FieldEntry(m_prefix + "INTO_NUMBER", "入库数量", "N", {}, sum),
        FieldEntry(m_prefix + "INTO_PRICE", "入库单价", "N", {}, sum),
        FieldEntry(m_prefix + "INTO_MONEY", "入库金额", "N", {}, sum),
        FieldEntry(m_prefix + "OUT_NUMBER", "出库数量", "N", {}, sum),
        FieldEntry(m_prefix + "OUT_PRICE", "出库价格", "N", {}, sum),
        FieldEntry(m_prefix + "OUT_MONEY", "出库金额", "N", {}, sum),
    });
}

TShowIntoOutItemFindForm::~TShowIntoOutItemFindForm() = default;

// Must run before the window is shown: the fixed part of each source query ends in AND, so an
// empty ItemCondition would make the SQL invalid.
void TShowIntoOutItemFindForm::SetItem(const QString &itemName)
{
    ItemCondition = m_kind.nameColumn + QStringLiteral(" = ") + qz::quoted(itemName);
    Label1->setText(m_kind.nameCaption + QStringLiteral(":") + itemName);
}

void TShowIntoOutItemFindForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    Query->SetFieldsData(m_fields);
    products::SetupStockInGrid(DBGrid, m_fields,
                               m_kind.product ? QStringLiteral("ShowIntoOutEndproductForm")
                                              : QStringLiteral("ShowIntoOutAdjunctForm"),
                               QStringLiteral("SYS_SHOW_CLIENT_GIFT_TABLE"));
    FindFormDialog->SqlType = qz::CurrentSqlType;
    products::SetupStockInFind(FindFormDialog, m_fields, Query->TableName());
}

void TShowIntoOutItemFindForm::FormShow()
{
    TQZAppPopForm::FormShow();
    // A cancelled dialog leaves a date that no ordinary bill carries, so the ledger opens empty.
    // In button_findClick() a cancel keeps the present ledger instead.
    if (FindFormDialog->Execute())
        m_dateCondition = products::FindConditionOf(*FindFormDialog);
    else
        m_dateCondition = QStringLiteral("BILL_DATE = '01/01/1000'");
    BuildInOutLedger();
}

void TShowIntoOutItemFindForm::button_findClick()
{
    if (!FindFormDialog->Execute())
        return;
    m_dateCondition = products::FindConditionOf(*FindFormDialog);
    BuildInOutLedger();
}

// Find conditions name the ledger's BILL_DATE, while each source table has its own date column. Up
// to three mentions are renamed. For BILL_DATE >= 'x' AND BILL_DATE <= 'y' with B.SELL_DATE, the
// first match is at 0 and the next search starts at 11, past the inserted name, so new text is not
// searched again.
QString TShowIntoOutItemFindForm::replaceDateColumn(const QString &condition, const QString &column)
{
    QString result = condition;
    const QString from = QStringLiteral("BILL_DATE");
    qsizetype at = 0;
    for (int i = 0; i < 3; ++i) {
        at = result.indexOf(from, at);
        if (at < 0)
            break;
        result.replace(at, from.size(), column);
        at += column.size();
    }
    return result;
}

void TShowIntoOutItemFindForm::BuildInOutLedger()
{
    Query->CloseData();
    // Comparing the id with a fixed text is meant to match no row: the query is opened for its
    // columns and starts as an empty list to append to.
    Query->setSql(QStringLiteral("SELECT * FROM ") + Query->TableName() +
                  QStringLiteral(" WHERE BILL_RECORD_ID = 'BILL_RECORD_ID'"));
    Query->OpenData();
    QZThread1->setProgressBar1(true);
    QZThread1->setProgressBar2(true);
    QZThread1->SetBar1Position(1);
    QZThread1->SetBar2Position(0);
    QZThread1->SetBar1Max(2);
    QZThread1->SetBar2Max(10);
    // From here each way out must reach StopWait(), which is why the work below sits in a try
    // block that stops the wait before rethrowing.
    QZThread1->StartWait();

    // The order matters because appendRows() addresses these by position: 0 to 3 are id, date,
    // type and name, 4 to 6 the in values, 7 to 9 the out values.
    const QStringList columns{QStringLiteral("BILL_RECORD_ID"), QStringLiteral("BILL_DATE"),
                              QStringLiteral("BILL_TYPE"),      m_kind.nameColumn,
                              m_prefix + "INTO_NUMBER",         m_prefix + "INTO_PRICE",
                              m_prefix + "INTO_MONEY",          m_prefix + "OUT_NUMBER",
                              m_prefix + "OUT_PRICE",           m_prefix + "OUT_MONEY"};
    // Appends the rows of one source: its first two columns and the name go
    // to the bill columns, the three values to the in or the out columns.
    auto appendRows = [&](const QString &sql, const QString &billType, bool in) {
        // The source is read to its end and released before the first append; the row count is
        // then known for the progress bar.
        auto q = qz::OpenQuery(qz::QZCardDatabase, sql);
        QList<QStringList> rows;
        while (q->next()) {
            QStringList r;
            // Each source SELECT must return six columns in this order: id, date, name, quantity,
            // price, amount.
            for (int i = 0; i < 6; ++i)
                r << valueText(q->value(i));
            rows << r;
        }
        q.reset();
        QZThread1->SetBar2Max(int(rows.size()));
        int n = 0;
        for (const QStringList &r : rows) {
            QZThread1->SetBar2Position(++n);
            Query->ProgramChange = true;
            Query->KeepInCache = true;
            Query->AppendData();
            Query->fieldByName(columns[0])->setText(r[0]);
            Query->fieldByName(columns[1])->setText(r[1]);
            Query->fieldByName(columns[2])->setText(billType);
            Query->fieldByName(columns[3])->setText(r[2]);
            // Source values 3 to 5 land in columns 4 to 6 for stock-in and 7 to 9 for sales; the
            // other three value columns are not written.
            const int first = in ? 4 : 7;
            for (int i = 0; i < 3; ++i)
                Query->fieldByName(columns[first + i])->setText(r[3 + i]);
            Query->PostData();
        }
        if (Query->isEditing())
            Query->CancelData();
    };

    try {
        QString intoSql;
        if (m_kind.product)
            intoSql = QStringLiteral("SELECT INTO_RECORD_ID,INTO_DATE,ENDPRODUCT_NAME,ENDPRODUCT_INTO_NUMBER,"
                                     "ENDPRODUCT_INTO_PRICE,ENDPRODUCT_INTO_MONEY FROM QZ_INTO_ENDPRODUCT_TABLE "
                                     "WHERE STATUS = '已审核'  AND ");
        else
            intoSql = QStringLiteral("SELECT INTO_RECORD_ID,INTO_DATE,ADJUNCT_NAME,ADJUNCT_INTO_NUMBER,"
                                     "ADJUNCT_INTO_PRICE,ADJUNCT_INTO_MONEY FROM QZ_INTO_ADJUNCT_TABLE "
                                     "WHERE STATUS = '已审核'  AND ");
        intoSql += ItemCondition;
        if (!m_dateCondition.isEmpty())
            intoSql += QStringLiteral(" AND ") + replaceDateColumn(m_dateCondition, QStringLiteral("INTO_DATE"));
        intoSql += QStringLiteral(" ORDER BY INTO_DATE,") + m_kind.numberColumn;
        appendRows(intoSql, QStringLiteral("入库记录"), true);
        QZThread1->SetBar1Position(2);

        QString sellSql;
        QString dateColumn;
        // Product sales are read from the bill table alone. Adjunct sales have a table of their
        // own and are joined to the bill for its date and status, so the date column needs the B
        // alias there.
        if (m_kind.product) {
            sellSql = QStringLiteral("SELECT SELL_RECORD_ID,SELL_DATE,ENDPRODUCT_NAME,ENDPRODUCT_SELL_NUMBER,"
                                     "ENDPRODUCT_SELL_PRICE,ENDPRODUCT_SELL_MONEY FROM QZ_CLIENT_BUY_TABLE "
                                     "WHERE STATUS = '已审核'  AND ");
            dateColumn = QStringLiteral("SELL_DATE");
        } else {
            sellSql = QStringLiteral("SELECT B.SELL_RECORD_ID,B.SELL_DATE,A.ADJUNCT_NAME,A.ADJUNCT_NUMBER,"
                                     "A.ADJUNCT_PRICE,A.ADJUNCT_SELL_MONEY FROM QZ_CLIENT_BUY_ADJUNCT_TABLE A,"
                                     "QZ_CLIENT_BUY_TABLE B WHERE A.SELL_RECORD_ID = B.SELL_RECORD_ID AND "
                                     "B.STATUS = '已审核'  AND ");
            dateColumn = QStringLiteral("B.SELL_DATE");
        }
        sellSql += ItemCondition;
        if (!m_dateCondition.isEmpty())
            sellSql += QStringLiteral(" AND ") + replaceDateColumn(m_dateCondition, dateColumn);
        sellSql += m_kind.product ? QStringLiteral(" ORDER BY SELL_DATE,ENDPRODUCT_SELL_NUMBER")
                                  : QStringLiteral(" ORDER BY B.SELL_DATE,A.ADJUNCT_NUMBER");
        appendRows(sellSql, QStringLiteral("销售记录"), false);

        // The sums come from the grid, so its footers must be refreshed after the last append.
        // With 120 in and 45 out the net is 75; more out than in makes it negative.
        DBGrid->RefreshFooters();
        const double in = qz::MoneyToFloat(qz::GetFooterValue(*DBGrid, m_prefix + "INTO_NUMBER"));
        const double out = qz::MoneyToFloat(qz::GetFooterValue(*DBGrid, m_prefix + "OUT_NUMBER"));
        PanelShow->setText(QStringLiteral("入出库数量合计: ") + qz::FloatToText(in - out));
        QZThread1->SetBar1Position(2);
        if (!Query->isEmpty())
            Query->first();
    } catch (...) {
        // An error from the cancel is swallowed so that StopWait() still runs and the throw below
        // passes on the first error.
        if (Query->isEditing()) {
            try {
                Query->CancelData();
            } catch (...) {
            }
        }
        QZThread1->StopWait();
        throw;
    }
    QZThread1->StopWait();
}

void TShowIntoOutItemFindForm::Button_PrintClick()
{
    TSelectPrintTableForm form;
    const QString d = QStringLiteral("D");
    reports::TemplatePrint print;
    print.fields = {{QStringLiteral("BILL_DATE"), QStringLiteral("单据日期"), d, false, true},
                    {QStringLiteral("BILL_TYPE"), QStringLiteral("单据类别"), d, false, true}};
    const std::pair<const char *, const char *> values[] = {{"INTO_NUMBER", "入库数量"}, {"INTO_PRICE", "入库单价"},
                                                            {"INTO_MONEY", "入库金额"},  {"OUT_NUMBER", "出库数量"},
                                                            {"OUT_PRICE", "出库价格"},   {"OUT_MONEY", "出库金额"}};
    for (const auto &[column, caption] : values)
        print.fields.append({m_prefix + QLatin1String(column), QString::fromUtf8(caption), d, false, true});
    print.caption = QStringLiteral("设置") + m_kind.word + QStringLiteral("入出库明细(报表模版)");
    print.templateFolder = qz::DatabasePath;
    print.printIndex = m_kind.product ? QStringLiteral("ShowIntoOutEndproductForm")
                                      : QStringLiteral("ShowIntoOutAdjunctForm");
    print.excelName = m_kind.word + QStringLiteral("入出库明细");
    print.keepDataSet = true;
    reports::SetupTemplatePrint(form, Query, print);
    // The loop indexes both arrays by position in MasterPrintFields, so that list must not outgrow
    // the ten slots.
    form.ExcelFields = reports::TExcelFieldArray(10);
    form.ExcelFooterFields = reports::TExcelFieldArray(10);
    for (int j = 0; j < form.MasterPrintFields.size(); ++j) {
        const qz::TPrintFields &f = form.MasterPrintFields.at(j);
        form.ExcelFields[j].FieldName = f.FieldName;
        form.ExcelFields[j].Caption = f.Caption;
        // For footers, FieldName carries the total itself, not a column name.
        // ENDPRODUCT_INTO_MONEY gets one, while ENDPRODUCT_INTO_PRICE and the bill columns match
        // neither text and get none.
        if (f.FieldName.contains(QLatin1String("_MONEY")) || f.FieldName.contains(QLatin1String("_NUMBER")))
            form.ExcelFooterFields[j].FieldName = qz::GetFooterValue(*DBGrid, f.FieldName);
    }
    products::RunPrintWindow(form, Query);
}

TShowIntoOutEndproductFindForm::TShowIntoOutEndproductFindForm(QWidget *owner)
    : TShowIntoOutItemFindForm(products::productStockIn(), owner)
{
}

TShowIntoOutAdjunctFindForm::TShowIntoOutAdjunctFindForm(QWidget *owner)
    : TShowIntoOutItemFindForm(products::adjunctStockIn(), owner)
{
}
