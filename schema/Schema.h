#pragma once
// The database the program works on: every table, its columns with their
// sizes, its keys and indexes, and the rows that come with the database.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace schema {

// Version kept in PRAGMA user_version; a later version adds a migration step.
constexpr int CurrentVersion = 3;

enum class ColumnType { Text, Integer, Real, Date, DateTime, Memo, Blob };

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0; // text size in GBK bytes, 0 where no size applies
};

// Families of tables that share one shape and that code looks up as a group.
enum class TableFamily {
    Other,
    GridLayout,   // per-user column widths and order of a list grid
    PickList,     // one value column plus the four audit columns
    TemplateData, // report templates stored as one blob per PRINT_ID
    ResultShape,  // opened only for an empty data set of its shape; stays empty
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList primaryKey;
    QList<QStringList> indexes;       // plain indexes
    QList<QStringList> uniqueIndexes; // unique indexes
    TableFamily family = TableFamily::Other;

    // The column of that name (case-insensitive), nullptr when there is none.
    const Column *column(const QString &columnName) const;
};

// Every table of the database, in creation order.
const QList<Table> &catalogue();
// The table of that name (case-insensitive, surrounding blanks ignored),
// nullptr when there is none.
const Table *findTable(const QString &name);
// Names of the tables of one family, in catalogue order.
QStringList tablesOfFamily(TableFamily family);

// The declared SQL type of a column. Text keeps its size readable from
// PRAGMA table_info ("VARCHAR(n)"); dates are VARCHAR(10) and date-times
// VARCHAR(19) so that they keep TEXT affinity.
QString declaredType(const Column &column);
// CREATE TABLE followed by the table's CREATE INDEX statements. Used to build
// the database and to rebuild a damaged table in the same shape.
QStringList createStatements(const Table &table);
// The name of a table's plain index `number` (1-based, in catalogue order),
// "IX_<table>_<number>", and its CREATE INDEX statement.
QString indexName(const Table &table, int number);
QString indexStatement(const Table &table, int number, bool ifNotExists);

// The indexes that version 3 added (the upgrade from version 2 makes them):
// the covering indexes of the statistics. A version-2 database is the
// current catalogue without these.
struct StatisticsIndex {
    QString table;
    int number = 0; // in the table's plain indexes
};
const QList<StatisticsIndex> &statisticsIndexes();

// Program groups and programs that come with the database
// (SYS_COMPOSE_TABLE and SYS_PROGRAM_TABLE). The six flags say which rights
// mean something for a program; the user window offers only those.
struct ProgramGroup {
    int id = 0;
    QString name;
};
struct Program {
    int groupId = 0;
    int id = 0;
    QString name;
    bool add = false;
    bool browse = false;
    bool print = false;
    bool verify = false;
    bool currency = false;
    bool edit = false;
};
const QList<ProgramGroup> &programGroups();
const QList<Program> &programs();

// Brings the database up to CurrentVersion: on an empty database creates every
// table and the default rows in one transaction; on a current one changes
// nothing. Returns false with a reason in `error` and leaves the database as it
// was on failure.
//
// An upgrade of an existing database (building the statistics indexes of a
// large one takes a while) tells `progress` how far it is: (0, total) before
// its first piece of work, then (done, total) after each; a new or current
// database does not call it.
//
// `engineCode` gets the engine's result code of the statement that failed
// (a lock held too long, a full disk), 0 when the failure was no statement's.
using UpgradeProgress = std::function<void(int done, int total)>;
bool ensure(QSqlDatabase &db, QString *error, const UpgradeProgress &progress = {}, int *engineCode = nullptr);

// Runs the upgrade steps that bring a database of `fromVersion` (1 or more)
// to CurrentVersion inside the caller's transaction; user_version is left
// to the caller. False with the failing step's reason.
bool runUpgradeSteps(QSqlDatabase &db, int fromVersion, QString *error);

// Checks that a database holds this program's schema objects and nothing
// else: no trigger at all, and every table, index and view, as the upgrade
// steps would leave it, has the name, table and definition it has in a
// database this program creates: the same text, the same columns as the
// engine reads them (pragma_table_xinfo, pragma_index_xinfo) and the same
// kind of index; and none of the program's tables and indexes is missing.
// The steps run in a transaction that is rolled back, so the file is left
// as it was. False with the first foreign object in `reason`
// ("触发器 TR_X", "视图 V 与本程序的定义不同"), or, when all are ours, the
// first missing one ("数据表 T", "索引 IX") with `missing` set.
bool checkOwnObjects(QSqlDatabase &db, QString *reason, bool *missing = nullptr);

} // namespace schema
