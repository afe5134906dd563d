// The base forms: a small list window on TQZDForm driven by its function
// keys, the close guard, navigation messages, rights, the main menu group
// switched off while windows show, the page veto, the edit dialog on its
// caller's query, the pop-up's OK and cancel and the rights its caller hands
// it, and the top windows of one height open at.

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "core/Tag.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/forms/BaseForms.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using support::exec;

namespace {

// Only SetTableName takes the name from here. The SQL texts below and in the tests spell it out,
// so a rename has to change them too.
const char *kTable = "QZ_PAY_MODEL_TABLE";

// Gives a query its table, its select and the three statements that write changes back. PAY_MODEL
// is both the key and the value being edited, so the WHERE clauses match on OLD_PAY_MODEL: turning
// 现金 into 支票 has to look for 现金. The function does not link u to q; pageVeto, which has no form
// around its query, does that itself.
void bindPayModels(TQZQuery *q, platform::UpdateSql *u)
{
    q->SetTableName(QString::fromLatin1(kTable));
    q->setSql("SELECT * FROM QZ_PAY_MODEL_TABLE ORDER BY PAY_MODEL");
    u->setModifySql("UPDATE QZ_PAY_MODEL_TABLE SET PAY_MODEL = :PAY_MODEL WHERE PAY_MODEL = :OLD_PAY_MODEL");
    u->setInsertSql("INSERT INTO QZ_PAY_MODEL_TABLE (PAY_MODEL) VALUES (:PAY_MODEL)");
    u->setDeleteSql("DELETE FROM QZ_PAY_MODEL_TABLE WHERE PAY_MODEL = :OLD_PAY_MODEL");
}

// A sample list window over the payment modes.
class SampleForm : public TQZDForm {
public:
    // The SQL is bound in the constructor because FormShow opens the query and needs it by then.
    explicit SampleForm(QWidget *owner = nullptr) : TQZDForm(owner) { bindPayModels(Query, UpdateSQL1); }
    int shows = 0;
    // Runs the base handler first, then opens the list. Rows a test inserts before show() are
    // therefore in the list, while later ones need CloseData and OpenData.
    void FormShow() override
    {
        TQZDForm::FormShow();
        ++shows;
        Query->OpenData();
    }
};

// Two list windows of one height: one takes it in its constructor, the
// other in its creation handler (as the windows that fit themselves to the
// main window do).
class SizedWhenMade : public TQZDForm {
public:
    SizedWhenMade(QWidget *owner, int height) : TQZDForm(owner) { setFixedHeight(height); }
};

// Keeps the height in a member because FormCreate runs only after construction. Until then the
// window still has its base height, which is the difference from SizedWhenMade that the last test
// relies on.
class SizedWhenCreated : public TQZDForm {
public:
    SizedWhenCreated(QWidget *owner, int height) : TQZDForm(owner), m_height(height) {}
    void FormCreate() override
    {
        setFixedHeight(m_height);
        TQZDForm::FormCreate();
    }

private:
    int m_height;
};

} // namespace

// Each slot runs between init and cleanup, on a freshly opened database and an emptied presenter.
// Tests drive the windows through key presses or direct handler calls, then compare the query
// state, the stored rows and the texts the presenter recorded.
class TestBaseForms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void functionKeysDriveTheList();
    void closeGuardWhileEditing();
    void navigation();
    void hiddenOrDisabledButtonIgnoresKey();
    void rightsWithoutNames();
    void rightsFromTables();
    void menuGroupSwitchedOffByTwoWindows();
    void pageVeto();
    void editDialogOnCallersQuery();
    void popupOkAndCancel();
    void popupKeepsTheCallersRights_data();
    void popupKeepsTheCallersRights();
    void windowsOfOneHeightOpenAtOneTop();

private:
    // Counts the rows through the program's own connection, so a record still being inserted in a
    // form's query does not count until it is saved. Returns -1 when the select gives no row, so a
    // failed query cannot pass for an empty table.
    int count()
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.exec("SELECT COUNT(*) FROM QZ_PAY_MODEL_TABLE");
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Must stay declared before m_presenter, which is bound to a member of it; members are
    // initialised in declaration order.
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestBaseForms::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // popupOkAndCancel leaves a handler installed, which would otherwise answer dialogs in the
    // tests that follow.
    m_presenter.dialogHandler = nullptr;
}

void TestBaseForms::cleanup()
{
    m_fixture.closeDatabase();
}

// Takes one record through its whole life by keys: F5 adds, F8 saves, F6 edits, F9 cancels, F7
// deletes and F12 closes. The window is on the heap because closing it deletes it; the QPointer
// turns null when that happens.
void TestBaseForms::functionKeysDriveTheList()
{
    auto *form = new SampleForm;
    QPointer<SampleForm> alive(form);
    form->show();
    QCOMPARE(form->shows, 1);
    QVERIFY(form->Query->isActive());
    QTest::keyClick(form, Qt::Key_F5);
    QCOMPARE(form->Query->state(), platform::DataSet::State::Insert);
    QVERIFY(form->Adding);
    QVERIFY(form->button_save->isEnabled());
    form->Query->setFieldValue("PAY_MODEL", "现金");
    QTest::keyClick(form, Qt::Key_F8);
    QCOMPARE(form->Query->state(), platform::DataSet::State::Browse);
    QCOMPARE(count(), 1);

    QTest::keyClick(form, Qt::Key_F6);
    QVERIFY(form->Editing);
    form->Query->setFieldValue("PAY_MODEL", "支票");
    QTest::keyClick(form, Qt::Key_F9); // cancel
    QCOMPARE(form->Query->state(), platform::DataSet::State::Browse);
    // The cancelled edit to 支票 must leave the saved value in the current record.
    QCOMPARE(form->Query->fieldValue("PAY_MODEL").toString(), QString("现金"));

    QTest::keyClick(form, Qt::Key_F7); // delete, confirmed by the presenter
    QCOMPARE(count(), 0);
    QTest::keyClick(form, Qt::Key_F12);
    // Deletion on close is only posted as an event, and no event loop is running here to deliver
    // it, so it is sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull()); // a list window frees itself on close
}

void TestBaseForms::closeGuardWhileEditing()
{
    // The row has to exist before show(), since F6 needs a record to edit.
    exec("INSERT INTO QZ_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('现金')");
    SampleForm form;
    form.show();
    QTest::keyClick(&form, Qt::Key_F6);
    m_presenter.clear();
    // close() returns false when the window ignores the close event.
    QVERIFY(!form.close());
    QCOMPARE(m_presenter.texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    QVERIFY(form.isVisible());
    QTest::keyClick(&form, Qt::Key_F9);
    // The form lives on the stack, so it must not delete itself when this second close succeeds.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(form.close());
}

void TestBaseForms::navigation()
{
    SampleForm form;
    form.show();
    m_presenter.clear();
    // On an empty list both moves give the same message, hence two equal entries in the
    // comparison.
    form.button_FirstClick();
    form.Button_NextClick();
    QCOMPARE(m_presenter.texts(), (QStringList{"没有数据记录", "没有数据记录"}));
    form.Query->CloseData();
    exec("INSERT INTO QZ_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('A'), ('B')");
    form.Query->OpenData();
    m_presenter.clear();
    // With A and B loaded the query stands on record 1. Prior stays at 1 with a message, Next
    // moves to 2, and a second Next stays at 2 with the other message.
    form.Button_PriorClick();
    QCOMPARE(form.Query->recNo(), 1);
    form.Button_NextClick();
    QCOMPARE(form.Query->recNo(), 2);
    form.Button_NextClick();
    QCOMPARE(form.Query->recNo(), 2);
    QCOMPARE(m_presenter.texts(), (QStringList{"已到第一个纪录", "已到最后一个纪录"}));
}

void TestBaseForms::hiddenOrDisabledButtonIgnoresKey()
{
    SampleForm form;
    form.show();
    QTest::keyClick(&form, Qt::Key_F5);
    form.Query->setFieldValue("PAY_MODEL", "现金");
    form.button_save->setVisible(false); // enabled but hidden
    QVERIFY(form.button_save->isEnabled());
    // A hidden button still reports itself enabled, so the key has to respect visibility as well.
    // The record stays in Insert and the table stays empty until the button is shown again and the
    // same key saves it.
    QTest::keyClick(&form, Qt::Key_F8);
    QCOMPARE(form.Query->state(), platform::DataSet::State::Insert);
    QCOMPARE(count(), 0);
    form.button_save->setVisible(true);
    QTest::keyClick(&form, Qt::Key_F8);
    QCOMPARE(count(), 1);
    form.button_add->setEnabled(false);
    QTest::keyClick(&form, Qt::Key_F5);
    QCOMPARE(form.Query->state(), platform::DataSet::State::Browse);
}

// With neither GroupName nor ProgramName set, the window grants adding and editing but not
// printing.
void TestBaseForms::rightsWithoutNames()
{
    SampleForm form;
    form.show();
    QVERIFY(form.Rights.Add);
    QVERIFY(!form.Rights.Print);
    QVERIFY(form.button_add->isEnabled());
    QVERIFY(form.button_edit->isEnabled());
    QVERIFY(!form.button_print->isEnabled());
}

// The user and the rights row must be in place, and both names set, before show(). The row stores
// ids while the window gives names, so the test depends on those names leading to ids 1 and 1.
void TestBaseForms::rightsFromTables()
{
    qz::CurrentUserId = "U1";
    exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) "
         "VALUES ('U1', 1, 1, '否', '是', '否')");
    SampleForm form;
    form.GroupName = "会员服务管理";
    form.ProgramName = "会员资料录入编辑";
    form.show();
    QVERIFY(form.Rights.Found);
    QVERIFY(!form.button_add->isEnabled());
    // The inserted row gives no value for the delete right, and that counts as not granted.
    QVERIFY(!form.button_delete->isEnabled());
    QVERIFY(form.button_print->isEnabled());
    QTest::keyClick(&form, Qt::Key_F5);
    QCOMPARE(form.Query->state(), platform::DataSet::State::Browse);

    // A statistics window whose program has no row warns and offers nothing.
    m_presenter.clear();
    TQZAnalyzeForm stats;
    stats.GroupName = "数据统计报表";
    stats.ProgramName = "没有的报表";
    stats.show();
    // The text is the program name followed by 程序找不到.
    QCOMPARE(m_presenter.texts(), QStringList{"没有的报表程序找不到"});
    QVERIFY(!stats.button_analyze->isEnabled());
    QVERIFY(!stats.button_print->isEnabled());
}

void TestBaseForms::menuGroupSwitchedOffByTwoWindows()
{
    QMenuBar menuBar;
    QMenu *menu = menuBar.addMenu("会员");
    QAction *grouped = menu->addAction("会员资料");
    // The tag puts this action in the group that gets switched off; the untagged one beside it
    // must stay enabled.
    qz::setTag(grouped, 100);
    QAction *other = menu->addAction("关于");
    auto *first = new SampleForm;
    auto *second = new SampleForm;
    for (SampleForm *f : {first, second})
        f->MainWindowMenu = &menuBar;
    // MainWindowMenu has to be set before this, because showing the window is what disables the
    // group.
    first->show();
    QVERIFY(!grouped->isEnabled());
    QVERIFY(other->isEnabled());
    second->show();
    // Deleted while still visible, so destruction alone must release its hold on the menu. The
    // second window keeps the group off, and only the deletion of the last one turns it on again.
    delete first;
    QVERIFY(!grouped->isEnabled());
    delete second;
    QVERIFY(grouped->isEnabled());
}

void TestBaseForms::pageVeto()
{
    exec("INSERT INTO QZ_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('现金')");
    TQZQuery master;
    platform::UpdateSql update;
    bindPayModels(&master, &update);
    master.setUpdateObject(&update);
    master.setCachedUpdates(true);
    TQZDataSource source(&master);
    TQZPageControl pages;
    pages.addTab(new QWidget, "一");
    pages.addTab(new QWidget, "二");
    pages.DataSource1 = &source;
    pages.QyMaster = &master;
    // Called once the pages, the data source and the master query are all set.
    pages.HookChanging();
    master.open();
    master.edit();
    // setCurrentIndex reports nothing back, so a refused change shows only in currentIndex, which
    // must be 0 again.
    pages.setCurrentIndex(1);
    QCOMPARE(pages.currentIndex(), 0);
    QCOMPARE(m_presenter.texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    master.cancel();
    pages.setCurrentIndex(1);
    QCOMPARE(pages.currentIndex(), 1);

    // An empty master: leaving the first page is refused, coming back is allowed.
    master.close();
    exec("DELETE FROM QZ_PAY_MODEL_TABLE");
    master.open();
    m_presenter.clear();
    // The control is still on page 1 from the change above. The single text expected at the end
    // also proves that this move back gave no message.
    pages.setCurrentIndex(0);
    QCOMPARE(pages.currentIndex(), 0);
    pages.setCurrentIndex(1);
    QCOMPARE(pages.currentIndex(), 0);
    QCOMPARE(m_presenter.texts(), QStringList{"没有主档数据记录，不能改变页面"});
}

// The dialog has no list of its own here: it edits through the caller's query, so its keys change
// the state of list.Query. The first dialog gets no rights and must offer nothing, the second gets
// the list's rights before it is shown.
void TestBaseForms::editDialogOnCallersQuery()
{
    SampleForm list;
    list.show();
    TQZBasePopEditShowForm dialog(&list);
    dialog.EditDataSet = list.Query;
    dialog.show();
    // No names and no rights handed in: nothing may be changed.
    QVERIFY(!dialog.Button_add->isEnabled());
    QVERIFY(!dialog.button_edit->isEnabled());
    dialog.hide();

    TQZBasePopEditShowForm editor(&list);
    editor.EditDataSet = list.Query;
    editor.Rights = list.Rights;
    editor.show();
    QVERIFY(editor.Button_add->isEnabled());
    QTest::keyClick(&editor, Qt::Key_F5);
    QVERIFY(editor.Added);
    QCOMPARE(list.Query->state(), platform::DataSet::State::Insert);
    m_presenter.clear();
    // With the insert pending the dialog refuses to close, with a different text from that of the
    // list window.
    QVERIFY(!editor.close());
    QCOMPARE(m_presenter.texts(), QStringList{"必须先按“保存”或“取消”按钮后才能关闭窗口"});
    list.Query->setFieldValue("PAY_MODEL", "刷卡");
    QTest::keyClick(&editor, Qt::Key_F8);
    QCOMPARE(count(), 1);
    QTest::keyClick(&editor, Qt::Key_F3);
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QVERIFY(!editor.isVisible());
}

void TestBaseForms::popupOkAndCancel()
{
    TQZAppPopForm pop;
    bindPayModels(pop.Query, pop.UpdateSQL1);
    pop.Create();
    pop.Query->OpenData();
    // Stands in for the modal loop: it shows the dialog, presses OK and hands back the result.
    m_presenter.dialogHandler = [](QDialog *d) {
        auto *p = static_cast<TQZAppPopForm *>(d);
        p->show();
        QTest::keyClick(p, Qt::Key_F3);
        return p->result();
    };
    // OK on an empty list is refused.
    QCOMPARE(platform::DialogPresenter::current().execDialog(&pop), int(QDialog::Rejected));
    QCOMPARE(m_presenter.texts(), QStringList{"必须选择一个记录"});
    // The refused OK leaves the pop-up open, so it is hidden before the next run shows it again.
    pop.hide();
    pop.Query->CloseData();
    exec("INSERT INTO QZ_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('现金')");
    pop.Query->OpenData();
    // The same handler presses the same key; only the record now in the list makes OK succeed.
    QCOMPARE(platform::DialogPresenter::current().execDialog(&pop), int(QDialog::Accepted));
    m_presenter.dialogHandler = [](QDialog *d) {
        auto *p = static_cast<TQZAppPopForm *>(d);
        p->show();
        QTest::keyClick(p, Qt::Key_F12);
        return p->result();
    };
    QCOMPARE(platform::DialogPresenter::current().execDialog(&pop), int(QDialog::Rejected));
    QVERIFY(!pop.isVisible());
    // Edit on an empty list and add on a closed query stop silently.
    pop.Query->CloseData();
    m_presenter.clear();
    pop.show();
    QTest::keyClick(&pop, Qt::Key_F5);
    QTest::keyClick(&pop, Qt::Key_F6);
    QVERIFY(m_presenter.messages.isEmpty());
}

// Covers each order of creating the pop-up and handing it rights. createdEarly is a three-way
// choice, not a flag. mayChange is false wherever rights are handed over, because those contain
// only Browse and Print.
void TestBaseForms::popupKeepsTheCallersRights_data()
{
    QTest::addColumn<bool>("handed");
    QTest::addColumn<int>("createdEarly"); // 0: at the first show, 1: before the rights, 2: after them
    QTest::addColumn<bool>("mayChange");
    QTest::newRow("handed, created at the first show") << true << 0 << false;
    QTest::newRow("handed, then created early") << true << 2 << false;
    QTest::newRow("created early, then handed") << true << 1 << false;
    QTest::newRow("none handed") << false << 0 << true;
}

// The rights a caller hands a pop-up stand whenever its creation handler
// runs; without them the pop-up may add, edit and delete.
void TestBaseForms::popupKeepsTheCallersRights()
{
    QFETCH(bool, handed);
    QFETCH(int, createdEarly);
    QFETCH(bool, mayChange);
    exec("INSERT INTO QZ_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('现金')");
    TQZAppPopForm pop;
    bindPayModels(pop.Query, pop.UpdateSQL1);
    // Creation before the hand-over: whatever rights the handler sets up here must give way to the
    // caller's.
    if (createdEarly == 1)
        pop.Create();
    if (handed) {
        TUserRights rights;
        rights.Browse = rights.Print = true;
        pop.Rights = rights;
    }
    if (createdEarly == 2)
        pop.Create();
    pop.show();
    pop.Query->OpenData();
    QCOMPARE(pop.Rights.Add, mayChange);
    for (QWidget *b : {static_cast<QWidget *>(pop.button_add), static_cast<QWidget *>(pop.button_edit),
                       static_cast<QWidget *>(pop.button_delete)})
        QCOMPARE(b->isEnabled(), mayChange);
    // The data source carries its own copy of the three rights, which must agree with the buttons.
    QCOMPARE(pop.DS->RightAdd && pop.DS->RightEdit && pop.DS->RightDelete, mayChange);
    // Print runs opposite to the others: the handed rights include it, while the defaults do not.
    QVERIFY(pop.Button_Print->isEnabled() == handed);
    if (mayChange)
        return;
    // Neither the keys nor the handlers themselves change anything.
    QTest::keyClick(&pop, Qt::Key_F5);
    QTest::keyClick(&pop, Qt::Key_F6);
    QTest::keyClick(&pop, Qt::Key_F7);
    QCOMPARE(pop.Query->state(), platform::DataSet::State::Browse);
    // Calls a handler directly, past the disabled button, and reports whether it stopped by
    // throwing Abort. A handler that runs to its end gives false; other exceptions pass through
    // and fail the test.
    const auto stops = [](const std::function<void()> &handler) {
        try {
            handler();
        } catch (const platform::Abort &) {
            return true;
        }
        return false;
    };
    QVERIFY(stops([&] { pop.button_addClick(); }));
    QVERIFY(stops([&] { pop.button_editClick(); }));
    QVERIFY(stops([&] { pop.button_deleteClick(); }));
    QCOMPARE(pop.Query->state(), platform::DataSet::State::Browse);
    QCOMPARE(count(), 1);
}

// The top a window opens at is taken from its height once its creation
// handler has run.
void TestBaseForms::windowsOfOneHeightOpenAtOneTop()
{
    QWidget main;
    main.setGeometry(100, 100, 1000, 900);
    main.show();
    SizedWhenMade made(&main, 860);
    SizedWhenCreated created(&main, 860);
    QList<QPoint> places;
    // The created window gets its height only in its creation handler. A top worked out before
    // that handler ran would differ from the one of the window sized in its constructor.
    for (TQZBaseForm *form : {static_cast<TQZBaseForm *>(&made), static_cast<TQZBaseForm *>(&created)}) {
        form->QZChild->NotTopShow = true;
        QVERIFY(form->QZChild->ShowChildWindow(90) != 0);
        QCOMPARE(form->height(), 860);
        // Measured from the main window's corner, so its own place on the screen drops out: 219,
        // 125 less 100, 100 gives 119, 25.
        places << form->pos() - main.geometry().topLeft();
        form->hide();
    }
    // (900 - 860) / 2 + 5 and (1000 - 760) / 2 - 1.
    QCOMPARE(places, (QList<QPoint>{QPoint(119, 25), QPoint(119, 25)}));
}

QTEST_MAIN(TestBaseForms)
#include "tst_baseforms.moc"
