// The template model: cell defaults and setters, measuring, merges,
// rectangles and painting.

#include "reports/ReportModel.h"

#include "core/Gbk.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

// A row list that frees its rows; cells are placed from x = 0 by hand.
struct Rows {
    // The destructor frees these rows, so cell pointers taken from them must not be used after the
    // Rows object goes out of scope.
    QList<TReportLine *> rows;
    ~Rows() { qDeleteAll(rows); }
    // Each cell starts where the one before it ends: widths 100 and 50 give cells at x = 0 and x =
    // 100. No vertical position is set here; a test that reads Bounds calls layout() first.
    TReportLine *add(const QList<int> &widths)
    {
        auto *row = new TReportLine;
        int x = 0;
        for (int w : widths) {
            auto *c = new TReportCell;
            // The cell joins its row before it gets a width, because SetWidth measures the content
            // at once.
            row->AppendCell(c);
            c->SetLeft(x);
            c->SetWidth(w);
            x += w;
        }
        rows.append(row);
        return row;
    }
    void layout(int top = 0) { qz::layoutRows(rows, top); }
};

// Expected heights are built from the metrics of the cell's own font, so the tests hold whatever
// font the system substitutes for the default face.
int lineHeight(const TReportCell &c)
{
    return QFontMetrics(c.Font.toQFont()).height();
}

} // namespace

// Qt Test runs the private slots one after another. A slot ending in _data fills the table for the
// test of the same name, which then runs once for each row.
class TestReportModel : public QObject {
    Q_OBJECT
private slots:
    void newCellDefaults();
    void logFontRecord();
    void widthSetter();
    void emptyCellIsOneLineHigh();
    void narrowCellIsNotMeasured_data();
    void narrowCellIsNotMeasured();
    void trailingLineBreakAddsALine_data();
    void trailingLineBreakAddsALine();
    void longTextWraps();
    void textLimit();
    void absorbingAnOwnerKeepsBlocksOneLevelDeep();
    void lowestRowOfABlockGrowsForTheOwnersText();
    void mergedBlockLayout();
    void textBoundsFollowVerticalAlignment_data();
    void textBoundsFollowVerticalAlignment();
    void createAndCopyRows();
    void copyFormatOfAbsorbedCell();
    void freeingCellsDropsLinks();
    void paintOnScreenAndPrinted();
    void paintFillAndDiagonals();
    void paintTextInsideItsRectangle();
};

void TestReportModel::newCellDefaults()
{
    TReportCell c;
    QCOMPARE(c.TextInset, 5);
    // The cell stands alone here; the index is -1 until a row takes the cell in.
    QCOMPARE(c.IndexInRow, -1);
    QVERIFY(c.LeftBorder && c.TopBorder && c.RightBorder && c.BottomBorder);
    QCOMPARE(c.LeftBorderWidth + c.TopBorderWidth + c.RightBorderWidth + c.BottomBorderWidth, 4);
    QCOMPARE(c.BackColor, 0xFFFFFFu);
    QCOMPARE(c.TextColor, 0u);
    QCOMPARE(c.HAlign, 0);
    QCOMPARE(c.VAlign, 1);
    QVERIFY(!c.HasPicture);
    QCOMPARE(c.Font.FaceName(), QStringLiteral("宋体"));
    QCOMPARE(c.Font.CharSet(), 1);
    QCOMPARE(c.Font.Weight(), 0);
    // The size is 120 tenths of a point, at 720 to the inch. At 96 dpi this is 96 * 120 / 720 = 16
    // pixels, negative because a negative height means character height and not line height.
    QCOMPARE(c.Font.Height(), -qz::truncHalfUp(qz::screenDpiY() * 120.0 / 720.0));
    if (qz::screenDpiY() == 96)
        QCOMPARE(c.Font.Height(), -16);

    TReportLine row;
    QCOMPARE(row.RowHeight(), 0);
    row.MinHeight = 20;
    // A dragged height replaces the minimum of 20, and a dragged height of 0 means the row was not
    // dragged, so the minimum counts again.
    row.SetDraggedHeight(35);
    QCOMPARE(row.RowHeight(), 35);
    row.SetDraggedHeight(0);
    QCOMPARE(row.RowHeight(), 20);
}

void TestReportModel::logFontRecord()
{
    TLogFont f = TLogFont::defaultFont();
    // 28 bytes of numbers and flags, then a face name field of 32 bytes.
    QCOMPARE(f.toByteArray().size(), 60);
    // The face name is GBK from byte 28, NUL terminated.
    QCOMPARE(f.toByteArray().mid(28, 4), qz::toGbk(QStringLiteral("宋体")));
    // The two characters of the name take bytes 28 to 31, so the terminator is at 32.
    QCOMPARE(f.toByteArray().at(32), '\0');
    f.SetHeight(-20);
    f.SetWeight(700);
    f.SetItalic(true);
    const QByteArray b = f.toByteArray();
    QCOMPARE(quint8(b[0]), quint8(0xEC)); // -20 little-endian
    QCOMPARE(quint8(b[3]), quint8(0xFF));
    // The weight starts at byte 16: 700 is 0x02BC, stored as BC 02.
    QCOMPARE(quint8(b[16]), quint8(700 & 0xFF));
    QCOMPARE(quint8(b[17]), quint8(700 >> 8));
    QCOMPARE(b[20], '\1');

    const QFont q = f.toQFont();
    // The sign is dropped on the way to Qt and put back on the way home: -20 becomes a pixel size
    // of 20, and fromQFont gives -20 again.
    QCOMPARE(q.pixelSize(), 20);
    QVERIFY(q.italic());
    QCOMPARE(q.weight(), QFont::Bold);
    const TLogFont back = TLogFont::fromQFont(q);
    QCOMPARE(back.Height(), -20);
    QCOMPARE(back.Weight(), 700);
    QVERIFY(back.Italic());

    // A face name longer than the field is cut without splitting a character.
    f.SetFaceName(QString(20, QChar(0x6C49)));
    // The field holds 31 bytes and a terminator. Fifteen characters of two bytes take 30, and the
    // sixteenth would leave half a character in byte 31.
    QCOMPARE(f.FaceName(), QString(15, QChar(0x6C49)));
}

void TestReportModel::widthSetter()
{
    Rows r;
    TReportLine *row = r.add({100});
    TReportCell *c = row->Cells[0];
    // Widths below 10 are raised to 10, so a column cannot be shrunk until it vanishes.
    c->SetWidth(3);
    QCOMPARE(c->Width, 10);
    c->SetWidth(80);
    QCOMPARE(c->Width, 80);
    // Setting the width it already has changes nothing, not even a stale height.
    c->ContentHeight = 999;
    c->SetWidth(80);
    QCOMPARE(c->ContentHeight, 999);
    // One pixel of difference is enough to measure again, which replaces the 999 put in as a
    // marker.
    c->SetWidth(81);
    QVERIFY(c->ContentHeight != 999);
}

void TestReportModel::emptyCellIsOneLineHigh()
{
    Rows r;
    TReportCell *c = r.add({100})->Cells[0];
    c->SetTopBorderWidth(2);
    // One line, two fixed pixels, and the borders: 2 at the top and 1 at the bottom. The single
    // character set next gives the same height, so typing the first character does not make a row
    // jump.
    QCOMPARE(c->ContentHeight, lineHeight(*c) + 2 + 3);
    c->SetText(QStringLiteral("汉"));
    QCOMPARE(c->ContentHeight, lineHeight(*c) + 2 + 3);
}

void TestReportModel::narrowCellIsNotMeasured_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("inset");
    QTest::addColumn<int>("bottomWidth");
    QTest::addColumn<int>("expected");
    // The insets use up the whole width here: 10 - 2 * 5 = 0, and in the last row 40 - 2 * 20 = 0.
    // With no room for text the height is a fixed 20, plus whatever the bottom border has beyond
    // its first pixel.
    QTest::newRow("width 10, inset 5") << 10 << 5 << 1 << 20;
    QTest::newRow("thick bottom") << 10 << 5 << 2 << 21;
    QTest::newRow("inset 20 in 40") << 40 << 20 << 1 << 20;
}

void TestReportModel::narrowCellIsNotMeasured()
{
    QFETCH(int, width);
    QFETCH(int, inset);
    QFETCH(int, bottomWidth);
    QFETCH(int, expected);
    Rows r;
    TReportCell *c = r.add({200})->Cells[0];
    // The inset is written straight to the field, which measures nothing by itself; the SetWidth
    // call at the end brings it into the height.
    c->TextInset = inset;
    c->SetBottomBorderWidth(bottomWidth);
    c->SetText(QStringLiteral("a long text that would need several lines"));
    // The width comes last on purpose. The text is first measured at 200 pixels, and the change to
    // the narrow width must replace that height with the fixed one.
    c->SetWidth(width);
    QCOMPARE(c->ContentHeight, expected);
}

void TestReportModel::trailingLineBreakAddsALine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << QStringLiteral("AB") << 1;
    QTest::newRow("ends with CR LF") << QStringLiteral("AB\r\n") << 2;
    // The break ends one empty line and opens another, hence two lines.
    QTest::newRow("only CR LF") << QStringLiteral("\r\n") << 2;
    QTest::newRow("two lines") << QStringLiteral("A\r\nB") << 2;
    // A text of one byte stays at one line even when that byte is a line feed.
    QTest::newRow("one byte") << QStringLiteral("\n") << 1;
}

void TestReportModel::trailingLineBreakAddsALine()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    Rows r;
    TReportCell *c = r.add({300})->Cells[0];
    c->SetText(text);
    // A width of 300 keeps these short texts from wrapping, so the line breaks alone decide the
    // count. The added 2 + 2 are the two borders of one pixel and the two fixed pixels.
    QCOMPARE(c->ContentHeight, lines * lineHeight(*c) + 2 + 2);
}

void TestReportModel::longTextWraps()
{
    Rows r;
    TReportCell *c = r.add({60})->Cells[0];
    // Insets of 5 on both sides leave less than 50 of the 60 pixels. Forty characters of about 16
    // pixels need many more than four lines, so the bound holds for other fonts too.
    c->SetText(QString(40, QChar(0x6C49)));
    QVERIFY(c->ContentHeight >= 4 * lineHeight(*c) + 4);
    // A word longer than the line is broken inside, so nothing is lost off the edge.
    c->SetText(QString(60, QLatin1Char('W')));
    QVERIFY(c->ContentHeight >= 3 * lineHeight(*c) + 4);
}

void TestReportModel::textLimit()
{
    TReportCell c;
    c.SetText(QString(2000, QChar(0x6C49))); // 4000 GBK bytes
    // The limit counts GBK bytes and not characters, so a text of 2000 Chinese characters is cut
    // as 4000 bytes.
    QCOMPARE(qz::gbkLength(c.Text), qz::ReportTextLimit);
    c.SetDisplayFormat(QString(3500, QLatin1Char('0')));
    QCOMPARE(c.DisplayFormat.size(), qz::ReportTextLimit);
    // Texts joined by a merge stay within the limit too.
    TReportCell owner;
    owner.SetText(QString(1000, QChar(0x6C49)));
    TReportCell other;
    other.SetText(QString(1000, QChar(0x6C49)));
    // Each text has 2000 bytes and the joined one would have 4000, so the cut has to happen inside
    // the merge as well as in SetText.
    owner.AddMergedCell(&other);
    QCOMPARE(qz::gbkLength(owner.Text), qz::ReportTextLimit);
    owner.ReleaseMergedCells();
}

void TestReportModel::absorbingAnOwnerKeepsBlocksOneLevelDeep()
{
    Rows r;
    TReportCell *a = r.add({100})->Cells[0];
    TReportCell *b = r.add({100})->Cells[0];
    TReportCell *c1 = r.add({100})->Cells[0];
    TReportCell *c2 = r.add({100})->Cells[0];
    a->SetText(QStringLiteral("甲"));
    b->SetText(QStringLiteral("乙"));
    // b becomes an owner first, with c1 and c2 under it. When a then absorbs b, all three must end
    // up directly under a, because a chain of owners would leave c1 and c2 pointing at a cell that
    // is itself absorbed.
    b->AddMergedCell(c1);
    b->AddMergedCell(c2);
    a->AddMergedCell(b);
    QCOMPARE(a->MergedCells, (QList<TReportCell *>{b, c1, c2}));
    for (TReportCell *x : {b, c1, c2})
        QCOMPARE(x->MergeOwner, a);
    QVERIFY(b->MergedCells.isEmpty());
    // The absorbed text is appended to the owner's and taken away from b, so it is not shown
    // twice.
    QCOMPARE(a->Text, QStringLiteral("甲乙"));
    QVERIFY(b->Text.isEmpty());
    QVERIFY(!a->MergeOwner);
    // Adding a cell twice or a missing cell does nothing.
    a->AddMergedCell(b);
    a->AddMergedCell(nullptr);
    QCOMPARE(a->MergedCells.size(), 3);

    // Taking a cell out clears both sides of the link, the owner's list and the cell's MergeOwner.
    a->RemoveMergedCell(c2);
    QVERIFY(!c2->MergeOwner);
    QCOMPARE(a->MergedCells.size(), 2);
    a->ReleaseMergedCells();
    QVERIFY(a->MergedCells.isEmpty());
    QVERIFY(!b->MergeOwner && !c1->MergeOwner);
}

void TestReportModel::lowestRowOfABlockGrowsForTheOwnersText()
{
    // Three rows of 20 pixels; the owner's text needs 90.
    Rows r;
    TReportCell *owner = r.add({100})->Cells[0];
    TReportCell *mid = r.add({100})->Cells[0];
    TReportCell *low = r.add({100})->Cells[0];
    owner->AddMergedCell(mid);
    owner->AddMergedCell(low);
    r.layout();
    for (TReportLine *row : r.rows)
        QCOMPARE(row->RowHeight(), 20);
    // The text height is set by hand to keep fonts out of the sum.
    owner->MergedTextHeight = 90;
    // Cells are measured before their rows, because a row takes its height from the measured
    // cells.
    for (TReportCell *c : {mid, low})
        c->MeasureContent();
    for (TReportLine *row : r.rows)
        row->MeasureRow();
    QCOMPARE(r.rows[0]->RowHeight(), 20);
    QCOMPARE(r.rows[1]->RowHeight(), 20);
    // The two rows above supply 20 + 20 of the 90 pixels, so the lowest row has to supply the
    // other 50.
    QCOMPARE(r.rows[2]->RowHeight(), 50);
}

void TestReportModel::mergedBlockLayout()
{
    Rows r;
    TReportLine *r0 = r.add({100, 50});
    TReportLine *r1 = r.add({100, 50});
    TReportCell *owner = r0->Cells[0];
    owner->AddMergedCell(r1->Cells[0]);
    owner->SetText(QString(30, QChar(0x6C49)) + QStringLiteral("\r\n"));
    r.layout(10);
    QCOMPARE(r0->Top, 10);
    QCOMPARE(r1->Top, 10 + r0->RowHeight());
    // The block is as tall as its rows, and the rows are tall enough for the text.
    QCOMPARE(owner->Bounds, (TRect{0, 10, 100, 10 + r0->RowHeight() + r1->RowHeight()}));
    QVERIFY(r0->RowHeight() + r1->RowHeight() >= owner->MergedTextHeight);
    // The owner's own row does not stretch for the merged text. That height is kept in
    // MergedTextHeight, and the missing part goes to the lowest row of the block.
    QCOMPARE(owner->ContentHeight, 20);
    // The owner's text rectangle is one pixel wider on the right than a plain cell's.
    QCOMPARE(owner->TextBounds.Left, 6);
    QCOMPARE(owner->TextBounds.Right, 95);
    QCOMPARE(r0->Cells[1]->TextBounds.Right, 100 + 50 - 5 - 1);
    // The row's rectangle ends with the row, although the owner in it reaches down into the next
    // one.
    QCOMPARE(r0->Bounds, (TRect{0, 10, 150, 10 + r0->RowHeight()}));
}

void TestReportModel::textBoundsFollowVerticalAlignment_data()
{
    QTest::addColumn<int>("valign");
    QTest::addColumn<int>("shift");
    // The shift is the part of the spare height above the text: the row has 50 pixels, the content
    // 21, so 29 are spare. Top uses none of them, middle half, bottom all.
    QTest::newRow("top") << 0 << 0;
    QTest::newRow("middle") << 1 << 15; // Trunc((50 - 21) / 2 + 0.5)
    QTest::newRow("bottom") << 2 << 29;
}

void TestReportModel::textBoundsFollowVerticalAlignment()
{
    QFETCH(int, valign);
    QFETCH(int, shift);
    Rows r;
    TReportLine *row = r.add({100});
    TReportCell *c = row->Cells[0];
    c->VAlign = valign;
    r.layout();
    // Heights and position are written to the fields after the layout, since another layout would
    // measure again and replace them with numbers that depend on the font.
    c->ContentHeight = 21;
    row->DraggedHeight = 50;
    row->Top = 4;
    c->CalcBounds();
    QCOMPARE(c->Bounds, (TRect{0, 4, 100, 54}));
    // Without a shift the text runs from 4 + 1 + 1 = 6 to 4 + 21 - 2 = 23; in the middle it is 21
    // to 38. Border and fixed pixel come off at each end, and the inset of 5 also comes off at the
    // sides.
    QCOMPARE(c->TextBounds, (TRect{6, 4 + 1 + 1 + shift, 94, 4 + 21 - 1 - 1 + shift}));
}

void TestReportModel::createAndCopyRows()
{
    TReportLine row;
    // 644 / 4 = 161 pixels each, so the cells start at 76, 237, 398 and 559.
    row.CreateCells(76, 4, 644);
    QCOMPARE(row.Cells.size(), 4);
    for (int d = 0; d < 4; ++d) {
        QCOMPARE(row.Cells[d]->IndexInRow, d);
        QCOMPARE(row.Cells[d]->Left, 76 + d * 161);
        QCOMPARE(row.Cells[d]->Width, 161);
        QCOMPARE(row.Cells[d]->ParentRow, &row);
    }
    TReportLine three;
    three.CreateCells(0, 3, 100); // Trunc(33.3 + 0.5)
    // Each cell is rounded to 33 and the next starts where it ends, so the third is at 66 and the
    // cells together cover 99 of the 100 pixels.
    QCOMPARE(three.Cells[2]->Left, 66);

    row.Cells[1]->SetText(QStringLiteral("不复制"));
    row.Cells[1]->HAlign = 2;
    row.Cells[1]->SetBottomBorder(false);
    row.DraggedHeight = 40;
    TReportLine copy;
    // The copy keeps the widths, alignment and borders. The texts and the dragged height stay
    // behind, so the new row starts empty at the minimum height of 20.
    copy.CopyRow(&row, false);
    QCOMPARE(copy.Cells.size(), 4);
    QCOMPARE(copy.DraggedHeight, 0);
    QCOMPARE(copy.MinHeight, 20);
    QVERIFY(copy.Cells[1]->Text.isEmpty());
    QCOMPARE(copy.Cells[1]->HAlign, 2);
    QVERIFY(!copy.Cells[1]->BottomBorder);
    QCOMPARE(copy.Cells[1]->Width, 161);
    QCOMPARE(copy.Cells[1]->ParentRow, &copy);
}

void TestReportModel::copyFormatOfAbsorbedCell()
{
    Rows r;
    TReportCell *owner = r.add({100})->Cells[0];
    TReportCell *a = r.add({100})->Cells[0];
    TReportCell *b = r.add({100})->Cells[0];
    owner->AddMergedCell(a);
    owner->AddMergedCell(b);
    owner->SetText(QStringLiteral("主"));

    // Copying an absorbed cell puts the copy into the same block: with true just before the source
    // in the owner's list, with false at its end. The caller owns the copy. The copies here are
    // freed before the rows in r, and freeing them takes them out of the owner's list.
    std::unique_ptr<TReportCell> kept(TReportCell::CopyFormat(b, true));
    QCOMPARE(owner->MergedCells, (QList<TReportCell *>{a, kept.get(), b}));
    QCOMPARE(kept->MergeOwner, owner);
    QCOMPARE(owner->Text, QStringLiteral("主"));

    std::unique_ptr<TReportCell> appended(TReportCell::CopyFormat(a, false));
    QCOMPARE(owner->MergedCells.last(), appended.get());
    QCOMPARE(appended->MergeOwner, owner);

    // A copy of a plain cell joins nothing.
    std::unique_ptr<TReportCell> plain(TReportCell::CopyFormat(owner, false));
    QVERIFY(!plain->MergeOwner);
    QVERIFY(plain->MergedCells.isEmpty());
    QVERIFY(plain->Text.isEmpty());
}

void TestReportModel::freeingCellsDropsLinks()
{
    auto *owner = new TReportCell;
    auto *a = new TReportCell;
    auto *b = new TReportCell;
    owner->AddMergedCell(a);
    owner->AddMergedCell(b);
    // A freed cell must leave its owner's list, and a freed owner must clear MergeOwner in the
    // cells it held. Otherwise the cells that live on would point at freed memory.
    delete a;
    QCOMPARE(owner->MergedCells, (QList<TReportCell *>{b}));
    delete owner;
    QVERIFY(!b->MergeOwner);
    delete b;
}

void TestReportModel::paintOnScreenAndPrinted()
{
    // Two rows of two cells with every border hidden.
    Rows r;
    r.add({40, 40});
    r.add({40, 40});
    r.layout(10);
    for (TReportLine *row : r.rows)
        for (TReportCell *c : row->Cells) {
            c->SetLeftBorder(false);
            c->SetTopBorder(false);
            c->SetRightBorder(false);
            c->SetBottomBorder(false);
        }
    // Laid out again so that the rectangles fit the cells as they are after the setters.
    r.layout(10);
    const TReportCell *second = r.rows[1]->Cells[1]; // not first in its row, not in the first row
    const TReportCell *first = r.rows[0]->Cells[0];
    const QRgb grey = qRgb(0xC0, 0xC0, 0xC0);

    auto paint = [&](const TReportCell *c, bool printing) {
        // A fresh white image for each call, so a coloured pixel can come from this one cell only.
        QImage img(120, 120, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        c->PaintCell(&p, printing);
        return img;
    };
    const TRect b2 = second->Bounds;
    // The middles of the edges are probed, away from the corners where two lines meet.
    const int midY = (b2.Top + b2.Bottom) / 2, midX = (b2.Left + b2.Right) / 2;
    QImage screen = paint(second, false);
    // On the screen a hidden border shows as a grey guide line. This cell draws just its right and
    // bottom guides; the left and top edges are left to its neighbours.
    QCOMPARE(screen.pixel(b2.Right, midY), grey);
    QCOMPARE(screen.pixel(midX, b2.Bottom), grey);
    QCOMPARE(screen.pixel(b2.Left, midY), qRgb(255, 255, 255));
    QCOMPARE(screen.pixel(midX, b2.Top), qRgb(255, 255, 255));
    QImage printed = paint(second, true);
    QCOMPARE(printed.pixel(b2.Right, midY), qRgb(255, 255, 255));
    QCOMPARE(printed.pixel(midX, b2.Bottom), qRgb(255, 255, 255));

    const TRect b1 = first->Bounds;
    QImage firstScreen = paint(first, false);
    // The first cell of the first row has no neighbour to the left or above, so it draws those
    // guides itself.
    QCOMPARE(firstScreen.pixel(b1.Left, (b1.Top + b1.Bottom) / 2), grey);
    QCOMPARE(firstScreen.pixel((b1.Left + b1.Right) / 2, b1.Top), grey);

    // Shown borders are black on the screen and on paper.
    TReportCell *shown = r.rows[1]->Cells[0];
    shown->SetLeftBorder(true);
    const TRect b3 = shown->Bounds;
    QCOMPARE(paint(shown, true).pixel(b3.Left, (b3.Top + b3.Bottom) / 2), qRgb(0, 0, 0));

    // An absorbed cell paints nothing.
    r.rows[0]->Cells[1]->AddMergedCell(r.rows[1]->Cells[1]);
    // The same cell drew a grey right edge before the merge.
    const QImage absorbed = paint(second, false);
    QCOMPARE(absorbed.pixel(b2.Right, midY), qRgb(255, 255, 255));
    r.rows[0]->Cells[1]->ReleaseMergedCells();
}

void TestReportModel::paintFillAndDiagonals()
{
    Rows r;
    TReportCell *c = r.add({60})->Cells[0];
    r.layout(0);
    c->SetBackColor(0xFF0000); // blue in the Windows colour order
    c->Diagonals = qz::DiagonalLeft1 | qz::DiagonalRight1;
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&img);
        c->PaintCell(&p, true);
    }
    const TRect b = c->Bounds;
    // Halfway across and three pixels down, both diagonals are still near their corners, so the
    // fill shows.
    QCOMPARE(img.pixel(b.Left + 30, b.Top + 3), qRgb(0, 0, 255));
    // One pixel inside the border, so the black comes from the diagonal and not from the border
    // line.
    QCOMPARE(img.pixel(b.Left + 1, b.Top + 1), qRgb(0, 0, 0));
    QCOMPARE(img.pixel(b.Right - 1, b.Top + 1), qRgb(0, 0, 0));
    QCOMPARE(img.pixel(b.Left, b.Bottom), qRgb(0, 0, 0));
}

void TestReportModel::paintTextInsideItsRectangle()
{
    // A long red text in a short cell: drawn, and only inside the text rectangle.
    Rows r;
    TReportCell *c = r.add({80})->Cells[0];
    c->SetTextColor(0x0000FF);
    c->SetText(QString(30, QChar(0x6C49)));
    r.layout(0);
    r.rows[0]->SetDraggedHeight(0);
    c->ContentHeight = 30; // a stale height: the text must still stay inside its rectangle
    c->CalcBounds();
    QImage img(120, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        c->PaintCell(&p, true);
    }
    const QRect text = c->TextBounds.toQRect();
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            // The thresholds also take the softened edges of red strokes. White paper has too much
            // green and blue and the black borders have no red, so neither is counted.
            if (qRed(px) > 150 && qGreen(px) < 100 && qBlue(px) < 100)
                (text.contains(x, y) ? inside : outside) += 1;
        }
    // Without this check the test would pass when no text is drawn at all.
    QVERIFY(inside > 0);
    QCOMPARE(outside, 0);
}

QTEST_MAIN(TestReportModel)
#include "tst_reportmodel.moc"
