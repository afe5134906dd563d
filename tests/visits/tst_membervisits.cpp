// The service requests of one member, read-only, as the statistics window
// opens them: only that member's requests, ordered by date and number, the
// layout's columns with the date and time joined by two blanks, no record
// commands, and documents without add, edit or delete.

#include "core/Globals.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "members/ClientLayout.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "support/ProgramFixture.h"
#include "visits/TClientDemandQueryForm.h"
#include "visits/TEditClientDemandForm.h"
#include "visits/TSelectClientDemandFileForm.h"
#include "visits/TSelectShowClientDemandForm.h"

#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// init() stores two members and four requests, three of them for M1. Each test then adds its own
// layout rows before it opens a window, since the windows take their columns from that table.
class TestMemberVisits : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsOneMembersRequests();
    void openedFromTheStatistics();
    void documentsAreReadOnly();
    void doubleClickShowsTheRequestWithoutRights();
    void firstRowOtherThanTheNumberIsLeftOut();

private:
    // Writes one layout row with fixed widths and find type. Passing "是" as the last argument
    // marks the column as sortable; left out, the column is not marked.
    void layoutRow(const QString &name, const QString &caption, const QString &type, int order,
                   const QString &sortable = QString())
    {
        exec("INSERT INTO SYS_CLIENT_DEMAND_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
             "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?, ?, ?, 0, 12, 'T', ?, ?)",
             {name, caption, type, sortable, order});
    }
    // The member's fields are filled in before show(). Only the record id varies: for "NOBODY" the
    // list still carries number 0001 and name 甲 but finds no requests. The caller owns the window.
    std::unique_ptr<TSelectShowClientDemandForm> openList(const QString &member = QStringLiteral("M1"))
    {
        auto list = std::make_unique<TSelectShowClientDemandForm>();
        list->ClientRecordID = member;
        list->ClientRegionID = QStringLiteral("R2");
        list->ClientID = QStringLiteral("0001");
        list->ClientName = QStringLiteral("甲");
        list->show();
        return list;
    }
    // Walks the whole query and leaves it past the last row. Each call starts again with first(),
    // so calls can follow one another, but a test that needs the current row must not call this
    // before it.
    static QStringList column(TQZQuery *q, const QString &name)
    {
        QStringList out;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldValue(name).toString();
        return out;
    }

    support::ProgramFixture m_fixture;
    // Bound to a member of m_fixture, so it has to stay declared after it.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestMemberVisits::init()
{
    // Reset first, then the names and captions the windows show, then the database.
    m_fixture.resetState();
    members::ResetClientColumnCaptions();
    qz::DemandProgramName = QStringLiteral("会员回访");
    qz::ClientIdCaption = QStringLiteral("会员编号");
    qz::ClientNameCaption = QStringLiteral("会员名称");
    m_fixture.openDatabase();
    m_presenter.clear();
    // R2 上海 lies under R1 华东, so a member in R2 is shown with the region path 华东上海. The top id
    // G001 adds nothing to that path.
    exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
         "VALUES ('R1', 'G001', '华东', 1), ('R2', 'R1', '上海', 1)");
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
         "('M1', 'R2', '0001', '甲'), ('M2', 'R1', '0002', '乙')");
    // The numbers do not follow the dates. S1 (H-03) and S3 (H-02) share 2026-02-01, and S2 (H-01)
    // is a month later, so sorting by date and then number gives H-02, H-03, H-01. S4 has the
    // earliest date but belongs to M2 and would come first if the member filter failed.
    exec("INSERT INTO QZ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID, DEMAND_ID, STATUS, DEMAND_DATE, "
         "DEMAND_TIME, DEMAND_NUMBER_FIELD1) VALUES "
         "('S1', 'M1', 'H-03', '未审核', '2026-02-01', '09:30', 1), "
         "('S2', 'M1', 'H-01', '已审核', '2026-03-01', '10:00', 2), "
         "('S3', 'M1', 'H-02', '未审核', '2026-02-01', '08:00', 3), "
         "('S4', 'M2', 'H-04', '未审核', '2026-01-01', '08:00', 4)");
}

void TestMemberVisits::cleanup()
{
    // The handlers below capture local variables by reference, and a failed check returns from the
    // test before its own reset, so the handler must be dropped here as well.
    m_presenter.dialogHandler = nullptr;
    // Runs pending deleteLater() calls while the database is still open, so that no window is left
    // to be destroyed after its connection has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.closeDatabase();
}

void TestMemberVisits::listsOneMembersRequests()
{
    layoutRow("DEMAND_ID", "回访编号", "String", 1, "是");
    layoutRow("DEMAND_DATE_TIME", "回访时间", "String", 2);
    layoutRow("CLIENT_NAME", "客户", "String", 3);
    layoutRow("DEMAND_NUMBER_FIELD1", "费用", "Float", 4);
    auto list = openList();
    QCOMPARE(list->windowTitle(), QStringLiteral("会员回访录入编辑窗口"));
    // The layout's caption of the member name is the program-wide one from now on.
    QCOMPARE(list->HeaderText(), QStringLiteral("会员编号:0001  客户:甲  会员区域:华东上海"));
    // One sortable column: no question; by date, then number.
    QCOMPARE(list->SortClause, QStringLiteral(" ORDER BY DEMAND_DATE,DEMAND_ID"));
    QCOMPARE(column(list->Query, "DEMAND_ID"), (QStringList{"H-02", "H-03", "H-01"}));
    QCOMPARE(column(list->Query, "DEMAND_DATE_TIME"),
             (QStringList{"2026-02-01  08:00", "2026-02-01  09:30", "2026-03-01  10:00"}));
    // Status, layout columns (a member column in the layout stays hidden), audit columns.
    QStringList shown;
    for (platform::Field *f : list->Query->visibleFields())
        shown << f->name();
    // Only the first four names are compared in order. CLIENT_NAME has layout order 3, yet the
    // number field with order 4 directly follows the date and time.
    QCOMPARE(shown.mid(0, 4), (QStringList{"STATUS", "DEMAND_ID", "DEMAND_DATE_TIME", "DEMAND_NUMBER_FIELD1"}));
    QVERIFY(!shown.contains("CLIENT_NAME"));
    QVERIFY(shown.contains("VERIFY_NAME") && shown.contains("EDIT_DATE"));
    // The number caption is kept for the document windows.
    QCOMPARE(visits::DemandIdCaption, QStringLiteral("回访编号"));
    // No record commands; print stays off without a print right.
    for (QPushButton *b : {list->button_add, list->button_edit, list->button_delete, list->button_Ok})
        QVERIFY(!b->isVisible());
    // No rights were granted in this test.
    QVERIFY(!list->Button_Print->isEnabled());
    // isVisible() is also false for a child of a hidden window. That this button is visible shows
    // that the four above are hidden on their own account.
    QVERIFY(list->button_File->isVisible());
}

void TestMemberVisits::openedFromTheStatistics()
{
    layoutRow("DEMAND_ID", "回访编号", "String", 1);
    auto *stats = new TClientDemandQueryForm;
    QPointer<TClientDemandQueryForm> guard(stats);
    stats->show();
    // Condition, sort order and region node are set by hand in place of the user's choices, and
    // the query is closed before the statistics are run again with them.
    stats->FindCondition.clear();
    stats->SortOrder = QStringLiteral(" ORDER BY CLIENT_ID,DEMAND_NUMBER");
    stats->FilterNode = nullptr;
    stats->Query->CloseData();
    stats->RunStatistics();
    // One row for each member: M1 with three requests and M2 with one. Sorted by CLIENT_ID, M1
    // comes first and is the row the button opens.
    QCOMPARE(stats->Query->recordCount(), 2);

    QString owner, region, header;
    // These start with values that fail the checks below, so a handler that was never called
    // cannot go unnoticed.
    int rows = -1;
    bool buttonWhileShown = true;
    // Receives the dialog that the click opens, shows it and copies out what the checks need while
    // it still exists. A dialog of another type is answered with Rejected.
    m_presenter.dialogHandler = [&](QDialog *d) {
        auto *list = qobject_cast<TSelectShowClientDemandForm *>(d);
        if (!list)
            return int(QDialog::Rejected);
        list->show();
        owner = list->ClientRecordID;
        region = list->ClientRegionID;
        header = list->HeaderText();
        rows = list->Query->recordCount();
        buttonWhileShown = stats->SpeedButton4->isEnabled();
        list->hide();
        return int(QDialog::Accepted);
    };
    stats->SpeedButton4->click();
    QCOMPARE(owner, QStringLiteral("M1"));
    QCOMPARE(region, QStringLiteral("R2"));
    // The layout here has no CLIENT_NAME row, so the heading keeps the caption 会员名称 from init()
    // instead of a caption from the layout.
    QCOMPARE(header, QStringLiteral("会员编号:0001  会员名称:甲  会员区域:华东上海"));
    QCOMPARE(rows, 3);
    QVERIFY(!buttonWhileShown);
    // The button is disabled only while the list is open; once click() returns it must work again.
    QVERIFY(stats->SpeedButton4->isEnabled());
    m_presenter.dialogHandler = nullptr;
    stats->close();
}

void TestMemberVisits::documentsAreReadOnly()
{
    layoutRow("DEMAND_ID", "回访编号", "String", 1);
    auto list = openList();
    bool addEnabled = true;
    QString number;
    m_presenter.dialogHandler = [&](QDialog *d) {
        auto *docs = qobject_cast<TSelectClientDemandFileForm *>(d);
        if (!docs)
            return int(QDialog::Rejected);
        docs->show();
        addEnabled = docs->button_add->isEnabled();
        number = docs->DemandID;
        docs->hide();
        return int(QDialog::Accepted);
    };
    list->button_File->click();
    m_presenter.dialogHandler = nullptr;
    QVERIFY(!addEnabled);
    // The list opens on its first row, and by date and number that is H-02.
    QCOMPARE(number, QStringLiteral("H-02"));

    // A member without requests: the documents are refused.
    auto empty = openList(QStringLiteral("NOBODY"));
    QCOMPARE(empty->Query->recordCount(), 0);
    // Drops earlier messages so that the comparison below sees the refusal alone.
    m_presenter.clear();
    empty->button_File->click();
    QCOMPARE(m_presenter.texts(), QStringList{"没有会员回访记录,不能有会员回访电子文档"});
}

void TestMemberVisits::doubleClickShowsTheRequestWithoutRights()
{
    layoutRow("DEMAND_ID", "回访编号", "String", 1);
    auto list = openList();
    QString number;
    // Both start as true, so the checks pass only if the handler ran and found the buttons
    // disabled.
    bool mayEdit = true, mayAdd = true;
    m_presenter.dialogHandler = [&](QDialog *d) {
        auto *dialog = qobject_cast<TEditClientDemandForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        number = dialog->DemandDataSet->fieldValue("DEMAND_ID").toString();
        mayEdit = dialog->button_edit->isEnabled();
        mayAdd = dialog->Button_add->isEnabled();
        dialog->hide();
        return int(QDialog::Accepted);
    };
    // Calls the grid's double-click handler directly, with H-02 as the current row.
    list->DBGridDblClick();
    m_presenter.dialogHandler = nullptr;
    QCOMPARE(number, QStringLiteral("H-02"));
    QVERIFY(!mayEdit);
    QVERIFY(!mayAdd);
    // Showing the request must not leave the list's query in edit state.
    QVERIFY(!list->Query->isEditing());
}

void TestMemberVisits::firstRowOtherThanTheNumberIsLeftOut()
{
    // The first layout row is a text field and DEMAND_ID comes second. The leading row is left out
    // of the window's columns and the number stays.
    layoutRow("DEMAND_TEXT_FIELD1", "反馈", "String", 1);
    layoutRow("DEMAND_ID", "回访编号", "String", 2);
    auto list = openList();
    QStringList names;
    for (const qz::TFieldsData &d : *list->FieldsData)
        names << d.FieldName;
    QVERIFY(!names.contains("DEMAND_TEXT_FIELD1"));
    QVERIFY(names.contains("DEMAND_ID"));
    // Leaving out a column does not touch the rows: M1 still has three requests.
    QCOMPARE(list->Query->recordCount(), 3);
}

QTEST_MAIN(TestMemberVisits)
#include "tst_membervisits.moc"
