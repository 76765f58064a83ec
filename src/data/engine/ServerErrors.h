#pragma once

#include <QByteArray>
#include <QString>

class EngineError;

// The PostgreSQL server's refusals (by SQLSTATE) as the engine's errors, with German messages
// that say what happened and what the user can do; the server's own text never reaches the user.
namespace ServerErrors {

EngineError toEngineError(const QByteArray& sqlState);
// The connection ended while the program worked or cannot be made: `server` names it.
EngineError connectionLost(const QString& server);
// The connection ended after a COMMIT left and before its answer came, and the server could not
// be asked since whether it saved.
EngineError commitUncertain(const QString& server);
EngineError unreachable(const QString& server);
// The server runs and refused the login of `user` to `database` for another reason than the password.
EngineError loginRefused(const QString& server, const QString& user, const QString& database);
EngineError wrongPassword(const QString& server);
EngineError passwordMissing(const QString& server);
EngineError noGermanCollation(const QString& server);

} // namespace ServerErrors
