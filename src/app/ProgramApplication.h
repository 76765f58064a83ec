#pragma once

#include <QApplication>

class Prompter;

// The program's application object and the last line of defence against failures: an error that
// escapes a command or an event handler is shown as a German message and the program goes on,
// with every window and what was typed into it, instead of ending.
class ProgramApplication : public QApplication
{
    Q_OBJECT

public:
    ProgramApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
    // Where failures are told; without one they go to the log only.
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

private:
    void reportFailure(const std::exception_ptr& failure);

    Prompter* m_prompter = nullptr;
    bool m_reporting = false;
};
