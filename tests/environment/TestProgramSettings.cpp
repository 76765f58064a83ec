#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "platform/IniFile.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <memory>

class TestProgramSettings : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase() to cleanupTestCase() and is shared by the tests; the folder
    // helpers dereference it, so they work only in between.
    IsolatedHome* m_home = nullptr;

    QString programFolder() const { return QFileInfo(m_home->executable()).absolutePath() + "/"; }
    QString standardFolder() const { return m_home->appData() + "/Larkwell Software/Pedalo/"; }

    // Clears first, so a key not passed in is really absent and store({}) stands for a first
    // start. The program name comes from the shared environment, so buildEnvironment() goes before
    // it. Destroying the QSettings at the end writes the values out.
    void store(const QMap<QString, QVariant>& values)
    {
        std::unique_ptr<QSettings> settings(ProgramSettings::openUserSettings(programEnvironment().programName));
        settings->clear();
        for (auto it = values.begin(); it != values.end(); ++it)
            settings->setValue(it.key(), it.value());
    }

    // A missing key and an empty value both come back as an empty string, so a comparison with ""
    // does not tell them apart.
    QString stored(const QString& key)
    {
        std::unique_ptr<QSettings> settings(ProgramSettings::openUserSettings(programEnvironment().programName));
        return settings->value(key).toString();
    }

    // Assigning a new object drops what an earlier test or load() left in the environment. The
    // import file is emptied after build(), so one found later was put there by load() or by the
    // test itself.
    void buildEnvironment()
    {
        programEnvironment() = ProgramEnvironment(m_home->executable());
        programEnvironment().build();
        programEnvironment().run.importFile.clear();
    }

private slots:
    void initTestCase() { m_home = new IsolatedHome; }
    void cleanupTestCase() { delete m_home; }
    // Qt Test calls this before each test function and again before each data row. The user
    // settings are not touched here; store() empties those.
    void init()
    {
        QFile::remove(programFolder() + "setup.ini");
        QFile::remove(programFolder() + "pedalo.ini");
        QDir(standardFolder()).removeRecursively();
        // Without this, the row "program folder missing" would find the Daten folder made by the
        // row before it and stay in mode P instead of falling back.
        QDir(programFolder() + "Daten").removeRecursively();
        QDir(m_home->documents() + "/Pedalo").removeRecursively();
    }

    void dataFolderFollowsTheMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("storedFolder");
        QTest::addColumn<QString>("createBefore"); // folder that exists before loading
        // Expected with a closing slash even where the stored text has none: HOME/turniere under
        // mode X loads, and is saved, as HOME/turniere/.
        QTest::addColumn<QString>("expectedFolder");
        // Checked twice: against the mode in memory after load() and against the letter stored by
        // save(). Empty means the standard folder.
        QTest::addColumn<QString>("expectedMode");
        QTest::addColumn<QString>("savedText");
        QTest::newRow("first start") << "" << "" << "" << "STD" << "" << "";
        // S is understood on reading but not written again: the standard mode is saved as an empty
        // letter.
        QTest::newRow("standard S") << "S" << "" << "" << "STD" << "" << "";
        // A folder text left from an earlier choice never outweighs the standard mode.
        QTest::newRow("standard S, other folder stored") << "S" << "HOME/turniere" << "HOME/turniere" << "STD" << ""
                                                         << "";
        QTest::newRow("no mode, other folder stored") << "" << "HOME/turniere" << "HOME/turniere" << "STD" << ""
                                                      << "";
        QTest::newRow("program folder") << "P" << "<Programm>" << "PROG/Daten" << "PROG/Daten/" << "P" << "<Programm>";
        // Same stored values as the row above, but no folder exists: the standard folder takes
        // over, and saving then empties both the letter and the folder text.
        QTest::newRow("program folder missing") << "P" << "<Programm>" << "" << "STD" << "" << "";
        QTest::newRow("documents") << "E" << "<Eigene Dateien>" << "DOCS/Pedalo" << "DOCS/Pedalo/" << "E"
                                   << "<Eigene Dateien>";
        QTest::newRow("other folder") << "A" << "HOME/turniere/" << "HOME/turniere" << "HOME/turniere/" << "A"
                                      << "HOME/turniere/";
        QTest::newRow("other folder gone") << "A" << "/mnt/netzlaufwerk/weg/" << "" << "STD" << "" << "";
        // An unknown letter means another folder and is stored as the letter for one.
        QTest::newRow("unknown code") << "X" << "HOME/turniere" << "HOME/turniere" << "HOME/turniere/" << "A"
                                      << "HOME/turniere/";
    }

    void dataFolderFollowsTheMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, storedFolder);
        QFETCH(QString, createBefore);
        QFETCH(QString, expectedFolder);
        QFETCH(QString, expectedMode);
        QFETCH(QString, savedText);
        // Turns the table's placeholders into paths of this run, working on its own copy because
        // replace() changes the string in place. PROG/ is replaced together with its slash, since
        // programFolder() already ends in one; DOCS and HOME give folders without a slash and keep
        // the one that follows. Markers such as <Programm> hold no placeholder and pass through
        // unchanged.
        const auto expand = [&](QString path) {
            return path.replace("PROG/", programFolder())
                .replace("DOCS", m_home->documents())
                .replace("HOME", m_home->path())
                .replace("STD", standardFolder());
        };
        if (!createBefore.isEmpty())
            QDir().mkpath(expand(createBefore));
        buildEnvironment();
        store({{"Datei/DO", mode}, {"Datei/Datenordner", expand(storedFolder)}, {"Datei/Datenbank", "Turnier 1"}});

        ProgramSettings(programEnvironment()).load();
        const ProgramEnvironment& env = programEnvironment();
        QCOMPARE(env.dataFolder(), expand(expectedFolder));
        QCOMPARE(dataFolderModeLetter(env.dataFolderMode), expectedMode);
        // For the standard rows init() has deleted this folder and createBefore does not name it,
        // so it must have been created by the time load() returned.
        QVERIFY(QFileInfo(env.dataFolder()).isDir());
        QCOMPARE(env.formsFolder(), env.dataFolder() + "Formulare/");
        QVERIFY(QFileInfo(env.formsFolder()).isDir());
        QCOMPARE(env.programId, QStringLiteral("KWPedalo"));
        // The database name is kept even in the rows where the data folder falls back to the
        // standard one.
        QCOMPARE(env.run.databaseName, QStringLiteral("Turnier 1"));

        QVERIFY(ProgramSettings(programEnvironment()).save());
        QCOMPARE(stored("Datei/DO"), expectedMode);
        QCOMPARE(stored("Datei/Datenordner"), expand(savedText));
    }

    void settingsSurviveARestart()
    {
        buildEnvironment();
        store({});
        ProgramSettings(programEnvironment()).load();
        programEnvironment().run.databaseName = "Sportfest 2026";
        // The default is true, as wrongTypesReadAsDefaults() shows, so only a value that was
        // really stored can come back as false.
        programEnvironment().run.autoBackup = false;
        programEnvironment().run.importFile = "/home/lehrer/klasse5a.dbf";
        QVERIFY(ProgramSettings(programEnvironment()).save());
        QCOMPARE(stored("Programm/AutoBackup"), QStringLiteral("0"));

        // Plays the restart: the values in memory are gone, and store() is not called again
        // because it would clear what save() has just written.
        buildEnvironment();
        ProgramSettings(programEnvironment()).load();
        QCOMPARE(programEnvironment().run.databaseName, QStringLiteral("Sportfest 2026"));
        QCOMPARE(programEnvironment().run.autoBackup, false);
        QCOMPARE(programEnvironment().run.importFile, QStringLiteral("/home/lehrer/klasse5a.dbf"));
    }

    void serverSurvivesARestartWithoutPassword()
    {
        buildEnvironment();
        store({});
        ProgramSettings(programEnvironment()).load();
        QCOMPARE(programEnvironment().run.onServer, false);
        QCOMPARE(programEnvironment().server, ServerAddress());
        programEnvironment().run.onServer = true;
        programEnvironment().server = {"turnierserver", 5433, "sportfest", "station", ServerAddress::Tls::Verified};
        QVERIFY(ProgramSettings(programEnvironment()).save());
        QCOMPARE(stored("Datei/Quelle"), QStringLiteral("Server"));

        buildEnvironment();
        ProgramSettings(programEnvironment()).load();
        QCOMPARE(programEnvironment().run.onServer, true);
        QCOMPARE(programEnvironment().server,
            ServerAddress({"turnierserver", 5433, "sportfest", "station", ServerAddress::Tls::Verified}));
        std::unique_ptr<QSettings> settings(ProgramSettings::openUserSettings(programEnvironment().programName));
        for (const QString& key : settings->allKeys())
            QVERIFY2(!key.contains("Kennwort", Qt::CaseInsensitive) && !key.contains("Passw", Qt::CaseInsensitive),
                qPrintable(key));
    }

    void badServerValuesReadAsDefaults()
    {
        buildEnvironment();
        store({{"Datei/Quelle", "server"}, {"Server/Port", "99999"}, {"Server/TLS", "disable"}});
        ProgramSettings(programEnvironment()).load();
        QCOMPARE(programEnvironment().run.onServer, false);
        QCOMPARE(programEnvironment().server.port, 5432);
        QCOMPARE(programEnvironment().server.tls, ServerAddress::Tls::Required);
    }

    void wrongTypesReadAsDefaults()
    {
        buildEnvironment();
        // The first text is neither a yes nor a no, so the default true stays. A list of two
        // entries does not convert to a single QString, so the name stays empty.
        store({{"Programm/AutoBackup", "vielleicht"}, {"Datei/Datenbank", QStringList{"a", "b"}}});
        ProgramSettings(programEnvironment()).load();
        QCOMPARE(programEnvironment().run.autoBackup, true);
        QCOMPARE(programEnvironment().run.databaseName, QString());
    }

    void advanceAfterDigitIsRead_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
        QTest::addColumn<bool>("expected");
        QTest::newRow("nothing stored") << QVariant() << true;
        QTest::newRow("switched off") << QVariant("0") << false;
        QTest::newRow("switched on") << QVariant("1") << true;
        QTest::newRow("not a number") << QVariant("vielleicht") << true;
    }

    void advanceAfterDigitIsRead()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, expected);
        buildEnvironment();
        store(stored.isValid() ? QMap<QString, QVariant>{{"Programm/NachZifferWeiter", stored}}
                               : QMap<QString, QVariant>{});
        QCOMPARE(ProgramSettings(programEnvironment()).advanceAfterDigit(), expected);
    }

    // Kept when it is switched, so that a station that stops without closing keeps its choice.
    void advanceAfterDigitSurvivesARestart()
    {
        buildEnvironment();
        store({});
        ProgramSettings(programEnvironment()).setAdvanceAfterDigit(false);
        QCOMPARE(stored("Programm/NachZifferWeiter"), QStringLiteral("0"));
        buildEnvironment();
        ProgramSettings(programEnvironment()).load();
        QCOMPARE(ProgramSettings(programEnvironment()).advanceAfterDigit(), false);
        ProgramSettings(programEnvironment()).setAdvanceAfterDigit(true);
        QCOMPARE(stored("Programm/NachZifferWeiter"), QStringLiteral("1"));
        QCOMPARE(ProgramSettings(programEnvironment()).advanceAfterDigit(), true);
    }

    // A station on a stick keeps the choice on the stick, not in the computer's store.
    void portableStationKeepsAdvanceAfterDigitInItsIni()
    {
        IniFile setup(programFolder() + "setup.ini");
        setup.writeInteger("SETUP", "PV", 1);
        QVERIFY(setup.save());
        buildEnvironment();
        store({{"Programm/NachZifferWeiter", "1"}});
        ProgramSettings(programEnvironment()).load();
        QVERIFY(programEnvironment().portable);
        ProgramSettings(programEnvironment()).setAdvanceAfterDigit(false);
        IniFile written(programFolder() + "pedalo.ini");
        QVERIFY(written.load());
        QCOMPARE(written.readString("Programm", "NachZifferWeiter"), QStringLiteral("0"));
        QCOMPARE(stored("Programm/NachZifferWeiter"), QStringLiteral("1"));
        QCOMPARE(ProgramSettings(programEnvironment()).advanceAfterDigit(), false);
    }

    void storedDatabaseNameStaysInsideTheDataFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain name") << "Sportfest 2026" << "Sportfest 2026";
        QTest::newRow("parent folder") << "../.." << "";
        // Appended to a data folder, this would go into Turnier, up twice and end in etc beside
        // the data folder. Such a name is dropped whole, not shortened to a usable part.
        QTest::newRow("path") << "Turnier/../../etc" << "";
        QTest::newRow("absolute") << "/home" << "";
    }

    void storedDatabaseNameStaysInsideTheDataFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        buildEnvironment();
        store({{"Datei/Datenbank", stored}});
        ProgramSettings(programEnvironment()).load();
        QCOMPARE(programEnvironment().run.databaseName, expected);
    }

    void portableInstallation()
    {
        // Both ini files are on disk before buildEnvironment(), so they are found whether build()
        // or load() reads them.
        IniFile setup(programFolder() + "setup.ini");
        setup.writeInteger("SETUP", "PV", 1);
        QVERIFY(setup.save());
        IniFile portable(programFolder() + "pedalo.ini");
        portable.writeString("Datei", "Datenbank", "Stick-Turnier");
        portable.writeString("Programm", "AutoBackup", "0");
        portable.writeString("Eigenes", "Schluessel", "bleibt");
        QVERIFY(portable.save());
        buildEnvironment();
        // Competing values that must lose: the ini file names no mode, yet the result has to be P
        // and not the E stored here.
        store({{"Datei/DO", "E"}, {"Datei/Datenbank", "aus der Registry"}});

        ProgramSettings(programEnvironment()).load();
        const ProgramEnvironment& env = programEnvironment();
        QVERIFY(env.portable);
        QCOMPARE(dataFolderModeLetter(env.dataFolderMode), QStringLiteral("P"));
        // Neither init() nor this test leaves a Daten folder behind, yet it is used; without the
        // portable setting, a missing folder leads to the standard one.
        QCOMPARE(env.dataFolder(), programFolder() + "Daten/");
        QCOMPARE(env.run.databaseName, QStringLiteral("Stick-Turnier"));
        QCOMPARE(env.run.autoBackup, false);

        programEnvironment().run.databaseName = "Neu";
        programEnvironment().run.importFile = "schueler.dbf";
        QVERIFY(ProgramSettings(programEnvironment()).save());
        // A new object read from disk, because the one above still holds the texts from before
        // save().
        IniFile written(programFolder() + "pedalo.ini");
        QVERIFY(written.load());
        QCOMPARE(written.readString("Datei", "Datenbank"), QStringLiteral("Neu"));
        QCOMPARE(written.readString("Datei", "Importdatei"), QStringLiteral("schueler.dbf"));
        QCOMPARE(written.readString("Programm", "AutoBackup"), QStringLiteral("0"));
        // A section the settings do not know survives saving, so save() has to keep the file's
        // other content.
        QCOMPARE(written.readString("Eigenes", "Schluessel"), QStringLiteral("bleibt"));
        QCOMPARE(stored("Datei/Datenbank"), QStringLiteral("aus der Registry"));
    }

    void garbledPortableIniReadsAsDefaults()
    {
        IniFile setup(programFolder() + "setup.ini");
        setup.writeInteger("SETUP", "PV", 1);
        QVERIFY(setup.save());
        QFile garbled(programFolder() + "pedalo.ini");
        QVERIFY(garbled.open(QIODevice::WriteOnly));
        garbled.write(QByteArray(4096, '\xFF'));
        // Closing flushes QFile's buffer, so the reader meets all 4096 bytes.
        garbled.close();
        buildEnvironment();
        ProgramSettings(programEnvironment()).load();
        QCOMPARE(programEnvironment().run.databaseName, QString());
        QCOMPARE(programEnvironment().run.autoBackup, true);
        QCOMPARE(programEnvironment().run.importFile, QString());
    }
};

QTEST_MAIN(TestProgramSettings)
#include "TestProgramSettings.moc"
