/*
 * Orders texts by the bytes they would have in GBK, for SQLite and for comparisons in memory. A
 * table built once gives each BMP character its code; one reader decodes UTF-8 from SQLite,
 * another the UTF-16 of a QString, and GbkBytes turns either into a stream of bytes that
 * compareStreams walks in step. Both entry points share the table and the comparison, so valid
 * text sorts alike in a query and in code. Connections opened before registerGbkCollation runs
 * need addGbkCollation of their own.
 */
#include "core/GbkCollation.h"

#include "platform/data/Database.h"

#include <sqlite3.h>

#include <iconv.h>

#include <array>
#include <cstdint>
#include <memory>

namespace qz {

namespace {

// The GBK code of every BMP character: below 0x100 a single byte, else lead
// byte * 256 + trail byte. Characters GBK lacks map to '?', as qz::toGbk
// writes them. Built once with one iconv descriptor.
using GbkTable = std::array<std::uint16_t, 0x10000>;

std::unique_ptr<GbkTable> buildTable()
{
    auto table = std::make_unique<GbkTable>();
    for (std::uint32_t c = 0; c < 0x80; ++c)
        (*table)[c] = static_cast<std::uint16_t>(c);
    // Without a converter the loop still runs: every character from 0x80 up, the euro sign
    // excepted, then gets '?'.
    iconv_t cd = iconv_open("GBK", "UTF-32LE");
    for (std::uint32_t c = 0x80; c < 0x10000; ++c) {
        std::uint16_t code = '?';
        if (c == 0x20AC) {
            code = 0x80; // the euro sign is one byte in code page 936
        } else if ((c < 0xD800 || c > 0xDFFF) && cd != reinterpret_cast<iconv_t>(-1)) {
            unsigned char in[4] = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                                   0, 0};
            unsigned char out[8];
            char *src = reinterpret_cast<char *>(in);
            char *dst = reinterpret_cast<char *>(out);
            size_t srcLeft = sizeof in;
            size_t dstLeft = sizeof out;
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) {
                const size_t n = sizeof out - dstLeft;
                if (n == 1)
                    code = out[0];
                else if (n == 2)
                    code = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
            }
            // Puts the descriptor back to its initial state, so a failed character cannot affect
            // the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        (*table)[c] = code;
    }
    if (cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd);
    return table;
}

const GbkTable &gbkTable()
{
    // A local static is initialised once even if threads race for it, and the table is only read
    // afterwards, so comparisons need no lock.
    static const std::unique_ptr<GbkTable> table = buildTable();
    return *table;
}

std::uint16_t gbkCode(char32_t c)
{
    return c < 0x10000 ? gbkTable()[c] : std::uint16_t('?');
}

// Reads one character of UTF-8; an invalid sequence reads as '?' and
// consumes one byte.
char32_t nextUtf8(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra;
    char32_t c;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        return '?';
    }
    // A sequence cut off by the end of the data counts as invalid; p has moved past the first byte
    // only, so the rest is read anew.
    if (end - p < extra)
        return '?';
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return '?';
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return c;
}

// The GBK bytes of a text, one at a time; -1 at the end.
template <typename NextChar>
struct GbkBytes {
    NextChar nextChar;
    int pending = -1;

    int next()
    {
        // A two-byte character leaves its trail byte here for the next call: U+4E00, code 0xD2BB,
        // gives 0xD2 and then 0xBB.
        if (pending >= 0) {
            const int b = pending;
            pending = -1;
            return b;
        }
        char32_t c;
        if (!nextChar(c))
            return -1;
        const std::uint16_t code = gbkCode(c);
        if (code >= 0x100) {
            pending = code & 0xFF;
            return code >> 8;
        }
        return code;
    }
};

template <typename A, typename B>
int compareStreams(A &a, B &b)
{
    for (;;) {
        const int x = a.next();
        const int y = b.next();
        // The text that ends first sorts first, so a prefix comes before the longer text. Bytes
        // are 0 to 255 and never collide with the -1.
        if (x < 0 || y < 0)
            return x < 0 ? (y < 0 ? 0 : -1) : 1;
        if (x != y)
            return x < y ? -1 : 1;
    }
}

auto utf8Reader(const void *data, int size)
{
    const auto *p = static_cast<const unsigned char *>(data);
    const auto *end = p + (size > 0 ? size : 0);
    return [p, end](char32_t &c) mutable {
        if (p >= end)
            return false;
        c = nextUtf8(p, end);
        return true;
    };
}

auto qstringReader(const QString &s)
{
    qsizetype i = 0;
    // Holds a reference to the string, so the reader must not outlive it.
    return [&s, i](char32_t &c) mutable {
        if (i >= s.size())
            return false;
        c = s.at(i).unicode();
        // A pair becomes one character above the BMP and so a single '?', as with UTF-8 input; a
        // lone surrogate gets its '?' from the table.
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
            ++i;
        }
        ++i;
        return true;
    };
}

// SQLite gives the lengths in bytes and promises no terminating zero, so the readers stop by
// length alone.
int collate(void *, int n1, const void *s1, int n2, const void *s2)
{
    GbkBytes<decltype(utf8Reader(s1, n1))> a{utf8Reader(s1, n1)};
    GbkBytes<decltype(utf8Reader(s2, n2))> b{utf8Reader(s2, n2)};
    return compareStreams(a, b);
}

} // namespace

int compareGbk(const QString &x, const QString &y)
{
    GbkBytes<decltype(qstringReader(x))> a{qstringReader(x)};
    GbkBytes<decltype(qstringReader(y))> b{qstringReader(y)};
    return compareStreams(a, b);
}

bool addGbkCollation(sqlite3 *db)
{
    if (!db)
        return false;
    gbkTable(); // build it before the first comparison
    return sqlite3_create_collation_v2(db, "GBK", SQLITE_UTF8, nullptr, &collate, nullptr) == SQLITE_OK;
}

void registerGbkCollation()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    platform::Database::addConnectionHook([](sqlite3 *db) { addGbkCollation(db); });
}

} // namespace qz
