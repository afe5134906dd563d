// The numbering and feature switches window over SYS_ID_TABLE: what it
// shows, the inverted backup switch, the accessory coupling, and that every
// way of closing it saves each switch once.

#include "core/Common.h"
#include "core/Globals.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Options.h"
#include "shell/startup/TSetAutoIDForm.h"
#include "support/ProgramFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace shell;

namespace {

// 0 means the switch was never saved, 1 that it has its single row; more would mean that a save
// inserted where it should have updated.
int rowsOf(const QString &name)
{
    return int(qz::GetSQLNumber(kDatabaseName, QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = ?"),
                                {name}));
}

// The names the window is expected to save, nine in all. The totals of 9 and 8 rows in the tests
// below rest on this list, so a new switch changes them too.
const QStringList &allSwitches()
{
    static const QStringList names = {kOptionNoAutoBackup,   kOptionClientNumber,     kOptionTruckNumber,
                                      kOptionDemandNumber,   kOptionEmployeeNumber,   kOptionGiftNumber,
                                      kOptionSaleWithAdjuncts, kOptionProductStock, kOptionAdjunctStock};
    return names;
}

} // namespace

// Each test prepares the option table, the globals or both, opens the real window, works its boxes
// and closes it, then reads the result back through the option functions, row counts and globals.
// Options and globals have to be set before the form is built, because it shows what it finds on
// opening. Messages go to the recording presenter instead of the screen, where the tests can
// compare them.
class TestSwitches : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void emptyTableShowsDefaults();
    void showsStoredSwitchesAndGlobals();
    void backupBoxIsInverted_data();
    void backupBoxIsInverted();
    void accessoryStockNeedsAccessorySales();
    void everyCloseSavesOnce_data();
    void everyCloseSavesOnce();
    void captionsFollowProgramNames();
    void failedSwitchStillSavesTheRest();

private:
    support::ProgramFixture m_fixture;
    // Points into m_fixture, so it has to be declared after it: members are initialised in the
    // order of declaration.
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
};

void TestSwitches::init()
{
    m_fixture.openDatabase();
    m_presenter->dialogHandler = nullptr; // every test starts without one
    m_fixture.resetState();
}

void TestSwitches::cleanup()
{
    m_fixture.closeDatabase();
}

void TestSwitches::emptyTableShowsDefaults()
{
    TSetAutoIDForm form;
    form.show();
    for (QCheckBox *box : {form.clientNumberBox(), form.truckNumberBox(), form.demandNumberBox(),
                           form.employeeNumberBox(), form.giftNumberBox(), form.saleAdjunctBox(),
                           form.productStockBox(), form.adjunctStockBox()})
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    // A switch never saved reads off: the automatic backup is offered.
    QVERIFY(form.autoBackupBox()->isChecked());
    QCOMPARE(form.truckNumberBox()->text(), QStringLiteral("系统自动填写会员投诉编号"));
    QCOMPARE(form.demandNumberBox()->text(), QStringLiteral("系统自动填写会员回访编号"));
}

void TestSwitches::showsStoredSwitchesAndGlobals()
{
    SetOptionValue(kOptionClientNumber, kYes);
    SetOptionValue(kOptionGiftNumber, kYes);
    SetOptionValue(kOptionEmployeeNumber, QStringLiteral("yes")); // not "是": off
    // The feature boxes follow the globals, not the table.
    SetOptionValue(kOptionProductStock, kYes);
    // Table and global disagree on purpose: the table says yes for product stock and the global
    // says false, and the box must come up unticked.
    qz::UseProductStock = false;
    qz::SaleWithAdjuncts = false;
    qz::UseAdjunctStock = true;
    TSetAutoIDForm form;
    form.show();
    QVERIFY(form.clientNumberBox()->isChecked());
    QVERIFY(form.giftNumberBox()->isChecked());
    QVERIFY(!form.employeeNumberBox()->isChecked());
    QVERIFY(!form.productStockBox()->isChecked());
    QVERIFY(form.adjunctStockBox()->isChecked());
    QVERIFY(form.saleAdjunctBox()->isChecked()); // accessory stock-in ticks accessory sales
}

void TestSwitches::backupBoxIsInverted_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("tickTo");
    QTest::addColumn<QString>("saved");
    // The option means "no automatic backup" while the box offers the backup, so each side is the
    // opposite of the other: a stored yes shows unticked, and ticking it saves no.
    QTest::newRow("no backup, kept") << kYes << false << false << kYes;
    QTest::newRow("no backup, ticked on") << kYes << false << true << kNo;
    QTest::newRow("backup, ticked off") << kNo << true << false << kYes;
    // The empty text means that no row is written beforehand. The box then shows ticked, and OK
    // alone is enough to store an explicit no.
    QTest::newRow("never saved, kept") << QString() << true << true << kNo;
}

void TestSwitches::backupBoxIsInverted()
{
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    QFETCH(bool, tickTo);
    QFETCH(QString, saved);
    if (!stored.isEmpty())
        SetOptionValue(kOptionNoAutoBackup, stored);
    TSetAutoIDForm form;
    form.show();
    QCOMPARE(form.autoBackupBox()->isChecked(), ticked);
    form.autoBackupBox()->setChecked(tickTo);
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(GetOptionText(kOptionNoAutoBackup), saved);
}

void TestSwitches::accessoryStockNeedsAccessorySales()
{
    TSetAutoIDForm form;
    form.show();
    QVERIFY(!form.saleAdjunctBox()->isChecked());
    // The coupling works at the moment of the click and in one direction: it ticks accessory sales
    // but does not hold them, which is why the later untick is accepted and saved.
    form.adjunctStockBox()->click();
    QVERIFY(form.adjunctStockBox()->isChecked());
    QVERIFY(form.saleAdjunctBox()->isChecked());
    // It can still be unticked afterwards, and is saved so.
    form.saleAdjunctBox()->click();
    QVERIFY(!form.saleAdjunctBox()->isChecked());
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(GetOptionText(kOptionAdjunctStock), kYes);
    QCOMPARE(GetOptionText(kOptionSaleWithAdjuncts), kNo);
    // OK updates the globals together with the table, so the program follows the new switches
    // without reading them again.
    QVERIFY(qz::UseAdjunctStock);
    QVERIFY(!qz::SaleWithAdjuncts);
}

void TestSwitches::everyCloseSavesOnce_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("确定") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("window close") << 2;
}

void TestSwitches::everyCloseSavesOnce()
{
    QFETCH(int, how);
    // Two rounds on one database: the first save has to insert the rows, the second finds them
    // there and has to update them. The client number goes from on to off, so a second save that
    // was skipped would show as well.
    for (int round = 0; round < 2; ++round) {
        TSetAutoIDForm form;
        form.show();
        form.clientNumberBox()->setChecked(round == 0);
        form.productStockBox()->setChecked(true);
        if (how == 0)
            QTest::mouseClick(form.okButton(), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(GetOptionFlag(kOptionClientNumber), round == 0);
    }
    for (const QString &name : allSwitches())
        QCOMPARE(rowsOf(name), 1);
    // With one row for each of the nine names, a total of 9 also rules out rows under any other
    // name.
    QCOMPARE(int(qz::GetSQLNumber(kDatabaseName, QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE"))), 9);
    QVERIFY(qz::UseProductStock);
    QVERIFY(m_presenter->messages.isEmpty());
}

void TestSwitches::captionsFollowProgramNames()
{
    // The names are set before the form is built, since the captions are put together from them.
    qz::TruckProgramName = QStringLiteral("客户投诉");
    qz::DemandProgramName = QStringLiteral("客户回访");
    TSetAutoIDForm form;
    form.show();
    QCOMPARE(form.truckNumberBox()->text(), QStringLiteral("系统自动填写客户投诉编号"));
    QCOMPARE(form.demandNumberBox()->text(), QStringLiteral("系统自动填写客户回访编号"));
}

void TestSwitches::failedSwitchStillSavesTheRest()
{
    // The table holds no gift row yet, so saving that switch is an INSERT and meets the trigger.
    // The other eight go through: 9 - 1 = 8 rows, one message, and the window closes all the same.
    QVERIFY(qz::ExecSQL(kDatabaseName,
                        QStringLiteral("CREATE TRIGGER refuse_gift BEFORE INSERT ON SYS_ID_TABLE "
                                       "WHEN NEW.NAME_ID = '会员礼品赠送管理' BEGIN SELECT RAISE(ABORT, 'no'); END")));
    TSetAutoIDForm form;
    form.show();
    form.giftNumberBox()->setChecked(true);
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("参数保存过程发生错误")});
    QVERIFY(!form.isVisible());
    QCOMPARE(rowsOf(kOptionGiftNumber), 0);
    QCOMPARE(int(qz::GetSQLNumber(kDatabaseName, QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE"))), 8);
}

QTEST_MAIN(TestSwitches)
#include "tst_switches.moc"
