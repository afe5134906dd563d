// The birthday scan of the birthday window (care::ScanBirthdays: every
// member of the region tested member by member by the program's birthday
// test inside the statement, the matches copied into the window's member
// list) for a 7-day window across
// the year end (28 December to 4 January), against one raw SQLite
// statement selecting the same members by month and day, reading every
// column, in the same order. On 1,000,000 members (QZ_BENCH_ROWS changes it).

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

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

struct Random {
    quint64 s = 0x9E3779B97F4A7C15ull;
    quint64 next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    int below(int n) { return int(next() % quint64(n)); }
};

void fill(const QString &path, int members)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    check(sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME,"
                             " CLIENT_PHONE, CLIENT_ADD, DATE_FIELD1) VALUES ('G001', ?, ?, '会员', ?, '上海市人民路1号', ?)",
                             -1, &st, nullptr),
          db, "prepare");
    Random r;
    char buf[64];
    for (int i = 0; i < members; ++i) {
        std::snprintf(buf, sizeof buf, "M%011d", i);
        sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "%010d", i);
        sqlite3_bind_text(st, 2, buf, -1, SQLITE_TRANSIENT);
        std::snprintf(buf, sizeof buf, "13%09d", r.below(1000000000));
        sqlite3_bind_text(st, 3, buf, -1, SQLITE_TRANSIENT);
        if (r.below(20) == 0) {
            sqlite3_bind_null(st, 4);
        } else {
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 1950 + r.below(60), 1 + r.below(12), 1 + r.below(28));
            sqlite3_bind_text(st, 4, buf, -1, SQLITE_TRANSIENT);
        }
        check(sqlite3_step(st), db, "member");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    int members = 1000000;
    if (qEnvironmentVariableIsSet("QZ_BENCH_ROWS")) {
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
    platform::Database::close(shell::kDatabaseName);
    auto t = Clock::now();
    fill(file, members);
    std::fprintf(stderr, "generated %d members in %.1f s\n", members, msSince(t) / 1000.0);
    if (!shell::openProgramDatabase(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    qz::BirthdayFieldName = QStringLiteral("DATE_FIELD1");
    const QDate today(2026, 12, 28);

    constexpr int Runs = 3;
    std::vector<double> ours, base;
    int found = 0, baseFound = 0;
    for (int i = 0; i < Runs; ++i) {
        TQZQuery result;
        result.setConnectionName(shell::kDatabaseName);
        result.SetTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        t = Clock::now();
        found = care::ScanBirthdays(&result, nullptr, QString(), 7, {}, today);
        ours.push_back(msSince(t));
    }
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    unsigned long long sink = 0;
    for (int i = 0; i < Runs; ++i) {
        t = Clock::now();
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(db,
                                 "SELECT * FROM QZ_CLIENT_TABLE WHERE substr(DATE_FIELD1,6,5) BETWEEN '12-28' AND '12-31'"
                                 " OR substr(DATE_FIELD1,6,5) BETWEEN '01-01' AND '01-04' ORDER BY CLIENT_ID",
                                 -1, &st, nullptr),
              db, "prepare");
        baseFound = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++baseFound;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char *text = sqlite3_column_text(st, c);
                sink += text ? text[0] : 0;
            }
        }
        sqlite3_finalize(st);
        base.push_back(msSince(t));
    }
    sqlite3_close(db);
    if (sink == 42)
        std::fprintf(stderr, " ");
    const double o = *std::min_element(ours.begin(), ours.end());
    const double b = *std::min_element(base.begin(), base.end());
    std::printf("bench birthday.scan: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", o / b, o, b);
    if (found != baseFound)
        std::fprintf(stderr, "  found %d, baseline %d\n", found, baseFound);
    platform::Database::close(shell::kDatabaseName);
    return 0;
}
