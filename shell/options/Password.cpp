/*
 * Turns passwords into argon2id strings and checks typed passwords against them. Both functions
 * trim the text and encode it as UTF-8 in the same way; changing that in one of them would stop
 * stored hashes from matching. When libsodium cannot start, hashing throws while verifying answers
 * false.
 */
#include "shell/options/Password.h"

#include "platform/data/Errors.h"

#include <sodium.h>

namespace shell {

namespace {

// sodium_init() once for the whole program; false when the library cannot
// start (no source of random numbers).
bool sodiumReady()
{
    // sodium_init returns 1 when the library was already initialised, so 0 and above both count as
    // ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString HashPassword(const QString &password)
{
    if (!sodiumReady())
        throw platform::Error(QStringLiteral("口令加密库初始化失败"));
    const QByteArray plain = password.trimmed().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, plain.constData(), quint64(plain.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw platform::Error(QStringLiteral("口令加密过程发生错误"));
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    if (!sodiumReady())
        return false;
    const QByteArray hash = stored.trimmed().toLatin1();
    // STRBYTES includes the closing zero byte, so a real hash is shorter than that. The prefix
    // test turns away plain text before libsodium has to parse it.
    if (hash.isEmpty() || hash.size() >= int(crypto_pwhash_STRBYTES)
        || !hash.startsWith(QByteArrayLiteral("$argon2")))
        return false;
    const QByteArray plain = password.trimmed().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), quint64(plain.size())) == 0;
}

} // namespace shell
