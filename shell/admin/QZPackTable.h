#pragma once
// Packs the tables of a database so that the space of deleted rows is given
// back. SQLite gives space back for the whole file at once (VACUUM rebuilds
// every table and index in a fresh copy of the file), so packing all tables
// and packing one are the same rebuild; PackTable first checks that the
// table is there.

#include <QObject>
#include <QString>

struct sqlite3;

class TQZPackTable : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DataBase READ DataBase WRITE setDataBase)

public:
    explicit TQZPackTable(QObject *owner = nullptr);

    // The name of the connection whose tables are packed.
    QString DataBase() const { return m_database; }
    void setDataBase(const QString &name) { m_database = name; }

    // Packs every table. Throws platform::DatabaseError when the database is
    // not open and platform::EngineError when the engine refuses (a
    // transaction or statement still open on the connection, a full disk).
    void PackAllTables();
    // Packs one table; a table that does not exist fails with the database
    // error "维护数据库时表必须被打开".
    void PackTable(const QString &table);

private:
    sqlite3 *handle() const;
    void vacuum();

    QString m_database;
};
