// The memo grid: the placeholder date shows blank, memo cells end in "...",
// picture cells show the picture, and clicking a memo or picture cell opens
// the shared viewer bound to that field.

#include "core/TFormMemo.h"
#include "core/TQZDBGrid.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DataControls.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QtTest>

namespace {

// Puts a memo grid over an in-memory data set of two records and checks both what it paints and
// what a click opens. Notes builds the data set, source, window and grid; the painting tests show
// the window, grab the grid's viewport as an image and count pixels with inkIn(), while the click
// tests look at the viewer returned by TQZDBGrid::MemoViewer(). That viewer is static and shared,
// so it can outlive a test's Notes, and a later test may find it already there. memoCellText()
// needs no window and checks the shortening of text alone.
QByteArray redPicture()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG is lossless, so the red survives unchanged and memoAndPictureCells() can compare pixels
    // for equality.
    image.save(&buffer, "PNG");
    return bytes;
}

// Notes with a date, two memos and a picture.
struct Notes {
    // The member order counts: source points at ds, and the grid is created as a child of window.
    // Destruction runs backwards, so the window and its grid go before the source and the data set
    // they use.
    platform::DataSet ds;
    platform::DataSource source{&ds};
    QWidget window;
    TQZDBGrid *grid = new TQZDBGrid(&window);

    Notes()
    {
        ds.addField(QStringLiteral("ID"), platform::FieldType::String, 6);
        ds.addField(QStringLiteral("DAY"), platform::FieldType::Date)->setDisplayLabel(QStringLiteral("日期"));
        ds.addField(QStringLiteral("NOTE"), platform::FieldType::Memo)->setDisplayLabel(QStringLiteral("备注"));
        ds.addField(QStringLiteral("NOTE2"), platform::FieldType::Memo)->setDisplayLabel(QStringLiteral("说明"));
        ds.addField(QStringLiteral("PIC"), platform::FieldType::Blob)->setDisplayLabel(QStringLiteral("图片"));
        ds.open();
        // The two records mirror each other: the first has the placeholder date, a long memo and a
        // picture, the second a real date and neither memo nor picture. NOTE2 is left empty in
        // both.
        add(QStringLiteral("1"), QStringLiteral("1900-01-01"), QStringLiteral("第一条很长很长的备注内容，一直写下去"),
            redPicture());
        add(QStringLiteral("2"), QStringLiteral("2024-05-01"), QString(), QByteArray());
        // Appending leaves the cursor on the last record; tests that call CellClick() without a
        // mouse click rely on starting at the first.
        ds.first();
        grid->setDataSource(&source);
        grid->setGeometry(0, 0, 700, 200);
        // Five fields at 120 pixels take 600 of the 700 available, which keeps the cells in view
        // for grabbing and clicking.
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setColumnWidth(c, 120);
        window.resize(700, 200);
    }
    void add(const QString &id, const QString &day, const QString &note, const QByteArray &picture)
    {
        ds.append();
        ds.fieldByName(QStringLiteral("ID"))->setText(id);
        ds.fieldByName(QStringLiteral("DAY"))->setText(day);
        ds.fieldByName(QStringLiteral("NOTE"))->setText(note);
        // Without a picture the field is not assigned at all, so it stays unset.
        if (!picture.isEmpty())
            ds.fieldByName(QStringLiteral("PIC"))->setValue(picture);
        ds.post();
    }
    QRect cell(int row, const QString &field) const
    {
        // The rectangle is in viewport coordinates, which is why it fits both the grabbed viewport
        // image and the clicks sent to the viewport.
        return grid->visualRect(grid->model()->index(row, grid->columnOf(field)));
    }
    void click(int row, const QString &field)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(row, field).center());
    }
};

// Pixels inside a cell (its borders left out) that stand out from the
// cell's background.
int inkIn(const QImage &image, const QRect &cell)
{
    int ink = 0;
    const QRect inner = cell.adjusted(3, 2, -4, -3);
    // The first pixel inside the borders serves as the background, so that corner must be free of
    // text.
    const int background = qGray(image.pixel(inner.topLeft()));
    // Counts a pixel when its grey value differs by more than 60: black on white differs by 255
    // and counts, while a faint edge of 220 on 255 differs by 35 and does not.
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ink += qAbs(qGray(image.pixel(x, y)) - background) > 60;
    return ink;
}

} // namespace

class TestQZDBGrid : public QObject {
    Q_OBJECT
private slots:
    void placeholderDateIsBlank();
    void memoCellText_data();
    void memoCellText();
    void memoAndPictureCells();
    void clickingOpensTheViewer();
    void closedDataSetOpensNothing();
    void pendingMemoEditIsKept();
};

void TestQZDBGrid::placeholderDateIsBlank()
{
    Notes n;
    int calls = 0;
    // The handler runs during painting, so the count is checked only after the window has been
    // shown and grabbed.
    n.grid->OnApplyCellAttr = [&](QObject *sender, platform::Field *field, platform::DataGrid::Cell &) {
        QCOMPARE(sender, n.grid);
        QVERIFY(field);
        ++calls;
    };
    n.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&n.window));
    const QImage image = n.grid->viewport()->grab().toImage();
    QVERIFY(calls > 0);
    QCOMPARE(inkIn(image, n.cell(0, QStringLiteral("DAY"))), 0);
    // These two checks give the zero above its meaning: a real date in the same column does leave
    // ink, and so does another cell of the same row.
    QVERIFY(inkIn(image, n.cell(1, QStringLiteral("DAY"))) > 0);
    QVERIFY(inkIn(image, n.cell(0, QStringLiteral("ID"))) > 0);
}

void TestQZDBGrid::memoCellText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("empty shows only the dots") << "" << 200;
    // At 400 pixels "abc" would fit whole, yet the result is "ab...": the last character is given
    // up even when there is room.
    QTest::newRow("short text loses its last character") << "abc" << 400;
    QTest::newRow("long text is cut to fit") << "这是一条非常长的会员备注，记录了很多事情" << 90;
    // Here 5 - 2 minus the width of the dots falls below the lower limit, so the space for text
    // counts as 2.
    QTest::newRow("too narrow for anything") << "abcdef" << 5;
}

void TestQZDBGrid::memoCellText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    // A fixed pixel size keeps the measured widths independent of the default font size.
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    const QString shown = TQZDBGrid::MemoCellText(text, fm, width);
    QVERIFY(shown.endsWith(QLatin1String("...")));
    const QString kept = shown.chopped(3);
    // The space for text is the width less a margin of 2 and the dots, but at least 2. The kept
    // text has to be narrower than this, not equal to it.
    const int available = qMax(2, width - 2 - fm.horizontalAdvance(QStringLiteral("...")));
    QVERIFY(text.isEmpty() ? kept.isEmpty() : kept.size() < text.size());
    QVERIFY(text.startsWith(kept));
    QVERIFY(kept.isEmpty() || fm.horizontalAdvance(kept) < available);
    // The cut keeps as much as fits (always one character less than the text).
    if (kept.size() + 1 < text.size())
        QVERIFY(fm.horizontalAdvance(text.left(kept.size() + 1)) >= available);
    if (text == QLatin1String("abc"))
        QCOMPARE(shown, QStringLiteral("ab..."));
}

void TestQZDBGrid::memoAndPictureCells()
{
    Notes n;
    n.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&n.window));
    const QImage image = n.grid->viewport()->grab().toImage();
    // The picture is stretched over its cell.
    const QRect pic = n.cell(0, QStringLiteral("PIC"));
    QCOMPARE(image.pixelColor(pic.center()), QColor(255, 0, 0));
    // A pixel next to the corner is checked as well as the centre: the picture is only 8 by 8, so
    // drawn at its own size it could not cover both.
    QCOMPARE(image.pixelColor(pic.left() + 1, pic.top() + 1), QColor(255, 0, 0));
    // An empty memo shows its dots, a picture field without picture nothing.
    QVERIFY(inkIn(image, n.cell(1, QStringLiteral("NOTE"))) > 0);
    QCOMPARE(inkIn(image, n.cell(1, QStringLiteral("PIC"))), 0);
}

void TestQZDBGrid::clickingOpensTheViewer()
{
    Notes n;
    n.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&n.window));
    n.click(0, QStringLiteral("NOTE"));
    qz::TFormMemo *viewer = TQZDBGrid::MemoViewer();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("备注"));
    QVERIFY(viewer->DBMemo1()->isVisible());
    QVERIFY(!viewer->DBImage1()->isVisible());
    QCOMPARE(viewer->DBMemo1()->dataField(), QStringLiteral("NOTE"));
    // The viewer is bound to the grid's own source and not to a copy of the text, which is what
    // lets an edit made there reach the field.
    QCOMPARE(viewer->DBMemo1()->dataSource(), &n.source);
    QCOMPARE(viewer->DBMemo1()->toPlainText(), QStringLiteral("第一条很长很长的备注内容，一直写下去"));
    QVERIFY(viewer->DBMemo1()->isEnabled());

    // Affects the next click: the viewer still opens for the memo, but its text box is disabled.
    n.grid->MemoEditable = false;
    n.click(1, QStringLiteral("NOTE2"));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("说明"));
    QVERIFY(!viewer->DBMemo1()->isEnabled());

    n.click(0, QStringLiteral("PIC"));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("图片"));
    QVERIFY(viewer->DBImage1()->isVisible());
    QVERIFY(!viewer->DBMemo1()->isVisible());
    QCOMPARE(viewer->DBImage1()->dataField(), QStringLiteral("PIC"));
    QVERIFY(!viewer->DBImage1()->image().isNull());

    // Other cells leave it alone; the data set closing closes it.
    n.click(0, QStringLiteral("ID"));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("图片"));
    n.ds.close();
    QVERIFY(!viewer->isVisible());
    // Both controls are unbound and not merely hidden, because the shared viewer lives on after
    // this data set and its source are gone.
    QVERIFY(viewer->DBImage1()->dataSource() == nullptr);
    QVERIFY(viewer->DBMemo1()->dataSource() == nullptr);
}

void TestQZDBGrid::closedDataSetOpensNothing()
{
    Notes n;
    n.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&n.window));
    // Looked up while the data set is still open, so the click below uses a column number that was
    // valid for the memo field.
    const int memoColumn = n.grid->columnOf(QStringLiteral("NOTE"));
    n.ds.close();
    // The viewer may be left over from an earlier test. Hiding it first makes sure that a visible
    // viewer at the end could only come from this click.
    if (qz::TFormMemo *viewer = TQZDBGrid::MemoViewer())
        viewer->hide();
    n.grid->CellClick(memoColumn);
    QVERIFY(!TQZDBGrid::MemoViewer() || !TQZDBGrid::MemoViewer()->isVisible());
}

// A memo typed in the viewer for one field is written into that field when
// another memo cell is clicked.
void TestQZDBGrid::pendingMemoEditIsKept()
{
    Notes n;
    n.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&n.window));
    // The data set is put into edit first so that the memo accepts typing; the cursor is on record
    // 1, whose NOTE has text.
    n.ds.edit();
    n.grid->CellClick(n.grid->columnOf(QStringLiteral("NOTE")));
    platform::DbMemo *memo = TQZDBGrid::MemoViewer()->DBMemo1();
    memo->setFocus();
    // Moves behind the existing text, so that the typed "!" ends up at its end as the comparison
    // below expects.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("!"));
    // Confirms that the typed text is still waiting in the memo and not yet in the field;
    // otherwise the next click would have nothing to save.
    QVERIFY(memo->hasPendingInput());
    n.grid->CellClick(n.grid->columnOf(QStringLiteral("NOTE2")));
    QCOMPARE(n.ds.fieldByName(QStringLiteral("NOTE"))->text(), QStringLiteral("第一条很长很长的备注内容，一直写下去!"));
    QCOMPARE(memo->dataField(), QStringLiteral("NOTE2"));
    n.ds.cancel();
    // Puts the shared viewer away before Notes is destroyed, as it is still bound to NOTE2 of this
    // data set.
    TQZDBGrid::MemoViewer()->close();
}

QTEST_MAIN(TestQZDBGrid)
#include "tst_qzdbgrid.moc"
