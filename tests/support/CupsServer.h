#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own, in a temporary folder, listening on a Unix socket there.
// This process and the programs it starts with environment() print to it (CUPS_SERVER). Its
// queues hand every job to a small backend that keeps the job as a file, one per job, so that a
// test reads back what a printer would have been sent. Start it before anything asks for printers.
class CupsServer
{
public:
    CupsServer();
    ~CupsServer();

    // Starts the scheduler; false with the reason in error() when it cannot be started.
    bool start();
    QString error() const { return m_error; }
    QString socket() const { return m_dir.path() + QStringLiteral("/cups.sock"); }
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // Adds a queue that takes jobs; `makeDefault` makes it the system's default printer.
    bool addQueue(const QString& name, bool makeDefault = false);
    bool removeQueue(const QString& name);
    // The queue takes no more jobs ("not accepting jobs").
    bool reject(const QString& name);
    // The queue is stopped: it takes jobs but prints none.
    bool stop(const QString& name);
    // Cancels every job waiting in the queue.
    bool cancelJobs(const QString& name);
    // The jobs the queue has printed, oldest first, as the bytes the printer got.
    QList<QByteArray> jobs(const QString& name) const;

private:
    bool admin(const QString& program, const QStringList& arguments);

    QTemporaryDir m_dir;
    QProcess m_scheduler;
    QString m_error;
};
