// Backup archive throughput: archiving a 200 MB folder of mixed data at the
// fastest and the default level, and restoring it, against zlib's own
// deflate and inflate over the same bytes as one stream, with the same file
// reading and writing on both sides.

#include "bench/support/BenchData.h"
#include "shell/backup/QZBackupFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace bench;

// 1 MiB. Both baselines use it as the size of their reads and of their output buffers, and
// sameFiles compares in steps of it.
constexpr qint64 kChunk = qint64(1) << 20;


// zlib's deflate over every file as one stream, read and written in 1 MiB chunks.
bool baselineDeflate(const QStringList &files, const QString &out, int level)
{
    QFile target(out);
    // Unbuffered, as are the other files of the baselines, so that Qt adds no copy of its own to
    // the measured time.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    z_stream zs{};
    if (deflateInit(&zs, level) != Z_OK)
        return false;
    std::vector<char> in(kChunk), buf(kChunk);
    auto drain = [&](int flush) {
        // A call that fills buf completely may have more output waiting, so the loop runs until a
        // call leaves room. With 1.5 MiB pending, the first round writes a full chunk and the
        // second writes half of one and ends it.
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buf.data());
            zs.avail_out = uInt(kChunk);
            deflate(&zs, flush);
            target.write(buf.data(), kChunk - zs.avail_out);
        } while (zs.avail_out == 0);
    };
    // The stream is not reset between files, so they form one run of bytes without names or
    // boundaries. baselineInflate therefore needs their sizes, in this same order.
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        for (qint64 n; (n = f.read(in.data(), kChunk)) > 0;) {
            zs.next_in = reinterpret_cast<Bytef *>(in.data());
            zs.avail_in = uInt(n);
            drain(Z_NO_FLUSH);
        }
    }
    // Until now deflate may have held data back; Z_FINISH makes it write the rest and the end of
    // the stream, which baselineInflate waits for.
    drain(Z_FINISH);
    deflateEnd(&zs);
    return true;
}

// zlib's inflate of that stream, cut into files of the original sizes.
bool baselineInflate(const QString &stream, const QList<qint64> &sizes, const QString &folder)
{
    QDir().mkpath(folder);
    QFile source(stream);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    std::vector<char> in(kChunk), buf(kChunk);
    int index = 0;
    // left counts the bytes still due to the current output file. The sizes must add up to the
    // length of the inflated data, since they alone decide where one file ends and the next
    // begins.
    qint64 left = sizes.value(0);
    QFile out(folder + "/f0");
    out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    int r = Z_OK;
    while (r != Z_STREAM_END) {
        const qint64 n = source.read(in.data(), kChunk);
        // Input that runs out before the end of the stream means the stream is cut short, and the
        // run counts as failed.
        if (n <= 0)
            return false;
        zs.next_in = reinterpret_cast<Bytef *>(in.data());
        zs.avail_in = uInt(n);
        // One input chunk can inflate to far more than one buffer, so inflate is called again
        // until the chunk is used up or the stream ends.
        while (zs.avail_in > 0 && r != Z_STREAM_END) {
            zs.next_out = reinterpret_cast<Bytef *>(buf.data());
            zs.avail_out = uInt(kChunk);
            r = inflate(&zs, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END)
                return false;
            qint64 produced = kChunk - zs.avail_out;
            const char *p = buf.data();
            while (produced > 0) {
                const qint64 take = std::min(produced, left);
                out.write(p, take);
                p += take;
                produced -= take;
                left -= take;
                // A loop and not a single test, so that empty files are created too. With sizes 3,
                // 0 and 5, the third byte closes f0, f1 is opened and closed empty, and f2 takes
                // the next five bytes.
                while (left == 0 && index + 1 < sizes.size()) {
                    out.close();
                    ++index;
                    left = sizes[index];
                    out.setFileName(folder + QString("/f%1").arg(index));
                    out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
                }
            }
        }
    }
    out.close();
    inflateEnd(&zs);
    return true;
}

// Returns the shortest run in milliseconds, which is the one least disturbed by other load.
// prepare runs before the timer starts, so its clearing up is not measured. A failed run ends the
// program, so no figure comes from incomplete work.
double bestOf(int runs, const std::function<void()> &prepare, const std::function<bool()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        if (!work()) {
            std::fprintf(stderr, "bench archive: a run failed\n");
            std::exit(1);
        }
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

// The ratio is baseline over ours, so more than 1 means the program is faster: 200 ms against a
// baseline of 400 ms prints 2.00.
void report(const char *figure, double ours, double baseline)
{
    std::printf("bench archive.%s: ratio %.2f (ours %.1f ms, baseline %.1f ms)\n", figure, baseline / ours, ours,
                baseline);
    std::fflush(stdout);
}

// Looks for each file by its bare name directly in the folder, so names must be unique. Sizes are
// compared first, which lets the loop below read both files in step.
bool sameFiles(const QStringList &files, const QString &folder)
{
    for (const QString &path : files) {
        QFile a(path), b(folder + "/" + QFileInfo(path).fileName());
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
            return false;
        while (!a.atEnd())
            if (a.read(kChunk) != b.read(kChunk))
                return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString data = dir.path() + "/data";
    const QStringList files = MakeArchiveFolder(data);
    QList<qint64> sizes;
    qint64 total = 0;
    for (const QString &f : files) {
        sizes << QFileInfo(f).size();
        total += sizes.last();
    }
    std::printf("bench archive: %lld files, %.0f MB\n", qlonglong(files.size()), double(total) / (1 << 20));
    const int runs = 3;
    const QString ours = dir.path() + "/ours", base = dir.path() + "/base";
    QDir().mkpath(ours);
    QDir().mkpath(base);
    // Returns a function that holds its own copy of the path. On the first run there is no file
    // yet, and the failed removal is ignored.
    const auto removeFile = [](const QString &path) { return [path] { QFile::remove(path); }; };

    TQZBackupFile bf;
    struct Level {
        const char *figure;
        TQZBackupFile::TCompressionLevel ours;
        int zlib;
        QString archive;
        QString stream;
    };
    const Level levels[] = {
        {"backup_l1", TQZBackupFile::clFastest, 1, ours + "/l1.qzb", base + "/l1.z"},
        {"backup_l6", TQZBackupFile::clDefault, 6, ours + "/l6.qzb", base + "/l6.z"},
    };
    // The output is removed before a run and not after it, so the files of the last run remain.
    // The restore part below depends on this.
    for (const Level &level : levels) {
        bf.setCompressionLevel(level.ours);
        const double o = bestOf(runs, removeFile(level.archive), [&] { return bf.Backup(data, level.archive, true); });
        const double b = bestOf(runs, removeFile(level.stream),
                                [&] { return baselineDeflate(files, level.stream, level.zlib); });
        std::printf("bench archive: %s sizes ours %lld, baseline %lld bytes\n", level.figure,
                    qlonglong(QFileInfo(level.archive).size()), qlonglong(QFileInfo(level.stream).size()));
        report(level.figure, o, b);
    }

    // Restore the archive the program makes (fastest level).
    const QString restored = dir.path() + "/restored", inflated = dir.path() + "/inflated";
    const double o = bestOf(runs, [&] { QDir(restored).removeRecursively(); },
                            [&] { return bf.Restore(levels[0].archive, restored); });
    const double b = bestOf(runs, [&] { QDir(inflated).removeRecursively(); },
                            [&] { return baselineInflate(levels[0].stream, sizes, inflated); });
    // Checked outside the timing and before the figure is printed, so a restore with wrong
    // contents gives an error and no ratio.
    if (!sameFiles(files, restored)) {
        std::fprintf(stderr, "bench archive: restored files differ\n");
        return 1;
    }
    report("restore", o, b);
    return 0;
}
