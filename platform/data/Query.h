#pragma once
// A data set read from SQL on a named database connection.
//
//   Query q;                                   // connection "QZCardDatabase"
//   q.setSql("SELECT * FROM T WHERE A = :A");
//   q.setParam("A", 5);                        // bound by value
//   q.open();                                  // reads the first block only
//
// Rows are read in blocks (fetchBlockSize()) on a read connection of their
// own, so a write, a commit or a rolled-back failure elsewhere in the
// program never disturbs an open query; a query opened while the program's
// connection is inside a transaction reads on that connection (it then sees
// the uncommitted rows) and reads all its rows at once.
//
// Field types come from the declared column types: VARCHAR(n) is a String
// of n GBK bytes, TEXT a Memo, INTEGER, REAL, BLOB as named; a VARCHAR(10)
// column whose name ends in DATE (or DATE_FIELDn) is a Date, a VARCHAR(19)
// one ending in DATE or TIME a DateTime. A column type provider installed
// with setColumnTypeProvider() decides first, and Field::setType() changes a
// field after opening.
//
// Writing: with an update object (setUpdateObject) its statements write
// the record; otherwise the table of a single-table SELECT (or
// updateTable()) is written by its primary key (by all old values when it
// has none). Without cached updates every post and delete is written at
// once, in a transaction; with cached updates applyUpdates() writes them
// all in one.

#include "platform/data/DataSet.h"
#include "platform/data/UpdateSql.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Transaction;

struct ColumnTypeInfo {
    FieldType type = FieldType::String;
    int size = 0;
};
// Decides the type of a column of a table; std::nullopt leaves it to the
// declared type.
using ColumnTypeProvider =
    std::function<std::optional<ColumnTypeInfo>(const QString &table, const QString &column)>;

class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    // The connection a new query uses ("QZCardDatabase" unless changed).
    static QString defaultConnectionName();
    static void setDefaultConnectionName(const QString &name);
    static void setColumnTypeProvider(ColumnTypeProvider provider);

    const QString &connectionName() const { return m_connection; }
    void setConnectionName(const QString &name) { m_connection = name; }

    const QString &sql() const { return m_sql; }
    // Setting the text closes the query.
    void setSql(const QString &sql);
    // A statement of the same rows as sql(), in any order, that the database
    // runs faster as one pass over them all: the footers are summed over
    // it. Empty (the default, and after setSql()) sums over sql() itself.
    const QString &sumSql() const { return m_sumSql; }
    void setSumSql(const QString &sql) { m_sumSql = sql; }

    // Named parameters ":NAME" (case-insensitive). A parameter not set here
    // takes the master's field of the same name, else NULL.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams();
    // The parameter names of the SQL text, upper case, in order.
    QStringList paramNames() const;

    // Master/detail: while open, this query is reopened whenever the
    // master's current record gives its parameters other values.
    void setMaster(DataSet *master);
    DataSet *master() const { return m_masterLink.linkedDataSet(); }

    // The statements that write changes; not owned. Switch it freely while
    // no change is pending.
    void setUpdateObject(UpdateSql *updateObject);
    UpdateSql *updateObject() const { return m_updateObject.data(); }
    // The table written by key when there is no update object: the table of
    // a single-table SELECT unless set.
    void setUpdateTable(const QString &table) { m_updateTable = table; }
    QString updateTable() const;

    // Runs the SQL text (statements without results, separated by ";") on
    // the connection with the parameters; returns the rows changed.
    int execSql();
    int rowsAffected() const { return m_rowsAffected; }

protected:
    void openCursor() override;
    int fetchRows(int max) override;
    void closeCursor() override;
    bool canWrite() const override;
    bool needsWriter() const override { return true; }
    void beginWrite() override;
    void writeRow(const ChangeView &change) override;
    void commitWrite() override;
    void rollbackWrite() noexcept override;

private:
    class MasterLink : public DataLink {
    public:
        explicit MasterLink(Query *query) : m_query(query) {}

    protected:
        void dataEvent(const DataEvent &event) override;

    private:
        Query *m_query;
    };
    struct TableInfo {
        QStringList columns;   // as declared
        QStringList key;       // primary key columns
        QHash<QString, QString> byUpper;
    };

    sqlite3 *mainHandle() const;
    bool readsOnOwnConnection(sqlite3 *main, QString *filePath) const;
    void bindParams(sqlite3_stmt *statement, bool rememberMaster);
    QVariant masterValue(const QString &name) const;
    void finishStatement();
    void masterChanged(const DataEvent &event);
    const TableInfo &tableInfo(const QString &table);
    void writeByUpdateObject(const QString &sql, const ChangeView &change);
    void writeByKey(const QString &table, const ChangeView &change);
    void checkOneRow(sqlite3 *db, UpdateKind kind);

    QString m_connection;
    QString m_sql;
    QString m_sumSql;
    QHash<QString, QVariant> m_params;      // upper-case names
    QHash<QString, QVariant> m_masterBound; // parameters taken from the master at the last open
    MasterLink m_masterLink;
    QPointer<UpdateSql> m_updateObject;
    QString m_updateTable;
    QHash<QString, TableInfo> m_tableInfo;
    std::unique_ptr<Transaction> m_write;
    sqlite3_stmt *m_statement = nullptr;
    QByteArray m_statementSql; // the text m_statement was prepared from
    // The open stepped the statement once: that step's result (SQLITE_ROW
    // or SQLITE_DONE) waits for fetchRows(); 0 when none waits.
    int m_pendingStep = 0;
    sqlite3 *m_reader = nullptr;
    sqlite3 *m_statementDb = nullptr;
    QString m_readerPath;
    int m_rowsAffected = 0;
};

} // namespace platform
