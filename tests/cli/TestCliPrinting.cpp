#include "CliRunner.h"
#include "support/CupsServer.h"
#include "support/ScriptedPrompter.h"

#include <QTest>

namespace {
int pages(const QByteArray& pdf)
{
    return pdf.startsWith("%PDF") ? int(pdf.count("/Type /Page\n")) : -1;
}
} // namespace

// pedalo-cli printing lists and certificates on the queues of a CUPS scheduler of the test's own:
// "Schule" and "Zwei" take jobs, "Gesperrt" takes none, "Angehalten" is stopped.
class TestCliPrinting : public QObject, public CliRunner
{
    Q_OBJECT

private:
    CupsServer m_cups;

    int pdfPages(const QStringList& command)
    {
        const QString file = m_home->path() + "/vergleich.pdf";
        QFile::remove(file);
        if (cli(command + QStringList {"--pdf", file}).exitCode != 0)
            return -1;
        QFile pdf(file);
        return pdf.open(QIODevice::ReadOnly) ? pages(pdf.readAll()) : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));
        QVERIFY2(m_cups.addQueue("Schule", true) && m_cups.addQueue("Zwei") && m_cups.addQueue("Gesperrt")
                && m_cups.reject("Gesperrt") && m_cups.addQueue("Angehalten") && m_cups.stop("Angehalten"),
            qPrintable(m_cups.error()));
        setUpCli();
        Tournament::create("Druck");
        programEnvironment().run.databaseName = "Druck";
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        for (int i = 0; i < 5; ++i)
            QVERIFY(Tournament::add(tournamentData().table(), QStringLiteral("Name%1").arg(i), "Kim",
                {{"Geschlecht", "W"}, {"Jahrgang", 2001}, {"Klasse", "4a"}, {"Zeit_S", 20.0 + i}}));
        tournamentData().closeDatabase();
    }
    void cleanupTestCase() { tearDownCli(); }

    // Pre-printed forms are not wasted: certificates 2 and 3 of 5 are two pages.
    void certificatesOfChosenPages()
    {
        const Run run = cli({"certificates", "--db", "Druck", "--printer", "Schule", "--pages", "2-3"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.jobs("Schule").size(), 1, 30000);
        QCOMPARE(pages(m_cups.jobs("Schule").first()), 2);
    }

    void listCopies()
    {
        const QStringList list {"print", "--db", "Druck", "Teilnehmerliste nach Namen"};
        const int single = pdfPages(list);
        QVERIFY(single > 0);
        const Run run = cli(list + QStringList {"--printer", "Zwei", "--copies", "3"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.jobs("Zwei").size(), 1, 30000);
        QCOMPARE(pages(m_cups.jobs("Zwei").first()), 3 * single);
    }

    void refusedQueueFails_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("message");
        const QStringList list {"print", "--db", "Druck", "Auswertung nach Klassen", "--printer"};
        const QStringList certificates {"certificates", "--db", "Druck", "--printer"};
        const QString refusing = "Der Drucker \"Gesperrt\" nimmt keine Aufträge an. Es wurde nichts gedruckt.";
        const QString stopped = "Der Drucker \"Angehalten\" ist angehalten. Es wurde nichts gedruckt.";
        const QString missing = "Der Drucker \"Fort\" ist nicht eingerichtet. Es wurde nichts gedruckt.";
        QTest::newRow("list, not accepting jobs") << list << "Gesperrt" << refusing;
        QTest::newRow("list, stopped") << list << "Angehalten" << stopped;
        QTest::newRow("list, not installed") << list << "Fort" << missing;
        QTest::newRow("certificates, not accepting jobs") << certificates << "Gesperrt" << refusing;
        QTest::newRow("certificates, stopped") << certificates << "Angehalten" << stopped;
        QTest::newRow("certificates, not installed") << certificates << "Fort" << missing;
    }
    void refusedQueueFails()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, queue);
        QFETCH(QString, message);
        const Run run = cli(command << queue);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(m_cups.jobs(queue).isEmpty());
    }

    void wrongPrintOptions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("file and printer") << QStringList {"--pdf", "x.pdf", "--printer", "Schule"} << 2 << "Aufruf";
        QTest::newRow("neither") << QStringList {} << 2 << "Aufruf";
        QTest::newRow("no copies") << QStringList {"--printer", "Schule", "--copies", "0"} << 2
                                   << "Ungültige Anzahl der Exemplare: 0";
        QTest::newRow("pages unreadable") << QStringList {"--printer", "Schule", "--pages", "zwei"} << 2
                                          << "Ungültige Seitenangabe (etwa 2-3 oder 1,4): zwei";
        QTest::newRow("pages beyond the end")
            << QStringList {"--printer", "Schule", "--pages", "4-9"} << 1 << "Es gibt nur die Seiten 1 bis 5.";
    }
    void wrongPrintOptions()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const int jobs = int(m_cups.jobs("Schule").size());
        const Run run = cli(QStringList {"certificates", "--db", "Druck"} + options);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(m_cups.jobs("Schule").size(), jobs);
    }
};

QTEST_MAIN(TestCliPrinting)
#include "TestCliPrinting.moc"
