#pragma once
// The database the program works on: every table, its columns with their
// sizes, its keys and indexes, and the rows that come with the database.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace schema {

// Version kept in PRAGMA user_version; a later version adds a migration step.
constexpr int CurrentVersion = 1;

enum class ColumnType { Text, Integer, Real, Date, DateTime, Memo, Blob };

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0; // text size in GBK bytes, 0 where no size applies
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList primaryKey;
    QList<QStringList> indexes;       // plain indexes
    QList<QStringList> uniqueIndexes; // unique indexes
};

// Every table of the database, in creation order.
const QList<Table> &catalogue();
// The table of that name (case-insensitive), nullptr when there is none.
const Table *findTable(const QString &name);

// Brings the database up to CurrentVersion: on an empty database creates every
// table and the default rows in one transaction; on a current one changes
// nothing. Returns false with a reason in `error` and leaves the database as it
// was on failure.
bool ensure(QSqlDatabase &db, QString *error);

} // namespace schema
