#pragma once

#include <QString>

// The question asked when another station holds the database, whether to try again. Its texts
// are kept here so that a front end without windows can tell it from other questions and answer
// it by itself.
namespace LockQuestion {
QString text(bool recordLocked);
bool isLockQuestion(const QString& text);
} // namespace LockQuestion
