// The template designer: loading and saving templates of a report slot (its
// folder or its template data table) and free files, the save-as that
// records a new catalogue row, closing with unsaved changes, inserting
// fields and variables into the selected cells, the cell commands that need
// a current cell, and print and preview of the template being designed.

#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/RadioGroup.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/CellDialogs/TfrmNewTable.h"
#include "reports/ReportRunTime.h"
#include "reports/TCreportForm.h"
#include "reports/TPreviewForm.h"
#include "reports/TReportControl.h"
#include "reports/TSavePrintTableEditForm.h"
#include "reports/TSavePrintTableForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "reports/TemplateStorage.h"
#include "reports/TemplateStream.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using support::exec;

namespace {

// The query must yield a single number, as SELECT COUNT(*) does; the parameters fill its question
// marks in order.
int count(const QString &sql, const QVariantList &params = {})
{
    return int(qz::GetSQLNumber(shell::kDatabaseName, sql, params));
}

// A template of `rows` rows of two cells, the first cell of row 0 saying `first`.
QByteArray templateOf(int rowCount, const QString &first)
{
    TReportPageSettings s = TReportPageSettings::defaults();
    s.PageWidth = 758;
    s.PageHeight = 1037;
    QList<TReportLine *> rows;
    for (int i = 0; i < rowCount; ++i) {
        auto *row = new TReportLine;
        row->CreateCells(s.LeftMargin, 2, 400);
        rows << row;
    }
    // Needs at least one row, so rowCount must be 1 or more.
    rows[0]->Cells[0]->SetText(first);
    // The rows are placed below the top margin before they are written, since each was created
    // without regard to the others.
    qz::layoutRows(rows, s.TopMargin);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qz::writeTemplate(buffer, s, rows);
    // The rows belong to this function. By now the buffer holds their bytes, so they can go before
    // the data is returned.
    qDeleteAll(rows);
    return buffer.data();
}

// Rows and the first cell's text of a stored template.
QPair<int, QString> readBack(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReportPageSettings s;
    QList<TReportLine *> rows;
    // -1 rows marks bytes that are no template, which keeps them apart from a readable template
    // with 0 rows.
    if (qz::readTemplate(buffer, s, rows) != qz::TemplateReadResult::Ok)
        return {-1, QString()};
    // Count and text are taken out before the rows are deleted on the next line.
    QPair<int, QString> result{int(rows.size()), rows.isEmpty() ? QString() : rows[0]->Cells[0]->Text};
    qDeleteAll(rows);
    return result;
}

// A file that cannot be opened gives an empty array, the same as an empty file, so the comparison
// in the test fails rather than this helper.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Tests run the real designer against a temporary data folder and database. No dialog waits for a
// user: m_presenter passes each one to a handler that fills it in from the answer fields below, so
// a test steers the designer by setting those fields before it triggers an action.
class TestDesigner : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsEmptyWithFieldLists();
    void folderTemplateSavedInPlace();
    void tableTemplateWithoutRowStaysEmpty();
    void newTemplateSaveRecordsCatalogueRow_data();
    void newTemplateSaveRecordsCatalogueRow();
    void titleEntryCancelledSavesNothing();
    void freeFileOpenAndSaveAs_data();
    void freeFileOpenAndSaveAs();
    void closingWithUnsavedChanges_data();
    void closingWithUnsavedChanges();
    void insertFieldIntoSelectedCells();
    void cellCommandsNeedACurrentCell();
    void printsAndPreviewsTheDesign();
    void printsAndPreviewsWithoutASystemPrinter();
    void printSelectionOpensTheDesigner();
    void typingInACellIsAChange();
    void opensFromTheCatalogue();
    void fitsZoomToTheWindow_data();
    void fitsZoomToTheWindow();

private:
    std::unique_ptr<TCreportForm> makeDesigner(const QString &folder, const QString &table = QString());
    void answerDialogs();
    support::ProgramFixture m_fixture;
    // Refers into m_fixture, so it stays declared after it: members are initialised in the order
    // of their declaration.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    // Lent to the designers as their kept data set; it must outlive them and be gone before the
    // database closes.
    std::unique_ptr<platform::Query> m_members;
    QString m_pdf;
    // What the dialogs answer.
    int m_choice = 1;
    // The title typed into the save dialog; empty stands for leaving that dialog without a title.
    QString m_title;
    int m_newRows = 3;
    int m_newColumns = 4;
    // PRINT_ID of the row to pick in the catalogue dialog. An id that is not listed there counts
    // as leaving the dialog.
    QString m_pickId;
    // Counts preview dialogs opened, not the pages in them.
    int m_previewPages = 0;
};

void TestDesigner::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // The catalogue starts empty, so the row counts in the tests are exact: whatever is found was
    // put there by the test or the designer.
    exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
    exec(QStringLiteral("CREATE TABLE T_MEMBER (ID INTEGER, CLIENT_NAME VARCHAR(20))"));
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("INSERT INTO T_MEMBER VALUES (?, ?)"), {i, QStringLiteral("会员%1").arg(i)});
    // Opened only after the three members are inserted, so the result holds them all.
    m_members = std::make_unique<platform::Query>();
    m_members->setConnectionName(shell::kDatabaseName);
    m_members->setSql(QStringLiteral("SELECT * FROM T_MEMBER ORDER BY ID"));
    m_members->open();
    m_pdf = m_fixture.root->path() + QStringLiteral("/out.pdf");
    // The application printer is shared by all tests. Pointing it at a PDF file in the test's own
    // folder keeps paper out of it and gives the tests something to look for.
    QPrinter &printer = TReportRunTime::ApplicationPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_pdf);
    // QtTest runs all tests on one object, so answers changed by an earlier test have to be put
    // back here.
    m_choice = 1;
    m_title = QStringLiteral("会员名单");
    m_previewPages = 0;
    m_newRows = 3;
    m_newColumns = 4;
    // Set anew for each test, because printSelectionOpensTheDesigner() installs handlers that
    // refer to its own local variables.
    answerDialogs();
}

void TestDesigner::cleanup()
{
    // The printer lives on after the test, so it must not keep the path of this test's PDF.
    TReportRunTime::ApplicationPrinter().setOutputFileName(QString());
    // Release the query while its database is still open.
    m_members.reset();
    m_fixture.closeDatabase();
}

// Installs one handler that tells dialogs apart by their class. Where it accepts one, it fills the
// real widgets and clicks the real OK button, so the dialog's own checks run and its own result is
// returned.
void TestDesigner::answerDialogs()
{
    // Captures the test object and not the values: a field changed after this call still counts
    // for the next dialog.
    m_presenter.dialogHandler = [this](QDialog *dialog) {
        if (auto *choice = qobject_cast<qz::TSelectItemQueryForm *>(dialog)) {
            // m_choice counts from 1 and the radio group from 0, so 1 picks the first entry; 0 is
            // left for Cancel.
            if (m_choice == 0)
                return int(QDialog::Rejected);
            choice->radioGroup()->setItemIndex(m_choice - 1);
            choice->okButton()->click();
            return choice->result();
        }
        if (auto *title = qobject_cast<TSavePrintTableForm *>(dialog)) {
            // 2 is neither Accepted (1) nor Rejected (0). The designer has to take it as "no title
            // given", which titleEntryCancelledSavesNothing() checks.
            if (m_title.isEmpty())
                return 2;
            title->QZEdit1->setText(m_title);
            title->button_Ok->click();
            return title->result();
        }
        if (auto *table = qobject_cast<TfrmNewTable *>(dialog)) {
            table->Edit1->setText(QString::number(m_newRows));
            table->Edit2->setText(QString::number(m_newColumns));
            table->OkButton->click();
            return table->result();
        }
        if (auto *catalogue = qobject_cast<TSavePrintTableEditForm *>(dialog)) {
            catalogue->show();
            // 0 equals QDialog::Rejected, so a missing row looks like a cancelled choice.
            if (!catalogue->Query->locate(QStringLiteral("PRINT_ID"), m_pickId))
                return 0;
            catalogue->button_Ok->click();
            return catalogue->result();
        }
        if (auto *preview = qobject_cast<TPreviewForm *>(dialog)) {
            Q_UNUSED(preview);
            // Counting is enough here; the preview is turned away at once so that the test does
            // not wait for it.
            ++m_previewPages;
            return int(QDialog::Rejected);
        }
        // Any other dialog is cancelled, so an unexpected one cannot hang the run.
        return int(QDialog::Rejected);
    };
}

// Builds a designer for one report slot. The folder and the table say where its templates live: a
// test passes one of them, or neither for a slot without storage. The caller still has to set
// PrintId and load a template if it wants one.
std::unique_ptr<TCreportForm> TestDesigner::makeDesigner(const QString &folder, const QString &table)
{
    auto form = std::make_unique<TCreportForm>();
    // The four fields cover the cases of the two lists: the last two flags stand for the master
    // and the detail list. The first field goes to the master list only, the second to both, the
    // third to the detail list only. The fourth has both flags set but no caption and is left out
    // of both.
    form->PrintFields.append({QStringLiteral("CLIENT_NAME"), QStringLiteral("姓名"), QStringLiteral("M"), true, false});
    form->PrintFields.append({QStringLiteral("CLIENT_CODE"), QStringLiteral("编号"), QStringLiteral("M"), true, true});
    form->PrintFields.append({QStringLiteral("GOODS"), QStringLiteral("商品"), QStringLiteral("D"), false, true});
    form->PrintFields.append({QStringLiteral("NOTHING"), QString(), QStringLiteral("M"), true, true});
    form->TemplateKind = QStringLiteral("M");
    form->PrintIndex = QStringLiteral("ClientFormMaster");
    form->TemplateFolder = folder;
    form->TemplateTable = table;
    form->DatabaseName = shell::kDatabaseName;
    // A borrowed pointer. The designers are locals of the tests, so they are gone before cleanup()
    // resets the query.
    form->KeptDataSet = m_members.get();
    form->CompanyName = QStringLiteral("甲公司");
    form->WorkDate = QStringLiteral("2026-12-21");
    form->resize(1000, 700);
    return form;
}

void TestDesigner::startsEmptyWithFieldLists()
{
    auto form = makeDesigner(m_fixture.root->dataFolder());
    form->show();
    QCOMPARE(form->windowTitle(), QStringLiteral("[无报表]"));
    QVERIFY(form->Saved());
    QCOMPARE(form->Zoom(), 100);
    QCOMPARE(form->FontSize->currentText(), QStringLiteral("9"));
    // Two entries each from four fields: the master list shows 姓名 and 编号, the detail list 编号 and
    // 商品.
    QCOMPARE(form->ListBox1->count(), 2);
    QCOMPARE(form->ListBox1->item(0)->text(), QStringLiteral("姓名"));
    QCOMPARE(form->ListBox2->count(), 2);
    QCOMPARE(form->ListBox2->item(1)->text(), QStringLiteral("商品"));
    QVERIFY(form->ReportControl1->Rows.isEmpty());
    QCOMPARE(form->ReportRunTime1->SetData(), QStringList());
    QVERIFY(form->toolButton("UnmergeButton")->isHidden());
}

void TestDesigner::folderTemplateSavedInPlace()
{
    const QString folder = m_fixture.root->dataFolder();
    const QString path = reports::templateFilePath(folder, QStringLiteral("BX1"));
    // A folder template has two parts, the file named after its id and the catalogue row; the test
    // puts both in place before loading.
    QVERIFY(reports::writeTemplateFile(path, templateOf(2, QStringLiteral("旧"))));
    exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('ClientFormMaster', 'BX1', '名单', 'M')"));

    auto form = makeDesigner(folder);
    // The id must be set before loading, as it decides which file is read.
    form->PrintId = QStringLiteral("BX1");
    form->LoadCatalogueTemplate();
    form->show();
    QVERIFY(form->IsCatalogueTemplate());
    QCOMPARE(form->windowTitle(), path);
    QCOMPARE(form->ReportControl1->Rows.size(), 2);
    QVERIFY(form->Saved());

    // The row commands work from the current cell, so one is selected first.
    form->ReportControl1->SelectCell(form->ReportControl1->Rows[1]->Cells[0]);
    form->action("RowAppend")->trigger();
    QVERIFY(!form->Saved());
    QCOMPARE(form->ReportControl1->Rows.size(), 3);
    QCOMPARE(form->action("FileSave")->shortcut(), QKeySequence(Qt::Key_F2));
    form->action("FileSave")->trigger();
    QVERIFY(form->Saved());
    // Two rows plus the appended one, with the old text still in the first cell: the file itself
    // was rewritten.
    QCOMPARE(readBack(fileBytes(path)), qMakePair(3, QStringLiteral("旧")));
    // Saving in place must not add a second catalogue row for the same template.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 1);
    QVERIFY(m_presenter.dialogsShown.isEmpty()); // no save-as on the way
}

void TestDesigner::tableTemplateWithoutRowStaysEmpty()
{
    auto form = makeDesigner(QString(), QStringLiteral("SYS_PRINT_DATA_TABLE"));
    form->PrintId = QStringLiteral("BX9");
    form->LoadCatalogueTemplate();
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("数据库里没有找到报表模版文件")});
    QVERIFY(form->ReportControl1->Rows.isEmpty());
    // A failed load does not turn the document into a catalogue template, so a later save cannot
    // take it for the missing one.
    QVERIFY(!form->IsCatalogueTemplate());

    // A missing file of a folder template says where it looked.
    m_presenter.clear();
    // The table name is still set, yet the message now comes from the file lookup: a folder takes
    // precedence over a table.
    form->TemplateFolder = m_fixture.root->dataFolder();
    form->LoadCatalogueTemplate();
    QCOMPARE(m_presenter.texts().size(), 1);
    QVERIFY(m_presenter.texts().first().endsWith(QStringLiteral("\r\n没有找到报表模版文件")));
    QVERIFY(!form->IsCatalogueTemplate());
}

void TestDesigner::newTemplateSaveRecordsCatalogueRow_data()
{
    QTest::addColumn<bool>("inFolder");
    QTest::newRow("template folder") << true;
    QTest::newRow("template table") << false;
}

void TestDesigner::newTemplateSaveRecordsCatalogueRow()
{
    QFETCH(bool, inFolder);
    // A row of another template, so that the counts below also show that saving leaves foreign
    // rows alone.
    exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('ClientFormMaster', 'BX0', '别的', 'M')"));
    auto form = inFolder ? makeDesigner(m_fixture.root->dataFolder())
                         : makeDesigner(QString(), QStringLiteral("SYS_PRINT_DATA_TABLE"));
    form->show();
    // The handler answers the size dialog with 3 rows and 4 columns.
    form->action("TableNew")->trigger();
    QCOMPARE(form->ReportControl1->Rows.size(), 3);
    QCOMPARE(form->ReportControl1->Rows[0]->Cells.size(), 4);
    QVERIFY(form->IsFileTemplate());
    QVERIFY(!form->Saved());

    // m_choice is 1, the first entry of the choice, which leads into the slot's storage and then
    // to the title dialog.
    QVERIFY(form->SaveTemplate()); // no file name: save-as, into the storage
    QVERIFY(form->Saved());
    QVERIFY(form->IsCatalogueTemplate());
    QCOMPARE(form->TemplateTitle, QStringLiteral("会员名单"));
    const QString id = form->PrintId;
    // A new id is "BX" followed by 12 more characters, 14 in all. The value itself differs from
    // run to run, so the test takes it from the form.
    QVERIFY2(id.startsWith(QStringLiteral("BX")) && id.size() == 14, qPrintable(id));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ? AND "
                                  "PRINT_INDEX = 'ClientFormMaster' AND PRINT_TYPE = 'M' AND PRINT_NAME = ?"),
                   {id, QStringLiteral("会员名单")}),
             1);
    // The same bytes are expected from either storage, so only the way of fetching them differs.
    QByteArray stored;
    if (inFolder)
        stored = fileBytes(reports::templateFilePath(m_fixture.root->dataFolder(), id));
    else
        QVERIFY(reports::readTemplateFromTable(QStringLiteral("SYS_PRINT_DATA_TABLE"), id, &stored));
    QCOMPARE(readBack(stored).first, 3);

    // A second save-as in the same window renames and overwrites that row.
    m_title = QStringLiteral("新名单");
    // One row is deleted so that the second save has new content: 3 - 1 = 2 rows must be found in
    // the storage afterwards.
    form->ReportControl1->SelectCell(form->ReportControl1->Rows[0]->Cells[0]);
    form->action("RowDelete")->trigger();
    QCOMPARE(form->action("FileSaveAs")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    form->action("FileSaveAs")->trigger();
    // The id stays, so the file or data row is overwritten and no orphan is left behind under an
    // older id.
    QCOMPARE(form->PrintId, id);
    // Still two rows: the foreign BX0 and this template, now under its new name.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ? AND PRINT_NAME = ?"),
                   {id, QStringLiteral("新名单")}),
             1);
    if (inFolder)
        stored = fileBytes(reports::templateFilePath(m_fixture.root->dataFolder(), id));
    else
        QVERIFY(reports::readTemplateFromTable(QStringLiteral("SYS_PRINT_DATA_TABLE"), id, &stored));
    QCOMPARE(readBack(stored).first, 2);
    QVERIFY(m_presenter.messages.isEmpty());
}

void TestDesigner::titleEntryCancelledSavesNothing()
{
    auto form = makeDesigner(m_fixture.root->dataFolder());
    form->show();
    form->action("TableNew")->trigger();
    // The empty title makes the handler leave the title dialog, although the storage was chosen
    // before it.
    m_title.clear();
    QVERIFY(!form->SaveTemplateAs());
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("报表模板没有保存到数据库里")});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 0);
    // The document must still count as changed, or closing it would drop the new table without
    // asking.
    QVERIFY(!form->Saved());
}

void TestDesigner::freeFileOpenAndSaveAs_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    // The suffix is recognised in either case, and the title is the file name without it, its own
    // case kept.
    QTest::newRow("lower case") << "report.Rep" << "report";
    QTest::newRow("upper case") << "REPORT.REP" << "REPORT";
}

void TestDesigner::freeFileOpenAndSaveAs()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    const QString path = m_fixture.root->path() + QLatin1Char('/') + fileName;
    QVERIFY(reports::writeTemplateFile(path, templateOf(2, QStringLiteral("自由"))));
    auto form = makeDesigner(m_fixture.root->dataFolder());
    form->show();
    // The second entry of the choice, a free file instead of the slot's storage. It applies to
    // opening and to saving alike.
    m_choice = 2;
    // Answers the file dialog, which the presenter handles apart from dialogHandler.
    m_presenter.fileAnswers = {path};
    QCOMPARE(form->action("FileOpen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    form->action("FileOpen")->trigger();
    QCOMPARE(form->TemplateTitle, title);
    QCOMPARE(form->windowTitle(), path);
    QVERIFY(form->IsFileTemplate());
    // A free file has no catalogue id, so a plain save goes to the file and not into the slot's
    // storage.
    QVERIFY(!form->IsCatalogueTemplate());
    QCOMPARE(form->ReportControl1->Rows.size(), 2);

    // Save as a free file without extension: ".ept" is added, the file is
    // the document from then on.
    const QString copy = m_fixture.root->path() + QStringLiteral("/copy");
    m_presenter.fileAnswers = {copy};
    QVERIFY(form->SaveTemplateAs());
    QCOMPARE(form->FileName(), copy + QStringLiteral(".ept"));
    QCOMPARE(readBack(fileBytes(copy + QStringLiteral(".ept"))), qMakePair(2, QStringLiteral("自由")));
    // Writing a free file leaves the catalogue alone.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 0);

    // A file that is no template leaves the document as it was.
    const QString bad = m_fixture.root->path() + QStringLiteral("/bad.Rep");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a template");
    f.close();
    m_presenter.fileAnswers = {bad};
    form->OpenTemplate();
    // File name and rows are both checked: had the name been taken over before reading failed, the
    // next save would overwrite the wrong file.
    QCOMPARE(form->FileName(), copy + QStringLiteral(".ept"));
    QCOMPARE(form->ReportControl1->Rows.size(), 2);
}

void TestDesigner::closingWithUnsavedChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    // Yes closes only if the save succeeds. Here it is refused, so the window stays, just as with
    // Cancel.
    QTest::newRow("yes, save refused") << int(QMessageBox::Yes) << false;
    QTest::newRow("no") << int(QMessageBox::No) << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
}

void TestDesigner::closingWithUnsavedChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    const QString path = reports::templateFilePath(m_fixture.root->dataFolder(), QStringLiteral("BX1"));
    QVERIFY(reports::writeTemplateFile(path, templateOf(2, QStringLiteral("旧"))));
    auto form = makeDesigner(m_fixture.root->dataFolder());
    form->PrintId = QStringLiteral("BX1");
    form->LoadCatalogueTemplate();
    form->show();
    form->PrintId.clear(); // a catalogue template without id cannot be saved
    form->ReportControl1->SelectCell(form->ReportControl1->Rows[0]->Cells[0]);
    // The merge is only a way to make the document unsaved here.
    form->action("CellMerge")->trigger();
    QVERIFY(!form->Saved());
    // The answer to the question that close() asks; it has to be queued before the call.
    m_presenter.answers = {QMessageBox::StandardButton(answer)};
    QVERIFY(form->isVisible());
    form->close();
    // The question is the first message in every row. With Yes, the refusal to save follows it and
    // is the last one.
    QCOMPARE(m_presenter.messages.first().title, QStringLiteral("注意"));
    QCOMPARE(form->isVisible(), !closes);
    if (answer == QMessageBox::Yes)
        QCOMPARE(m_presenter.texts().last(), QStringLiteral("没有报表模板记录编号,报表模板不能保存"));
    // Whatever the answer, the file on disk keeps its two rows.
    QCOMPARE(readBack(fileBytes(path)).first, 2);
}

void TestDesigner::insertFieldIntoSelectedCells()
{
    auto form = makeDesigner(m_fixture.root->dataFolder());
    form->show();
    auto *addMaster = form->findChild<QPushButton *>(QStringLiteral("AddFieldButton"));
    auto *addDetail = form->findChild<QPushButton *>(QStringLiteral("AddDetailFieldButton"));

    // Without a table there is no cell to receive the field, so this message comes before any look
    // at the field list.
    addMaster->click();
    QCOMPARE(m_presenter.messages.size(), 1);
    QCOMPARE(m_presenter.messages.first().text, QStringLiteral("请先选择单元格!!!"));
    QVERIFY(!m_presenter.messages.first().topmost);

    form->action("TableNew")->trigger();
    TReportControl *editor = form->ReportControl1;
    TReportCell *a = editor->Rows[0]->Cells[0];
    TReportCell *b = editor->Rows[1]->Cells[2];
    // Stays out of the selection and serves as the counterpart: it must keep its empty text and
    // alignment 0 throughout.
    TReportCell *untouched = editor->Rows[0]->Cells[1];
    editor->SelectCell(a);
    editor->SelectCell(b);
    m_presenter.clear();
    addMaster->click();
    // Now cells are selected but no list entry is, which has a message of its own.
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("没有选择数据字段")});

    form->ListBox1->setCurrentRow(0);
    addMaster->click();
    // The caption goes in, not the field name, and its brackets tell the kind: {} for a master
    // field, [] for a detail field, <> for a variable. Each insertion replaces the text of the
    // cell.
    QCOMPARE(a->Text, QStringLiteral("{姓名}"));
    QCOMPARE(b->Text, QStringLiteral("{姓名}"));
    QCOMPARE(untouched->Text, QString());
    // The format bar's font goes with the text: 9 points.
    QCOMPARE(a->Font, b->Font);
    // QFont::pointSize() is -1 for a font sized in pixels; only a size given in points is compared
    // here.
    QCOMPARE(a->Font.toQFont().pointSize() > 0 ? a->Font.toQFont().pointSize() : 9, 9);

    form->ListBox2->setCurrentRow(1);
    addDetail->click();
    QCOMPARE(b->Text, QStringLiteral("[商品]"));

    form->VariableBox->setCurrentIndex(0);
    // Setting the index in code does not emit activated(), which Qt keeps for a choice made by the
    // user, so the test emits it itself.
    emit form->VariableBox->activated(0);
    QCOMPARE(a->Text, QStringLiteral("<单位名称>"));

    // Display format and alignment go to the selection too.
    form->DisplayFormatBox->setCurrentIndex(2);
    emit form->DisplayFormatBox->activated(2);
    QCOMPARE(b->DisplayFormat, QStringLiteral("0.00"));
    form->findChild<QToolButton *>(QStringLiteral("RightButton"))->click();
    // 2 is right-aligned, and 0 is what a new cell starts with.
    QCOMPARE(a->HAlign, 2);
    QCOMPARE(b->HAlign, 2);
    QCOMPARE(untouched->HAlign, 0);

    // A current cell that is no longer selected takes nothing.
    editor->ClearSelection();
    // Sets the current cell without selecting it, a state that SelectCell() would not produce.
    editor->CurrentCell = a;
    m_presenter.clear();
    form->ListBox1->setCurrentRow(1);
    addMaster->click();
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("请先选择单元格")});
    // The text from the variable box is still there, so the refused command did not touch the
    // cell.
    QCOMPARE(a->Text, QStringLiteral("<单位名称>"));
}

void TestDesigner::cellCommandsNeedACurrentCell()
{
    auto form = makeDesigner(m_fixture.root->dataFolder());
    form->show();
    form->action("CellBorders")->trigger();
    form->action("CellFont")->trigger();
    form->action("CellColor")->trigger();
    form->toolButton("PictureButton")->click();
    form->toolButton("ClearPictureButton")->click();
    // Compared as a whole list, so the order and the slightly different wording count: the three
    // actions say 请选择, the two picture buttons 请先选择.
    QCOMPARE(m_presenter.texts(),
             QStringList({QStringLiteral("请选择单元格!!!"), QStringLiteral("请选择单元格!!!"),
                          QStringLiteral("请选择单元格!!!"), QStringLiteral("请先选择单元格!!!"),
                          QStringLiteral("请先选择单元格!!!")}));
    for (const auto &m : std::as_const(m_presenter.messages))
        QCOMPARE(m.title, QStringLiteral("提示信息"));
    // The current cell is checked before a dialog is built, so none may have been shown.
    QVERIFY(m_presenter.dialogsShown.isEmpty());
    QVERIFY(form->Saved());

    // New table on a template that has rows is refused by the editor and
    // changes nothing.
    form->action("TableNew")->trigger();
    m_presenter.clear();
    // A size other than the first one, so that 3 rows afterwards can only mean the old table was
    // kept.
    m_newRows = 8;
    form->action("TableNew")->trigger();
    QCOMPARE(form->ReportControl1->Rows.size(), 3);
    QCOMPARE(m_presenter.messages.size(), 1);
    QCOMPARE(m_presenter.messages.first().title, QStringLiteral("警告"));

    // Closing the document asks first; Cancel keeps it.
    m_presenter.clear();
    m_presenter.answers = {QMessageBox::Cancel};
    form->action("FileClose")->trigger();
    QCOMPARE(form->ReportControl1->Rows.size(), 3);
    m_presenter.answers = {QMessageBox::Ok};
    form->action("FileClose")->trigger();
    QCOMPARE(m_presenter.messages.last().text, QStringLiteral("确实要关闭报表吗？"));
    // Closing leads back to the state of a new designer: no rows, the empty title, a file template
    // without a name.
    QVERIFY(form->ReportControl1->Rows.isEmpty());
    QCOMPARE(form->windowTitle(), QStringLiteral("[无报表]"));
    QVERIFY(form->IsFileTemplate());
    QVERIFY(form->FileName().isEmpty());
}

void TestDesigner::printsAndPreviewsTheDesign()
{
    auto form = makeDesigner(m_fixture.root->dataFolder());
    form->TemplateTitle = QStringLiteral("会员名单");
    form->show();
    // The window settles first: printing lets events through between pages.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    form->action("TableNew")->trigger();
    TReportControl *editor = form->ReportControl1;
    editor->SelectCell(editor->Rows[0]->Cells[0]);
    // The first variable is the company name; it gives the run time something to fill in, which is
    // checked after printing.
    form->VariableBox->setCurrentIndex(0);
    emit form->VariableBox->activated(0);
    // Read from the form and not assumed to be 100, as showing and sizing the window may have
    // changed the zoom. One step of the button is 10.
    const int zoomBefore = form->Zoom();
    form->toolButton("ZoomOutButton")->click();
    QCOMPARE(form->Zoom(), zoomBefore - 10);

    form->toolButton("PrintButton")->click();
    QVERIFY(QFileInfo(m_pdf).size() > 0);
    // Title and variables reach the run time from the designer's own fields: TemplateTitle becomes
    // the report title and CompanyName the value of 单位名称.
    QCOMPARE(form->ReportRunTime1->ReportTitle, QStringLiteral("会员名单"));
    QCOMPARE(form->ReportRunTime1->Variable(QStringLiteral("单位名称")), QStringLiteral("甲公司"));
    // The run time holds template rows of its own, so it gets the design as it stands in the
    // editor, although it was never saved.
    QCOMPARE(form->ReportRunTime1->TemplateRows().size(), 3);
    // Writing the template for the run time keeps the editor's zoom.
    QCOMPARE(editor->Zoom(), zoomBefore - 10);

    form->toolButton("PreviewButton")->click();
    QCOMPARE(m_previewPages, 1);
    QVERIFY(m_presenter.messages.isEmpty());
}

// Without a system printer the designer previews its template and prints it
// into the PDF file the user names.
void TestDesigner::printsAndPreviewsWithoutASystemPrinter()
{
    // An installed printer would take the other path, and a real page might come out.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a system printer is installed");
    // Takes back the file name set by init(), so the designer has to ask for one.
    TReportRunTime::ApplicationPrinter().setOutputFileName(QString());
    auto form = makeDesigner(m_fixture.root->dataFolder());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    form->action("TableNew")->trigger();

    form->toolButton("PreviewButton")->click();
    QCOMPARE(m_previewPages, 1);
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));

    const QString chosen = m_fixture.root->path() + QStringLiteral("/design");
    // The name is given without a suffix; ".pdf" is expected to be added to it.
    m_presenter.fileAnswers = {chosen};
    form->toolButton("PrintButton")->click();
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QVERIFY(QFileInfo(chosen + QStringLiteral(".pdf")).size() > 0);
    // Nothing may land in the PDF that init() had named, so the chosen name is the one that was
    // used.
    QVERIFY(!QFileInfo::exists(m_pdf));
}

void TestDesigner::printSelectionOpensTheDesigner()
{
    const QString folder = m_fixture.root->dataFolder();
    QVERIFY(reports::writeTemplateFile(reports::templateFilePath(folder, QStringLiteral("BX1")),
                                       templateOf(2, QStringLiteral("旧"))));
    exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('S', 'BX1', '名单', 'M')"));
    TSelectPrintTableForm select;
    select.PrintIndex = QStringLiteral("S");
    // The selection dialog keeps the kind as a number, the designer as a letter: 1 arrives there
    // as "M".
    select.TemplateKind = 1;
    select.TemplateFolder = folder;
    select.KeptDataSet = m_members.get();
    select.MasterPrintFields.append({QStringLiteral("CLIENT_NAME"), QStringLiteral("姓名"), QStringLiteral("M"), true, false});
    select.show();

    // "新增报表": a new template of the slot, saved into the storage.
    QStringList seen;
    m_presenter.dialogHandler = [&](QDialog *dialog) {
        auto *designer = qobject_cast<TCreportForm *>(dialog);
        if (!designer)
            return int(QDialog::Rejected);
        // Notes the designer's state at the moment it opens, as index/kind/id/rows. "S/M//0" is a
        // new template: no id yet and no rows.
        seen << designer->PrintIndex + QLatin1Char('/') + designer->TemplateKind + QLatin1Char('/') +
                    designer->PrintId + QLatin1Char('/') + QString::number(designer->ReportControl1->Rows.size());
        // An empty id marks the new template; a designer opened for editing arrives with one.
        if (designer->PrintId.isEmpty()) {
            if (designer->KeptDataSet != m_members.get())
                seen << QStringLiteral("no kept data set");
            answerDialogs();
            designer->show();
            designer->action("TableNew")->trigger();
            designer->SaveTemplateAs();
        }
        return int(QDialog::Rejected);
    };
    select.addButton()->click();
    QCOMPARE(seen, QStringList{QStringLiteral("S/M//0")});
    // The list is filled anew with the template just recorded.
    QCOMPARE(select.RadioGroup->count(), 2);

    // "修改报表": the chosen template, loaded before the designer shows.
    m_presenter.dialogHandler = [&](QDialog *dialog) {
        if (auto *designer = qobject_cast<TCreportForm *>(dialog))
            seen << designer->PrintIndex + QLatin1Char('/') + designer->TemplateKind + QLatin1Char('/') +
                        designer->PrintId + QLatin1Char('/') + QString::number(designer->ReportControl1->Rows.size());
        return int(QDialog::Rejected);
    };
    // Looked up by its name, so the test does not depend on where the new entry was put in the
    // list.
    select.RadioGroup->setItemIndex(select.RadioGroup->items().indexOf(QStringLiteral("名单")));
    select.editButton()->click();
    // The two rows of the stored file are already there when the dialog opens.
    QCOMPARE(seen.last(), QStringLiteral("S/M/BX1/2"));
}

void TestDesigner::typingInACellIsAChange()
{
    const QString path = reports::templateFilePath(m_fixture.root->dataFolder(), QStringLiteral("BX1"));
    // The first cell is empty, so the text found later is exactly what was typed.
    QVERIFY(reports::writeTemplateFile(path, templateOf(2, QString())));
    auto form = makeDesigner(m_fixture.root->dataFolder());
    form->PrintId = QStringLiteral("BX1");
    form->LoadCatalogueTemplate();
    form->show();
    TReportControl *editor = form->ReportControl1;
    TReportCell *cell = editor->Rows[0]->Cells[0];
    // A cell's bounds are in page coordinates; mouse events need the position inside the widget,
    // which depends on zoom and scrolling.
    const QPoint at = editor->toClient(cell->Bounds).center();
    QTest::mouseDClick(editor, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(editor->CellEditor());
    QVERIFY(form->Saved()); // opening the editor changes nothing
    QTest::keyClicks(editor->CellEditor(), QStringLiteral("ab"));
    // The cell follows the typing while its editor is still open, so saving needs no step that
    // ends the editing first.
    QCOMPARE(cell->Text, QStringLiteral("ab"));
    QVERIFY(!form->Saved());
    form->action("FileSave")->trigger();
    QVERIFY(form->Saved());
    QCOMPARE(readBack(fileBytes(path)).second, QStringLiteral("ab"));
    // A click that only selects is no change.
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, editor->toClient(editor->Rows[1]->Cells[1]->Bounds).center());
    QVERIFY(form->Saved());
}

void TestDesigner::opensFromTheCatalogue()
{
    // Only BX2 has data in the table. The catalogue lists BX1 as well, so the right row really has
    // to be picked.
    QVERIFY(reports::writeTemplateToTable(QStringLiteral("SYS_PRINT_DATA_TABLE"), QStringLiteral("BX2"),
                                          templateOf(4, QStringLiteral("表里"))));
    exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('ClientFormMaster', 'BX1', '甲', 'M')"));
    exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('ClientFormMaster', 'BX2', '乙', 'M')"));

    // Neither folder nor table: nothing to open from.
    auto none = makeDesigner(QString());
    none->show();
    // Without a folder or a table the command stops with a message before any choice is offered.
    none->OpenTemplate();
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件")});

    m_presenter.clear();
    auto form = makeDesigner(QString(), QStringLiteral("SYS_PRINT_DATA_TABLE"));
    form->show();
    // m_choice is still 1, the storage, so the catalogue dialog follows and picks this id.
    m_pickId = QStringLiteral("BX2");
    form->action("FileOpen")->trigger();
    QCOMPARE(form->PrintId, QStringLiteral("BX2"));
    // The title comes from the PRINT_NAME of the catalogue row, the rows from the data table under
    // the same id.
    QCOMPARE(form->TemplateTitle, QStringLiteral("乙"));
    QVERIFY(form->IsCatalogueTemplate());
    QCOMPARE(form->ReportControl1->Rows.size(), 4);
    QCOMPARE(form->ReportControl1->Rows[0]->Cells[0]->Text, QStringLiteral("表里"));
    QVERIFY(m_presenter.messages.isEmpty());

    // Saving writes the data row back under its id.
    form->ReportControl1->SelectCell(form->ReportControl1->Rows[0]->Cells[0]);
    form->action("RowDelete")->trigger();
    QVERIFY(form->SaveTemplate());
    QByteArray stored;
    QVERIFY(reports::readTemplateFromTable(QStringLiteral("SYS_PRINT_DATA_TABLE"), QStringLiteral("BX2"), &stored));
    // 4 rows less the deleted one.
    QCOMPARE(readBack(stored).first, 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 2);
}

void TestDesigner::fitsZoomToTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    // The first size makes the window limit the zoom, the second leaves room for the page at 100
    // percent.
    QTest::newRow("smaller than the page") << QSize(600, 500);
    QTest::newRow("larger than the page") << QSize(3000, 3000);
}

void TestDesigner::fitsZoomToTheWindow()
{
    QFETCH(QSize, window);
    auto form = makeDesigner(m_fixture.root->dataFolder());
    // A maximised window would not take the size set below.
    form->setWindowState(Qt::WindowNoState);
    form->show();
    const int pageWidth = form->ReportControl1->PageWidth();
    const int pageHeight = form->ReportControl1->PageHeight();
    QVERIFY(pageWidth > 0 && pageHeight > 0);
    form->resize(window);
    window = form->size(); // the bars keep a least width
    // Same arithmetic as the form, in whole numbers, so the two must be changed together. For a
    // page 1000 high in a window 500 high: 100 * (500 - 160) / 1000 = 34. A window at least as
    // high as the page gives 100 without any deduction.
    const int byHeight = window.height() < pageHeight ? 100 * (window.height() - 160) / pageHeight : 100;
    // For a page 800 wide in a window 600 wide: 100 * (600 - 171) / 800 = 53, the fraction being
    // cut off.
    const int byWidth = window.width() < pageWidth ? 100 * (window.width() - 171) / pageWidth : 100;
    // The tighter direction wins, min(34, 53) = 34 in these examples, and the zoom never drops
    // below 10, even where a very small window makes a term negative.
    QCOMPARE(form->Zoom(), std::max(10, std::min(byHeight, byWidth)));
    // The form and its editor each report a zoom, and they must agree after every fit.
    QCOMPARE(form->ReportControl1->Zoom(), form->Zoom());
    QVERIFY(form->ReportControl1->isVisible());
}

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
