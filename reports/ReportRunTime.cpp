// The run time's data side: binding lines, variables, backquote texts and
// the application's printer. Reading templates and building, printing and
// previewing pages are in ReportRunTimePages.cpp.

#include "reports/ReportRunTime.h"
#include "reports/TCreportForm.h"
#include "platform/ui/DialogPresenter.h"

#include "platform/data/DataSet.h"
#include "platform/report/PrinterCheck.h"
#include "reports/ReportRunTimeText.h"

#include <QApplication>
#include <QDateTime>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

using namespace reports::runtime;

bool TReportRunTime::SetReportFile(const QString &fileName)
{
    m_reportFile = fileName;
    if (fileName.isEmpty())
        return true;
    return LoadTemplateFromFile();
}

void TReportRunTime::SetSetData(const QStringList &lines)
{
    m_setData = lines;
    for (const QString &line : m_setData)
        BindSetDataLine(line, false, true);
}

void TReportRunTime::SetVariable(const QString &name, const QString &value)
{
    const QString key = asciiUpper(name);
    bool found = false;
    for (VarItem &item : m_vars)
        if (item.name == key) {
            item.value = value;
            found = true;
        }
    if (!found)
        m_vars.append({key, value});
}

QString TReportRunTime::Variable(const QString &name) const
{
    const QString key = asciiUpper(name);
    for (const VarItem &item : m_vars)
        if (item.name == key)
            return item.value;
    return {};
}

namespace {

// A form among the application's windows by its name: the window's object
// name, or its class name with or without the leading "T".
QWidget *formByName(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const QString className = QString::fromLatin1(w->metaObject()->className());
        if (w->objectName() == name || className == name || className == QLatin1Char('T') + name)
            return w;
    }
    return nullptr;
}

} // namespace

void TReportRunTime::BindSetDataLine(const QString &line, bool disableControls, bool bind)
{
    const BindingLine parsed = parseBindingLine(line);
    if (!parsed.valid)
        return;
    const QString keyword = asciiUpper(parsed.keyword);
    if (keyword == QLatin1String("SETVARVALUE")) {
        if (bind)
            SetVariable(parsed.first, parsed.second);
        return;
    }
    if (keyword != QLatin1String("SETDATASET"))
        return;
    // Any failure (no such form or component, not a data set, a data set
    // that cannot be opened) ends this line silently.
    try {
        platform::DataSet *dataSet = nullptr;
        const qsizetype dot = parsed.second.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            QWidget *form = formByName(parsed.second.left(dot).trimmed());
            const QString component = parsed.second.mid(dot + 1).trimmed().left(255);
            if (form)
                dataSet = form->findChild<platform::DataSet *>(component);
        } else if (parent()) {
            dataSet = parent()->findChild<platform::DataSet *>(parsed.second.trimmed());
        }
        if (!dataSet)
            return;
        if (!bind) {
            if (dataSet->controlsDisabled())
                dataSet->enableControls();
            return;
        }
        if (disableControls)
            dataSet->disableControls();
        if (!dataSet->isActive())
            dataSet->open();
        m_dataSets.append({asciiUpper(parsed.first), dataSet});
    } catch (...) {
    }
}

void TReportRunTime::BindAll(bool disableControls)
{
    for (const QString &line : m_setData)
        BindSetDataLine(line, disableControls, true);
}

void TReportRunTime::FreeBindings() { m_dataSets.clear(); }

platform::DataSet *TReportRunTime::DataSetOf(const QString &alias) const
{
    const QString key = asciiUpper(alias);
    for (qsizetype i = m_dataSets.size() - 1; i >= 0; --i)
        if (m_dataSets.at(i).alias == key && m_dataSets.at(i).dataSet)
            return m_dataSets.at(i).dataSet;
    return DefaultDataSet;
}

QString TReportRunTime::ExpandMacro(const QString &text) const
{
    if (text.isEmpty() || !text.startsWith(QLatin1Char('`')) || isSerialText(text))
        return {};
    // The program's dates are always "yyyy-mm-dd" and its times
    // "HH:MM:SS", so the formats need no switching here.
    const QString upper = asciiUpper(text);
    const QDateTime now = QDateTime::currentDateTime();
    QString result;
    if (upper == QLatin1String("`DATE")) {
        result = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    } else if (upper == QLatin1String("`TIME")) {
        result = now.time().toString(QStringLiteral("HH:mm:ss"));
    } else if (upper == QLatin1String("`DATETIME")) {
        result = now.date().toString(QStringLiteral("yyyy-MM-dd"));
        if (now.time() != QTime(0, 0))
            result += QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"));
    }
    const QString key = asciiUpper(text.mid(1));
    for (const VarItem &item : m_vars)
        if (item.name == key)
            return item.value;
    return result;
}

// ---- Printer ------------------------------------------------------------------------

QPrinter &TReportRunTime::ApplicationPrinter()
{
    // Made once and kept for the program's life, like the platform's
    // printer object; never destroyed after the application.
    static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

bool TReportRunTime::PrinterInstalled()
{
    // The PDF output counts as a printer that is always there, as for the
    // banded reports: without a system printer previews still show and a
    // print asks for the PDF file to write.
    return !QPrinterInfo::availablePrinterNames().isEmpty() || platform::printerUsable(ApplicationPrinter());
}

namespace {

struct PaperCode {
    int code;
    QPageSize::PageSizeId id;
};
const PaperCode kPaperCodes[] = {
    {1, QPageSize::Letter}, {5, QPageSize::Legal}, {7, QPageSize::Executive}, {8, QPageSize::A3},
    {9, QPageSize::A4},     {11, QPageSize::A5},   {12, QPageSize::B4},       {13, QPageSize::B5},
    {20, QPageSize::Comm10E}, {27, QPageSize::DLE}, {70, QPageSize::A6},
};

} // namespace

TPrinterDevMode TReportRunTime::PrinterDevMode()
{
    const QPrinter &printer = ApplicationPrinter();
    const QPageLayout layout = printer.pageLayout();
    TPrinterDevMode mode;
    const QPageSize size = layout.pageSize();
    mode.PaperSize = 256;
    for (const PaperCode &p : kPaperCodes)
        if (p.id == size.id())
            mode.PaperSize = p.code;
    mode.Orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    mode.PaperWidth = qRound(mm.width() * 10);
    mode.PaperLength = qRound(mm.height() * 10);
    return mode;
}

void TReportRunTime::SetPrinterDevMode(const TPrinterDevMode &mode, bool withPaperSize)
{
    QPrinter &printer = ApplicationPrinter();
    if (withPaperSize) {
        bool known = false;
        for (const PaperCode &p : kPaperCodes)
            if (p.code == mode.PaperSize) {
                printer.setPageSize(QPageSize(p.id));
                known = true;
            }
        if (!known && mode.PaperSize == 256 && mode.PaperWidth > 0 && mode.PaperLength > 0)
            printer.setPageSize(QPageSize(QSizeF(mode.PaperWidth / 10.0, mode.PaperLength / 10.0),
                                          QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    }
    if (mode.Orientation == 1)
        printer.setPageOrientation(QPageLayout::Portrait);
    else if (mode.Orientation == 2)
        printer.setPageOrientation(QPageLayout::Landscape);
}

// Opens the template designer on this run time's fields and template file.
void TReportRunTime::DesignReport()
{
    TCreportForm designer(QApplication::activeWindow());
    designer.PrintFields = PrintFields;
    if (!ReportFile().isEmpty())
        designer.LoadFile(ReportFile());
    platform::DialogPresenter::current().execDialog(&designer);
}
