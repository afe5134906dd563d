/*
 * Converts report templates between a device and the row and cell objects of the report model, one
 * field after another. Reader and Writer wrap the device and keep a lasting failure flag, so long
 * runs of fields are handled first and ok() is checked afterwards. readTemplate takes the version,
 * page settings, counts, records and trailer in turn, then makes pointers out of the merge
 * references, which are stored as row and cell positions. writeTemplate emits the same sequence,
 * so a field added, dropped or moved on one side has to change on the other too.
 */
#include "reports/TemplateStream.h"

#include "core/Gbk.h"

#include <QBuffer>
#include <QIODevice>

#include <memory>
#include <vector>

namespace qz {

namespace {

// Smallest number of bytes a row record plus its cell count takes, and a
// cell record (fixed part, two text counts, font, owner, absorbed count):
// used to refuse counts that the rest of the stream cannot hold before
// anything is allocated for them.
constexpr qint64 MinRowBytes = 4 + 32;
// The 100 is made up of 48 bytes of positions and rectangles, 12 of heights, 20 of border flags
// and widths, and 20 of diagonals, colours and alignments. The sum, 176, is a cell of the base
// version with empty text and no absorbed cells; the later versions only add bytes, so the bound
// holds for them too.
constexpr qint64 MinCellBytes = 100 + 4 + 60 + 12;

// After the first failure m_ok stays false and bytes() returns nothing, so the number readers give
// 0. A 0 can be a stored value or a failure, and only ok() tells them apart.
class Reader {
public:
    explicit Reader(QIODevice &in) : m_in(in) {}

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

    // Bytes left, or -1 when the device cannot tell.
    qint64 remaining() const
    {
        if (m_in.isSequential())
            return -1;
        return m_in.size() - m_in.pos();
    }

    QByteArray bytes(qint64 n)
    {
        if (!m_ok || n < 0) {
            m_ok = false;
            return {};
        }
        // A length beyond the end is refused before read() is asked for it. A sequential device
        // gives no size, so there the short read below is what sets the failure. A request for 0
        // bytes succeeds with an empty array.
        const qint64 left = remaining();
        if (left >= 0 && n > left) {
            m_ok = false;
            return {};
        }
        QByteArray b = m_in.read(n);
        if (b.size() != n) {
            m_ok = false;
            return {};
        }
        return b;
    }

    quint32 u32()
    {
        const QByteArray b = bytes(4);
        if (b.size() != 4)
            return 0;
        const auto *p = reinterpret_cast<const unsigned char *>(b.constData());
        // Put together byte by byte, so the result does not depend on the byte order of the
        // machine: the bytes 36 00 00 00 (hex) give 54.
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }
    int i32() { return static_cast<int>(u32()); }
    quint16 u16()
    {
        const QByteArray b = bytes(2);
        if (b.size() != 2)
            return 0;
        const auto *p = reinterpret_cast<const unsigned char *>(b.constData());
        return quint16(p[0] | (p[1] << 8));
    }
    quint8 u8()
    {
        const QByteArray b = bytes(1);
        return b.size() == 1 ? static_cast<quint8>(b[0]) : 0;
    }
    bool flag() { return u8() != 0; }
    TRect rect()
    {
        TRect r;
        r.Left = i32();
        r.Top = i32();
        r.Right = i32();
        r.Bottom = i32();
        return r;
    }
    // A counted GBK text of at most the model's limit.
    QString text()
    {
        const int n = i32();
        // The count is in GBK bytes, not characters: two Chinese characters have a count of 4.
        // Writer::text cuts to the same limit, and a larger one there would produce streams that
        // are refused here.
        if (!m_ok || n < 0 || n > ReportTextLimit) {
            m_ok = false;
            return {};
        }
        return fromGbk(bytes(n));
    }
    // A BMP file image: its length is the total size in its file header.
    QByteArray bmp()
    {
        // Six bytes reach just far enough to hold the size field at offsets 2 to 5. They belong to
        // the image, so they are put back in front of the rest.
        QByteArray head = bytes(6);
        if (!m_ok)
            return {};
        const auto *p = reinterpret_cast<const unsigned char *>(head.constData());
        const quint32 size = quint32(p[2]) | (quint32(p[3]) << 8) | (quint32(p[4]) << 16) | (quint32(p[5]) << 24);
        // A BMP file header alone takes 14 bytes, so a smaller total cannot be right. With a size
        // of 54, the 6 bytes already read are followed by 48 more.
        if (size < 14 || size > 0x7FFFFFFF) {
            m_ok = false;
            return {};
        }
        return head + bytes(qint64(size) - 6);
    }

private:
    QIODevice &m_in;
    bool m_ok = true;
};

// Counterpart of Reader. After the first refused or short write nothing more is sent, so the
// device may be left with a truncated stream, and the caller has to look at ok() at the end.
class Writer {
public:
    explicit Writer(QIODevice &out) : m_out(out) {}
    bool ok() const { return m_ok; }

    void bytes(const QByteArray &b)
    {
        if (m_ok && !b.isEmpty() && m_out.write(b) != b.size())
            m_ok = false;
    }
    void u32(quint32 v)
    {
        char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
        bytes(QByteArray(b, 4));
    }
    void i32(int v) { u32(static_cast<quint32>(v)); }
    void u16(quint16 v)
    {
        char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
        bytes(QByteArray(b, 2));
    }
    void u8(quint8 v) { bytes(QByteArray(1, static_cast<char>(v))); }
    void flag(bool v) { u8(v ? 1 : 0); }
    void rect(const TRect &r)
    {
        i32(r.Left);
        i32(r.Top);
        i32(r.Right);
        i32(r.Bottom);
    }
    void text(const QString &t)
    {
        const QByteArray b = toGbk(gbkLeft(t, ReportTextLimit));
        // The count comes from the encoded bytes and not from the length of the QString, because
        // the reader takes exactly that many bytes.
        i32(static_cast<int>(b.size()));
        bytes(b);
    }

private:
    QIODevice &m_out;
    bool m_ok = true;
};

// A position in the row list and in the cells of that row, both counted from 0. A negative part
// means that no cell is referred to.
struct Ref {
    int row = -1;
    int cell = -1;
};

// What one cell record says about merges, kept until every cell exists.
struct CellLinks {
    Ref owner;
    QList<Ref> absorbed;
};

// The rows read so far; freed unless handed out.
struct PendingRows {
    QList<TReportLine *> rows;
    ~PendingRows() { free(); }
    void free() { qz::freeRows(rows); }
};

} // namespace

TemplateReadResult readTemplate(QIODevice &in, TReportPageSettings &settingsOut, QList<TReportLine *> &rowsOut,
                                const TemplateReadOptions &options)
{
    Reader r(in);
    const quint16 version = r.u16();
    if (!r.ok())
        return TemplateReadResult::Corrupt;
    // A stream too short for the version word is Corrupt, while a readable word of another value
    // is BadVersion. The version has to be known first, as it decides which fields a cell record
    // holds.
    if (version != TemplateVersionBase && version != TemplateVersionFormat && version != TemplateVersionPicture)
        return TemplateReadResult::BadVersion;

    TReportPageSettings s;
    s.Zoom = r.i32();
    s.PageWidth = r.i32();
    s.PageHeight = r.i32();
    s.LeftMargin = r.i32();
    s.TopMargin = r.i32();
    s.RightMargin = r.i32();
    s.BottomMargin = r.i32();
    s.LeftMarginMm = r.i32();
    s.TopMarginMm = r.i32();
    s.RightMarginMm = r.i32();
    s.BottomMarginMm = r.i32();
    s.Reserved1 = r.u8();
    s.Reserved2 = r.i32();
    s.Reserved3 = r.i32();
    const int rowCount = r.i32();
    if (!r.ok() || rowCount < 0)
        return TemplateReadResult::Corrupt;
    qint64 left = r.remaining();
    // A count of 1000 rows needs at least 36000 further bytes. On a device that cannot tell its
    // size the test is skipped, and the loops below end at the first failed read.
    if (left >= 0 && qint64(rowCount) * MinRowBytes > left)
        return TemplateReadResult::Corrupt;

    // Counts are taken as they are read, so a stream that claims more than
    // it holds fails before anything is allocated for the claim.
    std::vector<int> cellCounts;
    // Summed in 64 bits, since several int counts together can exceed the range of int.
    qint64 totalCells = 0;
    for (int i = 0; i < rowCount; ++i) {
        const int n = r.i32();
        if (!r.ok() || n < 0)
            return TemplateReadResult::Corrupt;
        cellCounts.push_back(n);
        totalCells += n;
    }
    left = r.remaining();
    // The counts themselves are consumed by now, so a row takes 32 bytes here: two rows of three
    // cells need at least 2 * 32 + 6 * 176 = 1120 bytes.
    if (left >= 0 && qint64(rowCount) * 32 + totalCells * MinCellBytes > left)
        return TemplateReadResult::Corrupt;

    // Every row and cell exists before any reference is resolved (that
    // happens after the last record), so owners and absorbed cells may lie
    // in later rows.
    PendingRows pending;
    // links[i][c] belongs to pending.rows[i]->Cells[c]. An entry is added along with each row and
    // each cell, and the resolving loops below depend on this pairing.
    std::vector<std::vector<CellLinks>> links;
    for (int i = 0; i < rowCount && r.ok(); ++i) {
        auto *row = new TReportLine;
        row->Grid = options.grid;
        // The row joins pending before its fields are read, so that an early return frees it.
        pending.rows.append(row);
        row->RowIndex = r.i32();
        row->MinHeight = r.i32();
        row->DraggedHeight = r.i32();
        row->Top = r.i32();
        row->Bounds = r.rect();
        links.emplace_back();
        for (int c = 0; c < cellCounts[size_t(i)] && r.ok(); ++c) {
            auto *cell = new TReportCell;
            cell->ParentRow = row;
            row->Cells.append(cell);
            links.back().emplace_back();
            cell->TextInset = r.i32();
            cell->IndexInRow = r.i32();
            cell->Left = r.i32();
            cell->Width = r.i32();
            cell->Bounds = r.rect();
            cell->TextBounds = r.rect();
            cell->StoredHeight = r.i32();
            cell->ContentHeight = r.i32();
            cell->MergedTextHeight = r.i32();
            cell->LeftBorder = r.flag();
            cell->LeftBorderWidth = r.i32();
            cell->TopBorder = r.flag();
            cell->TopBorderWidth = r.i32();
            cell->RightBorder = r.flag();
            cell->RightBorderWidth = r.i32();
            cell->BottomBorder = r.flag();
            cell->BottomBorderWidth = r.i32();
            cell->Diagonals = r.i32();
            cell->TextColor = r.u32();
            cell->BackColor = r.u32();
            cell->HAlign = r.i32();
            cell->VAlign = r.i32();
            cell->Text = r.text();
            // Relies on the version words rising with each layout: 0xAA56 passes this test but not
            // the picture test below, and 0xAA57 passes both.
            if (version >= TemplateVersionFormat) {
                // Read even when it is not kept, because the next field starts only after its
                // bytes.
                const QString format = r.text();
                if (options.keepDisplayFormat)
                    cell->DisplayFormat = format;
            }
            if (version >= TemplateVersionPicture) {
                cell->HasPicture = r.flag();
                // The image has no byte count of its own in the stream. bmp() takes the length
                // from the file header, so a wrong size there would shift the font and the links
                // that follow.
                if (cell->HasPicture && r.ok())
                    cell->SetPictureFromBmp(r.bmp());
            }
            cell->Font = TLogFont::fromByteArray(r.bytes(TLogFont::Size));
            CellLinks &l = links.back().back();
            l.owner.row = r.i32();
            l.owner.cell = r.i32();
            const int k = r.i32();
            if (!r.ok() || k < 0) {
                // The break leaves only the cell loop. The failure flag set here ends the row loop
                // as well and leads to Corrupt after the trailer.
                r.fail();
                break;
            }
            left = r.remaining();
            // Each reference takes 8 bytes, and a block cannot absorb more cells than the template
            // has. The second test also limits k on devices that cannot tell their size.
            if ((left >= 0 && qint64(k) * 8 > left) || k > totalCells) {
                r.fail();
                break;
            }
            for (int j = 0; j < k && r.ok(); ++j) {
                Ref ref;
                ref.row = r.i32();
                ref.cell = r.i32();
                l.absorbed.append(ref);
            }
        }
    }

    TReportPageSettings trailer = s;
    trailer.PaperSize = r.i32();
    trailer.Orientation = r.i32();
    trailer.PaperLength = r.i32();
    trailer.PaperWidth = r.i32();
    trailer.FooterStartRow = r.i32();
    // Covers everything read since the cell counts. Past this point pending.rows and links both
    // hold exactly rowCount rows with their full number of cells, which the indexing below needs.
    if (!r.ok())
        return TemplateReadResult::Corrupt;

    // Gives null both for a negative part (no reference) and for a position beyond the rows.
    // outOfRange separates the two: an owner of -1, -1 is accepted, while row 5 in a template of 3
    // rows is not.
    auto cellAt = [&](const Ref &ref) -> TReportCell * {
        if (ref.row < 0 || ref.cell < 0)
            return nullptr;
        if (ref.row >= rowCount || ref.cell >= pending.rows[ref.row]->Cells.size())
            return nullptr;
        return pending.rows[ref.row]->Cells[ref.cell];
    };
    auto outOfRange = [&](const Ref &ref) {
        return ref.row >= 0 && ref.cell >= 0 && !cellAt(ref);
    };

    // References outside the rows refuse the stream. Links the two sides do
    // not agree on (an owner listing a cell that names another owner, an
    // owner that is absorbed itself, a cell absorbing itself) are dropped,
    // so the blocks read are always one level deep and consistent.
    for (int i = 0; i < rowCount; ++i)
        for (size_t c = 0; c < links[size_t(i)].size(); ++c) {
            const CellLinks &l = links[size_t(i)][c];
            if (outOfRange(l.owner))
                return TemplateReadResult::Corrupt;
            // A cell may have no owner, but a listed absorbed cell must exist, so negative
            // positions are refused here too.
            for (const Ref &a : l.absorbed)
                if (outOfRange(a) || !cellAt(a))
                    return TemplateReadResult::Corrupt;
        }
    // Asks the cell's own record and not MergeOwner, which is still being filled by the loop below
    // and would make the result depend on the order of the rows.
    auto claimedOwner = [&](const TReportCell *cell) -> TReportCell * {
        const TReportLine *row = cell->ParentRow;
        const int ri = static_cast<int>(pending.rows.indexOf(const_cast<TReportLine *>(row)));
        const int ci = static_cast<int>(row->Cells.indexOf(const_cast<TReportCell *>(cell)));
        return cellAt(links[size_t(ri)][size_t(ci)].owner);
    };
    for (int i = 0; i < rowCount; ++i) {
        TReportLine *row = pending.rows[i];
        for (int c = 0; c < row->Cells.size(); ++c) {
            TReportCell *owner = row->Cells[c];
            // A cell that names an owner cannot own a block itself. If A lists B and B lists C,
            // with B naming A and C naming B, then B joins A and C stays a single cell.
            if (cellAt(links[size_t(i)][size_t(c)].owner))
                continue;
            for (const Ref &a : links[size_t(i)][size_t(c)].absorbed) {
                TReportCell *cell = cellAt(a);
                // A link is made only when both records agree, and contains() drops a cell that is
                // listed twice. A cell whose named owner does not list it ends up without an
                // owner.
                if (cell == owner || owner->MergedCells.contains(cell) || claimedOwner(cell) != owner)
                    continue;
                owner->MergedCells.append(cell);
                cell->MergeOwner = owner;
            }
        }
    }

    // The arguments are touched only here, after the last possible failure. Clearing pending.rows
    // keeps its destructor from freeing rows that the caller now owns.
    settingsOut = trailer;
    rowsOut = pending.rows;
    pending.rows.clear();
    return TemplateReadResult::Ok;
}

TemplateFileError::TemplateFileError(const QString &fileName, const QString &reason)
    : platform::Error(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason))
{
}

// The 54 bytes are 14 of file header and 40 of information header, with no pixel rows after them.
// Reader::bmp() takes the length from the size field, so it must equal the number of bytes written
// here.
QByteArray emptyBmp()
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    Writer w(buf);
    w.u16(0x4D42); // "BM"
    w.u32(54);     // file size
    w.u32(0);      // reserved
    w.u32(54);     // offset of the pixel rows
    w.u32(40);     // information header size
    w.i32(0);      // width
    w.i32(0);      // height
    w.u16(1);      // planes
    w.u16(24);     // bits per pixel
    // The last 24 bytes of the information header, six 32-bit fields from the compression to the
    // colour counts.
    for (int i = 0; i < 6; ++i)
        w.u32(0);
    return b;
}

namespace {

// Prefers the BMP image the cell already holds, then Picture encoded by Qt. It falls back to
// emptyBmp() because the picture flag has been written by then and the reader expects an image
// after it.
QByteArray pictureBytes(const TReportCell *cell)
{
    QByteArray bmp = cell->PictureBmp();
    if (!bmp.isEmpty())
        return bmp;
    if (cell->Picture.isNull())
        return emptyBmp();
    QBuffer buf(&bmp);
    buf.open(QIODevice::WriteOnly);
    if (!cell->Picture.save(&buf, "BMP"))
        return emptyBmp();
    buf.close();
    // The file header's total size must match what follows.
    if (bmp.size() >= 6) {
        // Stored low byte first: 70000 is 0x11170 and becomes 70 11 01 00 (hex).
        const auto n = static_cast<quint32>(bmp.size());
        bmp[2] = char(n & 0xFF);
        bmp[3] = char((n >> 8) & 0xFF);
        bmp[4] = char((n >> 16) & 0xFF);
        bmp[5] = char((n >> 24) & 0xFF);
    }
    return bmp;
}

} // namespace

bool writeTemplate(QIODevice &out, const TReportPageSettings &s, const QList<TReportLine *> &rows,
                   bool writeDisplayFormats)
{
    Writer w(out);
    w.u16(TemplateVersionPicture);
    w.i32(s.Zoom);
    w.i32(s.PageWidth);
    w.i32(s.PageHeight);
    w.i32(s.LeftMargin);
    w.i32(s.TopMargin);
    w.i32(s.RightMargin);
    w.i32(s.BottomMargin);
    w.i32(s.LeftMarginMm);
    w.i32(s.TopMarginMm);
    w.i32(s.RightMarginMm);
    w.i32(s.BottomMarginMm);
    w.u8(s.Reserved1);
    w.i32(s.Reserved2);
    w.i32(s.Reserved3);
    // The counts of all rows go out before the first record, which lets the reader check them
    // against the size of the stream before it creates a cell.
    w.i32(static_cast<int>(rows.size()));
    for (const TReportLine *row : rows)
        w.i32(static_cast<int>(row->Cells.size()));

    // References are positions in the row list and in the row.
    auto refOf = [&rows](const TReportCell *cell, int &ri, int &ci) {
        // The third cell of the second row gives 1, 2. A cell that is not found in `rows` gives -1
        // for both parts, so half a reference is not written.
        ri = -1;
        ci = -1;
        if (!cell || !cell->ParentRow)
            return;
        ri = static_cast<int>(rows.indexOf(cell->ParentRow));
        ci = ri < 0 ? -1 : static_cast<int>(cell->ParentRow->Cells.indexOf(const_cast<TReportCell *>(cell)));
        if (ci < 0)
            ri = -1;
    };

    for (const TReportLine *row : rows) {
        w.i32(row->RowIndex);
        w.i32(row->MinHeight);
        w.i32(row->DraggedHeight);
        w.i32(row->Top);
        w.rect(row->Bounds);
        for (const TReportCell *cell : row->Cells) {
            w.i32(cell->TextInset);
            w.i32(cell->IndexInRow);
            w.i32(cell->Left);
            w.i32(cell->Width);
            w.rect(cell->Bounds);
            w.rect(cell->TextBounds);
            w.i32(cell->StoredHeight);
            w.i32(cell->ContentHeight);
            w.i32(cell->MergedTextHeight);
            w.flag(cell->LeftBorder);
            w.i32(cell->LeftBorderWidth);
            w.flag(cell->TopBorder);
            w.i32(cell->TopBorderWidth);
            w.flag(cell->RightBorder);
            w.i32(cell->RightBorderWidth);
            w.flag(cell->BottomBorder);
            w.i32(cell->BottomBorderWidth);
            w.i32(cell->Diagonals);
            w.u32(cell->TextColor);
            w.u32(cell->BackColor);
            w.i32(cell->HAlign);
            w.i32(cell->VAlign);
            w.text(cell->Text);
            // A format that is left out still writes its zero count, because the layout of 0xAA57
            // has that field in each cell.
            w.text(writeDisplayFormats ? cell->DisplayFormat : QString());
            w.flag(cell->HasPicture);
            if (cell->HasPicture)
                w.bytes(pictureBytes(cell));
            w.bytes(cell->Font.toByteArray());
            int ri = -1, ci = -1;
            // An owner outside `rows` is written as -1, -1, so the cell reads back as unmerged.
            refOf(cell->MergeOwner, ri, ci);
            w.i32(ri);
            w.i32(ci);
            // Only absorbed cells that can be referred to are written, so the
            // count always matches the pairs.
            QList<QPair<int, int>> absorbed;
            for (const TReportCell *a : cell->MergedCells) {
                refOf(a, ri, ci);
                if (ri >= 0)
                    absorbed.append({ri, ci});
            }
            w.i32(static_cast<int>(absorbed.size()));
            for (const auto &p : std::as_const(absorbed)) {
                w.i32(p.first);
                w.i32(p.second);
            }
        }
    }
    w.i32(s.PaperSize);
    w.i32(s.Orientation);
    w.i32(s.PaperLength);
    w.i32(s.PaperWidth);
    w.i32(s.FooterStartRow);
    return w.ok();
}

} // namespace qz
