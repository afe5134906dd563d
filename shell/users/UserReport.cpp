/*
 * Lays out the printed user list and opens it in a preview window. buildUserReport creates a
 * report that holds its own row source and turns the column table into paired header and detail
 * cells. previewUserReport prepares that report before any window exists, then hands it to a new
 * preview form whose destruction deletes it.
 */
#include "shell/users/UserReport.h"

#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "shell/forms/TQZChild.h"
#include "shell/print/PrevForm.h"

#include <QObject>
#include <QPushButton>

namespace shell {

namespace {

// One printed column, used for both its header and its detail cell so the two stay aligned. The
// columns abut: 125 + 65 of the last one ends at 190, so widening one means moving those to its
// right.
struct Column {
    const char *field;
    const char *caption;
    double left;
    double width;
};

// Positions in millimetres on the 190 mm wide content of an A4 page.
const Column kColumns[] = {
    {"USE_ID", "用户编号", 0, 25},      {"USE_NAME", "用户姓名", 25, 45}, {"STOP_RIGHT", "用户状态", 70, 25},
    {"CREATE_DATE", "注册日期", 95, 30}, {"NOTE", "备注", 125, 65},
};

// The report keeps its row source alive with it.
class UserReport : public platform::Report {
public:
    explicit UserReport(platform::DataSet *users) : platform::Report(QStringLiteral("RepUser")), rows(users)
    {
        // Points into this object, so the report must stay where it was constructed.
        rowSource = &rows;
    }
    platform::DataSetRowSource rows;
};

} // namespace

std::unique_ptr<platform::Report> buildUserReport(platform::DataSet *users)
{
    auto report = std::make_unique<UserReport>(users);
    using platform::BandKind;
    using platform::SysTextKind;
    report->title = QStringLiteral("用户列表");
    report->page.paper = platform::PaperKind::A4;
    report->page.orientation = platform::PageOrientation::Portrait;
    report->font = songFont(10);

    platform::ReportBand *title = report->addBand(BandKind::PageHeader, 22);
    QFont titleFont = songFont(16);
    auto *caption = title->addSysText(SysTextKind::ReportTitle, QRectF(0, 0, 190, 10));
    caption->alignment = Qt::AlignCenter;
    caption->font = titleFont;
    title->addSysText(SysTextKind::PageCount, QRectF(0, 14, 25, 6), QStringLiteral("共:"));
    title->addLabel(QStringLiteral("页"), QRectF(25, 14, 8, 6));
    title->addSysText(SysTextKind::PageNumber, QRectF(40, 14, 25, 6), QStringLiteral("第:"));
    title->addLabel(QStringLiteral("页"), QRectF(65, 14, 8, 6));
    title->addSysText(SysTextKind::Date, QRectF(130, 14, 60, 6), QStringLiteral("打印日期:"))->alignment =
        Qt::AlignRight | Qt::AlignVCenter;

    platform::ReportBand *header = report->addBand(BandKind::ColumnHeader, 7);
    platform::ReportBand *detail = report->addBand(BandKind::Detail, 6.5);
    for (const Column &c : kColumns) {
        // The text is inset 1 mm on each side: NOTE, at 125 and 65 wide, prints from 126 to 189.
        header->addLabel(QString::fromUtf8(c.caption), QRectF(c.left + 1, 0, c.width - 2, 7));
        detail->addDataText(QString::fromUtf8(c.field), QRectF(c.left + 1, 0, c.width - 2, 6.5));
    }
    header->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 0, 190, 7));
    detail->addShape(platform::ShapeKind::HorizontalLine, QRectF(0, 6.4, 190, 0.1));

    // 38 rows of 6.5 mm take 247 mm; with the 22 and 7 mm bands above them that is 276 of A4's 297
    // mm. Changing a band height means checking this count again.
    report->onStartPage = [](platform::Report &r) { r.SetPageRowCount(38); };
    return report;
}

int previewUserReport(QWidget *owner, platform::DataSet *users)
{
    std::unique_ptr<platform::Report> report = buildUserReport(users);
    const int pages = report->prepare();
    // Stays valid after release() below, because the report is deleted only when the form is
    // destroyed, which closing it brings about.
    platform::Report *raw = report.get();
    auto *form = new TPrevForm(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    PrevForm = form;
    // The preview keeps the report for its margin settings; both go together.
    QObject::connect(form, &QObject::destroyed, [r = report.release()] { delete r; });
    // The export has its own field list, apart from kColumns: NOTE comes before CREATE_DATE and
    // the date has another caption. A new column must be added in both places.
    form->ExcelFields = {{QStringLiteral("USE_ID"), {}, QStringLiteral("用户编号")},
                         {QStringLiteral("USE_NAME"), {}, QStringLiteral("用户姓名")},
                         {QStringLiteral("STOP_RIGHT"), {}, QStringLiteral("用户状态")},
                         {QStringLiteral("NOTE"), {}, QStringLiteral("备注")},
                         {QStringLiteral("CREATE_DATE"), {}, QStringLiteral("建档日期")}};
    form->Button_Excel->setVisible(true);
    // The cast holds because buildUserReport creates a UserReport.
    form->QZExcel->DataSet = &static_cast<UserReport *>(raw)->rows;
    form->QZExcel->ReportName = raw->title;
    form->PrepareReport(raw, 20, 20);
    form->bindReport(raw);
    form->show();
    return pages;
}

} // namespace shell
