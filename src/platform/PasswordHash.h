#pragma once

#include <QString>

#include <optional>

// Access passwords are stored as Argon2id hashes. A stored value that is no hash is an
// administrator's hand-written plain password: it still locks, compared in constant time.
class PasswordHash
{
public:
    // What an encoded Argon2 hash asks of the machine, in libsodium's units.
    struct Cost
    {
        quint64 opsLimit = 0;
        quint64 memLimitBytes = 0;
    };

    static QString hash(const QString& password);
    static bool isHash(const QString& stored);
    // The cost written into a well-formed Argon2i/Argon2id hash; nullopt for anything else.
    static std::optional<Cost> cost(const QString& stored);
    // A hash whose cost stays within libsodium's "sensitive" limits. Any other value that looks
    // like a hash is a damaged entry: it locks, and no password opens it.
    static bool isComputable(const QString& stored);
    // A value that looks like a hash but cannot be checked at all (cut off, garbled, beyond the
    // limits): no password opens it, and saying "wrong password" would mislead.
    static bool isDamaged(const QString& stored);
    static bool verify(const QString& stored, const QString& typed);
};
