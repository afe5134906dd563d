// The report run time: cell syntax, references, binding lines, backquote
// texts, filling from bound data sets, the paging pass (page breaks, short
// and full footers, serial numbers, page sums and totals), page streams and
// printing to a PDF file.

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/ReportRunTime.h"
#include "reports/ReportRunTimeText.h"
#include "reports/TPreviewForm.h"
#include "reports/TemplateStream.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QProcess>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QtTest>

using support::exec;

using namespace reports::runtime;

namespace {

// A template of rows of cells with the given texts; every row is `height`
// pixels high (dragged), cells 120 pixels wide. `formats` gives display
// formats by "row:cell".
QByteArray makeTemplate(const QList<QStringList> &texts, int height, int pageHeight,
                        const QMap<QString, QString> &formats = {}, const QString &face = {})
{
    // With all margins at 0 the whole page height is there for rows, so tests can work out page
    // breaks from row counts alone.
    TReportPageSettings s;
    s.PageWidth = 758;
    s.PageHeight = pageHeight;
    s.LeftMargin = s.TopMargin = s.RightMargin = s.BottomMargin = 0;
    QList<TReportLine *> rows;
    for (int r = 0; r < texts.size(); ++r) {
        auto *row = new TReportLine;
        row->CreateCells(0, int(texts[r].size()), int(texts[r].size()) * 120);
        for (int c = 0; c < texts[r].size(); ++c) {
            row->Cells[c]->SetText(texts[r][c]);
            // Cells without an entry get an empty format. The key "0:1" means the second cell of
            // the first row.
            row->Cells[c]->DisplayFormat = formats.value(QStringLiteral("%1:%2").arg(r).arg(c));
            if (!face.isEmpty()) {
                TLogFont font = row->Cells[c]->Font;
                font.SetFaceName(face);
                row->Cells[c]->SetFont(font);
            }
        }
        // The fixed height makes page breaks independent of fonts, as long as the texts of a row
        // fit into it.
        row->DraggedHeight = height;
        rows.append(row);
    }
    // Positions are worked out before writing, so the stream describes rows that are already laid
    // out.
    qz::layoutRows(rows, 0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qz::writeTemplate(buffer, s, rows);
    // The stream holds its own data, so the rows can go before the bytes are returned.
    qDeleteAll(rows);
    return buffer.data();
}

qz::TPrintFieldsArray detailFields()
{
    // Each entry is the field name, the caption used in the template, the data set alias, and two
    // flags that allow the caption in {} for master values and in [] for detail values. Both are
    // on here, and the alias D is bound by no test, so the fields are read from DefaultDataSet.
    qz::TPrintFieldsArray f;
    f.append({QStringLiteral("NAME"), QStringLiteral("名称"), QStringLiteral("D"), true, true});
    f.append({QStringLiteral("AMOUNT"), QStringLiteral("金额"), QStringLiteral("D"), true, true});
    f.append({QStringLiteral("QTY"), QStringLiteral("数量"), QStringLiteral("D"), true, true});
    return f;
}

QStringList rowTexts(const TReportLine *row)
{
    QStringList t;
    for (const TReportCell *c : row->Cells)
        t << c->Text;
    return t;
}

} // namespace

// init() and cleanup() run around each test function and again around each of its data rows, so
// every case starts with a new T_DETAIL table.
class TestRunTime : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void translation_data();
    void translation();
    void references_data();
    void references();
    void sums_data();
    void sums();
    void pageNumbers_data();
    void pageNumbers();
    void macrosAndVariables();
    void bindingLinesUseTheLaterDataSet();

    void masterValuesThroughDisplayFormats_data();
    void masterValuesThroughDisplayFormats();
    void pagesBreakWithShortAndFullFooter();
    void totalsThatDoNotFitMoveTheLastRow();
    void emptyDetailGivesNoPage();
    void headerAndFooterTallerThanThePage_data();
    void headerAndFooterTallerThanThePage();
    void zeroSumsAndSumErrors();
    void templateWithoutDetailIsOnePage();
    void mergedHeaderBlockOnEveryPage();
    void badStreamsKeepTheTemplate();
    void printsToPdf();
    void pdfTextLayerHoldsWhatIsDrawn_data();
    void pdfTextLayerHoldsWhatIsDrawn();
    void withoutASystemPrinterPdfIsThePrinter();

private:
    void fillDetail(int count, bool withNull = false);
    support::ProgramFixture m_fixture;
    // This reference needs m_fixture to be declared above it, since members are initialised in the
    // order of declaration.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    // The detail query of the current test. Report objects keep a plain pointer to it as
    // DefaultDataSet.
    std::unique_ptr<platform::Query> m_detail;
};

void TestRunTime::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    exec(QStringLiteral("CREATE TABLE T_DETAIL (ID INTEGER, NAME VARCHAR(20), AMOUNT REAL, QTY INTEGER)"));
}

void TestRunTime::cleanup()
{
    // The query goes first because it still uses the connection that is closed next.
    m_detail.reset();
    m_fixture.closeDatabase();
}

// Row i has the name "Ni", the amount i and the quantity 1, so the sum over rows a to b can be
// worked out by hand. With withNull the second row has no amount. A call also replaces m_detail,
// which leaves pointers to the former query dangling.
void TestRunTime::fillDetail(int count, bool withNull)
{
    for (int i = 1; i <= count; ++i)
        exec(QStringLiteral("INSERT INTO T_DETAIL VALUES (?, ?, ?, ?)"),
             {i, QStringLiteral("N%1").arg(i), withNull && i == 2 ? QVariant() : QVariant(double(i)), 1});
    m_detail = std::make_unique<platform::Query>();
    m_detail->setObjectName(QStringLiteral("Query"));
    m_detail->setConnectionName(shell::kDatabaseName);
    // The order is fixed because tests compare serial numbers with the names in the rows.
    m_detail->setSql(QStringLiteral("SELECT * FROM T_DETAIL ORDER BY ID"));
    m_detail->open();
}

void TestRunTime::translation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QString>("expected");
    // A caption in {} becomes "@alias.field" for a master value, and one in [] becomes
    // "#alias.field" for a detail value. If the field's flag for that kind is off, the text stays
    // as it was written.
    QTest::newRow("master caption") << "{姓名}" << true << false << "@M.CLIENT_NAME";
    QTest::newRow("master caption, no master flag") << "{姓名}" << false << true << "{姓名}";
    QTest::newRow("detail caption") << "[姓名]" << false << true << "#M.CLIENT_NAME";
    QTest::newRow("detail caption, no detail flag") << "[姓名]" << true << false << "[姓名]";
    QTest::newRow("blanks inside") << "{ 姓名 }" << true << false << "@M.CLIENT_NAME";
    QTest::newRow("unknown caption") << "{电话}" << true << true << "{电话}";
    // Angle brackets name a variable. No field list is needed for them, so both flags can be off.
    QTest::newRow("variable") << "< 单位名称 >" << false << false << "`单位名称";
    QTest::newRow("empty brackets") << "<>" << false << false << "<>";
    QTest::newRow("closing first") << "}姓名{" << true << true << "}姓名{";
    // The cut counts GBK bytes: the name runs on past ">" by as many bytes
    // as stand before "<" (">" the first of them), half a character too.
    QTest::newRow("variable after Chinese text") << "甲<单位>ab" << false << false << "`单位>a";
    // Again two bytes too many: ">" and the first half of the next character, which decodes to the
    // replacement character.
    QTest::newRow("variable cut in a character") << "甲<单位>乙丙" << false << false << "`单位>\uFFFD";
    // A caption is translated only when its bracket opens the text.
    QTest::newRow("caption after ASCII text") << "a{姓名}" << true << false << "a{姓名}";
    QTest::newRow("plain text") << "合计" << true << true << "合计";
}

void TestRunTime::translation()
{
    QFETCH(QString, text);
    QFETCH(bool, master);
    QFETCH(bool, detail);
    QFETCH(QString, expected);
    qz::TPrintFieldsArray fields;
    // The first field has both flags on but another caption; it must not be picked for the
    // captions tested here. Both fields belong to M, so detail references carry the alias M as
    // well.
    fields.append({QStringLiteral("CLIENT_ID"), QStringLiteral("编号"), QStringLiteral("M"), true, true});
    fields.append({QStringLiteral("CLIENT_NAME"), QStringLiteral("姓名"), QStringLiteral("M"), master, detail});
    QCOMPARE(translateCellText(text, fields), expected);
}

void TestRunTime::references_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "@M.CLIENT_NAME" << "M" << "CLIENT_NAME";
    // Blanks and tabs are dropped. The alias is turned to upper case, while the field name keeps
    // its case.
    QTest::newRow("blanks and lower case") << "@ m . client_name" << "M" << "client_name";
    QTest::newRow("tab") << "#d\t.QTY" << "D" << "QTY";
    // Without a dot the whole rest is the alias and the field is empty.
    QTest::newRow("no dot") << "@M" << "M" << "";
}

void TestRunTime::references()
{
    QFETCH(QString, text);
    QFETCH(QString, alias);
    QFETCH(QString, field);
    const Reference ref = parseReference(text);
    QCOMPARE(ref.alias, alias);
    QCOMPARE(ref.field, field);
}

void TestRunTime::sums_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("zero");
    QTest::addColumn<double>("value");
    // Columns count from 1 and hold 10, 20, 30 and 40, so this is 30 + 40 - 10 = 60.
    QTest::newRow("3+4-1") << "`SUM(3+4-1)" << true << false << 60.0;
    QTest::newRow("one column") << "`SUMPAGE(2)" << true << false << 20.0;
    QTest::newRow("no closing bracket") << "`SUM(3+4" << false << false << 0.0;
    QTest::newRow("not a number") << "`SUM(3+x)" << false << false << 0.0;
    // Column 0 is reported by a flag of its own and does not make the sum fail: the other term
    // still gives 10.
    QTest::newRow("column 0") << "`SUM(0+1)" << true << true << 10.0;
    QTest::newRow("column beyond 41 adds nothing") << "`SUM(1+99)" << true << false << 10.0;
}

void TestRunTime::sums()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(bool, zero);
    QFETCH(double, value);
    // Column n of a formula is stored at index n - 1, and columns beyond the fourth stay 0.
    std::array<double, 41> columns{};
    columns[0] = 10;
    columns[1] = 20;
    columns[2] = 30;
    columns[3] = 40;
    const SumResult r = evaluateSum(text, columns);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.zeroColumn, zero);
    // The value of a failed sum is not compared.
    if (ok)
        QCOMPARE(r.value, value);
}

void TestRunTime::pageNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The test passes page 2 of 5. Case does not matter; "/" puts the page before the count and
    // "-" the count before the page.
    QTest::newRow("page") << "`PAGENUM" << "第 2 页";
    QTest::newRow("page of count") << "`pagenum/" << "第 2/5 页";
    QTest::newRow("count first") << "`PAGENUM-" << "第 5-2 页";
    // Other texts beginning like a page number are printed as written.
    QTest::newRow("unknown form") << "`PageNum*" << "`PageNum*";
    QTest::newRow("trailing text") << "`PAGENUM 页" << "`PAGENUM 页";
}

void TestRunTime::pageNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(pageNumberText(text, 2, 5), expected);
}

void TestRunTime::macrosAndVariables()
{
    TReportRunTime run;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Built-in names are matched without regard to case.
    QCOMPARE(run.ExpandMacro(QStringLiteral("`date")), today);
    QVERIFY(run.ExpandMacro(QStringLiteral("`DATETIME")).startsWith(today));
    // Outside the filling of a detail row there is no serial number, so the name gives an empty
    // text, just as an unknown one does.
    QCOMPARE(run.ExpandMacro(QStringLiteral("`序号")), QString());
    QCOMPARE(run.ExpandMacro(QStringLiteral("`未知")), QString());
    // Without the backquote the text is no macro.
    QCOMPARE(run.ExpandMacro(QStringLiteral("DATE")), QString());
    // A variable of the same name takes precedence over the built-in date.
    run.SetVariable(QStringLiteral("date"), QStringLiteral("明天"));
    QCOMPARE(run.ExpandMacro(QStringLiteral("`DATE")), QStringLiteral("明天"));
    run.SetVariable(QStringLiteral("单位名称"), QStringLiteral("甲公司"));
    // Setting a variable a second time replaces its value.
    run.SetVariable(QStringLiteral("单位名称"), QStringLiteral("乙公司"));
    QCOMPARE(run.ExpandMacro(QStringLiteral("`单位名称")), QStringLiteral("乙公司"));
    // A binding line can set a variable as well. The name is found again in another case: Who is
    // read back as WHO.
    run.BindSetDataLine(QStringLiteral("SetVarValue(Who,张三);"), false, true);
    QCOMPARE(run.ExpandMacro(QStringLiteral("`WHO")), QStringLiteral("张三"));
}

void TestRunTime::bindingLinesUseTheLaterDataSet()
{
    fillDetail(2);
    QWidget form;
    // The binding lines name a data set as form.query by object names, so the form and both
    // queries need theirs.
    form.setObjectName(QStringLiteral("ClientForm"));
    auto *first = new platform::Query(&form);
    first->setObjectName(QStringLiteral("Query"));
    first->setConnectionName(shell::kDatabaseName);
    first->setSql(QStringLiteral("SELECT 1 AS A"));
    auto *second = new platform::Query(&form);
    second->setObjectName(QStringLiteral("Query2"));
    second->setConnectionName(shell::kDatabaseName);
    second->setSql(QStringLiteral("SELECT 2 AS A"));

    TReportRunTime run;
    run.DefaultDataSet = m_detail.get();
    // The alias M is bound twice, in different case and the second time without a semicolon; the
    // later line wins. The lines after it name a form or a data set that does not exist, or make
    // no sense at all, and must not disturb the others.
    run.SetSetData({QStringLiteral("SetDataSet(m,ClientForm.Query);"), QStringLiteral("SETDATASET(M,ClientForm.Query2)"),
                    QStringLiteral("SetDataSet(X,NoSuchForm.Query);"), QStringLiteral("SetDataSet(Y,ClientForm.Nothing);"),
                    QStringLiteral("garbage")});
    QCOMPARE(run.DataSetOf(QStringLiteral("M")), second);
    QVERIFY(second->isActive()); // a closed data set is opened when bound
    // An alias that could not be bound falls back to DefaultDataSet.
    QCOMPARE(run.DataSetOf(QStringLiteral("X")), m_detail.get());
    QCOMPARE(run.DataSetOf(QStringLiteral("Y")), m_detail.get());
    // Once the bindings are dropped, M falls back to the default too.
    run.FreeBindings();
    QCOMPARE(run.DataSetOf(QStringLiteral("M")), m_detail.get());
}

void TestRunTime::masterValuesThroughDisplayFormats_data()
{
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0.00") << QVariant(3.5) << "0.00" << "3.50";
    QTest::newRow("grouped") << QVariant(1234.5) << "0,.00" << "1,234.50";
    // The expected text comes from the conversion function itself, so this row checks that the
    // format selects it and not how the capitals are worded.
    QTest::newRow("capitals") << QVariant(12.0) << "大写金额" << qz::AmountToCapitals(QStringLiteral("12"));
    // A null prints as nothing, not as 0.00.
    QTest::newRow("null with format") << QVariant() << "0.00" << "";
    QTest::newRow("no format") << QVariant(3.5) << "" << "3.5";
}

void TestRunTime::masterValuesThroughDisplayFormats()
{
    QFETCH(QVariant, amount);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    exec(QStringLiteral("INSERT INTO T_DETAIL VALUES (1, '甲', ?, 1)"), {amount});
    platform::Query master;
    master.setConnectionName(shell::kDatabaseName);
    master.setSql(QStringLiteral("SELECT * FROM T_DETAIL"));
    master.open();

    TReportRunTime run;
    qz::TPrintFieldsArray fields;
    // Only the master flag is on, which is what the caption in {} needs.
    fields.append({QStringLiteral("AMOUNT"), QStringLiteral("金额"), QStringLiteral("M"), true, false});
    run.PrintFields = fields;
    QVERIFY(run.LoadTemplateFromStream(makeTemplate({{QStringLiteral("{金额}"), QStringLiteral("{无}")}}, 25, 1000,
                                                    {{QStringLiteral("0:0"), format}})));
    // Captions are translated when the template is loaded. The second cell names no known field
    // and keeps its braces up to the printed page.
    QCOMPARE(run.TemplateRows().at(0)->Cells.at(0)->Text, QStringLiteral("@M.AMOUNT"));
    run.DefaultDataSet = &master;
    // Building takes two passes. The first, with false, only counts the pages; the second, with
    // true, gets that count and writes one stream for each page, which ReadPage turns back into
    // rows.
    QCOMPARE(run.BuildPages(false, 0), 1);
    run.BuildPages(true, 1);
    QCOMPARE(run.PageStreams().size(), 1);
    QVERIFY(run.ReadPage(run.PageStreams().at(0)));
    QCOMPARE(run.PageRows().at(0)->Cells.at(0)->Text, expected);
    QCOMPARE(run.PageRows().at(0)->Cells.at(1)->Text, QStringLiteral("{无}"));
}

void TestRunTime::pagesBreakWithShortAndFullFooter()
{
    fillDetail(100);
    TReportRunTime run;
    run.PrintFields = detailFields();
    // Header 25 + 40 detail rows of 25 + short footer 25 fill 1050 exactly.
    QVERIFY(run.LoadTemplateFromStream(makeTemplate(
        {{QStringLiteral("表头"), QStringLiteral("`PAGENUM/")},
         {QStringLiteral("`序号"), QStringLiteral("[名称]"), QStringLiteral("[金额]")},
         {QStringLiteral("页计"), QStringLiteral("`SUMPAGE(3)")},
         {QStringLiteral("合计"), QStringLiteral("`SUM(3)")}},
        25, 1050)));
    run.DefaultDataSet = m_detail.get();
    const int pages = run.BuildPages(false, 0);
    // 40 + 40 + 20 detail rows. On the last page 25 + 500 + 50 leaves plenty of room for the full
    // footer.
    QCOMPARE(pages, 3);
    QCOMPARE(run.BuildPages(true, pages), 1); // the detail row's index
    QCOMPARE(run.PageStreams().size(), 3);

    struct Expect {
        int details;
        QString firstSerial;
        QString pageText;
        QString pageSum;
        bool totals;
    };
    // The amounts are the row numbers, so the page sums are 1 to 40 = 820, 41 to 80 = 2420 and 81
    // to 100 = 1810, together 5050. Serial numbers run on across pages, while page sums start
    // again on each one.
    const Expect expect[] = {{40, "1", "第 1/3 页", "820", false},
                             {40, "41", "第 2/3 页", "2420", false},
                             {20, "81", "第 3/3 页", "1810", true}};
    for (int p = 0; p < 3; ++p) {
        QVERIFY(run.ReadPage(run.PageStreams().at(p)));
        const QList<TReportLine *> &rows = run.PageRows();
        QCOMPARE(rowTexts(rows.at(0)).at(1), expect[p].pageText);
        // One header row, the detail rows, and a footer of one row, or two on the page with the
        // totals.
        QCOMPARE(rows.size(), 1 + expect[p].details + (expect[p].totals ? 2 : 1));
        QCOMPARE(rowTexts(rows.at(1)).at(0), expect[p].firstSerial);
        QCOMPARE(rowTexts(rows.at(1)).at(1), QStringLiteral("N%1").arg(expect[p].firstSerial));
        // The page sum is in the first row after the details, on the last page too.
        QCOMPARE(rowTexts(rows.at(1 + expect[p].details)).at(1), expect[p].pageSum);
        if (expect[p].totals)
            QCOMPARE(rowTexts(rows.last()).at(1), QStringLiteral("5050"));
    }
    QVERIFY(m_presenter.messages.isEmpty());
}

void TestRunTime::totalsThatDoNotFitMoveTheLastRow()
{
    // Eighty rows fill two pages exactly with the short footer. The totals row would bring the
    // second page to 25 + 1000 + 50 = 1075, more than 1050, so the last detail row moves on and
    // the totals do not stand on a page without details.
    fillDetail(80);
    TReportRunTime run;
    run.PrintFields = detailFields();
    QVERIFY(run.LoadTemplateFromStream(makeTemplate(
        {{QStringLiteral("表头")},
         {QStringLiteral("`序号"), QStringLiteral("[名称]")},
         {QStringLiteral("页脚")},
         {QStringLiteral("`SUM(1)")}},
        25, 1050)));
    run.DefaultDataSet = m_detail.get();
    const int pages = run.BuildPages(false, 0);
    QCOMPARE(pages, 3);
    run.BuildPages(true, pages);
    QVERIFY(run.ReadPage(run.PageStreams().at(1)));
    // Header, 39 details and the short footer.
    QCOMPARE(run.PageRows().size(), 1 + 39 + 1);
    QVERIFY(run.ReadPage(run.PageStreams().at(2)));
    QCOMPARE(run.PageRows().size(), 1 + 1 + 2);
    // The moved row keeps its serial number.
    QCOMPARE(rowTexts(run.PageRows().at(1)), QStringList({"80", "N80"}));
}

void TestRunTime::emptyDetailGivesNoPage()
{
    fillDetail(0);
    TReportRunTime run;
    run.PrintFields = detailFields();
    QVERIFY(run.LoadTemplateFromStream(makeTemplate({{QStringLiteral("表头")}, {QStringLiteral("[名称]")}}, 25, 1050)));
    run.DefaultDataSet = m_detail.get();
    QCOMPARE(run.BuildPages(false, 0), 0);
    // The user is told once by the counting pass, and the result 0 means there is nothing to show
    // or print.
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("没有数据记录")});
    QCOMPARE(m_presenter.messages.at(0).title, QStringLiteral("提示信息"));
    // A detail row taller than the page is no page either.
    m_presenter.clear();
    fillDetail(1);
    // fillDetail has freed the former query, so the pointer must be set again before the run time
    // uses it.
    run.DefaultDataSet = m_detail.get();
    // Header and detail row together need 1200 of the 1000 pixels.
    QVERIFY(run.LoadTemplateFromStream(makeTemplate({{QStringLiteral("表头")}, {QStringLiteral("[名称]")}}, 600, 1000)));
    QCOMPARE(run.BuildPages(false, 0), 0);
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("没有数据记录")});
}

// Header rows and a short footer that leave no room for a detail row: each
// pass says "没有数据记录" and builds no page, for the page count, the
// preview and the print alike.
void TestRunTime::headerAndFooterTallerThanThePage_data()
{
    QTest::addColumn<QList<QStringList>>("texts");
    // With rows of 60 on a page of 100, the two rows besides the detail row already need 120 in
    // each of these cases.
    QTest::newRow("header and footer") << QList<QStringList>{{"表头"}, {"[名称]"}, {"页脚"}};
    QTest::newRow("two header rows") << QList<QStringList>{{"表头"}, {"表头2"}, {"[名称]"}};
    QTest::newRow("footer rows alone") << QList<QStringList>{{"[名称]"}, {"页脚"}, {"页脚2"}};
}

void TestRunTime::headerAndFooterTallerThanThePage()
{
    QFETCH(QList<QStringList>, texts);
    fillDetail(3);
    QPrinter &printer = TReportRunTime::ApplicationPrinter();
    const QString pdf = m_fixture.root->path() + QStringLiteral("/none.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The printer is shared by all tests. The guard clears the file name even when a failed check
    // leaves the function early.
    const auto restore = qScopeGuard([&printer] { printer.setOutputFileName(QString()); });

    TReportRunTime run;
    run.PrintFields = detailFields();
    QVERIFY(run.LoadTemplateFromStream(makeTemplate(texts, 60, 100)));
    run.DefaultDataSet = m_detail.get();
    // One message from the counting pass and one from the building pass.
    const QStringList twice{QStringLiteral("没有数据记录"), QStringLiteral("没有数据记录")};

    QCOMPARE(run.BuildPages(false, 0), 0);
    run.BuildPages(true, 0);
    QVERIFY(run.PageStreams().isEmpty());
    QCOMPARE(m_presenter.texts(), twice);

    m_presenter.clear();
    QString status;
    // The handler stands in for the user: it reads the status line while the preview exists, then
    // closes it, so ShowPreview returns.
    m_presenter.dialogHandler = [&status](QDialog *dialog) {
        if (auto *preview = qobject_cast<TPreviewForm *>(dialog))
            status = preview->StatusText();
        return int(QDialog::Rejected);
    };
    run.ShowPreview(1);
    QCOMPARE(m_presenter.texts(), twice);
    QCOMPARE(status, QStringLiteral("第0／0页"));

    m_presenter.clear();
    // With true the report prints without the print dialog.
    run.PrintReport(true);
    QCOMPARE(m_presenter.texts(), twice);
    QCOMPARE(run.PrintedPages(), 0);
    // No file at all, not even an empty one: the print job must not be started when there are no
    // pages.
    QVERIFY(!QFileInfo::exists(pdf));
}

void TestRunTime::zeroSumsAndSumErrors()
{
    // The amounts 5 and -5 cancel out and the null adds nothing, so the sums of column 1 are
    // exactly zero without any error.
    exec(QStringLiteral("INSERT INTO T_DETAIL VALUES (1, 'a', 5, 1)"));
    exec(QStringLiteral("INSERT INTO T_DETAIL VALUES (2, 'b', -5, 1)"));
    exec(QStringLiteral("INSERT INTO T_DETAIL VALUES (3, 'c', NULL, 1)"));
    platform::Query detail;
    detail.setConnectionName(shell::kDatabaseName);
    detail.setSql(QStringLiteral("SELECT * FROM T_DETAIL ORDER BY ID"));
    detail.open();
    TReportRunTime run;
    run.PrintFields = detailFields();
    QVERIFY(run.LoadTemplateFromStream(makeTemplate(
        {{QStringLiteral("[金额]")},
         {QStringLiteral("`SUMPAGE(1)"), QStringLiteral("`SUM(1)"), QStringLiteral("`SUM(1"),
          QStringLiteral("`SUMPAGE(x)"), QStringLiteral("`SUM(0+1)")}},
        25, 1000)));
    run.DefaultDataSet = &detail;
    // The count is known to be 1, so the counting pass is left out; it would not add to what is
    // checked here.
    run.BuildPages(true, 1);
    QVERIFY(run.ReadPage(run.PageStreams().at(0)));
    // A page sum of zero prints as an empty cell, a total of zero as "0". Sums that fail follow
    // the same split: the broken SUM gives "0" and the broken SUMPAGE gives nothing.
    QCOMPARE(rowTexts(run.PageRows().last()), QStringList({"", "0", "0", "", "0"}));
    // One message for each faulty formula, in the order of the cells. Column 0 has its own wording
    // because the formula can be read but the column does not exist.
    QCOMPARE(m_presenter.texts(), QStringList({QStringLiteral("统计时发生错误，请检查`SumAll()设置是否正确"),
                                               QStringLiteral("统计时发生错误，请检查`Sumpage()设置是否正确"),
                                               QStringLiteral("模板中`SumAll()括号内参数不应为零")}));
}

void TestRunTime::templateWithoutDetailIsOnePage()
{
    TReportRunTime run;
    run.SetVariable(QStringLiteral("单位名称"), QStringLiteral("甲公司"));
    QVERIFY(run.LoadTemplateFromStream(makeTemplate(
        {{QStringLiteral("<单位名称>"), QStringLiteral("`PAGENUM"), QStringLiteral("`PageNumber")}}, 25, 1000)));
    // With no reference to a detail field no data set is needed: the template is one page, and the
    // building pass returns 0.
    QCOMPARE(run.BuildPages(false, 0), 1);
    QCOMPARE(run.BuildPages(true, 1), 0);
    QVERIFY(run.ReadPage(run.PageStreams().at(0)));
    // "`PageNumber" begins like the page macro but is none of its forms, so it is printed as
    // written.
    QCOMPARE(rowTexts(run.PageRows().at(0)), QStringList({"甲公司", "第 1 页", "`PageNumber"}));
}

void TestRunTime::mergedHeaderBlockOnEveryPage()
{
    fillDetail(3);
    TReportPageSettings s;
    s.PageWidth = 758;
    // One pixel short of a second detail row: 50 + 2 * 25 = 100. Three records therefore give
    // three pages.
    s.PageHeight = 99; // header 50 + one detail row of 25 per page
    s.LeftMargin = s.TopMargin = s.RightMargin = s.BottomMargin = 0;
    QList<TReportLine *> rows;
    for (int r = 0; r < 3; ++r) {
        auto *row = new TReportLine;
        row->CreateCells(0, 2, 240);
        row->DraggedHeight = 25;
        rows << row;
    }
    rows[0]->Cells[0]->SetText(QStringLiteral("标题"));
    rows[0]->Cells[1]->SetText(QStringLiteral("右"));
    // The block spans both header rows in the first column, so it has to be rebuilt across two
    // rows on each page.
    rows[0]->Cells[0]->AddMergedCell(rows[1]->Cells[0]);
    rows[2]->Cells[0]->SetText(QStringLiteral("[名称]"));
    qz::layoutRows(rows, 0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qz::writeTemplate(buffer, s, rows);
    for (TReportLine *row : rows)
        for (TReportCell *cell : row->Cells) {
            // Both sides of the merge are cut by hand, so that freeing the rows one after another
            // follows no link into another row.
            cell->MergeOwner = nullptr;
            cell->MergedCells.clear();
        }
    qDeleteAll(rows);

    TReportRunTime run;
    run.PrintFields = detailFields();
    QVERIFY(run.LoadTemplateFromStream(buffer.data()));
    run.DefaultDataSet = m_detail.get();
    const int pages = run.BuildPages(false, 0);
    QCOMPARE(pages, 3);
    run.BuildPages(true, pages);
    for (int p = 0; p < pages; ++p) {
        QVERIFY(run.ReadPage(run.PageStreams().at(p)));
        const QList<TReportLine *> &page = run.PageRows();
        QCOMPARE(page.size(), 3);
        TReportCell *owner = page.at(0)->Cells.at(0);
        QCOMPARE(owner->MergedCells.size(), 1);
        // The links of a page that was read back must join cells of that page, not cells of the
        // template.
        QCOMPARE(owner->MergedCells.at(0), page.at(1)->Cells.at(0));
        QCOMPARE(page.at(1)->Cells.at(0)->MergeOwner, owner);
        QCOMPARE(owner->Text, QStringLiteral("标题"));
        QCOMPARE(page.at(2)->Cells.at(0)->Text, QStringLiteral("N%1").arg(p + 1));
    }
}

void TestRunTime::badStreamsKeepTheTemplate()
{
    TReportRunTime run;
    QVERIFY(run.LoadTemplateFromStream(makeTemplate({{QStringLiteral("甲")}}, 25, 1000)));
    // Three bytes cannot be a template. The load fails with a message, and the rows loaded before
    // stay in place.
    QVERIFY(!run.LoadTemplateFromStream(QByteArray("\x01\x02\x03", 3)));
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("格式不正确...")});
    QCOMPARE(run.TemplateRows().size(), 1);

    const QString path = m_fixture.root->path() + QStringLiteral("/bad");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a template");
    // Closed before loading, so that the bytes are in the file when it is opened again.
    file.close();
    m_presenter.clear();
    // A bad file gives another message than a bad stream, but it leaves the template alone in the
    // same way.
    QVERIFY(!run.SetReportFile(path));
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("打开报表错误")});
    QCOMPARE(run.TemplateRows().at(0)->Cells.at(0)->Text, QStringLiteral("甲"));
    // An empty name loads nothing and keeps the rows.
    QVERIFY(run.SetReportFile(QString()));
    QCOMPARE(run.TemplateRows().size(), 1);
}

void TestRunTime::printsToPdf()
{
    fillDetail(3);
    QPrinter &printer = TReportRunTime::ApplicationPrinter();
    const QString pdf = m_fixture.root->path() + QStringLiteral("/out.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);

    TReportRunTime run;
    run.PrintFields = detailFields();
    QVERIFY(run.LoadTemplateFromStream(makeTemplate({{QStringLiteral("表头")}, {QStringLiteral("[名称]")}}, 25, 1000)));
    run.DefaultDataSet = m_detail.get();
    run.PrintReport(true);
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QVERIFY(QFileInfo(pdf).size() > 0);
    // A report printed without a title is given this one.
    QCOMPARE(run.ReportTitle, QStringLiteral("未命名报表"));
    // With the print dialog cancelled nothing is printed.
    QFile::remove(pdf);
    // With false the print dialog is asked first. No dialog handler is set here, and the presenter
    // then answers as if the user had cancelled.
    run.PrintReport(false);
    QVERIFY(!QFileInfo::exists(pdf));
    // The printer outlives this test, so the file name must not stay behind for the next one.
    printer.setOutputFileName(QString());
}

void TestRunTime::pdfTextLayerHoldsWhatIsDrawn_data()
{
    QTest::addColumn<QString>("face");
    for (const char *face : {"Noto Serif CJK SC", "宋体"})
        QTest::newRow(face) << QString::fromUtf8(face);
}

// The cells' texts, fixed and bound, read back from the PDF as they were
// drawn: digits after letters, and letters a face would join.
void TestRunTime::pdfTextLayerHoldsWhatIsDrawn()
{
    QFETCH(QString, face);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    // The other face is skipped when it is missing, but 宋体, the default face of a cell, is tested
    // even where the system has to substitute it.
    if (face != QStringLiteral("宋体") && !QFontDatabase::families().contains(face))
        QSKIP("the face is not installed");
    fillDetail(2);
    QPrinter &printer = TReportRunTime::ApplicationPrinter();
    const QString pdf = m_fixture.root->path() + QStringLiteral("/text.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    TReportRunTime run;
    run.PrintFields = detailFields();
    // "XS-001" has digits after letters, and "office" has the letters ffi, which many faces draw
    // as one joined sign. Both must come back as single characters.
    QVERIFY(run.LoadTemplateFromStream(makeTemplate(
        {{QStringLiteral("XS-001"), QStringLiteral("office")}, {QStringLiteral("[名称]")}}, 25, 1000, {}, face)));
    run.DefaultDataSet = m_detail.get();
    run.PrintReport(true);
    // Cleared before the checks below, since a failed one leaves the function at once.
    printer.setOutputFileName(QString());
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QProcess p;
    // The last "-" sends the text to standard output, where it is read back.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    // Splitting at any white space keeps the comparison free of the column spacing that -layout
    // puts in.
    QStringList words = QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                           Qt::SkipEmptyParts);
    QCOMPARE(words, QStringList({QStringLiteral("XS-001"), QStringLiteral("office"), QStringLiteral("N1"),
                                 QStringLiteral("N2")}));
}

// Without a system printer the PDF output is the printer: previews show
// and a print asks for the PDF file to write, asking again on the next print.
void TestRunTime::withoutASystemPrinterPdfIsThePrinter()
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a system printer is installed");
    fillDetail(3);
    QPrinter &printer = TReportRunTime::ApplicationPrinter();
    printer.setOutputFileName(QString());
    // This also holds with an empty file name: the format stays PDF and the file is asked for when
    // printing.
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QVERIFY(TReportRunTime::PrinterInstalled());

    TReportRunTime run;
    run.PrintFields = detailFields();
    QVERIFY(run.LoadTemplateFromStream(makeTemplate({{QStringLiteral("表头")}, {QStringLiteral("[名称]")}}, 25, 1000)));
    run.DefaultDataSet = m_detail.get();
    int previews = 0;
    // Only preview windows are counted, so another dialog would not pass for one.
    m_presenter.dialogHandler = [&previews](QDialog *dialog) {
        previews += qobject_cast<TPreviewForm *>(dialog) != nullptr;
        return int(QDialog::Rejected);
    };
    run.ShowPreview(1);
    QCOMPARE(previews, 1);
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));

    const QString chosen = m_fixture.root->path() + QStringLiteral("/chosen");
    // One prepared answer for the file dialog. It is used up by the print, which shows that the
    // file was asked for once.
    m_presenter.fileAnswers = {chosen};
    run.PrintReport(true);
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QVERIFY(m_presenter.fileAnswers.isEmpty());
    // The name was chosen without an ending, and .pdf was added to it.
    QVERIFY(QFileInfo(chosen + QStringLiteral(".pdf")).size() > 0);
    QCOMPARE(run.PrintedPages(), 1);
    // The chosen name is not kept in the printer; otherwise the next print would overwrite the
    // same file without asking.
    QVERIFY(printer.outputFileName().isEmpty());

    // Cancelling the file choice prints nothing and says nothing.
    run.PrintReport(true);
    QVERIFY(m_presenter.messages.isEmpty());
    QCOMPARE(run.PrintedPages(), 0);
    QVERIFY(printer.outputFileName().isEmpty());
}

QTEST_MAIN(TestRunTime)
#include "tst_runtime.moc"
