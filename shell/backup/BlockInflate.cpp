#include "shell/backup/BlockInflate.h"

#include <zlib.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace backupblock {

namespace {

constexpr std::uint32_t kBase = 65521; // the largest prime below 2^16

// A table entry: bits 0-3 the code length, 4-7 the extra bits that follow,
// 8-10 the kind, 16-31 the value (literal byte, length or distance base).
enum Kind : std::uint32_t { kLiteral = 0, kLength = 1, kEnd = 2, kLong = 3, kInvalid = 4 };

constexpr std::uint32_t entry(Kind kind, std::uint32_t extra, std::uint32_t value)
{
    return value << 16 | std::uint32_t(kind) << 8 | extra << 4;
}
inline unsigned lengthOf(std::uint32_t e) { return e & 15; }
inline unsigned extraOf(std::uint32_t e) { return (e >> 4) & 15; }
inline unsigned kindOf(std::uint32_t e) { return (e >> 8) & 7; }
inline unsigned valueOf(std::uint32_t e) { return e >> 16; }

constexpr unsigned kLitBits = 11;
constexpr unsigned kDistBits = 9;
constexpr unsigned kCodeLengthBits = 7;

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                         33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The bits of each byte in reverse order.
struct ReversedBytes {
    std::uint8_t value[256];
    constexpr ReversedBytes() : value()
    {
        for (unsigned b = 0; b < 256; ++b) {
            unsigned r = 0;
            for (unsigned i = 0; i < 8; ++i)
                r |= ((b >> i) & 1) << (7 - i);
            value[b] = std::uint8_t(r);
        }
    }
    constexpr std::uint8_t operator[](unsigned b) const { return value[b]; }
};
constexpr ReversedBytes kReversedByte;

// What each symbol means, without its code length.
struct SymbolInfo {
    std::uint32_t lit[288];
    std::uint32_t dist[32];
    std::uint32_t codeLength[19];
    SymbolInfo()
    {
        for (std::uint32_t s = 0; s < 256; ++s)
            lit[s] = entry(kLiteral, 0, s);
        lit[256] = entry(kEnd, 0, 0);
        for (unsigned s = 0; s < 29; ++s)
            lit[257 + s] = entry(kLength, kLengthExtra[s], kLengthBase[s]);
        lit[286] = lit[287] = entry(kInvalid, 0, 0);
        for (unsigned s = 0; s < 30; ++s)
            dist[s] = entry(kLength, kDistExtra[s], kDistBase[s]);
        dist[30] = dist[31] = entry(kInvalid, 0, 0);
        for (std::uint32_t s = 0; s < 19; ++s)
            codeLength[s] = entry(kLiteral, 0, s);
    }
};
const SymbolInfo kInfo;

// A canonical Huffman code: a direct table of the first `bits` bits; codes
// longer than that are marked kLong and decoded bit by bit from the counts.
template <unsigned Bits, unsigned Symbols>
struct Code {
    std::uint32_t table[1u << Bits];
    std::uint16_t count[16];
    std::uint16_t symbol[Symbols];
    const std::uint32_t *info = nullptr;

    // Only complete codes are built; an incomplete or over-full set of
    // lengths (zlib accepts one special case, rejects the rest) is left to zlib.
    bool build(const std::uint8_t *lengths, unsigned num, const std::uint32_t *symbolInfo)
    {
        info = symbolInfo;
        std::memset(count, 0, sizeof count);
        for (unsigned s = 0; s < num; ++s)
            ++count[lengths[s]];
        count[0] = 0;
        int left = 1;
        for (unsigned len = 1; len <= 15; ++len) {
            left <<= 1;
            left -= count[len];
            if (left < 0)
                return false;
        }
        if (left != 0)
            return false;
        std::uint16_t offset[16];
        offset[1] = 0;
        for (unsigned len = 1; len < 15; ++len)
            offset[len + 1] = std::uint16_t(offset[len] + count[len]);
        for (unsigned s = 0; s < num; ++s)
            if (lengths[s] != 0)
                symbol[offset[lengths[s]]++] = std::uint16_t(s);

        constexpr unsigned size = 1u << Bits;
        unsigned code = 0, index = 0;
        for (unsigned len = 1; len <= 15; ++len) {
            for (unsigned k = 0; k < count[len]; ++k, ++index, ++code) {
                if (len <= Bits) {
                    const std::uint32_t e = info[symbol[index]] | len;
                    for (unsigned j = reversed(code, len); j < size; j += 1u << len)
                        table[j] = e;
                } else {
                    table[reversed(code >> (len - Bits), Bits)] = entry(kLong, 0, 0);
                }
            }
            code <<= 1;
        }
        return true;
    }

    // The entry of the code at the low end of `bits` (at least 15 bits valid).
    std::uint32_t lookup(std::uint64_t bits) const
    {
        const std::uint32_t e = table[bits & ((1u << Bits) - 1)];
        if (kindOf(e) != kLong)
            return e;
        int code = 0, first = 0, index = 0;
        for (unsigned len = 1; len <= 15; ++len) {
            code |= int(bits & 1);
            bits >>= 1;
            const int n = count[len];
            if (code - n < first)
                return info[symbol[index + (code - first)]] | len;
            index += n;
            first += n;
            first <<= 1;
            code <<= 1;
        }
        return entry(kInvalid, 0, 0); // not reached for a complete code
    }

    static unsigned reversed(unsigned code, unsigned len)
    {
        const unsigned r = unsigned(kReversedByte[code & 0xFF]) << 8 | kReversedByte[(code >> 8) & 0xFF];
        return r >> (16 - len);
    }
};

using LitCode = Code<kLitBits, 288>;
using DistCode = Code<kDistBits, 32>;

struct FixedCodes {
    LitCode lit;
    DistCode dist;
    FixedCodes()
    {
        std::uint8_t lengths[288];
        std::memset(lengths, 8, 144);
        std::memset(lengths + 144, 9, 112);
        std::memset(lengths + 256, 7, 24);
        std::memset(lengths + 280, 8, 8);
        lit.build(lengths, 288, kInfo.lit);
        std::memset(lengths, 5, 32);
        dist.build(lengths, 32, kInfo.dist);
    }
};

const FixedCodes &fixedCodes()
{
    static const FixedCodes codes;
    return codes;
}

inline std::uint64_t load64(const unsigned char *p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// Little-endian bit reader over in[0, n). Past the end it reads zero bytes
// and counts them, so a stream that needs them is found out at its end.
struct Bits {
    const unsigned char *start;
    const unsigned char *p;
    const unsigned char *end;
    std::uint64_t buf = 0;
    unsigned count = 0;
    unsigned overrun = 0;

    // At least 56 valid bits afterwards.
    void refill()
    {
        if (end - p >= 8) {
            buf |= load64(p) << count;
            p += (63 - count) >> 3;
            count |= 56;
            return;
        }
        while (count <= 56) {
            if (p < end)
                buf |= std::uint64_t(*p++) << count;
            else
                ++overrun;
            count += 8;
        }
    }
    void drop(unsigned n)
    {
        buf >>= n;
        count -= n;
    }
    unsigned take(unsigned n)
    {
        const unsigned v = unsigned(buf & ((std::uint64_t(1) << n) - 1));
        drop(n);
        return v;
    }
    // Byte position of the first bit not consumed, after dropping to a byte
    // boundary; the reader then restarts there. Negative past the end.
    std::ptrdiff_t align()
    {
        drop(count & 7);
        const std::ptrdiff_t pos = (p - start) + std::ptrdiff_t(overrun) - std::ptrdiff_t(count / 8);
        buf = 0;
        count = 0;
        overrun = 0;
        if (pos < 0 || pos > end - start)
            return -1;
        p = start + pos;
        return pos;
    }
    // More zero bytes were read past the end than the buffer holds: bits
    // beyond the stream were consumed.
    bool pastEnd() const { return overrun > 8; }
};

// Decodes one block coded with lit/dist. False on anything not clean. The
// reader's state and the output position are kept in locals: stores of
// output bytes could otherwise alias them and force them through memory.
template <class L, class D>
bool decodeHuffman(Bits &in, const L &lit, const D &dist, unsigned char *outStart, unsigned char *&outRef,
                   unsigned char *outEnd)
{
    Bits b = in;
    unsigned char *out = outRef;
    bool ok = false;
    for (;;) {
        b.refill();
        if (b.pastEnd())
            break;
        std::uint32_t e = lit.lookup(b.buf);
        const unsigned kind = kindOf(e);
        if (kind == kLiteral) {
            if (out == outEnd)
                break;
            b.drop(lengthOf(e));
            *out++ = static_cast<unsigned char>(valueOf(e));
            // A second literal while the buffer surely holds it.
            e = lit.lookup(b.buf);
            if (kindOf(e) != kLiteral)
                continue;
            if (out == outEnd)
                break;
            b.drop(lengthOf(e));
            *out++ = static_cast<unsigned char>(valueOf(e));
            continue;
        }
        if (kind == kEnd) {
            b.drop(lengthOf(e));
            ok = true;
            break;
        }
        if (kind != kLength)
            break;
        b.drop(lengthOf(e));
        const unsigned length = valueOf(e) + b.take(extraOf(e));
        const std::uint32_t d = dist.lookup(b.buf);
        if (kindOf(d) != kLength)
            break;
        b.drop(lengthOf(d));
        const std::size_t distance = valueOf(d) + b.take(extraOf(d));
        if (distance > std::size_t(out - outStart) || length > std::size_t(outEnd - out))
            break;
        const unsigned char *src = out - distance;
        if (distance >= 8) {
            // Whole words; the slack after the room takes the overshoot.
            for (unsigned i = 0; i < length; i += 8)
                std::memcpy(out + i, src + i, 8);
        } else if (distance == 1) {
            std::memset(out, *src, length);
        } else {
            for (unsigned i = 0; i < length; ++i)
                out[i] = src[i];
        }
        out += length;
    }
    in = b;
    outRef = out;
    return ok;
}

} // namespace

std::uint32_t Adler32(std::uint32_t adler, const unsigned char *data, std::size_t n)
{
#if defined(__SSE2__)
    std::uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
    // Chunks of 16 bytes, reduced modulo kBase after at most 5536 bytes so
    // the 32-bit lanes cannot overflow.
    constexpr std::size_t kRun = 5536;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (n >= 16) {
        const std::size_t run = (n < kRun ? n : kRun) & ~std::size_t(15);
        const std::size_t chunks = run / 16;
        __m128i sum = zero;      // byte sums
        __m128i prefix = zero;   // sum over chunks of the byte sums before them
        __m128i weighted = zero; // sum over chunks of the bytes times 16..1
        for (std::size_t c = 0; c < chunks; ++c) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + c * 16));
            prefix = _mm_add_epi32(prefix, sum);
            sum = _mm_add_epi32(sum, _mm_sad_epu8(v, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightLow));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightHigh));
        }
        alignas(16) std::uint32_t a[4], b[4], w[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(a), sum);
        _mm_store_si128(reinterpret_cast<__m128i *>(b), prefix);
        _mm_store_si128(reinterpret_cast<__m128i *>(w), weighted);
        const std::uint64_t byteSum = std::uint64_t(a[0]) + a[2];
        const std::uint64_t prefixSum = std::uint64_t(b[0]) + b[2];
        const std::uint64_t weightSum = std::uint64_t(w[0]) + w[1] + w[2] + w[3];
        s2 = std::uint32_t((s2 + std::uint64_t(s1) * run + 16 * prefixSum + weightSum) % kBase);
        s1 = std::uint32_t((s1 + byteSum) % kBase);
        data += run;
        n -= run;
    }
    for (std::size_t i = 0; i < n; ++i) {
        s1 += data[i];
        s2 += s1;
    }
    s1 %= kBase;
    s2 %= kBase;
    return s2 << 16 | s1;
#else
    return std::uint32_t(adler32(adler, data, uInt(n)));
#endif
}

std::ptrdiff_t InflateBlock(const unsigned char *in, std::size_t n, unsigned char *out, std::size_t room)
{
    // The zlib header: deflate, a window of at most 32 KiB, no preset
    // dictionary, and its check bits.
    if (n < 6)
        return -1;
    const unsigned cmf = in[0], flg = in[1];
    if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (flg & 0x20) != 0 || (cmf * 256 + flg) % 31 != 0)
        return -1;

    Bits bits{in, in + 2, in + n};
    unsigned char *const outStart = out;
    unsigned char *const outEnd = out + room;
    unsigned char *put = out;
    bool last = false;
    do {
        bits.refill();
        if (bits.pastEnd())
            return -1;
        last = bits.take(1) != 0;
        const unsigned type = bits.take(2);
        if (type == 0) {
            const std::ptrdiff_t pos = bits.align();
            if (pos < 0 || std::size_t(pos) + 4 > n)
                return -1;
            const unsigned char *p = in + pos;
            const unsigned len = unsigned(p[0]) | unsigned(p[1]) << 8;
            const unsigned nlen = unsigned(p[2]) | unsigned(p[3]) << 8;
            if (len != (~nlen & 0xFFFF))
                return -1;
            p += 4;
            if (std::size_t(bits.end - p) < len || std::size_t(outEnd - put) < len)
                return -1;
            std::memcpy(put, p, len);
            put += len;
            bits.p = p + len;
        } else if (type == 1) {
            const FixedCodes &fixed = fixedCodes();
            if (!decodeHuffman(bits, fixed.lit, fixed.dist, outStart, put, outEnd))
                return -1;
        } else if (type == 2) {
            const unsigned nlit = bits.take(5) + 257;
            const unsigned ndist = bits.take(5) + 1;
            const unsigned ncode = bits.take(4) + 4;
            if (nlit > 286 || ndist > 30)
                return -1;
            std::uint8_t lengths[286 + 30] = {};
            std::uint8_t codeLengths[19] = {};
            for (unsigned i = 0; i < ncode; ++i) {
                bits.refill();
                codeLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(bits.take(3));
            }
            Code<kCodeLengthBits, 19> lengthCode;
            if (!lengthCode.build(codeLengths, 19, kInfo.codeLength))
                return -1;
            const unsigned total = nlit + ndist;
            for (unsigned i = 0; i < total;) {
                bits.refill();
                if (bits.pastEnd())
                    return -1;
                const std::uint32_t e = lengthCode.lookup(bits.buf);
                bits.drop(lengthOf(e));
                const unsigned sym = valueOf(e);
                if (sym < 16) {
                    lengths[i++] = static_cast<std::uint8_t>(sym);
                    continue;
                }
                unsigned repeat = 0;
                std::uint8_t value = 0;
                if (sym == 16) {
                    if (i == 0)
                        return -1;
                    value = lengths[i - 1];
                    repeat = 3 + bits.take(2);
                } else if (sym == 17) {
                    repeat = 3 + bits.take(3);
                } else {
                    repeat = 11 + bits.take(7);
                }
                if (i + repeat > total)
                    return -1;
                std::memset(lengths + i, value, repeat);
                i += repeat;
            }
            if (lengths[256] == 0)
                return -1;
            LitCode lit;
            DistCode dist;
            if (!lit.build(lengths, nlit, kInfo.lit) || !dist.build(lengths + nlit, ndist, kInfo.dist))
                return -1;
            if (!decodeHuffman(bits, lit, dist, outStart, put, outEnd))
                return -1;
        } else {
            return -1;
        }
    } while (!last);

    // Exactly the Adler-32 of the data follows, big-endian, and nothing else.
    const std::ptrdiff_t pos = bits.align();
    if (pos < 0 || std::size_t(pos) + 4 != n)
        return -1;
    const unsigned char *t = in + pos;
    const std::uint32_t check = std::uint32_t(t[0]) << 24 | std::uint32_t(t[1]) << 16 | std::uint32_t(t[2]) << 8 | t[3];
    const std::size_t produced = std::size_t(put - outStart);
    if (Adler32(1, outStart, produced) != check)
        return -1;
    return std::ptrdiff_t(produced);
}

} // namespace backupblock
