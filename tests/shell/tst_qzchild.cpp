// The per-window component: one per window, placement, focus keys, close
// guard and messages, first-show hand-off, fonts by Tag, and the rights
// lookups with bound values.

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/QZMain.h"
#include "core/TQZQuery.h"
#include "core/Tag.h"
#include "platform/data/Database.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/forms/TQZChild.h"
#include "support/ProgramFixture.h"

#include <QLabel>
#include <QScreen>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QtTest>

using support::exec;

namespace {
// Records the form messages posted to it.
class MessageSink : public QWidget {
public:
    QList<QEvent::Type> received;
    // Takes the three form messages and stops them here, while other events go on to QWidget so
    // the sink still behaves as a parent window. The messages are posted, so a test has to call
    // processEvents before it looks at received.
    bool event(QEvent *e) override
    {
        if (e->type() == qz::TQZMain::showFormMessage() || e->type() == qz::TQZMain::hideFormMessage() ||
            e->type() == qz::TQZMain::closeFormMessage()) {
            received << e->type();
            return true;
        }
        return QWidget::event(e);
    }
};
} // namespace

class TestQZChild : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init and cleanup around each test function and, where there is a _data function,
    // around each row. The database is therefore opened and closed per row.
    void init();
    void cleanup();
    void secondComponentRefused();
    void placement_data();
    void placement();
    void placementKeptOnTheScreen_data();
    void placementKeptOnTheScreen();
    void focusKeys();
    void selectHandlerKeepsFocus();
    void firstShowOnly();
    void closeGuardAndMessages();
    void fontsByTag();
    void minimiseAndRestoreMessages();
    void rightsWithQuoteInUserId();
    void missingGroupOrProgramWarns();
    void oneRightColumn();

private:
    support::ProgramFixture m_fixture;
    // Bound to a member of m_fixture, so it has to stay declared below it: members are initialised
    // in order of declaration.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestQZChild::init()
{
    m_fixture.openDatabase();
    // Cleared after the opening, so the tests can compare the whole list of texts with what they
    // caused themselves.
    m_presenter.clear();
}

void TestQZChild::cleanup()
{
    m_fixture.closeDatabase();
}

void TestQZChild::secondComponentRefused()
{
    QWidget form;
    new TQZChild(&form);
    bool thrown = false;
    try {
        // The flag stays false when this constructor returns normally or when the text differs,
        // and both fail the check below.
        new TQZChild(&form);
    } catch (const qz::InvalidOperation &e) {
        thrown = e.message() == QStringLiteral("TQZChild控件只能有一个");
    }
    QVERIFY(thrown);
}

void TestQZChild::placement_data()
{
    QTest::addColumn<QSize>("formSize");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QPoint>("expected");
    // main window 1000 x 700
    QTest::newRow("300 shorter: top capped at 90") << QSize(400, 400) << 0 << QPoint(299, 90);
    // The expected places follow from the spare room: left is half the spare width less 1, (1000 -
    // 400) / 2 - 1 = 299, and top is half the spare height plus 5, (700 - 600) / 2 + 5 = 55. The
    // 400-high form in the row above would come to 155, which the 90 given to ShowChildWindow cuts
    // down.
    QTest::newRow("small: centred") << QSize(400, 600) << 0 << QPoint(299, 55);
    // Centring would give a left of -101 here, so 2 is used instead; the top is still worked out,
    // 25 + 5 = 30.
    QTest::newRow("wider than main: left 2") << QSize(1200, 650) << 0 << QPoint(2, 30);
    // The rounding comes after the offsets: 298.5 goes to 298 and 54.5 to 54. Rounding 299.5 and
    // 49.5 first would give 299 and 55.
    QTest::newRow("half rounds to even") << QSize(401, 601) << 0 << QPoint(298, 54);
    QTest::newRow("Tag 10 at -4,-4") << QSize(1200, 900) << 10 << QPoint(-4, -4);
}

void TestQZChild::placement()
{
    QFETCH(QSize, formSize);
    QFETCH(int, tag);
    QFETCH(QPoint, expected);
    MessageSink main;
    main.setGeometry(100, 100, 1000, 700); // away from the screen's edges
    auto *form = new QWidget(&main, Qt::Window);
    form->resize(formSize);
    qz::setTag(form, tag);
    auto *child = new TQZChild(form);
    // Goes with the check further down that the form has no stay-on-top flag.
    child->NotTopShow = true;
    child->Initialize();
    QVERIFY(child->ShowChildWindow(90) != 0);
    // With Tag 10 the place does not come from the centring, so just the real position is
    // compared.
    if (tag != 10) {
        QCOMPARE(child->computedLeft(), expected.x());
        QCOMPARE(child->computedTop(), expected.y());
    }
    // The form has a parent but is a window of its own, so pos() is in screen coordinates. Taking
    // off the main window's corner makes it comparable with the computed place.
    QCOMPARE(form->pos() - main.geometry().topLeft(), expected);
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCoreApplication::processEvents();
    QVERIFY(main.received.contains(qz::TQZMain::showFormMessage()));
    // Deleted while the sink is still alive; this also takes the form out of the sink's children,
    // so it is not deleted twice.
    delete form;
}

void TestQZChild::placementKeptOnTheScreen_data()
{
    QTest::addColumn<QRect>("mainGeometry");
    QTest::addColumn<QSize>("formSize");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("expected"); // "kept", "moved" or "shrunk"
    QTest::newRow("fits: its place is kept") << QRect(100, 100, 1000, 700) << QSize(400, 400) << 0 << "kept";
    // The uncorrected place is -4,-4 on the screen, which is outside it.
    QTest::newRow("Tag 10 at the screen's corner: moved in") << QRect(0, 0, 1000, 700) << QSize(900, 600) << 10
                                                           << "moved";
    // Centring gives 1500 + 49 = 1549 for the left edge, so the form would end at 2449. The row
    // needs a screen that stops short of that but has room for 900 x 600.
    QTest::newRow("right of the screen: moved in") << QRect(1500, 100, 1000, 700) << QSize(900, 600) << 0 << "moved";
    // Needs a screen smaller than 2600 x 1500 in both directions, since the test expects width and
    // height to shrink.
    QTest::newRow("larger than the screen: shrunk") << QRect(0, 0, 1000, 700) << QSize(2600, 1500) << 0 << "shrunk";
}

void TestQZChild::placementKeptOnTheScreen()
{
    QFETCH(QRect, mainGeometry);
    QFETCH(QSize, formSize);
    QFETCH(int, tag);
    QFETCH(QString, expected);
    MessageSink main;
    main.setGeometry(mainGeometry);
    auto *form = new QWidget(&main, Qt::Window);
    form->setMinimumSize(formSize); // a minimum larger than the screen gives way too
    form->resize(formSize);
    qz::setTag(form, tag);
    auto *child = new TQZChild(form);
    child->NotTopShow = true;
    child->Initialize();
    QVERIFY(child->ShowChildWindow(90) != 0);
    const QRect area = form->screen()->availableGeometry();
    // Where the form would stand without regard to the screen. computedLeft and computedTop have
    // to keep the uncorrected values, or the "moved" rows could not tell a correction from none.
    const QPoint placed = tag == 10 ? mainGeometry.topLeft() + QPoint(-4, -4)
                                    : mainGeometry.topLeft() + QPoint(child->computedLeft(), child->computedTop());
    // Checks the frame and not just the client area, so title bar and borders must be on the
    // screen too.
    QVERIFY2(area.contains(form->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(form->frameGeometry().x())
                                                                  .arg(form->frameGeometry().y())
                                                                  .arg(form->frameGeometry().width())
                                                                  .arg(form->frameGeometry().height())));
    if (expected == QLatin1String("kept")) {
        QCOMPARE(form->pos(), placed);
        QCOMPARE(form->size(), formSize);
    } else if (expected == QLatin1String("moved")) {
        QVERIFY(form->pos() != placed);
        QCOMPARE(form->size(), formSize);
    } else {
        QVERIFY(form->width() < formSize.width() && form->height() < formSize.height());
    }
    delete form;
}

void TestQZChild::focusKeys()
{
    // The edits are created in the order the focus is to travel: e1, memo, dbMemo, e2. Qt's
    // default tab order follows the order of creation.
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *e1 = new QLineEdit(&form);
    auto *memo = new QPlainTextEdit(&form);
    auto *dbMemo = new platform::DbMemo(&form);
    auto *e2 = new QLineEdit(&form);
    for (QWidget *w : {static_cast<QWidget *>(e1), static_cast<QWidget *>(memo), static_cast<QWidget *>(dbMemo),
                       static_cast<QWidget *>(e2)})
        layout->addWidget(w);
    auto *child = new TQZChild(&form);
    child->Initialize();
    form.show();
    // focusWidget() reports a widget of the active window, so without this the comparisons below
    // could see null.
    QApplication::setActiveWindow(&form);

    e1->setFocus();
    QTest::keyClick(e1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo); // Enter moves on from an edit
    QTest::keyClick(memo, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), memo); // Down in a memo does nothing
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dbMemo); // Enter in a plain memo moves on
    // Enter must be used up by the focus move; if it also reached the memo, a line break would be
    // left in it.
    QVERIFY(memo->toPlainText().isEmpty());
    QTest::keyClick(dbMemo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dbMemo); // a data-aware memo keeps it
    QTest::keyClick(dbMemo, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), dbMemo);
    e2->setFocus();
    QTest::keyClick(e2, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), dbMemo);
    // Changed after Initialize and expected to work at once, so the flag has to be read at each
    // key press and not copied at the start.
    child->EnterMove = false;
    e1->setFocus();
    QTest::keyClick(e1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), e1);
}

void TestQZChild::selectHandlerKeepsFocus()
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new qz::TQZEdit(&form);
    auto *next = new QLineEdit(&form);
    layout->addWidget(edit);
    layout->addWidget(next);
    auto *child = new TQZChild(&form);
    QList<int> keys;
    // The form's own key handler is expected to see Enter even when the edit then keeps the focus.
    child->OnKeyDown = [&](QKeyEvent *e) { keys << e->key(); };
    child->Initialize();
    bool keep = true;
    int calls = 0;
    // The edit passes in false, meaning the focus may move on; a handler that sets true holds it.
    // The captured keep lets the same handler give both answers in turn.
    edit->OnSelect = [&](bool &value) {
        ++calls;
        QVERIFY(!value);
        value = keep;
    };
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(calls, 1);
    QCOMPARE(keys, QList<int>{Qt::Key_Return});
    keep = false;
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), next);
}

void TestQZChild::firstShowOnly()
{
    QWidget form;
    auto *child = new TQZChild(&form);
    int shows = 0;
    // Set before Initialize and the first show, and then counted over show, hide, show: the second
    // show must not call it again.
    child->OnFormShow = [&] { ++shows; };
    child->Initialize();
    form.show();
    form.hide();
    form.show();
    QCOMPARE(shows, 1);
}

void TestQZChild::closeGuardAndMessages()
{
    // Gives both data sets a row to put into edit.
    exec("INSERT INTO QZ_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('现金')");
    MessageSink main;
    auto *form = new QWidget(&main, Qt::Window);
    auto *guarded = new TQZQuery(form);
    guarded->setSql("SELECT * FROM QZ_PAY_MODEL_TABLE");
    auto *free = new TQZQuery(form);
    // Tag 1 takes this data set out of the close guard. Both are put into edit below, so the
    // refusal can be traced to guarded alone.
    qz::setTag(free, 1);
    free->setSql("SELECT * FROM QZ_PAY_MODEL_TABLE");
    auto *child = new TQZChild(form);
    int queries = 0;
    child->OnCloseQuery = [&](bool &) { ++queries; };
    child->Initialize();
    child->NotTopShow = true;
    child->ShowChildWindow(90);
    guarded->open();
    free->open();
    guarded->edit();
    free->edit();
    QVERIFY(!form->close());
    QCOMPARE(m_presenter.texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    QCOMPARE(queries, 0); // refused before the form's own handler
    QVERIFY(form->isVisible());
    // Just the guarded one is released; free is still in edit when the form is closed next.
    guarded->cancel();
    m_presenter.clear();
    QVERIFY(form->close()); // a Tag-1 data set in edit never blocks
    QVERIFY(m_presenter.messages.isEmpty());
    QCOMPARE(queries, 1);
    // The window id that ShowChildWindow set up is back to zero once the close has gone through.
    QCOMPARE(child->windowId(), quintptr(0));
    QCoreApplication::processEvents();
    QCOMPARE(main.received.count(qz::TQZMain::closeFormMessage()), 1);
    form->show();
    form->close(); // the close message goes once
    QCoreApplication::processEvents();
    QCOMPARE(main.received.count(qz::TQZMain::closeFormMessage()), 1);
    // Called directly, while the data sets still exist, to see that it closes both, whatever their
    // Tag.
    child->FormDestroy();
    QVERIFY(!guarded->isActive());
    QVERIFY(!free->isActive());
    delete form;
}

void TestQZChild::fontsByTag()
{
    QWidget form;
    auto *plain = new QLabel("A", &form);
    auto *designed = new QLabel("B", &form);
    QFont designedFont("Monospace", 15);
    designed->setFont(designedFont);
    qz::setTag(designed, 5);
    auto *child = new TQZChild(&form);
    child->Initialize();
    QCOMPARE(plain->font().pointSize(), 9);
    // Compared with what songFont returns and not with a fixed name, so the check holds whichever
    // face is installed.
    QCOMPARE(plain->font().family(), shell::songFont(9).family());
    QCOMPARE(designed->font().pointSize(), 15);
    // "宋体" is not installed here: a CJK face stands in when there is one.
    const QString family = shell::songFont(9).family();
    if (QFontDatabase::families().contains("Noto Serif CJK SC") || QFontDatabase::families().contains("Noto Sans CJK SC"))
        QVERIFY2(family.contains("CJK") || family == "宋体" || family == "SimSun", qPrintable(family));
}

void TestQZChild::minimiseAndRestoreMessages()
{
    MessageSink main;
    main.setGeometry(0, 0, 1000, 700);
    auto *form = new QWidget(&main, Qt::Window);
    form->resize(300, 200);
    auto *child = new TQZChild(form);
    child->NotTopShow = true;
    child->RestoreTop = 160;
    child->Initialize();
    child->ShowChildWindow(90);
    QCoreApplication::processEvents();
    // Drops the show message from ShowChildWindow, so the next comparison can demand exactly one
    // hide message.
    main.received.clear();
    form->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    QCOMPARE(main.received, QList<QEvent::Type>{qz::TQZMain::hideFormMessage()});
    form->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    // Looks at the last message alone, so the restore may post more than one.
    QCOMPARE(main.received.last(), qz::TQZMain::showFormMessage());
    // The first placement is capped at 90, so a y of 160 can come from RestoreTop alone. The main
    // window stands at y 0, which makes screen and relative positions the same.
    QCOMPARE(form->y(), 160);
    delete form;
}

void TestQZChild::rightsWithQuoteInUserId()
{
    // Yes and no are mixed over the columns so that most mix-ups between neighbouring rights would
    // show. The row holds ids 1 and 1, while the lookup below is given the names, which must lead
    // to those ids.
    exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
         "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (?, 1, 1, '是', '否', '是', '是', '否', "
         "'是', '否')",
         {QStringLiteral("O'K")});
    QWidget form;
    auto *child = new TQZChild(&form);
    child->DataBaseName = qz::QZCardDatabase;
    TUserRights r;
    child->LoadUserRights("会员服务管理", "会员资料录入编辑", r, "O'K");
    QVERIFY(r.Found);
    QVERIFY(r.Add);
    QVERIFY(!r.Edit);
    QVERIFY(r.Delete);
    QVERIFY(r.Browse);
    QVERIFY(!r.Print);
    QVERIFY(r.Verify);
    QVERIFY(!r.Currency);
    // Pasted into the SQL text, this id would turn the condition true for other users' rows; as a
    // bound value it is just an id that no row has. r still holds the rights found before, so they
    // must be reset.
    child->LoadUserRights("会员服务管理", "会员资料录入编辑", r, "O' OR '1'='1");
    QVERIFY(!r.Found);
    QVERIFY(!r.Add);
    QVERIFY(m_presenter.messages.isEmpty());
}

void TestQZChild::missingGroupOrProgramWarns()
{
    QWidget form;
    auto *child = new TQZChild(&form);
    TUserRights r;
    // Preset so that a lookup which gives up early without resetting the rights is noticed.
    r.Add = true;
    child->LoadUserRights("没有的组", "会员资料录入编辑", r, "A");
    child->LoadUserRights("会员服务管理", "没有的程序", r, "A");
    QCOMPARE(m_presenter.texts(), (QStringList{"没有的组程序组找不到", "没有的程序程序找不到"}));
    QVERIFY(!r.Add);
    QVERIFY(!r.Found);
}

void TestQZChild::oneRightColumn()
{
    QWidget form;
    auto *child = new TQZChild(&form);
    QString v;
    // There is no row for this user yet, and a missing row reads as "否".
    child->GetRightValue("O'K", "1", "2", 4, v);
    QCOMPARE(v, QString("否"));
    child->SetRightValue("O'K", "1", "2", 4, "是"); // inserts the row
    child->SetRightValue("O'K", "1", "2", 2, "是"); // updates it
    child->GetRightValue("O'K", "1", "2", 4, v);
    QCOMPARE(v, QString("是"));
    child->GetRightValue("O'K", "1", "2", 2, v);
    QCOMPARE(v, QString("是"));
    child->SetRightValue("O'K", "1", "2", 7, "是"); // no such column: nothing written
    // v still holds "是" from the read before, so the "否" shows that an unknown column number
    // writes the result too.
    child->GetRightValue("O'K", "1", "2", 7, v);
    QCOMPARE(v, QString("否"));
    QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
    // The doubled quote is SQL's way to write O'K in a literal. A count of 1 proves that the
    // second SetRightValue changed the row and did not add another.
    QVERIFY(q.exec("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'O''K'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

QTEST_MAIN(TestQZChild)
#include "tst_qzchild.moc"
