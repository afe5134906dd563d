#pragma once
// The program under test, shared by the test fixtures: the program-wide state
// reset, a fresh temporary data root with the program database opened on it,
// a recording dialog presenter installed, and plain statements and single
// values on the database.
//
//   support::ProgramFixture f;
//   f.resetState();                 // then set the globals the tests need
//   f.openDatabase();
//   f.exec("INSERT INTO ...", {a, b});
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

namespace support {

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

    // One statement with bound values; false (with the engine's text as a
    // warning) when it fails.
    static bool exec(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(db());
        if (!q.prepare(sql)) {
            qWarning() << q.lastError().text();
            return false;
        }
        for (const QVariant &p : params)
            q.addBindValue(p);
        if (!q.exec()) {
            qWarning() << q.lastError().text();
            return false;
        }
        return true;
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
