// The list grid: per-user column layouts kept in a grid-layout table (what is
// recorded, what is written on closing and what comes back at the next
// opening), restoring the default, captions, width codes and footers, money
// cells and filler rows, and one real window closed and opened again.

#include "core/Descriptors.h"
#include "core/TQZDBGrid.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/DataSource.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

namespace {

const QString Db = QStringLiteral("QZCardDatabase");
// init() creates the table and storedRows() and seed() address it by the same name written out in
// their SQL, so a new name has to be changed there too.
const QString LayoutTable = QStringLiteral("SYS_CLIENT_DBGRID_TABLE");
// The column order here is the default order that the tests expect, and ORDER BY CODE fixes the
// row order.
const QString MembersSql = QStringLiteral("SELECT CODE,NAME,CITY,MONEY,NOTE FROM MEMBERS ORDER BY CODE");

void exec(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(platform::Database::connection(Db));
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    // Values are bound in order to the question marks. Statements without placeholders pass an
    // empty list and skip this loop.
    for (const QVariant &v : values)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

qz::TFieldsData item(const QString &name, const QString &caption, const QString &type = QStringLiteral("C"),
                     const QString &footer = QString())
{
    qz::TFieldsData d;
    d.FieldName = name;
    d.DisplayName = caption;
    d.FieldType = type;
    d.FooterValue = footer;
    return d;
}

// The window's descriptors, built afresh by every window as it is created.
qz::TFieldsDataArrayPtr makeFields()
{
    auto fields = qz::newFieldsDataArray();
    // Three kinds of footer are covered: a fixed text here, a row count on NAME and a sum on
    // MONEY. CITY and NOTE have none, which decides what happens to a column that is dragged
    // narrow.
    fields->append(item(QStringLiteral("CODE"), QStringLiteral("编号"), QStringLiteral("C"), QStringLiteral("合计")));
    fields->append(item(QStringLiteral("NAME"), QStringLiteral("名称"), QStringLiteral("C"), QStringLiteral("@Count")));
    fields->append(item(QStringLiteral("CITY"), QStringLiteral("城市")));
    qz::TFieldsData money = item(QStringLiteral("MONEY"), QStringLiteral("金额"), QStringLiteral("N"), QStringLiteral("@Sum"));
    money.MoneyCells = true;
    money.MoneyDigits = 9;
    fields->append(money);
    fields->append(item(QStringLiteral("NOTE"), QStringLiteral("备注")));
    return fields;
}

// Returns a pointer into the list itself, so changes made through it reach the grid that shares
// the descriptors. It is valid only until the list gains or loses an item, and null when the name
// is not found.
qz::TFieldsData *findItem(const qz::TFieldsDataArrayPtr &fields, const QString &name)
{
    for (qz::TFieldsData &d : *fields)
        if (d.FieldName == name)
            return &d;
    return nullptr;
}

// The grid's columns, left to right, by field name.
QStringList columnsOf(const TQZNDBGrid *grid)
{
    QStringList names;
    for (int c = 0; c < grid->columnCount(); ++c)
        names << grid->columnField(c)->name();
    return names;
}

// A list window as the windows set it up: the grid, its query and data
// source, and the descriptors shared by both. open() runs what the record
// query runs when it opens; close() what a closing window runs.
struct Window {
    // Members are destroyed in reverse order: the data source goes before the query it points to,
    // and the grid goes last, together with the widget that owns it.
    QWidget widget;
    TQZNDBGrid *grid;
    platform::Query query;
    platform::DataSource source{&query};
    qz::TFieldsDataArrayPtr fields;

    explicit Window(qz::TFieldsDataArrayPtr f = makeFields(), const QString &user = QStringLiteral("U1"),
                    bool keepsOrder = true)
        : grid(new TQZNDBGrid(&widget)), fields(std::move(f))
    {
        // Object name, form name and user id, together with the field name, identify one saved
        // row. Two windows with the same three values share a layout.
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->LayoutFormName = QStringLiteral("ClientForm");
        grid->LayoutTableName = LayoutTable;
        grid->LayoutUserId = user;
        grid->LayoutKeepsOrder = keepsOrder;
        grid->SetGridFieldsData(fields);
        grid->setDataSource(&source);
        grid->resize(900, 300);
        query.setSql(MembersSql);
    }

    void open()
    {
        // Column widths set while opening are not the user's doing. The flag stays off until the
        // columns are built, so that opening a window and closing it again leaves nothing to save.
        grid->SetSetColWidthChange(false);
        query.disableControls();
        // The saved layout is prepared before the query opens, so hidden fields and the saved
        // order are known when the columns are built.
        grid->PrepareGridLayout(query, fields);
        query.open();
        applyDescriptors();
        query.enableControls();
        grid->SetSetColWidthChange(true);
        // The applied mark is cleared first so that ApplyGridLayout() sets the widths for this
        // opening too, also when the same window is opened a second time.
        grid->SetLayoutApplied(false);
        grid->ApplyGridLayout();
    }

    void close()
    {
        // The query is closed first and the layout saved afterwards, the same order as
        // RealWindow::closeWindow(). What gets saved therefore has to outlive the open data set.
        query.close();
        grid->SetLayoutApplied(false);
        grid->SaveColumnLayout();
    }

    // The descriptors onto the fields, as the record query applies them.
    void applyDescriptors()
    {
        for (platform::Field *f : query.fields()) {
            const qz::TFieldsData *d = findItem(fields, f->name());
            // A field of the query without a descriptor is not shown at all.
            if (!d) {
                f->setVisible(false);
                continue;
            }
            // This default for numbers is set first, so a positive DisplayWidth below replaces it.
            if (d->FieldType == QLatin1String("N"))
                f->setDisplayWidth(13);
            f->setDisplayLabel(d->DisplayName);
            if (d->DisplayWidth > 0)
                f->setDisplayWidth(d->DisplayWidth);
            f->setVisible(d->Visible);
            // The code -1 keeps the field visible with width 0, so the grid still has a column for
            // it and the tests can find it and see that it is hidden. The code -2 has no branch
            // here and is left to the grid.
            if (d->DisplayWidth == -1) {
                f->setVisible(true);
                f->setDisplayWidth(0);
            }
        }
    }

    int column(const QString &name) const { return grid->columnOf(name); }
    // Goes through the header, as dragging a column border does, so the grid sees it as a change
    // by the user.
    void resize(const QString &name, int width) { grid->horizontalHeader()->resizeSection(column(name), width); }
    QStringList columnOrder() const { return columnsOf(grid); }
};

// The same list on the record query, which applies the descriptors and
// the saved layout itself while it opens.
struct RecordWindow {
    QWidget window;
    TQZQuery *query = new TQZQuery(&window);
    TQZDataSource *source = new TQZDataSource(&window);
    TQZNDBGrid *grid = new TQZNDBGrid(&window);

    // `user` empty: no saved layout.
    RecordWindow(const qz::TFieldsDataArrayPtr &fields, const QString &user)
    {
        // Everything is wired up here but nothing is opened. The tests attach their spies first
        // and then call OpenData(), so they count only what the opening causes.
        source->setDataSet(query);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        if (!user.isEmpty()) {
            grid->LayoutFormName = QStringLiteral("ClientForm");
            grid->LayoutTableName = LayoutTable;
            grid->LayoutUserId = user;
            grid->LayoutKeepsOrder = true;
        }
        query->setSql(MembersSql);
        query->SetFieldsData(fields);
        grid->SetGridFieldsData(fields);
        grid->setDataSource(source);
        query->SetDBNGride(grid);
        window.resize(900, 400);
        window.show();
    }
    QStringList columnOrder() const { return columnsOf(grid); }
};

struct Row {
    int width = 0;
    // Kept as a QVariant so that a NULL position can be told from position 0.
    QVariant order;
};

QMap<QString, Row> storedRows(const QString &user = QStringLiteral("U1"))
{
    // A QMap sorts by key, so the field names come back in alphabetical order, not in column
    // order. The query sees only ClientForm and DBGrid1; rows of other forms have to be counted
    // separately.
    QMap<QString, Row> rows;
    QSqlQuery q(platform::Database::connection(Db));
    q.prepare(QStringLiteral("SELECT FIELD_NAME,FIELD_WIDTH,FIELD_ORDER FROM SYS_CLIENT_DBGRID_TABLE "
                             "WHERE USE_ID = ? AND FORM_NAME = 'ClientForm' AND DBGRID_NAME = 'DBGrid1'"));
    q.addBindValue(user);
    q.exec();
    while (q.next())
        rows.insert(q.value(0).toString(), {q.value(1).toInt(), q.value(2)});
    return rows;
}

// Saved rows of one user: every column at `width` px in the query's order,
// with the exceptions given.
void seed(const QString &user, int width, const QMap<QString, int> &widths = {},
          const QStringList &names = {"CODE", "NAME", "CITY", "MONEY", "NOTE"})
{
    // The place in `names` becomes the saved position. For example, a width of 100 with CITY at
    // 170 stores CITY as 170 at position 2 and the other four columns as 100.
    for (int i = 0; i < names.size(); ++i)
        exec(QStringLiteral("INSERT INTO SYS_CLIENT_DBGRID_TABLE VALUES (?,?,?,?,?,?)"),
             {user, QStringLiteral("ClientForm"), QStringLiteral("DBGrid1"), names[i], widths.value(names[i], width), i});
}

void fillMembers(const QVariantList &money)
{
    exec(QStringLiteral("DELETE FROM MEMBERS"));
    QSqlDatabase db = platform::Database::connection(Db);
    // One transaction around all the inserts spares a commit for each row, which matters for the
    // tests with 250 and 500 rows.
    db.transaction();
    for (int i = 0; i < money.size(); ++i)
        exec(QStringLiteral("INSERT INTO MEMBERS VALUES (?,?,?,?,?)"),
             {QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i),
              QStringLiteral("上海"), money[i], QStringLiteral("备注")});
    db.commit();
}

// Statements run on the program's connection while it is alive.
class StatementTrace {
public:
    StatementTrace()
    {
        m_db = platform::Database::handle(Db);
        // SQLite keeps one trace callback per connection. A newer trace takes over from one that
        // is still alive, as `quiet` does from `trace` in the test of the closing transaction.
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementTrace::callback, this);
    }
    // The callback holds a pointer to this object, so it has to be removed before the object ends.
    ~StatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    QStringList statements;
    QStringList matching(const QString &part) const { return statements.filter(part); }

private:
    static int callback(unsigned, void *context, void *, void *text)
    {
        const QString sql = QString::fromUtf8(static_cast<const char *>(text));
        // For a trigger SQLite passes a comment starting with two dashes instead of a statement;
        // those are left out of the list.
        if (!sql.startsWith(QLatin1String("--")))
            static_cast<StatementTrace *>(context)->statements << sql;
        return 0;
    }
    sqlite3 *m_db = nullptr;
};

} // namespace

// The connection and the presenter live for the whole run, while init() builds the tables again
// before each test function and each data row. A test can therefore drop or fill tables without
// affecting the next one. Most tests follow one pattern: open a window, change columns, close it,
// then look at the stored rows or open a second window.
class TestQZNDBGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void firstUseSavesEveryColumnAfterTheFirstChange();
    void narrowedColumn_data();
    void narrowedColumn();
    void widthChangeRecording_data();
    void widthChangeRecording();
    void savedLayoutCostsOneQueryAndClosingOneTransaction();
    void layoutRowsAreReadAtEveryOpeningWhileThereAreNone();
    void widthCodesAlwaysWin_data();
    void widthCodesAlwaysWin();
    void restoreDefaultLayout_data();
    void restoreDefaultLayout();
    void resetAllUsersAndDeleteOneField();
    void failingLayoutStatementsWarn();
    void addedFieldStaysHiddenForUserWithSavedRows();
    void widthsOnlyGridKeepsNoOrder();
    void singleColumnGridKeepsNoLayout();
    void valuesAreBoundAndTheTableIsChecked();
    void layoutTableNames_data();
    void layoutTableNames();

    void captionsAndFooters();
    void footerSums_data();
    void footerSums();
    void shownGridPaintsItsRowsBeforeTheSums();
    void cellAttrEventMoneyCellsAndFillerRows();
    void focusColour();

    void realWindowKeepsItsLayoutAcrossClosing();
    void reopeningWithHiddenFieldsKeepsTheHeader();
    void savedOrderBuildsTheColumnsOnce();

private:
    TempDataRoot *m_root = nullptr;
    platform::RecordingDialogPresenter *m_presenter = nullptr;
};

void TestQZNDBGrid::initTestCase()
{
    m_root = new TempDataRoot;
    QString error;
    QVERIFY2(platform::Database::open(Db, m_root->dataFolder(), QStringLiteral("qzcard.sqlite"), &error),
             qPrintable(error));
    m_presenter = new platform::RecordingDialogPresenter;
}

void TestQZNDBGrid::cleanupTestCase()
{
    delete m_presenter;
    platform::Database::close(Db);
    delete m_root;
}

void TestQZNDBGrid::init()
{
    // Dropped and created again, not just emptied, because one test removes the layout table
    // itself.
    exec(QStringLiteral("DROP TABLE IF EXISTS SYS_CLIENT_DBGRID_TABLE"));
    exec(QStringLiteral("CREATE TABLE SYS_CLIENT_DBGRID_TABLE (USE_ID VARCHAR(6), FORM_NAME VARCHAR(40), "
                        "DBGRID_NAME VARCHAR(40), FIELD_NAME VARCHAR(40), FIELD_WIDTH INTEGER, FIELD_ORDER INTEGER)"));
    // At most one row per user, form, grid and field. A layout entered twice would fail here
    // instead of leaving duplicates.
    exec(QStringLiteral("CREATE UNIQUE INDEX SYS_CLIENT_DBGRID_KEY ON SYS_CLIENT_DBGRID_TABLE "
                        "(USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME)"));
    exec(QStringLiteral("DROP TABLE IF EXISTS MEMBERS"));
    exec(QStringLiteral("CREATE TABLE MEMBERS (CODE VARCHAR(6) PRIMARY KEY, NAME VARCHAR(20), CITY VARCHAR(20), "
                        "MONEY REAL, NOTE VARCHAR(30))"));
    // Two amounts and a NULL: the sum is 0.3 while the count is 3. Several tests rely on exactly
    // these figures.
    fillMembers({0.1, 0.2, QVariant()});
    m_presenter->clear();
    // Answers left over from a failed test would otherwise reply to the questions of the next one.
    m_presenter->answers.clear();
}

// No change, nothing written; the first recorded change enters every column,
// and closing inserts them all with their positions.
void TestQZNDBGrid::firstUseSavesEveryColumnAfterTheFirstChange()
{
    {
        Window w;
        w.open();
        QCOMPARE(w.columnOrder(), (QStringList{"CODE", "NAME", "CITY", "MONEY", "NOTE"}));
        w.close();
    }
    QVERIFY(storedRows().isEmpty());

    QMap<QString, int> widths;
    {
        Window w;
        w.open();
        w.resize(QStringLiteral("NAME"), 200);
        // One resized column is enough to enter all five, so the saved layout is complete from its
        // first use.
        QCOMPARE(w.grid->LayoutFields().size(), 5);
        for (int c = 0; c < w.grid->columnCount(); ++c)
            widths.insert(w.grid->columnField(c)->name(), w.grid->columnWidth(c));
        w.close();
        // Saving also lets go of the lists held in memory.
        QVERIFY(!w.grid->HasLayoutLists());
    }
    const QMap<QString, Row> rows = storedRows();
    // In alphabetical order, because storedRows() returns a sorted map. The real column order is
    // checked through the positions below.
    QCOMPARE(rows.keys(), (QStringList{"CITY", "CODE", "MONEY", "NAME", "NOTE"}));
    QCOMPARE(rows["NAME"].width, 200);
    const QStringList order{"CODE", "NAME", "CITY", "MONEY", "NOTE"};
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(rows[order[i]].order.toInt(), i);
        QCOMPARE(rows[order[i]].width, widths[order[i]]);
    }
}

void TestQZNDBGrid::narrowedColumn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("keptForItsFooter");
    QTest::newRow("no footer: hidden, row deleted") << "CITY" << false;
    QTest::newRow("@Sum: width 0, footer computed") << "MONEY" << true;
}

// A column dragged to 9 px or less.
void TestQZNDBGrid::narrowedColumn()
{
    QFETCH(QString, field);
    QFETCH(bool, keptForItsFooter);
    {
        Window w;
        w.open();
        w.resize(field, 8);
        w.close();
    }
    // Closing stores the narrow width as it is. What it means is decided at the next opening,
    // which is why a second window follows.
    QCOMPARE(storedRows()[field].width, 8);

    Window w;
    w.open();
    if (keptForItsFooter) {
        const int c = w.column(field);
        QVERIFY(c >= 0);
        // The column is not marked hidden: it stays in the grid with width 0, so its sum is still
        // computed and its saved row is kept.
        QVERIFY(!w.grid->isColumnHidden(c));
        QCOMPARE(w.grid->columnWidth(c), 0);
        QCOMPARE(w.grid->footerText(field), QStringLiteral("0.3"));
        QVERIFY(storedRows().contains(field));
    } else {
        QCOMPARE(w.column(field), -1);
        // The opening writes the result back into the descriptors: CITY loses its Visible mark and
        // its column, and its saved row is deleted.
        QVERIFY(!findItem(w.fields, field)->Visible);
        QVERIFY(!storedRows().contains(field));
    }
}

void TestQZNDBGrid::widthChangeRecording_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("resized");
    QTest::addColumn<int>("saved");
    // Above the narrow range, small changes are taken for noise. From 100 px a step of 6 px either
    // way is not recorded, while 112 and 87 are stored as they are.
    QTest::newRow("wide, one character wider") << 100 << 106 << 100;
    QTest::newRow("wide, one character narrower") << 100 << 94 << 100;
    QTest::newRow("wide, two characters wider") << 100 << 112 << 112;
    QTest::newRow("wide, two characters narrower") << 100 << 87 << 87;
    // In a narrow column even a small step counts, so 50 to 53 is saved.
    QTest::newRow("10 characters or less: exact") << 50 << 53 << 53;
}

void TestQZNDBGrid::widthChangeRecording()
{
    QFETCH(int, stored);
    QFETCH(int, resized);
    seed(QStringLiteral("U1"), 100, {{QStringLiteral("NAME"), stored}});
    {
        Window w;
        w.open();
        // The saved widths come back to the pixel.
        QCOMPARE(w.grid->columnWidth(w.column(QStringLiteral("NAME"))), stored);
        QCOMPARE(w.grid->columnWidth(w.column(QStringLiteral("CITY"))), 100);
        w.resize(QStringLiteral("NAME"), resized);
        w.close();
    }
    const QMap<QString, Row> rows = storedRows();
    QTEST(rows["NAME"].width, "saved");
    // The columns that were not touched keep their stored width to the pixel.
    for (const QString &other : QStringList{"CODE", "CITY", "MONEY", "NOTE"})
        QCOMPARE(rows[other].width, 100);
}

// Opening with a saved layout reads it once; closing writes the changed rows
// inside one transaction and nothing else.
void TestQZNDBGrid::savedLayoutCostsOneQueryAndClosingOneTransaction()
{
    // With all five rows present from the start, the opening has nothing to add and closing has to
    // update only what changed.
    seed(QStringLiteral("U1"), 100);
    Window w;
    {
        StatementTrace trace;
        w.open();
        QCOMPARE(trace.matching(LayoutTable).size(), 1);
        QVERIFY(trace.statements.first().startsWith(QLatin1String("SELECT")));
    }
    w.resize(QStringLiteral("NAME"), 150);
    w.resize(QStringLiteral("CITY"), 160);
    StatementTrace trace;
    w.close();
    const QStringList &s = trace.statements;
    // Savepoint, one read of the stored rows, one update each for NAME and CITY, and the release.
    // The three unchanged columns cost no statement.
    QCOMPARE(s.size(), 5);
    QVERIFY(s[0].startsWith(QLatin1String("SAVEPOINT")));
    QVERIFY(s[1].startsWith(QLatin1String("SELECT")));
    QVERIFY(s[2].startsWith(QLatin1String("UPDATE")));
    QVERIFY(s[3].startsWith(QLatin1String("UPDATE")));
    QVERIFY(s[4].startsWith(QLatin1String("RELEASE")));
    QCOMPARE(storedRows()["NAME"].width, 150);
    QCOMPARE(storedRows()["CITY"].width, 160);

    // A window closed without a change writes nothing at all.
    Window unchanged;
    unchanged.open();
    StatementTrace quiet;
    unchanged.close();
    // Not even the savepoint is opened when there is nothing to save.
    QVERIFY(quiet.statements.isEmpty());
}

// A user without saved rows has them read at every opening: rows saved
// in between (by another window) are found at the next one; once held they
// are not read again.
void TestQZNDBGrid::layoutRowsAreReadAtEveryOpeningWhileThereAreNone()
{
    Window w;
    w.open();
    const int city = w.grid->columnWidth(w.column(QStringLiteral("CITY")));
    QVERIFY(city != 170);
    // Only the query is closed, without saving the layout, so the grid object and whatever rows it
    // holds carry over to the next opening.
    w.query.close();
    w.open();
    QCOMPARE(w.grid->columnWidth(w.column(QStringLiteral("CITY"))), city);
    w.query.close();
    seed(QStringLiteral("U1"), 100, {{QStringLiteral("CITY"), 170}});
    // The rows arrived after the window was created. They are found because the earlier openings
    // held none.
    w.open();
    QCOMPARE(w.grid->columnWidth(w.column(QStringLiteral("CITY"))), 170);
    w.query.close();
    exec(QStringLiteral("UPDATE SYS_CLIENT_DBGRID_TABLE SET FIELD_WIDTH = 190 WHERE FIELD_NAME = 'CITY'"));
    {
        StatementTrace trace;
        w.open();
        QVERIFY(trace.matching(LayoutTable).isEmpty());
    }
    // The table now says 190, but the grid uses the rows it already holds.
    QCOMPARE(w.grid->columnWidth(w.column(QStringLiteral("CITY"))), 170);
}

void TestQZNDBGrid::widthCodesAlwaysWin_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("savedRows");
    QTest::newRow("-1 with saved rows") << -1 << true;
    QTest::newRow("-2 with saved rows") << -2 << true;
    QTest::newRow("-1 first use") << -1 << false;
    QTest::newRow("-2 first use") << -2 << false;
}

void TestQZNDBGrid::widthCodesAlwaysWin()
{
    QFETCH(int, code);
    QFETCH(bool, savedRows);
    // Saved rows give CITY a normal width of 150, so the first two cases check that the code in
    // the descriptor beats a stored width.
    if (savedRows)
        seed(QStringLiteral("U1"), 150);
    auto fields = makeFields();
    findItem(fields, QStringLiteral("CITY"))->DisplayWidth = code;
    Window w(fields);
    w.open();
    const int c = w.column(QStringLiteral("CITY"));
    QVERIFY(c >= 0);
    // The column exists but is hidden, unlike a field switched off through Visible, for which the
    // grid has no column at all.
    QVERIFY(w.grid->isColumnHidden(c));
    QVERIFY(!w.grid->isColumnHidden(w.column(QStringLiteral("NAME"))));
    // A change to another column and a reopening keep it hidden.
    w.resize(QStringLiteral("NAME"), 222);
    w.close();
    // The descriptors are built again because an opening can change them. Reusing the first list
    // could hide CITY for the wrong reason.
    Window again([code] {
        auto f = makeFields();
        findItem(f, QStringLiteral("CITY"))->DisplayWidth = code;
        return f;
    }());
    again.open();
    const int c2 = again.column(QStringLiteral("CITY"));
    // After saving, the column may be gone altogether or be present and hidden. Both keep it out
    // of the user's sight.
    QVERIFY(c2 < 0 || again.grid->isColumnHidden(c2));
}

void TestQZNDBGrid::restoreDefaultLayout_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// The right mouse button offers to restore the default; Yes deletes this
// user's rows and the window, when it closes, writes nothing back.
void TestQZNDBGrid::restoreDefaultLayout()
{
    QFETCH(bool, yes);
    seed(QStringLiteral("U1"), 100);
    seed(QStringLiteral("U2"), 120);
    // Only the No case queues an answer. With an empty queue the presenter's reply counts as Yes
    // here.
    if (!yes)
        m_presenter->answers << QMessageBox::No;
    Window w;
    w.widget.resize(900, 300);
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
    w.open();
    // Leaves an unsaved change pending, so the close below shows whether it is written after the
    // layout was cleared.
    w.resize(QStringLiteral("NAME"), 300);
    QTest::mouseClick(w.grid->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    QVERIFY(m_presenter->texts().size() >= 1);
    QCOMPARE(m_presenter->texts().first(), QStringLiteral("是否恢复默认显示设置 ?"));
    if (yes) {
        QCOMPARE(m_presenter->texts(), (QStringList{"是否恢复默认显示设置 ?", "请关闭窗口后再重新打开"}));
        QVERIFY(w.grid->LayoutCleared());
        QVERIFY(storedRows().isEmpty());
        // The open window keeps its look.
        QCOMPARE(w.grid->columnWidth(w.column(QStringLiteral("NAME"))), 300);
    } else {
        QCOMPARE(m_presenter->texts().size(), 1);
        QCOMPARE(storedRows().size(), 5);
    }
    // After Yes the pending width must not bring the rows back, or the default would be lost again
    // at once. After No it is saved as usual.
    w.close();
    QCOMPARE(storedRows().isEmpty(), yes);
    if (!yes)
        QCOMPARE(storedRows()["NAME"].width, 300);
    // Restoring the default concerns one user: the rows of U2 survive either answer.
    QCOMPARE(storedRows(QStringLiteral("U2")).size(), 5);
}

void TestQZNDBGrid::resetAllUsersAndDeleteOneField()
{
    seed(QStringLiteral("U1"), 100);
    seed(QStringLiteral("U2"), 120);
    // A row of another form, to show that a reset for all users still stops at this form and grid.
    exec(QStringLiteral("INSERT INTO SYS_CLIENT_DBGRID_TABLE VALUES ('U1','OtherForm','DBGrid1','CODE',80,0)"));
    {
        Window w;
        w.open();
        w.grid->DeleteLayoutField(QStringLiteral("NOTE"));
        QCOMPARE(storedRows().size(), 4);
        QCOMPARE(storedRows(QStringLiteral("U2")).size(), 5);
        // The change is recorded before the reset, which has to drop it along with the rows so
        // that closing does not write it.
        w.resize(QStringLiteral("NAME"), 250);
        w.grid->ResetLayoutAllUsers();
        QVERIFY(m_presenter->messages.isEmpty());
        QVERIFY(w.grid->LayoutCleared());
        QVERIFY(!w.grid->HasLayoutLists());
        w.close();
    }
    QVERIFY(storedRows().isEmpty());
    QVERIFY(storedRows(QStringLiteral("U2")).isEmpty());
    // Counted directly, since storedRows() looks only at ClientForm.
    QSqlQuery q(platform::Database::connection(Db));
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_DBGRID_TABLE WHERE FORM_NAME = 'OtherForm'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestQZNDBGrid::failingLayoutStatementsWarn()
{
    Window w;
    w.open();
    // Dropped after the opening, so that each of the following statements fails in the database
    // while the window itself is in order.
    exec(QStringLiteral("DROP TABLE SYS_CLIENT_DBGRID_TABLE"));
    w.grid->RestoreDefaultLayout();
    QCOMPARE(m_presenter->texts(), (QStringList{"是否恢复默认显示设置 ?", "恢复默认显示设置过程发生错误"}));
    // A failed delete must not mark the layout as cleared, because that mark keeps closing from
    // saving.
    QVERIFY(!w.grid->LayoutCleared());
    m_presenter->clear();
    w.grid->ResetLayoutAllUsers();
    QCOMPARE(m_presenter->texts(), QStringList{"恢复默认显示设置过程发生错误"});
    m_presenter->clear();
    w.grid->DeleteLayoutField(QStringLiteral("NAME"));
    QCOMPARE(m_presenter->texts(), QStringList{"隐藏字段删除过程发生错误"});
    // Reading a missing layout table is an error for the caller.
    Window other;
    // Loading throws, while the commands a user gives to the grid report their failure in a
    // dialog.
    QVERIFY_THROWS_EXCEPTION(platform::DatabaseError, other.grid->LoadGridLayout());
}

void TestQZNDBGrid::addedFieldStaysHiddenForUserWithSavedRows()
{
    // NOTE has no saved row, as if the field had been added after this user's layout was stored.
    // It stays hidden for U1 but appears for U2, who has no rows at all.
    seed(QStringLiteral("U1"), 100, {}, {"CODE", "NAME", "CITY", "MONEY"});
    Window saved;
    saved.open();
    QCOMPARE(saved.column(QStringLiteral("NOTE")), -1);
    QCOMPARE(saved.columnOrder(), (QStringList{"CODE", "NAME", "CITY", "MONEY"}));
    Window fresh(makeFields(), QStringLiteral("U2"));
    fresh.open();
    QVERIFY(fresh.column(QStringLiteral("NOTE")) >= 0);
}

void TestQZNDBGrid::widthsOnlyGridKeepsNoOrder()
{
    {
        Window w(makeFields(), QStringLiteral("U1"), false);
        w.open();
        // Moves NOTE to the front on screen. The grid does not keep the order, so only the new
        // CITY width may survive.
        w.grid->horizontalHeader()->moveSection(w.column(QStringLiteral("NOTE")), 0);
        QCOMPARE(w.columnOrder().first(), QStringLiteral("NOTE"));
        w.resize(QStringLiteral("CITY"), 180);
        w.close();
    }
    const QMap<QString, Row> rows = storedRows();
    QCOMPARE(rows.size(), 5);
    for (const Row &r : rows)
        QVERIFY(r.order.isNull());
    Window w(makeFields(), QStringLiteral("U1"), false);
    w.open();
    QCOMPARE(w.columnOrder(), (QStringList{"CODE", "NAME", "CITY", "MONEY", "NOTE"}));
    QCOMPARE(w.grid->columnWidth(w.column(QStringLiteral("CITY"))), 180);
}

void TestQZNDBGrid::singleColumnGridKeepsNoLayout()
{
    auto fields = qz::newFieldsDataArray();
    fields->append(item(QStringLiteral("CODE"), QStringLiteral("编号")));
    Window w(fields);
    w.query.setSql(QStringLiteral("SELECT CODE FROM MEMBERS"));
    w.open();
    QCOMPARE(w.grid->columnCount(), 1);
    // A clear change of width, yet nothing is stored: a grid with one column has no layout to
    // remember.
    w.resize(QStringLiteral("CODE"), 300);
    w.close();
    QVERIFY(storedRows().isEmpty());
}

// Quotes in the user id, the form key and the grid name are data, never SQL.
void TestQZNDBGrid::valuesAreBoundAndTheTableIsChecked()
{
    const QString user = QStringLiteral("O'B");
    {
        Window w(makeFields(), user);
        // Both names are set before the opening, because they are part of the key under which the
        // layout is read and saved.
        w.grid->LayoutFormName = QStringLiteral("Client'Form");
        w.grid->setObjectName(QStringLiteral("DB'Grid"));
        w.open();
        w.resize(QStringLiteral("NAME"), 211);
        w.close();
    }
    QSqlQuery q(platform::Database::connection(Db));
    q.prepare(QStringLiteral("SELECT FIELD_WIDTH FROM SYS_CLIENT_DBGRID_TABLE WHERE USE_ID = ? AND FORM_NAME = ? "
                             "AND DBGRID_NAME = ? AND FIELD_NAME = 'NAME'"));
    q.addBindValue(user);
    q.addBindValue(QStringLiteral("Client'Form"));
    q.addBindValue(QStringLiteral("DB'Grid"));
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toInt(), 211);
    {
        Window w(makeFields(), user);
        w.grid->LayoutFormName = QStringLiteral("Client'Form");
        w.grid->setObjectName(QStringLiteral("DB'Grid"));
        w.open();
        QCOMPARE(w.grid->columnWidth(w.column(QStringLiteral("NAME"))), 211);
        w.grid->RestoreDefaultLayout();
        QVERIFY(w.grid->LayoutCleared());
    }
    // The bound values are still attached, so this runs the same search again. It finds nothing
    // now, which shows that the delete matched the quoted names as well.
    QVERIFY(q.exec());
    QVERIFY(!q.next());

    // A table name that is not of the layout tables' form never reaches SQL.
    Window bad;
    bad.grid->LayoutTableName = QStringLiteral("MEMBERS; DROP TABLE MEMBERS");
    // The name is refused at opening with an exception, whereas RestoreDefaultLayout() turns the
    // same refusal into its usual warning.
    QVERIFY_THROWS_EXCEPTION(platform::DatabaseError, bad.open());
    bad.grid->RestoreDefaultLayout();
    QCOMPARE(m_presenter->texts().last(), QStringLiteral("恢复默认显示设置过程发生错误"));
    // Nor one given after a good one was read.
    Window renamed(makeFields(), QStringLiteral("U9"));
    renamed.open();
    renamed.query.close();
    renamed.grid->LayoutTableName = QStringLiteral("MEMBERS; DROP TABLE MEMBERS");
    QVERIFY_THROWS_EXCEPTION(platform::DatabaseError, renamed.open());
    QSqlQuery members(platform::Database::connection(Db));
    QVERIFY(members.exec(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")) && members.next());
    // The three rows from init() are still there, so the second half of the table name was never
    // run.
    QCOMPARE(members.value(0).toInt(), 3);
}

void TestQZNDBGrid::layoutTableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("member list") << "SYS_CLIENT_DBGRID_TABLE" << true;
    QTest::newRow("with a digit") << "SYS_CLIENT_SELL_DBGRID_SUM1_TABLE" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower case") << "sys_client_dbgrid_table" << false;
    QTest::newRow("no suffix") << "SYS_CLIENT_DBGRID" << false;
    // This name and the next one begin with a valid table name. They are refused only if the whole
    // text is tested, not just its start.
    QTest::newRow("statement") << "SYS_X_TABLE; DROP TABLE MEMBERS" << false;
    QTest::newRow("comment") << "SYS_X_TABLE--" << false;
    QTest::newRow("blank") << "SYS_X _TABLE" << false;
}

void TestQZNDBGrid::layoutTableNames()
{
    QFETCH(QString, name);
    QTEST(TQZNDBGrid::IsLayoutTableName(name), "valid");
}

// Captions from the descriptors; "@Sum", "@Count" and a fixed text, left
// aligned for a text column.
void TestQZNDBGrid::captionsAndFooters()
{
    auto fields = makeFields();
    // The 0 is where the number goes: with three rows the footer reads 共3条.
    findItem(fields, QStringLiteral("NAME"))->FooterFormat = QStringLiteral("共0条");
    Window w(fields);
    w.open();
    QVERIFY(w.grid->isFooterVisible());
    QCOMPARE(w.grid->columnTitle(w.column(QStringLiteral("MONEY"))), QStringLiteral("金额"));
    QCOMPARE(w.grid->footerText(QStringLiteral("CODE")), QStringLiteral("合计"));
    // Only the horizontal part is compared; the vertical alignment flags are masked out.
    QCOMPARE(w.grid->footer(QStringLiteral("CODE")).alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(w.grid->footerText(QStringLiteral("NAME")), QStringLiteral("共3条"));
    QCOMPARE(w.grid->footerText(QStringLiteral("MONEY")), QStringLiteral("0.3"));
}

void TestQZNDBGrid::footerSums_data()
{
    QTest::addColumn<QVariantList>("money");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("sum");
    // In binary floating point 0.1 + 0.2 gives 0.30000000000000004, so a plain sum would show the
    // stray digits.
    QTest::newRow("0.1 + 0.2, rows in memory") << QVariantList{0.1, 0.2} << "" << "0.3";
    QVariantList many;
    // Odd rows hold 0.1 and even ones 0.2, 125 of each: 12.5 + 25 = 37.5. With no decimals that is
    // rounded up to 38.
    for (int i = 0; i < 250; ++i)
        many << (i % 2 ? 0.1 : 0.2);
    QTest::newRow("250 rows, by the database") << many << "" << "37.5";
    QTest::newRow("re-rounded to a whole number") << many << "0" << "38";
    // 19.99 + 0.01 is 20, the three thirds make 100, and 5.55 is taken off: 114.45. The NULL adds
    // nothing to the sum but its row still counts.
    QVariantList cents{19.99, 0.01, 33.33, 33.33, 33.34, QVariant(), -5.55};
    QTest::newRow("cents with a null") << cents << "" << "114.45";
}

void TestQZNDBGrid::footerSums()
{
    QFETCH(QVariantList, money);
    QFETCH(QString, decimals);
    fillMembers(money);
    auto fields = makeFields();
    findItem(fields, QStringLiteral("MONEY"))->FooterDecimals = decimals;
    Window w(fields);
    w.open();
    QTEST(w.grid->footerText(QStringLiteral("MONEY")), "sum");
    QCOMPARE(w.grid->footerText(QStringLiteral("NAME")), QString::number(money.size()));
    // The sums never read every row into the grid.
    if (money.size() > w.query.fetchBlockSize())
        QVERIFY(w.query.fetchedCount() < money.size());
    // Walking the rows gives the same.
    w.query.fetchAll();
    w.grid->RefreshFooters();
    QTEST(w.grid->footerText(QStringLiteral("MONEY")), "sum");
}

// A shown window paints its rows first; the database adds up the sums right
// after, still without reading every row.
void TestQZNDBGrid::shownGridPaintsItsRowsBeforeTheSums()
{
    QVariantList many;
    for (int i = 0; i < 500; ++i)
        many << 0.5;
    fillMembers(many);
    Window w;
    w.widget.resize(900, 400);
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
    w.open();
    // The event loop has not run since the opening, so the sum is still empty. QTRY_COMPARE then
    // runs the loop until 500 times 0.5 appears as 250.
    QVERIFY(w.grid->footerText(QStringLiteral("MONEY")).isEmpty());
    QTRY_COMPARE(w.grid->footerText(QStringLiteral("MONEY")), QStringLiteral("250"));
    QCOMPARE(w.grid->footerText(QStringLiteral("NAME")), QStringLiteral("500"));
    QVERIFY(w.query.fetchedCount() < 500);
    // After a change the sums are computed at once.
    exec(QStringLiteral("UPDATE MEMBERS SET MONEY = 1 WHERE CODE = 'A0000'"));
    w.grid->RefreshFooters();
    // Checked without waiting: one row went from 0.5 to 1, so 249.5 + 1 has to be there as soon as
    // RefreshFooters() returns.
    QCOMPARE(w.grid->footerText(QStringLiteral("MONEY")), QStringLiteral("250.5"));
}

// The cell event sees each drawn record's field; money columns draw digit
// cells with their rules, and a grid that keeps a hundred rows draws empty
// digit cells below the last record.
void TestQZNDBGrid::cellAttrEventMoneyCellsAndFillerRows()
{
    Window w;
    QList<int> rowsSeen;
    int fieldless = 0;
    w.grid->OnApplyCellAttr = [&](QObject *sender, platform::Field *field, platform::DataGrid::Cell &cell) {
        QCOMPARE(sender, w.grid);
        // Counts calls that come without a field. Filler rows have no record, so the count has to
        // stay 0 even after they were drawn.
        if (!field)
            ++fieldless;
        if (field && field->name() == QLatin1String("CODE"))
            rowsSeen << cell.row;
        // Gives the second record its own background, which is read back from the picture at the
        // end.
        if (cell.row == 1)
            cell.background = QColor(208, 255, 220);
    };
    w.widget.resize(900, 400);
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
    w.open();
    QCoreApplication::processEvents();

    auto redRuleRows = [&](bool keep) {
        w.grid->SetKeepHundredRows(keep);
        // Grabbing paints the viewport at once, so the new setting is visible without waiting for
        // a repaint event.
        const QImage image = w.grid->viewport()->grab().toImage();
        const int c = w.column(QStringLiteral("MONEY"));
        const int left = w.grid->columnViewportPosition(c);
        const int width = w.grid->columnWidth(c);
        // Rows of the viewport (by their middle line) holding a red rule.
        int rows = 0;
        const int h = w.grid->rowHeight(0);
        // Probes one line in the middle of each row: for a height of 20 px that is y = 10, 30, 50
        // and so on. A row counts once, however many red pixels its money column has.
        for (int y = h / 2; y < image.height(); y += h) {
            bool red = false;
            for (int x = left; x < left + width && !red; ++x) {
                const QColor p = image.pixelColor(x, y);
                red = p.red() > 200 && p.green() < 60 && p.blue() < 60;
            }
            rows += red;
        }
        return rows;
    };
    // One row for each record. With the hundred rows kept, the space below them is filled with
    // digit cells too, so more rows carry the rule.
    QCOMPARE(redRuleRows(false), 3);
    QVERIFY(redRuleRows(true) > 3);
    QVERIFY(rowsSeen.contains(0) && rowsSeen.contains(2));
    // Filler rows never reach the handler: neither a row number of -1 nor a call without a field
    // was seen.
    QVERIFY(!rowsSeen.contains(-1));
    QCOMPARE(fieldless, 0);
    // The handler's colour is the row's background.
    const QImage image = w.grid->viewport()->grab().toImage();
    const QRect cell = w.grid->visualRect(w.grid->model()->index(1, w.column(QStringLiteral("CITY"))));
    // Taken near the right edge of CITY, which has no money cells, so no digit rule covers the
    // background.
    QCOMPARE(image.pixelColor(cell.right() - 3, cell.center().y()), QColor(208, 255, 220));
}

void TestQZNDBGrid::focusColour()
{
    Window w;
    // Created after the window and destroyed before it, so it leaves its parent in time and is not
    // deleted twice.
    QLineEdit other(&w.widget);
    auto *layout = new QVBoxLayout(&w.widget);
    layout->addWidget(w.grid);
    layout->addWidget(&other);
    w.grid->FocusColorChange = true;
    w.grid->ColorOnFocus = QColor(248, 247, 199);
    // Read before the grid gets the focus, to have the colour that must return when the focus
    // leaves.
    const QColor before = w.grid->palette().color(QPalette::Base);
    w.widget.show();
    // Keyboard focus goes only to widgets of an active window, so being visible is not enough
    // here.
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.grid->setFocus();
    QTRY_COMPARE(w.grid->palette().color(QPalette::Base), QColor(248, 247, 199));
    other.setFocus();
    QTRY_COMPARE(w.grid->palette().color(QPalette::Base), before);
}

// One window of the program: the record query opens the grid with the
// user's layout; the user widens and moves columns; the window closes and
// opens again with the same layout.
void TestQZNDBGrid::realWindowKeepsItsLayoutAcrossClosing()
{
    struct RealWindow {
        // The widget owns the query, the data source and the grid. Resetting this pointer ends all
        // of them, and the plain pointers below must not be used afterwards.
        std::unique_ptr<QWidget> window{new QWidget};
        TQZQuery *query;
        TQZDataSource *source;
        TQZNDBGrid *grid;
        qz::TFieldsDataArrayPtr fields = makeFields();
        RealWindow()
        {
            query = new TQZQuery(window.get());
            query->setObjectName(QStringLiteral("Query"));
            source = new TQZDataSource(window.get());
            source->setDataSet(query);
            grid = new TQZNDBGrid(window.get());
            grid->setObjectName(QStringLiteral("DBGrid1"));
            grid->LayoutFormName = QStringLiteral("ClientForm");
            grid->LayoutTableName = LayoutTable;
            grid->LayoutUserId = QStringLiteral("U1");
            grid->LayoutKeepsOrder = true;
            query->setSql(MembersSql);
            query->SetFieldsData(fields);
            grid->SetGridFieldsData(fields);
            grid->SetKeepHundredRows(true);
            grid->setDataSource(source);
            query->SetDBNGride(grid);
            auto *layout = new QVBoxLayout(window.get());
            layout->addWidget(grid);
            window->resize(900, 400);
            // Shown before the data is opened, so the layout is applied to a grid that is already
            // on screen.
            window->show();
            query->OpenData();
        }
        void closeWindow()
        {
            query->CloseData();
            // Has to come before the reset, which destroys the grid and with it the recorded
            // changes.
            grid->SaveColumnLayout();
            window.reset();
        }
        QStringList order() const
        {
            QStringList names;
            for (int c = 0; c < grid->columnCount(); ++c)
                names << grid->columnField(c)->name();
            return names;
        }
    };

    QStringList order;
    QMap<QString, int> widths;
    {
        RealWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QHeaderView *header = w.grid->horizontalHeader();
        header->resizeSection(w.grid->columnOf(QStringLiteral("CITY")), 190);
        // Columns are looked up by name at each step, because moving MONEY to the front shifts the
        // others. The order becomes MONEY, CODE, NAME, CITY, NOTE.
        header->moveSection(w.grid->columnOf(QStringLiteral("MONEY")), 0);
        header->resizeSection(w.grid->columnOf(QStringLiteral("NOTE")), 57);
        QCoreApplication::processEvents();
        order = w.order();
        QCOMPARE(order, (QStringList{"MONEY", "CODE", "NAME", "CITY", "NOTE"}));
        // Measured after all the changes, so the second window is compared with what was really on
        // screen and not with the figures asked for.
        for (int c = 0; c < w.grid->columnCount(); ++c)
            widths.insert(w.grid->columnField(c)->name(), w.grid->columnWidth(c));
        QCOMPARE(widths["CITY"], 190);
        w.closeWindow();
    }
    QCOMPARE(storedRows().size(), 5);

    RealWindow again;
    QVERIFY(QTest::qWaitForWindowExposed(again.window.get()));
    QCOMPARE(again.order(), order);
    for (int c = 0; c < again.grid->columnCount(); ++c)
        QCOMPARE(again.grid->columnWidth(c), widths[again.grid->columnField(c)->name()]);
    QCOMPARE(again.grid->footerText(QStringLiteral("MONEY")), QStringLiteral("0.3"));
    // Nothing changed, so closing writes nothing (the narrow column's row is
    // only read to compare).
    StatementTrace trace;
    again.closeWindow();
    QVERIFY(trace.matching(QStringLiteral("INSERT")).isEmpty());
    QVERIFY(trace.matching(QStringLiteral("UPDATE")).isEmpty());
}

// The record query hides the fields its descriptors leave out (or mark
// hidden) as the data set opens: the grid's model takes the final columns
// once, and a reopening with the same descriptors keeps the header, its
// captions and its footers.
void TestQZNDBGrid::reopeningWithHiddenFieldsKeepsTheHeader()
{
    auto fields = makeFields();
    // Both ways of leaving out a field are used: NOTE has no descriptor, and CITY has one that is
    // marked as not visible.
    fields->removeIf([](const qz::TFieldsData &d) { return d.FieldName == QLatin1String("NOTE"); });
    findItem(fields, QStringLiteral("CITY"))->Visible = false;
    // The empty user switches the saved layout off, so the columns shown depend on the descriptors
    // alone.
    RecordWindow w(fields, QString());
    TQZQuery *query = w.query;
    TQZNDBGrid *grid = w.grid;
    auto shown = [&w] { return w.columnOrder(); };

    QSignalSpy resets(grid->dataModel(), &QAbstractItemModel::modelReset);
    query->OpenData();
    // A second reset would mean that the columns were first built with the hidden fields and then
    // built again without them.
    QCOMPARE(resets.size(), 1);
    QCOMPARE(shown(), (QStringList{"CODE", "NAME", "MONEY"}));
    QCOMPARE(grid->columnTitle(grid->columnOf(QStringLiteral("MONEY"))), QStringLiteral("金额"));
    QCOMPARE(grid->footerText(QStringLiteral("MONEY")), QStringLiteral("0.3"));

    resets.clear();
    // Two rounds, since a reopening must keep the header not only once but again after an earlier
    // reopening.
    for (int i = 0; i < 2; ++i) {
        query->CloseData();
        query->OpenData();
    }
    QCOMPARE(resets.size(), 0);
    QCOMPARE(shown(), (QStringList{"CODE", "NAME", "MONEY"}));
    QCOMPARE(grid->columnTitle(grid->columnOf(QStringLiteral("MONEY"))), QStringLiteral("金额"));
    QCOMPARE(grid->footerText(QStringLiteral("MONEY")), QStringLiteral("0.3"));
    QCOMPARE(grid->footerText(QStringLiteral("NAME")), QStringLiteral("3"));
}

// The saved column order is given to the fields while the query opens, so
// the grid builds its columns once, in that order, and keeps the current
// record selected; a reopening builds nothing again.
void TestQZNDBGrid::savedOrderBuildsTheColumnsOnce()
{
    // The list order becomes the saved position: NAME 0, MONEY 1, CODE 2, NOTE 3, CITY 4. It
    // differs from the query's order, so the columns can only come out this way from the saved
    // rows.
    seed(QStringLiteral("U1"), 90, {}, {"NAME", "MONEY", "CODE", "NOTE", "CITY"});
    RecordWindow w(makeFields(), QStringLiteral("U1"));
    TQZQuery *query = w.query;
    TQZNDBGrid *grid = w.grid;
    auto shown = [&w] { return w.columnOrder(); };
    const QStringList saved{"NAME", "MONEY", "CODE", "NOTE", "CITY"};

    // The spy is attached after the window is wired up, so the one reset counted below belongs to
    // the opening.
    QSignalSpy resets(grid->dataModel(), &QAbstractItemModel::modelReset);
    query->OpenData();
    QCOMPARE(shown(), saved);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(grid->currentIndex().row(), 0);
    // A model reset clears the selection, so the first record has to be selected once the columns
    // are final.
    QVERIFY(grid->selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(grid->columnWidth(grid->columnOf(QStringLiteral("MONEY"))), 90);

    resets.clear();
    query->CloseData();
    query->OpenData();
    QCOMPARE(shown(), saved);
    // The field order is unchanged at the second opening, so the columns stay and only the rows
    // are read again.
    QCOMPARE(resets.size(), 0);
    QVERIFY(grid->selectionModel()->isRowSelected(0, QModelIndex()));
}

QTEST_MAIN(TestQZNDBGrid)
#include "tst_qzndbgrid.moc"
