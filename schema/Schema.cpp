// Creating the database from the catalogue and keeping its version.

#include "schema/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <array>

namespace schema {

QString declaredType(const Column &column)
{
    switch (column.type) {
    case ColumnType::Text:
        return QStringLiteral("VARCHAR(%1)").arg(column.size);
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::Real:
        return QStringLiteral("REAL");
    case ColumnType::Date:
        // SQLite takes a column's affinity from its declared name: CHAR in the name gives TEXT,
        // while a plain DATE or DATETIME would give NUMERIC. It does not enforce the length.
        return QStringLiteral("VARCHAR(10)");
    case ColumnType::DateTime:
        return QStringLiteral("VARCHAR(19)");
    case ColumnType::Memo:
        return QStringLiteral("TEXT");
    case ColumnType::Blob:
        return QStringLiteral("BLOB");
    }
    // Reached only for a value outside the enumerators. With no default case above, the compiler
    // can warn when a new ColumnType is left unhandled.
    return QStringLiteral("TEXT");
}

// The order of the result matters to whoever runs it: the table comes first, then its unique
// indexes, then its plain ones, because an index can't be created before its table.
QStringList createStatements(const Table &table)
{
    QStringList defs;
    for (const Column &col : table.columns) {
        // The key lookup below is case-sensitive, so primaryKey has to spell a column exactly as
        // the column list does for NOT NULL to be added.
        QString def = col.name + QLatin1Char(' ') + declaredType(col);
        // Key columns always hold a value; NULL keys would not be unique.
        if (table.primaryKey.contains(col.name))
            def += QStringLiteral(" NOT NULL");
        defs.append(def);
    }
    // A table-level clause serves keys of one or several columns alike. For a single column
    // declared INTEGER, SQLite treats this form as an alias of the rowid.
    if (!table.primaryKey.isEmpty())
        defs.append(QStringLiteral("PRIMARY KEY (%1)").arg(table.primaryKey.join(QStringLiteral(", "))));

    QStringList out;
    // The line break after the opening bracket also shapes error messages: exec() quotes a
    // statement up to its first newline, so a failure names the table without listing its columns.
    out.append(QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(table.name, defs.join(QStringLiteral(",\n  "))));
    int n = 0;
    for (const QStringList &index : table.uniqueIndexes)
        out.append(QStringLiteral("CREATE UNIQUE INDEX UX_%1_%2 ON %1 (%3)")
                       .arg(table.name)
                       .arg(++n)
                       .arg(index.join(QStringLiteral(", "))));
    // Counts from 1 because indexStatement() takes the number that goes into the name. Without IF
    // NOT EXISTS, a name already in use is an error here.
    for (int i = 1; i <= table.indexes.size(); ++i)
        out.append(indexStatement(table, i, false));
    return out;
}

QString indexName(const Table &table, int number)
{
    // For QZ_CLIENT_TABLE and 4 this gives IX_QZ_CLIENT_TABLE_4. The number is the position in the
    // table's list, so inserting or reordering plain indexes there would give different names from
    // those existing databases hold.
    return QStringLiteral("IX_%1_%2").arg(table.name).arg(number);
}

QString indexStatement(const Table &table, int number, bool ifNotExists)
{
    // The number must lie between 1 and the size of table.indexes, as at() does not accept
    // anything else. createStatements() stays in range through its loop, addStatisticsIndexes()
    // through an explicit check.
    return QStringLiteral("CREATE INDEX %1%2 ON %3 (%4)")
        .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), indexName(table, number), table.name,
             table.indexes.at(number - 1).join(QStringLiteral(", ")));
}

const QList<StatisticsIndex> &statisticsIndexes()
{
    // Each number is a 1-based position in that table's plain indexes and has to stay in step with
    // the catalogue. The list holds 14 indexes over 7 tables, which pieces() turns into the length
    // of the progress bar.
    static const QList<StatisticsIndex> list = {
        {QStringLiteral("QZ_CLIENT_TABLE"), 4},
        {QStringLiteral("QZ_CLIENT_TABLE"), 5},
        {QStringLiteral("QZ_CLIENT_BUY_TABLE"), 5},
        {QStringLiteral("QZ_CLIENT_BUY_TABLE"), 6},
        {QStringLiteral("QZ_CLIENT_BUY_TABLE"), 7},
        {QStringLiteral("QZ_CLIENT_BUY_ADJUNCT_TABLE"), 3},
        {QStringLiteral("QZ_CLIENT_BUY_ADJUNCT_TABLE"), 4},
        {QStringLiteral("QZ_CLIENT_PAY_MONEY_TABLE"), 4},
        {QStringLiteral("QZ_CLIENT_PAY_MONEY_TABLE"), 5},
        {QStringLiteral("QZ_CLIENT_PAY_MONEY_TABLE"), 6},
        {QStringLiteral("QZ_CLIENT_GIFT_TABLE"), 3},
        {QStringLiteral("QZ_CLIENT_GIFT_TABLE"), 4},
        {QStringLiteral("QZ_CLIENT_DEMAND_TABLE"), 4},
        {QStringLiteral("QZ_CLIENT_TRUCK_TABLE"), 4},
    };
    return list;
}

namespace {

// Why a piece of work failed: the words, and the engine's result code of
// the statement that failed (0 when no statement did).
struct Why {
    QString text;
    int engineCode = 0;
};

void setWhy(Why *why, const QString &text, const QSqlError &error)
{
    // Qt hands the native code over as text; text that is not a number becomes 0, the value that
    // stands for no failed statement.
    why->text = text;
    why->engineCode = error.nativeErrorCode().toInt();
}

// The rights columns hold these words as text, not numbers.
QString yesNo(bool on)
{
    return on ? QStringLiteral("是") : QStringLiteral("否");
}

bool exec(QSqlDatabase &db, const QString &sql, Why *why)
{
    // The query is local, so its statement is released on return and does not linger into the next
    // one or the end of the transaction.
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    setWhy(why, QStringLiteral("%1: %2").arg(sql.section(QLatin1Char('\n'), 0, 0), q.lastError().text()), q.lastError());
    return false;
}

bool readVersion(QSqlDatabase &db, int *version, Why *why)
{
    // SQLite reports 0 for a file whose user_version was never set, which ensure() takes as a
    // database not yet built. The output is written only on success.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        setWhy(why, QStringLiteral("无法读取数据库版本: %1").arg(q.lastError().text()), q.lastError());
        return false;
    }
    *version = q.value(0).toInt();
    return true;
}

// Number of schema objects (tables, indexes, views, triggers) other than
// SQLite's own.
bool countObjects(QSqlDatabase &db, int *count, Why *why)
{
    // An underscore in LIKE matches any character, so it is escaped; otherwise a foreign table
    // called sqliteX would be skipped and the file could pass for empty.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"))
        || !q.next()) {
        setWhy(why, QStringLiteral("无法读取数据库结构: %1").arg(q.lastError().text()), q.lastError());
        return false;
    }
    *count = q.value(0).toInt();
    return true;
}

bool insertDefaultRows(QSqlDatabase &db, Why *why)
{
    QSqlQuery group(db);
    group.prepare(QStringLiteral("INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID, COMPOSE_NAME) VALUES (?, ?)"));
    // The statement is prepared once and run per row; after each exec() the next addBindValue()
    // starts again at the first placeholder.
    for (const ProgramGroup &g : programGroups()) {
        group.addBindValue(g.id);
        group.addBindValue(g.name);
        if (!group.exec()) {
            setWhy(why, QStringLiteral("SYS_COMPOSE_TABLE: %1").arg(group.lastError().text()), group.lastError());
            return false;
        }
    }
    QSqlQuery program(db);
    program.prepare(QStringLiteral(
        "INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME, ADD_RIGHT, BROWSE_RIGHT,"
        " PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT, EDIT_RIGHT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Values are bound by position, so these calls must keep the order of the column list in the
    // INSERT above.
    for (const Program &p : programs()) {
        program.addBindValue(p.groupId);
        program.addBindValue(p.id);
        program.addBindValue(p.name);
        program.addBindValue(yesNo(p.add));
        program.addBindValue(yesNo(p.browse));
        program.addBindValue(yesNo(p.print));
        program.addBindValue(yesNo(p.verify));
        program.addBindValue(yesNo(p.currency));
        program.addBindValue(yesNo(p.edit));
        if (!program.exec()) {
            setWhy(why, QStringLiteral("SYS_PROGRAM_TABLE: %1").arg(program.lastError().text()), program.lastError());
            return false;
        }
    }
    return true;
}

// Everything of version 1: the tables of the catalogue and their default rows.
bool createAll(QSqlDatabase &db, Why *why)
{
    // Stops at the first failing statement and leaves the tables made so far; the caller's
    // rollback removes them.
    for (const Table &t : catalogue())
        for (const QString &sql : createStatements(t))
            if (!exec(db, sql, why))
                return false;
    return insertDefaultRows(db, why);
}

// Version 2: the member table's index on member number and name, which the
// statistics grouped by member read in order.
bool addMemberNameIndex(QSqlDatabase &db, Why *why, const std::function<void()> &done)
{
    // The name is the one indexName() gives for number 3 of this table. IF NOT EXISTS goes by name
    // alone and does not compare the columns of an index already there.
    if (!exec(db,
              QStringLiteral("CREATE INDEX IF NOT EXISTS IX_QZ_CLIENT_TABLE_3 ON QZ_CLIENT_TABLE (CLIENT_ID, CLIENT_NAME)"),
              why))
        return false;
    done();
    return true;
}

// Version 3: the covering indexes of the statistics (the columns a grouping
// groups by, filters by and sums), made as the catalogue makes them, and
// the planner's statistics of the tables they index.
QStringList statisticsTables()
{
    QStringList tables;
    // Keeps the order of first appearance and drops repeats, so a table with several new indexes
    // is analysed once.
    for (const StatisticsIndex &index : statisticsIndexes())
        if (!tables.contains(index.table))
            tables << index.table;
    return tables;
}

// All indexes are built before any ANALYZE, since ANALYZE gathers figures for the indexes that
// exist when it runs. done() is called 14 times for the indexes and 7 times for the tables.
bool addStatisticsIndexes(QSqlDatabase &db, Why *why, const std::function<void()> &done)
{
    for (const StatisticsIndex &index : statisticsIndexes()) {
        const Table *table = findTable(index.table);
        // Catches a list entry that does not match the catalogue before indexStatement() uses the
        // number. No statement has failed, so engineCode stays 0.
        if (!table || index.number < 1 || index.number > table->indexes.size()) {
            why->text = QStringLiteral("%1: no index %2").arg(index.table).arg(index.number);
            return false;
        }
        if (!exec(db, indexStatement(*table, index.number, true), why))
            return false;
        done();
    }
    for (const QString &table : statisticsTables()) {
        if (!exec(db, QStringLiteral("ANALYZE ") + table, why))
            return false;
        done();
    }
    return true;
}

// Steps that bring a database of version v to v + 1, indexed by v - 1; a
// later version adds its step here and raises CurrentVersion. A step calls
// `done` after each piece of its work; pieces counts them beforehand.
using Step = bool (*)(QSqlDatabase &, Why *, const std::function<void()> &done);
// If CurrentVersion is raised without a step being added, the last element is null; both loops
// that run the steps test for that and report failure.
const std::array<Step, CurrentVersion - 1> migrations = {addMemberNameIndex, addStatisticsIndexes};

// Takes the version a step starts from and must equal the number of done() calls that step makes,
// or the progress would not end at its total. Version 2 gives 14 + 7 = 21.
int pieces(int version)
{
    return version == 2 ? int(statisticsIndexes().size() + statisticsTables().size()) : 1;
}

} // namespace

bool runUpgradeSteps(QSqlDatabase &db, int fromVersion, QString *error)
{
    // Version 0 is refused because it has no step: the index v - 1 would fall before the array.
    // CurrentVersion itself is accepted, and the loop then does nothing.
    if (fromVersion < 1 || fromVersion > CurrentVersion) {
        if (error)
            *error = QStringLiteral("数据库的版本标记(%1)无效").arg(fromVersion);
        return false;
    }
    Why why;
    for (int v = fromVersion; v < CurrentVersion; ++v) {
        const Step step = migrations[std::size_t(v - 1)];
        if (!step || !step(db, &why, [] {})) {
            if (error)
                *error = QStringLiteral("数据库从版本 %1 升级时发生错误: %2").arg(v).arg(why.text);
            return false;
        }
    }
    return true;
}

// The version is read twice: first without a lock, so a current database is left without a write,
// then again under the write lock, where the decision to create or upgrade is made.
bool ensure(QSqlDatabase &db, QString *error, const UpgradeProgress &progress, int *engineCode)
{
    Why why;
    if (engineCode)
        *engineCode = 0;
    // The engine's code goes with the reason of a failed statement, so the
    // caller can name a lock or a full disk as the open does.
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        if (engineCode)
            *engineCode = why.engineCode;
        return false;
    };
    if (!db.isOpen())
        return fail(QStringLiteral("数据库没有打开"));

    int version = 0;
    if (!readVersion(db, &version, &why))
        return fail(why.text);
    // The usual start ends here, before a write lock is requested.
    if (version == CurrentVersion)
        return true;
    if (version > CurrentVersion)
        return fail(QStringLiteral("数据库的版本(%1)比本程序认识的版本(%2)新，请使用新版本的程序打开它: %3")
                        .arg(version)
                        .arg(CurrentVersion)
                        .arg(db.databaseName()));
    if (version < 0)
        return fail(QStringLiteral("数据库的版本标记(%1)无效: %2").arg(version).arg(db.databaseName()));

    // Take the write lock first, then look again: another copy may have
    // built the database in the meantime.
    if (!exec(db, QStringLiteral("BEGIN IMMEDIATE"), &why))
        return fail(QStringLiteral("无法修改数据库 %1: %2").arg(db.databaseName(), why.text));
    // ROLLBACK runs in its own query and its result is not stored in why, so fail() still reports
    // the code of the statement that caused the trouble.
    auto rollback = [&](const QString &reason) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return fail(reason);
    };

    int objects = 0;
    if (!readVersion(db, &version, &why) || !countObjects(db, &objects, &why))
        return rollback(why.text);
    // Another process finished the work while this one waited for the lock. Nothing was written
    // here, so rolling back just ends the transaction.
    if (version == CurrentVersion) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return true;
    }
    if (version == 0) {
        // Version 0 with objects present means the tables were made by something else; creating
        // ours among them would mix the two.
        if (objects > 0)
            return rollback(QStringLiteral("数据库文件中已有不属于本程序的数据表，程序不会改动它: %1")
                                .arg(db.databaseName()));
        if (!createAll(db, &why))
            return rollback(QStringLiteral("建立数据库时发生错误: %1").arg(why.text));
    } else {
        // From version 1 the total is 1 + 21 = 22, from version 2 it is 21.
        int total = 0;
        for (int v = version; v < CurrentVersion; ++v)
            total += pieces(v);
        int done = 0;
        const auto report = [&] {
            if (progress)
                progress(done, total);
        };
        report();
        for (int v = version; v < CurrentVersion; ++v) {
            const Step step = migrations[std::size_t(v - 1)];
            // The count is raised before reporting, so the last report of a full upgrade is
            // (total, total).
            if (!step || !step(db, &why, [&] {
                    ++done;
                    report();
                }))
                return rollback(QStringLiteral("数据库从版本 %1 升级时发生错误: %2").arg(v).arg(why.text));
        }
    }
    if (!exec(db, QStringLiteral("PRAGMA user_version = %1").arg(CurrentVersion), &why))
        return rollback(QStringLiteral("无法写入数据库版本: %1").arg(why.text));
    // A COMMIT that fails, for example on a lock, can leave the transaction open, so it too is
    // followed by a rollback.
    if (!exec(db, QStringLiteral("COMMIT"), &why))
        return rollback(QStringLiteral("无法保存数据库: %1").arg(why.text));
    return true;
}

} // namespace schema
