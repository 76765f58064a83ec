#include "ServerProxy.h"

#include "support/PostgresServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

namespace {

// The simple-query message libpq sends for PQexec("COMMIT"): 'Q', its length (11), the text
// with its closing zero.
const QByteArray CommitMessage("Q\0\0\0\013COMMIT", 12);
// The message with which libpq says goodbye before it closes the socket.
const QByteArray TerminateMessage("X\0\0\0\004", 5);

} // namespace

ServerProxy::ServerProxy(const PostgresServer& server)
    : m_server(server)
{
}

ServerProxy::~ServerProxy()
{
    quit();
    wait();
}

bool ServerProxy::start()
{
    if (!m_dir.isValid())
        return false;
    QThread::start();
    while (m_listening == 0)
        QThread::msleep(1);
    return m_listening == 1;
}

QString ServerProxy::connectionString(const QString& database) const
{
    return QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
        .arg(m_dir.path())
        .arg(m_server.port())
        .arg(database, m_server.superuser());
}

QString ServerProxy::socketPath() const
{
    return m_dir.path() + QStringLiteral("/.s.PGSQL.") + QString::number(m_server.port());
}

void ServerProxy::run()
{
    QLocalServer listener;
    if (!listener.listen(socketPath())) {
        m_listening = -1;
        return;
    }
    const QString serverSocket
        = m_server.socketFolder() + QStringLiteral("/.s.PGSQL.") + QString::number(m_server.port());
    QObject::connect(&listener, &QLocalServer::newConnection, &listener, [&] {
        while (QLocalSocket* client = listener.nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            if (m_refusing) {
                client->abort();
                continue;
            }
            auto* upstream = new QLocalSocket(client);
            upstream->connectToServer(serverSocket);
            if (!upstream->waitForConnected(5000)) {
                client->abort();
                continue;
            }
            // Set once this connection's COMMIT went on: the server's next answer is not passed on.
            auto cutAtAnswer = std::make_shared<bool>(false);
            const auto cut = [this, client = QPointer<QLocalSocket>(client), upstream] {
                ++m_cuts;
                upstream->abort();
                if (client)
                    client->abort();
            };
            QObject::connect(client, &QLocalSocket::readyRead, upstream, [=, this] {
                QByteArray data = client->readAll();
                if (m_holding)
                    data.replace(TerminateMessage, QByteArray());
                if (data.contains(CommitMessage)) {
                    const Cut wanted = m_cut.exchange(Cut::Never);
                    if (wanted == Cut::BeforeCommit) {
                        cut();
                        return;
                    }
                    *cutAtAnswer = wanted == Cut::AfterCommit;
                }
                upstream->write(data);
                upstream->flush();
            });
            QObject::connect(upstream, &QLocalSocket::readyRead, client, [=] {
                if (*cutAtAnswer) {
                    cut();
                    return;
                }
                client->write(upstream->readAll());
                client->flush();
            });
            QObject::connect(upstream, &QLocalSocket::disconnected, client, &QLocalSocket::disconnectFromServer);
            QObject::connect(client, &QLocalSocket::disconnected, upstream, [&listener, upstream, this] {
                if (m_holding)
                    upstream->setParent(&listener);
                else
                    upstream->disconnectFromServer();
            });
        }
    });
    m_listening = 1;
    exec();
}
