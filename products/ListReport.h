#pragma once
// The list prints of the catalogue windows (items, types): a banded report
// over a data set's rows, its A4 page with the title and the company's name
// above the columns and the page count and print date below, and the
// preview window that owns it and exports its rows to Excel.

#include "records/ListReport.h"

#include <QString>

#include <functional>
#include <memory>

class TPrevForm;
class QWidget;

namespace products {

// A list report over a data set's rows (records::ListReport), A4 portrait
// in 10-point Song.
class RowsReport : public records::ListReport {
public:
    RowsReport(const QString &name, platform::DataSet *dataSet, const QString &title);

    // The page header (30 mm): the title centred in 14 points and the
    // company's name below it, a label named `companyLabel` in `points`.
    platform::ReportBand *addTitleHeader(const QString &companyLabel, int points);
    // The page footer: "共 n 页", "第 n 页" and the print date (an item
    // named `dateLabel`) in 9 points.
    void addPageFooter(const QString &dateLabel);
};

// Prepares the report and shows it in a new preview window (the program's
// PrevForm) that deletes it on closing and exports its rows to Excel under
// the report's title; `excel` sets the Excel columns and footer after the
// report is prepared.
void PreviewRowsReport(QWidget *owner, std::unique_ptr<RowsReport> report,
                       const std::function<void(TPrevForm &)> &excel);

} // namespace products
