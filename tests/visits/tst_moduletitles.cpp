// The module-title dialog: renaming one module rewrites its two stored
// program names, the program-wide captions and the main window's menu items
// and hint of that module only; the title is trimmed and limited to 18 GBK
// bytes; an empty title is refused; a failed rename changes nothing in memory.

#include "app/CommandTable.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/mainwindow/MainCommands.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/options/Options.h"
#include "support/ProgramFixture.h"
#include "visits/TSetTitleNameForm.h"

#include <QAction>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolBar>
#include "shell/forms/TQZChild.h"

#include <QtTest>

namespace {

// Types text into a control as key presses (one per character).
void typeText(QWidget *w, const QString &text)
{
    // sendEvent() delivers each key before it returns, so the control has handled all the text
    // when this function ends. Setting the text directly would pass by the key handling that a
    // length limit can depend on. The loop goes by QChar, so a character outside the basic plane
    // would arrive as two halves.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
} // namespace

// Each module has two programs: return visits are 5 in group 1 and 4 in group 2, complaints are 4
// in group 1 and 3 in group 2. Number 4 therefore means a different module in each group, which
// matters when a check is changed.
class TestModuleTitles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void renameOneModule_data();
    void renameOneModule();
    void emptyTitleRefused();
    void titleLimitedTo18Bytes();
    void failedRenameKeepsCaptions();
    void apostropheTitleKeepsRights();
    void closeChangesNothing();

private:
    QString programName(int group, int program)
    {
        QSqlQuery q(platform::Database::connection(qz::QZCardDatabase));
        q.prepare(QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_ID = ?"));
        q.addBindValue(group);
        q.addBindValue(program);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
};

void TestModuleTitles::init()
{
    app::installOpeners(); // the command table and the openers, as at start-up
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter->dialogHandler = nullptr; // every test starts without one
    // The titles are read from the program table, so the database must be open. GetProgramName
    // takes the text in front of the suffix: 会员回访资料管理 gives 会员回访. The captions are rebuilt last
    // because they are put together from these two titles.
    qz::DemandProgramName = shell::GetProgramName(1, 5, QStringLiteral("资料管理"));
    qz::TruckProgramName = shell::GetProgramName(1, 4, QStringLiteral("资料管理"));
    shell::rebuildRenamableCaptions();
}

void TestModuleTitles::cleanup()
{
    m_fixture.closeDatabase();
}

void TestModuleTitles::renameOneModule_data()
{
    QTest::addColumn<bool>("demand");
    QTest::addColumn<QString>("typed");
    // The typed titles have blanks around them, so each row also checks that they are trimmed.
    QTest::newRow("return visits") << true << QStringLiteral("  客户回访 ");
    QTest::newRow("complaints") << false << QStringLiteral(" 客户投诉");
}

void TestModuleTitles::renameOneModule()
{
    QFETCH(bool, demand);
    QFETCH(QString, typed);
    const QString title = typed.trimmed();
    TMainForm main;
    main.setFirstShowOnShow(false);
    // The main window is built before the rename, so its menu items carry the old names and the
    // rename has to change them in place.
    main.createFromDatabase();
    // Copies, because accepting the dialog overwrites the globals.
    const QString oldDemand = qz::DemandProgramName, oldTruck = qz::TruckProgramName;

    TSetTitleNameForm form;
    // Only one of the two titles is filled in, and that decides which module the dialog renames.
    if (demand)
        form.DemandTitle = qz::DemandProgramName;
    else
        form.TruckTitle = qz::TruckProgramName;
    form.show();
    QCOMPARE(form.QZEdit1->text(), demand ? oldDemand : oldTruck);
    form.QZEdit1->setText(typed);
    form.Button_ok->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));

    const QString renamed = demand ? qz::DemandProgramName : qz::TruckProgramName;
    const QString other = demand ? qz::TruckProgramName : qz::DemandProgramName;
    QCOMPARE(renamed, title);
    QCOMPARE(other, demand ? oldTruck : oldDemand);
    QCOMPARE(programName(1, demand ? 5 : 4), title + QStringLiteral("资料管理"));
    QCOMPARE(programName(2, demand ? 4 : 3), title + QStringLiteral("资料统计报表"));
    // The same two numbers swapped: the management program of the other module must keep its old
    // name.
    QCOMPARE(programName(1, demand ? 4 : 5), (demand ? oldTruck : oldDemand) + QStringLiteral("资料管理"));
    QCOMPARE(demand ? qz::DemandManageCaption : qz::TruckManageCaption, title + QStringLiteral("资料管理"));
    QCOMPARE(demand ? qz::DemandStatsCaption : qz::TruckStatsCaption, title + QStringLiteral("资料统计报表"));

    const char *manage = demand ? "ClientDemandFormItem" : "ClientTruckFormItem";
    const char *otherManage = demand ? "ClientTruckFormItem" : "ClientDemandFormItem";
    QCOMPARE(main.commandAction(QString::fromLatin1(manage))->text(), title + QStringLiteral("资料管理"));
    QCOMPARE(main.commandAction(QString::fromLatin1(otherManage))->text(),
             (demand ? oldTruck : oldDemand) + QStringLiteral("资料管理"));
    // The tool button shows the name as its hint, so the tooltip is checked and not the text.
    QAction *tool = main.toolAction(demand ? QStringLiteral("ToolButtonDemand") : QStringLiteral("ToolButtonTruck"));
    QVERIFY(tool);
    QCOMPARE(tool->toolTip(), title + QStringLiteral("资料管理"));
    // Read back after a restart: the text in front of "资料管理".
    QCOMPARE(shell::GetProgramName(1, demand ? 5 : 4, QStringLiteral("资料管理")), title);
}

void TestModuleTitles::emptyTitleRefused()
{
    TSetTitleNameForm form;
    form.DemandTitle = qz::DemandProgramName;
    form.show();
    // Three blanks are trimmed to nothing and count as an empty title.
    form.QZEdit1->setText(QStringLiteral("   "));
    form.Button_ok->click();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("必须输入标题")});
    // The dialog stays open after the refusal, so the user can type another title.
    QVERIFY(form.isVisible());
    QCOMPARE(programName(1, 5), QStringLiteral("会员回访资料管理"));
}

void TestModuleTitles::titleLimitedTo18Bytes()
{
    TSetTitleNameForm form;
    form.TruckTitle = qz::TruckProgramName;
    form.show();
    form.QZEdit1->clear();
    form.QZEdit1->setFocus();
    // Ten characters of two GBK bytes each make 20 bytes. Nine fill the limit of 18 exactly, so
    // the tenth is not taken.
    typeText(form.QZEdit1, QStringLiteral("一二三四五六七八九十"));
    QCOMPARE(form.QZEdit1->text(), QStringLiteral("一二三四五六七八九"));
    form.Button_ok->click();
    QCOMPARE(qz::TruckProgramName, QStringLiteral("一二三四五六七八九"));
}

void TestModuleTitles::failedRenameKeepsCaptions()
{
    // The statistics program of complaints is missing: neither name is
    // stored, the captions in memory stay and the user is told.
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase, QStringLiteral("DELETE FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 3")));
    TSetTitleNameForm form;
    form.TruckTitle = qz::TruckProgramName;
    form.show();
    form.QZEdit1->setText(QStringLiteral("客户意见"));
    form.Button_ok->click();
    // The dialog closes as accepted even though nothing was stored; the result code does not tell
    // whether a rename worked, only the message and the captions do.
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("标题保存错误")});
    QCOMPARE(qz::TruckProgramName, QStringLiteral("会员投诉"));
    QCOMPARE(qz::TruckManageCaption, QStringLiteral("会员投诉资料管理"));
    // This program's own row was there to be updated, yet it keeps its name: the two names are
    // stored together or not at all.
    QCOMPARE(programName(1, 4), QStringLiteral("会员投诉资料管理"));
}

// A title with an apostrophe is stored as typed, and the rights of the
// renamed programs are still found under their new names.
void TestModuleTitles::apostropheTitleKeepsRights()
{
    // Rights are stored by group and program number, not by name. U1 may add in the management
    // program but not in the statistics, so the two lookups below can be told apart.
    QVERIFY(qz::ExecSQL(qz::QZCardDatabase,
                        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT)"
                                       " VALUES ('U1', 1, 5, '是', '是'), ('U1', 2, 4, '否', '是')")));
    TSetTitleNameForm form;
    form.DemandTitle = qz::DemandProgramName;
    form.show();
    // Put into SQL text as it stands, the apostrophe would end the string literal early.
    form.QZEdit1->setText(QStringLiteral("O'Neil回访"));
    form.Button_ok->click();
    QVERIFY(m_presenter->texts().isEmpty());
    QCOMPARE(qz::DemandManageCaption, QStringLiteral("O'Neil回访资料管理"));
    QCOMPARE(programName(1, 5), QStringLiteral("O'Neil回访资料管理"));
    // Declared before the child so that it outlives it.
    QWidget owner;
    TQZChild child(&owner);
    TUserRights manage, stats;
    // The rights are looked up by the new caption, so this succeeds only if the stored name and
    // the caption in memory agree.
    child.LoadUserRights(QStringLiteral("会员服务管理"), qz::DemandManageCaption, manage, QStringLiteral("U1"));
    child.LoadUserRights(QStringLiteral("数据统计报表"), qz::DemandStatsCaption, stats, QStringLiteral("U1"));
    QVERIFY(m_presenter->texts().isEmpty());
    QVERIFY(manage.Found && manage.Add && manage.Browse);
    QVERIFY(stats.Found && !stats.Add && stats.Browse);
}

void TestModuleTitles::closeChangesNothing()
{
    TSetTitleNameForm form;
    form.DemandTitle = qz::DemandProgramName;
    form.show();
    form.QZEdit1->setText(QStringLiteral("别的"));
    // Closing drops the typed title: neither the global nor the stored name may change, although
    // the text is a valid title.
    form.Button_Close->click();
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(qz::DemandProgramName, QStringLiteral("会员回访"));
    QCOMPARE(programName(1, 5), QStringLiteral("会员回访资料管理"));
}

QTEST_MAIN(TestModuleTitles)
#include "tst_moduletitles.moc"
