// Opening the member list through the data layer, against the raw SQLite C
// API on the same file:
//   open_first40  open "SELECT * FROM QZ_CLIENT_TABLE" with the first 40 rows
//                 read from the engine (ours: into the data set's cache;
//                 raw: prepare, step 40 rows, read every column)
//   full_walk     walk every row reading every field as a program value
//                 (ours: Field::value(); raw: sqlite3_column_* per column,
//                 text made into a QString as any Qt code has to)
//   peak_memory   peak resident memory of a fresh process after open_first40
//   open_first40_scaling  ours on the largest table against ours on the
//                 smallest (the open must not grow with the table)
//   export_walk   the member list written to an .xlsx workbook by the
//                 program's Excel export (the print selection window's
//                 path: a row source over the query, a "序号" column, the
//                 text rule per cell), against libxlsxwriter writing the
//                 same values read by the raw API (texts as strings, numbers
//                 as numbers), both in constant memory; on the smallest table
// on QZ_CLIENT_TABLE holding 100,000 and 1,000,000 generated members. Times
// are the best of repeated runs. QZ_BENCH_ROWS (for instance "20000,100000")
// changes the table sizes; figures without a suffix are the largest table's.

#include "bench/support/BenchData.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/QZExcel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace bench;

const char *Select = "SELECT * FROM QZ_CLIENT_TABLE";

// Raw API: every value as the API gives it; with `asQt` a text becomes the
// QString a Qt program works with.
quint64 rawRead(sqlite3_stmt *st, int columns, bool asQt)
{
    quint64 sum = 0;
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
            sum += quint64(sqlite3_column_int64(st, c));
            break;
        case SQLITE_FLOAT:
            sum += quint64(sqlite3_column_double(st, c));
            break;
        case SQLITE_NULL:
            break;
        default: {
            const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            const int n = sqlite3_column_bytes(st, c);
            if (asQt)
                sum += quint64(QString::fromUtf8(t, n).size());
            else
                sum += quint64(n) + (n ? quint8(t[0]) : 0);
            break;
        }
        }
    }
    return sum;
}

double baselineOpen(sqlite3 *db, quint64 *sink)
{
    const auto t = Clock::now();
    sqlite3_stmt *st = nullptr;
    Check(sqlite3_prepare_v2(db, Select, -1, &st, nullptr), db, "prepare");
    const int columns = sqlite3_column_count(st);
    for (int row = 0; row < 40 && sqlite3_step(st) == SQLITE_ROW; ++row)
        *sink += rawRead(st, columns, false);
    const double ms = MsSince(t);
    sqlite3_finalize(st);
    return ms;
}

double baselineWalk(sqlite3 *db, quint64 *sink, int *rows, bool asQt)
{
    const auto t = Clock::now();
    sqlite3_stmt *st = nullptr;
    Check(sqlite3_prepare_v2(db, Select, -1, &st, nullptr), db, "prepare");
    const int columns = sqlite3_column_count(st);
    *rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        *sink += rawRead(st, columns, asQt);
        ++*rows;
    }
    sqlite3_finalize(st);
    return MsSince(t);
}

double oursOpen(quint64 *sink)
{
    const auto t = Clock::now();
    platform::Query q;
    q.setSql(QString::fromLatin1(Select));
    q.open();
    // Ready for a grid: the first 40 rows read from the engine into the cache.
    while (q.fetchedCount() < 40 && q.fetchMore() > 0) {
    }
    *sink += quint64(q.fetchedCount());
    const double ms = MsSince(t);
    q.close();
    return ms;
}

double oursWalk(quint64 *sink, int *rows)
{
    const auto t = Clock::now();
    platform::Query q;
    q.setSql(QString::fromLatin1(Select));
    q.open();
    const QList<platform::Field *> fields = q.fields();
    *rows = 0;
    for (q.first(); !q.eof(); q.next()) {
        for (platform::Field *f : fields) {
            const QVariant v = f->value();
            *sink += quint64(v.isValid());
        }
        ++*rows;
    }
    const double ms = MsSince(t);
    q.close();
    return ms;
}

// --- The member list to a workbook -------------------------------------------------

double baselineExport(sqlite3 *db, const QString &path, int *rows)
{
    const auto t = Clock::now();
    sqlite3_stmt *st = nullptr;
    Check(sqlite3_prepare_v2(db, Select, -1, &st, nullptr), db, "prepare");
    const int columns = sqlite3_column_count(st);
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "members");
    worksheet_write_string(sheet, 0, 0, "序号", nullptr);
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, c + 1, sqlite3_column_name(st, c), nullptr);
    int row = 1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        worksheet_write_number(sheet, row, 0, row, nullptr);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                worksheet_write_number(sheet, row, c + 1, sqlite3_column_double(st, c), nullptr);
                break;
            default:
                worksheet_write_string(sheet, row, c + 1, reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                       nullptr);
                break;
            }
        }
        ++row;
    }
    sqlite3_finalize(st);
    if (workbook_close(book) != LXW_NO_ERROR) {
        std::fprintf(stderr, "baseline workbook failed\n");
        std::exit(1);
    }
    *rows = row - 1;
    return MsSince(t);
}

double oursExport(const QString &folder, int *rows)
{
    const auto t = Clock::now();
    platform::Query q;
    q.setSql(QString::fromLatin1(Select));
    q.open();
    platform::DataSetRowSource source(&q);
    TQZExcel excel;
    excel.DataSet = &source;
    excel.ReportName = QStringLiteral("会员资料");
    excel.ID = true;
    excel.OutputFolder = folder;
    reports::TExcelFieldArray fields;
    for (const platform::Field *f : q.fields())
        fields.append({f->name(), QString(), f->name()});
    excel.ExportToExcel(fields, {}, {});
    const double ms = MsSince(t);
    if (excel.lastWorkbook().isEmpty()) {
        std::fprintf(stderr, "export wrote no workbook\n");
        std::exit(1);
    }
    *rows = q.recordCount();
    q.close();
    QFile::remove(excel.lastWorkbook());
    return ms;
}

// --- Memory, measured in a fresh process ---------------------------------------------

qint64 peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int child(const QString &mode, const QString &path)
{
    quint64 sink = 0;
    if (mode == QLatin1String("baseline")) {
        sqlite3 *db = nullptr;
        Check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), db,
              "open");
        baselineOpen(db, &sink);
        const qint64 kb = peakKb();
        sqlite3_close(db);
        std::printf("%lld %llu\n", (long long)kb, (unsigned long long)sink);
    } else {
        QString error;
        const QFileInfo info(path);
        if (!platform::Database::open(QStringLiteral("QZCardDatabase"), info.absolutePath(), info.fileName(), &error,
                                      false)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        oursOpen(&sink);
        const qint64 kb = peakKb();
        platform::Database::close(QStringLiteral("QZCardDatabase"));
        std::printf("%lld %llu\n", (long long)kb, (unsigned long long)sink);
    }
    return 0;
}

double childPeakMb(const QString &mode, const QString &path)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), mode, path});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "memory probe failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return p.readAllStandardOutput().split(' ').value(0).toDouble() / 1024.0;
}

void print(const QString &figure, double ours, double baseline, const char *unit)
{
    std::printf("bench open_list.%s: ratio %.2f (ours %.3f %s, baseline %.3f %s)\n", qPrintable(figure),
                baseline > 0 ? ours / baseline : 0.0, ours, unit, baseline, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--memory"))
        return child(args[2], args[3]);

    QList<int> sizes = {100000, 1000000};
    const QByteArray env = qgetenv("QZ_BENCH_ROWS");
    if (!env.isEmpty()) {
        sizes.clear();
        for (const QByteArray &s : env.split(','))
            if (s.trimmed().toInt() > 0)
                sizes << s.trimmed().toInt();
        std::sort(sizes.begin(), sizes.end());
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // The export must not open the workbook nor ask anything.
    qputenv("QZCARD_TEST", "1");
    platform::RecordingDialogPresenter dialogs;

    quint64 sink = 0;
    QList<double> oursOpenMs;
    for (int size : sizes) {
        const bool largest = size == sizes.last();
        const QString suffix = largest ? QString() : QStringLiteral("_%1").arg(size);
        const QString file = QStringLiteral("members_%1.sqlite").arg(size);
        const QString path = dir.filePath(file);
        const auto t = Clock::now();
        GenerateMemberList(path, size);
        std::fprintf(stderr, "generated %d members in %.1f s\n", size, MsSince(t) / 1000.0);

        QString error;
        if (!platform::Database::open(QStringLiteral("QZCardDatabase"), dir.path(), file, &error, false)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        sqlite3 *raw = nullptr;
        Check(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), raw,
              "open");

        // Warm both sides (file cache, parsed schema, the reading connection).
        oursOpen(&sink);
        baselineOpen(raw, &sink);
        std::vector<double> ours, base;
        for (int i = 0; i < 31; ++i) {
            ours.push_back(oursOpen(&sink));
            base.push_back(baselineOpen(raw, &sink));
        }
        oursOpenMs << Best(ours);
        print(QStringLiteral("open_first40") + suffix, Best(ours), Best(base), "ms");

        int oursRows = 0, baseRows = 0;
        std::vector<double> oursWalkMs, baseWalkMs, bytesWalkMs;
        const int walks = size > 200000 ? 3 : 5;
        for (int i = 0; i < walks; ++i) {
            baseWalkMs.push_back(baselineWalk(raw, &sink, &baseRows, true));
            bytesWalkMs.push_back(baselineWalk(raw, &sink, &baseRows, false));
            oursWalkMs.push_back(oursWalk(&sink, &oursRows));
        }
        if (oursRows != size || baseRows != size) {
            std::fprintf(stderr, "walked %d and %d rows of %d\n", oursRows, baseRows, size);
            return 1;
        }
        print(QStringLiteral("full_walk") + suffix, Best(oursWalkMs), Best(baseWalkMs), "ms");
        std::fprintf(stderr, "  (full walk of %d rows reading the raw bytes only: %.3f ms)\n", size, Best(bytesWalkMs));

        if (size == sizes.first()) {
            std::vector<double> oursExportMs, baseExportMs;
            const QString base = dir.filePath(QStringLiteral("baseline.xlsx"));
            for (int i = 0; i < 3; ++i) {
                int exported = 0;
                baseExportMs.push_back(baselineExport(raw, base, &baseRows));
                QFile::remove(base);
                oursExportMs.push_back(oursExport(dir.path(), &exported));
                if (exported != size || baseRows != size) {
                    std::fprintf(stderr, "exported %d and %d rows of %d\n", exported, baseRows, size);
                    return 1;
                }
            }
            if (!dialogs.messages.isEmpty()) {
                std::fprintf(stderr, "export said: %s\n", qPrintable(dialogs.texts().join(QLatin1Char('/'))));
                return 1;
            }
            print(QStringLiteral("export_walk"), Best(oursExportMs), Best(baseExportMs), "ms");
        }
        sqlite3_close(raw);
        platform::Database::close(QStringLiteral("QZCardDatabase"));

        if (largest)
            print(QStringLiteral("peak_memory"), childPeakMb(QStringLiteral("ours"), path),
                  childPeakMb(QStringLiteral("baseline"), path), "MB");
        QFile::remove(path);
    }
    if (oursOpenMs.size() > 1)
        print(QStringLiteral("open_first40_scaling"), oursOpenMs.last(), oursOpenMs.first(), "ms");
    std::fprintf(stderr, "(checksum %llu)\n", (unsigned long long)(sink & 0xff));
    return 0;
}
