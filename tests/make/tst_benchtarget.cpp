// `make bench`: runs exactly the benchmark executables the build lists, every
// one of them even after a failure, and fails only when one of them failed.
// The build step is a stand-in `cmake` on PATH, so no build is made here.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes a shell script at `path`, truncating what was there. The result is false when the open,
// the write or the permission change fails, so a caller's QVERIFY stops before make runs a
// half-made tool.
bool writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("#!/bin/sh\n" + body) < 0)
        return false;
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// One test with two rows: all three listed benchmarks pass, or the middle one exits with 3. The
// output shows which scripts ran, and the exit code shows whether make passed the failure on.
class TestBenchTarget : public QObject {
    Q_OBJECT
private slots:
    void runsEveryListedBenchmark_data();
    void runsEveryListedBenchmark();
};

void TestBenchTarget::runsEveryListedBenchmark_data()
{
    QTest::addColumn<bool>("oneFails");
    QTest::newRow("all pass") << false;
    QTest::newRow("the second fails") << true;
}

void TestBenchTarget::runsEveryListedBenchmark()
{
    QFETCH(bool, oneFails);
    const QString makefile = QFINDTESTDATA("../../Makefile");
    QVERIFY(!makefile.isEmpty());
    if (QStandardPaths::findExecutable("make").isEmpty())
        QSKIP("make is not installed");

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString build = tmp.filePath("build");
    const QString tools = tmp.filePath("tools");
    // Directories that share the bench_ prefix and carry a search bit: a target that globbed for
    // executables instead of reading the list could pick them up.
    QVERIFY(QDir().mkpath(build + "/bench_archive_autogen"));
    QVERIFY(QDir().mkpath(build + "/bench_export_autogen"));
    QVERIFY(QDir().mkpath(tools));
    QVERIFY(writeScript(tools + "/cmake", "exit 0\n"));
    QVERIFY(writeScript(build + "/bench_archive", "echo 'bench archive: ratio 1'\n"));
    // The line is echoed before the exit, so the output check below holds in both rows and only
    // the exit code differs.
    QVERIFY(writeScript(build + "/bench_export", oneFails ? "echo 'bench export: ratio 2'\nexit 3\n"
                                                           : "echo 'bench export: ratio 2'\n"));
    // The space is deliberate: a list split at blanks would look for "bench_open" and "list"
    // instead of one program.
    QVERIFY(writeScript(build + "/bench_open list", "echo 'bench open list: ratio 3'\n"));
    // Not listed: never run.
    QVERIFY(writeScript(build + "/bench_stray", "echo stray\n"));
    QFile list(build + "/benchmarks.list");
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write((build + "/bench_archive\n" + build + "/bench_export\n" + build + "/bench_open list\n").toUtf8());
    list.close();

    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tools directory goes first so its cmake hides a real one; the rest of PATH stays,
    // because make and the shell are still looked up there.
    env.insert("PATH", tools + ":" + env.value("PATH"));
    make.setProcessEnvironment(env);
    make.setWorkingDirectory(QFileInfo(makefile).absolutePath());
    // -o configure: the configure step is taken as done.
    make.start("make", {"-s", "-f", makefile, "-o", "configure", "bench", "BUILD=" + build, "JOBS=1"});
    // False after 60 seconds, and also when make could not be started at all.
    QVERIFY(make.waitForFinished(60000));
    const QString out = QString::fromUtf8(make.readAllStandardOutput());
    QVERIFY2(out.contains("bench archive: ratio 1"), qPrintable(out));
    QVERIFY2(out.contains("bench export: ratio 2"), qPrintable(out));
    QVERIFY2(out.contains("bench open list: ratio 3"), qPrintable(out));
    QVERIFY(!out.contains("stray"));
    // exitCode() means something only after a normal exit, so this check comes before the next
    // one.
    QCOMPARE(make.exitStatus(), QProcess::NormalExit);
    QCOMPARE(make.exitCode() != 0, oneFails);
}

QTEST_GUILESS_MAIN(TestBenchTarget)
#include "tst_benchtarget.moc"
