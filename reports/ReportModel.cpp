/*
 * Measures, places and draws the rows and cells of a report page, and converts the font records
 * they carry to and from Qt fonts. The steps build on each other: MeasureContent finds the height
 * a cell's text needs, MeasureRow makes a row height of those and lines the cells up from left to
 * right, and CalcBounds turns place and height into the rectangles that PaintCell reads.
 * layoutRows runs this chain for a whole page. Merged blocks tie cells of different rows together
 * through MergeOwner and MergedCells, two links that have to agree. Rows own their cells, while
 * merge links own nothing.
 */
#include "reports/ReportModel.h"

#include "core/Color.h"
#include "core/Gbk.h"
#include "platform/report/PreparedReport.h"
#include "reports/TReportControl.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextLayout>

#include <cmath>
#include <cstring>

// ---- TLogFont -------------------------------------------------------------

int TLogFont::int32At(int offset) const
{
    // The record is little-endian, so the bytes are taken from the highest down. The unsigned char
    // cast stops a byte of 0x80 or more from sign-extending over the others: F0 FF FF FF gives
    // 0xFFFFFFF0, which is -16.
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(Bytes[offset + i]);
    return static_cast<int>(v);
}

void TLogFont::setInt32At(int offset, int value)
{
    // Shifting an unsigned copy keeps the byte split well defined for negative heights.
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        Bytes[offset + i] = static_cast<char>(v & 0xFF);
        v >>= 8;
    }
}

QString TLogFont::FaceName() const
{
    // The face name starts at byte 28, after five 4-byte integers and eight single bytes. The scan
    // stops at 32 because a stored name may fill the field without a NUL.
    const char *face = Bytes.data() + 28;
    int n = 0;
    while (n < 32 && face[n] != 0)
        ++n;
    return qz::fromGbk(QByteArray(face, n));
}

void TLogFont::SetFaceName(const QString &name)
{
    // Cutting at 31 bytes leaves room for the closing NUL. The whole field is zeroed first, so no
    // tail of a longer old name survives to make operator==, which compares bytes, see two equal
    // names as different.
    const QByteArray bytes = qz::toGbk(qz::gbkLeft(name, 31));
    std::memset(Bytes.data() + 28, 0, 32);
    std::memcpy(Bytes.data() + 28, bytes.constData(), static_cast<size_t>(bytes.size()));
}

QFont TLogFont::toQFont() const
{
    QFont font(FaceName());
    // Heights beyond any sensible font are held to one, so a damaged record
    // cannot ask for glyphs of absurd size; the record itself stays as stored.
    const int h = qBound(-2000, Height(), 2000);
    if (h < 0) {
        font.setPixelSize(-h);
    } else if (h > 0) {
        // A positive height is the cell height; scale the character size so
        // the line comes out that tall.
        font.setPixelSize(h);
        const int cell = QFontMetrics(font).height();
        if (cell > 0)
            font.setPixelSize(qMax(1, qz::truncHalfUp(double(h) * h / cell)));
    } else {
        font.setPixelSize(qMax(1, qz::truncHalfUp(qz::screenDpiY() * 12.0 / 72.0)));
    }
    // Weight 0 means "not set" in the record; other values are held to 1..1000, the range Qt
    // accepts.
    const int w = Weight();
    font.setWeight(w <= 0 ? QFont::Normal : static_cast<QFont::Weight>(qBound(1, w, 1000)));
    font.setItalic(Italic());
    font.setUnderline(Underline());
    font.setStrikeOut(StrikeOut());
    return font;
}

TLogFont TLogFont::fromQFont(const QFont &font)
{
    TLogFont f;
    // pixelSize() is -1 for a font set in points, and the size is then worked out from the screen:
    // 9 points at 96 dpi are 12 pixels. The height is stored negative, so toQFont takes it as a
    // character height and does not scale it.
    int pixels = font.pixelSize();
    if (pixels <= 0)
        pixels = qz::truncHalfUp(font.pointSizeF() * qz::screenDpiY() / 72.0);
    f.SetHeight(-pixels);
    f.SetWeight(font.weight() == QFont::Normal ? 400 : static_cast<int>(font.weight()));
    f.SetItalic(font.italic());
    f.SetUnderline(font.underline());
    f.SetStrikeOut(font.strikeOut());
    f.SetCharSet(1);
    f.SetFaceName(font.family());
    return f;
}

TLogFont TLogFont::defaultFont()
{
    TLogFont f;
    // One sixth of an inch, 16 pixels at 96 dpi. The weight stays 0, which toQFont reads as
    // normal.
    f.SetHeight(-qz::truncHalfUp(qz::screenDpiY() * 120.0 / 720.0));
    f.SetCharSet(1);
    f.SetFaceName(QStringLiteral("宋体"));
    return f;
}

TLogFont TLogFont::fromByteArray(const QByteArray &bytes)
{
    TLogFont f;
    // A short record leaves the remaining bytes at zero, and bytes past the 60th are ignored.
    std::memcpy(f.Bytes.data(), bytes.constData(), static_cast<size_t>(qMin<qsizetype>(bytes.size(), Size)));
    return f;
}

// ---- helpers ----------------------------------------------------------------

namespace qz {

int roundHalfEven(double x)
{
    const double r = std::nearbyint(x); // the default mode rounds halves to even
    return static_cast<int>(r);
}

int screenDpiX()
{
    // Without a GUI application there is no screen to ask, so measuring falls back to 96 dpi. Page
    // pixels depend on this value.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (const QScreen *s = QGuiApplication::primaryScreen())
            return qMax(1, qRound(s->logicalDotsPerInchX()));
    return 96;
}

int screenDpiY()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (const QScreen *s = QGuiApplication::primaryScreen())
            return qMax(1, qRound(s->logicalDotsPerInchY()));
    return 96;
}

namespace {

// Hard line breaks as the layout engine knows them; a break at the very end
// makes no further line (the cell adds that line itself when measuring).
QString layoutText(QString text)
{
    // CR LF has to go first; otherwise its CR and LF would be replaced one by one and give two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    while (text.endsWith(QChar::LineSeparator))
        text.chop(1);
    return text;
}

// Lays the text out in lines of `width` pixels, each line placed by the
// alignment; returns the height of all lines (one line at least).
int layOut(QTextLayout &layout, const QFont &font, const QString &text, int width, int hAlign)
{
    layout.setText(layoutText(text));
    layout.setFont(platform::reportTextFont(font)); // the text a PDF holds is the text drawn
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Lines are stacked at the font's own line height rather than the height of each laid-out
    // line, so measuring and drawing agree: three lines of a 16-pixel font take 48 pixels.
    const int lineHeight = QFontMetrics(font).height();
    const int lineWidth = qMax(1, width);
    int y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        double x = 0;
        const double spare = lineWidth - line.naturalTextWidth();
        if (hAlign == 1)
            x = spare / 2;
        else if (hAlign == 2)
            x = spare;
        line.setPosition(QPointF(x, y));
        y += lineHeight;
    }
    layout.endLayout();
    return qMax(y, lineHeight);
}

} // namespace

int measureCellText(const QFont &font, const QString &text, int width)
{
    QTextLayout layout;
    // Alignment only shifts lines and never changes where they break, so measuring can pass 0.
    return layOut(layout, font, text, width, 0);
}

void drawCellText(QPainter *painter, const QFont &font, const QString &text, const TRect &rect, int hAlign)
{
    QTextLayout layout;
    // The same layOut as in measureCellText breaks the lines. Vertical alignment is not handled
    // here, because CalcBounds has already moved the rectangle.
    layOut(layout, font, text, rect.width(), hAlign);
    painter->save();
    painter->setClipRect(rect.toQRect(), Qt::IntersectClip);
    painter->setFont(font);
    layout.draw(painter, QPointF(rect.Left, rect.Top));
    painter->restore();
}

void layoutRows(const QList<TReportLine *> &rows, int top)
{
    // The passes cannot be joined. A merge owner's rectangle spans rows below its own, so all row
    // heights must be settled before the last pass computes bounds. Cells outside merged blocks
    // are not measured again here; their ContentHeight is used as it stands.
    for (TReportLine *row : rows)
        for (TReportCell *cell : row->Cells)
            if (cell->IsMergeOwner())
                cell->MeasureContent();
    for (TReportLine *row : rows)
        row->MeasureRow();
    int y = top;
    for (int i = 0; i < rows.size(); ++i) {
        TReportLine *row = rows[i];
        row->RowIndex = i;
        // Top is set directly, since SetTop would compute cell rectangles that CalcRowBounds
        // computes next anyway. With top 10 and heights 20 and 30, the rows start at 10 and 30.
        row->Top = y;
        row->CalcRowBounds();
        y += row->RowHeight();
    }
}

} // namespace qz

// ---- TReportCell ------------------------------------------------------------

TReportCell::TReportCell() = default;

TReportCell::~TReportCell()
{
    for (TReportCell *cell : std::as_const(MergedCells))
        if (cell->MergeOwner == this)
            cell->MergeOwner = nullptr;
    if (MergeOwner)
        MergeOwner->MergedCells.removeAll(this);
}

void TReportCell::measureAndBound()
{
    // CalcBounds places the text by ContentHeight, so measuring comes first.
    MeasureContent();
    CalcBounds();
}

void TReportCell::SetParentRow(TReportLine *row)
{
    if (row)
        ParentRow = row;
}

void TReportCell::SetLeft(int left)
{
    // A move cannot change how the text wraps, so only the rectangles are renewed.
    if (left == Left)
        return;
    Left = left;
    CalcBounds();
}

void TReportCell::SetWidth(int width)
{
    // The limited width is what gets compared, so asking for 3 on a cell already 10 wide changes
    // nothing. Cells to the right move only when MeasureRow next runs.
    const int w = width <= 10 ? 10 : width;
    if (w == Width)
        return;
    Width = w;
    measureAndBound();
}

// Border changes measure again because the top and bottom widths count towards ContentHeight, even
// while the border is hidden.
#define QZ_BORDER_SETTER(Name, Type)        \
    void TReportCell::Set##Name(Type value) \
    {                                       \
        if (Name == value)                  \
            return;                         \
        Name = value;                       \
        measureAndBound();                  \
    }
QZ_BORDER_SETTER(LeftBorder, bool)
QZ_BORDER_SETTER(LeftBorderWidth, int)
QZ_BORDER_SETTER(TopBorder, bool)
QZ_BORDER_SETTER(TopBorderWidth, int)
QZ_BORDER_SETTER(RightBorder, bool)
QZ_BORDER_SETTER(RightBorderWidth, int)
QZ_BORDER_SETTER(BottomBorder, bool)
QZ_BORDER_SETTER(BottomBorderWidth, int)
#undef QZ_BORDER_SETTER

void TReportCell::SetText(const QString &text)
{
    // The text is cut before the comparison, so setting the same overlong text twice is seen as no
    // change. CalcBounds is not called here; TextBounds needs it afterwards to follow the new
    // height.
    const QString t = qz::gbkLeft(text, qz::ReportTextLimit);
    if (t == Text)
        return;
    Text = t;
    MeasureContent();
}

void TReportCell::SetFont(const TLogFont &font)
{
    Font = font;
    MeasureContent();
}

void TReportCell::SetTextColor(std::uint32_t color)
{
    TextColor = color;
}

void TReportCell::SetBackColor(std::uint32_t color)
{
    BackColor = color;
}

void TReportCell::SetDisplayFormat(const QString &format)
{
    DisplayFormat = qz::gbkLeft(format, qz::ReportTextLimit);
}

void TReportCell::AddMergedCell(TReportCell *cell)
{
    if (!cell || cell == this || MergedCells.contains(cell))
        return;
    // A cell belongs to one block only: it leaves the list of an earlier owner.
    if (cell->MergeOwner && cell->MergeOwner != this)
        cell->MergeOwner->RemoveMergedCell(cell);
    // The link is set before the text is cleared, because SetText measures the cell and must
    // already find it absorbed. The text is taken over before that, or it would be lost.
    cell->MergeOwner = this;
    Text = qz::gbkLeft(Text + cell->Text, qz::ReportTextLimit);
    cell->SetText(QString());
    MergedCells.append(cell);
    // The list is copied because ReleaseMergedCells empties it. Blocks stay one level deep this
    // way: the cells that the added cell held now point straight to this one. This cell may itself
    // be among them, if it was absorbed by the added cell, and is skipped so that it never owns
    // itself.
    const QList<TReportCell *> taken = cell->MergedCells;
    cell->ReleaseMergedCells();
    for (TReportCell *c : taken) {
        if (c == this || MergedCells.contains(c))
            continue;
        c->MergeOwner = this;
        MergedCells.append(c);
    }
}

void TReportCell::ReleaseMergedCells()
{
    // Each link is cut before its cell is measured, so MeasureContent treats the cell as an
    // ordinary one again. The text joined into the owner stays there.
    const QList<TReportCell *> cells = MergedCells;
    MergedCells.clear();
    for (TReportCell *c : cells) {
        c->MergeOwner = nullptr;
        c->MeasureContent();
    }
}

void TReportCell::RemoveMergedCell(TReportCell *cell)
{
    if (!cell)
        return;
    // Unlike ReleaseMergedCells, this measures neither side; callers that need new heights measure
    // afterwards.
    MergedCells.removeAll(cell);
    if (cell->MergeOwner == this)
        cell->MergeOwner = nullptr;
}

TReportCell *TReportCell::CopyFormat(const TReportCell *source, bool keepPlace)
{
    auto *c = new TReportCell;
    c->TextInset = source->TextInset;
    c->IndexInRow = source->IndexInRow;
    c->Left = source->Left;
    c->Width = source->Width;
    c->StoredHeight = source->StoredHeight;
    c->ContentHeight = source->ContentHeight;
    c->LeftBorder = source->LeftBorder;
    c->LeftBorderWidth = source->LeftBorderWidth;
    c->TopBorder = source->TopBorder;
    c->TopBorderWidth = source->TopBorderWidth;
    c->RightBorder = source->RightBorder;
    c->RightBorderWidth = source->RightBorderWidth;
    c->BottomBorder = source->BottomBorder;
    c->BottomBorderWidth = source->BottomBorderWidth;
    c->Diagonals = source->Diagonals;
    c->TextColor = source->TextColor;
    c->BackColor = source->BackColor;
    c->HAlign = source->HAlign;
    c->VAlign = source->VAlign;
    c->Font = source->Font;
    // With keepPlace, copying S in a block A, S, B gives A, copy, S, B. Otherwise the copy is
    // appended, and as its text is empty the owner's text stays the same. Bounds are not copied,
    // so the copy needs CalcBounds once it stands in a row.
    if (TReportCell *owner = source->MergeOwner) {
        if (keepPlace) {
            const auto at = owner->MergedCells.indexOf(const_cast<TReportCell *>(source));
            owner->MergedCells.insert(at < 0 ? owner->MergedCells.size() : at, c);
            c->MergeOwner = owner;
        } else {
            owner->AddMergedCell(c);
        }
    }
    return c;
}

int TReportCell::RowTop() const
{
    return ParentRow ? ParentRow->Top : 0;
}

int TReportCell::RowHeight() const
{
    return ParentRow ? ParentRow->RowHeight() : 0;
}

void TReportCell::MeasureContent()
{
    const int b = bordersHeight();
    // No room is left for text between the insets, as in a cell 10 wide with insets of 5. Such a
    // cell gets a fixed height, 20 with two 1-pixel borders.
    if (2 * TextInset >= Width) {
        ContentHeight = b + 18;
        return;
    }
    // An absorbed cell shows no text, but the lowest one makes up what the block lacks for the
    // owner's text. With a text height of 100, an owner row of 20 and two absorbed rows of 20, the
    // lowest cell gets 20 + 100 - 40 - 20 = 60, and the block is 100 high. Each call first resets
    // the whole block, so this extra height lasts only if the lowest cell is measured after the
    // others. MeasureRow must then run to carry it into the row.
    if (TReportCell *owner = MergeOwner) {
        ContentHeight = b + 18;
        int sum = 0;
        TReportCell *lowest = nullptr;
        for (TReportCell *c : std::as_const(owner->MergedCells)) {
            c->ContentHeight = c->bordersHeight() + 18;
            if (c->ParentRow)
                c->ParentRow->MeasureRow();
            sum += c->RowHeight();
            if (!lowest || c->RowTop() > lowest->RowTop())
                lowest = c;
        }
        if (lowest == this && sum + owner->RowHeight() < owner->MergedTextHeight)
            ContentHeight = RowHeight() + owner->MergedTextHeight - sum - owner->RowHeight();
        return;
    }

    const QFont font = Font.toQFont();
    // An empty cell is measured with one character, so it keeps the line height of its font.
    const QString text = Text.isEmpty() ? QStringLiteral("汉") : Text;
    const bool endsWithBreak = qz::gbkLength(Text) > 1 && Text.endsWith(QStringLiteral("\r\n"));
    int h = qz::measureCellText(font, text, Width - 2 * TextInset);
    if (endsWithBreak)
        h += QFontMetrics(font).height();
    if (h <= 0)
        h = 16;
    if (MergedCells.isEmpty()) {
        // The extra 2 pixels are the 1-pixel gaps that CalcBounds leaves above and below the text.
        // A 16-pixel line with 1-pixel borders gives 20, and the text rectangle runs from 2 to 18,
        // again 16 high.
        ContentHeight = h + b + 2;
        return;
    }
    // The full text height goes to MergedTextHeight, while the owner's own cell asks only for the
    // minimum, so a tall text does not stretch the first row alone. That row is measured before
    // the absorbed cells, since they subtract its height when they look for a shortage.
    MergedTextHeight = h + b + 2;
    ContentHeight = b + 18;
    if (ParentRow)
        ParentRow->MeasureRow();
    const QList<TReportCell *> cells = MergedCells;
    for (TReportCell *c : cells)
        c->MeasureContent();
}

void TReportCell::CalcBounds()
{
    const int t = RowTop();
    const int l = Left;
    const int w = Width;
    const int i = TextInset;
    if (MergedCells.isEmpty()) {
        const int r = RowHeight();
        Bounds = {l, t, l + w, t + r};
        // The rectangle is first laid at the top of the cell and then shifted. In a row 40 high
        // with a content height of 20, the shift is 10 for the middle and 20 for the bottom.
        TextBounds = {l + i + 1, t + TopBorderWidth + 1, l + w - i - 1, t + ContentHeight - BottomBorderWidth - 1};
        int shift = 0;
        if (VAlign == 1)
            shift = qz::truncHalfUp((r - ContentHeight) / 2.0);
        else if (VAlign == 2)
            shift = r - ContentHeight;
        TextBounds.Top += shift;
        TextBounds.Bottom += shift;
        return;
    }
    // A block is as high as its owner's row plus the row of each absorbed cell, which counts a row
    // once as long as the block has a single cell in it.
    int r = RowHeight();
    for (const TReportCell *c : std::as_const(MergedCells))
        r += c->RowHeight();
    Bounds = {l, t, l + w, t + r};
    TextBounds = {l + i + 1, t + TopBorderWidth + 1, l + w - i, t + MergedTextHeight - BottomBorderWidth - 1};
    int shift = 0;
    if (VAlign == 1)
        shift = qz::truncHalfUp((r - MergedTextHeight) / 2.0);
    else if (VAlign == 2)
        shift = r - MergedTextHeight;
    TextBounds.Top += shift;
    TextBounds.Bottom += shift;
}

void TReportCell::PaintCell(QPainter *painter, bool printing) const
{
    if (MergeOwner)
        return;
    painter->save();
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->setRenderHint(QPainter::Antialiasing, false);
    const int x1 = Bounds.Left, y1 = Bounds.Top, x2 = Bounds.Right, y2 = Bounds.Bottom;

    // White is skipped so that a picture drawn before the cell stays visible. The fill starts one
    // pixel down to spare the line at y1, where the cell above has its bottom border, and comes
    // before the edges so that it does not cover them.
    if ((BackColor & 0xFFFFFF) != 0xFFFFFF)
        painter->fillRect(QRect(x1, y1 + 1, x2 + 1 - x1, y2 - (y1 + 1)), qz::colorFromBgr(BackColor));

    const QColor grey = qz::colorFromBgr(0xC0C0C0);
    auto edge = [&](bool shown, int width, bool greyWhenHidden, int ax, int ay, int bx, int by) {
        if (shown) {
            QPen pen(Qt::black);
            pen.setWidth(qMax(1, width));
            painter->setPen(pen);
        } else if (!printing && greyWhenHidden) {
            painter->setPen(QPen(grey, 1));
        } else {
            return;
        }
        painter->drawLine(ax, ay, bx, by);
    };
    // Hidden left and top edges get a grey line only in the first cell and the first row.
    // Elsewhere the neighbour's right or bottom edge lies on the same line and already marks it.
    const bool firstInRow = IndexInRow == 0;
    const bool firstRow = ParentRow && ParentRow->RowIndex == 0;
    edge(LeftBorder, LeftBorderWidth, firstInRow, x1, y1, x1, y2);
    edge(TopBorder, TopBorderWidth, firstRow, x1, y1, x2, y1);
    edge(RightBorder, RightBorderWidth, true, x2, y1, x2, y2);
    edge(BottomBorder, BottomBorderWidth, true, x1, y2, x2, y2);

    // The values are bits and may be combined. Lines from the top corners start one pixel inside
    // the cell, clear of thin borders.
    if (Diagonals) {
        painter->setPen(QPen(Qt::black, 1));
        const int midX = qz::truncHalfUp((x1 + x2) / 2.0);
        const int midY = qz::truncHalfUp((y1 + y2) / 2.0);
        if (Diagonals & qz::DiagonalLeft1)
            painter->drawLine(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
        if (Diagonals & qz::DiagonalLeft2)
            painter->drawLine(x1 + 1, y1 + 1, x2 - 1, midY);
        if (Diagonals & qz::DiagonalLeft3)
            painter->drawLine(x1 + 1, y1 + 1, midX, y2 - 1);
        if (Diagonals & qz::DiagonalRight1)
            painter->drawLine(x2 - 1, y1 + 1, x1 + 1, y2 - 1);
        if (Diagonals & qz::DiagonalRight2)
            painter->drawLine(x2 - 1, y1 + 1, x1 + 1, midY);
        if (Diagonals & qz::DiagonalRight3)
            painter->drawLine(x2 - 1, y1 + 1, midX, y2 - 1);
    }

    if (!Text.isEmpty()) {
        // drawCellText sets the font but not the pen, so the text colour has to be set here, after
        // the edges and diagonals have used the pen.
        painter->setPen(qz::colorFromBgr(TextColor));
        qz::drawCellText(painter, Font.toQFont(), Text, TextBounds, HAlign);
    }
    painter->restore();
}

QByteArray TReportCell::PictureBmp() const
{
    if (!m_bmpCache.isEmpty() && m_bmpCacheKey == Picture.cacheKey())
        return m_bmpCache;
    return QByteArray();
}

void TReportCell::SetPictureFromBmp(const QByteArray &bmp)
{
    // The bytes are kept beside the key of the image decoded from them, and PictureBmp returns
    // them only while Picture still has that key. Bytes that do not decode leave a null image with
    // key 0, so they too come back unchanged. HasPicture is left to the caller.
    Picture = QImage::fromData(bmp, "BMP");
    m_bmpCache = bmp;
    m_bmpCacheKey = Picture.cacheKey();
}

// ---- TReportLine -------------------------------------------------------------

TReportLine::~TReportLine()
{
    const QList<TReportCell *> cells = Cells;
    Cells.clear();
    qDeleteAll(cells);
}

void TReportLine::SetTop(int y)
{
    if (y == Top)
        return;
    Top = y;
    for (TReportCell *c : std::as_const(Cells))
        c->CalcBounds();
}

void TReportLine::MeasureRow()
{
    // A row without cells keeps its MinHeight. StoredHeight acts as a lower limit for each cell's
    // content.
    int h = -1;
    for (const TReportCell *c : std::as_const(Cells)) {
        const int need = c->ParentRow ? qMax(c->ContentHeight, c->StoredHeight) : 0;
        h = qMax(h, need);
    }
    if (h >= 0)
        MinHeight = h;
    // Cells are packed without gaps: with a left margin of 76 and widths of 100 and 50 they start
    // at 76 and 176. Without a Grid the first cell keeps its own Left. Nothing here may call
    // MeasureContent, because a merge owner's MeasureContent calls this method and the two would
    // recurse without end.
    for (int i = 0; i < Cells.size(); ++i) {
        TReportCell *c = Cells[i];
        c->IndexInRow = i;
        if (i == 0) {
            if (Grid)
                c->SetLeft(Grid->LeftMarginPixels());
        } else {
            c->SetLeft(Cells[i - 1]->Left + Cells[i - 1]->Width);
        }
    }
}

void TReportLine::CalcRowBounds()
{
    int width = 0;
    for (int i = 0; i < Cells.size(); ++i) {
        TReportCell *c = Cells[i];
        c->IndexInRow = i;
        // Row height and Top must be final by now, as the cell rectangles are built from them.
        c->CalcBounds();
        width += c->Width;
    }
    const int left = Cells.isEmpty() ? Bounds.Left : Cells.first()->Left;
    Bounds = {left, Top, left + width, Top + RowHeight()};
}

void TReportLine::CreateCells(int left, int count, int totalWidth)
{
    if (count <= 0)
        return;
    // The rounded width is used for each cell, so the sum can miss totalWidth slightly: 500 over 3
    // cells gives 167 each, 501 in all.
    const int w = qz::truncHalfUp(double(totalWidth) / count);
    for (int d = 0; d < count; ++d) {
        auto *c = new TReportCell;
        c->ParentRow = this;
        Cells.append(c);
        c->IndexInRow = d;
        c->SetLeft(left + d * w);
        c->SetWidth(w);
    }
}

void TReportLine::CopyRow(const TReportLine *source, bool keepPlace)
{
    // Heights start afresh, and MinHeight holds 20 until MeasureRow runs. Copies are added behind
    // cells already in the row, so the source has to be a different row. Copies of absorbed cells
    // join the source's block.
    DraggedHeight = 0;
    MinHeight = 20;
    Grid = source->Grid;
    for (const TReportCell *s : source->Cells)
        AppendCell(TReportCell::CopyFormat(s, keepPlace));
}

void TReportLine::AppendCell(TReportCell *cell)
{
    // The row owns the cell from here on, so it must not remain in another row's list, or it would
    // be deleted twice. IndexInRow is set later, by MeasureRow or CalcRowBounds.
    cell->ParentRow = this;
    Cells.append(cell);
}

void TReportLine::InsertCell(int index, TReportCell *cell)
{
    cell->ParentRow = this;
    // An index below 0 inserts at the front, one past the end appends.
    Cells.insert(qBound<qsizetype>(0, qsizetype(index), Cells.size()), cell);
}

// ---- page settings -------------------------------------------------------------

TReportPageSettings TReportPageSettings::defaults()
{
    TReportPageSettings s;
    const int dpi = qz::screenDpiX();
    // At 96 dpi, 20 mm become 76.8, rounded to 77, and 10 mm become 38.4, rounded to 38.
    auto px = [dpi](int mm) { return qz::truncHalfUp(double(dpi) * mm / 25.0); };
    s.LeftMargin = px(s.LeftMarginMm);
    s.TopMargin = px(s.TopMarginMm);
    s.RightMargin = px(s.RightMarginMm);
    s.BottomMargin = px(s.BottomMarginMm);
    return s;
}

namespace qz {

int marginPixelsHorizontal(int millimetres)
{
    // This scale is independent of the screen: 20 mm are always 72 pixels here, while defaults()
    // follows the dpi.
    return roundHalfEven(millimetres * 3.6095238);
}

int marginPixelsVertical(int millimetres)
{
    return roundHalfEven(millimetres * 3.49158249158);
}

QSize defaultPrinterPageSize()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return QSize(758, 1037);
    QPrinter printer(info, QPrinter::HighResolution);
    const int res = qMax(1, printer.resolution());
    // The printable area is turned from printer dots into inches and then screen pixels: 4800 dots
    // at 600 dpi are 8 inches, 768 pixels at 96 dpi.
    const QRect paint = printer.pageLayout().paintRectPixels(res);
    if (paint.width() <= 0 || paint.height() <= 0)
        return QSize(758, 1037);
    return QSize(truncHalfUp(double(paint.width()) / res * screenDpiX()),
                 truncHalfUp(double(paint.height()) / res * screenDpiY()));
}

void freeRows(QList<TReportLine *> &rows)
{
    // Links are cleared in all rows before the first row is deleted, because blocks reach across
    // rows. A block must lie wholly within this list; a cell outside it would keep pointers to
    // freed cells.
    for (TReportLine *r : std::as_const(rows))
        for (TReportCell *c : std::as_const(r->Cells)) {
            c->MergeOwner = nullptr;
            c->MergedCells.clear();
        }
    qDeleteAll(rows);
    rows.clear();
}

} // namespace qz
