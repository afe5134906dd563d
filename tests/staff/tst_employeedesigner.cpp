// The employee layout designer and slot editor (the service-record designer
// on the employee's shape), the one numbering of the fixed rows, the numeric
// employee serials, and the slot editors' writes: a refused change leaves
// the slot's row, and a slot's old row is found by its slot.

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "staff/EmployeeTables.h"
#include "staff/TSetEmployeeFieldForm.h"
#include "support/ProgramFixture.h"
#include "visits/ServiceRecord.h"
#include "records/TQZSlotEditorForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

#include <functional>

using support::exec;

// Drives the layout designer and the slot editor through their own widgets and then reads the
// layout table back by SQL. A test seeds rows, open() loads them into a query the designer works
// on, and press() clicks a slot button while the recording presenter's handler fills in the editor
// that opens. The numbering and serial tests call the staff functions without a form, and the last
// two tests build the slot editor themselves, for the service-demand layout. The tests share the
// fixture's database and presenter, so both are set up again before a test runs, and the layout
// query must be released before the database closes.
class TestEmployeeDesigner : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and cleanup() after it, also when the test
    // failed, so no test relies on rows or messages left by another.
    void init();
    void cleanup();
    void emptyLayoutShowsDefaults();
    void fourthDateInSlot16();
    void nameOnlyInSlot2();
    void fixedCaptionsCanChange();
    void oldNumberingMoves();
    void serialsFollowTheNumbers();
    void refusedChangeKeepsTheRow();
    void clearingLeavesOtherSlots();

private:
    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // Opens the designer on the layout table as it stands.
    std::unique_ptr<TSetEmployeeFieldForm> open()
    {
        // Assigning m_rows destroys the query of an earlier call. The designer holds a plain
        // pointer to it, so a designer from a previous open() must be gone before this runs again.
        m_rows = std::make_unique<platform::Query>();
        m_rows->setSql(staff::kEmployeeFieldSql);
        m_rows->open();
        auto designer = std::make_unique<TSetEmployeeFieldForm>();
        // The query is handed over before show(), so whatever the form does on being shown already
        // finds its rows.
        designer->FieldQuery = m_rows.get();
        designer->show();
        return designer;
    }
    // Presses a slot button; `fill` fills the editor, which then presses "确定".
    void press(TSetEmployeeFieldForm &designer, int slot,
               const std::function<void(TQZSlotEditorForm &)> &fill)
    {
        // The handler captures `fill` by reference and stays installed after the click, so it is
        // valid during this call alone. The next press() puts its own handler in its place.
        m_presenter.dialogHandler = [&](QDialog *d) {
            auto *editor = qobject_cast<TQZSlotEditorForm *>(d);
            // The cast keeps both return statements at int; without it the lambda's return type
            // could not be deduced, since editor->result() is an int and Rejected is an enum
            // value.
            if (!editor)
                return int(QDialog::Rejected);
            editor->show();
            fill(*editor);
            // The editor is shown, not executed, so its result comes from what the button's method
            // did: after a refusal it is still not Accepted, and the designer is told so.
            editor->Button_okClick();
            return editor->result();
        };
        // click() runs the button's slot before it returns, so the editor has been opened, filled
        // and answered by the time the caller checks the table.
        designer.SpeedButton(slot)->click();
    }
    static void choose(TQZSlotEditorForm &e, const QString &caption, const QString &item,
                       const QString &mode = QStringLiteral("直接输入"))
    {
        // Fills caption, field choice and input mode in the order the editor needs: the field
        // choice decides whether the mode box can be used at all.
        e.QZEdit1->setText(caption);
        e.QZComboBox1->setCurrentIndex(e.QZComboBox1->findText(item));
        // Called by hand so that the mode box has its new enabled state before the next line asks
        // for it. When the box is disabled the `mode` argument is ignored.
        e.QZComboBox1Change();
        if (e.QZComboBox2->isEnabled())
            e.QZComboBox2->setCurrentIndex(e.QZComboBox2->findText(mode));
    }

    // Must stay declared before m_presenter, which is bound to a member of it. It is also
    // destroyed after m_rows, because members go in reverse order.
    support::ProgramFixture m_fixture;
    std::unique_ptr<platform::Query> m_rows;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestEmployeeDesigner::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    // Comes last so that the tests compare message lists that start empty, whatever the two steps
    // above may have recorded.
    m_presenter.clear();
}

void TestEmployeeDesigner::cleanup()
{
    // The query reads through the connection that is closed next, so it has to go first.
    m_rows.reset();
    m_fixture.closeDatabase();
}

void TestEmployeeDesigner::emptyLayoutShowsDefaults()
{
    // No rows are seeded here, unlike in the tests that follow, so the captions checked below come
    // from the designer itself.
    auto designer = open();
    QCOMPARE(designer->windowTitle(), QStringLiteral("员工资料字段设置窗口"));
    QVERIFY(!designer->BitBtn1->isVisible());
    const QStringList expected{"员工编号", "员工姓名", "性别", "出生日期", "工作职业", "身份证号",
                               "联系电话", "房产类别", "房型",     "建筑面积", "套内面积", "入住日期"};
    // Slots count from 1 and the list from 0: slot 5 reads expected.at(4), "工作职业", the same
    // caption its editor must offer further down.
    for (int slot = 1; slot <= 12; ++slot)
        QCOMPARE(designer->SpeedButton(slot)->text(), expected.at(slot - 1));
    for (int slot = 13; slot <= 20; ++slot)
        QCOMPARE(designer->SpeedButton(slot)->text(), QStringLiteral("未定义"));
    QCOMPARE(designer->SpeedButton(21)->text(), QStringLiteral("备注"));

    // Slot 5 offers its default; the editor has the employee's 25 choices.
    QString item, caption, mode;
    int items = 0;
    // The values are copied out and compared after the click, because a failing QCOMPARE executes
    // a plain return, which does not compile in a lambda that returns int.
    m_presenter.dialogHandler = [&](QDialog *d) {
        auto *e = qobject_cast<TQZSlotEditorForm *>(d);
        e->show();
        item = e->QZComboBox1->currentText();
        caption = e->QZEdit1->text();
        mode = e->QZComboBox2->currentText();
        items = e->QZComboBox1->count();
        // Leaving the editor with Rejected is what makes the last check meaningful: just looking
        // at a slot must not set SlotsTouched.
        return int(QDialog::Rejected);
    };
    designer->SpeedButton(5)->click();
    QCOMPARE(item, QStringLiteral("2字符字段"));
    QCOMPARE(caption, QStringLiteral("工作职业"));
    QCOMPARE(mode, QStringLiteral("选择输入"));
    QCOMPARE(items, 25);
    QVERIFY(!designer->SlotsTouched);
}

void TestEmployeeDesigner::fourthDateInSlot16()
{
    // Writes the standard rows before open() reads the table, so the designer starts from a stored
    // layout here.
    staff::EnsureEmployeeFieldRows();
    auto designer = open();
    press(*designer, 16, [](TQZSlotEditorForm &e) { choose(e, QStringLiteral("离职日期"), QStringLiteral("4日期字段")); });
    QVERIFY(m_presenter.texts().isEmpty());
    // The slot number is stored as FIELD_ORDER, hence 16. In SQL, || gives NULL as soon as one
    // part is NULL, so a column left unset would turn the whole text empty.
    QCOMPARE(value("SELECT FIELD_ORDER || ',' || FIELD_FIND_TYPE || ',' || FIELD_TYPE FROM SYS_EMPLOYEE_FIELD_TABLE "
                   "WHERE FIELD_NAME = 'EMPLOYEE_DATE_FIELD4'"),
             QStringLiteral("16,D,Date"));
    QCOMPARE(designer->SpeedButton(16)->text(), QStringLiteral("离职日期"));
    // The preview control is looked up by its column name, while its position follows from the
    // slot the column was put in.
    QCOMPARE(designer->PreviewControl(QStringLiteral("EMPLOYEE_DATE_FIELD4"))->geometry(), QRect(668, 70, 135, 20));
    QVERIFY(designer->SlotsTouched);

    // "5数据字段" is typed whatever the mode; "3字符字段" with "选择输入" is a pick list.
    press(*designer, 17, [](TQZSlotEditorForm &e) { choose(e, QStringLiteral("面积"), QStringLiteral("5数据字段")); });
    // The digit in front of the item is the column's number: "5数据字段" lands in
    // EMPLOYEE_NUMBER_FIELD5, and "8字符字段" below in EMPLOYEE_TEXT_FIELD8.
    press(*designer, 18, [](TQZSlotEditorForm &e) {
        choose(e, QStringLiteral("学历"), QStringLiteral("8字符字段"), QStringLiteral("选择输入"));
    });
    QCOMPARE(value("SELECT FIELD_FIND_TYPE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_NUMBER_FIELD5'"),
             QStringLiteral("T"));
    QCOMPARE(value("SELECT FIELD_FIND_TYPE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_TEXT_FIELD8'"),
             QStringLiteral("DT"));
}

void TestEmployeeDesigner::nameOnlyInSlot2()
{
    staff::EnsureEmployeeFieldRows();
    // A snapshot of column names with their slots. A row added, removed or moved by the refused
    // change would alter this text.
    const QString before = value("SELECT GROUP_CONCAT(FIELD_NAME || FIELD_ORDER) FROM SYS_EMPLOYEE_FIELD_TABLE");
    auto designer = open();
    // The item can be picked for slot 14 as well; the refusal comes when the editor is confirmed,
    // which is why press() is enough to provoke it.
    press(*designer, 14, [](TQZSlotEditorForm &e) { choose(e, QStringLiteral("姓名"), QStringLiteral("名称字段")); });
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("第二个字段才能是\"名称字段\"")});
    QCOMPARE(value("SELECT GROUP_CONCAT(FIELD_NAME || FIELD_ORDER) FROM SYS_EMPLOYEE_FIELD_TABLE"), before);
    QCOMPARE(designer->SpeedButton(14)->text(), QStringLiteral("未定义"));
}

void TestEmployeeDesigner::fixedCaptionsCanChange()
{
    staff::EnsureEmployeeFieldRows();
    auto designer = open();
    QCOMPARE(designer->SpeedButton(2)->text(), QStringLiteral("员工姓名"));
    // The three fixed slots: number, name and note. std::pair is spelled out so that the braces
    // form a list of one element type the loop can run over.
    for (const auto &[slot, caption] : {std::pair{1, QStringLiteral("工号")}, std::pair{2, QStringLiteral("姓名")},
                                        std::pair{21, QStringLiteral("说明")}}) {
        // Starts false so that an editor that never opens fails the check as well.
        bool locked = false;
        // `caption = caption` makes a copy with a name of its own, since C++17 does not let a
        // lambda capture a structured binding directly.
        press(*designer, slot, [&, caption = caption](TQZSlotEditorForm &e) {
            // With both boxes disabled the caption is all that can be edited, so the script sets
            // the text itself and does not go through choose().
            locked = !e.QZComboBox1->isEnabled() && !e.QZComboBox2->isEnabled();
            e.QZEdit1->setText(caption);
        });
        QVERIFY(locked);
        QCOMPARE(designer->SpeedButton(slot)->text(), caption);
    }
    QVERIFY2(m_presenter.texts().isEmpty(), qPrintable(m_presenter.texts().join('|')));
    // Caption and slot are read as one text: "工号1" is the new caption "工号" followed by slot 1, so
    // a rename that moved the row would fail too.
    QCOMPARE(value("SELECT FIELD_DISPLAY_NAME || FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_ID'"),
             QStringLiteral("工号1"));
    QCOMPARE(value("SELECT FIELD_DISPLAY_NAME || FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_NAME'"),
             QStringLiteral("姓名2"));
    QCOMPARE(value("SELECT FIELD_DISPLAY_NAME || FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_TEXT_NOTE'"),
             QStringLiteral("说明21"));
    // The department row keeps its place.
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'COMPANY_DEPT_NAME'"), QStringLiteral("1"));
}

void TestEmployeeDesigner::oldNumberingMoves()
{
    const QString insert = QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                                          "FIELD_ORDER) VALUES (?, ?, 'String', ?)");
    // The old numbering starts at 0 and has the note at 22; the fixed rows must end at 1, 2 and
    // 21.
    exec(insert, {QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号"), 0});
    exec(insert, {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名"), 1});
    exec(insert, {QStringLiteral("COMPANY_DEPT_NAME"), QStringLiteral("任职部门"), 2});
    exec(insert, {QStringLiteral("EMPLOYEE_TEXT_FIELD1"), QStringLiteral("性别"), 3});
    exec(insert, {QStringLiteral("EMPLOYEE_TEXT_NOTE"), QStringLiteral("备注"), 22});
    QVERIFY(staff::RenumberEmployeeFixedRows());
    // ID goes from 0 to 1, the name from 1 to 2 and the note from 22 to 21, while the department
    // stays at 2 and the first text column at 3. Name and department then share 2, so a slot
    // number alone does not identify a row. The inner ORDER BY feeds the rows in name order to
    // give a predictable text.
    QCOMPARE(value("SELECT GROUP_CONCAT(FIELD_NAME || '=' || FIELD_ORDER, ' ') FROM (SELECT * FROM SYS_EMPLOYEE_FIELD_TABLE "
                   "ORDER BY FIELD_NAME)"),
             QStringLiteral("COMPANY_DEPT_NAME=2 EMPLOYEE_ID=1 EMPLOYEE_NAME=2 EMPLOYEE_TEXT_FIELD1=3 EMPLOYEE_TEXT_NOTE=21"));
    // Once moved, nothing moves again.
    QVERIFY(!staff::RenumberEmployeeFixedRows());
}

void TestEmployeeDesigner::serialsFollowTheNumbers()
{
    // The stored numbers differ in width on purpose of the check: by value 9 is the highest, so
    // the next one is 10, written as "00010" for EMPLOYEE_ID and as plain "10" for
    // EMPLOYEE_ORDER_ID.
    exec("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_ORDER_ID) "
         "VALUES ('G001', 'E1', '9', '甲', '9'), ('G001', 'E2', '00008', '乙', '8')");
    qz::CurrentUserName = QStringLiteral("测试员");
    qz::ServerDate = QStringLiteral("2026-01-05");
    // Parent of the query and the update object, so both are deleted when the test returns, also
    // from a failed comparison.
    QWidget owner;
    auto *query = new TQZQuery(&owner);
    auto *update = new platform::UpdateSql(&owner);
    query->SetTableName(staff::kEmployeeTable);
    staff::SetupEmployeeUpdateSql(update);
    query->setCachedUpdates(true);
    query->setUpdateObject(update);
    // The insert values are set before AppendData(), which fills them into the new row; the checks
    // read them from the unsaved row.
    query->SetInsertData(staff::NewEmployeeInserts(true));
    query->OpenData();
    query->AppendData();
    QCOMPARE(query->fieldValue(QStringLiteral("EMPLOYEE_ID")).toString(), QStringLiteral("00010"));
    QCOMPARE(query->fieldValue(QStringLiteral("EMPLOYEE_ORDER_ID")).toString(), QStringLiteral("10"));
    // With cached updates the appended row has not been written, and cancelling drops it.
    query->CancelData();
}

// A slot change that a check refuses writes nothing: the slot's own row stays.
void TestEmployeeDesigner::refusedChangeKeepsTheRow()
{
    const visits::ServiceKind &kind = visits::demandKind();
    visits::SeedDemandLayout();
    // The captions are part of this snapshot, so a change of caption alone would show as well.
    const QString before = value("SELECT GROUP_CONCAT(FIELD_NAME || FIELD_ORDER || FIELD_DISPLAY_NAME) FROM "
                                 "SYS_CLIENT_DEMAND_FIELD_TABLE");
    const struct {
        const char *caption;
        const char *item;
        const char *message;
    } refusals[] = {{"处理结果", "3字符字段", "字段名称重复"},          // slot 5's caption
                    {"新字段", "2字符字段", "该字段已被定义为：处理结果\r\n不能重复定义"}, // slot 5's column
                    {"新字段", "没有这个字段", "字段类别错误"}};
    for (const auto &r : refusals) {
        m_presenter.clear();
        TQZSlotEditorForm editor(nullptr, kind);
        // No designer is involved, so the test describes the slot itself: slot 4 holding
        // DEMAND_TEXT_FIELD1 as typed text.
        editor.FieldName = QStringLiteral("DEMAND_TEXT_FIELD1");
        editor.FieldCaption = QStringLiteral("会员反馈");
        editor.FieldType = QStringLiteral("String");
        editor.FindType = QStringLiteral("T");
        editor.SlotNumber = QStringLiteral("4");
        editor.show();
        editor.QZEdit1->setText(QString::fromUtf8(r.caption));
        // setEditText() takes a text that is not in the list, which the third case needs; choosing
        // by index could not express it.
        editor.QZComboBox1->setEditText(QString::fromUtf8(r.item));
        editor.QZComboBox2->setCurrentIndex(0);
        editor.Button_okClick();
        QCOMPARE(m_presenter.texts(), QStringList{QString::fromUtf8(r.message)});
        QVERIFY(editor.result() != QDialog::Accepted);
        // Compared inside the loop, so each case is known to start from the unchanged table.
        QCOMPARE(value("SELECT GROUP_CONCAT(FIELD_NAME || FIELD_ORDER || FIELD_DISPLAY_NAME) FROM "
                       "SYS_CLIENT_DEMAND_FIELD_TABLE"),
                 before);
    }
}

// A default column offered for an empty slot stands in another slot: the
// slot's change or clearing never deletes that other slot's row.
void TestEmployeeDesigner::clearingLeavesOtherSlots()
{
    const visits::ServiceKind &kind = visits::demandKind();
    visits::SeedDemandLayout();
    exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_ORDER = 4 WHERE FIELD_NAME = 'DEMAND_DATE_TIME'");
    // DEMAND_TEXT_FIELD1 makes room in slot 4 for the date column, which now stands away from its
    // default slot 2.
    exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_ORDER = 6 WHERE FIELD_NAME = 'DEMAND_TEXT_FIELD1'");
    // Clearing runs first and leaves slot 2 without a row, so the second pass again edits an empty
    // slot.
    for (const bool clear : {true, false}) {
        m_presenter.clear();
        TQZSlotEditorForm editor(nullptr, kind);
        editor.FieldName = QStringLiteral("DEMAND_DATE_TIME"); // the designer's default for slot 2
        editor.FieldCaption = QStringLiteral("回访时间");
        editor.SlotNumber = QStringLiteral("2");
        editor.show();
        if (clear) {
            // Confirming an empty caption clears the slot. It counts as accepted even though slot
            // 2 has no row to remove.
            editor.QZEdit1->clear();
        } else {
            editor.QZEdit1->setText(QStringLiteral("回访人员"));
            editor.QZComboBox1->setCurrentIndex(editor.QZComboBox1->findText(QStringLiteral("5字符字段")));
            editor.QZComboBox1Change();
            editor.QZComboBox2->setCurrentIndex(0);
        }
        editor.Button_okClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(value("SELECT FIELD_ORDER FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_NAME = 'DEMAND_DATE_TIME'"),
                 QStringLiteral("4"));
    }
    // The second pass must still have done its work: the chosen column is now stored in slot 2.
    QCOMPARE(value("SELECT FIELD_ORDER FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_NAME = 'DEMAND_TEXT_FIELD5'"),
             QStringLiteral("2"));
}

QTEST_MAIN(TestEmployeeDesigner)
#include "tst_employeedesigner.moc"
