#include "CliRunner.h"
#include "print/certificate/PrintCalibration.h"
#include "support/CupsServer.h"
#include "support/ScriptedPrompter.h"

#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

namespace {
int pages(const QByteArray& pdf)
{
    return pdf.startsWith("%PDF") ? int(pdf.count("/Type /Page\n")) : -1;
}

// Where the first text of a PDF Qt printed begins, in the printer's dots from the page's top-left
// corner: the first compressed stream that holds text is the first page's drawing. A shift of the
// whole page stands before it as a translation ("1 0 0 1 x y cm").
QPointF firstTextPosition(const QByteArray& pdf)
{
    static const QRegularExpression streamStart("^stream\\r?\\n");
    static const QRegularExpression text("BT\\n[^\\n]*Tm\\n(-?[0-9.]+) (-?[0-9.]+) Td");
    static const QRegularExpression shift("1 0 0 1 (-?[0-9.]+) (-?[0-9.]+) cm\\n");
    for (qsizetype at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at + 1)) {
        if (pdf.mid(at - 3, 3) == "end")
            continue;
        const QRegularExpressionMatch start = streamStart.match(QString::fromLatin1(pdf.mid(at, 8)));
        const qsizetype end = pdf.indexOf("endstream", at);
        if (!start.hasMatch() || end < 0)
            continue;
        const QByteArray zlib = pdf.mid(at + start.capturedLength(), end - at - start.capturedLength());
        QByteArray sized(4, '\0');
        qToBigEndian<quint32>(quint32(zlib.size() * 4), sized.data());
        const QString content = QString::fromLatin1(qUncompress(sized + zlib));
        const QRegularExpressionMatch found = text.match(content);
        if (found.hasMatch()) {
            QPointF translation;
            for (const QRegularExpressionMatch& moved : shift.globalMatch(content.left(found.capturedStart()))) {
                translation = {moved.captured(1).toDouble(), moved.captured(2).toDouble()};
            }
            // The text matrix turns y upwards.
            return translation + QPointF(found.captured(1).toDouble(), -found.captured(2).toDouble());
        }
        at = end;
    }
    return {-1, -1};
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
        const int before = int(m_cups.jobs("Schule").size());
        const Run run = cli({"certificates", "--db", "Druck", "--printer", "Schule", "--pages", "2-3"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.jobs("Schule").size(), before + 1, 30000);
        QCOMPARE(pages(m_cups.jobs("Schule").last()), 2);
    }

    // The print position set for a printer moves every certificate text by that much; on another
    // printer the texts stay where the form has them.
    void certificatesMoveByThePrintersOffset()
    {
        PrintCalibration::rememberOffset(programEnvironment(), "Zwei", {5.0, 3.0});
        const int onSchule = int(m_cups.jobs("Schule").size());
        const int onZwei = int(m_cups.jobs("Zwei").size());
        for (const QString queue : {"Schule", "Zwei"}) {
            const Run run = cli({"certificates", "--db", "Druck", "--printer", queue, "--pages", "1"});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.jobs("Schule").size(), onSchule + 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.jobs("Zwei").size(), onZwei + 1, 30000);
        const QPointF unmoved = firstTextPosition(m_cups.jobs("Schule").last());
        const QPointF moved = firstTextPosition(m_cups.jobs("Zwei").last());
        QVERIFY(unmoved.x() > 0);
        const QPointF shiftMm = (moved - unmoved) * 25.4 / 1200; // 1200 dots per inch

        QVERIFY2(qAbs(shiftMm.x() - 5.0) < 0.05 && qAbs(shiftMm.y() - 3.0) < 0.05,
            qPrintable(QString("moved by %1 mm, %2 mm").arg(shiftMm.x()).arg(shiftMm.y())));
    }

    void listCopies()
    {
        const QStringList list {"print", "--db", "Druck", "Teilnehmerliste nach Namen"};
        const int single = pdfPages(list);
        QVERIFY(single > 0);
        const int before = int(m_cups.jobs("Zwei").size());
        const Run run = cli(list + QStringList {"--printer", "Zwei", "--copies", "3"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.jobs("Zwei").size(), before + 1, 30000);
        QCOMPARE(pages(m_cups.jobs("Zwei").last()), 3 * single);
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
