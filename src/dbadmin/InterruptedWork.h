#pragma once

#include "platform/CommandResult.h"

#include <QString>

// What processes that were killed (a pulled stick, a power cut) left of their work, taken up by
// the next run on the data folder: a restore that had begun to put the restored database in place
// is finished, so the database is never found only under its "_Alt_" name; every other work
// folder of theirs is removed with what it holds (a restore's extracted copy, a password change's
// new table file, a tournament half fetched from a server, a backup's table copy and its
// unfinished archive beside the target). The work of processes still running, here or on another
// station of a shared data folder, is left alone.
class InterruptedWork
{
public:
    // Says which restores were finished; nothing when there was nothing to finish.
    static CommandResult takeUp(const QString& dataFolder);
};
