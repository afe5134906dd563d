// The users list report: 38 rows a page, its texts on the pages, and the
// preview it opens, with its Excel export at hand.

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/print/PrevForm.h"
#include "shell/users/UserReport.h"
#include "support/ProgramFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

// Each test fills the user table through addUsers, opens its own query on it and hands that query
// to the report builder or the preview. The database is opened before every test and closed after
// it, so row counts start afresh. The preview is reached through the global PrevForm, and the
// tests delete it before they close the query it was given.
class TestUserReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesAndTexts();
    void previewShowsPageCount();
    void previewExportsToExcel();

private:
    void addUsers(int n);
    support::ProgramFixture m_fixture;
    // Takes an address inside m_fixture, so it stays declared after it.
    platform::RecordingDialogPresenter *const m_dialogs = &m_fixture.presenter;
};

void TestUserReport::init()
{
    m_fixture.openDatabase();
    m_dialogs->dialogHandler = nullptr; // every test starts without one
}

void TestUserReport::cleanup()
{
    // Relies on PrevForm turning null once the form is destroyed: two tests delete it themselves,
    // and deleting null does nothing. A test that stops at a failed check leaves its preview to
    // this line.
    delete PrevForm.data();
    m_fixture.closeDatabase();
}

void TestUserReport::addUsers(int n)
{
    QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
    QVERIFY(q.prepare("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, CREATE_DATE, NOTE) "
                      "VALUES (?, ?, '否', '有效', '2026-12-01', ?)"));
    for (int i = 1; i <= n; ++i) {
        // Three digits with leading zeros keep the text order of USE_ID equal to the number order:
        // U002 comes before U010.
        q.addBindValue(QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("用户%1").arg(i));
        q.addBindValue(i == 1 ? QStringLiteral("店长") : QString());
        QVERIFY(q.exec());
    }
}

void TestUserReport::pagesAndTexts()
{
    addUsers(40);
    platform::Query users;
    users.setSql("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID");
    users.open();
    auto report = shell::buildUserReport(&users);
    QCOMPARE(report->prepare(), 2); // 38 rows, then 2

    const QString pdf = m_fixture.root->path() + "/users.pdf";
    QVERIFY(report->exportPdf(pdf));
    // Looked up only after the page count and the export are checked, so those two still count
    // where the tool is missing.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess p;
    p.start(pdftotext, {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished(20000));
    // Some characters come back from the PDF as radicals of the embedded
    // font, so the rows are counted by their dates and pages by their markers.
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const QStringList pages = text.split(QChar('\f'));
    // pdftotext ends each page with a form feed, so two pages split into three pieces, the last
    // one empty. The check also guards the two indexes below.
    QVERIFY(pages.size() >= 2);
    QCOMPARE(pages[0].count("2026-12-01"), 38);
    QCOMPARE(pages[1].count("2026-12-01"), 2);
    QVERIFY(pages[0].contains("共:2") && pages[0].contains("第:1"));
    QVERIFY(pages[1].contains("共:2") && pages[1].contains("第:2"));
    users.close();
}

void TestUserReport::previewShowsPageCount()
{
    addUsers(5);
    platform::Query users;
    users.setSql("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID");
    users.open();
    QCOMPARE(shell::previewUserReport(nullptr, &users), 1);
    QVERIFY(!PrevForm.isNull());
    QCOMPARE(PrevForm->statusText(), QStringLiteral("总共1页,第1页"));
    QCOMPARE(PrevForm->ExcelFields.size(), 5);
    delete PrevForm.data();
    users.close();
}

// The preview shows "导到Excel", which exports the users under the report's
// title with the five columns.
void TestUserReport::previewExportsToExcel()
{
    addUsers(3);
    platform::Query users;
    users.setSql("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID");
    users.open();
    shell::previewUserReport(nullptr, &users);
    QVERIFY(!PrevForm.isNull());
    QPushButton *excel = PrevForm->Button_Excel;
    QVERIFY(excel->isVisible());
    QVERIFY(excel->isEnabled());
    QCOMPARE(excel->text(), QStringLiteral("导到Excel"));
    QString opened;
    // Stands in for the real opener, so no spreadsheet program starts. It must be set before the
    // click, and it writes to a local, so the preview is deleted before this function returns.
    PrevForm->QZExcel->OpenWorkbook = [&](const QString &path) {
        opened = path;
        return true;
    };
    excel->click();
    // Checked first, so a failed export shows its message here.
    QCOMPARE(m_dialogs->texts(), QStringList{});
    QVERIFY(!opened.isEmpty());
    QCOMPARE(opened, PrevForm->QZExcel->lastWorkbook());
    QVERIFY(QFileInfo(opened).fileName().startsWith(QStringLiteral("用户列表")));
    delete PrevForm.data();
    users.close();
}

QTEST_MAIN(TestUserReport)
#include "tst_userreport.moc"
