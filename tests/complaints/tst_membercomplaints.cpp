// The complaints of the member chosen in the complaint statistics, read-only:
// that member's complaints by date, then number, the date and time joined by
// one blank, and its own grid-layout key beside the full list's. The full
// list of a member's complaints joins date and time with two blanks.

#include "complaints/TClientTruckQueryForm.h"
#include "complaints/TEditClientTruckForm.h"
#include "complaints/TSelectClientTruckForm.h"
#include "complaints/TSelectShowClientTruckForm.h"
#include "complaints/TruckRecord.h"
#include "core/Globals.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "members/ClientLayout.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Checks the list of one member's complaints, both opened directly and reached from the statistics
// window. The direct tests hand the member to the form, show it and read its query. The others
// stand the statistics on member 0002, install a dialog handler in the recording presenter and
// click the button; the handler takes the place of the user, copies what it sees into locals of
// the test and returns the dialog's result. The seed gives 0001 three complaints and 0002 one, so
// the count tells whose list was opened.
class TestMemberComplaints : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsTheMembersComplaints();
    void joinsDateAndTime_data();
    void joinsDateAndTime();
    void openedFromTheStatistics();
    void doubleClickShowsTheComplaint();

private:
    // The complaint statistics over all complaints, standing on member 0002.
    static TClientTruckQueryForm *statisticsOnSecondMember()
    {
        auto *stats = new TClientTruckQueryForm;
        stats->show();
        // The window opens on a condition that matches nothing. Cleared, it counts the complaints
        // of both members, which the step to the second row needs.
        stats->FindCondition.clear();
        // Sorting by member number first is what puts 0001 on the first row and 0002 on the
        // second.
        stats->SortOrder = QStringLiteral(" ORDER BY CLIENT_ID,TRUCK_NUMBER");
        stats->FilterNode = nullptr;
        stats->Query->CloseData();
        stats->RunStatistics();
        stats->Query->next(); // 0002
        return stats;
    }
    // Declared before m_presenter, which is bound to its presenter on construction.
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestMemberComplaints::init()
{
    m_fixture.resetState();
    members::ResetClientColumnCaptions();
    qz::TruckProgramName = QStringLiteral("会员投诉");
    m_fixture.openDatabase();
    m_presenter.clear();
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
         "('M1', 'G001', '0001', '甲'), ('M2', 'G001', '0002', '乙')");
    exec("INSERT INTO SYS_CLIENT_TRUCK_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
         "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES "
         "('TRUCK_ID', '投诉编号', 'String', 20, 13, 'T', '', 1), "
         "('TRUCK_DATE_TIME', '投诉时间', 'String', 17, 17, 'D', '', 2)");
    // The three complaints of M1 come as B, A, C by insertion, A, B, C by number and C, A, B by
    // date then number. Date and time would also give C, A, B, so the test compares the sort
    // clause itself as well. T4 is the one complaint of M2.
    exec("INSERT INTO QZ_CLIENT_TRUCK_TABLE (TRUCK_RECORD_ID, CLIENT_RECORD_ID, TRUCK_ID, STATUS, TRUCK_DATE, TRUCK_TIME) "
         "VALUES ('T1', 'M1', 'B', '未审核', '2026-04-02', '11:00'), ('T2', 'M1', 'A', '已审核', '2026-04-02', '10:00'), "
         "('T3', 'M1', 'C', '未审核', '2026-04-01', '09:00'), ('T4', 'M2', 'D', '未审核', '2026-04-01', '09:00')");
}

void TestMemberComplaints::cleanup()
{
    // The handlers capture locals of their test by reference, and those are gone once the test has
    // returned. Dropping the handler here keeps it from being called during the clean-up or by the
    // next test.
    m_presenter.dialogHandler = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.closeDatabase();
}

void TestMemberComplaints::listsTheMembersComplaints()
{
    TSelectShowClientTruckForm list;
    list.ClientRecordID = QStringLiteral("M1");
    list.ClientID = QStringLiteral("0001");
    list.ClientName = QStringLiteral("甲");
    // The rows are read straight after this call, so showing the form has to load them for the
    // member set above.
    list.show();
    QCOMPARE(list.windowTitle(), QStringLiteral("会员投诉录入编辑窗口"));
    QCOMPARE(list.SortClause, QStringLiteral(" ORDER BY TRUCK_DATE,TRUCK_ID"));
    QStringList rows;
    for (list.Query->first(); !list.Query->eof(); list.Query->next())
        rows << list.Query->fieldValue("TRUCK_ID").toString() + '|' +
                    list.Query->fieldValue("TRUCK_DATE_TIME").toString();
    // C of 1 April comes first, then the two of 2 April by number, A before B although B was
    // inserted first. D belongs to M2 and must not appear.
    QCOMPARE(rows, (QStringList{"C|2026-04-01 09:00", "A|2026-04-02 10:00", "B|2026-04-02 11:00"}));
    QCOMPARE(list.DBGrid->LayoutFormName, QStringLiteral("SelectClientTruckForm"));
    QCOMPARE(list.DBGrid->LayoutTableName, QStringLiteral("SYS_SELECT_CLIENT_TRUCK_TABLE"));
    QVERIFY(!list.Button_Print->isEnabled());
    QCOMPARE(complaints::truckWindowKind().fieldCaption(QStringLiteral("TRUCK_ID")), QStringLiteral("投诉编号"));
}

void TestMemberComplaints::joinsDateAndTime_data()
{
    QTest::addColumn<bool>("fullList");
    QTest::addColumn<QString>("joined");
    QTest::newRow("read-only list") << false << "2026-04-01 09:00";
    QTest::newRow("full list") << true << "2026-04-01  09:00";
}

void TestMemberComplaints::joinsDateAndTime()
{
    QFETCH(bool, fullList);
    QFETCH(QString, joined);
    // Both forms convert to this base type, so the same steps below serve both rows of the table.
    std::unique_ptr<TQZRequestMemberShowForm> list;
    if (fullList)
        list = std::make_unique<TSelectClientTruckForm>();
    else
        list = std::make_unique<TSelectShowClientTruckForm>();
    list->ClientRecordID = QStringLiteral("M1");
    list->ClientID = QStringLiteral("0001");
    list->ClientName = QStringLiteral("甲");
    list->show();
    // T3 has the date 2026-04-01 and the time 09:00 from which both expected texts are built.
    QVERIFY(list->Query->locate("TRUCK_RECORD_ID", "T3"));
    QCOMPARE(list->Query->fieldValue("TRUCK_DATE_TIME").toString(), joined);
    // A complaint not yet finished: the finish text is the separator alone.
    QCOMPARE(list->Query->fieldValue("FINISH_DATE_TIME").toString(), QString(joined.size() - 15, QLatin1Char(' ')));
}

void TestMemberComplaints::openedFromTheStatistics()
{
    auto *stats = statisticsOnSecondMember();
    QPointer<TClientTruckQueryForm> guard(stats);
    // Stays -1 unless the handler meets the expected dialog, so a click that opens nothing fails
    // the count check.
    int rows = -1;
    QString region;
    m_presenter.dialogHandler = [&](QDialog *d) {
        auto *list = qobject_cast<TSelectShowClientTruckForm *>(d);
        if (!list)
            return int(QDialog::Rejected);
        // The presenter leaves showing the dialog to the handler, and the rows are counted only
        // after it is shown.
        list->show();
        rows = list->Query->recordCount();
        region = list->ClientRegionID;
        list->hide();
        return int(QDialog::Accepted);
    };
    stats->SpeedButton4->click();
    // M2 has T4 alone. Three rows would mean that the list was opened for 0001.
    QCOMPARE(rows, 1);
    QCOMPARE(region, QStringLiteral("G001"));
    stats->close();
}

// A double click on a complaint of the statistics' drill-down shows it in the
// complaint edit dialog, without rights.
void TestMemberComplaints::doubleClickShowsTheComplaint()
{
    auto *stats = statisticsOnSecondMember();
    QPointer<TClientTruckQueryForm> guard(stats);
    // Differs from every seeded complaint number, so the check fails when the edit dialog never
    // appears.
    QString shown = QStringLiteral("<nothing>");
    // Starts as true, so the last check passes only if the dialog was seen with its edit button
    // disabled.
    bool mayEdit = true;
    // This handler is entered twice, one call inside the other: the button brings the list, whose
    // double click brings the edit dialog while the first call is still running. The dialog's type
    // decides which branch answers.
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (auto *dialog = qobject_cast<TEditClientTruckForm *>(d)) {
            dialog->show();
            shown = dialog->DemandDataSet->fieldValue("TRUCK_ID").toString();
            mayEdit = dialog->button_edit->isEnabled();
            dialog->hide();
            return int(QDialog::Accepted);
        }
        if (auto *list = qobject_cast<TSelectShowClientTruckForm *>(d)) {
            list->show();
            // Calls the double-click handler directly, without a mouse event. The list of M2 holds
            // one complaint, so D is the one it stands on.
            list->DBGridDblClick();
            list->hide();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    stats->SpeedButton4->click();
    QCOMPARE(shown, QStringLiteral("D"));
    QVERIFY(!mayEdit);
    stats->close();
}

QTEST_MAIN(TestMemberComplaints)
#include "tst_membercomplaints.moc"
