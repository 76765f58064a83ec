#pragma once

#include <QString>

// The form in which PostgreSQL keeps a role's password (pg_authid.rolpassword):
// "SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>" (RFC 5802, 7677).
namespace ScramVerifier {

// Whether `password` is the one `verifier` was made from, so that setting it again would change
// nothing. False for a verifier in any other form (an MD5 hash, none).
bool matches(const QString& verifier, const QString& password);

} // namespace ScramVerifier
