#pragma once
// One transaction on a named connection: everything between construction
// and commit() is written together or not at all. Transactions nest (each
// is a savepoint), so a write that runs inside a caller's transaction
// becomes part of it.

#include <QString>

struct sqlite3;

namespace platform {

class Transaction {
public:
    // Begins on the connection (the program's database when empty). Throws
    // DatabaseError when it is not open, EngineError when SQLite refuses.
    explicit Transaction(const QString &connectionName = QString());
    explicit Transaction(sqlite3 *connection);
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    // Rolls back unless committed.
    ~Transaction();

    void commit();
    void rollback() noexcept;
    bool isActive() const { return m_active; }
    sqlite3 *connection() const { return m_db; }

private:
    void begin();
    sqlite3 *m_db = nullptr;
    QByteArray m_name;
    bool m_active = false;
};

} // namespace platform
