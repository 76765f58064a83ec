#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The passwords of one program run. Every password added is tried when an encrypted table
// opens; when none fits, the password request may supply another one (an empty answer gives up).
class Session
{
public:
    // Receives the path of the file that needs a password, and whether the password the request
    // gave for it a moment ago did not fit.
    using PasswordRequest = std::function<QString(const QString& filePath, bool refused)>;
    // The same for the PostgreSQL server: its name ("host:port/database") and the user who logs in.
    using ServerPasswordRequest = std::function<QString(const QString& server, const QString& user, bool refused)>;

    void addPassword(const QString& password);
    void removePassword(const QString& password);
    void removeAllPasswords() { m_passwords.clear(); }
    QStringList passwords() const { return m_passwords; }

    // The password of the PostgreSQL server, once one fitted in this run; never a file's password,
    // which is no business of the server's.
    QString serverPassword() const { return m_serverPassword; }
    void setServerPassword(const QString& password) { m_serverPassword = password; }

    void setPasswordRequest(PasswordRequest request) { m_request = std::move(request); }
    // The answer of the request, empty when there is none or the user gave up.
    QString requestPassword(const QString& filePath, bool refused) const;
    void setServerPasswordRequest(ServerPasswordRequest request) { m_serverRequest = std::move(request); }
    QString requestServerPassword(const QString& server, const QString& user, bool refused) const;

private:
    QStringList m_passwords;
    QString m_serverPassword;
    PasswordRequest m_request;
    ServerPasswordRequest m_serverRequest;
};
