#pragma once
// The check made before a report is printed or previewed: can the printer be
// written to? A PDF printer always can, so previews and PDF output work on a
// machine without a physical printer.

class QPrinter;

namespace platform {

// True for a PDF printer, and for a system printer the print system knows
// whose driver opened.
bool printerUsable(const QPrinter &printer);
// printerUsable(), saying "打印机错误或打印机驱动程序错误 !" when it fails.
bool checkPrinter(const QPrinter &printer);
// The warning alone ("提示信息"), owned by the active window.
void showPrinterError();

} // namespace platform
