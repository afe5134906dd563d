// Documents and pictures of a member: the list and its one-item dialog over
// the real database and document folder. Files are copied before their row
// is written, a failed copy writes nothing, a replacement only takes the
// stored file's place once the row is saved, and a row's file goes after
// the row.

#include "core/ChoiceDialogs.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/RadioGroup.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "members/ClientAttachmentForms.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

using support::exec;

namespace {

// Member id that openList puts on each list and that the seeded rows are bound to. A row for
// another id, such as M0002, stands for someone else's document.
const QString kMember = QStringLiteral("M0001");
// Fixed clock time that record ids are built from: 2026-03-04 12:00:00 becomes 260304120000, with
// A in front for a document and B for a picture. Changing it means changing the ids written out in
// the tests.
const QDateTime kNoon(QDate(2026, 3, 4), QTime(12, 0, 0));

} // namespace

// Drives the real list and edit forms by key presses while the recording presenter answers the
// questions, file choices and dialogs they raise. One object serves all slots, so the fixture and
// presenter are shared; init() and cleanup() run around each slot and each data row to keep them
// apart. A test queues its answers first, then presses the key, then compares table rows, folder
// entries and recorded messages.
class TestClientDocs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addedDocumentsAreNumberedAndCopied();
    void nothingStaysWhenTheAddIsCancelled();
    void saveNeedsAFile();
    void failedCopyWritesNoRow();
    void replacementWaitsForTheSave();
    void takenIdIsNeverOverwritten();
    void pictureExtensions_data();
    void pictureExtensions();
    void deleteRemovesTheFileAfterTheRow();
    void openAndExport();
    void everyCaptionShowsAsTheListOpens_data();
    void everyCaptionShowsAsTheListOpens();

private:
    // Folder of the stored copies. Each lies there under its bare record id, without an extension,
    // so a test finds a copy by appending "/" and the id.
    QString dataFile() const { return m_fixture.root->path() + QStringLiteral("/DataFile"); }
    // Writes a source file for a test to choose and returns its path. It goes to "in", apart from
    // the DataFile folder, so that folderEntries() never counts a source as a stored copy. Writing
    // the same name again replaces the earlier content.
    QString makeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_fixture.root->path() + QStringLiteral("/in/") + name;
        QDir().mkpath(m_fixture.root->path() + QStringLiteral("/in"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // Gives an empty array when the file can't be opened, so a missing file and an empty one look
    // the same. Compare with non-empty content to prove that a file is there.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads the table directly, past the forms, so it shows what was really written. The prefix
    // forms the column names: "FILE" gives FILE_RECORD_ID, FILE_TITLE_NAME and FILE_ORDER. The
    // rows of all members come back, each as id, title, order, member, creator; a NULL turns into
    // an empty string.
    QList<QStringList> rows(const QString &table, const QString &prefix)
    {
        QList<QStringList> out;
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.exec(QStringLiteral("SELECT %1_RECORD_ID, %1_TITLE_NAME, %1_ORDER, CLIENT_RECORD_ID, CREATE_NAME FROM %2 "
                              "ORDER BY %1_ORDER")
                   .arg(prefix, table));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()};
        return out;
    }
    // Sorted by name, so results compare directly with a written-out list. Any leftover working
    // copy in the folder would show up here as an extra entry.
    QStringList folderEntries() const
    {
        return QDir(dataFile()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Runs the list's add (or edit) with `script` driving the dialog once it is shown.
    void runDialog(TQZAttachmentListForm &list, bool add, const std::function<void(TQZAttachmentEditForm *)> &script)
    {
        // The handler stands in for running the dialog modally: the list hands over its edit form,
        // the script works on it, and control returns to the list. It must be in place before the
        // key is pressed. A dialog of another type is rejected and the script isn't run.
        m_presenter.dialogHandler = [script](QDialog *d) {
            auto *dialog = qobject_cast<TQZAttachmentEditForm *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->show();
            script(dialog);
            dialog->hide();
            // The result is Accepted even after a cancel, so whether something was saved depends
            // on the key the script pressed and not on this value.
            return int(QDialog::Accepted);
        };
        // F5 adds and F6 edits the current record. The key is delivered synchronously, so the
        // script has finished when this line returns.
        QTest::keyClick(&list, add ? Qt::Key_F5 : Qt::Key_F6);
        // Scripts may hold references to locals of the calling test, so the handler must not
        // outlive this call.
        m_presenter.dialogHandler = nullptr;
    }
    // The button asks for a file, and the presenter answers from fileAnswers, so queue a path
    // first. With nothing queued, the choice counts as cancelled.
    static void chooseFile(TQZAttachmentEditForm *d) { d->QZDBComboEdit1->button()->click(); }
    static void save(TQZAttachmentEditForm *d) { QTest::keyClick(d, Qt::Key_F8); }
    static void cancel(TQZAttachmentEditForm *d) { QTest::keyClick(d, Qt::Key_F9); }

    // The member fields are set before show(), since the list opens with them. Tests keep the
    // returned list in a local, so it is destroyed at the end of the slot, before cleanup() closes
    // the database.
    template <typename List> std::unique_ptr<List> openList()
    {
        auto list = std::make_unique<List>();
        list->ClientRecordID = kMember;
        list->ClientName = QStringLiteral("张三");
        // R2 lies under R1 in the regions that init() inserts, which is why the header reads 华东上海
        // followed by the member's name.
        list->ClientRegionID = QStringLiteral("R2");
        list->show();
        return list;
    }

    support::ProgramFixture m_fixture;
    // Must stay declared after m_fixture: members are initialised in declaration order, and this
    // reference binds to a part of the fixture.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    // Paths passed to the document opener since init() or the last clear in a test.
    QStringList m_opened;
};

// The state is reset and the database opened before anything else, because the region rows at the
// end need the connection.
void TestClientDocs::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    qz::DataRootPath = m_fixture.root->path();
    // Ends with a slash because file names are appended to it directly, as in TempPath +
    // "A1.DOCX".
    qz::TempPath = m_fixture.root->path() + QStringLiteral("/tmp/");
    QDir().mkpath(qz::TempPath);
    // Comes back as the creator in the fifth column of rows().
    qz::CurrentUserName = QStringLiteral("操作员");
    m_presenter.clear();
    m_opened.clear();
    // Records the path and reports success, so no outside program is started by a test.
    records::setDocumentOpener([this](const QString &path) {
        m_opened << path;
        return true;
    });
    TQZQuery::SetClock([] { return kNoon; });
    exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) "
         "VALUES ('R1', 'G001', '华东', 1), ('R2', 'R1', '上海', 1)");
}

// The clock and the opener are set outside this object and would carry over. The opener also
// captures this, so it is taken out again after each test.
void TestClientDocs::cleanup()
{
    TQZQuery::SetClock(nullptr);
    records::setDocumentOpener(nullptr);
    m_fixture.closeDatabase();
}

void TestClientDocs::addedDocumentsAreNumberedAndCopied()
{
    auto list = openList<TSelectClientFileForm>();
    QCOMPARE(list->windowTitle(), QStringLiteral("会员电子文档保存浏览窗口"));
    QCOMPARE(list->HeaderText(), QStringLiteral("华东上海 张三"));
    QVERIFY(!list->Button_Print->isVisibleTo(list.get()));

    m_presenter.fileAnswers << makeFile("合同.doc", "first");
    runDialog(*list, true, [](TQZAttachmentEditForm *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("会员电子文档保存窗口"));
        QCOMPARE(d->QZ3DLabel1->Caption(), QStringLiteral("华东上海 张三"));
        chooseFile(d);
        QCOMPARE(d->QZDBComboEdit1->text(), QStringLiteral("合同.doc"));
        save(d);
    });
    // One second later the id ends in 120001, so the second document gets its own id without a
    // clash. takenIdIsNeverOverwritten() covers the case where the clock stands still.
    TQZQuery::SetClock([] { return kNoon.addSecs(1); });
    m_presenter.fileAnswers << makeFile("发票.pdf", "second");
    runDialog(*list, true, [](TQZAttachmentEditForm *d) {
        chooseFile(d);
        save(d);
    });

    const auto stored = rows("QZ_CLIENT_MASTER_FILE_TABLE", "FILE");
    QCOMPARE(stored.size(), 2);
    // Id, title, order, member and creator. The title is the bare file name without its folder,
    // and the order counts up from 1.
    QCOMPARE(stored[0], (QStringList{"A260304120000", "合同.doc", "1", kMember, "操作员"}));
    QCOMPARE(stored[1], (QStringList{"A260304120001", "发票.pdf", "2", kMember, "操作员"}));
    QCOMPARE(folderEntries(), (QStringList{"A260304120000", "A260304120001"}));
    QCOMPARE(read(dataFile() + "/A260304120000"), QByteArray("first"));
    QCOMPARE(read(dataFile() + "/A260304120001"), QByteArray("second"));
    QCOMPARE(list->Query->recordCount(), 2);
    QVERIFY(m_presenter.messages.isEmpty());
}

void TestClientDocs::nothingStaysWhenTheAddIsCancelled()
{
    auto list = openList<TSelectClientFileForm>();
    m_presenter.fileAnswers << makeFile("a.txt", "x");
    runDialog(*list, true, [](TQZAttachmentEditForm *d) {
        chooseFile(d);
        // Choosing already makes the copy, ahead of any row. That is why cancelling has a file to
        // remove.
        QVERIFY(!d->PendingFile().isEmpty());
        QVERIFY(QFile::exists(d->PendingFile()));
        // The cancel button stays usable: nothing is written before the save.
        QVERIFY(d->button_cancel->isEnabled());
        cancel(d);
    });
    // Both sides are checked: a cancelled add leaves neither a row nor the copy made when the file
    // was chosen.
    QVERIFY(rows("QZ_CLIENT_MASTER_FILE_TABLE", "FILE").isEmpty());
    QVERIFY(folderEntries().isEmpty());
    QCOMPARE(list->Query->recordCount(), 0);
}

void TestClientDocs::saveNeedsAFile()
{
    auto list = openList<TSelectClientFileForm>();
    // The open dialog is cancelled: no row, and the save is refused.
    runDialog(*list, true, [this](TQZAttachmentEditForm *d) {
        // No path is queued here, so the click yields no file and the save that follows has
        // nothing to store.
        chooseFile(d);
        save(d);
        QCOMPARE(m_presenter.texts(), QStringList{"必须选择要保存的电子文档"});
        // The refused save leaves the record in edit mode, so the user could still choose a file.
        // The script has to cancel to get out.
        QVERIFY(d->EditDataSet->isEditing());
        QVERIFY(rows("QZ_CLIENT_MASTER_FILE_TABLE", "FILE").isEmpty());
        cancel(d);
    });
    QCOMPARE(list->Query->recordCount(), 0);
}

void TestClientDocs::failedCopyWritesNoRow()
{
    auto list = openList<TSelectClientFileForm>();
    // This file is never created, so the copy fails at its source.
    m_presenter.fileAnswers << m_fixture.root->path() + "/in/missing.doc";
    runDialog(*list, true, [](TQZAttachmentEditForm *d) {
        chooseFile(d);
        // A failed copy during an add ends the edit by itself, so this script needs neither save
        // nor cancel.
        QVERIFY(!d->EditDataSet->isEditing());
    });
    QCOMPARE(m_presenter.texts(), QStringList{"电子文档保存过程发生错误"});
    QCOMPARE(m_presenter.messages.first().kind, platform::MessageKind::Error);
    QVERIFY(rows("QZ_CLIENT_MASTER_FILE_TABLE", "FILE").isEmpty());
    QVERIFY(folderEntries().isEmpty());

    // A failed replacement keeps the saved row and its file.
    m_presenter.clear();
    // The clock hasn't moved, yet this add still gets A260304120000: the failed one left no row or
    // file holding that id.
    m_presenter.fileAnswers << makeFile("old.doc", "old");
    runDialog(*list, true, [](TQZAttachmentEditForm *d) {
        chooseFile(d);
        save(d);
    });
    m_presenter.fileAnswers << m_fixture.root->path() + "/in/missing.doc";
    runDialog(*list, false, [](TQZAttachmentEditForm *d) {
        chooseFile(d); // confirmed by the presenter's Yes
        QCOMPARE(d->QZDBComboEdit1->text(), QStringLiteral("old.doc"));
        cancel(d);
    });
    // The question about replacing the file is recorded first, so the error is the last message
    // and not the only one.
    QCOMPARE(m_presenter.texts().last(), QStringLiteral("电子文档保存过程发生错误"));
    QCOMPARE(rows("QZ_CLIENT_MASTER_FILE_TABLE", "FILE").first().at(1), QStringLiteral("old.doc"));
    QCOMPARE(read(dataFile() + "/A260304120000"), QByteArray("old"));
    // A single entry shows that the failed replacement left no partial copy beside the stored
    // file.
    QCOMPARE(folderEntries(), QStringList{"A260304120000"});
}

void TestClientDocs::replacementWaitsForTheSave()
{
    auto list = openList<TSelectClientFileForm>();
    m_presenter.fileAnswers << makeFile("old.doc", "old");
    runDialog(*list, true, [](TQZAttachmentEditForm *d) {
        chooseFile(d);
        save(d);
    });
    // A replacement keeps the record's id, so the same path is read before and after it.
    const QString stored = dataFile() + "/A260304120000";

    // Replacement cancelled: the old file and title stay.
    m_presenter.clear();
    m_presenter.answers << QMessageBox::Yes;
    m_presenter.fileAnswers << makeFile("new.doc", "new");
    runDialog(*list, false, [&](TQZAttachmentEditForm *d) {
        chooseFile(d);
        // Between choosing and saving, the title on the dialog is already the new one while the
        // stored file still holds the old content.
        QCOMPARE(read(stored), QByteArray("old"));
        QCOMPARE(d->QZDBComboEdit1->text(), QStringLiteral("new.doc"));
        cancel(d);
    });
    QCOMPARE(m_presenter.texts(),
             QStringList{"以前保存的电子文档\"old.doc\"将被新选的电子文档替换，是否继续 ?"});
    QCOMPARE(read(stored), QByteArray("old"));
    QCOMPARE(folderEntries(), QStringList{"A260304120000"});

    // No to the question changes nothing.
    m_presenter.clear();
    m_presenter.answers << QMessageBox::No;
    m_presenter.fileAnswers << makeFile("new.doc", "new");
    runDialog(*list, false, [](TQZAttachmentEditForm *d) {
        chooseFile(d);
        // After a No there is no pending copy, so the cancel has nothing to undo on disk.
        QVERIFY(d->PendingFile().isEmpty());
        cancel(d);
    });

    // Replacement saved: the new file takes the old one's place.
    m_presenter.clear();
    // The No above may leave its file answer unused. Emptying the queue makes sure that the next
    // choice takes the path queued for it.
    m_presenter.fileAnswers.clear();
    m_presenter.fileAnswers << makeFile("new.doc", "new");
    runDialog(*list, false, [](TQZAttachmentEditForm *d) {
        chooseFile(d);
        save(d);
    });
    QCOMPARE(read(stored), QByteArray("new"));
    // The new content sits under the old id and no second file remains, so the copy has moved into
    // place.
    QCOMPARE(folderEntries(), QStringList{"A260304120000"});
    QCOMPARE(rows("QZ_CLIENT_MASTER_FILE_TABLE", "FILE").first().at(1), QStringLiteral("new.doc"));
}

void TestClientDocs::takenIdIsNeverOverwritten()
{
    // Another member's document has the id the clock gives.
    exec("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES ('M0002', 'A260304120000', 'other.doc', 1)");
    QFile other(dataFile() + "/A260304120000");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("other's");
    other.close();

    // The id is drawn again before anything is copied.
    auto list = openList<TSelectClientFileForm>();
    m_presenter.fileAnswers << makeFile("mine.doc", "mine");
    runDialog(*list, true, [this](TQZAttachmentEditForm *d) {
        chooseFile(d);
        // The clock still gives 120000, which is taken, so the id moves on to 120001. The pending
        // copy is checked before the save, since the copying itself is what could overwrite the
        // other file.
        QCOMPARE(d->PendingFile(), dataFile() + "/A260304120001");
        save(d);
    });
    QVERIFY(m_presenter.messages.isEmpty());
    QCOMPARE(read(dataFile() + "/A260304120001"), QByteArray("mine"));
    QCOMPARE(read(dataFile() + "/A260304120000"), QByteArray("other's"));
    // rows() doesn't filter by member, so the two are the other member's row and the new one.
    QCOMPARE(rows("QZ_CLIENT_MASTER_FILE_TABLE", "FILE").size(), 2);
}

// The extension is compared without regard to case, and a name without one is refused like a wrong
// one.
void TestClientDocs::pictureExtensions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("jpeg upper") << "photo.JPEG" << true;
    QTest::newRow("jpeg mixed") << "photo.JpEg" << true;
    QTest::newRow("bmp") << "photo.bmp" << true;
    QTest::newRow("jpg") << "photo.jpg" << true;
    QTest::newRow("gif") << "photo.gif" << false;
    QTest::newRow("none") << "photo" << false;
}

void TestClientDocs::pictureExtensions()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    auto list = openList<TSelectClientPictureForm>();
    QCOMPARE(list->windowTitle(), QStringLiteral("会员图片保存浏览窗口"));
    m_presenter.fileAnswers << makeFile(name, "pixels");
    runDialog(*list, true, [](TQZAttachmentEditForm *d) {
        chooseFile(d);
        // A refused picture leaves no pending file, so one script serves both outcomes: it saves
        // what was accepted and cancels otherwise.
        if (!d->PendingFile().isEmpty())
            save(d);
        else
            cancel(d);
    });
    const auto stored = rows("QZ_CLIENT_MASTER_PICTURE_TABLE", "PICTURE");
    if (accepted) {
        QVERIFY(m_presenter.messages.isEmpty());
        QCOMPARE(stored.size(), 1);
        // Compares id and title alone. The title keeps the case of the chosen name, so photo.JpEg
        // is stored as written.
        QCOMPARE(stored[0].mid(0, 2), (QStringList{"B260304120000", name}));
        QCOMPARE(read(dataFile() + "/B260304120000"), QByteArray("pixels"));
    } else {
        QCOMPARE(m_presenter.texts(), QStringList{"图片格式必须是: BMP 、JPG 或 JPEG 格式"});
        QVERIFY(stored.isEmpty());
        // The refusal leaves nothing in the folder, so a wrong format costs no cleanup.
        QVERIFY(folderEntries().isEmpty());
    }
}

void TestClientDocs::deleteRemovesTheFileAfterTheRow()
{
    // A1 has a title and A2 has none. Both get a file below, so the two deletions differ in the
    // title alone.
    exec("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES (?, 'A1', 'a.doc', 1), (?, 'A2', NULL, 2)",
         {kMember, kMember});
    for (const char *id : {"A1", "A2"}) {
        QFile f(dataFile() + "/" + id);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    auto list = openList<TSelectClientFileForm>();
    QCOMPARE(list->Query->recordCount(), 2);

    // No to the confirmation keeps row and file.
    m_presenter.answers << QMessageBox::No;
    QTest::keyClick(list.get(), Qt::Key_F7);
    QCOMPARE(m_presenter.texts(), QStringList{"请确认是否删除 ?"});
    QCOMPARE(rows("QZ_CLIENT_MASTER_FILE_TABLE", "FILE").size(), 2);
    QCOMPARE(folderEntries(), (QStringList{"A1", "A2"}));

    QTest::keyClick(list.get(), Qt::Key_F7);
    QCOMPARE(rows("QZ_CLIENT_MASTER_FILE_TABLE", "FILE").size(), 1);
    QCOMPARE(folderEntries(), QStringList{"A2"});
    // A row without a title leaves any file of its id alone.
    QTest::keyClick(list.get(), Qt::Key_F7);
    QVERIFY(rows("QZ_CLIENT_MASTER_FILE_TABLE", "FILE").isEmpty());
    QCOMPARE(folderEntries(), QStringList{"A2"});
    m_presenter.clear();
    // With the last row gone, the edit key brings a message instead of a dialog.
    QTest::keyClick(list.get(), Qt::Key_F6);
    QCOMPARE(m_presenter.texts(), QStringList{"没有会员电子文档资料"});
}

void TestClientDocs::openAndExport()
{
    // Three cases in list order: a title with two dots whose file exists, a title whose file is
    // missing, and a title made of dots alone whose file exists.
    exec("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES (?, 'A1', '报告.final.DOCX', 1), (?, 'A2', 'gone.doc', 2), (?, 'A3', '..', 3)",
         {kMember, kMember, kMember});
    {
        QFile f(dataFile() + "/A1");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("report");
    }
    {
        QFile f(dataFile() + "/A3");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("dots");
    }
    int option = 1;
    QString choiceTitle;
    // Picks an option in the choice dialog and confirms it. The option counts from 1 and the radio
    // group from 0, so option 2 selects index 1. It is captured by reference, so changing the
    // variable later changes the next choice without a new handler.
    auto choose = [&option, &choiceTitle](QDialog *d) {
        auto *choice = qobject_cast<qz::TSelectItemQueryForm *>(d);
        if (!choice)
            return int(QDialog::Rejected);
        choiceTitle = choice->windowTitle();
        choice->radioGroup()->setItemIndex(option - 1);
        choice->okButton()->click();
        // The click on OK sets the dialog's result, which is passed on as if the dialog had been
        // run modally.
        return choice->result();
    };
    auto list = openList<TSelectClientFileForm>();
    QCOMPARE(list->button_find->text(), QStringLiteral("浏览电子文档"));

    // Export (first option) to the chosen path.
    const QString target = m_fixture.root->path() + "/out.docx";
    // Set directly and not through runDialog(), because F10 brings up the choice dialog and not
    // the edit form. It stays in place for all four presses below.
    m_presenter.dialogHandler = choose;
    m_presenter.fileAnswers << target;
    QTest::keyClick(list.get(), Qt::Key_F10);
    QCOMPARE(choiceTitle, QStringLiteral("操作选择窗口"));
    QCOMPARE(read(target), QByteArray("report"));
    QCOMPARE(m_presenter.texts(), QStringList{"电子文档成功导出到：" + target});

    // Open (second option): a temporary copy named by the record id.
    option = 2;
    m_presenter.clear();
    QTest::keyClick(list.get(), Qt::Key_F10);
    // Only the last extension is used, with its case kept: 报告.final.DOCX gives A1.DOCX.
    QCOMPARE(m_opened, QStringList{qz::TempPath + "A1.DOCX"});
    QCOMPARE(read(m_opened.first()), QByteArray("report"));

    // A stored file that is missing.
    list->Query->next();
    m_presenter.clear();
    QTest::keyClick(list.get(), Qt::Key_F10);
    QCOMPARE(m_presenter.texts(), QStringList{"\"gone.doc\"电子文档不存在"});

    // A title that looks like a path never names the copy.
    list->Query->next();
    m_opened.clear();
    m_presenter.clear();
    QTest::keyClick(list.get(), Qt::Key_F10);
    // ".." offers no extension, so the copy is named by the id alone and stays inside the
    // temporary folder.
    QCOMPARE(m_opened, QStringList{qz::TempPath + "A3"});
    QCOMPARE(read(m_opened.first()), QByteArray("dots"));
    // The handler refers to locals of this test, so it is removed before they go out of scope.
    m_presenter.dialogHandler = nullptr;
}

void TestClientDocs::everyCaptionShowsAsTheListOpens_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QStringList>("captions");
    // Note and the four creation and change columns, which both kinds of list share. Just the name
    // column differs between them.
    const QStringList stamps = {"备注", "建档人员", "建档日期", "修改人员", "修改日期"};
    QTest::newRow("documents") << false << QStringList{"序号", "文件名称"} + stamps;
    QTest::newRow("pictures") << true << QStringList{"序号", "图片名称"} + stamps;
}

// The title and note are stored 255 wide; as the list opens, every shown
// column, with its caption, lies inside the grid's visible width.
void TestClientDocs::everyCaptionShowsAsTheListOpens()
{
    QFETCH(bool, pictures);
    QFETCH(QStringList, captions);
    // This row belongs to the document table, so the document list is measured with a record and
    // the picture list is measured empty.
    exec("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES (?, 'A1', 'a.doc', 1)",
         {kMember});
    std::unique_ptr<TQZAttachmentListForm> list;
    if (pictures)
        list = openList<TSelectClientPictureForm>();
    else
        list = openList<TSelectClientFileForm>();
    // Widths are read after the window is really on screen, since the layout isn't settled before
    // that.
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    TQZNDBGrid *grid = list->DBGrid;
    QStringList shown;
    const int visibleWidth = grid->viewport()->width();
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        shown << grid->columnTitle(c);
        // The right edge is the column's position plus its width: one at 300 that is 120 wide ends
        // at 420 and needs a viewport of at least 420. On failure the message names the column and
        // both numbers.
        QVERIFY2(grid->columnViewportPosition(c) + grid->columnWidth(c) <= visibleWidth,
                 qPrintable(QStringLiteral("%1 ends at %2 of %3")
                                .arg(grid->columnTitle(c))
                                .arg(grid->columnViewportPosition(c) + grid->columnWidth(c))
                                .arg(visibleWidth)));
    }
    // Both lists are sorted, so the check is about which captions show and not about their order.
    shown.sort();
    captions.sort();
    QCOMPARE(shown, captions);
}

// Supplies main() with the application object the widgets need and runs the slots. The moc include
// below is required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestClientDocs)
#include "tst_clientdocs.moc"
