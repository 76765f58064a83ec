#include "data/TournamentData.h"
#include "data/TournamentLists.h"
#include "environment/ProgramEnvironment.h"
#include "status/BrowserDisplay.h"
#include "status/LiveDisplayPages.h"
#include "status/QrCode.h"
#include "support/TournamentHome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

namespace {
struct Answer
{
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false; // the server closed the connection after it

    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

// The server runs in this thread: the client waits with the event loop running, never blocked.
bool connectTo(QTcpSocket& socket, quint16 port)
{
    socket.connectToHost(QHostAddress::LocalHost, port);
    return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 10000);
}

// Reads one answer from a connection: its head, and as much body as it announces.
Answer readAnswer(QTcpSocket& socket, bool withBody = true)
{
    QByteArray data;
    Answer answer;
    const auto complete = [&] {
        data += socket.readAll();
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return socket.state() != QAbstractSocket::ConnectedState;
        answer.head = data.left(end);
        const qsizetype length = answer.header("Content-Length").toLongLong();
        return !withBody || data.size() - end - 4 >= length || socket.state() != QAbstractSocket::ConnectedState;
    };
    // An answer that never completes shows in its status and body, which every caller checks.
    (void)QTest::qWaitFor(complete, 10000);
    answer.body = data.mid(answer.head.size() + 4);
    answer.status = answer.head.split(' ').value(1).toInt();
    if (answer.header("Connection") == "close")
        (void)QTest::qWaitFor([&] { return socket.state() != QAbstractSocket::ConnectedState; }, 10000);
    answer.closed = socket.state() != QAbstractSocket::ConnectedState;
    return answer;
}

// Sends `request` as it stands, on a connection of its own.
Answer raw(quint16 port, const QByteArray& request, const QHostAddress& from = QHostAddress::LocalHost)
{
    QTcpSocket socket;
    if (from != QHostAddress::LocalHost)
        socket.bind(from);
    if (!connectTo(socket, port))
        return {};
    socket.write(request);
    return readAnswer(socket, !request.startsWith("HEAD "));
}

Answer get(quint16 port, const QByteArray& path, const QByteArray& extraHeaders = {})
{
    return raw(port, "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n" + extraHeaders + "\r\n");
}

QByteArray standOf(quint16 port)
{
    return QJsonDocument::fromJson(get(port, LiveDisplayPages::standPath).body)
        .object()
        .value(QStringLiteral("stand"))
        .toString()
        .toLatin1();
}
} // namespace

// The live display in a browser: the pages a real client gets, what the server refuses and how it
// bounds what a client can make it hold, and that the pages show only the public view and follow
// every save.
class TestLiveDisplayServer : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;
    std::unique_ptr<BrowserDisplay> m_display;
    quint16 m_port = 0;
    QString m_group;

    static void rider(
        const QString& surname, const QString& firstName, const QString& className, const QVariantHash& results = {})
    {
        QVariantHash values = results;
        values.insert(QStringLiteral("Geschlecht"), QStringLiteral("W"));
        values.insert(QStringLiteral("Jahrgang"), 2001);
        values.insert(QStringLiteral("Klasse"), className);
        values.insert(QStringLiteral("Strasse"), QStringLiteral("Quittengasse 17"));
        values.insert(QStringLiteral("Ort"), QStringLiteral("Kleinwaldhausen"));
        values.insert(QStringLiteral("Telefon"), QStringLiteral("0711 987654"));
        QVERIFY(Tournament::add(tournamentData().table(), surname, firstName, values));
    }

    void startDisplay()
    {
        m_display = std::make_unique<BrowserDisplay>(tournamentData());
        QString error;
        QVERIFY2(m_display->start(0, {}, &error), qPrintable(error));
        m_port = m_display->server().port();
        QVERIFY(m_port != 0);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init()
    {
        m_home = new TournamentHome;
        QVERIFY(Tournament::createAndOpen(QStringLiteral("Turnier")));
        rider(
            QStringLiteral("Zwackelmann"), QStringLiteral("Anna"), QStringLiteral("4b"), {{"A1", 3}, {"Zeit_S", 17.5}});
        rider(QStringLiteral("Quirlbichler"), QStringLiteral("Berta"), QStringLiteral("4a"),
            {{"A1", 5}, {"Zeit_S", 16.0}});
        rider(QStringLiteral("Ohnefahrt"), QStringLiteral("Clara"), QStringLiteral("4c"));
        QVERIFY(tournamentData().lists().loadGroups().succeeded());
        QCOMPARE(tournamentData().lists().groups().size(), 1);
        m_group = tournamentData().lists().groups().first();
        startDisplay();
    }
    void cleanup()
    {
        m_display.reset();
        delete m_home;
        m_home = nullptr;
    }

    // A group's page lists its riders by place with the public names; the page of all groups
    // holds the same.
    void pageOfAGroup()
    {
        for (const QByteArray& path : {LiveDisplayPages::groupPath(m_group), QByteArray("/")}) {
            const Answer answer = get(m_port, path);
            QCOMPARE(answer.status, 200);
            QCOMPARE(answer.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
            const QString page = QString::fromUtf8(answer.body);
            QVERIFY2(page.contains(QStringLiteral("<td class=\"platz\">1.</td><td class=\"name\">Anna Z., 4b</td>"
                                                  "<td class=\"punkte\">3</td><td class=\"zeit\">17,5</td>")),
                qPrintable(page));
            QVERIFY(page.indexOf(QStringLiteral("Anna Z., 4b")) < page.indexOf(QStringLiteral("Berta Q., 4a")));
            QVERIFY(page.contains(QStringLiteral("1 Teilnehmer ist noch nicht gefahren")));
            // Without a script it reloads itself.
            QVERIFY(page.contains(QStringLiteral("<noscript><meta http-equiv=\"refresh\"")));
        }
    }

    // Only the server's own paths answer, each with its fixed type; anything else, climbing out
    // with ".." in any spelling included, is "not found" and tells nothing of the request.
    void pathsAnswered_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("all groups") << QByteArray("/") << 200 << QByteArray("text/html; charset=utf-8");
        QTest::newRow("query ignored") << QByteArray("/?gruppe=<script>x</script>") << 200
                                       << QByteArray("text/html; charset=utf-8");
        QTest::newRow("stand") << QByteArray("/stand.json") << 200 << QByteArray("application/json");
        QTest::newRow("style") << QByteArray("/anzeige.css") << 200 << QByteArray("text/css; charset=utf-8");
        QTest::newRow("script") << QByteArray("/anzeige.js") << 200 << QByteArray("text/javascript; charset=utf-8");
        QTest::newRow("qr code") << QByteArray("/qr.svg") << 200 << QByteArray("image/svg+xml");
        QTest::newRow("unknown") << QByteArray("/index.html") << 404 << QByteArray("text/html; charset=utf-8");
        QTest::newRow("group not shown") << QByteArray("/gruppe/X%209") << 404
                                         << QByteArray("text/html; charset=utf-8");
        QTest::newRow("group prefix") << QByteArray("/gruppe/") << 404 << QByteArray("text/html; charset=utf-8");
        QTest::newRow("dot dot") << QByteArray("/../../etc/passwd") << 404 << QByteArray("text/html; charset=utf-8");
        QTest::newRow("encoded dot dot") << QByteArray("/%2e%2e/%2e%2e/etc/passwd") << 404
                                         << QByteArray("text/html; charset=utf-8");
        QTest::newRow("encoded slash") << QByteArray("/gruppe%2f..%2f..%2fetc%2fpasswd") << 404
                                       << QByteArray("text/html; charset=utf-8");
        QTest::newRow("a source file") << QByteArray("/src/status/LiveDisplayServer.cpp") << 404
                                       << QByteArray("text/html; charset=utf-8");
        QTest::newRow("double slash") << QByteArray("//") << 404 << QByteArray("text/html; charset=utf-8");
        QTest::newRow("reflected") << QByteArray("/<script>alert(1)</script>") << 404
                                   << QByteArray("text/html; charset=utf-8");
    }
    void pathsAnswered()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        const Answer answer = get(m_port, path);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.header("Content-Type"), type);
        QCOMPARE(answer.header("Content-Length").toLongLong(), answer.body.size());
        QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
        QVERIFY(answer.header("Content-Security-Policy").startsWith("default-src 'self'"));
        QVERIFY(!answer.header("Cache-Control").isEmpty());
        QVERIFY(!answer.body.contains("<script>x") && !answer.body.contains("alert(1)"));
        QVERIFY(!answer.body.contains("root:"));
    }

    // Only reading: every other method is refused, with or without a body, and a reading request
    // with a body is refused before anything of it is read.
    void methodsRefused_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("POST") << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n") << 405;
        QTest::newRow("POST with body") << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nNAME=")
                                        << 405;
        QTest::newRow("PUT") << QByteArray("PUT /stand.json HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}") << 405;
        QTest::newRow("DELETE") << QByteArray("DELETE / HTTP/1.1\r\nHost: x\r\n\r\n") << 405;
        QTest::newRow("OPTIONS") << QByteArray("OPTIONS / HTTP/1.1\r\nHost: x\r\n\r\n") << 405;
        QTest::newRow("chunked POST") << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                    "5\r\nNAME=\r\n0\r\n\r\n")
                                      << 405;
        QTest::newRow("web socket") << QByteArray(
            "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
                                    << 400;
        QTest::newRow("GET with body") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc")
                                       << 413;
    }
    void methodsRefused()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        const Answer answer = raw(m_port, request);
        QCOMPARE(answer.status, status);
        if (status == 405)
            QCOMPARE(answer.header("Allow"), QByteArray("GET, HEAD"));
        // The server still serves.
        QCOMPARE(get(m_port, "/").status, 200);
    }

    // A POST from a real client is refused as the raw one is.
    void postFromAClientRefused()
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply* reply = manager.post(request, QByteArray("Name=Mallory"));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 405);
        reply->deleteLater();
    }

    // HEAD tells the type and length of the page and sends none of it.
    void headWithoutBody()
    {
        const Answer page = get(m_port, "/");
        QTcpSocket socket;
        QVERIFY(connectTo(socket, m_port));
        socket.write("HEAD / HTTP/1.1\r\nHost: x\r\n\r\nGET /stand.json HTTP/1.1\r\nHost: x\r\n\r\n");
        const Answer head = readAnswer(socket, false);
        QCOMPARE(head.status, 200);
        QCOMPARE(head.header("Content-Length").toLongLong(), page.body.size());
        // What follows on the connection is the next answer, not the page.
        QVERIFY2(head.body.isEmpty() || head.body.startsWith("HTTP/1.1 200"), head.body.left(80).constData());
    }

    // A request head beyond the bound is answered 431 and the connection closed, whether it
    // comes at once or bit by bit; a large head within the bound is served.
    void requestHeadBounded_data()
    {
        QTest::addColumn<int>("headerBytes");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("status");
        QTest::newRow("8 KB") << 8 * 1024 << 1 << 200;
        QTest::newRow("20 KB at once") << 20 * 1024 << 1 << 431;
        QTest::newRow("20 KB in pieces") << 20 * 1024 << 40 << 431;
        QTest::newRow("1 MB, never ending") << 1024 * 1024 << 1 << 431;
    }
    void requestHeadBounded()
    {
        QFETCH(int, headerBytes);
        QFETCH(int, pieces);
        QFETCH(int, status);
        const QByteArray header = "X-Padding: " + QByteArray(headerBytes, 'a') + "\r\n";
        const QByteArray request = "GET / HTTP/1.1\r\nHost: x\r\n" + header + (headerBytes > 100000 ? "" : "\r\n");
        QTcpSocket socket;
        QVERIFY(connectTo(socket, m_port));
        const qsizetype piece = (request.size() + pieces - 1) / pieces;
        for (qsizetype at = 0; at < request.size() && socket.state() == QAbstractSocket::ConnectedState; at += piece) {
            socket.write(request.mid(at, piece));
            // Let the server read each piece on its own.
            (void)QTest::qWaitFor([&] { return socket.bytesToWrite() == 0; }, 10000);
            QCoreApplication::processEvents();
        }
        const Answer answer = readAnswer(socket);
        QCOMPARE(answer.status, status);
        if (status != 200)
            QVERIFY(answer.closed);
        QCOMPARE(get(m_port, "/").status, 200);
    }

    // Connections beyond the bound are answered "busy" and closed, not queued; once the others
    // have gone, the server serves again.
    void connectionsBounded()
    {
        const int limit = m_display->server().limits().connections;
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < limit + 20; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            QVERIFY(connectTo(*sockets.back(), m_port));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_display->server().openConnections(), limit, 10000);
        const auto busy = [&] {
            int count = 0;
            for (auto& socket : sockets)
                count += socket->peek(12) == "HTTP/1.1 503" ? 1 : 0;
            return count;
        };
        QTRY_COMPARE_WITH_TIMEOUT(busy(), 20, 10000);
        sockets.clear();
        QTRY_COMPARE_WITH_TIMEOUT(m_display->server().openConnections(), 0, 10000);
        QCOMPARE(get(m_port, "/").status, 200);
    }

    // A connection that sends nothing, or stops halfway through its request, is closed after a
    // while instead of holding one of the bounded places for ever.
    void idleConnectionsClosed_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("half a request") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ");
    }
    void idleConnectionsClosed()
    {
        QFETCH(QByteArray, sent);
        LiveDisplayServer::Limits limits = m_display->server().limits();
        limits.idleSeconds = 1;
        m_display->server().setLimits(limits);
        QTcpSocket socket;
        QVERIFY(connectTo(socket, m_port));
        socket.write(sent);
        QTRY_COMPARE_WITH_TIMEOUT(m_display->server().openConnections(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_display->server().openConnections(), 0, 10000);
    }

    // A client sending more requests than its share is answered 429; another client is served.
    void rateBoundedPerClient()
    {
        LiveDisplayServer::Limits limits = m_display->server().limits();
        limits.burst = 5;
        limits.perSecond = 0;
        m_display->server().setLimits(limits);
        QTcpSocket socket;
        QVERIFY(connectTo(socket, m_port));
        QList<int> statuses;
        for (int i = 0; i < 7; ++i) {
            socket.write("GET /stand.json HTTP/1.1\r\nHost: x\r\n\r\n");
            statuses << readAnswer(socket).status;
        }
        QCOMPARE(statuses, QList<int>({200, 200, 200, 200, 200, 429, 429}));
        QCOMPARE(
            raw(m_port, "GET / HTTP/1.1\r\nHost: x\r\n\r\n", QHostAddress(QStringLiteral("127.0.0.2"))).status, 200);
    }

    // Whatever a rider is called, the page shows it as text.
    void participantTextEscaped()
    {
        rider(QStringLiteral("<b>Bold</b>"), QStringLiteral("<script>alert(1)</script>"), QStringLiteral("4\"&'"),
            {{"A1", 1}, {"Zeit_S", 15.0}});
        m_display->refresh();
        for (const QByteArray& path : {QByteArray("/"), LiveDisplayPages::groupPath(m_group)}) {
            const QByteArray page = get(m_port, path).body;
            QVERIFY2(page.contains("&lt;script&gt;alert(1)&lt;/script&gt; &lt;., 4&quot;&amp;'"), page.constData());
            QVERIFY(!page.contains("<script>alert"));
            QVERIFY(!page.contains("<b>"));
        }
    }

    // The pages show first name, initial and class, never a surname, a birth year, an address or
    // a telephone number; full names only with the consent, in memory and in the settings file.
    void publicViewOnly_data()
    {
        QTest::addColumn<bool>("consent");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("fullNames");
        QTest::newRow("no consent") << false << false << false;
        QTest::newRow("consent") << true << true << true;
        QTest::newRow("consent not saved") << true << false << false;
    }
    void publicViewOnly()
    {
        QFETCH(bool, consent);
        QFETCH(bool, saved);
        QFETCH(bool, fullNames);
        TournamentSettings& settings = tournamentData().settings();
        settings.publicFullNames = consent;
        if (saved)
            QVERIFY(settings.save());
        m_display->refresh();
        QByteArray everything;
        for (const QByteArray& path :
            {QByteArray("/"), LiveDisplayPages::groupPath(m_group), QByteArray(LiveDisplayPages::standPath)})
            everything += get(m_port, path).body;
        QCOMPARE(everything.contains("Anna Zwackelmann, 4b"), fullNames);
        QCOMPARE(everything.contains("Anna Z., 4b"), !fullNames);
        QCOMPARE(everything.contains("Quirlbichler"), fullNames);
        // Who has not ridden is counted, not named.
        QVERIFY(!everything.contains("Clara"));
        for (const char* never : {"Ohnefahrt", "2001", "Quittengasse", "Kleinwaldhausen", "987654"})
            QVERIFY2(!everything.contains(never), never);
    }

    // After a save the stand changes and the page shows the new result; the stand answers "not
    // modified" to a client that has it, until it changes.
    void followsASave()
    {
        const QByteArray before = standOf(m_port);
        QVERIFY(!before.isEmpty());
        const QByteArray etag = "If-None-Match: \"" + before + "\"\r\n";
        QCOMPARE(get(m_port, LiveDisplayPages::standPath, etag).status, 304);
        rider(QStringLiteral("Neumann"), QStringLiteral("Dora"), QStringLiteral("4d"), {{"A1", 0}, {"Zeit_S", 14.0}});
        QTRY_VERIFY_WITH_TIMEOUT(standOf(m_port) != before, 10000);
        QCOMPARE(get(m_port, LiveDisplayPages::standPath, etag).status, 200);
        const QByteArray page = get(m_port, "/").body;
        QVERIFY(page.contains("<td class=\"platz\">1.</td><td class=\"name\">Dora N., 4d</td>"));
        QVERIFY(page.contains("data-stand=\"" + standOf(m_port) + "\""));
    }

    // A refresh that finds nothing changed keeps the stand: polling browsers fetch nothing more.
    void standKeptWithoutChange()
    {
        const QByteArray before = standOf(m_port);
        m_display->refresh();
        m_display->checkFiles();
        QCOMPARE(standOf(m_port), before);
    }

    // A port in use is said so, with another one to take.
    void portInUse()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::Any, 0));
        BrowserDisplay second(tournamentData());
        QString error;
        QVERIFY(!second.start(other.serverPort(), {}, &error));
        QVERIFY(!second.isListening());
        QVERIFY2(error.startsWith(QStringLiteral("Der Port %1 ist schon belegt").arg(other.serverPort())),
            qPrintable(error));
        QVERIFY(error.contains(QStringLiteral("Bitte einen anderen Port wählen, etwa ")));
        QVERIFY(!error.endsWith(QStringLiteral("etwa 0.")));
    }

    // Switched off, it listens no more and its connections are gone.
    void stopCloses()
    {
        QTcpSocket open;
        QVERIFY(connectTo(open, m_port));
        QTRY_COMPARE_WITH_TIMEOUT(m_display->server().openConnections(), 1, 10000);
        m_display->stop();
        QVERIFY(!m_display->isListening());
        QTRY_VERIFY_WITH_TIMEOUT(open.state() == QAbstractSocket::UnconnectedState, 10000);
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, m_port);
        QTRY_COMPARE_WITH_TIMEOUT(late.state(), QAbstractSocket::UnconnectedState, 10000);
        QCOMPARE(late.error(), QAbstractSocket::ConnectionRefusedError);
    }

    // The QR code of an address has the three finder squares in its corners and its timing line
    // between them, so that a phone can read it.
    void qrCodeReadable()
    {
        const std::optional<QrCode> code = QrCode::encode("http://192.168.178.20:8080/");
        QVERIFY(code);
        const int size = code->size();
        QVERIFY(size >= 21 && (size - 21) % 4 == 0);
        const auto finder = [&](int left, int top) {
            for (int y = 0; y < 7; ++y) {
                for (int x = 0; x < 7; ++x) {
                    const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
                    const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                    if (code->isDark(left + x, top + y) != (ring || core))
                        return false;
                }
            }
            return true;
        };
        QVERIFY(finder(0, 0));
        QVERIFY(finder(size - 7, 0));
        QVERIFY(finder(0, size - 7));
        for (int i = 8; i < size - 8; ++i) {
            QCOMPARE(code->isDark(i, 6), i % 2 == 0);
            QCOMPARE(code->isDark(6, i), i % 2 == 0);
        }
        const QByteArray svg = code->svg();
        QVERIFY(svg.startsWith("<svg xmlns=\"http://www.w3.org/2000/svg\""));
        QCOMPARE(code->image(3).width(), (size + 2 * QrCode::quietZone) * 3);
    }
};

QTEST_GUILESS_MAIN(TestLiveDisplayServer)
#include "TestLiveDisplayServer.moc"
