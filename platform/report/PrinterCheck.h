#pragma once
// The check made before a report is printed or previewed: can the printer be
// written to? A PDF printer always can, so previews and PDF output work on a
// machine without a physical printer.

class QPrinter;
class QString;
class QWidget;

namespace platform {

// True for a PDF printer, and for a system printer the print system knows
// whose driver opened.
bool printerUsable(const QPrinter &printer);
// printerUsable(), saying "打印机错误或打印机驱动程序错误 !" when it fails.
bool checkPrinter(const QPrinter &printer);
// The warning alone ("提示信息"), owned by the active window.
void showPrinterError();
// A PDF printer without an output file asks for the file to write
// (".pdf" added when missing) and takes it; false when the user cancels.
// Any other printer is left as it is (true).
bool askPdfFile(QPrinter &printer, QWidget *owner, const QString &caption);

} // namespace platform
