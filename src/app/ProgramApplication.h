#pragma once

#include <QApplication>

// The program's application object and the last line of defence against failures: an error that
// escapes a command or an event handler is shown as a German message and the program goes on,
// with every window and what was typed into it, instead of ending.
class ProgramApplication : public QApplication
{
    Q_OBJECT

public:
    ProgramApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void reportFailure(const std::exception_ptr& failure);

    bool m_reporting = false;
};
