#include "ProgramApplication.h"

#include "data/FailureText.h"
#include "platform/Prompter.h"

#include <QScopeGuard>

ProgramApplication::ProgramApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportFailure(std::current_exception());
        return false;
    }
}

void ProgramApplication::reportFailure(const std::exception_ptr& failure)
{
    const QString message = FailureText::command(failure);
    // While the message is open, a failure in its event loop (a grid that cannot read its rows
    // repaints) must not stack a message on a message.
    if (m_reporting || !m_prompter) {
        qWarning("%s", qUtf8Printable(message));
        return;
    }
    m_reporting = true;
    const QScopeGuard reported([this] { m_reporting = false; });
    // A wait window of the command that failed would otherwise stay open for good.
    m_prompter->hideWait();
    m_prompter->error(message);
}
