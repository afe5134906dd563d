#pragma once
// The benchmarks' data generators and the helpers they share (timing,
// medians, SQLite checks, the seeded random numbers). Each benchmark takes
// its data from here; the data of a run is the same every time.

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace platform {
class MemoryRowSource;
}

namespace bench {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start);
double Median(std::vector<double> v);
double Best(const std::vector<double> &v);
// Ends the benchmark with SQLite's message when `rc` is an error.
void Check(int rc, sqlite3 *db, const char *what);

// A small xorshift generator with a fixed seed.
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
    template<size_t N> const char *pick(const char *const (&list)[N]) { return list[below(int(N))]; }
};

// Into the program's schema at `path`: 100,000 members in 20 leaf regions
// under 4, a five-level tree of 660 product types with 2,000 products,
// `rows` sales and `rows` payments, a 200-type accessory tree with 2 x `rows`
// accessory lines, `rows` / 10 service requests and complaints; then ANALYZE.
void GenerateStatisticsTables(const QString &path, int rows);
// Its own member table with five money columns and one saved grid layout
// (user "BENCH", form "ClientForm", grid "DBGrid1").
void GenerateMemberGrid(const QString &path, int rows);
// Its own 34-column member table of realistic texts (the member list's).
void GenerateMemberList(const QString &path, int rows);
// Into the program's schema: members with birthdays in DATE_FIELD1 (one in
// twenty without).
void FillBirthdayMembers(const QString &path, int members);
// Into the program's schema: `sales` / 10 members and `sales` sales.
void FillSales(const QString &path, int sales);
// Ten columns F0..F9 of rows like a member list.
QStringList ExportFieldNames();
void FillExportRows(platform::MemoryRowSource &rows, int count);
// The 200 MB backup folder: a database-like file, text documents and
// incompressible photos; the files in name order.
QStringList MakeArchiveFolder(const QString &folder);

} // namespace bench
