// The Excel export: the text-or-number rule of the cells, the sequence
// column, heading, caption and footer rows, sheet names, and the refusals,
// each read back from the written workbook.

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ReportRowSource.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/QZExcel.h"
#include "support/TempDataRoot.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

using platform::MemoryRowSource;
using reports::TExcelFieldArray;
using reports::TExcelFieldName;

namespace {

// One member of the workbook (an .xlsx is a zip archive).
QByteArray zipEntry(const QString &zip, const QString &member)
{
    // Uses unzip when it is installed and Python's zipfile module otherwise; both write the raw
    // member to standard output. If the tool or the member is missing the result is empty, and the
    // XML readers below then find no elements.
    QProcess p;
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    } else {
        p.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys,zipfile;sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                 zip, member});
    }
    // Blocks until the tool has ended or a minute has passed, so that the whole member has arrived
    // before it is read.
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// What a test needs to know about one cell. Both flags false means a plain text: neither a number
// nor given the text format.
struct Cell {
    QString text;
    bool number = false;
    bool textFormat = false; // number format "@"
};

// The cells of the first sheet by reference ("A1"), with their types and
// whether they carry the text number format.
QMap<QString, Cell> readSheet(const QString &xlsx)
{
    // Position n holds the number format of cell style n, because a cell refers to its style by
    // its place in the cellXfs list.
    QList<int> numFmtOfStyle;
    {
        QXmlStreamReader xml(zipEntry(xlsx, QStringLiteral("xl/styles.xml")));
        // The same xf element also appears under cellStyleXfs. Counting those as well would shift
        // the positions and give cells the wrong format.
        bool inXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs"))
                inXfs = true;
            else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
                inXfs = false;
            else if (inXfs && xml.isStartElement() && xml.name() == QLatin1String("xf"))
                numFmtOfStyle << xml.attributes().value(QLatin1String("numFmtId")).toInt();
        }
    }
    // Texts are kept once for the whole workbook, and cells hold an index into this list. Taking
    // each t element as one entry relies on every shared string being written as a single run.
    QStringList shared;
    {
        QXmlStreamReader xml(zipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("t"))
                shared << xml.readElementText();
        }
    }
    QMap<QString, Cell> cells;
    QXmlStreamReader xml(zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    Cell cell;
    // A cell is put together over several events: its start tag sets the reference, type and
    // format, a v or t element inside supplies the text, and its end tag stores it in the map.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value(QLatin1String("r")).toString();
            type = xml.attributes().value(QLatin1String("t")).toString();
            const int style = xml.attributes().value(QLatin1String("s")).toInt();
            // Starts afresh, so that a cell without a value does not inherit the text of the one
            // before it.
            cell = Cell();
            // A cell without a style attribute reads as style 0. Format 49 is the built-in number
            // of the "@" format.
            cell.textFormat = style < numFmtOfStyle.size() && numFmtOfStyle.at(style) == 49;
            // The file format treats a cell with no type attribute as a number, so the missing
            // attribute counts the same as "n".
            cell.number = type.isEmpty() || type == QLatin1String("n");
        } else if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
            const QString v = xml.readElementText();
            // For type "s" the element holds an index into the shared texts; for other types it
            // holds the value itself.
            cell.text = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("t")) {
            cell.text = xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            // Stored even when it has no value, so a reference absent from the map means that the
            // sheet has no such cell element at all.
            cells.insert(ref, cell);
        }
    }
    return cells;
}

// Gives the name of the first sheet, or an empty string when the workbook cannot be read.
QString sheetName(const QString &xlsx)
{
    QXmlStreamReader xml(zipEntry(xlsx, QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
            return xml.attributes().value(QLatin1String("name")).toString();
    }
    return QString();
}

// For a column the first argument is the field to read. For headings and footers it is the text to
// print, and the caption is the label above it.
TExcelFieldName entry(const QString &field, const QString &caption = {})
{
    TExcelFieldName e;
    e.FieldName = field;
    e.Caption = caption;
    return e;
}

} // namespace

// Every test exports rows through TQZExcel and judges the result by unpacking the workbook with
// readSheet() or sheetName(), not by asking the exporter. Messages go to the recording presenter,
// so an empty list of messages means the export was not refused.
class TestExcel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void textRule_data();
    void textRule();
    void storedTextsAsTheirTexts_data();
    void storedTextsAsTheirTexts();
    void storedNumbersAsTheirTexts_data();
    void storedNumbersAsTheirTexts();
    void sequenceColumnAndCaptions();
    void headingsAndFooters();
    void refusals_data();
    void refusals();
    void sheetNames_data();
    void sheetNames();
    void noSpreadsheetProgramSaysWhereTheWorkbookIs();

private:
    // Exports `rows` (standing on the first row of `query`) and the same
    // row as `texts`, closes the query and the database, and checks that the
    // two workbooks hold the same cells. Gives the query's sheet.
    QMap<QString, Cell> exportedLikeItsTexts(platform::DataSetRowSource &rows, platform::Query &query,
                                             const QStringList &columns, const QVariantList &texts,
                                             const TExcelFieldArray &fields);

    std::unique_ptr<TempDataRoot> m_root;
    std::unique_ptr<platform::RecordingDialogPresenter> m_dialogs;
};

// Both helpers are made new for each test, so no workbook or message of an earlier data row can be
// taken for one of this row.
void TestExcel::init()
{
    m_root = std::make_unique<TempDataRoot>();
    m_dialogs = std::make_unique<platform::RecordingDialogPresenter>();
}

// Takes the two down in the opposite order to init().
void TestExcel::cleanup()
{
    m_dialogs.reset();
    m_root.reset();
}

void TestExcel::textRule_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("kind"); // "text": text format; "number"; "plain": an unformatted text
    QTest::addColumn<QString>("shown");

    QTest::newRow("11-digit phone") << QVariant(QStringLiteral("13812345678")) << "text" << "13812345678";
    // The next lines mark the border between number and text. Without a decimal point, 8 digits
    // still make a number and 9 do not; with a point, 10 characters are still a number and 12 are
    // not.
    QTest::newRow("8 digits") << QVariant(QStringLiteral("12345678")) << "number" << "12345678";
    QTest::newRow("9 digits") << QVariant(QStringLiteral("123456789")) << "text" << "123456789";
    QTest::newRow("10 characters with a point") << QVariant(QStringLiteral("1234567.89")) << "number" << "1234567.89";
    QTest::newRow("12 bytes with a point") << QVariant(QStringLiteral("123456789.12")) << "text" << "123456789.12";
    // Only six characters, but twelve bytes in GBK: the length that decides is counted in bytes.
    QTest::newRow("six Chinese characters") << QVariant(QStringLiteral("会员资料管理")) << "text" << "会员资料管理";
    // Six bytes in GBK, which is short enough to need no text format, yet it is not a number and
    // stays a plain text.
    QTest::newRow("short Chinese text") << QVariant(QStringLiteral("会员ab")) << "plain" << "会员ab";
    QTest::newRow("trimmed") << QVariant(QStringLiteral("  42 ")) << "number" << "42";
    QTest::newRow("real value") << QVariant(2.5) << "number" << "2.5";
    // The comma is dropped and the value is stored as a number, so the final zero disappears as
    // well.
    QTest::newRow("thousands") << QVariant(QStringLiteral("1,234.50")) << "number" << "1234.5";
    // As a number this would come back as 7 and lose its zeros, so it is written as text although
    // it is short and all digits.
    QTest::newRow("leading zeros stay") << QVariant(QStringLiteral("007")) << "plain" << "007";
    // Becomes its ten-character ISO form, which is over the limit for a value without a point, so
    // Excel cannot turn it into a date of its own.
    QTest::newRow("date") << QVariant(QDate(2009, 1, 5)) << "text" << "2009-01-05";
}

void TestExcel::textRule()
{
    QFETCH(QVariant, value);
    QFETCH(QString, kind);
    QFETCH(QString, shown);

    // One column and one row: the caption lands in A1 and the value in A2.
    MemoryRowSource rows({QStringLiteral("V")}, {{value}});
    TQZExcel excel;
    excel.DataSet = &rows;
    excel.ReportName = QStringLiteral("规则");
    excel.ExportToExcel({entry(QStringLiteral("V"), QStringLiteral("值"))}, {}, {});
    QVERIFY2(m_dialogs->messages.isEmpty(), qPrintable(m_dialogs->texts().join(QLatin1Char('/'))));
    QVERIFY(QFileInfo::exists(excel.lastWorkbook()));

    const QMap<QString, Cell> cells = readSheet(excel.lastWorkbook());
    QCOMPARE(cells.value(QStringLiteral("A1")).text, QStringLiteral("值"));
    const Cell c = cells.value(QStringLiteral("A2"));
    QCOMPARE(c.text, shown);
    // The two checks together cover all three kinds, since "plain" requires both flags to be
    // false.
    QCOMPARE(c.number, kind == QLatin1String("number"));
    QCOMPARE(c.textFormat, kind == QLatin1String("text"));
}

// A query's texts are written from the bytes the data layer holds; each cell
// must be what the field's text gives (the memory rows hold that text).
void TestExcel::storedTextsAsTheirTexts_data()
{
    QTest::addColumn<QByteArray>("stored"); // the column's UTF-8 bytes
    QTest::addColumn<QString>("kind");      // as in textRule; empty: only the same as the text's cell

    QTest::newRow("11-digit phone") << QByteArray("13812345678") << "text";
    QTest::newRow("9 digits") << QByteArray("123456789") << "text";
    QTest::newRow("8 digits") << QByteArray("12345678") << "number";
    // Spaces and tabs at the ends are removed before the rule is applied, which leaves 42.5.
    QTest::newRow("spaces and a tab") << QByteArray(" \t42.5 ") << "number";
    QTest::newRow("thousands") << QByteArray("1,234.50") << "number";
    QTest::newRow("leading zeros") << QByteArray("007") << "plain";
    QTest::newRow("date") << QByteArray("2009-01-05") << "text";
    QTest::newRow("short Chinese") << QStringLiteral("会员ab").toUtf8() << "plain";
    QTest::newRow("six Chinese") << QStringLiteral("会员资料管理").toUtf8() << "text";
    // The wide Chinese space counts as white space too and is trimmed from both ends.
    QTest::newRow("ideographic spaces") << QStringLiteral("\u3000会员\u3000").toUtf8() << "plain";
    // The five Chinese characters alone take ten GBK bytes, so the text format is due with or
    // without the space.
    QTest::newRow("no-break space after") << QStringLiteral("会员资料管\u00a0").toUtf8() << "text";
    // The euro sign counts as one byte here, although it takes three in UTF-8. With seven digits
    // that makes 8 bytes, just within the limit; the next row has 9 and goes over it.
    QTest::newRow("euro is one byte") << QStringLiteral("\u20ac1234567").toUtf8() << "plain";
    QTest::newRow("euro, 9 bytes") << QStringLiteral("\u20ac12345678").toUtf8() << "text";
    // Four of them stay within 8 bytes and five do not, which fits two bytes for each, 8 against
    // 10. Counted in UTF-8, four would already take 16.
    QTest::newRow("four emoji") << QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600").toUtf8() << "plain";
    QTest::newRow("five emoji") << QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600").toUtf8()
                                << "text";
    QTest::newRow("six emoji")
        << QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600").toUtf8() << "text";
    QTest::newRow("markup characters") << QByteArray("<a&b>\"'") << "plain";
    // The literal is split because a hex escape takes in every hex digit that follows, and would
    // swallow the letters a and b. From here on the kind is empty: no fixed outcome is demanded,
    // only the same cell that the field's decoded text gives.
    QTest::newRow("invalid bytes") << QByteArray("\xff\xfe" "ab") << "";
    QTest::newRow("cut sequence") << QByteArray("ab\xe4\xbc") << "";
    QTest::newRow("overlong") << QByteArray("\xc0\xaf" "1") << "";
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80" "1") << "";
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf" "12") << "";
    QTest::newRow("noncharacter") << QByteArray("\xef\xbf\xbe" "1") << "";
    // The explicit length keeps the zero byte and the digits after it; without it the array would
    // end after "12".
    QTest::newRow("zero byte") << QByteArray("12\0" "34", 5) << "";
    QTest::newRow("blank") << QByteArray("   ") << "";
}

// Runs the same export twice, once from the query and once from memory rows that hold the texts,
// and compares the workbooks cell by cell. The caller must have read the texts beforehand, because
// the query is closed on return.
QMap<QString, Cell> TestExcel::exportedLikeItsTexts(platform::DataSetRowSource &rows, platform::Query &query,
                                                    const QStringList &columns, const QVariantList &texts,
                                                    const TExcelFieldArray &fields)
{
    TQZExcel fromQuery;
    fromQuery.DataSet = &rows;
    fromQuery.ReportName = QStringLiteral("查询");
    fromQuery.ExportToExcel(fields, {}, {});
    MemoryRowSource memory(columns, {texts});
    TQZExcel fromText;
    fromText.DataSet = &memory;
    fromText.ReportName = QStringLiteral("文本");
    fromText.ExportToExcel(fields, {}, {});
    // The query goes first, so that nothing still uses the connection when the database is closed.
    query.close();
    platform::Database::close(QStringLiteral("QZCardDatabase"));
    // The test macros leave a function with a bare return, which a function that gives back a map
    // does not allow. Inside a lambda they compile, but a failure ends only the lambda, so callers
    // have to ask whether the test has failed.
    [&] { QVERIFY2(m_dialogs->messages.isEmpty(), qPrintable(m_dialogs->texts().join(QLatin1Char('/')))); }();

    const QMap<QString, Cell> ours = readSheet(fromQuery.lastWorkbook());
    const QMap<QString, Cell> want = readSheet(fromText.lastWorkbook());
    [&] {
        // The references are compared first, so a cell present in just one workbook is reported
        // and not read as an empty default.
        QCOMPARE(ours.keys(), want.keys());
        for (const QString &ref : want.keys()) {
            QCOMPARE(ours.value(ref).text, want.value(ref).text);
            QCOMPARE(ours.value(ref).number, want.value(ref).number);
            QCOMPARE(ours.value(ref).textFormat, want.value(ref).textFormat);
        }
    }();
    return ours;
}

void TestExcel::storedTextsAsTheirTexts()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, kind);

    QString error;
    QVERIFY2(platform::Database::open(QStringLiteral("QZCardDatabase"), m_root->dataFolder(),
                                      QStringLiteral("qzcard.sqlite"), &error),
             qPrintable(error));
    {
        // The block destroys this query object before the helper closes the database.
        QSqlQuery q(platform::Database::connection(QStringLiteral("QZCardDatabase")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (V VARCHAR(40), N REAL)")));
        // The value is bound as raw bytes, and the cast relabels them as text without checking
        // them. That is how invalid UTF-8 gets into the column.
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO T VALUES (CAST(? AS TEXT), 2.5)")));
        q.addBindValue(stored);
        QVERIFY(q.exec());
    }
    platform::Query query;
    query.setSql(QStringLiteral("SELECT V, N FROM T"));
    query.open();
    platform::DataSetRowSource rows(&query);
    rows.first();
    // Read now, while the rows stand on the first record; the export moves them to the end and the
    // helper closes the query.
    const QString text = rows.text(QStringLiteral("V"));
    const TExcelFieldArray fields = {entry(QStringLiteral("V"), QStringLiteral("值")),
                                     entry(QStringLiteral("N"), QStringLiteral("数"))};

    const QMap<QString, Cell> ours =
        exportedLikeItsTexts(rows, query, {QStringLiteral("V"), QStringLiteral("N")}, {text, 2.5}, fields);
    // A failed check in the helper does not leave this function, so without this line the checks
    // below would add misleading failures.
    if (QTest::currentTestFailed())
        return;
    if (!kind.isEmpty()) {
        QCOMPARE(ours.value(QStringLiteral("B2")).text, QStringLiteral("2.5"));
        const Cell c = ours.value(QStringLiteral("A2"));
        // Works out the expected text from the stored bytes: " \t42.5 " gives 42.5, and "1,234.50"
        // first loses its comma and then its last zero, giving 1234.5.
        QCOMPARE(c.text, QString::fromUtf8(stored).trimmed().remove(QLatin1Char(',')).replace(QStringLiteral("1234.50"), QStringLiteral("1234.5")));
        QCOMPARE(c.number, kind == QLatin1String("number"));
        QCOMPARE(c.textFormat, kind == QLatin1String("text"));
    }
}

// A query's numbers are written from the numbers the data layer holds; each
// cell must be what the field's text gives, as for the texts.
void TestExcel::storedNumbersAsTheirTexts_data()
{
    QTest::addColumn<QString>("real");    // an SQL literal for the REAL column
    QTest::addColumn<QString>("integer"); // and for the INTEGER column
    QTest::addColumn<QString>("shown");   // the real's cell

    // The sum is 0.30000000000000004 as a double; the cell must show the cleaned 0.3 that the
    // field's text has.
    QTest::newRow("sum noise") << "0.1 + 0.2" << "12345678" << "0.3";
    QTest::newRow("integral real") << "3.0" << "123456789" << "3";
    QTest::newRow("nine-digit real") << "123456789.0" << "-1234567" << "123456789";
    QTest::newRow("12 bytes with a point") << "123456789.12" << "0" << "123456789.12";
    // The integer is 2 to the power of 53 plus 1, which a double cannot hold. An export that
    // passed it through a double would differ from the text in the last digit.
    QTest::newRow("exponent") << "1.5e20" << "9007199254740993" << "1.5E20";
    // With its sign the integer is nine characters long, one more than the eight of the row above.
    QTest::newRow("negative small") << "-0.00001" << "-12345678" << "-1E-5";
    // The sign of a negative zero must not reach the sheet.
    QTest::newRow("negative zero") << "-0.0" << "NULL" << "0";
    QTest::newRow("null") << "NULL" << "7" << "";
}

void TestExcel::storedNumbersAsTheirTexts()
{
    QFETCH(QString, real);
    QFETCH(QString, integer);
    QFETCH(QString, shown);

    QString error;
    QVERIFY2(platform::Database::open(QStringLiteral("QZCardDatabase"), m_root->dataFolder(),
                                      QStringLiteral("qzcard.sqlite"), &error),
             qPrintable(error));
    {
        QSqlQuery q(platform::Database::connection(QStringLiteral("QZCardDatabase")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (R REAL, I INTEGER)")));
        // The literals are put into the statement and not bound, so that SQLite itself works out
        // the sum and stores a real NULL. Bound values would arrive as strings.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO T VALUES (%1, %2)").arg(real, integer)));
    }
    platform::Query query;
    query.setSql(QStringLiteral("SELECT R, I FROM T"));
    query.open();
    platform::DataSetRowSource rows(&query);
    rows.first();
    char number[32];
    // A negative result means that there is no number, which is expected only for the NULL row,
    // the one with nothing to show.
    QCOMPARE(rows.numberText(QStringLiteral("R"), number) >= 0, !shown.isEmpty());
    // Both texts are read before the export for the same reason as in storedTextsAsTheirTexts().
    const QVariantList texts = {rows.text(QStringLiteral("R")), rows.text(QStringLiteral("I"))};
    const TExcelFieldArray fields = {entry(QStringLiteral("R"), QStringLiteral("实数")),
                                     entry(QStringLiteral("I"), QStringLiteral("整数"))};

    const QMap<QString, Cell> ours =
        exportedLikeItsTexts(rows, query, {QStringLiteral("R"), QStringLiteral("I")}, texts, fields);
    if (QTest::currentTestFailed())
        return;
    // For the NULL row the reference is missing from the map, and the default cell gives the empty
    // text expected.
    QCOMPARE(ours.value(QStringLiteral("A2")).text, shown);
}

void TestExcel::sequenceColumnAndCaptions()
{
    MemoryRowSource rows({QStringLiteral("NAME"), QStringLiteral("PHONE"), QStringLiteral("MONEY")});
    rows.addRow({QStringLiteral("张三"), QStringLiteral("13800000001"), 10.5});
    rows.addRow({QStringLiteral("李四"), QStringLiteral("13800000002"), 20});
    rows.addRow({QStringLiteral("王五"), QVariant(), 30});
    TQZExcel excel;
    excel.DataSet = &rows;
    excel.ReportName = QStringLiteral("会员资料");
    // Puts a running number in column A, so the first field moves to column B and the others
    // follow.
    excel.ID = true;
    excel.ExportToExcel({entry(QStringLiteral("NAME"), QStringLiteral("会员名称")),
                         entry(QStringLiteral("PHONE"), QStringLiteral("联系电话")),
                         entry(QStringLiteral("MONEY"), QStringLiteral("金额"))},
                        {}, {});
    const QMap<QString, Cell> c = readSheet(excel.lastWorkbook());
    QCOMPARE(c.value(QStringLiteral("A1")).text, QStringLiteral("序号"));
    QCOMPARE(c.value(QStringLiteral("B1")).text, QStringLiteral("会员名称"));
    QCOMPARE(c.value(QStringLiteral("C1")).text, QStringLiteral("联系电话"));
    QCOMPARE(c.value(QStringLiteral("D1")).text, QStringLiteral("金额"));
    // Records begin in row 2, below the captions, so row r carries number r - 1, stored as a
    // number and not as text.
    for (int r = 2; r <= 4; ++r) {
        const Cell n = c.value(QStringLiteral("A%1").arg(r));
        QCOMPARE(n.text, QString::number(r - 1));
        QVERIFY(n.number);
    }
    QCOMPARE(c.value(QStringLiteral("B3")).text, QStringLiteral("李四"));
    QVERIFY(c.value(QStringLiteral("C2")).textFormat);
    QVERIFY(!c.contains(QStringLiteral("C4"))); // an empty value leaves the cell empty
    QCOMPARE(c.value(QStringLiteral("D4")).text, QStringLiteral("30"));
    // The numbering must stop with the last record and not run on into the row below.
    QVERIFY(!c.contains(QStringLiteral("A5")));
    QCOMPARE(sheetName(excel.lastWorkbook()), QStringLiteral("会员资料"));
    QVERIFY(rows.eof()); // the data set is left at its end
}

void TestExcel::headingsAndFooters()
{
    MemoryRowSource rows({QStringLiteral("NAME"), QStringLiteral("NUM"), QStringLiteral("MONEY")});
    rows.addRow({QStringLiteral("甲"), 1, 100});
    rows.addRow({QStringLiteral("乙"), 2, 200});
    TQZExcel excel;
    excel.DataSet = &rows;
    excel.ReportName = QStringLiteral("统计");
    excel.ID = true;
    // A labelled heading takes two rows; an unlabelled one beside it takes
    // one. The captions come after both, so no heading is overwritten.
    excel.ExportToExcel({entry(QStringLiteral("NAME"), QStringLiteral("名称")),
                         entry(QStringLiteral("NUM"), QStringLiteral("数量")),
                         entry(QStringLiteral("MONEY"), QStringLiteral("金额"))},
                        {entry(QStringLiteral("2009-01-01至2009-12-31"), QStringLiteral("统计日期")),
                         entry(QStringLiteral("全部会员"))},
                        {entry(QString()), entry(QString()), entry(QStringLiteral("合计：")),
                         entry(QStringLiteral("300.00")), entry(QStringLiteral("12"), QStringLiteral("笔数"))});
    // The expected layout: headings in rows 1 and 2, captions in row 3, the two records in rows 4
    // and 5, footers from row 6 on.
    const QMap<QString, Cell> c = readSheet(excel.lastWorkbook());
    QCOMPARE(c.value(QStringLiteral("A1")).text, QStringLiteral("统计日期"));
    QCOMPARE(c.value(QStringLiteral("A2")).text, QStringLiteral("2009-01-01至2009-12-31"));
    // Headings follow the same rule as the cells: this range is far over the limit and gets the
    // text format.
    QVERIFY(c.value(QStringLiteral("A2")).textFormat);
    QCOMPARE(c.value(QStringLiteral("B1")).text, QStringLiteral("全部会员"));
    QCOMPARE(c.value(QStringLiteral("A3")).text, QStringLiteral("序号"));
    QCOMPARE(c.value(QStringLiteral("B3")).text, QStringLiteral("名称"));
    QCOMPARE(c.value(QStringLiteral("D3")).text, QStringLiteral("金额"));
    QCOMPARE(c.value(QStringLiteral("A4")).text, QStringLiteral("1"));
    QCOMPARE(c.value(QStringLiteral("B5")).text, QStringLiteral("乙"));
    // Footers: entries 2 and 3 in columns 4 and 5 of the row after the last
    // record; a labelled one puts its value a row lower.
    QCOMPARE(c.value(QStringLiteral("D6")).text, QStringLiteral("合计："));
    // Given as "300.00", which is short and numeric, so the footer becomes a number and loses its
    // decimals.
    QCOMPARE(c.value(QStringLiteral("E6")).text, QStringLiteral("300"));
    QVERIFY(c.value(QStringLiteral("E6")).number);
    QCOMPARE(c.value(QStringLiteral("F6")).text, QStringLiteral("笔数"));
    QCOMPARE(c.value(QStringLiteral("F7")).text, QStringLiteral("12"));
    // The two empty entries write nothing but still take up columns B and C, which is what pushes
    // the total's label to D.
    QVERIFY(!c.contains(QStringLiteral("B6")) && !c.contains(QStringLiteral("C6")));

    // Without the number column the footers stay under their own columns.
    excel.ID = false;
    // The first export left the rows at their end. The footers expected in row 4 mean that both
    // records are written again, after one caption row.
    excel.ExportToExcel({entry(QStringLiteral("NAME"), QStringLiteral("名称")),
                         entry(QStringLiteral("MONEY"), QStringLiteral("金额"))},
                        {}, {entry(QStringLiteral("合计：")), entry(QStringLiteral("300"))});
    const QMap<QString, Cell> d = readSheet(excel.lastWorkbook());
    QCOMPARE(d.value(QStringLiteral("A1")).text, QStringLiteral("名称"));
    QCOMPARE(d.value(QStringLiteral("A4")).text, QStringLiteral("合计："));
    QCOMPARE(d.value(QStringLiteral("B4")).text, QStringLiteral("300"));
}

void TestExcel::refusals_data()
{
    QTest::addColumn<QString>("state"); // "none", "closed", "empty"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("no data set") << "none" << "报表" << "没有数据源";
    QTest::newRow("closed data set") << "closed" << "报表" << "没有数据源";
    // Any state other than the three special ones gives an open data set with one row, so here the
    // name alone is at fault.
    QTest::newRow("blank report name") << "rows" << "   " << "没有报表名称";
    QTest::newRow("no records") << "empty" << "报表" << "没有数据";
}

void TestExcel::refusals()
{
    QFETCH(QString, state);
    QFETCH(QString, name);
    QFETCH(QString, message);

    MemoryRowSource rows({QStringLiteral("A")});
    // One row is added even to the closed set, so that being closed is the sole reason for its
    // refusal.
    if (state != QLatin1String("empty"))
        rows.addRow({1});
    rows.setOpen(state != QLatin1String("closed"));
    TQZExcel excel;
    excel.DataSet = state == QLatin1String("none") ? nullptr : &rows;
    excel.ReportName = name;
    excel.ExportToExcel({entry(QStringLiteral("A"), QStringLiteral("甲"))}, {}, {});
    // Exactly one message: the first reason found ends the export.
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("提示信息"));
    QVERIFY(excel.lastWorkbook().isEmpty());
    // A refused export must leave no file behind; the folder itself may or may not have been
    // created.
    QVERIFY(!QDir(m_root->path() + QStringLiteral("/Export")).exists()
            || QDir(m_root->path() + QStringLiteral("/Export")).isEmpty());
}

void TestExcel::sheetNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sheet");

    QTest::newRow("brackets") << "会员资料[2009]" << "会员资料_2009_";
    QTest::newRow("every bad character") << "a/b\\c:d*e?f" << "a_b_c_d_e_f";
    // Excel allows 31 characters in a sheet name, so the rest is cut off.
    QTest::newRow("too long") << QString(40, QLatin1Char('x')) << QString(31, QLatin1Char('x'));
    // The limit counts characters and not bytes, so 31 Chinese characters remain as well.
    QTest::newRow("long Chinese") << QString(35, QChar(0x4F1A)) << QString(31, QChar(0x4F1A));
    // Excel forbids an apostrophe only at the start or end of the name; there it is removed and
    // not replaced by an underscore.
    QTest::newRow("apostrophes at the ends") << "'报表'" << "报表";
    // Excel keeps this name for itself, so an underscore is added to make it usable.
    QTest::newRow("reserved") << "History" << "History_";
}

void TestExcel::sheetNames()
{
    QFETCH(QString, title);
    QFETCH(QString, sheet);
    QCOMPARE(reports::excelSheetName(title), sheet);

    // The workbook takes the name instead of refusing the export.
    MemoryRowSource rows({QStringLiteral("A")}, {{1}});
    TQZExcel excel;
    excel.DataSet = &rows;
    excel.ReportName = title;
    excel.ExportToExcel({entry(QStringLiteral("A"), QStringLiteral("甲"))}, {}, {});
    QVERIFY2(m_dialogs->messages.isEmpty(), qPrintable(m_dialogs->texts().join(QLatin1Char('/'))));
    // The function's result was checked above; this shows that the export really applies it to the
    // written file.
    QCOMPARE(sheetName(excel.lastWorkbook()), sheet);
}

void TestExcel::noSpreadsheetProgramSaysWhereTheWorkbookIs()
{
    MemoryRowSource rows({QStringLiteral("NAME")}, {{QStringLiteral("张三")}});
    TQZExcel excel;
    excel.DataSet = &rows;
    excel.ReportName = QStringLiteral("会员资料");
    QString offered;
    // Stands in for the program that would open the file. It notes the path it is offered and
    // reports failure.
    excel.OpenWorkbook = [&offered](const QString &path) {
        offered = path;
        return false; // nothing on the machine opens it
    };
    excel.ExportToExcel({entry(QStringLiteral("NAME"), QStringLiteral("会员名称"))}, {}, {});
    QVERIFY(QFileInfo::exists(excel.lastWorkbook()));
    QCOMPARE(offered, excel.lastWorkbook());
    // The user is told the full path in the platform's own notation, since the file exists but
    // nothing has displayed it.
    QCOMPARE(m_dialogs->texts(),
             QStringList{QStringLiteral("数据已经导出到文件：") + QDir::toNativeSeparators(excel.lastWorkbook())});

    // A program that takes it: nothing to say.
    m_dialogs->clear();
    // With a callback that reports success the export stays silent; the rows are moved back to the
    // start first, as the previous export used them up.
    excel.OpenWorkbook = [](const QString &) { return true; };
    rows.first();
    excel.ExportToExcel({entry(QStringLiteral("NAME"), QStringLiteral("会员名称"))}, {}, {});
    QVERIFY(m_dialogs->messages.isEmpty());
}

QTEST_MAIN(TestExcel)
#include "tst_excel.moc"
