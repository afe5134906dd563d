// The birthday scan of the birthday window (care::ScanBirthdays: every
// member of the region tested member by member by the program's birthday
// test inside the statement, the matches copied into the window's member
// list) for a 7-day window across
// the year end (28 December to 4 January), against one raw SQLite
// statement selecting the same members by month and day, reading every
// column, in the same order. On 1,000,000 members (QZ_BENCH_ROWS changes it).

#include "bench/support/BenchData.h"
#include "care/BirthdaySearch.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "shell/ProgramDatabase.h"

#include <QDate>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace bench;

int main(int argc, char **argv)
{
    // Must be set before the application object is made, as Qt picks its platform plugin there. A
    // value already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    int members = 1000000;
    if (qEnvironmentVariableIsSet("QZ_BENCH_ROWS")) {
        // The variable may hold a list of sizes, of which the last is used: "10000,500000" gives
        // 500000. Anything below 1000 is raised to 1000, and so is text that is not a number, as
        // toInt returns 0 for it.
        const QStringList sizes = qEnvironmentVariable("QZ_BENCH_ROWS").split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!sizes.isEmpty())
            members = std::max(1000, sizes.last().trimmed().toInt());
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    qputenv("QZCARD_HOME", dir.path().toUtf8());
    qz::resetGlobalState();
    QString error;
    if (!shell::openProgramDatabase(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString file = dir.path() + QStringLiteral("/Data/qzcard.sqlite");
    // The first opening is there to set up the database file. The program's connection is closed
    // while the rows are filled in through the file path, and opened again afterwards.
    platform::Database::close(shell::kDatabaseName);
    auto t = Clock::now();
    FillBirthdayMembers(file, members);
    std::fprintf(stderr, "generated %d members in %.1f s\n", members, MsSince(t) / 1000.0);
    if (!shell::openProgramDatabase(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    qz::BirthdayFieldName = QStringLiteral("DATE_FIELD1");
    // A fixed day keeps the result independent of the date of the run. Seven days on is 4 January,
    // so the window crosses the year end, and the date ranges in the statement below must match
    // it.
    const QDate today(2026, 12, 28);

    constexpr int Runs = 3;
    std::vector<double> ours, base;
    int found = 0, baseFound = 0;
    for (int i = 0; i < Runs; ++i) {
        // A new dataset for each run, so that no run starts with the rows of the one before. The
        // clock starts only once it is set up.
        TQZQuery result;
        result.setConnectionName(shell::kDatabaseName);
        result.SetTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        t = Clock::now();
        found = care::ScanBirthdays(&result, nullptr, QString(), 7, {}, today);
        ours.push_back(MsSince(t));
    }
    sqlite3 *db = nullptr;
    Check(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    unsigned long long sink = 0;
    for (int i = 0; i < Runs; ++i) {
        t = Clock::now();
        sqlite3_stmt *st = nullptr;
        // substr takes month and day from a date such as 1980-12-30, giving 12-30, which compares
        // correctly as text. Two ranges are needed because BETWEEN '12-28' AND '01-04' would match
        // nothing.
        Check(sqlite3_prepare_v2(db,
                                 "SELECT * FROM QZ_CLIENT_TABLE WHERE substr(DATE_FIELD1,6,5) BETWEEN '12-28' AND '12-31'"
                                 " OR substr(DATE_FIELD1,6,5) BETWEEN '01-01' AND '01-04' ORDER BY CLIENT_ID",
                                 -1, &st, nullptr),
              db, "prepare");
        baseFound = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++baseFound;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char *text = sqlite3_column_text(st, c);
                // Touching each column makes SQLite deliver its text, and a NULL column adds 0.
                // The sum is tested after the loops so that the compiler cannot drop the reads.
                sink += text ? text[0] : 0;
            }
        }
        sqlite3_finalize(st);
        base.push_back(MsSince(t));
    }
    sqlite3_close(db);
    if (sink == 42)
        std::fprintf(stderr, " ");
    const double o = *std::min_element(ours.begin(), ours.end());
    const double b = *std::min_element(base.begin(), base.end());
    // The ratio here is ours over baseline, so a value below 1 means the program's scan is faster.
    // Both sides give their best run.
    std::printf("bench birthday.scan: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", o / b, o, b);
    if (found != baseFound)
        std::fprintf(stderr, "  found %d, baseline %d\n", found, baseFound);
    // Closed before dir goes out of scope, because the temporary folder with the database file is
    // removed then.
    platform::Database::close(shell::kDatabaseName);
    return 0;
}
