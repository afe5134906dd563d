// The employee edit dialog on the employee window's query: the fields placed
// from the layout rows, an add that lands in the selected department with
// its generated values (record id, order number, the employee number when
// numbering is on), the refusals of a save without number or name or with a
// number another employee holds, and an edit through the dialog.

#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZTreeView.h"
#include "core/TQZNDBGrid.h"
#include "platform/data/Field.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "records/AttachmentFamily.h"
#include "shell/ProgramDatabase.h"
#include "shell/options/Options.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "staff/EmployeeTables.h"
#include "staff/TEditEmployeeForm.h"
#include "staff/TEmployeeForm.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Drives the employee window and the edit dialog it opens, both working on the window's query.
// openForm() seeds one department and one employee and selects the department; onDialog() installs
// a script, and a button or double-click on the window then opens the dialog and runs it. Tests
// collect what they need inside the script and compare afterwards, with value() reading the saved
// rows. Rows a test needs in the tree or list must be inserted before openForm(), and the script
// must be installed before the window's action.
class TestEmployeeEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fieldsFollowLayout();
    void addLandsInDepartment_data();
    void addLandsInDepartment();
    void addShowsTheDepartmentPath();
    void saveRefusals_data();
    void saveRefusals();
    void editThroughDialog();
    void deleteIsOneStep_data();
    void deleteIsOneStep();
    void departmentLineOfDeletedDepartment();

private:
    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    TEmployeeForm *openForm()
    {
        exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES ('D1', 'G001', '销售部', 1)");
        // The starting point for generated values: after number 00007 the next is 00008, and after
        // order 4 the next is 5.
        exec("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_ORDER_ID)"
             " VALUES ('D1', 'E1', '00007', '王五', 4)");
        auto *form = new TEmployeeForm;
        form->show();
        // A QPointer turns null by itself when the window is deleted, so cleanup() can tell
        // whether there is still something to close.
        m_form = form;
        // Expanding is a pass of its own before the search, so that D1 is looked for in the fully
        // opened tree.
        for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
            (*it)->setExpanded(true);
        for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
            if (form->QZTreeView->GetNodeId(*it) == QLatin1String("D1"))
                form->QZTreeView->setCurrentItem(*it);
        return form;
    }
    // Runs the dialog the window opens through `fill`.
    void onDialog(std::function<void(TEditEmployeeForm *)> fill)
    {
        // `fill` is captured by value because the dialog opens after onDialog() has returned. The
        // scripts themselves refer to the test's local variables, so the handler must not be used
        // once the test has ended; init() clears it too.
        m_presenter.dialogHandler = [fill](QDialog *d) {
            if (auto *dialog = qobject_cast<TEditEmployeeForm *>(d)) {
                dialog->show(); // runs the dialog's creation and show steps
                fill(dialog);
                dialog->hide();
            }
            // The answer is Rejected even after a save. What counts is the work done by the
            // dialog's own buttons while the script ran.
            return int(QDialog::Rejected);
        };
    }
    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    QPointer<TEmployeeForm> m_form;
};

void TestEmployeeEdit::init()
{
    m_fixture.resetState();
    // Set after resetState() and before any window exists; this user name is what the tests expect
    // in CREATE_NAME and EDIT_NAME.
    qz::CurrentUserName = QStringLiteral("张三");
    qz::CurrentCompanyName = QStringLiteral("总公司");
    m_fixture.openDatabase();
    m_presenter.clear();
    m_presenter.dialogHandler = nullptr;
}

void TestEmployeeEdit::cleanup()
{
    if (m_form)
        m_form->close();
    // Deletions requested with deleteLater() wait for an event loop that may not run between
    // tests. Delivering them here destroys the window before its database closes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.closeDatabase();
}

void TestEmployeeEdit::fieldsFollowLayout()
{
    TEmployeeForm *form = openForm();
    // Compared after the window's call has returned, since a failing check inside the script would
    // leave the lambda alone and let the test go on.
    QString label1, label3, label21, heading;
    bool pickInSlot3 = false, noteOnLine = false;
    onDialog([&](TEditEmployeeForm *d) {
        label1 = d->findChild<QLabel *>("Label1")->text();
        label3 = d->findChild<QLabel *>("Label3")->text();
        label21 = d->findChild<QLabel *>("Label21")->text();
        heading = d->Label24->Caption();
        // Compares widget pointers: the control registered for slot 3 must be the very combo edit
        // bound to the first text column.
        pickInSlot3 = d->fieldLayout().SlotControl(3) ==
                      d->findChild<QWidget *>("QZDBComboEdit_EMPLOYEE_TEXT_FIELD1");
        // The name prefix shows which kind of control was made for the note, and its y position
        // where the layout put it.
        noteOnLine = d->findChild<QWidget *>("QZDBEdit_EMPLOYEE_TEXT_NOTE")->y() < 146;
    });
    form->button_editClick();
    QCOMPARE(label1, QStringLiteral("员工编号"));
    QCOMPARE(label3, QStringLiteral("性别"));
    QCOMPARE(label21, QStringLiteral("备注"));
    QVERIFY(pickInSlot3);
    QVERIFY(noteOnLine);
    // The heading is a path, so only its end is compared; the names of the parent departments may
    // stand in front.
    QVERIFY(heading.endsWith(QStringLiteral("销售部")));
}

void TestEmployeeEdit::addLandsInDepartment_data()
{
    QTest::addColumn<bool>("numbering");
    QTest::addColumn<QString>("number");
    // The typed number "A100" is not numeric, so it cannot be mistaken for a generated one. The
    // second row expects 00007 plus one, padded to five digits.
    QTest::newRow("typed number") << false << "A100";
    QTest::newRow("generated number") << true << "00008";
}

void TestEmployeeEdit::addLandsInDepartment()
{
    QFETCH(bool, numbering);
    QFETCH(QString, number);
    // Numbering is switched on by this row, inserted before the window is opened. Without it the
    // dialog expects a typed number.
    if (numbering)
        exec("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('员工编号', '是')");
    TEmployeeForm *form = openForm();
    onDialog([&](TEditEmployeeForm *d) {
        // With numbering on the script leaves the field alone, so the number found later can only
        // be the generated one.
        if (!numbering)
            d->EditDataSet->setFieldValue("EMPLOYEE_ID", number);
        d->EditDataSet->setFieldValue("EMPLOYEE_NAME", QStringLiteral("赵六"));
        d->button_save->click();
    });
    form->button_addClick();
    m_presenter.dialogHandler = nullptr;
    // An empty message list shows that the save went through without a refusal.
    QCOMPARE(m_presenter.texts(), QStringList{});
    // The script never sets COMPANY_ID; D1 comes from the node selected in the tree.
    QCOMPARE(value("SELECT COMPANY_ID FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_NAME = '赵六'"), QStringLiteral("D1"));
    QCOMPARE(value("SELECT EMPLOYEE_ID FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_NAME = '赵六'"), number);
    // One more than the order 4 that openForm() stored for the first employee.
    QCOMPARE(value("SELECT EMPLOYEE_ORDER_ID FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_NAME = '赵六'"), QStringLiteral("5"));
    QCOMPARE(value("SELECT LENGTH(EMPLOYEE_RECORD_ID) FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_NAME = '赵六'"),
             QStringLiteral("12"));
    QCOMPARE(value("SELECT CREATE_NAME FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_NAME = '赵六'"), QStringLiteral("张三"));
    // The grid follows without a reload.
    QCOMPARE(form->Query->recordCount(), 2);
}

// An employee added under a sub-department shows that department's path
// (not its bare name) while it is being added, and keeps the department's
// id: the path is not looked up as a department name.
void TestEmployeeEdit::addShowsTheDepartmentPath()
{
    // D2 names D1 as its parent although openForm() inserts D1 later. That works because the tree
    // is built after both rows are there.
    exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES ('D2', 'D1', '华东组', 1)");
    exec("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_ORDER_ID)"
         " VALUES ('D2', 'E2', '00008', '孙八', 1)");
    TEmployeeForm *form = openForm();
    // openForm() left D1 selected, so the search is repeated to make D2 the department of the new
    // employee.
    for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
        (*it)->setExpanded(true);
    for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
        if (form->QZTreeView->GetNodeId(*it) == QLatin1String("D2"))
            form->QZTreeView->setCurrentItem(*it);
    QString path, shown, id, typed;
    QStringList listed; // the department column of the list while the row is added
    onDialog([&](TEditEmployeeForm *d) {
        // The column is found by its field name, not by position, and columns without a field are
        // passed over before the name is read.
        for (int c = 0; c < form->DBGrid1->model()->columnCount(); ++c)
            if (form->DBGrid1->columnField(c) && form->DBGrid1->columnField(c)->name() == staff::kDeptNameField)
                for (int r = 0; r < form->DBGrid1->model()->rowCount(); ++r)
                    listed << form->DBGrid1->model()->index(r, c).data().toString();
        path = d->CompanyPathName;
        shown = d->EditDataSet->fieldValue(staff::kDeptNameField).toString();
        id = d->EditDataSet->fieldValue("COMPANY_ID").toString();
        d->EditDataSet->setFieldValue("EMPLOYEE_ID", QStringLiteral("A200"));
        d->EditDataSet->setFieldValue("EMPLOYEE_NAME", QStringLiteral("钱七"));
        // Read a second time after two other fields were set: editing them must not replace the
        // path by a looked-up name.
        typed = d->EditDataSet->fieldValue(staff::kDeptNameField).toString();
        d->button_save->click();
    });
    form->button_addClick();
    m_presenter.dialogHandler = nullptr;
    QVERIFY2(m_presenter.texts().isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QVERIFY2(path.contains(QStringLiteral("销售部")) && path.contains(QStringLiteral("华东组")), qPrintable(path));
    QCOMPARE(shown, path);
    QCOMPARE(typed, path);
    // Two rows are listed during the add: the new one with the full path and the stored employee
    // E2 with the bare name. Both lists are sorted because the position of the new row is not the
    // point here.
    QStringList expected{path, QStringLiteral("华东组")};
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
    QCOMPARE(id, QStringLiteral("D2"));
    // A lookup of the path as a department name could have lost the id; the saved row must still
    // carry D2.
    QCOMPARE(value("SELECT COMPANY_ID FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_NAME = '钱七'"), QStringLiteral("D2"));
    // Saved, the row's department is looked up from its id again.
    QCOMPARE(form->Query->fieldValue(staff::kDeptNameField).toString(), QStringLiteral("华东组"));
}

void TestEmployeeEdit::saveRefusals_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("no number") << "" << "赵六" << "必须输入员工编号";
    // The name consists of two blanks, so a name of spaces is treated as missing. The last case
    // takes 00007, which the seeded employee already holds.
    QTest::newRow("no name") << "A100" << "  " << "必须输入员工姓名";
    QTest::newRow("number taken") << "00007" << "赵六" << "员工编号重复";
}

void TestEmployeeEdit::saveRefusals()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, message);
    TEmployeeForm *form = openForm();
    // Drops whatever opening the window recorded, so the message looked for comes from the save.
    m_presenter.clear();
    onDialog([&](TEditEmployeeForm *d) {
        d->EditDataSet->setFieldValue("EMPLOYEE_ID", number);
        d->EditDataSet->setFieldValue("EMPLOYEE_NAME", name);
        d->button_save->click();
    });
    form->button_addClick();
    m_presenter.dialogHandler = nullptr;
    // Looks for the message among all recorded ones, so a further message does not fail the test;
    // on failure the whole list is printed.
    QVERIFY2(m_presenter.texts().contains(message), qPrintable(m_presenter.texts().join('|')));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE"), QStringLiteral("1"));
    // The query is shared with the window, so the refused row must be given up when the dialog
    // goes, or the window would be left in the middle of an add.
    QVERIFY(!form->Query->isEditing());
}

void TestEmployeeEdit::editThroughDialog()
{
    TEmployeeForm *form = openForm();
    onDialog([&](TEditEmployeeForm *d) {
        // One ordinary column is changed; number and name stay as seeded and so pass the save's
        // checks.
        d->EditDataSet->setFieldValue("EMPLOYEE_TEXT_FIELD6", QStringLiteral("13800000000"));
        d->button_save->click();
    });
    form->button_editClick();
    m_presenter.dialogHandler = nullptr;
    QCOMPARE(value("SELECT EMPLOYEE_TEXT_FIELD6 FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E1'"),
             QStringLiteral("13800000000"));
    // The script does not touch EDIT_NAME, so the save itself must have stamped it. The row count
    // below shows that the row was updated and not added again.
    QCOMPARE(value("SELECT EDIT_NAME FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E1'"), QStringLiteral("张三"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE"), QStringLiteral("1"));
}

void TestEmployeeEdit::deleteIsOneStep_data()
{
    QTest::addColumn<bool>("recordDeleteFails");
    QTest::newRow("the employee's own delete fails") << true;
    QTest::newRow("the delete goes through") << false;
}

// "删除[F7]" of the dialog deletes as the employee window does: documents
// and pictures with the employee in one transaction, the stored copies
// after the commit.
void TestEmployeeEdit::deleteIsOneStep()
{
    QFETCH(bool, recordDeleteFails);
    TEmployeeForm *form = openForm();
    // One document and one picture are attached, so the delete has rows in three tables and two
    // stored files to deal with.
    exec("INSERT INTO QZ_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME)"
         " VALUES ('E1', 'F20260101', 'a.doc')");
    exec("INSERT INTO QZ_EMPLOYEE_MASTER_PICTURE_TABLE (EMPLOYEE_RECORD_ID, PICTURE_RECORD_ID, PICTURE_TITLE_NAME)"
         " VALUES ('E1', 'G20260101', 'b.jpg')");
    const QStringList files{records::storedFilePath("F20260101"), records::storedFilePath("G20260101")};
    for (const QString &path : files) {
        // Creates the folder of the stored copy first. The file stays empty, as the test asks only
        // whether it exists.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The trigger aborts the delete of the employee's own row. If the attachment rows were deleted
    // outside that transaction, they would be gone while the employee stayed.
    if (recordDeleteFails)
        exec("CREATE TRIGGER keep_employee BEFORE DELETE ON QZ_EMPLOYEE_TABLE BEGIN SELECT RAISE(ABORT, 'kept'); END");
    form->Rights.Add = true; // the right the dialog's delete button follows
    bool deleteEnabled = false;
    onDialog([&](TEditEmployeeForm *d) {
        deleteEnabled = d->button_delete->isEnabled();
        QTest::keyClick(d, Qt::Key_F7);
    });
    form->DBGrid1DblClick(); // the dialog on the employee, browsing
    m_presenter.dialogHandler = nullptr;
    QVERIFY(deleteEnabled);
    // One expected count serves all three tables: either everything is kept or everything is gone.
    const QString left = recordDeleteFails ? QStringLiteral("1") : QStringLiteral("0");
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE"), left);
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_FILE_TABLE"), left);
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE"), left);
    // Removing a file cannot be rolled back, so the copies must still exist after the failed
    // delete and be gone after the successful one.
    for (const QString &path : files)
        QCOMPARE(QFile::exists(path), recordDeleteFails);
}

// An employee whose department was deleted: when the dialog is shown the
// line names the department the window stands on; after a move onto the
// employee the line is empty.
void TestEmployeeEdit::departmentLineOfDeletedDepartment()
{
    // D11 lies below D1, so its employee is listed while D1 is selected.
    exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES ('D11', 'D1', '一组', 1)");
    exec("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_ORDER_ID)"
         " VALUES ('D11', 'E2', '00008', '赵六', 5)");
    TEmployeeForm *form = openForm();
    // Employees of sub-departments are included: E1 from D1 and E2 from D11.
    QCOMPARE(form->Query->recordCount(), 2);
    // Deleted behind the window's back: the query still holds E2 with the id D11, which no longer
    // has a department row.
    exec("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'D11'");
    // The dialog opens on the query's current row, so E2 has to be current before the
    // double-click.
    QVERIFY(form->Query->locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("E2")));
    QString shown, onOther, movedBack, expected;
    onDialog([&](TEditEmployeeForm *d) {
        expected = d->CompanyPathName;
        shown = d->Label24->Caption();
        // Moves the shared query to E1 and back to E2, refreshing the line by hand after both
        // moves. The line first ends in "销售部", then is empty because D11 can no longer be found.
        d->EditDataSet->locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("E1"));
        d->ShowDeptLine();
        onOther = d->Label24->Caption();
        d->EditDataSet->locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("E2"));
        d->ShowDeptLine();
        movedBack = d->Label24->Caption();
    });
    form->DBGrid1DblClick();
    QVERIFY(expected.endsWith(QStringLiteral("销售部")));
    // On opening, the line equals the path of the selected D1, although the employee belongs to
    // D11. The empty text after the move back concerns the same employee, so the two cases differ
    // by how the row was reached.
    QCOMPARE(shown, expected);
    QVERIFY(onOther.endsWith(QStringLiteral("销售部")));
    QCOMPARE(movedBack, QString());
}

QTEST_MAIN(TestEmployeeEdit)
#include "tst_employeeedit.moc"
