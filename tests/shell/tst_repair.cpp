// Table repair: after the safety copy, a table with a damaged page is
// rebuilt with every row that can still be read, the run ends with
// "数据库文件修复完成" when every table was rebuilt, and the database passes
// its integrity check afterwards; a sound database is left alone.

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "shell/admin/DataRebuildForm.h"
#include "shell/admin/DatabaseMaintenance.h"
#include "shell/admin/TableRepair.h"
#include "shell/widgets/TErrorMsgForm.h"
#include "core/OpenDirDialog.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

namespace {

const QString kDb = shell::kDatabaseName;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestRepair : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void soundDatabaseIsLeftAlone();
    void damagedTablesAreRebuilt();
    void cancelledChooserRepairsNothing();
    void failedCopyRepairsNothing();
    void refusedRowsAreSetAside();
    void rebuiltTableIsReadInItsNewShape();

private:
    QSqlDatabase db() { return platform::Database::connection(kDb); }
    void exec(const QString &sql, const QVariantList &params = {});
    QStringList column(const QString &sql);
    // Fills a table with numbered rows carrying the marker "<tag>-nnnn|".
    void fillReminders(int rows);
    void fillGifts(int rows);
    // Breaks the header of one leaf page holding `marker`; returns the row
    // markers found on that page.
    QStringList breakPageOf(const QByteArray &marker, const QByteArray &rowTag);
    // Answers the folder chooser with `folder` and records the message list.
    void answerChooser(const QString &folder);

    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter *const m_dialogs = &m_fixture.presenter;
    QStringList m_listShown; // lines of every message list shown
    int m_listsShown = 0;
};

void TestRepair::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(db());
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (const QVariant &p : params)
        q.addBindValue(p);
    QVERIFY2(q.exec(), qPrintable(sql + ": " + q.lastError().text()));
}

QStringList TestRepair::column(const QString &sql)
{
    QStringList out;
    QSqlQuery q(db());
    if (!q.exec(sql))
        return {"<error " + q.lastError().text() + ">"};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TestRepair::fillReminders(int rows)
{
    exec("BEGIN");
    for (int i = 0; i < rows; ++i)
        exec("INSERT INTO QZ_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE, AWAKE_NAME) "
             "VALUES (?, ?, ?, ?)",
             {QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(i % 50),
              QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate),
              QStringLiteral("AWK-%1|提醒内容提醒内容提醒内容").arg(i, 4, 10, QLatin1Char('0'))});
    exec("COMMIT");
}

void TestRepair::fillGifts(int rows)
{
    exec("BEGIN");
    for (int i = 0; i < rows; ++i)
        exec("INSERT INTO QZ_GIFT_NAME_TABLE (GIFT_NAME) VALUES (?)",
             {QStringLiteral("GFT-%1|礼品名称礼品名称").arg(i, 4, 10, QLatin1Char('0'))});
    exec("COMMIT");
}

QStringList TestRepair::breakPageOf(const QByteArray &marker, const QByteArray &rowTag)
{
    const QString file = platform::Database::filePath(kDb);
    platform::Database::close(kDb);
    QByteArray bytes = readFile(file);
    const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    // The first page holding the marker that is a leaf page of a table (the
    // marker may also stand in the leaf pages of an index, type 0x0A).
    qsizetype page = -1;
    for (qsizetype at = bytes.indexOf(marker); at >= 0 && page < 0; at = bytes.indexOf(marker, at + 1))
        if (at >= pageSize && quint8(bytes[at / pageSize * pageSize]) == 0x0D)
            page = at / pageSize * pageSize;
    QStringList lost;
    if (page < 0)
        return {"<no leaf page>"};
    const QByteArray content = bytes.mid(page, pageSize);
    for (qsizetype p = content.indexOf(rowTag); p >= 0; p = content.indexOf(rowTag, p + 1))
        lost << QString::fromLatin1(content.mid(p, rowTag.size() + 5));
    bytes[page] = char(0xFF);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return {"<cannot write>"};
    f.close();
    QString error;
    if (!platform::Database::open(kDb, QFileInfo(file).absolutePath(), QFileInfo(file).fileName(), &error, false))
        return {"<cannot open: " + error + ">"};
    return lost;
}

void TestRepair::answerChooser(const QString &folder)
{
    m_dialogs->dialogHandler = [this, folder](QDialog *d) {
        if (auto *chooser = qobject_cast<qz::TDirOpenForm *>(d)) {
            chooser->folderEdit()->setText(folder);
            return int(QDialog::Accepted);
        }
        if (auto *list = qobject_cast<TErrorMsgForm *>(d)) {
            ++m_listsShown;
            m_listShown << list->lines();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
}

void TestRepair::init()
{
    m_listShown.clear();
    m_listsShown = 0;
    m_fixture.openDatabase();
    m_dialogs->dialogHandler = nullptr; // every test starts without one
    QVERIFY(QDir().mkpath(m_fixture.root->path() + "/safe"));
}

void TestRepair::cleanup()
{
    m_fixture.closeDatabase();
}

void TestRepair::soundDatabaseIsLeftAlone()
{
    fillReminders(300);
    const QStringList before = column("SELECT AWAKE_NAME FROM QZ_CLIENT_AWAKE_TABLE ORDER BY AWAKE_ID");
    answerChooser(m_fixture.root->path() + "/safe");
    TDataRebuildForm form;
    QVERIFY(form.warningLabel()->isVisibleTo(&form));
    QVERIFY(!form.progressBar()->isVisibleTo(&form));
    QTest::mouseClick(form.repairButton(), Qt::LeftButton);

    const QStringList texts = m_dialogs->texts();
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.at(0), "修复前需要备份一下数据库文件,请选择保存备份文件的位置");
    QVERIFY(texts.at(1).startsWith("数据库文件成功备份到：" + m_fixture.root->path() + "/safe/会员管理系统数据修复前"));
    QVERIFY(texts.at(1).endsWith("备份文件"));
    QCOMPARE(texts.at(2), "数据库文件修复完成");
    QCOMPARE(m_listsShown, 0);

    const int tables = int(shell::databaseTables(platform::Database::handle(kDb)).size());
    QVERIFY(tables > 100);
    QCOMPARE(form.progressBar()->maximum(), tables - 1);
    QCOMPARE(form.progressBar()->value(), tables - 1);
    QVERIFY(form.warningLabel()->isVisibleTo(&form));
    QVERIFY(!form.progressBar()->isVisibleTo(&form));
    QCOMPARE(column("SELECT AWAKE_NAME FROM QZ_CLIENT_AWAKE_TABLE ORDER BY AWAKE_ID"), before);

    // The safety copy is the database folder.
    const QString copy = texts.at(1).mid(QStringLiteral("数据库文件成功备份到：").size());
    QVERIFY(QFileInfo(copy + "/" + shell::kDatabaseFile).isFile());
}

void TestRepair::damagedTablesAreRebuilt()
{
    fillGifts(1500);
    fillReminders(2000);
    const QStringList allGifts = column("SELECT GIFT_NAME FROM QZ_GIFT_NAME_TABLE ORDER BY rowid");
    const QStringList allReminders = column("SELECT AWAKE_NAME FROM QZ_CLIENT_AWAKE_TABLE ORDER BY rowid");
    const QStringList lostReminders = breakPageOf("AWK-1000|", "AWK-");
    const QStringList lostGifts = breakPageOf("GFT-0700|", "GFT-");
    QVERIFY2(lostReminders.size() > 3 && lostReminders.first().startsWith("AWK-"), qPrintable(lostReminders.join(',')));
    QVERIFY2(lostGifts.size() > 3 && lostGifts.first().startsWith("GFT-"), qPrintable(lostGifts.join(',')));
    QVERIFY(!shell::verifyTable(platform::Database::handle(kDb), "QZ_CLIENT_AWAKE_TABLE"));
    const QByteArray damagedFile = readFile(platform::Database::filePath(kDb));

    answerChooser(m_fixture.root->path() + "/safe");
    TDataRebuildForm form;
    QTest::mouseClick(form.repairButton(), Qt::LeftButton);

    // The safety copy holds the database as it was, damage and all.
    const QStringList copies = QDir(m_fixture.root->path() + "/safe").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readFile(m_fixture.root->path() + "/safe/" + copies[0] + "/" + shell::kDatabaseFile), damagedFile);

    // Both tables were rebuilt: nothing for the message list, and the run
    // ends with its completion text.
    QCOMPARE(m_listsShown, 0);
    QCOMPARE(m_listShown, QStringList{});
    QCOMPARE(form.reportLines(), QStringList{});
    QCOMPARE(m_dialogs->texts().size(), 3);
    QCOMPARE(m_dialogs->texts().last(), "数据库文件修复完成");

    // Every row outside the broken pages is back, and the whole file is sound.
    QStringList expectReminders;
    for (const QString &r : allReminders)
        if (!lostReminders.contains(r.left(9)))
            expectReminders << r;
    QCOMPARE(column("SELECT AWAKE_NAME FROM QZ_CLIENT_AWAKE_TABLE ORDER BY AWAKE_ID"), expectReminders);
    QStringList expectGifts;
    for (const QString &g : allGifts)
        if (!lostGifts.contains(g.left(9)))
            expectGifts << g;
    QCOMPARE(column("SELECT GIFT_NAME FROM QZ_GIFT_NAME_TABLE ORDER BY rowid"), expectGifts);
    QCOMPARE(column("PRAGMA integrity_check"), QStringList{"ok"});
    // The indexes were rebuilt with the table.
    QCOMPARE(column("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'QZ_CLIENT_AWAKE_TABLE' AND type = 'index'"),
             QStringList{"3"});
    QCOMPARE(column("SELECT count(*) FROM QZ_CLIENT_AWAKE_TABLE INDEXED BY IX_QZ_CLIENT_AWAKE_TABLE_2"
                    " WHERE AWAKE_DATE >= '2000-01-01'"),
             QStringList{QString::number(expectReminders.size())});
}

void TestRepair::cancelledChooserRepairsNothing()
{
    fillReminders(50);
    m_dialogs->dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    TDataRebuildForm form;
    QTest::mouseClick(form.repairButton(), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), QStringList{"修复前需要备份一下数据库文件,请选择保存备份文件的位置"});
    QVERIFY(QDir(m_fixture.root->path() + "/safe").isEmpty());
}

void TestRepair::failedCopyRepairsNothing()
{
    QFile blocker(m_fixture.root->path() + "/plainfile");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    answerChooser(m_fixture.root->path() + "/plainfile");
    TDataRebuildForm form;
    QTest::mouseClick(form.repairButton(), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), (QStringList{"修复前需要备份一下数据库文件,请选择保存备份文件的位置", "数据库文件备份失败"}));
    QCOMPARE(m_listsShown, 0);
}

void TestRepair::refusedRowsAreSetAside()
{
    // A table whose key was not enforced holds the same key twice; the
    // rebuilt table keeps one and sets the other aside.
    exec("DROP TABLE SYS_BACK_TABLE");
    exec("CREATE TABLE SYS_BACK_TABLE (NAME_ID VARCHAR(20), AUTO_ID VARCHAR(30))");
    exec("INSERT INTO SYS_BACK_TABLE VALUES ('K1', 'first'), ('K2', 'x'), ('K1', 'second'), (NULL, 'no key')");
    const shell::TableRepairResult r = shell::rebuildTable(platform::Database::handle(kDb), "SYS_BACK_TABLE");
    QCOMPARE(r.outcome, shell::TableRepairResult::Rebuilt);
    QCOMPARE(r.rowsKept, 2);
    QCOMPARE(r.rowsSetAside, 2);
    QCOMPARE(r.setAsideTable, "KEYVIOL_SYS_BACK_TABLE");
    QCOMPARE(column("SELECT NAME_ID || AUTO_ID FROM SYS_BACK_TABLE ORDER BY rowid"), (QStringList{"K1first", "K2x"}));
    QCOMPARE(column("SELECT AUTO_ID FROM KEYVIOL_SYS_BACK_TABLE ORDER BY rowid"), (QStringList{"second", "no key"}));
    // The fresh table has the catalogue's key again.
    QSqlQuery q(db());
    QVERIFY(!q.exec("INSERT INTO SYS_BACK_TABLE VALUES ('K2', 'again')"));
}

void TestRepair::rebuiltTableIsReadInItsNewShape()
{
    // A catalogue table in an older shape (as a restore may bring it), read
    // once on a pooled read connection, then rebuilt to the schema's shape
    // on the program's connection: the next read has the new columns.
    exec("DROP TABLE SYS_PRINT_NAME_TABLE");
    exec("CREATE TABLE SYS_PRINT_NAME_TABLE (PRINT_INDEX VARCHAR(80), PRINT_ID VARCHAR(16), PRINT_TITLE TEXT)");
    exec("INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('ClientFormMaster', '200900000004', '旧')");
    platform::Query q;
    q.setSql(QStringLiteral("SELECT * FROM SYS_PRINT_NAME_TABLE"));
    q.open();
    QVERIFY(q.findField(QStringLiteral("PRINT_TITLE")));
    QCOMPARE(q.findField(QStringLiteral("PRINT_TITLE"))->type(), platform::FieldType::Memo);
    q.close();

    const shell::TableRepairResult result =
        shell::rebuildTable(platform::Database::handle(kDb), QStringLiteral("SYS_PRINT_NAME_TABLE"));
    QCOMPARE(result.outcome, shell::TableRepairResult::Rebuilt);
    exec("UPDATE SYS_PRINT_NAME_TABLE SET PRINT_NAME = '会员资料报表', PRINT_TYPE = 'M'");

    q.open();
    QStringList names;
    for (platform::Field *f : q.fields())
        names << f->name();
    QCOMPARE(names, QStringList({"PRINT_INDEX", "PRINT_ID", "PRINT_NAME", "PRINT_TYPE"}));
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldValue(QStringLiteral("PRINT_ID")).toString(), QStringLiteral("200900000004"));
    QCOMPARE(q.fieldValue(QStringLiteral("PRINT_NAME")).toString(), QStringLiteral("会员资料报表"));
    QCOMPARE(q.findField(QStringLiteral("PRINT_NAME"))->type(), platform::FieldType::String);
    QCOMPARE(q.findField(QStringLiteral("PRINT_NAME"))->size(), 80);
    q.close();
}

QTEST_MAIN(TestRepair)
#include "tst_repair.moc"
