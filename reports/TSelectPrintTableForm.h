#pragma once
// The print selection window through which business windows print with
// user-designed templates: it lists the templates of one report slot, prints
// or previews one, opens the designer to add or change one, deletes one, and
// exports the caller's list to Excel. The caller creates it, sets the public
// fields below, shows it modally and frees it.

#include "core/Descriptors.h"
#include "shell/print/QZExcel.h"

#include <QDialog>
#include <QString>

class QPushButton;
namespace platform {
class DataSet;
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
    shell::TExcelFieldArray ExcelFields;
    shell::TExcelFieldArray ExcelDetailFields;
    shell::TExcelFieldArray ExcelFooterFields;
    bool ExcelNumberColumn = false;
    platform::DataSet *KeptDataSet = nullptr; // not owned

    // Components the caller touches.
    QPushButton *Button_Excel = nullptr; // "导到Excel"; disabled until the caller enables it
    QPushButton *Button_Close = nullptr;
    TQZExcel *QZExcel = nullptr;
};
