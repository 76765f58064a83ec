#pragma once

class Participants;
class Prompter;

// When an entry window closes with a record in edit or insert state: beep and ask whether to
// save. Yes saves, No drops the changes, Cancel (Escape) keeps them as typed. False when the
// window should stay: the user cancelled, or saving failed.
bool settlePendingChanges(Participants& table, Prompter& prompter);
