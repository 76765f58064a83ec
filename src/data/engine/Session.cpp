#include "Session.h"

void Session::addPassword(const QString& password)
{
    if (!password.isEmpty() && !m_passwords.contains(password))
        m_passwords.append(password);
}

void Session::removePassword(const QString& password)
{
    m_passwords.removeAll(password);
}

QString Session::requestPassword(const QString& filePath, bool refused) const
{
    return m_request ? m_request(filePath, refused) : QString();
}

QString Session::requestServerPassword(const QString& server, const QString& user, bool refused) const
{
    return m_serverRequest ? m_serverRequest(server, user, refused) : QString();
}
