/*
 * A lock file decides which process is first, and a local socket of the same scoped name carries
 * the wake-up message. The first process keeps the lock and listens; a later one fails to lock,
 * sends the message and gets false from claim(). The listener answers it with
 * activationRequested().
 */
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
const QByteArray activateMessage("activate\n");

// One name per user and program, so that users of one machine do not block each other.
QString userScopedName(const QString& name)
{
    // USERNAME is read only when USER is not set.
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    // Twelve hex digits keep the name short and free of the slashes in the home path.
    const QByteArray hash = QCryptographicHash::hash((name + QLatin1Char('|') + user + QLatin1Char('|')
                                                      + QDir::homePath())
                                                         .toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(12);
    return name + QLatin1Char('-') + QString::fromLatin1(hash);
}
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent)
    , m_serverName(userScopedName(name))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(m_serverName + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0); // stale only when its process is gone
    // Zero means no waiting: a held lock is reported at once.
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            notifyRunningInstance();
            return false;
        }
        // The temp folder cannot hold a lock: run without the guard rather than not at all.
        return true;
    }
    // Reached only with the lock held, so the socket removed is a leftover of a dead process. On
    // Unix such a leftover would make listen() fail.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith(activateMessage.trimmed()))
                    emit activationRequested();
                // Hanging up ends the sender's waitForDisconnected() early.
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server->listen(m_serverName);
    return true;
}

bool SingleInstance::notifyRunningInstance() const
{
    // The waits block the caller, for about five seconds at most (2 + 2 + 1). True says that a
    // connection was made, not that the message was handled.
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(activateMessage);
    socket.waitForBytesWritten(2000);
    socket.waitForDisconnected(1000);
    return true;
}
