#pragma once

#include "data/engine/DatabaseLocation.h"

#include <QString>
#include <functional>

class Session;

// A tournament moved whole between a database folder and a server: its participants with their
// start numbers, and its settings (the folder's settings file, the text the server keeps of it).
// Engine errors end here as German messages.
class TournamentCopy
{
public:
    // Participants written and participants in all; false to stop.
    using Progress = std::function<bool(int done, int total)>;
    enum class Outcome
    {
        Copied,
        Cancelled,
        Exists,
        Missing,
        Failed
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QString error;
        int participants = 0;
    };

    // The tournament in `folder` as the new tournament `server.schema`: made, filled and given its
    // settings in one transaction, so that a failure or a stop leaves nothing on the server.
    // Exists when the server has a tournament of that name, also one differing only in case (its
    // stations could not keep their folders apart); that one is not touched.
    static Result toServer(
        Session& session, const QString& folder, const DatabaseLocation& server, const Progress& progress);
    // The tournament `server.schema` into `folder`, which must hold no table: its table file and
    // its settings file. Missing when the server has no such tournament. What a failure or a stop
    // leaves in the folder is incomplete: the caller writes into a work folder.
    static Result toFolder(
        Session& session, const DatabaseLocation& server, const QString& folder, const Progress& progress);
};
