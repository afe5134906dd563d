// The pick-list editor and the shared pickers.

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/QZTreeView.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/pickers/FindPickers.h"
#include "shell/pickers/TSelectClientPhoneForm.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/pickers/TSelectForm.h"
#include "shell/pickers/TSetStatusForm.h"
#include "support/ProgramFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Each test gets its own opened database, which cleanup() closes again. The tests call a form's
// slots or send it keys, then check three places: the table through column(), the form's own list
// through rows(), and the messages kept by the presenter. Two tests also run the functions that
// open a picker and hand back a value and a condition.
class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void editorAddsAndRefusesDuplicateAndEmpty();
    void editorSearchBindsText();
    void editorRefusesOtherTables();
    void selectFormWidths_data();
    void selectFormWidths();
    void statusPreselectsOther_data();
    void statusPreselectsOther();
    void regionPickerRefusesRoot();
    void employeePickerLists();
    void phoneEntryNeedsNumber();

private:
    // Reads the first column of each row through a query of its own, so it sees what is stored and
    // not what a form still has in editing. A statement that fails gives an empty list, like one
    // without rows.
    QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.exec(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Walks the form's own query and leaves its cursor at the end. A test that needs a current
    // record afterwards has to call first() again.
    QStringList rows(TQZQuery *q, const QString &field)
    {
        QStringList out;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(field)->text();
        return out;
    }
    support::ProgramFixture m_fixture;
    // Refers to a member of m_fixture, so it must be declared after it.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestPickers::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // The editor stamps new records with this name and the date below, and the first test expects
    // both in the table.
    qz::CurrentUserName = "张三";
    qz::ServerDate = "2024-05-06";
    qz::CurrentCompanyName = "测试公司";
}

void TestPickers::cleanup()
{
    m_fixture.closeDatabase();
}

// Follows one record through the editor: F5 adds, F8 saves, F9 cancels and F3 accepts. The keys go
// to the form itself and not to a particular edit. Each refused save must leave the record in
// editing, since the next step goes on with it.
void TestPickers::editorAddsAndRefusesDuplicateAndEmpty()
{
    TSelectEditForm form;
    // The blanks around the table name are part of the test: the name is trimmed before it is
    // checked.
    QVERIFY(form.SetLookupTable("PAY_MODEL", "付款方式", " QZ_PAY_MODEL_TABLE "));
    QCOMPARE(form.windowTitle(), QString("付款方式数据选择编辑窗口"));
    form.Query->OpenData();
    form.show();
    // The label serves two purposes: it asks for a search while browsing and shows the field's
    // caption while a record is edited.
    QCOMPARE(form.Label1->text(), QString("按回车键进行查找"));
    QTest::keyClick(&form, Qt::Key_F5);
    QVERIFY(form.Query->isEditing());
    QCOMPARE(form.Label1->text(), QString("付款方式"));
    QVERIFY(!form.QZDBEdit1->isReadOnly());
    form.QZDBEdit1->setText("现金");
    QTest::keyClick(&form, Qt::Key_F8);
    // One text checks the value and both stamps. In SQLite a NULL in any part makes the whole
    // joined text NULL, so a missing stamp fails too.
    QCOMPARE(column("SELECT PAY_MODEL || '/' || CREATE_NAME || '/' || CREATE_DATE FROM QZ_PAY_MODEL_TABLE"),
             QStringList{"现金/张三/2024-05-06"});
    // After saving, the search edit holds the new value.
    QCOMPARE(form.QZEdit1->text(), QString("现金"));

    m_presenter.clear();
    QTest::keyClick(&form, Qt::Key_F5);
    form.QZDBEdit1->setText("现金");
    QTest::keyClick(&form, Qt::Key_F8);
    QVERIFY(form.Query->isEditing());
    // The caption given to SetLookupTable() begins the message, so the wording changes with the
    // table being edited.
    QVERIFY(m_presenter.texts().contains("付款方式重复"));

    m_presenter.clear();
    // The record refused as a duplicate is still being edited, so no new F5 is needed.
    form.QZDBEdit1->setText("");
    QTest::keyClick(&form, Qt::Key_F8);
    QVERIFY(form.Query->isEditing());
    QVERIFY2(m_presenter.texts().contains("付款方式必须有一个值"), qPrintable(m_presenter.texts().join("|")));

    m_presenter.clear();
    QVERIFY(!form.close()); // closing during a change is refused
    QCOMPARE(m_presenter.texts(), QStringList{"必须保存或取消新增、修改的数据"});
    QTest::keyClick(&form, Qt::Key_F9);
    // Still one row: neither refused save wrote anything, and F9 dropped the pending record.
    QCOMPARE(column("SELECT COUNT(*) FROM QZ_PAY_MODEL_TABLE"), QStringList{"1"});
    QTest::keyClick(&form, Qt::Key_F3);
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

// Searches with a text that contains an apostrophe, which only works when the text is bound and
// not pasted into the statement.
void TestPickers::editorSearchBindsText()
{
    exec("INSERT INTO QZ_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('现金'), ('O''Neil 卡'), ('支票')");
    TSelectEditForm form;
    QVERIFY(form.SetLookupTable("PAY_MODEL", "付款方式", "QZ_PAY_MODEL_TABLE"));
    form.Query->OpenData();
    form.show();
    // Trimmed to O'N, which must be found as a part of the value, here at the start of "O'Neil 卡".
    form.QZEdit1->setText(" O'N ");
    QTest::keyClick(form.QZEdit1, Qt::Key_Return);
    QCOMPARE(rows(form.Query, "PAY_MODEL"), QStringList{"O'Neil 卡"});
    form.QZEdit1->setText("没有");
    QTest::keyClick(form.QZEdit1, Qt::Key_Return);
    QVERIFY(form.Query->isEmpty());
    m_presenter.clear();
    // The search left no record, so OK has nothing to hand back and must refuse.
    form.button_OkClick();
    QCOMPARE(m_presenter.texts(), QStringList{"必须选择一个记录"});
    // Lifts the search, so all three rows inserted above return.
    form.button_All->click();
    QCOMPARE(rows(form.Query, "PAY_MODEL").size(), 3);
}

// SetLookupTable() is tried with names it must turn down. Table and column names cannot be bound
// as values in SQL, so they have to be checked before a statement is built from them.
void TestPickers::editorRefusesOtherTables()
{
    TSelectEditForm form;
    QVERIFY(!form.SetLookupTable("USE_ID", "用户", "SYS_USER_TABLE"));
    // The text begins with an accepted table name, so comparing only the beginning would let it
    // through.
    QVERIFY(!form.SetLookupTable("PAY_MODEL", "x", "QZ_PAY_MODEL_TABLE; DROP TABLE SYS_USER_TABLE"));
    // The table is accepted elsewhere in these tests; here the column is what fails.
    QVERIFY(!form.SetLookupTable("NO_SUCH", "x", "QZ_PAY_MODEL_TABLE"));
    QCOMPARE(m_presenter.messages.size(), 3);
    // A refused call must not leave its table name behind for later statements.
    QVERIFY(form.tableName().isEmpty());
}

void TestPickers::selectFormWidths_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("fitted");
    // The total of 30 grows to 99. The three rows with widths end at 99, 92 and 110, so a fitted
    // list has no fixed total.
    QTest::newRow("10,10,10 widened") << QList<int>{10, 10, 10} << QList<int>{33, 33, 33};
    // The total of 122 shrinks to 92, and the narrow last column keeps its 2.
    QTest::newRow("100,20,2 narrowed") << QList<int>{100, 20, 2} << QList<int>{76, 14, 2};
    // A total of 102 is still widened, here by 4 for each column.
    QTest::newRow("exactly 102") << QList<int>{51, 51} << QList<int>{55, 55};
    QTest::newRow("none") << QList<int>{} << QList<int>{};
}

// FitWidths() is called on the class, so neither a window nor a query is needed.
void TestPickers::selectFormWidths()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, fitted);
    QCOMPARE(TSelectForm::FitWidths(widths), fitted);
}

// The dialog offers the status a record does not have yet, so with two items the choice is already
// made when it opens.
void TestPickers::statusPreselectsOther_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("expected");
    QTest::newRow("item 0 selects item 1") << "未审核" << "已审核";
    QTest::newRow("item 1 selects item 0") << "已审核" << "未审核";
    QTest::newRow("not in list selects nothing") << "作废" << "";
}

void TestPickers::statusPreselectsOther()
{
    QFETCH(QString, current);
    QFETCH(QString, expected);
    TSetStatusForm form;
    // Items and current status are set before show(), because the preselected item is read right
    // after it.
    form.QZComboBox1->addItems({"未审核", "已审核"});
    form.CurrentStatus = current;
    form.show();
    QCOMPARE(form.QZComboBox1->currentText(), expected);
    m_presenter.clear();
    form.Button_okClick();
    if (expected.isEmpty()) {
        // With nothing selected, OK refuses and the window stays open.
        QCOMPARE(m_presenter.texts(), QStringList{"必须选择状态"});
        QVERIFY(form.isVisible());
    } else {
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
}

// The root stands for no region, so OK must refuse it although it is selected when the window
// opens. The second half calls PickClientRegionCondition(), whose result depends on how the dialog
// is answered.
void TestPickers::regionPickerRefusesRoot()
{
    exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, CLIENT_REGION_NAME, PRIOR_ID, ORDER_ID) VALUES "
         "('R1', '东区', 'G001', 1), ('R2', '西区', 'G001', 2)");
    TSelectClientRegionForm form;
    form.show();
    QTreeWidgetItem *root = form.QZTreeView->topLevelItem(0);
    QVERIFY(root);
    QCOMPARE(form.QZTreeView->currentItem(), root);
    form.Button_okClick();
    QCOMPARE(m_presenter.texts(), QStringList{"必须选择一个会员区域节点"});
    QVERIFY(form.isVisible());
    root->setExpanded(true);
    QTreeWidgetItem *west = nullptr;
    // Found by its id and not by its position, so the test does not depend on the order of the
    // nodes.
    for (int i = 0; i < root->childCount(); ++i)
        if (form.QZTreeView->GetNodeId(root->child(i)) == "R2")
            west = root->child(i);
    QVERIFY(west);
    form.QZTreeView->setCurrentItem(west);
    // Selecting the node is enough to fill the id and the name; OK has not been pressed yet.
    QCOMPARE(form.RegionID, QString("R2"));
    QCOMPARE(form.RegionName, QString("西区"));
    form.Button_okClick();
    QCOMPARE(form.result(), int(QDialog::Accepted));

    // The find-dialog picker hands back the name and a condition on the id.
    m_presenter.dialogHandler = [](QDialog *) { return int(QDialog::Accepted); };
    QString value = "typed", id;
    // The last argument is put before the column name, giving C.CLIENT_REGION_ID. The call without
    // it further down gives the bare column.
    shell::PickClientRegionCondition(&form, value, id, "C");
    QCOMPARE(value, QString("西区"));
    QCOMPARE(id, QString("C.CLIENT_REGION_ID = 'R2'"));
    m_presenter.dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    // Each assignment yields the variable itself, so the function gets both by reference with
    // fresh values. A rejected dialog must leave them as they are.
    shell::PickClientRegionCondition(&form, value = "keep", id = "k");
    QCOMPARE(value, QString("keep"));
    QCOMPARE(id, QString("k"));

    // Damaged data: regions that are each other's parent still give a condition.
    exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, CLIENT_REGION_NAME, PRIOR_ID, ORDER_ID) VALUES "
         "('R5', '环一', 'R6', 1), ('R6', '环二', 'R5', 1)");
    m_presenter.dialogHandler = [](QDialog *) { return int(QDialog::Accepted); };
    // Set by hand because R5 and R6 only name each other as parent, so neither can be reached from
    // the root in the tree.
    form.RegionID = "R5";
    form.RegionName = "环一";
    shell::PickClientRegionCondition(&form, value, id);
    // Going down from R5 leads to R6 and from there back to R5. The search for sub-regions must
    // stop at a region it has already seen and still list both.
    QVERIFY2(id.startsWith("(CLIENT_REGION_ID = 'R5' OR ") && id.contains("'R6'"), qPrintable(id));
}

void TestPickers::employeePickerLists()
{
    // D2 lies under D1 and D1 under G001, and each level gets one employee, so the lists show how
    // far down a selection reaches.
    exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES "
         "('D1', '销售部', 'G001', 1), ('D2', '门店', 'D1', 1)");
    exec("INSERT INTO QZ_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME) VALUES "
         "('1', 'G001', 'E1', '老板'), ('2', 'D1', 'E2', '经理'), ('3', 'D2', 'E3', '店员')");
    TSelectEmployeeForm form;
    form.show();
    QCOMPARE(rows(form.Query_Select, "EMPLOYEE_NAME"), (QStringList{"老板", "经理", "店员"}));
    // Limits the list to the selected department itself: of the three employees only the one in
    // G001 remains.
    form.CheckBox1->setChecked(true);
    QCOMPARE(rows(form.Query_Select, "EMPLOYEE_NAME"), QStringList{"老板"});
    form.CheckBox1->setChecked(false);
    QVERIFY2(form.QZTreeView->topLevelItemCount() == 1, qPrintable(m_presenter.texts().join("|")));
    QTreeWidgetItem *root = form.QZTreeView->topLevelItem(0);
    root->setExpanded(true);
    QTreeWidgetItem *sales = root->child(0);
    QVERIFY(sales);
    form.QZTreeView->setCurrentItem(sales);
    QCOMPARE(form.DepartmentId(), QString("D1"));
    // D1 brings its own employee and that of D2 below it, but not the one above.
    QCOMPARE(rows(form.Query_Select, "EMPLOYEE_NAME"), (QStringList{"经理", "店员"}));
    // rows() has left the cursor behind the last record, so a field can be read only after going
    // back to the first.
    form.Query_Select->first();
    QCOMPARE(form.Query_Select->fieldByName("COMPANY_NAME")->text(), QString("销售部"));

    m_presenter.dialogHandler = [](QDialog *) { return int(QDialog::Accepted); };
    QString value, id;
    // The picker takes the current record, so the cursor is put on the first employee of D1 before
    // the call.
    form.Query_Select->first();
    shell::PickEmployeeName(&form, value, id);
    QCOMPARE(value, QString("经理"));
    QCOMPARE(id, QString("经理'"));

    // NodeOnly: a department without employees is enough.
    exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES "
         "('D3', '空部门', 'G001', 2)");
    // Created after D3 was inserted, so that its tree includes the new department.
    TSelectEmployeeForm empty;
    empty.NodeOnly = true;
    empty.show();
    QTreeWidgetItem *r = empty.QZTreeView->topLevelItem(0);
    r->setExpanded(true);
    for (int i = 0; i < r->childCount(); ++i)
        if (empty.QZTreeView->GetNodeId(r->child(i)) == "D3")
            empty.QZTreeView->setCurrentItem(r->child(i));
    QVERIFY(empty.Query_Select->isEmpty());
    m_presenter.clear();
    empty.Button_OKClick();
    QVERIFY(m_presenter.messages.isEmpty());
    QCOMPARE(empty.result(), int(QDialog::Accepted));
    // Accepting closed the window, so it is shown again. With NodeOnly off, the same empty
    // department is no longer enough.
    empty.NodeOnly = false;
    empty.show();
    empty.Button_OKClick();
    QCOMPARE(m_presenter.texts(), QStringList{"必须选择一个人员记录"});
}

void TestPickers::phoneEntryNeedsNumber()
{
    TSelectClientPhoneForm form;
    form.show();
    // Blanks alone count as no number.
    form.PhoneEdit->setText("   ");
    form.Button_okClick();
    QCOMPARE(m_presenter.texts(), QStringList{"必须输入要查找的电话号码"});
    form.PhoneEdit->setText("13900001111");
    form.Button_okClick();
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
