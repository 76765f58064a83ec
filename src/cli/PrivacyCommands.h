#pragma once

#include <QStringList>

class CliCommands;

// pedalo-cli expired, anonymise and info: what the school must do with the pupils' data once a
// tournament is over. Each returns the exit code.
class PrivacyCommands
{
public:
    // Lists the tournaments past their deletion date that still hold names, one a line with the
    // date; 0 when there are none, 1 when some are listed, so that a script can act on them.
    static int expired(CliCommands& commands, const QStringList& arguments);
    // Anonymises the tournament of --db (with --backup after a backup into the backup folder) and
    // names the archives that still hold the names.
    static int anonymise(CliCommands& commands, const QStringList& arguments);
    // Writes the information about the participant --number of --db as a one-page PDF (--pdf).
    static int info(CliCommands& commands, const QStringList& arguments);
};
