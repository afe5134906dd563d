// The shared helpers every window builds SQL and texts with: GBK byte
// lengths, blue-green-red colours, date literals, the SQLite spelling of
// EXTRACT and SUBSTRING (run on a real connection) and the quoting helper.

#include "core/Color.h"
#include "core/Gbk.h"
#include "core/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Checks the text and colour helpers against fixed values, and the SQL helpers by running what
// they build on an in-memory SQLite database. initTestCase() fills table T with two rows, and
// scalar() runs a statement there and hands back its first value. The _data functions supply the
// rows for the test of the same name. The two rows of T are shared, so a test that adds one must
// delete it again before the next data row runs.
class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void gbkLength_data();
    void gbkLength();
    void gbkRoundTrip();
    void gbkLeftNeverSplits();
    void colours();
    void dateLiterals_data();
    void dateLiterals();
    void extractRuns_data();
    void extractRuns();
    void substringRuns_data();
    void substringRuns();
    void quotedSurvivesTheEngine_data();
    void quotedSurvivesTheEngine();

private:
    QVariant scalar(const QString &sql);
    QSqlDatabase db;
};

void TestDialect::initTestCase()
{
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dialect"));
    // An in-memory database belongs to its connection, so each statement has to go through db to
    // see table T.
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (D TEXT, S TEXT)")));
    // One date stands alone and one carries a time of day, so the date helpers are tried on both.
    // The first text mixes two-byte and one-byte characters.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO T VALUES ('2024-02-29', '会员编号ABC'), ('1999-12-31 23:59:00', 'xyz')")));
}

void TestDialect::cleanupTestCase()
{
    db.close();
    // db is a handle to the connection. It must be emptied before removeDatabase(), which
    // otherwise warns that the connection is still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("dialect"));
}

QVariant TestDialect::scalar(const QString &sql)
{
    QSqlQuery q(db);
    // A statement that fails and one that returns no row are treated alike: the SQL is logged and
    // a marker text comes back in place of the value.
    if (!q.exec(sql) || !q.next()) {
        qWarning() << sql << q.lastError().text();
        return QVariant(QStringLiteral("<failed>"));
    }
    return q.value(0);
}

void TestDialect::gbkLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    // Two Chinese characters at 2 bytes each plus two letters at 1 byte make 6.
    QTest::newRow("members ab") << QStringLiteral("会员ab") << 6;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("ABC 12") << 6;
    QTest::newRow("gbk extension") << QStringLiteral("丂亐") << 4; // lead bytes 0x81, 0x81
    QTest::newRow("full-width yen") << QStringLiteral("￥1") << 3;
}

void TestDialect::gbkLength()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(qz::gbkLength(text), bytes);
    // The length must equal the size of the bytes really produced, so the two helpers cannot drift
    // apart.
    QCOMPARE(qz::toGbk(text).size(), bytes);
}

void TestDialect::gbkRoundTrip()
{
    const QString text = QStringLiteral("会员丂ab￥");
    QCOMPARE(qz::fromGbk(qz::toGbk(text)), text);
    // A round trip alone would also pass if both directions shared the same mistake, so the bytes
    // of one character are fixed here.
    QCOMPARE(qz::toGbk(QStringLiteral("会")), QByteArray("\xBB\xE1"));
}

void TestDialect::gbkLeftNeverSplits()
{
    // The "a" takes 1 byte and 会 needs 2 more. A limit of 2 would cut 会 in half, so it is left out
    // whole; a limit of 3 fits exactly.
    QCOMPARE(qz::gbkLeft(QStringLiteral("a会员"), 2), QStringLiteral("a"));
    QCOMPARE(qz::gbkLeft(QStringLiteral("a会员"), 3), QStringLiteral("a会"));
    QCOMPARE(qz::gbkLeft(QStringLiteral("a会员"), 0), QString());
}

void TestDialect::colours()
{
    // Blue is the high byte: 0xC0 is 192, the middle 0x80 is green 128, and the low byte gives red
    // 0.
    QCOMPARE(qz::colorFromBgr(0xC08000), QColor(0, 128, 192));
    QCOMPARE(qz::colorFromBgr(0xFF0000), QColor(0, 0, 255)); // $FF0000 is blue
    QCOMPARE(qz::colorToBgr(QColor(0, 128, 192)), 0xC08000u);
}

void TestDialect::dateLiterals_data()
{
    QTest::addColumn<QString>("mdy");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<int>("rows"); // stored dates on that day
    QTest::newRow("padded") << QStringLiteral("02/29/2024") << QStringLiteral("'2024-02-29'") << 1;
    QTest::newRow("short") << QStringLiteral("3/5/2024") << QStringLiteral("'2024-03-05'") << 0;
    // Quotes already around the input are accepted and not doubled. The stored value has a time
    // after the date, and it counts as a match because the check compares its first 10 characters.
    QTest::newRow("quoted") << QStringLiteral("'12/31/1999'") << QStringLiteral("'1999-12-31'") << 1;
    // A day that does not exist gives an empty literal instead of rolling over into March.
    QTest::newRow("no such day") << QStringLiteral("02/30/2024") << QString() << 0;
    QTest::newRow("iso is not mdy") << QStringLiteral("2024-02-29") << QString() << 0;
}

void TestDialect::dateLiterals()
{
    QFETCH(QString, mdy);
    QFETCH(QString, literal);
    QFETCH(int, rows);
    QCOMPARE(qz::dateLiteralFromMdy(mdy), literal);
    QCOMPARE(qz::dateLiteral(QDate(2024, 2, 29)), QStringLiteral("'2024-02-29'"));
    // An empty literal would leave nothing after the equals sign, so the refused inputs skip the
    // query.
    if (!literal.isEmpty()) // the literal compares with the stored dates
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE substr(D, 1, 10) = %1").arg(literal)).toInt(), rows);
}

void TestDialect::extractRuns_data()
{
    // The enum travels as an int, which QTest columns take as it is, and is cast back in the test.
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("expected");
    QTest::newRow("year") << int(qz::DatePart::Year) << 2024;
    QTest::newRow("month") << int(qz::DatePart::Month) << 2;
    QTest::newRow("day") << int(qz::DatePart::Day) << 29;
}

void TestDialect::extractRuns()
{
    QFETCH(int, part);
    QFETCH(int, expected);
    const QString expr = qz::extractSql(static_cast<qz::DatePart>(part), QStringLiteral("D"));
    // Both rows match the condition. Sorted downwards as text, '2024-02-29' comes before the 1999
    // value, so scalar() reads the 2024 row.
    const QVariant v = scalar(QStringLiteral("SELECT %1 FROM T WHERE S = 'xyz' OR D = '2024-02-29' ORDER BY D DESC")
                                  .arg(expr));
    QCOMPARE(v.toInt(), expected);
    // A value with a time of day still gives its date parts; the result is an integer.
    const QVariant y = scalar(QStringLiteral("SELECT %1 FROM T WHERE S = 'xyz'")
                                  .arg(qz::extractSql(qz::DatePart::Year, QStringLiteral("D"))));
    QCOMPARE(y.toInt(), 1999);
    // The type is asked of the engine because toInt() would turn a text such as '02' into 2 as
    // well and hide the difference.
    QCOMPARE(scalar(QStringLiteral("SELECT typeof(%1) FROM T LIMIT 1").arg(expr)).toString(), QStringLiteral("integer"));
}

void TestDialect::substringRuns_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first two") << 1 << 2 << QStringLiteral("会员");
    QTest::newRow("middle") << 3 << 2 << QStringLiteral("编号");
    // Positions count from 1 and in characters, not bytes: in 会员编号ABC the sixth is B. Asking for 5
    // characters when 2 are left gives those 2 and no error.
    QTest::newRow("past the end") << 6 << 5 << QStringLiteral("BC");
}

void TestDialect::substringRuns()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    const QString sql = QStringLiteral("SELECT %1 FROM T WHERE S <> 'xyz'").arg(qz::substringSql(QStringLiteral("S"), start, length));
    QCOMPARE(scalar(sql).toString(), expected);
}

void TestDialect::quotedSurvivesTheEngine_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("abc");
    QTest::newRow("one quote") << QStringLiteral("O'Brien");
    QTest::newRow("injection") << QStringLiteral("x' OR '1'='1");
    QTest::newRow("only quotes") << QStringLiteral("''");
    QTest::newRow("empty") << QString();
    // The NUL is joined on as a QChar, and the quote after it shows that the text behind a NUL is
    // still escaped.
    QTest::newRow("NUL inside") << QStringLiteral("a") + QChar(0) + QStringLiteral("b'c");
    QTest::newRow("NUL first and last") << QChar(0) + QStringLiteral("x") + QChar(0);
}

void TestDialect::quotedSurvivesTheEngine()
{
    QFETCH(QString, value);
    const QString lit = qz::quoted(value);
    QVERIFY(lit.startsWith(QLatin1Char('\'')) && lit.endsWith(QLatin1Char('\'')));
    QVERIFY(!lit.contains(QChar(0)));
    // Each quote inside is doubled and two enclose the literal: O'Brien has 1 and gives 4, the
    // value with OR has 4 and gives 10. Values with a NUL are left out of this count.
    if (!value.contains(QChar(0)))
        QCOMPARE(lit.count(QLatin1Char('\'')), value.count(QLatin1Char('\'')) * 2 + 2);
    QCOMPARE(scalar(QStringLiteral("SELECT %1").arg(lit)).toString(), value);
    // Neither stored row has any of these texts. If a quote in the value ended the literal early,
    // the OR condition would match rows and the count would not be 0.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE S = %1").arg(lit)).toInt(), 0);
    // A stored value is found by its literal, NULs and all.
    QSqlQuery q(db);
    // The value is stored through a bound parameter, without quoted(), so the search that follows
    // tests the literal on its own.
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO T (D, S) VALUES ('q', ?)")));
    // A null QString would be bound as SQL NULL, which no = comparison matches, so an empty text
    // is bound instead.
    q.addBindValue(value.isNull() ? QStringLiteral("") : value);
    QVERIFY(q.exec());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE D = 'q' AND S = %1").arg(lit)).toInt(), 1);
    // T must be back to its two rows before the next value is tried, or the count of 1 would be
    // wrong.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM T WHERE D = 'q'")));
}

// The guiless main is enough, since nothing here creates a widget.
QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
