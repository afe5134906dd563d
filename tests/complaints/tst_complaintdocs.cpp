// Documents of a complaint: the same windows as the service-request
// documents, on the complaint tables, with the complaint title, the "D"
// record ids, the complaint number caption in the header, and the document
// step of a complaint's delete. In the dialogs of both kinds the file-name
// button exports or opens the document outside editing.

#include "complaints/TSelectClientTruckFileForm.h"
#include "complaints/TruckRecord.h"
#include "core/ChoiceDialogs.h"
#include "core/Globals.h"
#include "core/RadioGroup.h"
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

using support::exec;

// Runs the document list and the document dialog against a database and a DataFile folder under
// the fixture's root, then compares table rows and stored files. Before each case init sets the
// captions, a fixed clock and the complaints T1 and T2 of one member. The windows are driven by
// key presses from inside the presenter's handler, because the call that opens them returns after
// they have ended. File prompts take their answers from a list that is filled beforehand.
class TestComplaintDocs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void documentOfAComplaint();
    void emptyListsAreRefused();
    void deletingAComplaintClearsItsDocuments();
    void fileButtonWorksWhileBrowsing_data();
    void fileButtonWorksWhileBrowsing();

private:
    QString dataFile() const { return m_fixture.root->path() + QStringLiteral("/DataFile"); }
    // Gives one text per document row, owner/file/order, sorted by owner and file so that lists
    // compare directly. In SQL a null part makes the joined text null, and such a row would read
    // as an empty string.
    QStringList documentIds()
    {
        QStringList out;
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.exec(QStringLiteral("SELECT TRUCK_RECORD_ID || '/' || FILE_RECORD_ID || '/' || FILE_ORDER "
                              "FROM QZ_TRUCK_MASTER_FILE_TABLE ORDER BY TRUCK_RECORD_ID, FILE_RECORD_ID"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    support::ProgramFixture m_fixture;
    // Bound to a member of m_fixture, so it has to stay declared after it.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestComplaintDocs::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    qz::DataRootPath = m_fixture.root->path();
    qz::CurrentUserName = QStringLiteral("操作员");
    // The window titles and the header line are put together from these globals: TS-1 of member
    // 0001 gives "投诉编号:TS-1  会员编号:0001  会员名称:李四".
    qz::TruckProgramName = QStringLiteral("会员投诉");
    qz::DemandProgramName = QStringLiteral("会员回访");
    qz::ClientIdCaption = QStringLiteral("会员编号");
    qz::ClientNameCaption = QStringLiteral("会员名称");
    complaints::TruckIdCaption = QStringLiteral("投诉编号");
    visits::DemandIdCaption = QStringLiteral("回访编号");
    m_presenter.clear();
    // New document ids are made from this time: 2026-05-06 08:09:10 gives D260506080910.
    TQZQuery::SetClock([] { return QDateTime(QDate(2026, 5, 6), QTime(8, 9, 10)); });
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) "
         "VALUES ('M1', 'G001', '0001', '李四')");
    exec("INSERT INTO QZ_CLIENT_TRUCK_TABLE (TRUCK_RECORD_ID, CLIENT_RECORD_ID, TRUCK_ID, STATUS) "
         "VALUES ('T1', 'M1', 'TS-1', '未审核'), ('T2', 'M1', 'TS-2', '未审核')");
}

void TestComplaintDocs::cleanup()
{
    // The clock is set on the class and not on one query, so it would otherwise stay fixed for
    // later cases.
    TQZQuery::SetClock(nullptr);
    m_fixture.closeDatabase();
}

void TestComplaintDocs::documentOfAComplaint()
{
    // The existing order number 4 makes the next document of T1 number 5, which a plain count of
    // rows would not give.
    exec("INSERT INTO QZ_TRUCK_MASTER_FILE_TABLE (TRUCK_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES ('T1', 'D1', 'a.doc', 4)");
    platform::Query records;
    // Sorting by TRUCK_ID makes TS-1 the current record after opening; the documents and the
    // header belong to that record. The join supplies the member's number and name for the header.
    records.setSql(QStringLiteral("SELECT B.CLIENT_ID, B.CLIENT_NAME, A.* FROM QZ_CLIENT_TRUCK_TABLE A, QZ_CLIENT_TABLE B "
                                  "WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID ORDER BY A.TRUCK_ID"));
    records.open();

    QDir().mkpath(m_fixture.root->path() + "/in");
    const QString source = m_fixture.root->path() + "/in/投诉单.pdf";
    {
        // The block closes the file, so its bytes are on disk before the dialog copies it.
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pdf");
    }
    QString listTitle, listHeader, dialogTitle, dialogHeader;
    m_presenter.fileAnswers << source;
    // One handler serves both windows and is entered twice: F5 in the list opens the document
    // dialog while the list's own branch is still running.
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (auto *dialog = qobject_cast<TEditClientTruckFileForm *>(d)) {
            dialog->show();
            dialogTitle = dialog->windowTitle();
            dialogHeader = dialog->QZ3DLabel1->Caption();
            // The button asks for a file and receives the queued source path; F8 then saves the
            // new document.
            dialog->QZDBComboEdit1->button()->click();
            QTest::keyClick(dialog, Qt::Key_F8);
            dialog->hide();
            return int(QDialog::Accepted);
        }
        auto *list = qobject_cast<TSelectClientTruckFileForm *>(d);
        if (!list)
            return int(QDialog::Rejected);
        list->show();
        listTitle = list->windowTitle();
        listHeader = list->HeaderText();
        QTest::keyClick(list, Qt::Key_F5);
        list->hide();
        return int(QDialog::Accepted);
    };
    TUserRights rights;
    rights.Add = true;
    visits::OpenRequestDocuments(new TSelectClientTruckFileForm, &records, nullptr, rights, false);
    // The handler refers to locals of this function, so it is removed before they go out of scope.
    m_presenter.dialogHandler = nullptr;

    QCOMPARE(listTitle, QStringLiteral("会员投诉电子文档保存浏览窗口"));
    QCOMPARE(dialogTitle, QStringLiteral("会员投诉电子文档保存窗口"));
    const QString header = QStringLiteral("投诉编号:TS-1  会员编号:0001  会员名称:李四");
    QCOMPARE(listHeader, header);
    QCOMPARE(dialogHeader, header);
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QCOMPARE(documentIds(), (QStringList{"T1/D1/4", "T1/D260506080910/5"}));
    // The copy is stored under the record id alone, without the extension of the source file.
    QVERIFY(QFile::exists(dataFile() + "/D260506080910"));
}

// Covers two refusals: opening documents when the complaint query has no record, and pressing F6
// in the list of T2, which has a complaint but no documents.
void TestComplaintDocs::emptyListsAreRefused()
{
    platform::Query none;
    none.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TRUCK_TABLE WHERE TRUCK_ID = 'none'"));
    none.open();
    visits::OpenRequestDocuments(new TSelectClientTruckFileForm, &none, nullptr, TUserRights{}, true);
    QCOMPARE(m_presenter.texts(), QStringList{"没有会员投诉记录,不能有会员投诉电子文档"});

    // Drops the first refusal so that the next comparison sees the list's message alone.
    m_presenter.clear();
    TSelectClientTruckFileForm list;
    list.TruckRecordID = QStringLiteral("T2");
    list.show();
    QTest::keyClick(&list, Qt::Key_F6);
    QCOMPARE(m_presenter.texts(), QStringList{"没有会员投诉电子文档资料"});
}

// Three owners share the complaint document table: T1, which is deleted, T2, which stays, and OLD,
// which has no complaint record. C1 is a service request's document filed under the same owner id
// T1.
void TestComplaintDocs::deletingAComplaintClearsItsDocuments()
{
    exec("INSERT INTO QZ_TRUCK_MASTER_FILE_TABLE (TRUCK_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES ('T1', 'D1', 'a.doc', 1), ('T2', 'D2', 'b.doc', 1), ('OLD', 'D3', 'c.doc', 1)");
    // A service request's document of the same owner id is not touched.
    exec("INSERT INTO QZ_DEMAND_MASTER_FILE_TABLE (DEMAND_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES ('T1', 'C1', 'v.doc', 1)");
    QDir().mkpath(dataFile());
    // Empty files are enough, since the names alone are compared afterwards.
    for (const char *id : {"D1", "D2", "D3", "C1"}) {
        QFile f(dataFile() + "/" + id);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Calls the document step alone; the complaint T1 itself is still in its table.
    QVERIFY(visits::DeleteRequestDocuments(complaints::truckDocumentKind(), QStringLiteral("T1")));
    QCOMPARE(documentIds(), (QStringList{"OLD/D3/1", "T2/D2/1"}));
    // Rows and files do not go in step here. The row of D1 is removed but its file stays, while D3
    // loses its file and keeps its row.
    QCOMPARE(QDir(dataFile()).entryList(QDir::Files, QDir::Name), (QStringList{"C1", "D1", "D2"}));
    QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
    q.exec(QStringLiteral("SELECT COUNT(*) FROM QZ_DEMAND_MASTER_FILE_TABLE"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestComplaintDocs::fileButtonWorksWhileBrowsing_data()
{
    QTest::addColumn<bool>("complaint");
    QTest::newRow("complaint documents") << true;
    QTest::newRow("service-request documents") << false;
}

// The row opened for editing is cancelled back to browsing; the button
// stays enabled and exports the stored copy.
void TestComplaintDocs::fileButtonWorksWhileBrowsing()
{
    QFETCH(bool, complaint);
    if (complaint)
        exec("INSERT INTO QZ_TRUCK_MASTER_FILE_TABLE (TRUCK_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
             "VALUES ('T1', 'D1', 'a.doc', 1)");
    else
        exec("INSERT INTO QZ_DEMAND_MASTER_FILE_TABLE (DEMAND_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
             "VALUES ('T1', 'D1', 'a.doc', 1)");
    QDir().mkpath(dataFile());
    {
        QFile f(dataFile() + "/D1");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("stored");
    }
    // Held by the common base class, so the steps below are the same for both kinds.
    std::unique_ptr<TQZRequestFileListForm> list;
    if (complaint)
        list = std::make_unique<TSelectClientTruckFileForm>();
    else
        list = std::make_unique<TSelectClientDemandFileForm>();
    list->OwnerRecordID = QStringLiteral("T1");
    list->show();
    const QString target = m_fixture.root->path() + "/out.doc";
    // Answers the prompt for the export target.
    m_presenter.fileAnswers << target;
    bool enabledWhileBrowsing = false;
    // Entered first for the document dialog and again for the choice dialog, which the file button
    // opens from within the first call.
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (auto *choice = qobject_cast<qz::TSelectItemQueryForm *>(d)) {
            choice->radioGroup()->setItemIndex(0); // 导出电子文档
            choice->okButton()->click();
            // The OK click has already set the dialog's result, so that is handed back.
            return choice->result();
        }
        auto *dialog = qobject_cast<TQZAttachmentEditForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        // F6 in the list started the edit and F9 cancels it. The state is sampled before the
        // button is clicked, so the export cannot influence it.
        QTest::keyClick(dialog, Qt::Key_F9);
        enabledWhileBrowsing = !dialog->EditDataSet->isEditing() && dialog->QZDBComboEdit1->buttonEnabled();
        dialog->QZDBComboEdit1->button()->click();
        dialog->hide();
        return int(QDialog::Accepted);
    };
    QTest::keyClick(list.get(), Qt::Key_F6);
    m_presenter.dialogHandler = nullptr;
    QVERIFY(enabledWhileBrowsing);
    QFile out(target);
    QVERIFY(out.open(QIODevice::ReadOnly));
    // The content shows that the copy came from DataFile/D1; a.doc is a title in the row and no
    // file of that name exists here.
    QCOMPARE(out.readAll(), QByteArray("stored"));
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("电子文档成功导出到：") + target});
}

QTEST_MAIN(TestComplaintDocs)
#include "tst_complaintdocs.moc"
