#pragma once

#include "support/IsolatedHome.h"

#include <QList>

class ProgramEnvironment;

// The environment of the test program, as the program start and pedalo-cli make one for their run.
ProgramEnvironment& programEnvironment();

// The pauses after wrong passwords that the environment and the tournament data of the test
// program were to wait, in milliseconds: recorded instead of waited.
QList<int>& passwordPauses();

// Builds the program environment for a program in `home`, German locale, with the data folder
// the program finds there itself.
void buildProgramEnvironment(const IsolatedHome& home);

// The same with the data folder "Daten/" inside `home`.
void buildTestEnvironment(const IsolatedHome& home);

// An isolated home with the environment of the program "Pedalo" built in it as for
// buildTestEnvironment, with the id its settings give it, and the data-folder mode "A" on that
// very folder: the maintenance window applies the mode whenever its page changes or it closes.
class MaintenanceHome : public IsolatedHome
{
public:
    MaintenanceHome();
};
