/*
 * Checks how settings are loaded, corrected and saved, and how a window rectangle is fitted to the
 * screen. A settings test prepares raw values in the user settings or in ini files beside the
 * executable, calls Progini::LoadSettings() and compares the global ProgEnv(); the saving tests
 * then read the raw values back. Because that state is global, buildEnvironment() has to run
 * before each load, or values from an earlier test would remain. The rectangle test uses none of
 * this.
 */
#include "app/Progini.h"
#include "app/TKWProg.h"
#include "app/WindowPlacement.h"
#include "platform/IniFile.h"
#include "support/IsolatedHome.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <memory>

class TestProgini : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;

    QString programFolder() const { return QFileInfo(m_home->executable()).absolutePath() + "/"; }
    // The folder expected whenever no usable data folder is stored.
    QString standardFolder() const { return m_home->appData() + "/Larkwell Software/Pedalo/"; }

    // Replaces the whole content, so store({}) leaves empty settings. The caller owns the
    // QSettings, and its destruction at the end writes the values out before LoadSettings() reads
    // them.
    void store(const QMap<QString, QVariant>& values)
    {
        std::unique_ptr<QSettings> settings(Progini::openUserSettings());
        settings->clear();
        for (auto it = values.begin(); it != values.end(); ++it)
            settings->setValue(it.key(), it.value());
    }

    // Opens the settings afresh, so it sees what was saved and not what is in memory. A missing
    // key reads as an empty string, the same as an empty value.
    QString stored(const QString& key)
    {
        std::unique_ptr<QSettings> settings(Progini::openUserSettings());
        return settings->value(key).toString();
    }

    // Puts a new TKWProg in place of the global one. ImportFile lies outside that object and is
    // cleared separately; otherwise the restart test could pass on the value left in memory.
    void buildEnvironment()
    {
        ProgEnv() = TKWProg(m_home->executable());
        ProgEnv().BuildEnvironment();
        Progini::ImportFile.clear();
    }

private slots:
    void initTestCase() { m_home = new IsolatedHome; }
    void cleanupTestCase() { delete m_home; }
    void init()
    {
        // Whether these files and folders exist decides what loading does: a leftover "Daten"
        // would make the "program folder missing" row find its folder. The user settings are not
        // reset here; store() does that.
        QFile::remove(programFolder() + "setup.ini");
        QFile::remove(programFolder() + "pedalo.ini");
        QDir(standardFolder()).removeRecursively();
        QDir(programFolder() + "Daten").removeRecursively();
        QDir(m_home->documents() + "/Pedalo").removeRecursively();
    }

    void dataFolderFollowsTheMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("storedFolder");
        QTest::addColumn<QString>("createBefore"); // folder that exists before loading
        QTest::addColumn<QString>("expectedFolder");
        QTest::addColumn<QString>("expectedMode");
        QTest::addColumn<QString>("savedText");
        QTest::newRow("first start") << "" << "" << "" << "STD" << "" << "";
        QTest::newRow("standard S") << "S" << "" << "" << "STD" << "" << "";
        // The stored text is a placeholder, not a path. Loading turns it into the real folder, and
        // saving must write the placeholder back.
        QTest::newRow("program folder") << "P" << "<Programm>" << "PROG/Daten" << "PROG/Daten/" << "P" << "<Programm>";
        // With the folder gone, loading falls back to the standard folder, and the next save makes
        // that permanent: mode "P" and its placeholder both become empty.
        QTest::newRow("program folder missing") << "P" << "<Programm>" << "" << "STD" << "" << "";
        QTest::newRow("documents") << "E" << "<Eigene Dateien>" << "DOCS/Pedalo" << "DOCS/Pedalo/" << "E"
                                   << "<Eigene Dateien>";
        QTest::newRow("other folder") << "A" << "HOME/turniere/" << "HOME/turniere" << "HOME/turniere/" << "A"
                                      << "HOME/turniere/";
        QTest::newRow("other folder gone") << "A" << "/mnt/netzlaufwerk/weg/" << "" << "STD" << "" << "";
        // An unknown mode is kept along with its folder, as long as the folder exists. The path is
        // stored without a final slash and comes back with one.
        QTest::newRow("unknown code") << "X" << "HOME/turniere" << "HOME/turniere" << "HOME/turniere/" << "X"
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
        // Fills in the run's real folders for the short names in the rows. "PROG/" includes its
        // slash because programFolder() already ends in one, so "PROG/Daten/" gets no double
        // slash. "<Programm>" contains none of the short names and stays as it is.
        const auto expand = [&](QString path) {
            return path.replace("PROG/", programFolder())
                .replace("DOCS", m_home->documents())
                .replace("HOME", m_home->path())
                .replace("STD", standardFolder());
        };
        // Must happen before loading, which checks whether the folder exists.
        if (!createBefore.isEmpty())
            QDir().mkpath(expand(createBefore));
        buildEnvironment();
        store({{"Datei/DO", mode}, {"Datei/Datenordner", expand(storedFolder)}, {"Datei/Datenbank", "Turnier 1"}});

        Progini::LoadSettings();
        const TKWProg& env = ProgEnv();
        QCOMPARE(env.DataFolder, expand(expectedFolder));
        QCOMPARE(env.DataFolderMode, expectedMode);
        // The fallback rows create nothing and init() has removed the standard folder, so this
        // also shows that the folder is made on the way.
        QVERIFY(QFileInfo(env.DataFolder).isDir());
        QCOMPARE(env.FormsFolder, env.DataFolder + "Formulare/");
        QVERIFY(QFileInfo(env.FormsFolder).isDir());
        QCOMPARE(env.ProgId, QStringLiteral("KWPedalo"));
        QCOMPARE(env.DatabaseName, QStringLiteral("Turnier 1"));

        QVERIFY(Progini::SaveSettings());
        QCOMPARE(stored("Datei/DO"), expectedMode);
        QCOMPARE(stored("Datei/Datenordner"), expand(savedText));
    }

    void settingsSurviveARestart()
    {
        buildEnvironment();
        store({});
        Progini::LoadSettings();
        ProgEnv().DatabaseName = "Sportfest 2026";
        // The default is true, so only false can prove that the stored value was read.
        ProgEnv().AutoBackup = false;
        Progini::ImportFile = "/home/lehrer/klasse5a.dbf";
        QVERIFY(Progini::SaveSettings());
        QCOMPARE(stored("Programm/AutoBackup"), QStringLiteral("0"));

        // Stands for the restart: everything in memory is dropped, and the values below can come
        // only from the settings.
        buildEnvironment();
        Progini::LoadSettings();
        QCOMPARE(ProgEnv().DatabaseName, QStringLiteral("Sportfest 2026"));
        QCOMPARE(ProgEnv().AutoBackup, false);
        QCOMPARE(Progini::ImportFile, QStringLiteral("/home/lehrer/klasse5a.dbf"));
    }

    void wrongTypesReadAsDefaults()
    {
        buildEnvironment();
        // Neither value fits its type: the word is no yes or no, and a list of two strings has no
        // single string form. Loading falls back to true and to an empty name.
        store({{"Programm/AutoBackup", "vielleicht"}, {"Datei/Datenbank", QStringList{"a", "b"}}});
        Progini::LoadSettings();
        QCOMPARE(ProgEnv().AutoBackup, true);
        QCOMPARE(ProgEnv().DatabaseName, QString());
    }

    void storedDatabaseNameStaysInsideTheDataFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain name") << "Sportfest 2026" << "Sportfest 2026";
        QTest::newRow("parent folder") << "../.." << "";
        // A name with path parts is dropped as a whole, not cut down to its last part: the result
        // is empty, not "etc".
        QTest::newRow("path") << "Turnier/../../etc" << "";
        QTest::newRow("absolute") << "/home" << "";
    }

    void storedDatabaseNameStaysInsideTheDataFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        buildEnvironment();
        store({{"Datei/Datenbank", stored}});
        Progini::LoadSettings();
        QCOMPARE(ProgEnv().DatabaseName, expected);
    }

    void portableInstallation()
    {
        IniFile setup(programFolder() + "setup.ini");
        // This entry makes the installation portable, so settings come from pedalo.ini beside the
        // program instead of the user settings.
        setup.writeInteger("SETUP", "PV", 1);
        QVERIFY(setup.save());
        IniFile portable(programFolder() + "pedalo.ini");
        portable.writeString("Datei", "Datenbank", "Stick-Turnier");
        portable.writeString("Programm", "AutoBackup", "0");
        // A key the program does not know; saving has to change the existing file and not write a
        // new one, or this entry would be lost.
        portable.writeString("Eigenes", "Schluessel", "bleibt");
        QVERIFY(portable.save());
        buildEnvironment();
        // Contradicts the ini file on purpose: had loading used these values, the mode would be
        // "E" and the name a different one.
        store({{"Datei/DO", "E"}, {"Datei/Datenbank", "aus der Registry"}});

        Progini::LoadSettings();
        const TKWProg& env = ProgEnv();
        QVERIFY(env.Portable);
        QCOMPARE(env.DataFolderMode, QStringLiteral("P"));
        QCOMPARE(env.DataFolder, programFolder() + "Daten/");
        QCOMPARE(env.DatabaseName, QStringLiteral("Stick-Turnier"));
        QCOMPARE(env.AutoBackup, false);

        ProgEnv().DatabaseName = "Neu";
        Progini::ImportFile = "schueler.dbf";
        QVERIFY(Progini::SaveSettings());
        IniFile written(programFolder() + "pedalo.ini");
        QVERIFY(written.load());
        QCOMPARE(written.readString("Datei", "Datenbank"), QStringLiteral("Neu"));
        QCOMPARE(written.readString("Datei", "Importdatei"), QStringLiteral("schueler.dbf"));
        QCOMPARE(written.readString("Programm", "AutoBackup"), QStringLiteral("0"));
        QCOMPARE(written.readString("Eigenes", "Schluessel"), QStringLiteral("bleibt"));
        // Saving in portable mode must leave the user settings untouched.
        QCOMPARE(stored("Datei/Datenbank"), QStringLiteral("aus der Registry"));
    }

    void garbledPortableIniReadsAsDefaults()
    {
        IniFile setup(programFolder() + "setup.ini");
        setup.writeInteger("SETUP", "PV", 1);
        QVERIFY(setup.save());
        QFile garbled(programFolder() + "pedalo.ini");
        QVERIFY(garbled.open(QIODevice::WriteOnly));
        // Bytes that are not valid UTF-8 and hold no section or key, so loading finds nothing to
        // read. No store() follows: in a full run the user settings still hold the name from the
        // test before, and the empty name expected below shows that they are not used as a
        // substitute.
        garbled.write(QByteArray(4096, '\xFF'));
        garbled.close();
        buildEnvironment();
        Progini::LoadSettings();
        QCOMPARE(ProgEnv().DatabaseName, QString());
        QCOMPARE(ProgEnv().AutoBackup, true);
        QCOMPARE(Progini::ImportFile, QString());
    }

    void windowIsKeptOnScreen_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1280, 800);
        QTest::newRow("inside") << QRect(100, 50, 640, 480) << QRect(100, 50, 640, 480);
        // A window starting beyond the right edge goes to x = 0, not flush right at 1280 - 640 =
        // 640. Its y of 50 is kept, since only the coordinate that is off the screen changes.
        QTest::newRow("second monitor") << QRect(1500, 50, 640, 480) << QRect(0, 50, 640, 480);
        QTest::newRow("left of screen") << QRect(-300, 50, 640, 480) << QRect(0, 50, 640, 480);
        QTest::newRow("below screen") << QRect(100, 900, 640, 480) << QRect(100, 0, 640, 480);
        // A width of 2000 is cut to the screen's 1280, and here y goes to 0 as well, although 50
        // would have fitted.
        QTest::newRow("too wide") << QRect(100, 50, 2000, 480) << QRect(0, 0, 1280, 480);
    }

    void windowIsKeptOnScreen()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, expected);
        // The screen is passed in as a rectangle, so the result does not depend on the display the
        // test runs on.
        QCOMPARE(WindowPlacement::keptOnScreen(window, QRect(0, 0, 1280, 800)), expected);
    }
};

QTEST_MAIN(TestProgini)
#include "TestProgini.moc"
