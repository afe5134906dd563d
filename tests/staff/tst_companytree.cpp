// The company and department tree: lazy loading and where a new department
// shows, the sibling order of new departments and its uniqueness, the
// company record (rename, creation when missing), the delete refusals, the
// printed department list with and without numbering, and the department
// picker's tree between shows.

#include "app/CommandTable.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZTreeView.h"
#include "core/RadioGroup.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/print/PrevForm.h"
#include "staff/TDeptForm.h"
#include "staff/TSelectDeptForm.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

using support::exec;

namespace {

// The result is text, so counts and orders are compared with strings such as "2", not with
// numbers.
QString value(const QString &sql, const QVariantList &params = {})
{
    return qz::GetSQLValue(qz::QZCardDatabase, sql, params);
}

// Writes straight to the table, past the form's checks and its numbering. The parent is given by
// its COMPANY_ID. An open form is not told, so the tests add nodes before they open one.
void addNode(const QString &id, const QString &parent, const QString &name, int order)
{
    exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES (?, ?, ?, ?)"),
         {id, parent, name, order});
}

// Lists the direct children only, in the order shown. The node has to be loaded first for the list
// to match the table.
QStringList captions(const QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

// Looks at direct children only and neither loads nor expands anything. A deeper node is found
// only once its parent has been expanded, as the picker test does with 销售部 before it asks for 门市.
// Gives the first match, or null.
QTreeWidgetItem *childNamed(QTreeWidgetItem *node, const QString &caption)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == caption)
            return node->child(i);
    return nullptr;
}

// processEvents alone does not run deletes scheduled with deleteLater, so they are sent by type
// first. Three rounds are made because a destroyed object or a handled event can post further
// events and deletes.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

// Every test starts from the same four rows: the company G001, its departments D1 and D2, and D11
// below D1. The tests mostly press the form's own buttons and then compare up to three results:
// the tree nodes, the table as read by value, and the messages the presenter recorded. Rows that a
// test needs beyond these are written before the form opens, because the tree reads the table as
// it loads.
class TestCompanyTree : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newDepartmentUnderUnloadedNode();
    void orderOfNewDepartments();
    void siblingOrderIsUnique();
    void companyRename();
    void companyRowCreatedWhenMissing();
    void deleteRules_data();
    void deleteRules();
    void numberPadding_data();
    void numberPadding();
    void printedList_data();
    void printedList();
    void printChoiceCancelledOrEmpty();
    void pickerBetweenShows();
    void noNodeSelected();
    void openedFromMainMenu();

private:
    // The form gets m_main as its parent, so one left open by a failed check goes away when
    // cleanup resets m_main. Saving the company also sets the title of that window.
    TDeptForm *openForm()
    {
        auto *form = new TDeptForm(m_main.get());
        form->show();
        return form;
    }
    // Drops an unsaved edit before closing, as some tests end on a refused save. isActive is asked
    // first because the query can be closed, as noNodeSelected leaves it. The form pointer must
    // not be used afterwards, since settle runs pending deletes.
    void closeForm(TDeptForm *form)
    {
        if (form->Query->isActive() && form->Query->isEditing())
            form->Query->CancelData();
        form->close();
        settle();
    }
    // Changing the current item is what makes the form switch its panel and record, as a click in
    // the tree would.
    void select(TDeptForm *form, QTreeWidgetItem *node) { form->QZTreeView->setCurrentItem(node); }
    QTreeWidgetItem *root(TDeptForm *form) { return form->QZTreeView->rootNode(); }
    // Adds a department named `name` under the selected node and saves it.
    void addDepartment(TDeptForm *form, const QString &name)
    {
        form->button_add->click();
        QVERIFY(form->Query->isEditing());
        form->Query->setFieldValue(QStringLiteral("COMPANY_NAME"), name);
        form->button_save->click();
        // A refused save leaves the query editing, so the recorded messages are printed as the
        // reason. A failed check here leaves only this helper; the calling test runs on.
        QVERIFY2(!form->Query->isEditing(), qPrintable(m_presenter->texts().join('|')));
    }
    // Answers the print choice with option n (0: cancel).
    void answerPrintChoice(int n)
    {
        // Must be set before the print button is clicked, because the dialog is answered during
        // that click. n is copied into the handler, which runs after this function has returned.
        m_presenter->dialogHandler = [n](QDialog *d) {
            if (n == 0)
                return int(QDialog::Rejected);
            // Options count from 1 and the radio items from 0, so option 2 picks item 1.
            d->findChild<qz::TRadioGroup *>()->setItemIndex(n - 1);
            d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
            return d->result();
        };
    }
    // Reads the rows the form gathered for its last print, so it is called after the print button.
    // It moves the cursor of QueryPrint and leaves it past the last row.
    QStringList printedNames(TDeptForm *form)
    {
        QStringList out;
        for (form->QueryPrint->first(); !form->QueryPrint->eof(); form->QueryPrint->next())
            out << form->QueryPrint->fieldValue(QStringLiteral("COMPANY_NAME")).toString();
        return out;
    }

    support::ProgramFixture m_fixture;
    // Points into m_fixture and therefore stays declared after it.
    platform::RecordingDialogPresenter *const m_presenter = &m_fixture.presenter;
    std::unique_ptr<QMainWindow> m_main;
    // Seconds added to the test clock; raised on each reading and set back to 0 in init.
    int m_tick = 0;
};

void TestCompanyTree::init()
{
    app::installOpeners(); // the command table and the openers, as at start-up
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter->dialogHandler = nullptr; // every test starts without one
    // The user is set before the rights are written, because the rights rows are stored under this
    // id. The user name is later expected in CREATE_NAME and EDIT_NAME.
    qz::CurrentUserId = QStringLiteral("ADMIN");
    qz::CurrentUserName = QStringLiteral("管理员");
    qz::CurrentCompanyName = QStringLiteral("总公司");
    // Gives the current user the add, browse and print rights on every program, so that no button
    // is held back for lack of a right. REPLACE lets this run over rows that already exist.
    for (const schema::Program &p : schema::programs())
        exec(QStringLiteral("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                            "BROWSE_RIGHT, PRINT_RIGHT) VALUES (?, ?, ?, '是', '是', '是')"),
             {qz::CurrentUserId, p.groupId, p.id});
    // Every new department gets its own id: the clock moves on a second per id.
    m_tick = 0;
    // The tick is raised before it is used, so the first reading is 10:00:01 and the second
    // 10:00:02. The function holds this object, which is why cleanup takes it out again.
    TQZQuery::SetClock([this] { return QDateTime(QDate(2026, 12, 21), QTime(10, 0)).addSecs(++m_tick); });
    // Emptied so that the tests know every row: noNodeSelected, for one, expects exactly 4.
    exec(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE"));
    // The company's own parent is G002, an id that no row carries. The tests expect that value to
    // survive a rename and to be filled in when the row is created anew.
    exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
                        "('G001', 'G002', '总公司', 1)"));
    addNode(QStringLiteral("D1"), QStringLiteral("G001"), QStringLiteral("销售部"), 1);
    addNode(QStringLiteral("D2"), QStringLiteral("G001"), QStringLiteral("维修部"), 2);
    // Order 5 instead of 1 shows that a new sibling follows the highest order, not the number of
    // children.
    addNode(QStringLiteral("D11"), QStringLiteral("D1"), QStringLiteral("门市"), 5);
    m_main = std::make_unique<QMainWindow>();
}

void TestCompanyTree::cleanup()
{
    // Pending deletes run while the main window still exists, then the window goes with any form
    // left in it, then whatever that posted. The database is closed last, so that forms with open
    // queries are gone by then.
    settle();
    m_main.reset();
    settle();
    TQZQuery::SetClock({});
    m_fixture.closeDatabase();
}

void TestCompanyTree::newDepartmentUnderUnloadedNode()
{
    TDeptForm *form = openForm();
    QTreeWidgetItem *top = root(form);
    QCOMPARE(top->text(0), QStringLiteral("总公司"));
    QCOMPARE(captions(top), (QStringList{"销售部", "维修部"}));
    QTreeWidgetItem *sales = childNamed(top, QStringLiteral("销售部"));
    // D1 has a child in the table, so its node is marked unloaded; D2 has none and counts as
    // loaded with no children. That difference decides whether a new child shows at once.
    QVERIFY(qz::TQZTreeView::isUnloaded(sales));
    QCOMPARE(childNamed(top, QStringLiteral("维修部"))->childCount(), 0);
    QCOMPARE(form->PanelRecords->currentWidget(), form->PanelCompany);

    select(form, sales);
    QCOMPARE(form->PanelRecords->currentWidget(), form->PanelDept);
    QCOMPARE(form->QZDBEditDeptName->text(), QStringLiteral("销售部"));
    addDepartment(form, QStringLiteral("批发"));
    // Not shown yet; it appears, in order, when the node is expanded.
    QVERIFY(qz::TQZTreeView::isUnloaded(sales));
    // The selection stayed on the parent, so after the save the panel shows the parent's record
    // again and not the new department.
    QCOMPARE(form->QZDBEditDeptName->text(), QStringLiteral("销售部"));
    sales->setExpanded(true);
    QCOMPARE(captions(sales), (QStringList{"门市", "批发"}));
    // Joined into one string: order 6 follows D11's 5, the parent is D1, the creator is the
    // current user, and the generated id is 12 characters long.
    QCOMPARE(value(QStringLiteral("SELECT ORDER_ID || '/' || PRIOR_ID || '/' || CREATE_NAME || '/' || LENGTH(COMPANY_ID) "
                                  "FROM SYS_COMPANY_TABLE WHERE COMPANY_NAME = '批发'")),
             QStringLiteral("6/D1/管理员/12"));
    closeForm(form);
}

void TestCompanyTree::orderOfNewDepartments()
{
    // With 40 under D1, an order taken from the highest in the whole table would be 41. The first
    // child of D2 must still get 1, since only siblings count.
    exec(QStringLiteral("UPDATE SYS_COMPANY_TABLE SET ORDER_ID = 40 WHERE COMPANY_ID = 'D11'"));
    TDeptForm *form = openForm();
    QTreeWidgetItem *repair = childNamed(root(form), QStringLiteral("维修部"));
    select(form, repair);
    addDepartment(form, QStringLiteral("一组"));
    // A loaded node (no children yet) shows its new child at once.
    QCOMPARE(captions(repair), QStringList{QStringLiteral("一组")});
    QCOMPARE(value(QStringLiteral("SELECT ORDER_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_NAME = '一组'")), QStringLiteral("1"));
    addDepartment(form, QStringLiteral("二组"));
    QCOMPARE(value(QStringLiteral("SELECT ORDER_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_NAME = '二组'")), QStringLiteral("2"));

    select(form, root(form));
    addDepartment(form, QStringLiteral("财务部"));
    // Order 3 follows the 1 and 2 of D1 and D2, joined here with the parent id G001.
    QCOMPARE(value(QStringLiteral("SELECT ORDER_ID || PRIOR_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_NAME = '财务部'")),
             QStringLiteral("3G001"));
    QCOMPARE(captions(root(form)), (QStringList{"销售部", "维修部", "财务部"}));
    // The company panel still shows the company, and its name stays.
    QCOMPARE(form->QZDBEditCompanyName->text(), QStringLiteral("总公司"));
    QCOMPARE(qz::CurrentCompanyName, QStringLiteral("总公司"));
    closeForm(form);
}

void TestCompanyTree::siblingOrderIsUnique()
{
    TDeptForm *form = openForm();
    select(form, root(form));
    form->button_add->click();
    form->Query->setFieldValue(QStringLiteral("COMPANY_NAME"), QStringLiteral("财务部"));
    // Overwrites the order the form proposed with 2, which D2 already holds under the same parent.
    form->Query->setFieldValue(QStringLiteral("ORDER_ID"), 2);
    form->button_save->click();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("序号重复")});
    // After the refusal the edit stays open for correction and the tree stays locked, so the
    // selection cannot move away from an unsaved record. Cancelling unlocks it.
    QVERIFY(form->Query->isEditing());
    QVERIFY(!form->TreePanel->isEnabled());
    form->button_cancel->click();
    QVERIFY(form->TreePanel->isEnabled());

    // The same order under another parent is accepted.
    m_presenter->clear();
    // The messages were cleared just before, or the earlier refusal would fail the emptiness check
    // below.
    select(form, childNamed(root(form), QStringLiteral("维修部")));
    form->button_add->click();
    form->Query->setFieldValue(QStringLiteral("COMPANY_NAME"), QStringLiteral("三组"));
    // D2 has no children, so 2 is free there, and the typed order is kept although the next one
    // would be 1.
    form->Query->setFieldValue(QStringLiteral("ORDER_ID"), 2);
    form->button_save->click();
    QVERIFY2(m_presenter->texts().isEmpty(), qPrintable(m_presenter->texts().join('|')));
    QCOMPARE(value(QStringLiteral("SELECT ORDER_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_NAME = '三组'")), QStringLiteral("2"));

    // An empty name is refused by the required check.
    form->button_add->click();
    form->button_save->click();
    // value(0) gives an empty string when nothing was recorded, so a missing message fails the
    // comparison instead of reading past the list. The edit is still open here and closeForm
    // cancels it.
    QCOMPARE(m_presenter->texts().value(0), QStringLiteral("单位名称必须有一个值"));
    closeForm(form);
}

void TestCompanyTree::companyRename()
{
    TDeptForm *form = openForm();
    QTreeWidgetItem *sales = childNamed(root(form), QStringLiteral("销售部"));
    // Renaming a department changes only its node.
    select(form, sales);
    form->button_edit->click();
    QVERIFY(form->Query->isEditing());
    form->Query->setFieldValue(QStringLiteral("COMPANY_NAME"), QStringLiteral("营销部"));
    form->button_save->click();
    // The item pointer taken before the save is still used, so the node must be renamed in place
    // and not rebuilt.
    QCOMPARE(sales->text(0), QStringLiteral("营销部"));
    QCOMPARE(form->QZTreeView->GetNodeName(sales), QStringLiteral("营销部"));
    QCOMPARE(root(form)->text(0), QStringLiteral("总公司"));
    QCOMPARE(value(QStringLiteral("SELECT EDIT_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'D1'")), QStringLiteral("管理员"));

    select(form, root(form));
    form->button_edit->click();
    QVERIFY(form->Query->isEditing());
    QVERIFY(form->CompanyEditing());
    // Typed into the edit box, not set on the query, so the way from the box to the saved field is
    // tested as well.
    form->QZDBEditCompanyName->setText(QStringLiteral("新公司"));
    form->button_save->click();
    QVERIFY(!form->Query->isEditing());
    QCOMPARE(root(form)->text(0), QStringLiteral("新公司"));
    // Saving the company reaches beyond the tree: the global name and the title of the main window
    // follow, the title being the name with 会员管理系统 after it.
    QCOMPARE(qz::CurrentCompanyName, QStringLiteral("新公司"));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("新公司会员管理系统"));
    QCOMPARE(value(QStringLiteral("SELECT COMPANY_NAME || PRIOR_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'")),
             QStringLiteral("新公司G002"));
    closeForm(form);
}

void TestCompanyTree::companyRowCreatedWhenMissing()
{
    exec(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
    TDeptForm *form = openForm();
    // The departments are still in the table, but the company's own record is gone, so the query
    // has no row to edit. The edit button must then start a new record.
    QVERIFY(form->Query->isEmpty());
    form->button_edit->click();
    QVERIFY(form->Query->isEditing());
    QCOMPARE(form->PanelRecords->currentWidget(), form->PanelCompany);
    form->QZDBEditCompanyName->setText(QStringLiteral("总公司"));
    form->button_save->click();
    QVERIFY2(m_presenter->texts().isEmpty(), qPrintable(m_presenter->texts().join('|')));
    // Only the name was typed; the form itself supplies the id G001 and the parent G002.
    QCOMPARE(value(QStringLiteral("SELECT COMPANY_ID || '/' || PRIOR_ID || '/' || COMPANY_NAME FROM SYS_COMPANY_TABLE "
                                  "WHERE PRIOR_ID = 'G002'")),
             QStringLiteral("G001/G002/总公司"));
    closeForm(form);
}

void TestCompanyTree::deleteRules_data()
{
    // An empty message marks the case in which the delete must go through. 维修部 appears twice, with
    // and without an employee, so the employee row alone decides the result.
    QTest::addColumn<QString>("node"); // empty: the root
    QTest::addColumn<bool>("employee");
    QTest::addColumn<QString>("message");
    QTest::newRow("root") << QString() << false << QStringLiteral("根节点不能删除");
    // The node is never expanded here, so the refusal cannot depend on children having been loaded
    // into the tree.
    QTest::newRow("unexpanded sub-departments") << QStringLiteral("销售部") << false
                                                << QStringLiteral("请先删除该部门的下级部门");
    QTest::newRow("employees") << QStringLiteral("维修部") << true
                               << QStringLiteral("有该部门的员工记录,该部门记录不能删除");
    QTest::newRow("deleted") << QStringLiteral("维修部") << false << QString();
}

void TestCompanyTree::deleteRules()
{
    QFETCH(QString, node);
    QFETCH(bool, employee);
    QFETCH(QString, message);
    // The employee belongs to D2, the id of 维修部, and is stored before the form opens.
    if (employee)
        exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME) "
                            "VALUES ('D2', 'E1', '001', '张三')"));
    TDeptForm *form = openForm();
    QTreeWidgetItem *target = node.isEmpty() ? root(form) : childNamed(root(form), node);
    select(form, target);
    const QString before = value(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"));
    form->button_delete->click();
    if (!message.isEmpty()) {
        QCOMPARE(m_presenter->texts(), QStringList{message});
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), before);
    } else {
        // No handler is set, so the question is only recorded and the delete goes ahead, as the
        // checks below show.
        QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'D2'")), QStringLiteral("0"));
        QCOMPARE(captions(root(form)), QStringList{QStringLiteral("销售部")});
        // The selection moved on and its record is shown.
        QVERIFY(form->SelectedNode());
        QCOMPARE(form->Query->fieldValue(QStringLiteral("COMPANY_ID")).toString(), form->SelectedId());
    }
    closeForm(form);
}

void TestCompanyTree::numberPadding_data()
{
    // The blanks bring a number to the width of the highest one: with 120 children, 5 lacks two
    // digits and gets two blanks, 50 gets one and 100 none. The last row sets the limit: with 1200
    // children no blanks are added.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("padding");
    QTest::newRow("9 children") << 9 << 1 << QString();
    QTest::newRow("12 children, 1") << 12 << 1 << QStringLiteral(" ");
    QTest::newRow("12 children, 10") << 12 << 10 << QString();
    QTest::newRow("120 children, 5") << 120 << 5 << QStringLiteral("  ");
    QTest::newRow("120 children, 50") << 120 << 50 << QStringLiteral(" ");
    QTest::newRow("120 children, 100") << 120 << 100 << QString();
    QTest::newRow("1200 children") << 1200 << 5 << QString();
}

void TestCompanyTree::numberPadding()
{
    QFETCH(int, count);
    QFETCH(int, k);
    QFETCH(QString, padding);
    QCOMPARE(TDeptForm::NumberPadding(count, k), padding);
}

void TestCompanyTree::printedList_data()
{
    QTest::addColumn<bool>("fromCompany");
    QTest::addColumn<int>("option");
    // Left empty for the numbered company list, whose rows are checked one by one. For the company
    // with row numbers it holds just the first three rows; for a department it is the whole list.
    QTest::addColumn<QStringList>("lines");
    QStringList plain{"销售部", "  门市", "维修部"};
    QTest::newRow("company, numbered") << true << 1 << QStringList();
    QTest::newRow("company, row numbers") << true << 2 << plain;
    QTest::newRow("department, numbered") << false << 1 << QStringList{"销售部", "  1.门市", "  2.柜台"};
    QTest::newRow("department, row numbers") << false << 2 << QStringList{"销售部", "  门市", "  柜台"};
}

void TestCompanyTree::printedList()
{
    QFETCH(bool, fromCompany);
    QFETCH(int, option);
    QFETCH(QStringList, lines);
    // The department cases need two children under D1 to show the numbers 1 and 2; the company
    // cases take this row out again.
    addNode(QStringLiteral("D12"), QStringLiteral("D1"), QStringLiteral("柜台"), 6);
    if (fromCompany) {
        exec(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'D12'"));
        // Orders 1 and 2 belong to D1 and D2, so starting at 3 gives the company exactly 12
        // departments, enough for two-digit numbers.
        for (int i = 3; i <= 12; ++i)
            addNode(QStringLiteral("X%1").arg(i), QStringLiteral("G001"), QStringLiteral("部%1").arg(i), i);
    }
    TDeptForm *form = openForm();
    if (!fromCompany)
        select(form, childNamed(root(form), QStringLiteral("销售部")));
    answerPrintChoice(option);
    QVERIFY(form->button_print->isEnabled());
    form->button_print->click();
    QCOMPARE(m_presenter->dialogsShown.size(), 1);
    QVERIFY(PrevForm);
    const QStringList printed = printedNames(form);
    if (fromCompany && option == 1) {
        // 12 top-level departments: one blank after a one-digit number.
        QCOMPARE(printed.size(), 13);
        QCOMPARE(printed.at(0), QStringLiteral("1. 销售部"));
        // Padding goes by the number of siblings: 门市 is an only child, so no blank follows its
        // number, while the two leading blanks show its depth.
        QCOMPARE(printed.at(1), QStringLiteral("  1.门市"));
        QCOMPARE(printed.at(2), QStringLiteral("2. 维修部"));
        // 门市 takes index 1 and pushes the later departments down by one, so 部9 stands at index 9
        // and not 8.
        QCOMPARE(printed.at(9), QStringLiteral("9. 部9"));
        QCOMPARE(printed.at(10), QStringLiteral("10.部10"));
        QCOMPARE(printed.at(12), QStringLiteral("12.部12"));
    } else if (fromCompany) {
        QCOMPARE(printed.mid(0, 3), lines);
        QCOMPARE(printed.size(), 13);
        // With this option the names carry no numbers; the export gets a number column instead.
        QVERIFY(PrevForm->ExcelNumberColumn);
    } else {
        QCOMPARE(printed, lines);
    }
    QCOMPARE(PrevForm->QZExcel->ReportName, QStringLiteral("公司部门资料"));
    QCOMPARE(PrevForm->ExcelFields.size(), 3);
    // Nothing of the print rows reaches the table.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE WHERE ORDER_ID = 1 AND COMPANY_ID NOT IN "
                                  "('G001', 'D1')")),
             QStringLiteral("0"));
    // The preview goes before the form whose rows it shows, and settle lets it vanish before the
    // next data row starts.
    PrevForm->close();
    settle();
    closeForm(form);
}

void TestCompanyTree::printChoiceCancelledOrEmpty()
{
    TDeptForm *form = openForm();
    select(form, childNamed(root(form), QStringLiteral("维修部")));
    answerPrintChoice(0);
    form->button_print->click();
    QVERIFY(!PrevForm);
    QVERIFY(m_presenter->texts().isEmpty());

    // Row numbers over an empty list are refused; the company with no
    // departments has nothing to print.
    exec(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID <> 'G001'"));
    // The rows were deleted behind the open form, so it is closed and a new one opened to load the
    // emptied tree.
    closeForm(form);
    form = openForm();
    // Replaces the cancelling handler; with 0 still in force the print would stop before the check
    // for data.
    answerPrintChoice(2);
    form->button_print->click();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("没有数据，不能打印")});
    QVERIFY(!PrevForm);
    closeForm(form);
}

void TestCompanyTree::pickerBetweenShows()
{
    TSelectDeptForm picker;
    // The root is set before show, because showing the picker builds the tree from it.
    picker.RootID = QStringLiteral("G001");
    picker.RootName = QStringLiteral("总公司");
    picker.show();
    QTreeWidgetItem *top = picker.QZTreeView->rootNode();
    QVERIFY(top);
    QCOMPARE(picker.QZTreeView->currentItem(), top);
    QTreeWidgetItem *sales = childNamed(top, QStringLiteral("销售部"));
    sales->setExpanded(true);
    // The root chosen: shown again, the expanded tree stays.
    picker.Button_ok->click();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.DeptID, QStringLiteral("G001"));
    picker.hide();
    picker.show();
    // The same item pointer as before means the tree was kept, not rebuilt with equal captions.
    QCOMPARE(picker.QZTreeView->rootNode(), top);
    QVERIFY(sales->isExpanded());

    // A department chosen: shown again, rebuilt with the root selected.
    picker.QZTreeView->setCurrentItem(childNamed(sales, QStringLiteral("门市")));
    picker.Button_ok->click();
    QCOMPARE(picker.DeptID, QStringLiteral("D11"));
    QCOMPARE(picker.DeptName, QStringLiteral("门市"));
    picker.hide();
    picker.show();
    // The rebuild also resets the chosen id to the root. The old top and sales pointers must not
    // be used from here on, so the nodes are looked up again.
    QCOMPARE(picker.DeptID, QStringLiteral("G001"));
    QCOMPARE(picker.QZTreeView->currentItem(), picker.QZTreeView->rootNode());
    QVERIFY(qz::TQZTreeView::isUnloaded(childNamed(picker.QZTreeView->rootNode(), QStringLiteral("销售部"))));

    // Nothing selected: OK refuses.
    picker.QZTreeView->setCurrentItem(nullptr);
    picker.Button_ok->click();
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("必须选择一个部门节点")});
}

void TestCompanyTree::noNodeSelected()
{
    TDeptForm *form = openForm();
    // The handler is called directly with null; the tree itself keeps its current item, so only
    // the form believes that nothing is selected.
    form->QZTreeViewChange(nullptr);
    // Without a node the id falls back to the company's, so a non-empty id does not prove a
    // selection.
    QCOMPARE(form->SelectedId(), QStringLiteral("G001"));
    QVERIFY(!form->Query->isActive());
    form->button_add->click();
    form->button_edit->click();
    form->button_delete->click();
    // One refusal for each of the three buttons, and the count below shows that none of them
    // touched the table.
    QCOMPARE(m_presenter->texts(), QStringList(3, QStringLiteral("必须选择一个节点")));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), QStringLiteral("4"));
    closeForm(form);
}

void TestCompanyTree::openedFromMainMenu()
{
    TMainForm main;
    main.setFirstShowOnShow(false);
    main.createFromDatabase();
    main.show();
    main.commandAction(QStringLiteral("DeptFormItem"))->trigger();
    // The cast gives null both when no window is open under that name and when it is of another
    // type.
    auto *window = qobject_cast<TDeptForm *>(main.openWindow(QStringLiteral("DeptForm")));
    QVERIFY(window);
    QCOMPARE(window->QZTreeView->rootNode()->text(0), qz::CurrentCompanyName);
    // Saving the company renames the main window too.
    window->button_edit->click();
    // The root is current right after opening, so the edit button already works on the company and
    // no node has to be selected.
    window->QZDBEditCompanyName->setText(QStringLiteral("分公司"));
    window->button_save->click();
    QCOMPARE(main.windowTitle(), QStringLiteral("分公司会员管理系统"));
    // Closed and settled while main, a local, still exists, so the window's pending delete does
    // not run after its owner is gone.
    window->close();
    settle();
}

QTEST_MAIN(TestCompanyTree)
#include "tst_companytree.moc"
