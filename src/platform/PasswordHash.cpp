#include "PasswordHash.h"

#include <QRegularExpression>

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

std::optional<PasswordHash::Cost> PasswordHash::cost(const QString& stored)
{
    // "$argon2id$v=19$m=65536,t=2,p=1$salt$hash", m in KiB; the version may be left out.
    static const QRegularExpression encoded(QRegularExpression::anchoredPattern(
        QStringLiteral("\\$(argon2id|argon2i)\\$(?:v=[0-9]{1,10}\\$)?m=([0-9]{1,10}),t=([0-9]{1,10}),p=[0-9]{1,10}"
                       "\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+")));
    const QRegularExpressionMatch match = encoded.match(stored);
    if (!match.hasMatch())
        return std::nullopt;
    return Cost {match.captured(3).toULongLong(), match.captured(2).toULongLong() * 1024};
}

bool PasswordHash::isComputable(const QString& stored)
{
    const std::optional<Cost> found = cost(stored);
    if (!found)
        return false;
    const bool argon2i = stored.startsWith(QLatin1String("$argon2i$"));
    const quint64 opsLimit
        = argon2i ? crypto_pwhash_argon2i_OPSLIMIT_SENSITIVE : crypto_pwhash_argon2id_OPSLIMIT_SENSITIVE;
    const quint64 memLimit
        = argon2i ? crypto_pwhash_argon2i_MEMLIMIT_SENSITIVE : crypto_pwhash_argon2id_MEMLIMIT_SENSITIVE;
    return found->opsLimit <= opsLimit && found->memLimitBytes <= memLimit;
}

bool PasswordHash::isDamaged(const QString& stored)
{
    if (!isHash(stored))
        return false;
    if (!isComputable(stored))
        return true;
    // The shape alone does not show a salt or hash of a length Argon2 refuses; libsodium's own
    // reading of the text does, without computing anything.
    const QByteArray hashText = stored.toLatin1();
    return sodiumReady()
        && crypto_pwhash_str_needs_rehash(
               hashText.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        < 0;
}

bool PasswordHash::verify(const QString& stored, const QString& typed)
{
    if (stored.isEmpty() || !sodiumReady())
        return false;
    const QByteArray typedUtf8 = typed.toUtf8();
    if (isHash(stored)) {
        // Settings beyond what libsodium itself would choose for the most sensitive data would
        // hold every start for hours or take gigabytes: such an entry is not computed.
        if (!isComputable(stored))
            return false;
        const QByteArray hashText = stored.toLatin1();
        return crypto_pwhash_str_verify(hashText.constData(), typedUtf8.constData(), quint64(typedUtf8.size())) == 0;
    }
    // Comparing digests keeps the time independent of where the texts differ and of their lengths.
    const auto a = digest(stored.toUtf8());
    const auto b = digest(typedUtf8);
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}
