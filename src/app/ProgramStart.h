#pragma once

#include <functional>

class ProgramApplication;

// The program's main sequence: environment, program password, splash, main window, event loop,
// and the clean-up at the end.
class ProgramStart
{
public:
    // Returns the process exit code. The application shows every failure that escapes a command
    // instead of ending. `whenShown` runs once the main window is on the screen (used to time the
    // start).
    static int run(ProgramApplication& app, const std::function<void()>& whenShown = {});
};
