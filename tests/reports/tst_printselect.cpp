// The print selection window: the templates of one slot, the refusals of
// print, preview, edit and delete, templates from files and from a template
// table, printing to a PDF file with the caller's record kept, the preview
// it opens, deleting a catalogue row, and the Excel button's place.

#include "core/Common.h"
#include "core/Globals.h"
#include "core/RadioGroup.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/ReportRunTime.h"
#include "reports/TMarginForm.h"
#include "reports/TPreviewForm.h"
#include "reports/TReportControl.h"
#include "reports/TSelectPrintTableForm.h"
#include "reports/TemplateStorage.h"
#include "reports/TemplateStream.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QBuffer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using support::exec;

namespace {

// Asks the database directly, so a check on the catalogue does not depend on what the form shows.
int count(const QString &sql, const QVariantList &params = {})
{
    return int(qz::GetSQLNumber(shell::kDatabaseName, sql, params));
}

// Adds one catalogue row. PRINT_INDEX is the slot a form lists by its PrintIndex, PRINT_ID names
// the template file or the row in a template table, PRINT_NAME is the title shown in the radio
// group, and PRINT_TYPE is M or MD for the kinds these tests list.
void addEntry(const QString &index, const QString &id, const QString &name, const QString &type)
{
    exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE) "
                        "VALUES (?, ?, ?, ?)"),
         {index, id, name, type});
}

// A header row with the company name and a detail row with the member name.
QByteArray memberTemplate()
{
    // The page is large enough for the header and five members together, so reports from this
    // template have one page. The margins keep their defaults, unlike the page size.
    TReportPageSettings s;
    s.PageWidth = 758;
    s.PageHeight = 1037;
    QList<TReportLine *> rows;
    auto *header = new TReportLine;
    header->CreateCells(0, 1, 300);
    // Angle brackets mark a variable of the run time, here the company name, while the square
    // brackets below mark a print field filled anew for each record.
    header->Cells[0]->SetText(QStringLiteral("<单位名称>"));
    auto *detail = new TReportLine;
    detail->CreateCells(0, 2, 300);
    detail->Cells[0]->SetText(QStringLiteral("`序号"));
    detail->Cells[1]->SetText(QStringLiteral("[姓名]"));
    rows << header << detail;
    // Row positions start below the top margin, so the layout has to be done after the settings
    // are final and before the template is written.
    qz::layoutRows(rows, s.TopMargin);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qz::writeTemplate(buffer, s, rows);
    qDeleteAll(rows);
    return buffer.data();
}

} // namespace

// The tests fill the catalogue and store a template where needed, then open the window through
// makeForm() and press its buttons. Outcomes are read from the presenter's messages, the PDF file,
// the catalogue and the record number of the data set.
class TestPrintSelect : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptySlotRefuses();
    void missingSlotKey();
    void listsSingleTableTitlesFirst();
    void excelButtonHiddenMovesClose();
    void missingTemplatesStopTheLoad_data();
    void missingTemplatesStopTheLoad();
    void printsFromFileAndKeepsTheRecord();
    void previewsFromTemplateTable();
    void printsAndPreviewsWithoutASystemPrinter();
    void pageSetupWritesTheTableTemplate();
    void titleMatchesWithoutCaseAndKeys();
    void deleteAsksAndKeepsTheFile_data();
    void deleteAsksAndKeepsTheFile();

private:
    std::unique_ptr<TSelectPrintTableForm> makeForm(const QString &index, const QString &folder = QString(),
                                                    const QString &table = QString());
    // Declared first because m_presenter refers to a member of it, and because the query in
    // m_members has to be destroyed before the fixture that holds its database.
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    std::unique_ptr<platform::Query> m_members;
    // Where init() sends the printer's output. Whether this file exists afterwards tells if
    // anything was printed.
    QString m_pdf;
};

// Runs before each test and each data row. The catalogue table already exists once the database is
// open, so its rows are cleared and not the table created; each test then adds the entries it
// needs.
void TestPrintSelect::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
    exec(QStringLiteral("CREATE TABLE T_MEMBER (ID INTEGER, CLIENT_NAME VARCHAR(20))"));
    for (int i = 1; i <= 5; ++i)
        exec(QStringLiteral("INSERT INTO T_MEMBER VALUES (?, ?)"), {i, QStringLiteral("会员%1").arg(i)});
    m_members = std::make_unique<platform::Query>();
    m_members->setConnectionName(shell::kDatabaseName);
    m_members->setSql(QStringLiteral("SELECT * FROM T_MEMBER ORDER BY ID"));
    m_members->open();
    // A global that the form passes on as the variable 单位名称. It is set before any form prints, as
    // the tests expect this name in the header.
    qz::CurrentCompanyName = QStringLiteral("甲公司");
    m_pdf = m_fixture.root->path() + QStringLiteral("/out.pdf");
    QPrinter &printer = TReportRunTime::ApplicationPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_pdf);
}

// Takes the output file away from the shared printer and frees the query while its connection is
// still open.
void TestPrintSelect::cleanup()
{
    TReportRunTime::ApplicationPrinter().setOutputFileName(QString());
    m_members.reset();
    m_fixture.closeDatabase();
}

// Builds and shows a window for one slot. Templates come from files when a folder is given and
// from a database table when a table is given; with neither, the window can still list titles or
// report a missing key.
std::unique_ptr<TSelectPrintTableForm> TestPrintSelect::makeForm(const QString &index, const QString &folder,
                                                                 const QString &table)
{
    auto form = std::make_unique<TSelectPrintTableForm>();
    form->PrintIndex = index;
    form->TemplateKind = 1;
    form->MasterPrintFields.append({QStringLiteral("CLIENT_NAME"), QStringLiteral("姓名"), QStringLiteral("M"), true, true});
    form->TemplateFolder = folder;
    form->TemplateTable = table;
    // The form keeps a bare pointer to the query. The forms are local to the test functions, so
    // they are gone before cleanup() resets m_members.
    form->KeptDataSet = m_members.get();
    // Showing the form loads the list, so the fields above have to be set first. A missing slot
    // key is reported here, before any button is pressed.
    form->show();
    return form;
}

// With no templates in the slot, print returns without a message, while preview, edit and delete
// each explain their refusal. The expected texts follow the order of the calls.
void TestPrintSelect::emptySlotRefuses()
{
    auto form = makeForm(QStringLiteral("ClientFormMaster"), m_fixture.root->dataFolder());
    QCOMPARE(form->RadioGroup->count(), 0);
    QVERIFY(m_presenter.messages.isEmpty());
    form->printButton()->click();
    QVERIFY(m_presenter.messages.isEmpty());
    form->previewButton()->click();
    // Called as a method and not through its button, which gives the same refusal without opening
    // the designer.
    form->Edit();
    form->deleteButton()->click();
    QCOMPARE(m_presenter.texts(), QStringList({QStringLiteral("没有报表模版记录,不能预览报表"),
                                               QStringLiteral("没有报表模版记录,不能修改报表模版"),
                                               QStringLiteral("没有报表模版记录,不能删除报表模版")}));
    // Adding and changing open the template designer.
    QVERIFY(form->addButton()->isEnabled());
    QVERIFY(form->editButton()->isEnabled());
}

// An empty PrintIndex is reported once, on show, and leaves the list empty.
void TestPrintSelect::missingSlotKey()
{
    auto form = makeForm(QString());
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("没有GPRINT_INDEX")});
    QCOMPARE(form->RadioGroup->count(), 0);
}

// Checks order, slot and limit of the list. B1 is added first but has type MD, so B2 with type M
// moves ahead of it; B3 belongs to slot T and is left out. The first title is selected without a
// click.
void TestPrintSelect::listsSingleTableTitlesFirst()
{
    addEntry(QStringLiteral("S"), QStringLiteral("B1"), QStringLiteral("主从表"), QStringLiteral("MD"));
    addEntry(QStringLiteral("S"), QStringLiteral("B2"), QStringLiteral("单表"), QStringLiteral("M"));
    addEntry(QStringLiteral("T"), QStringLiteral("B3"), QStringLiteral("别的"), QStringLiteral("M"));
    auto form = makeForm(QStringLiteral("S"), m_fixture.root->dataFolder());
    QCOMPARE(form->RadioGroup->items(), QStringList({QStringLiteral("单表"), QStringLiteral("主从表")}));
    QCOMPARE(form->RadioGroup->itemIndex(), 0);

    // Ten entries must be no fewer than MaxTemplates, otherwise the limit would not be reached and
    // the count below would differ. Raise this number along with the limit.
    for (int i = 0; i < 10; ++i)
        addEntry(QStringLiteral("U"), QStringLiteral("U%1").arg(i), QStringLiteral("报表%1").arg(i), QStringLiteral("M"));
    auto many = makeForm(QStringLiteral("U"), m_fixture.root->dataFolder());
    QCOMPARE(many->RadioGroup->count(), TSelectPrintTableForm::MaxTemplates);
}

// The Excel button's enabled state decides the layout when the form is shown: left disabled, it is
// hidden and Close sits at x = 155; enabled beforehand, it is visible and Close sits elsewhere.
void TestPrintSelect::excelButtonHiddenMovesClose()
{
    auto plain = makeForm(QStringLiteral("S"));
    QVERIFY(plain->Button_Excel->isHidden());
    QCOMPARE(plain->Button_Close->x(), 155);

    // Built by hand and not with makeForm(), which shows the form before the caller could enable
    // the button.
    auto form = std::make_unique<TSelectPrintTableForm>();
    form->PrintIndex = QStringLiteral("S");
    form->Button_Excel->setEnabled(true);
    form->show();
    QVERIFY(form->Button_Excel->isVisible());
    QVERIFY(form->Button_Close->x() != 155);
}

void TestPrintSelect::missingTemplatesStopTheLoad_data()
{
    QTest::addColumn<bool>("inFolder");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");
    // The message is left empty because it contains the data folder's path, which is known only at
    // run time; the test puts it together.
    QTest::newRow("file") << true << "M" << "";
    QTest::newRow("table row") << false << "M" << "数据库里没有找到报表模版文件";
    // No template file is stored for this row either, yet the missing field list is what gets
    // reported, so the kind is checked before the file is looked for.
    QTest::newRow("unknown kind") << true << "X" << "没有打印字段列表";
}

// A load that fails must give one message, write no PDF and leave the data set on its record.
void TestPrintSelect::missingTemplatesStopTheLoad()
{
    QFETCH(bool, inFolder);
    QFETCH(QString, type);
    QFETCH(QString, message);
    addEntry(QStringLiteral("S"), QStringLiteral("200900000099"), QStringLiteral("会员表"), type);
    auto form = inFolder ? makeForm(QStringLiteral("S"), m_fixture.root->dataFolder())
                         : makeForm(QStringLiteral("S"), QString(), QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE"));
    // moveTo() counts from 0 and recNo() from 1, so position 2 is record 3, the value expected
    // after the failed print.
    m_members->moveTo(2);
    form->printButton()->click();
    if (message.isEmpty())
        message = QStringLiteral("报表模版文件:") + m_fixture.root->dataFolder() + QStringLiteral("/200900000099\r\n") +
                  QStringLiteral("没有找到报表模版文件");
    QCOMPARE(m_presenter.texts(), QStringList{message});
    QVERIFY(!QFileInfo::exists(m_pdf));
    QCOMPARE(m_members->recNo(), 3);
}

// Prints through the F11 key from a template stored as a file. The print runs over the five
// members, yet the data set must end on the record it was on: moveTo(3) is record 4 before and
// after.
void TestPrintSelect::printsFromFileAndKeepsTheRecord()
{
    addEntry(QStringLiteral("ClientFormMaster"), QStringLiteral("BX1"), QStringLiteral("会员表"), QStringLiteral("M"));
    // The file has to carry the PRINT_ID from the catalogue as its name, since that is how the
    // form finds it.
    QVERIFY(reports::writeTemplateFile(reports::templateFilePath(m_fixture.root->dataFolder(), QStringLiteral("BX1")),
                                       memberTemplate()));
    auto form = makeForm(QStringLiteral("ClientFormMaster"), m_fixture.root->dataFolder());
    m_members->moveTo(3);
    QTest::keyClick(form.get(), Qt::Key_F11);
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QVERIFY(QFileInfo(m_pdf).size() > 0);
    // Shows which template the print really loaded, here the one behind the selected title.
    QCOMPARE(form->LoadedPrintId(), QStringLiteral("BX1"));
    QCOMPARE(m_members->recNo(), 4);
    QCOMPARE(form->ReportRunTime1->Variable(QStringLiteral("单位名称")), QStringLiteral("甲公司"));
}

// The folder is left empty and the table is given, so the template is read from the database. The
// preview is examined inside the handler, while its pages still exist.
void TestPrintSelect::previewsFromTemplateTable()
{
    addEntry(QStringLiteral("ClientDemandQueryForm"), QStringLiteral("200900000008"), QStringLiteral("统计表"),
             QStringLiteral("M"));
    QVERIFY(reports::writeTemplateToTable(QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE"),
                                          QStringLiteral("200900000008"), memberTemplate()));
    auto form = makeForm(QStringLiteral("ClientDemandQueryForm"), QString(),
                         QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE"));
    m_members->moveTo(1);

    QStringList seen;
    m_presenter.dialogHandler = [&seen](QDialog *dialog) {
        auto *preview = qobject_cast<TPreviewForm *>(dialog);
        if (!preview)
            return int(QDialog::Rejected);
        seen << preview->StatusText();
        // With one page there is nowhere to go, so next and prior are disabled, and abort is too
        // because no print is running.
        seen << QString::number(preview->button("Button_Next")->isEnabled())
             << QString::number(preview->button("Button_Prior")->isEnabled())
             << QString::number(preview->button("Button_Abort")->isEnabled());
        seen << preview->ReportControl1()->Rows.at(0)->Cells.at(0)->Text;
        // Row 0 is the header and rows 1 to 5 are the members, so row 5 is the last record. Its
        // second cell holds the name.
        seen << preview->ReportControl1()->Rows.at(5)->Cells.at(1)->Text;
        return int(QDialog::Accepted);
    };
    form->previewButton()->click();
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QCOMPARE(seen, QStringList({QStringLiteral("第1／1页"), "0", "0", "0", QStringLiteral("甲公司"),
                                QStringLiteral("会员5")}));
    // Building the pages read the data set to its end; record 2, set by moveTo(1), has been
    // restored.
    QCOMPARE(m_members->recNo(), 2);
    QVERIFY(form->ReportRunTime1->PageStreams().isEmpty());
}

// Without a system printer the PDF output is the printer: the preview shows
// the template and the print writes the PDF file the user names.
void TestPrintSelect::printsAndPreviewsWithoutASystemPrinter()
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a system printer is installed");
    // Takes back the file name that init() set. With a name still in place the print would have no
    // reason to ask the user for one.
    TReportRunTime::ApplicationPrinter().setOutputFileName(QString());
    addEntry(QStringLiteral("ClientFormMaster"), QStringLiteral("BX1"), QStringLiteral("会员表"), QStringLiteral("M"));
    QVERIFY(reports::writeTemplateFile(reports::templateFilePath(m_fixture.root->dataFolder(), QStringLiteral("BX1")),
                                       memberTemplate()));
    auto form = makeForm(QStringLiteral("ClientFormMaster"), m_fixture.root->dataFolder());
    QString status;
    // Answers every dialog with Rejected, noting the counter if it is the preview. Reading the
    // counter needs no button press.
    m_presenter.dialogHandler = [&status](QDialog *dialog) {
        if (auto *preview = qobject_cast<TPreviewForm *>(dialog))
            status = preview->StatusText();
        return int(QDialog::Rejected);
    };
    form->previewButton()->click();
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QCOMPARE(status, QStringLiteral("第1／1页"));

    const QString chosen = m_fixture.root->path() + QStringLiteral("/会员表.pdf");
    // The answer waits here for the file dialog that the print opens. The check further down that
    // the list is empty proves that the dialog was really asked and took it.
    m_presenter.fileAnswers = {chosen};
    QTest::keyClick(form.get(), Qt::Key_F11);
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QVERIFY(m_presenter.fileAnswers.isEmpty());
    QVERIFY(QFileInfo(chosen).size() > 0);
    QCOMPARE(form->ReportRunTime1->PrintedPages(), 1);
}

// "打印设置" in the preview of a template kept in a template data table:
// the paper and margins chosen go into that template's row, and the pages
// are built anew from it.
void TestPrintSelect::pageSetupWritesTheTableTemplate()
{
    addEntry(QStringLiteral("ClientDemandQueryForm"), QStringLiteral("200900000008"), QStringLiteral("统计表"),
             QStringLiteral("M"));
    QVERIFY(reports::writeTemplateToTable(QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE"),
                                          QStringLiteral("200900000008"), memberTemplate()));
    auto form = makeForm(QStringLiteral("ClientDemandQueryForm"), QString(),
                         QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE"));
    QStringList seen;
    // The click on Button_Setup opens the margin dialog while the preview is still being handled,
    // so this handler runs again inside itself and answers it in the first branch. The counter is
    // then read from the pages built afterwards.
    m_presenter.dialogHandler = [&seen](QDialog *dialog) {
        if (auto *margins = qobject_cast<TMarginForm *>(dialog)) {
            margins->leftMargin()->setValue(9);
            margins->topMargin()->setValue(11);
            margins->okButton()->click();
            return margins->result();
        }
        auto *preview = qobject_cast<TPreviewForm *>(dialog);
        if (!preview)
            return int(QDialog::Rejected);
        preview->button("Button_Setup")->click();
        seen << preview->StatusText();
        return int(QDialog::Accepted);
    };
    form->previewButton()->click();
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QCOMPARE(seen, QStringList{QStringLiteral("第1／1页")});
    QByteArray stored;
    // Reads the row straight from the table, so the margins are checked as stored and not as held
    // by the form.
    QVERIFY(reports::readTemplateFromTable(QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE"),
                                           QStringLiteral("200900000008"), &stored));
    QBuffer buffer(&stored);
    buffer.open(QIODevice::ReadOnly);
    TReportPageSettings s;
    QList<TReportLine *> rows;
    QVERIFY(qz::readTemplate(buffer, s, rows) == qz::TemplateReadResult::Ok);
    // The rows were allocated by the reader and are not needed here, where the settings alone are
    // compared.
    qDeleteAll(rows);
    QCOMPARE(s.LeftMarginMm, 9);
    QCOMPARE(s.TopMarginMm, 11);
    // The run time has to hold the new margins as well, or the next print from this window would
    // still use the old ones.
    QCOMPARE(form->ReportRunTime1->Settings.LeftMarginMm, 9);
}

// Three cases are told apart: a title that matches a catalogue row apart from its case, a title
// with no row, and no selection at all. The radio items are replaced by hand so that they differ
// from the catalogue.
void TestPrintSelect::titleMatchesWithoutCaseAndKeys()
{
    addEntry(QStringLiteral("S"), QStringLiteral("BX1"), QStringLiteral("Member List"), QStringLiteral("M"));
    auto form = makeForm(QStringLiteral("S"), m_fixture.root->dataFolder());
    form->RadioGroup->setItems({QStringLiteral("MEMBER LIST"), QStringLiteral("其他")});
    form->RadioGroup->setItemIndex(0);
    // Queued before the click, since the question is answered during it. No keeps the row, so the
    // later steps start from an unchanged catalogue.
    m_presenter.answers << QMessageBox::No;
    form->deleteButton()->click();
    QCOMPARE(m_presenter.messages.size(), 1); // found: the delete asks
    QVERIFY(m_presenter.texts().at(0).startsWith(QStringLiteral("请确认是否删除")));
    form->RadioGroup->setItems({QStringLiteral("其他")});
    form->RadioGroup->setItemIndex(0);
    // Drops the delete question recorded earlier, so that the comparison below covers the three
    // clicks that follow and nothing else.
    m_presenter.clear();
    form->deleteButton()->click();
    form->previewButton()->click();
    form->printButton()->click();
    QCOMPARE(m_presenter.texts(), QStringList({QStringLiteral("没有找到报表模版,不能删除报表模版"),
                                               QStringLiteral("没有找到报表模版,不能预览报表"),
                                               QStringLiteral("没有找到报表模版,不能打印报表")}));
    // An index of -1 means nothing is selected although the list has an item, which asks for a
    // choice and does not report a missing template.
    form->RadioGroup->setItemIndex(-1);
    m_presenter.clear();
    form->printButton()->click();
    form->previewButton()->click();
    QCOMPARE(m_presenter.texts(), QStringList({QStringLiteral("请选择要打印的报表模版"),
                                               QStringLiteral("请选择要预览的报表模版")}));

    // F11 acts only while its button is enabled; F12 closes with 2.
    m_presenter.clear();
    // A key press does not pass through the button, so the key handling has to check the enabled
    // state itself.
    form->printButton()->setEnabled(false);
    QTest::keyClick(form.get(), Qt::Key_F11);
    QVERIFY(m_presenter.messages.isEmpty());
    QTest::keyClick(form.get(), Qt::Key_F12);
    QCOMPARE(form->result(), 2);
    QVERIFY(!form->isVisible());
}

void TestPrintSelect::deleteAsksAndKeepsTheFile_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("confirmed") << true;
    QTest::newRow("refused") << false;
}

// Deletes the second of two templates, so a delete that always took the first would be noticed.
// Both have type M, and index 1 is BX2.
void TestPrintSelect::deleteAsksAndKeepsTheFile()
{
    QFETCH(bool, yes);
    addEntry(QStringLiteral("S"), QStringLiteral("BX1"), QStringLiteral("会员表"), QStringLiteral("M"));
    addEntry(QStringLiteral("S"), QStringLiteral("BX2"), QStringLiteral("另一个"), QStringLiteral("M"));
    const QString path = reports::templateFilePath(m_fixture.root->dataFolder(), QStringLiteral("BX2"));
    QVERIFY(reports::writeTemplateFile(path, memberTemplate()));
    auto form = makeForm(QStringLiteral("S"), m_fixture.root->dataFolder());
    form->RadioGroup->setItemIndex(1);
    m_presenter.answers << (yes ? QMessageBox::Yes : QMessageBox::No);
    form->deleteButton()->click();
    QCOMPARE(m_presenter.messages.size(), 1);
    QVERIFY(m_presenter.texts().at(0).startsWith(QStringLiteral("请确认是否删除")));
    // A yes removes this row and reduces the list from two titles to one; a no leaves both. The
    // row of BX1 has to survive either way.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX2'")), yes ? 0 : 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX1'")), 1);
    QCOMPARE(form->RadioGroup->count(), yes ? 1 : 2);
    // The template file stays on disk even after a confirmed delete, which removes the catalogue
    // row alone.
    QVERIFY(QFileInfo::exists(path));
}

// Provides main() for this test program. The moc include has to follow the class, as the code it
// brings in refers to the full class definition.
QTEST_MAIN(TestPrintSelect)
#include "tst_printselect.moc"
