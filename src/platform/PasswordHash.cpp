#include "PasswordHash.h"

#include <sodium.h>

#include <array>

namespace {
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::array<unsigned char, crypto_generichash_BYTES> digest(const QByteArray& bytes)
{
    std::array<unsigned char, crypto_generichash_BYTES> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                       size_t(bytes.size()), nullptr, 0);
    return out;
}
} // namespace

QString PasswordHash::hash(const QString& password)
{
    if (!sodiumReady())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHash::isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool PasswordHash::verify(const QString& stored, const QString& typed)
{
    if (stored.isEmpty() || !sodiumReady())
        return false;
    const QByteArray typedUtf8 = typed.toUtf8();
    if (isHash(stored)) {
        const QByteArray hashText = stored.toLatin1();
        return crypto_pwhash_str_verify(hashText.constData(), typedUtf8.constData(), quint64(typedUtf8.size())) == 0;
    }
    // Comparing digests keeps the time independent of where the texts differ and of their lengths.
    const auto a = digest(stored.toUtf8());
    const auto b = digest(typedUtf8);
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}
