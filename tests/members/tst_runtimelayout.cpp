// The run-time placement of the member edit dialog's fields from the layout
// rows: slots, captions, the hidden/out-of-sight pool, widening over free
// places, and the address and note rows moving up into empty grid rows.

#include "MemberFixture.h"

#include "core/QZDBEdits.h"
#include "members/TEditClientForm.h"

#include <QLabel>

using memberfixture::LayoutRow;

namespace {

// A compact layout: "slot:column:kind:caption" per row; the caption
// defaults to the column name.
QList<LayoutRow> rowsOf(const QStringList &specs)
{
    QList<LayoutRow> rows;
    for (const QString &spec : specs) {
        const QStringList p = spec.split(':');
        // The first three parts are required, and the kind moves from third place in the text to
        // last in the row. "5:TEXT_FIELD1:T" becomes slot 5 with the caption TEXT_FIELD1.
        rows.append({p[0].toInt(), p[1], p.value(3, p[1]), QStringLiteral("String"), p[2]});
    }
    return rows;
}

// The fixed rows every designed layout keeps.
QStringList fixedRows() { return {"1:CLIENT_ID:T:会员编号", "2:CLIENT_NAME:T:会员名称"}; }

} // namespace

// Slots 1 to 20 form a grid of four places a row. Columns start at x 63, 264, 465 and 666, rows at
// y 10, 30, 50, 70 and 90, and a control is 135 wide. Slot 7 is thus the third place of row 2, at
// (465, 30). Each further place a control spreads over adds the column step of 201.
class TestRuntimeLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { fx.open(); }
    void cleanup()
    {
        // The dialog holds plain pointers to the opener's query and to the layout rows, so it goes
        // first and the database closes last.
        dialog.reset();
        opener.reset();
        layoutRows.reset();
        fx.close();
    }

    void defaultRows();
    void emptyTableUsesBuiltInLayout();
    void addressAndNoteRows_data();
    void addressAndNoteRows();
    void widening_data();
    void widening();
    void rowsThatPlaceNothingVisible();
    void pickAndTextKindsShowOneControl();
    void tabOrderFollowsSlots();

private:
    void show(const QList<LayoutRow> &rows)
    {
        // The rows are stored before the layout query is made, and the dialog gets both data sets
        // before it is shown, since the placement works from them.
        fx.setLayout(rows);
        layoutRows = fx.layoutQuery();
        opener = fx.opener();
        dialog = std::make_unique<TEditClientForm>();
        dialog->EditDataSet = opener->query;
        dialog->ClientFieldQuery = layoutRows.get();
        dialog->show();
    }
    // Gives null for an unknown name, and the tests use the result at once, so names must match
    // the form's object names exactly.
    QWidget *w(const QString &name) const { return dialog->findChild<QWidget *>(name); }
    QLabel *label(int n) const { return dialog->findChild<QLabel *>(QStringLiteral("Label%1").arg(n)); }

    // Declared first and so destroyed last, after everything that works on its database.
    memberfixture::Fixture fx;
    std::unique_ptr<platform::Query> layoutRows;
    std::unique_ptr<memberfixture::Fixture::Opener> opener;
    std::unique_ptr<TEditClientForm> dialog;
};

void TestRuntimeLayout::defaultRows()
{
    show(memberfixture::defaultRows());
    // Slot 3 holds the region name, which places nothing.
    QVERIFY(label(3)->isHidden());
    // Slot 3 is free, so the member name in slot 2 spreads over it: 135 + 201 = 336.
    QCOMPARE(w("QZDBEdit5")->width(), 336);
    QCOMPARE(label(1)->text(), QStringLiteral("会员编号"));
    QCOMPARE(label(4)->text(), QStringLiteral("联系人员"));
    QCOMPARE(w("QZDBEdit_CLIENT_RELATION_NAME")->geometry(), QRect(666, 10, 135, 20));
    QCOMPARE(w("QZDBEdit_CLIENT_PHONE")->geometry(), QRect(63, 30, 135, 20));
    QCOMPARE(w("QZDBEdit_TEXT_FIELD4")->geometry(), QRect(264, 30, 135, 20));
    QCOMPARE(w("QZDBComboEdit_TEXT_FIELD1")->geometry(), QRect(465, 30, 135, 20));
    QCOMPARE(w("QZDBComboEdit_CLIENT_EMPLOYEE_NAME")->geometry(), QRect(666, 30, 135, 20));
    // Labels are right-aligned 2 pixels left of the control, 4 lower.
    QCOMPARE(label(7)->x() + label(7)->width(), 463);
    QCOMPARE(label(7)->y(), 34);
    // Rows 3 to 5 are empty: the address takes row 3, the note row 4.
    QCOMPARE(w("QZDBEdit_CLIENT_ADD")->geometry(), QRect(63, 50, 738, 20));
    QCOMPARE(label(9)->text(), QStringLiteral("会员地址"));
    QVERIFY(!label(9)->isHidden());
    QVERIFY(label(21)->isHidden());
    QCOMPARE(label(21)->text(), records::UndefinedCaption);
    QCOMPARE(w("QZDBEdit_TEXT_NOTE")->y(), 70);
    QCOMPARE(label(22)->y(), 74);
    QCOMPARE(label(22)->text(), QStringLiteral("会员备注"));
    for (int n : {10, 11, 12, 13, 17, 20})
        QVERIFY2(label(n)->isHidden(), qPrintable(QString::number(n)));
    // The totals are placed by the form, read-only in every state.
    QCOMPARE(w("QZDBEdit_CLIENT_INTEGRAL")->geometry(), QRect(666, 158, 135, 20));
}

void TestRuntimeLayout::emptyTableUsesBuiltInLayout()
{
    show({});
    QCOMPARE(label(1)->text(), QStringLiteral("会员编号"));
    QCOMPARE(label(2)->text(), QStringLiteral("会员名称"));
    // The rows of defaultRows() caption the note 会员备注, so this shorter text shows that the
    // built-in layout was used.
    QCOMPARE(label(22)->text(), QStringLiteral("备注"));
    QCOMPARE(w("QZDBEdit5")->width(), 336);
    // With no address shown, the note itself takes row 2, the first empty one.
    QCOMPARE(w("QZDBEdit_TEXT_NOTE")->geometry(), QRect(63, 30, 738, 20));
    QCOMPARE(label(22)->y(), 34);
    QCOMPARE(dialog->findChild<qz::TQZDBEdit *>("QZDBEdit_TEXT_NOTE")->dataField(), QStringLiteral("TEXT_NOTE"));
    QVERIFY(label(21)->isHidden());
}

void TestRuntimeLayout::addressAndNoteRows_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("addressTop");
    QTest::addColumn<int>("addressLabel"); // the label that carries the address caption
    QTest::addColumn<int>("noteTop");
    QTest::addColumn<int>("noteLabelTop");

    const QStringList tail{"21:CLIENT_ADD:T:地址", "27:TEXT_NOTE:T:备注"};
    // Slots 5, 9, 13 and 17 are the first places of rows 2 to 5, so nothing can move up: the
    // address stays at 110 under its own label 21 and the note follows at 130.
    QTest::newRow("rows 2 to 5 filled") << (fixedRows() + QStringList{"5:TEXT_FIELD1:T", "9:TEXT_FIELD2:T",
                                                                       "13:TEXT_FIELD3:T", "17:TEXT_FIELD5:T"} +
                                            tail)
                                        << 110 << 21 << 130 << 134;
    // The address moves up to row 2, but the note does not take the empty row 3 at 50. It goes
    // below row 5, the last filled one, to 110.
    QTest::newRow("rows 2 and 3 empty") << (fixedRows() + QStringList{"13:TEXT_FIELD3:T", "17:TEXT_FIELD5:T"} + tail)
                                        << 30 << 5 << 110 << 114;
    // A single empty row above a filled one is left empty: the address goes to row 4 at 70, not to
    // row 2 at 30.
    QTest::newRow("row 2 empty, row 3 filled") << (fixedRows() + QStringList{"9:TEXT_FIELD2:T"} + tail) << 70 << 13
                                               << 90 << 94;
    QTest::newRow("nothing beyond slots 1 and 2") << (fixedRows() + tail) << 30 << 5 << 50 << 54;
    // An address given slot 9 does not stay there or count as filling row 3. It moves to row 2
    // just as it does from slot 21.
    QTest::newRow("address in a free slot") << (fixedRows() + QStringList{"9:CLIENT_ADD:T:地址", "27:TEXT_NOTE:T:备注"})
                                            << 30 << 5 << 50 << 54;
    // The note in slot 6 likewise leaves its place and ends up below the address, at 70.
    QTest::newRow("note in a free slot") << (fixedRows() + QStringList{"5:TEXT_FIELD1:T", "21:CLIENT_ADD:T:地址",
                                                                        "6:TEXT_NOTE:T:备注"})
                                         << 50 << 9 << 70 << 74;
}

void TestRuntimeLayout::addressAndNoteRows()
{
    QFETCH(QStringList, rows);
    QFETCH(int, addressTop);
    QFETCH(int, addressLabel);
    QFETCH(int, noteTop);
    QFETCH(int, noteLabelTop);
    show(rowsOf(rows));
    QCOMPARE(w("QZDBEdit_CLIENT_ADD")->y(), addressTop);
    QCOMPARE(label(addressLabel)->text(), QStringLiteral("地址"));
    QVERIFY(!label(addressLabel)->isHidden());
    // Label 21 shows only while the address keeps its own row; otherwise a grid label carries the
    // caption.
    QCOMPARE(label(21)->isHidden(), addressLabel != 21);
    QCOMPARE(w("QZDBEdit_TEXT_NOTE")->y(), noteTop);
    QCOMPARE(label(22)->y(), noteLabelTop);
    QCOMPARE(w("QZDBEdit_CLIENT_ADD")->width(), 738);
}

void TestRuntimeLayout::widening_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("width");

    // Slots 6, 7 and 8 are free: 135 + 3 * 201 = 738. The next two cases start one and two places
    // further right and lose 201 each.
    QTest::newRow("text, three free") << QStringList{"5:TEXT_FIELD1:T"} << "QZDBEdit_TEXT_FIELD1" << 738;
    QTest::newRow("pick, two free") << QStringList{"6:TEXT_FIELD2:DT"} << "QZDBComboEdit_TEXT_FIELD2" << 537;
    QTest::newRow("phone, one free") << QStringList{"7:CLIENT_PHONE:T"} << "QZDBEdit_CLIENT_PHONE" << 336;
    QTest::newRow("next slot taken") << QStringList{"5:TEXT_FIELD1:T", "6:DATE_FIELD1:D"} << "QZDBEdit_TEXT_FIELD1"
                                     << 135;
    // Slot 9 is free too, but it belongs to the next row, so widening stops at the row's end.
    QTest::newRow("last of a row") << QStringList{"8:TEXT_FIELD1:T"} << "QZDBEdit_TEXT_FIELD1" << 135;
    // Dates, numbers and the employee keep the single width even with the rest of the row free.
    QTest::newRow("date stays") << QStringList{"5:DATE_FIELD1:D"} << "QZDBComboEdit_DATE_FIELD1" << 135;
    QTest::newRow("number stays") << QStringList{"5:NUMBER_FIELD1:T"} << "QZDBEdit_NUMBER_FIELD1" << 135;
    QTest::newRow("employee stays") << QStringList{"5:CLIENT_EMPLOYEE_NAME:DT"}
                                    << "QZDBComboEdit_CLIENT_EMPLOYEE_NAME" << 135;
    QTest::newRow("a caption reading 未定义 is free")
        << QStringList{"5:TEXT_FIELD1:T", "6:TEXT_FIELD2:T:未定义"} << "QZDBEdit_TEXT_FIELD1" << 738;
    // Slot 4 is free here as well, yet the name takes in slot 3 only.
    QTest::newRow("member name over a free slot 3") << QStringList{} << "QZDBEdit5" << 336;
    QTest::newRow("member name, slot 3 taken") << QStringList{"3:TEXT_FIELD1:T"} << "QZDBEdit5" << 135;
}

void TestRuntimeLayout::widening()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, control);
    QFETCH(int, width);
    show(rowsOf(fixedRows() + rows));
    QCOMPARE(w(control)->width(), width);
}

void TestRuntimeLayout::rowsThatPlaceNothingVisible()
{
    // Slots outside 3 .. 20, kinds that do not fit the column, and another
    // column in the address slot bind their control without showing it.
    show(rowsOf(fixedRows() + QStringList{"0:TEXT_FIELD1:T", "25:TEXT_FIELD2:DT", "5:DATE_FIELD1:T",
                                          "6:NUMBER_FIELD1:DT", "7:CLIENT_EMPLOYEE_NAME:T", "21:TEXT_FIELD3:T",
                                          "9:CLIENT_PHONE:T:电话", "9:CLIENT_RELATION_NAME:T:联系人"}));
    auto *text1 = dialog->findChild<qz::TQZDBEdit *>("QZDBEdit_TEXT_FIELD1");
    QCOMPARE(text1->dataField(), QStringLiteral("TEXT_FIELD1"));
    // The control is bound and still a tab stop although it lies out of sight; a top of 186 or
    // more is what these checks take as out of sight.
    QVERIFY(text1->focusPolicy() & Qt::TabFocus);
    QVERIFY(text1->y() >= 186);
    QVERIFY(w("QZDBComboEdit_TEXT_FIELD2")->y() >= 186);
    QVERIFY(w("QZDBEdit_TEXT_FIELD3")->y() >= 186);
    QVERIFY(label(21)->isHidden());
    // Pairings no placer knows leave the control unbound and no tab stop.
    auto *date = dialog->findChild<qz::TQZDBComboEdit *>("QZDBComboEdit_DATE_FIELD1");
    QVERIFY(date->dataField().isEmpty());
    QCOMPARE(date->focusPolicy(), Qt::NoFocus);
    // A row names slot 5, but since its kind does not fit a date column the slot's label stays
    // hidden.
    QVERIFY(label(5)->isHidden());
    QVERIFY(dialog->findChild<qz::TQZDBEdit *>("QZDBEdit_NUMBER_FIELD1")->dataField().isEmpty());
    QVERIFY(dialog->findChild<qz::TQZDBComboEdit *>("QZDBComboEdit_CLIENT_EMPLOYEE_NAME")->dataField().isEmpty());
    // Two rows in one slot: both land there, the later caption wins.
    QCOMPARE(w("QZDBEdit_CLIENT_PHONE")->pos(), QPoint(63, 50));
    QCOMPARE(w("QZDBEdit_CLIENT_RELATION_NAME")->pos(), QPoint(63, 50));
    QCOMPARE(label(9)->text(), QStringLiteral("联系人"));
    // The slot remembers the control placed last, in the order of the rows.
    QCOMPARE(dialog->fieldLayout().SlotControl(9), w("QZDBEdit_CLIENT_RELATION_NAME"));
}

void TestRuntimeLayout::pickAndTextKindsShowOneControl()
{
    show(rowsOf(fixedRows() + QStringList{"5:TEXT_FIELD1:DT", "9:TEXT_FIELD2:T"}));
    QCOMPARE(w("QZDBComboEdit_TEXT_FIELD1")->pos(), QPoint(63, 30));
    // A text column has both an edit and a combo edit. The kind picks one, T the edit and DT the
    // combo, and the other is parked at y 1000.
    QCOMPARE(w("QZDBEdit_TEXT_FIELD1")->y(), 1000);
    QCOMPARE(w("QZDBEdit_TEXT_FIELD2")->pos(), QPoint(63, 50));
    QCOMPARE(w("QZDBComboEdit_TEXT_FIELD2")->y(), 1000);
    QCOMPARE(dialog->fieldLayout().SlotControl(5), w("QZDBComboEdit_TEXT_FIELD1"));
}

void TestRuntimeLayout::tabOrderFollowsSlots()
{
    // The rows are given out of slot order, so the expected chain can only come from the slot
    // numbers: 4, 6, 9, then address and note.
    show(rowsOf(fixedRows() + QStringList{"9:TEXT_FIELD2:T", "4:CLIENT_PHONE:T", "6:DATE_FIELD1:D",
                                          "21:CLIENT_ADD:T", "27:TEXT_NOTE:T"}));
    const QStringList expected{"QZDBEdit41", "QZDBEdit5", "QZDBEdit_CLIENT_PHONE", "QZDBComboEdit_DATE_FIELD1",
                               "QZDBEdit_TEXT_FIELD2", "QZDBEdit_CLIENT_ADD", "QZDBEdit_TEXT_NOTE"};
    QStringList chain;
    QWidget *start = w("QZDBEdit41");
    QWidget *c = start;
    // The focus chain is a ring, so the walk ends on coming back to its start. The start is looked
    // at before the first step, hence the do loop.
    do {
        // The chain also runs through widgets that are not expected stops, so only the names under
        // test are collected.
        if (expected.contains(c->objectName()))
            chain << c->objectName();
        c = c->nextInFocusChain();
    } while (c && c != start);
    QCOMPARE(chain, expected);
}

QTEST_MAIN(TestRuntimeLayout)
#include "tst_runtimelayout.moc"
