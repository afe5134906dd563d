/*
 * Tells whether a QPrinter can be written to and, for PDF output, which file it writes.
 * checkPrinter() passes on the answer of printerUsable() and warns when it is false; the warning
 * and the file question both go through the current DialogPresenter.
 */
#include "platform/report/PrinterCheck.h"

#include "platform/ui/DialogPresenter.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

bool printerUsable(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return true;
    // printerInfo() gives a null info for a name the system does not list.
    return printer.isValid() && !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

bool checkPrinter(const QPrinter &printer)
{
    if (printerUsable(printer))
        return true;
    showPrinterError();
    return false;
}

void showPrinterError()
{
    MessageRequest request;
    request.kind = MessageKind::Warning;
    request.title = QStringLiteral("提示信息");
    request.text = QStringLiteral("打印机错误或打印机驱动程序错误 !");
    request.owner = QApplication::activeWindow();
    DialogPresenter::current().message(request);
}

bool askPdfFile(QPrinter &printer, QWidget *owner, const QString &caption)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return true;
    FileRequest request;
    request.owner = owner;
    request.caption = caption;
    request.filter = QStringLiteral("PDF (*.pdf)");
    QString path = DialogPresenter::current().saveFileName(request);
    if (path.isEmpty())
        return false;
    // "list" becomes "list.pdf", while "list.PDF" stays as it is, since case is ignored.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    printer.setOutputFileName(path);
    return true;
}

} // namespace platform
