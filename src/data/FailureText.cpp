/*
 * Turns a caught exception into German text for the user. command and reading put their own first
 * sentence before what reason returns, and "\r" separates the lines.
 */
#include "FailureText.h"

#include "data/engine/EngineError.h"

#include <new>

QString FailureText::reason(const std::exception_ptr& failure)
{
    const QString restart = QStringLiteral("Bitte beenden Sie das Programm und starten Sie es neu.");
    // Rethrowing recovers the exception's type, so the handlers can choose by it. The pointer must
    // not be null. std::bad_alloc derives from std::exception and therefore has to be caught
    // before it.
    try {
        std::rethrow_exception(failure);
    } catch (const EngineError& error) {
        return error.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Der Arbeitsspeicher reicht nicht aus.\r"
                              "Bitte schließen Sie andere Programme und versuchen Sie es erneut.");
    } catch (const std::exception& error) {
        // Not one of ours, so its own text is all there is to tell what went wrong.
        return QStringLiteral("Interner Programmfehler (%1).\r").arg(QString::fromLocal8Bit(error.what())) + restart;
    } catch (...) {
        return QStringLiteral("Interner Programmfehler.\r") + restart;
    }
}

QString FailureText::command(const std::exception_ptr& failure)
{
    return QStringLiteral("Der Befehl konnte nicht ausgeführt werden.\r") + reason(failure);
}

QString FailureText::reading(const std::exception_ptr& failure)
{
    return QStringLiteral("Die Teilnehmerdaten konnten nicht gelesen werden.\r") + reason(failure);
}
