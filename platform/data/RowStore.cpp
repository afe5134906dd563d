/*
 * Packs each row into one run of tagged values inside arena chunks and unpacks values from it on
 * demand. encodeStatementRow first tries to write straight into the free end of the current chunk
 * and falls back to measuring, allocating and then writing. Decoding walks from the start of the
 * row, because values differ in length and no offsets are stored. A row is a bare pointer into a
 * chunk, so it is valid until the arena is cleared or destroyed.
 */
#include "platform/data/RowStore.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <new>
#include <sqlite3.h>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform::detail {

namespace {
constexpr std::size_t ChunkSize = 1 << 20;
constexpr std::size_t HugePage = std::size_t(2) << 20;
// Huge chunks once this much is placed in ordinary ones.
constexpr std::size_t HugeAfter = 4 * ChunkSize;

std::size_t wholeHugePages(std::size_t size)
{
    // Rounds up: 1 byte becomes 2 MB, exactly 2 MB stays, one byte more becomes 4 MB.
    return (size + HugePage - 1) / HugePage * HugePage;
}
} // namespace

char *mapHugePages(std::size_t size)
{
    size = wholeHugePages(size);
#ifdef __linux__
    // A huge page must start on its own boundary: map one page more and
    // give back what lies before and after the aligned range.
    const std::size_t span = size + HugePage;
    void *raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    char *start = static_cast<char *>(raw);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(start);
    // If the mapping starts 4 KB past a boundary, this skips 2 MB less 4 KB. The outer remainder
    // turns a full page into 0 when the start is already aligned.
    char *aligned = start + (HugePage - at % HugePage) % HugePage;
    if (aligned > start)
        munmap(start, std::size_t(aligned - start));
    char *end = aligned + size;
    if (start + span > end)
        munmap(end, std::size_t(start + span - end));
    // Merely a hint: the result is ignored because the mapping works with ordinary pages as well.
    madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
#else
    return new char[size];
#endif
}

void unmapHugePages(char *base, std::size_t size) noexcept
{
#ifdef __linux__
    // Applies the same rounding as the mapping did, so the caller passes the size it first asked
    // for.
    munmap(base, wholeHugePages(size));
#else
    Q_UNUSED(size);
    delete[] base;
#endif
}

char *Arena::newChunk(std::size_t size, bool large)
{
    // Chunks of large rows count towards m_reserved too. With ordinary chunks alone, four of them
    // make 4 MB and the fifth is a huge one. `size` is then ignored, so the caller must read the
    // real size from the chunk list.
    if (!large && m_reserved >= HugeAfter) {
        char *base = mapHugePages(HugePage);
        m_chunks.push_back({base, HugePage, true});
        m_reserved += HugePage;
        return base;
    }
    char *base = new char[size];
    m_chunks.push_back({base, size, false});
    m_reserved += size;
    return base;
}

char *Arena::allocate(std::size_t size)
{
    // Rounds up to a multiple of 8: 13 becomes 16, 16 stays.
    size = (size + 7) & ~std::size_t(7);
    if (size > m_left) {
        // The limit is 256 KB. A smaller row that does not fit abandons the rest of the current
        // chunk, so at most that much is lost per change of chunk.
        if (size > ChunkSize / 4) {
            m_used += size;
            return newChunk(size, true); // a large row gets its own chunk; keep the current one
        }
        m_next = newChunk(ChunkSize, false);
        // The new chunk may be 2 MB rather than ChunkSize, so its size is read back.
        m_left = m_chunks.back().size;
    }
    char *out = m_next;
    m_next += size;
    m_left -= size;
    m_used += size;
    return out;
}

char *Arena::freeEnd(std::size_t *room)
{
    *room = m_left;
    return m_next;
}

// Claims bytes already written at freeEnd(). No allocate() may come between the two calls, or
// m_next would point elsewhere. Rounding as in allocate() keeps the next row on the same 8-byte
// steps.
void Arena::take(std::size_t size)
{
    size = (size + 7) & ~std::size_t(7);
    if (size > m_left)
        size = m_left; // the chunk's end need not be a multiple of 8
    m_next += size;
    m_left -= size;
    m_used += size;
}

void Arena::clear()
{
    // The flag picks the matching release, as mapped and heap chunks must not be mixed up. Rows
    // handed out earlier dangle from here on.
    for (const Chunk &c : m_chunks) {
        if (c.huge)
            unmapHugePages(c.base, c.size);
        else
            delete[] c.base;
    }
    m_chunks.clear();
    m_next = nullptr;
    m_left = 0;
    m_used = 0;
    m_reserved = 0;
}

namespace {
// The tag a value is stored under (the wider integer kinds go as text).
StoredTag storedTagOf(const QVariant &v)
{
    // A null of whatever type loses its type here and decodes as an invalid QVariant.
    if (!v.isValid() || v.isNull())
        return TagNull;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return TagInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        return TagReal;
    case QMetaType::QByteArray:
        return TagBlob;
    // Other types, dates for instance, are stored as their toString() text and come back as
    // QString.
    default:
        return TagText;
    }
}
} // namespace

const char *encodeValues(Arena &arena, const QVariant *values, int count)
{
    // Tags are found and texts converted once; keep them for the second pass.
    std::vector<StoredTag> tags(static_cast<std::size_t>(count));
    std::vector<QByteArray> bytes(static_cast<std::size_t>(count));
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) {
        const QVariant &v = values[i];
        const std::size_t at = std::size_t(i);
        tags[at] = storedTagOf(v);
        switch (tags[at]) {
        case TagNull:
            size += 1;
            break;
        case TagInteger:
        case TagReal:
            size += 9;
            break;
        case TagBlob:
            bytes[at] = v.toByteArray();
            // Tag, length field and bytes: 10 bytes take 1 + 1 + 10 = 12, and 300 bytes take 1 + 5
            // + 300 = 306. The writing pass must produce exactly what is counted here, or it would
            // run past the allocation.
            size += 1 + lengthSize(quint32(bytes[at].size())) + std::size_t(bytes[at].size());
            break;
        case TagText:
            bytes[at] = v.toString().toUtf8();
            size += 1 + lengthSize(quint32(bytes[at].size())) + std::size_t(bytes[at].size());
            break;
        }
    }
    char *out = arena.allocate(size);
    char *p = out;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = std::size_t(i);
        *p++ = char(tags[at]);
        switch (tags[at]) {
        case TagNull:
            break;
        case TagInteger: {
            const qint64 x = values[i].toLongLong();
            // Copied with memcpy because values are packed without padding and p is often
            // unaligned.
            std::memcpy(p, &x, 8);
            p += 8;
            break;
        }
        case TagReal: {
            const double x = values[i].toDouble();
            std::memcpy(p, &x, 8);
            p += 8;
            break;
        }
        case TagBlob:
        case TagText: {
            const QByteArray &b = bytes[at];
            putLength(p, quint32(b.size()));
            std::memcpy(p, b.constData(), std::size_t(b.size()));
            p += b.size();
            break;
        }
        }
    }
    return out;
}

namespace {

// Writes the row straight into the free end of the arena's chunk; null,
// writing nothing, when it does not fit there.
const char *encodeInPlace(Arena &arena, sqlite3_stmt *st, int count)
{
    std::size_t room = 0;
    char *const out = arena.freeEnd(&room);
    if (!out)
        return nullptr; // nothing allocated yet
    char *p = out;
    const char *const end = out + room;
    for (int i = 0; i < count; ++i) {
        sqlite3_value *v = sqlite3_column_value(st, i);
        const int type = sqlite3_value_type(v);
        switch (type) {
        case SQLITE_NULL:
            // Columns written before such an early return do no harm: take() has not been called,
            // so their bytes still count as free.
            if (p == end)
                return nullptr;
            *p++ = char(TagNull);
            break;
        case SQLITE_INTEGER: {
            if (end - p < 9)
                return nullptr;
            *p++ = char(TagInteger);
            const qint64 x = sqlite3_value_int64(v);
            std::memcpy(p, &x, 8);
            p += 8;
            break;
        }
        case SQLITE_FLOAT: {
            if (end - p < 9)
                return nullptr;
            *p++ = char(TagReal);
            const double x = sqlite3_value_double(v);
            std::memcpy(p, &x, 8);
            p += 8;
            break;
        }
        default: {
            const bool blob = type == SQLITE_BLOB;
            // The pointer is fetched before the length, since asking for text may convert the
            // value and change its byte count.
            const void *data = blob ? sqlite3_value_blob(v) : static_cast<const void *>(sqlite3_value_text(v));
            const quint32 length = quint32(sqlite3_value_bytes(v));
            if (std::size_t(end - p) < 1 + lengthSize(length) + std::size_t(length))
                return nullptr;
            *p++ = char(blob ? TagBlob : TagText);
            putLength(p, length);
            if (length > 0)
                std::memcpy(p, data, length);
            p += length;
            break;
        }
        }
    }
    // Commits the row once all columns are in place.
    arena.take(std::size_t(p - out));
    return out;
}

} // namespace

const char *encodeStatementRow(Arena &arena, sqlite3_stmt *st, int count)
{
    // Most rows go straight into the chunk in one pass over the columns.
    if (const char *row = encodeInPlace(arena, st, count))
        return row;
    // The row did not fit: each column's value is taken from the statement
    // once and its type, bytes and length are read from it (the
    // sqlite3_column_* calls would look the column up again for each);
    // then the row is sized, placed in the arena and written there.
    struct Cell {
        const void *data;
        qint64 number; // integer value, or the bits of a real
        quint32 length;
        unsigned char tag;
    };
    // Grows to the widest row seen on this thread and is reused. The data pointers in it belong to
    // the statement and are good until it is stepped or reset.
    static thread_local std::vector<Cell> buffer;
    if (buffer.size() < std::size_t(count))
        buffer.resize(std::size_t(count));
    Cell *const cells = buffer.data(); // the thread's buffer looked up once, not per column
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) {
        sqlite3_value *v = sqlite3_column_value(st, i);
        Cell &c = cells[i];
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            c.tag = TagNull;
            size += 1;
            break;
        case SQLITE_INTEGER:
            c.tag = TagInteger;
            c.number = sqlite3_value_int64(v);
            size += 9;
            break;
        case SQLITE_FLOAT: {
            c.tag = TagReal;
            const double d = sqlite3_value_double(v);
            // Keeping the bits of the real in the integer field lets the writing pass treat both
            // kinds with one copy.
            std::memcpy(&c.number, &d, 8);
            size += 9;
            break;
        }
        case SQLITE_BLOB:
            c.tag = TagBlob;
            c.data = sqlite3_value_blob(v);
            c.length = quint32(sqlite3_value_bytes(v));
            size += 1 + lengthSize(c.length) + c.length;
            break;
        default:
            c.tag = TagText;
            c.data = sqlite3_value_text(v);
            c.length = quint32(sqlite3_value_bytes(v));
            size += 1 + lengthSize(c.length) + c.length;
            break;
        }
    }
    char *out = arena.allocate(size);
    char *p = out;
    for (int i = 0; i < count; ++i) {
        const Cell &c = cells[i];
        *p++ = char(c.tag);
        switch (c.tag) {
        case TagNull:
            break;
        case TagInteger:
        case TagReal:
            std::memcpy(p, &c.number, 8);
            p += 8;
            break;
        default:
            putLength(p, c.length);
            // SQLite may give a null pointer for an empty blob, which memcpy must not receive even
            // for zero bytes.
            if (c.length > 0)
                std::memcpy(p, c.data, c.length);
            p += c.length;
            break;
        }
    }
    return out;
}

// `p` must stand on a tag byte. Texts and byte arrays are copied out, so the result outlives the
// arena.
QVariant decodeValue(const char *p)
{
    switch (tagAt(p)) {
    case TagNull:
        return QVariant();
    case TagInteger:
        return QVariant(qlonglong(storedInteger(p)));
    case TagReal:
        return QVariant(storedReal(p));
    case TagText:
        return QVariant(QString::fromUtf8(storedBytes(p), qsizetype(storedLength(p))));
    default:
        return QVariant(QByteArray(storedBytes(p), qsizetype(storedLength(p))));
    }
}

// The row does not record its number of columns, so `column` must be below the count it was
// encoded with. The cost grows with the column; decodeRow reads a whole row in a single walk.
QVariant decodeColumn(const char *row, int column)
{
    const char *p = row;
    for (int i = 0; i < column; ++i)
        p = nextValue(p);
    return decodeValue(p);
}

StoredTag columnTag(const char *row, int column)
{
    const char *p = row;
    for (int i = 0; i < column; ++i)
        p = nextValue(p);
    return tagAt(p);
}

// `out` must have room for `count` values.
void decodeRow(const char *row, int count, QVariant *out)
{
    const char *p = row;
    for (int i = 0; i < count; ++i) {
        out[i] = decodeValue(p);
        p = nextValue(p);
    }
}

} // namespace platform::detail
