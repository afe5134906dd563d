// The GBK collation: Chinese names sort by their GBK bytes (the pinyin order
// of the common characters), not by code point.

#include "core/GbkCollation.h"
#include "platform/data/Database.h"
#include "support/TempDataRoot.h"

#include <QSqlQuery>
#include <QtTest>

// Checks the GBK order twice, as a comparison function on pairs of texts and as the collation
// named GBK inside an SQLite query. The collation is registered in initTestCase, which QtTest runs
// before the tests, so it is in place when orderBy opens a database of its own in a temporary
// folder.
class TestCollation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void compare_data();
    void compare();
    void orderBy();
};

void TestCollation::initTestCase()
{
    qz::registerGbkCollation();
    qz::registerGbkCollation(); // a second call adds nothing
}

void TestCollation::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("li before zhang") << "李" << "张" << -1;   // C0EE < D5C5; by code point the other way
    QTest::newRow("wang before zhao") << "王" << "赵" << -1;
    QTest::newRow("a before a2") << "啊" << "阿" << -1;       // B0A1 < B0A2
    QTest::newRow("ascii first") << "Z" << "啊" << -1;
    QTest::newRow("prefix first") << "张" << "张三" << -1;
    QTest::newRow("equal") << "会员" << "会员" << 0;
    QTest::newRow("empty first") << "" << "a" << -1;
    QTest::newRow("extension after level two") << "丂" << "啊" << -1; // 8140 < B0A1
    // B is 0x42 and a is 0x61. The bytes count as they are, so capitals sort before small letters.
    QTest::newRow("case counts") << "B" << "a" << -1;
}

void TestCollation::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // Only the sign of the comparison matters, so its value is reduced to -1, 0 or 1.
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    QCOMPARE(sign(qz::compareGbk(a, b)), order);
    // Swapping the texts must turn the sign round, or a sort would depend on the order of its
    // input.
    QCOMPARE(sign(qz::compareGbk(b, a)), -order);
}

void TestCollation::orderBy()
{
    TempDataRoot root;
    QString error;
    QVERIFY2(platform::Database::open(QStringLiteral("collation"), root.dataFolder(), QStringLiteral("qzcard.sqlite"),
                                      &error),
             qPrintable(error));
    {
        // The inner block destroys the connection handle and the query before the database is
        // closed. Qt requires that no such object is alive when a connection is removed.
        QSqlDatabase db = platform::Database::connection(QStringLiteral("collation"));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE N (NAME TEXT)")));
        for (const char *name : {"赵六", "张三", "李四", "王五", "阿姨", "Anna", "张三丰"}) {
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO N VALUES (?)")));
            q.addBindValue(QString::fromUtf8(name));
            QVERIFY(q.exec());
        }
        QVERIFY(q.exec(QStringLiteral("SELECT NAME FROM N ORDER BY NAME COLLATE GBK")));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        // Anna leads because ASCII bytes lie below the first bytes of GBK characters, and 张三 comes
        // before 张三丰 as its prefix.
        QCOMPARE(names, (QStringList{"Anna", "阿姨", "李四", "王五", "张三", "张三丰", "赵六"}));
        // Equality holds as in the binary collation.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM N WHERE NAME = '张三' COLLATE GBK")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
    platform::Database::close(QStringLiteral("collation"));
}

QTEST_GUILESS_MAIN(TestCollation)
#include "tst_collation.moc"
