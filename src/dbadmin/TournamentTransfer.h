#pragma once

#include "environment/ServerAddress.h"
#include "platform/CommandResult.h"

#include <QString>
#include <functional>

class ProgramEnvironment;
class Session;

// Moving a tournament between the data folder and a server several stations share, as a copy:
// "Auf Server übertragen" makes a new tournament on the server from a folder's, "Vom Server
// holen" a new folder from a server's. Each copies the participants with their start numbers and
// the settings, and never overwrites: a name already taken on the other side is refused. A
// failure or a stop leaves the other side as it was.
class TournamentTransfer
{
public:
    // Participants copied and participants in all; false to stop.
    using Progress = std::function<bool(int done, int total)>;

    TournamentTransfer(Session& session, const ProgramEnvironment& environment, Progress progress = {});

    // The tournament `database` of the data folder onto `server` as `name` (its own when empty).
    CommandResult toServer(const QString& database, const ServerAddress& server, const QString& name = {});
    // The tournament `database` of `server` into the new folder `name` (its own when empty) of the
    // data folder: written in a work folder there and put in place once complete.
    CommandResult fromServer(const ServerAddress& server, const QString& database, const QString& name = {});
    // The same into the new folder `parent` + `database`, for a copy of the caller's (a backup's);
    // a failure may leave part of it there.
    CommandResult fromServerInto(const ServerAddress& server, const QString& database, const QString& parent);
    // The participants the last transfer copied.
    int participants() const { return m_participants; }

    // The kind of the work folders of tournaments being fetched, in the data folder.
    static QString workKind() { return QStringLiteral("Abholung"); }
    static QString cancelledToServer()
    {
        return QStringLiteral("Die Übertragung wurde abgebrochen. Auf dem Server wurde nichts angelegt.");
    }
    static QString cancelledFromServer()
    {
        return QStringLiteral("Die Übertragung wurde abgebrochen. Im Datenordner wurde nichts angelegt.");
    }

private:
    static CommandResult refused(const QString& text);
    QString nameProblem(const QString& name) const;

    Session& m_session;
    const ProgramEnvironment& m_environment;
    Progress m_progress;
    int m_participants = 0;
};
