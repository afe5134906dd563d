// The employee window: the layout rows written into an empty table, the grid
// built from them, the employees of the selected department and its
// sub-departments, the refusals of add and edit, the move to another
// department, and a delete that takes the employee's documents and pictures
// (rows and stored copies) along.

#include "core/ChoiceDialogs.h"
#include "core/FooterValue.h"
#include "core/RadioGroup.h"
#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "records/AttachmentFamily.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "staff/EmployeeTables.h"
#include "staff/TEmployeeForm.h"
#include "staff/EmployeeAttachmentForms.h"
#include "staff/TSelectDeptForm.h"
#include "staff/TSetEmployeeFieldForm.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Drives a real TEmployeeForm over the program database and checks what it leaves behind. A
// typical test inserts departments and employees by SQL, opens the window, selects a tree node or
// calls a click handler directly, then reads the result back by SQL, from the form's Query, or
// from what the recording presenter caught. The presenter stands in for the user: answers holds
// replies to questions and dialogHandler deals with dialogs. init and cleanup surround each test
// and each data row, so a test must insert its own rows, normally before openForm.
class TestEmployeeForm : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests. init and cleanup are called around them, and a slot
    // ending in _data supplies the rows for the test of the same name. A helper therefore belongs
    // in the plain private section, or it would be run as a test.
    void init();
    void cleanup();
    void emptyLayoutGetsSeedRows();
    void gridFollowsLayout();
    void sortChoicesWordedOnce();
    void departmentSelection_data();
    void departmentSelection();
    void findKeepsDepartment();
    void refusals_data();
    void refusals();
    void moveKeepsEditStamps();
    void deleteTakesAttachments();
    void deleteAbandonedWhenDeclined();
    void layoutChangeDropsEveryUsersGrid();
    void designerFromSettings();
    void attachmentsFollowRights_data();
    void attachmentsFollowRights();

private:
    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // The tree is built from parent links: parent is the COMPANY_ID of the department above. G001,
    // the id of the window's top node, is used as a parent without being inserted here.
    void dept(const QString &id, const QString &parent, const QString &name, int order)
    {
        exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES (?, ?, ?, ?)",
             {id, parent, name, order});
    }
    // One number feeds three columns: "00003" becomes the employee number, the end of the name,
    // and order 3, because toInt drops the leading zeros. The 1.5 is what the footer test adds up.
    // The editor's name differs from the current user set in init, so a rewritten edit stamp would
    // show.
    void employee(const QString &record, const QString &company, const QString &number)
    {
        exec("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME,"
             " EMPLOYEE_ORDER_ID, EMPLOYEE_NUMBER_FIELD1, EDIT_NAME, EDIT_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {company, record, number, QStringLiteral("员工") + number, number.toInt(), 1.5, QStringLiteral("李四"),
              QStringLiteral("2020-01-02")});
    }
    // Puts D1 and D3 under G001 and D2 under D1, with one employee in each. E4 hangs on the
    // company node itself, so it belongs to no department's list and shows up only when the whole
    // company is selected.
    void departments()
    {
        dept("D1", "G001", "销售部", 1);
        dept("D2", "D1", "华东组", 1);
        dept("D3", "G001", "财务部", 2);
        employee("E1", "D1", "00001");
        employee("E2", "D2", "00002");
        employee("E3", "D3", "00003");
        employee("E4", "G001", "00004");
    }
    // The window has no parent and is remembered in m_form alone. A test that wants a second one
    // must close the first beforehand, since cleanup closes just the window opened last.
    TEmployeeForm *openForm()
    {
        auto *form = new TEmployeeForm;
        form->show();
        m_form = form;
        return form;
    }
    // Finds a tree node by id, or returns null. The iterator also visits collapsed items, so
    // expanding matters for nodes that come into being when their parent is opened. Each pass
    // searches first and expands afterwards, so nodes that appear one level at a time are found
    // through four rounds of expansion.
    QTreeWidgetItem *node(TEmployeeForm *form, const QString &id)
    {
        for (int pass = 0; pass < 5; ++pass) {
            for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
                if (form->QZTreeView->GetNodeId(*it) == id)
                    return *it;
            for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
                (*it)->setExpanded(true);
        }
        return nullptr;
    }
    // Collects the employee numbers now in the list, sorted so that a comparison doesn't depend on
    // the window's sort order. It walks the form's own Query and so moves the current record;
    // locate again before relying on a particular row.
    QStringList numbers(TEmployeeForm *form)
    {
        QStringList list;
        for (form->Query->first(); !form->Query->eof(); form->Query->next())
            list << form->Query->fieldValue("EMPLOYEE_ID").toString();
        list.sort();
        return list;
    }
    support::ProgramFixture m_fixture;
    // Members are initialised in the order they are declared, so this reference must stay below
    // m_fixture.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    // Becomes null by itself once the window is destroyed, which lets cleanup run after a test
    // that closed its window or never opened one.
    QPointer<TEmployeeForm> m_form;
};

// The state is reset first, so the user and company names set afterwards stand. The presenter is
// emptied last, which drops anything recorded while the database was opened. Removing the handler
// matters because a failed check returns early and can leave behind a lambda that refers to locals
// of the finished test.
void TestEmployeeForm::init()
{
    m_fixture.resetState();
    qz::CurrentUserName = QStringLiteral("张三");
    qz::CurrentCompanyName = QStringLiteral("总公司");
    m_fixture.openDatabase();
    m_presenter.clear();
    m_presenter.dialogHandler = nullptr;
}

void TestEmployeeForm::cleanup()
{
    if (m_form)
        m_form->close();
    // No event loop is running between tests, so a pending deleteLater has to be carried out by
    // hand. It must happen before the database is closed, while the window's queries still have
    // their connection.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.closeDatabase();
}

// Runs without departments, since the layout rows are written on opening whatever the tree holds.
// The captions in the qz globals are checked as well, because opening the window fills them from
// the same table.
void TestEmployeeForm::emptyLayoutGetsSeedRows()
{
    openForm();
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE"), QStringLiteral("14"));
    // The number, the name and the note stand on the designer's slots 1, 2 and 21.
    QCOMPARE(value("SELECT FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_ID'"),
             QStringLiteral("1"));
    QCOMPARE(value("SELECT FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_NAME'"),
             QStringLiteral("2"));
    QCOMPARE(value("SELECT FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_TEXT_NOTE'"),
             QStringLiteral("21"));
    // The layout type is not derived from the column name: this DATE column is laid out as a
    // String.
    QCOMPARE(value("SELECT FIELD_TYPE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_DATE_FIELD1'"),
             QStringLiteral("String"));
    // The department row has no input mode, so it is never offered for finding.
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'COMPANY_DEPT_NAME'"
                   " AND FIELD_FIND_TYPE IS NULL"),
             QStringLiteral("1"));
    QCOMPARE(qz::EmployeeIdCaption, QStringLiteral("员工编号"));
    QCOMPARE(qz::EmployeeNameCaption, QStringLiteral("员工姓名"));
    QCOMPARE(staff::EmployeeFieldCaptions()[4], QStringLiteral("工作职务"));
    // A second window leaves the rows as they are.
    m_form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A changed caption tells kept rows from rewritten ones. The count would be 14 in both cases,
    // but a second seeding would bring back the default caption.
    exec("UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '工号' WHERE FIELD_NAME = 'EMPLOYEE_ID'");
    openForm();
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE"), QStringLiteral("14"));
    QCOMPARE(qz::EmployeeIdCaption, QStringLiteral("工号"));
}

// Checks the grid's columns, lookups, sort choices, footers and print list together, with four
// employees loaded and the default layout.
void TestEmployeeForm::gridFollowsLayout()
{
    departments();
    TEmployeeForm *form = openForm();
    QStringList visible;
    for (platform::Field *f : form->Query->visibleFields())
        visible << f->name();
    QStringList expected;
    for (const records::LayoutRow &r : staff::DefaultEmployeeFieldRows())
        expected << r.FieldName;
    // The leading visible columns must match the default layout rows in their order. The audit
    // columns are cut off by mid and are checked below without regard to order.
    QCOMPARE(visible.mid(0, expected.size()), expected);
    for (const char *audit : {"EMPLOYEE_ORDER_ID", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        QVERIFY2(visible.contains(QLatin1String(audit)), audit);
    QVERIFY(!visible.contains("EMPLOYEE_RECORD_ID"));
    QVERIFY(!visible.contains("COMPANY_ID"));
    // The department name is looked up.
    QVERIFY(form->Query->locate("EMPLOYEE_RECORD_ID", "E2"));
    QCOMPARE(form->Query->fieldValue("COMPANY_DEPT_NAME").toString(), QStringLiteral("华东组"));
    QCOMPARE(form->Query->fieldByName("COMPANY_DEPT_NAME")->displayLabel(), QStringLiteral("任职部门"));
    // Sort choices: the order number first, then the sortable stored columns.
    QCOMPARE(form->SortColumns, (QStringList{"EMPLOYEE_ORDER_ID,EMPLOYEE_ID", "EMPLOYEE_ID", "EMPLOYEE_NAME",
                                             "EMPLOYEE_DATE_FIELD1", "EMPLOYEE_DATE_FIELD2", "EMPLOYEE_NUMBER_FIELD1",
                                             "EMPLOYEE_NUMBER_FIELD2"}));
    // The sort chooser was cancelled: the fallback order.
    QVERIFY(form->Query->sql().endsWith(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME"));
    // The footers are recomputed before they are read. Four employees give the count "4", and 4 x
    // 1.5 gives 6.0, compared as a number so that its text format doesn't matter.
    form->DBGrid1->RefreshFooters();
    QCOMPARE(qz::GetFooterValue(*form->DBGrid1, "EMPLOYEE_ID"), QStringLiteral("合计:"));
    QCOMPARE(qz::GetFooterValue(*form->DBGrid1, "EMPLOYEE_NAME"), QStringLiteral("4"));
    QCOMPARE(qz::GetFooterValue(*form->DBGrid1, "EMPLOYEE_NUMBER_FIELD1").toDouble(), 6.0);
    QCOMPARE(form->PrintFields.size(), 14);
}

void TestEmployeeForm::sortChoicesWordedOnce()
{
    departments();
    QStringList offered;
    // The chooser comes up while the window opens, so the handler must be in place before
    // openForm. It copies the offered texts and then cancels.
    m_presenter.dialogHandler = [&offered](QDialog *d) {
        if (auto *chooser = qobject_cast<qz::TSelectItemForm *>(d))
            offered = chooser->radioGroup()->items();
        return int(QDialog::Rejected);
    };
    TEmployeeForm *form = openForm();
    m_presenter.dialogHandler = nullptr;
    // Guards the comparison below: with no captions, two empty lists would be equal even if no
    // chooser had appeared.
    QVERIFY(form->SortCaptions.size() > 1);
    QStringList expected;
    for (const QString &caption : form->SortCaptions)
        expected << QStringLiteral("按") + caption + QStringLiteral("排序");
    QCOMPARE(offered, expected);
    // The loop wraps whatever SortCaptions holds, so captions that already carried the wording
    // would be doubled on both sides and still match. The literal text rules that out.
    QCOMPARE(offered.first(), QStringLiteral("按排列序号排序"));
}

// The expected lists are in the sorted order that numbers returns. D1 expects two employees
// because D2 lies below it; D3 has nothing below it.
void TestEmployeeForm::departmentSelection_data()
{
    QTest::addColumn<QString>("dept");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("company: everyone, also on the company node") << "G001"
                                                                 << QStringList{"00001", "00002", "00003", "00004"};
    QTest::newRow("leaf") << "D3" << QStringList{"00003"};
    QTest::newRow("with sub-departments") << "D1" << QStringList{"00001", "00002"};
}

void TestEmployeeForm::departmentSelection()
{
    QFETCH(QString, dept);
    QFETCH(QStringList, expected);
    departments();
    TEmployeeForm *form = openForm();
    QTreeWidgetItem *item = dept == "G001" ? form->QZTreeView->topLevelItem(0) : node(form, dept);
    QVERIFY(item);
    // Changing the current item loads the list within this call, so SelectedID and the rows can be
    // checked straight away.
    form->QZTreeView->setCurrentItem(item);
    QCOMPARE(form->SelectedID, dept);
    QCOMPARE(numbers(form), expected);
}

// The employee searched for is in D2 while D1 is selected, so the find has to combine with the
// whole sub-tree. Clearing the condition must then bring back both employees of D1 and D2.
void TestEmployeeForm::findKeepsDepartment()
{
    departments();
    TEmployeeForm *form = openForm();
    form->QZTreeView->setCurrentItem(node(form, "D1"));
    form->FindCondition = QStringLiteral("(EMPLOYEE_ID = '00002')");
    // The selected node doesn't change here, so no selection event reloads the list. The test
    // empties LoadedID and calls the load itself.
    form->LoadedID.clear();
    form->LoadEmployeeList();
    // The find condition is put into the statement as it stands, ahead of the department filter.
    // The doubled spaces are part of the compared text, so a change in how the statement is pieced
    // together fails here.
    QVERIFY2(form->Query->sql().startsWith("SELECT * FROM QZ_EMPLOYEE_TABLE  WHERE (EMPLOYEE_ID = '00002') AND  (COMPANY_ID"),
             qPrintable(form->Query->sql()));
    QCOMPARE(numbers(form), QStringList{"00002"});
    form->FindCondition.clear();
    form->LoadedID.clear();
    form->LoadEmployeeList();
    QCOMPARE(numbers(form), (QStringList{"00001", "00002"}));
}

// A command ending in "-empty" makes the test select a department without employees first. The
// message column holds the exact text, punctuation included.
void TestEmployeeForm::refusals_data()
{
    QTest::addColumn<bool>("withDepartments");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("add without departments") << false << "add"
                                             << "必须先关闭这个窗口，然后打开“公司部门资料录入编辑”窗口输入部门名称资料";
    QTest::newRow("edit without departments")
        << false << "edit" << "必须先在“基本数据录入编辑”菜单下打开“公司部门资料录入编辑”窗口输入部门名称资料";
    QTest::newRow("add on the company node") << true << "add" << "必须选择一个部门名称节点";
    QTest::newRow("edit on an empty list") << true << "edit-empty" << "没有员工资料";
    QTest::newRow("move on an empty list") << true << "move-empty" << "没有员工记录";
    QTest::newRow("documents of nobody") << true << "docs-empty" << "没有员工记录，不能有员工电子文档";
    QTest::newRow("pictures of nobody") << true << "pictures-empty" << "没有员工记录,不能有员工图片资料";
    QTest::newRow("layout by a user") << true << "layout" << "只有系统管理员才能设置";
}

// D1 gets the one employee and D3 stays empty, which gives the "-empty" commands their node. The
// other commands act on the node the window opens with. "edit" and "edit-empty" reach the same
// click handler and differ only in the data.
void TestEmployeeForm::refusals()
{
    QFETCH(bool, withDepartments);
    QFETCH(QString, command);
    QFETCH(QString, message);
    if (withDepartments) {
        dept("D1", "G001", "销售部", 1);
        dept("D3", "G001", "财务部", 2);
        employee("E1", "D1", "00001");
    }
    TEmployeeForm *form = openForm();
    if (command.endsWith("-empty"))
        form->QZTreeView->setCurrentItem(node(form, "D3"));
    // Dropped after the window is open and the node selected, so the list checked below holds the
    // messages of the click alone.
    m_presenter.clear();
    if (command == "add")
        form->button_addClick();
    else if (command.startsWith("edit"))
        form->button_editClick();
    else if (command == "move-empty")
        form->button_checkClick();
    else if (command == "docs-empty")
        form->SpeedButton2Click();
    else if (command == "pictures-empty")
        form->SpeedButton3Click();
    else if (command == "layout")
        form->Button_OtherClick();
    // Compares the whole list, so a second message fails as much as a wrong one, and a command
    // that matches no branch fails with an empty list.
    QCOMPARE(m_presenter.texts(), QStringList{message});
    // Nothing else was opened and the buttons are enabled again.
    QVERIFY(form->SpeedButton2->isEnabled());
    QVERIFY(form->SpeedButton3->isEnabled());
}

// Moves E3 from D3 to D2 and checks that the edit name and date keep their inserted values
// although another user is logged in.
void TestEmployeeForm::moveKeepsEditStamps()
{
    departments();
    TEmployeeForm *form = openForm();
    form->QZTreeView->setCurrentItem(node(form, "D3"));
    QCOMPARE(numbers(form), QStringList{"00003"});
    auto pick = [this](const QString &id) {
        // The id is captured by value because the handler is called after pick has returned. It
        // fills in the picker's result members directly and accepts, and it cancels other dialogs.
        m_presenter.dialogHandler = [id](QDialog *d) {
            auto *picker = qobject_cast<TSelectDeptForm *>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->DeptID = id;
            picker->DeptName = QStringLiteral("x");
            return int(QDialog::Accepted);
        };
    };
    pick("D3"); // its own department: nothing written
    form->button_checkClick();
    QCOMPARE(value("SELECT COMPANY_ID FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E3'"), QStringLiteral("D3"));
    pick("D2");
    form->button_checkClick();
    m_presenter.dialogHandler = nullptr;
    QCOMPARE(value("SELECT COMPANY_ID FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E3'"), QStringLiteral("D2"));
    QCOMPARE(value("SELECT EDIT_NAME FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E3'"), QStringLiteral("李四"));
    QCOMPARE(value("SELECT EDIT_DATE FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E3'"), QStringLiteral("2020-01-02"));
    // The moved employee stays in the list until the next load.
    QCOMPARE(numbers(form), QStringList{"00003"});
    // The shown name follows the new COMPANY_ID through the lookup; the "x" returned by the picker
    // never reaches the grid.
    QCOMPARE(form->Query->fieldValue("COMPANY_DEPT_NAME").toString(), QStringLiteral("华东组"));
}

// Sets up three kinds of owner: F1 and G1 belong to the deleted E3, F2 to the remaining E1, and F9
// to an employee that doesn't exist.
void TestEmployeeForm::deleteTakesAttachments()
{
    departments();
    exec("INSERT INTO QZ_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, EMPLOYEE_RECORD_ID, FILE_TITLE_NAME) VALUES"
         " ('F1', 'E3', 'a.doc'), ('F2', 'E1', 'b.doc'), ('F9', 'GONE', 'c.doc')");
    exec("INSERT INTO QZ_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, EMPLOYEE_RECORD_ID, PICTURE_TITLE_NAME)"
         " VALUES ('G1', 'E3', 'a.jpg')");
    QDir().mkpath(records::attachmentFolder());
    for (const char *id : {"F1", "F2", "F9", "G1"}) {
        // Documents and pictures share one folder, and the record id alone gives the path. The
        // QFile is closed when it goes out of scope at the end of each turn, before the window is
        // opened.
        QFile f(records::storedFilePath(QLatin1String(id)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    TEmployeeForm *form = openForm();
    form->QZTreeView->setCurrentItem(node(form, "D3"));
    // Queued after the window is open and the node selected, so the answer is there for the
    // question asked by the delete.
    m_presenter.answers = {QMessageBox::Yes};
    form->button_deleteClick();
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E3'"), QStringLiteral("0"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E3'"), QStringLiteral("0"));
    // Counts the whole table, since G1 is its only picture.
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE"), QStringLiteral("0"));
    QVERIFY(!QFile::exists(records::storedFilePath("F1")));
    QVERIFY(!QFile::exists(records::storedFilePath("G1")));
    // The orphan's copy is swept, its row stays; other employees keep theirs.
    QVERIFY(!QFile::exists(records::storedFilePath("F9")));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE FILE_RECORD_ID = 'F9'"), QStringLiteral("1"));
    QVERIFY(QFile::exists(records::storedFilePath("F2")));
}

void TestEmployeeForm::deleteAbandonedWhenDeclined()
{
    departments();
    exec("INSERT INTO QZ_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, EMPLOYEE_RECORD_ID, FILE_TITLE_NAME) VALUES"
         " ('F1', 'E3', 'a.doc')");
    QDir().mkpath(records::attachmentFolder());
    QFile f(records::storedFilePath("F1"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // f lives until the end of the test, so it is closed by hand. An open handle can block
    // deletion on some platforms and would let the last check pass for the wrong reason.
    f.close();
    TEmployeeForm *form = openForm();
    form->QZTreeView->setCurrentItem(node(form, "D3"));
    m_presenter.answers = {QMessageBox::No};
    // Declining may leave the handler by throwing Abort. Catching it lets the checks run whether
    // the click throws or simply returns; what counts is that the employee, the document row and
    // the stored copy remain.
    try {
        form->button_deleteClick();
    } catch (const platform::Abort &) {
    }
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E3'"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E3'"), QStringLiteral("1"));
    QVERIFY(QFile::exists(records::storedFilePath("F1")));
}

// The saved grid rows belong to two users and two forms. A layout change must clear this form's
// rows for both users and leave the other form's row, even though it has the same user and grid
// name as one that goes.
void TestEmployeeForm::layoutChangeDropsEveryUsersGrid()
{
    departments();
    exec("INSERT INTO SYS_EMPLOYEE_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER)"
         " VALUES ('U1', 'EmployeeForm', 'DBGrid1', 'EMPLOYEE_ID', 99, 0), ('U2', 'EmployeeForm', 'DBGrid1',"
         " 'EMPLOYEE_NAME', 50, 1), ('U1', 'OtherForm', 'DBGrid1', 'X', 10, 0)");
    TEmployeeForm *form = openForm();
    // The layout is changed by SQL behind the open window, so the new caption and the missing
    // column can only show up if ApplyLayoutChange reads the table again.
    exec("UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '工号' WHERE FIELD_NAME = 'EMPLOYEE_ID'");
    exec("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_NUMBER_FIELD2'");
    form->ApplyLayoutChange();
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_EMPLOYEE_DBGRID_TABLE WHERE FORM_NAME = 'EmployeeForm'"),
             QStringLiteral("0"));
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_EMPLOYEE_DBGRID_TABLE WHERE FORM_NAME = 'OtherForm'"), QStringLiteral("1"));
    QCOMPARE(form->Query->fieldByName("EMPLOYEE_ID")->displayLabel(), QStringLiteral("工号"));
    // A column dropped from the layout stays a field of the query and is merely hidden, so
    // fieldByName still finds it.
    QVERIFY(!form->Query->fieldByName("EMPLOYEE_NUMBER_FIELD2")->isVisible());
    QCOMPARE(qz::EmployeeIdCaption, QStringLiteral("工号"));
    QCOMPARE(numbers(form).size(), 4);
    // isVisibleTo asks whether the widget would show if the form did, so the result doesn't depend
    // on the form being on screen. The grid must be back and the progress panel gone once the
    // change is done.
    QVERIFY(form->DBGrid1->isVisibleTo(form));
    QVERIFY(!form->ProcessingPanel->isVisibleTo(form));
}

// "设 置" is the administrator's: it opens the designer on the window's layout
// rows; a designer closed without a saved slot resets nobody's grid.
void TestEmployeeForm::designerFromSettings()
{
    departments();
    // A saved grid of some other user, there to show that cancelling the designer deletes nothing:
    // the count at the end must still be 1.
    exec("INSERT INTO SYS_EMPLOYEE_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER)"
         " VALUES ('U2', 'EmployeeForm', 'DBGrid1', 'EMPLOYEE_NAME', 50, 1)");
    // Set before the window opens, because the visibility of the settings button is checked right
    // after.
    qz::IsSystemAdmin = true;
    TEmployeeForm *form = openForm();
    QVERIFY(form->Button_Other->isVisibleTo(form));
    bool opened = false;
    QString nameCaption;
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (auto *designer = qobject_cast<TSetEmployeeFieldForm *>(d)) {
            // The handler takes the place of running the dialog, so the designer is shown here
            // before its button is read. The pointer comparison proves that it works on the
            // window's own layout query, and button 2 must carry the employee name's caption.
            designer->show();
            opened = designer->FieldQuery == form->QyFieldName;
            nameCaption = designer->SpeedButton(2)->text();
        }
        return int(QDialog::Rejected);
    };
    form->Button_OtherClick();
    // Put back before the checks, since a failed one returns at once and would leave the
    // administrator flag set for later tests.
    qz::IsSystemAdmin = false;
    QVERIFY(opened);
    QCOMPARE(nameCaption, QStringLiteral("员工姓名"));
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_EMPLOYEE_DBGRID_TABLE WHERE FORM_NAME = 'EmployeeForm'"), QStringLiteral("1"));
}

void TestEmployeeForm::attachmentsFollowRights_data()
{
    QTest::addColumn<bool>("add");
    QTest::newRow("with the add right") << true;
    QTest::newRow("without") << false;
}

// The documents and pictures of an employee are changed only with the
// employee window's add right.
void TestEmployeeForm::attachmentsFollowRights()
{
    QFETCH(bool, add);
    departments();
    TEmployeeForm *form = openForm();
    form->QZTreeView->setCurrentItem(node(form, "D1"));
    // With an empty list both buttons would refuse with a message and no attachment list would
    // open, so the rows are confirmed first.
    QVERIFY(form->Query->isActive() && !form->Query->isEmpty());
    // Starts from default rights and sets Add alone, so the outcome hangs on that one flag. This
    // comes after opening and selecting, just before the clicks.
    form->Rights = TUserRights{};
    form->Rights.Add = add;
    QList<bool> offered;
    m_presenter.dialogHandler = [&](QDialog *d) {
        // Documents and pictures are both caught through this one list type. One entry is added
        // per list opened, so the final comparison also proves that each click opened exactly one.
        if (auto *list = qobject_cast<TQZAttachmentListForm *>(d))
            offered << list->Rights.Add;
        return int(QDialog::Rejected);
    };
    form->SpeedButton2Click();
    form->SpeedButton3Click();
    QCOMPARE(offered, (QList<bool>{add, add}));
}

// Supplies main with an application object and runs the slots. The class sits in a source file, so
// its moc output has to be included here, after the class definition.
QTEST_MAIN(TestEmployeeForm)
#include "tst_employeeform.moc"
