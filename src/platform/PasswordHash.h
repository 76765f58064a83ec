#pragma once

#include <QString>

// Access passwords are stored as Argon2id hashes. A stored value that is no hash is an
// administrator's hand-written plain password: it still locks, compared in constant time.
class PasswordHash
{
public:
    static QString hash(const QString& password);
    static bool isHash(const QString& stored);
    static bool verify(const QString& stored, const QString& typed);
};
