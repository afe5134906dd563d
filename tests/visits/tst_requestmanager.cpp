// The service-request and complaint managers and a member's full lists: the
// first find, the sort question, deleting with the documents, the reset of
// the grid layouts after a redesign, adding for the member, and sorting on
// a member column.

#include "ServiceFixture.h"

#include "app/CommandTable.h"
#include "care/TSelectClientAwakeForm.h"
#include "complaints/TClientTruckForm.h"
#include "complaints/TSelectClientTruckForm.h"
#include "complaints/TruckRecord.h"
#include "core/ChoiceDialogs.h"
#include "core/FindDialogs.h"
#include "core/QZEdits.h"
#include "core/TQZNDBGrid.h"
#include "core/RadioGroup.h"
#include "records/AttachmentFamily.h"
#include "shell/pickers/TSetStatusForm.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "visits/TClientDemandForm.h"
#include "visits/TClientDemandQueryForm.h"
#include "visits/TSelectClientDemandFieldForm.h"
#include "visits/TSelectClientDemandForm.h"
#include "visits/TSetClientDemandFieldForm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using servicefixture::Fixture;

// Runs the service-request and complaint windows against a database that is opened before each
// test and closed after it, with two members in it and a handler answering the dialogs. A test
// stores its layout and requests first, calls answer() to decide what the dialogs return, and then
// shows the window, because showing it already runs the first find and the sort question. Results
// are read from the window's own query and settings or back from the tables. The handler and the
// sort counter are shared through the test object, while the user and the reset flags live outside
// it and are put back by hand.
class TestRequestManager : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cancelledFirstFindListsNothing_data();
    void cancelledFirstFindListsNothing();
    void statisticsShowReminders();
    void sortQuestion_data();
    void sortQuestion();
    void deleteTakesTheDocuments();
    void redesignResetsActiveUsersOnly();
    void memberListAddsForTheMember();
    void memberComplaintsSortOnMemberColumn();
    void sortClauseSpelling_data();
    void sortClauseSpelling();
    void memberListRedesignShowsProcessingPanel_data();
    void memberListRedesignShowsProcessingPanel();
    void memberListCancelsPendingChange_data();
    void memberListCancelsPendingChange();
    void layoutNamesOutsideTheTables_data();
    void layoutNamesOutsideTheTables();

private:
    // Find dialogs: all data or cancel; the sort question: `sortChoice`
    // (0 cancels); every other dialog through `other`.
    void answer(bool findOk, int sortChoice = 0, std::function<int(QDialog *)> other = {})
    {
        // Each call restarts the count and replaces the previous handler, so sortAsked covers only
        // the dialogs since the latest answer(). A test that checks the count has to do so before
        // it calls answer() again.
        sortAsked = 0;
        // The handler runs after answer() has returned, so it holds copies of the arguments. The
        // callback in `other` may itself refer to locals of the test, which therefore have to live
        // until the last dialog has been answered.
        fx.presenter.dialogHandler = [this, findOk, sortChoice, other](QDialog *d) {
            // Find dialogs and the sort question are dealt with before `other` is tried, so a
            // test's own callback never receives them.
            if (auto *find = qobject_cast<qz::TQZFindForm *>(d)) {
                if (!findOk)
                    return int(QDialog::Rejected);
                find->takeAllData();
                return find->result();
            }
            if (d->windowTitle() == QStringLiteral("排序方式选择")) {
                ++sortAsked;
                auto *form = qobject_cast<qz::TSelectItemForm *>(d);
                if (!form || sortChoice == 0)
                    return int(QDialog::Rejected);
                // sortChoice counts from 1 and the radio group from 0: a choice of 2 selects index
                // 1, the second column offered. Clicking the form's own button lets the form set
                // the result that is returned below.
                form->radioGroup()->setItemIndex(sortChoice - 1);
                form->okButton()->click();
                return d->result();
            }
            return other ? other(d) : int(QDialog::Rejected);
        };
    }
    // Stores one request or complaint, dated 2026-01-02, for the given member. recordId fills both
    // the record key and the visible number, so "R1" is found under either column, and two calls
    // need different ids to stay distinct.
    void request(const visits::ServiceKind &kind, const QString &recordId, const QString &member,
                 const QString &status = QStringLiteral("未审核"))
    {
        // Table and column names cannot be bound as parameters, so they are joined in from the
        // kind; the values are bound. A failing QVERIFY in this helper marks the test as failed
        // but returns only from the helper, not from the calling test.
        QVERIFY(Fixture::exec(QStringLiteral("INSERT INTO ") + kind.RecordTable + QStringLiteral(" (") +
                                  kind.RecordIdField + QStringLiteral(", CLIENT_RECORD_ID, ") + kind.IdField +
                                  QStringLiteral(", STATUS, ") + kind.DateField +
                                  QStringLiteral(") VALUES (?, ?, ?, ?, '2026-01-02')"),
                              {recordId, member, recordId, status}));
    }
    static int count(const QString &sql, const QVariantList &params = {})
    {
        return Fixture::value(sql, params).toInt();
    }

    // Owns the test database and the presenter through which dialogs, messages and confirmations
    // are answered.
    Fixture fx;
    int sortAsked = 0;
};

void TestRequestManager::init()
{
    // The database must be open before the members below can be written. Qt Test calls init()
    // before every test and, in a data-driven test, before every data row, so no row sees the
    // requests of another.
    fx.open();
    app::installOpeners(); // the reminders of the statistics go through the member list's opener
    // These are globals read by the windows, not settings of one form. U1 is also the id that the
    // redesign test later enters in the user table.
    qz::IsSystemAdmin = true;
    qz::CurrentUserId = QStringLiteral("U1");
    Fixture::addMember(QStringLiteral("M1"), QStringLiteral("0001"), QStringLiteral("甲"));
    Fixture::addMember(QStringLiteral("M2"), QStringLiteral("0002"), QStringLiteral("乙"));
}

void TestRequestManager::cleanup()
{
    // The administrator flag outlives the form and the fixture, so it is taken back here, even
    // after a failed test.
    qz::IsSystemAdmin = false;
    fx.close();
}

void TestRequestManager::cancelledFirstFindListsNothing_data()
{
    QTest::addColumn<bool>("complaints");
    QTest::newRow("service requests") << false;
    QTest::newRow("complaints") << true;
}

void TestRequestManager::cancelledFirstFindListsNothing()
{
    // A request is stored before the window opens. Without it, the count of 0 after the cancelled
    // find would prove nothing, since the table would be empty anyway.
    QFETCH(bool, complaints);
    request(complaints ? complaints::truckKind() : visits::demandKind(), QStringLiteral("R1"), QStringLiteral("M1"));
    answer(false);
    std::unique_ptr<TQZRequestManagerForm> form;
    if (complaints)
        form = std::make_unique<TClientTruckForm>();
    else
        form = std::make_unique<TClientDemandForm>();
    form->show();
    QCOMPARE(form->windowTitle(), complaints ? QStringLiteral("会员投诉资料管理窗口") : QStringLiteral("会员回访资料管理窗口"));
    // Cancelling leaves an open query without rows, not a closed one, so the grid still has a
    // result set to show. The label says that nothing is listed, and the sort question is not
    // asked for an empty list.
    QVERIFY(form->Query->isActive());
    QCOMPARE(form->Query->recordCount(), 0);
    QCOMPARE(form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
    QCOMPARE(sortAsked, 0);

    // A later find with all data lists the region's requests.
    answer(true);
    form->button_findClick();
    QCOMPARE(form->Query->recordCount(), 1);
    form->close();
}

// "事务提醒资料" of the statistics opens the reminders of the row's member.
void TestRequestManager::statisticsShowReminders()
{
    // The request belongs to M2, the second member added, so a window that simply took the first
    // member would be caught by the comparison with "M2 乙".
    request(visits::demandKind(), QStringLiteral("R1"), QStringLiteral("M2"));
    QString shownFor;
    // The callback copies id and name out while the reminder window still exists, then rejects it.
    // If that window never opened, shownFor would stay empty and the comparison would fail.
    answer(true, 1, [&](QDialog *d) {
        if (auto *reminders = qobject_cast<TSelectClientAwakeForm *>(d))
            shownFor = reminders->ClientRecordID + QLatin1Char(' ') + reminders->ClientName;
        return int(QDialog::Rejected);
    });
    auto form = std::make_unique<TClientDemandQueryForm>();
    form->show();
    QCOMPARE(form->Query->recordCount(), 1);
    QVERIFY(form->SpeedButton6->isEnabled());
    form->SpeedButton6->click();
    QCOMPARE(shownFor, QStringLiteral("M2 乙"));
    // The button has to be usable again once the reminder window has been closed.
    QVERIFY(form->SpeedButton6->isEnabled());
    form->close();
}

void TestRequestManager::sortQuestion_data()
{
    QTest::addColumn<int>("sortable");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("order");
    // The question needs at least two sortable columns. With none or one it is skipped, and the
    // list keeps the default order by number and then date, even when the single sortable column
    // is the visit time.
    QTest::newRow("none") << 0 << 0 << " ORDER BY A.DEMAND_ID,A.DEMAND_DATE";
    QTest::newRow("one") << 1 << 0 << " ORDER BY A.DEMAND_ID,A.DEMAND_DATE";
    // The visit time sorts by its date column.
    QTest::newRow("two") << 2 << 1 << " ORDER BY A.DEMAND_DATE";
}

void TestRequestManager::sortQuestion()
{
    QFETCH(int, sortable);
    QFETCH(int, asked);
    QFETCH(QString, order);
    Fixture::setLayout(visits::demandKind(), Fixture::seedRows(visits::demandKind()));
    // The steps add up: 1 marks only the visit time, 2 marks the visit time and the number. With
    // both marked, the number comes first in slot order, so the answer 2 given below picks the
    // visit time.
    if (sortable >= 1)
        Fixture::exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_ORDER_TYPE = '是' WHERE FIELD_NAME = 'DEMAND_DATE_TIME'");
    if (sortable >= 2)
        Fixture::exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_ORDER_TYPE = '是' WHERE FIELD_NAME = 'DEMAND_ID'");
    request(visits::demandKind(), QStringLiteral("R1"), QStringLiteral("M1"));
    answer(true, 2); // the second sortable column in slot order: the visit time
    auto form = std::make_unique<TClientDemandForm>();
    form->show();
    QCOMPARE(sortAsked, asked);
    QCOMPARE(form->SortClause, order);
    // The statement must end with the clause, which shows that the chosen order reached the query
    // and that nothing was appended after it.
    QVERIFY(form->Query->sql().endsWith(order));
    QCOMPARE(form->Query->recordCount(), 1);
    form->close();
}

void TestRequestManager::deleteTakesTheDocuments()
{
    const visits::ServiceKind &kind = visits::demandKind();
    request(kind, QStringLiteral("R1"), QStringLiteral("M1"));
    // R1 keeps the default status "未审核" and R2 is verified, which gives one request that may be
    // deleted and one that may not. Each gets its own document row and file, so the effects can be
    // told apart.
    request(kind, QStringLiteral("R2"), QStringLiteral("M1"), QStringLiteral("已审核"));
    const QString folder = records::attachmentFolder();
    QDir().mkpath(folder);
    for (const char *doc : {"C1", "C2"}) {
        QFile file(folder + QLatin1Char('/') + QString::fromLatin1(doc));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QVERIFY(Fixture::exec("INSERT INTO QZ_DEMAND_MASTER_FILE_TABLE (DEMAND_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) "
                          "VALUES ('R1', 'C1', 'a.doc'), ('R2', 'C2', 'b.doc')"));
    answer(true);
    auto form = std::make_unique<TClientDemandForm>();
    form->show();
    QCOMPARE(form->Query->recordCount(), 2);

    // A verified request cannot be deleted: its document row and file stay.
    QVERIFY(form->Query->locate(QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("R2")));
    // The refusal may arrive as platform::Abort. It is swallowed here because the test judges by
    // what is left in the table and the folder, not by the exception.
    try {
        form->button_deleteClick();
    } catch (const platform::Abort &) {
    }
    QCOMPARE(count("SELECT COUNT(*) FROM QZ_DEMAND_MASTER_FILE_TABLE WHERE DEMAND_RECORD_ID = 'R2'"), 1);
    QVERIFY(QFile::exists(folder + QStringLiteral("/C2")));

    // Deleting R1 takes its document row in the same write; the row's file stays.
    QVERIFY(form->Query->locate(QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("R1")));
    // Queues a Yes for the confirmation that precedes the deletion. No answer was queued for the
    // verified request above.
    fx.presenter.answers = {QMessageBox::Yes};
    form->button_deleteClick();
    QCOMPARE(count("SELECT COUNT(*) FROM QZ_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = 'R1'"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM QZ_DEMAND_MASTER_FILE_TABLE WHERE DEMAND_RECORD_ID = 'R1'"), 0);
    QVERIFY(QFile::exists(folder + QStringLiteral("/C1")));
    QVERIFY(QFile::exists(folder + QStringLiteral("/C2")));
    form->close();
}

void TestRequestManager::redesignResetsActiveUsersOnly()
{
    const visits::ServiceKind &kind = visits::demandKind();
    Fixture::setLayout(kind, Fixture::seedRows(kind));
    // U1 and U3 are valid and U2 is stopped, so a redesign should mark two users. The saved layout
    // row below belongs to U2 on purpose: it has to go although U2 itself gets no mark.
    QVERIFY(Fixture::exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES "
                          "('U1', '甲', '有效'), ('U2', '乙', '停用'), ('U3', '丙', '有效')"));
    QVERIFY(Fixture::exec("INSERT INTO SYS_SELECT_CLIENT_DEMAND_TABLE (USE_ID, FORM_NAME, FIELD_NAME) "
                          "VALUES ('U2', 'SelectClientDemandForm', 'DEMAND_ID')"));
    answer(true);
    auto form = std::make_unique<TClientDemandForm>();
    form->show();

    // A designer whose slot editor is cancelled changed nothing: no layout goes.
    bool editorAccepts = false;
    // One handler serves two nested dialogs: clicking slot 9 in the designer opens the slot
    // editor, which comes back through this same callback. editorAccepts is captured by reference,
    // so flipping it later changes the outcome without installing a new handler.
    answer(true, 0, [&](QDialog *d) {
        if (auto *designer = qobject_cast<TSetClientDemandFieldForm *>(d)) {
            designer->SpeedButton(9)->click();
            // The designer is rejected in both runs. The window must therefore learn of a saved
            // slot from something other than the dialog's result.
            return int(QDialog::Rejected);
        }
        if (auto *editor = qobject_cast<TSelectClientDemandFieldForm *>(d)) {
            if (!editorAccepts)
                return int(QDialog::Rejected);
            editor->QZEdit1->setText(QStringLiteral("新字段"));
            // "3字符字段" is the choice that stands for DEMAND_TEXT_FIELD3, the column looked for in
            // the grid settings at the end.
            editor->QZComboBox1->setCurrentIndex(editor->QZComboBox1->findText(QStringLiteral("3字符字段")));
            editor->QZComboBox2->setCurrentIndex(0);
            editor->Button_okClick();
            return editor->result();
        }
        return int(QDialog::Rejected);
    });
    form->Button_OtherClick();
    QCOMPARE(count("SELECT COUNT(*) FROM SYS_DBGRID_UPDATE_TABLE"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM SYS_SELECT_CLIENT_DEMAND_TABLE"), 1);

    // A saved slot: every layout of the module goes, and only valid users are marked.
    editorAccepts = true;
    form->Button_OtherClick();
    QCOMPARE(count("SELECT COUNT(*) FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER = 9"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM SYS_SELECT_CLIENT_DEMAND_TABLE"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM SYS_DBGRID_UPDATE_TABLE WHERE DBGRID_NAME = 'GDEMAND_SHOW_NAME'"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM SYS_DBGRID_UPDATE_TABLE WHERE USE_ID = 'U2'"), 0);
    // The grid shows the new column at once.
    bool shown = false;
    // Looks through the open window's settings, not the table, so it proves that the grid was
    // rebuilt without closing the form.
    for (const qz::TFieldsData &d : *form->ColumnSettings)
        shown = shown || d.FieldName == QLatin1String("DEMAND_TEXT_FIELD3");
    QVERIFY(shown);
    // The pending-reset flags belong to the module and not to the form, so they are cleared before
    // another test opens a window.
    visits::DemandResetFlags() = {};
    form->close();
}

void TestRequestManager::memberListAddsForTheMember()
{
    Fixture::setLayout(visits::demandKind(), Fixture::seedRows(visits::demandKind()));
    // The list receives only a pointer to this query. Declaring it before the list keeps it alive
    // until the list has been destroyed.
    platform::Query member;
    member.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M2'"));
    member.open();
    answer(true);
    TSelectClientDemandForm list;
    // The member and the rights are filled in before show(), which loads the member's requests. M2
    // has none, so the list starts empty and the row counted later can only be the one added here.
    list.ClientRecordID = QStringLiteral("M2");
    list.ClientID = QStringLiteral("0002");
    list.ClientName = QStringLiteral("乙");
    list.ClientQuery = &member;
    list.Rights.Add = true;
    list.show();
    QCOMPARE(list.Query->recordCount(), 0);
    QVERIFY(list.button_add->isEnabled());

    QVERIFY(list.button_File->isEnabled());
    list.Query->AppendData();
    // While the record is being added, the settings and documents are off.
    QVERIFY(!list.button_File->isEnabled());
    QVERIFY(!list.button_Ok->isEnabled());
    // Nothing has been typed yet: the member's id and number are filled in by AppendData() from
    // the list's member.
    QCOMPARE(list.Query->fieldValue(QStringLiteral("CLIENT_RECORD_ID")).toString(), QStringLiteral("M2"));
    QCOMPARE(list.Query->fieldValue(QStringLiteral("CLIENT_ID")).toString(), QStringLiteral("0002"));
    const QString recordId = list.Query->fieldValue(QStringLiteral("DEMAND_RECORD_ID")).toString();
    // The new key must already be there before posting, 12 characters long and not beginning with
    // "S".
    QCOMPARE(recordId.size(), 12);
    QVERIFY(!recordId.startsWith(QLatin1Char('S')));
    list.Query->setFieldValue(QStringLiteral("DEMAND_ID"), QStringLiteral("V1"));
    list.Query->PostData();
    QCOMPARE(count("SELECT COUNT(*) FROM QZ_CLIENT_DEMAND_TABLE WHERE CLIENT_RECORD_ID = 'M2' AND DEMAND_ID = 'V1'"), 1);
    QVERIFY(list.button_File->isEnabled());

    // The duplicate number is refused under the layout's caption.
    fx.presenter.clear();
    list.Query->AppendData();
    // The record key is set to an unused value, so the visit number "V1" is the only duplicate.
    // The message is built from the column's caption "回访编号" followed by "重复".
    list.Query->setFieldValue(QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("X2"));
    list.Query->setFieldValue(QStringLiteral("DEMAND_ID"), QStringLiteral("V1"));
    try {
        list.Query->PostData();
    } catch (const platform::Abort &) {
    }
    QVERIFY2(fx.presenter.texts().contains(QStringLiteral("回访编号重复")), qPrintable(fx.presenter.texts().join('|')));
    // The refused record is still pending after the failed post and has to be dropped before the
    // list closes.
    list.Query->CancelData();
    list.close();
}

void TestRequestManager::memberComplaintsSortOnMemberColumn()
{
    const visits::ServiceKind &kind = complaints::truckKind();
    // The member name sits in slot 2 and both rows are marked sortable, so the question is asked
    // once and the answer 2 picks CLIENT_NAME. That column comes from the member table, hence the
    // alias B in the expected clause, where the complaint's own columns use A.
    Fixture::setLayout(kind, {{1, "TRUCK_ID", "投诉编号", "T"}, {2, "CLIENT_NAME", "会员名称", "T"}});
    Fixture::exec("UPDATE SYS_CLIENT_TRUCK_FIELD_TABLE SET FIELD_ORDER_TYPE = '是'");
    request(kind, QStringLiteral("T1"), QStringLiteral("M1"));
    answer(true, 2);
    TSelectClientTruckForm list;
    list.ClientRecordID = QStringLiteral("M1");
    list.show();
    QCOMPARE(sortAsked, 1);
    QCOMPARE(list.SortClause, QStringLiteral(" ORDER BY B.CLIENT_NAME"));
    // An active query with the complaint in it shows that the database accepted the clause with
    // alias B.
    QVERIFY(list.Query->isActive());
    QCOMPARE(list.Query->recordCount(), 1);
    list.close();
}

void TestRequestManager::sortClauseSpelling_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("spelled");
    // Date-time columns are sorted by their stored date column, member columns move from alias A
    // to B, other record columns pass unchanged, and an empty clause stays empty. For example, "
    // ORDER BY A.CLIENT_ID" becomes " ORDER BY B.CLIENT_ID".
    QTest::newRow("start time") << " ORDER BY A.TRUCK_DATE_TIME" << " ORDER BY A.TRUCK_DATE";
    QTest::newRow("finish time") << " ORDER BY A.FINISH_DATE_TIME" << " ORDER BY A.FINISH_DATE";
    QTest::newRow("member number") << " ORDER BY A.CLIENT_ID" << " ORDER BY B.CLIENT_ID";
    QTest::newRow("record column") << " ORDER BY A.TRUCK_TEXT_FIELD1" << " ORDER BY A.TRUCK_TEXT_FIELD1";
    QTest::newRow("none") << "" << "";
}

void TestRequestManager::sortClauseSpelling()
{
    QFETCH(QString, chosen);
    QFETCH(QString, spelled);
    QCOMPARE(visits::SpellSortClause(complaints::truckWindowKind(), chosen), spelled);
}

namespace {
// Whether "正在处理数据......" stood in the grid's place while the grid was away.
class GridWatch : public QObject {
public:
    explicit GridWatch(QLabel *panel) : m_panel(panel) {}
    bool panelAtHide = false, panelAtShow = false, hidden = false;

protected:
    // Each Hide or Show overwrites the value noted before, so the last one counts. Returning false
    // passes the event on, so the grid behaves as it would without the watcher.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide) {
            hidden = true;
            panelAtHide = m_panel->isVisible();
        } else if (e->type() == QEvent::Show) {
            panelAtShow = m_panel->isVisible();
        }
        return false;
    }

private:
    QLabel *m_panel;
};

// Returns either list through the common base form, so one test body can run for requests and
// complaints alike.
std::unique_ptr<TQZRequestMemberShowForm> memberList(bool complaints)
{
    if (complaints)
        return std::make_unique<TSelectClientTruckForm>();
    return std::make_unique<TSelectClientDemandForm>();
}
} // namespace

void TestRequestManager::memberListRedesignShowsProcessingPanel_data()
{
    QTest::addColumn<bool>("complaints");
    QTest::newRow("service requests") << false;
    QTest::newRow("complaints") << true;
}

void TestRequestManager::memberListRedesignShowsProcessingPanel()
{
    QFETCH(bool, complaints);
    const visits::ServiceKind &kind = complaints ? complaints::truckKind() : visits::demandKind();
    Fixture::setLayout(kind, Fixture::seedRows(kind));
    request(kind, QStringLiteral("R1"), QStringLiteral("M1"));
    answer(true);
    auto list = memberList(complaints);
    list->ClientRecordID = QStringLiteral("M1");
    list->show();
    QCOMPARE(list->PanelShow->text(), QStringLiteral("正在处理数据......"));
    QVERIFY(!list->PanelShow->isVisible());

    // The designer reports a change.
    answer(true, 0, [](QDialog *d) {
        // Only the change flag is set and no slot is edited. The flag alone must start the
        // rebuild, even though the dialog is rejected.
        if (auto *designer = qobject_cast<TSetClientDemandFieldForm *>(d))
            designer->LayoutChanged = true;
        return int(QDialog::Rejected);
    });
    GridWatch watch(list->PanelShow);
    // The watcher is attached just for this one call, so the hiding and showing during show() and
    // close() are not recorded.
    list->DBGrid->installEventFilter(&watch);
    list->button_OkClick();
    list->DBGrid->removeEventFilter(&watch);
    QVERIFY(watch.hidden);
    QVERIFY(watch.panelAtHide);
    QVERIFY(watch.panelAtShow);
    // Afterwards the grid is back in front with the list reloaded.
    QVERIFY(!list->PanelShow->isVisible());
    QVERIFY(list->DBGrid->isVisible());
    QCOMPARE(list->Query->recordCount(), 1);
    // Both flags are reached through the kind, which outlives this list, so a reset left pending
    // here would carry over into the next data row.
    kind.Flags->GridResetPending = false;
    kind.Flags->ManagerGridResetPending = false;
    list->close();
}

void TestRequestManager::memberListCancelsPendingChange_data()
{
    QTest::addColumn<bool>("complaints");
    QTest::newRow("service requests: cancel only") << false;
    QTest::newRow("complaints: cancel, then the status picker") << true;
}

// "保存[F8]" and "取消[F9]" are offered while a change is pending; in the
// complaint list "取消[F9]" also offers the status picker, as "审核" does.
void TestRequestManager::memberListCancelsPendingChange()
{
    QFETCH(bool, complaints);
    const visits::ServiceKind &kind = complaints ? complaints::truckKind() : visits::demandKind();
    Fixture::setLayout(kind, Fixture::seedRows(kind));
    request(kind, QStringLiteral("R1"), QStringLiteral("M1"));
    const QString note = complaints ? QStringLiteral("TRUCK_TEXT_NOTE") : QStringLiteral("DEMAND_TEXT_NOTE");
    answer(true);
    auto list = memberList(complaints);
    list->ClientRecordID = QStringLiteral("M1");
    list->Rights.Add = list->Rights.Verify = true;
    list->show();
    QVERIFY(list->button_save->isVisibleTo(list.get()));
    QVERIFY(list->button_cancel->isVisibleTo(list.get()));
    QVERIFY(!list->button_cancel->isEnabled());
    // FormKeyDown() returns whether it used the key. With no change pending, F9 has to be left
    // unused.
    QVERIFY(!list->FormKeyDown(Qt::Key_F9)); // nothing pending

    // F8 saves a pending change.
    list->Query->EditData();
    list->Query->setFieldValue(note, QStringLiteral("已保存"));
    QVERIFY(list->button_save->isEnabled());
    QVERIFY(list->FormKeyDown(Qt::Key_F8));
    QVERIFY(!list->Query->isEditing());
    // The table holds a single row, so the statement needs no condition. Reading it back shows
    // that F8 wrote to the database and did not merely end the editing.
    QCOMPARE(Fixture::value(QStringLiteral("SELECT ") + note + QStringLiteral(" FROM ") + kind.RecordTable).toString(),
             QStringLiteral("已保存"));

    // F9 drops the next one.
    int pickerShown = 0, preselected = -1;
    answer(true, 0, [&](QDialog *d) {
        if (auto *picker = qobject_cast<TSetStatusForm *>(d)) {
            ++pickerShown;
            // Showing the picker first lets it fill its box, so the index read next is what a user
            // would see. The choice is then made and confirmed as a user would do it.
            picker->show();
            preselected = picker->QZComboBox1->currentIndex();
            picker->QZComboBox1->setCurrentIndex(picker->QZComboBox1->findText(QStringLiteral("已审核")));
            picker->Button_okClick();
            return picker->result();
        }
        return int(QDialog::Rejected);
    });
    list->Query->EditData();
    list->Query->setFieldValue(note, QStringLiteral("不要"));
    QVERIFY(list->button_cancel->isEnabled());
    QVERIFY(list->FormKeyDown(Qt::Key_F9));
    QVERIFY(!list->Query->isEditing());
    QCOMPARE(Fixture::value(QStringLiteral("SELECT ") + note + QStringLiteral(" FROM ") + kind.RecordTable).toString(),
             QStringLiteral("已保存"));
    QCOMPARE(pickerShown, complaints ? 1 : 0);
    // For service requests the picker never opens and the starting value -1 is simply kept. For
    // complaints this checks that the picker offers no status in advance.
    QCOMPARE(preselected, -1); // nothing preselected
    QCOMPARE(Fixture::value(QStringLiteral("SELECT STATUS FROM ") + kind.RecordTable).toString(),
             complaints ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    list->close();
}

// A layout row whose column name is no stored column (restored or edited
// data) is shown but neither offered as a sort nor as a find field, in the
// manager, the member's list and the statistics: its name never reaches a
// statement.
void TestRequestManager::layoutNamesOutsideTheTables_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("manager") << "manager";
    QTest::newRow("member list") << "member";
    QTest::newRow("statistics") << "stats";
}

void TestRequestManager::layoutNamesOutsideTheTables()
{
    QFETCH(QString, window);
    // Placed after an alias in ORDER BY, this name would still read as valid SQL, so no database
    // error would give it away. The test therefore checks the offered columns directly.
    const QString odd = QStringLiteral("DEMAND_ID DESC, (SELECT 1)");
    QList<servicefixture::Row> rows = Fixture::seedRows(visits::demandKind());
    rows.append({99, odd, QStringLiteral("外来"), QStringLiteral("T")});
    Fixture::setLayout(visits::demandKind(), rows);
    // Every row, including the odd one, is marked sortable, so only its name can keep it out of
    // the sort columns.
    Fixture::exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_ORDER_TYPE = '是'");
    request(visits::demandKind(), QStringLiteral("R1"), QStringLiteral("M1"));
    answer(true, 0);
    auto findKindOf = [&](const qz::TFieldsDataArray &fields, const QString &name) {
        for (const qz::TFieldsData &d : fields)
            if (d.FieldName == name)
                return d.FindKind;
        return QStringLiteral("<none>");
    };
    if (window == "manager") {
        auto form = std::make_unique<TClientDemandForm>();
        form->show();
        QVERIFY(!form->SortColumns.contains(odd));
        QVERIFY(form->SortColumns.contains(QStringLiteral("DEMAND_ID")));
        QCOMPARE(findKindOf(*form->ColumnSettings, odd), QString());
        QCOMPARE(findKindOf(*form->ColumnSettings, QStringLiteral("DEMAND_ID")), QStringLiteral("T"));
        QCOMPARE(form->Query->recordCount(), 1);
        form->close();
    } else if (window == "member") {
        TSelectClientDemandForm list;
        list.ClientRecordID = QStringLiteral("M1");
        list.show();
        QVERIFY(!list.SortColumns.contains(odd));
        QVERIFY(list.SortColumns.contains(QStringLiteral("DEMAND_ID")));
        QCOMPARE(findKindOf(*list.FieldsData, odd), QString());
        QCOMPARE(list.Query->recordCount(), 1);
        list.close();
    } else {
        auto form = std::make_unique<TClientDemandQueryForm>();
        form->show();
        QCOMPARE(findKindOf(*form->ColumnSettings, odd), QString());
        QCOMPARE(findKindOf(*form->ColumnSettings, QStringLiteral("DEMAND_ID")), QStringLiteral("T"));
        QCOMPARE(form->Query->recordCount(), 1);
        form->close();
    }
}

// Supplies main() and runs the private slots as tests. The moc output is included after it because
// the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestRequestManager)
#include "tst_requestmanager.moc"
