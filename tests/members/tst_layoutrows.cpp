// The member layout rows: the default rows an empty table gets, the slot
// grid, the field catalogue's rows and the slot rules with their warnings,
// and the member column captions taken from a layout.

#include "core/Globals.h"
#include "members/ClientLayout.h"
#include "platform/data/Database.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

using members::ClientFieldRow;
using members::ClientFieldRows;
using members::SlotDecision;

// Only the two tests about filling the table read SYS_CLIENT_FIELD_TABLE. The rest work on row
// lists in memory: DecideSlotChoice() takes the current rows and a wish for one slot and answers
// with a kind, the row to write, the column whose row goes, or the message of a refusal. The rules
// can therefore be tried on DefaultClientFieldRows() without storing anything.
class TestLayoutRows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyTableGetsTheDefaultRows();
    void filledTableIsLeftAlone();
    void slotGrid_data();
    void slotGrid();
    void catalogueRows_data();
    void catalogueRows();
    void slotRules_data();
    void slotRules();
    void slotCanChangeColumnAndKeepCaption();
    void fixedSlotsKeepTheirColumn();
    void captionsFollowTheLayout();

private:
    support::ProgramFixture m_fixture;
};

void TestLayoutRows::init()
{
    m_fixture.resetState();
    // Captions live in globals and stay after a column leaves the layout, so without this one test
    // would see the captions of another.
    members::ResetClientColumnCaptions();
    m_fixture.openDatabase();
}

void TestLayoutRows::cleanup()
{
    m_fixture.closeDatabase();
}

void TestLayoutRows::emptyTableGetsTheDefaultRows()
{
    // Loading alone must not create the rows; that is left to the call below, whose true says that
    // it wrote them.
    QVERIFY(members::LoadClientFieldRows().isEmpty());
    QVERIFY(members::EnsureClientFieldRows());
    const ClientFieldRows rows = members::LoadClientFieldRows();
    QCOMPARE(rows.size(), 15);
    // Compares whole rows, so each value has to survive the way into the table and back, in the
    // same order.
    QCOMPARE(rows, members::DefaultClientFieldRows());

    QList<int> orders;
    for (const auto &r : rows)
        orders << r.Order;
    // Ascending by slot, with a jump from 8 to 21 over the free slots.
    QCOMPARE(orders, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25, 26, 27}));
    // The note lies in the note slot behind the totals, and slots 9 to 20 stay empty.
    QCOMPARE(rows.last().FieldName, QStringLiteral("TEXT_NOTE"));
    QCOMPARE(rows.last().Order, members::kNoteSlot);
    for (int s = 9; s <= 20; ++s)
        QVERIFY(!members::RowInSlot(rows, s));
    // An empty sort flag is stored empty; the sortable ones carry "是".
    QCOMPARE(rows.at(2).OrderType, QString());
    QVERIFY(rows.at(0).isSortable());
    QCOMPARE(rows.at(6).FindType, QStringLiteral("DT"));
}

void TestLayoutRows::filledTableIsLeftAlone()
{
    // A single row is enough for the table to count as filled: the other fourteen aren't added,
    // and its own caption isn't replaced by the default one.
    exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_ORDER) "
         "VALUES ('CLIENT_ID', '卡号', 'String', 1)");
    QVERIFY(!members::EnsureClientFieldRows());
    const ClientFieldRows rows = members::LoadClientFieldRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().DisplayName, QStringLiteral("卡号"));
}

void TestLayoutRows::slotGrid_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("designer");
    QTest::addColumn<QRect>("rect");
    // The grid has four slots to a row, the first row at y 10 and each further one 20 lower. Slot
    // 20 has 19 before it, which is 4 full rows and 3 slots: y is 10 + 4 * 20 = 90, in the last
    // column.
    QTest::newRow("1") << 1 << false << QRect(63, 10, 135, 20);
    // The two layouts differ only by a pixel or two: the third column is at 466 in the designer
    // and 465 in the dialog, the fourth at 668 and 666.
    QTest::newRow("3 first free") << 3 << true << QRect(466, 10, 135, 20);
    QTest::newRow("3 dialog") << 3 << false << QRect(465, 10, 135, 20);
    QTest::newRow("4 dialog") << 4 << false << QRect(666, 10, 135, 20);
    QTest::newRow("4 designer") << 4 << true << QRect(668, 10, 135, 20);
    QTest::newRow("5") << 5 << true << QRect(63, 30, 135, 20);
    QTest::newRow("20") << 20 << false << QRect(666, 90, 135, 20);
}

void TestLayoutRows::slotGrid()
{
    QFETCH(int, slot);
    QFETCH(bool, designer);
    QFETCH(QRect, rect);
    QCOMPARE(members::SlotRect(slot, designer), rect);
}

void TestLayoutRows::catalogueRows_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("displayWidth");
    QTest::addColumn<QString>("find");
    QTest::newRow("text typed") << "1字符字段" << "直接输入" << "TEXT_FIELD1" << "String" << 50 << 20 << "T";
    QTest::newRow("text chosen") << "3字符字段" << "选择输入" << "TEXT_FIELD3" << "String" << 50 << 20 << "DT";
    // The ninth text column is the wide one, 160 where the first and third have 50, yet its
    // display width is the same 20.
    QTest::newRow("text 9 wide") << "9字符字段" << "直接输入" << "TEXT_FIELD9" << "String" << 160 << 20 << "T";
    // The mode given here and in the next row contradicts the column type and must be ignored: a
    // date gets "D", a number "T".
    QTest::newRow("date always chosen") << "2日期字段" << "直接输入" << "DATE_FIELD2" << "Date" << 0 << 10 << "D";
    QTest::newRow("number always typed") << "1数据字段" << "选择输入" << "NUMBER_FIELD1" << "Float" << 0 << 10 << "T";
    QTest::newRow("address") << "地址字段" << "直接输入" << "CLIENT_ADD" << "String" << 120 << 80 << "T";
    QTest::newRow("employee always DT") << "主管员工字段" << "直接输入" << "CLIENT_EMPLOYEE_NAME" << "String" << 20
                                        << 20 << "DT";
}

void TestLayoutRows::catalogueRows()
{
    QFETCH(QString, entry);
    QFETCH(QString, mode);
    QFETCH(QString, field);
    QFETCH(QString, type);
    QFETCH(int, width);
    QFETCH(int, displayWidth);
    QFETCH(QString, find);
    QCOMPARE(members::ClientFieldCatalogue().size(), 22);
    // The text has to be found before its index may be used to build a row.
    const int index = members::CatalogueIndexOfText(entry);
    QVERIFY(index >= 0);
    // Builds the row from entry, slot and caption alone. It sees no layout, so the address and the
    // employee can be built for slot 9 although the defaults place them elsewhere; such conflicts
    // are for DecideSlotChoice() to find.
    const ClientFieldRow row = members::RowForCatalogueEntry(index, 9, QStringLiteral("标题"), mode, QStringLiteral("否"));
    QCOMPARE(row.FieldName, field);
    QCOMPARE(row.FieldType, type);
    QCOMPARE(row.FieldWidth, width);
    QCOMPARE(row.DisplayWidth, displayWidth);
    QCOMPARE(row.FindType, find);
    QCOMPARE(row.Order, 9);
    // The employee column shows "直接输入" though its row carries "DT".
    if (field == QLatin1String("CLIENT_EMPLOYEE_NAME"))
        QCOMPARE(members::InputModeTextOf(row), members::kModeTyped);
}

void TestLayoutRows::slotRules_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // Plain ints, so that the kind can travel in an int column of the test table.
    const int refused = SlotDecision::Refused, clear = SlotDecision::Clear, write = SlotDecision::Write;
    QTest::newRow("number only first") << 9 << "卡号" << "编号字段" << refused << members::kMsgOnlyFirstIsId;
    QTest::newRow("name only second") << 9 << "姓名" << "名称字段" << refused << members::kMsgOnlySecondIsName;
    // Slot 21 stands behind the free slots but isn't the last one; only 27 takes the note.
    QTest::newRow("note only last") << 21 << "说明" << "备注字段" << refused << members::kMsgOnlyLastIsNote;
    QTest::newRow("caption taken") << 9 << "联系电话" << "2字符字段" << refused << members::kMsgCaptionTaken;
    QTest::newRow("no such entry") << 9 << "爱好" << "爱好字段" << refused << members::kMsgNoSuchEntry;
    // The caption is new, so the caption rule lets it pass, and the refusal comes from TEXT_FIELD4
    // standing in slot 6. The message quotes the caption used there, "邮编", not the one typed.
    QTest::newRow("column elsewhere") << 9 << "邮政编码" << "4字符字段" << refused
                                      << QStringLiteral("该字段已被定义为：邮编\r\n不能重复定义");
    // An empty caption normally clears a slot. Slots 1 and 27 must keep their row, so it is
    // refused there before the missing entry is looked at.
    QTest::newRow("key slot needs caption") << 1 << "" << "" << refused << members::kMsgKeySlotNeedsName;
    QTest::newRow("note slot needs caption") << 27 << "" << "" << refused << members::kMsgKeySlotNeedsName;
    QTest::newRow("empty caption clears") << 6 << "" << "" << clear << QString();
    QTest::newRow("empty free slot") << 12 << "生日" << "1日期字段" << write << QString();
    // The address still stands in slot 21 here; slotCanChangeColumnAndKeepCaption() shows the same
    // column accepted once that row is gone.
    QTest::newRow("address moves to a free slot only once cleared") << 10 << "地址" << "地址字段" << refused
                                                                    << QStringLiteral("该字段已被定义为：会员地址\r\n不能重复定义");
    QTest::newRow("region slot takes a column") << 3 << "籍贯" << "5字符字段" << write << QString();
}

void TestLayoutRows::slotRules()
{
    QFETCH(int, slot);
    QFETCH(QString, caption);
    QFETCH(QString, entry);
    QFETCH(int, kind);
    QFETCH(QString, message);
    const SlotDecision d = members::DecideSlotChoice(members::DefaultClientFieldRows(), slot, caption, entry,
                                                     members::kModeTyped, QStringLiteral("否"));
    QCOMPARE(int(d.kind), kind);
    QCOMPARE(d.message, message);
    // Slot 6 is the one cleared, so its column is the one named for removal.
    if (d.kind == SlotDecision::Clear)
        QCOMPARE(d.removeField, QStringLiteral("TEXT_FIELD4"));
    if (slot == 3 && d.kind == SlotDecision::Write) {
        // The region row of slot 3 is replaced.
        QCOMPARE(d.removeField, QStringLiteral("CLIENT_REGION_NAME"));
        // A write may do both at once: bring the new row and name the old column whose row must
        // go.
        QCOMPARE(d.row.FieldName, QStringLiteral("TEXT_FIELD5"));
    }
}

void TestLayoutRows::slotCanChangeColumnAndKeepCaption()
{
    // Slot 6 holds TEXT_FIELD4 "邮编"; it takes TEXT_FIELD2 under the same caption.
    const SlotDecision d = members::DecideSlotChoice(members::DefaultClientFieldRows(), 6, QStringLiteral("邮编"),
                                                     QStringLiteral("2字符字段"), members::kModeChosen, QString());
    QCOMPARE(int(d.kind), int(SlotDecision::Write));
    QCOMPARE(d.row.FieldName, QStringLiteral("TEXT_FIELD2"));
    QCOMPARE(d.row.FindType, QStringLiteral("DT"));
    QCOMPARE(d.row.Order, 6);
    QCOMPARE(d.removeField, QStringLiteral("TEXT_FIELD4"));

    // After the address slot is cleared the address column may go to a free slot.
    ClientFieldRows rows = members::DefaultClientFieldRows();
    // Taking the row out of the list has the same effect as clearing the slot: both the column and
    // its caption become free.
    rows.removeIf([](const ClientFieldRow &r) { return r.FieldName == QLatin1String("CLIENT_ADD"); });
    const SlotDecision moved = members::DecideSlotChoice(rows, 10, QStringLiteral("会员地址"), QStringLiteral("地址字段"),
                                                         members::kModeTyped, QString());
    QCOMPARE(int(moved.kind), int(SlotDecision::Write));
    QCOMPARE(moved.row.FieldName, QStringLiteral("CLIENT_ADD"));
}

void TestLayoutRows::fixedSlotsKeepTheirColumn()
{
    // The note's caption changes any number of times and the row stays in slot 27.
    ClientFieldRows rows = members::DefaultClientFieldRows();
    for (const QString &caption : {QStringLiteral("备注"), QStringLiteral("说明")}) {
        // The entry is deliberately a wrong one. TEXT_FIELD1 stands in slot 7 and would be refused
        // as already defined, but slot 27 ignores the choice and keeps TEXT_NOTE.
        const SlotDecision d = members::DecideSlotChoice(rows, 27, caption, QStringLiteral("1字符字段"),
                                                         members::kModeTyped, QString());
        QCOMPARE(int(d.kind), int(SlotDecision::Write));
        QCOMPARE(d.row.FieldName, QStringLiteral("TEXT_NOTE"));
        QCOMPARE(d.row.Order, 27);
        // The row is written over under the same column, so naming it for removal would delete the
        // note itself.
        QVERIFY(d.removeField.isEmpty());
        // Puts the renamed row back, so the second round starts from "备注" and not from the default
        // caption.
        rows.last() = d.row;
    }
    QCOMPARE(rows.last().DisplayName, QStringLiteral("说明"));
}

void TestLayoutRows::captionsFollowTheLayout()
{
    ClientFieldRows rows = members::DefaultClientFieldRows();
    // Appended behind the note although its slot is 9: the captions go by column name, so the
    // order of the list doesn't matter.
    rows.append(members::RowForCatalogueEntry(members::CatalogueIndexOfText(QStringLiteral("1日期字段")), 9,
                                              QStringLiteral("生日"), members::kModeChosen, QString()));
    members::ApplyClientColumnCaptions(rows);
    QCOMPARE(qz::ClientIdCaption, QStringLiteral("会员编号"));
    QCOMPARE(qz::ClientNameCaption, QStringLiteral("会员名称"));
    // The arrays count from 0, so TEXT_FIELD1 is at [0], as is DATE_FIELD1 below.
    QCOMPARE(members::ClientColumnCaptions().TextFieldCaption[0], QStringLiteral("会员类别"));
    QCOMPARE(members::ClientColumnCaptions().DateFieldCaption[0], QStringLiteral("生日"));
    QCOMPARE(members::ClientColumnCaption(QStringLiteral("CLIENT_PHONE")), QStringLiteral("联系电话"));
    // The two calls are each other's reverse: the first lists the captions of the date columns in
    // the layout, the second finds the column behind a caption.
    QCOMPARE(members::DateFieldCaptions(rows), QStringList{QStringLiteral("生日")});
    QCOMPARE(members::DateFieldNameOfCaption(rows, QStringLiteral("生日")), QStringLiteral("DATE_FIELD1"));

    // A column that leaves the layout keeps its last caption.
    rows.removeIf([](const ClientFieldRow &r) { return r.FieldName == QLatin1String("TEXT_FIELD1"); });
    members::ApplyClientColumnCaptions(rows);
    // Applying a layout only sets the captions of columns it contains and blanks none, which is
    // why init() has to reset them.
    QCOMPARE(members::ClientColumnCaptions().TextFieldCaption[0], QStringLiteral("会员类别"));
}

QTEST_MAIN(TestLayoutRows)
#include "tst_layoutrows.moc"
