#pragma once

#include <QtGlobal>

class Prompter;
class TournamentData;

// The commands on one pupil's data as the data sheet offers them: the information for his parents
// as a PDF, and after his deletion the backups that still hold him.
namespace PupilDataCommands {
// Reads the participant of the open tournament, asks where to save the page (the administrator
// password first) and writes it; failures are told.
void writeInformation(TournamentData& data, Prompter& prompter, qint64 startNumber);
// Names the backup archives of the open tournament that still hold a participant just deleted.
void noteBackupsAfterDeletion(TournamentData& data, Prompter& prompter);
} // namespace PupilDataCommands
