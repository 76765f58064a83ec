/*
 * Puts two rules on top of SilentPrompter: the lock wait decides whether texts still appear, and
 * passwords come from the environment or the console. Once retryOnLock has used up the wait,
 * message, error and warning drop what they are given.
 */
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
    // The environment is offered once; a wrong value there must not be tried for ever.
    if (!m_environmentTried) {
        m_environmentTried = true;
        const QString fromEnvironment = qEnvironmentVariable("PEDALO_DB_PASSWORD");
        if (!fromEnvironment.isEmpty())
            return fromEnvironment;
    }
    return password(title + QStringLiteral(" (") + database + QLatin1Char(')'), QString());
}
