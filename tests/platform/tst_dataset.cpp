// The data set's state machine, events, navigation, calculated and lookup
// fields and text forms, on in-memory data sets (no database).

#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/Text.h"

#include <QtTest>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace platform;

namespace {

// A data set with an id and a name, recording every event by name.
struct Recorded {
    DataSet ds;
    QStringList log;

    // Defines fields and handlers but leaves the data set closed, so a test can still set a
    // required field or cached updates before it calls open(). The handlers hold a pointer to this
    // object, so a Recorded has to stay where it was built.
    Recorded()
    {
        ds.setObjectName(QStringLiteral("People"));
        ds.addField(QStringLiteral("ID"), FieldType::Integer);
        ds.addField(QStringLiteral("NAME"), FieldType::String, 8);
        auto &e = ds.events();
        // The returned handler copies this and the name pointer, so it outlives the constructor.
        // The pointer stays valid because the names passed in are string literals.
        auto rec = [this](const char *name) { return [this, name](DataSet &) { log << QLatin1String(name); }; };
        e.beforeOpen = rec("beforeOpen");
        e.afterOpen = rec("afterOpen");
        e.beforeClose = rec("beforeClose");
        e.afterClose = rec("afterClose");
        e.beforeInsert = rec("beforeInsert");
        e.afterInsert = rec("afterInsert");
        e.beforeEdit = rec("beforeEdit");
        e.afterEdit = rec("afterEdit");
        e.beforePost = rec("beforePost");
        e.afterPost = rec("afterPost");
        e.beforeCancel = rec("beforeCancel");
        e.afterCancel = rec("afterCancel");
        e.beforeDelete = rec("beforeDelete");
        e.afterDelete = rec("afterDelete");
        e.beforeScroll = rec("beforeScroll");
        e.afterScroll = rec("afterScroll");
        e.newRecord = rec("newRecord");
        e.stateChange = [this](DataSet &d) {
            // Indexed by the numeric value of the state the data set has already moved to, so the
            // order must match the enumeration: Browse is 1, Insert is 3.
            static const char *names[] = {"Inactive", "Browse", "Edit", "Insert"};
            log << QStringLiteral("state:%1").arg(QLatin1String(names[int(d.state())]));
        };
    }
    // Goes through the full append and post, so it fires their events and needs an open data set.
    // Afterwards the new row is current and the state is Browse.
    void add(int id, const QString &name)
    {
        ds.append();
        ds.fieldByName(QStringLiteral("ID"))->setValue(id);
        ds.fieldByName(QStringLiteral("NAME"))->setText(name);
        ds.post();
    }
    // Reads by row index through rowText, so the current row does not move and no scroll events
    // are logged. An insert not yet posted counts as a fetched row and would appear here too.
    QStringList names()
    {
        QStringList out;
        Field *f = ds.fieldByName(QStringLiteral("NAME"));
        for (int r = 0; r < ds.fetchedCount(); ++r)
            out << ds.rowText(r, f);
        return out;
    }
};

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the _data suffix first to fill
// the table for its partner. Data sets are local to the slots, so no test relies on what another
// left behind.
class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void eventOrder();
    void abortLeavesStateUnchanged_data();
    void abortLeavesStateUnchanged();
    void failingNewRecordCancelsInsert();
    void navigationFlags();
    void scrollPostsModifiedEditAndDropsEmptyInsert();
    void editOnEmptyDataSetInserts();
    void oldValuesDuringEditAndAfterPost();
    void bookmarksAndLocate();
    void cachedUpdatesInMemory();
    void calculatedAndLookupFields();
    void conversions_data();
    void conversions();
    void textForms_data();
    void textForms();
    void numberTextIsTheFifteenDigitForm_data();
    void numberTextIsTheFifteenDigitForm();
    void gbkLength_data();
    void gbkLength();
    void requiredFieldRefusesPost();
    void disableControlsHoldsNotifications();
};

// The log is cleared before each operation, so a comparison sees the events of one call alone, in
// exact order; an extra or missing event fails it.
void TestDataSet::eventOrder()
{
    Recorded r;
    r.ds.open();
    QCOMPARE(r.log, QStringList({"beforeOpen", "state:Browse", "afterOpen"}));

    r.log.clear();
    r.ds.append();
    // beforeInsert and beforeScroll both come ahead of the state change, so either can still
    // refuse the move. newRecord runs when the state is already Insert, which is what lets a
    // handler fill in defaults.
    QCOMPARE(r.log, QStringList({"beforeInsert", "beforeScroll", "state:Insert", "newRecord", "afterInsert", "afterScroll"}));
    r.ds.fieldByName("ID")->setValue(1);

    r.log.clear();
    r.ds.post();
    QCOMPARE(r.log, QStringList({"beforePost", "state:Browse", "afterPost"}));

    r.log.clear();
    r.ds.edit();
    QCOMPARE(r.log, QStringList({"beforeEdit", "state:Edit", "afterEdit"}));

    r.log.clear();
    r.ds.cancel();
    QCOMPARE(r.log, QStringList({"beforeCancel", "state:Browse", "afterCancel"}));

    r.log.clear();
    r.ds.deleteRecord();
    // No state entry appears because deleting starts and ends in Browse. The scroll pair is
    // reported even though the only row goes and nothing is left to scroll to.
    QCOMPARE(r.log, QStringList({"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}));
    QVERIFY(r.ds.isEmpty());

    r.log.clear();
    r.ds.close();
    QCOMPARE(r.log, QStringList({"beforeClose", "state:Inactive", "afterClose"}));
}

// Each name serves as row tag and as the key for the if chain in the test. "close" has no
// comparison of its own and takes the final else, so a new name without a branch would silently
// test close.
void TestDataSet::abortLeavesStateUnchanged_data()
{
    QTest::addColumn<QString>("operation");
    for (const char *op : {"insert", "append", "edit", "post", "cancel", "delete", "scroll", "close"})
        QTest::newRow(op) << QString::fromLatin1(op);
}

// Takes a snapshot of state, row, count and text, lets the matching before-event throw Abort, and
// expects the exception to reach the caller with the snapshot still true.
void TestDataSet::abortLeavesStateUnchanged()
{
    QFETCH(QString, operation);
    Recorded r;
    r.ds.open();
    r.add(1, QStringLiteral("甲"));
    r.add(2, QStringLiteral("乙"));
    r.ds.first();
    // post and cancel need an open edit to act on. The snapshot is taken after this change, so the
    // name compared at the end is 丙: a refused post or cancel must keep the typed text.
    if (operation == QLatin1String("post") || operation == QLatin1String("cancel")) {
        r.ds.edit();
        r.ds.fieldByName("NAME")->setText(QStringLiteral("丙"));
    }
    const DataSet::State state = r.ds.state();
    const int current = r.ds.currentRow();
    const int count = r.ds.fetchedCount();
    const QString name = r.ds.fieldByName("NAME")->text();

    // Installed only after the rows are added and the edit is begun; any earlier, the handler
    // would stop the preparation itself.
    auto abort = [](DataSet &) { throw Abort(); };
    auto &e = r.ds.events();
    std::function<void()> run;
    if (operation == QLatin1String("insert")) {
        e.beforeInsert = abort;
        run = [&] { r.ds.insert(); };
    } else if (operation == QLatin1String("append")) {
        // There is no separate event for append; it announces itself through beforeInsert just as
        // insert does.
        e.beforeInsert = abort;
        run = [&] { r.ds.append(); };
    } else if (operation == QLatin1String("edit")) {
        e.beforeEdit = abort;
        run = [&] { r.ds.edit(); };
    } else if (operation == QLatin1String("post")) {
        e.beforePost = abort;
        run = [&] { r.ds.post(); };
    } else if (operation == QLatin1String("cancel")) {
        e.beforeCancel = abort;
        run = [&] { r.ds.cancel(); };
    } else if (operation == QLatin1String("delete")) {
        e.beforeDelete = abort;
        run = [&] { r.ds.deleteRecord(); };
    } else if (operation == QLatin1String("scroll")) {
        e.beforeScroll = abort;
        run = [&] { r.ds.next(); };
    } else {
        e.beforeClose = abort;
        run = [&] { r.ds.close(); };
    }
    QVERIFY_THROWS_EXCEPTION(Abort, run());
    QCOMPARE(r.ds.state(), state);
    QCOMPARE(r.ds.currentRow(), current);
    QCOMPARE(r.ds.fetchedCount(), count);
    QCOMPARE(r.ds.fieldByName("NAME")->text(), name);
    // Cached updates are off, so the two posted rows leave nothing pending, and a refused
    // operation must not queue a change either.
    QCOMPARE(r.ds.pendingCount(), 0);
}

// newRecord fires after the state has become Insert, so a throw there cannot simply stop the
// operation: append has to take the new row out again, go back to Browse and to the row 甲, and
// still pass the error on.
void TestDataSet::failingNewRecordCancelsInsert()
{
    Recorded r;
    r.ds.open();
    r.add(1, QStringLiteral("甲"));
    r.ds.events().newRecord = [](DataSet &) { throw DatabaseError(QStringLiteral("no default")); };
    QVERIFY_THROWS_EXCEPTION(DatabaseError, r.ds.append());
    QCOMPARE(r.ds.state(), DataSet::State::Browse);
    QCOMPARE(r.ds.fetchedCount(), 1);
    QCOMPARE(r.ds.fieldByName("NAME")->text(), QStringLiteral("甲"));
}

void TestDataSet::navigationFlags()
{
    Recorded r;
    r.ds.open();
    // On an empty set both ends are true at once, and recNo is 0 because record numbers start at
    // 1.
    QVERIFY(r.ds.eof() && r.ds.bof() && r.ds.isEmpty());
    QCOMPARE(r.ds.recNo(), 0);
    for (int i = 1; i <= 5; ++i)
        r.add(i, QString::number(i));
    r.ds.first();
    QVERIFY(r.ds.bof());
    QVERIFY(!r.ds.eof());
    int walked = 0;
    // eof becomes true when next() finds no further row, not on reaching the last one. With five
    // rows the fifth next() stays on row 5 and sets eof, so the body runs five times and recNo is
    // still 5 afterwards.
    while (!r.ds.eof()) {
        ++walked;
        r.ds.next();
    }
    QCOMPARE(walked, 5);
    QCOMPARE(r.ds.recNo(), 5);
    // Moving back clears eof and goes from row 5 to row 4, since the failed next() did not leave
    // the last row.
    r.ds.prior();
    QVERIFY(!r.ds.eof());
    QCOMPARE(r.ds.recNo(), 4);
    // moveBy returns the signed number of rows really moved. From row 4 only three rows lie above,
    // so asking for -10 gives -3 and sets bof; moving 2 from row 1 then lands on ID 3.
    QCOMPARE(r.ds.moveBy(-10), -3);
    QVERIFY(r.ds.bof());
    QCOMPARE(r.ds.moveBy(2), 2);
    QCOMPARE(r.ds.fieldByName("ID")->toInteger(), 3);
    r.ds.last();
    QVERIFY(r.ds.eof());
    QCOMPARE(r.ds.recordCount(), 5);
    r.ds.setRecNo(2);
    QCOMPARE(r.ds.fieldByName("NAME")->text(), QStringLiteral("2"));
}

// Leaving a row settles it: a changed edit is posted, while an insert without input is discarded
// instead of becoming a blank row.
void TestDataSet::scrollPostsModifiedEditAndDropsEmptyInsert()
{
    Recorded r;
    r.ds.open();
    r.add(1, QStringLiteral("a"));
    r.add(2, QStringLiteral("b"));
    r.ds.first();
    r.ds.edit();
    r.ds.fieldByName("NAME")->setText(QStringLiteral("x"));
    r.ds.next(); // posts the change
    QCOMPARE(r.ds.state(), DataSet::State::Browse);
    QCOMPARE(r.names(), QStringList({"x", "b"}));

    r.ds.append(); // nothing typed: leaving it drops it
    // The open insert already counts as a row, so the two posted rows make 3; first() drops it and
    // the count returns to 2.
    QCOMPARE(r.ds.fetchedCount(), 3);
    r.ds.first();
    QCOMPARE(r.ds.fetchedCount(), 2);
    QCOMPARE(r.names(), QStringList({"x", "b"}));
}

// With no row to edit, edit() starts an insert. Cancelling removes that row again, so the delete
// that follows finds nothing and must throw.
void TestDataSet::editOnEmptyDataSetInserts()
{
    Recorded r;
    r.ds.open();
    r.ds.edit();
    QCOMPARE(r.ds.state(), DataSet::State::Insert);
    r.ds.cancel();
    QVERIFY(r.ds.isEmpty());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, r.ds.deleteRecord());
}

// Without cached updates the old value is the last posted one: it stays 甲 while 乙 is being typed
// and becomes 乙 on post. The cached updates test shows the other case, where post does not move
// it.
void TestDataSet::oldValuesDuringEditAndAfterPost()
{
    Recorded r;
    r.ds.open();
    r.add(1, QStringLiteral("甲"));
    Field *name = r.ds.fieldByName("NAME");
    QCOMPARE(name->oldValue().toString(), QStringLiteral("甲"));
    r.ds.edit();
    name->setText(QStringLiteral("乙"));
    QCOMPARE(name->text(), QStringLiteral("乙"));
    QCOMPARE(name->newValue().toString(), QStringLiteral("乙"));
    QCOMPARE(name->oldValue().toString(), QStringLiteral("甲"));
    r.ds.post();
    QCOMPARE(name->oldValue().toString(), QStringLiteral("乙"));
    // Setting a value outside edit is refused.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, name->setText(QStringLiteral("丙")));
}

void TestDataSet::bookmarksAndLocate()
{
    Recorded r;
    r.ds.open();
    for (int i = 1; i <= 4; ++i)
        r.add(i, QStringLiteral("名%1").arg(i));
    r.ds.setRecNo(3);
    const DataSet::Bookmark mark = r.ds.bookmark();
    r.ds.first();
    r.ds.insert(); // shifts the rows below
    r.ds.fieldByName("ID")->setValue(0);
    r.ds.post();
    // A bookmark follows its row, not a position: the row with ID 3 was record 3 when marked and
    // is record 4 after the insert above it.
    QVERIFY(r.ds.bookmarkValid(mark));
    r.ds.gotoBookmark(mark);
    QCOMPARE(r.ds.fieldByName("ID")->toInteger(), 3);

    QVERIFY(r.ds.locate(QStringLiteral("NAME"), QStringLiteral("名2")));
    QCOMPARE(r.ds.fieldByName("ID")->toInteger(), 2);
    // Field names are separated by semicolons and matched with the values in order. The row with
    // ID 4 is record 5 because the row with ID 0 now comes first.
    QVERIFY(r.ds.locate(QStringLiteral("ID;NAME"), {4, QStringLiteral("名4")}));
    QCOMPARE(r.ds.recNo(), 5);
    QVERIFY(!r.ds.locate(QStringLiteral("NAME"), QStringLiteral("名9")));
    QCOMPARE(r.ds.recNo(), 5); // stays put
    // PartialKey accepts a text that only begins with the key, so 名1 to 名4 all match. The search
    // starts from the top although record 5 is current; the first row has no name and is passed
    // over, which gives ID 1.
    QVERIFY(r.ds.locate(QStringLiteral("NAME"), QStringLiteral("名"), DataSet::PartialKey));
    QCOMPARE(r.ds.fieldByName("ID")->toInteger(), 1);
    // The text 3 finds the number 3 in an Integer field. The move to record 4 also sets the
    // position that the lookup below must leave alone.
    QVERIFY(r.ds.locate(QStringLiteral("ID"), QStringLiteral("3")));
    QCOMPARE(r.ds.lookup(QStringLiteral("ID"), {4}, QStringLiteral("NAME")).toString(), QStringLiteral("名4"));
    QCOMPARE(r.ds.recNo(), 4); // lookup does not move

    // The current row is the marked one, with ID 3. Once it is gone the bookmark must be refused
    // rather than lead to a neighbouring row.
    r.ds.deleteRecord();
    QVERIFY(!r.ds.bookmarkValid(mark));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, r.ds.gotoBookmark(mark));
}

void TestDataSet::cachedUpdatesInMemory()
{
    Recorded r;
    r.ds.setCachedUpdates(true);
    r.ds.open();
    r.add(1, QStringLiteral("a"));
    r.add(2, QStringLiteral("b"));
    // Makes the two inserted rows the new baseline. Without it they would count as pending
    // inserts, and cancelUpdates below would remove them instead of restoring them.
    r.ds.commitUpdates();
    QCOMPARE(r.ds.pendingCount(), 0);

    r.ds.first();
    r.ds.edit();
    r.ds.fieldByName("NAME")->setText(QStringLiteral("A"));
    r.ds.post();
    QCOMPARE(r.ds.updateStatus(), DataSet::UpdateStatus::Modified);
    // With cached updates the old value goes back to the last commit, so it is still a after the
    // post.
    QCOMPARE(r.ds.fieldByName("NAME")->oldValue().toString(), QStringLiteral("a"));
    r.ds.last();
    r.ds.deleteRecord();
    r.add(3, QStringLiteral("c"));
    // One modified, one deleted and one inserted row make 3. The deleted row counts although
    // names() no longer lists it.
    QCOMPARE(r.ds.pendingCount(), 3);
    QCOMPARE(r.names(), QStringList({"A", "c"}));

    // An in-memory data set has nothing to write to: applying keeps all.
    r.ds.applyUpdates();
    QCOMPARE(r.ds.pendingCount(), 3);

    // Undoes all three kinds of change: A reads a again, the deleted b returns to its place and c
    // disappears.
    r.ds.cancelUpdates();
    QCOMPARE(r.ds.pendingCount(), 0);
    QCOMPARE(r.names(), QStringList({"a", "b"}));
}

void TestDataSet::calculatedAndLookupFields()
{
    DataSet regions;
    regions.addField(QStringLiteral("REGION_ID"), FieldType::String, 4);
    regions.addField(QStringLiteral("REGION_NAME"), FieldType::String, 20);
    regions.open();
    const QList<QPair<QString, QString>> rows = {{"R1", "华东"}, {"R2", "华北"}};
    for (const auto &row : rows) {
        regions.append();
        regions.fieldByName("REGION_ID")->setText(row.first);
        regions.fieldByName("REGION_NAME")->setText(row.second);
        regions.post();
    }

    DataSet sales;
    sales.addField(QStringLiteral("REGION_ID"), FieldType::String, 4);
    sales.addField(QStringLiteral("PRICE"), FieldType::Float);
    sales.addField(QStringLiteral("QTY"), FieldType::Float);
    sales.addField(QStringLiteral("AMOUNT"), FieldType::Float, 0, FieldKind::Calculated);
    Field *region = sales.addField(QStringLiteral("REGION_NAME"), FieldType::String, 20, FieldKind::Lookup);
    // REGION_ID links the two sets and REGION_NAME of regions supplies the text. regions is passed
    // by address and read again later, so it is declared first and outlives sales.
    region->setLookup(&regions, QStringLiteral("REGION_ID"), QStringLiteral("REGION_ID"), QStringLiteral("REGION_NAME"));
    int calcCalls = 0;
    // The handler reads and writes through the data set it is given, which stands on the row being
    // calculated, so the same code serves the current row and the others.
    sales.events().calcFields = [&](DataSet &d) {
        ++calcCalls;
        d.fieldByName("AMOUNT")->setValue(d.fieldByName("PRICE")->toDouble() * d.fieldByName("QTY")->toDouble());
    };
    sales.open();
    sales.append();
    sales.fieldByName("REGION_ID")->setText(QStringLiteral("R2"));
    sales.fieldByName("PRICE")->setValue(2.5);
    sales.fieldByName("QTY")->setValue(4);
    QCOMPARE(sales.fieldByName("AMOUNT")->text(), QStringLiteral("10")); // recalculated while editing
    QCOMPARE(sales.fieldByName("REGION_NAME")->text(), QStringLiteral("华北"));
    sales.post();
    sales.append();
    sales.fieldByName("REGION_ID")->setText(QStringLiteral("R1"));
    sales.fieldByName("PRICE")->setValue(0.1);
    sales.fieldByName("QTY")->setValue(3);
    sales.post();
    // Rows not current are calculated for display too.
    QCOMPARE(sales.rowText(0, sales.fieldByName("AMOUNT")), QStringLiteral("10"));
    // 0.1 * 3 is 0.30000000000000004 as a double; the text form keeps 15 digits and so reads 0.3.
    QCOMPARE(sales.rowText(1, sales.fieldByName("AMOUNT")), QStringLiteral("0.3"));
    QCOMPARE(sales.rowText(1, region), QStringLiteral("华东"));
    // Checks only that the handler ran; how often a row is recalculated is left open.
    QVERIFY(calcCalls > 0);
    // A renamed region shows at once.
    regions.first();
    regions.edit();
    regions.fieldByName("REGION_NAME")->setText(QStringLiteral("华东区"));
    regions.post();
    // sales is neither moved nor edited in between, so a lookup text kept from the earlier read
    // would fail here.
    QCOMPARE(sales.rowText(1, region), QStringLiteral("华东区"));
    // Calculated fields cannot be set outside the calculation.
    sales.edit();
    // The edit() before this matters: in Browse a plain field refuses a value too, so only in Edit
    // does the refusal come from the field being calculated.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, sales.fieldByName("AMOUNT")->setValue(1));
}

// The type travels as an int and is cast back in the test. An empty text on an accepted row means
// the field must end up null; on a refused row the text is not looked at.
void TestDataSet::conversions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::newRow("string empty is null") << int(FieldType::String) << QVariant(QString()) << QString() << false;
    QTest::newRow("string from number") << int(FieldType::String) << QVariant(12.5) << "12.5" << false;
    QTest::newRow("integer text") << int(FieldType::Integer) << QVariant(" 42 ") << "42" << false;
    QTest::newRow("integer fraction") << int(FieldType::Integer) << QVariant("1.5") << QString() << true;
    QTest::newRow("integer letters") << int(FieldType::Integer) << QVariant("abc") << QString() << true;
    QTest::newRow("float text") << int(FieldType::Float) << QVariant("0.30") << "0.3" << false;
    QTest::newRow("float letters") << int(FieldType::Float) << QVariant("1,2") << QString() << true;
    QTest::newRow("float empty") << int(FieldType::Float) << QVariant("") << QString() << false;
    QTest::newRow("date from QDate") << int(FieldType::Date) << QVariant(QDate(2024, 2, 9)) << "2024-02-09" << false;
    // Month and day may be typed with one digit; the text form pads them to two.
    QTest::newRow("date text written yyyy-mm-dd") << int(FieldType::Date) << QVariant("2024-2-9") << "2024-02-09" << false;
    QTest::newRow("date with slashes") << int(FieldType::Date) << QVariant("2024/12/27") << "2024-12-27" << false;
    QTest::newRow("leap day") << int(FieldType::Date) << QVariant("2024-02-29") << "2024-02-29" << false;
    QTest::newRow("no 29 February in 2026") << int(FieldType::Date) << QVariant("2026-02-29") << QString() << true;
    QTest::newRow("no 30 February") << int(FieldType::Date) << QVariant("2026-02-30") << QString() << true;
    QTest::newRow("month 13") << int(FieldType::Date) << QVariant("1990-13-01") << QString() << true;
    QTest::newRow("no date at all") << int(FieldType::Date) << QVariant("abc") << QString() << true;
    QTest::newRow("date-time keeps its time") << int(FieldType::DateTime) << QVariant("2026-2-3 08:30:00")
                                              << "2026-02-03 08:30:00" << false;
    QTest::newRow("date-time on 31 April") << int(FieldType::DateTime) << QVariant("2026-04-31 08:30:00") << QString()
                                           << true;
    // A field of 20 GBK bytes: ten Chinese characters fit, eleven do not.
    QTest::newRow("text of its size") << int(FieldType::String) << QVariant(QStringLiteral("一二三四五六七八九十"))
                                      << "一二三四五六七八九十" << false;
    // Ten Chinese characters take 20 bytes and the letter makes 21. The text has only 11
    // characters, so a check that counted characters would wrongly let it in.
    QTest::newRow("text over its size") << int(FieldType::String) << QVariant(QStringLiteral("一二三四五六七八九十a"))
                                        << QString() << true;
    QTest::newRow("long text") << int(FieldType::String) << QVariant(QString(100000, QLatin1Char('x'))) << QString()
                               << true;
    QTest::newRow("float nan") << int(FieldType::Float) << QVariant("nan") << QString() << true;
    QTest::newRow("float inf") << int(FieldType::Float) << QVariant("-inf") << QString() << true;
    // Non-finite numbers are tried both as text and as real doubles, since a QVariant can bring in
    // either.
    QTest::newRow("float NaN value") << int(FieldType::Float) << QVariant(std::nan("")) << QString() << true;
    QTest::newRow("float infinite value") << int(FieldType::Float) << QVariant(HUGE_VAL) << QString() << true;
    QTest::newRow("integer from infinite value") << int(FieldType::Integer) << QVariant(HUGE_VAL) << QString() << true;
    QTest::newRow("boolean yes") << int(FieldType::Boolean) << QVariant(QStringLiteral("是")) << "True" << false;
    QTest::newRow("boolean bad") << int(FieldType::Boolean) << QVariant("maybe") << QString() << true;
}

void TestDataSet::conversions()
{
    QFETCH(int, type);
    QFETCH(QVariant, input);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    DataSet ds;
    Field *f = ds.addField(QStringLiteral("F"), FieldType(type), 20);
    ds.open();
    // A field takes a value only while its row is being edited or inserted, so the test needs an
    // open insert.
    ds.append();
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(ConversionError, f->setValue(input));
        QVERIFY(f->isNull());
        const bool number = input.typeId() == QMetaType::Double;
        // Decides which refusals must also carry the record rules' message. The text forms are
        // listed by hand, so a new row such as "inf" has to be added here or its message goes
        // unchecked.
        const bool nonFinite = number ? !std::isfinite(input.toDouble())
                                      : QStringList{"nan", "-inf"}.contains(input.toString());
        if (FieldType(type) == FieldType::Date || FieldType(type) == FieldType::DateTime
            || FieldType(type) == FieldType::String || nonFinite) {
            // Dates, texts too long and numbers that are none are refused in
            // the words of the record rules.
            f->setDisplayLabel(QStringLiteral("入库日期"));
            // The message begins with the display label, so the value is set a second time now
            // that the label is there. If nothing is thrown, message stays empty and the
            // comparison fails.
            QString message;
            try {
                f->setValue(input);
            } catch (const ConversionError &e) {
                message = e.message();
            }
            QCOMPARE(message, QStringLiteral("入库日期是错误的数据"));
        }
    } else {
        f->setValue(input);
        QCOMPARE(f->text(), text);
        QCOMPARE(f->isNull(), text.isEmpty());
    }
}

// An empty format selects numberText, any other goes to formatFloat.
void TestDataSet::textForms_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("sum noise") << 0.1 + 0.2 << QString() << "0.3";
    QTest::newRow("integral") << 5.0 << QString() << "5";
    QTest::newRow("negative") << -12.75 << QString() << "-12.75";
    QTest::newRow("15 digits") << 123456789012345.0 << QString() << "123456789012345";
    // The exponent has no plus sign and no padding: 1.5E20 and 1E-5, where printf would write
    // 1.5e+20 and 1e-05.
    QTest::newRow("large") << 1.5e20 << QString() << "1.5E20";
    QTest::newRow("small") << 0.00001 << QString() << "1E-5";
    QTest::newRow("small negative") << -1.5e-7 << QString() << "-1.5E-7";
    QTest::newRow("three-digit exponent") << 1e100 << QString() << "1E100";
    QTest::newRow("thousands") << 1234567.891 << "#,##0.00" << "1,234,567.89";
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. The expected 2.68 needs the half judged on the decimal digits.
    QTest::newRow("half away") << 2.675 << "0.00" << "2.68";
    QTest::newRow("optional decimals") << 2.5 << "0.##" << "2.5";
    QTest::newRow("no int digit") << 0.5 << "#.##" << ".5";
    QTest::newRow("literal") << 12.0 << "￥#,##0.00元" << "￥12.00元";
    // Sections are split by semicolons into positive, negative and zero. The negative section
    // brings its own marking, so no minus is added: -3 gives (3.0).
    QTest::newRow("negative section") << -3.0 << "0.0;(0.0)" << "(3.0)";
    // The section is chosen by the rounded value: 0.001 at two decimals is 0.00 and takes the zero
    // section. The same holds for -0.001 below.
    QTest::newRow("zero section") << 0.001 << "0.00;-0.00;零" << "零";
    QTest::newRow("minus kept") << -1234.5 << "#,##0.0" << "-1,234.5";
    // With a single section the minus goes ahead of the whole text, including the leading literal.
    QTest::newRow("minus before literal") << -8.0 << "￥0.00" << "-￥8.00";
    QTest::newRow("negative rounding to zero") << -0.001 << "0.00;-0.00;零" << "零";
}

void TestDataSet::textForms()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(format.isEmpty() ? numberText(value) : formatFloat(format, value), text);
}

// Every number between 1E-4 and 1E15 reads as printf's "%.15g" writes it,
// whether it is an amount of a few decimals or not.
void TestDataSet::numberTextIsTheFifteenDigitForm_data()
{
    QTest::addColumn<int>("family");
    QTest::newRow("cents") << 0;
    QTest::newRow("one to six decimals") << 1;
    QTest::newRow("seven to nine decimals") << 2;
    QTest::newRow("any double") << 3;
    QTest::newRow("sums of amounts") << 4;
    QTest::newRow("edges") << 5;
}

void TestDataSet::numberTextIsTheFifteenDigitForm()
{
    QFETCH(int, family);
    // The seed is fixed and differs by family, so every run tests the same numbers and a failure
    // can be repeated.
    QRandomGenerator random(20261227u + unsigned(family));
    std::vector<double> values;
    const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (int i = 0; i < 20000; ++i) {
        const double sign = random.bounded(4) == 0 ? -1.0 : 1.0;
        // Dividing by a random power of ten spreads the sizes from 0 to just under two billion;
        // without it nearly all values would have nine or ten digits.
        const qint64 whole = qint64(random.bounded(2000000000.0)) / qint64(powers[random.bounded(10)]);
        switch (family) {
        case 0:
            // Builds the amount as whole cents and divides once, so the result is the double
            // nearest to that decimal: 12 and 34 become 1234 / 100. Adding 0.34 to 12 would round
            // a second time.
            values.push_back(sign * double(whole * 100 + random.bounded(100)) / 100);
            break;
        case 1:
        case 2: {
            const int decimals = family == 1 ? 1 + random.bounded(6) : 7 + random.bounded(3);
            const double scale = std::pow(10.0, decimals);
            const double fraction = double(random.bounded(int(std::min(scale, 1e9)))) / scale;
            // Keeping at most five digits before the point leaves room for nine decimals: 14
            // digits, within the 15 that are written.
            values.push_back(sign * (double(whole % 100000) + fraction));
            break;
        }
        case 3:
            // A factor from 0.5 up to 1.5 times a power of two from -13 to 49 covers about 6.1E-5
            // to 8.4E14. The few values under 1E-4 are skipped in the check below.
            values.push_back(sign * std::ldexp(random.generateDouble() + 0.5, random.bounded(-13, 50)));
            break;
        case 4: {
            double sum = 0;
            // Adding up to 20 amounts one by one gathers binary rounding errors, as in 0.1 + 0.2,
            // which the text must not show.
            for (int k = 0, n = 1 + random.bounded(20); k < n; ++k)
                sum += double(random.bounded(100000)) / 100;
            values.push_back(sign * sum);
            break;
        }
        default:
            break;
        }
    }
    // The loop adds nothing for this family, so the list is set here: both sides of 1E-4, carries
    // near a power of ten, and decimals that a double cannot hold exactly.
    if (family == 5)
        values = {0.0001, -0.0001, 0.00011, 0.000099, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 999999999.999999, 999999999.9999995,
                  1e9 - 0.5, 1e9 + 0.5, -999999999.25, 0.000001 * 123, 5.0000001, 5.000000049, 123456.1234565,
                  0.30000000000000004, 4.35, 1.005, 99.995, 1e14 - 0.5, 123456789012.34};
    for (const double v : values) {
        // Outside this range the two forms differ in how they write the exponent, so printf is no
        // yardstick there. 0.0001 itself is still compared, while 0.000099 is passed over.
        if (std::fabs(v) < 1e-4 || std::fabs(v) >= 1e15)
            continue;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.15g", v);
        // QFAIL leaves at the first mismatch. It prints the value with 17 digits as well, enough
        // to identify the exact double.
        if (numberText(v) != QLatin1String(expected))
            QFAIL(qPrintable(QStringLiteral("%1 (%2) gives %3")
                                 .arg(QLatin1String(expected))
                                 .arg(v, 0, 'g', 17)
                                 .arg(numberText(v))));
    }
}

void TestDataSet::gbkLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("ascii") << "abc" << 3;
    QTest::newRow("chinese") << "会员ab" << 6;
    QTest::newRow("euro") << "€1" << 2;
    // This character takes two QChars but counts 2 bytes in all, so the halves must not be counted
    // as two bytes each.
    QTest::newRow("surrogate pair") << QString::fromUtf8("\xF0\xA0\x80\x80") << 2;
    QTest::newRow("full-width") << "ＡＢ" << 4;
}

void TestDataSet::gbkLength()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(gbkByteLength(text), bytes);
    // The added character needs two bytes and the limit leaves room for one, so gbkLeft has to
    // stop before it rather than cut it in half.
    QCOMPARE(gbkLeft(text + QStringLiteral("会"), bytes + 1), text);
}

void TestDataSet::requiredFieldRefusesPost()
{
    Recorded r;
    r.ds.fieldByName("NAME")->setRequired(true);
    r.ds.open();
    r.ds.append();
    r.ds.fieldByName("ID")->setValue(1);
    // NAME is still null, so post throws. The state must stay Insert, keeping the row and its ID
    // so that the missing name can be filled in and post tried again.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, r.ds.post());
    QCOMPARE(r.ds.state(), DataSet::State::Insert);
    r.ds.fieldByName("NAME")->setText(QStringLiteral("x"));
    r.ds.post();
    QCOMPARE(r.ds.state(), DataSet::State::Browse);
}

void TestDataSet::disableControlsHoldsNotifications()
{
    struct Counter : DataLink {
        QList<DataEventType> events;
        void dataEvent(const DataEvent &e) override
        {
            if (e.type != DataEventType::UpdateRecord) // typed input is always collected
                events << e.type;
        }
    } link;
    Recorded r;
    link.attach(&r.ds);
    r.ds.open();
    // Discards what opening reported, so the list holds only events from the disabled stretch
    // onward.
    link.events.clear();
    r.ds.disableControls();
    r.add(1, QStringLiteral("a"));
    r.add(2, QStringLiteral("b"));
    r.ds.first();
    QVERIFY(link.events.isEmpty());
    r.ds.enableControls();
    // Two inserts and a move happened while disabled, yet the link hears a single DataSetChanged,
    // enough to make it read everything afresh.
    QCOMPARE(link.events, QList<DataEventType>({DataEventType::DataSetChanged}));
}

// Supplies a main without a GUI application, so the tests need no display. The moc file included
// below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
