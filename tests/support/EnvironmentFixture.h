#pragma once

class IsolatedHome;

// Builds the program environment for a program in `home`, German locale, data folder "Daten/"
// inside it.
void buildTestEnvironment(const IsolatedHome& home);
