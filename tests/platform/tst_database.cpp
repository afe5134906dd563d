// The program's connections and a database file changed from outside while
// they are open: a file cut short under a reading connection gives the
// engine's error, never a crash that loses every open edit.

#include "platform/data/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

namespace {

const char kChildFlag[] = "--read-cut-file";

// A database of about 4 MB in one table, written without a log so that
// every page lies in the file itself.
bool makeDatabase(const QString &path)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
              == SQLITE_OK;
    ok = ok
         && sqlite3_exec(db,
                         "PRAGMA journal_mode=DELETE;"
                         "CREATE TABLE T (ID INTEGER PRIMARY KEY, B BLOB);"
                         "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 4000)"
                         " INSERT INTO T SELECT I, randomblob(1000) FROM N;",
                         nullptr, nullptr, nullptr)
                == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The child: opens the file as the program opens its database and reads
// it, cuts the file down to its first page as an outside program would (an
// older, shorter copy written over it) and reads on. `how` is "statement"
// (the file is cut between two blocks of one open statement, as a data set
// reads) or "log" (a write left the size in the log, then a new read).
// Prints what the read after the cut said; a crash shows as a signal to the
// parent.
int readCutFile(const QString &folder, const QString &file, const QString &how)
{
    QString error;
    if (!platform::Database::open(QStringLiteral("cut"), folder, file, &error, false)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
        return 2;
    }
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(file));
    QString said;
    {
        QSqlDatabase db = platform::Database::connection(QStringLiteral("cut"));
        if (how == QLatin1String("statement")) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT length(B) FROM T ORDER BY ID")))
                return 3;
            for (int i = 0; i < 100; ++i)
                q.next();
            if (::truncate(path.constData(), 4096) != 0)
                return 4;
            while (q.next()) {
            }
            said = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("read");
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("UPDATE T SET B = randomblob(1000) WHERE ID = 1")))
                return 3;
            if (!q.exec(QStringLiteral("SELECT sum(length(B)) FROM T")) || !q.next())
                return 3;
            q.finish();
            if (::truncate(path.constData(), 4096) != 0)
                return 4;
            QSqlQuery again(db);
            const bool read = again.exec(QStringLiteral("SELECT sum(length(B)) FROM T WHERE ID > 3000")) && again.next();
            said = read ? QStringLiteral("read") : again.lastError().text();
        }
    }
    std::printf("%s\n", qPrintable(said));
    std::fflush(stdout);
    platform::Database::close(QStringLiteral("cut"));
    return 0;
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void fileCutShortWhileOpenDoesNotCrash_data();
    void fileCutShortWhileOpenDoesNotCrash();
};

void TestDatabase::fileCutShortWhileOpenDoesNotCrash_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cut under an open statement") << "statement";
    QTest::newRow("cut while the log holds the size") << "log";
}

void TestDatabase::fileCutShortWhileOpenDoesNotCrash()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeDatabase(dir.filePath("cut.sqlite")));

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {kChildFlag, dir.path(), "cut.sqlite", how});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    const QByteArray said = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable("the reader died: " + said));
    QVERIFY2(child.exitCode() == 0, said.constData());
}

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], kChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return readCutFile(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLatin1(argv[4]));
    }
    QCoreApplication app(argc, argv);
    TestDatabase test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_database.moc"
