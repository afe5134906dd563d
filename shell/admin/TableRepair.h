#pragma once
// Verifying and rebuilding the tables of a SQLite database.
//
// A table is verified with PRAGMA integrity_check(<table>), which checks
// the table and its indexes. A damaged table is rebuilt: its readable rows
// are copied out (a damaged stretch of the table is stepped over by seeking
// past it), the old table is dropped (or, when its pages are too damaged to
// be freed, taken out of the schema so that a later VACUUM leaves those
// pages behind), a fresh table of the same shape is created with its
// indexes (the schema's statements for a known table, the table's own ones
// otherwise), the rows are put back and the table is reindexed. Rows that
// the fresh table refuses (a key given twice, a key that came back empty)
// are set aside in the table KEYVIOL_<table>.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace shell {

struct TableRepairResult {
    enum Outcome {
        Healthy,     // verified, nothing done
        Rebuilt,     // was damaged and is rebuilt
        NoStructure, // its shape cannot be read: cannot be rebuilt
        Failed       // the rebuild failed; the table is as it was
    };
    Outcome outcome = Healthy;
    QString problem;        // what the verification found
    qint64 rowsKept = 0;    // rows in the rebuilt table
    qint64 rowsSetAside = 0;
    QString setAsideTable;  // where those rows went
    bool pagesLeftBehind = false; // the old pages wait for a VACUUM
    QString error;          // why the rebuild failed
};

// The tables of the database by name, without SQLite's own.
QStringList databaseTables(sqlite3 *db);
// True when PRAGMA integrity_check(<table>) answers "ok"; otherwise the
// findings (or the engine's error) in `problem`.
bool verifyTable(sqlite3 *db, const QString &table, QString *problem = nullptr);
// Rebuilds the table whatever its state.
TableRepairResult rebuildTable(sqlite3 *db, const QString &table);
// Verifies the table and rebuilds it when it is damaged.
TableRepairResult repairTable(sqlite3 *db, const QString &table);
// Gives back the pages that rebuilt tables left behind (VACUUM). False when
// the engine refuses, for example because another table is still damaged.
bool reclaimPages(sqlite3 *db);

} // namespace shell
