/*
 * Edits and paints a report page made of rows of cells, where one owner cell stands for each
 * merged block. A mouse press selects cells or starts a row or column drag, a double click opens a
 * text editor over a cell, and many grid operations act on Selection. Operations that change the
 * layout end in RelayoutRows; painting and hit testing read the bounds it leaves. Those bounds are
 * in page pixels at 100 percent, and toPage and toClient convert from and to the zoomed widget.
 * Selection, CurrentCell, the editor and the drag state hold plain pointers to cells, so they must
 * let go before a cell is freed.
 */
#include "reports/TReportControl.h"

#include "core/Color.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "platform/ui/DialogPresenter.h"
#include "platform/ui/Picture.h"
#include "reports/PlainBox.h"
#include "reports/TemplateStream.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextEdit>

#include <algorithm>

namespace {

// Cell text ends its lines with CR LF while the editor works with LF alone, so text passes through
// this pair on the way in and out.
QString editorText(const QString &cellText)
{
    QString t = cellText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// Expects LF alone, as toPlainText gives it; a CR LF already in the text would come out as CR CR
// LF.
QString cellTextOf(const QString &editorText)
{
    QString t = editorText;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

// How near, in page pixels, a press must be to a right or bottom edge to grab it. With the right
// edge at 100, a press at x = 97 starts a column drag and one at 96 does not.
constexpr int EdgeZone = 3;

} // namespace

TReportControl::TReportControl(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over the cell edges.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    Page = TReportPageSettings::defaults();
    // Has to follow the defaults, as it replaces their page size and sizes the widget.
    FitPageToPrinter();
}

TReportControl::~TReportControl()
{
    // The selection only points at cells of the rows, so it is emptied before they are freed.
    Selection.clear();
    qz::freeRows(Rows);
}

// Preview mode leaves out the selection highlight and is passed on to each cell's painting.
void TReportControl::SetPreviewMode(bool on)
{
    if (on == m_previewMode)
        return;
    m_previewMode = on;
    update();
}

// ---- geometry ------------------------------------------------------------------

QPoint TReportControl::toPage(const QPoint &client) const
{
    // At zoom 50 a click at x = 30 lands on page x = 60. A zoom of zero or less is treated as 100,
    // which also avoids dividing by zero.
    if (Page.Zoom == 100 || Page.Zoom <= 0)
        return client;
    return QPoint(qz::truncHalfUp(client.x() * 100.0 / Page.Zoom), qz::truncHalfUp(client.y() * 100.0 / Page.Zoom));
}

QRect TReportControl::toClient(const TRect &r) const
{
    // The edges are rounded, not the width and height, so two cells that share an edge on the page
    // still share it on the screen.
    const double z = Page.Zoom / 100.0;
    const int l = qz::truncHalfUp(r.Left * z), t = qz::truncHalfUp(r.Top * z);
    const int rr = qz::truncHalfUp(r.Right * z), b = qz::truncHalfUp(r.Bottom * z);
    return QRect(l, t, rr - l, b - t);
}

void TReportControl::repaintPage(const TRect &r)
{
    // Takes page units and widens them a little, so that lines lying on the edge itself are
    // refreshed too.
    update(toClient({r.Left - 1, r.Top - 1, r.Right + 2, r.Bottom + 2}));
}

void TReportControl::repaintCell(const TReportCell *cell, int grow)
{
    if (!cell)
        return;
    const TRect &b = cell->Bounds;
    repaintPage({b.Left - grow, b.Top - grow, b.Right + grow, b.Bottom + grow});
}

namespace {

// A page length in pixels as the control shows it at `zoom` percent.
int zoomed(int pixels, int zoom) { return qMax(1, qz::truncHalfUp(pixels * zoom / 100.0)); }

} // namespace

void TReportControl::applySize()
{
    // The widget is as large as the zoomed page: a page 800 wide at 50 percent gives a widget 400
    // wide.
    setFixedSize(zoomed(Page.PageWidth, Page.Zoom), zoomed(Page.PageHeight, Page.Zoom));
}

void TReportControl::SetPageSize(int width, int height)
{
    Page.PageWidth = width;
    Page.PageHeight = height;
    // FitPageToPrinter puts this size back at every zoom change, so a size set here outlives
    // SetZoom.
    m_rememberedPage = QSize(width, height);
    applySize();
    update();
}

void TReportControl::FitPageToPrinter()
{
    // A remembered width of 0 means that no size has been set yet, and the page of the default
    // printer is taken.
    if (m_rememberedPage.width() == 0) {
        const QSize s = qz::defaultPrinterPageSize();
        Page.PageWidth = s.width();
        Page.PageHeight = s.height();
    } else {
        Page.PageWidth = m_rememberedPage.width();
        Page.PageHeight = m_rememberedPage.height();
    }
    applySize();
}

void TReportControl::SetZoom(int percent)
{
    Page.Zoom = percent > 0 ? percent : 100;
    // Called for its last step as well: it resizes the widget to the new zoom.
    FitPageToPrinter();
    update();
}

TRect TReportControl::GetMargins() const
{
    return {Page.LeftMarginMm, Page.TopMarginMm, Page.RightMarginMm, Page.BottomMarginMm};
}

void TReportControl::SetMargins(int left, int top, int right, int bottom)
{
    // The comparison is in millimetres; the pixel margins below are derived from them, so the two
    // sets must change together.
    if (left == Page.LeftMarginMm && top == Page.TopMarginMm && right == Page.RightMarginMm
        && bottom == Page.BottomMarginMm)
        return;
    Page.LeftMarginMm = left;
    Page.TopMarginMm = top;
    Page.RightMarginMm = right;
    Page.BottomMarginMm = bottom;
    Page.LeftMargin = qz::marginPixelsHorizontal(left);
    Page.RightMargin = qz::marginPixelsHorizontal(right);
    Page.TopMargin = qz::marginPixelsVertical(top);
    Page.BottomMargin = qz::marginPixelsVertical(bottom);
    // The rows are stacked from the pixel top margin, so a new one moves them all.
    RelayoutRows();
    update();
}

void TReportControl::RelayoutRows()
{
    // Works in passes: merge owners measure their content, then each row is measured, then the
    // rows are stacked. Call it after changing the list of rows or the size or text of cells.
    // Grid, RowIndex and Top are set again here for each row, so a caller may leave them stale.
    for (TReportLine *row : std::as_const(Rows))
        for (TReportCell *cell : std::as_const(row->Cells))
            if (cell->IsMergeOwner())
                cell->MeasureContent();
    for (TReportLine *row : std::as_const(Rows)) {
        row->Grid = this;
        row->MeasureRow();
    }
    // With a top margin of 40 and rows 20 and 30 high, the tops become 40 and 60, and a third row
    // would start at 90.
    int y = Page.TopMargin;
    for (int i = 0; i < Rows.size(); ++i) {
        TReportLine *row = Rows[i];
        const TRect old = row->Bounds;
        row->RowIndex = i;
        row->Top = y;
        row->CalcRowBounds();
        y += row->RowHeight();
        // A row is repainted only if it moved or changed size, at its old and its new place. If it
        // holds an absorbed cell, the owner has to be redrawn as well, since it may belong to
        // another row.
        if (!(old == row->Bounds)) {
            repaintPage(old);
            repaintPage(row->Bounds);
            for (const TReportCell *c : std::as_const(row->Cells))
                if (c->MergeOwner)
                    repaintCell(c->MergeOwner);
        }
    }
    // The edited cell may have moved or grown, so the open editor follows it.
    if (m_editor && m_editingCell)
        placeEditor();
}

void TReportControl::freeRows()
{
    // The editor, the selection and a drag in progress let go of their cells before the rows are
    // freed. No signal is sent and nothing is repainted here; ClearGrid and ReadTemplate do that
    // afterwards.
    CloseCellEditor();
    Selection.clear();
    CurrentCell = nullptr;
    m_dragCell = nullptr;
    m_movingCells.clear();
    m_mode = Mode::Idle;
    qz::freeRows(Rows);
}

void TReportControl::ClearGrid()
{
    ClearSelection();
    freeRows();
    update();
    emit selectionChanged();
}

// ---- selection -------------------------------------------------------------------

void TReportControl::SelectCell(TReportCell *cell)
{
    // Null is accepted so that a result of CellAtPoint can be passed straight in. A cell that is
    // already selected does not become CurrentCell again.
    if (!cell || Selection.contains(cell))
        return;
    Selection.append(cell);
    CurrentCell = cell;
    SelectionFont = cell->Font;
    repaintCell(cell);
    emit selectionChanged();
}

void TReportControl::DeselectCell(TReportCell *cell)
{
    if (!cell || !Selection.contains(cell))
        return;
    repaintCell(cell);
    // CurrentCell is left alone, so it can name a cell that is no longer selected.
    Selection.removeAll(cell);
    emit selectionChanged();
}

void TReportControl::ClearSelection()
{
    // Loops over a copy because DeselectCell shortens Selection. The signal goes out once for each
    // cell removed, and not at all if nothing was selected.
    const QList<TReportCell *> cells = Selection;
    for (TReportCell *c : cells)
        DeselectCell(c);
}

TReportCell *TReportControl::CellAtPoint(const QPoint &p) const
{
    // A point in an absorbed cell yields the merge owner, so callers see a merged block as one
    // cell.
    TReportCell *found = nullptr;
    for (const TReportLine *row : Rows) {
        // Both ends count as inside, so a point on the line between two rows is looked up in both.
        // The break below leaves only the current row, and a hit in a later row replaces the
        // earlier one.
        if (p.y() < row->Top || p.y() > row->Top + row->RowHeight())
            continue;
        for (TReportCell *c : row->Cells)
            if (c->Bounds.contains(p.x(), p.y())) {
                found = c->MergeOwner ? c->MergeOwner : c;
                break;
            }
    }
    return found;
}

// ---- operations -------------------------------------------------------------------

void TReportControl::CreateGrid(int columns, int rows)
{
    // A grid is built only on an empty page, so existing rows are never mixed with new ones.
    if (!Rows.isEmpty()) {
        reports::PlainBox(this, QStringLiteral("警告"), QStringLiteral("关闭正在编辑的报表后，才能建立新表格。"),
                          QMessageBox::Ok, platform::MessageKind::Warning);
        return;
    }
    if (columns < 1 || rows < 1)
        return;
    // The grid spans the control's width at the current zoom less the
    // margins, as the templates made in the designer were measured.
    auto *first = new TReportLine;
    first->Grid = this;
    first->RowIndex = 0;
    first->Top = Page.TopMargin;
    Rows.append(first);
    // At zoom 100 a page 800 wide with side margins of 50 and 60 leaves 690 pixels for the
    // columns.
    first->CreateCells(Page.LeftMargin, columns, zoomed(Page.PageWidth, Page.Zoom) - Page.LeftMargin - Page.RightMargin);
    // The first row is laid out before it serves as the pattern: AppendRow copies it and uses its
    // height to place the next one.
    RelayoutRows();
    for (int i = 1; i < rows; ++i)
        AppendRow();
    update();
}

void TReportControl::AppendRow()
{
    // The new row is a copy of the last one, so an empty grid offers nothing to start from.
    if (Selection.size() > 1 || Rows.isEmpty())
        return;
    TReportLine *last = Rows.last();
    auto *row = new TReportLine;
    row->Top = last->Top + last->RowHeight();
    row->CopyRow(last, false);
    row->Grid = this;
    row->RowIndex = static_cast<int>(Rows.size());
    Rows.append(row);
    RelayoutRows();
}

void TReportControl::InsertRow()
{
    if (Selection.isEmpty())
        return;
    // First means the cell selected first, which need not be the topmost one.
    TReportLine *source = Selection.first()->ParentRow;
    const auto at = Rows.indexOf(source);
    if (at < 0)
        return;
    auto *row = new TReportLine;
    row->CopyRow(source, true);
    row->Grid = this;
    row->Top = source->Top;
    // Taking the source's own index puts the copy above it; RelayoutRows then moves the source
    // down and renumbers the rows.
    Rows.insert(at, row);
    RelayoutRows();
}

void TReportControl::deleteRow(TReportLine *row)
{
    // Expects the selection to be cleared already and leaves the layout to the caller, as
    // DeleteRows does, so that several rows cost one relayout.
    repaintPage(row->Bounds);
    if (m_editingCell && m_editingCell->ParentRow == row)
        CloseCellEditor();
    for (TReportCell *c : std::as_const(row->Cells)) {
        if (c == CurrentCell)
            CurrentCell = nullptr;
        // The owner may be in a row that stays, and its list must not keep a pointer into the
        // deleted row.
        if (c->MergeOwner)
            c->MergeOwner->RemoveMergedCell(c);
        // The reverse case: the absorbed cells can be in rows that stay, so they are released
        // before their owner goes.
        if (c->IsMergeOwner()) {
            for (const TReportCell *a : std::as_const(c->MergedCells))
                repaintCell(a);
            c->ReleaseMergedCells();
        }
    }
    Rows.removeAll(row);
    delete row;
}

void TReportControl::DeleteRows()
{
    if (Selection.isEmpty())
        return;
    // Several selected cells may share a row, which must be listed and deleted once only.
    QList<TReportLine *> doomed;
    for (const TReportCell *c : std::as_const(Selection))
        if (c->ParentRow && !doomed.contains(c->ParentRow))
            doomed.append(c->ParentRow);
    // The rows are collected first because this loses them, and it has to happen before the cells
    // are freed.
    ClearSelection();
    // Orders the rows from the bottom up: rows 1, 3 and 4 are deleted as 4, 3, 1.
    std::sort(doomed.begin(), doomed.end(),
              [this](TReportLine *a, TReportLine *b) { return Rows.indexOf(a) > Rows.indexOf(b); });
    for (TReportLine *row : std::as_const(doomed))
        if (Rows.contains(row))
            deleteRow(row);
    RelayoutRows();
    update();
}

void TReportControl::MergeCells()
{
    // First checks that the cells form one rectangle, then joins the cells of each row into its
    // leftmost one, then makes the top one the owner of those below. Every refusal comes before
    // the first change, so a merge that is turned down leaves the grid as it was.
    if (Selection.size() < 2)
        return;
    const QList<TReportCell *> chosen = Selection;
    // The absorbed cells of the chosen cells take part in the merge.
    QList<TReportCell *> cells = chosen;
    for (const TReportCell *c : chosen)
        for (TReportCell *a : c->MergedCells)
            if (!cells.contains(a))
                cells.append(a);

    // The selected cells of each row, top to bottom, left to right.
    QList<TReportLine *> rows;
    for (TReportLine *row : std::as_const(Rows))
        for (TReportCell *c : std::as_const(row->Cells))
            if (cells.contains(c)) {
                rows.append(row);
                break;
            }
    if (rows.isEmpty())
        return;
    int left = 0, right = 0;
    for (int i = 0; i < rows.size(); ++i) {
        TReportLine *row = rows[i];
        // One block: the rows follow one another and each row's selected
        // cells stand side by side.
        if (i > 0 && Rows.indexOf(row) != Rows.indexOf(rows[i - 1]) + 1)
            return;
        int first = -1, last = -1, l = 0, r = 0;
        for (int k = 0; k < row->Cells.size(); ++k) {
            const TReportCell *c = row->Cells[k];
            if (!cells.contains(c))
                continue;
            if (first < 0) {
                first = k;
                l = c->Left;
                r = c->Right();
            }
            // With cells 1 and 3 of a row chosen, k = 3 finds last = 1 instead of 2, and the merge
            // is refused because of the gap.
            if (last >= 0 && last != k - 1)
                return;
            last = k;
            l = qMin(l, c->Left);
            r = qMax(r, c->Right());
        }
        // The first row sets the edges for the block. If it spans 100 to 300 and a later row 100
        // to 250, the merge is refused.
        if (i == 0) {
            left = l;
            right = r;
        } else if (l != left || r != right) {
            return;
        }
    }

    // The cell being edited may be among those deleted below, and so may selected cells, so editor
    // and selection are given up first.
    CloseCellEditor();
    for (const TReportLine *row : std::as_const(rows))
        repaintPage(row->Bounds);
    ClearSelection();
    QList<TReportCell *> kept;
    for (TReportLine *row : std::as_const(rows)) {
        TReportCell *keep = nullptr;
        int width = 0;
        // A copy, because cells are removed from the row inside the loop.
        const QList<TReportCell *> rowCells = row->Cells;
        for (TReportCell *c : rowCells) {
            if (!cells.contains(c))
                continue;
            if (!keep) {
                keep = c;
                width = c->Width;
                continue;
            }
            width += c->Width;
            if (c == CurrentCell)
                CurrentCell = nullptr;
            row->Cells.removeAll(c);
            delete c;
        }
        // The leftmost cell takes over the summed width, so the cells to its right stay in place:
        // 60, 40 and 50 become one cell of 150.
        keep->SetWidth(width);
        kept.append(keep);
    }
    TReportCell *owner = kept.first();
    // The top cell may have been absorbed by another block; it leaves that one before taking cells
    // of its own.
    if (owner->MergeOwner)
        owner->MergeOwner->RemoveMergedCell(owner);
    // The kept cells of the lower rows stay in their rows, absorbed by the owner, so those rows
    // keep their full width.
    for (int i = 1; i < kept.size(); ++i)
        owner->AddMergedCell(kept[i]);
    SelectCell(owner);
    RelayoutRows();
    repaintCell(owner);
}

void TReportControl::UnmergeCell()
{
    if (!CanUnmerge())
        return;
    TReportCell *cell = Selection.first();
    // Repainted while the owner's list still names them, that is, before the release.
    for (const TReportCell *a : std::as_const(cell->MergedCells))
        repaintCell(a);
    repaintCell(cell);
    cell->ReleaseMergedCells();
    RelayoutRows();
}

void TReportControl::SplitColumns(int count)
{
    if (Selection.size() != 1 || count < 1)
        return;
    TReportCell *cell = Selection.first();
    TReportLine *row = cell->ParentRow;
    if (!row)
        return;
    const int total = cell->Width;
    // Limits the number of parts by the width, at 12 pixels a part: a cell 60 wide asked for 8
    // parts gets 5. Fewer than two parts means there is nothing to split.
    const int n = qMin(count, qz::truncHalfUp(total / 12.0));
    if (n < 2)
        return;
    const int w = total / n;
    const int rest = total % n;
    // The original cell becomes the first part, and its absorbed cells are narrowed with it so
    // that the block keeps straight edges.
    cell->SetWidth(w);
    for (TReportCell *a : std::as_const(cell->MergedCells))
        a->SetWidth(w);
    // Inserts by index, so an anchor at the end of its row, where no following index exists, goes
    // through AppendCell.
    auto placeAfter = [](TReportCell *anchor, TReportCell *made) {
        TReportLine *r = anchor->ParentRow;
        const auto at = r->Cells.indexOf(anchor);
        if (at < 0 || at == r->Cells.size() - 1)
            r->AppendCell(made);
        else
            r->InsertCell(static_cast<int>(at + 1), made);
    };
    const QList<TReportCell *> absorbed = cell->MergedCells;
    for (int k = 1; k < n; ++k) {
        TReportCell *made = TReportCell::CopyFormat(cell, false);
        // Each part goes directly after the original, so the part made last ends up next to it. As
        // that one also takes the remainder, a width of 100 in 3 parts reads 33, 34, 33 from left
        // to right.
        placeAfter(cell, made);
        made->SetWidth(k == n - 1 ? w + rest : w);
        // Splitting a merged cell gives merged columns: each new part gets a copy in the row of
        // every absorbed cell and becomes the owner of those copies.
        for (TReportCell *a : absorbed) {
            if (!a->ParentRow)
                continue;
            TReportCell *copy = TReportCell::CopyFormat(made, false);
            placeAfter(a, copy);
            made->AddMergedCell(copy);
        }
    }
    RelayoutRows();
    update();
}

void TReportControl::AppendCell()
{
    if (Selection.size() != 1)
        return;
    TReportLine *row = Selection.first()->ParentRow;
    if (!row || row->Cells.isEmpty())
        return;
    // The pattern is the last cell of the row, not the selected one, and the new cell starts at
    // its right edge.
    const TReportCell *last = row->Cells.last();
    TReportCell *c = TReportCell::CopyFormat(last, false);
    c->Left = last->Right();
    row->AppendCell(c);
    RelayoutRows();
    update();
}

void TReportControl::InsertCell()
{
    if (Selection.size() != 1)
        return;
    TReportCell *sel = Selection.first();
    TReportLine *row = sel->ParentRow;
    if (!row)
        return;
    TReportCell *c = TReportCell::CopyFormat(sel, false);
    // Taking the index of the selected cell puts the new one on its left.
    row->InsertCell(static_cast<int>(row->Cells.indexOf(sel)), c);
    RelayoutRows();
    update();
}

void TReportControl::DeleteCells()
{
    const QList<TReportCell *> cells = Selection;
    // Walks a copy from the cell selected last to the first, as Selection shrinks on the way.
    for (auto it = cells.crbegin(); it != cells.crend(); ++it) {
        TReportCell *cell = *it;
        // A cell freed earlier together with its owner has also left Selection, so this test keeps
        // it from being touched again.
        if (!Selection.contains(cell))
            continue;
        // Absorbed cells are deleted along with their owner. The links are cut on both sides
        // first, so that neither side refers to a freed cell.
        const QList<TReportCell *> absorbed = cell->MergedCells;
        cell->MergedCells.clear();
        for (TReportCell *a : absorbed) {
            a->MergeOwner = nullptr;
            Selection.removeAll(a);
            // The editor is closed before its cell is freed, since a later relayout would place it
            // by that cell's bounds.
            if (a == m_editingCell)
                CloseCellEditor();
            if (a == CurrentCell)
                CurrentCell = nullptr;
            if (a->ParentRow)
                a->ParentRow->Cells.removeAll(a);
            delete a;
        }
        if (cell == m_editingCell)
            CloseCellEditor();
        if (cell == CurrentCell)
            CurrentCell = nullptr;
        repaintCell(cell);
        if (cell->ParentRow)
            cell->ParentRow->Cells.removeAll(cell);
        Selection.removeAll(cell);
        delete cell;
    }
    Selection.clear();
    RelayoutRows();
    // Rows left without cells are removed as well; the copy allows Rows to shrink during the loop.
    const QList<TReportLine *> rows = Rows;
    for (TReportLine *row : rows)
        if (row->Cells.isEmpty()) {
            repaintPage(row->Bounds);
            Rows.removeAll(row);
            delete row;
        }
    // Laid out a second time to close the gaps of the removed rows and renumber the rest.
    RelayoutRows();
    update();
    emit selectionChanged();
}

void TReportControl::ApplyBorders(bool leftShown, bool topShown, bool rightShown, bool bottomShown, int leftWidth,
                                  int topWidth, int rightWidth, int bottomWidth)
{
    for (TReportCell *c : std::as_const(Selection)) {
        c->SetLeftBorder(leftShown);
        c->SetTopBorder(topShown);
        c->SetRightBorder(rightShown);
        c->SetBottomBorder(bottomShown);
        c->SetLeftBorderWidth(leftWidth);
        c->SetTopBorderWidth(topWidth);
        c->SetRightBorderWidth(rightWidth);
        c->SetBottomBorderWidth(bottomWidth);
        repaintCell(c, 1);
    }
    // Borders go through the layout again, whereas diagonals and colours below only need the cells
    // redrawn.
    RelayoutRows();
}

void TReportControl::ApplyDiagonals(int bits)
{
    for (TReportCell *c : std::as_const(Selection)) {
        c->Diagonals = bits;
        repaintCell(c);
    }
}

// Colours are 32-bit values in blue-green-red order, which colorFromBgr turns into a QColor for
// the editor.
void TReportControl::ApplyColors(std::uint32_t textColor, std::uint32_t backColor)
{
    for (TReportCell *c : std::as_const(Selection)) {
        c->SetBackColor(backColor);
        c->SetTextColor(textColor);
        repaintCell(c);
    }
}

void TReportControl::ApplyTextColor(std::uint32_t textColor)
{
    for (TReportCell *c : std::as_const(Selection)) {
        c->SetTextColor(textColor);
        repaintCell(c);
    }
}

void TReportControl::ApplyAlignment(int hAlign, int vAlign)
{
    for (TReportCell *c : std::as_const(Selection)) {
        // For hAlign, 1 is centred and 2 is right; openCellEditor treats other values as left.
        c->HAlign = hAlign;
        c->VAlign = vAlign;
        repaintCell(c);
    }
    RelayoutRows();
}

void TReportControl::ApplyFont(const TLogFont &font)
{
    for (TReportCell *c : std::as_const(Selection)) {
        c->SetFont(font);
        repaintCell(c);
    }
    // Another font needs another amount of room, so the row heights are worked out again.
    RelayoutRows();
}

void TReportControl::ApplyDisplayFormat(const QString &text)
{
    for (TReportCell *c : std::as_const(Selection))
        c->SetDisplayFormat(text);
}

void TReportControl::ApplyText(const QString &text)
{
    for (TReportCell *c : std::as_const(Selection)) {
        c->SetText(text);
        repaintCell(c);
    }
    // The rows follow the new texts at once, so nothing is drawn outside
    // its row.
    RelayoutRows();
}

// ---- pictures -------------------------------------------------------------------

bool TReportControl::LoadCellPicture(TReportCell *cell, const QString &fileName)
{
    // Tries the decoders one after another: QIcon for .ico names, then decodePicture, then Qt's
    // own detection from the bytes. The cell is changed only after one of them has succeeded, so a
    // failed load keeps the old picture.
    if (!cell)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QImage image;
    if (fileName.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive)) {
        const QIcon icon(fileName);
        const QList<QSize> sizes = icon.availableSizes();
        if (!sizes.isEmpty()) {
            const QSize size = sizes.first();
            image = QImage(size, QImage::Format_RGB32);
            // The image has no transparency, so the clear parts of an icon come out white.
            image.fill(Qt::white);
            QPainter p(&image);
            icon.paint(&p, QRect(QPoint(0, 0), size));
        }
    }
    if (image.isNull())
        image = platform::decodePicture(bytes);
    if (image.isNull())
        image = QImage::fromData(bytes);
    if (image.isNull())
        return false;
    cell->Picture = image.convertToFormat(QImage::Format_RGB32);
    cell->HasPicture = true;
    update();
    return true;
}

void TReportControl::ClearCellPicture(TReportCell *cell)
{
    if (!cell)
        return;
    // The picture and its flag change together, as painting asks for both.
    cell->Picture = QImage();
    cell->HasPicture = false;
    repaintCell(cell);
}

QImage TReportControl::CellPicture(const TReportCell *cell) const
{
    return cell ? cell->Picture : QImage();
}

// ---- stream ---------------------------------------------------------------------

bool TReportControl::WriteTemplate(QIODevice &stream, qint64 position)
{
    // A sequential device cannot seek, so position is ignored and writing starts where the device
    // stands.
    if (!stream.isSequential() && !stream.seek(position))
        return false;
    // A template is written with zoom 100, whatever the view was showing.
    Page.Zoom = 100;
    return qz::writeTemplate(stream, Page, Rows);
}

bool TReportControl::ReadTemplate(QIODevice &stream, qint64 position)
{
    // Reads into local variables, so a stream that cannot be read leaves the current report
    // untouched.
    TReportPageSettings settings;
    QList<TReportLine *> rows;
    qz::TemplateReadOptions options;
    options.grid = this;
    const bool positioned = stream.isSequential() || stream.seek(position);
    if (!positioned || qz::readTemplate(stream, settings, rows, options) != qz::TemplateReadResult::Ok) {
        reports::PlainBox(this, qz::ApplicationTitle, QStringLiteral("格式不正确"));
        return false;
    }
    // The old rows must be freed before Rows is overwritten, since their pointers would be lost
    // with the list.
    ClearSelection();
    freeRows();
    Rows = rows;
    Page = settings;
    Page.Zoom = 100;
    // Also remembers the template's page size, so that later zoom changes keep it and do not
    // return to the printer's page.
    SetPageSize(Page.PageWidth, Page.PageHeight);
    RelayoutRows();
    update();
    emit selectionChanged();
    return true;
}

bool TReportControl::WriteTemplateFile(const QString &fileName)
{
    // A file that cannot be opened throws, while a failed write returns false. Opening already
    // empties an existing file.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw qz::TemplateFileError(fileName, file.errorString());
    const bool ok = WriteTemplate(file, 0);
    // Closing flushes what is still buffered, so the error is read only afterwards, to catch a
    // last write that failed.
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

bool TReportControl::ReadTemplateFile(const QString &fileName)
{
    // Throws only if the file cannot be opened; for unreadable content ReadTemplate shows its
    // message and false is returned.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw qz::TemplateFileError(fileName, file.errorString());
    return ReadTemplate(file, 0);
}

// ---- in-place editor -------------------------------------------------------------

void TReportControl::openCellEditor(TReportCell *cell)
{
    // At most one editor is open. Closing the old one loses no typing, because editorTextChanged
    // has already put each change into its cell.
    CloseCellEditor();
    m_editingCell = cell;
    m_editor = new QTextEdit(this);
    m_editor->setAcceptRichText(false);
    m_editor->setFrameStyle(QFrame::NoFrame);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setLineWrapMode(QTextEdit::WidgetWidth);
    // Without the document's own margin the text starts right at the edge of the cell's text area.
    m_editor->document()->setDocumentMargin(0);
    m_editor->setFont(cell->Font.toQFont());
    QTextOption option = m_editor->document()->defaultTextOption();
    option.setAlignment(cell->HAlign == 1 ? Qt::AlignHCenter : cell->HAlign == 2 ? Qt::AlignRight : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_editor->document()->setDefaultTextOption(option);
    QPalette pal = m_editor->palette();
    pal.setColor(QPalette::Base, qz::colorFromBgr(cell->BackColor));
    pal.setColor(QPalette::Text, qz::colorFromBgr(cell->TextColor));
    m_editor->setPalette(pal);
    m_settingEditorText = true;
    m_editor->setPlainText(editorText(cell->Text));
    m_settingEditorText = false;
    m_editor->moveCursor(QTextCursor::End);
    // Connected after the text has been filled in, so opening a cell does not count as a change to
    // it.
    connect(m_editor, &QTextEdit::textChanged, this, &TReportControl::editorTextChanged);
    placeEditor();
    m_editor->show();
    m_editor->setFocus();
}

void TReportControl::placeEditor()
{
    if (!m_editor || !m_editingCell)
        return;
    const QRect r = toClient(m_editingCell->TextBounds);
    // RelayoutRows comes here at every change of the text, so the geometry is set only if it
    // differs.
    if (m_editor->geometry() != r)
        m_editor->setGeometry(r);
}

void TReportControl::editorTextChanged()
{
    // The flag is up while the control replaces the text itself; without it setPlainText would
    // lead straight back here.
    if (m_settingEditorText || !m_editor || !m_editingCell)
        return;
    QString text = cellTextOf(m_editor->toPlainText());
    if (qz::gbkLength(text) > qz::ReportTextLimit) {
        // The editor holds at most what a cell can store.
        text = qz::gbkLeft(text, qz::ReportTextLimit);
        // The cut can fall between CR and LF. The CR left over is dropped, so no half line end is
        // stored.
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        m_settingEditorText = true;
        m_editor->setPlainText(editorText(text));
        // Setting the text sends the cursor to the start, so it is put back at the end for further
        // typing.
        m_editor->moveCursor(QTextCursor::End);
        m_settingEditorText = false;
    }
    m_editingCell->SetText(text);
    RelayoutRows();
    repaintCell(m_editingCell);
}

void TReportControl::takeEditorText()
{
    // Must run before CloseCellEditor, which clears both pointers. The caller does the layout.
    if (m_editor && m_editingCell)
        m_editingCell->SetText(qz::gbkLeft(cellTextOf(m_editor->toPlainText()), qz::ReportTextLimit));
}

void TReportControl::CloseCellEditor()
{
    if (!m_editor)
        return;
    QTextEdit *editor = m_editor;
    // Cleared before the widget is touched, so whatever clearFocus and hide set off finds no
    // editor open. The text is not taken over here.
    m_editor = nullptr;
    m_editingCell = nullptr;
    editor->disconnect(this);
    editor->clearFocus();
    editor->hide();
    // Deletion waits for the event loop, so an event the editor is still handling can finish.
    editor->deleteLater();
}

// ---- painting -------------------------------------------------------------------

void TReportControl::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // The painter maps page units to the widget: a page 800 wide at zoom 50 is drawn into 400
    // pixels. The drawing below can therefore use cell bounds as they are.
    p.setWindow(0, 0, qMax(1, Page.PageWidth), qMax(1, Page.PageHeight));
    p.setViewport(0, 0, width(), height());
    const QRect client = event->rect();
    TRect area = {client.left(), client.top(), client.left() + client.width(), client.top() + client.height()};
    if (Page.Zoom != 100 && Page.Zoom > 0) {
        auto toPageUnits = [this](int v) { return qz::truncHalfUp(v * 100.0 / Page.Zoom); };
        // The extra 1 makes up for rounding, so no cell at the border of the area is missed. At
        // zoom 50 a strip from x = 10 to 20 becomes 20 to 41.
        area = {toPageUnits(area.Left), toPageUnits(area.Top), toPageUnits(area.Right) + 1, toPageUnits(area.Bottom) + 1};
    }

    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // A one-pixel outline covers one pixel more than the size given, so 1 is taken off to keep it
    // on the page.
    p.drawRect(0, 0, Page.PageWidth - 1, Page.PageHeight - 1);
    p.setBrush(Qt::NoBrush);

    p.setPen(QPen(qz::colorFromBgr(8421504), 1));
    const int l = Page.LeftMargin, t = Page.TopMargin;
    const int r = Page.PageWidth - Page.RightMargin, b = Page.PageHeight - Page.BottomMargin;
    p.drawLine(l, t, l, t - 25);
    p.drawLine(l, t, l - 25, t);
    p.drawLine(r, t, r, t - 25);
    p.drawLine(r, t, r + 25, t);
    p.drawLine(l, b, l, b + 25);
    p.drawLine(l, b, l - 25, b);
    p.drawLine(r, b, r, b + 25);
    p.drawLine(r, b, r + 25, b);

    for (const TReportLine *row : std::as_const(Rows)) {
        for (const TReportCell *cell : row->Cells) {
            if (cell->Bounds.Right < area.Left)
                continue;
            // Cells run from left to right and share their top, so once one lies beyond the area
            // the rest of the row does too. A cell left of or above the area skips only itself, as
            // a later or taller one may still reach in.
            if (cell->Bounds.Left > area.Right || cell->Bounds.Top > area.Bottom)
                break;
            if (cell->Bounds.Bottom < area.Top)
                continue;
            if (cell->HasPicture && !cell->Picture.isNull()) {
                QRect target = toClient(cell->Bounds).adjusted(3, 3, -3, -3);
                if (target.width() > 0 && target.height() > 0) {
                    p.save();
                    // toClient has already scaled the target, so the painter must not scale it
                    // again. The inset therefore stays 3 screen pixels at every zoom.
                    p.setViewTransformEnabled(false);
                    p.drawImage(target, cell->Picture);
                    p.restore();
                }
            }
            // Absorbed cells are left out because their owner is painted for the whole block. This
            // comes after the picture, so text and lines lie on top of it.
            if (!cell->MergeOwner)
                cell->PaintCell(&p, m_previewMode);
        }
    }

    if (!m_previewMode) {
        p.save();
        // XOR with white inverts the colours, so a channel of 30 shows as 225 and the selected
        // cells look like a negative.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        for (const TReportCell *cell : std::as_const(Selection)) {
            const TRect &c = cell->Bounds;
            const TRect part = {qMax(c.Left, area.Left), qMax(c.Top, area.Top), qMin(c.Right, area.Right),
                                qMin(c.Bottom, area.Bottom)};
            if (!part.isEmpty())
                p.fillRect(part.toQRect(), Qt::white);
        }
        p.restore();
    }

    if (m_mode == Mode::RowDrag || m_mode == Mode::ColumnDrag) {
        p.save();
        // Inverts what lies beneath, so the line shows on light and on dark cells.
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        if (m_mode == Mode::RowDrag)
            p.drawLine(0, m_dragPoint.y(), Page.PageWidth, m_dragPoint.y());
        else
            p.drawLine(m_dragPoint.x(), 0, m_dragPoint.x(), Page.PageHeight);
        p.restore();
    }
}

// ---- mouse ----------------------------------------------------------------------

TReportCell *TReportControl::rightNeighbour(const TReportCell *cell) const
{
    if (!cell || !cell->ParentRow)
        return nullptr;
    const QList<TReportCell *> &cells = cell->ParentRow->Cells;
    // The cast only lets indexOf compare the pointer; the cell is not changed. The last cell of a
    // row has no neighbour and gives null.
    const auto at = cells.indexOf(const_cast<TReportCell *>(cell));
    return at >= 0 && at + 1 < cells.size() ? cells[at + 1] : nullptr;
}

void TReportControl::selectInRect(const QPoint &from, const QPoint &to, bool keepOthers)
{
    // The 1 added keeps the area from being empty before the mouse has moved: from 10 to 10
    // becomes 10 to 11.
    const TRect area = {qMin(from.x(), to.x()), qMin(from.y(), to.y()), qMax(from.x(), to.x()) + 1,
                        qMax(from.y(), to.y()) + 1};
    // Without Shift the selection shrinks again as the rectangle does; with it, cells selected
    // earlier stay.
    if (!keepOthers) {
        const QList<TReportCell *> cells = Selection;
        for (TReportCell *c : cells)
            if (!c->Bounds.intersects(area))
                DeselectCell(c);
    }
    for (TReportLine *row : std::as_const(Rows))
        for (TReportCell *c : std::as_const(row->Cells))
            if (c->Bounds.intersects(area)) {
                // Touching any part of a merged block selects its owner.
                TReportCell *target = c->MergeOwner ? c->MergeOwner : c;
                if (!Selection.contains(target))
                    SelectCell(target);
            }
}

void TReportControl::startColumnDrag(TReportCell *cell)
{
    m_mode = Mode::ColumnDrag;
    m_dragCell = cell;
    const int edge = cell->Right();
    TReportCell *next = rightNeighbour(cell);
    // Leaves both cells at least 10 pixels: if the cell runs from 100 to 160 and its neighbour
    // ends at 240, the edge can go from 110 to 230.
    m_dragMin = cell->Left + 10;
    m_dragMax = (next ? next->Right() : width()) - 10;
    // When the dragged edge touches the selection, only rows with a selected cell beside that edge
    // follow. Otherwise the cells of all rows that end at the same x move together.
    const bool involved = Selection.contains(cell) || (next && Selection.contains(next))
                          || (next && next->MergeOwner && Selection.contains(next->MergeOwner));
    m_movingCells.clear();
    for (TReportLine *row : std::as_const(Rows))
        for (TReportCell *c : std::as_const(row->Cells)) {
            if (c->Right() != edge)
                continue;
            if (!Selection.isEmpty() && involved) {
                TReportCell *n = rightNeighbour(c);
                if (Selection.contains(c) || (n && Selection.contains(n)))
                    m_movingCells.append(c);
                break; // the first cell of the row ending there
            }
            m_movingCells.append(c);
        }
    for (const TReportCell *c : std::as_const(m_movingCells)) {
        // The tightest row decides: a moving cell that starts at 130 raises the lower limit to
        // 140.
        m_dragMin = qMax(m_dragMin, c->Left + 10);
        const TReportCell *n = rightNeighbour(c);
        m_dragMax = qMin(m_dragMax, (n ? n->Right() : width()) - 10);
    }
}

void TReportControl::finishRowDrag(int y)
{
    TReportCell *target = m_dragCell;
    if (!target)
        return;
    // A merged block is resized through its lowest row, so the rows above keep their heights.
    if (target->IsMergeOwner()) {
        TReportCell *lowest = nullptr;
        for (TReportCell *a : std::as_const(target->MergedCells))
            if (!lowest || a->RowTop() > lowest->RowTop())
                lowest = a;
        target = lowest;
    }
    TReportLine *row = target->ParentRow;
    if (!row)
        return;
    target->MeasureContent();
    // The line's position becomes a height: y = 130 in a row that starts at 100 asks for 30.
    row->SetDraggedHeight(y - row->Top);
    RelayoutRows();
    update();
}

void TReportControl::finishColumnDrag(int x)
{
    if (m_movingCells.isEmpty())
        return;
    // Owners bring their absorbed cells along, so the edge moves by the same amount in each row of
    // a block.
    QList<TReportCell *> moving = m_movingCells;
    for (const TReportCell *c : m_movingCells)
        for (TReportCell *a : c->MergedCells)
            if (!moving.contains(a))
                moving.append(a);
    // An absorbed neighbour cannot give way without its owner, so the drag is dropped.
    const TReportCell *firstNext = rightNeighbour(moving.first());
    if (firstNext && firstNext->MergeOwner)
        return;
    // A neighbour that reaches further down than the moving cells would be shifted in rows that
    // stay. With the moving cells ending at 80 and a neighbour at 110, nothing is changed.
    int lowest = 0;
    for (const TReportCell *c : std::as_const(moving))
        lowest = qMax(lowest, c->Bounds.Bottom);
    for (const TReportCell *c : std::as_const(moving)) {
        const TReportCell *n = rightNeighbour(c);
        if (n && n->Bounds.Bottom > lowest)
            return;
    }
    for (TReportCell *c : std::as_const(moving)) {
        // Worked out before SetWidth alters the width. With x = 180, left 100 and width 60, the
        // change is 20: the cell becomes 80 wide, and its neighbour starts 20 later and is 20
        // narrower, so the row keeps its total width.
        const int change = (x - c->Left) - c->Width;
        repaintCell(c);
        c->SetWidth(x - c->Left);
        if (TReportCell *n = rightNeighbour(c)) {
            repaintCell(n);
            n->SetLeft(n->Left + change);
            n->SetWidth(n->Width - change);
        }
    }
    RelayoutRows();
    update();
}

void TReportControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // At any other zoom the press only returns the view to 100, so a drag always starts where
    // widget and page pixels agree.
    if (Page.Zoom != 100) {
        SetZoom(100);
        update();
        return;
    }
    if (m_editor) {
        // The text is taken first, as closing forgets which cell was edited.
        takeEditorText();
        CloseCellEditor();
        RelayoutRows();
    }
    const QPoint p = toPage(event->position().toPoint());
    TReportCell *cell = CellAtPoint(p);
    // The right edge is tested before the bottom one, so a press in the corner drags the column.
    if (cell && cell->Bounds.Right - p.x() <= EdgeZone) {
        startColumnDrag(cell);
        // In narrow cells the upper limit can fall below the lower one; qMax then holds the line
        // at the lower limit.
        m_dragPoint = QPoint(qBound(m_dragMin, p.x(), qMax(m_dragMin, m_dragMax)), p.y());
        update();
        return;
    }
    if (cell && cell->Bounds.Bottom - p.y() <= EdgeZone) {
        m_mode = Mode::RowDrag;
        m_dragCell = cell;
        TReportLine *row = cell->ParentRow;
        // The row keeps a height of at least 5.
        m_dragMin = (row ? row->Top : 0) + 5;
        m_dragMax = height() - 10;
        m_dragPoint = QPoint(p.x(), qBound(m_dragMin, p.y(), qMax(m_dragMin, m_dragMax)));
        update();
        return;
    }
    // Shift has to be the only modifier; with Ctrl held as well, the press starts a new selection.
    m_shiftSelect = event->modifiers() == Qt::ShiftModifier && event->buttons() == Qt::LeftButton;
    if (!m_shiftSelect)
        ClearSelection();
    SelectCell(cell);
    m_mode = Mode::Selecting;
    m_dragStart = p;
}

void TReportControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = toPage(event->position().toPoint());
    switch (m_mode) {
    case Mode::Selecting:
        selectInRect(m_dragStart, p, m_shiftSelect);
        return;
    case Mode::RowDrag:
        // Only the line moves during a drag; the rows and columns change on release.
        m_dragPoint.setY(qBound(m_dragMin, p.y(), qMax(m_dragMin, m_dragMax)));
        update();
        return;
    case Mode::ColumnDrag:
        m_dragPoint.setX(qBound(m_dragMin, p.x(), qMax(m_dragMin, m_dragMax)));
        update();
        return;
    case Mode::Idle:
        break;
    }
    // Tests the edges in the same order as mousePressEvent, so the cursor announces the drag a
    // press would start.
    const TReportCell *cell = CellAtPoint(p);
    if (!cell)
        setCursor(Qt::ArrowCursor);
    else if (cell->Bounds.Right - p.x() <= EdgeZone)
        setCursor(Qt::SizeHorCursor);
    else if (cell->Bounds.Bottom - p.y() <= EdgeZone)
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::IBeamCursor);
}

void TReportControl::mouseReleaseEvent(QMouseEvent *event)
{
    const Mode mode = m_mode;
    // Back to Idle before the drag is finished, so the next paint no longer draws the line.
    m_mode = Mode::Idle;
    if (mode == Mode::RowDrag)
        finishRowDrag(m_dragPoint.y());
    else if (mode == Mode::ColumnDrag)
        finishColumnDrag(m_dragPoint.x());
    // Dropped after every release, so no pointer is left to a cell that may be deleted later.
    m_dragCell = nullptr;
    m_movingCells.clear();
    if (mode != Mode::Idle)
        update();
    // Sent last, for any button, so receivers find the layout already up to date.
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void TReportControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first press of the double click may have started a selection or a drag, and another
    // release is still to come; Idle keeps that release from finishing anything.
    m_mode = Mode::Idle;
    TReportCell *cell = CellAtPoint(toPage(event->position().toPoint()));
    if (!cell || cell->Width <= 10)
        return;
    ClearSelection();
    openCellEditor(cell);
}

void TReportControl::contextMenuEvent(QContextMenuEvent *event)
{
    TReportCell *cell = CellAtPoint(toPage(event->pos()));
    // A click inside the selection keeps it, so a menu can act on all of its cells. Elsewhere the
    // cell under the pointer replaces it, and over an empty spot nothing stays selected.
    if (!cell || !Selection.contains(cell)) {
        ClearSelection();
        SelectCell(cell);
    }
    event->accept();
}
