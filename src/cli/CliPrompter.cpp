#include "CliPrompter.h"

#include "platform/Console.h"

void CliPrompter::message(const QString& text)
{
    if (!m_lockWait.gaveUp())
        SilentPrompter::message(text);
}

void CliPrompter::error(const QString& text)
{
    if (!m_lockWait.gaveUp())
        SilentPrompter::error(text);
}

void CliPrompter::warning(const QString& text)
{
    if (!m_lockWait.gaveUp())
        SilentPrompter::warning(text);
}

bool CliPrompter::retryOnLock()
{
    if (m_lockWait.pauseBeforeRetry())
        return true;
    // The base class is called directly because our own error() is already mute by now. The flag
    // keeps further refused retries from repeating the text.
    if (!m_lockReported)
        SilentPrompter::error(m_lockWait.message());
    m_lockReported = true;
    return false;
}

std::optional<QString> CliPrompter::password(const QString& title, const QString&)
{
    const QString typed = Console::readSecret(title + QStringLiteral(": "));
    // Empty input counts as no password at all, not as an empty one.
    if (typed.isEmpty())
        return std::nullopt;
    return typed;
}

std::optional<QString> CliPrompter::databasePassword(const QString& title, const QString& database)
{
    const QString fromEnvironment = qEnvironmentVariable("PEDALO_DB_PASSWORD");
    // The environment is offered once; a wrong value there must not be tried for ever.
    if (!m_environmentTried) {
        m_environmentTried = true;
        if (!fromEnvironment.isEmpty())
            return fromEnvironment;
    }
    const std::optional<QString> typed
        = password(title + QStringLiteral(" (") + database + QLatin1Char(')'), QString());
    // Without a terminal nobody was asked: say whose password is missing and how to hand it in.
    if (!typed)
        error(fromEnvironment.isEmpty()
                ? QStringLiteral("Die Datenbank \"%1\" ist durch ein Kennwort geschützt. Geben Sie das Kennwort in der "
                                 "Umgebungsvariablen PEDALO_DB_PASSWORD an oder am Terminal ein.")
                      .arg(database)
                : QStringLiteral("Das Kennwort aus PEDALO_DB_PASSWORD öffnet die Datenbank \"%1\" nicht.")
                      .arg(database));
    return typed;
}

std::optional<QString> CliPrompter::serverPassword(const QString& title, const QString& server, const QString& user)
{
    const QString fromEnvironment = qEnvironmentVariable("PEDALO_SERVER_PASSWORD");
    if (!m_serverEnvironmentTried) {
        m_serverEnvironmentTried = true;
        if (!fromEnvironment.isEmpty())
            return fromEnvironment;
    }
    const std::optional<QString> typed
        = password(title + QStringLiteral(" (") + user + QLatin1Char('@') + server + QLatin1Char(')'), QString());
    if (!typed)
        error(fromEnvironment.isEmpty()
                ? QStringLiteral("Der Server %1 verlangt ein Kennwort für den Benutzer \"%2\". Tragen Sie es in die "
                                 "Datei ~/.pgpass ein, geben Sie es in der Umgebungsvariablen PEDALO_SERVER_PASSWORD "
                                 "an oder am Terminal ein.")
                      .arg(server, user)
                : QStringLiteral("Das Kennwort aus PEDALO_SERVER_PASSWORD passt nicht für den Benutzer \"%1\" auf dem "
                                 "Server %2.")
                      .arg(user, server));
    return typed;
}
