#include "LiveDisplayServer.h"

#include "status/LiveDisplayPages.h"
#include "status/QrCode.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace {
// Every answer carries these: no script, style or image from elsewhere, no framing, no guessing
// of content types.
const std::pair<const char*, const char*> securityHeaders[] = {
    {"Content-Security-Policy", "default-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "no-referrer"},
};

const QByteArray htmlType = "text/html; charset=utf-8";

// A fixed answer written past the HTTP server, for a request it must never see; the connection
// closes after it.
QByteArray refusal(int status, const char* reason)
{
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const auto& [name, value] : securityHeaders)
        answer += QByteArray(name) + ": " + value + "\r\n";
    if (status == 405)
        answer += "Allow: GET, HEAD\r\n";
    return answer + "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

void refuse(QTcpSocket* socket, int status, const char* reason)
{
    socket->readAll();
    socket->write(refusal(status, reason));
    socket->disconnectFromHost();
}

// Where the head of a request ends in `data`, after its blank line; -1 while it has not ended.
qsizetype headEnd(const QByteArray& data)
{
    const qsizetype crlf = data.indexOf("\r\n\r\n");
    const qsizetype lf = data.indexOf("\n\n");
    if (crlf >= 0 && (lf < 0 || crlf < lf))
        return crlf + 4;
    return lf >= 0 ? lf + 2 : -1;
}

// Whether the head has a header line of that name (lower case, with the colon) whose value is
// not `harmless`.
bool hasHeader(const QByteArray& head, const QByteArray& name, const QByteArray& harmless = {})
{
    for (QByteArray line : head.split('\n')) {
        line = line.trimmed().toLower();
        if (line.startsWith(name) && (harmless.isNull() || line.mid(name.size()).trimmed() != harmless))
            return true;
    }
    return false;
}
} // namespace

// Accepts connections up to the limit; one beyond it is answered "busy" and closed at once,
// before the HTTP server sees it.
class LiveDisplayServer::Listener : public QTcpServer
{
public:
    explicit Listener(LiveDisplayServer& server)
        : QTcpServer(&server)
        , m_server(server)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    LiveDisplayServer& m_server;
};

// Watches what a connection sends before the HTTP server reads it: it answers and closes a
// connection whose request head grows past the limit or that announces a body, and one that
// sits idle.
class LiveDisplayServer::RequestGuard : public QObject
{
public:
    RequestGuard(LiveDisplayServer& server, QTcpSocket* socket)
        : QObject(socket)
        , m_server(&server)
        , m_socket(socket)
    {
        ++server.m_openConnections;
        connect(socket, &QTcpSocket::readyRead, this, &RequestGuard::inspect);
        m_idle.setSingleShot(true);
        m_idle.setInterval(std::max(1, server.m_limits.idleSeconds) * 1000);
        connect(&m_idle, &QTimer::timeout, socket, &QTcpSocket::disconnectFromHost);
        m_idle.start();
    }
    ~RequestGuard() override
    {
        if (m_server)
            --m_server->m_openConnections;
    }

private:
    void inspect()
    {
        m_idle.start();
        if (m_refused) {
            m_socket->readAll();
            return;
        }
        m_head += m_socket->peek(m_socket->bytesAvailable());
        for (qsizetype end = headEnd(m_head); end >= 0; end = headEnd(m_head)) {
            const QByteArray head = m_head.left(end);
            m_head.remove(0, end);
            if (head.size() > m_server->m_limits.headBytes) {
                refuseAll(431, "Request Header Fields Too Large");
                return;
            }
            // The HTTP server would hand an upgraded connection to a web socket nobody takes.
            if (hasHeader(head, "upgrade:")) {
                refuseAll(400, "Bad Request");
                return;
            }
            if (hasHeader(head, "transfer-encoding:") || hasHeader(head, "content-length:", "0")) {
                const bool read = head.startsWith("GET ") || head.startsWith("HEAD ");
                refuseAll(read ? 413 : 405, read ? "Content Too Large" : "Method Not Allowed");
                return;
            }
        }
        if (m_head.size() > m_server->m_limits.headBytes)
            refuseAll(431, "Request Header Fields Too Large");
    }

    void refuseAll(int status, const char* reason)
    {
        m_refused = true;
        m_head.clear();
        refuse(m_socket, status, reason);
    }

    QPointer<LiveDisplayServer> m_server;
    QTcpSocket* m_socket;
    QByteArray m_head;
    bool m_refused = false;
    QTimer m_idle;
};

void LiveDisplayServer::Listener::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (m_server.m_openConnections >= m_server.m_limits.connections) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(refusal(503, "Service Unavailable"));
        socket->disconnectFromHost();
        return;
    }
    // A page leaves in several segments; the last one must not wait for the browser's delayed
    // acknowledgement of the others.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Connected before the HTTP server connects its own reader, so it sees every byte first.
    new RequestGuard(m_server, socket);
    addPendingConnection(socket);
}

LiveDisplayServer::LiveDisplayServer(QObject* parent)
    : QAbstractHttpServer(parent)
    , m_listener(new Listener(*this))
    , m_startToken(QByteArray::number(QRandomGenerator::global()->generate(), 36))
{
    m_clock.start();
    setContent({});
    renderPages();
}

LiveDisplayServer::~LiveDisplayServer()
{
    stop();
}

bool LiveDisplayServer::start(quint16 port, QString* error)
{
    stop();
    if (m_listener->listen(QHostAddress::Any, port)) {
        bind(m_listener);
        const QStringList addresses = urls(m_listener->serverPort());
        const std::optional<QrCode> code = QrCode::encode(addresses.value(0).toUtf8());
        m_qrCode = code ? code->svg() : QByteArray();
        return true;
    }
    if (error) {
        const bool inUse = m_listener->serverError() == QAbstractSocket::AddressInUseError;
        // Suggest a port that is free now.
        quint16 free = 0;
        for (quint16 candidate = std::max<quint16>(1024, port + 1); candidate != 0 && free == 0; ++candidate) {
            QTcpServer probe;
            if (probe.listen(QHostAddress::Any, candidate))
                free = candidate;
        }
        *error = (inUse ? QStringLiteral("Der Port %1 ist schon belegt, wohl von einem anderen Programm.")
                        : QStringLiteral("Der Port %1 kann nicht geöffnet werden."))
                     .arg(port)
            + QStringLiteral(" Bitte einen anderen Port wählen, etwa %1.").arg(free);
    }
    return false;
}

void LiveDisplayServer::stop()
{
    m_listener->close();
    // The connections still open go with the server.
    for (QTcpSocket* socket : m_listener->findChildren<QTcpSocket*>())
        socket->abort();
    m_buckets.clear();
}

bool LiveDisplayServer::isListening() const
{
    return m_listener->isListening();
}

quint16 LiveDisplayServer::port() const
{
    return m_listener->isListening() ? m_listener->serverPort() : 0;
}

void LiveDisplayServer::setContent(const LiveDisplayContent& content)
{
    if (!m_stand.isEmpty() && content == m_content)
        return;
    m_content = content;
    ++m_changes;
    m_stand = m_startToken + '-' + QByteArray::number(m_changes);
    renderPages();
}

void LiveDisplayServer::renderPages()
{
    m_pages.clear();
    m_pages.insert("/", LiveDisplayPages::page(m_content, -1, m_stand));
    for (int group = 0; group < m_content.groups.size(); ++group) {
        m_pages.insert(LiveDisplayPages::groupPath(m_content.groups[group].name),
            LiveDisplayPages::page(m_content, group, m_stand));
    }
}

QStringList LiveDisplayServer::urls(quint16 port)
{
    QStringList result;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            result << QStringLiteral("http://%1:%2/").arg(address.toString()).arg(port);
    }
    result << QStringLiteral("http://localhost:%1/").arg(port);
    return result;
}

bool LiveDisplayServer::withinRate(const QHostAddress& client)
{
    const qint64 now = m_clock.elapsed();
    // Clients that have been quiet long enough to be full again are forgotten.
    if (m_buckets.size() > 4096)
        m_buckets.removeIf([&](const auto& entry) {
            return m_limits.perSecond <= 0
                || entry.value().tokens + (now - entry.value().at) * m_limits.perSecond / 1000.0 >= m_limits.burst;
        });
    auto found = m_buckets.find(client);
    if (found == m_buckets.end())
        found = m_buckets.insert(client, {double(m_limits.burst), now});
    Bucket& bucket = *found;
    bucket.tokens = std::min<double>(m_limits.burst, bucket.tokens + (now - bucket.at) * m_limits.perSecond / 1000.0);
    bucket.at = now;
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    return true;
}

LiveDisplayServer::Answer LiveDisplayServer::answerFor(const QByteArray& path) const
{
    const QByteArray etag = '"' + m_stand + '"';
    if (const auto page = m_pages.constFind(path); page != m_pages.constEnd())
        return {200, htmlType, *page, etag, "no-cache"};
    if (path == LiveDisplayPages::standPath)
        return {200, "application/json", LiveDisplayPages::standJson(m_stand), etag, "no-cache"};
    if (path == LiveDisplayPages::stylePath)
        return {200, "text/css; charset=utf-8", LiveDisplayPages::styleSheet(), {}, "no-cache"};
    if (path == LiveDisplayPages::scriptPath)
        return {200, "text/javascript; charset=utf-8", LiveDisplayPages::script(), {}, "no-cache"};
    if (path == LiveDisplayPages::qrCodePath && !m_qrCode.isEmpty())
        return {200, "image/svg+xml", m_qrCode, {}, "no-cache"};
    return {404, htmlType, LiveDisplayPages::notFoundPage(), {}, "no-store"};
}

bool LiveDisplayServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto method = request.method();
    const bool head = method == QHttpServerRequest::Method::Head;
    Answer answer;
    if (!withinRate(request.remoteAddress())) {
        answer = {429, htmlType, {}, {}, "no-store"};
    } else if (method != QHttpServerRequest::Method::Get && !head) {
        answer = {405, htmlType, {}, {}, "no-store"};
    } else {
        // The path as it came, still percent-encoded: "%2e%2e" is no ".." and no page has either.
        answer = answerFor(request.url().path(QUrl::FullyEncoded).toUtf8());
    }
    const bool notModified
        = answer.status == 200 && !answer.etag.isEmpty() && request.value("If-None-Match") == answer.etag;
    responder.writeStatusLine(
        notModified ? QHttpServerResponder::StatusCode::NotModified : QHttpServerResponder::StatusCode(answer.status));
    for (const auto& [name, value] : securityHeaders)
        responder.writeHeader(name, value);
    responder.writeHeader("Cache-Control", answer.cacheControl);
    if (answer.status == 405)
        responder.writeHeader("Allow", "GET, HEAD");
    if (answer.status == 429)
        responder.writeHeader("Retry-After", "1");
    if (!answer.etag.isEmpty())
        responder.writeHeader("ETag", answer.etag);
    if (notModified) {
        responder.writeBody("", 0);
        return true;
    }
    if (!answer.contentType.isEmpty())
        responder.writeHeader("Content-Type", answer.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeBody(head ? QByteArray() : answer.body);
    return true;
}

void LiveDisplayServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    // Every request is answered above.
    socket->disconnectFromHost();
}
