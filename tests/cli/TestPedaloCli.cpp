#include "CliRunner.h"
#include "cli/CliArguments.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "support/Tournament.h"

#include <atomic>
#include <chrono>
#include <thread>

// pedalo-cli run as a process on temporary data folders: usage and the command-line grammar, a
// tournament from creation to print, waiting for a locked database, the administrator password.
class TestPedaloCli : public QObject, public CliRunner
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpCli(); }
    void cleanupTestCase() { tearDownCli(); }
    // Qt Test calls this after each test function and after each data row, so a password or
    // damaged entry left in the access file cannot lock out the next run. Where no access file
    // exists, remove() just returns false, which is ignored.
    void cleanup() { QFile::remove(accessFile()); }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("nothing") << QStringList() << 2;
        QTest::newRow("unknown command") << QStringList{"tanzen"} << 2;
        QTest::newRow("help") << QStringList{"--help"} << 0;
        // The list name is given but --pdf is missing, so the command line is incomplete; the next
        // row has --pdf but a list name that is not known.
        QTest::newRow("print without pdf") << QStringList{"print", "--db", "x", "Auswertung nach Klassen"} << 2;
        QTest::newRow("unknown list") << QStringList{"print", "--db", "x", "Liste", "--pdf", "a.pdf"} << 2;
        QTest::newRow("bad charset") << QStringList{"import", "--db", "x", "a.dbf", "--charset", "utf8"} << 2;
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const Run run = cli(arguments, {}, false);
        QCOMPARE(run.exitCode, exitCode);
        // Help and refusals alike must show the usage text. Both streams are joined, so the test
        // does not fix which of them carries it.
        QVERIFY((run.out + run.err).contains("pedalo-cli [--data-folder DIR] databases"));
    }

    // Options are read alike as "--opt value" and "--opt=value"; an unknown option or a missing
    // value is refused in German, before anything runs.
    void commandLineForms_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown option") << QStringList{"--nonsense"} << 2 << "Unbekannte Option: --nonsense";
        QTest::newRow("unknown option of a command")
            << QStringList{"export", "--db", "x", "--csv", "a.csv", "--fast"} << 2 << "Unbekannte Option: --fast";
        QTest::newRow("option of another command")
            << QStringList{"recalc", "--db", "x", "--replace"} << 2 << "Unbekannte Option: --replace";
        QTest::newRow("missing value") << QStringList{"recalc", "--db"} << 2 << "Der Option --db fehlt ein Wert (NAME).";
        QTest::newRow("missing data folder") << QStringList{"--data-folder"} << 2
                                             << "Der Option --data-folder fehlt ein Wert (DIR).";
        QTest::newRow("switch with a value") << QStringList{"passwd", "admin", "--clear=ja"} << 2
                                             << "Die Option --clear nimmt keinen Wert.";
        QTest::newRow("unknown command") << QStringList{"tanzen"} << 2 << "Unbekannter Befehl: tanzen";
        QTest::newRow("help of a command") << QStringList{"help", "export"} << 0
                                           << "Aufruf: pedalo-cli [--data-folder DIR | --server VERBINDUNG] [--wait SEKUNDEN] export --db NAME --csv DATEI.csv";
        QTest::newRow("help option of a command") << QStringList{"backup", "--help"} << 0
                                                  << "Aufruf: pedalo-cli [--data-folder DIR | --server VERBINDUNG] [--wait SEKUNDEN] backup --db NAME [--to DATEI.zip]";
        QTest::newRow("help option of a data folder's command") << QStringList{"repair", "--help"} << 0
                                                  << "Aufruf: pedalo-cli [--data-folder DIR] [--wait SEKUNDEN] repair --db NAME";
        QTest::newRow("help of no command") << QStringList{"help", "tanzen"} << 2 << "Unbekannter Befehl: tanzen";
        QTest::newRow("help of statistics")
            << QStringList {"help", "statistics"} << 0 << "statistics --db NAME --csv DATEI.csv";
        QTest::newRow("statistics without a file") << QStringList {"statistics", "--db", "x"} << 2 << "Aufruf:";
        QTest::newRow("help of certificates names who is left out")
            << QStringList {"help", "certificates"} << 0
            << "--also-without-result         auch Teilnehmer ohne Ergebnis (sonst nur, wer gefahren ist)";
    }

    void commandLineForms()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        const Run run = cli(arguments, {}, false);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2((run.out + run.err).contains(text), qPrintable(run.out + run.err));
    }

    void optionsWithEqualsSign()
    {
        const QString folder = m_home->path() + "/Gleich";
        // The folder is passed in the "=" form here, so the arguments are complete and cli() gets
        // false as its last argument. A folder apart from dataFolder() also keeps "Gleich" out of
        // the exact database listing checked in createImportRecalcPrint.
        QCOMPARE(cli({"--data-folder=" + folder, "new", "Gleich", "--date=12.05.2026"}, {}, false).exitCode, 0);
        const Run run = cli({"--data-folder=" + folder, "export", "--db=Gleich", "--csv=gleich.csv"}, {}, false);
        QCOMPARE(run.exitCode, 0);
        // The relative name gleich.csv is expected under m_home, so the test relies on the program
        // running with that folder as its working directory.
        QVERIFY(QFile::exists(m_home->path() + "/gleich.csv"));
    }

    // The bash completion asks pedalo-cli for the commands and options of the command table and
    // knows itself what follows an option with a value: there it offers no command or option.
    void completionFollowsTheCommandTable()
    {
        // Plays one press of the Tab key: bash sources the completion script, calls its function
        // and prints the offers one per line. The last entry of words is the word being completed.
        // For {"--wait", ""} the positional parameters are pedalo-cli, --wait and an empty word,
        // so $# is 3, COMP_CWORD is 2, cur is empty and prev is --wait.
        const auto complete = [this](const QStringList& words) {
            const QString script = QStringLiteral(
                "source '%1'\n"
                "_init_completion() { words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD; cur=${words[cword]}; "
                "prev=${words[cword-1]}; }\n"
                "_filedir() { COMPREPLY=('<Datei>'); }\n"
                "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
                "_pedalo_cli\n"
                "printf '%s\\n' \"${COMPREPLY[@]}\"\n").arg(PEDALO_SOURCE_DIR "/resources/completion/pedalo-cli");
            QProcess bash;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // The completion script calls pedalo-cli by name. Putting the folder of the tested
            // binary first in PATH makes it find this one before an installed one.
            environment.insert("PATH", QFileInfo(m_cli).absolutePath() + ":" + environment.value("PATH"));
            environment.insert("HOME", m_home->path());
            bash.setProcessEnvironment(environment);
            // With bash -c, the first argument after the script becomes $0. The extra "bash" fills
            // that place, so that "$@" starts with pedalo-cli, as COMP_WORDS must.
            bash.start("bash", QStringList{"-c", script, "bash", "pedalo-cli"} + words);
            bash.waitForFinished(30000);
            // An empty COMPREPLY still makes printf write one blank line; skipping empty parts
            // turns that into an empty list.
            return QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        };
        QStringList commandWords;
        for (const CliArguments::Command& command : CliArguments::commands())
            commandWords << command.name;
        // This check also shows that the bash run works at all. If bash failed to start,
        // complete() would return an empty list, which offersNoWord would accept.
        const QStringList first = complete({""});
        for (const QString& name : std::as_const(commandWords))
            QVERIFY2(first.contains(name), qPrintable(name));
        // The placeholder <Datei> passes, since it is neither an option nor a command name. A
        // failing QVERIFY2 leaves just this lambda: the failure is recorded, but the calling test
        // goes on with the next option.
        const auto offersNoWord = [&](const QStringList& words) {
            const QStringList offered = complete(words);
            for (const QString& word : offered)
                QVERIFY2(!word.startsWith("--") && !commandWords.contains(word),
                    qPrintable(words.join(' ') + ": " + word));
        };
        offersNoWord({"--data-folder", ""});
        offersNoWord({"--wait", ""});
        for (const CliArguments::Command& command : CliArguments::commands()) {
            const QStringList options = complete({command.name, "--"});
            for (const CliArguments::Option& option : command.options) {
                const QString flag = QStringLiteral("--") + option.name;
                QVERIFY2(options.contains(flag), qPrintable(QString(command.name) + " " + flag));
                // A null valueName marks a switch. Nothing belongs to it, so the word after it may
                // well be another option and is not checked.
                if (option.valueName)
                    offersNoWord({command.name, flag, ""});
            }
        }
    }

    void createImportRecalcPrint()
    {
        Run run = cli({"new", "Sportfest", "--date", "12.05.2026"});
        QCOMPARE(run.exitCode, 0);
        run = cli({"new", "Sportfest"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Datenbank \"Sportfest\" existiert bereits."));
        run = cli({"new", "../Daneben"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFileInfo::exists(m_home->path() + "/Daneben"));
        run = cli({"new", "pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Die Bezeichnung \"pdf\" ist für einen Ordner des Programms reserviert"),
            qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(dataFolder() + "/pdf"));
        QCOMPARE(cli({"databases"}).out, QStringLiteral("Sportfest\n"));

        run = cli({"print", "--db", "Sportfest", "Auswertung nach Altersgruppen", "--pdf", "leer.pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Es sind keine Ergebnisse vorhanden."));
        run = cli({"print", "--db", "Sportfest", "Siegerliste", "--pdf", "leer.pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Es sind keine Ergebnisse vorhanden."));

        run = cli({"import", "--db", "Sportfest", QStringLiteral(PEDALO_TEST_DATA_DIR "/schueler_namen_ansi.dbf"),
                   "--charset", "ansi"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.contains("3  Datensätze eingefügt"));

        // A mistyped file name with --replace deletes nothing.
        run = cli({"import", "--db", "Sportfest", "fehlt.dbf", "--replace"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Datei \"fehlt.dbf\" nicht gefunden."));
        {
            Session session;
            auto connection = Connection::open(dataFolder() + "/Sportfest/turnierdaten.dat", session, {});
            QCOMPARE(connection->selectValue("SELECT count(*) FROM turnierdaten").toInt(), 3);
        }

        {
            // Another station holds the write lock: the recalculation cannot run and must not say it did.
            Session session;
            auto lock = Connection::open(dataFolder() + "/Sportfest/turnierdaten.dat", session, {});
            lock->exec("BEGIN IMMEDIATE");
            run = cli({"recalc", "--db", "Sportfest", "--wait", "1"});
            lock->exec("ROLLBACK");
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(!run.err.contains("Neuberechnung wurde durchgeführt."), qPrintable(run.err));
        }
        // A date that is none changes nothing.
        run = cli({"recalc", "--db", "Sportfest", "--date", "12.13.2012"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains("Ungültiges Datum: 12.13.2012"));
        QCOMPARE(cli({"--data-folder", dataFolder()}, {}, false).exitCode, 2);

        run = cli({"recalc", "--db", "Sportfest", "--date", "2012"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.contains("Neuberechnung wurde durchgeführt."));
        IniFile settings(dataFolder() + "/Sportfest/pedalo.ini");
        QVERIFY(settings.load());
        QCOMPARE(settings.readString("Pedalo", "Wettkampfdatum"), QStringLiteral("01.01.2012"));

        run = cli({"print", "--db", "Sportfest", "Teilnehmerliste nach Namen", "--pdf", "namen.pdf"});
        QCOMPARE(run.exitCode, 0);
        QFile pdf(m_home->path() + "/namen.pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5).startsWith("%PDF"));
    }

    // Another station holds the database: the tool waits for it as long as --wait allows, then
    // gives up with the lock message alone.
    void lockIsWaitedForThenGivenUp_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("import") << QStringList{"import", QStringLiteral(PEDALO_TEST_DATA_DIR "/schueler_namen_ansi.dbf"),
                                               "--charset", "ansi"};
        QTest::newRow("import replacing") << QStringList{"import", "--replace",
            QStringLiteral(PEDALO_TEST_DATA_DIR "/schueler_namen_ansi.dbf"), "--charset", "ansi"};
        QTest::newRow("recalc") << QStringList{"recalc"};
    }

    void lockIsWaitedForThenGivenUp()
    {
        QFETCH(QStringList, command);
        // Each row gets a fresh database named after its tag, with blanks removed: "import
        // replacing" gives Gesperrtimportreplacing.
        const QString database = QStringLiteral("Gesperrt%1").arg(QTest::currentDataTag()).remove(' ');
        Tournament::create(database);
        Session session;
        auto lock = Connection::open(dataFolder() + "/" + database + "/turnierdaten.dat", session, {});
        // One rider, so that a recalculation has something to write.
        lock->exec("INSERT INTO turnierdaten (Name, Vorname, Geschlecht, Jahrgang) VALUES ('Berg', 'Mia', 'W', 2015)");
        // The transaction must start after the INSERT. The rider is then already committed, so the
        // program can see it and the ROLLBACK below does not take it away.
        lock->exec("BEGIN IMMEDIATE");
        const Run run = cli(command + QStringList{"--db", database, "--wait", "1"});
        lock->exec("ROLLBACK");
        QCOMPARE(run.exitCode, 1);
        // Only what the tool says; Qt's own notes about the environment may come before it.
        QStringList said = run.err.split('\n', Qt::SkipEmptyParts);
        said.removeIf([](const QString& line) { return line.startsWith("QStandardPaths:"); });
        // The whole list is compared, so an additional message, such as one claiming success,
        // fails the test. With --wait 1 the text uses the singular "1 Sekunde".
        QCOMPARE(said, QStringList({"Die Datenbank ist zur Zeit von einem anderen Arbeitsplatz gesperrt.",
                                    "Nach 1 Sekunde Warten wurde der Befehl abgebrochen. Bitte versuchen Sie es "
                                    "später erneut."}));
        // Each row would leave its own trace had it run: the file holds three riders, so the
        // import would give 4 and the replacing import 3. A recalculation keeps the count at 1 but
        // would fill Gruppe, which the next line checks.
        QCOMPARE(lock->selectValue("SELECT count(*) FROM turnierdaten").toInt(), 1);
        QVERIFY(lock->selectValue("SELECT Gruppe FROM turnierdaten").isNull());
    }

    void lockReleasedWhileWaitingLetsTheCommandRun()
    {
        Tournament::create("Kurzgesperrt");
        Session session;
        auto lock = Connection::open(dataFolder() + "/Kurzgesperrt/turnierdaten.dat", session, {});
        lock->exec("BEGIN IMMEDIATE");
        // Set before the lock goes: a command that ends with it unset never waited for the lock.
        std::atomic<bool> released = false;
        // The lock is held for 2.5 seconds, and the command below gets no --wait, so the default
        // waiting time has to outlast that. The main thread leaves the connection alone until
        // join(), so the two threads do not use it at once.
        std::thread otherStation([&lock, &released] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            released = true;
            lock->exec("ROLLBACK");
        });
        const Run run = cli({"import", "--db", "Kurzgesperrt",
                             QStringLiteral(PEDALO_TEST_DATA_DIR "/schueler_namen_ansi.dbf"), "--charset", "ansi"});
        // Must be read before join(): the thread has finished by then, so the flag would be true
        // however early the command ended.
        const bool endedAfterRelease = released;
        // Join before the first check. A failing QVERIFY2 returns from the function, and
        // destroying a thread that is still joinable ends the whole test program.
        otherStation.join();
        QVERIFY2(endedAfterRelease, "the command ended while the other station still held the lock");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("3  Datensätze eingefügt") && !run.err.contains("gesperrt"), qPrintable(run.err));
        QCOMPARE(lock->selectValue("SELECT count(*) FROM turnierdaten").toInt(), 3);
    }

    void waitNeedsSeconds_data()
    {
        QTest::addColumn<QString>("seconds");
        // The three rows cover text, a value below the range and one just above 3600 seconds. All
        // are refused as wrong usage, before a recalculation could start.
        QTest::newRow("no number") << "bald";
        QTest::newRow("negative") << "-1";
        QTest::newRow("more than an hour") << "3601";
    }

    void waitNeedsSeconds()
    {
        QFETCH(QString, seconds);
        const Run run = cli({"recalc", "--db", "Sportfest", "--wait", seconds});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains("--wait SEKUNDEN"));
    }

    void dataFolderThatIsNoneIsNamedAndNotMade_data()
    {
        QTest::addColumn<QString>("folder"); // below the home
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said"); // %1: the data folder, %2: the file in its way
        const QString missing = "Der Datenordner \"%1\" existiert nicht.";
        const QString file = "Der Datenordner \"%1\" ist kein Ordner: \"%2\" ist eine Datei.";
        QTest::newRow("databases, mistyped") << "/Dateen" << QStringList {"databases"} << missing;
        QTest::newRow("repair, mistyped") << "/Dateen" << QStringList {"repair", "--db", "T"} << missing;
        QTest::newRow("backup, mistyped") << "/Dateen" << QStringList {"backup", "--db", "T"} << missing;
        QTest::newRow("export, mistyped")
            << "/Dateen" << QStringList {"export", "--db", "T", "--csv", "x.csv"} << missing;
        QTest::newRow("recalc, mistyped") << "/Dateen" << QStringList {"recalc", "--db", "T"} << missing;
        QTest::newRow("databases, a file") << "/datei.txt" << QStringList {"databases"} << file;
        QTest::newRow("databases, below a file") << "/datei.txt/Daten" << QStringList {"databases"} << file;
        QTest::newRow("new, a file") << "/datei.txt" << QStringList {"new", "T"}
                                     << "Der ausgewählte Datenordner \"%1\" kann nicht angelegt werden, da \"%2\" "
                                        "eine Datei ist und kein Ordner.";
    }

    // A data folder that is not there is said so; commands that only read never make it, and a
    // file in its place is named as what it is, not as missing access rights.
    void dataFolderThatIsNoneIsNamedAndNotMade()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        QFile blocker(m_home->path() + "/datei.txt");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = m_home->path() + folder;
        const Run run = cli(QStringList {"--data-folder", path} + arguments, {}, false);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(
                     said.arg(QDir::toNativeSeparators(path + "/"), QDir::toNativeSeparators(blocker.fileName()))),
            qPrintable(run.err));
        QVERIFY(!run.err.contains("Zugriffsrechte"));
        QVERIFY(!QFileInfo(path).isDir());
    }

    void passwordsAreHashedAndGuard()
    {
        // The new password is typed twice, one line each. Neither stream may echo it.
        Run run = cli({"passwd", "admin"}, "Geheim-1\nGeheim-1\n", false);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!(run.out + run.err).contains("Geheim-1"));
        IniFile access(accessFile());
        QVERIFY(access.load());
        const QString stored = access.readString("Zugang", "PWAdmin");
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(stored, "Geheim-1"));

        // From here on the stored password guards recalc: the line passed as input answers the
        // prompt. This needs Sportfest from createImportRecalcPrint, since the right password must
        // lead to exit code 0.
        run = cli({"recalc", "--db", "Sportfest"}, "falsch\n");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Sie haben ein ungültiges Administratorkennwort eingegeben"));
        QVERIFY(!run.err.contains("falsch"));
        QCOMPARE(cli({"recalc", "--db", "Sportfest"}, "Geheim-1\n").exitCode, 0);

        run = cli({"passwd", "program"}, "eins\nzwei\n", false);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!(run.out + run.err).contains("eins"));

        QCOMPARE(cli({"passwd", "admin", "--clear"}, "Geheim-1\n", false).exitCode, 0);
        // The program changed the file in its own process, so it has to be loaded again; the
        // object still holds the values read before.
        QVERIFY(access.load());
        QVERIFY(!access.hasKey("Zugang", "PWAdmin"));
    }

    // The command line shares the program's check: a damaged entry is named with the way out,
    // never taken for a wrong password, and nothing runs, not even clearing the entry.
    void damagedAccessEntryIsNamed_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("administrator") << "PWAdmin" << QStringList{"recalc", "--db", "Sportfest"};
        QTest::newRow("administrator, clearing it") << "PWAdmin" << QStringList{"passwd", "admin", "--clear"};
        QTest::newRow("program") << "PWProg" << QStringList{"databases"};
    }

    void damagedAccessEntryIsNamed()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, arguments);
        // The first 40 characters of a real hash, so the entry is present but no longer whole. The
        // command is then given the very password it was made from, which shows that the refusal
        // comes from the damage and not from a wrong entry.
        const QString damaged = PasswordHash::hash("Geheim-3").left(40);
        IniFile access(accessFile());
        access.writeString("Zugang", key, damaged);
        QVERIFY(access.save());
        const Run run = cli(arguments, "Geheim-3\n");
        QCOMPARE(run.exitCode, 1);
        // The message names the password by its role, so the expected word follows the key:
        // PWAdmin gives Administratorkennwort, PWProg gives Programmkennwort.
        const QString what = key == "PWAdmin" ? "Administratorkennwort" : "Programmkennwort";
        QVERIFY2(run.err.contains("Das " + what + " in der Zugangsdatei \"" + QDir::toNativeSeparators(accessFile())
                                  + "\" ist beschädigt; kein Kennwort wird angenommen."),
                 qPrintable(run.err));
        QVERIFY(run.err.contains("entfernt ein Administrator den Eintrag \"" + key + "\" aus dieser Datei"));
        // "ungültig" belongs to the wrong-password message tested above; finding it here would
        // mean that the two cases were mixed up.
        QVERIFY(!run.err.contains("ungültig"));
        QVERIFY(access.load());
        // The entry must still be there unchanged, which matters most for the row that asks to
        // clear it.
        QCOMPARE(access.readString("Zugang", key), damaged);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the output of moc has to be included
// here, after the class, for its meta-object code to compile and link.
QTEST_MAIN(TestPedaloCli)
#include "TestPedaloCli.moc"
