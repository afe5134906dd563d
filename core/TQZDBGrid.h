#pragma once
// The memo grid: the platform grid with a focus colour, the cell-attribute
// event of the list grid, memo and picture fields drawn compactly inside
// their cells, and a viewer (TFormMemo) that shows a memo or picture cell in
// full when it is clicked and lets the user edit memos there. A date cell
// holding the placeholder "1900-01-01" shows blank.

#include "core/TQZNDBGrid.h"
#include "platform/ui/DataGrid.h"

#include <QColor>

class QFontMetrics;

namespace qz {
class TFormMemo;
}

class TQZDBGrid : public platform::DataGrid {
    Q_OBJECT
public:
    explicit TQZDBGrid(QWidget *parent = nullptr);
    ~TQZDBGrid() override;

    TApplyCellAttrEvent OnApplyCellAttr;
    // Whether the viewer lets the user edit the memo.
    bool MemoEditable = true;
    QColor ColorOnFocus;
    bool FocusColorChange = false;

    bool LayoutApplied() const { return m_layoutApplied; }
    void SetLayoutApplied(bool applied) { m_layoutApplied = applied; }
    // The columns follow the fields; marks the layout as applied after open.
    void ApplyColumns();

    // A click on a cell of the column: memo and picture cells open the viewer
    // (only while the data set is open).
    void CellClick(int column);

    // The viewer the program's memo grids share; nullptr before first use.
    static qz::TFormMemo *MemoViewer();
    // What a memo cell shows in a cell `cellWidth` pixels wide: the text cut
    // so that it fits before "...", always ending in "...".
    static QString MemoCellText(const QString &text, const QFontMetrics &metrics, int cellWidth);

protected:
    virtual void DoApplyCellAttr(platform::Field *field, platform::DataGrid::Cell &cell);
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool paintCell(QPainter *painter, const QRect &rect, const Cell &cell);
    qz::TFormMemo *viewer();
    void dataSetActivity();

    bool m_layoutApplied = false;
    bool m_createdViewer = false;
    GridFocusColor m_focusColor;
};
