#pragma once

#include <QString>

#include <optional>

struct CommandResult;

// The answers a window front end gives to what the core needs decided or told while it works
// (another station's lock, a refused save, a password), asked through the prompter. Handed to
// the tournament data and the program environment where the program is put together.
namespace PrompterAnswers {
// The question whether to try again while another station holds the record or the table.
QString lockQuestion(bool recordLocked);
bool retryOnLock(bool recordLocked);
void report(const CommandResult& result);
std::optional<QString> password(const QString& title);
std::optional<QString> databasePassword(const QString& title, const QString& database);
} // namespace PrompterAnswers
