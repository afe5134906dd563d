// The template editor control: page and margins, grid operations, merging
// and splitting, mouse selection and border dragging, in-place editing,
// reading and writing templates.

#include "reports/TReportControl.h"

#include "core/Gbk.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/TemplateStream.h"
#include "support/TempDataRoot.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QTest>
#include <QTextEdit>

namespace {

// Returns the cell widths in the order of the row's Cells list, so a test can compare a whole
// row's layout at once.
QList<int> widths(const TReportLine *row)
{
    QList<int> w;
    for (const TReportCell *c : row->Cells)
        w.append(c->Width);
    return w;
}

// Middle of the cell's Bounds, by integer division. Mouse tests press here because it keeps clear
// of the right and bottom edges, where a press starts a border drag instead of a selection. Bounds
// are not rescaled by a later SetZoom, so the point fits the screen only at 100 %.
QPoint inside(const TReportCell *c)
{
    return QPoint((c->Bounds.Left + c->Bounds.Right) / 2, (c->Bounds.Top + c->Bounds.Bottom) / 2);
}

} // namespace

// Qt Test runs each private slot as a test of its own, with init() before it and cleanup() after
// it, and a slot with a _data partner once for every row of that table. Tests therefore share no
// grid, selection or recorded message, and each builds the grid it needs.
class TestReportControl : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newControl();
    void createGrid_data();
    void createGrid();
    void createGridOverATemplateIsRefused();
    void setMarginsUsesFixedScales();
    void rowOperations();
    void appendRowGrowsABlockOnTheLastRow();
    void mergeTwoByTwo();
    void mergeRefusesWhatIsNoBlock_data();
    void mergeRefusesWhatIsNoBlock();
    void unmergeKeepsTheJoinedText();
    void splitColumns_data();
    void splitColumns();
    void splitAMergedCell();
    void cellOperations();
    void applyToSelection();
    void mouseSelection();
    void clickAtOtherZoomOnlyRestoresIt();
    void columnDragWithoutSelectionMovesEveryRow();
    void columnDragWithSelectionMovesOnlyThoseRows();
    void rowDragSetsTheRowHeight();
    void inPlaceEditing();
    void contextMenuSelectsTheCellUnderTheMouse();
    void templateRoundTrip();
    void badStreamKeepsTheTemplate();
    void missingFileRaisesTheFileError();
    void paintsSelectionInverted();
    void cellPictures();
    void cursorFollowsTheEdges_data();
    void cursorFollowsTheEdges();

private:
    // These three are made anew in init() and deleted in cleanup(). The presenter records the
    // messages the control would show, so a refused operation can be checked without a dialog
    // waiting for a user.
    platform::RecordingDialogPresenter *m_presenter = nullptr;
    TReportControl *m_control = nullptr;
    TempDataRoot *m_root = nullptr;
};

// The presenter is installed before the control is made, so whatever the control reports is
// recorded. Page size and margins are then set in pixels by hand, which makes the expected
// positions independent of printer and screen resolution: cells start at x = 76, the first row at
// y = 40, and 758 - 76 - 38 = 644 pixels are left for the columns.
void TestReportControl::init()
{
    m_root = new TempDataRoot;
    m_presenter = new platform::RecordingDialogPresenter;
    platform::DialogPresenter::install(m_presenter);
    m_control = new TReportControl;
    m_control->SetPageSize(758, 1037);
    m_control->Page.LeftMargin = 76;
    m_control->Page.RightMargin = 38;
    m_control->Page.TopMargin = 40;
    m_control->show();
}

// Takes things down in the reverse order of init(). The control goes while its presenter is still
// installed, and the presenter is uninstalled before it is deleted, so the global pointer never
// refers to a deleted object.
void TestReportControl::cleanup()
{
    delete m_control;
    m_control = nullptr;
    platform::DialogPresenter::install(nullptr);
    delete m_presenter;
    m_presenter = nullptr;
    delete m_root;
    m_root = nullptr;
}

// Uses a control of its own, because init() has already overwritten the page size and margins of
// m_control. The initial margins of 20, 20, 10 and 15 mm become pixels through the screen
// resolution: at 96 dpi the left one is 96 * 20 / 25 = 76.8. SetMargins uses other, fixed scales.
void TestReportControl::newControl()
{
    TReportControl c;
    QCOMPARE(c.Zoom(), 100);
    QCOMPARE(c.GetMargins(), (TRect{20, 20, 10, 15}));
    const int dpi = qz::screenDpiX();
    QCOMPARE(c.LeftMarginPixels(), qz::truncHalfUp(dpi * 20 / 25.0));
    QCOMPARE(c.RightMarginPixels(), qz::truncHalfUp(dpi * 10 / 25.0));
    QCOMPARE(c.BottomMarginPixels(), qz::truncHalfUp(dpi * 15 / 25.0));
    QCOMPARE(int(c.Page.Reserved1), 1);
    QCOMPARE(c.Page.Reserved2, 2000);
    QCOMPARE(c.Page.Reserved3, 1);
    QCOMPARE(c.RememberedPageSize(), QSize(0, 0));
    // The initial page size can depend on the default printer, so the fixed size is only expected
    // where there is none. The check on the control's size below holds either way.
    if (QPrinterInfo::defaultPrinter().isNull())
        QCOMPARE(QSize(c.PageWidth(), c.PageHeight()), QSize(758, 1037));
    QCOMPARE(c.size(), QSize(c.PageWidth(), c.PageHeight()));

    // A remembered size stands until it is forgotten; the zoom scales the control.
    c.SetPageSize(500, 600);
    // Zoom changes the widget's size but not the page's: 500 x 600 at 50 % gives a control of 250
    // x 300, while PageWidth() still answers 500.
    c.SetZoom(50);
    QCOMPARE(c.size(), QSize(250, 300));
    QCOMPARE(c.PageWidth(), 500);
    c.ForgetPageSize();
    c.SetZoom(100);
    QCOMPARE(c.size(), QSize(c.PageWidth(), c.PageHeight()));
}

void TestReportControl::createGrid_data()
{
    // The grid takes the control's width at the zoom (the page width
    // 758 zoomed, rounded) less the margins of 76 and 38 pixels.
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("width");
    QTest::newRow("100 %") << 100 << 161; // (758 - 114) / 4
    QTest::newRow("75 %") << 75 << 114;   // (569 - 114) / 4 = 113.75
    QTest::newRow("50 %") << 50 << 66;    // (379 - 114) / 4 = 66.25
}

// CreateGrid takes the columns first and the rows second, so (4, 3) makes three rows of four
// cells. Cells lie side by side without gaps, and every row starts where the one above ends.
void TestReportControl::createGrid()
{
    QFETCH(int, zoom);
    QFETCH(int, width);
    m_control->SetZoom(zoom);
    m_control->CreateGrid(4, 3);
    QCOMPARE(m_control->Rows.size(), 3);
    // The top margin set in init(). It is not scaled by the zoom, and neither is the left margin
    // of 76 checked below.
    int top = 40;
    for (int r = 0; r < 3; ++r) {
        const TReportLine *row = m_control->Rows[r];
        QCOMPARE(row->RowIndex, r);
        QCOMPARE(row->Top, top);
        QCOMPARE(row->Grid, m_control);
        QCOMPARE(widths(row), (QList<int>{width, width, width, width}));
        QCOMPARE(row->Cells[0]->Left, 76);
        QCOMPARE(row->Cells[3]->Left, 76 + 3 * width);
        top += row->RowHeight();
    }
    QVERIFY(m_presenter->messages.isEmpty());
}

// The first grid is made silently, so exactly one message after the second call shows that only
// the second was refused. The 2 x 2 grid must remain as it was.
void TestReportControl::createGridOverATemplateIsRefused()
{
    m_control->CreateGrid(2, 2);
    m_control->CreateGrid(5, 5);
    QCOMPARE(m_presenter->messages.size(), 1);
    QCOMPARE(m_presenter->messages[0].title, QStringLiteral("警告"));
    QCOMPARE(m_presenter->messages[0].text, QStringLiteral("关闭正在编辑的报表后，才能建立新表格。"));
    QVERIFY(!m_presenter->messages[0].topmost);
    QCOMPARE(m_control->Rows.size(), 2);
    QCOMPARE(m_control->Rows[0]->Cells.size(), 2);
}

void TestReportControl::setMarginsUsesFixedScales()
{
    m_control->CreateGrid(2, 2);
    // The same millimetres change nothing, not even pixels set by hand.
    m_control->SetMargins(20, 20, 10, 15);
    QCOMPARE(m_control->LeftMarginPixels(), 76);
    // Changing the bottom margin alone recomputes all four, which replaces the pixels set by hand,
    // and lays the grid out again: the cells move from x = 76 to 72 and the first row from y = 40
    // to 70. Horizontal and vertical scales differ, so 20 mm is 72 pixels on the left but 70 at
    // the top.
    m_control->SetMargins(20, 20, 10, 16);
    QCOMPARE(m_control->LeftMarginPixels(), 72);   // 72.19
    QCOMPARE(m_control->TopMarginPixels(), 70);    // 69.83
    QCOMPARE(m_control->RightMarginPixels(), 36);  // 36.10
    QCOMPARE(m_control->BottomMarginPixels(), 56); // 55.87
    QCOMPARE(m_control->Rows[1]->Cells[0]->Left, 72);
    QCOMPARE(m_control->Rows[0]->Top, 70);
    QCOMPARE(m_control->GetMargins(), (TRect{20, 20, 10, 16}));
    QCOMPARE(qz::marginPixelsVertical(15), 52);    // 52.37
}

void TestReportControl::rowOperations()
{
    m_control->CreateGrid(3, 2);
    m_control->Rows[1]->Cells[1]->SetText(QStringLiteral("乙"));
    TReportLine *second = m_control->Rows[1];

    m_control->SelectCell(second->Cells[0]);
    // The new row goes above the row of the selected cell, which pushes that row from index 1 to
    // 2. It comes without the text, and RowIndex and Top are renumbered for the rows below.
    m_control->InsertRow();
    QCOMPARE(m_control->Rows.size(), 3);
    QCOMPARE(m_control->Rows[2], second);
    QVERIFY(m_control->Rows[1]->Cells[1]->Text.isEmpty());
    QCOMPARE(m_control->Rows[1]->RowIndex, 1);
    QCOMPARE(m_control->Rows[2]->Top, m_control->Rows[1]->Top + m_control->Rows[1]->RowHeight());

    // Appending needs at most one selected cell.
    m_control->SelectCell(second->Cells[1]);
    m_control->AppendRow();
    QCOMPARE(m_control->Rows.size(), 3);
    m_control->ClearSelection();
    m_control->AppendRow();
    QCOMPARE(m_control->Rows.size(), 4);

    // One selected cell is enough to mark its whole row. Rows 0 and 2 of the four go, and the two
    // left are moved up to the top margin and renumbered from 0.
    m_control->SelectCell(m_control->Rows[0]->Cells[0]);
    m_control->SelectCell(second->Cells[2]);
    m_control->DeleteRows();
    QCOMPARE(m_control->Rows.size(), 2);
    QVERIFY(m_control->Selection.isEmpty());
    // From here on the pointer is only compared, never followed, since its row has been deleted
    // from the grid.
    QVERIFY(!m_control->Rows.contains(second));
    QCOMPARE(m_control->Rows[0]->Top, 40);
    QCOMPARE(m_control->Rows[1]->RowIndex, 1);
}

// Follows one vertical block through appending and deleting rows. MergedCells lists the absorbed
// cells from top to bottom without the owner, so a block over two rows has one entry, and over
// three rows two.
void TestReportControl::appendRowGrowsABlockOnTheLastRow()
{
    m_control->CreateGrid(2, 2);
    m_control->SelectCell(m_control->Rows[0]->Cells[0]);
    m_control->SelectCell(m_control->Rows[1]->Cells[0]);
    m_control->MergeCells();
    TReportCell *owner = m_control->Rows[0]->Cells[0];
    QCOMPARE(owner->MergedCells.size(), 1);
    m_control->ClearSelection();
    m_control->AppendRow();
    QCOMPARE(owner->MergedCells.size(), 2);
    QCOMPARE(owner->MergedCells.last(), m_control->Rows[2]->Cells[0]);
    QCOMPARE(owner->Bounds.Bottom, m_control->Rows[2]->Top + m_control->Rows[2]->RowHeight());

    // Deleting a row of the block takes its cell out; deleting the owner's row frees the block.
    m_control->SelectCell(m_control->Rows[2]->Cells[1]);
    m_control->DeleteRows();
    QCOMPARE(owner->MergedCells.size(), 1);
    // Taken while it is still absorbed by the cell in row 0. Once that row is deleted it must
    // stand alone, because a MergeOwner left set would point to a cell that is no longer in the
    // grid.
    TReportCell *left = m_control->Rows[1]->Cells[0];
    m_control->SelectCell(m_control->Rows[0]->Cells[1]);
    m_control->DeleteRows();
    QCOMPARE(m_control->Rows.size(), 1);
    QVERIFY(!left->MergeOwner);
}

// Merging works differently along the two directions. Within a row the cells become one, which
// takes their summed width (215 + 215 = 430) and keeps only the first text. Down the rows the
// cells stay in their lines but are absorbed by the top one, which joins their texts. Hence the
// result is the text of column 0 from both rows, and each row has 2 cells instead of 3.
void TestReportControl::mergeTwoByTwo()
{
    m_control->CreateGrid(3, 2);
    // Looks the cell up at each call. After the merge the same indexes therefore refer to the new
    // row contents, where index 1 is the former third cell.
    auto cell = [this](int r, int c) { return m_control->Rows[r]->Cells[c]; };
    cell(0, 0)->SetText(QStringLiteral("甲"));
    cell(0, 1)->SetText(QStringLiteral("丢"));
    cell(1, 0)->SetText(QStringLiteral("乙"));
    cell(1, 1)->SetText(QStringLiteral("弃"));
    // Must be summed before the merge, since afterwards cell(0, 0) is already the wide cell and
    // cell(0, 1) is another one.
    const int w = cell(0, 0)->Width + cell(0, 1)->Width;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            m_control->SelectCell(cell(r, c));
    m_control->MergeCells();

    QCOMPARE(m_control->Rows[0]->Cells.size(), 2);
    QCOMPARE(m_control->Rows[1]->Cells.size(), 2);
    TReportCell *owner = cell(0, 0);
    QCOMPARE(owner->Width, w);
    QCOMPARE(owner->Text, QStringLiteral("甲乙"));
    QCOMPARE(owner->MergedCells, (QList<TReportCell *>{cell(1, 0)}));
    QCOMPARE(cell(1, 0)->Width, w);
    QCOMPARE(owner->Bounds.Bottom, m_control->Rows[1]->Top + m_control->Rows[1]->RowHeight());
    QCOMPARE(m_control->Selection, (QList<TReportCell *>{owner}));
    QVERIFY(m_control->CanUnmerge());
    // A point in the lower row finds the owner.
    QCOMPARE(m_control->CellAtPoint(inside(cell(1, 0))), owner);
}

// Each case breaks one condition for a block: the rows must cover the same columns, the cells of a
// row must be neighbours, and the rows must follow each other. In these points x is the row and y
// the column.
void TestReportControl::mergeRefusesWhatIsNoBlock_data()
{
    QTest::addColumn<QList<QPoint>>("cells"); // (row, column)
    QTest::newRow("three over two") << QList<QPoint>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
    QTest::newRow("gap in a row") << QList<QPoint>{{0, 0}, {0, 2}};
    QTest::newRow("rows apart") << QList<QPoint>{{0, 0}, {2, 0}};
}

// A refused merge must leave everything alone: three cells in each row, no owner or absorbed cell
// anywhere, and the selection with the same cells in the same order.
void TestReportControl::mergeRefusesWhatIsNoBlock()
{
    QFETCH(QList<QPoint>, cells);
    m_control->CreateGrid(3, 3);
    QList<TReportCell *> chosen;
    for (const QPoint &p : cells)
        chosen.append(m_control->Rows[p.x()]->Cells[p.y()]);
    for (TReportCell *c : chosen)
        m_control->SelectCell(c);
    m_control->MergeCells();
    for (const TReportLine *row : m_control->Rows) {
        QCOMPARE(row->Cells.size(), 3);
        for (const TReportCell *c : row->Cells)
            QVERIFY(!c->IsMergeOwner() && !c->IsAbsorbed());
    }
    QCOMPARE(m_control->Selection, chosen);
}

// Merging moves the middle row's text to the owner, and unmerging does not hand it back. Only the
// links are dissolved and the owner's Bounds shrink to its own row. UnmergeCell needs no new
// selection, because MergeCells leaves the owner selected.
void TestReportControl::unmergeKeepsTheJoinedText()
{
    m_control->CreateGrid(1, 3);
    m_control->Rows[1]->Cells[0]->SetText(QStringLiteral("二"));
    for (TReportLine *row : m_control->Rows)
        m_control->SelectCell(row->Cells[0]);
    m_control->MergeCells();
    TReportCell *owner = m_control->Rows[0]->Cells[0];
    QCOMPARE(owner->MergedCells.size(), 2);
    m_control->UnmergeCell();
    QVERIFY(owner->MergedCells.isEmpty());
    QVERIFY(!m_control->Rows[2]->Cells[0]->MergeOwner);
    QCOMPARE(owner->Text, QStringLiteral("二"));
    QCOMPARE(owner->Bounds.Bottom, m_control->Rows[0]->Top + m_control->Rows[0]->RowHeight());
}

// The widths always add up to the original. For 100 into 3 the inner edges 33.3 and 66.7 round to
// 33 and 67, which gives 33, 34, 33. No part gets narrower than 10 pixels, so the count may be cut
// down: 20 into 5 would mean 4 pixels each and yields two cells of 10.
void TestReportControl::splitColumns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("100 into 3") << 100 << 3 << QList<int>{33, 34, 33};
    QTest::newRow("20 into 5") << 20 << 5 << QList<int>{10, 10};
    QTest::newRow("into 1") << 100 << 1 << QList<int>{100};
}

void TestReportControl::splitColumns()
{
    QFETCH(int, width);
    QFETCH(int, count);
    QFETCH(QList<int>, expected);
    m_control->CreateGrid(2, 1);
    TReportCell *cell = m_control->Rows[0]->Cells[0];
    // SetWidth alone does not move the neighbours. RelayoutRows places the second cell at the new
    // edge before the split is tried.
    cell->SetWidth(width);
    m_control->RelayoutRows();
    const TReportCell *last = m_control->Rows[0]->Cells[1];
    m_control->SelectCell(cell);
    m_control->SplitColumns(count);
    QList<int> got = widths(m_control->Rows[0]);
    // Drops the untouched right-hand neighbour, so that only the parts of the split cell are
    // compared.
    got.removeLast();
    QCOMPARE(got, expected);
    // The original cell object survives as the leftmost part, so pointers to it stay valid. The
    // neighbour is the same object too and has not moved, since the parts fill exactly the old
    // width.
    QCOMPARE(m_control->Rows[0]->Cells.first(), cell);
    QCOMPARE(m_control->Rows[0]->Cells.last(), last);
    QCOMPARE(last->Left, 76 + width);
}

// The split acts on the owner that MergeCells left selected, and must divide every row of the
// block alike. With one column of 644 pixels, both rows end up with two cells and the same widths.
void TestReportControl::splitAMergedCell()
{
    m_control->CreateGrid(1, 2);
    m_control->SelectCell(m_control->Rows[0]->Cells[0]);
    m_control->SelectCell(m_control->Rows[1]->Cells[0]);
    m_control->MergeCells();
    TReportCell *owner = m_control->Rows[0]->Cells[0];
    m_control->SplitColumns(2);
    QCOMPARE(m_control->Rows[0]->Cells.size(), 2);
    QCOMPARE(m_control->Rows[1]->Cells.size(), 2);
    // The new column is a block of its own over the same rows.
    TReportCell *made = m_control->Rows[0]->Cells[1];
    QCOMPARE(made->MergedCells, (QList<TReportCell *>{m_control->Rows[1]->Cells[1]}));
    QCOMPARE(owner->MergedCells, (QList<TReportCell *>{m_control->Rows[1]->Cells[0]}));
    QCOMPARE(widths(m_control->Rows[1]), widths(m_control->Rows[0]));
}

void TestReportControl::cellOperations()
{
    m_control->CreateGrid(2, 2);
    TReportLine *row = m_control->Rows[0];
    TReportCell *first = row->Cells[0];
    first->SetBottomBorder(false);
    m_control->SelectCell(first);
    // The new cell goes in front of the selected one and takes over its borders, here the missing
    // bottom line. The selected cell is pushed to the right by a width equal to its own.
    m_control->InsertCell();
    QCOMPARE(row->Cells.size(), 3);
    QCOMPARE(row->Cells[1], first);
    QVERIFY(!row->Cells[0]->BottomBorder);
    QCOMPARE(row->Cells[0]->Left, 76);
    QCOMPARE(first->Left, 76 + first->Width);

    m_control->AppendCell();
    QCOMPARE(row->Cells.size(), 4);
    QCOMPARE(row->Cells[3]->Left, row->Cells[2]->Right());

    // Deleting every cell of a row removes the row.
    m_control->ClearSelection();
    for (TReportCell *c : m_control->Rows[1]->Cells)
        m_control->SelectCell(c);
    m_control->DeleteCells();
    QCOMPARE(m_control->Rows.size(), 1);
    QVERIFY(m_control->Selection.isEmpty());
    // CurrentCell has to be cleared together with the selection, or it would keep pointing to a
    // cell of the removed row.
    QVERIFY(!m_control->CurrentCell);
}

// Each Apply call changes all selected cells, not just CurrentCell, which is the one selected
// last. Every setting is therefore checked on both cells.
void TestReportControl::applyToSelection()
{
    m_control->CreateGrid(2, 1);
    TReportCell *a = m_control->Rows[0]->Cells[0];
    TReportCell *b = m_control->Rows[0]->Cells[1];
    m_control->SelectCell(a);
    m_control->SelectCell(b);
    QCOMPARE(m_control->CurrentCell, b);
    // Four switches in the order left, top, right, bottom, followed by four widths in the same
    // order, so the top border is on and 2 wide.
    m_control->ApplyBorders(false, true, false, true, 1, 2, 1, 2);
    m_control->ApplyDiagonals(4 | 256);
    m_control->ApplyColors(0x0000FF, 0xFFFF00);
    m_control->ApplyAlignment(1, 2);
    m_control->ApplyDisplayFormat(QStringLiteral("0.00"));
    TLogFont big = TLogFont::defaultFont();
    big.SetHeight(-40);
    // Measured just before the font changes. The larger font, with text in it, must raise the
    // height of the whole row.
    const int before = m_control->Rows[0]->RowHeight();
    m_control->ApplyFont(big);
    m_control->ApplyText(QStringLiteral("文字"));
    for (TReportCell *c : {a, b}) {
        QVERIFY(!c->LeftBorder && c->TopBorder && !c->RightBorder && c->BottomBorder);
        QCOMPARE(c->TopBorderWidth, 2);
        QCOMPARE(c->Diagonals, 4 | 256);
        QCOMPARE(c->TextColor, 0x0000FFu);
        QCOMPARE(c->BackColor, 0xFFFF00u);
        QCOMPARE(c->HAlign, 1);
        QCOMPARE(c->VAlign, 2);
        QCOMPARE(c->DisplayFormat, QStringLiteral("0.00"));
        QCOMPARE(c->Font.Height(), -40);
        QCOMPARE(c->Text, QStringLiteral("文字"));
    }
    QVERIFY(m_control->Rows[0]->RowHeight() > before);
    m_control->ApplyTextColor(0x00FF00);
    QCOMPARE(a->TextColor, 0x00FF00u);
}

// A drag selects the rectangle between the pressed cell and the one under the mouse, here 2 x 2
// cells. The rectangle is worked out anew at each move, so cells can leave it again before the
// button is released.
void TestReportControl::mouseSelection()
{
    m_control->CreateGrid(3, 3);
    auto cell = [this](int r, int c) { return m_control->Rows[r]->Cells[c]; };
    QTest::mousePress(m_control, Qt::LeftButton, {}, inside(cell(0, 0)));
    QTest::mouseMove(m_control, inside(cell(1, 1)));
    QTest::mouseRelease(m_control, Qt::LeftButton, {}, inside(cell(1, 1)));
    QCOMPARE(m_control->Selection.size(), 4);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            QVERIFY(m_control->IsCellSelected(cell(r, c)));

    // Moving back deselects what the rectangle left.
    QTest::mousePress(m_control, Qt::LeftButton, {}, inside(cell(0, 0)));
    QTest::mouseMove(m_control, inside(cell(1, 1)));
    QTest::mouseMove(m_control, inside(cell(0, 1)));
    QTest::mouseRelease(m_control, Qt::LeftButton, {}, inside(cell(0, 1)));
    QCOMPARE(m_control->Selection, (QList<TReportCell *>{cell(0, 0), cell(0, 1)}));

    // Shift with the left button adds to the selection.
    QTest::mouseClick(m_control, Qt::LeftButton, Qt::ShiftModifier, inside(cell(2, 2)));
    QCOMPARE(m_control->Selection.size(), 3);
    QCOMPARE(m_control->CurrentCell, cell(2, 2));
    // A plain click starts again.
    QTest::mouseClick(m_control, Qt::LeftButton, {}, inside(cell(2, 1)));
    QCOMPARE(m_control->Selection, (QList<TReportCell *>{cell(2, 1)}));

    // A merged block is selected through its owner.
    m_control->SelectCell(cell(1, 0));
    m_control->SelectCell(cell(2, 0));
    // The click before left this cell selected. With it, row 2 would have two cells against one in
    // row 1, which is no block, and the merge would be refused.
    m_control->DeselectCell(cell(2, 1));
    m_control->MergeCells();
    QTest::mouseClick(m_control, Qt::LeftButton, {}, inside(cell(2, 0)));
    QCOMPARE(m_control->Selection, (QList<TReportCell *>{cell(1, 0)}));
}

// Bounds are kept at full size, so a click at another zoom does not select. It is used up by going
// back to 100 %, and the selection stays as it was. At 75 % the control measures 569 x 778, from
// 568.5 and 777.75.
void TestReportControl::clickAtOtherZoomOnlyRestoresIt()
{
    m_control->CreateGrid(2, 2);
    m_control->SelectCell(m_control->Rows[0]->Cells[0]);
    m_control->SetZoom(75);
    QCOMPARE(m_control->size(), QSize(qz::truncHalfUp(758 * 0.75), qz::truncHalfUp(1037 * 0.75)));
    QTest::mouseClick(m_control, Qt::LeftButton, {}, QPoint(200, 100));
    QCOMPARE(m_control->Zoom(), 100);
    QCOMPARE(m_control->size(), QSize(758, 1037));
    QCOMPARE(m_control->Selection, (QList<TReportCell *>{m_control->Rows[0]->Cells[0]}));
}

void TestReportControl::columnDragWithoutSelectionMovesEveryRow()
{
    m_control->CreateGrid(3, 3);
    const TReportCell *c = m_control->Rows[1]->Cells[0];
    // The first edge is at 76 + 215 = 291, and one pixel to its left is close enough to grab it.
    const QPoint press(c->Right() - 1, inside(c).y());
    QTest::mousePress(m_control, Qt::LeftButton, {}, press);
    QTest::mouseMove(m_control, press + QPoint(30, 0));
    QTest::mouseRelease(m_control, Qt::LeftButton, {}, press + QPoint(30, 0));
    for (const TReportLine *row : m_control->Rows) {
        // The edge lands on the mouse position, 290 + 30 = 320, and not 30 pixels from where it
        // was. The first cell becomes 320 - 76 = 244 wide and the second 506 - 320 = 186. The next
        // edge stays at 506, so the third column keeps its 215.
        QCOMPARE(widths(row), (QList<int>{244, 186, 215}));
        QCOMPARE(row->Cells[0]->Right(), press.x() + 30);
        QCOMPARE(row->Cells[1]->Right(), 76 + 2 * 215);
    }
    QVERIFY(m_control->Selection.isEmpty());
}

// With a selection, only rows that have a selected cell follow the drag. The selected cell is the
// one to the right of the dragged edge, so it is the row that counts. The edge goes from 291 to
// the mouse at 270, which is 21 less, and the neighbour widens to keep its right edge at 506.
void TestReportControl::columnDragWithSelectionMovesOnlyThoseRows()
{
    m_control->CreateGrid(3, 3);
    m_control->SelectCell(m_control->Rows[0]->Cells[1]);
    const TReportCell *c = m_control->Rows[0]->Cells[0];
    const int edge = c->Right();
    const QPoint press(edge - 1, inside(c).y());
    QTest::mousePress(m_control, Qt::LeftButton, {}, press);
    QTest::mouseMove(m_control, press + QPoint(-20, 0));
    QTest::mouseRelease(m_control, Qt::LeftButton, {}, press + QPoint(-20, 0));
    QCOMPARE(m_control->Rows[0]->Cells[0]->Right(), edge - 21);
    QCOMPARE(m_control->Rows[1]->Cells[0]->Right(), edge);
    QCOMPARE(m_control->Rows[2]->Cells[0]->Right(), edge);
    QCOMPARE(m_control->Rows[0]->Cells[1]->Right(), 76 + 2 * 215);
}

void TestReportControl::rowDragSetsTheRowHeight()
{
    m_control->CreateGrid(2, 2);
    const TReportLine *row = m_control->Rows[0];
    const TReportCell *c = row->Cells[0];
    const QPoint press(inside(c).x(), c->Bounds.Bottom - 1);
    QTest::mousePress(m_control, Qt::LeftButton, {}, press);
    QTest::mouseMove(m_control, press + QPoint(0, 40));
    QTest::mouseRelease(m_control, Qt::LeftButton, {}, press + QPoint(0, 40));
    // The height runs from the row's top to the mouse position at release, and the following row
    // moves down to meet it.
    QCOMPARE(row->DraggedHeight, press.y() + 40 - row->Top);
    QCOMPARE(row->RowHeight(), row->DraggedHeight);
    QCOMPARE(m_control->Rows[1]->Top, row->Top + row->DraggedHeight);
    // The line never goes above the row's top + 5.
    const QPoint press2(inside(c).x(), c->Bounds.Bottom - 1);
    QTest::mousePress(m_control, Qt::LeftButton, {}, press2);
    QTest::mouseMove(m_control, QPoint(press2.x(), 0));
    QTest::mouseRelease(m_control, Qt::LeftButton, {}, QPoint(press2.x(), 0));
    QCOMPARE(row->DraggedHeight, 5);
}

// The cell's text follows the editor at each change, not only on closing. Every check on
// cell->Text before the outside click depends on that.
void TestReportControl::inPlaceEditing()
{
    m_control->CreateGrid(2, 2);
    TReportCell *cell = m_control->Rows[0]->Cells[1];
    m_control->SelectCell(m_control->Rows[1]->Cells[0]);
    QTest::mouseDClick(m_control, Qt::LeftButton, {}, inside(cell));
    QTextEdit *editor = m_control->CellEditor();
    QVERIFY(editor);
    QCOMPARE(m_control->EditingCell(), cell);
    QVERIFY(m_control->Selection.isEmpty());
    QCOMPARE(editor->geometry(), cell->TextBounds.toQRect());

    const int before = m_control->Rows[0]->RowHeight();
    const QRect placeBefore = editor->geometry();
    QTest::keyClicks(editor, QStringLiteral("one"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("two"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("three"));
    // Return in the editor is stored as a carriage return and a line feed. The three lines make
    // the row higher, and the editor must be moved to the cell's new TextBounds.
    QCOMPARE(cell->Text, QStringLiteral("one\r\ntwo\r\nthree"));
    QVERIFY(m_control->Rows[0]->RowHeight() > before);
    QCOMPARE(editor->geometry(), cell->TextBounds.toQRect());
    QVERIFY(editor->geometry() != placeBefore);

    // The editor never holds more than a cell can store.
    editor->setPlainText(QString(2000, QChar(0x6C49)));
    QCOMPARE(qz::gbkLength(cell->Text), qz::ReportTextLimit);
    editor->setPlainText(QStringLiteral("完"));

    QTest::mouseClick(m_control, Qt::LeftButton, {}, inside(m_control->Rows[1]->Cells[1]));
    // Ask the control again rather than use the local editor pointer, which must not be touched
    // after the click has closed the editor.
    QVERIFY(!m_control->CellEditor());
    QVERIFY(!m_control->EditingCell());
    QCOMPARE(cell->Text, QStringLiteral("完"));

    // A narrow cell opens no editor.
    TReportCell *narrow = m_control->Rows[1]->Cells[0];
    narrow->SetWidth(10);
    // Needed so that the hit test finds the cell at its new width of 10 pixels, which the point at
    // Left + 4 relies on.
    m_control->RelayoutRows();
    QTest::mouseDClick(m_control, Qt::LeftButton, {}, QPoint(narrow->Left + 4, inside(narrow).y()));
    QVERIFY(!m_control->CellEditor());
}

// The context menu acts on the selection, so opening it over a selected cell must keep all of it,
// while opening it over another cell selects that one alone. DeselectCell(b) in between leaves
// only the first cell selected and sets up the second case.
void TestReportControl::contextMenuSelectsTheCellUnderTheMouse()
{
    m_control->CreateGrid(2, 1);
    TReportCell *a = m_control->Rows[0]->Cells[0];
    TReportCell *b = m_control->Rows[0]->Cells[1];
    m_control->SelectCell(a);
    m_control->SelectCell(b);
    QContextMenuEvent onSelected(QContextMenuEvent::Mouse, inside(a), m_control->mapToGlobal(inside(a)));
    QApplication::sendEvent(m_control, &onSelected);
    QCOMPARE(m_control->Selection.size(), 2);
    m_control->DeselectCell(b);
    QContextMenuEvent onOther(QContextMenuEvent::Mouse, inside(b), m_control->mapToGlobal(inside(b)));
    QApplication::sendEvent(m_control, &onOther);
    QCOMPARE(m_control->Selection, (QList<TReportCell *>{b}));
}

void TestReportControl::templateRoundTrip()
{
    m_control->CreateGrid(3, 3);
    m_control->Rows[2]->Cells[2]->SetText(QStringLiteral("合计"));
    m_control->SelectCell(m_control->Rows[0]->Cells[0]);
    m_control->SelectCell(m_control->Rows[1]->Cells[0]);
    m_control->MergeCells();
    m_control->Page.PaperSize = 9;
    // A zoom other than 100 on both sides shows that writing and reading each put it back to 100
    // %.
    m_control->SetZoom(150);
    const QString file = m_root->path() + QStringLiteral("/t.ept");
    QVERIFY(m_control->WriteTemplateFile(file));
    QCOMPARE(m_control->Zoom(), 100);

    TReportControl other;
    other.SetZoom(50);
    // Reading also takes over the page size from the file and remembers it, and links the cells
    // within the new control: MergedCells and Grid must refer to its own objects, not to those of
    // the control that wrote the file.
    QVERIFY(other.ReadTemplateFile(file));
    QCOMPARE(other.Zoom(), 100);
    QCOMPARE(other.size(), QSize(758, 1037));
    QCOMPARE(other.RememberedPageSize(), QSize(758, 1037));
    QCOMPARE(other.Page.PaperSize, 9);
    QCOMPARE(other.Rows.size(), 3);
    QCOMPARE(other.Rows[2]->Cells[2]->Text, QStringLiteral("合计"));
    QCOMPARE(other.Rows[0]->Cells[0]->MergedCells, (QList<TReportCell *>{other.Rows[1]->Cells[0]}));
    QCOMPARE(other.Rows[1]->Top, m_control->Rows[1]->Top);
    QCOMPARE(other.Rows[0]->Grid, &other);

    // The stream can start inside a larger one.
    QByteArray bytes("0123");
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    // Both calls are given the start position, so the four bytes in front are skipped and no seek
    // is needed between writing and reading.
    QVERIFY(other.WriteTemplate(buf, 4));
    TReportControl third;
    QVERIFY(third.ReadTemplate(buf, 4));
    QCOMPARE(third.Rows.size(), 3);
}

// A template is replaced only when the whole stream has been read. The same cell pointer still
// being selected shows that the old cells were kept and not rebuilt.
void TestReportControl::badStreamKeepsTheTemplate()
{
    m_control->CreateGrid(2, 2);
    TReportCell *cell = m_control->Rows[0]->Cells[0];
    m_control->SelectCell(cell);
    QByteArray junk("\x12\x34 not a template", 18);
    QBuffer buf(&junk);
    buf.open(QIODevice::ReadOnly);
    QVERIFY(!m_control->ReadTemplate(buf, 0));
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("格式不正确")});
    QVERIFY(!m_presenter->messages[0].topmost);
    QCOMPARE(m_control->Rows.size(), 2);
    QCOMPARE(m_control->Selection, (QList<TReportCell *>{cell}));

    // A stream that ends early is refused the same way.
    QByteArray good;
    QBuffer out(&good);
    out.open(QIODevice::WriteOnly);
    m_control->WriteTemplate(out, 0);
    // Cuts a valid template near its end, so that the failure comes late, after much of it has
    // been read correctly.
    good.chop(10);
    QBuffer cut(&good);
    cut.open(QIODevice::ReadOnly);
    QVERIFY(!m_control->ReadTemplate(cut, 0));
    // The count includes the message from the junk stream, so the cut one has added exactly one
    // more.
    QCOMPARE(m_presenter->messages.size(), 2);
    QCOMPARE(m_control->Rows.size(), 2);
}

// A file that cannot be opened is reported by an exception, unlike bad content, which gives a
// message and false. The flag makes the test fail when nothing is thrown, since the check inside
// the handler would then be passed over.
void TestReportControl::missingFileRaisesTheFileError()
{
    bool raised = false;
    try {
        m_control->ReadTemplateFile(m_root->path() + QStringLiteral("/missing.ept"));
    } catch (const qz::TemplateFileError &e) {
        raised = true;
        QCOMPARE(e.kindName(), QStringLiteral("EFOpenError"));
    }
    QVERIFY(raised);
}

// An empty cell is white in its middle, so inversion turns that pixel black. Preview mode hides
// the selection without dropping it: the cell is still selected when the zoom part begins.
void TestReportControl::paintsSelectionInverted()
{
    m_control->CreateGrid(2, 2);
    TReportCell *cell = m_control->Rows[0]->Cells[0];
    const QPoint p = inside(cell);
    QCOMPARE(m_control->grab().toImage().pixel(p), qRgb(255, 255, 255));
    m_control->SelectCell(cell);
    QCOMPARE(m_control->grab().toImage().pixel(p), qRgb(0, 0, 0));
    m_control->SetPreviewMode(true);
    QCOMPARE(m_control->grab().toImage().pixel(p), qRgb(255, 255, 255));
    m_control->SetPreviewMode(false);

    // At half size the page and the selection are drawn scaled.
    m_control->SetZoom(50);
    const QImage half = m_control->grab().toImage();
    // 758 / 2 = 379, and 1037 / 2 = 518.5 is rounded up to 519. Cell positions stay at full size,
    // so the points are halved to find them in the image.
    QCOMPARE(half.size(), QSize(379, 519));
    QCOMPARE(half.pixel(p / 2), qRgb(0, 0, 0));
    QCOMPARE(half.pixel(inside(m_control->Rows[1]->Cells[1]) / 2), qRgb(255, 255, 255));
}

void TestReportControl::cursorFollowsTheEdges_data()
{
    QTest::addColumn<int>("dx"); // from the cell's right edge, or 0 for its middle
    QTest::addColumn<int>("dy"); // from the cell's bottom edge, or 0 for its middle
    QTest::addColumn<int>("shape");
    QTest::newRow("right edge") << 2 << 0 << int(Qt::SizeHorCursor);
    QTest::newRow("bottom edge") << 0 << 2 << int(Qt::SizeVerCursor);
    QTest::newRow("inside") << 0 << 0 << int(Qt::IBeamCursor);
}

void TestReportControl::cursorFollowsTheEdges()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, shape);
    m_control->CreateGrid(2, 2);
    const TReportCell *c = m_control->Rows[0]->Cells[0];
    const QPoint mid = inside(c);
    // A zero offset stands for the middle, so each row of the table tests one direction only. The
    // other two cases stop 2 pixels short of an edge, inside the zone where it can be grabbed.
    const QPoint at(dx ? c->Bounds.Right - dx : mid.x(), dy ? c->Bounds.Bottom - dy : mid.y());
    // Sends the move straight to the control with no button down, so it counts as hovering and not
    // as dragging, and the cursor is already set when the call returns.
    auto hover = [this](const QPoint &p) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), m_control->mapToGlobal(QPointF(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_control, &move);
    };
    hover(at);
    QCOMPARE(int(m_control->cursor().shape()), shape);
    // This point lies in the page margin, left of x = 76 and above y = 40, so no cell is under it
    // and the arrow must come back.
    hover(QPoint(5, 5));
    QCOMPARE(m_control->cursor().shape(), Qt::ArrowCursor);
}

void TestReportControl::cellPictures()
{
    m_control->CreateGrid(2, 2);
    TReportCell *cell = m_control->Rows[0]->Cells[0];
    const QString png = m_root->path() + QStringLiteral("/p.png");
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(qRgb(0, 160, 0));
    QVERIFY(img.save(png));
    const QString junk = m_root->path() + QStringLiteral("/junk.png");
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no picture here");
    }
    // A file that is no picture is refused by the return value, and the cell must not be marked as
    // having one.
    QVERIFY(!m_control->LoadCellPicture(cell, junk));
    QVERIFY(!cell->HasPicture);

    QVERIFY(m_control->LoadCellPicture(cell, png));
    QVERIFY(cell->HasPicture);
    // The picture is kept at its own size. Stretching happens only when it is painted, so a later
    // change of the cell's size loses nothing.
    QCOMPARE(m_control->CellPicture(cell).size(), QSize(10, 10));
    // Stretched over the cell, 3 pixels inside its edges.
    const QImage shown = m_control->grab().toImage();
    QCOMPARE(shown.pixel(inside(cell)), qRgb(0, 160, 0));
    QCOMPARE(shown.pixel(cell->Bounds.Left + 3, cell->Bounds.Top + 3), qRgb(0, 160, 0));
    QVERIFY(shown.pixel(cell->Bounds.Left + 2, inside(cell).y()) != qRgb(0, 160, 0));

    // Kept through the template stream.
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    QVERIFY(m_control->WriteTemplate(buf, 0));
    TReportControl other;
    QVERIFY(other.ReadTemplate(buf, 0));
    QVERIFY(other.Rows[0]->Cells[0]->HasPicture);
    // One colour fills the whole picture, so a single pixel is enough to show that the image data,
    // and not just the HasPicture mark, went through the stream.
    QCOMPARE(other.CellPicture(other.Rows[0]->Cells[0]).pixel(5, 5), qRgb(0, 160, 0));

    m_control->ClearCellPicture(cell);
    QVERIFY(!cell->HasPicture);
    QVERIFY(m_control->CellPicture(cell).isNull());
}

QTEST_MAIN(TestReportControl)
#include "tst_reportcontrol.moc"
