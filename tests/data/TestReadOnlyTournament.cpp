#include "data/engine/Connection.h"
#include "data/ParticipantCommands.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

// A tournament that cannot be written: a data folder without write permission, and a database
// whose writes fail while it is in use. Nothing may be reported done that was not done.
class TestReadOnlyTournament : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;

    Table& table() { return tournamentData().table(); }

    static QByteArray tableFileHash(const QString& name)
    {
        QFile file(Tournament::folder(name) + "/turnierdaten.dat");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    static bool open(const QString& name)
    {
        programEnvironment().run.databaseName = name;
        return prompter().passes(tournamentData().openDatabase(false));
    }

    // A tournament of three pupils, then closed; the folder is taken as write-protected from now on.
    void createProtectedTournament()
    {
        QDir(Tournament::folder("Geschützt")).removeRecursively();
        Tournament::create("Geschützt");
        ScriptedPrompter prompter;
        QVERIFY(open("Geschützt"));
        QVERIFY(Tournament::add(table(), "Adler", "Ida", {{"Geschlecht", "W"}, {"Jahrgang", 2002}}));
        QVERIFY(Tournament::add(table(), "Becker", "Tim", {{"Jahrgang", 2002}}));
        QVERIFY(Tournament::add(table(), "Cramer", "Eva", {{"Geschlecht", "W"}, {"Jahrgang", 2001}}));
        tournamentData().closeDatabase();
        const QString protectedFolder = QDir(Tournament::folder("Geschützt")).absolutePath();
        programEnvironment().setWriteProbe([protectedFolder](const QString& folder) {
            return QDir(folder).absolutePath() != protectedFolder;
        });
    }

    // The pupils of 2002 move from group 1 to group 2.
    static bool recalculateTwoYearsLater(QString* failure)
    {
        tournamentData().settings().year = 2013;
        const bool completed = ParticipantCommands(tournamentData()).recalculateAll(failure);
        tournamentData().settings().year = 2011;
        return completed;
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        Tournament::answerThroughPrompter();
    }
    void cleanup()
    {
        tournamentData().closeDatabase();
        programEnvironment().setWriteProbe({});
    }
    void cleanupTestCase() { delete m_home; }

    void writeProtectedFolderOpensForReading()
    {
        createProtectedTournament();
        const QByteArray before = tableFileHash("Geschützt");
        ScriptedPrompter prompter;
        QVERIFY(open("Geschützt"));
        QVERIFY(tournamentData().isOpen());
        QVERIFY(programEnvironment().run.readOnly);
        QCOMPARE(programEnvironment().run.databaseName, QStringLiteral("Geschützt"));
        QCOMPARE(table().recordCount(), 3);

        QCOMPARE(prompter.shown().size(), 1);
        const auto notice = prompter.last();
        QCOMPARE(notice.instruction, QStringLiteral("Datenbank nur zum Lesen geöffnet"));
        QCOMPARE(notice.icon, Prompter::Icon::Warning);
        QVERIFY(notice.text.startsWith("Für die Datenbank <b>Geschützt</b> fehlen Ihnen die Schreibrechte."));
        QVERIFY(notice.text.endsWith(QDir::toNativeSeparators(tournamentData().databaseFolder())));

        // Every command that changes data is refused before it starts.
        QVERIFY(!prompter.passes(tournamentData().checkWritable()));
        QCOMPARE(prompter.last().text, TournamentData::readOnlyRefusal());
        QString failure;
        QVERIFY(!ParticipantCommands(tournamentData()).recalculateAll(&failure));
        QVERIFY(!failure.isEmpty());
        tournamentData().closeDatabase();
        QCOMPARE(tableFileHash("Geschützt"), before);
    }

    // The flag belongs to the database it was found for: the next one opens for writing again.
    void writableDatabaseAfterAProtectedOneTakesChanges()
    {
        createProtectedTournament();
        QDir(Tournament::folder("Frei")).removeRecursively();
        Tournament::create("Frei");
        ScriptedPrompter prompter;
        QVERIFY(open("Geschützt"));
        QVERIFY(programEnvironment().run.readOnly);
        QVERIFY(open("Frei"));
        QVERIFY(!programEnvironment().run.readOnly);
        QVERIFY(prompter.passes(tournamentData().checkWritable()));
        QVERIFY(Tournament::add(table(), "Dorn", "Mia"));
    }

    void dataFolderThatCannotBeMadeGivesNotice201()
    {
        // Below a file no folder can be made, whoever runs the program.
        QFile blocker(m_home->path() + "/Datei");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString dataFolder = programEnvironment().dataFolder();
        programEnvironment().setDataFolder(blocker.fileName() + "/Daten/");
        ScriptedPrompter prompter;
        const bool checked = prompter.passes(programEnvironment().checkDataFolder());
        programEnvironment().setDataFolder(dataFolder);
        QVERIFY(!checked);
        QCOMPARE(prompter.last().instruction, QStringLiteral("Datenordner kann nicht angelegt werden (Fehler 201)"));
    }

    void writeProtectedDataFolderPassesTheCheck()
    {
        programEnvironment().setWriteProbe([](const QString&) { return false; });
        ScriptedPrompter prompter;
        QVERIFY(prompter.passes(programEnvironment().checkDataFolder()));
        QVERIFY(prompter.shown().isEmpty());
    }

    // The disk fills up while the walk runs: the walk ends with the reason, told once, and
    // reports nothing done; the records not saved keep their values.
    void recalculationOnAFullDiskEndsWithTheReason()
    {
        QDir(Tournament::folder("Voll")).removeRecursively();
        Tournament::create("Voll");
        ScriptedPrompter prompter;
        QVERIFY(open("Voll"));
        for (const char* name : {"Adler", "Becker", "Cramer", "Dorn"})
            QVERIFY(Tournament::add(table(), name, "Kim", {{"Jahrgang", 2002}}));
        // Every saved participant needs room that the file is not allowed to grow by.
        Connection& connection = tournamentData().database().connection();
        connection.exec("CREATE TABLE ballast (data BLOB)");
        connection.exec("CREATE TRIGGER fill AFTER UPDATE ON turnierdaten BEGIN "
                        "INSERT INTO ballast VALUES (zeroblob(200000)); END");
        const qint64 pages = tournamentData().query().select("PRAGMA page_count").rows.first().first().toLongLong();
        connection.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
        prompter.clear();
        QString failure;
        const bool completed = recalculateTwoYearsLater(&failure);
        QVERIFY(!completed);
        QVERIFY2(failure.startsWith("Der Datenträger des Datenordners ist voll"), qPrintable(failure));
        QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.texts().join("|")));
        const auto groups = tournamentData().query().select("SELECT DISTINCT Gruppe FROM turnierdaten").rows;
        QCOMPARE(groups, QList<QVariantList>({{"M 1"}}));
    }

    // A record that cannot be saved is told and passed over; the others are saved, and the
    // command does not claim to be done.
    void recalculationPassesOverARecordItCannotSave()
    {
        QDir(Tournament::folder("Lücke")).removeRecursively();
        Tournament::create("Lücke");
        ScriptedPrompter prompter;
        QVERIFY(open("Lücke"));
        for (const char* name : {"Adler", "Becker", "Cramer"})
            QVERIFY(Tournament::add(table(), name, "Kim", {{"Jahrgang", 2002}}));
        // Written past the table's checks, as by an older program: a pupil without a first name.
        tournamentData().database().connection().exec("UPDATE turnierdaten SET Vorname = NULL WHERE Name = 'Becker'");
        table().refresh();
        prompter.clear();
        QString failure;
        const bool completed = recalculateTwoYearsLater(&failure);
        QVERIFY(!completed);
        QCOMPARE(failure,
                 QStringLiteral("Die Neuberechnung ist unvollständig: 1 von 3 Teilnehmern wurden nicht gespeichert und "
                                "sind unverändert. Bitte führen Sie die Neuberechnung erneut aus."));
        QCOMPARE(prompter.shown().size(), 1);
        const auto groups = tournamentData().query().select("SELECT Name, Gruppe FROM turnierdaten ORDER BY Name").rows;
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.at(0), QVariantList({"Adler", "M 2"}));
        QCOMPARE(groups.at(1), QVariantList({"Becker", "M 1"}));
        QCOMPARE(groups.at(2), QVariantList({"Cramer", "M 2"}));
    }
};

QTEST_MAIN(TestReadOnlyTournament)
#include "TestReadOnlyTournament.moc"
