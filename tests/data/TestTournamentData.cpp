#include "data/ParticipantCommands.h"
#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentMaintenance.h"
#include "data/TournamentSettings.h"
#include "data/engine/Connection.h"
#include "data/engine/TableMaintenance.h"
#include "environment/ProgramEnvironment.h"
#include "platform/IniFile.h"
#include "platform/gui/PrompterAnswers.h"
#include "support/EnvironmentFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"
#include "support/TournamentHome.h"

#include <QDir>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

class TestTournamentData : public QObject
{
    Q_OBJECT

private:
    // Created once for the run and not per test, which is why a later test can open a database
    // that an earlier one created.
    TournamentHome* m_home = nullptr;

    static QString folderOf(const QString& name) { return Tournament::folder(name); }
    static void createDatabase(const QString& name, const QString& date = QStringLiteral("12.05.2011"))
    {
        Tournament::create(name, date);
    }

    // The name has to be in the run settings before the call, because openDatabase takes no name
    // itself. Callers create a ScriptedPrompter first and read from it what was shown during the
    // opening.
    bool open(const QString& name)
    {
        programEnvironment().run.databaseName = name;
        return prompter().passes(tournamentData().openDatabase(false));
    }

    static void addParticipant(const QString& name, const QString& vorname, const QVariantHash& values = {})
    {
        QVERIFY(Tournament::add(tournamentData().table(), name, vorname, values));
    }

#ifdef Q_OS_UNIX
    static int modeOf(const QString& path)
    {
        struct stat info
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }
#endif

private slots:
    void initTestCase() { m_home = new TournamentHome; }
    void cleanupTestCase() { delete m_home; }

    void tableReplacedByAnotherStationIsToldAsSuch_data()
    {
        QTest::addColumn<bool>("wholeFolder");
        QTest::newRow("new password: the file rewritten and swapped in") << false;
        QTest::newRow("restore: the folder moved aside, another put in its place") << true;
    }

    // Another station replaced the tournament's file while it stays open here: every save says
    // that the tournament must be opened again, not that write permission is missing.
    void tableReplacedByAnotherStationIsToldAsSuch()
    {
        QFETCH(bool, wholeFolder);
        const QString name = QStringLiteral("Getauscht");
        QDir(folderOf(name)).removeRecursively();
        QDir(folderOf(name + "_Alt")).removeRecursively();
        createDatabase(name);
        QVERIFY(open(name));
        addParticipant("Adler", "Ida");
        const QString table = folderOf(name) + "/turnierdaten.dat";
        const QString copy = m_home->path() + "/kopie.dat";
        QFile::remove(copy);
        QVERIFY(QFile::copy(table, copy));
        if (wholeFolder) {
            QVERIFY(QDir().rename(folderOf(name), folderOf(name + "_Alt")));
            QVERIFY(QDir().mkpath(folderOf(name)));
        }
        // Swapped in as a whole, as the other station's rename does.
        QCOMPARE(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(table).constData()), 0);

        ScriptedPrompter prompter;
        QVERIFY(!Tournament::add(tournamentData().table(), "Becker", "Tim"));
        QVERIFY(!prompter.shown().isEmpty());
        const QString told = prompter.last().text;
        QVERIFY2(told.startsWith("Das Turnier wurde an einem anderen Arbeitsplatz geändert (neues Datenbankkennwort "
                                 "oder Wiederherstellung); die Änderung wurde nicht gespeichert.\rBitte öffnen Sie "
                                 "das Turnier erneut"),
            qPrintable(told));
        QVERIFY(!told.contains("Schreibrechte"));
        tournamentData().closeDatabase();
        // Opened again, the tournament is the one now in its place.
        QVERIFY(open(name));
        QCOMPARE(tournamentData().table().recordCount(), 1);
    }

    void newTournamentIsNotReadableByEveryone_data()
    {
        QTest::addColumn<int>("mode"); // DataFolderMode
        QTest::addColumn<int>("dataFolderMode"); // the data folder's permissions
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        const int standard = int(DataFolderMode::Standard);
        const int other = int(DataFolderMode::Other);
        QTest::newRow("own data folder") << standard << 0755 << 0700 << 0600;
        QTest::newRow("own data folder open to the group") << standard << 0775 << 0700 << 0600;
        QTest::newRow("shared folder of the group") << other << 0770 << 0770 << 0660;
        QTest::newRow("shared folder the group may read") << other << 0750 << 0750 << 0640;
        QTest::newRow("shared folder open to everyone") << other << 0777 << 0770 << 0660;
        QTest::newRow("shared folder of the owner alone") << other << 0700 << 0700 << 0600;
        QTest::newRow("shared folder keeping the group") << other << 02770 << 02770 << 0660;
    }

    // Pupil data: a new tournament is its owner's alone, whatever the umask gives; in a data folder
    // the school shares, its members keep the access the folder gives them, never everyone.
    void newTournamentIsNotReadableByEveryone()
    {
#ifndef Q_OS_UNIX
        QSKIP("Folder permissions of this kind are Unix's");
#else
        QFETCH(int, mode);
        QFETCH(int, dataFolderMode);
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        ProgramEnvironment& env = programEnvironment();
        const QString dataFolder = env.dataFolder();
        const DataFolderMode modeBefore = env.dataFolderMode;
        const QString shared = m_home->path() + "/Schule/";
        QDir(shared).removeRecursively();
        QVERIFY(QDir().mkpath(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), mode_t(dataFolderMode)), 0);
        env.setDataFolder(shared);
        env.dataFolderMode = DataFolderMode(mode);
        const mode_t umaskBefore = ::umask(022);
        const auto restore = qScopeGuard([&] {
            ::umask(umaskBefore);
            env.setDataFolder(dataFolder);
            env.dataFolderMode = modeBefore;
        });
        QVERIFY(tournamentData().createDatabase("Rechte", QDate(2026, 5, 12)).succeeded());
        QCOMPARE(modeOf(shared + "Rechte"), folderMode);
        QCOMPARE(modeOf(shared + "Rechte/turnierdaten.dat"), fileMode);
        QCOMPARE(modeOf(shared + "Rechte/pedalo.ini"), fileMode);
        // A settings file saved later takes the place of the old one with the same permissions.
        TournamentSettings settings;
        settings.iniFileName = shared + "Rechte/pedalo.ini";
        settings.load();
        settings.organizer = "Grundschule";
        QVERIFY(settings.save());
        QCOMPARE(modeOf(shared + "Rechte/pedalo.ini"), fileMode);
#endif
    }
    void cleanup() { tournamentData().closeDatabase(); }

    void folderWithoutTableGivesError200()
    {
        // The folder exists but holds no table, which is a different case from a missing folder.
        QDir().mkpath(folderOf("Leer"));
        ScriptedPrompter prompter;
        QVERIFY(!open("Leer"));
        QVERIFY(!tournamentData().isOpen());
        // A failed opening empties the chosen name again and leaves no new file behind in the
        // folder.
        QCOMPARE(programEnvironment().run.databaseName, QString());
        QCOMPARE(QDir(folderOf("Leer")).entryList(QDir::Files), QStringList());
        const auto shown = prompter.last();
        QCOMPARE(shown.instruction, QStringLiteral("Datenbank konnte nicht geöffnet werden (Fehler 200)"));
        QCOMPARE(shown.icon, Prompter::Icon::Error);
        QCOMPARE(shown.text,
                 "Die ausgewählte Datenbank <b>Leer</b> wurde nicht gefunden, ist beschädigt, durch ein Kennwort "
                 "geschützt oder konnte aus anderen Gründen nicht geöffnet werden.<BR><BR>Abhilfe:<BR><BR>• Führen "
                 "Sie die Reparaturfunktion aus<BR>>   (<i>Datei>Datensicherung>Reparieren</i>)<BR><BR>• Wählen Sie "
                 "eine andere Datenbank<BR>   (<i>Datei>Wettkampf auswählen</i>)<BR><BR>• Geben Sie ein gültiges "
                 "Datenbankkennwort ein<BR><BR>• Kontrollieren Sie die Netzwerkverbindungen<BR><BR>• Ändern Sie den "
                 "Datenordner<BR>   (<i>Datei>Datensicherung>Speichern</i>)<BR><BR>aktueller Datenordner:<BR><BR>"
                     + QDir::toNativeSeparators(programEnvironment().dataFolder()));
        QCOMPARE(prompter.beeps(), 1);
    }

    void fileThatIsNoDatabaseIsLeftAlone()
    {
        QDir().mkpath(folderOf("Kaputt"));
        QFile file(folderOf("Kaputt") + "/turnierdaten.dat");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is compared byte for byte after the failed opening, so an attempt to create
        // or repair a table in this file would be noticed.
        const QByteArray garbage(5000, 'x');
        file.write(garbage);
        file.close();
        ScriptedPrompter prompter;
        QVERIFY(!open("Kaputt"));
        QCOMPARE(prompter.last().instruction, QStringLiteral("Datenbank konnte nicht geöffnet werden (Fehler 200)"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), garbage);
    }

    void savingDerivesGroupAndSums()
    {
        createDatabase("Sportfest");
        ScriptedPrompter prompter;
        QVERIFY(open("Sportfest"));
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(tournamentData().settings().year, 2011);
        addParticipant("Müller", "Anna", {{"Geschlecht", "W"}, {"Jahrgang", 2002}, {"A1", 2}, {"A4", 10},
                                          {"Punkte_FKontrolle", 1}, {"Klasse", "4b"}});
        Table& t = tournamentData().table();
        // Born in 2002 and riding in 2011 makes her 9, which is group 1; the letter in front is
        // the sex.
        QCOMPARE(t.value("Gruppe").toString(), QStringLiteral("W 1"));
        // Tasks: 2 + 10 = 12. The sum adds the 1 from Punkte_FKontrolle and so comes to 13.
        QCOMPARE(t.value("Punkte_Aufgaben").toInt(), 12);
        QCOMPARE(t.value("Punkte_Summe").toInt(), 13);
        QCOMPARE(t.value("Turnierdatum").toDate(), QDate(2011, 5, 12));
        QCOMPARE(t.value("MDruck").toBool(), false);
        QCOMPARE(t.value("NameVorname").toString(), QStringLiteral("Müller, Anna"));

        addParticipant("Neu", "Ohne");
        // Without sex and year of birth the group is M followed by a space and no number. Later
        // tests expect this exact text, including the trailing space.
        QCOMPARE(t.value("Gruppe").toString(), QStringLiteral("M "));
        // No points entered gives a null sum, not 0, so a rider without results stays
        // distinguishable from one without faults.
        QVERIFY(t.value("Punkte_Summe").isNull());

        // A changed tournament date is the start value of the next new participant.
        const QDate before = tournamentData().settings().date;
        tournamentData().settings().date = QDate(2011, 6, 1);
        addParticipant("Später", "Paula");
        tournamentData().settings().date = before;
        QCOMPARE(t.value("Turnierdatum").toDate(), QDate(2011, 6, 1));
    }

    void refusedValueKeepsTheOldOne()
    {
        ScriptedPrompter prompter;
        QVERIFY(open("Sportfest"));
        Table& t = tournamentData().table();
        QVERIFY(t.locate("Name", {"Müller"}));
        QVERIFY(t.edit());
        QString refusal;
        // One above the maximum of 10: the value is refused with a message, the field keeps its 10
        // and the record stays in edit state.
        QVERIFY(!t.setValue("A4", 11, &refusal));
        QCOMPARE(refusal, QStringLiteral("Fehler: ungültige Punktzahl im Feld \"S-Gasse\" (max. 10 FP)"));
        // The editor is a second way to set a field, and it has to apply the same limit with the
        // same wording.
        QVERIFY(!tournamentData().participants().editor().assign("A4", 12, &refusal));
        QCOMPARE(refusal, QStringLiteral("Fehler: ungültige Punktzahl im Feld \"S-Gasse\" (max. 10 FP)"));
        QCOMPARE(t.value("A4").toInt(), 10);
        QCOMPARE(t.state(), Table::State::Edit);
        QVERIFY(t.setValue("A4", QVariant()));
        QVERIFY(t.post());
        // Emptying A4 takes its 10 points out of the sum: 13 becomes 3, from A1 with 2 and
        // Punkte_FKontrolle with 1.
        QCOMPARE(t.value("Punkte_Summe").toInt(), 3);
    }

    void missingNameIsNotSaved()
    {
        ScriptedPrompter prompter;
        QVERIFY(open("Sportfest"));
        Table& t = tournamentData().table();
        const int before = t.recordCount();
        t.insert();
        t.setValue("Vorname", "Nur");
        // The save is refused because Name was not filled in, and the message goes to the user
        // through the prompter.
        QVERIFY(!t.post());
        QCOMPARE(prompter.last().kind, QStringLiteral("error"));
        // The refused record is still pending after the failed post; cancel drops it, and the
        // count is back to what it was.
        t.cancel();
        QCOMPARE(t.recordCount(), before);
    }

    void closingSavesAPendingEdit()
    {
        ScriptedPrompter prompter;
        QVERIFY(open("Sportfest"));
        Table& t = tournamentData().table();
        QVERIFY(t.locate("Name", {"Neu"}));
        QVERIFY(t.edit());
        t.setValue("Klasse", "5a");
        // No post comes before this: closing saves the pending edit itself. The table is then
        // opened again so that the value is read from the file and not from the edit buffer.
        QVERIFY(tournamentData().closeDatabase());
        QVERIFY(!tournamentData().isOpen());
        QVERIFY(open("Sportfest"));
        QVERIFY(t.locate("Name", {"Neu"}));
        QCOMPARE(t.value("Klasse").toString(), QStringLiteral("5a"));
    }

    void participantsAreFoundByNameOrStartNumber()
    {
        using Result = ParticipantCommands::SearchResult;
        ScriptedPrompter prompter;
        QVERIFY(open("Sportfest"));
        Table& t = tournamentData().table();
        QString error;
        // The beginning of the name is enough, and upper or lower case does not matter.
        QCOMPARE(ParticipantCommands(tournamentData()).findParticipant("spä", false, &error), Result::Found);
        QCOMPARE(t.value("Name").toString(), QStringLiteral("Später"));
        // Digits are matched against the start number even though the second argument is false.
        // Müller was the first rider added and has number 1.
        QCOMPARE(ParticipantCommands(tournamentData()).findParticipant("1", false, &error), Result::Found);
        QCOMPARE(t.value("Name").toString(), QStringLiteral("Müller"));
        // A number nobody has is an ordinary miss: the result says so and the error text stays
        // empty.
        QCOMPARE(ParticipantCommands(tournamentData()).findParticipant("99", false, &error), Result::NotFound);
        QVERIFY(error.isEmpty());
        // With true the text must be a start number, so letters are an invalid value with a
        // message instead of a miss. The table stays on the rider found last.
        QCOMPARE(ParticipantCommands(tournamentData()).findParticipant("xyz", true, &error), Result::InvalidValue);
        QCOMPARE(error, QStringLiteral("'xyz' ist kein gültiger Wert für das Feld 'Startnummer'"));
        QCOMPARE(t.value("Name").toString(), QStringLiteral("Müller"));
        QVERIFY(prompter.shown().isEmpty());
    }

    void clearingTheCurrentResults()
    {
        ScriptedPrompter prompter;
        QVERIFY(open("Sportfest"));
        Table& t = tournamentData().table();
        QVERIFY(t.locate("Name", {"Müller"}));
        QVERIFY(t.edit());
        QVERIFY(t.setValue("Zeit_S", 18.5));
        QVERIFY(t.post());
        // The time is not part of the points: the sum is still the 3 left by the refused value
        // test.
        QCOMPARE(t.value("Punkte_Summe").toInt(), 3);

        // Filled beforehand to show that a successful call empties the text instead of leaving an
        // old message in it.
        QString error = "left over";
        QVERIFY(ParticipantCommands(tournamentData()).clearCurrentResults(&error));
        QVERIFY(error.isEmpty());
        QCOMPARE(t.state(), Table::State::Browse);
        for (const char* field : {"A1", "Punkte_FKontrolle", "Punkte_Aufgaben", "Punkte_Summe", "Zeit_S"})
            QVERIFY2(t.value(field).isNull(), field);
        // The group comes from sex and year of birth, not from results, so it survives the
        // clearing.
        QCOMPARE(t.value("Gruppe").toString(), QStringLiteral("W 1"));
        // Read once more by a query, which shows that the null was saved and is not just in the
        // current record.
        QVERIFY(tournamentData().query().select("SELECT Punkte_Summe FROM turnierdaten WHERE Name = 'Müller'")
                    .rows.first().first().isNull());

        // A new participant without a name cannot be saved: the save reports its own error first.
        t.insert();
        QVERIFY(t.setValue("Vorname", "Nur"));
        QVERIFY(!ParticipantCommands(tournamentData()).clearCurrentResults(&error));
        QCOMPARE(prompter.last().kind, QStringLiteral("error"));
        // Two messages come out of this one failure: the save reports its own through the
        // prompter, and the command returns this one to its caller.
        QCOMPARE(error, QStringLiteral("Datenbankfehler: Die Daten konnten nicht richtig gelöscht werden."));
        t.cancel();
    }

    void distinctLists()
    {
        ScriptedPrompter prompter;
        QVERIFY(open("Sportfest"));
        addParticipant("Zander", "Paul", {{"Klasse", "4b"}, {"Jahrgang", 2000}});
        tournamentData().lists().loadClasses();
        tournamentData().lists().loadSchools();
        tournamentData().lists().loadGroups();
        // Each class appears once although two riders are in 4b, and riders without a class add no
        // entry.
        QCOMPARE(tournamentData().lists().classes(), QStringList({"4b", "5a"}));
        QCOMPARE(tournamentData().lists().schools(), QStringList());
        // Neu and Später share the group without a number. Zander has no sex entered, so he counts
        // as M, and being born in 2000 makes him 11 in 2011, which is group 2.
        QCOMPARE(tournamentData().lists().groups(), QStringList({"M ", "M 2", "W 1"}));
    }

    void listRowsOrTheEnginesMessage()
    {
        ScriptedPrompter prompter;
        QVERIFY(open("Sportfest"));
        QString error;
        const std::optional<ListRows> rows
            = tournamentData().lists().load("SELECT Name, Klasse FROM turnierdaten WHERE Name = 'Zander'", &error);
        QVERIFY(rows);
        QCOMPARE(rows->rows.size(), 1);
        QCOMPARE(rows->value(0, "Klasse").toString(), QStringLiteral("4b"));
        QVERIFY(error.isEmpty());

        // A column that does not exist makes the query fail: the result is empty and the message
        // is handed back in the error argument.
        QVERIFY(!tournamentData().lists().load("SELECT Gibtsnicht FROM turnierdaten", &error));
        QCOMPARE(error, QStringLiteral("Die Datenbank hat einen Befehl nicht ausgeführt (Fehlercode 1).\rBitte "
                                       "starten Sie das Programm neu. Tritt der Fehler wieder auf, führen Sie die "
                                       "Reparaturfunktion aus (Datei>Datensicherung>Reparieren)."));
        QVERIFY(prompter.shown().isEmpty()); // the caller says it
    }

    void moveToFirstParticipantAfterABulkChange()
    {
        ScriptedPrompter prompter;
        QVERIFY(open("Sportfest"));
        Table& t = tournamentData().table();
        t.last();
        // Makes sure the table has left the first row; otherwise the check for row 0 below would
        // pass without any move.
        QVERIFY(t.row() > 0);
        tournamentData().moveToFirstParticipant();
        QCOMPARE(t.row(), 0);
        tournamentData().closeDatabase();
        tournamentData().moveToFirstParticipant(); // a closed table is left alone
        QVERIFY(!t.isOpen());
    }

    void recalculationFollowsTheYearUnderTheFilter()
    {
        ScriptedPrompter prompter;
        QVERIFY(open("Sportfest"));
        Table& t = tournamentData().table();
        // Order and filter are set as a user might have them. The filter limits which riders are
        // recalculated, and the chosen order must still be in place afterwards.
        t.setIndexName("ixName");
        t.setFilter("Gruppe", "W 1");
        tournamentData().settings().year = 2013; // Anna (2002) is 11 now: group 2
        QVERIFY(ParticipantCommands(tournamentData()).recalculateAll());
        QCOMPARE(t.indexName(), QStringLiteral("ixName"));
        t.clearFilter();
        QVERIFY(t.locate("Name", {"Müller"}));
        QCOMPARE(t.value("Gruppe").toString(), QStringLiteral("W 2"));
        QVERIFY(t.locate("Name", {"Zander"}));
        QCOMPARE(t.value("Gruppe").toString(), QStringLiteral("M 2")); // outside the filter: untouched
        tournamentData().settings().year = 2011;
    }

    void recalculationReachesEveryRecordThatLeavesTheFilter_data()
    {
        // The walk is tried in both orders, because a record that leaves the filter shifts the
        // ones after it whichever index is active.
        QTest::addColumn<QString>("index");
        QTest::newRow("start number order") << QString();
        QTest::newRow("name order") << QStringLiteral("ixName");
    }

    // Each saved record leaves the filtered group at once; none after it may be passed over.
    void recalculationReachesEveryRecordThatLeavesTheFilter()
    {
        QFETCH(QString, index);
        // The test runs once per data row under the same name, so the folder of the row before is
        // removed first and its riders are not counted again.
        QDir(folderOf("Gruppenwechsel")).removeRecursively();
        createDatabase("Gruppenwechsel");
        ScriptedPrompter prompter;
        QVERIFY(open("Gruppenwechsel"));
        for (const char* name : {"Berg", "Dorn", "Feld", "Horn", "Kamp"})
            addParticipant(name, "Mia", {{"Geschlecht", "W"}, {"Jahrgang", 2002}});
        // Same year of birth as the others, so he would move to group 2 as well if the walk
        // reached him. Staying in M 1 proves that the filter was respected.
        addParticipant("Lind", "Max", {{"Geschlecht", "M"}, {"Jahrgang", 2002}});
        Table& t = tournamentData().table();
        t.setIndexName(index);
        t.setFilter("Gruppe", "W 1");
        QCOMPARE(t.recordCount(), 5);

        tournamentData().settings().year = 2013; // 11 years old now: group 2
        // Attached after the filter is set, so that it counts the refreshes of the recalculation
        // and not those of the preparation.
        QSignalSpy refreshed(&t.dataSource(), &DataSource::dataRefreshed);
        // The result is kept and checked after the year has been set back, because a failing
        // QVERIFY would return at once and leave 2013 in the shared settings.
        const bool completed = ParticipantCommands(tournamentData()).recalculateAll();
        tournamentData().settings().year = 2011;
        QVERIFY(completed);
        // The views follow once, not after every save.
        QCOMPARE(refreshed.size(), 1);
        // All five must have moved on. A walk that stepped forward after each save would miss
        // every second one: once Berg is gone, Dorn takes the first place and the step lands on
        // Feld.
        QCOMPARE(t.recordCount(), 0);
        t.setFilter("Gruppe", "W 2");
        QCOMPARE(t.recordCount(), 5);
        t.clearFilter();
        QVERIFY(t.locate("Name", {"Lind"}));
        QCOMPARE(t.value("Gruppe").toString(), QStringLiteral("M 1")); // outside the filter: untouched
        QVERIFY(prompter.shown().isEmpty());
    }

    void recalculationWithoutYearSavesNothing_data()
    {
        QTest::addColumn<QByteArray>("settings"); // empty: no settings file at all
        QTest::newRow("settings file missing") << QByteArray();
        QTest::newRow("no date") << QByteArray("[Pedalo]\r\nWettkampfdatum=\r\n");
        // Well formed, but 31 February does not exist, so it counts as no date just like an empty
        // value.
        QTest::newRow("date unreadable") << QByteArray("[Pedalo]\r\nWettkampfdatum=31.02.2011\r\n");
        // The length of 24 is needed because of the zero bytes inside, which would otherwise end
        // the data early.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1A\n\x00\x00Wettkampfdatum", 24);
    }

    // Every age would come out negative and every group empty: the walk does not start.
    void recalculationWithoutYearSavesNothing()
    {
        QFETCH(QByteArray, settings);
        QDir(folderOf("OhneJahr")).removeRecursively();
        createDatabase("OhneJahr");
        {
            // Done while the date is still valid, so the rider has a real group that the refused
            // recalculation could destroy.
            ScriptedPrompter quiet;
            QVERIFY(open("OhneJahr"));
            addParticipant("Berg", "Mia", {{"Geschlecht", "W"}, {"Jahrgang", 2002}});
            tournamentData().closeDatabase();
        }
        // The file is replaced while the database is closed, because the settings are read when it
        // is opened.
        const QString iniFile = folderOf("OhneJahr") + "/pedalo.ini";
        QVERIFY(QFile::remove(iniFile));
        if (!settings.isEmpty()) {
            // The file object ends with this block, which closes it and writes its buffer out
            // before the database is opened.
            QFile file(iniFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(settings);
        }
        ScriptedPrompter prompter;
        QVERIFY(open("OhneJahr"));
        QCOMPARE(tournamentData().settings().year, 0);
        QString failure;
        // Refused with a message for the caller, and the group saved before is still there
        // afterwards.
        QVERIFY(!ParticipantCommands(tournamentData()).recalculateAll(&failure));
        QCOMPARE(failure,
            QStringLiteral("Die Neuberechnung wurde nicht ausgeführt: Für dieses Turnier ist kein "
                           "gültiges Turnierdatum gespeichert, ohne Turnierjahr können die "
                           "Altersgruppen nicht bestimmt werden. Bitte geben Sie das Turnierdatum an."));
        Table& t = tournamentData().table();
        QVERIFY(t.locate("Name", {"Berg"}));
        QCOMPARE(t.value("Gruppe").toString(), QStringLiteral("W 1"));
        // Neither the opening nor the refused command may create a settings file that was not
        // there.
        QCOMPARE(QFileInfo::exists(iniFile), !settings.isEmpty());
    }

    void clearClass_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("kept");
        // Müller and Meier are in 4b and are deleted as whole records; the other three stay.
        QTest::newRow("named class") << "4b" << QStringList({"Albers", "Ohne", "Zander"});
        // An empty name means the riders without a class and not everyone, so Ohne is the one who
        // goes.
        QTest::newRow("no class") << "" << QStringList({"Albers", "Meier", "Müller", "Zander"});
    }

    // Also outside the current filter.
    void clearClass()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, kept);
        createDatabase("Klassen");
        ScriptedPrompter prompter;
        QVERIFY(open("Klassen"));
        addParticipant("Müller", "Anna", {{"Klasse", "4b"}, {"Geschlecht", "W"}, {"Jahrgang", 2002}});
        addParticipant("Meier", "Ben", {{"Klasse", "4b"}, {"Geschlecht", "M"}, {"Jahrgang", 2001}});
        addParticipant("Zander", "Zoe", {{"Klasse", "5a"}, {"Geschlecht", "W"}, {"Jahrgang", 2002}});
        addParticipant("Albers", "Tom", {{"Klasse", "5a"}, {"Geschlecht", "M"}, {"Jahrgang", 1999}});
        addParticipant("Ohne", "Klasse", {{"Geschlecht", "M"}, {"Jahrgang", 2003}});
        // Leaves Müller and Zander in view. Meier is hidden by it but belongs to 4b too, and has
        // to be deleted all the same.
        tournamentData().table().setFilter("Gruppe", "W 1");

        QString error;
        QVERIFY(ParticipantCommands(tournamentData()).clearClass(className, &error));
        QCOMPARE(error, QString());
        QStringList names;
        // The query reads the whole table whatever filter is set, so it also shows riders the
        // filter hides.
        for (const QVariantList& row : tournamentData().query().select("SELECT Name FROM turnierdaten ORDER BY Name").rows)
            names << row.first().toString();
        QCOMPARE(names, kept);
        QVERIFY(prompter.shown().isEmpty());
        tournamentData().table().clearFilter();
        // Closed before the folder is removed, since an open file can block its deletion on some
        // systems. The next data row then starts without these riders.
        tournamentData().closeDatabase();
        QDir(folderOf("Klassen")).removeRecursively();
    }

    void clearAllResultsKeepsTheNames()
    {
        ScriptedPrompter prompter;
        QVERIFY(open("Sportfest"));
        // Has a value in each result column that is checked below, so a column left out of the
        // clearing would show up.
        addParticipant("Voll", "Vera", {{"Geschlecht", "W"}, {"Jahrgang", 2002}, {"A1", 1}, {"A2", 1}, {"A3", 1},
                                        {"A4", 1}, {"A5", 1}, {"A6", 1}, {"A7", 1}, {"A8", 1}, {"Zahl", 3},
                                        {"Punkte_FKontrolle", 1}, {"Zeit_Min", 1}, {"Zeit_S", 12.5}, {"MDruck", true}});
        const int participants = tournamentData().table().recordCount();
        const QString results = "A1, A2, A3, A4, A5, A6, A7, A8, Zahl, Punkte_FKontrolle, Punkte_Aufgaben, Zeit_Min, "
                                "Zeit_S, Punkte_Summe, MDruck";
        // coalesce gives the first value that is not null, so this counts the riders with at least
        // one result left. A field set to 0 or false instead of null would still count.
        const QString anyResult = "SELECT count(*) FROM turnierdaten WHERE coalesce(" + results + ") IS NOT NULL";
        // Makes sure there are results to clear; without it the 0 expected afterwards could be
        // true from the start.
        QVERIFY(tournamentData().query().select(anyResult).rows.first().first().toInt() > 0);

        QString error;
        QVERIFY(ParticipantCommands(tournamentData()).clearAllResults(&error));
        QCOMPARE(error, QString());
        QCOMPARE(tournamentData().query().select(anyResult).rows.first().first().toInt(), 0);
        // count on a column skips nulls. Four equal numbers therefore mean that no rider is gone
        // and none has lost name, first name or group.
        const auto kept = tournamentData().query().select("SELECT count(*), count(Name), count(Vorname), count(Gruppe) "
                                                          "FROM turnierdaten").rows.first();
        QCOMPARE(kept, QVariantList({participants, participants, participants, participants}));
        QVERIFY(prompter.shown().isEmpty());
    }

    void deletingInAnEmptyTableDoesNothing()
    {
        createDatabase("Leerlauf");
        ScriptedPrompter prompter;
        QVERIFY(open("Leerlauf"));
        // With no record to delete the call returns false, and neither a question nor an error is
        // shown.
        QVERIFY(!tournamentData().table().deleteRecord());
        QVERIFY(prompter.shown().isEmpty());
    }

    void emptyDatabaseRemovesEveryone()
    {
        ScriptedPrompter prompter;
        // The name is set without opening the database, because emptyDatabase is called here while
        // it is closed.
        programEnvironment().run.databaseName = "Sportfest";
        QVERIFY(prompter.passes(tournamentData().emptyDatabase()));
        QVERIFY(open("Sportfest"));
        QCOMPARE(tournamentData().table().recordCount(), 0);
        addParticipant("Nach", "Leeren");
        // Numbering goes on after the riders that were removed. Starting again at 1 would give the
        // new rider a number someone else already had.
        QVERIFY(tournamentData().table().value("Startnummer").toInt() > 3);
    }

    void missingDateIsTakenFromTheFirstParticipant_data()
    {
        QTest::addColumn<bool>("withParticipant");
        QTest::addColumn<QDate>("date");
        QTest::newRow("first participant's date") << true << QDate(2011, 5, 12);
        QTest::newRow("empty table") << false << QDate();
    }

    void missingDateIsTakenFromTheFirstParticipant()
    {
        QFETCH(bool, withParticipant);
        QFETCH(QDate, date);
        // Each data row gets a database of its own, so the rider of the first cannot supply a date
        // to the second.
        const QString name = withParticipant ? "OhneDatum" : "OhneDatumLeer";
        createDatabase(name);
        if (withParticipant) {
            ScriptedPrompter quiet;
            QVERIFY(open(name));
            // Saved while the settings still hold 12.05.2011, which is stored with the rider as
            // Turnierdatum and is the date found again below.
            addParticipant("Erste", "Teilnehmerin");
            tournamentData().closeDatabase();
        }
        IniFile ini(folderOf(name) + "/pedalo.ini");
        // Empties just the date; the file itself stays, unlike in the test that removes it.
        ini.writeString("Pedalo", "Wettkampfdatum", "");
        QVERIFY(ini.save());

        ScriptedPrompter prompter;
        QVERIFY(open(name));
        QCOMPARE(prompter.last().instruction, QStringLiteral("Bitte Turnierdaten aktualisieren"));
        QCOMPARE(prompter.last().text,
                 QStringLiteral("Turnierjahr oder Berechnungsdaten wurden nachträglich geändert.<br><br>Bitte führen "
                                "Sie vor Auswertung und Urkundendruck die Neuberechnungsfunktion aus.<br><br>Menüpunkt: "
                                "Extras>Neuberechnung..."));
        // With a rider in the table the date is taken from that record; in an empty table it stays
        // invalid. The year remains 0 in both cases, and the user is asked to recalculate.
        QCOMPARE(tournamentData().settings().date, date);
        QCOMPARE(tournamentData().settings().year, 0);
    }

    // A second station on the same database folder, as on a network share.
    void otherStationsChangeIsNeverOverwritten()
    {
        createDatabase("Netz");
        ScriptedPrompter prompter;
        QVERIFY(open("Netz"));
        addParticipant("Kurz", "Kim", {{"Klasse", "3a"}});
        addParticipant("Lang", "Lea", {{"Klasse", "3a"}});
        // A second TournamentData in the same process plays the other station; it opens the same
        // folder because it uses the same program environment.
        TournamentData other(programEnvironment());
        QVERIFY(prompter.passes(other.openDatabase(false)));
        Table& mine = tournamentData().table();
        Table& theirs = other.table();

        QVERIFY(mine.locate("Name", {"Kurz"}));
        // This edit begins before the other station saves, so it is based on a record that is out
        // of date by the time it is posted.
        QVERIFY(mine.edit());
        mine.setValue("A1", 3);
        QVERIFY(theirs.locate("Name", {"Kurz"}));
        QVERIFY(theirs.edit());
        theirs.setValue("A1", 5);
        QVERIFY(theirs.post());

        // The later save loses: the entered 3 is dropped, a warning is shown, and the record is
        // read again with the other station's 5. The edit is over and would have to be started
        // anew.
        QVERIFY(!mine.post());
        QCOMPARE(prompter.last().kind, QStringLiteral("warning"));
        QCOMPARE(prompter.last().text, QStringLiteral("Der Datensatz wurde von einem anderen Benutzer geändert. Die "
                                                      "Daten werden jetzt aktualisiert."));
        QCOMPARE(mine.state(), Table::State::Browse);
        QCOMPARE(mine.value("A1").toInt(), 5);

        QVERIFY(mine.locate("Name", {"Lang"}));
        QVERIFY(theirs.locate("Name", {"Lang"}));
        // Here the record is gone altogether when this station starts to edit. The message is the
        // same as for a change, and one rider remains in the view after the re-read.
        QVERIFY(theirs.deleteRecord());
        // Clears the messages of the first half, so that first() below refers to the attempt to
        // edit.
        prompter.clear();
        mine.edit();
        QCOMPARE(prompter.shown().first().text, QStringLiteral("Der Datensatz wurde von einem anderen Benutzer "
                                                               "geändert. Die Daten werden jetzt aktualisiert."));
        mine.cancel();
        QCOMPARE(mine.recordCount(), 1);
        other.closeDatabase();
    }

    void lockedTableAsksToRetry()
    {
        ScriptedPrompter prompter;
        QVERIFY(open("Netz"));
        TournamentData other(programEnvironment());
        QVERIFY(prompter.passes(other.openDatabase(false)));
        other.database().startTransaction(); // the other station holds the write lock

        Table& mine = tournamentData().table();
        QVERIFY(mine.locate("Name", {"Kurz"}));
        QVERIFY(mine.edit());
        mine.setValue("A2", 1);
        // Answering no ends the attempt but not the edit: the table stays in edit state, so the
        // entry can be saved later.
        prompter.answer(false);
        QVERIFY(!mine.post());
        QCOMPARE(prompter.last().text,
                 QStringLiteral("Datenbankfehler:\rDie Tabelle ist zur Zeit gesperrt. Möchten Sie es erneut versuchen."));
        QCOMPARE(prompter.last().icon, Prompter::Icon::Warning);
        QCOMPARE(prompter.last().defaultAnswer, std::optional(Prompter::Answer::Yes));
        QCOMPARE(mine.state(), Table::State::Edit);

        // The lock is released at the moment the question is asked, so the retry that follows the
        // yes finds the table free.
        prompter.beforeQuestion = [&] { other.database().commit(); };
        prompter.answer(true);
        QVERIFY(mine.post());
        // A1 holds the 5 that the other station saved in the test before, and A2 adds 1.
        QCOMPARE(mine.value("Punkte_Summe").toInt(), 6);
        other.closeDatabase();
    }

    // Whoever runs the data without a front end's hooks (a script, a helper program) is never
    // waiting on a question: a lock ends the save, and nothing is asked or shown.
    void withoutHooksALockEndsTheSave()
    {
        ScriptedPrompter prompter;
        QVERIFY(open("Netz"));
        TournamentData other(programEnvironment());
        QVERIFY(prompter.passes(other.openDatabase(false)));
        other.database().startTransaction();

        // Taken away after both databases are open, because opening them still goes through the
        // prompter.
        tournamentData().setHooks({});
        // Restores the hooks even when a check fails and leaves the test early; later tests share
        // this object and need their questions answered.
        const auto askAgain = qScopeGuard([] { Tournament::answerThroughPrompter(); });
        Table& mine = tournamentData().table();
        QVERIFY(mine.locate("Name", {"Kurz"}));
        QVERIFY(mine.edit());
        // Picks a number other than the stored one, so that there is a real change to save.
        QVERIFY(mine.setValue("A2", mine.value("A2").toInt() == 2 ? 3 : 2));
        QVERIFY(!mine.post());
        QCOMPARE(mine.state(), Table::State::Edit);
        QVERIFY(prompter.shown().isEmpty());
        other.database().commit();
        // The failed save kept the edit and its value, so once the lock is gone a second post is
        // enough.
        QVERIFY(mine.post());
        other.closeDatabase();
    }

    // Another station changed the record and holds the file just while this one reads it again,
    // be it at the start of an edit or at saving: the lock is asked about like every other one,
    // never reported as a general error.
    void lockWhileRereadingAChangedRecordAsksToRetry_data()
    {
        QTest::addColumn<bool>("saving"); // the change is met at saving, not at the start of the edit
        QTest::addColumn<bool>("retry");
        QTest::newRow("edit, retry") << false << true;
        QTest::newRow("edit, give up") << false << false;
        QTest::newRow("save, retry") << true << true;
        QTest::newRow("save, give up") << true << false;
    }

    void lockWhileRereadingAChangedRecordAsksToRetry()
    {
        QFETCH(bool, saving);
        QFETCH(bool, retry);
        ScriptedPrompter prompter;
        QVERIFY(open("Netz"));
        TournamentData other(programEnvironment());
        QVERIFY(prompter.passes(other.openDatabase(false)));
        Table& mine = tournamentData().table();
        Table& theirs = other.table();
        QVERIFY(mine.locate("Name", {"Kurz"}));
        // The four data rows work on the same rider and each raises A3, so the expected values are
        // counted from what is stored now.
        const int before = mine.value("A3").toInt();
        // Starting the edit before the other station saves moves the discovery of the change to
        // post; without this, edit meets it.
        if (saving) {
            QVERIFY(mine.edit());
            mine.setValue("A3", before + 2);
        }
        QVERIFY(theirs.locate("Name", {"Kurz"}));
        QVERIFY(theirs.edit());
        theirs.setValue("A3", before + 1);
        QVERIFY(theirs.post());

        Connection& station = other.database().connection();
        // Takes the lock right after the warning about the change, which is just before the record
        // is read again. It has to be exclusive, because here it is reading that must be blocked
        // and not writing.
        prompter.afterWarning = [&] { station.exec("BEGIN EXCLUSIVE"); };
        // On a retry the lock is gone before the answer takes effect; on giving up it stays, so
        // the re-read cannot succeed.
        prompter.beforeQuestion = [&] {
            if (retry)
                station.exec("COMMIT");
        };
        prompter.answer(retry);
        // Editing goes on once the record is read again; a save that met the change never does.
        const bool editing = !saving && retry;
        // True in one of the four cases, the edit that is retried. A save returns false even after
        // a successful retry, because its values were based on the old record.
        QCOMPARE(saving ? mine.post() : mine.edit(), editing);
        // Exactly these two messages in this order: first the change, then the lock, and no
        // general error after them.
        QCOMPARE(prompter.texts(),
                 (QStringList{"Der Datensatz wurde von einem anderen Benutzer geändert. Die Daten werden jetzt "
                              "aktualisiert.",
                              "Datenbankfehler:\rDie Tabelle ist zur Zeit gesperrt. Möchten Sie es erneut "
                              "versuchen."}));
        QCOMPARE(mine.state(), editing ? Table::State::Edit : Table::State::Browse);
        // Given up, the values read before stay on show until the next re-read.
        QCOMPARE(mine.value("A3").toInt(), retry ? before + 1 : before);
        // After giving up, the lock is still held and has to be released here.
        if (!retry)
            station.exec("ROLLBACK");
        if (editing) {
            mine.setValue("A3", before + 2);
            QVERIFY(mine.post());
        }
        theirs.refresh();
        QVERIFY(theirs.locate("Name", {"Kurz"}));
        // With A3 at 0 before, the other station saves 1. The retried edit then stores 2, while in
        // the other cases the 1 remains.
        QCOMPARE(theirs.value("A3").toInt(), editing ? before + 2 : before + 1);
    }

    // Another station holds the file just as this one opens it: the lock is named and may be
    // waited for, never taken for a damaged database ("Fehler 200").
    void databaseBusyWhileOpeningAsksToRetry()
    {
        createDatabase("Besetzt");
        ScriptedPrompter prompter;
        programEnvironment().run.databaseName = "Besetzt";
        TournamentData other(programEnvironment());
        QVERIFY(prompter.passes(other.openDatabase(true))); // holds the file until it closes

        // After a no the opening fails with the lock question as its one message; the text for a
        // damaged database must not follow.
        prompter.answer(false);
        QVERIFY(!open("Besetzt"));
        QCOMPARE(prompter.texts(),
                 QStringList{"Datenbankfehler:\rDie Tabelle ist zur Zeit gesperrt. Möchten Sie es erneut versuchen."});

        prompter.clear();
        // The other station closes while the question is open, so the retry gets the file and no
        // second question comes up.
        prompter.beforeQuestion = [&] { other.closeDatabase(); };
        prompter.answer(true);
        QVERIFY(open("Besetzt"));
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.last().kind, QStringLiteral("question"));
    }

    void rebuildAndOptimizeCloseTheDatabase()
    {
        ScriptedPrompter prompter;
        const CommandResult missing = TournamentMaintenance(tournamentData()).rebuildTable(folderOf("gibt-es-nicht"));
        QCOMPARE(missing.outcome, CommandResult::Outcome::Refused);
        // The refusal comes back as a result and is displayed by the caller; the text and the beep
        // are checked after this step.
        prompter.show(missing);
        QCOMPARE(prompter.last().text,
                 QStringLiteral("Die ausgewählte Datenbank existiert nicht und kann daher nicht repariert werden"));
        QCOMPARE(prompter.beeps(), 1);

        QVERIFY(open("Sportfest"));
        // Counted before the rebuild, to compare with the table after both maintenance steps.
        const int participants = tournamentData().table().recordCount();
        QVERIFY(TournamentMaintenance(tournamentData()).rebuildTable(folderOf("Sportfest")).succeeded());
        // The rebuild closes the open database and does not open it again, so optimizeDatabase
        // starts with it closed and the test reopens it itself.
        QVERIFY(!tournamentData().isOpen());
        QVERIFY(!prompter.busy());
        QVERIFY(TournamentMaintenance(tournamentData()).optimizeDatabase(folderOf("Sportfest")).succeeded());
        QVERIFY(open("Sportfest"));
        QCOMPARE(tournamentData().table().recordCount(), participants);
    }

    void wrongDatabasePasswordsArePausedFromTheThird_data()
    {
        QTest::addColumn<int>("wrongTries");
        QTest::addColumn<QList<int>>("pauses");
        QTest::newRow("once wrong") << 1 << QList<int>();
        QTest::newRow("twice wrong") << 2 << QList<int>();
        QTest::newRow("three times wrong") << 3 << QList<int> {1000};
        QTest::newRow("seven times wrong") << 7 << QList<int> {1000, 2000, 4000, 8000, 16000};
    }

    // Each wrong database password is followed by the next question; from the third on only after
    // a pause that grows, recorded here instead of waited. The right one opens the tournament.
    void wrongDatabasePasswordsArePausedFromTheThird()
    {
        QFETCH(int, wrongTries);
        QFETCH(QList<int>, pauses);
        if (!QFileInfo::exists(folderOf("Verschluesselt"))) {
            createDatabase("Verschluesselt");
            Session session;
            TableMaintenance maintenance(session, folderOf("Verschluesselt"), ParticipantTable::tableName());
            TableMaintenance::Properties properties = maintenance.properties();
            properties.encrypted = true;
            properties.password = "Rad2026";
            maintenance.restructure(properties);
        }
        // A run of its own: the wrong tries of other tests do not count.
        TournamentData data(programEnvironment());
        TournamentData::Hooks hooks;
        hooks.databasePassword = [](const QString& title, const QString& database) {
            return PrompterAnswers(prompter()).databasePassword(title, database);
        };
        data.setHooks(hooks);
        QList<int> recorded;
        data.passwordDelay().setSleeper([&recorded](int milliseconds) { recorded << milliseconds; });
        ScriptedPrompter prompter;
        for (int attempt = 0; attempt < wrongTries; ++attempt)
            prompter.answer(QString("falsch-%1").arg(attempt));
        prompter.answer("Rad2026");
        programEnvironment().run.databaseName = "Verschluesselt";
        programEnvironment().run.databasePassword.clear();
        QVERIFY(prompter.passes(data.openDatabase(false)));
        QCOMPARE(recorded, pauses);
        QCOMPARE(prompter.shown().size(), wrongTries + 1);
        QCOMPARE(prompter.last().title, QStringLiteral("Das Kennwort ist nicht richtig."));
        data.closeDatabase();
        programEnvironment().run.databasePassword.clear();
    }

    void protectedDatabase()
    {
        createDatabase("Geschuetzt");
        {
            // Encrypts the table before it is first opened. The block ends this session, so the
            // opening below does not share it.
            Session session;
            TableMaintenance maintenance(session, folderOf("Geschuetzt"), ParticipantTable::tableName());
            TableMaintenance::Properties properties = maintenance.properties();
            properties.encrypted = true;
            properties.password = "Rad2026";
            maintenance.restructure(properties);
        }
        ScriptedPrompter prompter;
        // An answer that does not match the password: the user is asked for it first, and then the
        // opening fails with the general error 200.
        prompter.answer("");
        QVERIFY(!open("Geschuetzt"));
        QCOMPARE(prompter.shown().first().kind, QStringLiteral("password"));
        QCOMPARE(prompter.shown().first().title, QStringLiteral("Datenbankkennwort"));
        QCOMPARE(prompter.last().instruction, QStringLiteral("Datenbank konnte nicht geöffnet werden (Fehler 200)"));

        prompter.clear();
        prompter.answer("Rad2026");
        QVERIFY(open("Geschuetzt"));
        // The accepted password is kept for the run, which is why the second opening below shows
        // no prompt.
        QCOMPARE(programEnvironment().run.databasePassword, QStringLiteral("Rad2026"));
        tournamentData().closeDatabase();

        prompter.clear();
        QVERIFY(open("Geschuetzt"));
        QVERIFY(prompter.shown().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTournamentData)
#include "TestTournamentData.moc"
