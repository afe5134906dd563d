#pragma once
// "报表设置": the template designer. A menu, a tool bar and a format bar over
// the template editor control in a scroll box, the caller's field lists
// (captions that become bound cells), a box of variables and functions, a
// number-format box, picture cells, page setup, print and preview of the
// template being designed, and opening and saving templates either in the
// storage of the calling report slot (catalogue row plus template file or
// template data row) or as free files.
//
//   TCreportForm designer(owner);
//   designer.PrintFields = fields;  designer.TemplateKind = "M";
//   designer.PrintIndex = slot;     designer.TemplateFolder = folder;  // or TemplateTable
//   designer.DatabaseName = "QZCardDatabase"; ...
//   designer.PrintId = id; designer.LoadCatalogueTemplate();          // to change one
//   platform::DialogPresenter::current().execDialog(&designer);

#include "core/Descriptors.h"
#include "reports/TemplateCatalogue.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QAction;
class QComboBox;
class QListWidget;
class QScrollArea;
class QToolButton;
class TQZQuery;
class TReportControl;
class TReportRunTime;
namespace platform {
class DataSet;
class UpdateSql;
}
namespace Ui {
class TCreportForm;
}

class TCreportForm : public QDialog, public reports::TemplateSession {
    Q_OBJECT
public:
    explicit TCreportForm(QWidget *owner = nullptr);
    ~TCreportForm() override;

    // ---- set by the caller before showing (with the TemplateSession fields)
    qz::TPrintFieldsArray PrintFields;
    platform::DataSet *KeptDataSet = nullptr; // not owned
    QString PrintId;
    QString TemplateTitle;
    QString MasterDataSetLink;
    QString DetailDataSetLink;
    QString CompanyName;

    // ---- parts ---------------------------------------------------------------
    TReportControl *ReportControl1 = nullptr;
    TQZQuery *Query = nullptr; // the catalogue row of the template
    TReportRunTime *ReportRunTime1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QListWidget *ListBox1 = nullptr; // master captions
    QListWidget *ListBox2 = nullptr; // detail captions
    QComboBox *FontName = nullptr;
    QComboBox *FontSize = nullptr;
    QComboBox *DisplayFormatBox = nullptr;
    QComboBox *VariableBox = nullptr;
    QAction *action(const char *name) const;
    QToolButton *toolButton(const char *name) const;

    // ---- document state --------------------------------------------------------
    bool IsFileTemplate() const { return m_fileTemplate; }
    const QString &FileName() const { return m_fileName; }
    bool IsCatalogueTemplate() const { return m_catalogueTemplate; }
    bool Saved() const { return m_saved; }
    int Zoom() const { return m_zoom; }

    // ---- commands ----------------------------------------------------------------
    // Loads the catalogue template PrintId from the folder or the table.
    void LoadCatalogueTemplate();
    // Loads a free file; false (previous document kept) when it cannot be read.
    bool LoadFile(const QString &fileName);
    void OpenTemplate();
    bool SaveTemplate();
    bool SaveTemplateAs();
    void CloseDocument();
    void NewTable();
    void PageSetup();
    void Borders();
    void Diagonals();
    void FontDialog();
    void ColorDialog();
    void VSplit();
    void Unmerge();
    void ApplyFormatFont();
    void ApplyAlignmentButtons();
    void ApplyDisplayFormatBox();
    void InsertField(bool detail);
    void InsertVariable();
    void LoadPicture();
    void ClearPicture();
    void PrintTemplate();
    void PreviewTemplate();
    void FitZoom();
    void ZoomBy(int delta);
    void PlaceEditor();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void connectCommands();
    void changed() { m_saved = false; }
    // Runs a table command on the editor and marks the template changed.
    void tableCommand(void (TReportControl::*op)());
    bool needCurrentCell(const QString &text);
    bool writeToStorage();
    bool writeTemplateFile(const QString &fileName);
    // The catalogue template's file in TemplateFolder; refuses an id that is
    // not a template file name.
    bool writeCatalogueTemplateFile();
    bool writeTemplateRow();
    bool saveTitleToCatalogue(const QString &title);
    QByteArray templateBytes();
    bool prepareRun();
    void setSelectedText(const QString &text);
    bool canClose();
    void afterLoad();
    void setFileCaption();
    QList<int> layoutFingerprint() const;

    std::unique_ptr<Ui::TCreportForm> ui;
    platform::UpdateSql *m_update = nullptr;
    qz::TCheckDataArrayPtr m_checks;
    qz::TInsertDataArrayPtr m_inserts;
    bool m_fileTemplate = false;
    QString m_fileName;
    bool m_catalogueTemplate = false;
    bool m_saved = true;
    int m_zoom = 100;
    bool m_shown = false;
    bool m_closing = false;
    QList<int> m_pressFingerprint;
};
