/*
 * Words the two lock questions and recognises them by exact comparison, so a question built
 * without text() is taken for another one.
 */
#include "LockQuestion.h"

QString LockQuestion::text(bool recordLocked)
{
    return recordLocked
        ? QStringLiteral("Datenbankfehler:\rDer Datensatz ist zur Zeit gesperrt. Möchten Sie es erneut versuchen.")
        : QStringLiteral("Datenbankfehler:\rDie Tabelle ist zur Zeit gesperrt. Möchten Sie es erneut versuchen.");
}

bool LockQuestion::isLockQuestion(const QString& text)
{
    return text == LockQuestion::text(true) || text == LockQuestion::text(false);
}
