// The stored rules of members: the uniqueness checks on save, the member
// number filled in on insert, the phone search copy, moving a member to
// another region, and the delete rules with what goes along and what stays.

#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "members/ClientTables.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>
#include <QtTest>

using support::exec;

// The tests put rows in with plain SQL, drive a TQZQuery set up by members() through append, edit,
// post or delete, and read the outcome back with value(), which asks the database and not the
// query under test. Messages and questions land in the recording presenter, so a refusal shows in
// three places: runs() gives false, the presenter holds the text, and the table is unchanged.
// init() and cleanup() give each test a newly opened database and a new owner window.
class TestClientTables : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void duplicateNumberRefused();
    void unchangedMemberSavedWithoutCheck();
    void duplicateNameAsks_data();
    void duplicateNameAsks();
    void autoNumberStartsTheYear();
    void phoneCopyHasBlanksAround();
    void moveKeepsRecordId();
    void deleteRefused_data();
    void deleteRefused();
    void deleteTakesRemindersAndAttachmentRows();
    void failedDeleteLeavesEverything();

private:
    QString value(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.prepare(sql);
        // Values are bound by position, so the list must follow the order of the question marks.
        for (const auto &p : params)
            q.addBindValue(p);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // Goes round the query on purpose: no uniqueness check, number or stamp is applied, which is
    // how two members can share a name. The tests call it before members(), so that OpenData()
    // finds the row.
    void addMember(const QString &recordId, const QString &number, const QString &name, const QString &region = "R1")
    {
        exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES (?, ?, ?, ?)",
             {region, recordId, number, name});
    }
    // A member query as the member windows set it up.
    TQZQuery *members(bool autoNumbering = false)
    {
        // The window is the parent, so no test deletes its query; cleanup() ends it together with
        // the window.
        auto *q = new TQZQuery(m_window.get());
        q->setConnectionName(shell::kDatabaseName);
        q->SetTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        q->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_ID"));
        auto *update = new platform::UpdateSql(q);
        members::SetupClientUpdateSql(update);
        // With this set-up PostData() alone brings a row into the table: the tests read it back by
        // SQL straight after the post, with no separate apply step.
        q->setCachedUpdates(true);
        q->setUpdateObject(update);
        q->SetCheckData(members::NewClientChecks());
        // Only autoNumberStartsTheYear() switches the numbering on; the other tests that append
        // type the number themselves.
        q->SetInsertData(members::NewClientInserts(QString(), autoNumbering));
        q->SetEditData(members::NewEditStamps());
        // Cuts year and month out of the date: "2026-05-06" gives "2026" and "05", so "202605". It
        // relies on the yyyy-mm-dd form and on init() having set ServerDate.
        q->MonthText = qz::ServerDate.left(4) + qz::ServerDate.mid(5, 2);
        // Runs before each post, so the phone copy is made from the value about to be saved.
        q->events().beforePost = [](platform::DataSet &ds) { members::StampClientPhoneNew(ds); };
        members::InstallClientDeleteRules(q);
        q->OpenData();
        return q;
    }
    // Runs a command that may end silently.
    template <typename F> bool runs(F f)
    {
        // Abort is how a refused post or delete ends once its message has been shown. Nothing else
        // is caught here, so a database error isn't taken for a refusal and still breaks the test.
        try {
            f();
            return true;
        } catch (const platform::Abort &) {
            return false;
        }
    }
    // Must stay the first member: m_presenter below is bound to a part of it, and members are
    // built in the order of declaration.
    support::ProgramFixture m_fixture;
    std::unique_ptr<QWidget> m_window;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestClientTables::init()
{
    m_fixture.resetState();
    // These globals outlive a single test, so they are set again each time. The user name turns up
    // in CREATE_NAME and EDIT_NAME, and the year of the date in the automatic numbers.
    qz::CurrentUserName = QStringLiteral("张三");
    qz::ServerDate = QStringLiteral("2026-05-06");
    // The two names come back inside the refusal messages of deleteRefused(), as in
    // "有该会员的会员回访资料,不能删除该会员资料".
    qz::DemandProgramName = QStringLiteral("会员回访");
    qz::TruckProgramName = QStringLiteral("会员投诉");
    m_fixture.openDatabase();
    m_presenter.clear();
    m_window = std::make_unique<QWidget>();
}

void TestClientTables::cleanup()
{
    // The window goes first and takes its queries along, so none is left on the connection when
    // the database closes.
    m_window.reset();
    m_fixture.closeDatabase();
}

void TestClientTables::duplicateNumberRefused()
{
    addMember("M1", "0001", "王一");
    TQZQuery *q = members();
    q->AppendData();
    q->setFieldValue("CLIENT_REGION_ID", "R1");
    q->setFieldValue("CLIENT_ID", "0001");
    q->setFieldValue("CLIENT_NAME", "李二");
    QVERIFY(!runs([&] { q->PostData(); }));
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("会员编号重复")});
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE"), QStringLiteral("1"));
    // A refused post keeps the row open for editing, so the number can be corrected and posted
    // again.
    QVERIFY(q->isEditing());
}

void TestClientTables::unchangedMemberSavedWithoutCheck()
{
    addMember("M1", "0001", "王一");
    // The shared name is the point: checking it on each save would ask about M1 although only its
    // phone is changed.
    addMember("M2", "0002", "王一");
    TQZQuery *q = members();
    // The query sorts by CLIENT_ID, so the first row is 0001, which is M1.
    q->first();
    q->EditData();
    q->setFieldValue("CLIENT_PHONE", "123");
    QVERIFY(runs([&] { q->PostData(); }));
    // Neither the number nor the (shared) name changed: no warning, no question.
    QVERIFY(m_presenter.messages.isEmpty());
    // The stamp proves that the save reached the table and wasn't silently skipped.
    QCOMPARE(value("SELECT EDIT_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'"), QStringLiteral("张三"));
}

void TestClientTables::duplicateNameAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes saves") << true;
    QTest::newRow("no refuses") << false;
}

void TestClientTables::duplicateNameAsks()
{
    QFETCH(bool, yes);
    addMember("M1", "0001", "王一");
    TQZQuery *q = members();
    // Queued before the post, because the question is asked and answered while PostData() runs.
    m_presenter.answers = {yes ? QMessageBox::Yes : QMessageBox::No};
    q->AppendData();
    q->setFieldValue("CLIENT_REGION_ID", "R1");
    // A number of its own, so that only the name can be objected to and exactly one text is
    // expected.
    q->setFieldValue("CLIENT_ID", "0002");
    q->setFieldValue("CLIENT_NAME", "王一");
    QCOMPARE(runs([&] { q->PostData(); }), yes);
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("会员名称重复,是否保存 ?")});
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE"), yes ? QStringLiteral("2") : QStringLiteral("1"));
}

void TestClientTables::autoNumberStartsTheYear()
{
    // The highest number stored belongs to 2025. The serial must not run on from it to 8 but start
    // again at 1 under the year of ServerDate.
    addMember("M1", "2025000007", "旧年");
    TQZQuery *q = members(true);
    q->AppendData();
    // Filled in when the row is appended: the year, then the first serial.
    QCOMPARE(q->fieldValue("CLIENT_ID").toString(), QStringLiteral("2026000001"));
    QCOMPARE(q->fieldValue("CLIENT_RECORD_ID").toString().size(), 12);
    QCOMPARE(q->fieldValue("CREATE_NAME").toString(), QStringLiteral("张三"));
    q->setFieldValue("CLIENT_REGION_ID", "R1");
    q->setFieldValue("CLIENT_NAME", "新人");
    QVERIFY(runs([&] { q->PostData(); }));
    // Counts on from the row just posted: 2026000001 is in the table, so the next is 2026000002.
    q->AppendData();
    QCOMPARE(q->fieldValue("CLIENT_ID").toString(), QStringLiteral("2026000002"));
    // The second row was only needed for its number and is dropped before the window goes.
    q->CancelData();
}

void TestClientTables::phoneCopyHasBlanksAround()
{
    TQZQuery *q = members();
    q->AppendData();
    q->setFieldValue("CLIENT_REGION_ID", "R1");
    q->setFieldValue("CLIENT_ID", "0009");
    q->setFieldValue("CLIENT_NAME", "电话");
    q->setFieldValue("CLIENT_PHONE", "5551234 13900001111");
    QVERIFY(runs([&] { q->PostData(); }));
    // A blank at each end makes the first and last number look like those in the middle: " 5551234
    // " is found in the copy, while the partial " 555123 " is not.
    QCOMPARE(value("SELECT CLIENT_PHONE_NEW FROM QZ_CLIENT_TABLE WHERE CLIENT_ID = '0009'"),
             QStringLiteral(" 5551234 13900001111 "));
}

void TestClientTables::moveKeepsRecordId()
{
    addMember("M1", "0001", "王一", "R1");
    TQZQuery *q = members();
    // Set before the edit begins, so it holds for the whole change up to the post.
    q->ProgramChange = true;
    q->EditData();
    q->setFieldValue("CLIENT_REGION_ID", "R2");
    QVERIFY(runs([&] { q->PostData(); }));
    // Asking by M1 shows that the row was updated under its old record id, and the count below
    // that no second row was added for R2.
    QCOMPARE(value("SELECT CLIENT_REGION_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'"), QStringLiteral("R2"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE"), QStringLiteral("1"));
}

void TestClientTables::deleteRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("message");
    // QTest stores a plain literal as a QString read as UTF-8, so it fits the QString columns.
    // Each row plants one record that alone must block the delete.
    QTest::newRow("sale") << "QZ_CLIENT_BUY_TABLE" << "INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID) VALUES ('S1', 'M1')"
                          << "有该会员购买的产品记录，该会员不能删除";
    QTest::newRow("gift") << "QZ_CLIENT_GIFT_TABLE" << "INSERT INTO QZ_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID) VALUES ('G1', 'M1')"
                          << "有该会员礼品赠送记录，该会员不能删除";
    // The messages of this row and the next contain the program names set in init(); the two above
    // are fixed texts.
    QTest::newRow("visit") << "QZ_CLIENT_DEMAND_TABLE"
                           << "INSERT INTO QZ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID) VALUES ('D1', 'M1')"
                           << "有该会员的会员回访资料,不能删除该会员资料";
    QTest::newRow("complaint") << "QZ_CLIENT_TRUCK_TABLE"
                               << "INSERT INTO QZ_CLIENT_TRUCK_TABLE (TRUCK_RECORD_ID, CLIENT_RECORD_ID) VALUES ('T1', 'M1')"
                               << "有该会员的会员投诉资料,不能删除该会员资料";
}

void TestClientTables::deleteRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, insert);
    QFETCH(QString, message);
    addMember("M1", "0001", "王一");
    exec(insert);
    // Whatever else hangs on the member, it stays with it.
    exec("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID) VALUES ('A1', 'M1')");
    TQZQuery *q = members();
    QVERIFY(!runs([&] { members::DeleteClientRecord(q); }));
    // The order matters: the confirmation comes first, and the blocking record is reported only
    // after it.
    QCOMPARE(m_presenter.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), message}));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_AWAKE_TABLE"), QStringLiteral("1"));
    // The open query must still hold the member too, not just the table.
    QCOMPARE(q->recordCount(), 1);
}

void TestClientTables::deleteTakesRemindersAndAttachmentRows()
{
    addMember("M1", "0001", "王一");
    // M2 and its reminder A2 are the control: a delete not limited to M1 would take A2 along, and
    // the count of one further down would fail.
    addMember("M2", "0002", "李二");
    exec("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID) VALUES ('A1', 'M1')");
    exec("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID) VALUES ('A2', 'M2')");
    exec("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) VALUES ('M1', 'A1', 'a.doc')");
    exec("INSERT INTO QZ_CLIENT_MASTER_PICTURE_TABLE (CLIENT_RECORD_ID, PICTURE_RECORD_ID, PICTURE_TITLE_NAME) VALUES ('M1', 'B1', 'b.jpg')");
    // The rows of a member deleted earlier by other means: its file goes in the sweep.
    exec("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) VALUES ('GONE', 'A9', 'old.doc')");
    const QDir folder(shell::documentFolder());
    // A stored file bears the bare record id as its name: "a.doc" lies in the folder as A1. Each
    // QFile closes at the end of its turn, before anything tries to delete it.
    for (const char *name : {"A1", "B1", "A9"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    TQZQuery *q = members();
    // DeleteClientRecord() works on the current row, so the query has to stand on M1.
    QVERIFY(q->locate("CLIENT_RECORD_ID", "M1"));
    QVERIFY(runs([&] { members::DeleteClientRecord(q); }));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'M1'"), QStringLiteral("0"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_AWAKE_TABLE"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_MASTER_FILE_TABLE WHERE CLIENT_RECORD_ID = 'M1'"), QStringLiteral("0"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_MASTER_PICTURE_TABLE"), QStringLiteral("0"));
    // This member's own files stay in the document folder; the earlier one's go in the sweep.
    QVERIFY(QFile::exists(folder.filePath("A1")));
    QVERIFY(QFile::exists(folder.filePath("B1")));
    QVERIFY(!QFile::exists(folder.filePath("A9")));
    // At the next delete the sweep finds no row of this member left: its files still stay.
    addMember("M3", "0003", "赵三");
    // A new query, since the first one was opened before M3 existed.
    TQZQuery *again = members();
    QVERIFY(again->locate("CLIENT_RECORD_ID", "M3"));
    QVERIFY(runs([&] { members::DeleteClientRecord(again); }));
    QVERIFY(QFile::exists(folder.filePath("A1")));
    QVERIFY(QFile::exists(folder.filePath("B1")));
}

void TestClientTables::failedDeleteLeavesEverything()
{
    addMember("M1", "0001", "王一");
    exec("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID) VALUES ('A1', 'M1')");
    exec("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) VALUES ('M1', 'A1', 'a.doc')");
    const QString stored = QDir(shell::documentFolder()).filePath("A1");
    {
        // The block closes the file before the delete runs. Windows refuses to remove an open
        // file, and the last check would then pass for the wrong reason.
        QFile f(stored);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TQZQuery *q = members();
    // The engine refuses to delete the member row itself.
    exec("CREATE TRIGGER keep_member BEFORE DELETE ON QZ_CLIENT_TABLE BEGIN SELECT RAISE(ABORT, 'kept'); END");
    bool failed = false;
    // Either ending counts as a failure here; what matters is the state left behind, so runs()
    // with its single catch isn't used.
    try {
        members::DeleteClientRecord(q);
    } catch (const platform::Abort &) {
        failed = true;
    } catch (const platform::Error &) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_TABLE"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_AWAKE_TABLE"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_CLIENT_MASTER_FILE_TABLE"), QStringLiteral("1"));
    QVERIFY(QFile::exists(stored));
}

// The moc include has to follow, because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestClientTables)
#include "tst_clienttables.moc"
