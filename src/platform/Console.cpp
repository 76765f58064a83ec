#include "Console.h"

#include <QTextStream>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {
// Written by the signal handler, so lock-free.
std::atomic<bool> interruptNoted {false};

extern "C" void noteInterrupt(int)
{
    interruptNoted.store(true);
}

QString readStdinLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return {};
    // getline() strips only the line feed, so CRLF input would leave a carriage return on the
    // secret.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

void showPrompt(const QString& prompt)
{
    if (prompt.isEmpty())
        return;
    // stderr keeps the prompt out of redirected standard output.
    QTextStream err(stderr);
    err << prompt;
    err.flush();
}
} // namespace

bool Console::stdinIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin));
#else
    return isatty(STDIN_FILENO);
#endif
}

QString Console::readSecret(const QString& prompt)
{
    if (!stdinIsTerminal())
        return readStdinLine();
    showPrompt(prompt);
#ifdef Q_OS_WIN
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    SetConsoleMode(input, mode & ~ENABLE_ECHO_INPUT);
    const QString secret = readStdinLine();
    SetConsoleMode(input, mode);
#else
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios silent = old;
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    const QString secret = readStdinLine();
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
#endif
    // The user's Enter was not echoed either, so the line break is supplied here.
    showPrompt(QStringLiteral("\n"));
    return secret;
}

void Console::catchInterrupt()
{
    std::signal(SIGINT, noteInterrupt);
    std::signal(SIGTERM, noteInterrupt);
}

bool Console::interrupted()
{
    return interruptNoted.load();
}
