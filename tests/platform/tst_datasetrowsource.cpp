// A query walked as report rows: every row once, field texts as the data
// layer forms them, and the end mark on an empty or closed data set.

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/report/DataSetRowSource.h"
#include "support/TempDataRoot.h"

#include <QSqlQuery>
#include <QtTest>

// Fills a small SQLite table and reads it back through a DataSetRowSource laid over a Query. The
// source keeps no rows that the tests can see: whether it is open, where it stands and what a
// field holds all follow the query behind it. Each test opens the same database name in its own
// temporary folder, so each closes the query and then the database before the next test opens it
// again.
class TestDataSetRowSource : public QObject {
    Q_OBJECT
private slots:
    void walksEveryRow();
    void emptyAndClosed();
};

static void makeTable(const TempDataRoot &root)
{
    QString error;
    QVERIFY2(platform::Database::open("QZCardDatabase", root.dataFolder(), "qzcard.sqlite", &error),
             qPrintable(error));
    QSqlQuery q(platform::Database::connection("QZCardDatabase"));
    QVERIFY(q.exec("CREATE TABLE T (ID VARCHAR(16) PRIMARY KEY, NAME VARCHAR(20), MONEY REAL)"));
    // The NULL name must come out as an empty text, and the whole number in the REAL column as
    // "3", not "3.0".
    QVERIFY(q.exec("INSERT INTO T VALUES ('1', '张三', 12.5), ('2', NULL, 0.1), ('3', '李四', 3)"));
}

void TestDataSetRowSource::walksEveryRow()
{
    TempDataRoot root;
    makeTable(root);
    platform::Query query;
    query.setSql("SELECT * FROM T ORDER BY ID");
    query.open();
    platform::DataSetRowSource rows(&query);
    QVERIFY(rows.isOpen());
    QStringList seen;
    // "name" is asked for in lower case on purpose: field names match whatever their case.
    for (rows.first(); !rows.eof(); rows.next())
        seen << rows.text("ID") + ":" + rows.text("name") + ":" + rows.text("MONEY");
    QCOMPARE(seen, QStringList({"1:张三:12.5", "2::0.1", "3:李四:3"}));
    // The walk has run past row 3, so there is no current row and a value is invalid rather than
    // left over from the last row.
    QVERIFY(!rows.value("ID").isValid());
    // A second walk starts again from the first row.
    rows.first();
    QCOMPARE(rows.value("ID").toString(), QString("1"));
    QVERIFY(!rows.value("NO_SUCH_FIELD").isValid());
    query.close();
    platform::Database::close("QZCardDatabase");
}

void TestDataSetRowSource::emptyAndClosed()
{
    TempDataRoot root;
    makeTable(root);
    platform::Query query;
    query.setSql("SELECT * FROM T WHERE ID = 'none'");
    // The source is made before the query opens. It must report closed and at the end now, and
    // notice the later open without being made again.
    platform::DataSetRowSource rows(&query);
    QVERIFY(!rows.isOpen());
    QVERIFY(rows.eof());
    query.open();
    rows.first();
    QVERIFY(rows.eof());
    QCOMPARE(rows.text("NAME"), QString());
    query.close();
    platform::Database::close("QZCardDatabase");
}

QTEST_MAIN(TestDataSetRowSource)
#include "tst_datasetrowsource.moc"
