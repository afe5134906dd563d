// The template catalogue editor and the title entry: the templates of one
// slot and kind, choosing one, renaming one, deleting one with its template
// file or template data row, and the refusals on the way.

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/TSavePrintTableEditForm.h"
#include "reports/TSavePrintTableForm.h"
#include "reports/TemplateStorage.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>

using support::exec;

namespace {

// The cast gives QCOMPARE two operands of type int, as it needs the same type on both sides.
int count(const QString &sql, const QVariantList &params = {})
{
    return int(qz::GetSQLNumber(shell::kDatabaseName, sql, params));
}

// Returns the first column of the first row. A missing row, NULL and an empty text all come back
// as an empty string, so only a comparison with a non-empty text proves that the row exists.
QString text(const QString &sql, const QVariantList &params = {})
{
    auto q = qz::OpenQuery(shell::kDatabaseName, sql, params);
    return q->next() ? q->value(0).toString() : QString();
}

// The values are bound, not pasted into the statement, so ids with dots, slashes or backslashes
// reach the table unchanged.
void addEntry(const QString &index, const QString &id, const QString &name, const QString &type)
{
    exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE) "
                        "VALUES (?, ?, ?, ?)"),
         {index, id, name, type});
}

// Sends the key to the given widget itself, whichever child has the focus, so the form's own key
// handling is what gets tested.
void pressKey(QWidget *w, Qt::Key key) { QTest::keyClick(w, key); }

} // namespace

// Every test starts from the four catalogue rows of init(). Rows or triggers a test needs are put
// in before makeEditor(), so that the editor opens on the changed tables.
class TestCatalogueEditor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsSlotAndKindAndChooses();
    void emptyListRefusesOk();
    void renameChangesOnlyItsRow();
    void refusedSaveKeepsEditing();
    void deleteRemovesTemplate_data();
    void deleteRemovesTemplate();
    void idThatIsNoFileName_data();
    void idThatIsNoFileName();
    void titleEntry_data();
    void titleEntry();

private:
    std::unique_ptr<TSavePrintTableEditForm> makeEditor(const QString &folder, const QString &table = QString());
    support::ProgramFixture m_fixture;
    // Has to stay below m_fixture: members are initialised in the order of their declaration, and
    // this reference points into the fixture.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestCatalogueEditor::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // Starts from an empty catalogue, because the tests compare exact row counts.
    exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
    // Only BX1 and BX2 match the editor's slot S and kind M. BX3 differs in kind alone and BX4 in
    // slot alone, so each half of the filter has a row that would show its absence. The kind MD
    // also catches a comparison by prefix.
    addEntry(QStringLiteral("S"), QStringLiteral("BX1"), QStringLiteral("甲表"), QStringLiteral("M"));
    addEntry(QStringLiteral("S"), QStringLiteral("BX2"), QStringLiteral("乙表"), QStringLiteral("M"));
    addEntry(QStringLiteral("S"), QStringLiteral("BX3"), QStringLiteral("主从"), QStringLiteral("MD"));
    addEntry(QStringLiteral("T"), QStringLiteral("BX4"), QStringLiteral("别的"), QStringLiteral("M"));
}

void TestCatalogueEditor::cleanup()
{
    m_fixture.closeDatabase();
}

// Builds an editor for slot S and kind M. Callers give either a folder or a table as the place of
// the templates and leave the other empty. The caller owns the form, which is destroyed when the
// test function ends, before cleanup() closes the database.
std::unique_ptr<TSavePrintTableEditForm> TestCatalogueEditor::makeEditor(const QString &folder,
                                                                         const QString &table)
{
    auto form = std::make_unique<TSavePrintTableEditForm>();
    form->PrintIndex = QStringLiteral("S");
    form->TemplateKind = QStringLiteral("M");
    form->TemplateFolder = folder;
    form->TemplateTable = table;
    form->DatabaseName = shell::kDatabaseName;
    form->WorkDate = QStringLiteral("2026-12-21");
    form->UserName = QStringLiteral("管理员");
    form->BrowseColor = qz::DefaultBrowseColor;
    form->FocusColor = qz::DefaultFocusColor;
    form->EditColor = qz::DefaultEditColor;
    // Comes last, so the form is shown with its slot, kind, storage and database already set.
    form->show();
    return form;
}

void TestCatalogueEditor::listsSlotAndKindAndChooses()
{
    auto form = makeEditor(m_fixture.root->dataFolder());
    QCOMPARE(form->Query->recordCount(), 2);
    QVERIFY(form->button_add->isHidden());
    QVERIFY(form->button_All->isHidden());
    QVERIFY(form->button_Ok->isEnabled());
    // Moves off the first row, so that the name read at the end proves the located row was chosen
    // and not just the one the list opened on.
    QVERIFY(form->Query->locate(QStringLiteral("PRINT_ID"), QStringLiteral("BX2")));
    pressKey(form.get(), Qt::Key_Return); // Enter while browsing is OK
    QCOMPARE(form->result(), 1);
    // The query is still open on the chosen row after the form has finished, which is how a caller
    // can read the choice.
    QCOMPARE(form->Query->fieldByName(QStringLiteral("PRINT_NAME"))->text(), QStringLiteral("乙表"));
}

void TestCatalogueEditor::emptyListRefusesOk()
{
    // Leaves BX3 in slot S, but its kind is MD, so the editor's list is empty although the
    // catalogue is not.
    exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_TYPE = 'M'"));
    auto form = makeEditor(m_fixture.root->dataFolder());
    form->button_Ok->click();
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("必须选择一个记录")});
    // The refusal must leave the window open, not finish it without a choice.
    QVERIFY(form->isVisible());
    form->button_edit->click(); // nothing to edit
    QVERIFY(!form->Query->isEditing());
}

void TestCatalogueEditor::renameChangesOnlyItsRow()
{
    auto form = makeEditor(m_fixture.root->dataFolder());
    QVERIFY(form->Query->locate(QStringLiteral("PRINT_ID"), QStringLiteral("BX2")));
    pressKey(form.get(), Qt::Key_F6);
    QVERIFY(form->Query->isEditing());
    // OK is disabled during editing, so an unsaved row cannot be chosen; it is enabled again after
    // the save below.
    QVERIFY(!form->button_Ok->isEnabled());

    // Enter and closing are refused while the row is being edited.
    pressKey(form.get(), Qt::Key_Return);
    QVERIFY(form->isVisible());
    // The result is still 0, so Enter has not finished the form with OK's result of 1.
    QCOMPARE(form->result(), 0);
    QVERIFY(!form->button_close->isEnabled());
    form->close(); // the window's own close box
    QVERIFY(form->isVisible());
    // The record holds all messages since init(), so the Enter and the close attempt together
    // raise just this one.
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("必须保存或取消新增、修改的数据")});

    // Changes the name through the data-bound edit; F8 then saves it to the table.
    form->QZDBEdit1->setText(QStringLiteral("乙表新名"));
    pressKey(form.get(), Qt::Key_F8);
    QVERIFY(!form->Query->isEditing());
    QVERIFY(form->button_Ok->isEnabled());
    QCOMPARE(text(QStringLiteral("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX2'")),
             QStringLiteral("乙表新名"));
    // BX1 shares slot and kind with the renamed row and BX4 lies in another slot; an update with
    // too wide a condition would change one of them.
    QCOMPARE(text(QStringLiteral("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX1'")),
             QStringLiteral("甲表"));
    QCOMPARE(text(QStringLiteral("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX4'")),
             QStringLiteral("别的"));
    // Still four rows, and BX2 keeps its slot, id and kind: the save updated the row in place and
    // neither added a copy nor touched its key.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 4);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = 'S' AND "
                                  "PRINT_ID = 'BX2' AND PRINT_TYPE = 'M'")),
             1);
}

void TestCatalogueEditor::refusedSaveKeepsEditing()
{
    auto form = makeEditor(m_fixture.root->dataFolder());
    QVERIFY(form->Query->locate(QStringLiteral("PRINT_ID"), QStringLiteral("BX1")));
    form->button_edit->click();
    // An empty name is what makes the save fail. The row then stays in edit mode until it is
    // cancelled.
    form->QZDBEdit1->setText(QString());
    form->button_save->click();
    QVERIFY(form->Query->isEditing());
    // Guards the next line, since last() must not be called on an empty list.
    QVERIFY(!m_presenter.messages.isEmpty());
    QVERIFY(m_presenter.messages.last().text.contains(QStringLiteral("必须有一个值")));
    form->button_cancel->click();
    QVERIFY(!form->Query->isEditing());
    // Reads the table itself, not the form, to show that neither the refused save nor the cancel
    // wrote anything.
    QCOMPARE(text(QStringLiteral("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX1'")),
             QStringLiteral("甲表"));
}

// rowGoes and templateGoes are equal in each case: the catalogue row and its template are deleted
// together or both stay, whichever of the two deletes fails.
void TestCatalogueEditor::deleteRemovesTemplate_data()
{
    QTest::addColumn<QString>("storage"); // "folder", "table", "badtable"
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("rowGoes");
    QTest::addColumn<bool>("templateGoes");
    QTest::newRow("folder template") << "folder" << true << true << true;
    QTest::newRow("table template") << "table" << true << true << true;
    QTest::newRow("answered no") << "folder" << false << false << false;
    QTest::newRow("data row not deletable") << "badtable" << true << false << false;
    // The catalogue row's own delete fails: its template stays with it.
    QTest::newRow("folder, row not deletable") << "folder-locked" << true << false << false;
    QTest::newRow("table, row not deletable") << "table-locked" << true << false << false;
}

void TestCatalogueEditor::deleteRemovesTemplate()
{
    QFETCH(QString, storage);
    QFETCH(bool, answerYes);
    QFETCH(bool, rowGoes);
    QFETCH(bool, templateGoes);
    // BX2 gets a template in the folder and in the data table, whatever the case uses, so the
    // check at the end always has something that could have been removed.
    const QString file = reports::templateFilePath(m_fixture.root->dataFolder(), QStringLiteral("BX2"));
    QVERIFY(reports::writeTemplateFile(file, QByteArray("x")));
    QVERIFY(reports::writeTemplateToTable(QStringLiteral("SYS_PRINT_DATA_TABLE"), QStringLiteral("BX2"),
                                          QByteArray("x")));
    // Read before the suffix is cut off: "folder-locked" gives locked = true and then storage =
    // "folder", so the locked cases share the code of the plain ones.
    const bool locked = storage.endsWith(QLatin1String("-locked"));
    storage.remove(QLatin1String("-locked"));
    // The trigger makes every later DELETE on the catalogue fail, while reading it and deleting
    // from SYS_PRINT_DATA_TABLE still work. Only the catalogue row's own delete is hit.
    if (locked)
        exec(QStringLiteral("CREATE TRIGGER NO_DEL BEFORE DELETE ON SYS_PRINT_NAME_TABLE "
                            "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    std::unique_ptr<TSavePrintTableEditForm> form;
    // For "badtable" the editor gets a table name that does not exist, so deleting the template
    // data fails and the catalogue row has to stay.
    if (storage == QLatin1String("folder"))
        form = makeEditor(m_fixture.root->dataFolder());
    else
        form = makeEditor(QString(), storage == QLatin1String("table") ? QStringLiteral("SYS_PRINT_DATA_TABLE")
                                                                        : QStringLiteral("QZ_NO_SUCH_TABLE"));
    QVERIFY(form->Query->locate(QStringLiteral("PRINT_ID"), QStringLiteral("BX2")));
    // Must be set before F7, because the confirmation is asked while the key is handled.
    m_presenter.answers = {answerYes ? QMessageBox::Yes : QMessageBox::No};
    pressKey(form.get(), Qt::Key_F7);
    QApplication::processEvents();

    // The question comes first in every case; an error message, if there is one, follows it.
    QCOMPARE(m_presenter.messages.first().text.startsWith(QStringLiteral("请确认是否删除")), true);
    if (storage == QLatin1String("badtable"))
        QCOMPARE(m_presenter.texts().last(), QStringLiteral("报表模板删除过程发生错误"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX2'")),
             rowGoes ? 0 : 1);
    // The list counts slot S and kind M only, so it goes from 2 to 1 while the whole catalogue
    // goes from 4 to 3.
    if (!locked)
        QCOMPARE(form->Query->recordCount(), rowGoes ? 1 : 2);
    // The other rows stay.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), rowGoes ? 3 : 4);
    // Looks only at the storage the case is about. "badtable" takes the file branch, where the
    // file written at the start must still be there.
    if (storage == QLatin1String("table"))
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_DATA_TABLE WHERE PRINT_ID = 'BX2'")),
                 templateGoes ? 0 : 1);
    else
        QCOMPARE(QFile::exists(file), !templateGoes);
}

void TestCatalogueEditor::idThatIsNoFileName_data()
{
    // An empty target means that no file is compared; such a case checks only the refusal and the
    // catalogue rows.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("target"); // the file the id would name, in the template folder
    QTest::newRow("parent folder") << "../x" << "../x";
    QTest::newRow("the database") << shell::kDatabaseFile << shell::kDatabaseFile;
    QTest::newRow("absolute") << "/tmp" << QString();
    QTest::newRow("dot") << "." << QString();
    QTest::newRow("backslash") << "..\\x" << QString();
}

// A catalogue row whose id is not of the program's shape (it can come from a
// restored backup) is refused as a file name: its delete says so and touches
// no file, neither outside the folder nor the live database.
void TestCatalogueEditor::idThatIsNoFileName()
{
    QFETCH(QString, id);
    QFETCH(QString, target);
    // Templates kept in the database's folder, as the program keeps them.
    const QString folder = QFileInfo(platform::Database::filePath(shell::kDatabaseName)).absolutePath();
    // The two checks belong together: the bad id gives an empty path and an ordinary one does not,
    // so the function is not simply refusing everything.
    QVERIFY(reports::templateFilePath(folder, id).isEmpty());
    QVERIFY(!reports::templateFilePath(folder, QStringLiteral("BX261221083012")).isEmpty());
    addEntry(QStringLiteral("S"), id, QStringLiteral("危险"), QStringLiteral("M"));
    // Joined by hand, since templateFilePath() gives no path for these ids. A file is written
    // there only if none exists, so for the database case the live file is left alone.
    const QString path = folder + QLatin1Char('/') + target;
    if (!target.isEmpty() && !QFile::exists(path))
        QVERIFY(reports::writeTemplateFile(path, QByteArray("outside")));
    // Reads the file anew on each call. The marker keeps a deleted file apart from one that is
    // merely empty.
    auto bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QByteArray before = target.isEmpty() ? QByteArray() : bytes();

    auto form = makeEditor(folder);
    QVERIFY(form->Query->locate(QStringLiteral("PRINT_ID"), id));
    m_presenter.answers = {QMessageBox::Yes};
    pressKey(form.get(), Qt::Key_F7);
    QApplication::processEvents();

    QCOMPARE(m_presenter.texts().last(), reports::templateIdRefusal(id));
    // The id is bound here too, so it is compared exactly as it was stored.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?"), {id}), 1);
    if (!target.isEmpty())
        QVERIFY2(QFile::exists(path), qPrintable(path));
    // The database file is only checked for existence, because the contents of a database in use
    // may change; the other target must keep its bytes.
    if (!target.isEmpty() && target != shell::kDatabaseFile)
        QCOMPARE(bytes(), before);
    // The four rows of init() and the one added here: the refused delete removed none of them.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 5);
}

void TestCatalogueEditor::titleEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("title") << QStringLiteral("会员名单") << true;
    // Blanks alone count as no title and are refused just like an empty entry.
    QTest::newRow("blanks") << QStringLiteral("   ") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestCatalogueEditor::titleEntry()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    TSavePrintTableForm form;
    form.show();
    QCOMPARE(form.size(), QSize(373, 176));
    form.QZEdit1->setText(typed);
    // F3 acts as OK in this form: it finishes with result 1 or shows the refusal and leaves the
    // form open.
    QTest::keyClick(&form, Qt::Key_F3);
    if (accepted) {
        QCOMPARE(form.result(), 1);
        QCOMPARE(form.Title(), typed);
        QVERIFY(m_presenter.messages.isEmpty());
    } else {
        QVERIFY(form.isVisible());
        QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("必须输入报表模板标题")});
        // Closing gives result 2, which a caller can tell from the 1 of an accepted title.
        form.button_close->click();
        QCOMPARE(form.result(), 2);
    }
    // At most 50 characters.
    form.QZEdit1->setText(QString(60, QLatin1Char('a')));
    // Of the 60 characters set from code 50 remain, so the limit holds for setText() and not just
    // for typing.
    QCOMPARE(form.QZEdit1->text().size(), 50);
}

QTEST_MAIN(TestCatalogueEditor)
#include "tst_catalogueeditor.moc"
