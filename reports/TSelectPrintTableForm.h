#pragma once
// The print selection window ("打印报表选择窗口") through which business
// windows print with user-designed templates: it lists the templates of one
// report slot, prints or previews one, deletes one from the catalogue, and
// exports the caller's list to Excel. The caller creates it, sets the public
// fields below, shows it modally and frees it.

#include "core/Descriptors.h"
#include "reports/QZExcel.h"

#include <QDialog>
#include <QString>

#include <memory>

class QPushButton;
class TQZQuery;
class TQZDataSource;
class TReportRunTime;
class TCreportForm;
namespace platform {
class DataSet;
class Query;
class UpdateSql;
}
namespace qz {
class TRadioGroup;
}
namespace Ui {
class TSelectPrintTableForm;
}

class TSelectPrintTableForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectPrintTableForm(QWidget *owner = nullptr);
    ~TSelectPrintTableForm() override;

    // Set by the caller before showing; everything starts empty.
    QString PrintIndex;        // report slot key (PRINT_INDEX of the catalogue)
    int TemplateKind = 0;      // 1 single-table ("M"), 2 master-detail ("MD")
    QString TemplateCaption;   // names the module; kept, shown nowhere
    qz::TPrintFieldsArray MasterPrintFields;
    qz::TPrintFieldsArray MasterDetailPrintFields;
    QString MasterDataSetLink; // "alias,Form.Component"
    QString DetailDataSetLink;
    QString TemplateTable;     // template data table, used when TemplateFolder is empty
    QString TemplateFolder;    // folder of the template files
    reports::TExcelFieldArray ExcelFields;
    reports::TExcelFieldArray ExcelDetailFields;
    reports::TExcelFieldArray ExcelFooterFields;
    bool ExcelNumberColumn = false;
    platform::DataSet *KeptDataSet = nullptr; // not owned

    // Components the caller touches.
    QPushButton *Button_Excel = nullptr; // "导到Excel"; disabled until the caller enables it
    QPushButton *Button_Close = nullptr;
    TQZExcel *QZExcel = nullptr;

    // What the callers share. ExportDataSet lets "导到Excel" write `dataSet`
    // as the sheet `reportName` (the row source lives as long as the window);
    // SetExcelFields makes one column per print field, padded with empty
    // entries up to `count`; ShowFor shows the window modally with
    // `dataSet`'s controls off meanwhile (also when it throws).
    void ExportDataSet(platform::DataSet *dataSet, const QString &reportName);
    void SetExcelFields(const qz::TPrintFieldsArray &fields, int count);
    void ShowFor(platform::DataSet *dataSet);

    // The window's parts.
    TQZQuery *Query = nullptr;          // the catalogue rows of the slot
    platform::Query *QyPrintFile = nullptr;
    TReportRunTime *ReportRunTime1 = nullptr;
    qz::TRadioGroup *RadioGroup = nullptr;
    TQZDataSource *DS = nullptr;
    QPushButton *printButton() const;
    QPushButton *previewButton() const;
    QPushButton *addButton() const;
    QPushButton *editButton() const;
    QPushButton *deleteButton() const;
    // PRINT_ID of the template loaded last.
    const QString &LoadedPrintId() const { return m_printId; }

    // The window's commands.
    void Print();
    void Preview();
    void Add();
    void Edit();
    void Delete();
    void ExportExcel();

    // The most templates one slot holds, and so the most the list shows.
    static constexpr int MaxTemplates = 8;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void FillList();
    bool LocateChosen();
    bool LoadTemplate();
    // The template designer for Add and Edit: the fields both hand over.
    void prepareDesigner(TCreportForm &designer) const;
    void runDesigner(TCreportForm &designer);
    // The template chosen in the list, located in the query; false (told)
    // when the list is empty, nothing is chosen or it is not found.
    bool locateChoice(const QString &noRows, const QString &noChoice, const QString &notFound);
    // Print and preview share their checks; false when one refuses.
    bool prepareRun(const QString &noRows, const QString &noChoice, const QString &notFound);

    std::unique_ptr<Ui::TSelectPrintTableForm> ui;
    platform::UpdateSql *m_update = nullptr;
    QString m_printId;
    bool m_shown = false;
};

namespace reports {

// The print button block of a list window: the report slot, the template
// source, the print fields, and "导到Excel" enabled to write the list with
// numbered rows. The window then sets its Excel columns and shows the form
// with ShowFor.
struct TemplatePrint {
    QString printIndex;            // PrintIndex
    QString caption;               // TemplateCaption
    qz::TPrintFieldsArray fields;  // MasterPrintFields
    QString masterLink;            // MasterDataSetLink ("M,Form.Query")
    QString detailLink;            // DetailDataSetLink
    QString templateTable;         // the template data table, used without a folder
    QString templateFolder;        // the folder of the template files
    QString excelName;             // the sheet name of the Excel export
    bool keepDataSet = false;      // print the list itself (KeptDataSet)
    int templateKind = 1;          // TemplateKind: 1 single-table, 2 master-detail
};

// Sets `print` on `form` as a template print (single-table unless the
// block says otherwise) whose Excel export writes `dataSet`.
void SetupTemplatePrint(TSelectPrintTableForm &form, platform::DataSet *dataSet, const TemplatePrint &print);

} // namespace reports
