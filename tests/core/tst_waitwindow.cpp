// The wait window: one showing per start, the caption of the first start,
// the bars and the screen cursor; and the helpers of the list windows that
// go with it: reopening a query under the wait window, the footer value.

#include "core/FooterValue.h"
#include "core/OpenWithWait.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DataGrid.h"
#include "core/QZThread.h"
#include "core/WaitAnimation.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QApplication>
#include <QSqlQuery>

#include <QGuiApplication>
#include <QProgressBar>
#include <QtTest>

using namespace qz;

// Drives a TQZThread and two list-window helpers, OpenWithWait and GetFooterValue, and checks what
// the user would see: caption, animation, bars, messages and screen cursor. The wait-window slots
// each build their own TQZThread, start and stop it, and read the result through form(). The
// database slots open QZCardDatabase in a temporary folder, fill a small table T, and close the
// connection last. The slots share no fields, but cursor and connection name are common to the
// process, so each slot has to leave both released.
class TestWaitWindow : public QObject {
    Q_OBJECT
private slots:
    void doubleStartKeepsFirstCaption();
    void stopWithoutStart();
    void bars();
    void stopButtonOutsideShownWindow();
    void openWithWait();
    void footerValue();
};

void TestWaitWindow::doubleStartKeepsFirstCaption()
{
    TQZThread wait;
    wait.setCaption("正在统计......");
    wait.setKind(TQZThread::crFind);
    wait.StartWait();
    QVERIFY(wait.active());
    QVERIFY(wait.form()->isVisible());
    QVERIFY(!wait.form()->isModal());
    QVERIFY(wait.form()->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(wait.form()->windowTitle(), QString("正在统计......"));
    QCOMPARE(wait.form()->animation()->kind(), TWaitAnimation::Find);
    QVERIFY(wait.form()->animation()->isRunning());
    QCOMPARE(screenCursor(), SqlWaitCursor);

    // Both setters are called while the window is up. The second StartWait must not apply them,
    // yet the caption has to be kept for the next start.
    wait.setCaption("第二次");
    wait.setKind(TQZThread::crDelete);
    wait.StartWait();
    QCOMPARE(wait.form()->windowTitle(), QString("正在统计......"));
    QCOMPARE(wait.form()->animation()->kind(), TWaitAnimation::Find);

    // One stop ends two starts, so StartWait calls are not counted.
    wait.StopWait();
    QVERIFY(!wait.active());
    QVERIFY(!wait.form()->isVisible());
    QVERIFY(!wait.form()->animation()->isRunning());
    QCOMPARE(screenCursor(), Qt::ArrowCursor);
    // Null only when Qt's override cursor stack is empty, so an override left behind fails here
    // whatever its shape.
    QVERIFY(!QGuiApplication::overrideCursor());

    // After a stop the next start takes the new caption.
    wait.StartWait();
    QCOMPARE(wait.form()->windowTitle(), QString("第二次"));
    wait.StopWait();
}

void TestWaitWindow::stopWithoutStart()
{
    TQZThread wait;
    wait.StopWait();
    QVERIFY(!wait.active());
    QCOMPARE(screenCursor(), Qt::ArrowCursor);
}

void TestWaitWindow::bars()
{
    TQZThread wait;
    QVERIFY(!wait.progressBar1() && !wait.progressBar2() && !wait.progressBar3());
    wait.setProgressBar1(true);
    // Bar 2 stays off between two bars that are on, so a setter that touched its neighbour would
    // show.
    wait.setProgressBar3(true);
    QVERIFY(wait.progressBar1());
    QVERIFY(!wait.progressBar2());
    QVERIFY(wait.progressBar3());

    wait.SetBar1Max(50);
    wait.SetBar1Position(20);
    QCOMPARE(wait.form()->progressBar(1)->value(), 20);
    // A new maximum starts the bar over: 20 of 50 becomes 0 of 80.
    wait.SetBar1Max(80);
    QCOMPARE(wait.form()->progressBar(1)->maximum(), 80);
    QCOMPARE(wait.form()->progressBar(1)->value(), 0);

    wait.SetBar2Max(10);
    wait.SetBar2Position(7);
    QCOMPARE(wait.form()->progressBar(2)->value(), 7);
    // The maximum is 10 again, so the fall from 7 to 0 shows that the reset does not depend on the
    // maximum changing.
    wait.SetBar2Max(10);
    QCOMPARE(wait.form()->progressBar(2)->value(), 0);

    // Qt reports a child as visible only while its window is shown, so the bars can be checked
    // only after the start.
    wait.StartWait();
    QVERIFY(wait.form()->progressBar(1)->isVisible());
    QVERIFY(!wait.form()->progressBar(2)->isVisible());
    wait.setProgressBar1(false);
    QVERIFY(!wait.progressBar1());
    wait.StopWait();
}

void TestWaitWindow::stopButtonOutsideShownWindow()
{
    TQZThread wait;
    wait.StartWait();
    const QWidget *stop = wait.form()->stopButton();
    const QWidget *bar1 = wait.form()->progressBar(1);
    // The button's top edge in form coordinates is at or below the form's height, so the button
    // exists but is clipped from view. The next check wants the bottom of bar 1 within that
    // height.
    QVERIFY(stop->mapTo(wait.form(), QPoint(0, 0)).y() >= wait.form()->height());
    QVERIFY(bar1->mapTo(wait.form(), QPoint(0, bar1->height())).y() <= wait.form()->height());
    wait.StopWait();
}

void TestWaitWindow::openWithWait()
{
    TempDataRoot root;
    QString error;
    QVERIFY2(platform::Database::open("QZCardDatabase", root.dataFolder(), "qzcard.sqlite", &error),
             qPrintable(error));
    QSqlQuery(platform::Database::connection("QZCardDatabase"))
        .exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(10))");
    // SQLite numbers the rows 1, 2 and 3, so ID >= 2 finds two rows and ID > 9 finds none.
    QSqlQuery(platform::Database::connection("QZCardDatabase"))
        .exec("INSERT INTO T (NAME) VALUES ('a'), ('b'), ('c')");

    platform::RecordingDialogPresenter presenter;
    {
        // The inner block destroys the query before the connection is closed.
        platform::Query query;
        query.setSql("SELECT * FROM T WHERE ID = 1");
        // Opened beforehand, so OpenWithWait has to replace the SQL of an active query.
        query.open();
        OpenWithWait(query, "SELECT * FROM T WHERE ID >= 2");
        QVERIFY(query.isActive());
        QCOMPARE(query.sql(), QString("SELECT * FROM T WHERE ID >= 2"));
        OpenWithWait(query, "SELECT * FROM T WHERE ID > 9");
        // Comparing the whole list also proves one message per call, in call order.
        QCOMPARE(presenter.texts(), QStringList({"共找到 2 个符合条件的纪录", "没有找到符合条件的纪录"}));
        QCOMPARE(screenCursor(), Qt::ArrowCursor);

        // A failing open propagates; the wait window and the cursor are gone.
        presenter.clear();
        bool raised = false;
        try {
            OpenWithWait(query, "SELECT * FROM NO_SUCH_TABLE");
        } catch (const platform::Error &) {
            raised = true;
        }
        QVERIFY(raised);
        QVERIFY(presenter.texts().isEmpty());
        QCOMPARE(screenCursor(), Qt::ArrowCursor);
        // A hidden TThreadForm may remain among the top-level widgets; only a visible one fails.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TThreadForm *>(w) || !w->isVisible());
    }
    platform::Database::close("QZCardDatabase");
}

void TestWaitWindow::footerValue()
{
    TempDataRoot root;
    QString error;
    QVERIFY2(platform::Database::open("QZCardDatabase", root.dataFolder(), "qzcard.sqlite", &error),
             qPrintable(error));
    QSqlQuery(platform::Database::connection("QZCardDatabase"))
        .exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, N REAL, NAME VARCHAR(10))");
    QSqlQuery(platform::Database::connection("QZCardDatabase"))
        .exec("INSERT INTO T (N, NAME) VALUES (1.5, 'a'), (2, 'b')");
    {
        platform::Query query;
        query.setSql("SELECT ID, N, NAME FROM T");
        // Query, source and grid are declared in this order so that they are destroyed in reverse,
        // each user before what it points to.
        platform::DataSource source(&query);
        platform::DataGrid grid;
        grid.setDataSource(&source);
        platform::DataGrid::Footer sum;
        sum.kind = platform::DataGrid::FooterKind::Sum;
        grid.setFooter("N", sum);
        query.open();
        grid.recalcFooters();
        // The lower-case name must find column N. The expected text comes from the grid, so the
        // number format is left open; the next check rules out two empty strings.
        QCOMPARE(GetFooterValue(grid, "n"), grid.footerText("N"));
        QVERIFY(!GetFooterValue(grid, "N").isEmpty());
        QCOMPARE(GetFooterValue(grid, "NAME"), QString()); // no footer value
        QCOMPARE(GetFooterValue(grid, "MISSING"), QString());

        // A grid of one column gives nothing.
        platform::Query one;
        one.setSql("SELECT N FROM T");
        platform::DataSource oneSource(&one);
        platform::DataGrid single;
        single.setDataSource(&oneSource);
        single.setFooter("N", sum);
        one.open();
        single.recalcFooters();
        // The grid does hold a sum here, so the empty result below comes from GetFooterValue
        // itself.
        QVERIFY(!single.footerText("N").isEmpty());
        QCOMPARE(GetFooterValue(single, "N"), QString());
    }
    platform::Database::close("QZCardDatabase");
}

QTEST_MAIN(TestWaitWindow)
#include "tst_waitwindow.moc"
