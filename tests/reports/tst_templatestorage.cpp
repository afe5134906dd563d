// Template storage: the catalogue of a slot in kind order, template data
// tables (only the database's own template tables are accepted as names),
// template files and new template ids.

#include "core/Common.h"
#include "core/Globals.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/TemplateStorage.h"
#include "reports/ReportRunTime.h"
#include "shell/ProgramDatabase.h"
#include "shell/startup/TEnrolForm.h"
#include "support/ProgramFixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

using namespace reports;

namespace {

// Parameters are bound rather than spliced into the text. The number comes back through
// GetSQLNumber and is narrowed to int, which is ample for the row counts compared here.
int count(const QString &sql, const QVariantList &params = {})
{
    return int(qz::GetSQLNumber(shell::kDatabaseName, sql, params));
}

} // namespace

// Each test starts from the state that init() sets up, so a test creates the rows and files it
// checks and leaves nothing that a later one has to rely on.
class TestTemplateStorage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void catalogueListsOneSlotSingleTableFirst();
    void tableNames_data();
    void tableNames();
    void tableRowsAreReplacedAndRead();
    void unknownTableIsRefused();
    void filesAreNamedByIdAndWrittenWhole();
    void newIdIsBxAndTime();
    void firstRunSeedsTheShippedTemplates();
    void seedingKeepsChangedTemplates();

private:
    support::ProgramFixture m_fixture;
    // Refers to a member of m_fixture. Members are initialised in the order of declaration, so
    // this line has to stay below m_fixture.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

// QtTest runs this before each test function, and before each data row of tableNames(). The state
// is reset before the database is opened.
void TestTemplateStorage::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    // Empties the catalogue so that the row counts in the tests come from their own inserts alone.
    exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
}

void TestTemplateStorage::cleanup()
{
    m_fixture.closeDatabase();
}

void TestTemplateStorage::catalogueListsOneSlotSingleTableFirst()
{
    const QString insert = QStringLiteral(
        "INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE) VALUES (?, ?, ?, ?)");
    // The MD row goes in before the M row, so getting BX2 first shows that the order comes from
    // the kind and not from the order of insertion.
    exec(insert, {"ClientFormMaster", "BX1", "明细表", "MD"});
    exec(insert, {"ClientFormMaster", "BX2", "会员表", "M"});
    exec(insert, {"Other", "BX3", "别的", "M"});
    // If catalogueOf() pasted the key into its SQL text, this one would turn the condition into
    // one that is true for all four rows. Bound as a value, it matches just its own row.
    exec(insert, {"ClientFormMaster' OR '1'='1", "BX4", "注入", "M"});

    const QList<TemplateEntry> rows = catalogueOf(QStringLiteral("ClientFormMaster"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).PrintType, QStringLiteral("M"));
    QCOMPARE(rows.at(0).PrintName, QStringLiteral("会员表"));
    QCOMPARE(rows.at(1).PrintId, QStringLiteral("BX1"));
    // A key with a quote is a value like any other.
    QCOMPARE(catalogueOf(QStringLiteral("ClientFormMaster' OR '1'='1")).size(), 1);
}

// An empty expected name means that the input is refused.
void TestTemplateStorage::tableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << "SYS_PRINT_CLIENT_DEMAND_TABLE" << "SYS_PRINT_CLIENT_DEMAND_TABLE";
    QTest::newRow("lower case and blanks") << " sys_print_room_money_table " << "SYS_PRINT_ROOM_MONEY_TABLE";
    QTest::newRow("pattern table") << "SYS_PRINT_DATA_TABLE" << "SYS_PRINT_DATA_TABLE";
    QTest::newRow("not a template table") << "SYS_USER_TABLE" << "";
    // A table name cannot be bound as a parameter and has to become part of the statement text, so
    // the whole input must match a known name. A valid beginning is not enough.
    QTest::newRow("statement") << "SYS_PRINT_DATA_TABLE; DROP TABLE SYS_USER_TABLE" << "";
    QTest::newRow("empty") << "" << "";
}

void TestTemplateStorage::tableNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(templateTableName(name), expected);
}

void TestTemplateStorage::tableRowsAreReplacedAndRead()
{
    const QString table = QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE");
    // The length is passed because the data holds a zero byte. Without it QByteArray would stop at
    // the zero and keep 2 of the 4 bytes.
    QByteArray bytes("\x57\xAA\x00\x01", 4);
    QVERIFY(writeTemplateToTable(table, QStringLiteral("200900000008"), bytes));
    QByteArray again("\x57\xAA\x00\x02\x03", 5);
    // The same id is written under the lower-case table name. It must reach the same table and
    // replace the row, so the count stays 1 and the 5 new bytes are read back.
    QVERIFY(writeTemplateToTable(table.toLower(), QStringLiteral("200900000008"), again));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_CLIENT_DEMAND_TABLE")), 1);

    QByteArray read;
    QVERIFY(readTemplateFromTable(table, QStringLiteral("200900000008"), &read));
    QCOMPARE(read, again);
    QVERIFY(!readTemplateFromTable(table, QStringLiteral("200900000009"), &read));
    // As with the catalogue key, quotes in an id are part of the value, so this id matches no row.
    QVERIFY(!readTemplateFromTable(table, QStringLiteral("' OR '1'='1"), &read));
}

// Reading and writing both have to refuse the name, since each builds its own statement around it.
void TestTemplateStorage::unknownTableIsRefused()
{
    QByteArray read;
    QVERIFY(!writeTemplateToTable(QStringLiteral("SYS_USER_TABLE"), QStringLiteral("X"), "abc"));
    QVERIFY(!readTemplateFromTable(QStringLiteral("SYS_USER_TABLE"), QStringLiteral("X"), &read));
    QVERIFY(!readTemplateFromTable(QStringLiteral("SYS_PRINT_DATA_TABLE WHERE 1=1 --"), QStringLiteral("X"), &read));
}

void TestTemplateStorage::filesAreNamedByIdAndWrittenWhole()
{
    const QString folder = m_fixture.root->dataFolder();
    QCOMPARE(templateFilePath(folder, QStringLiteral("200900000004")), folder + QStringLiteral("/200900000004"));
    // A folder given with a trailing slash must not lead to a double one: "folder/" and "A" give
    // "folder/A".
    QCOMPARE(templateFilePath(folder + QLatin1Char('/'), QStringLiteral("A")), folder + QStringLiteral("/A"));

    const QString path = templateFilePath(folder, QStringLiteral("BX1"));
    QVERIFY(writeTemplateFile(path, QByteArray("first")));
    // The second content is shorter on purpose. Overwriting without truncation would leave
    // "2ndst", the tail of the first write.
    QVERIFY(writeTemplateFile(path, QByteArray("2nd")));
    QByteArray read;
    QVERIFY(readTemplateFile(path, &read));
    QCOMPARE(read, QByteArray("2nd"));
    QVERIFY(!readTemplateFile(folder + QStringLiteral("/missing"), &read));
    // A folder that does not exist cannot take a file; nothing is left.
    QVERIFY(!writeTemplateFile(folder + QStringLiteral("/no/such/BX2"), QByteArray("x")));
}

void TestTemplateStorage::newIdIsBxAndTime()
{
    const QString id = newTemplateId(QDateTime(QDate(2009, 5, 1), QTime(13, 4, 5)));
    // BX, then 090501 for the date and 130405 for the time, with a two-digit year and leading
    // zeros: 2 + 6 + 6 = 14 characters.
    QCOMPARE(id, QStringLiteral("BX090501130405"));
    QCOMPARE(id.size(), 14);
}

void TestTemplateStorage::firstRunSeedsTheShippedTemplates()
{
    shell::EnrolData d;
    d.companyName = QStringLiteral("甲公司");
    d.phone = QStringLiteral("1");
    d.address = QStringLiteral("路");
    d.userId = QStringLiteral("ADMIN");
    d.userName = QStringLiteral("管理员");
    d.password = QStringLiteral("pw");
    // RegisterEnrolment() returns an error text, and an empty one means success. It runs before
    // the catalogue is written.
    QCOMPARE(shell::RegisterEnrolment(d), QString());
    QVERIFY(shell::WriteTemplateCatalogue());
    QVERIFY(m_presenter.messages.isEmpty());

    // Every catalogue row has its template: fifteen files in the database
    // folder and the return-visit statistics in its template table.
    const QString folder = m_fixture.root->dataFolder();
    const QList<shell::TemplateCatalogueRow> &rows = shell::templateCatalogueRows();
    QCOMPARE(rows.size(), 16);
    for (const shell::TemplateCatalogueRow &row : rows) {
        QByteArray stream;
        // This one id lives in a table, so a file of the same name must not exist beside it.
        if (row.printId == QStringLiteral("200900000008")) {
            QVERIFY(!QFileInfo::exists(templateFilePath(folder, row.printId)));
            QVERIFY(readTemplateFromTable(QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE"), row.printId, &stream));
        } else {
            QVERIFY2(readTemplateFile(templateFilePath(folder, row.printId), &stream), qPrintable(row.printId));
        }
        TReportRunTime run;
        QVERIFY(run.LoadTemplateFromStream(stream));
        // The first cell of a shipped template carries its title. Comparing it with the catalogue
        // name reveals a stream stored under the wrong id.
        QCOMPARE(run.TemplateRows().at(0)->Cells.at(0)->Text, row.printName);
    }

    // A list template resolves its captions and prints a row per record.
    TReportRunTime run;
    // The field is registered before the report file is set, so that the caption 会员编号 in the
    // template can be turned into the reference #M.CLIENT_ID.
    run.PrintFields.append({QStringLiteral("CLIENT_ID"), QStringLiteral("会员编号"), QStringLiteral("M"), true, true});
    QVERIFY(run.SetReportFile(templateFilePath(folder, QStringLiteral("200900000004"))));
    QCOMPARE(run.TemplateRows().at(3)->Cells.at(1)->Text, QStringLiteral("#M.CLIENT_ID"));
}

void TestTemplateStorage::seedingKeepsChangedTemplates()
{
    const QString folder = m_fixture.root->dataFolder();
    const QString path = templateFilePath(folder, QStringLiteral("200900000004"));
    // Neither "mine" nor "ours" is a valid template stream, so seeding has to leave existing data
    // alone without judging its content.
    QVERIFY(writeTemplateFile(path, QByteArray("mine")));
    QVERIFY(writeTemplateToTable(QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE"), QStringLiteral("200900000008"),
                                 QByteArray("ours")));
    QVERIFY(seedShippedTemplates(folder));
    QByteArray read;
    QVERIFY(readTemplateFile(path, &read));
    QCOMPARE(read, QByteArray("mine"));
    QVERIFY(readTemplateFromTable(QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE"), QStringLiteral("200900000008"), &read));
    QCOMPARE(read, QByteArray("ours"));
    // Keeping the two changed templates must not stop the seeding of the others.
    QVERIFY(QFileInfo::exists(templateFilePath(folder, QStringLiteral("200900000016"))));
    // Without a folder there is no place for the files, and the call reports failure.
    QVERIFY(!seedShippedTemplates(QString()));
}

QTEST_MAIN(TestTemplateStorage)
#include "tst_templatestorage.moc"
