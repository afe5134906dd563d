// Backup and restore of the program's database: a round trip gives back
// every row and document as at backup time; a restore that fails for any
// reason (a cut or damaged archive, a bad database inside a good archive)
// leaves the live database byte for byte as it was and says so.

#include "core/Globals.h"
#include "core/QZThread.h"
#include "core/RegistryValues.h"
#include "platform/data/DataRootLock.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "schema/Schema.h"
#include "shell/ProgramDatabase.h"
#include "shell/admin/BackupRestore.h"
#include "shell/admin/DatabaseMaintenance.h"
#include "shell/backup/QZBackupFile.h"
#include "support/TempDataRoot.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kDb = shell::kDatabaseName;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Every file under a folder with its content.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return out;
}

// A value for a column of the catalogue: distinct per row, compressible.
QVariant valueFor(const schema::Column &c, int row)
{
    switch (c.type) {
    case schema::ColumnType::Integer: return row;
    case schema::ColumnType::Real: return row + 0.25;
    case schema::ColumnType::Date: return QDate(2001, 1, 1).addDays(row * 7).toString(Qt::ISODate);
    case schema::ColumnType::DateTime:
        return QDateTime(QDate(2001, 1, 1).addDays(row), QTime(8, 30)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case schema::ColumnType::Blob: return QByteArray("picture ").repeated(20) + QByteArray::number(row);
    case schema::ColumnType::Memo: return QStringLiteral("备注 %1 ").arg(row).repeated(10);
    case schema::ColumnType::Text: break;
    }
    return QStringLiteral("%1%2").arg(row).arg(c.name.left(2));
}

// Every row of every table, as text.
QMap<QString, QStringList> contentOf(const QSqlDatabase &db)
{
    QMap<QString, QStringList> out;
    for (const schema::Table &t : schema::catalogue()) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t.name)))
            continue;
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        out.insert(t.name, rows);
    }
    return out;
}

// Answers like the recording presenter and notes, for every message, whether
// an application-modal wait window was showing at that moment.
class ModalProbe : public platform::RecordingDialogPresenter {
public:
    QList<bool> waitBlocking;
    QMessageBox::StandardButton message(const platform::MessageRequest &request) override
    {
        bool blocking = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<qz::TThreadForm *>(w) && w->isVisible() && w->windowModality() == Qt::ApplicationModal)
                blocking = true;
        waitBlocking << blocking;
        return RecordingDialogPresenter::message(request);
    }
};

} // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void archiveNames_data();
    void archiveNames();
    void roundTrip();
    void backupWithoutFolder();
    void autoBackupFailureClearsFolder();
    void autoBackupAsksWhileWaitBlocks();
    void badDatabaseInArchive_data();
    void badDatabaseInArchive();
    void damagedArchives();
    void olderArchiveIsUpgradedAtOnce();
    void failedUpgradeUndoesTheRestore();
    void repeatedVolumeIsRefused();
    void failedBackupKeepsArchiveOfSameMinute();
    void olderBackupIsUpgradedWhenRestored();
    void plannerStatisticsAreMadeAnew();
    void stagingTakenAwayIsNamed();
    void sweepOnlyInAHeldDataRoot();

private:
    QSqlDatabase db() { return platform::Database::connection(kDb); }
    void populate(int rows);
    void changeData();
    QByteArray liveBytes();
    QString liveFile() { return platform::Database::filePath(kDb); }
    QString backupFolder() { return m_root->path() + QStringLiteral("/backups/"); }
    QString makeBackup(); // a manual backup with documents; returns the archive
    QString archiveOfFolder(const QString &folder);
    QString olderArchive(); // an archive of a version-1 copy of the live database

    std::unique_ptr<TempDataRoot> m_root;
    std::unique_ptr<ModalProbe> m_dialogs;
    QByteArray m_oldConfig;
};

void TestBackupRestore::init()
{
    m_root = std::make_unique<TempDataRoot>();
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (m_root->path() + QStringLiteral("/config")).toLocal8Bit());
    m_dialogs = std::make_unique<ModalProbe>();
    platform::DialogPresenter::install(m_dialogs.get());
    QString error;
    QVERIFY2(shell::openProgramDatabase(&error), qPrintable(error));
    qz::CurrentCompanyName = QStringLiteral("青竹/商行:A*");
    QVERIFY(QDir().mkpath(backupFolder()));
    QVERIFY(qz::WriteRegString(shell::kBackupFolderSetting, backupFolder()));
}

void TestBackupRestore::cleanup()
{
    platform::Database::close(kDb);
    platform::DialogPresenter::install(nullptr);
    m_dialogs.reset();
    if (m_oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    qz::CurrentCompanyName.clear();
    m_root.reset();
}

void TestBackupRestore::populate(int rows)
{
    const QStringList tables = {"QZ_CLIENT_TABLE", "QZ_CLIENT_AWAKE_TABLE", "QZ_CLIENT_BUY_TABLE",
                                "QZ_CLIENT_MASTER_PICTURE_TABLE", "QZ_GIFT_NAME_TABLE", "SYS_USER_TABLE"};
    QSqlQuery tx(db());
    QVERIFY(tx.exec("BEGIN"));
    for (const QString &name : tables) {
        const schema::Table *t = schema::findTable(name);
        QVERIFY(t);
        QStringList cols, marks;
        for (const schema::Column &c : t->columns) {
            cols << c.name;
            marks << "?";
        }
        QSqlQuery q(db());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(name, cols.join(','), marks.join(','))));
        for (int r = 0; r < rows; ++r) {
            for (int i = 0; i < t->columns.size(); ++i)
                q.bindValue(i, valueFor(t->columns[i], r));
            QVERIFY2(q.exec(), qPrintable(name + ": " + q.lastError().text()));
        }
    }
    QVERIFY(tx.exec("COMMIT"));
}

void TestBackupRestore::changeData()
{
    QSqlQuery q(db());
    QVERIFY(q.exec("DELETE FROM QZ_CLIENT_AWAKE_TABLE WHERE rowid % 3 = 0"));
    QVERIFY(q.exec("UPDATE QZ_CLIENT_TABLE SET CLIENT_NAME = '改过'"));
    QVERIFY(q.exec("INSERT INTO QZ_GIFT_NAME_TABLE (GIFT_NAME) VALUES ('新礼品')"));
}

QByteArray TestBackupRestore::liveBytes()
{
    QString why;
    if (!shell::checkpointDatabase(&why))
        return "<checkpoint failed: " + why.toUtf8() + ">";
    return readFile(liveFile());
}

QString TestBackupRestore::makeBackup()
{
    m_dialogs->clear();
    if (!shell::RunBackup(nullptr))
        return {};
    const QStringList texts = m_dialogs->texts();
    const QString prefix = QStringLiteral("数据库成功备份到：");
    if (texts.isEmpty() || !texts.last().startsWith(prefix))
        return {};
    return texts.last().mid(prefix.size());
}

QString TestBackupRestore::archiveOfFolder(const QString &folder)
{
    TQZBackupFile component;
    const QString archive = m_root->path() + "/" + QFileInfo(folder).fileName() + ".qzb";
    return component.Backup(folder, archive, true) ? archive : QString();
}

QString TestBackupRestore::olderArchive()
{
    const QString folder = m_root->path() + "/older";
    QDir().mkpath(folder);
    const QString file = folder + "/" + shell::kDatabaseFile;
    if (!writeFile(file, liveBytes()))
        return {};
    sqlite3 *h = nullptr;
    sqlite3_open(file.toUtf8().constData(), &h);
    const int rc = sqlite3_exec(h, "DROP INDEX IX_QZ_CLIENT_TABLE_3; PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return rc == SQLITE_OK ? archiveOfFolder(folder) : QString();
}

void TestBackupRestore::archiveNames_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "青竹商行" << "青竹商行";
    QTest::newRow("separators") << "A/B\\C" << "A_B_C";
    QTest::newRow("reserved") << "x:y*z?\"<>|" << "x_y_z_____";
    QTest::newRow("control") << QString("a\tb\nc") << "a_b_c";
    QTest::newRow("empty") << "" << "";
}

void TestBackupRestore::archiveNames()
{
    QFETCH(QString, company);
    QFETCH(QString, safe);
    QCOMPARE(shell::fileNameSafe(company), safe);
    QCOMPARE(shell::databaseBackupFile("/b/", company, "2024-03-05 14.07"),
             "/b/" + safe + "会员管理单机版2024-03-05 14.07备份文件");
    QCOMPARE(shell::documentBackupFolder("/b/", company, "2024-03-05 14.07", false),
             "/b/" + safe + "会员管理单机版2024-03-05 14.07电子文档备份文件");
    QCOMPARE(shell::documentBackupFolder("/b/", company, "2024-03-05 14.07", true),
             "/b/" + safe + "会员管理2024-03-05 14.07电子文档备份文件");
}

void TestBackupRestore::roundTrip()
{
    populate(300);
    const QString docs = shell::documentFolder();
    QVERIFY(writeFile(docs + "/member/合同.txt", "会员合同 第一版"));
    QVERIFY(writeFile(docs + "/photo.jpg", QByteArray(5000, 'j')));
    const QMap<QString, QStringList> atBackup = contentOf(db());
    const QMap<QString, QByteArray> docsAtBackup = filesUnder(docs);

    const QString archive = makeBackup();
    QVERIFY2(!archive.isEmpty(), qPrintable(m_dialogs->texts().join(" / ")));
    QVERIFY(archive.startsWith(backupFolder() + "青竹_商行_A_会员管理单机版"));
    QVERIFY(archive.endsWith("备份文件"));
    QVERIFY(QFileInfo(archive).isFile());
    QVERIFY(m_dialogs->texts().contains("是否备份电子文件 ?"));
    QVERIFY(platform::Database::isOpen(kDb));

    // The archive holds the database file alone, complete, with no journal.
    QTemporaryDir unpacked;
    TQZBackupFile component;
    QVERIFY(component.Restore(archive, unpacked.path()));
    QCOMPARE(QDir(unpacked.path()).entryList(QDir::Files | QDir::Hidden), QStringList{shell::kDatabaseFile});
    QVERIFY(shell::checkDatabaseFile(unpacked.filePath(shell::kDatabaseFile)).ok());

    // The documents were copied beside the archive.
    const QString docCopy = QString(archive).replace("备份文件", "电子文档备份文件");
    QCOMPARE(filesUnder(docCopy), docsAtBackup);

    changeData();
    QVERIFY(writeFile(docs + "/member/合同.txt", "改过的合同"));
    QVERIFY(contentOf(db()) != atBackup);

    m_dialogs->clear();
    m_dialogs->fileAnswers << archive;
    QVERIFY(shell::RunRestore(nullptr));
    QCOMPARE(m_dialogs->texts().size(), 2);
    QCOMPARE(m_dialogs->texts().at(0), "如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，\n是否用文件：\"" + archive
                                           + "\" 恢复数据库 ?");
    QVERIFY(m_dialogs->texts().at(1).startsWith("备份的数据库文件已成功恢复\n"));
    QVERIFY(platform::Database::isOpen(kDb));
    QCOMPARE(contentOf(db()), atBackup);

    // The database as it was before the restore is kept in the data root.
    QStringList kept = QDir(m_root->path()).entryList({"会员管理系统数据恢复前*备份文件"}, QDir::Dirs);
    QCOMPARE(kept.size(), 1);
    QVERIFY(QFileInfo(m_root->path() + "/" + kept[0] + "/" + shell::kDatabaseFile).isFile());
    // No staging folder is left behind.
    QVERIFY(QDir(m_root->path()).entryList({".restore-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
}

void TestBackupRestore::backupWithoutFolder()
{
    // The stored folder is refused and the chooser cancelled.
    m_dialogs->answers << QMessageBox::No;
    m_dialogs->dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    const QByteArray before = liveBytes();
    QVERIFY(!shell::RunBackup(nullptr));
    QCOMPARE(m_dialogs->texts().last(), "没有指定保存备份文件的位置,不能备份数据");
    QVERIFY(QDir(backupFolder()).isEmpty());
    QCOMPARE(liveBytes(), before);
}

void TestBackupRestore::autoBackupFailureClearsFolder()
{
    // A folder below a plain file cannot take the archive.
    QVERIFY(writeFile(m_root->path() + "/plainfile", "x"));
    QVERIFY(qz::WriteRegString(shell::kBackupFolderSetting, m_root->path() + "/plainfile/sub/"));
    QVERIFY(!shell::RunAutoBackup(nullptr));
    const QStringList texts = m_dialogs->texts();
    QVERIFY2(texts.size() >= 2, qPrintable(texts.join(" / ")));
    QCOMPARE(texts.at(texts.size() - 2), TQZBackupFile::errorText(TQZBackupFile::ErrWriteArchive));
    QCOMPARE(texts.last(), "数据备份失败");
    QCOMPARE(qz::ReadRegString(shell::kBackupFolderSetting), QString());
    QVERIFY(platform::Database::isOpen(kDb));
}

void TestBackupRestore::autoBackupAsksWhileWaitBlocks()
{
    populate(5);
    QVERIFY(QDir().mkpath(shell::documentFolder()));
    QVERIFY(shell::RunAutoBackup(nullptr));
    const QStringList texts = m_dialogs->texts();
    // No confirmation of the stored folder; the document question is asked
    // while the wait window still blocks the other windows.
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0), "是否备份电子文件 ?");
    QVERIFY(m_dialogs->waitBlocking.at(0));
    QVERIFY(!m_dialogs->waitBlocking.at(1));
    const QStringList copies = QDir(backupFolder()).entryList({"*会员管理2*电子文档备份文件"}, QDir::Dirs);
    QCOMPARE(copies.size(), 1);
}

void TestBackupRestore::badDatabaseInArchive_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no database file") << "missing" << "备份文件中没有数据库文件";
    QTest::newRow("not a database") << "garbage" << "备份文件中的数据库文件无效";
    QTest::newRow("other version") << "version" << "备份文件中的数据库版本与本程序不符";
    QTest::newRow("damaged database") << "damaged" << "备份文件中的数据库文件已损坏";
    QTest::newRow("no archive") << "none" << "";
    const QString foreign = QStringLiteral("备份文件中的数据库含有不属于本程序的内容: ");
    // Objects the program never makes: the restore refuses them by name.
    QTest::newRow("trigger deleting members on a sale")
        << "sql:CREATE TRIGGER TR_SALE AFTER INSERT ON QZ_CLIENT_BUY_TABLE BEGIN DELETE FROM QZ_CLIENT_TABLE; END"
        << foreign + "触发器 TR_SALE";
    QTest::newRow("trigger of an older version")
        << "old:CREATE TRIGGER TR_OLD AFTER UPDATE ON QZ_CLIENT_TABLE BEGIN DELETE FROM SYS_USER_TABLE; END"
        << foreign + "触发器 TR_OLD";
    QTest::newRow("unknown view") << "sql:CREATE VIEW V_MEMBERS AS SELECT * FROM QZ_CLIENT_TABLE"
                                  << foreign + "视图 V_MEMBERS";
    QTest::newRow("unknown table") << "sql:CREATE TABLE X_NOTES (A TEXT)" << foreign + "数据表 X_NOTES";
    QTest::newRow("unknown index") << "sql:CREATE INDEX IX_EXTRA ON QZ_CLIENT_TABLE (CLIENT_PHONE)"
                                   << foreign + "索引 IX_EXTRA";
    QTest::newRow("our index in another shape")
        << "sql:DROP INDEX IX_QZ_CLIENT_TABLE_3;CREATE UNIQUE INDEX IX_QZ_CLIENT_TABLE_3 ON QZ_CLIENT_TABLE (CLIENT_ID)"
        << foreign + "索引 IX_QZ_CLIENT_TABLE_3 与本程序的定义不同";
    // A version-1 database whose index of the later version is someone
    // else's: the upgrade step would keep it, so it is refused too.
    QTest::newRow("older version with a foreign index of a later name")
        << "old:CREATE INDEX IX_QZ_CLIENT_TABLE_3 ON QZ_CLIENT_TABLE (CLIENT_PHONE)"
        << foreign + "索引 IX_QZ_CLIENT_TABLE_3 与本程序的定义不同";
    QTest::newRow("our table with a default of its own")
        << "sql:DROP TABLE QZ_GIFT_NAME_TABLE;CREATE TABLE QZ_GIFT_NAME_TABLE (GIFT_NAME VARCHAR(40) DEFAULT 'x')"
        << foreign + "数据表 QZ_GIFT_NAME_TABLE 与本程序的定义不同";
    // A quoted type name whose text, unquoted, reads as our definition: the
    // column behind it is gone.
    QStringList hidden = schema::createStatements(*schema::findTable("QZ_GIFT_NAME_TABLE"));
    hidden[0].replace("GIFT_PRICE REAL,\n  GIFT_STORE_NUMBER REAL", "GIFT_PRICE \"REAL , GIFT_STORE_NUMBER\" REAL");
    QTest::newRow("a column hidden in a quoted type name")
        << "sql:DROP TABLE QZ_GIFT_NAME_TABLE;" + hidden.join(';')
        << foreign + "数据表 QZ_GIFT_NAME_TABLE 与本程序的定义不同";
    // Ours missing: every window on it would fail.
    const QString lacking = QStringLiteral("备份文件中的数据库缺少本程序的");
    QTest::newRow("our table missing") << "sql:DROP TABLE QZ_GIFT_NAME_TABLE" << lacking + "数据表 QZ_GIFT_NAME_TABLE";
    QTest::newRow("our index missing") << "sql:DROP INDEX IX_QZ_CLIENT_TABLE_3" << lacking + "索引 IX_QZ_CLIENT_TABLE_3";
    QTest::newRow("our index missing in an older version")
        << "old:DROP INDEX IX_QZ_CLIENT_TABLE_1" << lacking + "索引 IX_QZ_CLIENT_TABLE_1";
}

void TestBackupRestore::badDatabaseInArchive()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    populate(200);
    const QString folder = m_root->path() + "/made";
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/" + shell::kDatabaseFile;
    if (kind == "missing") {
        QVERIFY(writeFile(folder + "/notes.txt", "no database here"));
    } else if (kind == "garbage") {
        QVERIFY(writeFile(file, QByteArray("this is not a database ").repeated(300)));
    } else {
        // A copy of the live database, then changed.
        QVERIFY(writeFile(file, liveBytes()));
        if (kind == "version" || kind.startsWith("sql:") || kind.startsWith("old:")) {
            // "old:" makes it a version-1 database first (without the index
            // version 2 adds), then runs the statements.
            QByteArray sql = kind == "version" ? QByteArray("PRAGMA user_version = 99") : kind.mid(4).toUtf8();
            if (kind.startsWith("old:"))
                sql = "DROP INDEX IX_QZ_CLIENT_TABLE_3;PRAGMA user_version = 1;" + sql;
            sqlite3 *h = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &h), SQLITE_OK);
            char *message = nullptr;
            const int rc = sqlite3_exec(h, sql.constData(), nullptr, nullptr, &message);
            const QString why = message ? QString::fromUtf8(message) : QString();
            sqlite3_free(message);
            sqlite3_close(h);
            QVERIFY2(rc == SQLITE_OK, qPrintable(why));
        } else if (kind == "damaged") {
            // Break the page header of a leaf page of the member table.
            QByteArray bytes = readFile(file);
            const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
            qsizetype page = -1;
            for (qsizetype at = bytes.indexOf("150CL"); at >= 0 && page < 0; at = bytes.indexOf("150CL", at + 1))
                if (quint8(bytes[at / pageSize * pageSize]) == 0x0D && at >= pageSize)
                    page = at / pageSize * pageSize;
            QVERIFY(page > 0);
            bytes[page] = char(0xFF);
            QVERIFY(writeFile(file, bytes));
        }
    }
    QString archive = kind == "none" ? m_root->path() + "/gone.qzb" : archiveOfFolder(folder);
    QVERIFY(!archive.isEmpty());

    changeData();
    const QByteArray before = liveBytes();
    const QMap<QString, QStringList> content = contentOf(db());
    m_dialogs->fileAnswers << archive;
    QVERIFY(!shell::RunRestore(nullptr));
    const QString last = m_dialogs->texts().last();
    QVERIFY2(last.startsWith("备份的数据库文件恢复失败\n"), qPrintable(last));
    QVERIFY(last.endsWith("\n当前的数据库没有被改动"));
    if (!reason.isEmpty())
        QVERIFY2(last.contains(reason), qPrintable(last));
    QCOMPARE(liveBytes(), before);
    QCOMPARE(contentOf(db()), content);
    QVERIFY(QDir(m_root->path()).entryList({"会员管理系统数据恢复前*"}, QDir::Dirs).isEmpty());
}

// Planner statistics that came with an archive (here made wrong on
// purpose) are replaced by the engine's own count of the restored rows.
void TestBackupRestore::plannerStatisticsAreMadeAnew()
{
    populate(150);
    auto statistics = [this] {
        QStringList out;
        QSqlQuery q(db());
        if (!q.exec("SELECT tbl, idx, stat FROM sqlite_stat1 ORDER BY tbl, idx"))
            return QStringList{"ERROR " + q.lastError().text()};
        while (q.next())
            out << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        return out;
    };
    QVERIFY(QSqlQuery(db()).exec("ANALYZE"));
    const QStringList counted = statistics();
    QVERIFY(!counted.isEmpty());
    QVERIFY(QSqlQuery(db()).exec("UPDATE sqlite_stat1 SET stat = '1000000000 1'"));
    QVERIFY(QSqlQuery(db()).exec("INSERT INTO sqlite_stat1 VALUES ('QZ_CLIENT_TABLE', 'IX_NONE', '1 1')"));
    const QString archive = makeBackup();
    QVERIFY(!archive.isEmpty());
    QVERIFY(statistics() != counted);

    m_dialogs->clear();
    m_dialogs->fileAnswers << archive;
    QVERIFY(shell::RunRestore(nullptr));
    QCOMPARE(statistics(), counted);
}

// Another copy's start-up sweep takes the staging folder away while the
// restore unpacks into it: the restore says so and leaves the live
// database as it was, instead of blaming the archive.
void TestBackupRestore::stagingTakenAwayIsNamed()
{
    populate(300);
    const QString archive = makeBackup();
    QVERIFY(!archive.isEmpty());
    changeData();
    const QByteArray before = liveBytes();
    int swept = 0;
    QTimer::singleShot(0, qApp, [&] { swept = shell::RemoveStagingLeftovers(QString(), m_root->path()); });
    m_dialogs->clear();
    m_dialogs->fileAnswers << archive;
    QVERIFY(!shell::RunRestore(nullptr));
    QCOMPARE(swept, 1);
    const QString last = m_dialogs->texts().last();
    QVERIFY2(last.contains(QStringLiteral("恢复用的临时文件夹已被删除")), qPrintable(last));
    QVERIFY2(!last.contains(QStringLiteral("备份文件中")), qPrintable(last));
    QCOMPARE(liveBytes(), before);
}

// The start-up sweep of the staging leftovers runs only in a data root
// this copy holds; without it another copy may be restoring there.
void TestBackupRestore::sweepOnlyInAHeldDataRoot()
{
    const QString staging = m_root->path() + "/.restore-Q1w2E3";
    const QString part = backupFolder() + ".qzbackup-Ab12Cd";
    QVERIFY(writeFile(staging + "/qzcard.sqlite", "x"));
    QVERIFY(writeFile(part, "x"));
    QCOMPARE(shell::RemoveStagingLeftovers(), 0);
    QVERIFY(QFileInfo::exists(staging));
    QVERIFY(QFileInfo::exists(part));

    platform::DataRootLock lock;
    QCOMPARE(lock.acquire(m_root->path()), platform::DataRootLock::Result::Held);
    {
        // Another copy holds it: the lock file says so to this one too.
        platform::DataRootLock other;
        QCOMPARE(other.acquire(m_root->path()), platform::DataRootLock::Result::HeldElsewhere);
    }
    // A backup writing its archive keeps it from the sweep.
    const QString writing = backupFolder() + ".qzbackup-Wr1t3s";
    QVERIFY(writeFile(writing, "x"));
    const int fd = ::open(QFile::encodeName(writing).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    QCOMPARE(shell::RemoveStagingLeftovers(), 2);
    ::close(fd);
    QVERIFY(!QFileInfo::exists(staging));
    QVERIFY(!QFileInfo::exists(part));
    QVERIFY(QFileInfo::exists(writing));
}

void TestBackupRestore::damagedArchives()
{
    populate(120);
    const QString archive = makeBackup();
    QVERIFY(!archive.isEmpty());
    const QByteArray good = readFile(archive);
    const QMap<QString, QStringList> atBackup = contentOf(db());
    changeData();
    const QMap<QString, QStringList> changed = contentOf(db());
    const QByteArray live = liveBytes();
    const QString liveFolder = QFileInfo(liveFile()).absolutePath();
    const QString damagedArchive = m_root->path() + "/damaged.qzb";
    QVERIFY(writeFile(damagedArchive, good));
    const QStringList rootEntries = QDir(m_root->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QRandomGenerator gen(20240611);
    int succeeded = 0, failed = 0;
    for (int round = 0; round < 100; ++round) {
        const QString where = QStringLiteral("round %1").arg(round);
        // Every round starts from the same live database.
        platform::Database::close(kDb);
        QVERIFY(writeFile(liveFolder + "/" + shell::kDatabaseFile, live));
        QString error;
        QVERIFY2(platform::Database::open(kDb, liveFolder, shell::kDatabaseFile, &error, false), qPrintable(error));

        QByteArray damaged = good;
        if (round % 10 == 5) {
            // A raised total in the header only drives the progress: harmless.
            // (A lowered one bounds the output below the content: refused.)
            const int at = 4 + int(gen.bounded(3));
            for (int bit = 0; bit < 8; ++bit)
                if (!(damaged[at] & (1 << bit))) {
                    damaged[at] = char(damaged[at] | (1 << bit));
                    break;
                }
        } else if (round % 2 == 0) {
            damaged.truncate(gen.bounded(int(good.size())));
        } else {
            const int flips = 1 + int(gen.bounded(3));
            for (int i = 0; i < flips; ++i) {
                const int at = int(gen.bounded(int(damaged.size())));
                damaged[at] = char(damaged[at] ^ char(1 + gen.bounded(255)));
            }
        }
        QVERIFY(writeFile(damagedArchive, damaged));
        m_dialogs->clear();
        m_dialogs->fileAnswers << damagedArchive;

        const bool ok = shell::RunRestore(nullptr);

        QVERIFY2(platform::Database::isOpen(kDb), qPrintable(where));
        if (ok) {
            ++succeeded;
            QVERIFY2(contentOf(db()) == atBackup, qPrintable(where + ": restored other content"));
            for (const QString &kept : QDir(m_root->path()).entryList({"会员管理系统数据恢复前*"}, QDir::Dirs))
                QDir(m_root->path() + "/" + kept).removeRecursively();
        } else {
            ++failed;
            QVERIFY2(m_dialogs->texts().last().startsWith("备份的数据库文件恢复失败"), qPrintable(where));
            QVERIFY2(liveBytes() == live, qPrintable(where + ": live database changed"));
            QVERIFY2(contentOf(db()) == changed, qPrintable(where));
        }
        // Nothing is left in the data root: no staging folder, no copy.
        QCOMPARE(QDir(m_root->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 rootEntries);
        QCOMPARE(QDir(liveFolder).entryList(QDir::Files | QDir::Hidden).filter(".restoring"), QStringList());
    }
    QVERIFY(failed > 50);
    QVERIFY(succeeded >= 10);
}

// A volume set whose third volume is a copy of the second names volume 3
// again at its end. The restore refuses it as damaged at once, instead of
// reading the copy again and again, and leaves nothing in the data root.
// A restored database of an older version is brought up to date on the
// running connection, not only at the next start.
void TestBackupRestore::olderArchiveIsUpgradedAtOnce()
{
    populate(50);
    const QMap<QString, QStringList> atBackup = contentOf(db());
    const QString archive = olderArchive();
    QVERIFY(!archive.isEmpty());
    changeData();
    m_dialogs->fileAnswers << archive;
    QVERIFY2(shell::RunRestore(nullptr), qPrintable(m_dialogs->texts().join(" / ")));
    QSqlQuery q(db());
    QVERIFY(q.exec("PRAGMA user_version") && q.next());
    QCOMPARE(q.value(0).toInt(), schema::CurrentVersion);
    QVERIFY(q.exec("SELECT count(*) FROM sqlite_master WHERE name = 'IX_QZ_CLIENT_TABLE_3'") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(contentOf(db()), atBackup);
}

// When the upgrade of the restored database fails, the swap is undone: the
// live database is the one from before, open, and says so.
void TestBackupRestore::failedUpgradeUndoesTheRestore()
{
    populate(50);
    const QString archive = olderArchive();
    QVERIFY(!archive.isEmpty());
    changeData();
    const QByteArray before = liveBytes();
    const QMap<QString, QStringList> content = contentOf(db());

    // On the live file (not the staged copy the restore checks first) the
    // engine refuses to create an index, so the upgrade step fails there.
    static QString live;
    live = QFileInfo(liveFile()).canonicalFilePath();
    static bool armed = false;
    armed = true;
    const auto disarm = qScopeGuard([] { armed = false; });
    platform::Database::addConnectionHook([](sqlite3 *h) {
        const char *name = sqlite3_db_filename(h, "main");
        if (!armed || !name || QFileInfo(QString::fromUtf8(name)).canonicalFilePath() != live)
            return;
        sqlite3_set_authorizer(
            h, [](void *, int action, const char *, const char *, const char *, const char *) {
                return armed && action == SQLITE_CREATE_INDEX ? SQLITE_DENY : SQLITE_OK;
            },
            nullptr);
    });

    m_dialogs->fileAnswers << archive;
    QVERIFY(!shell::RunRestore(nullptr));
    const QString last = m_dialogs->texts().last();
    QVERIFY2(last.contains("恢复后的数据库不能升级到本程序的版本"), qPrintable(last));
    QVERIFY(last.endsWith("\n当前的数据库没有被改动"));
    armed = false;
    QVERIFY(platform::Database::isOpen(kDb));
    QCOMPARE(liveBytes(), before);
    QCOMPARE(contentOf(db()), content);
    QSqlQuery q(db());
    QVERIFY(q.exec("PRAGMA user_version") && q.next());
    QCOMPARE(q.value(0).toInt(), schema::CurrentVersion);
}

void TestBackupRestore::repeatedVolumeIsRefused()
{
    populate(200);
    const QString folder = m_root->path() + "/made";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/" + shell::kDatabaseFile, liveBytes()));
    const QString archive = m_root->path() + "/set.qzb";
    {
        TQZBackupFile component;
        component.setMaxSize(20000); // one block per volume
        connect(&component, &TQZBackupFile::OnNeedDisk, this, [](int, bool &goOn) { goOn = true; });
        QVERIFY(component.Backup(folder, archive, true));
    }
    QDir(folder).removeRecursively();
    const QString third = TQZBackupFile::volumeName(archive, 3);
    QVERIFY(QFileInfo::exists(TQZBackupFile::volumeName(archive, 4)));
    QVERIFY(QFile::remove(third));
    QVERIFY(QFile::copy(TQZBackupFile::volumeName(archive, 2), third));

    changeData();
    const QByteArray before = liveBytes();
    const QStringList rootEntries = QDir(m_root->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // Should the reader loop, the copied volume goes away after a while and
    // the request for it is refused, so the test ends either way.
    bool looped = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [&] {
        looped = true;
        QFile::remove(third);
        m_dialogs->answers << QMessageBox::Cancel;
    });
    watchdog.start(1000);
    QString reason;
    const bool restored = shell::restoreDatabaseArchive(archive, &reason);
    watchdog.stop();

    QVERIFY(!looped);
    QVERIFY(!restored);
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("无效的备份文件")});
    QCOMPARE(liveBytes(), before);
    QCOMPARE(QDir(m_root->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), rootEntries);
}

// A second backup in the same minute that fails (a file of 2 GiB cannot be
// archived) leaves the first archive of that name as it was, and no
// temporary file.
void TestBackupRestore::failedBackupKeepsArchiveOfSameMinute()
{
    populate(50);
    const QString archive = makeBackup();
    QVERIFY(!archive.isEmpty());
    const QByteArray first = readFile(archive);
    const QStringList backups = QDir(backupFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QFile big(QFileInfo(liveFile()).absolutePath() + "/big.bin");
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(qint64(1) << 31)); // sparse: takes no room
    big.close();
    m_dialogs->clear();
    QVERIFY(!shell::RunBackup(nullptr));
    big.remove();
    QCOMPARE(m_dialogs->texts().last(), QStringLiteral("数据备份失败"));
    QCOMPARE(readFile(archive), first);
    QCOMPARE(QDir(backupFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), backups);
    QVERIFY(platform::Database::isOpen(kDb));
}

void TestBackupRestore::olderBackupIsUpgradedWhenRestored()
{
    populate(100);
    // A backup made by the version before: without the statistics indexes.
    const QString folder = m_root->path() + "/older";
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/" + shell::kDatabaseFile;
    QVERIFY(writeFile(file, liveBytes()));
    {
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &h), SQLITE_OK);
        for (const schema::StatisticsIndex &index : schema::statisticsIndexes()) {
            const QString sql = "DROP INDEX " + schema::indexName(*schema::findTable(index.table), index.number);
            QCOMPARE(sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        QCOMPARE(sqlite3_exec(h, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    const QString archive = archiveOfFolder(folder);
    QVERIFY(!archive.isEmpty());
    m_dialogs->fileAnswers << archive;
    QVERIFY2(shell::RunRestore(nullptr), qPrintable(m_dialogs->texts().join(" / ")));
    QSqlQuery q(db());
    QVERIFY(q.exec("PRAGMA user_version") && q.next());
    QCOMPARE(q.value(0).toInt(), schema::CurrentVersion);
    for (const schema::StatisticsIndex &index : schema::statisticsIndexes()) {
        const schema::Table &table = *schema::findTable(index.table);
        QVERIFY(q.exec("SELECT sql FROM sqlite_master WHERE name = '" + schema::indexName(table, index.number) + "'"));
        QVERIFY2(q.next(), qPrintable(schema::indexName(table, index.number)));
        QCOMPARE(q.value(0).toString(), schema::indexStatement(table, index.number, false));
    }
}

QTEST_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
