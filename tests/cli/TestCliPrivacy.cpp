#include "CliRunner.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "platform/IniFile.h"
#include "support/Tournament.h"

#include <QDir>

// pedalo-cli on the pupils' data after a tournament: which tournaments are past their deletion
// date (for a script: exit 1 while there are some), and anonymising one.
class TestCliPrivacy : public QObject, public CliRunner
{
    Q_OBJECT

    static QString tableFile(const QString& database) { return Tournament::folder(database) + "/turnierdaten.dat"; }

    static QList<QVariantList> names(const QString& database)
    {
        Session session;
        auto db = Connection::open(tableFile(database), session, {});
        return db->select("SELECT Name, Vorname, Jahrgang, Gruppe FROM turnierdaten ORDER BY Startnummer");
    }

private slots:
    void initTestCase() { setUpCli(); }
    void cleanupTestCase() { tearDownCli(); }
    void cleanup() { QDir(dataFolder()).removeRecursively(); }

    void expiredListsTheTournamentsPastTheirDate()
    {
        Tournament::create("Zukunft", "01.06.2099");
        QDir().mkpath(dataFolder());
        Run run = cli({"expired"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString());

        Tournament::create("Sportfest 2011", "12.05.2011");
        Tournament::create("Verlängert", "12.05.2011");
        IniFile settings(Tournament::folder("Verlängert") + "/pedalo.ini");
        settings.writeString("Pedalo", "Loeschdatum", "31.12.2099");
        QVERIFY(settings.save());
        run = cli({"expired"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString("Sportfest 2011\t12.08.2011\n"));
    }

    void anonymiseTakesTheNamesOutAndEndsTheReminder()
    {
        Tournament::create("Sportfest 2011", "12.05.2011");
        {
            Session session;
            auto db = Connection::open(tableFile("Sportfest 2011"), session, {});
            db->exec("INSERT INTO turnierdaten (Name, Vorname, Geschlecht, Jahrgang, Gruppe, A1) VALUES "
                     "('Kowalski', 'Jana', 'W', 2001, 'W 2', 3)");
        }
        const Run run = cli({"anonymise", "--db", "Sportfest 2011", "--backup"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("1 Teilnehmer wurden anonymisiert."), qPrintable(run.err));
        QVERIFY2(run.err.contains("Datensicherung durchgeführt"), qPrintable(run.err));
        // The backup made first still holds the names, and the user is told where it is.
        QVERIFY2(run.out.startsWith("Diese Sicherungsdateien enthalten die Schülerdaten noch:\n"), qPrintable(run.out));
        QVERIFY(run.out.contains("PD_Sportfest 2011_"));
        QCOMPARE(names("Sportfest 2011"), QList<QVariantList>({{"Teilnehmer", "1", QVariant(), "W 2"}}));
        QCOMPARE(cli({"expired"}).exitCode, 0);
    }

    // A protected tournament is anonymised with its password, and stays protected by it.
    void anonymiseKeepsTheProtection()
    {
        Tournament::create("Geschuetzt", "12.05.2011");
        Tournament::insertRow("Geschuetzt", "Kowalski");
        Tournament::protect("Geschuetzt", "Rad-2026");
        QCOMPARE(cli({"anonymise", "--db", "Geschuetzt"}).exitCode, 1);
        const Run run = cli({"anonymise", "--db", "Geschuetzt"}, {}, true, "Rad-2026");
        QCOMPARE(run.exitCode, 0);
        Session session;
        session.addPassword("Rad-2026");
        auto db = Connection::open(tableFile("Geschuetzt"), session, {});
        QCOMPARE(db->password(), QString("Rad-2026"));
        QCOMPARE(db->selectValue("SELECT Name FROM turnierdaten"), QVariant("Teilnehmer"));
    }

    void infoWritesOnePageForOnePupil()
    {
        Tournament::create("Sportfest 2011", "12.05.2011");
        Tournament::insertRow("Sportfest 2011", "Kowalski");
        const QString pdf = m_home->path() + "/auskunft.pdf";
        Run run = cli({"info", "--db", "Sportfest 2011", "--number", "1", "--pdf", pdf});
        QCOMPARE(run.exitCode, 0);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.startsWith("%PDF"));
        QCOMPARE(int(content.count("/Type /Page\n")), 1);

        run = cli({"info", "--db", "Sportfest 2011", "--number", "9", "--pdf", m_home->path() + "/keiner.pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Einen Teilnehmer mit der Startnummer 9 gibt es in diesem Turnier nicht."),
            qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(m_home->path() + "/keiner.pdf"));
        QCOMPARE(cli({"info", "--db", "Sportfest 2011", "--number", "x", "--pdf", pdf}).exitCode, 2);
    }

    void anonymiseNeedsATournament()
    {
        QDir().mkpath(dataFolder());
        QCOMPARE(cli({"anonymise"}).exitCode, 2);
        const Run run = cli({"anonymise", "--db", "Fehlt"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFileInfo::exists(dataFolder() + "/Fehlt"));
    }
};

QTEST_MAIN(TestCliPrivacy)
#include "TestCliPrivacy.moc"
