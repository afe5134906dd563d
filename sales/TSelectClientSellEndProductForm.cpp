/*
 * Manages the sales of one member: the list is loaded by the member's record id, and a shared sale
 * panel edits the current row of the same query. Member data is read from ClientQuery whenever it
 * is needed, through clientText, for labels, new rows, calculated fields and the filter. The
 * opener sets its fields after construction, so stateChanged copies rights, picker and member
 * query into the panel before the panel acts. The report adds up m_totals while its rows print,
 * and both the summary band and the export footer read them afterwards, so a run must come before
 * either.
 */
#include "sales/TSelectClientSellEndProductForm.h"

#include "records/RecordKind.h"
#include "sales/SaleRecord.h"

#include "ui_TSelectClientSellEndProductForm.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TCostPriceForm.h"
#include "products/TSelectItemEditForm.h"
#include "products/TSelectTypeForm.h"
#include "records/StatsSupport.h"
#include "records/KindWindow.h"
#include "sales/SaleDocuments.h"
#include "sales/TSelectClientSellMneyEditForm.h"
#include "sales/TSelectEndproductAdjunctForm.h"
#include "sales/SaleVerify.h"
#include "core/Guarded.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/print/PrevForm.h"

#include <QBoxLayout>
#include <cmath>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>

namespace {

const QString kEmptyPayments = QStringLiteral("没有会员购买的产品记录，不能有产品销售收款记录");
const QString &kEmptyFiles = sales::kNoSaleForDocuments;
const QString kEmptyCostPrice = QStringLiteral("没有销售纪录，不能显示成本价格");
const QString kReportTitle = QStringLiteral("会员购买产品记录报表");

// Keeps the row source inside the report, so that both live equally long. The export in
// PreviewReport reads the same rows object and therefore also depends on the report staying alive.
class SaleListReport : public platform::Report {
public:
    explicit SaleListReport(platform::DataSet *sales)
        : platform::Report(QStringLiteral("RepQuerySellItem")), rows(sales)
    {
        rowSource = &rows;
    }
    platform::DataSetRowSource rows;
};

} // namespace

TSelectClientSellEndProductForm::TSelectClientSellEndProductForm(QWidget *owner)
    : TQZAppPopForm(owner), m_ui(std::make_unique<Ui::TSelectClientSellEndProductForm>())
{
    setObjectName(QStringLiteral("SelectClientSellEndProductForm"));
    setWindowTitle(QStringLiteral("会员购买产品资料录入编辑窗口"));
    setMaximumWidth(QWIDGETSIZE_MAX);
    resize(780, 560);
    // The page only serves setupUi as a parent. HeaderPanel moves into the base form's layout, and
    // the page is hidden because it stays a child of the form and would otherwise appear over it.
    auto *page = new QWidget(this);
    m_ui->setupUi(page);
    page->hide();
    Panel3->layout()->addWidget(m_ui->HeaderPanel);
    Panel = new TSaleEditPanel(this);
    static_cast<QVBoxLayout *>(Panel1->layout())->addWidget(Panel);

    LabelIdCaption = m_ui->LabelIdCaption;
    LabelNameCaption = m_ui->LabelNameCaption;
    LabelClientID = m_ui->LabelClientID;
    LabelClientName = m_ui->LabelClientName;
    // These are shortcuts to controls that belong to the panel; they are valid only as long as
    // Panel is.
    QZDBComboEdit8 = Panel->QZDBComboEdit8;
    QZDBComboEdit9 = Panel->QZDBComboEdit9;
    QZDBComboEdit4 = Panel->QZDBComboEdit4;
    QZDBComboEdit11 = Panel->QZDBComboEdit11;
    QZDBComboEdit12 = Panel->QZDBComboEdit12;
    QZDBEdit1 = Panel->QZDBEdit1;
    QZDBEdit2 = Panel->QZDBEdit2;
    QZDBEdit3 = Panel->QZDBEdit3;
    QZDBEdit4 = Panel->QZDBEdit4;
    QZDBEdit5 = Panel->QZDBEdit5;
    QZDBEdit6 = Panel->QZDBEdit6;
    QZDBEdit7 = Panel->QZDBEdit7;
    QZDBEdit8 = Panel->QZDBEdit8;
    QZDBEdit10 = Panel->QZDBEdit10;
    QZDBEdit14 = Panel->QZDBEdit14;
    QZDBEdit15 = Panel->QZDBEdit15;
    ButtonPayment = Panel->ButtonPayment;
    ButtonFiles = Panel->ButtonFiles;
    ButtonAdjunct = Panel->ButtonAdjunct;
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_find->setVisible(false);

    const sales::SaleUpdateObjects updates = sales::MakeSaleUpdateObjects(this, UpdateSQL1, true);
    UpStatus = updates.status;
    UpMoney = updates.money;

    Query->SetTableName(sales::kSaleTable);
    Query->SetActiveControl(QStringLiteral("QZDBComboEdit8"));
    QyEndProductType = sales::AddProductTypeLookup(this, Query);
    // These four fields are not read from the sale table; calcFields below fills them for each
    // row.
    for (const char *name : {"ENDPRODUCT_COST_MONEY", "ENDPRODUCT_GAIN_MONEY"})
        Query->addField(QLatin1String(name), platform::FieldType::Float, 0, platform::FieldKind::Calculated);
    for (const char *name : {"CLIENT_ID", "CLIENT_NAME"})
        Query->addField(QLatin1String(name), platform::FieldType::String, 50, platform::FieldKind::Calculated);
    Query->events().calcFields = [this](platform::DataSet &sale) {
        // Cost is cost price times quantity, and gain is the real amount less that cost. With a
        // cost price of 30, a quantity of 4 and a real amount of 150, the cost is 120 and the gain
        // 30. A sale below cost gives a negative gain.
        const double cost = qz::MoneyToFloat(sale.fieldByName(QStringLiteral("ENDPRODUCT_COST_PRICE"))->text()) *
                            qz::MoneyToFloat(sale.fieldByName(QStringLiteral("ENDPRODUCT_SELL_NUMBER"))->text());
        sale.fieldByName(QStringLiteral("ENDPRODUCT_COST_MONEY"))->setValue(cost);
        sale.fieldByName(QStringLiteral("ENDPRODUCT_GAIN_MONEY"))
            ->setValue(qz::MoneyToFloat(sale.fieldByName(QStringLiteral("ENDPRODUCT_REAL_MONEY"))->text()) - cost);
        // The member is the same for every row, so number and name come from the member query
        // instead of a join in the list's SQL.
        sale.fieldByName(QStringLiteral("CLIENT_ID"))->setText(clientText("CLIENT_ID"));
        sale.fieldByName(QStringLiteral("CLIENT_NAME"))->setText(clientText("CLIENT_NAME"));
    };
    // Until the user rearranges them the columns stand in this order, the
    // status (with "合计:") first and the product type after the date; the
    // hidden fields follow. The user's saved order is applied over it.
    Query->events().fieldsCreated = [](platform::DataSet &sale) {
        static const char *const order[] = {
            "STATUS", "SELL_DATE", "ENDPRODUCT_TYPE_NAME", "ENDPRODUCT_NAME", "ENDPRODUCT_SELL_NUMBER",
            "ENDPRODUCT_SELL_PRICE", "ENDPRODUCT_SELL_MONEY", "ENDPRODUCT_KICKBACK_PER", "ENDPRODUCT_KICKBACK_MONEY",
            "ENDPRODUCT_REAL_MONEY", "ENDPRODUCT_PAY_MONEY", "ENDPRODUCT_OWE_MONEY", "ENDPRODUCT_INTEGRAL",
            "ENDPRODUCT_SERIAL_ID", "SELL_ID", "SELL_EMPLOYEE_NAME", "NOTE", "VERIFY_NAME", "VERIFY_DATE",
            "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"};
        // The position advances only when a field is found, so a missing one leaves no gap:
        // without ENDPRODUCT_TYPE_NAME, ENDPRODUCT_NAME takes index 2 instead of 3.
        int position = 0;
        for (const char *name : order)
            if (platform::Field *f = sale.findField(QLatin1String(name)))
                f->setIndex(position++);
    };
    // Ties a new sale to the member. The list is filtered on this column, so a row saved without
    // it would not be found again when the list is reloaded.
    Query->events().afterInsert = [this](platform::DataSet &sale) {
        sale.fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->setText(clientText("CLIENT_RECORD_ID"));
    };
    TSaleEditPanel::InstallDeleteCascade(Query);
    Panel->Attach(Query, DS, sales::SaleMoneyRules::PriceRule::PriceFocusOrAmountUnfocused);
    Panel->FullSql = UpdateSQL1;
    Panel->MoneySql = UpMoney;
    Panel->FilesNeedEditRight = true;
    Panel->AdjunctPrintLink = QStringLiteral("M,SelectClientSellEndProductForm.Query");
    // Read at the time of the call, not now: ClientQuery is still null while the constructor runs.
    Panel->MemberText = [this](const char *column) { return clientText(column); };

    DS->Button_Check = button_Ok;
    DS->OnStateChange = [this](TQZDataSource &) { stateChanged(); };

    m_fields = sales::SaleKind().fields();
    // The member number and name, hidden, under the captions of the moment.
    const std::pair<const char *, QString> members[] = {{"CLIENT_ID", qz::ClientIdCaption},
                                                        {"CLIENT_NAME", qz::ClientNameCaption}};
    for (const auto &[field, caption] : members) {
        qz::TFieldsData member = records::FieldOf({.field = field, .hidden = true});
        member.DisplayName = caption;
        *m_fields << member;
    }

    records::ColourRows(
        DBGrid, this, [this](int row) { return sales::SaleRowColour(*Query, row, QColor(208, 255, 220)); },
        {.keepText = true});
}

// Stands in this file because deleting m_ui needs the complete Ui class, which the header only
// forward-declares.
TSelectClientSellEndProductForm::~TSelectClientSellEndProductForm() = default;

// Returns the text of a column of the current member row, or an empty string when the member query
// is unset, destroyed, closed or empty, or lacks the column. Callers can therefore use it at any
// time, but an empty result does not tell them which case applied.
QString TSelectClientSellEndProductForm::clientText(const char *field) const
{
    if (!ClientQuery || !ClientQuery->isActive() || ClientQuery->isEmpty())
        return {};
    platform::Field *f = ClientQuery->findField(QLatin1String(field));
    return f ? f->text() : QString();
}

bool TSelectClientSellEndProductForm::editing() const { return Query->isActive() && Query->isEditing(); }

void TSelectClientSellEndProductForm::FormCreate()
{
    // The base class goes first. The field list is finished, including the Required flag below,
    // before SetListColumns takes it to set up the query and the grid.
    TQZAppPopForm::FormCreate();
    Query->SetSqlType(qz::CurrentSqlType);
    Query->SetActiveStatus(true);
    Query->SetStatusEditValue(sales::kUnverified);
    // With the catalogue check an empty name is asked for as a missing
    // value, not reported as a product the catalogue lacks.
    if (qz::UseProductStock)
        for (qz::TFieldsData &d : *m_fields)
            if (d.FieldName == QLatin1String("ENDPRODUCT_NAME"))
                d.Required = true;
    Query->SetCheckData(sales::SaleWindowChecks());
    records::SetListColumns(Query, DBGrid, m_fields, QStringLiteral("SelectClientSellEndProductForm"),
                            QStringLiteral("SYS_SHOW_CLIENT_ENDPRODUCT_TABLE"));
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TSelectClientSellEndProductForm::FormShow()
{
    TQZAppPopForm::FormShow();
    button_Ok->setEnabled(Rights.Verify);
    Query->SetInsertData(sales::SaleInserts());
    Query->SetEditData(sales::SaleEdits());
    LabelIdCaption->setText(qz::ClientIdCaption);
    LabelNameCaption->setText(qz::ClientNameCaption);
    if (!qz::SaleWithAdjuncts)
        ButtonAdjunct->setVisible(false); // the row layout closes up
    // A hidden add button marks the window as opened without adding, and verify and print
    // disappear with it. Qt reports isVisible() as false for a child of a hidden window, so this
    // test counts on the window already being shown.
    if (!button_add->isVisible()) {
        button_Ok->setVisible(false);
        Button_Print->setVisible(false);
    }
    stateChanged();
}

// The opener calls this before running the dialog, so it starts with Create() and does not rely on
// FormShow. It can be repeated after ClientQuery has moved to another member; labels and rows then
// follow the new position.
void TSelectClientSellEndProductForm::LoadClientPurchases()
{
    Create();
    LabelClientID->setText(clientText("CLIENT_ID"));
    LabelClientName->setText(clientText("CLIENT_NAME"));
    // Opened once and kept open over later loads. It comes before the sales are opened, because
    // their product type is looked up in it.
    if (!QyEndProductType->isActive())
        QyEndProductType->open();
    // The old result is closed before the text changes, and the parameter is set after the text
    // that names it. Sales of the same date are ordered by SELL_RECORD_ID, which keeps their order
    // steady between loads.
    Query->CloseData();
    Query->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_BUY_TABLE WHERE CLIENT_RECORD_ID = :CLIENT_RECORD_ID"
                                 " ORDER BY SELL_DATE,SELL_RECORD_ID"));
    Query->setParam(QStringLiteral("CLIENT_RECORD_ID"), clientText("CLIENT_RECORD_ID"));
    Query->OpenData();
    stateChanged();
}

// Hands the panel the values the opener may have set or changed since construction. The accessory
// lines get the same rights as the sale itself. The panel's own stateChanged runs last, so that it
// works with the new values.
void TSelectClientSellEndProductForm::stateChanged()
{
    Panel->Rights = Rights;
    Panel->AdjunctRights = Rights;
    Panel->EmployeePicker = EmployeePicker;
    Panel->PaymentClientQuery = ClientQuery;
    Panel->stateChanged();
}

void TSelectClientSellEndProductForm::button_addClick() { TSaleEditPanel::AppendSale(Query); }

void TSelectClientSellEndProductForm::button_editClick()
{
    Query->SetEditData(sales::SaleEdits());
    TQZAppPopForm::button_editClick();
}

// The sale row and the rows that hang on it go together: when the delete
// of the sale fails, its accessory lines and document rows stay.
void TSelectClientSellEndProductForm::button_deleteClick() { TSaleEditPanel::DeleteSale(Query); }

void TSelectClientSellEndProductForm::button_OkClick()
{
    if (Rights.Verify)
        sales::VerifySale(Query, UpStatus, UpdateSQL1, clientText("CLIENT_RECORD_ID"), ClientQuery);
}

// This and the three handlers after it refresh the panel's rights, picker and member query first,
// since the opener's fields can change without any state change of the data source.
void TSelectClientSellEndProductForm::ButtonPaymentClick()
{
    stateChanged();
    Panel->ButtonPaymentClick();
}
void TSelectClientSellEndProductForm::ButtonFilesClick()
{
    stateChanged();
    Panel->ButtonFilesClick();
}
void TSelectClientSellEndProductForm::ButtonAdjunctClick()
{
    stateChanged();
    Panel->ButtonAdjunctClick();
}
void TSelectClientSellEndProductForm::QZDBComboEdit11ButtonClick()
{
    stateChanged();
    Panel->QZDBComboEdit11ButtonClick();
}
// ---- report --------------------------------------------------------------------

std::unique_ptr<platform::Report> TSelectClientSellEndProductForm::BuildReport()
{
    // The report reads the form's live query and its callbacks write into m_totals, so it must not
    // be run after the form is gone.
    auto report = std::make_unique<SaleListReport>(Query);
    using platform::BandKind;
    using platform::SysTextKind;
    report->title = kReportTitle;
    report->page.paper = platform::PaperKind::A4;
    report->page.orientation = platform::PageOrientation::Landscape;
    report->font = shell::songFont(9);

    // Millimetres on the 277 mm wide content of a landscape A4 page; `total`
    // is the index of the report total the cell adds to (-1: none).
    struct Column {
        const char *field;
        const char *caption;
        double left, width;
        int total;
    };
    // The columns adjoin: each left is the previous left plus width (12 + 22 = 34), and the last
    // ends at 254 + 23 = 277. A changed width means moving every column after it. The empty field
    // name marks the row number column. Totals 0 to 5 have a column here; 6 and 7, cost and gain,
    // do not.
    const Column columns[] = {{"", "序号", 0, 12, -1},
                              {"SELL_DATE", "销售日期", 12, 22, -1},
                              {"SELL_EMPLOYEE_NAME", "销售人员", 34, 20, -1},
                              {"SELL_ID", "单据编号", 54, 24, -1},
                              {"ENDPRODUCT_NAME", "产品名称", 78, 45, -1},
                              {"ENDPRODUCT_SELL_PRICE", "销售价格", 123, 20, -1},
                              {"ENDPRODUCT_SELL_NUMBER", "产品数量", 143, 20, 0},
                              {"ENDPRODUCT_SELL_MONEY", "产品金额", 163, 23, 1},
                              {"ENDPRODUCT_KICKBACK_MONEY", "优惠金额", 186, 22, 2},
                              {"ENDPRODUCT_REAL_MONEY", "实售金额", 208, 23, 3},
                              {"ENDPRODUCT_PAY_MONEY", "已付金额", 231, 23, 4},
                              {"ENDPRODUCT_OWE_MONEY", "未付金额", 254, 23, 5}};

    // The 32 mm hold the title, the company, the member line and, from 25 to 32, the captions. The
    // row height below subtracts the same 32, so the two must change together.
    platform::ReportBand *header = report->addBand(BandKind::PageHeader, 32);
    auto *title = header->addSysText(SysTextKind::ReportTitle, QRectF(0, 0, 277, 9));
    title->alignment = Qt::AlignCenter;
    title->font = shell::songFont(14);
    auto *company = header->addLabel(qz::CurrentCompanyName, QRectF(0, 10, 277, 7));
    company->alignment = Qt::AlignCenter;
    header->addLabel(QStringLiteral("会员编号:") + LabelClientID->text() + QStringLiteral("  ") +
                         QStringLiteral("会员名称:") + LabelClientName->text(),
                     QRectF(0, 18, 277, 6));
    // Text is inset by 1 mm on both sides: the date column, 22 wide from 12, prints from 13 with a
    // width of 20.
    for (const Column &c : columns)
        header->addLabel(QString::fromUtf8(c.caption), QRectF(c.left + 1, 25, c.width - 2, 7));
    header->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 25, 277, 7));

    // 22 rows share the page below the header and above the footer.
    const auto &page = report->page;
    // Rounded down to a hundredth of a millimetre, so that 22 rows never need more than the space
    // left. With 10 mm margins on a 210 mm high page, 150 / 22 = 6.818 becomes 6.81, and 22 rows
    // take 149.82 mm. The 8 is the height of the footer band.
    const double rowHeight = std::floor((page.pageHeight() - page.topMargin - page.bottomMargin - 32 - 8) / 22 * 100) / 100;
    platform::ReportBand *detail = report->addBand(BandKind::Detail, rowHeight);
    for (const Column &c : columns) {
        const QRectF r(c.left + 1, 0, c.width - 2, rowHeight);
        if (!*c.field) {
            detail->addSysText(SysTextKind::DetailNumber, r);
            continue;
        }
        platform::ReportDataText *cell = detail->addDataText(QString::fromLatin1(c.field), r);
        if (c.total < 0)
            continue;
        // Copied for the callback, because the columns array is gone once BuildReport returns. The
        // rows pointer captured below is a member of the report and lives with it.
        const int index = c.total;
        cell->onPrint = [this, index, rows = &report->rows](platform::ReportItem &, QString &text) {
            // Filler rows print after the data has ended; they must not add to the totals.
            if (rows->eof())
                return;
            m_totals[index] += qz::MoneyToFloat(text);
            // Cost and gain have no printed column, so they are added along with the unpaid
            // amount, the last totalled cell. Tying them to a single cell counts them once per
            // row; without the condition each sale would count six times.
            if (index == 5) {
                m_totals[6] += qz::MoneyToFloat(Query->fieldByName(QStringLiteral("ENDPRODUCT_COST_MONEY"))->text());
                m_totals[7] += qz::MoneyToFloat(Query->fieldByName(QStringLiteral("ENDPRODUCT_GAIN_MONEY"))->text());
            }
        };
    }
    // The line lies inside the band, 0.1 mm above its lower edge, so it adds nothing to the row
    // height.
    detail->addShape(platform::ShapeKind::HorizontalLine, QRectF(0, rowHeight - 0.1, 277, 0.1));

    // The filler rows of the last page leave one row free for the summary.
    report->IsSummany = true;
    platform::ReportBand *summary = report->addBand(BandKind::Summary, rowHeight);
    summary->addLabel(QStringLiteral("合计："), QRectF(124, 0, 18, rowHeight));
    // The labels are created empty and get their text when they print, after the detail rows have
    // filled the totals. Each one reuses the position of its column, so sums stand under their
    // figures. The quantity, index 0, is formatted with a different flag from the money amounts.
    for (const Column &c : columns) {
        if (c.total < 0)
            continue;
        auto *label = summary->addLabel(QString(), QRectF(c.left + 1, 0, c.width - 2, rowHeight));
        const int index = c.total;
        label->onPrint = [this, index](platform::ReportItem &, QString &text) {
            text = qz::FormatMoney(10, index != 0, m_totals[index]);
        };
    }

    platform::ReportBand *footer = report->addBand(BandKind::PageFooter, 8);
    footer->addLabel(QStringLiteral("共"), QRectF(0, 1, 6, 6));
    auto *count = footer->addLabel(QString(), QRectF(6, 1, 12, 6));
    // PreviewReport finds the label by this name to enter the number of pages, which is not known
    // until the report has been run.
    count->name = QStringLiteral("PageCount");
    footer->addLabel(QStringLiteral("页"), QRectF(18, 1, 6, 6));
    footer->addLabel(QStringLiteral("第"), QRectF(26, 1, 6, 6));
    footer->addSysText(SysTextKind::PageNumber, QRectF(32, 1, 12, 6));
    footer->addLabel(QStringLiteral("页"), QRectF(44, 1, 6, 6));
    auto *date = footer->addLabel(QStringLiteral("打印日期:") + qz::ServerDate, QRectF(177, 1, 100, 6));
    date->alignment = Qt::AlignRight | Qt::AlignVCenter;

    // The report can run more than once, so each run starts from zero. Without this, sales of 100
    // and 250 would total 350 the first time and 700 the second.
    report->beforePrint = [this](platform::Report &, bool &) {
        for (double &t : m_totals)
            t = 0;
    };
    // Must match the 22 in the row height calculation; a larger number would not fit between
    // header and footer.
    report->onStartPage = [](platform::Report &r) { r.SetPageRowCount(22); };
    return report;
}

int TSelectClientSellEndProductForm::PreviewReport()
{
    std::unique_ptr<platform::Report> report = BuildReport();
    // The first run only counts the pages. The count goes into the footer label, the prepared
    // pages are dropped, and the preview then works on the report with the right number in it.
    const int pages = report->prepare();
    // The cast is unchecked: the item called PageCount has to remain a label.
    if (auto *count = static_cast<platform::ReportLabel *>(
            report->band(platform::BandKind::PageFooter)->item(QStringLiteral("PageCount"))))
        count->caption = QString::number(pages);
    report->clearPrepared();
    platform::Report *raw = report.get();
    auto *form = new TPrevForm(this);
    // The form deletes itself when closed, and the report goes with it: destroyed is emitted from
    // the QObject destructor, after the preview form's own members are gone, so none of them
    // outlives the report it uses. From here on raw is only borrowed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &QObject::destroyed, [r = report.release()] { delete r; });
    form->Button_Excel->setVisible(true);
    // Cost price, cost amount and gain reach the export only with the currency right. The printed
    // page does not show them in either case.
    const bool money = Rights.Currency;
    reports::TExcelFieldArray fields;
    auto add = [&fields](const char *field, const char *caption) {
        fields.push_back({QString::fromLatin1(field), {}, QString::fromUtf8(caption)});
    };
    add("STATUS", "状态");
    add("SELL_DATE", "销售日期");
    add("ENDPRODUCT_TYPE_NAME", "产品类别");
    add("ENDPRODUCT_NAME", "产品名称");
    if (money)
        add("ENDPRODUCT_COST_PRICE", "成本价格");
    add("ENDPRODUCT_SELL_PRICE", "销售价格");
    add("ENDPRODUCT_SELL_NUMBER", "产品数量");
    add("ENDPRODUCT_SELL_MONEY", "产品金额");
    add("ENDPRODUCT_KICKBACK_PER", "优惠扣率");
    add("ENDPRODUCT_KICKBACK_MONEY", "优惠金额");
    add("ENDPRODUCT_REAL_MONEY", "实售金额");
    add("ENDPRODUCT_PAY_MONEY", "已付金额");
    add("ENDPRODUCT_OWE_MONEY", "未付金额");
    if (money) {
        add("ENDPRODUCT_COST_MONEY", "成本金额");
        add("ENDPRODUCT_GAIN_MONEY", "销售利润");
    }
    add("ENDPRODUCT_SERIAL_ID", "产品序号");
    add("SELL_ID", "单据编号");
    add("SELL_EMPLOYEE_NAME", "销售人员");
    add("NOTE", "备注");
    add("VERIFY_NAME", "审核人员");
    add("VERIFY_DATE", "审核日期");
    add("CREATE_NAME", "建档人员");
    add("CREATE_DATE", "建档日期");
    add("EDIT_NAME", "修改人员");
    add("EDIT_DATE", "修改日期");
    form->ExcelFields = fields;
    // The cast relies on BuildReport creating a SaleListReport. The export walks the same row
    // source as the printed report.
    form->QZExcel->DataSet = &static_cast<SaleListReport *>(raw)->rows;
    form->QZExcel->ReportName = raw->title;
    form->PrepareReport(raw, 20, 20);
    form->bindReport(raw);
    // The totals row: "合计：" under the price, each total under its column.
    reports::TExcelFieldArray footer;
    // The index -2 stands for the caption instead of a total; the other numbers are positions in
    // m_totals.
    const std::pair<const char *, int> totalOf[] = {
        {"ENDPRODUCT_SELL_PRICE", -2},  {"ENDPRODUCT_SELL_NUMBER", 0}, {"ENDPRODUCT_SELL_MONEY", 1},
        {"ENDPRODUCT_KICKBACK_MONEY", 2}, {"ENDPRODUCT_REAL_MONEY", 3}, {"ENDPRODUCT_PAY_MONEY", 4},
        {"ENDPRODUCT_OWE_MONEY", 5},    {"ENDPRODUCT_COST_MONEY", 6}, {"ENDPRODUCT_GAIN_MONEY", 7}};
    // Adds one footer cell for each exported field, empty where there is no total, so the footer
    // lines up with the columns. Matching by name is needed because the cost columns are optional:
    // the sell price is the sixth field with the currency right and the fifth without it.
    for (const auto &f : fields) {
        QString text;
        for (const auto &[name, index] : totalOf)
            if (f.FieldName == QLatin1String(name))
                text = index == -2 ? QStringLiteral("合计：") : qz::FormatMoney(10, false, m_totals[index]);
        footer.push_back({text, {}, {}});
    }
    form->ExcelFooterFields = footer;
    // Nothing after this may use form or raw, as closing the preview deletes both; the page count
    // was saved earlier for the return value.
    form->ShowModally();
    return pages;
}

void TSelectClientSellEndProductForm::Button_PrintClick()
{
    // With no open list or no sales there is nothing to print, and no preview opens.
    if (!Query->isActive() || Query->isEmpty())
        return;
    PreviewReport();
}
