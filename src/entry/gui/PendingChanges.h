#pragma once

class Participants;
class Prompter;

// When an entry window closes with a record in edit or insert state: beep and ask whether to
// save. Yes saves, No drops the changes. False when saving failed and the window should stay.
bool settlePendingChanges(Participants& table, Prompter& prompter);
