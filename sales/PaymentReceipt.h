#pragma once
// The payment receipt ("产品销售收款记录", report key "RepPay") of the payments
// of one sale and of one member: company, title and member line above the
// columns (running number, date, account name, voucher number, collector,
// amount), the total of the printed amounts on the last page, page count
// and printing date below; A4 (36 rows), A5 landscape (13) or the custom
// paper 210 x 140 mm (12) as kept under "RepPay". The preview offers the
// paper choice with its settings button and the Excel export.
//
//   auto receipt = sales::BuildPaymentReceipt(Query, memberLine);
//   sales::PreviewPaymentReceipt(this, std::move(receipt), excelColumns, totalColumn);

#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace sales {

class PaymentReceipt : public platform::Report {
public:
    explicit PaymentReceipt(platform::DataSet *payments);
    platform::DataSetRowSource rows;
    double total = 0; // of the rows printed so far
    std::function<void(double)> totalChanged; // told each change of the total
};

std::unique_ptr<PaymentReceipt> BuildPaymentReceipt(platform::DataSet *payments, const QString &memberLine);

// The Excel export's columns (field, caption; an empty field an empty
// entry) and the column that shows the total ("合计：" the one before it).
using PaymentExcelColumns = std::vector<std::pair<const char *, const char *>>;
// The export of the payments of a sale (with the payment method; total in
// the fourth column) or of a member (an empty sixth entry instead; total in
// the fifth).
PaymentExcelColumns PaymentReceiptExcelColumns(bool ofMember);
int PaymentReceiptTotalColumn(bool ofMember);

// Counts the pages, then shows the preview modally; it owns the receipt. The
// number of pages.
int PreviewPaymentReceipt(QWidget *owner, std::unique_ptr<PaymentReceipt> receipt, const PaymentExcelColumns &excel,
                          int totalColumn);

} // namespace sales
