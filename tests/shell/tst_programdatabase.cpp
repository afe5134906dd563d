// Opening the program's database on a data root: first start creates it,
// bad roots and foreign files fail with a message and leave files alone.

#include "shell/ProgramDatabase.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/Field.h"
#include "support/TempDataRoot.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QSqlQuery>
#include <QtTest>

class TestProgramDatabase : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesFolders();
    void unwritableRootFails();
    void unwritableFolderIsNamed_data();
    void unwritableFolderIsNamed();
    void foreignFileIsNotOverwritten();
    void namesSortInGbkOrder();
};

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

QTEST_MAIN(TestProgramDatabase)
#include "tst_programdatabase.moc"
