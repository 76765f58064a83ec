#pragma once

#include "platform/CommandResult.h"
#include "platform/RetryDelay.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

// The two passwords of the access file in the program folder: the program password asked at the
// start and the administrator password that guards settings, imports and database maintenance.
// Both are stored as hashes; an empty entry means no lock.
class AccessPasswords
{
public:
    using Request = std::function<std::optional<QString>(const QString& title)>;

    // The file in the program folder that holds the two passwords.
    static QString fileName() { return QStringLiteral("zugang.ini"); }
    // The access file lies in `programFolder`; `programName` titles the notices.
    void setLocation(const QString& programFolder, const QString& programName);
    void read();

    // Where the checks get the password typed for a title ("Programmkennwort",
    // "Administratorkennwort"); nothing when the user cancelled. Handed in by the front end.
    void setRequest(Request request) { m_request = std::move(request); }
    // Done when no password is set or the typed one matches; Refused, with what to tell, otherwise.
    CommandResult checkProgramPassword();
    CommandResult checkAdminPassword();
    // The pause after repeated wrong entries of either password in this run.
    RetryDelay& delay() { return m_delay; }

    QString adminPassword; // as stored in the access file: a hash, or empty for no lock
    QString programPassword;

private:
    // Refused when the stored entry is damaged: no password opens it then.
    CommandResult damagedEntryRefusal(const QString& stored, const QString& title, const QString& key) const;
    QString typedPassword(const QString& title) const;

    QString m_programFolder;
    QString m_programName;
    Request m_request;
    RetryDelay m_delay;
    // The stored administrator password (a hash) that a typed one matched during this run; the
    // typed text itself is not kept.
    QString m_adminVerified;
};
