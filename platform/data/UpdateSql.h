#pragma once
// An update object: the statements that write a query's changes to its
// table, one each for a changed, a new and a deleted record. A parameter
// ":X" takes the record's value of field X, ":OLD_X" the value field X had
// when the record was read (or last written), so the modify and delete
// statements find the row by its old key:
//
//   UPDATE T SET A = :A, B = :B WHERE A = :OLD_A
//   INSERT INTO T (A, B) VALUES (:A, :B)
//   DELETE FROM T WHERE A = :OLD_A
//
// Each statement must touch exactly one row; otherwise the write fails
// with the engine's "record changed" error and nothing is written.

#include "platform/data/DataSet.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {

// "A = :A, B = :B" for the SET list of a modify statement.
QString assignmentList(const QStringList &columns);
// ":A, :B" for the VALUES list of an insert statement.
QString parameterList(const QStringList &columns);
// "A = :OLD_A AND B = :OLD_B": the row by its old key, for the WHERE of the
// modify and delete statements.
QString oldKeyCondition(const QStringList &key);

class UpdateSql : public QObject {
    Q_OBJECT
public:
    explicit UpdateSql(QObject *parent = nullptr) : QObject(parent) {}
    UpdateSql(const QString &modifySql, const QString &insertSql, const QString &deleteSql,
              QObject *parent = nullptr)
        : QObject(parent), m_modify(modifySql), m_insert(insertSql), m_delete(deleteSql)
    {
    }

    const QString &modifySql() const { return m_modify; }
    const QString &insertSql() const { return m_insert; }
    const QString &deleteSql() const { return m_delete; }
    void setModifySql(const QString &sql) { m_modify = sql; }
    void setInsertSql(const QString &sql) { m_insert = sql; }
    void setDeleteSql(const QString &sql) { m_delete = sql; }

    const QString &sql(UpdateKind kind) const
    {
        return kind == UpdateKind::Modify ? m_modify : kind == UpdateKind::Insert ? m_insert : m_delete;
    }
    void setSql(UpdateKind kind, const QString &sql)
    {
        (kind == UpdateKind::Modify ? m_modify : kind == UpdateKind::Insert ? m_insert : m_delete) = sql;
    }

private:
    QString m_modify;
    QString m_insert;
    QString m_delete;
};

} // namespace platform
