// The live display in browsers: the page of a group of 500 riders asked for and read over a
// connection, beside writing it alone; and 100 phones asking for the stand every 2 seconds (and for
// the page after each of a few saves), as the share of one core the station spends answering.
#include "BenchHarness.h"
#include "BenchTournament.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "status/BrowserDisplay.h"
#include "status/LiveDisplayPages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <ctime>
#include <vector>

namespace {
const QString group = QStringLiteral("M 1");

void createTournament(const QString& name, int rows)
{
    BenchTournament::create(name);
    programEnvironment().run.databaseName = name;
    tournamentData().openDatabase(false);
    tournamentData().database().startTransaction();
    for (int i = 0; i < rows; ++i) {
        tournamentData().query().exec(
            QStringLiteral("INSERT INTO turnierdaten (Name, Vorname, Klasse, Geschlecht, Gruppe, A1, "
                           "Punkte_Aufgaben, Punkte_Summe, Zeit_S) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("Schneider%1").arg(i % 97), QStringLiteral("Kind%1").arg(i),
                QStringLiteral("%1%2").arg(3 + i % 4).arg(QChar(u'a' + i % 10)), QStringLiteral("M"), group, i % 9,
                i % 9, i % 9, 15.0 + (i % 70) / 10.0});
    }
    tournamentData().database().commit();
}

// The CPU time of the calling thread, in milliseconds: the station's server runs in the main
// thread, the clients in threads of their own.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Reads answers off a connection: head and announced body each.
struct AnswerReader
{
    QByteArray data;
    // The status of the next whole answer, and its body; 0 while none is whole.
    int next(QByteArray* body)
    {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return 0;
        const QByteArray head = data.left(end);
        const qsizetype at = head.toLower().indexOf("content-length:");
        const qsizetype length
            = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        if (data.size() < end + 4 + length)
            return 0;
        *body = data.mid(end + 4, length);
        data.remove(0, end + 4 + length);
        return head.split(' ').value(1).toInt();
    }
};

// A phone with the page open: asks for the stand every 2 seconds and, when it has changed, for
// the page, as the page's script does.
class Phone : public QObject
{
public:
    Phone(quint16 port, int number, QObject* parent)
        : QObject(parent)
        , m_socket(new QTcpSocket(this))
    {
        // Every phone has an address of its own, as on the school's network.
        m_socket->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(number + 1)));
        m_socket->connectToHost(QHostAddress::LocalHost, port);
        connect(m_socket, &QTcpSocket::readyRead, this, &Phone::read);
        m_timer.setInterval(2000);
        connect(&m_timer, &QTimer::timeout, this, &Phone::poll);
        // Spread over the two seconds, as phones opened one after another are.
        QTimer::singleShot(number * 20, this, [this] {
            poll();
            m_timer.start();
        });
    }
    int answers = 0;
    int pages = 0;
    int refused = 0;

private:
    void poll()
    {
        m_socket->write(QByteArray("GET ") + LiveDisplayPages::standPath + " HTTP/1.1\r\nHost: x\r\nIf-None-Match: \""
            + m_stand + "\"\r\n\r\n");
    }
    void read()
    {
        m_reader.data += m_socket->readAll();
        QByteArray body;
        for (int status = m_reader.next(&body); status != 0; status = m_reader.next(&body)) {
            ++answers;
            if (status >= 400)
                ++refused;
            if (status != 200 || !body.startsWith("{\"stand\":\""))
                continue;
            m_stand = body.mid(10, body.indexOf('"', 10) - 10);
            ++pages;
            m_socket->write("GET " + LiveDisplayPages::groupPath(group) + " HTTP/1.1\r\nHost: x\r\n\r\n");
        }
    }

    QTcpSocket* m_socket;
    QTimer m_timer;
    QByteArray m_stand;
    AnswerReader m_reader;
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir root;
    BenchTournament::setUpEnvironment(root.path());
    const int riders = 500;
    createTournament(QStringLiteral("Web"), riders);
    BrowserDisplay display(tournamentData());
    if (!display.start(0, {group}))
        return 1;
    const quint16 port = display.server().port();

    const std::optional<LiveDisplayContent> content
        = LiveDisplayContent::generate(tournamentData().lists(), {group}, PublicName::Names::Abbreviated);
    const double written = BenchHarness::medianMs([&] { LiveDisplayPages::page(*content, 0, "stand"); }, 21);
    // After a save: read again and every page written anew.
    int saved = 0;
    const double refreshed = BenchHarness::medianMs(
        [&] {
            tournamentData().query().exec(
                QStringLiteral("UPDATE turnierdaten SET Zeit_S = ? WHERE Vorname = 'Kind1'"), {30.0 + ++saved});
            display.refresh();
        },
        11);

    // Asked for and read whole over one kept-alive connection, from a thread of its own, more
    // often than one client may: the bound per client is lifted for it.
    LiveDisplayServer::Limits limits = display.server().limits();
    const LiveDisplayServer::Limits bounded = limits;
    limits.burst = 1000;
    display.server().setLimits(limits);
    std::vector<double> served;
    QByteArray page;
    QThread* client = QThread::create([&] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(10000);
        AnswerReader reader;
        for (int i = 0; i < 101; ++i) {
            QElapsedTimer clock;
            clock.start();
            socket.write("GET " + LiveDisplayPages::groupPath(group) + " HTTP/1.1\r\nHost: x\r\n\r\n");
            int status = 0;
            while ((status = reader.next(&page)) == 0 && socket.waitForReadyRead(10000))
                reader.data += socket.readAll();
            served.push_back(clock.nsecsElapsed() / 1e6);
        }
    });
    QEventLoop loop;
    QObject::connect(client, &QThread::finished, &loop, &QEventLoop::quit);
    client->start();
    loop.exec();
    delete client;
    display.server().setLimits(bounded);
    if (!page.contains("Kind499 S")) {
        QTextStream(stderr) << "The page came without its last rider:\n" << page.left(300) << Qt::endl;
        return 1;
    }
    BenchHarness::reportAbsolute(
        QStringLiteral("web page of a group of %1 riders, served (%2 KB)").arg(riders).arg(page.size() / 1024),
        BenchHarness::median(served), 10);
    BenchHarness::reportAbsolute(
        QStringLiteral("web page of a group of %1 riders, written alone").arg(riders), written, 10);
    BenchHarness::reportAbsolute(
        QStringLiteral("web pages read again and written after a save (%1 riders)").arg(riders), refreshed, 50);

    // 100 phones for 20 seconds, with a save every 5 seconds that each of them then reads.
    const int phones = 100;
    const int seconds = 20;
    QThread clients;
    clients.start();
    std::vector<Phone*> started;
    QObject host;
    host.moveToThread(&clients);
    QMetaObject::invokeMethod(
        &host,
        [&] {
            for (int i = 0; i < phones; ++i)
                started.push_back(new Phone(port, i, &host));
        },
        Qt::BlockingQueuedConnection);
    int step = 0;
    QTimer saves;
    QObject::connect(&saves, &QTimer::timeout, [&] {
        tournamentData().query().exec(
            QStringLiteral("UPDATE turnierdaten SET Zeit_S = ? WHERE Vorname = 'Kind0'"), {10.0 + ++step});
        display.refresh();
    });
    saves.start(5000);
    const double cpuBefore = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double share = (threadCpuMs() - cpuBefore) / wall.elapsed() * 100.0;
    int answers = 0, pages = 0, refused = 0;
    QMetaObject::invokeMethod(
        &host,
        [&] {
            for (Phone* phone : started) {
                answers += phone->answers;
                pages += phone->pages;
                refused += phone->refused;
            }
            qDeleteAll(host.children());
        },
        Qt::BlockingQueuedConnection);
    clients.quit();
    clients.wait();
    QTextStream(stdout) << QStringLiteral(
        "web: %1 phones polling every 2 s for %2 s: %3 answers, %4 pages, %5 refused; "
        "the station's server thread used %6 % of one core (target < 5 %) %7")
                               .arg(phones)
                               .arg(seconds)
                               .arg(answers)
                               .arg(pages)
                               .arg(refused)
                               .arg(share, 0, 'f', 2)
                               .arg(share < 5.0 ? QStringLiteral("OK") : QStringLiteral("OVER TARGET"))
                        << Qt::endl;
    return 0;
}
