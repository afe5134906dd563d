#include "platform/data/RowStore.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <sqlite3.h>

namespace platform::detail {

namespace {
constexpr std::size_t ChunkSize = 1 << 20;

inline void putU32(char *&p, quint32 v)
{
    std::memcpy(p, &v, 4);
    p += 4;
}
inline quint32 getU32(const char *p)
{
    quint32 v;
    std::memcpy(&v, p, 4);
    return v;
}

// Skips one encoded value and returns the start of the next.
inline const char *skip(const char *p)
{
    switch (static_cast<unsigned char>(*p)) {
    case TagNull:
        return p + 1;
    case TagInteger:
    case TagReal:
        return p + 9;
    default:
        return p + 5 + getU32(p + 1);
    }
}

inline QVariant decodeAt(const char *p)
{
    switch (static_cast<unsigned char>(*p)) {
    case TagNull:
        return QVariant();
    case TagInteger: {
        qint64 v;
        std::memcpy(&v, p + 1, 8);
        return QVariant(qlonglong(v));
    }
    case TagReal: {
        double v;
        std::memcpy(&v, p + 1, 8);
        return QVariant(v);
    }
    case TagText:
        return QVariant(QString::fromUtf8(p + 5, qsizetype(getU32(p + 1))));
    default:
        return QVariant(QByteArray(p + 5, qsizetype(getU32(p + 1))));
    }
}
} // namespace

char *Arena::allocate(std::size_t size)
{
    size = (size + 7) & ~std::size_t(7);
    if (size > m_left) {
        const std::size_t chunk = size > ChunkSize / 4 ? size : ChunkSize;
        m_chunks.emplace_back(new char[chunk]);
        char *base = m_chunks.back().get();
        if (chunk == size) {
            m_used += size;
            return base; // a large row gets its own chunk; keep the current one
        }
        m_next = base;
        m_left = chunk;
    }
    char *out = m_next;
    m_next += size;
    m_left -= size;
    m_used += size;
    return out;
}

void Arena::clear()
{
    m_chunks.clear();
    m_next = nullptr;
    m_left = 0;
    m_used = 0;
}

const char *encodeValues(Arena &arena, const QVariant *values, int count)
{
    // Texts are converted once; keep them for the second pass.
    std::vector<QByteArray> bytes(static_cast<std::size_t>(count));
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) {
        const QVariant &v = values[i];
        if (!v.isValid() || v.isNull()) {
            size += 1;
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
        case QMetaType::Double:
        case QMetaType::Float:
            size += 9;
            break;
        case QMetaType::QByteArray:
            bytes[std::size_t(i)] = v.toByteArray();
            size += 5 + std::size_t(bytes[std::size_t(i)].size());
            break;
        default:
            bytes[std::size_t(i)] = v.toString().toUtf8();
            size += 5 + std::size_t(bytes[std::size_t(i)].size());
            break;
        }
    }
    char *out = arena.allocate(size);
    char *p = out;
    for (int i = 0; i < count; ++i) {
        const QVariant &v = values[i];
        if (!v.isValid() || v.isNull()) {
            *p++ = char(TagNull);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool: {
            *p++ = char(TagInteger);
            const qint64 x = v.toLongLong();
            std::memcpy(p, &x, 8);
            p += 8;
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            *p++ = char(TagReal);
            const double x = v.toDouble();
            std::memcpy(p, &x, 8);
            p += 8;
            break;
        }
        default: {
            const QByteArray &b = bytes[std::size_t(i)];
            *p++ = char(v.typeId() == QMetaType::QByteArray ? TagBlob : TagText);
            putU32(p, quint32(b.size()));
            std::memcpy(p, b.constData(), std::size_t(b.size()));
            p += b.size();
            break;
        }
        }
    }
    return out;
}

const char *encodeStatementRow(Arena &arena, sqlite3_stmt *st, int count)
{
    // One pass over the columns into a scratch buffer, then one copy: every
    // engine call is made once per value.
    static thread_local std::vector<char> scratch;
    std::size_t used = 0;
    auto reserve = [&](std::size_t n) {
        if (used + n > scratch.size())
            scratch.resize((used + n) * 2);
        return scratch.data() + used;
    };
    for (int i = 0; i < count; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL:
            *reserve(1) = char(TagNull);
            used += 1;
            break;
        case SQLITE_INTEGER: {
            char *p = reserve(9);
            *p = char(TagInteger);
            const qint64 x = sqlite3_column_int64(st, i);
            std::memcpy(p + 1, &x, 8);
            used += 9;
            break;
        }
        case SQLITE_FLOAT: {
            char *p = reserve(9);
            *p = char(TagReal);
            const double x = sqlite3_column_double(st, i);
            std::memcpy(p + 1, &x, 8);
            used += 9;
            break;
        }
        case SQLITE_BLOB: {
            const void *b = sqlite3_column_blob(st, i);
            const int n = sqlite3_column_bytes(st, i);
            char *p = reserve(5 + std::size_t(n));
            *p = char(TagBlob);
            const quint32 len = quint32(n);
            std::memcpy(p + 1, &len, 4);
            if (n > 0)
                std::memcpy(p + 5, b, std::size_t(n));
            used += 5 + std::size_t(n);
            break;
        }
        default: {
            const unsigned char *t = sqlite3_column_text(st, i);
            const int n = sqlite3_column_bytes(st, i);
            char *p = reserve(5 + std::size_t(n));
            *p = char(TagText);
            const quint32 len = quint32(n);
            std::memcpy(p + 1, &len, 4);
            if (n > 0)
                std::memcpy(p + 5, t, std::size_t(n));
            used += 5 + std::size_t(n);
            break;
        }
        }
    }
    char *out = arena.allocate(used);
    std::memcpy(out, scratch.data(), used);
    return out;
}

QVariant decodeColumn(const char *row, int column)
{
    const char *p = row;
    for (int i = 0; i < column; ++i)
        p = skip(p);
    return decodeAt(p);
}

StoredTag columnTag(const char *row, int column)
{
    const char *p = row;
    for (int i = 0; i < column; ++i)
        p = skip(p);
    return StoredTag(static_cast<unsigned char>(*p));
}

void decodeRow(const char *row, int count, QVariant *out)
{
    const char *p = row;
    for (int i = 0; i < count; ++i) {
        out[i] = decodeAt(p);
        p = skip(p);
    }
}

} // namespace platform::detail
