// The row condition of a member grouping's drill-down: the rows of the
// member behind a statistics row, also where its number or name is blank
// (stored NULL or empty), and none of another member's.

#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "records/DrillDownRows.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

class TestDrillDownRows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void memberGroupListsItsRows_data();
    void memberGroupListsItsRows();

private:
    support::ProgramFixture m_fixture;
};

void TestDrillDownRows::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    // Members with a blank name or number beside ordinary ones; each has
    // sales of its own.
    exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES "
         "('G001', 'M1', '0001', '张三'), ('G001', 'M2', '0002', NULL), ('G001', 'M3', '0003', ''), "
         "('G001', 'M4', NULL, '李四'), ('G001', 'M5', '0005', 'O''Neil')");
    exec("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID) VALUES "
         "('S1', 'M1'), ('S2', 'M1'), ('S3', 'M2'), ('S4', 'M2'), ('S5', 'M2'), ('S6', 'M3'), ('S7', 'M4'), "
         "('S8', 'M5')");
}

void TestDrillDownRows::cleanup() { m_fixture.closeDatabase(); }

void TestDrillDownRows::memberGroupListsItsRows_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QStringList>("sales");
    QTest::addColumn<QString>("title");
    QTest::newRow("number and name") << "M1" << QStringList{"S1", "S2"} << "会员编号:0001  会员名称:张三";
    QTest::newRow("no name") << "M2" << QStringList{"S3", "S4", "S5"} << "会员编号:0002  会员名称:";
    QTest::newRow("empty name") << "M3" << QStringList{"S6"} << "会员编号:0003  会员名称:";
    QTest::newRow("no number") << "M4" << QStringList{"S7"} << "会员编号:  会员名称:李四";
    QTest::newRow("quote in the name") << "M5" << QStringList{"S8"} << "会员编号:0005  会员名称:O'Neil";
}

void TestDrillDownRows::memberGroupListsItsRows()
{
    QFETCH(QString, member);
    QFETCH(QStringList, sales);
    QFETCH(QString, title);
    // The statistics row of the member, as the member grouping reads it.
    TQZQuery rows;
    rows.setConnectionName(shell::kDatabaseName);
    rows.setSql(QStringLiteral("SELECT B.CLIENT_ID, B.CLIENT_NAME FROM QZ_CLIENT_TABLE B WHERE B.CLIENT_RECORD_ID = :M"));
    rows.setParam(QStringLiteral("M"), member);
    rows.open();
    QVERIFY(!rows.isEmpty());

    QVariantMap values;
    const records::DrillDownRow row = records::MemberGroupRow(&rows, values);
    QCOMPARE(row.title, title);
    QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
    QVERIFY(q.prepare(QStringLiteral("SELECT A.SELL_RECORD_ID FROM QZ_CLIENT_BUY_TABLE A, QZ_CLIENT_TABLE B "
                                     "WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID AND ") +
                      row.condition + QStringLiteral(" ORDER BY A.SELL_RECORD_ID")));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    QCOMPARE(found, sales);
}

QTEST_MAIN(TestDrillDownRows)
#include "tst_drilldownrows.moc"
