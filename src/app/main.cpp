/*
 * Creates the application object and returns the start routine's exit code.
 */
#include "app/ProgramApplication.h"
#include "app/ProgramStart.h"

int main(int argc, char* argv[])
{
    ProgramApplication app(argc, argv);
    return ProgramStart::run(app);
}
