#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "print/certificate/CertificatePrint.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Certificates of a tournament: which participants, which template, and the default template
// the program brings along.
class TestCertificatePrint : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase, because the tests in between work on files
    // inside it.
    IsolatedHome* m_home = nullptr;

    static QString forms() { return programEnvironment().formsFolder(); }
    // The file name is appended without a separator, so formsFolder() has to end with one.
    static QString defaultForm() { return forms() + TournamentData::defaultCertificateFile(); }

    // Gives the text of MemoName page by page, so the result shows both who was selected and in
    // what order. It is also empty when prepare fails; the error text tells the reason.
    static QStringList certified(const CertificateSelection& selection, QString* error = nullptr)
    {
        const auto pages = CertificatePrint::prepare(tournamentData(), defaultForm(), selection, error);
        QStringList names;
        if (pages) {
            for (const CertificatePage& page : *pages) {
                for (const CertificateObject& object : page.objects) {
                    if (object.name == QLatin1String("MemoName"))
                        names << object.text;
                }
            }
        }
        return names;
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        Tournament::create("Urkunden");
        programEnvironment().run.databaseName = "Urkunden";
        ScriptedPrompter prompter;
        QVERIFY(prompter.passes(tournamentData().openDatabase(false)));
        Table& table = tournamentData().table();
        // All of them have ridden, in the same time.
        QVERIFY(Tournament::add(table, "Adler", "Ida",
            {{"Klasse", "4b"}, {"Geschlecht", "W"}, {"Jahrgang", 2002}, {"Schule", "Am See"}, {"Zeit_S", 60}}));
        QVERIFY(Tournament::add(
            table, "Becker", "Tim", {{"Klasse", "4a"}, {"Jahrgang", 2001}, {"Schule", "Am See"}, {"Zeit_S", 60}}));
        QVERIFY(Tournament::add(
            table, "Cramer", "Eva", {{"Klasse", "4'b"}, {"Geschlecht", "W"}, {"Jahrgang", 2001}, {"Zeit_S", 60}}));
        QVERIFY(Tournament::add(table, "Dorn", "Max", {{"Klasse", "4a"}, {"Jahrgang", 2002}, {"Zeit_S", 60}}));
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        delete m_home;
    }

    // Runs after initTestCase has opened the database once, which is why the template is already
    // there. It also leaves the full template in place for the tests that follow.
    void openingInstallsTheDefaultTemplateOnce()
    {
        QVERIFY(QFile::exists(defaultForm()));
        QFile own(defaultForm());
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("<TfrxReport/>");
        // Closing writes the buffered text to disk before the database is opened again.
        own.close();
        ScriptedPrompter prompter;
        QVERIFY(prompter.passes(tournamentData().openDatabase(false)));
        QFile again(defaultForm());
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("<TfrxReport/>")); // a user's file is never replaced
        QFile::remove(defaultForm());
        QVERIFY(prompter.passes(tournamentData().openDatabase(false)));
        // The stub written above has 13 bytes, so a size over 1000 shows that the program's own
        // template was installed anew.
        QVERIFY(QFile(defaultForm()).size() > 1000);
    }

    // Each row sets at most one criterion: field names the member of CertificateSelection, value
    // is its content as text.
    void selection_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("names");
        // By class (an apostrophe sorts before the letters), then points and time:
        // the order of the certificates in the pile.
        QTest::newRow("everyone") << "" << "" << QStringList({"Eva Cramer", "Tim Becker", "Max Dorn", "Ida Adler"});
        // Ida is W as well, but with Jahrgang 2002 instead of 2001 she does not belong to this
        // group.
        QTest::newRow("group") << "group" << "W 2" << QStringList({"Eva Cramer"});
        QTest::newRow("sex") << "sex" << "M" << QStringList({"Tim Becker", "Max Dorn"});
        // The apostrophe must reach the database as part of the value and not end a quoted text
        // there.
        QTest::newRow("class with a quote") << "class" << "4'b" << QStringList({"Eva Cramer"});
        QTest::newRow("school") << "school" << "Am See" << QStringList({"Tim Becker", "Ida Adler"});
        // The bound is inclusive: numbers 3 and 4 remain, and they still come in the order of
        // classes.
        QTest::newRow("from number") << "from" << "3" << QStringList({"Eva Cramer", "Max Dorn"});
        QTest::newRow("to number") << "to" << "2" << QStringList({"Tim Becker", "Ida Adler"});
        QTest::newRow("bound of 0 is none") << "to" << "0" << QStringList({"Eva Cramer", "Tim Becker", "Max Dorn", "Ida Adler"});
        QTest::newRow("negative bound is none") << "from" << "-4" << QStringList({"Eva Cramer", "Tim Becker", "Max Dorn", "Ida Adler"});
    }

    void selection()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, names);
        CertificateSelection selection;
        // The row "everyone" has an empty field, matches no branch and so tests an untouched
        // selection.
        if (field == "group")
            selection.group = value;
        else if (field == "sex")
            selection.sex = value;
        else if (field == "class")
            selection.className = value;
        else if (field == "school")
            selection.school = value;
        else if (field == "from")
            selection.fromNumber = value.toInt();
        else if (field == "to")
            selection.toNumber = value.toInt();
        QString error;
        QCOMPARE(certified(selection, &error), names);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // No number is at least 4 and at most 2, so the range is empty although both bounds are valid.
    // The caller must get the message for an empty selection along with the empty result.
    void emptySelectionSaysSo()
    {
        CertificateSelection selection;
        selection.fromNumber = 4;
        selection.toNumber = 2;
        QString error;
        QVERIFY(certified(selection, &error).isEmpty());
        QCOMPARE(error, CertificatePrint::nothingSelected());
    }

    // Who has not ridden gets a certificate only when asked for. A perfect run stores no sum and
    // may have no time: it has been ridden all the same.
    void participantsWithoutResultOnlyWhenAskedFor_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("withoutResult");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("riders") << "5c" << false << QStringList({"Ben Fuchs", "Mia Gold"});
        QTest::newRow("riders and who has not ridden")
            << "5c" << true << QStringList({"Ben Fuchs", "Lena Eggert", "Mia Gold"});
        QTest::newRow("nobody has ridden") << "5d" << false << QStringList();
        QTest::newRow("nobody has ridden, asked for") << "5d" << true << QStringList({"Jan Hahn"});
    }
    void participantsWithoutResultOnlyWhenAskedFor()
    {
        QFETCH(QString, className);
        QFETCH(bool, withoutResult);
        QFETCH(QStringList, names);
        Table& table = tournamentData().table();
        QVERIFY(Tournament::add(table, "Eggert", "Lena", {{"Klasse", "5c"}}));
        QVERIFY(Tournament::add(table, "Fuchs", "Ben", {{"Klasse", "5c"}, {"A1", 0}}));
        QVERIFY(Tournament::add(table, "Gold", "Mia", {{"Klasse", "5c"}, {"Zeit_S", 71.5}}));
        QVERIFY(Tournament::add(table, "Hahn", "Jan", {{"Klasse", "5d"}}));
        CertificateSelection selection;
        selection.className = className;
        selection.withoutResult = withoutResult;
        QString error;
        QStringList certifiedNames = certified(selection, &error);
        certifiedNames.sort();
        QCOMPARE(tournamentData().query().exec("DELETE FROM turnierdaten WHERE Klasse IN ('5c', '5d')"), 4);
        QCOMPARE(certifiedNames, names);
        QCOMPARE(error, names.isEmpty() ? CertificatePrint::nothingSelected() : QString());
    }

    // A participant without a surname never gets a certificate.
    void noCertificateWithoutSurname()
    {
        // Written by SQL so that Name stays NULL. The class 4a matches the selection below, which
        // leaves the missing surname as the reason for the exclusion.
        tournamentData().query().exec("INSERT INTO turnierdaten (Vorname, Klasse) VALUES ('Namenlos', '4a')");
        CertificateSelection selection;
        selection.className = "4a";
        QCOMPARE(certified(selection), QStringList({"Tim Becker", "Max Dorn"}));
        // Removes the extra row again, as the database is shared with the other tests.
        tournamentData().query().exec("DELETE FROM turnierdaten WHERE Name IS NULL");
    }

    // The database folder's own template of a name comes first; otherwise the forms folder's.
    void templateOfTheDatabaseFolderComesFirst()
    {
        const QString database = tournamentData().databaseFolder();
        QCOMPARE(CertificatePrint::findTemplate(TournamentData::defaultCertificateFile(), database, forms()),
                 QFileInfo(defaultForm()).absoluteFilePath());
        // QFile::copy refuses to overwrite, so this also shows that the database folder had no
        // such template before.
        QVERIFY(QFile::copy(defaultForm(), database + "/" + TournamentData::defaultCertificateFile()));
        QCOMPARE(CertificatePrint::findTemplate(TournamentData::defaultCertificateFile(), database, forms()),
                 QFileInfo(database + "/" + TournamentData::defaultCertificateFile()).absoluteFilePath());
        // A name found in neither folder gives an empty path.
        QCOMPARE(CertificatePrint::findTemplate("Fehlt.fr3", database, forms()), QString());
        // Without the copy, the forms folder's template is in use again.
        QFile::remove(database + "/" + TournamentData::defaultCertificateFile());
    }
};

QTEST_MAIN(TestCertificatePrint)
#include "TestCertificatePrint.moc"
