#pragma once
// Compact storage of fetched rows: each row is encoded once into an arena
// (per column a tag byte and the value as the engine gave it, text in
// UTF-8), so memory grows with the bytes fetched and nothing is converted
// until a value is read.

#include <QVariant>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace platform::detail {

// Memory in whole huge pages (2 MB; `size` is rounded up to them) where
// the system offers them, so that filling it costs one page fault per 2 MB
// instead of one per 4 KB. Throws std::bad_alloc. Give it back with the
// same size.
char *mapHugePages(std::size_t size);
void unmapHugePages(char *base, std::size_t size) noexcept;

// The allocator of the row list: a list of many rows lives in huge pages.
template <class T>
struct RowListAllocator {
    using value_type = T;
    RowListAllocator() = default;
    template <class U>
    RowListAllocator(const RowListAllocator<U> &) noexcept
    {
    }
    static constexpr std::size_t MappedFrom = std::size_t(2) << 20;
    T *allocate(std::size_t n)
    {
        if (n * sizeof(T) >= MappedFrom)
            return reinterpret_cast<T *>(mapHugePages(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n * sizeof(T) >= MappedFrom)
            unmapHugePages(reinterpret_cast<char *>(p), n * sizeof(T));
        else
            std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const RowListAllocator<U> &) const noexcept
    {
        return true;
    }
};

// Rows are placed in chunks of 1 MB; once a result has grown past a few
// of them, further chunks are whole huge pages where the system offers
// them, so a long result costs one page fault per 2 MB instead of one per
// 4 KB (the memory per row stays the same).
class Arena {
public:
    Arena() = default;
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    ~Arena() { clear(); }
    char *allocate(std::size_t size);
    // The free end of the current chunk (`*room` bytes; none before the
    // first allocation), and taking `size` of them.
    char *freeEnd(std::size_t *room);
    void take(std::size_t size);
    void clear();
    std::size_t bytesUsed() const { return m_used; }

private:
    struct Chunk {
        char *base;
        std::size_t size;
        bool huge; // from mapHugePages(), else from the heap
    };
    char *newChunk(std::size_t size, bool large);

    std::vector<Chunk> m_chunks;
    char *m_next = nullptr;
    std::size_t m_left = 0;
    std::size_t m_used = 0;
    std::size_t m_reserved = 0; // bytes of all chunks
};

enum StoredTag : unsigned char { TagNull = 0, TagInteger = 1, TagReal = 2, TagText = 3, TagBlob = 4 };

// Encodes `count` values (null, integers, reals, texts, byte arrays).
const char *encodeValues(Arena &arena, const QVariant *values, int count);
// Encodes the current row of a statement.
const char *encodeStatementRow(Arena &arena, sqlite3_stmt *statement, int count);
// The engine value of one column: null, qlonglong, double, QString or QByteArray.
QVariant decodeColumn(const char *row, int column);
// Tag of one column without decoding it.
StoredTag columnTag(const char *row, int column);
void decodeRow(const char *row, int count, QVariant *out);

// One encoded value: where it starts, its tag, the start of the next one
// and the value itself.
inline StoredTag tagAt(const char *value)
{
    return StoredTag(static_cast<unsigned char>(*value));
}
// A text or bytes value: the tag, its length in one byte when below 255
// (nearly every text), else the byte 255 and the length in four, then the
// bytes.
constexpr quint32 LongLength = 255;
inline std::size_t lengthSize(quint32 length)
{
    return length < LongLength ? 1 : 5;
}
inline quint32 storedLength(const char *value)
{
    const quint32 n = static_cast<unsigned char>(value[1]);
    if (n != LongLength)
        return n;
    quint32 full;
    std::memcpy(&full, value + 2, 4);
    return full;
}
// Text and bytes: where the bytes start.
inline const char *storedBytes(const char *value)
{
    return value + (static_cast<unsigned char>(value[1]) != LongLength ? 2 : 6);
}
// Writes a length at `p` and moves past it.
inline void putLength(char *&p, quint32 length)
{
    if (length < LongLength) {
        *p++ = char(length);
        return;
    }
    *p++ = char(LongLength);
    std::memcpy(p, &length, 4);
    p += 4;
}
inline const char *nextValue(const char *value)
{
    switch (tagAt(value)) {
    case TagNull:
        return value + 1;
    case TagInteger:
    case TagReal:
        return value + 9;
    default:
        return storedBytes(value) + storedLength(value);
    }
}
inline qint64 storedInteger(const char *value)
{
    qint64 v;
    std::memcpy(&v, value + 1, 8);
    return v;
}
inline double storedReal(const char *value)
{
    double v;
    std::memcpy(&v, value + 1, 8);
    return v;
}
QVariant decodeValue(const char *value);
// Where each of the first `count` columns of a stored row starts.
inline void findColumns(const char *row, std::size_t count, const char **at)
{
    for (std::size_t c = 0; c < count; ++c) {
        at[c] = row;
        const unsigned tag = static_cast<unsigned char>(*row);
        if (tag >= TagText)
            row = storedBytes(row) + storedLength(row);
        else
            row += tag == TagNull ? 1 : 9;
    }
}
// Where column `column` of a stored row starts.
inline const char *columnAt(const char *row, int column)
{
    for (int i = 0; i < column; ++i)
        row = nextValue(row);
    return row;
}

// One row of a data set.
struct Row {
    const char *stored = nullptr;          // values as read or last written; null for a new row
    std::unique_ptr<QVariant[]> values;    // current values while changed and not yet written
    quint64 id = 0;                        // stable identity (bookmarks)
    quint64 sequence = 0;                  // order of the pending change
    unsigned char status = 0;              // DataSet::UpdateStatus
};

} // namespace platform::detail
