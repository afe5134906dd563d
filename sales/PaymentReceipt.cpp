/*
 * Lays out a list of payments as a printable report and shows it in a preview. The builder picks
 * the paper, derives a row height from the rows that must fit on a page, then adds the header,
 * detail, summary and footer bands. While rows print, the amount cells add to the report's running
 * total, which the summary prints after them. The preview prepares the report once to count its
 * pages, fills in the page count label, drops those pages and binds the report to a preview form,
 * whose destruction also deletes it.
 */
#include "sales/PaymentReceipt.h"

#include "core/Globals.h"
#include "core/Money.h"
#include "core/RegistryValues.h"
#include "shell/forms/TQZChild.h"
#include "shell/print/PrevForm.h"

#include <QPushButton>

#include <cmath>

namespace sales {

namespace {
// One key serves the report, the stored paper choice and the preview's paper box. The builder must
// read the same value the preview is given, or the chosen paper would not be found again.
const QString kReceiptKey = QStringLiteral("RepPay");
} // namespace

// The row source is a member, so the base gets its address in the body, once the member exists.
// The address ties the source to this very object: it must stay where it was created, which is why
// it is passed around by pointer.
PaymentReceipt::PaymentReceipt(platform::DataSet *payments) : platform::Report(kReceiptKey), rows(payments)
{
    rowSource = &rows;
}

std::unique_ptr<PaymentReceipt> BuildPaymentReceipt(platform::DataSet *payments, const QString &memberLine)
{
    auto report = std::make_unique<PaymentReceipt>(payments);
    using platform::BandKind;
    using platform::SysTextKind;
    report->title = QStringLiteral("产品销售收款记录");
    // The paper kept under "RepPay": 2 custom 210 x 140 mm, 1 A5 landscape,
    // anything else A4 portrait.
    const int paper = qz::ReadRegInteger(kReceiptKey).toInt();
    // This count holds for A4, the fallback for a missing or unknown stored value; the two
    // branches for smaller paper replace it.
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
        const char *field; // empty: the running number
        const char *caption;
        double left, width;
    };
    // The columns join without gaps, each left edge being the previous left plus width (12 + 26 =
    // 38, 38 + 50 = 88), and end at 154 + 36 = 190, the width of the header labels. Changing one
    // width means moving every column after it.
    const Column columns[] = {{"", "", 0, 12},
                              {"PAY_MONEY_DATE", "付款日期", 12, 26},
                              {"PAY_MONEY_NAME", "帐款名称", 38, 50},
                              {"PAY_MONEY_ID", "票据编号", 88, 36},
                              {"PAY_EMPLOYEE_NAME", "收款人员", 124, 30},
                              {"PAY_MONEY_NUMBER", "付款金额", 154, 36}};

    platform::ReportBand *header = report->addBand(BandKind::PageHeader, 30);
    header->addLabel(qz::CurrentCompanyName, QRectF(0, 0, 190, 7))->alignment = Qt::AlignCenter;
    auto *title = header->addSysText(SysTextKind::ReportTitle, QRectF(0, 8, 190, 8));
    title->alignment = Qt::AlignCenter;
    title->font = shell::songFont(14);
    header->addLabel(memberLine, QRectF(0, 17, 190, 6));
    // Captions and cells are inset by 1 mm on both sides, hence left + 1 and width - 2, so that
    // neighbouring texts do not touch.
    for (const Column &c : columns)
        header->addLabel(QString::fromUtf8(c.caption), QRectF(c.left + 1, 23, c.width - 2, 7));
    header->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 23, 190, 7));

    // The rows share the page below the header and above the footer, so
    // that a page holds exactly its number of rows.
    const auto &page = report->page;
    // 30 and 8 are the heights of the header and footer bands and must change with them. The
    // height is rounded down to hundredths: with 239 mm left for 36 rows, 6.6388 becomes 6.63 and
    // the rows take 238.68 mm, while 6.64 would need 239.04 and push the last row to the next
    // page.
    const double rowHeight =
        std::floor((page.pageHeight() - page.topMargin - page.bottomMargin - 30 - 8) / rowsPerPage * 100) / 100;
    // The callbacks below are stored in the report itself, so they hold a plain pointer. It stays
    // valid when the unique_ptr is moved, because the object does not move.
    PaymentReceipt *raw = report.get();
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
            // Summing happens as a side effect of printing: the printed text is turned back into a
            // number and added. At the end of the rows nothing is added, so a cell printed without
            // a current payment leaves the total alone.
            cell->onPrint = [raw](platform::ReportItem &, QString &text) {
                if (raw->rows.eof())
                    return;
                raw->total += qz::MoneyToFloat(text);
                if (raw->totalChanged)
                    raw->totalChanged(raw->total);
            };
        }
    }

    // The last page keeps one row free for the summary.
    report->IsSummany = true;
    platform::ReportBand *summary = report->addBand(BandKind::Summary, rowHeight);
    summary->addLabel(QStringLiteral("合计："), QRectF(125, 0, 28, rowHeight));
    auto *total = summary->addLabel(QString(), QRectF(155, 0, 34, rowHeight));
    total->alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The text is made when the summary prints, not when the band is built; at build time the
    // total is still 0.
    total->onPrint = [raw](platform::ReportItem &, QString &text) { text = qz::FormatMoney(10, false, raw->total); };

    platform::ReportBand *footer = report->addBand(BandKind::PageFooter, 8);
    footer->addLabel(QStringLiteral("共"), QRectF(0, 1, 6, 6));
    // Left empty because the number of pages is known only after a run; PreviewPaymentReceipt
    // finds the label by this name.
    footer->addLabel(QString(), QRectF(6, 1, 12, 6))->name = QStringLiteral("PageCount");
    footer->addLabel(QStringLiteral("页"), QRectF(18, 1, 6, 6));
    footer->addLabel(QStringLiteral("第"), QRectF(26, 1, 6, 6));
    footer->addSysText(SysTextKind::PageNumber, QRectF(32, 1, 12, 6));
    footer->addLabel(QStringLiteral("页"), QRectF(44, 1, 6, 6));
    footer->addSysText(SysTextKind::Date, QRectF(110, 1, 80, 6), QStringLiteral("打印日期:"))->alignment =
        Qt::AlignRight | Qt::AlignVCenter;

    // Each run starts again from zero. Otherwise the counting run and a later one would add up,
    // and payments of 300 and 200 would show 1000 instead of 500.
    report->beforePrint = [raw](platform::Report &, bool &) {
        raw->total = 0;
        if (raw->totalChanged)
            raw->totalChanged(0);
    };
    report->onStartPage = [rowsPerPage](platform::Report &r) { r.SetPageRowCount(rowsPerPage); };
    return report;
}

PaymentExcelColumns PaymentReceiptExcelColumns(bool ofMember)
{
    // The two receipts differ only in the middle columns.
    PaymentExcelColumns columns{{"STATUS", "状态"}, {"PAY_MONEY_DATE", "付款日期"}, {"PAY_MONEY_NAME", "帐款名称"}};
    // Both forms have three entries here, so either list has 3 + 3 + 8 = 14 columns and the tail
    // starts at the same place. The member form fills its third entry with an empty pair.
    const PaymentExcelColumns middle =
        ofMember ? PaymentExcelColumns{{"PAY_MONEY_ID", "票据编号"}, {"PAY_MONEY_NUMBER", "付款金额"}, {"", ""}}
                 : PaymentExcelColumns{{"PAY_MONEY_NUMBER", "付款金额"}, {"PAY_MODEL", "付款方式"}, {"PAY_MONEY_ID", "票据编号"}};
    const PaymentExcelColumns tail{{"PAY_EMPLOYEE_NAME", "收款人员"}, {"NOTE", "备注"},
                                   {"VERIFY_NAME", "审核人员"},       {"VERIFY_DATE", "审核日期"},
                                   {"CREATE_NAME", "建档人员"},       {"CREATE_DATE", "建档日期"},
                                   {"EDIT_NAME", "修改人员"},         {"EDIT_DATE", "修改日期"}};
    for (const auto *part : {&middle, &tail})
        for (const auto &column : *part)
            columns.push_back(column);
    return columns;
}

// Counted from zero: PAY_MONEY_NUMBER is entry 4 in the member list and entry 3 in the sale list.
// It must follow any change to the order above.
int PaymentReceiptTotalColumn(bool ofMember) { return ofMember ? 4 : 3; }

int PreviewPaymentReceipt(QWidget *owner, std::unique_ptr<PaymentReceipt> receipt, const PaymentExcelColumns &excel,
                          int totalColumn)
{
    // This run gives the page count, which the footer needs before the pages to be shown are made.
    const int pages = receipt->prepare();
    if (auto *count = static_cast<platform::ReportLabel *>(
            receipt->band(platform::BandKind::PageFooter)->item(QStringLiteral("PageCount"))))
        count->caption = QString::number(pages);
    // The pages just prepared still carry the empty page count, so they are thrown away.
    receipt->clearPrepared();
    PaymentReceipt *raw = receipt.get();
    auto *form = new TPrevForm(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Ownership leaves the unique_ptr here. The form deletes itself on closing and takes the
    // report with it, so neither may be used after the modal call; the page count is returned from
    // a copy taken earlier.
    QObject::connect(form, &QObject::destroyed, [r = receipt.release()] { delete r; });
    form->PaperChoice = true;
    form->PaperKey = kReceiptKey;
    // The position of each choice is the stored number the builder tests: 0 for A4, 1 for A5, 2
    // for the custom size. Reordering them would select the wrong paper.
    form->PaperOptions = QStringLiteral("A4;A5横向打印;自定义:210 ×140");
    form->PaperIndex = qz::ReadRegInteger(kReceiptKey).toInt();
    if (form->Button_Set)
        form->Button_Set->setVisible(true);
    form->Button_Excel->setVisible(true);
    form->ExcelNumberColumn = true;
    for (const auto &[field, caption] : excel)
        form->ExcelFields.append({QString::fromLatin1(field), QString(), QString::fromUtf8(caption)});
    form->QZExcel->DataSet = &raw->rows;
    form->QZExcel->ReportName = raw->title;
    form->bindReport(raw);
    // The footer gets one entry per column up to the total. For a sale, with total column 3, these
    // are two empty entries, the caption at 2 and the amount at 3.
    for (int i = 0; i <= totalColumn; ++i)
        form->ExcelFooterFields.append({i == totalColumn - 1 ? QStringLiteral("合计：")
                                        : i == totalColumn   ? qz::FormatMoney(10, false, raw->total)
                                                             : QString(),
                                        {},
                                        {}});
    // Modal: nothing changes the payments the preview shows and exports
    // while it is open.
    form->ShowModally();
    return pages;
}

} // namespace sales
