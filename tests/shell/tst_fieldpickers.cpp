// Field pickers: the values of a pick-list table that contain the typed
// text, chosen in the row picker and handed back with their id.

#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/pickers/FieldPickers.h"
#include "shell/pickers/TSelectForm.h"
#include "support/ProgramFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Runs the pick-list functions against a temporary database and checks which values they list and
// what they hand back. A recording presenter stands between picker and user: a test sets its
// dialogHandler, calls a picker, and the handler reads the picker's query and answers accept or
// cancel. The test then compares the value, the id and the recorded messages. init and cleanup
// open and close the database around the test functions and data rows.
class TestFieldPickers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsMatchingValuesInOrder_data();
    void listsMatchingValuesInOrder();
    void cancelLeavesValueAndId();
    void emptyTableWarnsWithoutPicker();
    void namedPickerSetsG();
    void reminderPickersReadClientTables();
    void unknownMemberRefused();

private:
    // Accepts the picker on the row holding `choose`, recording what it listed.
    void acceptRow(const QString &choose)
    {
        // The handler runs later, inside the picker call, so `choose` is captured by copy; a
        // reference to the argument would no longer be valid by then.
        m_presenter.dialogHandler = [this, choose](QDialog *d) {
            auto *form = qobject_cast<TSelectForm *>(d);
            if (!form)
                return int(QDialog::Rejected);
            m_listed.clear();
            auto *q = form->Query_Select;
            m_caption = q->field(0)->displayLabel();
            for (q->first(); !q->eof(); q->next())
                m_listed << q->field(0)->text();
            // The listing loop leaves the query at its end, so the cursor has to be moved back
            // onto the wanted row before accepting. A value that is not listed cancels the picker.
            if (!q->locate(q->field(0)->name(), choose))
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        };
    }
    support::ProgramFixture m_fixture;
    // Bound to a member of m_fixture, so it must stay declared after it.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    QStringList m_listed;
    QString m_caption;
};

void TestFieldPickers::init()
{
    m_fixture.openDatabase();
    m_presenter.clear();
    // A handler left by the previous test would go on answering dialogs.
    m_presenter.dialogHandler = nullptr;
    m_listed.clear();
    // Three of the four values contain 站, and the doubled quote stores a single one, as in O'Neil.
    exec("INSERT INTO QZ_TRUCK_TEXT_FIELD3_TABLE (TRUCK_TEXT_FIELD3) VALUES ('维修站'), ('站台'), ('其他'), "
         "('O''Neil 站')");
}

void TestFieldPickers::cleanup()
{
    m_fixture.closeDatabase();
}

void TestFieldPickers::listsMatchingValuesInOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("two of three") << "站" << QStringList{"O'Neil 站", "站台", "维修站"};
    QTest::newRow("quote") << "O'N" << QStringList{"O'Neil 站"};
    QTest::newRow("empty offers all") << "" << QStringList{"O'Neil 站", "其他", "站台", "维修站"};
}

void TestFieldPickers::listsMatchingValuesInOrder()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    acceptRow(listed.last());
    QString value = typed, id = "x";
    shell::PickTruckTextField(3, value, id, "故障地点");
    // The size catches a surplus row, which the loop over the expected values would not notice.
    QCOMPARE(m_listed.size(), listed.size());
    for (const QString &v : listed)
        QVERIFY2(m_listed.contains(v), qPrintable(v));
    QCOMPARE(m_caption, QString("故障地点"));
    QCOMPARE(value, listed.last());
    // Numbered text fields hand back "0" as the id, replacing the "x" passed in; the named pickers
    // below give "G".
    QCOMPARE(id, QString("0"));
    QVERIFY(m_presenter.messages.isEmpty());
}

void TestFieldPickers::cancelLeavesValueAndId()
{
    m_presenter.dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    QString value = "站", id = "keep";
    shell::PickTruckTextField(3, value, id, "故障地点");
    QCOMPARE(value, QString("站"));
    QCOMPARE(id, QString("keep"));
    // One dialog shown proves that the unchanged values come from the cancel, not from a search
    // without matches.
    QCOMPARE(m_presenter.dialogsShown.size(), 1);
}

void TestFieldPickers::emptyTableWarnsWithoutPicker()
{
    QString value = "abc", id = "keep";
    // The table has no rows here, and the label 爱好 passed in ends the warning text.
    shell::PickClientTextField(2, value, id, "爱好");
    QCOMPARE(m_presenter.dialogsShown.size(), 0);
    QCOMPARE(m_presenter.texts(), QStringList{"不能找到符合查找条件的爱好"});
    QCOMPARE(value, QString("abc"));
    QCOMPARE(id, QString("keep"));
}

void TestFieldPickers::namedPickerSetsG()
{
    exec("INSERT INTO QZ_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('现金'), ('支票')");
    acceptRow("支票");
    QString value, id;
    shell::PickPayModel(value, id);
    QCOMPARE(value, QString("支票"));
    QCOMPARE(id, QString("G"));
    QCOMPARE(m_caption, QString("付款方式"));

    // Forgets the first pick, so that texts() holds the second call's warning alone.
    m_presenter.clear();
    QString none = "无此项", keep = "k";
    shell::PickPayModel(none, keep);
    QCOMPARE(m_presenter.texts(), QStringList{"付款方式数据库中找不到符合查找条件的付款方式"});
    QCOMPARE(keep, QString("k"));
}

void TestFieldPickers::reminderPickersReadClientTables()
{
    // The reminder editors write the QZ_CLIENT_AWAKE_* lists; the pickers read those.
    exec("INSERT INTO QZ_CLIENT_AWAKE_NAME_TABLE (AWAKE_NAME) VALUES ('年检')");
    exec("INSERT INTO QZ_CLIENT_AWAKE_RESULT_TABLE (AWAKE_RESULT) VALUES ('已通知')");
    // A decoy: if PickAwakeName read this table, 旧表 would turn up in m_listed.
    exec("INSERT INTO QZ_CAR_AWAKE_NAME_TABLE (AWAKE_NAME) VALUES ('旧表')");
    acceptRow("年检");
    QString value, id;
    shell::PickAwakeName(value, id);
    QCOMPARE(value, QString("年检"));
    QCOMPARE(m_listed, QStringList{"年检"});
    acceptRow("已通知");
    // The value is also the search text. Left at 年检 it would match nothing in the result table.
    value.clear();
    shell::PickAwakeResult(value, id);
    QCOMPARE(value, QString("已通知"));
    QCOMPARE(id, QString("G"));
}

void TestFieldPickers::unknownMemberRefused()
{
    QString value, id;
    QVERIFY(!shell::PickTextFieldByName("PickClientTextField10", value, id, "x"));
    QVERIFY(!shell::PickTextFieldByName("PickFooTextField1", value, id, "x"));
    acceptRow("维修站");
    QVERIFY(shell::PickTextFieldByName("PickTruckTextField3", value, id, "x"));
    QCOMPARE(value, QString("维修站"));
    // The highest field number depends on the family: 12 exists for employees, while 10 is already
    // refused for clients.
    QCOMPARE(shell::textFieldBinding(shell::TextFieldFamily::Employee, 12).table,
             QString("QZ_EMPLOYEE_TEXT_FIELD12_TABLE"));
    QVERIFY(shell::textFieldBinding(shell::TextFieldFamily::Client, 10).table.isEmpty());
}

QTEST_MAIN(TestFieldPickers)
#include "tst_fieldpickers.moc"
