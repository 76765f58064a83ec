#pragma once

class Prompter;
class TournamentData;

// Deletes the current participant after asking, by name, whether to: from the data sheet's
// button and the main grid's Delete key. False when nothing was deleted.
bool deleteCurrentParticipant(TournamentData& data, Prompter& prompter);
