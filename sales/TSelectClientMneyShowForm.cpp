#include "sales/TSelectClientMneyShowForm.h"

#include "ui_TSelectClientMneyShowForm.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/RegistryValues.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "records/StatsSupport.h"
#include "sales/SalePayments.h"
#include "sales/SaleRecord.h"
#include "sales/TShowClientEndproductNameForm.h"
#include "core/Guarded.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/print/PrevForm.h"

#include <QBoxLayout>
#include <cmath>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kReportTitle = QStringLiteral("产品销售收款记录");

class PaymentReport : public platform::Report {
public:
    explicit PaymentReport(platform::DataSet *payments) : platform::Report(QStringLiteral("RepPay")), rows(payments)
    {
        rowSource = &rows;
    }
    platform::DataSetRowSource rows;
};

} // namespace

TSelectClientMneyShowForm::TSelectClientMneyShowForm(QWidget *owner)
    : TQZAppPopForm(owner), m_ui(std::make_unique<Ui::TSelectClientMneyShowForm>())
{
    setObjectName(QStringLiteral("SelectClientMneyShowForm"));
    setWindowTitle(QStringLiteral("产品销售收款资料显示窗口"));
    setMaximumWidth(QWIDGETSIZE_MAX);
    resize(720, 500);
    auto *page = new QWidget(this);
    m_ui->setupUi(page);
    page->hide();
    Panel3->layout()->addWidget(m_ui->HeaderPanel);
    auto *panel1 = static_cast<QVBoxLayout *>(Panel1->layout());
    panel1->addWidget(m_ui->EditPanel);
    panel1->addWidget(m_ui->LinkPanel);
    LabelClientID = m_ui->LabelClientID;
    LabelClientName = m_ui->LabelClientName;
    QZDBComboEdit1 = m_ui->QZDBComboEdit1;
    QZDBComboEdit2 = m_ui->QZDBComboEdit2;
    QZDBComboEdit3 = m_ui->QZDBComboEdit3;
    QZDBComboEdit4 = m_ui->QZDBComboEdit4;
    QZDBEdit1 = m_ui->QZDBEdit1;
    QZDBEdit2 = m_ui->QZDBEdit2;
    QZDBEdit3 = m_ui->QZDBEdit3;
    ButtonSale = m_ui->ButtonSale;
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_add->setVisible(false);
    button_find->setVisible(false);

    UpStatus = new platform::UpdateSql(this);
    UpStatus->setObjectName(QStringLiteral("UpStatus"));
    sales::SetupPaymentFullSql(UpdateSQL1, true);
    sales::SetupPaymentStatusSql(UpStatus);
    Query->SetTableName(sales::kPayTable);
    Query->SetActiveControl(QStringLiteral("QZDBComboEdit1"));

    const std::pair<QWidget *, const char *> binds[] = {
        {QZDBComboEdit1, "PAY_MONEY_DATE"}, {QZDBEdit1, "PAY_MONEY_NUMBER"}, {QZDBComboEdit2, "PAY_MODEL"},
        {QZDBComboEdit3, "PAY_MONEY_NAME"}, {QZDBEdit2, "PAY_MONEY_ID"},     {QZDBComboEdit4, "PAY_EMPLOYEE_NAME"},
        {QZDBEdit3, "NOTE"}};
    for (const auto &[w, field] : binds) {
        if (auto *e = qobject_cast<qz::TQZDBEdit *>(w)) {
            e->setDataSource(DS);
            e->setDataField(QLatin1String(field));
        } else if (auto *c = qobject_cast<qz::TQZDBComboEdit *>(w)) {
            c->setDataSource(DS);
            c->setDataField(QLatin1String(field));
        }
    }
    QZDBEdit1->setEditType(qz::etFloat);
    QZDBComboEdit3->setReadOnly(true);
    QZDBComboEdit4->setReadOnly(true);

    auto onButton = [this](qz::TQZDBComboEdit *edit, void (TSelectClientMneyShowForm::*handler)()) {
        connect(edit, &qz::TQZDBComboEdit::buttonClicked, this,
                [this, handler] { qz::guarded(this, [&] { (this->*handler)(); }); });
    };
    onButton(QZDBComboEdit1, &TSelectClientMneyShowForm::QZDBComboEdit1ButtonClick);
    onButton(QZDBComboEdit2, &TSelectClientMneyShowForm::QZDBComboEdit2ButtonClick);
    onButton(QZDBComboEdit3, &TSelectClientMneyShowForm::QZDBComboEdit3ButtonClick);
    onButton(QZDBComboEdit4, &TSelectClientMneyShowForm::QZDBComboEdit4ButtonClick);
    QZDBComboEdit1->OnSelect = [this](bool &keep) { QZDBComboEdit1Select(keep); };
    // Enter in an empty method or account name opens its pick list.
    QZDBComboEdit2->OnSelect = [this](bool &keep) {
        if (editing() && QZDBComboEdit2->text().trimmed().isEmpty())
            keep = !pickListValue(QStringLiteral("PAY_MODEL"), QStringLiteral("付款方式"),
                                  QStringLiteral("QZ_PAY_MODEL_TABLE"));
    };
    QZDBComboEdit3->OnSelect = [this](bool &keep) {
        if (editing() && QZDBComboEdit3->text().trimmed().isEmpty())
            keep = !pickListValue(QStringLiteral("PAY_MONEY_NAME"), QStringLiteral("帐款名称"),
                                  QStringLiteral("QZ_PAY_MONEY_NAME_TABLE"));
    };
    connect(ButtonSale, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { ButtonSaleClick(); }); });

    DS->Button_Check = button_Ok;
    DS->OnStateChange = [this](TQZDataSource &) { stateChanged(); };

    m_fields = sales::PaymentFields();
    records::MarkRowsWithStatus(DBGrid, Query, sales::kUnverified, this);
}

TSelectClientMneyShowForm::~TSelectClientMneyShowForm() = default;

bool TSelectClientMneyShowForm::editing() const { return Query->isActive() && Query->isEditing(); }

void TSelectClientMneyShowForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    Query->SetSqlType(qz::CurrentSqlType);
    Query->SetActiveStatus(true);
    Query->SetStatusEditValue(sales::kUnverified);
    Query->SetFieldsData(m_fields);
    Query->SetCheckData(sales::PaymentChecks());
    DBGrid->SetGridFieldsData(m_fields);
    DBGrid->LayoutFormName = QStringLiteral("SelectClientMneyShowForm");
    DBGrid->LayoutTableName = QStringLiteral("SYS_SHOW_CLIENT_GIFT_TABLE");
    DBGrid->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid->LayoutUserId = qz::CurrentUserId;
    DBGrid->LayoutKeepsOrder = true;
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TSelectClientMneyShowForm::FormShow()
{
    TQZAppPopForm::FormShow();
    button_add->setVisible(false);
    button_Ok->setEnabled(Rights.Verify);
    Query->SetInsertData(sales::PaymentInserts());
    Query->SetEditData(sales::PaymentEdits());
    LoadMemberPayments();
}

void TSelectClientMneyShowForm::LoadMemberPayments()
{
    Create();
    LabelClientID->setText(ClientID);
    LabelClientName->setText(ClientName);
    Query->CloseData();
    Query->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_PAY_MONEY_TABLE WHERE CLIENT_RECORD_ID = :CLIENT_RECORD_ID"
                                 " ORDER BY PAY_MONEY_DATE,PAY_MONEY_ID"));
    Query->setParam(QStringLiteral("CLIENT_RECORD_ID"), ClientRecordID);
    Query->OpenData();
    stateChanged();
}

void TSelectClientMneyShowForm::stateChanged()
{
    button_Ok->setEnabled(Rights.Verify && Query->isActive() && !Query->isEditing());
    ButtonSale->setEnabled(Query->isActive() && !Query->isEditing());
}

// The sale of the current payment, on a card that cannot add (no rights).
void TSelectClientMneyShowForm::ButtonSaleClick()
{
    if (!Query->isActive() || Query->isEmpty() || Query->isEditing())
        return;
    ButtonSale->setEnabled(false);
    struct Enable {
        QPushButton *button;
        ~Enable() { button->setEnabled(true); }
    } enable{ButtonSale};
    sales::ShowSaleCard(this, ClientID, ClientName, Query->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text(),
                        EmployeePicker, TUserRights{});
}

void TSelectClientMneyShowForm::button_editClick()
{
    Query->setUpdateObject(UpdateSQL1);
    Query->SetEditData(sales::PaymentEdits());
    TQZAppPopForm::button_editClick();
}

void TSelectClientMneyShowForm::button_deleteClick()
{
    Query->setUpdateObject(UpdateSQL1);
    TQZAppPopForm::button_deleteClick();
}

void TSelectClientMneyShowForm::button_OkClick()
{
    if (!Rights.Verify || !Query->isActive() || Query->isEmpty() || Query->isEditing())
        return;
    sales::VerifyPayment(Query, UpStatus, UpdateSQL1, sales::StatusPreselect::None, nullptr, ClientQuery);
}

// ---- entry helpers -------------------------------------------------------------

void TSelectClientMneyShowForm::QZDBComboEdit1ButtonClick()
{
    if (!editing())
        return;
    const QString date = qz::PickDate(QZDBComboEdit1->text(), qz::ServerDate);
    if (!date.isEmpty())
        Query->fieldByName(QStringLiteral("PAY_MONEY_DATE"))->setText(date);
    QZDBEdit1->setFocus();
}

void TSelectClientMneyShowForm::QZDBComboEdit1Select(bool &keepFocus)
{
    if (!editing() || qz::CheckDateText(QZDBComboEdit1->text(), QStringLiteral("错误的日期格式")))
        return;
    const QString date = qz::PickDate(QZDBComboEdit1->text(), qz::ServerDate);
    if (date.isEmpty()) {
        keepFocus = true;
        return;
    }
    Query->fieldByName(QStringLiteral("PAY_MONEY_DATE"))->setText(date);
    keepFocus = false;
}

bool TSelectClientMneyShowForm::pickListValue(const QString &column, const QString &caption, const QString &table)
{
    return sales::PickPaymentListValue(Query, [this] { return editing(); }, column, caption, table);
}

void TSelectClientMneyShowForm::QZDBComboEdit2ButtonClick()
{
    if (pickListValue(QStringLiteral("PAY_MODEL"), QStringLiteral("付款方式"), QStringLiteral("QZ_PAY_MODEL_TABLE")))
        QZDBComboEdit3->setFocus();
}

void TSelectClientMneyShowForm::QZDBComboEdit3ButtonClick()
{
    if (pickListValue(QStringLiteral("PAY_MONEY_NAME"), QStringLiteral("帐款名称"),
                      QStringLiteral("QZ_PAY_MONEY_NAME_TABLE")))
        QZDBEdit2->setFocus();
}

void TSelectClientMneyShowForm::QZDBComboEdit4ButtonClick()
{
    if (sales::PickPaymentCollector(Query, [this] { return editing(); }, EmployeePicker))
        QZDBEdit3->setFocus();
}

// ---- receipt -------------------------------------------------------------------

std::unique_ptr<platform::Report> TSelectClientMneyShowForm::BuildReport()
{
    auto report = std::make_unique<PaymentReport>(Query);
    using platform::BandKind;
    using platform::SysTextKind;
    report->title = kReportTitle;
    // The paper kept under "RepPay": 2 custom 210 x 140 mm, 1 A5 landscape,
    // anything else A4 portrait.
    const int paper = qz::ReadRegInteger(QStringLiteral("RepPay")).toInt();
    int rowsPerPage = 36;
    if (paper == 2) {
        report->page.paper = platform::PaperKind::Custom;
        report->page.customWidth = 210;
        report->page.customLength = 140;
        report->page.orientation = platform::PageOrientation::Portrait;
        rowsPerPage = 12;
    } else if (paper == 1) {
        report->page.paper = platform::PaperKind::A5;
        report->page.orientation = platform::PageOrientation::Landscape;
        rowsPerPage = 13;
    } else {
        report->page.paper = platform::PaperKind::A4;
        report->page.orientation = platform::PageOrientation::Portrait;
    }
    report->font = shell::songFont(10);

    struct Column {
        const char *field;
        const char *caption;
        double left, width;
    };
    const Column columns[] = {{"", "", 0, 12},
                              {"PAY_MONEY_DATE", "付款日期", 12, 26},
                              {"PAY_MONEY_NAME", "帐款名称", 38, 50},
                              {"PAY_MONEY_ID", "票据编号", 88, 36},
                              {"PAY_EMPLOYEE_NAME", "收款人员", 124, 30},
                              {"PAY_MONEY_NUMBER", "付款金额", 154, 36}};

    platform::ReportBand *header = report->addBand(BandKind::PageHeader, 30);
    auto *company = header->addLabel(qz::CurrentCompanyName, QRectF(0, 0, 190, 7));
    company->alignment = Qt::AlignCenter;
    auto *title = header->addSysText(SysTextKind::ReportTitle, QRectF(0, 8, 190, 8));
    title->alignment = Qt::AlignCenter;
    title->font = shell::songFont(14);
    header->addLabel(QStringLiteral("会员编号:") + ClientID + QStringLiteral("  ") + QStringLiteral("会员名称:") +
                         ClientName,
                     QRectF(0, 17, 190, 6));
    for (const Column &c : columns)
        header->addLabel(QString::fromUtf8(c.caption), QRectF(c.left + 1, 23, c.width - 2, 7));
    header->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 23, 190, 7));

    // The rows share the page below the header and above the footer, so
    // that a page holds exactly its number of rows.
    const auto &page = report->page;
    const double rowHeight =
        std::floor((page.pageHeight() - page.topMargin - page.bottomMargin - 30 - 8) / rowsPerPage * 100) / 100;
    platform::ReportBand *detail = report->addBand(BandKind::Detail, rowHeight);
    for (const Column &c : columns) {
        const QRectF r(c.left + 1, 0, c.width - 2, rowHeight);
        if (!*c.field) {
            detail->addSysText(SysTextKind::DetailNumber, r);
            continue;
        }
        platform::ReportDataText *cell = detail->addDataText(QString::fromLatin1(c.field), r);
        if (QLatin1String(c.field) == QLatin1String("PAY_MONEY_NUMBER")) {
            cell->alignment = Qt::AlignRight | Qt::AlignVCenter;
            cell->onPrint = [this, rows = &report->rows](platform::ReportItem &, QString &text) {
                if (!rows->eof())
                    m_total += qz::MoneyToFloat(text);
            };
        }
    }

    // The last page keeps one row free for the summary.
    report->IsSummany = true;
    platform::ReportBand *summary = report->addBand(BandKind::Summary, rowHeight);
    summary->addLabel(QStringLiteral("合计："), QRectF(125, 0, 28, rowHeight));
    auto *total = summary->addLabel(QString(), QRectF(155, 0, 34, rowHeight));
    total->alignment = Qt::AlignRight | Qt::AlignVCenter;
    total->onPrint = [this](platform::ReportItem &, QString &text) { text = qz::FormatMoney(10, false, m_total); };

    platform::ReportBand *footer = report->addBand(BandKind::PageFooter, 8);
    footer->addLabel(QStringLiteral("共"), QRectF(0, 1, 6, 6));
    auto *count = footer->addLabel(QString(), QRectF(6, 1, 12, 6));
    count->name = QStringLiteral("PageCount");
    footer->addLabel(QStringLiteral("页"), QRectF(18, 1, 6, 6));
    footer->addLabel(QStringLiteral("第"), QRectF(26, 1, 6, 6));
    footer->addSysText(SysTextKind::PageNumber, QRectF(32, 1, 12, 6));
    footer->addLabel(QStringLiteral("页"), QRectF(44, 1, 6, 6));
    auto *date = footer->addSysText(SysTextKind::Date, QRectF(110, 1, 80, 6), QStringLiteral("打印日期:"));
    date->alignment = Qt::AlignRight | Qt::AlignVCenter;

    report->beforePrint = [this](platform::Report &, bool &) { m_total = 0; };
    report->onStartPage = [rowsPerPage](platform::Report &r) { r.SetPageRowCount(rowsPerPage); };
    return report;
}

int TSelectClientMneyShowForm::PreviewReport()
{
    std::unique_ptr<platform::Report> report = BuildReport();
    const int pages = report->prepare();
    if (auto *count = static_cast<platform::ReportLabel *>(
            report->band(platform::BandKind::PageFooter)->item(QStringLiteral("PageCount"))))
        count->caption = QString::number(pages);
    report->clearPrepared();
    platform::Report *raw = report.get();
    auto *form = new TPrevForm(this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &QObject::destroyed, [r = report.release()] { delete r; });
    form->PaperChoice = true;
    form->PaperKey = QStringLiteral("RepPay");
    form->PaperOptions = QStringLiteral("A4;A5横向打印;自定义:210 ×140");
    form->PaperIndex = qz::ReadRegInteger(QStringLiteral("RepPay")).toInt();
    form->Button_Excel->setVisible(true);
    reports::TExcelFieldArray fields;
    const std::pair<const char *, const char *> columns[] = {
        {"STATUS", "状态"},           {"PAY_MONEY_DATE", "付款日期"},   {"PAY_MONEY_NAME", "帐款名称"},
        {"PAY_MONEY_ID", "票据编号"},  {"PAY_MONEY_NUMBER", "付款金额"}, {"", ""},
        {"PAY_EMPLOYEE_NAME", "收款人员"}, {"NOTE", "备注"},            {"VERIFY_NAME", "审核人员"},
        {"VERIFY_DATE", "审核日期"},   {"CREATE_NAME", "建档人员"},     {"CREATE_DATE", "建档日期"},
        {"EDIT_NAME", "修改人员"},     {"EDIT_DATE", "修改日期"}};
    for (const auto &[field, caption] : columns)
        fields.push_back({QString::fromLatin1(field), {}, QString::fromUtf8(caption)});
    form->ExcelFields = fields;
    form->QZExcel->DataSet = &static_cast<PaymentReport *>(raw)->rows;
    form->QZExcel->ReportName = raw->title;
    form->bindReport(raw);
    form->ExcelFooterFields = {{QString(), {}, {}},
                               {QString(), {}, {}},
                               {QString(), {}, {}},
                               {QStringLiteral("合计："), {}, {}},
                               {qz::FormatMoney(10, false, m_total), {}, {}}};
    form->show();
    return pages;
}

void TSelectClientMneyShowForm::Button_PrintClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    PreviewReport();
}
