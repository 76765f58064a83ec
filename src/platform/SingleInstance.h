#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// Keeps one instance of the program per user. The first instance holds a lock file and listens
// on a local socket; a later start asks it to come to the front and ends. The lock of a crashed
// instance is stale (its process is gone) and never blocks a start.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first instance; otherwise the running one was asked to activate.
    bool claim();

signals:
    void activationRequested();

private:
    bool notifyRunningInstance() const;

    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
