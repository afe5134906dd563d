// Fields opened over catalogue tables take the catalogue's types and sizes.

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "schema/ColumnTypes.h"
#include "schema/Schema.h"
#include "support/TempDataRoot.h"

#include <QtTest>

// Opens one-column queries over catalogue tables and checks the type and size of the resulting
// field. For each data row, fieldTypes() opens a database in a temporary root, lets
// schema::ensure() create the tables, installs the column type provider and only then opens the
// query, since the field is judged by what that provider supplies. The provider is set through a
// static call and taken out again at the end. namesInAnyCase() needs no database and works on the
// catalogue directly.
class TestColumnTypes : public QObject {
    Q_OBJECT
private slots:
    void fieldTypes_data();
    void fieldTypes();
    void namesInAnyCase();
};

void TestColumnTypes::fieldTypes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    using T = platform::FieldType;
    // A name that ends in DATE on a text column: a type guessed from the name would give Date
    // here, while the expected result is String with size 10.
    QTest::newRow("code ending in DATE stays text")
        << "QZ_ENDPRODUCT_ADJUNCT_TABLE" << "ADJUNCT_REPAIR_DATE" << int(T::String) << 10;
    QTest::newRow("date") << "QZ_INTO_ADJUNCT_TABLE" << "INTO_DATE" << int(T::Date) << 0;
    QTest::newRow("text size in GBK bytes") << "QZ_ENDPRODUCT_ADJUNCT_TABLE" << "ADJUNCT_NAME" << int(T::String)
                                            << 50;
    QTest::newRow("money") << "QZ_CLIENT_TABLE" << "CLIENT_REAL_MONEY" << int(T::Float) << 0;
}

void TestColumnTypes::fieldTypes()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, type);
    QFETCH(int, size);
    TempDataRoot root;
    QString error;
    QVERIFY2(platform::Database::open("QZCardDatabase", root.dataFolder(), "qzcard.sqlite", &error),
             qPrintable(error));
    QSqlDatabase db = platform::Database::connection("QZCardDatabase");
    QVERIFY2(schema::ensure(db, &error), qPrintable(error));
    schema::installColumnTypeProvider();
    {
        // The query has its own scope so that it is destroyed before the connection it reads from
        // is closed.
        platform::Query q;
        q.setSql(QStringLiteral("SELECT %1 FROM %2").arg(column, table));
        q.open();
        platform::Field *f = q.findField(column);
        QVERIFY(f);
        QCOMPARE(int(f->type()), type);
        // A size of 0 in the data row means the size is not compared, as for the date and money
        // rows.
        if (size)
            QCOMPARE(f->size(), size);
        q.close();
    }
    // An empty provider undoes the installation, so later queries in this process do not depend on
    // it.
    platform::Query::setColumnTypeProvider({});
    platform::Database::close("QZCardDatabase");
}

// Tables and columns are found whatever the case of the name asked for;
// no two columns of a table differ only in case, so the first match is the
// only one.
void TestColumnTypes::namesInAnyCase()
{
    const schema::Table *t = schema::findTable(QStringLiteral(" qz_client_table"));
    QVERIFY(t);
    QCOMPARE(t, schema::findTable(QStringLiteral("QZ_CLIENT_TABLE")));
    const schema::Column *c = t->column(QStringLiteral("Client_Real_Money"));
    QVERIFY(c);
    QCOMPARE(c, t->column(QStringLiteral("CLIENT_REAL_MONEY")));
    QCOMPARE(c->name, QStringLiteral("CLIENT_REAL_MONEY"));
    QVERIFY(!t->column(QStringLiteral("CLIENT_REAL_MONEYS")));
    for (const schema::Table &table : schema::catalogue()) {
        QSet<QString> seen;
        for (const schema::Column &col : table.columns) {
            QVERIFY2(!seen.contains(col.name.toUpper()), qPrintable(table.name + QLatin1Char('.') + col.name));
            seen.insert(col.name.toUpper());
        }
    }
}

QTEST_MAIN(TestColumnTypes)
#include "tst_columntypes.moc"
