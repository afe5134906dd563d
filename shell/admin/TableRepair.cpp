/*
 * Checks single tables of an SQLite file and rebuilds the damaged ones from whatever rows can
 * still be read. repairTable() runs verifyTable() and, on findings, rebuildTable(), which notes
 * the table's shape, copies its rows to temp.qz_rescue, and then replaces the table and refills it
 * in one transaction. Rows that the fresh table refuses go to a KEYVIOL_ table beside it. When the
 * old table could not be dropped normally, its pages stay allocated in the file until
 * reclaimPages() runs, which has to happen outside a transaction.
 */
#include "shell/admin/TableRepair.h"

#include "schema/Schema.h"
#include "shell/admin/DatabaseMaintenance.h"

#include <QByteArray>
#include <QList>

#include <limits>
#include <memory>
#include <sqlite3.h>

namespace shell {

namespace {

constexpr qint64 kMinRowid = std::numeric_limits<qint64>::min();
constexpr qint64 kMaxRowid = std::numeric_limits<qint64>::max();

// An SQL identifier in double quotes, embedded quotes doubled.
QString ident(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString identList(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << ident(n);
    return out.join(QStringLiteral(", "));
}

// The parameter marks for n values: 3 gives "?, ?, ?".
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// SQLite keeps only the message of the latest call on the connection, so this has to be read
// before another statement runs.
QString errorOf(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// A prepared statement that is finalized with its scope.
class Statement {
public:
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray text = sql.toUtf8();
        // A failed prepare leaves the pointer null, which ok() reports; callers test it before
        // they bind or step. Finalizing a null statement does nothing.
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    bool ok() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }
    void bindText(int index, const QString &value)
    {
        const QByteArray b = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, because the byte array ends with this
        // call.
        sqlite3_bind_text(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// Column 1 of table_info is the name. A table that does not exist gives no rows, so the empty list
// also means "not there".
QStringList columnsOf(sqlite3 *db, const QString &table)
{
    QStringList out;
    Statement info(db, QStringLiteral("PRAGMA main.table_info(%1)").arg(ident(table)));
    if (!info.ok())
        return out;
    while (sqlite3_step(info.get()) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1)));
    return out;
}

// The statements that give the table its shape: CREATE TABLE and its
// indexes, and separately its triggers, which come back after the rows.
struct Shape {
    QStringList create;
    QStringList triggers;
    QStringList columns;
};

// Takes the shape of a table the program knows from its schema, and that of any other table from
// the statements stored in the file. Triggers come from the file in both cases. The column list
// stays empty for an unknown table, and rebuildTable() then uses the old columns.
Shape shapeOf(sqlite3 *db, const QString &table)
{
    Shape shape;
    QStringList ownTable, ownIndexes;
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no SQL text; they are left
    // out because CREATE TABLE brings them back.
    Statement own(db, QStringLiteral("SELECT type, sql FROM main.sqlite_master WHERE tbl_name = ? COLLATE NOCASE"
                                     " AND sql IS NOT NULL ORDER BY rowid"));
    if (own.ok()) {
        own.bindText(1, table);
        while (sqlite3_step(own.get()) == SQLITE_ROW) {
            const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(own.get(), 0)));
            const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(own.get(), 1)));
            if (type == QStringLiteral("table"))
                ownTable << sql;
            else if (type == QStringLiteral("index"))
                ownIndexes << sql;
            else if (type == QStringLiteral("trigger"))
                shape.triggers << sql;
        }
    }
    if (const schema::Table *known = schema::findTable(table)) {
        shape.create = schema::createStatements(*known);
        for (const schema::Column &c : known->columns)
            shape.columns << c.name;
    } else if (!ownTable.isEmpty()) {
        // The table goes first, since its indexes cannot be created without it.
        shape.create = ownTable + ownIndexes;
    }
    return shape;
}

// Copies one row of `from` (its columns from `first` on) into `to`.
bool copyRow(sqlite3_stmt *from, int first, sqlite3_stmt *to)
{
    // The insert statement is used again for each row; without the reset SQLite would refuse the
    // new bindings.
    sqlite3_reset(to);
    sqlite3_clear_bindings(to);
    const int n = sqlite3_column_count(from) - first;
    for (int i = 0; i < n; ++i)
        sqlite3_bind_value(to, i + 1, sqlite3_column_value(from, first + i));
    return sqlite3_step(to) == SQLITE_DONE;
}

// Reads every readable row of the table into temp.qz_rescue, stepping over
// damaged stretches. Returns the number of rows kept.
qint64 rescueRows(sqlite3 *db, const QString &table, const QStringList &columns)
{
    const QString cols = identList(columns);
    Statement insert(db, QStringLiteral("INSERT INTO temp.qz_rescue VALUES (%1)").arg(placeholders(int(columns.size()))));
    // Without a rescue table that takes the rows there is nothing to gain from reading.
    if (!insert.ok())
        return 0;
    qint64 kept = 0;

    // The rowid leads the result only to track the position. It is not copied, so a row gets a new
    // one later unless a column is itself the INTEGER PRIMARY KEY.
    Statement scan(db, QStringLiteral("SELECT rowid, %1 FROM main.%2 WHERE rowid >= ? ORDER BY rowid")
                           .arg(cols, ident(table)));
    if (!scan.ok()) {
        // No rowid to seek by: read in table order up to the first damage.
        Statement plain(db, QStringLiteral("SELECT %1 FROM main.%2").arg(cols, ident(table)));
        if (plain.ok())
            while (sqlite3_step(plain.get()) == SQLITE_ROW)
                kept += copyRow(plain.get(), 0, insert.get()) ? 1 : 0;
        return kept;
    }

    // Same query cut to one row, to test cheaply whether reading works from a given rowid on.
    Statement probe(db, QStringLiteral("SELECT rowid, %1 FROM main.%2 WHERE rowid >= ? ORDER BY rowid LIMIT 1")
                            .arg(cols, ident(table)));
    auto readableFrom = [&](qint64 start) {
        sqlite3_reset(probe.get());
        sqlite3_bind_int64(probe.get(), 1, start);
        const int rc = sqlite3_step(probe.get());
        sqlite3_reset(probe.get());
        // SQLITE_DONE counts as readable too: no row follows, and the next scan simply ends there.
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };

    qint64 next = kMinRowid;
    for (;;) {
        sqlite3_reset(scan.get());
        sqlite3_bind_int64(scan.get(), 1, next);
        int rc = SQLITE_ROW;
        bool atEnd = false;
        while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
            const qint64 rowid = sqlite3_column_int64(scan.get(), 0);
            kept += copyRow(scan.get(), 1, insert.get()) ? 1 : 0;
            // rowid + 1 would overflow at the largest rowid, so the scan ends here instead.
            if (rowid == kMaxRowid) {
                atEnd = true;
                break;
            }
            // Kept one past the last row read, so after an error it marks where the damage begins.
            next = rowid + 1;
        }
        sqlite3_reset(scan.get());
        if (atEnd || rc == SQLITE_DONE || !probe.ok())
            break;

        // A damaged stretch starts at `next`: find the first rowid from which
        // the table reads again, by doubling the step, then halving it.
        qint64 bad = next, good = 0;
        bool found = false;
        // Example: reading fails from 101 and works again from 108. The candidates are 102, 104
        // and 108, which leaves bad at 104 and good at 108; the halving then tries 106 and 107,
        // and the scan goes on at 108.
        for (qint64 step = 1;; step *= 2) {
            // Compared by subtraction, because bad + step could overflow close to the largest
            // rowid.
            const qint64 candidate = bad > kMaxRowid - step ? kMaxRowid : bad + step;
            if (readableFrom(candidate)) {
                good = candidate;
                found = true;
                break;
            }
            bad = candidate;
            // Past half the range, doubling the step once more would overflow.
            if (candidate == kMaxRowid || step > kMaxRowid / 2)
                break;
        }
        if (!found)
            break;
        // Throughout, reading failed from bad and worked from good; the loop ends when the two are
        // neighbours.
        while (good - bad > 1) {
            const qint64 mid = bad + (good - bad) / 2;
            if (readableFrom(mid))
                good = mid;
            else
                bad = mid;
        }
        // Above the old value each time, as good is at least one more than bad was, so the outer
        // loop cannot repeat a stretch.
        next = good;
    }
    return kept;
}

} // namespace

QStringList databaseTables(sqlite3 *db)
{
    QStringList out;
    // The underscore is escaped because LIKE takes a bare one as any character; only names that
    // really begin with "sqlite_" are left out.
    Statement list(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table'"
                                      " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"));
    if (!list.ok())
        return out;
    while (sqlite3_step(list.get()) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list.get(), 0)));
    return out;
}

// True when the check reports nothing but "ok". The findings go to `problem`, one per line, and a
// clean table leaves it empty; the pointer may be null.
bool verifyTable(sqlite3 *db, const QString &table, QString *problem)
{
    Statement check(db, QStringLiteral("PRAGMA main.integrity_check(%1)").arg(ident(table)));
    if (!check.ok()) {
        if (problem)
            *problem = errorOf(db);
        return false;
    }
    QStringList findings;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check.get(), 0)));
        if (line != QStringLiteral("ok"))
            findings << line;
    }
    // A check that breaks off counts as a finding, so a table that cannot be read through does not
    // pass.
    if (rc != SQLITE_DONE)
        findings << errorOf(db);
    if (problem)
        *problem = findings.join(QLatin1Char('\n'));
    return findings.isEmpty();
}

// Shape and rows are read before anything in the file changes, because dropping the table takes
// its indexes and triggers along. Up to the RELEASE a failure rolls the file back to its earlier
// state, so the damaged table is still there to try again.
TableRepairResult rebuildTable(sqlite3 *db, const QString &table)
{
    TableRepairResult result;
    const QStringList oldColumns = columnsOf(db, table);
    Shape shape = shapeOf(db, table);
    if (oldColumns.isEmpty() || shape.create.isEmpty()) {
        result.outcome = TableRepairResult::NoStructure;
        return result;
    }
    if (shape.columns.isEmpty())
        shape.columns = oldColumns;
    auto failed = [&](const QString &why) {
        result.outcome = TableRepairResult::Failed;
        result.error = why;
        execRaw(db, QStringLiteral("DROP TABLE IF EXISTS temp.qz_rescue"));
        return result;
    };

    // The rebuild commits on its own; it never runs inside a caller's transaction.
    if (!sqlite3_get_autocommit(db))
        return failed(QStringLiteral("a transaction is open"));

    // 1. The readable rows, outside the damaged file.
    QString why;
    // A rescue table left on this connection by an earlier run would make the CREATE fail.
    execRaw(db, QStringLiteral("DROP TABLE IF EXISTS temp.qz_rescue"));
    // The columns have no type and no constraint, so values are stored just as they were read, and
    // duplicate keys are not refused yet.
    if (!execRaw(db, QStringLiteral("CREATE TEMP TABLE qz_rescue (%1)").arg(identList(oldColumns)), &why))
        return failed(why);
    rescueRows(db, table, oldColumns);

    // 2. The fresh table in place of the old one, all in one transaction.
    if (!execRaw(db, QStringLiteral("SAVEPOINT qz_rebuild"), &why))
        return failed(why);
    auto rollback = [&](const QString &reason) {
        // The rebuild's transaction is the outermost one (checked above), and
        // after an error on damaged pages only a whole rollback ends it.
        execRaw(db, QStringLiteral("ROLLBACK"));
        // The counts gathered so far describe work that is now undone.
        result.rowsKept = 0;
        result.rowsSetAside = 0;
        result.setAsideTable.clear();
        result.pagesLeftBehind = false;
        return failed(reason);
    };

    if (!execRaw(db, QStringLiteral("DROP TABLE main.%1").arg(ident(table)))) {
        // The old pages cannot be walked to free them: take the table and its
        // indexes and triggers out of the schema and leave the pages to VACUUM.
        // The failed drop leaves its transaction unusable: it is rolled back
        // whole and a fresh one takes over.
        execRaw(db, QStringLiteral("ROLLBACK"));
        if (!execRaw(db, QStringLiteral("SAVEPOINT qz_rebuild"), &why))
            return failed(why);
        if (!execRaw(db, QStringLiteral("PRAGMA writable_schema = ON"), &why))
            return rollback(why);
        bool removed = false;
        {
            Statement forget(db, QStringLiteral("DELETE FROM main.sqlite_master WHERE tbl_name = ? COLLATE NOCASE"));
            if (forget.ok()) {
                forget.bindText(1, table);
                removed = sqlite3_step(forget.get()) == SQLITE_DONE;
            }
            if (!removed)
                why = errorOf(db);
        }
        // RESET ends schema writing and also makes SQLite read the schema again. Without that the
        // connection would still know the old table, and the CREATE below would fail.
        execRaw(db, QStringLiteral("PRAGMA writable_schema = RESET"));
        if (!removed)
            return rollback(why);
        result.pagesLeftBehind = true;
    }
    for (const QString &sql : shape.create)
        if (!execRaw(db, sql, &why))
            return rollback(why);

    QStringList shared;
    // Columns that exist on both sides, in the fresh table's spelling; a column new to the schema
    // gets its default. With none in common the statements below cannot be prepared, and the
    // rebuild is rolled back.
    for (const QString &c : shape.columns)
        if (oldColumns.contains(c, Qt::CaseInsensitive))
            shared << c;
    QString failure;
    {
        // Each row holds the shared columns first and then all old ones. With old columns A, B, C
        // and fresh A, B it reads A, B, A, B, C: the first two go to the fresh table, the last
        // three to the set-aside table if needed. In rowid order, the first of two rows with the
        // same key is the one that stays.
        Statement rows(db, QStringLiteral("SELECT %1, %2 FROM temp.qz_rescue ORDER BY rowid")
                               .arg(identList(shared), identList(oldColumns)));
        Statement put(db, QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                              .arg(ident(table), identList(shared), placeholders(int(shared.size()))));
        std::unique_ptr<Statement> aside;
        const QString asideTable = QStringLiteral("KEYVIOL_") + table;
        int rc = SQLITE_DONE;
        if (!rows.ok() || !put.ok())
            failure = errorOf(db);
        else
            rc = sqlite3_step(rows.get());
        for (; failure.isEmpty() && rc == SQLITE_ROW; rc = sqlite3_step(rows.get())) {
            sqlite3_reset(put.get());
            sqlite3_clear_bindings(put.get());
            for (int i = 0; i < shared.size(); ++i)
                sqlite3_bind_value(put.get(), i + 1, sqlite3_column_value(rows.get(), i));
            const int step = sqlite3_step(put.get());
            if (step == SQLITE_DONE) {
                ++result.rowsKept;
                continue;
            }
            // The low byte is the primary code, so the test also holds for extended codes: a
            // UNIQUE violation, 2067, gives 19, SQLITE_CONSTRAINT. Other errors, such as a full
            // disk, are no fault of the row and end the rebuild.
            if ((step & 0xFF) != SQLITE_CONSTRAINT) {
                failure = errorOf(db);
                break;
            }
            // A row the fresh table refuses is kept beside it.
            if (!aside) {
                // Created only at the first refused row. A table left by an earlier repair is
                // added to; if its columns do not fit, the prepare below fails and everything is
                // rolled back.
                if (!execRaw(db, QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (%2)")
                                     .arg(ident(asideTable), identList(oldColumns)),
                             &failure))
                    break;
                aside = std::make_unique<Statement>(
                    db, QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                            .arg(ident(asideTable), identList(oldColumns), placeholders(int(oldColumns.size()))));
                if (!aside->ok()) {
                    failure = errorOf(db);
                    break;
                }
                result.setAsideTable = asideTable;
            }
            sqlite3_reset(aside->get());
            for (int i = 0; i < oldColumns.size(); ++i)
                sqlite3_bind_value(aside->get(), i + 1, sqlite3_column_value(rows.get(), int(shared.size()) + i));
            if (sqlite3_step(aside->get()) != SQLITE_DONE) {
                failure = errorOf(db);
                break;
            }
            ++result.rowsSetAside;
        }
        if (failure.isEmpty() && rc != SQLITE_DONE)
            failure = errorOf(db);
    }
    // The block above has finalized its statements by now; SQLite would not drop temp.qz_rescue
    // while one was still reading it.
    if (!failure.isEmpty())
        return rollback(failure);
    // Created after the refill, so that they do not fire for rows that are only being put back.
    for (const QString &sql : shape.triggers)
        if (!execRaw(db, sql, &why))
            return rollback(why);
    if (!execRaw(db, QStringLiteral("RELEASE qz_rebuild"), &why))
        return rollback(why);

    // Runs after the commit, so its outcome does not change the result.
    execRaw(db, QStringLiteral("REINDEX main.%1").arg(ident(table)));
    execRaw(db, QStringLiteral("DROP TABLE IF EXISTS temp.qz_rescue"));
    result.outcome = TableRepairResult::Rebuilt;
    return result;
}

TableRepairResult repairTable(sqlite3 *db, const QString &table)
{
    QString problem;
    // A clean table is left untouched and gives a default result.
    if (verifyTable(db, table, &problem))
        return {};
    TableRepairResult result = rebuildTable(db, table);
    // Set after the rebuild, so the findings are reported whether it succeeded or not.
    result.problem = problem;
    return result;
}

// VACUUM copies only what the schema still reaches, so pages of a table taken out of the schema by
// hand disappear. False when the engine refuses, for example inside an open transaction.
bool reclaimPages(sqlite3 *db)
{
    return execRaw(db, QStringLiteral("VACUUM"));
}

} // namespace shell
