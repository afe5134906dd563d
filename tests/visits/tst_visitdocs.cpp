// Documents of a service request: the list and dialog of the attachment
// family on the request's document table, opened from a list of requests.
// Captions and messages follow the module title, the header names request
// number and member, new rows belong to the request and are numbered within
// it, openers refuse an empty list and hand on their rights, and deleting a
// request clears its document rows.

#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "support/ProgramFixture.h"
#include "visits/TSelectClientDemandFileForm.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

using support::exec;

namespace {

// The fixed time becomes part of stored names: newRowsBelongToTheRequest expects the file id
// C260304120000, which is C followed by 26-03-04 12:00:00 as twelve digits.
const QDateTime kNoon(QDate(2026, 3, 4), QTime(12, 0, 0));

} // namespace

// QtTest calls init() before a test function and cleanup() after it, once per data row, so a test
// starts from one member with two requests. Dialogs opened by the program reach m_presenter, whose
// dialogHandler plays the user and returns the dialog result.
class TestVisitDocs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionsFollowTheTitle();
    void newRowsBelongToTheRequest();
    void openerRefusesAnEmptyList();
    void openerHandsOnRights_data();
    void openerHandsOnRights();
    void deletingARequestClearsItsDocuments();

private:
    // Must agree with qz::DataRootPath, which init() points at the same root; the tests look here
    // for the program's stored copies.
    QString dataFile() const { return m_fixture.root->path() + QStringLiteral("/DataFile"); }
    // Source files go to "in", apart from the document folder, so a file found under DataFile was
    // put there by the program. The local QFile closes on return, so the content is on disk before
    // a dialog reads it.
    QString makeFile(const QString &name, const QByteArray &content)
    {
        QDir().mkpath(m_fixture.root->path() + QStringLiteral("/in"));
        const QString path = m_fixture.root->path() + QStringLiteral("/in/") + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // Returns void because QVERIFY leaves the function with a bare return when it fails.
    void touch(const QString &id)
    {
        QDir().mkpath(dataFile());
        QFile f(dataFile() + QLatin1Char('/') + id);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Reads the table with a plain SQL query instead of through a form, so the tests compare what
    // was really stored. A row is owner, file id, title and number as text, and a NULL title comes
    // out as an empty string.
    QList<QStringList> documents()
    {
        QList<QStringList> out;
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.exec(QStringLiteral("SELECT DEMAND_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER "
                              "FROM QZ_DEMAND_MASTER_FILE_TABLE ORDER BY DEMAND_RECORD_ID, FILE_ORDER"));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString()};
        return out;
    }
    // The list of requests an opener works on.
    std::unique_ptr<platform::Query> requests(const QString &where = {})
    {
        // The where text is put behind the join condition, so it has to begin with AND. Sorting by
        // DEMAND_ID puts H-01 (S1) before H-02 (S2), which openerHandsOnRights relies on.
        auto q = std::make_unique<platform::Query>();
        q->setSql(QStringLiteral("SELECT B.CLIENT_ID, B.CLIENT_NAME, A.* FROM QZ_CLIENT_DEMAND_TABLE A, QZ_CLIENT_TABLE B "
                                 "WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID ") +
                  where + QStringLiteral(" ORDER BY A.DEMAND_ID"));
        q->open();
        return q;
    }

    support::ProgramFixture m_fixture;
    // Refers to a member of m_fixture, so it has to stay declared after it: members are
    // initialised in order of declaration.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

// The inserts need the open database. The captions are globals that captionsFollowTheTitle
// changes, so they are set again here for the next test.
void TestVisitDocs::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    qz::DataRootPath = m_fixture.root->path();
    qz::CurrentUserName = QStringLiteral("操作员");
    qz::DemandProgramName = QStringLiteral("会员回访");
    qz::ClientIdCaption = QStringLiteral("会员编号");
    qz::ClientNameCaption = QStringLiteral("会员名称");
    // With no number caption a header starts with ":"; tests that want "回访编号:" set it themselves.
    visits::DemandIdCaption.clear();
    m_presenter.clear();
    TQZQuery::SetClock([] { return kNoon; });
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) "
         "VALUES ('M1', 'G001', '0001', '张三')");
    // Both requests belong to M1, so a header or owner that names the wrong request shows up in
    // S1/S2 or H-01/H-02 and not in the member.
    exec("INSERT INTO QZ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID, DEMAND_ID, STATUS) "
         "VALUES ('S1', 'M1', 'H-01', '未审核'), ('S2', 'M1', 'H-02', '未审核')");
}

void TestVisitDocs::cleanup()
{
    TQZQuery::SetClock(nullptr);
    m_fixture.closeDatabase();
}

void TestVisitDocs::captionsFollowTheTitle()
{
    // Before a member's request list has set the number caption, the header starts with ":".
    {
        TSelectClientDemandFileForm list;
        list.DemandRecordID = QStringLiteral("S1");
        list.DemandID = QStringLiteral("H-01");
        list.ClientID = QStringLiteral("0001");
        list.ClientName = QStringLiteral("张三");
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("会员回访电子文档保存浏览窗口"));
        QCOMPARE(list.HeaderText(), QStringLiteral(":H-01  会员编号:0001  会员名称:张三"));
        QCOMPARE(list.size(), QSize(790, 450));
    }
    // The globals change before the second list is created, so its title, header and message must
    // all come from the new values and not from fixed text.
    qz::DemandProgramName = QStringLiteral("客户服务");
    visits::DemandIdCaption = QStringLiteral("回访编号");
    TSelectClientDemandFileForm list;
    list.DemandRecordID = QStringLiteral("S1");
    list.DemandID = QStringLiteral("H-01");
    list.ClientID = QStringLiteral("0001");
    list.ClientName = QStringLiteral("张三");
    list.show();
    QCOMPARE(list.windowTitle(), QStringLiteral("客户服务电子文档保存浏览窗口"));
    QCOMPARE(list.HeaderText(), QStringLiteral("回访编号:H-01  会员编号:0001  会员名称:张三"));
    // S1 has no document rows, so F6 has nothing to edit and answers with a message that also
    // carries the module title.
    QTest::keyClick(&list, Qt::Key_F6);
    QCOMPARE(m_presenter.texts(), QStringList{"没有客户服务电子文档资料"});

    TEditClientDemandFileForm dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("客户服务电子文档保存窗口"));
}

void TestVisitDocs::newRowsBelongToTheRequest()
{
    // The other request's documents do not raise this request's numbers.
    exec("INSERT INTO QZ_DEMAND_MASTER_FILE_TABLE (DEMAND_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES ('S2', 'C1', 'other.doc', 7)");
    visits::DemandIdCaption = QStringLiteral("回访编号");
    TSelectClientDemandFileForm list;
    list.DemandRecordID = QStringLiteral("S1");
    list.DemandID = QStringLiteral("H-01");
    list.ClientID = QStringLiteral("0001");
    list.ClientName = QStringLiteral("张三");
    list.show();
    // The row of S2 exists already, so a count of 0 shows that the list is limited to its own
    // request.
    QCOMPARE(list.Query->recordCount(), 0);

    QString header, owner;
    m_presenter.fileAnswers << makeFile("回访记录.doc", "content");
    // The handler runs while the F5 key click below is still being processed. Header and owner are
    // copied out there and compared once the dialog is done.
    m_presenter.dialogHandler = [&header, &owner](QDialog *d) {
        auto *dialog = qobject_cast<TEditClientDemandFileForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        header = dialog->QZ3DLabel1->Caption();
        owner = dialog->DemandRecordID;
        // The button asks for a file and gets the path queued in fileAnswers; F8 then saves the
        // row.
        dialog->QZDBComboEdit1->button()->click();
        QTest::keyClick(dialog, Qt::Key_F8);
        dialog->hide();
        return int(QDialog::Accepted);
    };
    QTest::keyClick(&list, Qt::Key_F5);
    // The handler holds references to local variables, so it must not outlive this function.
    m_presenter.dialogHandler = nullptr;

    QCOMPARE(header, QStringLiteral("回访编号:H-01  会员编号:0001  会员名称:张三"));
    QCOMPARE(owner, QStringLiteral("S1"));
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    const auto stored = documents();
    QCOMPARE(stored.size(), 2);
    // S1 sorts before S2, so the new row comes first. Its number is 1 and not 8, although S2
    // already has a 7, and its title is the file name without the path.
    QCOMPARE(stored[0], (QStringList{"S1", "C260304120000", "回访记录.doc", "1"}));
    QFile copy(dataFile() + "/C260304120000");
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("content"));
}

void TestVisitDocs::openerRefusesAnEmptyList()
{
    // No request has this number, so the query is open but empty. Both rights are granted below,
    // which leaves the empty list as the reason for the refusal.
    auto none = requests(QStringLiteral("AND A.DEMAND_ID = 'none'"));
    QPushButton button;
    bool shown = false;
    m_presenter.dialogHandler = [&shown](QDialog *) {
        shown = true;
        return int(QDialog::Rejected);
    };
    TUserRights rights;
    rights.Add = rights.Edit = true;
    visits::OpenRequestDocuments(new TSelectClientDemandFileForm, none.get(), &button, rights, false);
    QVERIFY(!shown);
    QCOMPARE(m_presenter.texts(), QStringList{"没有会员回访记录,不能有会员回访电子文档"});
    QVERIFY(button.isEnabled());
    m_presenter.dialogHandler = nullptr;
}

void TestVisitDocs::openerHandsOnRights_data()
{
    QTest::addColumn<bool>("memberList");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("listMayAdd");
    QTest::addColumn<int>("height");
    // The manager goes by the add right and the member list by the edit right. Rows two and four
    // grant just the other right, so mixing them up fails: Add without Edit from the member list
    // must leave the add button disabled.
    QTest::newRow("manager, add right") << false << true << false << true << 450;
    QTest::newRow("manager, no add right") << false << false << true << false << 450;
    QTest::newRow("member list, edit right") << true << false << true << true << 360;
    QTest::newRow("member list, add right only") << true << true << false << false << 360;
}

void TestVisitDocs::openerHandsOnRights()
{
    QFETCH(bool, memberList);
    QFETCH(bool, add);
    QFETCH(bool, edit);
    QFETCH(bool, listMayAdd);
    QFETCH(int, height);
    auto records = requests();
    // Moving off the first record shows that the opener takes the current request, S2, and not
    // simply the first one.
    records->next(); // the second request
    QPushButton button;
    // Starts as true, so the check below also fails if the handler never ran with the list.
    bool buttonWhileShown = true;
    QString owner, number, header;
    bool addEnabled = false;
    int shownHeight = 0;
    m_presenter.dialogHandler = [&](QDialog *d) {
        auto *list = qobject_cast<TSelectClientDemandFileForm *>(d);
        if (!list)
            return int(QDialog::Rejected);
        list->show();
        // The opener's button is disabled while the list is open and enabled again afterwards, so
        // this state can only be read inside the handler.
        buttonWhileShown = button.isEnabled();
        owner = list->DemandRecordID;
        number = list->DemandID;
        header = list->HeaderText();
        addEnabled = list->button_add->isEnabled();
        shownHeight = list->height();
        list->hide();
        return int(QDialog::Accepted);
    };
    TUserRights rights;
    rights.Add = add;
    rights.Edit = edit;
    visits::OpenRequestDocuments(new TSelectClientDemandFileForm, records.get(), &button, rights, memberList);
    m_presenter.dialogHandler = nullptr;
    QVERIFY(!buttonWhileShown);
    QVERIFY(button.isEnabled());
    QCOMPARE(owner, QStringLiteral("S2"));
    QCOMPARE(number, QStringLiteral("H-02"));
    QCOMPARE(header, QStringLiteral(":H-02  会员编号:0001  会员名称:张三"));
    QCOMPARE(addEnabled, listMayAdd);
    QCOMPARE(shownHeight, height);
}

void TestVisitDocs::deletingARequestClearsItsDocuments()
{
    // C9 belongs to a request deleted earlier; C1 and C2 to S1, C3 to S2.
    exec("INSERT INTO QZ_DEMAND_MASTER_FILE_TABLE (DEMAND_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES ('S1', 'C1', 'a.doc', 1), ('S1', 'C2', 'b.doc', 2), ('S2', 'C3', 'c.doc', 1), "
         "('GONE', 'C9', 'old.doc', 1), ('GONE', 'C8', NULL, 2)");
    // One file per document row, so the folder listing at the end shows exactly which files were
    // removed.
    for (const char *id : {"C1", "C2", "C3", "C8", "C9"})
        touch(QString::fromLatin1(id));

    QVERIFY(visits::DeleteRequestDocuments(visits::demandDocumentKind(), QStringLiteral("S1")));
    QStringList left;
    for (const auto &row : documents())
        left << row[1];
    // Rows come back by owner, then number: GONE 1 (C9), GONE 2 (C8), S2 1 (C3). The orphan rows
    // stay in the table even though the file of C9 is removed.
    QCOMPARE(left, (QStringList{"C9", "C8", "C3"}));
    // The orphan's file goes (a row without a title keeps its file); the deleted rows' files stay.
    QCOMPARE(QDir(dataFile()).entryList(QDir::Files, QDir::Name), (QStringList{"C1", "C2", "C3", "C8"}));
}

// QTEST_MAIN sets up the QApplication that the widgets need. The moc include has to follow because
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestVisitDocs)
#include "tst_visitdocs.moc"
