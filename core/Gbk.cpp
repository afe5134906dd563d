#include "core/Gbk.h"

#include "platform/data/Text.h"

#include <QList>

#include <iconv.h>

#include <cerrno>

namespace qz {

namespace {

// Converts with iconv, replacing what cannot be converted by `replacement`
// and going on after it. iconv descriptors are not thread-safe, so each call
// opens its own; the cost is small next to the conversion.
QByteArray convert(const char *to, const char *from, const QByteArray &in, const QByteArray &replacement,
                   int unitSize)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    out.reserve(in.size() * 2 + 8);
    char buf[4096];
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    while (srcLeft > 0) {
        char *dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<int>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one unit of input and put the replacement.
            out.append(replacement);
            size_t skip = std::min<size_t>(static_cast<size_t>(unitSize), srcLeft);
            src += skip;
            srcLeft -= skip;
        }
    }
    char *dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, static_cast<int>(dst - buf));
    iconv_close(cd);
    return out;
}

} // namespace

QByteArray toGbk(const QString &text)
{
    if (text.isEmpty())
        return {};
    // UTF-32 input lets an unconvertible character be skipped as one unit.
    const QList<uint> ucs4 = text.toUcs4();
    QByteArray u32(reinterpret_cast<const char *>(ucs4.constData()), static_cast<int>(ucs4.size() * 4));
    return convert("GBK", "UTF-32LE", u32, QByteArray("?"), 4);
}

QString fromGbk(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QByteArray utf8 = convert("UTF-8", "GBK", bytes, QByteArray("\xEF\xBF\xBD"), 1);
    return QString::fromUtf8(utf8);
}

int gbkLength(const QString &text)
{
    return platform::gbkByteLength(text);
}

QString gbkLeft(const QString &text, int maxBytes)
{
    if (maxBytes <= 0)
        return {};
    return platform::gbkLeft(text, maxBytes);
}

} // namespace qz
