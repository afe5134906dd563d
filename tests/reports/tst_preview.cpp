// The template preview window (page navigation and counter, zoom fitting
// and steps, page setup from the preview), the run time's page-setup dialog
// that rewrites a template file, the paper-size dialog, and the base of the
// page-setup dialogs.

#include "core/Globals.h"
#include "core/QZEdits.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/ReportRunTime.h"
#include "reports/TLudrixForm.h"
#include "reports/TMarginForm.h"
#include "reports/TMarginkForm.h"
#include "reports/TPreviewForm.h"
#include "reports/TReportControl.h"
#include "reports/TSetPrintPaperForm.h"
#include "reports/TemplateStorage.h"
#include "reports/TemplateStream.h"
#include "core/Common.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

namespace {

// A header row and a detail row 100 pixels high: eight records fill three
// pages of a 400-pixel page without margins.
QByteArray pagedTemplate()
{
    // The margins are zeroed and the row heights fixed so that the page count can be worked out by
    // hand: 400 / 100 gives four rows a page, one of them the repeated header, so eight records
    // split into 3 + 3 + 2 and the pages start at records 1, 4 and 7.
    TReportPageSettings s;
    s.PageWidth = 300;
    s.PageHeight = 400;
    s.LeftMargin = s.TopMargin = s.RightMargin = s.BottomMargin = 0;
    QList<TReportLine *> rows;
    // The cell in square brackets is filled from the print field with that title, so a run that
    // uses this template needs 姓名 in its PrintFields. The header cell is plain text.
    for (const char *text : {"表头", "[姓名]"}) {
        auto *row = new TReportLine;
        row->CreateCells(0, 1, 200);
        row->Cells[0]->SetText(QString::fromUtf8(text));
        row->DraggedHeight = 100;
        rows << row;
    }
    qz::layoutRows(rows, 0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qz::writeTemplate(buffer, s, rows);
    // The rows are raw pointers owned by this function. Their content is already in the buffer, so
    // they can be freed before its bytes are returned.
    qDeleteAll(rows);
    return buffer.data();
}

// Reads the settings back through the template reader and not from a live object, so a test
// compares what really reached the disk. The rows that come with them belong to the caller and are
// freed here.
TReportPageSettings settingsOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    TReportPageSettings s;
    QList<TReportLine *> rows;
    qz::readTemplate(file, s, rows);
    qDeleteAll(rows);
    return s;
}

} // namespace

// The tests start from the database, template file and printer that init() prepares and build
// their own run time or dialog. Windows that would wait for a user are answered by the recording
// presenter: a test installs dialogHandler, which gets the dialog, presses its buttons and returns
// the result to the code that opened it.
class TestTemplatePreview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void navigationAndCounter();
    void noPagesShowsZeroOfZero();
    void abortStopsBetweenPages();
    void zoomFitsAndSteps();
    void pageSetupFromThePreview();
    void marginDialogRewritesTheFile_data();
    void marginDialogRewritesTheFile();
    void marginDialogOnMissingFile();
    void paperSizeDialog();
    void designerPageSetup();
    void designerCancelRestoresPaper_data();
    void designerCancelRestoresPaper();
    void standardConstructorIsRefused();

private:
    // Must stay declared before m_presenter, which is bound to a member of it, because members are
    // initialised in declaration order. It is also destroyed after m_members, whose query runs on
    // the fixture's database.
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    // The data set behind the reports. A run time gets it as a bare pointer in DefaultDataSet, so
    // it has to stay open until the run time is finished with it.
    std::unique_ptr<platform::Query> m_members;
    QString m_file;
};

// Qt Test calls this before each test function, and again for each data row, so a template that
// one test has rewritten is back to its starting state for the next.
void TestTemplatePreview::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    QVERIFY(qz::ExecSQL(shell::kDatabaseName, QStringLiteral("CREATE TABLE T_MEMBER (ID INTEGER, CLIENT_NAME TEXT)")));
    // The number in the name equals the record's position, so the text of a cell tells which
    // record a page starts with.
    for (int i = 1; i <= 8; ++i)
        QVERIFY(qz::ExecSQL(shell::kDatabaseName, QStringLiteral("INSERT INTO T_MEMBER VALUES (?, ?)"),
                            {i, QStringLiteral("会员%1").arg(i)}));
    m_members = std::make_unique<platform::Query>();
    m_members->setConnectionName(shell::kDatabaseName);
    m_members->setSql(QStringLiteral("SELECT * FROM T_MEMBER ORDER BY ID"));
    m_members->open();
    m_file = reports::templateFilePath(m_fixture.root->dataFolder(), QStringLiteral("BX1"));
    QVERIFY(reports::writeTemplateFile(m_file, pagedTemplate()));
    // The printer is reached through a static call and keeps its settings from one test to the
    // next. The paper is put back to A4 portrait because page setup follows the printer's paper
    // and another test switches it to A3.
    QPrinter &printer = TReportRunTime::ApplicationPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_fixture.root->path() + QStringLiteral("/out.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}

void TestTemplatePreview::cleanup()
{
    TReportRunTime::ApplicationPrinter().setOutputFileName(QString());
    // The query goes before the database is closed, since it is still open on that connection.
    m_members.reset();
    m_fixture.closeDatabase();
}

// Drives the preview from inside dialogHandler, since ShowPreview returns after the handler has
// answered. A snapshot is taken after each step and the whole list is compared once the preview is
// over.
void TestTemplatePreview::navigationAndCounter()
{
    TReportRunTime run;
    run.PrintFields.append({QStringLiteral("CLIENT_NAME"), QStringLiteral("姓名"), QStringLiteral("M"), true, true});
    QVERIFY(run.SetReportFile(m_file));
    run.DefaultDataSet = m_members.get();

    QStringList seen;
    m_presenter.dialogHandler = [&seen](QDialog *dialog) {
        auto *p = qobject_cast<TPreviewForm *>(dialog);
        if (!p)
            return int(QDialog::Rejected);
        // A snapshot is the counter, four digits for First, Prior, Next and Last being enabled,
        // and the first detail cell. Row 0 is the header, so row 1 holds the page's first record:
        // page 2 gives "第2／3页 1111 会员4".
        auto state = [p] {
            return p->StatusText() + QLatin1Char(' ') + QString::number(p->button("Button_First")->isEnabled()) +
                   QString::number(p->button("Button_Prior")->isEnabled()) +
                   QString::number(p->button("Button_Next")->isEnabled()) +
                   QString::number(p->button("Button_Last")->isEnabled()) + QLatin1Char(' ') +
                   p->ReportControl1()->Rows.at(1)->Cells.at(0)->Text;
        };
        seen << state();
        p->button("Button_Next")->click();
        seen << state();
        p->button("Button_Last")->click();
        seen << state();
        p->button("Button_Next")->click(); // disabled: stays
        // Calling the method directly bypasses the disabled button, so this checks the limit in
        // NextPage itself.
        p->NextPage();                      // beyond the last page: stays
        seen << state();
        p->button("Button_First")->click();
        seen << state();
        // Gives "10": the control is in preview mode and the template button is hidden.
        seen << QString::number(p->ReportControl1()->PreviewMode()) +
                    QString::number(p->button("Button_Template")->isVisible());
        p->button("Button_Close")->click();
        return p->result();
    };
    run.ShowPreview(1);
    QCOMPARE(seen, QStringList({QStringLiteral("第1／3页 0011 会员1"), QStringLiteral("第2／3页 1111 会员4"),
                                QStringLiteral("第3／3页 1100 会员7"), QStringLiteral("第3／3页 1100 会员7"),
                                QStringLiteral("第1／3页 0011 会员1"), QStringLiteral("10")}));
    QVERIFY(m_presenter.messages.isEmpty());
    // The built pages are dropped once the preview has closed.
    QVERIFY(run.PageStreams().isEmpty());
}

// With an empty page list the current page is 0 and not 1, and moving first or next must leave it
// there, with the four navigation buttons disabled.
void TestTemplatePreview::noPagesShowsZeroOfZero()
{
    TReportRunTime run;
    TPreviewForm preview(&run);
    preview.SetPageStreams({});
    preview.ShowPage();
    QCOMPARE(preview.StatusText(), QStringLiteral("第0／0页"));
    QCOMPARE(preview.CurrentPage(), 0);
    preview.FirstPage();
    preview.NextPage();
    QCOMPARE(preview.StatusText(), QStringLiteral("第0／0页"));
    for (const char *name : {"Button_First", "Button_Prior", "Button_Next", "Button_Last"})
        QVERIFY(!preview.button(name)->isEnabled());
}

// A print shows a progress window; its cancel button stops the print
// before the next page. Without a print running there is nothing to abort.
void TestTemplatePreview::abortStopsBetweenPages()
{
    TReportRunTime run;
    run.PrintFields.append({QStringLiteral("CLIENT_NAME"), QStringLiteral("姓名"), QStringLiteral("M"), true, true});
    QVERIFY(run.SetReportFile(m_file));
    run.DefaultDataSet = m_members.get();
    QVERIFY(!run.AbortPrinting());

    bool sawProgress = false;
    QTimer poll;
    // A zero interval fires each time the event loop runs, so the poll gets its turn whenever the
    // print handles events between pages. It is the test's way into PrintReport, which does not
    // return until the print has ended.
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<QProgressDialog *>(w);
            if (!progress || !progress->isVisible())
                continue;
            sawProgress = true;
            // Waiting for one printed page before cancelling fixes the result: the page already
            // sent counts, the next is not started, and PrintedPages stays at 1.
            if (run.PrintedPages() >= 1)
                if (auto *cancel = progress->findChild<QPushButton *>())
                    cancel->click();
        }
    });
    poll.start();
    run.PrintReport(true);
    poll.stop();
    QVERIFY(sawProgress);
    QCOMPARE(run.PrintedPages(), 1); // of 3
    QVERIFY(!run.IsPrinting());
    QVERIFY(!run.AbortPrinting());
    QVERIFY(m_presenter.messages.isEmpty());

    // Not cancelled: every page.
    run.PrintReport(true);
    // The poll is stopped by now, so nothing presses cancel. Reaching 3 also shows that the
    // earlier abort does not carry over into a new print.
    QCOMPARE(run.PrintedPages(), 3);
}

// Checks the zoom chosen for the opening window size, the step of ten, and the new fit after a
// resize.
void TestTemplatePreview::zoomFitsAndSteps()
{
    TReportRunTime run;
    TPreviewForm preview(&run);
    QCOMPARE(preview.width(), 715);
    QCOMPARE(preview.height(), 550);
    // Smaller than the page: the zoom that fits the window.
    const int page = preview.ReportControl1()->PageHeight();
    // The fit leaves 110 pixels of the window's height and 170 of its width for what surrounds the
    // page, and takes the smaller zoom. A page 1000 high and 800 wide would give int(44.0) = 44 by
    // height and int(68.1) = 68 by width, so 44. A page no wider than the window counts as 100 for
    // the width.
    QCOMPARE(preview.ZoomValue(), qMin(int(100.0 * (550 - 110) / page),
                                       preview.ReportControl1()->PageWidth() > 715
                                           ? int(100.0 * (715 - 170) / preview.ReportControl1()->PageWidth())
                                           : 100));
    preview.button("Button_ZoomIn")->click();
    // Taken after the zoom-in click, so this is the stepped value and not the first fit. One step
    // out must then lower it by exactly 10.
    const int fitted = preview.ZoomValue();
    preview.button("Button_ZoomOut")->click();
    QCOMPARE(preview.ZoomValue(), fitted - 10);
    // Larger than the page both ways: 100.
    preview.show();
    // Qt sends a resize event at once to a visible window but holds it back for a hidden one,
    // which is why show() comes first. The resize fits the page anew and replaces the zoom set by
    // the buttons.
    preview.resize(3000, 3000);
    QCOMPARE(preview.ZoomValue(), 100);
    QCOMPARE(preview.ReportControl1()->Zoom(), 100);
}

void TestTemplatePreview::pageSetupFromThePreview()
{
    TReportRunTime run;
    run.PrintFields.append({QStringLiteral("CLIENT_NAME"), QStringLiteral("姓名"), QStringLiteral("M"), true, true});
    QVERIFY(run.SetReportFile(m_file));
    run.DefaultDataSet = m_members.get();
    QStringList seen;
    // This handler is entered twice, one call inside the other: first for the preview, then for
    // the margin dialog that the click on Button_Setup opens before it returns.
    m_presenter.dialogHandler = [&seen](QDialog *dialog) {
        if (auto *margins = qobject_cast<TMarginForm *>(dialog)) {
            margins->leftMargin()->setValue(5);
            margins->topMargin()->setValue(7);
            margins->okButton()->click();
            return margins->result();
        }
        auto *p = qobject_cast<TPreviewForm *>(dialog);
        if (!p)
            return int(QDialog::Rejected);
        // Moving to the last page first makes the later check for page 1 meaningful, as the
        // preview would otherwise have been there all along.
        p->LastPage();
        p->button("Button_Setup")->click();
        seen << p->StatusText();
        return int(QDialog::Accepted);
    };
    run.ShowPreview(1);
    // The template file now has the margins, and the pages were built anew
    // from it (the page follows the printer's paper now).
    const TReportPageSettings s = settingsOf(m_file);
    QCOMPARE(s.LeftMarginMm, 5);
    QCOMPARE(s.TopMarginMm, 7);
    QCOMPARE(s.PageWidth, run.Settings.PageWidth);
    // The template started at 400 pixels, so a greater height shows that the printer's A4 paper
    // was taken over. The number of pages is left open below for the same reason.
    QVERIFY(s.PageHeight > 400);
    QCOMPARE(seen.size(), 1);
    QVERIFY(seen.at(0).startsWith(QStringLiteral("第1／")));
}

void TestTemplatePreview::marginDialogRewritesTheFile_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

// ShowMarginForm hands back a live dialog that the test owns and presses itself, so both endings
// can be checked against the file.
void TestTemplatePreview::marginDialogRewritesTheFile()
{
    QFETCH(bool, confirm);
    const QByteArray before = pagedTemplate();
    std::unique_ptr<TMarginForm> dialog(ShowMarginForm(nullptr, m_file));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("报表属性设置"));
    // pagedTemplate zeroes the pixel margins alone, so the millimetre fields show 20 and 15 here
    // and not 0.
    QCOMPARE(dialog->leftMargin()->value(), 20);
    QCOMPARE(dialog->bottomMargin()->value(), 15);
    dialog->rightMargin()->setValue(12);
    (confirm ? dialog->okButton() : dialog->cancelButton())->click();
    QCOMPARE(dialog->Changed(), confirm);
    QByteArray now;
    QVERIFY(reports::readTemplateFile(m_file, &now));
    if (!confirm) {
        // Cancel must leave the file identical byte for byte, not merely with equal settings.
        QCOMPARE(now, before);
        return;
    }
    const TReportPageSettings s = settingsOf(m_file);
    QCOMPARE(s.RightMarginMm, 12);
    // The margin is stored in millimetres and in pixels, and confirming has to update both or the
    // two would disagree.
    QCOMPARE(s.RightMargin, qz::marginPixelsHorizontal(12));
    QVERIFY(dialog->ReportControl1()->Rows.isEmpty());
}

// Two failures with different outcomes: a file that is not there throws, while a file that exists
// but holds no template gives a null pointer. Callers have to handle both.
void TestTemplatePreview::marginDialogOnMissingFile()
{
    QVERIFY_THROWS_EXCEPTION(qz::TemplateFileError,
                             ShowMarginForm(nullptr, m_fixture.root->path() + QStringLiteral("/missing")));
    const QString bad = m_fixture.root->path() + QStringLiteral("/bad");
    QVERIFY(reports::writeTemplateFile(bad, "nonsense"));
    QCOMPARE(ShowMarginForm(nullptr, bad), nullptr);
}

// OK refuses while a size is missing, with one message per press and the dialog left open. A width
// of one blank counts as missing even though the height is filled in, and with 210 given for the
// width the cleared height is reported instead.
void TestTemplatePreview::paperSizeDialog()
{
    TSetPrintPaperForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("自定义纸张大小设置窗口"));
    form.show();
    // The wait gives the window time to appear; its answer is deliberately ignored, so a platform
    // that never reports exposure does not fail the test.
    QVERIFY(QTest::qWaitForWindowExposed(&form) || true);
    form.okButton()->click();
    form.heightEdit()->setText(QStringLiteral("140"));
    form.widthEdit()->setText(QStringLiteral(" "));
    form.okButton()->click();
    form.widthEdit()->setText(QStringLiteral("210"));
    form.heightEdit()->clear();
    form.okButton()->click();
    QCOMPARE(m_presenter.texts(), QStringList({QStringLiteral("必须输入纸张宽度"), QStringLiteral("必须输入纸张宽度"),
                                               QStringLiteral("必须输入纸张高度")}));
    QVERIFY(form.isVisible());
    form.heightEdit()->setText(QStringLiteral("140"));
    form.okButton()->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.widthEdit()->maxLength(), 7);

    TSetPrintPaperForm closed;
    closed.show();
    closed.closeButton()->click();
    // The close button ends with 2, which is neither QDialog::Accepted (1) nor QDialog::Rejected
    // (0).
    QCOMPARE(closed.result(), 2);
}

// Runs the designer's page setup with custom paper. ApplyPaperChoice(1) opens the paper-size
// dialog from within the handler, so the same handler answers both windows.
void TestTemplatePreview::designerPageSetup()
{
    TReportControl editor;
    QVERIFY(editor.ReadTemplateFile(m_file));
    int fits = 0;
    m_presenter.dialogHandler = [](QDialog *dialog) {
        if (auto *paper = qobject_cast<TSetPrintPaperForm *>(dialog)) {
            paper->widthEdit()->setText(QStringLiteral("210"));
            paper->heightEdit()->setText(QStringLiteral("140"));
            paper->okButton()->click();
            return paper->result();
        }
        if (auto *form = qobject_cast<TMarginkForm *>(dialog)) {
            form->ApplyPaperChoice(1);
            form->leftMargin()->setValue(30);
            form->okButton()->click();
            return form->result();
        }
        return int(QDialog::Rejected);
    };
    // Confirming returns 1 and calls the callback once, after which the editor holds the new paper
    // and margins.
    QCOMPARE(ShowMarginkForm(nullptr, &editor, [&fits] { ++fits; }), 1);
    QCOMPARE(editor.PageWidth(), 758);
    QCOMPARE(editor.PageHeight(), 489);
    QCOMPARE(editor.Page.PaperSize, 256);
    QCOMPARE(editor.Page.Orientation, 1);
    QCOMPARE(editor.GetMargins().Left, 30);
    QCOMPARE(fits, 1);

    m_presenter.dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    // The handler answers 0 for Rejected, yet the function returns 2, the value for a setup that
    // was not confirmed. The empty callback is accepted on this path.
    QCOMPARE(ShowMarginkForm(nullptr, &editor, {}), 2);
}

void TestTemplatePreview::designerCancelRestoresPaper_data()
{
    QTest::addColumn<int>("paperLength");
    QTest::newRow("template with a paper length") << 2970;
    QTest::newRow("template without one") << 0;
}

// Choosing a paper changes the editor at once, before OK, so cancel has to put the old paper back.
// It does so when the template carries a paper length; with length 0 the chosen paper stays.
void TestTemplatePreview::designerCancelRestoresPaper()
{
    QFETCH(int, paperLength);
    TReportControl editor;
    QVERIFY(editor.ReadTemplateFile(m_file));
    editor.Page.PaperSize = 9;
    editor.Page.Orientation = 1;
    editor.Page.PaperLength = paperLength;
    editor.Page.PaperWidth = paperLength ? 2100 : 0;
    // Fixes the page size that the first data row must return to after the cancel.
    editor.SetPageSize(300, 400);
    TMarginkForm form(nullptr, TLudrixForm::FromDefinition{}, &editor, {});
    // The standard paper chosen is A3, whatever the dialog answers.
    TReportRunTime::ApplicationPrinter().setPageSize(QPageSize(QPageSize::A3));
    form.ApplyPaperChoice(2);
    QCOMPARE(editor.Page.PaperSize, 8);
    form.cancelButton()->click();
    QCOMPARE(editor.Page.PaperSize, paperLength ? 9 : 8);
    if (paperLength)
        QCOMPARE(QSize(editor.PageWidth(), editor.PageHeight()), QSize(300, 400));
    else
        QVERIFY(editor.PageHeight() > 1000);
}

// The constructor throws, so QFAIL is reached only if it did not. An exception of another type
// would leave the test function uncaught by this handler.
void TestTemplatePreview::standardConstructorIsRefused()
{
    try {
        TLudrixForm form(nullptr);
        QFAIL("the standard constructor made a dialog");
    } catch (const platform::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("不允许调用该方法"));
    }
}

// Supplies main() and runs the private slots as tests. The include after it brings in the
// meta-object code, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_MAIN(TestTemplatePreview)
#include "tst_preview.moc"
