// The employee rules below the windows: the column kinds of the layout
// types, the captions a layout stores, the update statements that find a row
// by department, record id and number together, and the employee document
// and picture lists on their own tables (ids "F" and "G", heading of the
// department path and the name).

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "staff/EmployeeAttachmentForms.h"
#include "staff/EmployeeTables.h"
#include "support/ProgramFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Qt Test calls init() before and cleanup() after each test function, and for columnKind around
// each data row, so no test sees rows another one wrote.
class TestEmployeeTables : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void columnKind_data();
    void columnKind();
    void captionsStored();
    void updateFindsRowByAllKeys();
    void attachmentListsOnEmployeeTables();

private:
    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    support::ProgramFixture m_fixture;
    // Declared after m_fixture because members are initialised in declaration order and this
    // reference is bound to the fixture's presenter.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestEmployeeTables::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
}

void TestEmployeeTables::cleanup()
{
    m_fixture.closeDatabase();
}

void TestEmployeeTables::columnKind_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("kind");
    QTest::newRow("String") << "String" << "C";
    QTest::newRow("Float") << "Float" << "N";
    QTest::newRow("Integer") << "Integer" << "N";
    QTest::newRow("Date") << "Date" << "D";
    // "C" is also the fallback: a type that is not recognised, and an empty one, must give the
    // same kind as "String".
    QTest::newRow("unknown") << "Memo" << "C";
    QTest::newRow("empty") << "" << "C";
}

void TestEmployeeTables::columnKind()
{
    QFETCH(QString, type);
    QFETCH(QString, kind);
    QCOMPARE(staff::EmployeeColumnKind(type), kind);
}

void TestEmployeeTables::captionsStored()
{
    QVERIFY(staff::StoreEmployeeFieldCaption("EMPLOYEE_ID", QStringLiteral("工号")));
    QVERIFY(staff::StoreEmployeeFieldCaption("EMPLOYEE_NAME", QStringLiteral("姓名")));
    QVERIFY(staff::StoreEmployeeFieldCaption("EMPLOYEE_TEXT_FIELD12", QStringLiteral("籍贯")));
    // Returning false is the expected answer for a field whose caption is not kept: a date field
    // and the department name are both turned down, while the id, the name and a text field are
    // accepted.
    QVERIFY(!staff::StoreEmployeeFieldCaption("EMPLOYEE_DATE_FIELD1", QStringLiteral("出生日期")));
    QVERIFY(!staff::StoreEmployeeFieldCaption("COMPANY_DEPT_NAME", QStringLiteral("任职部门")));
    QCOMPARE(qz::EmployeeIdCaption, QStringLiteral("工号"));
    QCOMPARE(qz::EmployeeNameCaption, QStringLiteral("姓名"));
    // The caption list counts from 0 and the text fields from 1, so EMPLOYEE_TEXT_FIELD12 is found
    // at index 11.
    QCOMPARE(staff::EmployeeFieldCaptions()[11], QStringLiteral("籍贯"));
}

void TestEmployeeTables::updateFindsRowByAllKeys()
{
    // A move rewrites the first key column: the row is found by its old
    // department, record id and number, and only that row changes.
    exec("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME) VALUES"
         " ('D1', 'E1', '00001', '甲'), ('D2', 'E2', '00002', '乙')");
    TQZQuery query;
    query.setConnectionName(qz::QZCardDatabase);
    query.SetTableName(staff::kEmployeeTable);
    // The cached-update mode and the update object are set before the query is opened and edited,
    // so the edit below is written with the statements from SetupEmployeeUpdateSql.
    query.setCachedUpdates(true);
    platform::UpdateSql update;
    staff::SetupEmployeeUpdateSql(&update);
    query.setUpdateObject(&update);
    query.setSql("SELECT * FROM QZ_EMPLOYEE_TABLE ORDER BY EMPLOYEE_ID");
    query.OpenData();
    QVERIFY(query.locate("EMPLOYEE_ID", "00002"));
    query.EditData();
    // COMPANY_ID is both searched for and changed here: the row is stored under 'D2' and must be
    // found by that value while 'D3' is written. Searching by the new value would match no row.
    query.setFieldValue("COMPANY_ID", "D3");
    query.setFieldValue("EMPLOYEE_TEXT_FIELD11", QString(160, QLatin1Char('x')));
    query.PostData();
    // Read back with a separate statement, so the check sees what PostData stored in the table and
    // not what the query object holds.
    QCOMPARE(value("SELECT COMPANY_ID FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = '00002'"), QStringLiteral("D3"));
    QCOMPARE(value("SELECT LENGTH(EMPLOYEE_TEXT_FIELD11) FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = '00002'"),
             QStringLiteral("160"));
    // The row that was not edited must keep 'D1'; an update with too wide a condition would show
    // up here.
    QCOMPARE(value("SELECT COMPANY_ID FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = '00001'"), QStringLiteral("D1"));
}

void TestEmployeeTables::attachmentListsOnEmployeeTables()
{
    QCOMPARE(staff::employeeFileKind().idPrefix, QStringLiteral("F"));
    QCOMPARE(staff::employeePictureKind().idPrefix, QStringLiteral("G"));
    QCOMPARE(staff::employeeFileKind().emptyEditMessage, QStringLiteral("没有员工电子文档资料"));
    QCOMPARE(staff::employeePictureKind().emptyEditMessage, QStringLiteral("没有员工图片资料"));
    // One picture for each of two employees, both with order 1, so only the employee's record id
    // can tell them apart.
    exec("INSERT INTO QZ_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, EMPLOYEE_RECORD_ID, PICTURE_TITLE_NAME,"
         " PICTURE_ORDER) VALUES ('G1', 'E1', 'a.jpg', 1), ('G2', 'E2', 'b.jpg', 1)");
    TSelectEmployeePictureForm list;
    // The employee is set before show(); of the two pictures only G1 belongs to E1, hence one row
    // below.
    list.EmployeeRecordID = QStringLiteral("E1");
    list.DeptPathName = QString(); // a department missing from the company table
    list.EmployeeName = QStringLiteral("王五");
    list.show();
    QCOMPARE(list.windowTitle(), QStringLiteral("员工图片资料保存浏览窗口"));
    // With an empty department path the heading still keeps the blank that stands in front of the
    // name.
    QCOMPARE(list.HeaderText(), QStringLiteral(" 王五"));
    QCOMPARE(list.Query->recordCount(), 1);
    QCOMPARE(list.Query->fieldValue("PICTURE_RECORD_ID").toString(), QStringLiteral("G1"));
    list.close();
}

// Supplies main() with an application object, which the form above needs. The .moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestEmployeeTables)
#include "tst_employeetables.moc"
