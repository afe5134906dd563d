#pragma once
// The control on which a template is shown and edited: a white page with
// margin marks and the template's rows of cells, drawn at a zoom percentage.
// The user selects cells with the mouse, drags row and column borders and
// types cell texts in place; the designer, the cell dialogs and the page-set-up
// dialogs change the template through the operations below, and the preview
// shows built pages in one (with the preview mode set).
//
// The model holds 100 % values; the control's size is the page size at the
// zoom. Mouse points are client pixels.

#include "reports/ReportModel.h"

#include <QList>
#include <QPoint>
#include <QWidget>

class QIODevice;
class QTextEdit;

class TReportControl : public QWidget {
    Q_OBJECT
public:
    explicit TReportControl(QWidget *parent = nullptr);
    ~TReportControl() override;

    // Stored only.
    bool CreportEdit = false;

    // ---- the template ----------------------------------------------------
    QList<TReportLine *> Rows;       // owned, top to bottom
    QList<TReportCell *> Selection;  // in the order selected; not owned
    TReportCell *CurrentCell = nullptr; // most recently selected
    TLogFont SelectionFont = TLogFont::defaultFont(); // font of CurrentCell when it was selected
    TReportPageSettings Page;        // zoom, page size, margins, reserved values, paper, footer row

    int Zoom() const { return Page.Zoom; }
    int PageWidth() const { return Page.PageWidth; }
    int PageHeight() const { return Page.PageHeight; }
    int LeftMarginPixels() const { return Page.LeftMargin; }
    int TopMarginPixels() const { return Page.TopMargin; }
    int RightMarginPixels() const { return Page.RightMargin; }
    int BottomMarginPixels() const { return Page.BottomMargin; }
    QSize RememberedPageSize() const { return m_rememberedPage; }
    // Clears the remembered page size, so the next fit asks the printer.
    void ForgetPageSize() { m_rememberedPage = QSize(0, 0); }

    // Cells painted as on paper, selection not highlighted.
    bool PreviewMode() const { return m_previewMode; }
    void SetPreviewMode(bool on);

    // ---- operations on the selection --------------------------------------
    void CreateGrid(int columns, int rows);
    void AppendRow();
    void InsertRow();
    void DeleteRows();
    void MergeCells();
    void UnmergeCell();
    void SplitColumns(int count);
    void AppendCell();
    void InsertCell();
    void DeleteCells();
    void ApplyBorders(bool leftShown, bool topShown, bool rightShown, bool bottomShown, int leftWidth,
                      int topWidth, int rightWidth, int bottomWidth);
    void ApplyDiagonals(int bits);
    void ApplyColors(std::uint32_t textColor, std::uint32_t backColor);
    void ApplyTextColor(std::uint32_t textColor);
    void ApplyAlignment(int hAlign, int vAlign);
    void ApplyFont(const TLogFont &font);
    void ApplyDisplayFormat(const QString &text);
    void ApplyText(const QString &text);

    bool CanAppendRow() const { return Selection.size() <= 1; }
    bool HasSelection() const { return !Selection.isEmpty(); }
    bool CanUnmerge() const { return Selection.size() == 1 && Selection.first()->IsMergeOwner(); }

    // ---- pictures ----------------------------------------------------------
    // Loads any picture the platform reads; an icon is drawn at its own size.
    // False (and nothing changes) when the file is no picture.
    bool LoadCellPicture(TReportCell *cell, const QString &fileName);
    void ClearCellPicture(TReportCell *cell);
    QImage CellPicture(const TReportCell *cell) const;

    // ---- stream --------------------------------------------------------------
    // Writes the template at `position`, zoom 100 (the control's zoom becomes
    // 100 without resizing it). False when the device refuses the bytes.
    bool WriteTemplate(QIODevice &stream, qint64 position);
    // Reads a template from `position`. A stream that is no template says
    // "格式不正确" and leaves the control's template as it was.
    bool ReadTemplate(QIODevice &stream, qint64 position);
    // Replaces the file. A file that cannot be created raises
    // qz::TemplateFileError; false when writing fails later.
    bool WriteTemplateFile(const QString &fileName);
    // A missing or unreadable file raises qz::TemplateFileError.
    bool ReadTemplateFile(const QString &fileName);

    // ---- page ---------------------------------------------------------------
    TRect GetMargins() const; // millimetres: left, top, right, bottom
    void SetMargins(int left, int top, int right, int bottom);
    void SetZoom(int percent);
    void SetPageSize(int width, int height);
    void FitPageToPrinter();
    void ClearGrid();
    void RelayoutRows();
    void CloseCellEditor();

    // ---- selection -----------------------------------------------------------
    bool IsCellSelected(const TReportCell *cell) const { return Selection.contains(const_cast<TReportCell *>(cell)); }
    void SelectCell(TReportCell *cell);
    void DeselectCell(TReportCell *cell);
    void ClearSelection();
    // The cell at a page point (100 %); an absorbed cell gives its owner.
    TReportCell *CellAtPoint(const QPoint &pagePoint) const;

    // The cell whose text the in-place editor shows, and the editor.
    TReportCell *EditingCell() const { return m_editingCell; }
    QTextEdit *CellEditor() const { return m_editor; }

    // Page point of a client point and client rectangle of a page rectangle.
    QPoint toPage(const QPoint &client) const;
    QRect toClient(const TRect &page) const;

signals:
    // After a selection or a border drag ended with the button release.
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    // The selection or the current cell changed.
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    enum class Mode { Idle, Selecting, RowDrag, ColumnDrag };

    void freeRows();
    void repaintPage(const TRect &rect);
    void repaintCell(const TReportCell *cell, int grow = 0);
    void applySize();
    void openCellEditor(TReportCell *cell);
    void editorTextChanged();
    void placeEditor();
    void takeEditorText();
    void selectInRect(const QPoint &from, const QPoint &to, bool keepOthers);
    void startColumnDrag(TReportCell *cell);
    void finishRowDrag(int y);
    void finishColumnDrag(int x);
    TReportCell *rightNeighbour(const TReportCell *cell) const;
    void deleteRow(TReportLine *row);

    bool m_previewMode = false;
    QSize m_rememberedPage{0, 0};
    Mode m_mode = Mode::Idle;
    QPoint m_dragStart; // page pixels
    QPoint m_dragPoint; // page pixels, current line
    TReportCell *m_dragCell = nullptr;
    QList<TReportCell *> m_movingCells;
    int m_dragMin = 0;
    int m_dragMax = 0;
    bool m_shiftSelect = false;
    TReportCell *m_editingCell = nullptr;
    QTextEdit *m_editor = nullptr;
    bool m_settingEditorText = false;
};
