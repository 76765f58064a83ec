#include "ScramVerifier.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRegularExpression>

bool ScramVerifier::matches(const QString& verifier, const QString& password)
{
    static const QRegularExpression form(
        QStringLiteral("^SCRAM-SHA-256\\$([0-9]{1,9}):([A-Za-z0-9+/=]+)\\$([A-Za-z0-9+/=]+):([A-Za-z0-9+/=]+)$"));
    const QRegularExpressionMatch match = form.match(verifier);
    if (!match.hasMatch())
        return false;
    const int iterations = match.captured(1).toInt();
    const QByteArray salt = QByteArray::fromBase64(match.captured(2).toLatin1());
    const QByteArray storedKey = QByteArray::fromBase64(match.captured(3).toLatin1());
    if (iterations <= 0 || salt.isEmpty() || storedKey.size() != 32)
        return false;
    // libpq prepares the password with SASLprep; for the passwords people type, that is NFKC.
    const QByteArray salted = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.normalized(QString::NormalizationForm_KC).toUtf8(), salt, iterations, 32);
    const QByteArray clientKey
        = QMessageAuthenticationCode::hash(QByteArrayLiteral("Client Key"), salted, QCryptographicHash::Sha256);
    return QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256) == storedKey;
}
