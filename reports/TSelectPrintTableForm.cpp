/*
 * Lists the templates of one report slot as radio buttons and prints, previews, designs or deletes
 * the chosen one, or exports data to Excel. The caller fills the public fields first, for instance
 * through reports::SetupTemplatePrint, and then shows the dialog; the first show runs FormShow,
 * which opens the catalogue query and fills the list. Print and Preview go through prepareRun,
 * which moves the query to the chosen row and loads its template into ReportRunTime1. The query's
 * current row is shared state: LoadTemplate, Edit and Delete work on the row that locateChoice
 * found.
 */
#include "reports/TSelectPrintTableForm.h"
#include "platform/data/DataSet.h"
#include "platform/report/DataSetRowSource.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/InputMethods.h"
#include "core/RadioGroup.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/ReportRunTime.h"
#include "reports/TCreportForm.h"
#include "reports/TemplateCatalogue.h"
#include "reports/TemplateStorage.h"
#include "ui_SelectPrintTableForm.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {

const QString kNoPrinter = QStringLiteral("未安装打印机");

void warn(const QString &text) { qz::ShowWarningMessage(text); }

// "未安装打印机" in its own box owned by the application, not topmost.
void warnNoPrinter()
{
    platform::DialogPresenter::current().message(
        {.kind = platform::MessageKind::Warning, .title = QStringLiteral("提示信息"), .text = kNoPrinter});
}

} // namespace

TSelectPrintTableForm::TSelectPrintTableForm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TSelectPrintTableForm>())
{
    ui->setupUi(this);
    setFixedSize(393, 250);
    Button_Excel = ui->Button_Excel;
    Button_Close = ui->Button_Close;
    RadioGroup = ui->RadioGroup;
    QZExcel = new TQZExcel(this);

    Query = new TQZQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    m_update = new platform::UpdateSql(this);
    // PRINT_NAME is passed here, where the edit dialog passes PRINT_ID; deletions from this dialog
    // are written by slot and title.
    reports::BindCatalogue(Query, m_update, QStringLiteral("PRINT_NAME"));
    Query->SetFieldsData(reports::CatalogueColumns());

    QyPrintFile = new platform::Query(this);
    QyPrintFile->setObjectName(QStringLiteral("QyPrintFile"));

    DS = new TQZDataSource(Query, this);
    DS->setObjectName(QStringLiteral("DS"));
    Query->SetQZDS(DS);

    ReportRunTime1 = new TReportRunTime(this);
    ReportRunTime1->setObjectName(QStringLiteral("ReportRunTime1"));
    ReportRunTime1->EnableEdit = false;
    ReportRunTime1->EditEpt = false;

    connect(ui->Button_Print, &QPushButton::clicked, this, [this] { Print(); });
    connect(ui->Button_Preview, &QPushButton::clicked, this, [this] { Preview(); });
    connect(ui->Button_Add, &QPushButton::clicked, this, [this] { Add(); });
    connect(ui->Button_Edit, &QPushButton::clicked, this, [this] { Edit(); });
    connect(ui->Button_Delete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(ui->Button_Excel, &QPushButton::clicked, this, [this] { ExportExcel(); });
    connect(ui->Button_Close, &QPushButton::clicked, this, [this] { done(2); });
}

TSelectPrintTableForm::~TSelectPrintTableForm()
{
    // The run time goes first: it may still hold bindings to the queries.
    delete ReportRunTime1;
    ReportRunTime1 = nullptr;
    Query->close();
    QyPrintFile->close();
}

QPushButton *TSelectPrintTableForm::printButton() const { return ui->Button_Print; }
QPushButton *TSelectPrintTableForm::previewButton() const { return ui->Button_Preview; }
QPushButton *TSelectPrintTableForm::addButton() const { return ui->Button_Add; }
QPushButton *TSelectPrintTableForm::editButton() const { return ui->Button_Edit; }
QPushButton *TSelectPrintTableForm::deleteButton() const { return ui->Button_Delete; }

void TSelectPrintTableForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A hidden dialog can be shown again, so centring and FormShow are limited to the first show.
    // Fields that FormShow reads have no effect on the query or the links when changed later.
    if (m_shown)
        return;
    m_shown = true;
    // Puts the dialog's centre on the centre of the screen's free area: with 1920 x 1040 free from
    // (0, 0), the 393 x 250 dialog moves to (959 - 196, 519 - 124) = (763, 395).
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TSelectPrintTableForm::keyPressEvent(QKeyEvent *event)
{
    QPushButton *button = nullptr;
    if (event->key() == Qt::Key_F11)
        button = ui->Button_Print;
    else if (event->key() == Qt::Key_F12)
        button = ui->Button_Close;
    // The key is consumed even when its button is disabled or hidden, so F11 then does nothing and
    // is not passed on to QDialog.
    if (button) {
        if (button->isEnabled() && button->isVisible())
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectPrintTableForm::FormShow()
{
    Query->SetSqlType(qz::CurrentSqlType);
    Query->SaveByKey = true;
    qz::ApplyImeName(this, qz::CurrentImeName);

    // Old script lines are cleared before the links are added. A link text X becomes the line
    // "SetDataSet(X);", master before detail, and an empty link adds no line.
    ReportRunTime1->ClearSetData();
    ReportRunTime1->DefaultDataSet = KeptDataSet;
    if (!MasterDataSetLink.isEmpty())
        ReportRunTime1->AddSetDataLine(QStringLiteral("SetDataSet(") + MasterDataSetLink + QStringLiteral(");"));
    if (!DetailDataSetLink.isEmpty())
        ReportRunTime1->AddSetDataLine(QStringLiteral("SetDataSet(") + DetailDataSetLink + QStringLiteral(");"));

    // The caller decides about the export by enabling the button before the show; when it is
    // disabled it disappears and the close button moves to another place in the row.
    if (!ui->Button_Excel->isEnabled()) {
        ui->Button_Excel->hide();
        ui->Button_Close->move(155, ui->Button_Close->y());
    }

    const QString serverDate = qz::ServerDate;
    // Keeps year and month without the dash: 2024-05-17 gives 202405.
    Query->MonthText = QString(serverDate).remove(QLatin1Char('-')).left(6);
    Query->UserName = qz::CurrentUserName;
    Query->WorkDate = serverDate;
    Query->SetColorOnFocus(qz::DefaultFocusColor);
    DS->RightAdd = DS->RightEdit = DS->RightDelete = true;
    DS->SetEditColor(qz::DefaultEditColor);
    DS->SetBrowseColor(qz::DefaultBrowseColor);
    DS->SetColorOnFocus(qz::DefaultFocusColor);
    DS->ActivateDataSource();

    // Without a slot key the query is never opened, so the list stays empty and the later
    // operations stop at their isActive checks.
    if (PrintIndex.isEmpty()) {
        warn(QStringLiteral("没有GPRINT_INDEX"));
        return;
    }
    Query->SetTableName(reports::kCatalogueTable);
    // The slot key is bound, never pasted into the statement.
    Query->setSql(QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX "
                                 "ORDER BY PRINT_TYPE"));
    Query->setParam(QStringLiteral("PRINT_INDEX"), PrintIndex);
    Query->OpenData();
    FillList();
}

// Rebuilds the radio list from the open query, in its row order and with at most MaxTemplates
// titles, and chooses the first one; the previous choice is lost. An inactive query gives an empty
// list.
void TSelectPrintTableForm::FillList()
{
    QStringList titles;
    if (Query->isActive()) {
        // Attached controls would otherwise follow the cursor through each row of the loop.
        Query->disableControls();
        Query->first();
        while (!Query->eof() && titles.size() < MaxTemplates) {
            titles.append(Query->fieldByName(QStringLiteral("PRINT_NAME"))->text());
            Query->next();
        }
        Query->first();
        Query->enableControls();
    }
    RadioGroup->setItems(titles);
    if (!titles.isEmpty())
        RadioGroup->setItemIndex(0);
}

// Finds the row by slot and title rather than by list position, so it does not matter where the
// query's cursor was left. Letter case is ignored, and the result is false when nothing is chosen.
bool TSelectPrintTableForm::LocateChosen()
{
    const int index = RadioGroup->itemIndex();
    if (index < 0 || !Query->isActive())
        return false;
    const QString title = RadioGroup->items().value(index);
    return Query->locate(QStringLiteral("PRINT_INDEX;PRINT_NAME"), {PrintIndex, title},
                         platform::DataSet::CaseInsensitive);
}

// Loads the template of the query's current row, so LocateChosen must have succeeded before.
// PRINT_TYPE selects the field list, "M" for master and "MD" for master with detail; another type
// is refused. A set TemplateFolder takes precedence over TemplateTable. False means that nothing
// may be printed, because the run time could still hold an earlier template.
bool TSelectPrintTableForm::LoadTemplate()
{
    const QString type = Query->fieldByName(QStringLiteral("PRINT_TYPE"))->text();
    if (type == QLatin1String("M")) {
        ReportRunTime1->PrintFields = MasterPrintFields;
    } else if (type == QLatin1String("MD")) {
        ReportRunTime1->PrintFields = MasterDetailPrintFields;
    } else {
        warn(QStringLiteral("没有打印字段列表"));
        return false;
    }
    m_printId = Query->fieldByName(QStringLiteral("PRINT_ID"))->text();

    if (!TemplateFolder.isEmpty()) {
        const QString path = reports::templateFilePath(TemplateFolder, m_printId);
        if (path.isEmpty()) {
            warn(reports::templateIdRefusal(m_printId));
            return false;
        }
        if (!QFileInfo(path).isFile()) {
            warn(QStringLiteral("报表模版文件:") + path + QStringLiteral("\r\n") +
                 QStringLiteral("没有找到报表模版文件"));
            return false;
        }
        // A file that is not a template stops here rather than printing the
        // template read before.
        ReportRunTime1->StoreTemplateStream = nullptr;
        return ReportRunTime1->SetReportFile(path);
    }

    QByteArray stream;
    // On failure the method returns before the run time's template or store function is touched.
    if (!reports::readTemplateFromTable(TemplateTable, m_printId, &stream)) {
        warn(QStringLiteral("数据库里没有找到报表模版文件"));
        return false;
    }
    // The preview's page setup writes the changed template back into its row.
    ReportRunTime1->StoreTemplateStream = [table = TemplateTable, id = m_printId](const QByteArray &changed) {
        // Table and id were copied into the function, so a change is written back to the template
        // it was loaded from even if m_printId has changed since.
        return reports::writeTemplateToTable(table, id, changed);
    };
    return ReportRunTime1->LoadTemplateFromStream(stream, 0);
}

// Checks in the order rows, choice, catalogue row, and leaves the query on the chosen row when it
// returns true. An empty noRows text makes an empty catalogue fail without a message, which Print
// uses; the other two messages are always shown.
bool TSelectPrintTableForm::locateChoice(const QString &noRows, const QString &noChoice, const QString &notFound)
{
    if (!Query->isActive() || Query->isEmpty()) {
        if (!noRows.isEmpty())
            warn(noRows);
        return false;
    }
    if (RadioGroup->itemIndex() < 0) {
        warn(noChoice);
        return false;
    }
    if (!LocateChosen()) {
        warn(notFound);
        return false;
    }
    return true;
}

// The common path of Print and Preview: choice, printer, template, then run-time settings. The
// printer is checked before the template is read, and the preview needs an installed printer as
// well.
bool TSelectPrintTableForm::prepareRun(const QString &noRows, const QString &noChoice, const QString &notFound)
{
    if (!locateChoice(noRows, noChoice, notFound))
        return false;
    if (!TReportRunTime::PrinterInstalled()) {
        warnNoPrinter();
        return false;
    }
    if (!LoadTemplate())
        return false;
    ReportRunTime1->SetVariable(QStringLiteral("单位名称"), qz::CurrentCompanyName);
    // Assigned again because KeptDataSet may have been set after FormShow copied it.
    ReportRunTime1->DefaultDataSet = KeptDataSet;
    return true;
}

namespace {

// Takes the kept data set's position and goes back to it afterwards, also
// when the print or preview fails.
class KeptPosition {
public:
    // A null or inactive data set leaves the bookmark at 0, which the destructor takes as nothing
    // to restore.
    explicit KeptPosition(platform::DataSet *dataSet) : m_dataSet(dataSet)
    {
        if (m_dataSet && m_dataSet->isActive())
            m_bookmark = m_dataSet->bookmark();
    }
    ~KeptPosition()
    {
        if (!m_dataSet || !m_bookmark || !m_dataSet->isActive())
            return;
        // The destructor may run while an exception from the print is passing through; a second
        // one leaving it would end the program, so a failed return to the row is swallowed.
        try {
            if (m_dataSet->bookmarkValid(m_bookmark))
                m_dataSet->gotoBookmark(m_bookmark);
        } catch (...) {
        }
    }

private:
    platform::DataSet *m_dataSet;
    platform::DataSet::Bookmark m_bookmark = 0;
};

} // namespace

void TSelectPrintTableForm::Print()
{
    if (!prepareRun(QString(), QStringLiteral("请选择要打印的报表模版"),
                    QStringLiteral("没有找到报表模版,不能打印报表")))
        return;
    // Created only after prepareRun succeeded and destroyed when the method ends, so the position
    // is restored after the whole print run.
    KeptPosition kept(KeptDataSet);
    ReportRunTime1->PrintReport(true);
}

void TSelectPrintTableForm::Preview()
{
    if (!prepareRun(QStringLiteral("没有报表模版记录,不能预览报表"), QStringLiteral("请选择要预览的报表模版"),
                    QStringLiteral("没有找到报表模版,不能预览报表")))
        return;
    KeptPosition kept(KeptDataSet);
    ReportRunTime1->ShowPreview(1);
}

// Opens the designer on a new template. This form's TemplateKind is a number while the designer
// takes the catalogue's text: 1 becomes "M" with the master fields, 2 becomes "MD" with the
// master-detail fields, and another value opens nothing. The kept data set is handed over for kind
// 1 only.
void TSelectPrintTableForm::Add()
{
    if (TemplateKind != 1 && TemplateKind != 2)
        return;
    TCreportForm designer(this);
    prepareDesigner(designer);
    if (TemplateKind == 1) {
        designer.PrintFields = MasterPrintFields;
        designer.TemplateKind = QStringLiteral("M");
        designer.KeptDataSet = KeptDataSet;
    } else {
        designer.PrintFields = MasterDetailPrintFields;
        designer.TemplateKind = QStringLiteral("MD");
    }
    designer.DetailDataSetLink = DetailDataSetLink;
    runDesigner(designer);
}

// Opens the designer on the chosen template. The kind comes from the row's PRINT_TYPE, not from
// TemplateKind, so both kinds can be edited whichever one Add would create.
void TSelectPrintTableForm::Edit()
{
    if (!locateChoice(QStringLiteral("没有报表模版记录,不能修改报表模版"), QStringLiteral("请选择要修改的报表模版"),
                      QStringLiteral("没有找到报表模版,不能修改报表模版")))
        return;
    const QString type = Query->fieldByName(QStringLiteral("PRINT_TYPE"))->text();
    if (type != QLatin1String("M") && type != QLatin1String("MD"))
        return;
    TCreportForm designer(this);
    prepareDesigner(designer);
    designer.PrintFields = type == QLatin1String("M") ? MasterPrintFields : MasterDetailPrintFields;
    designer.TemplateKind = type;
    designer.PrintId = Query->fieldByName(QStringLiteral("PRINT_ID"))->text();
    designer.TemplateTitle = Query->fieldByName(QStringLiteral("PRINT_NAME"))->text();
    // Called after the session fields, id and kind are filled in, and before the designer is
    // shown.
    designer.LoadCatalogueTemplate();
    runDesigner(designer);
}

// Fills what Add and Edit have in common. PrintFields and the designer's TemplateKind are left to
// the caller, as they depend on the template's kind.
void TSelectPrintTableForm::prepareDesigner(TCreportForm &designer) const
{
    designer.DatabaseName = qz::QZCardDatabase;
    designer.WorkDate = qz::ServerDate;
    designer.ImeName = qz::CurrentImeName;
    designer.UserName = qz::CurrentUserName;
    designer.BrowseColor = qz::DefaultBrowseColor;
    designer.FocusColor = qz::DefaultFocusColor;
    designer.EditColor = qz::DefaultEditColor;
    designer.SqlType = qz::CurrentSqlType;
    designer.TemplateFolder = TemplateFolder;
    designer.TemplateTable = TemplateTable;
    designer.PrintIndex = PrintIndex;
    designer.MasterDataSetLink = MasterDataSetLink;
    designer.CompanyName = qz::CurrentCompanyName;
}

// Runs the designer, then reopens the query with the statement and slot bound in FormShow and
// rebuilds the list, so the choice returns to the first template.
void TSelectPrintTableForm::runDesigner(TCreportForm &designer)
{
    platform::DialogPresenter::current().execDialog(&designer);
    // The designer may have added, renamed or rewritten templates of the slot.
    Query->CloseData();
    Query->OpenData();
    FillList();
}

void TSelectPrintTableForm::Delete()
{
    if (!Query->isActive())
        return;
    if (!locateChoice(QStringLiteral("没有报表模版记录,不能删除报表模版"), QStringLiteral("请选择要删除的报表模版"),
                      QStringLiteral("没有找到报表模版,不能删除报表模版")))
        return;
    // Asks "请确认是否删除" and writes the deletion by PRINT_INDEX and
    // PRINT_NAME at once; the template file or table row stays.
    try {
        Query->DeleteData();
    } catch (const platform::Abort &) {
        // Answered No (or refused): the row stays.
    } catch (...) {
        // The list is rebuilt before the error travels on, so that it matches the query again when
        // the caller reports the failure.
        FillList();
        throw;
    }
    FillList();
}

void TSelectPrintTableForm::ExportExcel()
{
    QZExcel->ID = ExcelNumberColumn;
    QZExcel->ExportToExcel(ExcelFields, ExcelDetailFields, ExcelFooterFields);
}

void TSelectPrintTableForm::ExportDataSet(platform::DataSet *dataSet, const QString &reportName)
{
    if (!QZExcel)
        return;
    auto *rows = new platform::DataSetRowSource(dataSet);
    // The row source lives as long as the dialog, so QZExcel can use it for any export made while
    // the dialog is open.
    connect(this, &QObject::destroyed, [rows] { delete rows; });
    QZExcel->DataSet = rows;
    QZExcel->ReportName = reportName;
}

// Makes exactly count entries for a positive count: with 3 fields, a count of 5 gives 3 filled and
// 2 empty entries, and a count of 2 drops the third field. A count of 0 just clears the list.
void TSelectPrintTableForm::SetExcelFields(const qz::TPrintFieldsArray &fields, int count)
{
    ExcelFields.clear();
    for (int i = 0; i < count; ++i) {
        if (i < fields.size())
            ExcelFields.append({fields.at(i).FieldName, QString(), fields.at(i).Caption});
        else
            ExcelFields.append(reports::TExcelFieldName{});
    }
}

void TSelectPrintTableForm::ShowFor(platform::DataSet *dataSet)
{
    if (dataSet)
        dataSet->disableControls();
    // A local object rather than a call after execDialog, so the controls are enabled again even
    // when the dialog ends with an exception. This balances the disableControls above; a null data
    // set is skipped in both places.
    struct EnableAgain {
        platform::DataSet *dataSet;
        ~EnableAgain()
        {
            if (dataSet)
                dataSet->enableControls();
        }
    } enableAgain{dataSet};
    platform::DialogPresenter::current().execDialog(this);
}

namespace reports {

// Must run before the dialog is shown, because FormShow reads the slot, the links and the Excel
// button's state. MasterDetailPrintFields and the Excel field lists are not set here; a caller
// that needs them fills them separately.
void SetupTemplatePrint(TSelectPrintTableForm &form, platform::DataSet *dataSet, const TemplatePrint &print)
{
    form.PrintIndex = print.printIndex;
    form.TemplateKind = print.templateKind;
    form.TemplateCaption = print.caption;
    form.MasterPrintFields = print.fields;
    form.MasterDataSetLink = print.masterLink;
    form.DetailDataSetLink = print.detailLink;
    form.TemplateTable = print.templateTable;
    form.TemplateFolder = print.templateFolder;
    form.ExcelNumberColumn = true;
    // Only then does printing return the data set to its row; otherwise KeptDataSet keeps the
    // value it had.
    if (print.keepDataSet)
        form.KeptDataSet = dataSet;
    if (form.Button_Excel)
        form.Button_Excel->setEnabled(true);
    form.ExportDataSet(dataSet, print.excelName);
}

} // namespace reports
