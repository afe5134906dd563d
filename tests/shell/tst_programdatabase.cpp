// Opening the program's database on a data root: first start creates it,
// bad roots and foreign files fail with a message and leave files alone, and
// a database another program holds is reported as such, not as a bad file.

#include "shell/ProgramDatabase.h"
#include "core/QZThread.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/Field.h"
#include "schema/Schema.h"
#include "support/TempDataRoot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>

class TestProgramDatabase : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesFolders();
    void unwritableRootFails();
    void unwritableFolderIsNamed_data();
    void unwritableFolderIsNamed();
    void foreignFileIsNotOverwritten();
    void lockedDatabaseIsNamed();
    void failureTexts_data();
    void failureTexts();
    void namesSortInGbkOrder();
    void upgradeShowsTheWaitWindow();
    void upgradeFailureIsNamed_data();
    void upgradeFailureIsNamed();
};

namespace {

// What the next connections get after their own settings, for the upgrade
// failures below: a short wait for a lock, a file that may not grow.
int g_busyWaitMs = 0;
bool g_noGrowth = false;

void installTestLimits()
{
    static const bool installed = [] {
        platform::Database::addConnectionHook([](sqlite3 *h) {
            if (g_busyWaitMs > 0)
                sqlite3_busy_timeout(h, g_busyWaitMs);
            if (g_noGrowth)
                sqlite3_exec(h, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr); // its size now
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void TestProgramDatabase::firstStartCreatesFolders()
{
    TempDataRoot root;
    QString error;
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    QVERIFY(QFile::exists(root.dataFolder() + "/qzcard.sqlite"));
    QVERIFY(QFileInfo(root.path() + "/DataFile").isDir());
    QCOMPARE(QDir::cleanPath(shell::documentFolder()), QDir::cleanPath(root.path() + "/DataFile"));
    platform::Database::close(shell::kDatabaseName);
}

void TestProgramDatabase::unwritableRootFails()
{
    TempDataRoot root;
    // A plain file where the data folder should be: the folder cannot be made.
    QFile blocker(root.dataFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("x");
    blocker.close();
    QString error;
    QVERIFY(!shell::openProgramDatabase(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!platform::Database::isOpen(shell::kDatabaseName));
}

void TestProgramDatabase::unwritableFolderIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder without write permission") << "chmod";
    QTest::newRow("folder on a read-only file system") << "sysfs";
}

// A data folder the program may not write is reported as such, with its
// path, not as a file that is no database; nothing is created.
void TestProgramDatabase::unwritableFolderIsNamed()
{
    QFETCH(QString, kind);
    TempDataRoot root;
    QString folder = root.dataFolder();
    if (kind == "chmod") {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        folder = "/sys/kernel";
        platform::Database::setAliasFolder(shell::kAliasName, folder);
    }
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(root.dataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::Database::setAliasFolder(shell::kAliasName, QString());
    });
    {
        QTemporaryFile probe(folder + "/.probe-XXXXXX");
        if (!QFileInfo(folder).isDir() || probe.open())
            QSKIP("this folder can be written here (administrator, or no such file system)");
    }
    QString error;
    QVERIFY(!shell::openProgramDatabase(&error));
    QCOMPARE(error, QStringLiteral("数据文件夹不能写入: ") + folder);
    QVERIFY(!platform::Database::isOpen(shell::kDatabaseName));
    QVERIFY(!QFileInfo::exists(root.path() + "/DataFile"));
}

void TestProgramDatabase::foreignFileIsNotOverwritten()
{
    TempDataRoot root;
    QDir().mkpath(root.dataFolder());
    const QString path = root.dataFolder() + "/qzcard.sqlite";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray junk(4096, 'J');
    f.write(junk);
    f.close();
    QString error;
    QVERIFY(!shell::openProgramDatabase(&error));
    QVERIFY(!error.isEmpty());
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), junk);
}

// A child process holds the database file exclusively, as another copy of
// the program or a database tool writing to it would: the start says the
// database is in use, with its path, and leaves the file alone.
void TestProgramDatabase::lockedDatabaseIsNamed()
{
    TempDataRoot root;
    QString error;
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    platform::Database::close(shell::kDatabaseName);
    const QString path = root.dataFolder() + "/qzcard.sqlite";
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {"--hold-lock", path});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(60000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
    const auto release = qScopeGuard([&] {
        holder.closeWriteChannel();
        holder.waitForFinished(60000);
    });

    error.clear();
    QVERIFY(!shell::openProgramDatabase(&error));
    QCOMPARE(error, QStringLiteral("数据库正被其他程序使用: ") + path);
    QVERIFY(!platform::Database::isOpen(shell::kDatabaseName));

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(60000));
    QCOMPARE(holder.exitCode(), 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // Once the other program lets go the database opens as before.
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    platform::Database::close(shell::kDatabaseName);
}

void TestProgramDatabase::failureTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const QString p = QStringLiteral("/d/qzcard.sqlite");
    QTest::newRow("busy") << SQLITE_BUSY << "数据库正被其他程序使用: " + p;
    QTest::newRow("busy, extended") << SQLITE_BUSY_SNAPSHOT << "数据库正被其他程序使用: " + p;
    QTest::newRow("locked") << SQLITE_LOCKED << "数据库正被其他程序使用: " + p;
    QTest::newRow("disk full") << SQLITE_FULL << "磁盘已满，数据库文件不能写入: " + p;
    QTest::newRow("no permission") << SQLITE_PERM << "没有使用数据库文件的权限: " + p;
    QTest::newRow("read-only") << SQLITE_READONLY << "数据库文件不能写入: " + p;
    QTest::newRow("read-only file system") << SQLITE_READONLY_DBMOVED << "数据库文件不能写入: " + p;
    QTest::newRow("cannot open") << SQLITE_CANTOPEN << "数据库文件不能打开(没有权限或路径不存在): " + p;
    QTest::newRow("i/o error") << SQLITE_IOERR_SHMOPEN << "读写数据库文件时发生错误 " + p + ": engine";
    QTest::newRow("damaged") << SQLITE_CORRUPT << "数据库文件已损坏 " + p + ": engine";
    QTest::newRow("no database") << SQLITE_NOTADB << "文件不是有效的数据库 " + p + ": engine";
    QTest::newRow("other") << SQLITE_ERROR << "无法读取数据库 " + p + ": engine";
}

void TestProgramDatabase::failureTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(platform::Database::failureText("/d/qzcard.sqlite", code, "engine", "无法读取数据库"), text);
}

// Chinese names sort by their GBK bytes (pinyin order for common characters)
// on the program's connection and on the data layer's read connections.
void TestProgramDatabase::namesSortInGbkOrder()
{
    TempDataRoot root;
    QString error;
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        QVERIFY(q.exec("INSERT INTO QZ_GIFT_NAME_TABLE (GIFT_NAME) VALUES ('张'), ('阿'), ('王')"));
        QVERIFY(q.exec("SELECT GIFT_NAME FROM QZ_GIFT_NAME_TABLE ORDER BY GIFT_NAME COLLATE GBK"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        QCOMPARE(names, QStringList({"阿", "王", "张"}));
    }
    {
        platform::Query query;
        query.setSql("SELECT GIFT_NAME FROM QZ_GIFT_NAME_TABLE ORDER BY GIFT_NAME COLLATE GBK");
        query.open();
        QStringList names;
        for (query.first(); !query.eof(); query.next())
            names << query.fieldByName("GIFT_NAME")->text();
        QCOMPARE(names, QStringList({"阿", "王", "张"}));
        query.close();
    }
    platform::Database::close(shell::kDatabaseName);
}

// A version-2 database is upgraded at start-up under the wait window, its
// bar going to the end; a failed upgrade leaves the version-2 file as it
// was, and the wait window goes either way.
void TestProgramDatabase::upgradeShowsTheWaitWindow()
{
    TempDataRoot root;
    QString error;
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    QStringList names;
    {
        QSqlDatabase db = platform::Database::connection(shell::kDatabaseName);
        for (const schema::StatisticsIndex &index : schema::statisticsIndexes()) {
            names << schema::indexName(*schema::findTable(index.table), index.number);
            QVERIFY(QSqlQuery(db).exec("DROP INDEX " + names.last()));
        }
        QVERIFY(QSqlQuery(db).exec("CREATE TABLE " + names.last() + " (X)")); // the upgrade fails at it
        QVERIFY(QSqlQuery(db).exec("PRAGMA user_version = 2"));
    }
    platform::Database::close(shell::kDatabaseName);

    // What the wait windows showed: their captions, and where their bars went.
    struct Seen : QObject {
        QStringList captions;
        int maximum = -1, last = -1;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *form = qobject_cast<qz::TThreadForm *>(o);
            if (form && e->type() == QEvent::Show) {
                captions << form->windowTitle();
                if (QProgressBar *bar = form->progressBar(1))
                    connect(bar, &QProgressBar::valueChanged, this, [this, bar](int value) {
                        maximum = bar->maximum();
                        last = value;
                    });
            }
            return false;
        }
    } seen;
    qApp->installEventFilter(&seen);
    const auto remove = qScopeGuard([&] { qApp->removeEventFilter(&seen); });
    auto waitShown = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<qz::TThreadForm *>(w) && w->isVisible())
                return true;
        return false;
    };
    auto version = [] {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec("PRAGMA user_version") && q.next() ? q.value(0).toInt() : -1;
    };

    QVERIFY(!shell::openProgramDatabase(&error));
    QVERIFY2(error.contains(QStringLiteral("升级")), qPrintable(error));
    QCOMPARE(seen.captions, QStringList{shell::upgradeWaitCaption()});
    QVERIFY(!waitShown());
    QVERIFY(platform::Database::open(shell::kDatabaseName, root.dataFolder(), shell::kDatabaseFile, &error));
    QCOMPARE(version(), 2);
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        QVERIFY(q.exec("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN ('" + names.join("','") + "')"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QVERIFY(q.exec("DROP TABLE " + names.last()));
    }
    platform::Database::close(shell::kDatabaseName);

    seen.captions.clear();
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    QCOMPARE(seen.captions, QStringList{shell::upgradeWaitCaption()});
    QVERIFY(seen.maximum > 0);
    QCOMPARE(seen.last, seen.maximum);
    QVERIFY(!waitShown());
    QCOMPARE(version(), schema::CurrentVersion);
    platform::Database::close(shell::kDatabaseName);

    // A current database opens without it.
    seen.captions.clear();
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    QVERIFY(seen.captions.isEmpty());
    platform::Database::close(shell::kDatabaseName);
}

void TestProgramDatabase::upgradeFailureIsNamed_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("text");
    QTest::newRow("lock held past the wait") << "lock" << "数据库正被其他程序使用: ";
    QTest::newRow("disk full") << "full" << "磁盘已满，数据库文件不能写入: ";
}

// The upgrade's own statements fail as the open's do: a lock another
// program holds past the wait, a disk that is full. The start names the
// cause with the path, as the open does, and the file keeps its version.
void TestProgramDatabase::upgradeFailureIsNamed()
{
    QFETCH(QString, cause);
    QFETCH(QString, text);
    installTestLimits();
    TempDataRoot root;
    QString error;
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    {
        // A version-2 database without a free page, so the indexes of
        // version 3 need new ones.
        QSqlDatabase db = platform::Database::connection(shell::kDatabaseName);
        for (const schema::StatisticsIndex &index : schema::statisticsIndexes())
            QVERIFY(QSqlQuery(db).exec("DROP INDEX " + schema::indexName(*schema::findTable(index.table), index.number)));
        QVERIFY(QSqlQuery(db).exec("PRAGMA user_version = 2"));
        QVERIFY(QSqlQuery(db).exec("VACUUM"));
    }
    platform::Database::close(shell::kDatabaseName);
    const QString path = root.dataFolder() + "/qzcard.sqlite";

    {
        sqlite3 *holder = nullptr;
        const auto release = qScopeGuard([&] {
            g_busyWaitMs = 0;
            g_noGrowth = false;
            if (holder) {
                sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(holder);
            }
        });
        if (cause == "lock") {
            // Another program writing: it holds the write lock, readers go on.
            QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            g_busyWaitMs = 50;
        } else {
            g_noGrowth = true;
        }
        error.clear();
        QVERIFY(!shell::openProgramDatabase(&error));
        QCOMPARE(error, text + path);
        QVERIFY(!platform::Database::isOpen(shell::kDatabaseName));
    }
    sqlite3 *check = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &check, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    QCOMPARE(sqlite3_prepare_v2(check, "PRAGMA user_version", -1, &st, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    const int version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(check);
    QCOMPARE(version, 2);
}

// The child of lockedDatabaseIsNamed: takes the file's lock for good, says
// "locked", and lets go when its input closes.
static int holdLock(const char *path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 3;
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0)
        return holdLock(argv[2]);
    QApplication app(argc, argv);
    TestProgramDatabase test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_programdatabase.moc"
