#include "care/TGiftNameForm.h"

#include "ui_TGiftNameForm.h"

#include "care/GiftNameQuery.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/OpenWithWait.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "core/Guarded.h"
#include "shell/print/PrevForm.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSelectAll = QStringLiteral("SELECT * FROM QZ_GIFT_NAME_TABLE  ORDER BY GIFT_NAME");
const QString kReportTitle = QStringLiteral("礼品资料报表");

// The report keeps its row source alive with it.
class GiftNameReport : public platform::Report {
public:
    explicit GiftNameReport(platform::DataSet *gifts) : platform::Report(QStringLiteral("RepGiftName")), rows(gifts)
    {
        rowSource = &rows;
    }
    platform::DataSetRowSource rows;
};

} // namespace

TGiftNameForm::TGiftNameForm(QWidget *owner) : TQZDForm(owner), m_ui(std::make_unique<Ui::TGiftNameForm>())
{
    setObjectName(QStringLiteral("GiftNameForm"));
    setWindowTitle(QStringLiteral("会员礼品资料录入编辑窗口"));
    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    DBGrid1 = m_ui->DBGrid1;
    QZDBEditName = m_ui->QZDBEditName;
    QZDBEditPrice = m_ui->QZDBEditPrice;
    QZDBEditStore = m_ui->QZDBEditStore;
    QZDBEditNote = m_ui->QZDBEditNote;
    QZDBEditPrice->setEditType(qz::etFloat);
    QZDBEditStore->setEditType(qz::etFloat);
    // The find button is not on the tool bar; F10 still finds.
    button_find->setVisible(false);

    Query->SetTableName(care::kGiftNameTable);
    Query->setSql(kSelectAll);
    care::SetupGiftUpdateSql(UpdateSQL1);
    Query->addField(care::kGiftValueField, platform::FieldType::Float, 0, platform::FieldKind::Calculated);
    Query->events().calcFields = [](platform::DataSet &d) {
        d.fieldByName(care::kGiftValueField)
            ->setValue(care::GiftStockValue(d.fieldByName(QStringLiteral("GIFT_PRICE"))->text(),
                                            d.fieldByName(QStringLiteral("GIFT_STORE_NUMBER"))->text()));
    };

    m_fields = care::GiftFields(true);
    m_checks = care::GiftChecks();
    m_inserts = qz::newInsertDataArray();
    m_edits = qz::newEditDataArray();
    Query->SetFieldsData(m_fields);
    Query->SetCheckData(m_checks);
    DBGrid1->SetGridFieldsData(m_fields);
    DBGrid1->SetKeepHundredRows(true);
    DBGrid1->LayoutFormName = care::kGiftLayoutForm;
    DBGrid1->LayoutTableName = care::kGiftLayoutTable;
    DBGrid1->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid1->LayoutKeepsOrder = false;
    Query->SetDBNGride(DBGrid1);
    Query->SetActiveControl(QStringLiteral("QZDBEditName"));
    DBGrid1->setDataSource(DS);

    const std::pair<qz::TQZDBEdit *, const char *> binds[] = {{QZDBEditName, "GIFT_NAME"},
                                                             {QZDBEditPrice, "GIFT_PRICE"},
                                                             {QZDBEditStore, "GIFT_STORE_NUMBER"},
                                                             {QZDBEditNote, "NOTE"}};
    for (const auto &[edit, field] : binds) {
        edit->setDataSource(DS);
        edit->setDataField(QString::fromLatin1(field));
        edit->setColorOnFocus(qz::DefaultFocusColor);
    }

    FindDialog = new qz::TFindFormDialog(this);
    FindDialog->setCaption(QStringLiteral("礼品资料"));
}

TGiftNameForm::~TGiftNameForm() = default;

void TGiftNameForm::FormCreate()
{
    TQZDForm::FormCreate();
    GroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("礼品资料录入编辑");
    DBGrid1->LayoutUserId = qz::CurrentUserId;
    FindDialog->SetFindFields(m_fields);
    FindDialog->AllDataSQL = QStringLiteral("SELECT * FROM QZ_GIFT_NAME_TABLE") + care::kGiftOrder;
    Query->OpenData();
}

void TGiftNameForm::FormShow()
{
    TQZDForm::FormShow();
    button_find->setEnabled(true);
    FindDialog->setColorOnFocus(qz::DefaultFocusColor);
    FindDialog->setColor(qz::DefaultEditColor);
    care::FillGiftInserts(*m_inserts);
    care::FillGiftEdits(*m_edits);
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);
}

bool TGiftNameForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        qz::CurrentHelpContext = 8;
    return TQZDForm::event(event);
}

void TGiftNameForm::keyPressEvent(QKeyEvent *event)
{
    // The hidden find button still answers F10 while it is enabled.
    if (event->key() == Qt::Key_F10 && button_find->isEnabled()) {
        qz::guarded(this, [this] { button_findClick(); });
        return;
    }
    TQZDForm::keyPressEvent(event);
}

void TGiftNameForm::button_findClick()
{
    if (!FindDialog->Execute())
        return;
    const QStringList where = FindDialog->GetFindWhere();
    const QString joined = where.join(QString());
    QString sql;
    if (FindDialog->IsAllData() || joined.trimmed().isEmpty())
        sql = QStringLiteral("SELECT * FROM QZ_GIFT_NAME_TABLE") + care::kGiftOrder;
    else
        sql = QStringLiteral("SELECT * FROM QZ_GIFT_NAME_TABLE") + QStringLiteral(" WHERE ") + QStringLiteral("(") +
              joined + QStringLiteral(")") + care::kGiftOrder;
    qz::OpenWithWait(*Query, sql);
}

std::unique_ptr<platform::Report> TGiftNameForm::BuildReport()
{
    auto report = std::make_unique<GiftNameReport>(Query);
    using platform::BandKind;
    using platform::SysTextKind;
    report->title = kReportTitle;
    report->page.paper = platform::PaperKind::A4;
    report->page.orientation = platform::PageOrientation::Portrait;
    report->font = shell::songFont(10);

    // Positions in millimetres on the 190 mm wide content of an A4 page.
    struct Column {
        const char *field; // empty: the row number
        const char *caption;
        double left, width;
    };
    const Column columns[] = {{"", "序号", 0, 20},
                              {"GIFT_NAME", "礼品名称", 20, 90},
                              {"GIFT_STORE_NUMBER", "库存数量", 110, 40},
                              {"GIFT_PRICE", "礼品单价", 150, 40}};

    platform::ReportBand *header = report->addBand(BandKind::PageHeader, 30);
    auto *title = header->addSysText(SysTextKind::ReportTitle, QRectF(0, 0, 190, 9));
    title->alignment = Qt::AlignCenter;
    title->font = shell::songFont(14);
    auto *company = header->addLabel(qz::CurrentCompanyName, QRectF(0, 11, 190, 7));
    company->name = QStringLiteral("TitleGiftName");
    company->font = shell::songFont(12);
    for (const Column &c : columns)
        header->addLabel(QString::fromUtf8(c.caption), QRectF(c.left + 1, 22, c.width - 2, 7));
    header->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 22, 190, 7));

    platform::ReportBand *detail = report->addBand(BandKind::Detail, 6.5);
    for (const Column &c : columns) {
        const QRectF r(c.left + 1, 0, c.width - 2, 6.5);
        if (*c.field)
            detail->addDataText(QString::fromLatin1(c.field), r);
        else
            detail->addSysText(SysTextKind::DetailNumber, r);
    }
    detail->addShape(platform::ShapeKind::HorizontalLine, QRectF(0, 6.4, 190, 0.1));
    // Running totals, summed as each row is printed.
    detail->beforePrint = [this, rows = &report->rows](platform::ReportBand &, bool &) {
        if (rows->eof()) // a filler row below the last gift
            return;
        m_stockTotal += qz::MoneyToFloat(Query->fieldByName(QStringLiteral("GIFT_STORE_NUMBER"))->text());
        m_valueTotal += qz::MoneyToFloat(Query->fieldByName(care::kGiftValueField)->text());
    };

    platform::ReportBand *summary = report->addBand(BandKind::Summary, 8);
    summary->addLabel(QStringLiteral("合计："), QRectF(21, 1, 88, 6.5));
    auto *total = summary->addLabel(QString(), QRectF(111, 1, 38, 6.5));
    total->onPrint = [this](platform::ReportItem &, QString &text) {
        text = qz::FormatMoney(10, false, m_stockTotal);
    };

    platform::ReportBand *footer = report->addBand(BandKind::PageFooter, 8);
    footer->addLabel(QStringLiteral("第"), QRectF(0, 1, 6, 6));
    footer->addSysText(SysTextKind::PageNumber, QRectF(6, 1, 12, 6));
    footer->addLabel(QStringLiteral("页"), QRectF(18, 1, 6, 6));
    footer->addLabel(QStringLiteral("共"), QRectF(30, 1, 6, 6));
    auto *count = footer->addLabel(QString(), QRectF(36, 1, 12, 6));
    count->name = QStringLiteral("PageGiftName");
    footer->addLabel(QStringLiteral("页"), QRectF(48, 1, 6, 6));
    auto *date = footer->addSysText(SysTextKind::Date, QRectF(120, 1, 70, 6), QStringLiteral("打印日期:"));
    date->name = QStringLiteral("DateGiftName");
    date->alignment = Qt::AlignRight | Qt::AlignVCenter;

    report->beforePrint = [this](platform::Report &, bool &) {
        m_stockTotal = 0;
        m_valueTotal = 0;
    };
    report->onStartPage = [](platform::Report &r) { r.SetPageRowCount(34); };
    return report;
}

int TGiftNameForm::PreviewReport()
{
    std::unique_ptr<platform::Report> report = BuildReport();
    const int pages = report->prepare();
    // The page-count label takes the count of the first preparation.
    if (auto *count = static_cast<platform::ReportLabel *>(
            report->band(platform::BandKind::PageFooter)->item(QStringLiteral("PageGiftName"))))
        count->caption = QString::number(pages);
    report->clearPrepared();
    platform::Report *raw = report.get();
    auto *form = new TPrevForm(this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    PrevForm = form;
    QObject::connect(form, &QObject::destroyed, [r = report.release()] { delete r; });
    form->Button_Excel->setVisible(true);
    form->ExcelNumberColumn = true;
    form->ExcelFields = {{QStringLiteral("GIFT_NAME"), {}, QStringLiteral("礼品名称")},
                         {QStringLiteral("GIFT_STORE_NUMBER"), {}, QStringLiteral("库存数量")},
                         {QStringLiteral("GIFT_PRICE"), {}, QStringLiteral("礼品单价")},
                         {care::kGiftValueField, {}, QStringLiteral("价值金额")}};
    form->QZExcel->DataSet = &static_cast<GiftNameReport *>(raw)->rows;
    form->QZExcel->ReportName = raw->title;
    form->PrepareReport(raw, 20, 20);
    form->bindReport(raw);
    form->ExcelFooterFields = {{QStringLiteral("合计："), {}, {}},
                               {qz::FormatMoney(10, false, m_stockTotal), {}, {}},
                               {QString(), {}, {}},
                               {qz::FormatMoney(10, false, m_valueTotal), {}, {}}};
    form->show();
    return pages;
}

void TGiftNameForm::button_printClick()
{
    if (!Query->GetActive() || Query->isEmpty())
        return;
    PreviewReport();
}
