// The print preview: margins read from and saved to SYS_PRINT_TABLE, the
// margin dialog's rules, the paper choice kept in the settings store, page
// navigation with its status text, the keys, printing and the export button.

#include "core/ChoiceDialogs.h"
#include "core/RadioGroup.h"
#include "core/RegistryValues.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/print/PrevForm.h"
#include "shell/print/SetPrintForm.h"
#include "support/TempDataRoot.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

using namespace platform;

namespace {

// The tests register their own SQLite file under this connection name, and the preview finds its
// margins table through it.
const QString kDb = QStringLiteral("QZCardDatabase");

// A report of `records` rows, 27 detail rows of 10 mm to an A4 page, with
// margins of 10 mm all round.
struct ListReport {
    // Declared before the report, which keeps a pointer to it: members are destroyed in reverse
    // order, so the rows outlive their user. Copying the struct would leave that pointer on the
    // first object.
    MemoryRowSource rows{{QStringLiteral("NAME")}};
    Report report;

    // The name is the key of the margins: it is looked up as PRINT_NAME in SYS_PRINT_TABLE.
    explicit ListReport(int records, const QString &name = QStringLiteral("RepAwake")) : report(name)
    {
        for (int i = 0; i < records; ++i)
            rows.addRow({QStringLiteral("行%1").arg(i + 1)});
        report.rowSource = &rows;
        // An A4 page is 297 mm high. Less 10 mm at the top and at the bottom, 277 mm remain, which
        // hold 27 bands of 10 mm.
        report.addBand(BandKind::Detail, 10)->addDataText(QStringLiteral("NAME"), QRectF(0, 0, 50, 10));
    }
};

// Gives top, bottom, left and right in that order, as numbers. A failed query or a missing row
// gives an empty list, which never equals four expected values.
QVariantList marginsRow(const QString &name)
{
    QSqlQuery q(QSqlDatabase::database(kDb));
    q.prepare(QStringLiteral("SELECT TOP_MARGIN, BUTTOM_MARGIN, LEFT_MARGIN, RIGHT_MARGIN FROM SYS_PRINT_TABLE "
                             "WHERE PRINT_NAME = ?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return {};
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
}

// Returns -1 when the query fails, so that a missing table is not taken for an empty one.
int rowCount()
{
    QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_TABLE"), QSqlDatabase::database(kDb));
    return q.next() ? q.value(0).toInt() : -1;
}

// Answers the margin dialog with the typed top and left margins.
std::function<int(QDialog *)> typeMargins(const QString &top, const QString &left)
{
    // The texts are captured by value, because the handler runs long after the arguments of
    // typeMargins() are gone.
    return [top, left](QDialog *d) {
        auto *form = qobject_cast<TSetPrintForm *>(d);
        if (!form)
            return int(QDialog::Rejected);
        // Only top and left are typed. The dialog works out the other two from the totals: a top
        // of 5 from a total of 20 leaves 15 for the bottom.
        form->findChild<QLineEdit *>(QStringLiteral("EditTop"))->setText(top);
        form->findChild<QLineEdit *>(QStringLiteral("EditLeft"))->setText(left);
        // click() runs the dialog's checks at once, so the result returned below is final.
        form->findChild<QPushButton *>(QStringLiteral("Button_OK"))->click();
        return form->result();
    };
}

} // namespace

// Each test has its own data directory, database with an empty margins table, and presenter. The
// global PrevForm holds the window under test: a test puts its new form there, and cleanup()
// deletes it unless it has freed itself. The usual order is PrepareReport(), which applies the
// stored margins, then bindReport(), which lays out the pages, then show().
class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedMargins_data();
    void storedMargins();
    void previewEventUsesStoredMargins();
    void savingInsertsThenUpdates();
    void savingFails();
    void marginDialog_data();
    void marginDialog();
    void paperChoice();
    void navigationAndStatus();
    void keysAndClosing();
    void printAndExport();

private:
    // Keeps the captions of the save dialogs asked for as well.
    class Presenter : public RecordingDialogPresenter {
    public:
        QStringList saveCaptions;
        // Notes the caption and leaves the answer to the base class, so paths queued in
        // fileAnswers still work.
        QString saveFileName(const platform::FileRequest &request) override
        {
            saveCaptions << request.caption;
            return RecordingDialogPresenter::saveFileName(request);
        }
    };
    std::unique_ptr<TempDataRoot> m_root;
    std::unique_ptr<Presenter> m_dialogs;
    QByteArray m_oldConfig;
};

// The data directory comes first, because the paths of the settings and of the database lie inside
// it. The local database and query handles end with this function, so none is left when cleanup()
// removes the connection.
void TestPreview::init()
{
    m_root = std::make_unique<TempDataRoot>();
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (m_root->path() + QStringLiteral("/config")).toLocal8Bit());
    m_dialogs = std::make_unique<Presenter>();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kDb);
    db.setDatabaseName(m_root->path() + QStringLiteral("/print.sqlite"));
    QVERIFY(db.open());
    QSqlQuery q(db);
    // The tests insert rows without naming columns, so this order matters. The primary key allows
    // one row for each report, and a second plain insert under the same name would fail.
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE SYS_PRINT_TABLE (PRINT_NAME TEXT PRIMARY KEY, TOP_MARGIN REAL, "
                                  "BUTTOM_MARGIN REAL, LEFT_MARGIN REAL, RIGHT_MARGIN REAL)")));
}

void TestPreview::cleanup()
{
    // The window goes first, while its database and presenter still exist. If it has already freed
    // itself the pointer is null and the delete does nothing.
    delete PrevForm.data();
    QSqlDatabase::database(kDb).close();
    // Qt wants no handle in use when a connection is removed, hence the temporary handle in the
    // line above.
    QSqlDatabase::removeDatabase(kDb);
    m_dialogs.reset();
    // A null value means the variable was not set before, so it is removed again instead of being
    // left empty.
    if (m_oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    // Last, once the database file in it is closed.
    m_root.reset();
}

// A stored margin counts only when it is above 0 and below the total of 20. Otherwise the designed
// 10 mm stay, as the opposite side would get nothing: 25 would leave -5.
void TestPreview::storedMargins_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("applied");

    QTest::newRow("0 is ignored") << QVariant(0.0) << 10.0;
    QTest::newRow("20 is ignored") << QVariant(20.0) << 10.0;
    QTest::newRow("25 is ignored") << QVariant(25.0) << 10.0;
    QTest::newRow("negative is ignored") << QVariant(-3.0) << 10.0;
    QTest::newRow("19.5 is applied") << QVariant(19.5) << 19.5;
    QTest::newRow("0.5 is applied") << QVariant(0.5) << 0.5;
    // The column has REAL affinity, so SQLite turns this text into the number 12 when it is
    // stored.
    QTest::newRow("a number text is applied") << QVariant(QStringLiteral("12")) << 12.0;
    // This text cannot become a number, so SQLite keeps it as it is. Reading it as a double gives
    // 0, which is ignored.
    QTest::newRow("other text counts as 0") << QVariant(QStringLiteral("abc")) << 10.0;
    QTest::newRow("null counts as 0") << QVariant() << 10.0;
}

void TestPreview::storedMargins()
{
    QFETCH(QVariant, stored);
    QFETCH(double, applied);

    QSqlQuery q(QSqlDatabase::database(kDb));
    q.prepare(QStringLiteral("INSERT INTO SYS_PRINT_TABLE VALUES ('RepAwake', ?, ?, ?, ?)"));
    // The same value goes to all four sides. Two sides of 19.5 make 39, more than the total of 20,
    // and are still applied, so each margin is judged by itself and not as a pair.
    for (int i = 0; i < 4; ++i)
        q.addBindValue(stored);
    QVERIFY(q.exec());

    ListReport r(5);
    ListReport other(5, QStringLiteral("RepOther"));
    // Allocated on the heap because the window frees itself when closed, or is deleted by
    // cleanup().
    auto *form = new TPrevForm;
    PrevForm = form;
    // The settings button makes sense only with a report, so it stays hidden until
    // PrepareReport().
    QVERIFY(form->Button_Set->isHidden());
    form->PrepareReport(&r.report, 20, 20);
    QVERIFY(!form->Button_Set->isHidden());
    QCOMPARE(form->Report, &r.report);
    QCOMPARE(form->VerticalMarginTotal, 20);
    QCOMPARE(r.report.page.topMargin, applied);
    QCOMPARE(r.report.page.bottomMargin, applied);
    QCOMPARE(r.report.page.leftMargin, applied);
    QCOMPARE(r.report.page.rightMargin, applied);

    // A report without a row keeps its designed margins.
    form->PrepareReport(&other.report, 20, 20);
    // The same window has just applied margins to another report, and none of them may carry over.
    QCOMPARE(other.report.page.topMargin, 10.0);
    QCOMPARE(other.report.page.rightMargin, 10.0);
}

void TestPreview::previewEventUsesStoredMargins()
{
    QSqlQuery(QSqlDatabase::database(kDb))
        .exec(QStringLiteral("INSERT INTO SYS_PRINT_TABLE VALUES ('RepAwake', 15, 10, 12, 10)"));
    // 30 rows need two pages either way: the stored margins leave 297 - 15 - 10 = 272 mm, which
    // still hold 27 rows.
    ListReport r(30);
    // The calling pattern of the report windows: count the pages first, then
    // preview; the preview event opens the window with the stored margins.
    QCOMPARE(r.report.prepare(), 2);
    r.report.onPreview = [](Report &report) {
        auto *form = new TPrevForm;
        PrevForm = form;
        // The margins must be on the page before bindReport() lays it out. The other way round the
        // window would show pages with the designed 10 mm.
        form->PrepareReport(&report, 20, 20);
        form->bindReport(&report);
        form->show();
    };
    r.report.preview();
    QVERIFY(!PrevForm.isNull());
    const auto pages = PrevForm->OwnQRPre->prepared();
    QVERIFY(pages);
    // The pages were already prepared once with the designed margins, so this shows that the
    // window has a new layout.
    QCOMPARE(pages->page.topMargin, 15.0);
    const PlacedBand &first = pages->pages.at(0).bands.at(0);
    QCOMPARE(first.top, 15.0);
    // The text starts at 0 within its band, so on the page it lies exactly at the left margin of
    // 12.
    QCOMPARE(pages->pages.at(0).ops.at(0).rect.left(), 12.0);
    QCOMPARE(PrevForm->statusText(), QStringLiteral("总共2页,第1页"));
    QVERIFY(m_dialogs->messages.isEmpty()); // a PDF printer passes the printer check
}

// The first save finds no row and inserts one, the second must change that same row. The margins
// go to the table and to the open report alike.
void TestPreview::savingInsertsThenUpdates()
{
    ListReport r(5);
    auto *form = new TPrevForm;
    PrevForm = form;
    form->PrepareReport(&r.report, 20, 20);

    m_dialogs->dialogHandler = typeMargins(QStringLiteral("5"), QStringLiteral("7"));
    form->Button_Set->click();
    // Typed were 5 and 7; the other two are 20 - 5 = 15 and 20 - 7 = 13.
    QCOMPARE(marginsRow(QStringLiteral("RepAwake")), QVariantList({5.0, 15.0, 7.0, 13.0}));
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("请关闭打印预览窗口后，再重新打开")});
    QCOMPARE(m_dialogs->messages.at(0).kind, MessageKind::Warning);
    QCOMPARE(r.report.page.topMargin, 5.0);
    QCOMPARE(r.report.page.bottomMargin, 15.0);

    m_dialogs->clear();
    m_dialogs->dialogHandler = typeMargins(QStringLiteral("8"), QStringLiteral("12"));
    form->Button_Set->click();
    QCOMPARE(marginsRow(QStringLiteral("RepAwake")), QVariantList({8.0, 12.0, 12.0, 8.0}));
    // Still one row, so the second save updated the first.
    QCOMPARE(rowCount(), 1);

    // The dialog shows the report's current margins.
    QString seenTop;
    // Only looks at the edit and rejects, so nothing may be saved by this call.
    m_dialogs->dialogHandler = [&seenTop](QDialog *d) {
        seenTop = d->findChild<QLineEdit *>(QStringLiteral("EditTop"))->text();
        return int(QDialog::Rejected);
    };
    form->Button_Set->click();
    QCOMPARE(seenTop, QStringLiteral("8"));
    QCOMPARE(rowCount(), 1);

    // Without a report the button only says so.
    auto *bare = new TPrevForm;
    m_dialogs->clear();
    // With this flag off, printSettings() takes the way to the margins, where the missing report
    // is noticed, and not the way to the paper choice.
    bare->PaperChoice = false;
    bare->printSettings();
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("没有报表对象")});
    // This window was never put into PrevForm, so cleanup() would not find it.
    delete bare;
}

void TestPreview::savingFails()
{
    QSqlQuery(QSqlDatabase::database(kDb)).exec(QStringLiteral("DROP TABLE SYS_PRINT_TABLE"));
    // The CHECK lets no usable row in: a left margin of 5 gives a right one of 15, far from over
    // 100. Reading works as usual, so only the save fails.
    QSqlQuery(QSqlDatabase::database(kDb))
        .exec(QStringLiteral("CREATE TABLE SYS_PRINT_TABLE (PRINT_NAME TEXT PRIMARY KEY, TOP_MARGIN REAL, "
                             "BUTTOM_MARGIN REAL, LEFT_MARGIN REAL, RIGHT_MARGIN REAL CHECK (RIGHT_MARGIN > 100))"));
    ListReport r(5);
    auto *form = new TPrevForm;
    PrevForm = form;
    form->PrepareReport(&r.report, 20, 20);
    m_dialogs->dialogHandler = typeMargins(QStringLiteral("5"), QStringLiteral("5"));
    form->Button_Set->click();
    // The error comes first and the request to reopen the window follows all the same, since the
    // new margins are in use.
    QCOMPARE(m_dialogs->texts(),
             QStringList({QStringLiteral("设置参数保存错误"), QStringLiteral("请关闭打印预览窗口后，再重新打开")}));
    QCOMPARE(m_dialogs->messages.at(0).kind, MessageKind::Error);
    QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("错误信息"));
    // The margins hold for this preview all the same.
    QCOMPARE(r.report.page.topMargin, 5.0);
    QCOMPARE(rowCount(), 0);
}

// The bottom edit always shows 20 less the top one, with an empty entry counted as 0. The focus
// column names top or left even when the calculated side is at fault, because only those two can
// be typed.
void TestPreview::marginDialog_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("bottomShown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    QTest::newRow("accepted") << "5" << "6" << "15" << "" << "";
    QTest::newRow("top empty") << "" << "6" << "20" << "必须输入上边距" << "EditTop";
    QTest::newRow("top zero") << "0" << "6" << "20" << "上边距不能小于等于零" << "EditTop";
    // 20 - 20 leaves 0 for the bottom. The top value passes its own check, so the message is about
    // the bottom.
    QTest::newRow("top 20 leaves no bottom") << "20" << "6" << "0" << "下边距不能小于等于零" << "EditTop";
    QTest::newRow("left empty") << "5" << "" << "15" << "必须输入左边距" << "EditLeft";
    QTest::newRow("left zero") << "5" << "0" << "15" << "左边距不能小于等于零" << "EditLeft";
    // 20 - 25 gives -5 on the right, which is refused like zero.
    QTest::newRow("left 25 leaves no right") << "5" << "25" << "15" << "右边距不能小于等于零" << "EditLeft";
}

void TestPreview::marginDialog()
{
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(QString, bottomShown);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    TSetPrintForm form;
    form.TopMargin = form.BottomMargin = form.LeftMargin = form.RightMargin = 10;
    form.VerticalMarginTotal = form.HorizontalMarginTotal = 20;
    // Copies the fields into the edits. They were set directly, so without this call the edits
    // would not show them.
    form.showMargins();
    auto *editTop = form.findChild<QLineEdit *>(QStringLiteral("EditTop"));
    auto *editBottom = form.findChild<QLineEdit *>(QStringLiteral("EditBottom"));
    QCOMPARE(editTop->text(), QStringLiteral("10"));
    QCOMPARE(editBottom->text(), QStringLiteral("10"));
    QVERIFY(editBottom->isReadOnly());

    form.show();
    editTop->setText(top);
    form.findChild<QLineEdit *>(QStringLiteral("EditLeft"))->setText(left);
    // Checked before OK is pressed: the bottom follows each change of the top at once.
    QCOMPARE(editBottom->text(), bottomShown);
    form.findChild<QPushButton *>(QStringLiteral("Button_OK"))->click();
    if (message.isEmpty()) {
        QVERIFY(m_dialogs->messages.isEmpty());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.TopMargin, 5.0);
        QCOMPARE(form.BottomMargin, 15.0);
        QCOMPARE(form.LeftMargin, 6.0);
        QCOMPARE(form.RightMargin, 14.0);
    } else {
        QCOMPARE(m_dialogs->texts(), QStringList{message});
        // A dialog that was never finished also reports Rejected, so only the visibility check
        // below proves that it stayed open.
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(form.isVisible()); // refused: the dialog stays with what was typed
        QCOMPARE(editTop->text(), top);
        QCOMPARE(form.focusWidget() ? form.focusWidget()->objectName() : QString(), focus);
        // A refusal must not touch the fields, as the caller reads its margins from them.
        QCOMPARE(form.TopMargin, 10.0);
    }
}

// With PaperChoice on, the settings button offers a list of papers in place of the margins. The
// chosen index is kept under PaperKey in the settings store.
void TestPreview::paperChoice()
{
    auto *form = new TPrevForm;
    PrevForm = form;
    form->PaperChoice = true;
    form->PaperKey = QStringLiteral("RepPay");
    // The empty part between the two semicolons is dropped, so the custom size has index 2 and not
    // 3.
    form->PaperOptions = QStringLiteral("A4;A5横向打印;;自定义:210 ×140");
    form->PaperIndex = 0;

    QStringList offered;
    int pick = 2;
    // Captures by reference, so the test can look at offered after the dialog has closed.
    m_dialogs->dialogHandler = [&](QDialog *d) {
        auto *choice = qobject_cast<qz::TSelectItemQueryForm *>(d);
        if (!choice)
            return int(QDialog::Rejected);
        offered = choice->radioGroup()->items();
        // The index selected at opening is added to the list, so one comparison covers the items
        // and the preselection.
        offered << QString::number(choice->radioGroup()->itemIndex());
        choice->radioGroup()->setItemIndex(pick);
        choice->okButton()->click();
        return choice->result();
    };
    form->printSettings();
    QCOMPARE(offered, QStringList({"A4", "A5横向打印", "自定义:210 ×140", "0"}));
    QCOMPARE(form->PaperIndex, 2);
    // The index is stored as text.
    QCOMPARE(qz::ReadRegString(QStringLiteral("RepPay")), QStringLiteral("2"));
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("请关闭打印预览窗口后，再重新打开")});

    // Choosing the current option writes nothing and says nothing.
    m_dialogs->clear();
    m_dialogs->dialogHandler = [&](QDialog *d) {
        auto *choice = qobject_cast<qz::TSelectItemQueryForm *>(d);
        offered = {QString::number(choice->radioGroup()->itemIndex())};
        choice->okButton()->click();
        return choice->result();
    };
    // A marker that no choice would write. If it is still there afterwards, nothing was saved.
    qz::WriteRegValue(QStringLiteral("RepPay"), QStringLiteral("x"));
    form->printSettings();
    // The dialog opens on the option chosen before, so pressing OK at once changes nothing.
    QCOMPARE(offered, QStringList{"2"});
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(qz::ReadRegString(QStringLiteral("RepPay")), QStringLiteral("x"));

    // No options: no dialog.
    m_dialogs->clear();
    form->PaperOptions.clear();
    form->printSettings();
    QVERIFY(m_dialogs->dialogsShown.isEmpty());
}

// Moves through three pages of 27, 27 and 6 rows. The status after bindReport() has no blank
// behind the comma, while each later move writes one, so the expected texts differ even for page
// 1.
void TestPreview::navigationAndStatus()
{
    ListReport r(60); // 27 rows a page: 3 pages
    auto *form = new TPrevForm;
    PrevForm = form;
    form->bindReport(&r.report);
    QCOMPARE(form->OwnQRPre->pageCount(), 3);
    QCOMPARE(form->statusText(), QStringLiteral("总共3页,第1页"));

    form->nextPage();
    QCOMPARE(form->statusText(), QStringLiteral("总共3页, 第2页"));
    form->lastPage();
    QCOMPARE(form->statusText(), QStringLiteral("总共3页, 第3页"));
    // Already on the last page, so the number must stay at 3.
    form->nextPage();
    QCOMPARE(form->OwnQRPre->pageNumber(), 3);
    QCOMPARE(form->statusText(), QStringLiteral("总共3页, 第3页"));
    form->priorPage();
    QCOMPARE(form->statusText(), QStringLiteral("总共3页, 第2页"));
    form->firstPage();
    // The same at the other end: there is no page before the first.
    form->priorPage();
    QCOMPARE(form->statusText(), QStringLiteral("总共3页, 第1页"));

    QCOMPARE(form->OwnQRPre->zoom(), 100);
    form->zoomIn();
    form->zoomIn();
    // Each step changes the zoom by one percent: two steps in give 102, one step out gives 101.
    QCOMPARE(form->OwnQRPre->zoom(), 102);
    form->zoomOut();
    QCOMPARE(form->OwnQRPre->zoom(), 101);
    form->zoomActualSize();
    QCOMPARE(form->OwnQRPre->zoom(), 100);
}

void TestPreview::keysAndClosing()
{
    ListReport r(5);
    auto *form = new TPrevForm;
    PrevForm = form;
    form->bindReport(&r.report);
    form->show();

    // F11 does nothing while the print button is disabled.
    const QString pdf = m_root->path() + QStringLiteral("/never.pdf");
    // Serves as a trap: if F11 did print, it would ask for a file name and use up this answer.
    m_dialogs->fileAnswers << pdf;
    form->findChild<QPushButton *>(QStringLiteral("Button_Print"))->setEnabled(false);
    QTest::keyClick(form, Qt::Key_F11);
    QCOMPARE(m_dialogs->fileAnswers.size(), 1);
    QVERIFY(!QFileInfo::exists(pdf));

    // F4 closes (and the window frees itself), as does Esc.
    QTest::keyClick(form, Qt::Key_F4);
    // Waits in the event loop, because the window is deleted only after the key event has been
    // handled. PrevForm turns null by itself when that happens.
    QTRY_VERIFY(PrevForm.isNull());

    auto *second = new TPrevForm;
    PrevForm = second;
    second->show();
    QTest::keyClick(second, Qt::Key_Escape);
    QTRY_VERIFY(PrevForm.isNull());
}

void TestPreview::printAndExport()
{
    // Without an installed printer QPrinter falls back to PDF output. With one, the test would use
    // real paper.
    if (QPrinter().outputFormat() != QPrinter::PdfFormat)
        QSKIP("a system printer is installed: F11 would print on it");
    ListReport r(60);
    auto *form = new TPrevForm;
    PrevForm = form;
    form->bindReport(&r.report);
    form->show();

    // Without a system printer F11 prints into a PDF file the user names,
    // in a dialog titled "打印".
    const QString pdf = m_root->path() + QStringLiteral("/printed");
    // Given without an extension; the file must appear with .pdf added.
    m_dialogs->fileAnswers << pdf;
    QTest::keyClick(form, Qt::Key_F11);
    QCOMPARE(m_dialogs->saveCaptions, QStringList{QStringLiteral("打印")});
    QVERIFY(QFileInfo::exists(pdf + QStringLiteral(".pdf")));
    // The page count is checked only where the pdfinfo tool is installed. The file itself has been
    // checked already.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf + QStringLiteral(".pdf")});
        p.waitForFinished(60000);
        // The word boundary keeps a count such as 30 from passing as 3.
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
    }
    QVERIFY(m_dialogs->messages.isEmpty());

    // The export button hands the window's fields to the export component.
    QVERIFY(form->Button_Excel->isHidden());
    // The window starts with this button hidden, and it is shown by hand here as a report with an
    // export would do.
    form->Button_Excel->show();
    form->ExcelNumberColumn = true;
    reports::TExcelFieldName name;
    // Must be a column of the data set given below; the row source has only this one.
    name.FieldName = QStringLiteral("NAME");
    name.Caption = QStringLiteral("名称");
    form->ExcelFields = {name};
    form->QZExcel->DataSet = &r.rows;
    form->QZExcel->ReportName = QStringLiteral("会员事务提醒资料");
    form->Button_Excel->click();
    QVERIFY2(m_dialogs->messages.isEmpty(), qPrintable(m_dialogs->texts().join(QLatin1Char('/'))));
    QVERIFY(form->QZExcel->ID);
    QVERIFY(QFileInfo::exists(form->QZExcel->lastWorkbook()));
    // The workbook has to land in the temporary data directory, which goes away with the test.
    QVERIFY(form->QZExcel->lastWorkbook().startsWith(m_root->path()));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
