#pragma once
// The report template model: a page of rows (TReportLine), each row a list of
// cells (TReportCell) with their own widths. A cell can absorb cells of the
// rows below it (a merged block, always one level deep). The editor control,
// the template stream and the report run time all work on these classes.
//
// Geometry is in page pixels (logical units at the screen's resolution,
// origin at the page's top-left corner); the model always holds 100 % values.
// Rectangles are Windows-style: right and bottom lie just outside.
//
// The fields are public so that the stream reader and the run time can fill
// them as stored; code that edits a template goes through the Set... methods,
// which re-measure and re-place what depends on the value.

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

class QPainter;
class TReportControl;
class TReportLine;

// A rectangle as the template stores it: left, top, right, bottom.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    bool isEmpty() const { return Right <= Left || Bottom <= Top; }
    // Left and top inside, right and bottom outside.
    bool contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool intersects(const TRect &o) const
    {
        return Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom;
    }
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect fromQRect(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    bool operator==(const TRect &) const = default;
};

// A Windows ANSI logical-font record (LOGFONTA), kept byte for byte as the
// template stores it: int32 height, width, escapement, orientation, weight;
// bytes italic, underline, strike-out, character set, output, clip and
// quality precision, pitch and family; 32 bytes of face name (GBK, NUL
// terminated).
struct TLogFont {
    static constexpr int Size = 60;
    std::array<char, Size> Bytes{};

    int Height() const { return int32At(0); }
    void SetHeight(int v) { setInt32At(0, v); }
    int Width() const { return int32At(4); }
    void SetWidth(int v) { setInt32At(4, v); }
    int Escapement() const { return int32At(8); }
    int Orientation() const { return int32At(12); }
    int Weight() const { return int32At(16); }
    void SetWeight(int v) { setInt32At(16, v); }
    bool Italic() const { return Bytes[20] != 0; }
    void SetItalic(bool v) { Bytes[20] = v ? 1 : 0; }
    bool Underline() const { return Bytes[21] != 0; }
    void SetUnderline(bool v) { Bytes[21] = v ? 1 : 0; }
    bool StrikeOut() const { return Bytes[22] != 0; }
    void SetStrikeOut(bool v) { Bytes[22] = v ? 1 : 0; }
    int CharSet() const { return static_cast<unsigned char>(Bytes[23]); }
    void SetCharSet(int v) { Bytes[23] = static_cast<char>(v); }
    QString FaceName() const;
    // Stores at most 31 GBK bytes, never splitting a character; the rest of
    // the field is zeroed.
    void SetFaceName(const QString &name);

    // The Qt font of this record. A negative height is the character height
    // in pixels, a positive one the cell height (character plus internal
    // leading); 0 is the default 12-point size. Weight 0 is normal.
    QFont toQFont() const;
    // A record for a Qt font: negative pixel height at the screen's
    // vertical resolution, weight, italic, underline, strike-out, face.
    static TLogFont fromQFont(const QFont &font);
    // "宋体", character set 1, 12 points as a negative pixel height.
    static TLogFont defaultFont();

    QByteArray toByteArray() const { return QByteArray(Bytes.data(), Size); }
    static TLogFont fromByteArray(const QByteArray &bytes); // first 60 bytes, zero-padded
    bool operator==(const TLogFont &) const = default;

private:
    int int32At(int offset) const;
    void setInt32At(int offset, int value);
};

namespace qz {

// Cell texts and display formats hold at most this many GBK bytes.
constexpr int ReportTextLimit = 3000;

// Diagonal bits of TReportCell::Diagonals.
enum ReportDiagonal : int {
    DiagonalLeft1 = 1,    // top-left to bottom-right
    DiagonalLeft2 = 2,    // top-left to middle of the right edge
    DiagonalLeft3 = 4,    // top-left to middle of the bottom edge
    DiagonalRight1 = 256, // top-right to bottom-left
    DiagonalRight2 = 512, // top-right to middle of the left edge
    DiagonalRight3 = 1024 // top-right to middle of the bottom edge
};

// Trunc(x + 0.5): the rounding the page geometry uses everywhere.
inline int truncHalfUp(double x) { return static_cast<int>(x + 0.5); }
// Rounding to the nearest integer with halves to even.
int roundHalfEven(double x);

// Resolution of the screen the page pixels refer to (96 without a screen).
int screenDpiX();
int screenDpiY();

// Height of a text wrapped as a cell wraps it (word wrap, a word too long
// for the line broken inside, hard breaks at CR LF, CR or LF) into `width`
// pixels, in the given font. An empty text is one line high.
int measureCellText(const QFont &font, const QString &text, int width);
// Draws the text wrapped the same way into `rect` (page pixels), aligned
// horizontally by `hAlign` (0 left, 1 centre, 2 right), clipped to `rect`.
void drawCellText(QPainter *painter, const QFont &font, const QString &text, const TRect &rect, int hAlign);

// The pixel margins of a page, as the template's page settings hold them.
struct ReportMargins {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

} // namespace qz

// The page settings of a template, held by the editor control and the run
// time alike, in the order the template stream stores them.
struct TReportPageSettings {
    int Zoom = 100;
    int PageWidth = 0;  // pixels
    int PageHeight = 0;
    int LeftMargin = 0; // pixels
    int TopMargin = 0;
    int RightMargin = 0;
    int BottomMargin = 0;
    int LeftMarginMm = 20;
    int TopMarginMm = 20;
    int RightMarginMm = 10;
    int BottomMarginMm = 15;
    std::uint8_t Reserved1 = 1; // carried from stream to stream
    int Reserved2 = 2000;
    int Reserved3 = 1;
    int PaperSize = 0;   // printer paper code; 256 = user-defined size
    int Orientation = 0; // 1 portrait, 2 landscape
    int PaperLength = 0; // tenths of a millimetre, user-defined size
    int PaperWidth = 0;
    int FooterStartRow = 0; // built pages: first row after the detail rows

    // The defaults of a new template: margins 20, 20, 10, 15 mm, their
    // pixels Trunc(dpi x mm / 25 + 0.5) at the screen's horizontal dpi;
    // no page size.
    static TReportPageSettings defaults();
    bool operator==(const TReportPageSettings &) const = default;
};

namespace qz {
// Pixels of a margin set in millimetres: the fixed scales of an A4 sheet on
// a 758 x 1037 page, rounded halves to even.
int marginPixelsHorizontal(int millimetres); // x 3.6095238
int marginPixelsVertical(int millimetres);   // x 3.49158249158
// The page of the default printer in page pixels, or 758 x 1037 without one.
QSize defaultPrinterPageSize();
} // namespace qz

// One cell. Plain object; destroyed by the row that owns it.
class TReportCell {
public:
    TReportCell();
    // Frees the picture and the list of absorbed cells, not the absorbed
    // cells themselves (they belong to their own rows). Links to this cell
    // are dropped on both sides, so no owner or absorbed cell is left
    // pointing at a freed cell.
    ~TReportCell();
    TReportCell(const TReportCell &) = delete;
    TReportCell &operator=(const TReportCell &) = delete;

    int TextInset = 5;
    TReportLine *ParentRow = nullptr;
    TReportCell *MergeOwner = nullptr;
    QList<TReportCell *> MergedCells; // not owned
    int IndexInRow = -1;
    int Left = 0;
    int Width = 0;
    TRect Bounds;
    TRect TextBounds;
    int StoredHeight = 0;
    int ContentHeight = 0;
    int MergedTextHeight = 0;
    bool LeftBorder = true;
    int LeftBorderWidth = 1;
    bool TopBorder = true;
    int TopBorderWidth = 1;
    bool RightBorder = true;
    int RightBorderWidth = 1;
    bool BottomBorder = true;
    int BottomBorderWidth = 1;
    int Diagonals = 0;
    std::uint32_t TextColor = 0;         // Windows RGB value (0x00BBGGRR)
    std::uint32_t BackColor = 0xFFFFFF;  // white means no fill
    int HAlign = 0;                      // 0 left, 1 centre, 2 right
    int VAlign = 1;                      // 0 top, 1 middle, 2 bottom
    QString Text;
    QString DisplayFormat;
    QImage Picture;
    bool HasPicture = false;
    TLogFont Font = TLogFont::defaultFont();

    // Setters: each does nothing when the value does not change.
    void SetParentRow(TReportLine *row); // a missing row keeps the old one
    void SetLeft(int left);
    void SetWidth(int width);            // 10 at least
    void SetLeftBorder(bool shown);
    void SetLeftBorderWidth(int width);
    void SetTopBorder(bool shown);
    void SetTopBorderWidth(int width);
    void SetRightBorder(bool shown);
    void SetRightBorderWidth(int width);
    void SetBottomBorder(bool shown);
    void SetBottomBorderWidth(int width);
    void SetText(const QString &text);   // cut to ReportTextLimit GBK bytes
    void SetFont(const TLogFont &font);  // always copies, then measures
    void SetTextColor(std::uint32_t color);
    void SetBackColor(std::uint32_t color);
    void SetDisplayFormat(const QString &format); // cut to ReportTextLimit GBK bytes

    // Merges: the owner takes the cell, its text (appended) and the cells
    // the added cell had absorbed itself.
    void AddMergedCell(TReportCell *cell);
    void ReleaseMergedCells();
    void RemoveMergedCell(TReportCell *cell);
    // A new cell formatted like `source` (texts and picture not copied).
    // When the source is absorbed the copy joins its block: with keepPlace
    // directly before the source, else at the end through AddMergedCell.
    // The caller places the copy in a row and owns it.
    static TReportCell *CopyFormat(const TReportCell *source, bool keepPlace);

    void MeasureContent();
    void CalcBounds();
    // Paints fill, borders, diagonals and text in page pixels with the
    // painter's current transform. Absorbed cells paint nothing. Printing
    // draws only the shown borders; on the screen hidden borders show as
    // light grey lines. Pictures are drawn by the caller, before the cell.
    void PaintCell(QPainter *painter, bool printing) const;

    int RowTop() const;    // Top of the parent row, 0 without one
    int RowHeight() const; // RowHeight of the parent row, 0 without one
    int Right() const { return Left + Width; }
    bool IsAbsorbed() const { return MergeOwner != nullptr; }
    bool IsMergeOwner() const { return !MergedCells.isEmpty(); }

    // The picture's BMP bytes as the template stores them. Bytes read from a
    // stream are written back unchanged while the picture is not replaced.
    QByteArray PictureBmp() const;
    void SetPictureFromBmp(const QByteArray &bmp);

private:
    void measureAndBound();
    int bordersHeight() const { return TopBorderWidth + BottomBorderWidth; }

    QByteArray m_bmpCache;
    qint64 m_bmpCacheKey = 0;
};

// One row of cells. Plain object; destroyed by the list that holds it.
class TReportLine {
public:
    TReportLine() = default;
    ~TReportLine(); // destroys its cells
    TReportLine(const TReportLine &) = delete;
    TReportLine &operator=(const TReportLine &) = delete;

    TReportControl *Grid = nullptr; // the editor holding the row; none in the run time
    QList<TReportCell *> Cells;     // owned
    int RowIndex = 0;
    int MinHeight = 0;
    int DraggedHeight = 0;
    int Top = 0;
    TRect Bounds;

    int RowHeight() const { return DraggedHeight > MinHeight ? DraggedHeight : MinHeight; }
    void SetDraggedHeight(int height) { DraggedHeight = height; }
    void SetTop(int y);
    void MeasureRow();
    void CalcRowBounds();
    void CreateCells(int left, int count, int totalWidth);
    void CopyRow(const TReportLine *source, bool keepPlace);
    // Appends / inserts a cell and makes this row its parent.
    void AppendCell(TReportCell *cell);
    void InsertCell(int index, TReportCell *cell);
};

namespace qz {

// Lays rows out as a freshly read template is laid out: merge owners are
// measured, every row is measured, row 0 starts at `top` and every further
// row below the previous one, all rectangles are computed.
void layoutRows(const QList<TReportLine *> &rows, int top);

// Frees rows and empties the list, unlinking the merges first so that no
// cell's destructor walks into a cell already freed.
void freeRows(QList<TReportLine *> &rows);

} // namespace qz
