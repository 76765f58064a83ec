#pragma once

#include <QString>

#include <exception>

// What the user is told about a failure that ended a command: the engine's German message, else a
// German sentence that says what to do.
namespace FailureText
{
QString reason(const std::exception_ptr& failure);
// That the command was not carried out, then the reason.
QString command(const std::exception_ptr& failure);
// That the participants could not be read, then the reason.
QString reading(const std::exception_ptr& failure);
}
