/*
 * Builds one small folder tree in a temporary directory and asks ManagedFiles about paths inside
 * it. Each table row holds a path relative to that tree and the expected answer; path() makes it
 * absolute and dataFolder() supplies the folder that counts as the program's data folder. The tree
 * is written once in initTestCase() and afterwards only asked about, so the tests do not depend on
 * each other's order.
 */
#include "data/ManagedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Which files output may never replace: the program's own files in tournament folders and the
// backup archives, however the path is spelled.
class TestManagedFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString dataFolder() const { return path("Daten/"); }

    // Creates the file empty, after any missing parent folders. With no contents anywhere, the
    // expected answers can only come from names, places and links.
    void touch(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private slots:
    void initTestCase()
    {
        touch("Daten/Turnier/turnierdaten.dat");
        touch("Daten/Turnier/pedalo.ini");
        touch("Daten/Ohne Tabelle/pedalo.ini");
        touch("Daten/Backup/PD_Turnier_20260512_1430.zip");
        touch("Kopie/turnierdaten.dat");
        touch("Woanders/pedalo.ini");
        // The link lies outside the data folder and ends in .csv, so only its target shows that
        // writing to it would hit the table.
        QVERIFY(QFile::link(path("Daten/Turnier/turnierdaten.dat"), path("verweis.csv")));
    }

    void tournamentFilesAreManaged_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("managed");
        QTest::newRow("table file") << "Daten/Turnier/turnierdaten.dat" << true;
        QTest::newRow("table file in capitals") << "Daten/Turnier/TURNIERDATEN.DAT" << true;
        // This file and several below are not in the tree: the name has to be enough when the file
        // does not exist yet.
        QTest::newRow("journal not yet there") << "Daten/Turnier/turnierdaten.dat-journal" << true;
        QTest::newRow("wal") << "Daten/Turnier/turnierdaten.dat-wal" << true;
        QTest::newRow("shm") << "Daten/Turnier/turnierdaten.dat-shm" << true;
        QTest::newRow("settings") << "Daten/Turnier/pedalo.ini" << true;
        QTest::newRow("kept damaged table") << "Daten/Turnier/turnierdaten_beschaedigt_20260512_1430.dat" << true;
        QTest::newRow("engine backup") << "Daten/Turnier/turnier.bkp" << true;
        QTest::newRow("old index") << "Daten/Turnier/turnierdaten.idx" << true;
        QTest::newRow("through ..") << "Daten/Backup/../Turnier/./turnierdaten.dat" << true;
        QTest::newRow("through a link") << "verweis.csv" << true;
        QTest::newRow("folder without its table") << "Daten/Ohne Tabelle/pedalo.ini" << true;
        QTest::newRow("tournament copied elsewhere") << "Kopie/turnierdaten.dat" << true;
        QTest::newRow("backup archive") << "Daten/Backup/PD_Turnier_20260512_1430.zip" << true;
        QTest::newRow("backup archive to come") << "Daten/Backup/PD_Turnier_20260513_0900.kwz" << true;

        QTest::newRow("list in a tournament folder") << "Daten/Turnier/liste.pdf" << false;
        // Shares the table's base name, so the base name alone must not decide.
        QTest::newRow("export in a tournament folder") << "Daten/Turnier/turnierdaten.csv" << false;
        QTest::newRow("list in the backup folder") << "Daten/Backup/liste.pdf" << false;
        QTest::newRow("list in the data folder") << "Daten/liste.pdf" << false;
        // Same name as a managed settings file, but outside the data folder and with no
        // turnierdaten.dat beside it.
        QTest::newRow("ini of another program") << "Woanders/pedalo.ini" << false;
        QTest::newRow("folder missing") << "fehlt/turnierdaten.dat" << false;
    }

    void tournamentFilesAreManaged()
    {
        QFETCH(QString, file);
        QFETCH(bool, managed);
        QCOMPARE(ManagedFiles::isManaged(path(file), dataFolder()), managed);
        // Repeats the question with the path written relative to the working directory; the answer
        // must be the same.
        QCOMPARE(ManagedFiles::isManaged(QDir::current().relativeFilePath(path(file)), dataFolder()), managed);
    }

    void refusalNamesTheFile()
    {
        const QString table = path("Daten/Turnier/turnierdaten.dat");
        QCOMPARE(ManagedFiles::outputRefusal(table, dataFolder()),
            "Die Datei \"" + QDir::toNativeSeparators(table)
                + "\" gehört zu den Turnierdaten des Programms und "
                  "wird nicht überschrieben. Bitte wählen Sie einen anderen Dateinamen oder Ordner.");
        // An empty text means that output may go ahead.
        QCOMPARE(ManagedFiles::outputRefusal(path("Daten/Turnier/liste.pdf"), dataFolder()), QString());
    }
};

QTEST_GUILESS_MAIN(TestManagedFiles)
#include "TestManagedFiles.moc"
