// Complaint statistics: the statistics window on the complaint tables, with
// the complaint title, the complaint count column, sums that count an empty
// value as 0, and the complaint's own find set-up.

#include "complaints/TClientTruckQueryForm.h"
#include "complaints/TruckRecord.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "members/ClientLayout.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "support/ProgramFixture.h"
#include "visits/RequestDocuments.h"

#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Opens the complaint statistics window on a freshly seeded test database and checks what it
// shows, first as it opens and then after its search is reset and the statistics run again. Before
// each test init puts two members and four complaints in place; afterwards cleanup closes the
// window before the database under its query. The tests drive the form through its public members:
// they change the condition and filter node, close the data, call RunStatistics and then read the
// query.
class TestComplaintStats : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionsAndFirstFind();
    void emptyValuesSumToZero();

private:
    // The form is made without a parent and no test deletes it. Whoever changes this must keep
    // m_form set, since cleanup finds the window to close through it alone.
    TClientTruckQueryForm *openForm()
    {
        auto *form = new TClientTruckQueryForm;
        form->show();
        m_form = form;
        return form;
    }

    // Members are initialised in declaration order, so this must stay above m_presenter, which is
    // bound to a member of it.
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    // A QPointer turns null when its object is destroyed, so cleanup does not touch a window that
    // is already gone.
    QPointer<TClientTruckQueryForm> m_form;
};

void TestComplaintStats::init()
{
    m_fixture.resetState();
    members::ResetClientColumnCaptions();
    qz::TruckProgramName = QStringLiteral("客户投诉");
    // The first test expects this text as the ProgramName and, with 窗口 after it, as the window
    // title.
    qz::TruckStatsCaption = QStringLiteral("客户投诉资料统计报表");
    m_fixture.openDatabase();
    // Drops what was recorded so far, so a test that compares the presenter's texts sees only its
    // own messages.
    m_presenter.clear();
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
         "('M1', 'G001', '0001', '甲'), ('M2', 'G001', '0002', '乙')");
    exec("INSERT INTO SYS_CLIENT_TRUCK_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
         "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES "
         "('TRUCK_ID', '投诉编号', 'String', 20, 13, 'T', '', 1), "
         "('FINISH_DATE_TIME', '处理时间', 'String', 17, 17, 'D', '', 2), "
         "('TRUCK_NUMBER_FIELD1', '赔偿金额', 'Float', 0, 10, 'T', '', 3)");
    // Member M1 has two complaints whose amount is NULL, M2 has one with 2.5 and one with NULL.
    // That covers a sum made of NULLs alone and a sum in which a NULL must not swallow the number.
    exec("INSERT INTO QZ_CLIENT_TRUCK_TABLE (TRUCK_RECORD_ID, CLIENT_RECORD_ID, TRUCK_ID, STATUS, TRUCK_NUMBER_FIELD1) "
         "VALUES ('T1', 'M1', 'T1', '未审核', NULL), ('T2', 'M1', 'T2', '未审核', NULL), "
         "('T3', 'M2', 'T3', '已审核', 2.5), ('T4', 'M2', 'T4', '未审核', NULL)");
}

void TestComplaintStats::cleanup()
{
    if (m_form)
        m_form->close();
    // An object given up through deleteLater goes only when its posted event is handled. Handling
    // these events here destroys it before the database is closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.closeDatabase();
}

void TestComplaintStats::captionsAndFirstFind()
{
    TClientTruckQueryForm *form = openForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("客户投诉资料统计报表窗口"));
    QCOMPARE(form->SpeedButton1->text(), QStringLiteral("相关会员资料"));
    QCOMPARE(form->SpeedButton4->text(), QStringLiteral("相关客户投诉资料"));
    QCOMPARE(form->ProgramName, QStringLiteral("客户投诉资料统计报表"));
    QCOMPARE(form->GroupName, QStringLiteral("数据统计报表"));
    QCOMPARE(form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
    // The condition compares the key column with its own name as a text. No seeded complaint has
    // that key, so the window opens with 0 records.
    QCOMPARE(form->FindCondition, QStringLiteral("TRUCK_RECORD_ID ='TRUCK_RECORD_ID'"));
    QCOMPARE(form->SortOrder, QStringLiteral(" ORDER BY CLIENT_ID,TRUCK_NUMBER"));
    QCOMPARE(form->Query->recordCount(), 0);
    // The status is a find field only; the end time is searched by its date.
    const auto &settings = *form->ColumnSettings;
    QVERIFY(settings[0].FooterValue.isEmpty());
    QCOMPARE(settings[3].FieldName, QStringLiteral("TRUCK_NUMBER"));
    QCOMPARE(settings[3].DisplayName, QStringLiteral("客户投诉数量"));
    QCOMPARE(settings[6].FieldName, QStringLiteral("FINISH_DATE"));
    QCOMPARE(settings[6].DisplayName, QStringLiteral("处理时间"));
    QCOMPARE(complaints::TruckIdCaption, QStringLiteral("投诉编号"));
    // Nothing to show for the member card on an empty result.
    m_presenter.clear();
    form->SpeedButton1->click();
    QCOMPARE(m_presenter.texts(), QStringList{"没有客户投诉记录"});
}

void TestComplaintStats::emptyValuesSumToZero()
{
    TClientTruckQueryForm *form = openForm();
    // An empty condition takes in all four complaints, where the opening one matches none.
    form->FindCondition.clear();
    form->FilterNode = nullptr;
    form->Query->CloseData();
    form->RunStatistics();
    QStringList rows;
    for (form->Query->first(); !form->Query->eof(); form->Query->next())
        rows << form->Query->fieldValue("CLIENT_ID").toString() + '/' +
                    form->Query->fieldValue("TRUCK_NUMBER").toString() + '/' +
                    form->Query->fieldValue("TRUCK_NUMBER_FIELD1").toString();
    // Each text is member number, complaint count and amount sum. 0001 has T1 and T2, both NULL,
    // which gives 2 and 0; 0002 has T3 with 2.5 and T4 with NULL, which gives 2 and 2.5.
    QCOMPARE(rows, (QStringList{"0001/2/0", "0002/2/2.5"}));

    // A condition that matches nothing gives an empty result.
    form->FindCondition = QStringLiteral("(A.TRUCK_ID = 'none')");
    form->FilterNode = nullptr;
    form->Query->CloseData();
    form->RunStatistics();
    // Members without a matching complaint drop out altogether; they do not appear with a count of
    // 0.
    QCOMPARE(form->Query->recordCount(), 0);
}

QTEST_MAIN(TestComplaintStats)
#include "tst_complaintstats.moc"
