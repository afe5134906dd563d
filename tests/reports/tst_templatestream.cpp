// The template stream: round trips, the three versions, the byte layout of
// merges and texts, and streams that do not fit the format.

#include "reports/TemplateStream.h"

#include "core/Gbk.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QTest>

namespace {

// Owns the lines in rows and deletes them at the end of the scope, also when a failing QCOMPARE
// returns early from a test. Lines that the reader appends to rows are owned in the same way.
struct Rows {
    QList<TReportLine *> rows;
    ~Rows() { clear(); }
    void clear()
    {
        // Merge links are plain pointers between cells of different rows. They are all cut before
        // the first row is deleted, so no cell is left pointing at one that is already gone.
        for (TReportLine *r : std::as_const(rows))
            for (TReportCell *c : std::as_const(r->Cells)) {
                c->MergeOwner = nullptr;
                c->MergedCells.clear();
            }
        qDeleteAll(rows);
        rows.clear();
    }
    // CreateCells() takes the width of the whole row: 3 cells of 60 make 180. The returned pointer
    // is for convenience, and the row stays owned by this object.
    TReportLine *add(int cells, int width = 60)
    {
        auto *row = new TReportLine;
        row->CreateCells(10, cells, cells * width);
        rows.append(row);
        return row;
    }
};

// An empty result stands for a failed write. It cannot be mistaken for a real stream, since even a
// template without rows has 79 bytes. With formats set to false the display formats are left out.
QByteArray write(const TReportPageSettings &s, const QList<TReportLine *> &rows, bool formats = true)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!qz::writeTemplate(buf, s, rows, formats))
        return {};
    return bytes;
}

qz::TemplateReadResult read(const QByteArray &bytes, TReportPageSettings &s, Rows &out)
{
    // QBuffer takes a pointer to a non-const array. The cast is harmless because the buffer is
    // opened for reading only, so the caller's bytes stay as they are.
    QBuffer buf(const_cast<QByteArray *>(&bytes));
    buf.open(QIODevice::ReadOnly);
    return qz::readTemplate(buf, s, out.rows);
}

// Builds streams by hand, field by field, for any of the three versions.
class Builder {
public:
    // The version is the first field of a stream, so writing it here puts it ahead of whatever the
    // caller adds.
    explicit Builder(quint16 version) : m_version(version) { u16(version); }
    // Low byte first: 0xAA57 is stored as 57 AA.
    void u16(quint16 v) { m_b.append(char(v & 0xFF)).append(char(v >> 8)); }
    void i32(qint32 v)
    {
        // Low byte first as well. The cast to unsigned makes the shifts well defined for negative
        // values, and -1 becomes four FF bytes.
        for (int i = 0; i < 4; ++i)
            m_b.append(char((quint32(v) >> (8 * i)) & 0xFF));
    }
    void u8(quint8 v) { m_b.append(char(v)); }
    void text(const QByteArray &t)
    {
        // The count is in bytes, not characters, so callers pass text that is already encoded in
        // GBK.
        i32(static_cast<qint32>(t.size()));
        m_b.append(t);
    }
    // Writes 11 integers, one byte, two integers, the row count and then one cell count per row.
    // After the 2 version bytes the row count thus starts at 2 + 44 + 1 + 8 = 55, an offset the
    // damaged streams rely on. The counts are written as given, even when they are negative or do
    // not match the rows that follow.
    void header(const QList<int> &cellCounts)
    {
        for (int v : {100, 758, 1037, 77, 77, 38, 58, 20, 20, 10, 15})
            i32(v);
        u8(1);
        i32(2000);
        i32(1);
        i32(static_cast<qint32>(cellCounts.size()));
        for (int n : cellCounts)
            i32(n);
    }
    // Eight integers, 32 bytes, the amount that parse() skips for a row.
    void row(int index) { for (int v : {index, 20, 0, 0, 0, 0, 0, 0}) i32(v); }
    // Appends one cell in the order of the stream. An owner of -1, -1 means that the cell is not
    // absorbed, and absorbed lists row and cell pairs. Neither side is checked against the other,
    // so a test can write links that disagree.
    void cell(int index, const QByteArray &text, const QByteArray &format, int ownerRow = -1, int ownerCell = -1,
              const QList<QPair<int, int>> &absorbed = {})
    {
        // Cells are 60 wide and start at 10, so cell 1 is placed at 70.
        for (int v : {5, index, 10 + index * 60, 60})
            i32(v);
        for (int i = 0; i < 8; ++i)
            i32(0);
        for (int v : {0, 20, 0})
            i32(v);
        // Four pairs of a flag byte and an integer, 20 bytes. Together with the integers around
        // them, the part before the text has 16 + 32 + 12 + 20 + 20 = 100 bytes.
        for (int i = 0; i < 4; ++i) {
            u8(1);
            i32(1);
        }
        for (int v : {0, 0, 0xFFFFFF, 0, 1})
            i32(v);
        text_(text);
        // The versions differ in these two fields: 0xAA55 has neither, 0xAA56 adds the display
        // format and 0xAA57 also the picture flag. A format passed for 0xAA55 is silently left
        // out.
        if (m_version >= 0xAA56)
            text_(format);
        // The flag is written as 0, so no picture bytes follow it. A test that wants a picture
        // patches the bytes afterwards.
        if (m_version >= 0xAA57)
            u8(0);
        m_b.append(TLogFont::defaultFont().toByteArray());
        i32(ownerRow);
        i32(ownerCell);
        i32(static_cast<qint32>(absorbed.size()));
        for (const auto &p : absorbed) {
            i32(p.first);
            i32(p.second);
        }
    }
    // Five integers, 20 bytes, that close the stream. The first is read back as PaperSize.
    void trailer() { for (int v : {9, 1, 0, 0, 0}) i32(v); }
    QByteArray bytes() const { return m_b; }

private:
    // Inside cell() the parameter named text hides the method of that name, so the call goes
    // through this one.
    void text_(const QByteArray &t) { text(t); }
    // Kept after the constructor has written it, because cell() chooses its optional fields by it.
    quint16 m_version;
    QByteArray m_b;
};

// Walks a stream independently of the reader and lists, per cell, its
// owner reference and the references of its absorbed cells.
struct ParsedCell {
    // Length of the text in GBK bytes, as stored.
    int textCount = 0;
    QPair<int, int> owner;
    QList<QPair<int, int>> absorbed;
};

// Expects a complete stream of version 0xAA57: it checks neither the version nor the bounds, and
// the older versions lack fields it steps over. Use it on the output of write(), not on damaged
// bytes.
QList<QList<ParsedCell>> parse(const QByteArray &b)
{
    int pos = 0;
    // Reads four bytes from the highest down to rebuild the value, and moves pos past them. The
    // arithmetic on pos below has to allow for that side effect.
    auto i32 = [&]() {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | quint8(b[pos + i]);
        pos += 4;
        return int(v);
    };
    // Skips the version, 11 integers, one byte and two integers, 55 bytes in all, and lands on the
    // row count.
    pos = 2 + 11 * 4 + 1 + 2 * 4;
    const int n = i32();
    QList<int> counts;
    for (int i = 0; i < n; ++i)
        counts.append(i32());
    QList<QList<ParsedCell>> result;
    for (int r = 0; r < n; ++r) {
        pos += 32;
        QList<ParsedCell> cells;
        for (int c = 0; c < counts[r]; ++c) {
            ParsedCell pc;
            // The 100 bytes of fixed fields before the text, in the groups that Builder::cell()
            // writes.
            pos += 4 * 4 + 2 * 16 + 3 * 4 + 4 * 5 + 5 * 4;
            pc.textCount = i32();
            pos += pc.textCount;
            // Steps over the display format. The right side is evaluated first, as C++17
            // guarantees for an assignment, so i32() moves pos past the count before the length is
            // added.
            pos += i32();
            const bool picture = b[pos] != 0;
            pos += 1;
            if (picture) {
                // A BMP begins with the two letters BM and then its total size. That size includes
                // the 6 bytes already passed, so for a size of 100 another 94 are skipped.
                pos += 2;
                const int size = i32();
                pos += size - 6;
            }
            // The font is a block of 60 bytes.
            pos += 60;
            pc.owner.first = i32();
            pc.owner.second = i32();
            const int k = i32();
            for (int j = 0; j < k; ++j) {
                // The row is read in a statement of its own because it comes before the cell index
                // in the stream.
                const int rr = i32();
                pc.absorbed.append({rr, i32()});
            }
            cells.append(pc);
        }
        result.append(cells);
    }
    return result;
}

// A device that cannot tell its size or seek, as a pipe.
class SequentialDevice : public QIODevice {
public:
    explicit SequentialDevice(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    // Makes QIODevice treat the data as a one-way flow, so the reader cannot compare a count with
    // the size of the device beforehand.
    bool isSequential() const override { return true; }
    // The base class may have read ahead into its own buffer. Those bytes are no longer counted by
    // m_pos, so its share is added.
    qint64 bytesAvailable() const override { return m_bytes.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // At the end of the data n is 0, and the caller gets fewer bytes than it asked for.
        const qint64 n = qMin(max, m_bytes.size() - m_pos);
        memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

// A template with texts, formats, a picture, a font, a merged block over
// three rows and a trailer.
void fill(Rows &t, TReportPageSettings &s)
{
    s = TReportPageSettings::defaults();
    s.PageWidth = 758;
    s.PageHeight = 1037;
    s.Zoom = 100;
    // Values unlike those of a normal stream, one of them negative, so that a writer putting fixed
    // numbers in the reserved fields would fail the round trip.
    s.Reserved1 = 7;
    s.Reserved2 = 1999;
    s.Reserved3 = -3;
    s.PaperSize = 256;
    s.Orientation = 2;
    s.PaperLength = 2970;
    s.PaperWidth = 2100;
    s.FooterStartRow = 4;
    t.add(3);
    t.add(3);
    t.add(3);
    // Mixes Chinese characters with ASCII braces: 6 characters, but 4 × 2 + 2 = 10 bytes in GBK. A
    // count of characters in place of bytes would show.
    t.rows[0]->Cells[0]->SetText(QStringLiteral("会员{姓名}"));
    t.rows[0]->Cells[1]->SetText(QStringLiteral("金额"));
    t.rows[0]->Cells[1]->SetDisplayFormat(QStringLiteral("0,.00"));
    t.rows[1]->Cells[2]->SetDisplayFormat(QStringLiteral("大写金额"));
    // The absorbed cells lie at (1, 1) and (2, 0), their owner at (0, 2). Since (2, 0) is the
    // owner's position reversed, mixing up row and cell would be noticed.
    t.rows[0]->Cells[2]->AddMergedCell(t.rows[1]->Cells[1]);
    t.rows[0]->Cells[2]->AddMergedCell(t.rows[2]->Cells[0]);
    TLogFont f = TLogFont::defaultFont();
    f.SetHeight(-21);
    f.SetWeight(700);
    f.Bytes[50] = 'x'; // bytes after the face name's terminator are kept as they are
    t.rows[2]->Cells[2]->SetFont(f);
    // The value 1025 does not fit in a byte, so a field stored too narrow would lose the upper
    // flag.
    t.rows[2]->Cells[2]->Diagonals = 1 | 1024;
    t.rows[2]->Cells[2]->TextColor = 0x0000FF;
    t.rows[2]->Cells[2]->BackColor = 0x00FF00;
    t.rows[2]->Cells[2]->HAlign = 2;
    t.rows[2]->Cells[2]->SetBottomBorder(false);
    t.rows[2]->Cells[2]->SetRightBorderWidth(2);
    QImage img(7, 5, QImage::Format_RGB32);
    img.fill(qRgb(10, 200, 30));
    t.rows[1]->Cells[0]->Picture = img;
    // The flag is set separately from the image, and it is the flag that decides whether the
    // stream holds a picture.
    t.rows[1]->Cells[0]->HasPicture = true;
    t.rows[1]->Cells[0]->StoredHeight = 33;
    // Comes last because it works out the bounds from the finished rows. roundTrip() compares
    // Bounds and TextBounds, so the original needs its layout before it is written.
    qz::layoutRows(t.rows, s.TopMargin);
}

} // namespace

class TestTemplateStream : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void emptyTemplateIs79Bytes();
    void mergesAreStoredByPosition();
    void olderVersions_data();
    void olderVersions();
    void pictureBytesAreKept();
    void pageWriterDropsFormats();
    void badVersionChangesNothing();
    void everyTruncationIsRefused();
    void damagedStreams_data();
    void damagedStreams();
    void sequentialDevices();
    void disagreeingLinksAreDropped();
    void streamInsideALargerStream();
};

// Checks in three steps: the fields of each cell, then the links between cells, then the bytes of
// a second write. The last step also covers stored values that are not compared by name.
void TestTemplateStream::roundTrip()
{
    Rows t;
    TReportPageSettings s;
    fill(t, s);
    const QByteArray first = write(s, t.rows);
    QVERIFY(!first.isEmpty());

    Rows back;
    TReportPageSettings s2;
    QCOMPARE(read(first, s2, back), qz::TemplateReadResult::Ok);
    QCOMPARE(s2, s);
    QCOMPARE(back.rows.size(), 3);
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(back.rows[r]->Cells.size(), 3);
        for (int c = 0; c < 3; ++c) {
            const TReportCell *a = t.rows[r]->Cells[c];
            const TReportCell *b = back.rows[r]->Cells[c];
            QCOMPARE(b->Text, a->Text);
            QCOMPARE(b->DisplayFormat, a->DisplayFormat);
            QCOMPARE(b->Font, a->Font);
            QCOMPARE(b->Left, a->Left);
            QCOMPARE(b->Width, a->Width);
            QCOMPARE(b->Bounds, a->Bounds);
            QCOMPARE(b->TextBounds, a->TextBounds);
            QCOMPARE(b->Diagonals, a->Diagonals);
            QCOMPARE(b->TextColor, a->TextColor);
            QCOMPARE(b->BackColor, a->BackColor);
            QCOMPARE(b->HAlign, a->HAlign);
            QCOMPARE(b->BottomBorder, a->BottomBorder);
            QCOMPARE(b->RightBorderWidth, a->RightBorderWidth);
            QCOMPARE(b->StoredHeight, a->StoredHeight);
            QCOMPARE(b->HasPicture, a->HasPicture);
            // The parent must be the line in the new list. A pointer to the old rows would still
            // look right in a comparison of texts.
            QCOMPARE(b->ParentRow, back.rows[r]);
        }
    }
    const TReportCell *owner = back.rows[0]->Cells[2];
    // Compares pointers, so the links must lead to the cells just read, in the order in which they
    // were merged.
    QCOMPARE(owner->MergedCells, (QList<TReportCell *>{back.rows[1]->Cells[1], back.rows[2]->Cells[0]}));
    QCOMPARE(back.rows[1]->Cells[1]->MergeOwner, owner);
    QCOMPARE(back.rows[2]->Cells[0]->MergeOwner, owner);
    QCOMPARE(back.rows[1]->Cells[0]->Picture.size(), QSize(7, 5));
    QCOMPARE(back.rows[1]->Cells[0]->Picture.pixel(3, 2), qRgb(10, 200, 30));
    QCOMPARE(back.rows[2]->Cells[2]->Font.toByteArray().at(50), 'x');

    // Written again, the stream is the same byte for byte.
    QCOMPARE(write(s2, back.rows), first);
}

void TestTemplateStream::emptyTemplateIs79Bytes()
{
    TReportPageSettings s = TReportPageSettings::defaults();
    const QByteArray b = write(s, {});
    // 2 for the version, 44 for 11 integers, 1 for the byte, 8 for two integers, 4 for the row
    // count of 0 and 20 for the trailer make 79.
    QCOMPARE(b.size(), 79);
    QCOMPARE(quint8(b[0]), quint8(0x57));
    QCOMPARE(quint8(b[1]), quint8(0xAA));
    QCOMPARE(quint8(b[2 + 11 * 4]), quint8(1)); // first reserved value
    Rows back;
    TReportPageSettings s2;
    QCOMPARE(read(b, s2, back), qz::TemplateReadResult::Ok);
    QVERIFY(back.rows.isEmpty());
    QCOMPARE(s2, s);
}

// Uses parse() in place of the reader, because an error made alike in writing and reading would
// cancel out in a round trip.
void TestTemplateStream::mergesAreStoredByPosition()
{
    Rows t;
    TReportPageSettings s;
    fill(t, s);
    const QList<QList<ParsedCell>> p = parse(write(s, t.rows));
    QCOMPARE(p[0][2].absorbed, (QList<QPair<int, int>>{{1, 1}, {2, 0}}));
    // The owner itself has no owner, which is stored as -1 for both numbers.
    QCOMPARE(p[0][2].owner, qMakePair(-1, -1));
    QCOMPARE(p[1][1].owner, qMakePair(0, 2));
    QCOMPARE(p[2][0].owner, qMakePair(0, 2));
    QVERIFY(p[1][1].absorbed.isEmpty());
    // An empty text is a count of 0 and no bytes; GBK counts bytes.
    QCOMPARE(p[2][1].textCount, 0);
    QCOMPARE(p[0][0].textCount, qz::gbkLength(QStringLiteral("会员{姓名}")));
}

void TestTemplateStream::olderVersions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("format");
    // This version has no place for a format, so the cell comes back with an empty one although
    // the test passes "0.00" to the builder.
    QTest::newRow("0xAA55") << 0xAA55 << QString();
    QTest::newRow("0xAA56") << 0xAA56 << QStringLiteral("0.00");
}

void TestTemplateStream::olderVersions()
{
    QFETCH(int, version);
    QFETCH(QString, format);
    Builder b{quint16(version)};
    b.header({2, 1});
    b.row(0);
    // The merge is written from both ends: this cell lists (1, 0), and the cell in row 1 names (0,
    // 0) as its owner. The reader keeps a link when both agree.
    b.cell(0, qz::toGbk(QStringLiteral("甲")), "0.00", -1, -1, {{1, 0}});
    b.cell(1, "", "");
    b.row(1);
    b.cell(0, "", "", 0, 0);
    b.trailer();

    Rows back;
    TReportPageSettings s;
    QCOMPARE(read(b.bytes(), s, back), qz::TemplateReadResult::Ok);
    QCOMPARE(back.rows[0]->Cells[0]->Text, QStringLiteral("甲"));
    QCOMPARE(back.rows[0]->Cells[0]->DisplayFormat, format);
    QVERIFY(!back.rows[0]->Cells[0]->HasPicture);
    QCOMPARE(back.rows[1]->Cells[0]->MergeOwner, back.rows[0]->Cells[0]);
    // The 9 comes from the trailer and the 58 from the seventh header integer. Finding both in
    // place shows that the fields an older version lacks did not shift the rest.
    QCOMPARE(s.PaperSize, 9);
    QCOMPARE(s.BottomMargin, 58);

    // Whatever version was read, the writer stores 0xAA57. The format must still be the same after
    // that step.
    const QByteArray again = write(s, back.rows);
    QCOMPARE(quint8(again[0]), quint8(0x57));
    QCOMPARE(quint8(again[1]), quint8(0xAA));
    Rows third;
    QCOMPARE(read(again, s, third), qz::TemplateReadResult::Ok);
    QCOMPARE(third.rows[0]->Cells[0]->DisplayFormat, format);
}

void TestTemplateStream::pictureBytesAreKept()
{
    // A BMP image with a header that Qt would not write itself (extra
    // bytes after the pixel rows, counted in its total size).
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(qRgb(200, 10, 10));
    QByteArray bmp;
    {
        // The inner scope closes the buffer before bmp is changed by hand below.
        QBuffer buf(&bmp);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "BMP");
    }
    bmp.append("\0\0\0\0", 4);
    const quint32 size = quint32(bmp.size());
    // The total size sits at bytes 2 to 5 of a BMP, low byte first. It has to count the 4 added
    // bytes, because the size tells where the picture ends in the stream.
    for (int i = 0; i < 4; ++i)
        bmp[2 + i] = char((size >> (8 * i)) & 0xFF);

    Rows t;
    t.add(1);
    // Set from the BMP bytes and not through Picture, so that the cell can write exactly these
    // bytes again. An image encoded anew would lose the 4 extra ones.
    t.rows[0]->Cells[0]->SetPictureFromBmp(bmp);
    t.rows[0]->Cells[0]->HasPicture = true;
    TReportPageSettings s = TReportPageSettings::defaults();
    const QByteArray stream = write(s, t.rows);
    QVERIFY(stream.contains(bmp));

    Rows back;
    QCOMPARE(read(stream, s, back), qz::TemplateReadResult::Ok);
    QCOMPARE(back.rows[0]->Cells[0]->Picture.pixel(1, 1), qRgb(200, 10, 10));
    // The original bytes must also survive reading, not just the first write.
    QCOMPARE(write(s, back.rows), stream);

    // A replaced picture is written anew, with its total size in its header.
    back.rows[0]->Cells[0]->Picture = QImage(2, 2, QImage::Format_RGB32);
    // A QImage made from a size alone has undefined pixels, so it is filled before it is written.
    back.rows[0]->Cells[0]->Picture.fill(Qt::black);
    const QByteArray replaced = write(s, back.rows);
    // Assigning another image must make the stored BMP bytes obsolete, or the old picture would be
    // written again.
    QVERIFY(!replaced.contains(bmp));
    Rows third;
    QCOMPARE(read(replaced, s, third), qz::TemplateReadResult::Ok);
    QCOMPARE(third.rows[0]->Cells[0]->Picture.size(), QSize(2, 2));

    // The flag without a picture still stores a well-formed image.
    third.rows[0]->Cells[0]->Picture = QImage();
    Rows fourth;
    QCOMPARE(read(write(s, third.rows), s, fourth), qz::TemplateReadResult::Ok);
    QVERIFY(fourth.rows[0]->Cells[0]->HasPicture);
}

void TestTemplateStream::pageWriterDropsFormats()
{
    Rows t;
    TReportPageSettings s;
    fill(t, s);
    Rows back;
    // s is both the source of the write and the target of the read. That works because write() has
    // finished, and its bytes stand on their own, before read() begins.
    QCOMPARE(read(write(s, t.rows, false), s, back), qz::TemplateReadResult::Ok);
    QVERIFY(back.rows[0]->Cells[1]->DisplayFormat.isEmpty());
    // The reader can drop them too.
    const QByteArray full = write(s, t.rows);
    QBuffer buf(const_cast<QByteArray *>(&full));
    buf.open(QIODevice::ReadOnly);
    Rows dropped;
    qz::TemplateReadOptions options;
    options.keepDisplayFormat = false;
    QCOMPARE(qz::readTemplate(buf, s, dropped.rows, options), qz::TemplateReadResult::Ok);
    QVERIFY(dropped.rows[0]->Cells[1]->DisplayFormat.isEmpty());
    // Dropping a format is not the same as ignoring its bytes: the reader still has to step over
    // them for the following fields and cells to line up.
    QCOMPARE(dropped.rows[0]->Cells[1]->Text, QStringLiteral("金额"));
}

void TestTemplateStream::badVersionChangesNothing()
{
    Rows t;
    TReportPageSettings s;
    fill(t, s);
    QByteArray bytes = write(s, t.rows);
    // Turns the stored version 0xAA57 into 0xAA58 and leaves the rest of the stream valid, so the
    // version alone is the reason for the refusal.
    bytes[0] = char(0x58);
    TReportPageSettings untouched;
    // A marker that differs from the 100 in the stream. It would be overwritten if the reader
    // filled the settings before it had accepted the version.
    untouched.Zoom = 55;
    QList<TReportLine *> rows;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QCOMPARE(qz::readTemplate(buf, untouched, rows), qz::TemplateReadResult::BadVersion);
    QCOMPARE(untouched.Zoom, 55);
    QVERIFY(rows.isEmpty());
}

// Cuts the stream at each length from 0 to one byte short of the whole. Which error comes back is
// left open, since a cut inside the version may be reported differently from a later one.
void TestTemplateStream::everyTruncationIsRefused()
{
    Rows t;
    TReportPageSettings s;
    fill(t, s);
    const QByteArray full = write(s, t.rows);
    for (int n = 0; n < full.size(); ++n) {
        Rows back;
        TReportPageSettings s2;
        // When the cut falls in the last rows or in the trailer, the header has long been read.
        // The marker shows that the settings are handed over after the whole stream has been
        // accepted.
        s2.Zoom = 42;
        const auto result = read(full.left(n), s2, back);
        if (result == qz::TemplateReadResult::Ok)
            QFAIL(qPrintable(QStringLiteral("a stream cut after %1 bytes was read").arg(n)));
        QVERIFY(back.rows.isEmpty());
        QCOMPARE(s2.Zoom, 42);
    }
}

void TestTemplateStream::damagedStreams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Starts a stream of the current version, lets the given function add the fields and returns
    // the bytes as a copy, so the calls to replace() below can work on it directly.
    auto one = [](auto patch) {
        Builder b(0xAA57);
        patch(b);
        return b.bytes();
    };
    // Overwrites the 4 bytes at offset 55, the row count, with -1. The stream is otherwise a valid
    // template without rows.
    QTest::newRow("negative row count") << one([](Builder &b) {
        b.header({});
        b.trailer();
    }).replace(2 + 14 * 4 - 4 + 1, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
    // The same place with 7FFFFFFF, that is 2147483647 rows. The reader has to refuse it without
    // first reserving room for that many.
    QTest::newRow("huge row count") << one([](Builder &b) {
        b.header({});
        b.trailer();
    }).replace(2 + 14 * 4 - 4 + 1, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    QTest::newRow("negative cell count") << one([](Builder &b) {
        b.header({-1});
        b.row(0);
        b.trailer();
    });
    // All 3001 bytes are present and the count is correct, so the refusal comes from the limit on
    // the text and not from the end of the data.
    QTest::newRow("text longer than a cell holds") << one([](Builder &b) {
        b.header({1});
        b.row(0);
        b.cell(0, QByteArray(3001, 'a'), "");
        b.trailer();
    });
    QTest::newRow("owner outside the rows") << one([](Builder &b) {
        b.header({1});
        b.row(0);
        b.cell(0, "", "", 3, 0);
        b.trailer();
    });
    // Row 0 exists but has a single cell, so index 5 lies outside. Both numbers of a reference
    // need checking, not just the row.
    QTest::newRow("absorbed cell outside its row") << one([](Builder &b) {
        b.header({1});
        b.row(0);
        b.cell(0, "", "", -1, -1, {{0, 5}});
        b.trailer();
    });
    QByteArray bigPicture;
    {
        Builder b(0xAA57);
        b.header({1});
        b.row(0);
        b.cell(0, "", "");
        b.trailer();
        bigPicture = b.bytes();
        // Set the picture flag and put a BMP header claiming 1 GB in front of the font.
        const int flagAt = 2 + 14 * 4 + 1 + 4 + 32 + 100 + 4 + 4;
        bigPicture[flagAt] = 1;
        // The size bytes 00 00 00 40 read as 0x40000000, or 1073741824. Only the font, the links
        // and the trailer follow, so the size must be checked against what is left before memory
        // is taken for it.
        bigPicture.insert(flagAt + 1, QByteArray("BM\x00\x00\x00\x40", 6));
    }
    QTest::newRow("picture larger than the stream") << bigPicture;
}

// All rows of data must give Corrupt, not merely some failure, and the list must be empty even
// where a row had been read before the fault was found.
void TestTemplateStream::damagedStreams()
{
    QFETCH(QByteArray, bytes);
    Rows back;
    TReportPageSettings s;
    QCOMPARE(read(bytes, s, back), qz::TemplateReadResult::Corrupt);
    QVERIFY(back.rows.isEmpty());
}

void TestTemplateStream::sequentialDevices()
{
    Rows t;
    TReportPageSettings s;
    fill(t, s);
    SequentialDevice whole(write(s, t.rows));
    Rows back;
    TReportPageSettings s2;
    QCOMPARE(qz::readTemplate(whole, s2, back.rows), qz::TemplateReadResult::Ok);
    QCOMPARE(back.rows.size(), 3);

    // Counts that the stream does not hold are refused once it runs dry.
    Builder b(0xAA57);
    // Ends right after the row count, so the 64 zero bytes appended below are taken as 16 cell
    // counts of 0. The device then has nothing more to give, far short of the promised rows.
    b.header({});
    QByteArray lying = b.bytes();
    lying.replace(2 + 14 * 4 - 4 + 1, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    lying.append(QByteArray(64, '\0'));
    SequentialDevice pipe(lying);
    Rows none;
    QCOMPARE(qz::readTemplate(pipe, s2, none.rows), qz::TemplateReadResult::Corrupt);
    QVERIFY(none.rows.isEmpty());
}

void TestTemplateStream::disagreeingLinksAreDropped()
{
    Builder b(0xAA57);
    b.header({1, 1, 1});
    b.row(0);
    b.cell(0, "", "", -1, -1, {{1, 0}, {2, 0}, {0, 0}}); // row 2 names no owner, itself is no link
    b.row(1);
    b.cell(0, "", "", 0, 0);
    b.row(2);
    b.cell(0, "", "", -1, -1);
    b.trailer();
    Rows back;
    TReportPageSettings s;
    QCOMPARE(read(b.bytes(), s, back), qz::TemplateReadResult::Ok);
    TReportCell *owner = back.rows[0]->Cells[0];
    // Of the three cells listed by the owner, just (1, 0) names it in return. The stream is still
    // accepted: a link that disagrees is dropped, while one that points outside the rows makes the
    // stream corrupt.
    QCOMPARE(owner->MergedCells, (QList<TReportCell *>{back.rows[1]->Cells[0]}));
    QVERIFY(!back.rows[2]->Cells[0]->MergeOwner);
    QVERIFY(!owner->MergeOwner);
}

// Writer and reader must work from the current position of the device, not from its start, and
// leave it right behind the template so that other data can follow.
void TestTemplateStream::streamInsideALargerStream()
{
    Rows t;
    TReportPageSettings s;
    fill(t, s);
    QByteArray bytes("prefix");
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    // Position 6 is the end of "prefix", so the template is written behind it.
    buf.seek(6);
    QVERIFY(qz::writeTemplate(buf, s, t.rows));
    // Taken before the tail is written, as the place where the reader is expected to stop.
    const qint64 end = buf.pos();
    buf.write("tail");
    buf.seek(6);
    Rows back;
    TReportPageSettings s2;
    QCOMPARE(qz::readTemplate(buf, s2, back.rows), qz::TemplateReadResult::Ok);
    QCOMPARE(buf.pos(), end); // the reader stops after the trailer
    QCOMPARE(back.rows.size(), 3);
}

QTEST_MAIN(TestTemplateStream)
#include "tst_templatestream.moc"
