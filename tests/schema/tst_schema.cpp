// The database schema: created once and only once, every table as the
// catalogue says (columns in order, declared sizes, keys, indexes), the
// program groups and programs the rights checks look up, and refusal of
// databases the program does not own.

#include "platform/data/Database.h"
#include "schema/Schema.h"
#include "support/TempDataRoot.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <sqlite3.h>

using namespace schema;

namespace {

// Opens `path` as its own Qt connection; closes and removes it on scope exit.
class Connection {
public:
    // The serial number gives each object its own connection name, so several can be open in one
    // process, even on the same file. Reusing a name would make Qt replace the earlier connection.
    // A failed open is only remembered in m_ok, so callers check ok() before they use db().
    explicit Connection(const QString &path, bool readOnly = false)
        : m_name(QStringLiteral("schema_test_%1").arg(++s_serial))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // Connect options take effect when the connection is opened, so this has to come before
        // open().
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_ok = db.open();
    }
    ~Connection()
    {
        {
            // The handle sits in an inner block because removeDatabase() expects no QSqlDatabase
            // copy for that name to be alive. The false argument keeps database() from reopening a
            // connection that is closed or failed to open.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }
    // Returns a copy that shares the one underlying connection. Tests declare their copy after the
    // Connection object, so it is destroyed first and the destructor can remove the name.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    static inline int s_serial = 0;
    QString m_name;
    bool m_ok = false;
};

// Runs one statement with its binds in positional order and gives the first column of the first
// row. A failed statement or an empty result gives an invalid QVariant, which toInt() turns into 0
// and toString() into an empty string.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

// Flattens a result so that whole tables can be compared as string lists: one string per row,
// cells joined by '|', for example "1|4". A failing statement gives a single "ERROR ..." entry, so
// a comparison with expected rows shows the engine's message.
QStringList rows(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    QStringList out;
    if (!q.exec())
        return {QStringLiteral("ERROR ") + q.lastError().text()};
    while (q.next()) {
        QStringList cells;
        // NULL gets its own marker because toString() would make it look the same as an empty
        // text.
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Everything a second start must leave as it was: the schema, the version
// and the number of rows of every table.
QStringList snapshot(const QSqlDatabase &db)
{
    // Ordering by name makes two snapshots comparable as lists. The sql column holds the creation
    // text, so a changed column or index definition shows up as well as an added or dropped
    // object.
    QStringList out = rows(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"));
    out << QStringLiteral("version=") + scalar(db, QStringLiteral("PRAGMA user_version")).toString();
    // The names come from the database and not from the catalogue, so a table added by mistake is
    // counted too. An entry looks like "SYS_USER_TABLE=0".
    for (const QString &t : rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        out << t + QLatin1Char('=') + scalar(db, QStringLiteral("SELECT count(*) FROM ") + t).toString();
    return out;
}

int objectCount(const QSqlDatabase &db)
{
    // Counts tables and indexes alike, so 0 means that nothing at all has been created.
    return scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt();
}

// Table names the program's windows and functions refer to.
const char *const namedTables[] = {
    "BOM_ENDPRODUCT_TABLE", "BOM_ENDPRODUCT_TYPE_TABLE", "QZ_ADJUNCT_MASTER_FILE_TABLE",
    "QZ_ADJUNCT_MASTER_PICTURE_TABLE", "QZ_ADJUNCT_REPAIR_DATE_TABLE", "QZ_ADJUNCT_TYPE_TABLE",
    "QZ_CAR_AWAKE_NAME_TABLE", "QZ_CAR_AWAKE_RESULT_TABLE", "QZ_CLIENT_AWAKE_NAME_TABLE",
    "QZ_CLIENT_AWAKE_RESULT_TABLE", "QZ_CLIENT_AWAKE_TABLE", "QZ_CLIENT_BUY_ADJUNCT_TABLE",
    "QZ_CLIENT_BUY_MASTER_FILE_TABLE", "QZ_CLIENT_BUY_MASTER_PICTURE_TABLE", "QZ_CLIENT_BUY_TABLE",
    "QZ_CLIENT_DEMAND_TABLE", "QZ_CLIENT_GIFT_TABLE", "QZ_CLIENT_MASTER_FILE_TABLE",
    "QZ_CLIENT_MASTER_PICTURE_TABLE", "QZ_CLIENT_PAY_MONEY_TABLE", "QZ_CLIENT_REGION_TABLE",
    "QZ_CLIENT_TABLE", "QZ_CLIENT_TEXT_FIELD1_TABLE", "QZ_CLIENT_TEXT_FIELD9_TABLE",
    "QZ_CLIENT_TRUCK_TABLE", "QZ_DEMAND_MASTER_FILE_TABLE", "QZ_DEMAND_MASTER_PICTURE_TABLE",
    "QZ_DEMAND_TEXT_FIELD1_TABLE", "QZ_DEMAND_TEXT_FIELD12_TABLE", "QZ_EMPLOYEE_MASTER_FILE_TABLE",
    "QZ_EMPLOYEE_MASTER_PICTURE_TABLE", "QZ_EMPLOYEE_TABLE", "QZ_EMPLOYEE_TEXT_FIELD1_TABLE",
    "QZ_EMPLOYEE_TEXT_FIELD12_TABLE", "QZ_ENDPRODUCT_ADJUNCT_TABLE", "QZ_ENDPRODUCT_MASTER_FILE_TABLE",
    "QZ_ENDPRODUCT_MASTER_PICTURE_TABLE", "QZ_GIFT_NAME_TABLE", "QZ_INTO_ADJUNCT_TABLE",
    "QZ_INTO_ENDPRODUCT_TABLE", "QZ_INTO_OUT_ADJUNCT_TABLE", "QZ_INTO_OUT_ENDPRODUCT_TABLE",
    "QZ_INTO_SUM_ADJUNCT_TABLE", "QZ_INTO_SUM_ENDPRODUCT_TABLE", "QZ_PAY_MODEL_TABLE",
    "QZ_PAY_MONEY_NAME_TABLE", "QZ_ROOM_AWAKE_RESULT_TABLE", "QZ_SELL_ADJUNCT_SUM_TABLE",
    "QZ_TRUCK_MASTER_FILE_TABLE", "QZ_TRUCK_MASTER_PICTURE_TABLE", "QZ_TRUCK_TEXT_FIELD1_TABLE",
    "QZ_TRUCK_TEXT_FIELD12_TABLE", "SYS_AWAKE_TABLE", "SYS_BACK_TABLE", "SYS_CLIENT_DEMAND_FIELD_TABLE",
    "SYS_CLIENT_FIELD_TABLE", "SYS_CLIENT_TRUCK_FIELD_TABLE", "SYS_COMPANY_TABLE", "SYS_COMPOSE_TABLE",
    "SYS_DBGRID_UPDATE_TABLE", "SYS_EMPLOYEE_FIELD_TABLE", "SYS_ID_TABLE", "SYS_PRINT_CLIENT_DEMAND_TABLE",
    "SYS_PRINT_DATA_TABLE", "SYS_PRINT_NAME_TABLE", "SYS_PRINT_ROOM_AWAKE_TABLE",
    "SYS_PRINT_ROOM_MONEY_TABLE", "SYS_PRINT_TABLE", "SYS_PROGRAM_TABLE", "SYS_RIGHT_TABLE",
    "SYS_USER_TABLE",
};

// The per-user tables the user window cleans when users are gone: every one
// has a USE_ID column.
const char *const perUserTables[] = {
    "SYS_SHOW_CLIENT_GIFT_TABLE", "SYS_CLIENT_GIFT_TABLE", "SYS_SHOW_GIFT_NAME_TABLE",
    "SYS_RIGHT_TABLE", "SYS_AWAKE_TABLE", "SYS_CLIENT_TRUCK_QUERY_TABLE",
    "SYS_SHOW_CLIENT_ENDPRODUCT_TABLE", "SYS_SELECT_EMPLOYEE_PICTURE_TABLE", "SYS_ADJUNCT_NAME_TABLE",
    "SYS_SELECT_ADJUNCT_FILE_TABLE", "SYS_SELECT_ADJUNCT_PICTURE_TABLE", "SYS_CLIENT_AWAKE_TABLE",
    "SYS_ENDPRODUCT_NAME_TABLE", "SYS_SHOW_CLIENT_PAY_DETAIL_TABLE", "SYS_SELECT_CLIENT_AWAKE_TABLE",
    "SYS_SELECT_ENDPRODUCT_PICTURE_TABLE", "SYS_SELECT_ENDPRODUCT_FILE_TABLE",
    "SYS_SELECT_CLIENT_TRUCK_FILE_TABLE", "SYS_SELECT_CLIENT_DEMAND_TABLE",
    "SYS_SELECT_CLIENT_DEMAND_FILE_TABLE", "SYS_CLIENT_SELL_DBGRID_SUM1_TABLE",
    "SYS_CLIENT_SELL_DBGRID_SUM2_TABLE", "SYS_CLIENT_DEMAND_QUERY_TABLE",
    "SYS_CLIENT_SELL_DBGRID_SUM3_TABLE", "SYS_SELECT_EMPLOYEE_FILE_TABLE",
    "SYS_SELECT_CLIENT_PICTURE_TABLE", "SYS_EMPLOYEE_DBGRID_TABLE", "SYS_SELECT_CLIENT_TRUCK_TABLE",
    "SYS_SELECT_CLIENT_TABLE", "SYS_CLIENT_DBGRID_TABLE", "SYS_CLIENT_ENDPRODUCT_TABLE",
    "SYS_SELECT_CLIENT_FILE_TABLE", "SYS_CLIENT_DEMAND_TABLE", "SYS_SHOW_CLIENT_PAY_MONEY_TABLE",
    "SYS_QUERY_TRUCK_TABLE", "SYS_CLIENT_TRUCK_TABLE",
};

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each slot from its _data
// partner where there is one. Tests that read a finished schema share m_built. Those that insert,
// drop or change the version open a database of their own, because the row counts checked on the
// shared one depend on nobody writing to it.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void catalogueIsConsistent();
    void namedTablesExist();
    void ensureCreatesOnceOnly();
    void tableMatchesCatalogue_data();
    void tableMatchesCatalogue();
    void groupAndProgramExist_data();
    void groupAndProgramExist();
    void programRowsAreExactlyTheSetUpPairs();
    void serialColumnsCompareAsNumbers_data();
    void serialColumnsCompareAsNumbers();
    void datesAndCodesStayText();
    void foreignDatabaseIsRefusedAndLeftAlone();
    void newerVersionIsRefused();
    void olderVersionIsBroughtUpToDate();
    void versionTwoGetsTheStatisticsIndexes();
    void upgradeReportsProgressAndAFailureLeavesVersionTwo();
    void failedCreationLeavesNothing();

private:
    // One database built by ensure() for the tests that only read it.
    TempDataRoot *m_root = nullptr;
    // Owned by this class, made in initTestCase() and deleted in cleanupTestCase(). Its file lies
    // under m_root, so it has to go before m_root.
    Connection *m_built = nullptr;
};

// Qt Test calls this once before the first test. If a check fails here the other tests are not
// run, so they can use m_built without checking it again.
void TestSchema::initTestCase()
{
    m_root = new TempDataRoot;
    QVERIFY(m_root->isValid());
    m_built = new Connection(m_root->path() + QStringLiteral("/built.sqlite"));
    QVERIFY(m_built->ok());
    QSqlDatabase db = m_built->db();
    QString error;
    QVERIFY2(ensure(db, &error), qPrintable(error));
}

void TestSchema::cleanupTestCase()
{
    // The connection is closed first because its file is inside the folder that m_root stands for.
    delete m_built;
    delete m_root;
}

// Checks the catalogue on its own, without a database. Names are compared in upper case because
// SQLite ignores case in identifiers: two columns differing only in case would make CREATE TABLE
// fail.
void TestSchema::catalogueIsConsistent()
{
    QSet<QString> tableNames;
    for (const Table &t : catalogue()) {
        QVERIFY2(!tableNames.contains(t.name.toUpper()), qPrintable(t.name));
        tableNames.insert(t.name.toUpper());
        QVERIFY2(!t.columns.isEmpty(), qPrintable(t.name));

        QSet<QString> columnNames;
        for (const Column &c : t.columns) {
            const QString where = t.name + QLatin1Char('.') + c.name;
            QVERIFY2(!columnNames.contains(c.name.toUpper()), qPrintable(where));
            columnNames.insert(c.name.toUpper());
            // Only Text carries a size; every other type must have 0. A new column type that needs
            // a size would have to change this rule as well as the declared type.
            if (c.type == ColumnType::Text)
                QVERIFY2(c.size > 0, qPrintable(where));
            else
                QVERIFY2(c.size == 0, qPrintable(where));
        }
        // Gathers the plain indexes, the unique indexes and the primary key into one list, so that
        // each column they name can be looked up in the same way. A misspelt key column is then
        // caught here and not first by the engine.
        QList<QStringList> keys = t.indexes + t.uniqueIndexes;
        if (!t.primaryKey.isEmpty())
            keys << t.primaryKey;
        for (const QStringList &key : keys)
            for (const QString &col : key)
                QVERIFY2(t.column(col), qPrintable(t.name + QLatin1Char('.') + col));
        // This compares addresses, not contents. findTable() must return the catalogue's own
        // element, which also requires catalogue() to hand out the same stored list at each call.
        // The lower-case name checks that the lookup ignores case.
        QCOMPARE(findTable(t.name.toLower()), &t);
    }
    // Blanks around the name must not matter. The next check is needed because two null results
    // would compare equal here.
    QCOMPARE(findTable(QStringLiteral(" QZ_PAY_MODEL_TABLE ")), findTable(QStringLiteral("QZ_PAY_MODEL_TABLE")));
    QVERIFY(findTable(QStringLiteral("QZ_PAY_MODEL_TABLE")));
    QCOMPARE(findTable(QStringLiteral("NO_SUCH_TABLE")), nullptr);

    // The family sizes are fixed numbers, so adding or removing a grid layout or pick list table
    // means changing them here too.
    QCOMPARE(tablesOfFamily(TableFamily::GridLayout).size(), 34);
    QCOMPARE(tablesOfFamily(TableFamily::PickList).size(), 53);
    // A libsodium argon2id hash string needs crypto_pwhash_STRBYTES (128).
    QVERIFY(findTable(QStringLiteral("SYS_USER_TABLE"))->column(QStringLiteral("USE_PASSWORD"))->size >= 128);
}

void TestSchema::namedTablesExist()
{
    // Names are collected and reported together at the end, so one run shows every gap instead of
    // stopping at the first.
    QStringList missing;
    for (const char *name : namedTables)
        if (!findTable(QString::fromLatin1(name)))
            missing << QString::fromLatin1(name);
    for (const char *name : perUserTables) {
        const Table *t = findTable(QString::fromLatin1(name));
        // A table that does not exist and one that lacks USE_ID are reported alike, as the table
        // name followed by ".USE_ID".
        if (!t || !t->column(QStringLiteral("USE_ID")))
            missing << QString::fromLatin1(name) + QStringLiteral(".USE_ID");
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// Calls ensure() three times on one file: to create, again on the same connection, and again on a
// new connection. The last two must find nothing to do, judged by the row change counter and by
// the snapshot of the schema.
void TestSchema::ensureCreatesOnceOnly()
{
    TempDataRoot root;
    const QString path = root.path() + QStringLiteral("/once.sqlite");
    QStringList first;
    {
        Connection c(path);
        QVERIFY(c.ok());
        QSqlDatabase db = c.db();
        QString error;
        QVERIFY2(ensure(db, &error), qPrintable(error));
        QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), CurrentVersion);
        // sqlite_master also lists tables the engine makes for itself, such as sqlite_stat1 after
        // ANALYZE. Equality with the catalogue therefore means that a fresh database has none of
        // those either.
        QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt(),
                 catalogue().size());
        first = snapshot(db);

        // A second call on the same connection writes nothing at all.
        const int changes = scalar(db, QStringLiteral("SELECT total_changes()")).toInt();
        QVERIFY2(ensure(db, &error), qPrintable(error));
        QCOMPARE(scalar(db, QStringLiteral("SELECT total_changes()")).toInt(), changes);
        QCOMPARE(snapshot(db), first);
    }
    // A second start: a new connection on the same file.
    Connection again(path);
    QVERIFY(again.ok());
    QSqlDatabase db = again.db();
    QString error;
    QVERIFY2(ensure(db, &error), qPrintable(error));
    // The counter starts at 0 for a new connection, so no earlier value has to be taken off. Any
    // row written by ensure() would show here.
    QCOMPARE(scalar(db, QStringLiteral("SELECT total_changes()")).toInt(), 0);
    QCOMPARE(snapshot(db), first);
}

void TestSchema::tableMatchesCatalogue_data()
{
    QTest::addColumn<QString>("table");
    // One data row per catalogue table, so a mismatch is reported under the table's name and the
    // other tables are still checked.
    for (const Table &t : catalogue())
        QTest::newRow(qPrintable(t.name)) << t.name;
}

void TestSchema::tableMatchesCatalogue()
{
    QFETCH(QString, table);
    const Table *t = findTable(table);
    QVERIFY(t);
    QSqlDatabase db = m_built->db();

    QSqlQuery info(db);
    QVERIFY(info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
    int i = 0;
    while (info.next()) {
        // Has to come before the indexing below, which would run past the list if the database had
        // an extra column. The opposite case, too few columns, is caught by the count after the
        // loop.
        QVERIFY2(i < t->columns.size(), "more columns than the catalogue has");
        const Column &c = t->columns[i];
        QCOMPARE(info.value(QStringLiteral("name")).toString(), c.name);
        const QString type = info.value(QStringLiteral("type")).toString();
        // declaredType() is what the schema itself uses to describe a column, so agreeing with it
        // is not enough. The switch below spells out the expected text for each type and would
        // catch a mistake made inside declaredType().
        QCOMPARE(type, declaredType(c));
        switch (c.type) {
        case ColumnType::Text: {
            // The size the field layer reads back.
            const auto m = varchar.match(type);
            QVERIFY2(m.hasMatch(), qPrintable(type));
            QCOMPARE(m.captured(1).toInt(), c.size);
            break;
        }
        case ColumnType::Date: // TEXT affinity, ISO text of 10
            QCOMPARE(type, QStringLiteral("VARCHAR(10)"));
            break;
        case ColumnType::DateTime:
            QCOMPARE(type, QStringLiteral("VARCHAR(19)"));
            break;
        case ColumnType::Integer:
            QCOMPARE(type, QStringLiteral("INTEGER"));
            break;
        case ColumnType::Real:
            QCOMPARE(type, QStringLiteral("REAL"));
            break;
        case ColumnType::Memo:
            QCOMPARE(type, QStringLiteral("TEXT"));
            break;
        case ColumnType::Blob:
            QCOMPARE(type, QStringLiteral("BLOB"));
            break;
        }
        // Columns have no default, so a column left out of an INSERT is NULL.
        QVERIFY2(info.value(QStringLiteral("dflt_value")).isNull(), qPrintable(c.name));
        // table_info numbers key columns from 1 and gives 0 for the rest. indexOf() gives -1 for a
        // column outside the key, which becomes 0, and 0 for the first key column, which becomes
        // 1. The order of the key columns is checked along with their membership.
        const int keyPosition = int(t->primaryKey.indexOf(c.name)) + 1;
        QCOMPARE(info.value(QStringLiteral("pk")).toInt(), keyPosition);
        // Key columns must be declared NOT NULL, because SQLite otherwise accepts NULL in most
        // primary keys. No other column may carry the constraint.
        QCOMPARE(info.value(QStringLiteral("notnull")).toInt(), keyPosition > 0 ? 1 : 0);
        ++i;
    }
    QCOMPARE(i, int(t->columns.size()));

    // The indexes created for the table, as "U:" or "I:" plus their columns.
    QStringList expected;
    for (const QStringList &k : t->uniqueIndexes)
        expected << QStringLiteral("U:") + k.join(QLatin1Char(','));
    for (const QStringList &k : t->indexes)
        expected << QStringLiteral("I:") + k.join(QLatin1Char(','));
    QStringList actual;
    QSqlQuery list(db);
    QVERIFY(list.exec(QStringLiteral("PRAGMA index_list(%1)").arg(table)));
    while (list.next()) {
        // Origin "c" marks an index made by CREATE INDEX. SQLite also lists the automatic index
        // behind a primary key, which the catalogue does not hold among its indexes.
        if (list.value(QStringLiteral("origin")).toString() != QLatin1String("c"))
            continue;
        QStringList cols;
        QSqlQuery ii(db);
        QVERIFY(ii.exec(QStringLiteral("PRAGMA index_info(%1)").arg(list.value(QStringLiteral("name")).toString())));
        while (ii.next())
            cols << ii.value(QStringLiteral("name")).toString();
        actual << (list.value(QStringLiteral("unique")).toInt() ? QStringLiteral("U:") : QStringLiteral("I:"))
                      + cols.join(QLatin1Char(','));
    }
    // The engine lists indexes in its own order, so both lists are sorted. The order of columns
    // within an index still counts, since it is part of each string, as in
    // "I:CLIENT_ID,CLIENT_NAME".
    expected.sort();
    actual.sort();
    QCOMPARE(actual, expected);
}

void TestSchema::groupAndProgramExist_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("groupId");   // -1: any id
    QTest::addColumn<int>("programId"); // -1: any id

    // Group and program together name the data row, so a failure points at the pair. The two
    // numbers default to -1 for pairs where only the names matter.
    auto row = [](const char *group, const char *program, int groupId = -1, int programId = -1) {
        QTest::addRow("%s/%s", group, program)
            << QString::fromUtf8(group) << QString::fromUtf8(program) << groupId << programId;
    };
    // The main window's commands and the windows' own rights checks.
    row("会员服务管理", "会员资料录入编辑");
    row("会员服务管理", "产品销售资料管理");
    row("会员服务管理", "会员付款资料管理");
    // Here the numbers matter as well as the names: the group must have id 1 and the program id 4.
    // The same holds for the other rows that give numbers.
    row("会员服务管理", "会员投诉资料管理", 1, 4);
    row("会员服务管理", "会员回访资料管理", 1, 5);
    row("会员服务管理", "会员礼品赠送管理");
    row("会员服务管理", "事务提醒资料管理");
    row("数据统计报表", "产品销售数据统计报表");
    row("数据统计报表", "产品销售收款统计报表");
    row("数据统计报表", "会员投诉资料统计报表", 2, 3);
    row("数据统计报表", "会员回访资料统计报表", 2, 4);
    row("数据统计报表", "会员礼品赠送统计报表");
    row("数据统计报表", "产品配件销售资料查询");
    row("数据统计报表", "产品配件销售资料统计报表");
    row("产品库存管理", "产品资料录入编辑");
    row("产品库存管理", "产品入库资料管理");
    row("产品库存管理", "产品入库统计报表");
    row("产品库存管理", "配件资料录入编辑");
    row("产品库存管理", "配件入库资料管理");
    row("产品库存管理", "配件入库统计报表");
    row("基本数据录入编辑", "产品类别录入编辑");
    row("基本数据录入编辑", "配件类别录入编辑");
    row("基本数据录入编辑", "礼品资料录入编辑");
    row("基本数据录入编辑", "会员区域资料录入编辑");
    row("基本数据录入编辑", "公司部门资料录入编辑");
    row("基本数据录入编辑", "公司员工资料录入编辑");
    row("系统管理", "数据备份管理");
    row("系统管理", "过时数据删除");
}

void TestSchema::groupAndProgramExist()
{
    QFETCH(QString, group);
    QFETCH(QString, program);
    QFETCH(int, groupId);
    QFETCH(int, programId);
    QSqlDatabase db = m_built->db();

    // Looked up the way the rights checks do: group by name, then the
    // program by name within the group; each must be exactly one row.
    const QStringList groups = rows(db, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?"),
                                    {group});
    QCOMPARE(groups.size(), 1);
    const int gid = groups.first().toInt();
    // toInt() gives 0 for text that is not a number. A failed query gives one "ERROR ..." entry,
    // which passes the size check above but stops here.
    QVERIFY(gid > 0);
    if (groupId >= 0)
        QCOMPARE(gid, groupId);

    const QStringList found = rows(db,
                                   QStringLiteral("SELECT PROGRAM_ID, BROWSE_RIGHT FROM SYS_PROGRAM_TABLE"
                                                  " WHERE PROGRAM_NAME = ? AND COMPOSE_ID = ?"),
                                   {program, gid});
    QCOMPARE(found.size(), 1);
    // rows() joined the two selected columns with '|', so cell 0 is PROGRAM_ID and cell 1 is
    // BROWSE_RIGHT.
    const QStringList cells = found.first().split(QLatin1Char('|'));
    QVERIFY(cells[0].toInt() > 0);
    if (programId >= 0)
        QCOMPARE(cells[0].toInt(), programId);
    // Every program is opened by a browse check, so the user window must offer it.
    QCOMPARE(cells[1], QStringLiteral("是"));
}

void TestSchema::programRowsAreExactlyTheSetUpPairs()
{
    QSqlDatabase db = m_built->db();
    // The first-run set-up grants (1,1)..(1,7), (2,1)..(2,7), (3,1)..(3,6),
    // (4,1)..(4,6), (5,1), (5,2); the shipped rows are exactly these.
    QStringList pairs;
    // Number of programs in groups 1 to 5, 28 in all. The loops turn them into "1|1" up to "5|2",
    // in the order the query sorts by. A program added to the shipped rows needs its count raised
    // here.
    const int counts[] = {7, 7, 6, 6, 2};
    for (int g = 1; g <= 5; ++g)
        for (int p = 1; p <= counts[g - 1]; ++p)
            pairs << QStringLiteral("%1|%2").arg(g).arg(p);
    QCOMPARE(rows(db, QStringLiteral("SELECT COMPOSE_ID, PROGRAM_ID FROM SYS_PROGRAM_TABLE ORDER BY 1, 2")), pairs);
    QCOMPARE(rows(db, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE ORDER BY 1")),
             QStringList({"1", "2", "3", "4", "5"}));
    // Applicability flags hold only the two texts the user window compares.
    QCOMPARE(scalar(db, QStringLiteral(
                            "SELECT count(*) FROM SYS_PROGRAM_TABLE WHERE"
                            " ADD_RIGHT NOT IN ('是','否') OR BROWSE_RIGHT NOT IN ('是','否')"
                            " OR PRINT_RIGHT NOT IN ('是','否') OR VERIFY_RIGHT NOT IN ('是','否')"
                            " OR CURRENCY_RIGHT NOT IN ('是','否') OR EDIT_RIGHT NOT IN ('是','否')"
                            " OR ADD_RIGHT IS NULL OR BROWSE_RIGHT IS NULL OR PRINT_RIGHT IS NULL"
                            " OR VERIFY_RIGHT IS NULL OR CURRENCY_RIGHT IS NULL OR EDIT_RIGHT IS NULL"))
                 .toInt(),
             0);
    // No other table comes with rows.
    for (const Table &t : catalogue()) {
        if (t.name == QLatin1String("SYS_COMPOSE_TABLE") || t.name == QLatin1String("SYS_PROGRAM_TABLE"))
            continue;
        // This holds only while the tests that share m_built leave it unwritten; one inserted row
        // would fail the check for its table.
        QVERIFY2(scalar(db, QStringLiteral("SELECT count(*) FROM ") + t.name).toInt() == 0, qPrintable(t.name));
    }
}

void TestSchema::serialColumnsCompareAsNumbers_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    // Columns numbered as SELECT MAX(column) + 1: as text "9" would beat "10".
    QTest::newRow("region order") << "QZ_CLIENT_REGION_TABLE" << "ORDER_ID";
    QTest::newRow("product type order") << "BOM_ENDPRODUCT_TYPE_TABLE" << "ORDER_ID";
    QTest::newRow("department order") << "SYS_COMPANY_TABLE" << "ORDER_ID";
    QTest::newRow("employee list order") << "QZ_EMPLOYEE_TABLE" << "EMPLOYEE_ORDER_ID";
    QTest::newRow("accessory line") << "QZ_CLIENT_BUY_ADJUNCT_TABLE" << "ADJUNCT_ORDER";
    QTest::newRow("member document") << "QZ_CLIENT_MASTER_FILE_TABLE" << "FILE_ORDER";
    QTest::newRow("complaint document") << "QZ_TRUCK_MASTER_FILE_TABLE" << "FILE_ORDER";
    QTest::newRow("employee picture") << "QZ_EMPLOYEE_MASTER_PICTURE_TABLE" << "PICTURE_ORDER";
    QTest::newRow("layout slot") << "SYS_EMPLOYEE_FIELD_TABLE" << "FIELD_ORDER";
}

// Inserts the texts "9" and "10" into the column and asks for the maximum. A column with INTEGER
// affinity stores them as numbers and gives 10; a text column would compare character by character
// and give "9".
void TestSchema::serialColumnsCompareAsNumbers()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    const Table *t = findTable(table);
    QVERIFY(t && t->column(column));

    TempDataRoot root;
    Connection c(root.path() + QStringLiteral("/serial.sqlite"));
    QVERIFY(c.ok());
    QSqlDatabase db = c.db();
    QString error;
    QVERIFY2(ensure(db, &error), qPrintable(error));

    // The values arrive as texts, the way edits and generated values bind them.
    for (const QString &value : {QStringLiteral("9"), QStringLiteral("10")}) {
        QStringList cols{column};
        QVariantList values{value};
        // Key columns may not be NULL, so the remaining ones get a filler, "K9" for the first row
        // and "K10" for the second. The filler differs between the rows, so the keys do not
        // collide. The tested column is skipped because it already has its value.
        for (const QString &k : t->primaryKey) {
            if (k == column)
                continue;
            cols << k;
            values << QStringLiteral("K") + value;
        }
        QSqlQuery q(db);
        // Builds one placeholder per column: two columns A and B give "(A,B) VALUES (?,?)". The
        // values are bound by position, so cols and values must be filled in the same order.
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QLatin1Char(',')),
                           QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        for (const QVariant &v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    QCOMPARE(scalar(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)).toInt(), 10);
    // toInt() above would also accept a text "10", so the storage class is checked as well.
    QCOMPARE(scalar(db, QStringLiteral("SELECT typeof(MAX(%1)) FROM %2").arg(column, table)).toString(),
             QStringLiteral("integer"));
}

void TestSchema::datesAndCodesStayText()
{
    TempDataRoot root;
    Connection c(root.path() + QStringLiteral("/text.sqlite"));
    QVERIFY(c.ok());
    QSqlDatabase db = c.db();
    QString error;
    QVERIFY2(ensure(db, &error), qPrintable(error));

    // Codes with leading zeros and ISO dates must come back as typed.
    QSqlQuery q(db);
    // The employee number "00007" is the telling value: a column with numeric affinity would store
    // it as 7 and lose the zeros. typeof() is selected beside each value to show that it was
    // stored as text.
    q.prepare(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_DATE_FIELD1)"
                             " VALUES (?, ?, ?)"));
    q.addBindValue(QStringLiteral("240105120000"));
    q.addBindValue(QStringLiteral("00007"));
    q.addBindValue(QStringLiteral("2024-01-05"));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QCOMPARE(rows(db, QStringLiteral("SELECT EMPLOYEE_RECORD_ID, typeof(EMPLOYEE_RECORD_ID), EMPLOYEE_ID,"
                                     " typeof(EMPLOYEE_ID), EMPLOYEE_DATE_FIELD1, typeof(EMPLOYEE_DATE_FIELD1)"
                                     " FROM QZ_EMPLOYEE_TABLE")),
             QStringList{QStringLiteral("240105120000|text|00007|text|2024-01-05|text")});
}

void TestSchema::foreignDatabaseIsRefusedAndLeftAlone()
{
    TempDataRoot root;
    const QString path = root.path() + QStringLiteral("/foreign.sqlite");
    {
        Connection c(path);
        QVERIFY(c.ok());
        QSqlQuery q(c.db());
        // The table has a name the catalogue also uses but a different column, and user_version is
        // still 0. Finding a familiar table name must not make ensure() take the database for its
        // own.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE SYS_USER_TABLE (X TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO SYS_USER_TABLE VALUES ('keep')")));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are read after the connection is closed and compared again at the end, which
    // catches a rewrite that no query would show.
    const QByteArray before = file.readAll();
    file.close();

    QStringList schemaBefore;
    {
        Connection c(path);
        QVERIFY(c.ok());
        QSqlDatabase db = c.db();
        schemaBefore = snapshot(db);
        QString error;
        QVERIFY(!ensure(db, &error));
        QVERIFY(!error.isEmpty());
        // The message must name the file, so that the user can tell which database was refused.
        QVERIFY2(error.contains(path), qPrintable(error));
        QCOMPARE(snapshot(db), schemaBefore);
        QCOMPARE(scalar(db, QStringLiteral("SELECT X FROM SYS_USER_TABLE")).toString(), QStringLiteral("keep"));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestSchema::newerVersionIsRefused()
{
    TempDataRoot root;
    Connection c(root.path() + QStringLiteral("/newer.sqlite"));
    QVERIFY(c.ok());
    QSqlDatabase db = c.db();
    // The database is otherwise empty, so the version number alone must cause the refusal. That no
    // objects exist afterwards shows that nothing is created before the version has been looked
    // at.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = %1").arg(CurrentVersion + 1)));
    QString error;
    QVERIFY(!ensure(db, &error));
    QVERIFY2(error.contains(QString::number(CurrentVersion + 1)), qPrintable(error));
    QCOMPARE(objectCount(db), 0);
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), CurrentVersion + 1);
}

void TestSchema::olderVersionIsBroughtUpToDate()
{
    // A version-1 database: everything but the member number-and-name index.
    TempDataRoot root;
    Connection c(root.path() + QStringLiteral("/older.sqlite"));
    QVERIFY(c.ok());
    QSqlDatabase db = c.db();
    QString error;
    QVERIFY2(ensure(db, &error), qPrintable(error));
    // The row is there before the upgrade, so the final count shows that the upgrade keeps
    // existing data.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, "
                                              "CLIENT_ID) VALUES ('G001', 'M1', '0001')")));
    // Only this index is dropped, so ensure() must succeed with the catalogue's other indexes
    // already in place.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP INDEX IX_QZ_CLIENT_TABLE_3")));
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 1")));
    QVERIFY2(ensure(db, &error), qPrintable(error));
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), CurrentVersion);
    // SQLite keeps the text of the CREATE statement, so this checks the table, the columns and
    // their order, not just that an index of that name exists.
    QCOMPARE(scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'IX_QZ_CLIENT_TABLE_3'")).toString(),
             QStringLiteral("CREATE INDEX IX_QZ_CLIENT_TABLE_3 ON QZ_CLIENT_TABLE (CLIENT_ID, CLIENT_NAME)"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM QZ_CLIENT_TABLE")).toInt(), 1);
}

// A current database made a version-2 one: the statistics indexes dropped
// and the version set back. Gives the dropped indexes' names, none on failure.
QStringList toVersionTwo(QSqlDatabase db)
{
    QStringList names;
    for (const StatisticsIndex &index : statisticsIndexes()) {
        const Table *table = findTable(index.table);
        // index.number counts from 1, so number 3 needs a table with at least three plain indexes.
        // Anything larger ends the helper with an empty list, which the callers treat as a
        // failure.
        if (!table || index.number > table->indexes.size())
            return {};
        names << indexName(*table, index.number);
        if (!QSqlQuery(db).exec(QStringLiteral("DROP INDEX ") + names.last()))
            return {};
    }
    // The version is set back last, once all the drops have succeeded.
    if (!QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 2")))
        return {};
    return names;
}

void TestSchema::versionTwoGetsTheStatisticsIndexes()
{
    // A version-2 database: the catalogue without the statistics indexes.
    TempDataRoot root;
    Connection c(root.path() + QStringLiteral("/v2.sqlite"));
    QVERIFY(c.ok());
    QSqlDatabase db = c.db();
    QString error;
    QVERIFY2(ensure(db, &error), qPrintable(error));
    // With an empty list, the loop further down would pass without comparing anything.
    QVERIFY(!statisticsIndexes().isEmpty());
    QVERIFY(!toVersionTwo(db).isEmpty());
    // Gives the table some content before the upgrade: the sqlite_stat1 check below needs it, as
    // ANALYZE records nothing for an empty table.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO QZ_CLIENT_BUY_TABLE (SELL_RECORD_ID, ENDPRODUCT_NAME) "
                                              "VALUES ('S1', 'A')")));
    QVERIFY2(ensure(db, &error), qPrintable(error));
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), CurrentVersion);
    // Each index as a new database has it, and the planner's statistics.
    for (const StatisticsIndex &index : statisticsIndexes()) {
        const Table &table = *findTable(index.table);
        // createStatements() gives the CREATE TABLE first, then the unique indexes, then the plain
        // ones. With two unique indexes, plain index number 3 is at position 1 + 2 + 3 - 1 = 5.
        QCOMPARE(scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'")
                                .arg(indexName(table, index.number)))
                     .toString(),
                 createStatements(table).at(1 + table.uniqueIndexes.size() + index.number - 1));
    }
    QVERIFY(scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_stat1 WHERE tbl = 'QZ_CLIENT_BUY_TABLE'")).toInt() > 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM QZ_CLIENT_BUY_TABLE")).toInt(), 1);
}

// The upgrade tells how far it is, from (0, total) to (total, total); one
// that fails part-way (an index name taken by a table) leaves the version-2
// database as it was, none of the indexes made before the failure kept.
void TestSchema::upgradeReportsProgressAndAFailureLeavesVersionTwo()
{
    TempDataRoot root;
    Connection c(root.path() + QStringLiteral("/v2.sqlite"));
    QVERIFY(c.ok());
    QSqlDatabase db = c.db();
    QString error;
    QVERIFY2(ensure(db, &error), qPrintable(error));
    const QStringList names = toVersionTwo(db);
    QVERIFY(!names.isEmpty());
    // Joins the names with "','" inside the outer quotes, which gives 'A','B' for two names. The
    // type condition matters because a table will carry the last of these names for a while.
    auto indexesMade = [&] {
        return scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN ('%1')")
                              .arg(names.join(QStringLiteral("','"))))
            .toInt();
    };

    // The last index's name taken: every other index is built first.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE %1 (X)").arg(names.last())));
    QList<QPair<int, int>> steps;
    // Keeps each report as a pair of steps done and total, so that the whole sequence can be
    // checked afterwards.
    const auto record = [&steps](int done, int total) { steps.append({done, total}); };
    QVERIFY(!ensure(db, &error, record));
    QVERIFY2(error.contains(QStringLiteral("升级")), qPrintable(error));
    QCOMPARE(steps.size(), int(statisticsIndexes().size())); // (0, n) and one per index before the last
    // The failure comes at the last index, so this shows that the earlier ones were taken back
    // together with the version and not just left unrecorded.
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), 2);
    QCOMPARE(indexesMade(), 0);

    // Frees the name again, so the same database can now be upgraded from version 2 in full.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE %1").arg(names.last())));
    steps.clear();
    QVERIFY2(ensure(db, &error, record), qPrintable(error));
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), CurrentVersion);
    QCOMPARE(indexesMade(), int(names.size()));
    // At least the opening report plus one for each index. The total is taken from the first
    // report and not assumed to equal the number of indexes, which leaves room for further steps
    // in the upgrade.
    QVERIFY(steps.size() > names.size());
    const int total = steps.first().second;
    QCOMPARE(steps.first().first, 0);
    QCOMPARE(steps.last().first, total);
    // Each report must move on by exactly one and keep the same total. Together with the two
    // checks above, a total of 5 means exactly six reports, from 0 to 5.
    for (int i = 1; i < steps.size(); ++i) {
        QCOMPARE(steps.at(i).first, steps.at(i - 1).first + 1);
        QCOMPARE(steps.at(i).second, total);
    }

    // A current database is not upgraded: no progress.
    steps.clear();
    QVERIFY2(ensure(db, &error, record), qPrintable(error));
    QVERIFY(steps.isEmpty());
}

void TestSchema::failedCreationLeavesNothing()
{
    TempDataRoot root;
    const QString path = root.path() + QStringLiteral("/failing.sqlite");
    {
        // Statements longer than the first table's are refused by the engine,
        // so creation fails part-way, after some tables were made.
        Connection c(path);
        QVERIFY(c.ok());
        QSqlDatabase db = c.db();
        // Measured in UTF-8 bytes, because that is the unit of SQLite's length limit;
        // QString::size() would count differently for non-ASCII text.
        const int firstLength = int(createStatements(catalogue().first()).first().toUtf8().size());
        int longest = 0;
        for (const Table &t : catalogue())
            for (const QString &s : createStatements(t))
                longest = qMax(longest, int(s.toUtf8().size()));
        // Makes sure that at least one statement exceeds the limit set below. Without one,
        // creation would succeed and the test would prove nothing about failure.
        QVERIFY(longest > firstLength + 1);
        sqlite3 *h = platform::Database::handle(db);
        QVERIFY(h);
        // If the first statement has 400 bytes, the limit becomes 401: that table is created and a
        // longer statement is refused. The limit belongs to this connection alone, so the one
        // opened later on the same file works normally.
        sqlite3_limit(h, SQLITE_LIMIT_SQL_LENGTH, firstLength + 1);

        QString error;
        QVERIFY(!ensure(db, &error));
        QVERIFY(!error.isEmpty());
        // The tables made before the refused statement must be gone too, so creation has to work
        // as a single transaction.
        QCOMPARE(objectCount(db), 0);
        // The version must still be 0; a raised number would make a later start take the empty
        // file for a finished database.
        QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), 0);
    }
    // A later start on the same file succeeds.
    Connection c(path);
    QVERIFY(c.ok());
    QSqlDatabase db = c.db();
    QString error;
    QVERIFY2(ensure(db, &error), qPrintable(error));
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), CurrentVersion);

    // A read-only file that holds nothing yet fails cleanly too.
    const QString empty = root.path() + QStringLiteral("/empty.sqlite");
    {
        Connection make(empty);
        QVERIFY(make.ok());
        // A read-only connection cannot create its file, so a writable one is opened first and
        // runs a statement that adds no table.
        QVERIFY(QSqlQuery(make.db()).exec(QStringLiteral("PRAGMA user_version = 0")));
    }
    Connection ro(empty, true);
    QVERIFY(ro.ok());
    QSqlDatabase rodb = ro.db();
    // The file has no schema and cannot be written, so ensure() must report an error instead of
    // returning true with no tables made.
    QVERIFY(!ensure(rodb, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(objectCount(rodb), 0);
}

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
