#pragma once

#include "status/LiveDisplayContent.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>

class QTcpServer;

// The live display for browsers on the school's network: a small read-only web server that
// answers GET and HEAD for its own few paths with pages written in memory from the display's
// content (never a file), everything else with 404 or 405. It bounds what a client can make it
// hold: the size of a request head (no request may carry a body), the connections open at once,
// the requests per client address and second, and the time a connection may sit idle. It listens
// only between start() and stop() and stops when it is destroyed.
class LiveDisplayServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    static constexpr quint16 defaultPort = 8080;

    struct Limits
    {
        qsizetype headBytes = 16 * 1024;
        int connections = 200;
        // A client may send this many requests at once, and this many more every second.
        int burst = 60;
        int perSecond = 10;
        int idleSeconds = 30;
    };

    explicit LiveDisplayServer(QObject* parent = nullptr);
    ~LiveDisplayServer() override;

    // Listens on `port` of every address of this machine; false and the German reason (naming a
    // port that is free) when it cannot.
    bool start(quint16 port, QString* error = nullptr);
    void stop();
    bool isListening() const;
    quint16 port() const;

    // The content the pages show from now on; the stand changes only when the content does.
    void setContent(const LiveDisplayContent& content);
    const QByteArray& stand() const { return m_stand; }
    void setLimits(const Limits& limits) { m_limits = limits; }
    const Limits& limits() const { return m_limits; }
    int openConnections() const { return m_openConnections; }

    // The addresses a browser on the network reaches this machine at, as URLs: the IPv4
    // addresses first, the loopback one last.
    static QStringList urls(quint16 port);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    class Listener;
    class RequestGuard;
    friend class Listener;
    friend class RequestGuard;

    struct Answer
    {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        QByteArray etag; // empty for none
        QByteArray cacheControl = "no-store";
    };

    Answer answerFor(const QByteArray& path) const;
    bool withinRate(const QHostAddress& client);
    void renderPages();

    Listener* m_listener = nullptr;
    Limits m_limits;
    int m_openConnections = 0;
    LiveDisplayContent m_content;
    QByteArray m_startToken;
    quint64 m_changes = 0;
    QByteArray m_stand;
    // The pages of the current stand, by path.
    QHash<QByteArray, QByteArray> m_pages;
    QByteArray m_qrCode;
    quint16 m_qrPort = 0;

    struct Bucket
    {
        double tokens = 0;
        qint64 at = 0;
    };
    QHash<QHostAddress, Bucket> m_buckets;
    QElapsedTimer m_clock;
};
