#pragma once
// The program under test, shared by the test fixtures: the program-wide state
// reset, a fresh temporary data root with the program database opened on it,
// a recording dialog presenter installed, and plain statements and single
// values on the database. Test files run their statements with `exec`
// (`using support::exec;`) rather than a copy of their own.
//
//   support::ProgramFixture f;
//   f.resetState();                 // then set the globals the tests need
//   f.openDatabase();
//   f.exec("INSERT INTO ...", {a, b});   // a failing statement fails the test
//   ...
//   f.closeDatabase();

#include "core/Globals.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "support/TempDataRoot.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <source_location>

namespace support {

// One statement with bound values on the program database. A statement that
// fails fails the running test, with the statement and the engine's text at
// the caller's line, and gives false.
inline bool exec(const QString &sql, const QVariantList &params = {},
                 std::source_location where = std::source_location::current())
{
    QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant &p : params)
            q.addBindValue(p);
        ok = q.exec();
    }
    if (!ok)
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(": ") + sql), where.file_name(),
                     int(where.line()));
    return ok;
}

class ProgramFixture {
public:
    static void resetState() { qz::resetGlobalState(); }

    void openDatabase()
    {
        root = std::make_unique<TempDataRoot>();
        QString error;
        QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
        platform::DialogPresenter::install(&presenter);
        presenter.clear();
    }
    void closeDatabase()
    {
        platform::DialogPresenter::install(nullptr);
        platform::Database::close(shell::kDatabaseName);
        root.reset();
    }

    static QSqlDatabase db() { return platform::Database::connection(shell::kDatabaseName); }

    // One statement with bound values (support::exec).
    static bool exec(const QString &sql, const QVariantList &params = {},
                     std::source_location where = std::source_location::current())
    {
        return support::exec(sql, params, where);
    }
    // The first column of the first row, invalid when there is none.
    static QVariant value(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant &p : params)
            q.addBindValue(p);
        q.exec();
        return q.next() ? q.value(0) : QVariant();
    }

    std::unique_ptr<TempDataRoot> root;
    platform::RecordingDialogPresenter presenter;
};

} // namespace support
