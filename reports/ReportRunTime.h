#pragma once
// The report run time: reads a template, binds it to data sets and
// variables, translates the cell syntax ({caption}, [caption], <name>) into
// references (@alias.field, #alias.field, `name), lays the report out in
// pages (header rows repeat, the detail row repeats once per record, footer
// rows close each page, total rows only the last), writes each page as a
// page stream, prints the pages or hands them to the preview window.
//
//   TReportRunTime run(this);
//   run.PrintFields = fields;                  // before the template is read
//   run.SetReportFile(path);                   // or LoadTemplateFromStream
//   run.SetSetData({"SetDataSet(M,ClientForm.Query);"});
//   run.SetVariable("单位名称", company);
//   run.DefaultDataSet = query;
//   run.ShowPreview(1);                        // or PrintReport(true)

#include "core/Descriptors.h"
#include "reports/ReportModel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class TREPmessform;
class TPreviewForm;
namespace platform {
class DataSet;
class Field;
}

// The printer settings a template carries, as the printer's device mode
// keeps them: paper code (256 = user-defined), orientation (1 portrait,
// 2 landscape) and a user-defined paper in tenths of a millimetre.
struct TPrinterDevMode {
    int PaperSize = 0;
    int Orientation = 0;
    int PaperLength = 0;
    int PaperWidth = 0;
};

class TReportRunTime : public QObject {
    Q_OBJECT
public:
    explicit TReportRunTime(QObject *owner = nullptr);
    ~TReportRunTime() override;

    // ---- Published values ---------------------------------------------------
    const QString &ReportFile() const { return m_reportFile; }
    // Stores the name; a non-empty name loads the template at once.
    // Returns whether the template was read (true for an empty name).
    bool SetReportFile(const QString &fileName);
    QObject *PrDBGrid = nullptr; // kept only
    bool EnableEdit = false;     // handed to the preview window
    bool EditEpt = false;        // handed to the preview window
    bool AddSpace = false;       // kept only
    const QStringList &SetData() const { return m_setData; }
    // Copies the lines and binds them at once.
    void SetSetData(const QStringList &lines);
    // Adds a line without binding it (printing and previewing bind).
    void AddSetDataLine(const QString &line) { m_setData.append(line); }
    void ClearSetData() { m_setData.clear(); }

    // ---- Fields callers set ---------------------------------------------------
    qz::TPrintFieldsArray PrintFields;
    platform::DataSet *DefaultDataSet = nullptr; // not owned
    QString ReportTitle;

    // ---- Template --------------------------------------------------------------
    // Reads ReportFile ("打开报表错误" for a stream that is not a template).
    // Returns false when the file cannot be read or is not a template; the
    // rows read before stay then.
    bool LoadTemplateFromFile();
    // Reads a template from a stream position ("格式不正确...").
    bool LoadTemplateFromStream(const QByteArray &stream, qint64 position = 0);
    const QList<TReportLine *> &TemplateRows() const { return m_rows; }

    // ---- Data -------------------------------------------------------------------
    void SetVariable(const QString &name, const QString &value);
    QString Variable(const QString &name) const;
    // Binds one SetData line; with disableControls the data set's controls
    // are disabled; without bind they are enabled again.
    void BindSetDataLine(const QString &line, bool disableControls, bool bind);
    // Binds every SetData line (each on its own; a failing line is skipped).
    void BindAll(bool disableControls = false);
    // Forgets the bound data sets (they stay open).
    void FreeBindings();
    bool HasBindings() const { return !m_dataSets.isEmpty(); }
    // The data set of an alias: the last bound one, else DefaultDataSet.
    platform::DataSet *DataSetOf(const QString &alias) const;
    // The value of a backquote text at fill time.
    QString ExpandMacro(const QString &text) const;
    // Fills a fresh page cell from a template cell.
    void FillPageCell(TReportCell *templateCell, TReportCell *pageCell, platform::DataSet *detail);

    // ---- Pages ------------------------------------------------------------------
    // Without store: the number of pages. With store: writes every page
    // stream and returns the index of the detail row (0 without one).
    int BuildPages(bool store, int pageCount);
    const QList<QByteArray> &PageStreams() const { return m_pages; }
    // Prints the pages (a print dialog first unless withoutDialog).
    void PrintReport(bool withoutDialog);
    // Reads one page stream into the page rows and draws it on a painter
    // whose device is `pageRect` large (the printable area).
    bool ReadPage(const QByteArray &stream);
    void PrintPage(QPainter &painter, const QRect &printable);
    const QList<TReportLine *> &PageRows() const { return m_pageRows; }
    // Builds the pages and shows them modally in a preview window.
    void ShowPreview(int mode);
    // From the preview: page-setup dialog, reload, rebuild.
    bool PageSetup();
    // From the preview: reload, rebuild, hand the pages over.
    void RebuildPages();
    // Asks the running print to stop before its next page; false when no
    // print is running.
    bool AbortPrinting();
    bool IsPrinting() const { return m_printing; }
    // The pages the last print sent to the printer.
    int PrintedPages() const { return m_printedPages; }
    // Where a template read from a stream is kept: the preview's page setup
    // hands it the changed template and goes on only when it returns true.
    // Without it the page setup changes this run's copy alone.
    std::function<bool(const QByteArray &stream)> StoreTemplateStream;
    // The template designer is not part of the run time here.
    virtual void DesignReport();
    virtual void PreviewReport();

    // ---- Printer --------------------------------------------------------------
    // True when the system lists a printer or the application's printer
    // can print: its PDF output always can (a print then asks for the file).
    static bool PrinterInstalled();
    // The printer every print and preview of the program uses; it keeps
    // the paper settings a template gave it.
    static QPrinter &ApplicationPrinter();
    static TPrinterDevMode PrinterDevMode();
    static void SetPrinterDevMode(const TPrinterDevMode &mode, bool withPaperSize = true);

    // ---- Page settings as read from the template ------------------------------
    TReportPageSettings Settings;

    // The preview window while it shows this component's pages.
    TPreviewForm *Preview() const { return m_preview; }
    TREPmessform *ProgressBox() const { return m_progress; }

private:
    struct DatasetItem {
        QString alias;
        QPointer<platform::DataSet> dataSet;
    };
    struct VarItem {
        QString name;
        QString value;
    };
    struct CellLink {
        TReportCell *templateCell;
        TReportCell *pageCell;
    };

    bool readInto(const QByteArray &stream, qint64 position, const QString &badVersionText);
    // The start of printing and previewing: no pages yet, the data sets
    // bound; false (told, bindings freed) without a printer.
    bool startPages();
    // Shows the built pages in `preview` (set up as m_preview by the caller)
    // until it closes; then the pages and the bindings go.
    void showPagesIn(TPreviewForm &preview);
    void TranslateCellText(TReportCell *cell);
    QString FieldText(platform::Field *field, const QString &format, TReportCell *pageCell) const;
    void dropPageRow(TReportLine *row);
    QByteArray writePage(const QList<TReportLine *> &rows, int footerStartRow, int page, int pageCount);
    QString sumExpressionText(const QString &text, const QString &format, bool total);
    void preparePrinter();
    void handPagesToPreview();
    int buildStored(int pageCount, bool withProgress);

    QString m_reportFile;
    QStringList m_setData;
    QList<TReportLine *> m_rows;
    QList<TReportLine *> m_pageRows;
    QList<DatasetItem> m_dataSets;
    QList<VarItem> m_vars;
    QList<CellLink> m_mergeMap;
    QList<QByteArray> m_pages;
    std::array<double, 41> m_pageSum{};
    std::array<double, 41> m_runningTotal{};
    int m_pageNumber = 1;
    int m_serial = 1;
    int m_footerStartRow = 0;
    bool m_insidePreview = false;
    bool m_abortRequested = false;
    bool m_printing = false;
    int m_printedPages = 0;
    bool m_fromStream = false;     // the template was read from a stream, kept here
    QByteArray m_templateStream;
    TREPmessform *m_progress = nullptr;
    TPreviewForm *m_preview = nullptr; // while the preview window shows our pages
};
