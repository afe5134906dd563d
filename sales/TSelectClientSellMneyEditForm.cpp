#include "sales/TSelectClientSellMneyEditForm.h"

#include "ui_TSelectClientSellMneyEditForm.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/RegistryValues.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "sales/SaleRecord.h"
#include "core/Guarded.h"
#include "shell/forms/TQZChild.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/print/PrevForm.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace {

// The receipt keeps its row source alive with it.
class PaymentReceipt : public platform::Report {
public:
    explicit PaymentReceipt(platform::DataSet *payments) : platform::Report(QStringLiteral("RepPay")), rows(payments)
    {
        rowSource = &rows;
    }
    platform::DataSetRowSource rows;
    double total = 0;
};

} // namespace

TSelectClientSellMneyEditForm::TSelectClientSellMneyEditForm(QWidget *owner)
    : TQZAppPopForm(owner), m_ui(std::make_unique<Ui::TSelectClientSellMneyEditForm>())
{
    setObjectName(QStringLiteral("SelectClientSellMneyEditForm"));
    setWindowTitle(QStringLiteral("产品销售收款资料录入编辑窗口"));
    setMaximumWidth(QWIDGETSIZE_MAX); // wider than the pop-up base allows
    resize(790, 480);
    auto *page = new QWidget(this);
    m_ui->setupUi(page);
    page->hide();
    Panel3->layout()->addWidget(m_ui->HeaderPanel);
    static_cast<QVBoxLayout *>(Panel1->layout())->insertWidget(1, m_ui->EditPanel);
    LabelClientID = m_ui->LabelClientID;
    LabelClientName = m_ui->LabelClientName;
    LabelReal = m_ui->LabelReal;
    LabelPaid = m_ui->LabelPaid;
    LabelOwe = m_ui->LabelOwe;
    QZDBComboEdit1 = m_ui->QZDBComboEdit1;
    QZDBComboEdit2 = m_ui->QZDBComboEdit2;
    QZDBComboEdit3 = m_ui->QZDBComboEdit3;
    QZDBComboEdit4 = m_ui->QZDBComboEdit4;
    QZDBEdit1 = m_ui->QZDBEdit1;
    QZDBEdit2 = m_ui->QZDBEdit2;
    QZDBEdit3 = m_ui->QZDBEdit3;
    button_find->hide();
    button_Ok->setText(QStringLiteral("审核[F3]"));
    GroupName = QStringLiteral("会员服务管理");
    ProgramName = sales::kPaymentProgram;

    QZDBEdit1->setEditType(qz::etFloat);
    for (qz::TQZDBComboEdit *c : {QZDBComboEdit1, QZDBComboEdit2, QZDBComboEdit3, QZDBComboEdit4})
        c->setButtonWidth(19);
    const std::pair<QWidget *, const char *> binds[] = {
        {QZDBComboEdit1, "PAY_MONEY_DATE"}, {QZDBEdit1, "PAY_MONEY_NUMBER"},  {QZDBComboEdit2, "PAY_MODEL"},
        {QZDBComboEdit3, "PAY_MONEY_NAME"}, {QZDBEdit2, "PAY_MONEY_ID"},      {QZDBComboEdit4, "PAY_EMPLOYEE_NAME"},
        {QZDBEdit3, "NOTE"}};
    for (const auto &[w, field] : binds) {
        if (auto *e = qobject_cast<qz::TQZDBEdit *>(w)) {
            e->setDataSource(DS);
            e->setDataField(QString::fromLatin1(field));
        } else if (auto *c = qobject_cast<qz::TQZDBComboEdit *>(w)) {
            c->setDataSource(DS);
            c->setDataField(QString::fromLatin1(field));
        }
    }
    // Account name and employee come from their pickers only.
    QZDBComboEdit3->setReadOnly(true);
    QZDBComboEdit4->setReadOnly(true);

    Query->SetTableName(sales::kPayTable);
    Query->SetActiveControl(QStringLiteral("QZDBComboEdit1"));
    sales::setupPaymentFullSql(UpdateSQL1, true);
    UpStatus = new platform::UpdateSql(this);
    UpStatus->setObjectName(QStringLiteral("UpStatus"));
    sales::setupPaymentStatusSql(UpStatus);
    DS->Button_Check = button_Ok;
    m_fields = sales::paymentFields();

    DBGrid->OnApplyCellAttr = [this](QObject *, platform::Field *, platform::DataGrid::Cell &cell) {
        if (cell.row < 0 || !Query->isActive())
            return;
        const platform::Field *status = Query->findField(QStringLiteral("STATUS"));
        if (!status || Query->rowText(cell.row, status) != sales::kUnverified)
            return;
        if (cell.selected) {
            cell.foreground = qz::colorFromBgr(0xDCFFD0);
        } else {
            cell.background = qz::colorFromBgr(0xDCFFD0);
            cell.foreground = palette().color(QPalette::WindowText);
        }
    };
    Query->events().afterInsert = [this](platform::DataSet &) {
        Query->fieldByName(QStringLiteral("SELL_RECORD_ID"))->setText(SellRecordID);
        Query->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->setText(ClientRecordID);
    };

    connect(QZDBComboEdit1, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit1ButtonClick(); }); });
    QZDBComboEdit1->OnSelect = [this](bool &keep) { QZDBComboEdit1Select(keep); };
    connect(QZDBComboEdit2, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit2ButtonClick(); }); });
    QZDBComboEdit2->OnSelect = [this](bool &keep) { QZDBComboEdit2Select(keep); };
    connect(QZDBComboEdit3, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit3ButtonClick(); }); });
    QZDBComboEdit3->OnSelect = [this](bool &keep) { QZDBComboEdit3Select(keep); };
    connect(QZDBComboEdit4, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit4ButtonClick(); }); });
}

TSelectClientSellMneyEditForm::~TSelectClientSellMneyEditForm() = default;

void TSelectClientSellMneyEditForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    Query->SetSqlType(qz::CurrentSqlType);
    Query->SetActiveStatus(true);
    Query->SetStatusEditValue(sales::kUnverified);
    Query->SetFieldsData(m_fields);
    Query->SetCheckData(sales::paymentChecks());
    DBGrid->SetGridFieldsData(m_fields);
    DBGrid->LayoutFormName = QStringLiteral("SelectClientSellMneyEditForm");
    DBGrid->LayoutTableName = QStringLiteral("SYS_SHOW_CLIENT_ENDPRODUCT_TABLE");
    DBGrid->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid->LayoutUserId = qz::CurrentUserId;
    DBGrid->LayoutKeepsOrder = true;
}

void TSelectClientSellMneyEditForm::FormShow()
{
    // The caller hides the add button for a window that only shows.
    m_readOnly = !button_add->isVisibleTo(this);
    TQZAppPopForm::FormShow();
    button_Ok->setEnabled(Rights.Verify);
    Query->SetInsertData(sales::paymentInserts());
    Query->SetEditData(sales::paymentEdits());
    if (m_readOnly) {
        for (QPushButton *b : {button_edit, button_delete, button_save, button_cancel, Button_Print, button_Ok})
            b->hide();
        button_close->move(298, button_close->y());
    }
}

void TSelectClientSellMneyEditForm::LoadSalePayments()
{
    // Callers load before the first show: the column descriptions (captions,
    // hidden ids) must be in place before the payments are opened.
    Create();
    LabelClientID->setText(ClientID);
    LabelClientName->setText(ClientName);
    LabelReal->setText(RealMoneyText);
    LabelPaid->setText(PaidMoneyText);
    LabelOwe->setText(OweMoneyText);
    Query->CloseData();
    Query->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_PAY_MONEY_TABLE WHERE CLIENT_RECORD_ID = :CLIENT AND "
                                 "SELL_RECORD_ID = :SALE ORDER BY PAY_MONEY_DATE,PAY_MONEY_ID"));
    Query->setParam(QStringLiteral("CLIENT"), ClientRecordID);
    Query->setParam(QStringLiteral("SALE"), SellRecordID);
    Query->OpenData();
}

bool TSelectClientSellMneyEditForm::editing() const { return Query->isActive() && Query->isEditing(); }

void TSelectClientSellMneyEditForm::button_addClick()
{
    Query->setUpdateObject(UpdateSQL1);
    TQZAppPopForm::button_addClick();
}

void TSelectClientSellMneyEditForm::button_editClick()
{
    Query->setUpdateObject(UpdateSQL1);
    TQZAppPopForm::button_editClick();
}

void TSelectClientSellMneyEditForm::button_OkClick()
{
    if (!Rights.Verify)
        return;
    sales::SalePayment amounts;
    if (sales::VerifyPayment(Query, UpStatus, UpdateSQL1, sales::StatusPreselect::None, SaleQuery, ClientQuery,
                             &amounts)) {
        LabelPaid->setText(qz::FloatToText(amounts.paid));
        LabelOwe->setText(qz::FloatToText(amounts.owe));
    }
}

void TSelectClientSellMneyEditForm::QZDBComboEdit1ButtonClick()
{
    if (!editing())
        return;
    const QString date = qz::PickDate(QZDBComboEdit1->text(), qz::ServerDate);
    if (!date.isEmpty())
        Query->fieldByName(QStringLiteral("PAY_MONEY_DATE"))->setText(date);
    QZDBEdit1->setFocus();
}

void TSelectClientSellMneyEditForm::QZDBComboEdit1Select(bool &keepFocus)
{
    if (!editing() || qz::CheckDateText(QZDBComboEdit1->text(), QStringLiteral("错误的日期格式")))
        return;
    const QString date = qz::PickDate(QZDBComboEdit1->text(), qz::ServerDate);
    if (date.isEmpty()) {
        keepFocus = true;
        return;
    }
    Query->fieldByName(QStringLiteral("PAY_MONEY_DATE"))->setText(date);
}

void TSelectClientSellMneyEditForm::pickFromList(const char *field, const QString &caption, const char *table,
                                                 QWidget *next)
{
    if (!editing())
        return;
    const QString column = QString::fromLatin1(field);
    TSelectEditForm picker(this);
    if (!picker.SetLookupTable(column, caption, QString::fromLatin1(table)))
        return;
    picker.Query->OpenData();
    if (platform::DialogPresenter::current().execDialog(&picker) != QDialog::Accepted)
        return;
    if (!picker.Query->isActive() || picker.Query->isEmpty())
        return;
    Query->fieldByName(column)->setText(picker.Query->fieldByName(column)->text());
    next->setFocus();
}

void TSelectClientSellMneyEditForm::QZDBComboEdit2ButtonClick()
{
    pickFromList("PAY_MODEL", QStringLiteral("付款方式"), "QZ_PAY_MODEL_TABLE", QZDBComboEdit3);
}

void TSelectClientSellMneyEditForm::QZDBComboEdit2Select(bool &keepFocus)
{
    if (!editing() || !QZDBComboEdit2->text().trimmed().isEmpty())
        return;
    QZDBComboEdit2ButtonClick();
    keepFocus = true;
}

void TSelectClientSellMneyEditForm::QZDBComboEdit3ButtonClick()
{
    pickFromList("PAY_MONEY_NAME", QStringLiteral("帐款名称"), "QZ_PAY_MONEY_NAME_TABLE", QZDBEdit2);
}

void TSelectClientSellMneyEditForm::QZDBComboEdit3Select(bool &keepFocus)
{
    if (!editing() || !QZDBComboEdit3->text().trimmed().isEmpty())
        return;
    QZDBComboEdit3ButtonClick();
    keepFocus = true;
}

void TSelectClientSellMneyEditForm::QZDBComboEdit4ButtonClick()
{
    if (!editing() || !EmployeePicker)
        return;
    EmployeePicker->NodeOnly = true;
    if (platform::DialogPresenter::current().execDialog(EmployeePicker) == QDialog::Accepted &&
        EmployeePicker->Query_Select->isActive() && !EmployeePicker->Query_Select->isEmpty())
        Query->fieldByName(QStringLiteral("PAY_EMPLOYEE_NAME"))
            ->setText(EmployeePicker->Query_Select->fieldByName(QStringLiteral("EMPLOYEE_NAME"))->text());
    QZDBEdit3->setFocus();
}

void TSelectClientSellMneyEditForm::Button_PrintClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    const int paper = qz::ReadRegInteger(QStringLiteral("RepPay")).toInt();
    auto report = std::make_unique<PaymentReceipt>(Query);
    using platform::BandKind;
    using platform::SysTextKind;
    report->title = QStringLiteral("产品销售收款记录");
    report->font = shell::songFont(10);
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
    struct Column {
        const char *field; // empty: the running number
        const char *caption;
        double left, width;
    };
    const Column columns[] = {{"", "", 0, 14},
                              {"PAY_MONEY_DATE", "付款日期", 14, 30},
                              {"PAY_MONEY_NAME", "帐款名称", 44, 46},
                              {"PAY_MONEY_ID", "票据编号", 90, 36},
                              {"PAY_EMPLOYEE_NAME", "收款人员", 126, 30},
                              {"PAY_MONEY_NUMBER", "付款金额", 156, 34}};
    platform::ReportBand *header = report->addBand(BandKind::PageHeader, 36);
    header->addLabel(qz::CurrentCompanyName, QRectF(0, 0, 190, 8))->alignment = Qt::AlignCenter;
    auto *title = header->addSysText(SysTextKind::ReportTitle, QRectF(0, 9, 190, 9));
    title->alignment = Qt::AlignCenter;
    title->font = shell::songFont(14);
    header->addLabel(QStringLiteral("会员编号:") + ClientID + QStringLiteral("  ") + QStringLiteral("会员名称:") +
                         ClientName + QStringLiteral("  ") + QStringLiteral("实售金额:") + LabelReal->text() +
                         QStringLiteral("  ") + QStringLiteral("已付金额:") + LabelPaid->text(),
                     QRectF(0, 20, 190, 7));
    for (const Column &c : columns)
        header->addLabel(QString::fromUtf8(c.caption), QRectF(c.left + 1, 28, c.width - 2, 7));
    header->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 28, 190, 7));

    platform::ReportBand *detail = report->addBand(BandKind::Detail, 6.5);
    for (const Column &c : columns) {
        const QRectF r(c.left + 1, 0, c.width - 2, 6.5);
        if (*c.field) {
            auto *text = detail->addDataText(QString::fromLatin1(c.field), r);
            if (QByteArray(c.field) == "PAY_MONEY_NUMBER")
                text->alignment = Qt::AlignRight | Qt::AlignVCenter;
        } else {
            detail->addSysText(SysTextKind::DetailNumber, r);
        }
    }
    PaymentReceipt *raw = report.get();
    detail->beforePrint = [this, raw](platform::ReportBand &, bool &) {
        if (raw->rows.eof())
            return;
        raw->total += qz::MoneyToFloat(Query->fieldByName(QStringLiteral("PAY_MONEY_NUMBER"))->text());
    };
    platform::ReportBand *summary = report->addBand(BandKind::Summary, 8);
    summary->addLabel(QStringLiteral("合计："), QRectF(127, 1, 28, 6.5));
    auto *total = summary->addLabel(QString(), QRectF(157, 1, 32, 6.5));
    total->alignment = Qt::AlignRight | Qt::AlignVCenter;
    total->onPrint = [raw](platform::ReportItem &, QString &text) { text = qz::FormatMoney(10, false, raw->total); };

    platform::ReportBand *footer = report->addBand(BandKind::PageFooter, 8);
    footer->addLabel(QStringLiteral("共"), QRectF(0, 1, 6, 6));
    auto *count = footer->addLabel(QString(), QRectF(6, 1, 12, 6));
    count->name = QStringLiteral("PagePay");
    footer->addLabel(QStringLiteral("页"), QRectF(18, 1, 6, 6));
    footer->addLabel(QStringLiteral("第"), QRectF(30, 1, 6, 6));
    footer->addSysText(SysTextKind::PageNumber, QRectF(36, 1, 12, 6));
    footer->addLabel(QStringLiteral("页"), QRectF(48, 1, 6, 6));
    footer->addSysText(SysTextKind::Date, QRectF(120, 1, 70, 6), QStringLiteral("打印日期:"))->alignment =
        Qt::AlignRight | Qt::AlignVCenter;
    report->beforePrint = [raw](platform::Report &, bool &) { raw->total = 0; };
    report->IsSummany = true;
    report->onStartPage = [rowsPerPage](platform::Report &r) { r.SetPageRowCount(rowsPerPage); };

    count->caption = QString::number(report->prepare());
    report->clearPrepared();
    auto *form = new TPrevForm(this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &QObject::destroyed, [r = report.release()] { delete r; });
    form->PaperChoice = true;
    form->PaperKey = QStringLiteral("RepPay");
    form->PaperOptions = QStringLiteral("A4;A5横向打印;自定义:210 ×140");
    form->PaperIndex = paper;
    if (form->Button_Set)
        form->Button_Set->setVisible(true);
    form->Button_Excel->setVisible(true);
    form->ExcelNumberColumn = true;
    const std::pair<const char *, const char *> excel[] = {
        {"STATUS", "状态"},           {"PAY_MONEY_DATE", "付款日期"},   {"PAY_MONEY_NAME", "帐款名称"},
        {"PAY_MONEY_NUMBER", "付款金额"}, {"PAY_MODEL", "付款方式"},    {"PAY_MONEY_ID", "票据编号"},
        {"PAY_EMPLOYEE_NAME", "收款人员"}, {"NOTE", "备注"},            {"VERIFY_NAME", "审核人员"},
        {"VERIFY_DATE", "审核日期"},  {"CREATE_NAME", "建档人员"},      {"CREATE_DATE", "建档日期"},
        {"EDIT_NAME", "修改人员"},    {"EDIT_DATE", "修改日期"}};
    for (const auto &[name, caption] : excel)
        form->ExcelFields.append({QString::fromLatin1(name), QString(), QString::fromUtf8(caption)});
    form->QZExcel->DataSet = &raw->rows;
    form->QZExcel->ReportName = raw->title;
    form->bindReport(raw);
    form->ExcelFooterFields = {{QString(), {}, {}},
                               {QString(), {}, {}},
                               {QStringLiteral("合计："), {}, {}},
                               {qz::FormatMoney(10, false, raw->total), {}, {}}};
    form->show();
}
