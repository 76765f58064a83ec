#pragma once

#include "platform/CommandResult.h"

#include <QString>

class ProgramEnvironment;

// The help menu's ways out of the program: its web page, asked before it opens, and a program
// icon on the desktop.
namespace ProgramLinks {
QString webAddress();
// The question whether to look for news on the web page; its OK button answers `ok`.
Prompter::TaskDialog updatesQuestion(const QString& programName, int* ok);
CommandResult createDesktopIcon(const ProgramEnvironment& environment);
} // namespace ProgramLinks
