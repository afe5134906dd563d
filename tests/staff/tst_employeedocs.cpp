// Documents and pictures of an employee: the lists and their one-item
// dialogs on the employee tables. Outside editing the dialog's file-name
// button exports (or shows) the stored file; the document list has no
// order column, so a cleared order is saved, while the picture list shows
// and requires it; both dialogs take at most 4 digits of order; the
// picture list keeps each user's column widths but not their order.

#include "core/ChoiceDialogs.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/RadioGroup.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "staff/EmployeeAttachmentForms.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

using support::exec;

// Runs the same checks over the document list and the picture list of one employee, with a
// `pictures` flag from the data rows choosing table, column prefix and form class. storeOne()
// writes a row and its file, openList() shows the list for that employee, and editInDialog() sends
// F6 and lets a script act on the dialog that opens. The presenter's handler also answers the
// choice dialog, using m_choice, which a test sets beforehand. Results are read from the exported
// file, the recorded messages and the table.
class TestEmployeeDocs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fileButtonWorksWhileBrowsing_data();
    void fileButtonWorksWhileBrowsing();
    void orderColumnOfTheLists_data();
    void orderColumnOfTheLists();
    void gridAndOrderBox_data();
    void gridAndOrderBox();

private:
    // Lies under the directory that init() makes the program's data root, so a file put here is
    // found as a stored copy.
    QString dataFile() const { return m_fixture.root->path() + QStringLiteral("/DataFile"); }
    // One stored attachment of employee E1: a row with a title and its file.
    void storeOne(bool pictures)
    {
        const QString prefix = pictures ? QStringLiteral("PICTURE") : QStringLiteral("FILE");
        const QString table =
            pictures ? QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE") : QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE");
        const QString id = pictures ? QStringLiteral("G1") : QStringLiteral("F1");
        // %2 appears three times and is replaced throughout: for documents it yields
        // FILE_RECORD_ID, FILE_TITLE_NAME and FILE_ORDER. The order value 3 is what a refused
        // change must leave behind.
        exec(QStringLiteral("INSERT INTO %1 (EMPLOYEE_RECORD_ID, %2_RECORD_ID, %2_TITLE_NAME, %2_ORDER) "
                            "VALUES ('E1', ?, ?, 3)")
                 .arg(table, prefix),
             {id, pictures ? QStringLiteral("照片.jpg") : QStringLiteral("合同.doc")});
        QDir().mkpath(dataFile());
        // The stored copy is named by the bare record id, F1 or G1; the title with its extension
        // exists in the row alone.
        QFile f(dataFile() + QLatin1Char('/') + id);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("stored");
    }
    std::unique_ptr<TSelectEmployeeFileForm> openList(bool pictures)
    {
        // Held by the document form's type, which the picture form converts to, so the tests drive
        // both lists through one interface.
        std::unique_ptr<TSelectEmployeeFileForm> list;
        if (pictures)
            list = std::make_unique<TSelectEmployeePictureForm>();
        else
            list = std::make_unique<TSelectEmployeeFileForm>();
        // The employee is set before show(), so the list knows whose attachments to load when its
        // show steps run.
        list->EmployeeRecordID = QStringLiteral("E1");
        list->DeptPathName = QStringLiteral("销售部");
        list->EmployeeName = QStringLiteral("王五");
        list->show();
        return list;
    }
    // "编辑[F6]" of the list with `script` driving the dialog once it is shown.
    void editInDialog(TQZAttachmentListForm &list, const std::function<void(TQZAttachmentEditForm *)> &script)
    {
        // Handles two kinds of dialog because it is entered again while the script runs: clicking
        // the file button inside the edit dialog can open the choice dialog, which is answered
        // here before the click returns.
        m_presenter.dialogHandler = [this, script](QDialog *d) {
            if (auto *choice = qobject_cast<qz::TSelectItemQueryForm *>(d)) {
                choice->radioGroup()->setItemIndex(m_choice);
                choice->okButton()->click();
                return choice->result();
            }
            auto *dialog = qobject_cast<TQZAttachmentEditForm *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->show();
            script(dialog);
            // The dialog was shown and not executed, so it is hidden by hand. Accepted is returned
            // whatever the script did; saving or cancelling is left to the script.
            dialog->hide();
            return int(QDialog::Accepted);
        };
        QTest::keyClick(&list, Qt::Key_F6);
        // The scripts refer to local variables of the tests, so the handler must not outlive this
        // call.
        m_presenter.dialogHandler = nullptr;
    }

    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    int m_choice = 0; // the item taken in the open-or-export choice
};

void TestEmployeeDocs::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    // Both paths point into the fixture's own directory, so stored and temporary files stay away
    // from real data. TempPath carries its trailing slash.
    qz::DataRootPath = m_fixture.root->path();
    qz::TempPath = m_fixture.root->path() + QStringLiteral("/tmp/");
    QDir().mkpath(qz::TempPath);
    qz::CurrentUserName = QStringLiteral("操作员");
    m_presenter.clear();
    m_presenter.dialogHandler = nullptr;
}

void TestEmployeeDocs::cleanup() { m_fixture.closeDatabase(); }

void TestEmployeeDocs::fileButtonWorksWhileBrowsing_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<int>("exportItem");
    QTest::addColumn<QString>("exported");
    // The second column is the index to take in the choice dialog: 0 for documents, 1 for
    // pictures.
    QTest::newRow("documents") << false << 0 << "电子文档成功导出到：";
    QTest::newRow("pictures") << true << 1 << "图片文件成功导出到：";
}

// The row opened for editing is cancelled back to browsing; the button
// stays enabled and exports the stored copy.
void TestEmployeeDocs::fileButtonWorksWhileBrowsing()
{
    QFETCH(bool, pictures);
    QFETCH(int, exportItem);
    QFETCH(QString, exported);
    storeOne(pictures);
    auto list = openList(pictures);
    const QString target = m_fixture.root->path() + QStringLiteral("/out.bin");
    // Queued before the dialog opens, because the file name is asked for during the button click
    // inside the script.
    m_presenter.fileAnswers << target;
    m_choice = exportItem;
    bool enabledWhileBrowsing = false;
    editInDialog(*list, [&](TQZAttachmentEditForm *d) {
        QTest::keyClick(d, Qt::Key_F9);
        // Both conditions are taken at one moment: the button counts as enabled only if F9 has
        // really ended the editing.
        enabledWhileBrowsing = !d->EditDataSet->isEditing() && d->QZDBComboEdit1->buttonEnabled();
        d->QZDBComboEdit1->button()->click();
    });
    QVERIFY(enabledWhileBrowsing);
    QFile out(target);
    QVERIFY(out.open(QIODevice::ReadOnly));
    // The bytes written by storeOne() must arrive at the target, which shows that the stored copy
    // was the source.
    QCOMPARE(out.readAll(), QByteArray("stored"));
    QCOMPARE(m_presenter.texts(), QStringList{exported + target});
}

void TestEmployeeDocs::orderColumnOfTheLists_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<bool>("orderShown");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("documents: no order column, a cleared order is saved") << false << false << QStringList{};
    QTest::newRow("pictures: the order is shown and required") << true << true << QStringList{"序号必须有一个值"};
}

void TestEmployeeDocs::orderColumnOfTheLists()
{
    QFETCH(bool, pictures);
    QFETCH(bool, orderShown);
    QFETCH(QStringList, messages);
    storeOne(pictures);
    auto list = openList(pictures);
    const QString order = pictures ? QStringLiteral("PICTURE_ORDER") : QStringLiteral("FILE_ORDER");
    QStringList shown;
    // Hidden columns still count in the model, so they are skipped here; otherwise a hidden order
    // column would pass as shown.
    for (int c = 0; c < list->DBGrid->model()->columnCount(); ++c)
        if (!list->DBGrid->isColumnHidden(c))
            shown << list->DBGrid->columnTitle(c);
    QCOMPARE(shown.contains(QStringLiteral("序号")), orderShown);
    QCOMPARE(list->Query->fieldByName(order)->isVisible(), orderShown);

    editInDialog(*list, [&](TQZAttachmentEditForm *d) {
        // clear() makes the order NULL, which differs from zero or the old value 3.
        d->EditDataSet->fieldByName(order)->clear();
        QTest::keyClick(d, Qt::Key_F8);
        // A refused save leaves the row in editing, so F9 cancels it before the dialog is hidden.
        // After a successful save this step is skipped.
        if (d->EditDataSet->isEditing())
            QTest::keyClick(d, Qt::Key_F9);
    });
    QCOMPARE(m_presenter.texts(), messages);
    QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
    QVERIFY(q.exec(QStringLiteral("SELECT %1 FROM %2")
                       .arg(order, pictures ? QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE")
                                            : QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE"))) &&
            q.next());
    // For documents the cleared order has reached the table as NULL. For pictures the refused save
    // left the stored 3, so the value is not NULL.
    QCOMPARE(q.value(0).isNull(), !orderShown);
}

void TestEmployeeDocs::gridAndOrderBox_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<bool>("keepsOrder");
    QTest::newRow("documents") << false << true;
    QTest::newRow("pictures") << true << false;
}

void TestEmployeeDocs::gridAndOrderBox()
{
    QFETCH(bool, pictures);
    QFETCH(bool, keepsOrder);
    // No attachment is stored, since both checks concern settings of the grid and the edit box and
    // not a row.
    auto list = openList(pictures);
    QCOMPARE(list->DBGrid->LayoutKeepsOrder, keepsOrder);
    // Built straight from the kind and never shown, so the length limit must already be in place
    // after construction.
    TQZAttachmentEditForm dialog(pictures ? staff::employeePictureKind() : staff::employeeFileKind());
    QCOMPARE(dialog.QZDBEdit1->maxLength(), 4);
}

QTEST_MAIN(TestEmployeeDocs)
#include "tst_employeedocs.moc"
