/*
 * Lists the gift table in a grid with bound edits, searches it and prints it. The constructor ties
 * the query, grid and update object to the record kind, and FormCreate opens the list. A search
 * replaces the SQL of that one query, and the report reads the same query, so a printout covers
 * the gifts last found. The two running totals are shared by the report's print callbacks and the
 * Excel footer of the preview, which has figures only after a report pass has run.
 */
#include "care/TGiftNameForm.h"

#include "ui_TGiftNameForm.h"

#include "care/GiftNameQuery.h"
#include "records/KindWindow.h"
#include "records/RecordKind.h"
#include "records/ListReport.h"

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
const QString kOrder = QStringLiteral(" ORDER BY GIFT_NAME");
const QString kReportTitle = QStringLiteral("礼品资料报表");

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
    // The find button is not on the tool bar; F10 still finds.
    button_find->setVisible(false);

    // The result is kept as a member because it is used later: FormCreate takes the search fields
    // from it and FormShow stamps it.
    m_arrays = records::AttachKind(care::GiftNameKind(), {.query = Query, .update = UpdateSQL1, .grid = DBGrid1,
                                                          .layoutForm = care::kGiftLayoutForm,
                                                          .layoutTable = care::kGiftLayoutTable,
                                                          .keepsOrder = false,
                                                          .checks = care::GiftChecks()});
    Query->setSql(kSelectAll);
    // The stock value is filled in by the calcFields handler below as price × stock, not read from
    // a column: a price of 2.5 with 4 in stock comes to 10. Grid, report and Excel export can then
    // use it by name like a stored field.
    Query->addField(care::kGiftValueField, platform::FieldType::Float, 0, platform::FieldKind::Calculated);
    Query->events().calcFields = [](platform::DataSet &d) {
        d.fieldByName(care::kGiftValueField)
            ->setValue(care::GiftStockValue(d.fieldByName(QStringLiteral("GIFT_PRICE"))->text(),
                                            d.fieldByName(QStringLiteral("GIFT_STORE_NUMBER"))->text()));
    };
    DBGrid1->SetKeepHundredRows(true);
    Query->SetDBNGride(DBGrid1);
    Query->SetActiveControl(QStringLiteral("QZDBEditName"));
    DBGrid1->setDataSource(DS);
    care::BindGiftNameEdits({QZDBEditName, QZDBEditPrice, QZDBEditStore, QZDBEditNote}, DS);

    FindDialog = new qz::TFindFormDialog(this);
    FindDialog->setCaption(QStringLiteral("礼品资料"));
}

TGiftNameForm::~TGiftNameForm() = default;

// The base class runs first. The list opens last, with the SQL set in the constructor, so the
// window starts with the whole catalogue.
void TGiftNameForm::FormCreate()
{
    TQZDForm::FormCreate();
    GroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("礼品资料录入编辑");
    DBGrid1->LayoutUserId = qz::CurrentUserId;
    FindDialog->SetFindFields(m_arrays.fields);
    FindDialog->AllDataSQL = QStringLiteral("SELECT * FROM QZ_GIFT_NAME_TABLE") + kOrder;
    Query->OpenData();
}

void TGiftNameForm::FormShow()
{
    TQZDForm::FormShow();
    // The button is hidden, but its enabled state still matters: keyPressEvent tests it, and with
    // the button disabled F10 would fall through to the base class.
    button_find->setEnabled(true);
    FindDialog->setColorOnFocus(qz::DefaultFocusColor);
    FindDialog->setColor(qz::DefaultEditColor);
    // The stamps are created anew at each showing, not once when the window is built.
    m_arrays.stamp(records::CreateStamps());
}

bool TGiftNameForm::event(QEvent *event)
{
    // The help context is a global of the whole program, so it is set again on each activation.
    // The event still goes on to the base class.
    if (event->type() == QEvent::WindowActivate)
        qz::CurrentHelpContext = 8;
    return TQZDForm::event(event);
}

void TGiftNameForm::keyPressEvent(QKeyEvent *event)
{
    // The hidden find button still answers F10 while it is enabled.
    if (event->key() == Qt::Key_F10 && button_find->isEnabled()) {
        // The key ends here; the return keeps it from the base class handler.
        qz::guarded(this, [this] { button_findClick(); });
        return;
    }
    TQZDForm::keyPressEvent(event);
}

void TGiftNameForm::button_findClick()
{
    // A cancelled dialog leaves the list and its SQL as they were.
    if (!FindDialog->Execute())
        return;
    const QStringList where = FindDialog->GetFindWhere();
    // The pieces are joined with nothing between them, so each must bring its own spaces and
    // connectives: "GIFT_PRICE > 5" and " AND GIFT_STORE_NUMBER > 0" become one condition. A blank
    // result counts as no condition, since "WHERE ()" would not be valid SQL. The brackets keep an
    // OR inside the condition together.
    const QString joined = where.join(QString());
    QString sql;
    if (FindDialog->IsAllData() || joined.trimmed().isEmpty())
        sql = QStringLiteral("SELECT * FROM QZ_GIFT_NAME_TABLE") + kOrder;
    else
        sql = QStringLiteral("SELECT * FROM QZ_GIFT_NAME_TABLE") + QStringLiteral(" WHERE ") + QStringLiteral("(") +
              joined + QStringLiteral(")") + kOrder;
    qz::OpenWithWait(*Query, sql);
}

// Sets up bands and callbacks only; no row is summed until the report runs. The callbacks capture
// this window and its query, so the window must outlive the report.
std::unique_ptr<records::ListReport> TGiftNameForm::BuildReport()
{
    auto report = std::make_unique<records::ListReport>(QStringLiteral("RepGiftName"), Query, kReportTitle,
                                                        platform::PageOrientation::Portrait, 10);
    using platform::BandKind;

    // Positions in millimetres on the 190 mm wide content of an A4 page.
    const std::vector<records::ListColumn> columns = {{"", "序号", 0, 20},
                                                        {"GIFT_NAME", "礼品名称", 20, 90},
                                                        {"GIFT_STORE_NUMBER", "库存数量", 110, 40},
                                                        {"GIFT_PRICE", "礼品单价", 150, 40}};

    // The columns adjoin and fill the width: 20 + 90 + 40 + 40 = 190. The frame round the captions
    // runs from 22 to 29, inside the band's height of 30. A changed column width means moving each
    // column to its right.
    platform::ReportBand *header = report->addBand(BandKind::PageHeader, 30);
    records::AddReportTitle(header, 190, QStringLiteral("TitleGiftName"));
    records::AddColumnCaptions(header, columns, 22);
    header->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 22, 190, 7));

    platform::ReportBand *detail = report->addBand(BandKind::Detail, 6.5);
    records::AddColumnCells(detail, columns, 6.5);
    // The line starts at 6.4 and is 0.1 high, so it closes the row exactly at the band's 6.5.
    detail->addShape(platform::ShapeKind::HorizontalLine, QRectF(0, 6.4, 190, 0.1));
    // Running totals, summed as each row is printed.
    detail->beforePrint = [this, rows = &report->rows](platform::ReportBand &, bool &) {
        // The captured pointer leads into the report object, which stays where it is when its
        // unique_ptr is handed on. Without this return, a filler row would add the query's current
        // record to the totals again.
        if (rows->eof()) // a filler row below the last gift
            return;
        m_stockTotal += qz::MoneyToFloat(Query->fieldByName(QStringLiteral("GIFT_STORE_NUMBER"))->text());
        m_valueTotal += qz::MoneyToFloat(Query->fieldByName(care::kGiftValueField)->text());
    };

    platform::ReportBand *summary = report->addBand(BandKind::Summary, 8);
    summary->addLabel(QStringLiteral("合计："), QRectF(21, 1, 88, 6.5));
    auto *total = summary->addLabel(QString(), QRectF(111, 1, 38, 6.5));
    // The text is made at printing time, because the total is still incomplete while the report is
    // being built and is full only once the rows have passed.
    total->onPrint = [this](platform::ReportItem &, QString &text) {
        text = qz::FormatMoney(10, false, m_stockTotal);
    };

    records::AddPageCountFooter(*report, {.countName = QStringLiteral("PageGiftName"),
                                          .dateName = QStringLiteral("DateGiftName"),
                                          .dateRect = QRectF(120, 1, 70, 6)});
    // Each run starts from zero. The report can run more than once, for the page count and then
    // for the preview, and without the reset a stock of 120 would show as 240 the second time.
    report->beforePrint = [this](platform::Report &, bool &) {
        m_stockTotal = 0;
        m_valueTotal = 0;
    };
    // 34 rows of 6.5 mm take 221 mm; with the 30 mm header that is 251 of the 297 mm of an A4
    // page. A higher row or header needs a smaller count.
    report->onStartPage = [](platform::Report &r) { r.SetPageRowCount(34); };
    return report;
}

int TGiftNameForm::PreviewReport()
{
    return records::PreviewListReport(
        this, BuildReport(),
        {.countName = QStringLiteral("PageGiftName"),
         .excel = {{QStringLiteral("GIFT_NAME"), {}, QStringLiteral("礼品名称")},
                   {QStringLiteral("GIFT_STORE_NUMBER"), {}, QStringLiteral("库存数量")},
                   {QStringLiteral("GIFT_PRICE"), {}, QStringLiteral("礼品单价")},
                   {care::kGiftValueField, {}, QStringLiteral("价值金额")}},
         .shown = [this](TPrevForm *form) {
             // The four entries line up with the four Excel columns above: the caption under the
             // name, the stock total under the stock, a blank under the unit price, the value
             // total under the value. They are filled in this callback because the totals do not
             // exist before the report has run.
             form->ExcelFooterFields = {{QStringLiteral("合计："), {}, {}},
                                        {qz::FormatMoney(10, false, m_stockTotal), {}, {}},
                                        {QString(), {}, {}},
                                        {qz::FormatMoney(10, false, m_valueTotal), {}, {}}};
         }});
}

void TGiftNameForm::button_printClick()
{
    // With a closed or empty list the click does nothing and gives no message.
    if (!Query->GetActive() || Query->isEmpty())
        return;
    PreviewReport();
}
