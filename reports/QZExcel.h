#pragma once
// The Excel export: the rows of a data set written into a new .xlsx
// workbook (heading texts, a caption row, an optional sequence column "序号",
// one sheet row per record, footer texts), which the desktop's spreadsheet
// program then opens. Workbooks are written in constant memory, row by row,
// so large sets cost no more memory than small ones.

#include "platform/report/ReportRowSource.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace reports {

// One column (or one text) of an export. For columns FieldName is a field
// of the data set and Caption its heading; for heading and footer texts
// FieldName is the text written and Caption an optional label beside it.
struct TExcelFieldName {
    QString FieldName;
    QString Reserved;
    QString Caption;
};
using TExcelFieldArray = QList<TExcelFieldName>;

// The text rule of a cell: a trimmed text longer than 10 GBK bytes, or
// longer than 8 without a ".", is kept as text (phone numbers, ids).
bool excelKeepsAsText(const QString &trimmed);
// The number a cell gets for a text that is an ordinary number ("12",
// "-3.5", "1,234.50"); false for any other text, and for integers written
// with leading zeros, which stay texts.
bool excelNumber(const QString &trimmed, double *value);
// The same for a text of ASCII bytes.
bool excelAsciiNumber(QByteArrayView trimmed, double *value);
// A sheet name the workbook accepts: at most 31 characters, none of
// []:*?/\, no apostrophe at either end, never empty.
QString excelSheetName(const QString &name);

} // namespace reports

class TQZExcel : public QObject {
    Q_OBJECT
public:
    explicit TQZExcel(QObject *parent = nullptr);

    platform::ReportRowSource *DataSet = nullptr; // not owned
    QString ReportName;  // the sheet's name (the report title)
    bool ID = false;     // a sequence column "序号" leads the sheet
    // Where workbooks are written; <data root>/Export when empty.
    QString OutputFolder;
    // Opens a written workbook, true when a program took it; the desktop's
    // default program when not set.
    std::function<bool(const QString &path)> OpenWorkbook;

    // Writes DataSet (from its first row; left at its end) with the columns,
    // heading texts and footer texts, then opens the workbook. Refusals and
    // failures are told in warnings.
    void ExportToExcel(const reports::TExcelFieldArray &fields, const reports::TExcelFieldArray &headings,
                       const reports::TExcelFieldArray &footers);

    // The workbook the last export wrote; empty when it wrote none.
    QString lastWorkbook() const { return m_lastWorkbook; }

private:
    QString newWorkbookPath() const;

    QString m_lastWorkbook;
};
