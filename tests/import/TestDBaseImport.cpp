#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "import/DBaseImport.h"
#include "platform/IniFile.h"
#include "support/DBaseFixture.h"
#include "support/EnvironmentFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/TournamentHome.h"
#include "TestConfig.h"

#include <QDir>
#include <QTest>

#include <climits>

namespace {
// One participant as stored: Name, Vorname, Klasse, Geschlecht, Jahrgang (a new participant's
// year starts at 0).
using Row = QStringList;
} // namespace

class TestDBaseImport : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase() to cleanupTestCase(). file() dereferences it, so paths can be
    // built only between those two.
    TournamentHome* m_home = nullptr;
    // Counts on through the whole run and is not reset per check: the folders become Turnier1,
    // Turnier2 and so on. With a fixed name the second check would set up its tournament in the
    // folder the first one left behind.
    int m_databases = 0;

    QString file(const QString& name) const { return m_home->path() + "/" + name; }
    // PEDALO_TEST_DATA_DIR has to be a string literal, because the compiler joins it with the "/"
    // inside QStringLiteral; a variable would not compile here.
    QString fixture(const char* name) const { return QStringLiteral(PEDALO_TEST_DATA_DIR "/") + name; }

    // A fresh, open tournament of 12.05.2011.
    void openNewDatabase()
    {
        // The order matters: the folder must exist before the participant file and pedalo.ini are
        // written into it, and both must be there before the tournament is opened. The helper
        // returns void because QVERIFY leaves the enclosing function with a plain return.
        const QString name = QStringLiteral("Turnier%1").arg(++m_databases);
        const QString folder = programEnvironment().dataFolder() + name;
        QDir().mkpath(folder);
        Session session;
        ParticipantTable::createFile(folder, session);
        IniFile ini(folder + "/pedalo.ini");
        ini.writeString("Pedalo", "Wettkampfdatum", "12.05.2011");
        QVERIFY(ini.save());
        // openDatabase() is passed no name, so the environment has to carry it beforehand.
        programEnvironment().run.databaseName = name;
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
    }

    // Stores one participant through the same table the importer writes to. Nothing is saved until
    // post(). The hash hands out `values` in no fixed order, so entries must not depend on one
    // being set before another.
    void addParticipant(const QString& name, const QString& vorname, const QVariantHash& values = {})
    {
        Table& t = tournamentData().table();
        t.insert();
        t.setValue("Name", name);
        t.setValue("Vorname", vorname);
        for (auto it = values.begin(); it != values.end(); ++it)
            t.setValue(it.key(), it.value());
        QVERIFY(t.post());
    }

    // Every participant in start-number order.
    static QList<Row> participants()
    {
        QList<Row> rows;
        // Reads by SQL instead of walking the Table, so an index or filter set on the Table hides
        // nothing: updateTakesTheSourceSpelling() gets all three participants here while its group
        // filter is active. New participants come out in the order they were added, which is why
        // the expected lists can follow the file.
        tournamentData().query().forEach("SELECT Name, Vorname, Klasse, Geschlecht, Jahrgang FROM turnierdaten ORDER BY "
                            "Startnummer",
            {}, [&rows](const QVariantList& row) {
                Row texts;
                // Everything is compared as text: an unset value becomes "", a year of 0 becomes
                // "0".
                for (const QVariant& value : row)
                    texts.append(value.toString());
                rows.append(texts);
                return true;
            });
        return rows;
    }

    static QString counters(const DBaseImport& import)
    {
        // Packs the three counts into one string, inserted/updated/skipped, so a failing
        // comparison shows them together: "2/1/0" is two new, one updated, none left out.
        const DBaseImport::Counters& c = import.counters();
        return QStringLiteral("%1/%2/%3").arg(c.inserted).arg(c.updated).arg(c.skipped);
    }

    // Participant "Alt" stored, and a file of four pupils (header 97 bytes, records 41) with
    // `bytes` written over it at `offset`.
    void writeDamagedFile(const QString& path, int offset, const QByteArray& bytes)
    {
        // The sizes follow from the format: 32 bytes of file header, 32 for each of the two fields
        // and 1 end mark give 97; 1 deletion mark and two fields of 20 characters give 41. The
        // fourth record names the stored "Alt" again, so an import that got that far would alter
        // that participant and be noticed.
        addParticipant("Alt", "Anna", {{"Klasse", "3a"}});
        QVERIFY(DBaseFixture::writeTexts(
            path, {"Name", "Vorname"}, {{"Kraus", "Eva"}, {"Lenz", "Tom"}, {"Mai", "Ina"}, {"Alt", "Anna"}}));
        QVERIFY(DBaseFixture::patch(path, offset, bytes));
    }

    // Reduces the result to success or failure, for checks that look at the effects. The default
    // code page is Oem, so a file in ANSI has to name its own.
    bool import(const QString& path, DBaseImport& importer, const QString& classFilter = DBaseImport::allClasses(),
        DBaseReader::CodePage codePage = DBaseReader::CodePage::Oem)
    {
        return importer.importFile(path, classFilter, codePage).succeeded();
    }

private slots:
    void initTestCase() { m_home = new TournamentHome; }
    void cleanupTestCase() { delete m_home; }
    void init() { openNewDatabase(); }
    void cleanup() { tournamentData().closeDatabase(); }

    void fieldsAreMatchedByName_data()
    {
        // Each row gives the field names of a file, its single record and the participant that
        // must result. Without a class the text is empty, without a sex field "M", without a
        // usable birth date the year is 0.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<Row>("expected");

        QTest::newRow("usual names") << QStringList {"Name", "Vorname", "Klasse", "Geschlecht", "Geburtsdatum"}
                                     << QStringList {"Kraus", "Eva", "4a", "W", "03.05.2002"}
                                     << Row {"Kraus", "Eva", "4a", "W", "2002"};
        // Both fields supply the surname and the later one wins: "Schule Nord" is replaced by
        // "Kraus".
        QTest::newRow("Zuname after Name") << QStringList {"Name", "Zuname", "Vorname"}
                                           << QStringList {"Schule Nord", "Kraus", "Eva"}
                                           << Row {"Kraus", "Eva", "", "M", "0"};
        // Besides upper and lower case this covers the order of the fields, the names "sex" and
        // "gebdatum", a lower-case "w" stored as "W", and a date written year first.
        QTest::newRow("names in any case") << QStringList {"VORNAME", "zuname", "KLASSE", "sex", "gebdatum"}
                                           << QStringList {"Eva", "Kraus", "4a", "w", "2002-05-03"}
                                           << Row {"Kraus", "Eva", "4a", "W", "2002"};
        // Numbered names stand for fixed meanings: 1 surname, 2 first name, 3 class, 7 birth date,
        // 28 sex. In FELD28 the code "2" becomes "W", and the date may lack leading zeros.
        QTest::newRow("FELD names") << QStringList {"FELD1", "FELD2", "FELD3", "FELD7", "FELD28"}
                                    << QStringList {"Kraus", "Eva", "4a", "3.5.2002", "2"}
                                    << Row {"Kraus", "Eva", "4a", "W", "2002"};
        // The later field decides here as well: "W" from Geschlecht is overridden by the "1" of
        // FELD28, giving "M".
        QTest::newRow("FELD28 after Geschlecht") << QStringList {"Name", "Vorname", "Geschlecht", "FELD28"}
                                                 << QStringList {"Kraus", "Emil", "W", "1"}
                                                 << Row {"Kraus", "Emil", "", "M", "0"};
        // The later field replaces the earlier one even when its text is no date. The valid 2002
        // from Geboren is not kept as a fallback, so the year stays 0.
        QTest::newRow("FELD7 after Geboren") << QStringList {"Name", "Vorname", "Geboren", "FELD7"}
                                             << QStringList {"Kraus", "Eva", "03.05.2002", "unbekannt"}
                                             << Row {"Kraus", "Eva", "", "M", "0"};
        // Two digits are placed in this century: "02" gives 2002, not 1902.
        QTest::newRow("GEBURTSDAT, two-digit year") << QStringList {"Name", "Vorname", "GEBURTSDAT"}
                                                    << QStringList {"Kraus", "Eva", "03.05.02"}
                                                    << Row {"Kraus", "Eva", "", "M", "2002"};
        QTest::newRow("other fields ignored") << QStringList {"Name", "Vorname", "Schule", "Ort"}
                                              << QStringList {"Kraus", "Eva", "Nord", "Bonn"}
                                              << Row {"Kraus", "Eva", "", "M", "0"};
    }

    void fieldsAreMatchedByName()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, record);
        QFETCH(Row, expected);
        const QString path = file("felder.dbf");
        QVERIFY(DBaseFixture::writeTexts(path, fields, {record}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(path, importer));
        QCOMPARE(participants(), QList<Row>({expected}));
        // Schule is a column of the participant table too, and the "other fields ignored" file
        // fills it with "Nord"; it must stay empty all the same.
        QCOMPARE(tournamentData().table().value("Schule").toString(), QString());
        QVERIFY(prompter.shown().isEmpty());
    }

    void sexRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // The two kinds of sex field follow different rules. In Geschlecht or Sex, "m" in either
        // case gives "M"; in FELD28, "1" does. The other values listed give "W", an empty one
        // included. Only a file with no such field at all leaves the "M" of a new participant.
        QTest::newRow("no sex field") << "" << "" << "M";
        QTest::newRow("m") << "Geschlecht" << "m" << "M";
        QTest::newRow("M") << "Sex" << "M" << "M";
        QTest::newRow("w") << "Geschlecht" << "w" << "W";
        QTest::newRow("F") << "Sex" << "F" << "W";
        QTest::newRow("weiblich") << "Geschlecht" << "weiblich" << "W";
        // The word is not shortened to its first letter: it is not "m", so it counts as "W" just
        // like "weiblich".
        QTest::newRow("männlich") << "Geschlecht" << "männlich" << "W";
        QTest::newRow("empty") << "Geschlecht" << "" << "W";
        QTest::newRow("FELD28 1") << "FELD28" << "1" << "M";
        QTest::newRow("FELD28 2") << "FELD28" << "2" << "W";
        // The letter that means "M" in Geschlecht has no such meaning in FELD28, where it gives
        // "W".
        QTest::newRow("FELD28 M") << "FELD28" << "M" << "W";
        QTest::newRow("FELD28 empty") << "FELD28" << "" << "W";
    }

    void sexRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QStringList fields {"Name", "Vorname"};
        QStringList record {"Kraus", "Kim"};
        // An empty field name stands for a file without a sex column, which is not the same as a
        // column with an empty value: the first gives "M", the second "W".
        if (!field.isEmpty()) {
            fields << field;
            record << value;
        }
        const QString path = file("geschlecht.dbf");
        QVERIFY(DBaseFixture::writeTexts(path, fields, {record}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(path, importer));
        QCOMPARE(participants().value(0).value(3), expected);
    }

    void unusableRecordsAreCounted()
    {
        const QString path = file("unbrauchbar.dbf");
        QVERIFY(DBaseFixture::writeTexts(path, {"Name", "Vorname", "Klasse"},
            {{"Kraus", "", "4a"}, {"", "Eva", "4a"}, {"Kraus", "Eva", "4a"}, {"Kraus", "Eva", "Klasse 4a"},
                {QString(41, QChar('x')).left(20), "Eva", "4a"}}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(path, importer));
        // A class longer than the field's six characters is cut: "Klasse 4a" becomes "Klasse", and
        // that Kraus, Eva updates the one before.
        QCOMPARE(counters(importer), QStringLiteral("2/1/2"));
    }

    // Every pupil left out is listed with its record number, its texts and why; a text too long
    // for its field is cut, as the data sheet would, and the pupil imported and listed.
    void skippedPupilsAreListedWithTheReason_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("counters");
        QTest::addColumn<QStringList>("lines");
        const QString longName(40, QChar('M'));
        QTest::newRow("all") << "<alle>" << "4/0/2"
                             << QStringList {"Datensatz 1 (Kraus, Klasse 4a): ohne Vorname",
                                    "Datensatz 2 (Eva, Klasse 4a): ohne Name",
                                    "Datensatz 4 (Lenz, Tom, Klasse 4a Spo): Klasse auf 6 Zeichen gekürzt (eingelesen)",
                                    "Datensatz 5 (" + longName + ", Ina, Klasse 4b): Name auf 40 Zeichen gekürzt (eingelesen)"};
        QTest::newRow("class 4b") << "4b" << "2/0/4"
                                  << QStringList {"Datensatz 1 (Kraus, Klasse 4a): nicht in der gewählten Klasse",
                                         "Datensatz 2 (Eva, Klasse 4a): nicht in der gewählten Klasse",
                                         "Datensatz 3 (Kraus, Eva, Klasse 4a): nicht in der gewählten Klasse",
                                         "Datensatz 4 (Lenz, Tom, Klasse 4a Sport): nicht in der gewählten Klasse",
                                         "Datensatz 5 (" + longName + ", Ina, Klasse 4b): Name auf 40 Zeichen gekürzt (eingelesen)"};
    }

    void skippedPupilsAreListedWithTheReason()
    {
        QFETCH(QString, filter);
        QFETCH(QString, counters);
        QFETCH(QStringList, lines);
        const QString path = file("ausgelassen.dbf");
        QVERIFY(DBaseFixture::write(path, {{"Name", 'C', 50}, {"Vorname", 'C', 20}, {"Klasse", 'C', 10}},
            {{"Kraus", "", "4a"}, {"", "Eva", "4a"}, {"Kraus", "Eva", "4a"}, {"Lenz", "Tom", "4a Sport"},
                {QString(41, QChar('M')), "Ina", "4b"}, {"Mai", "Ina", "4b"}}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(path, importer, filter));
        QCOMPARE(TestDBaseImport::counters(importer), counters);
        QCOMPARE(importer.reportedLines(), lines);
        const QList<DBaseImport::ReportedRow>& reported = importer.reported();
        QCOMPARE(std::count_if(reported.cbegin(), reported.cend(), [](const auto& row) { return !row.imported; }),
            importer.counters().skipped);
        QCOMPARE(reported.last().record, 5);
        QVERIFY(prompter.shown().isEmpty());
        // A new import lists only its own.
        QVERIFY(DBaseFixture::writeTexts(path, {"Name", "Vorname", "Klasse"}, {{"Mai", "Ina", "4b"}}));
        QVERIFY(import(path, importer, filter));
        QCOMPARE(importer.reportedLines(), QStringList());
    }

    void classFilterComparesExactly_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("counters");
        QTest::addColumn<QStringList>("names");
        // The filter text is compared with the class letter for letter. "4a" and "4A" are
        // different classes, and an empty filter picks the pupils without a class instead of
        // everyone.
        QTest::newRow("all") << "<alle>" << "4/0/0" << QStringList {"A", "B", "C", "D"};
        QTest::newRow("4a") << "4a" << "1/0/3" << QStringList {"A"};
        QTest::newRow("4A") << "4A" << "1/0/3" << QStringList {"B"};
        QTest::newRow("empty class") << "" << "1/0/3" << QStringList {"D"};
        // Only the form with brackets means all classes; "alle" is taken as the name of a class,
        // which none of the four pupils has.
        QTest::newRow("alle without brackets") << "alle" << "0/0/4" << QStringList {};
    }

    void classFilterComparesExactly()
    {
        QFETCH(QString, filter);
        QFETCH(QString, counters);
        QFETCH(QStringList, names);
        const QString path = file("klassen.dbf");
        QVERIFY(DBaseFixture::writeTexts(
            path, {"Name", "Vorname", "Klasse"}, {{"A", "a", "4a"}, {"B", "b", "4A"}, {"C", "c", "4b"}, {"D", "d", ""}}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(path, importer, filter));
        QCOMPARE(TestDBaseImport::counters(importer), counters);
        QStringList imported;
        for (const Row& row : participants())
            imported << row.first();
        QCOMPARE(imported, names);
    }

    void secondImportUpdatesEveryone()
    {
        const QString path = file("zweimal.dbf");
        QVERIFY(DBaseFixture::writeTexts(path, {"Name", "Vorname", "Klasse"},
            {{"Kraus", "Eva", "4a"}, {"Lenz", "Tom", "4b"}, {"Mai", "Ina", "4a"}, {"Kraus", "", "4a"}}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(path, importer));
        QCOMPARE(counters(importer), QStringLiteral("3/0/1"));
        // The second run finds all three pupils by name and updates them. The counters start again
        // at zero for it, so the result is 0/3/1 and not 3/3/2.
        QVERIFY(import(path, importer));
        QCOMPARE(counters(importer), QStringLiteral("0/3/1"));
        QCOMPARE(participants().size(), 3);
    }

    // Existing participants are found without regard to case, in the whole table, and take over
    // the source's spelling; results and other fields stay; the scoring runs on every save.
    void updateTakesTheSourceSpelling()
    {
        // The values cover both sides of an update: class and year are replaced by the import,
        // while A1 and Schule have to survive it.
        addParticipant("Kraus", "Eva", {{"Klasse", "3a"}, {"Jahrgang", 1990}, {"A1", 3}, {"Schule", "Nord"}});
        addParticipant("Lenz", "Tom", {{"Klasse", "3b"}});
        addParticipant("LENZ", "TOM", {{"Klasse", "3c"}});
        Table& t = tournamentData().table();
        // Index and filter are set before the import so that it has to find pupils the filter
        // would hide, and has to put both settings back afterwards.
        t.setIndexName("ixName");
        t.setFilter("Gruppe", "M ");
        const QString path = file("gross.dbf");
        QVERIFY(DBaseFixture::writeTexts(path, {"Name", "Vorname", "Geschlecht", "Geburtsdatum"},
            {{"KRAUS", "eva", "w", "01.01.2002"}, {"lenz", "tom", "m", ""}}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(path, importer));
        QCOMPARE(counters(importer), QStringLiteral("0/2/0"));
        // The file has no Klasse field, and the class of an updated participant becomes empty:
        // "3a" and "3b" are gone. "lenz tom" matches two participants regardless of case; only the
        // first is updated, and the second keeps its spelling and "3c". The empty birth date
        // leaves the year at 0.
        QCOMPARE(participants(),
            QList<Row>({{"KRAUS", "eva", "", "W", "2002"}, {"lenz", "tom", "", "M", "0"}, {"LENZ", "TOM", "3c", "M", "0"}}));
        QVERIFY(!t.locate("Name", {"KRAUS"})); // outside the group filter, which is back
        QCOMPARE(t.indexName(), QStringLiteral("ixName"));
        QCOMPARE(t.filterField(), QStringLiteral("Gruppe"));
        t.clearFilter();
        // locate() also moves the table to the participant found, so the values read below belong
        // to KRAUS.
        QVERIFY(t.locate("Name", {"KRAUS"}));
        // The group was worked out anew from the imported sex and year, and the total of 3 comes
        // from the A1 entered before the import.
        QCOMPARE(t.value("Gruppe").toString(), QStringLiteral("W 1"));
        QCOMPARE(t.value("Punkte_Summe").toInt(), 3);
        QCOMPARE(t.value("Schule").toString(), QStringLiteral("Nord"));
    }

    void duplicatesInTheSourceGiveOneParticipant()
    {
        const QString path = file("doppelt.dbf");
        QVERIFY(DBaseFixture::writeTexts(
            path, {"Name", "Vorname", "Klasse"}, {{"Kraus", "Eva", "4a"}, {"Lenz", "Tom", "4a"}, {"kraus", "EVA", "4b"}}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(path, importer));
        // The third record finds the participant the first one has just inserted, so it counts as
        // an update. Spelling and class of the last record remain, in the place of the first.
        QCOMPARE(counters(importer), QStringLiteral("2/1/0"));
        QCOMPARE(participants(), QList<Row>({{"kraus", "EVA", "4b", "M", "0"}, {"Lenz", "Tom", "4a", "M", "0"}}));
    }

    void unconvertibleBirthDateKeepsTheYear()
    {
        addParticipant("Kraus", "Eva", {{"Jahrgang", 2002}});
        const QString path = file("datum.dbf");
        // Neither text is a date: one has no day, the other names a day that February does not
        // have. The known participant keeps 2002, and the new one keeps the initial 0. No year is
        // picked out of the text, though 2003 can be read in both.
        QVERIFY(DBaseFixture::writeTexts(
            path, {"Name", "Vorname", "Geburtsdatum"}, {{"Kraus", "Eva", "Mai 2003"}, {"Lenz", "Tom", "31.02.2003"}}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(path, importer));
        QCOMPARE(participants(), QList<Row>({{"Kraus", "Eva", "", "M", "2002"}, {"Lenz", "Tom", "", "M", "0"}}));
    }

    void listsOfAnotherProgram_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("oem");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("counters");
        QTest::addColumn<QList<Row>>("expected");
        // Six records with one left out. The umlauts come out right only if the file is read with
        // the code page given in the row.
        QTest::newRow("FELD, OEM") << "schueler_feld_oem.dbf" << true << "<alle>" << "5/0/1"
                                   << QList<Row> {{"Müller", "Jörg", "4a", "M", "2014"},
                                          {"Weiß", "Anaïs", "4a", "W", "2013"}, {"Öztürk", "Ümit", "4b", "M", "2014"},
                                          {"Groß", "Björn", "4b", "M", "2012"}, {"Jäger", "Lüdia", "3c", "W", "0"}};
        // The second record is marked deleted and read all the same; the third is its pupil again.
        QTest::newRow("names, ANSI") << "schueler_namen_ansi.dbf" << false << "<alle>" << "3/1/0"
                                     << QList<Row> {{"Straßer", "Zoë", "5a", "W", "2013"},
                                            {"becker", "tim", "5A", "M", "2012"}, {"Ähnlich", "Ida", "5b", "W", "0"}};
        // Under the filter the third record no longer counts, because its class is "5A" and not
        // "5a". It therefore does not overwrite the second, and "Becker" keeps its capital letter.
        // With the fourth record in 5b that makes two left out.
        QTest::newRow("names, ANSI, class 5a") << "schueler_namen_ansi.dbf" << false << "5a" << "2/0/2"
                                               << QList<Row> {{"Straßer", "Zoë", "5a", "W", "2013"},
                                                      {"Becker", "Tim", "5a", "M", "2012"}};
    }

    void listsOfAnotherProgram()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, oem);
        QFETCH(QString, filter);
        QFETCH(QString, counters);
        QFETCH(QList<Row>, expected);
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        // The pointer from qPrintable() lives only until the end of this statement; fixture()
        // turns it into a QString at once, so nothing keeps it.
        QVERIFY(import(fixture(qPrintable(fileName)), importer, filter,
            oem ? DBaseReader::CodePage::Oem : DBaseReader::CodePage::Ansi));
        QCOMPARE(TestDBaseImport::counters(importer), counters);
        QCOMPARE(participants(), expected);
    }

    // A birth date that cannot be read leaves the pupil without an age group: the list of rows to
    // check names it, as the spreadsheet import does, so that the teacher can add the year.
    void unreadableBirthDateIsListed_data()
    {
        QTest::addColumn<QString>("birthDate");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no date") << "kein Datum"
                                 << QStringList {"Datensatz 1 (Kraus, Eva, Klasse 4a): Geburtsdatum \"kein Datum\" "
                                                 "nicht lesbar (eingelesen)"};
        QTest::newRow("no such day") << "31.02.2014"
                                     << QStringList {"Datensatz 1 (Kraus, Eva, Klasse 4a): Geburtsdatum \"31.02.2014\" "
                                                     "nicht lesbar (eingelesen)"};
        QTest::newRow("no pupil's year") << "03.05.1850"
                                         << QStringList {"Datensatz 1 (Kraus, Eva, Klasse 4a): Geburtsdatum "
                                                         "\"03.05.1850\" nicht lesbar (eingelesen)"};
        QTest::newRow("a date") << "03.05.2014" << QStringList();
        QTest::newRow("empty") << "" << QStringList();
    }

    void unreadableBirthDateIsListed()
    {
        QFETCH(QString, birthDate);
        QFETCH(QStringList, lines);
        const QString path = file("geburtsdatum.dbf");
        QVERIFY(DBaseFixture::writeTexts(
            path, {"Name", "Vorname", "Klasse", "Geburtsdatum"}, {{"Kraus", "Eva", "4a", birthDate}}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(path, importer));
        QCOMPARE(counters(importer), QStringLiteral("1/0/0"));
        QCOMPARE(importer.reportedLines(), lines);
    }

    void unreadableBirthDateOfAnotherProgramIsListed()
    {
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(fixture("schueler_feld_oem.dbf"), importer));
        QCOMPARE(importer.reportedLines(),
            QStringList({"Datensatz 5 (Schäfer, Klasse 4b): ohne Vorname",
                "Datensatz 6 (Jäger, Lüdia, Klasse 3c): Geburtsdatum \"kein Datum\" nicht lesbar (eingelesen)"}));
    }

    void progressCountsEveryRecord()
    {
        QList<int> steps;
        // Starts at -1, a value no count of records can have, so a hook that is never called shows
        // up.
        int maximum = -1;
        bool ended = false;
        DBaseImport importer(tournamentData());
        importer.setHooks({.import = {.progress = {[&maximum](int value) { maximum = value; },
                                          [&steps](int value) { steps << value; }, [&ended] { ended = true; }}}});
        ScriptedPrompter prompter;
        QVERIFY(import(fixture("schueler_feld_oem.dbf"), importer));
        QCOMPARE(maximum, 6);
        // This file has one record that is left out, yet the steps run through to 6: progress
        // counts records read, not pupils stored.
        QCOMPARE(steps, QList<int>({1, 2, 3, 4, 5, 6}));
        QVERIFY(ended);
    }

    // A file that is no dBase file, whose header does not match its data or that was cut short
    // ends the import with the message and the reader's reason; nothing is written.
    void brokenFileEndsTheImport_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // -1 keeps the size
        QTest::addColumn<QString>("reason");
        const QString headerDamaged = "Der Kopf der dBase-Datei ist beschädigt. ";
        QTest::newRow("no dBase file") << 0 << QByteArray("Name;Vorname\r\n") << qint64(-1)
                                       << "Die Datei ist keine dBase-Datei.";
        // Numbers in the header are stored low byte first: 00 f0 is 0xF000, or 61440, while header
        // and records together take only 97 + 4 * 41 = 261 bytes. The explicit length is needed
        // because the text would otherwise end at its leading zero.
        QTest::newRow("header length lies") << 8 << QByteArray("\x00\xf0", 2) << qint64(-1)
                                            << headerDamaged + "Die Kopflänge 61440 ist größer als die Datei.";
        // 0x62 is 98, one more than the true 97. The file is long enough for that, so the length
        // alone gives nothing away; the error appears only because record 1 does not begin there.
        QTest::newRow("header length one byte more")
            << 8 << QByteArray("\x62\x00", 2) << qint64(-1)
            << "Kopf und Daten der dBase-Datei passen nicht zusammen: Der Datensatz 1 beginnt nicht an der Stelle, "
               "die der Kopf angibt.";
        QTest::newRow("record length lies")
            << 10 << QByteArray("\x05\x00", 2) << qint64(-1)
            << headerDamaged + "Die Satzlänge 5 passt nicht zu den Feldern (1 + 40 Zeichen).";
        // Leaves 189 bytes: two whole records and ten bytes of the third. The message names the
        // first record that is incomplete.
        QTest::newRow("cut after two records")
            << 0 << QByteArray() << qint64(97 + 2 * 41 + 10) << "Die dBase-Datei endet vor dem Datensatz 3.";
        QTest::newRow("cut in the last record")
            << 0 << QByteArray() << qint64(97 + 3 * 41 + 10) << "Die dBase-Datei endet vor dem Datensatz 4.";
        // Claims 16 records where there are four, so the reader runs out of data before record 5.
        QTest::newRow("count a little high")
            << 4 << QByteArray("\x10\x00\x00\x00", 4) << qint64(-1) << "Die dBase-Datei endet vor dem Datensatz 5.";
        // The largest 32-bit count, which would be -1 if taken as signed. It has to end just like
        // the count of 16, with the first record that is not there.
        QTest::newRow("count at its largest")
            << 4 << QByteArray("\xff\xff\xff\xff", 4) << qint64(-1) << "Die dBase-Datei endet vor dem Datensatz 5.";
    }

    void brokenFileEndsTheImport()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, reason);
        const QString path = file("kaputt.dbf");
        writeDamagedFile(path, offset, bytes);
        if (size >= 0)
            QVERIFY(DBaseFixture::truncate(path, size));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        const CommandResult result = importer.importFile(path, DBaseImport::allClasses(), DBaseReader::CodePage::Oem);
        QCOMPARE(result.outcome, CommandResult::Outcome::Failed);
        QCOMPARE(result.text(), "Datenbank konnte nicht geöffnet werden.\r\n\r\n" + reason);
        QCOMPARE(result.notices.first().kind, CommandResult::Notice::Kind::Message);
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(counters(importer), QStringLiteral("0/0/0"));
        QVERIFY(importer.reportedLines().isEmpty());
        QCOMPARE(participants(), QList<Row>({{"Alt", "Anna", "3a", "M", "0"}}));
    }

    // Tabs, line breaks and other control characters of a field never reach a participant.
    void controlCharactersAreLeftOut()
    {
        const QString path = file("steuerzeichen.dbf");
        QVERIFY(DBaseFixture::writeTexts(
            path, {"Name", "Vorname", "Klasse"}, {{"Kr\taus", "E\x01va\x7f", "4\r\na"}, {"\x1b[2J", "\t", "4a"}}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(import(path, importer));
        QCOMPARE(counters(importer), QStringLiteral("1/0/1"));
        QCOMPARE(importer.reportedLines(), QStringList({"Datensatz 2 ([2J, Klasse 4a): ohne Vorname"}));
        QCOMPARE(participants(), QList<Row>({{"Kraus", "Eva", "4a", "M", "0"}}));
    }

    // "Daten einlesen": the delete decision, import, reopened database, summary. The decision is
    // taken only when deleting is offered; without a hook to take it nothing is deleted.
    void readDataShowsTheSummary_data()
    {
        QTest::addColumn<bool>("deleteExisting");
        QTest::addColumn<QVariant>("decision"); // none: no hook
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("summary");
        const QString twoInserted = "Datenimport abgeschlossen:\r\n\r\n2  Datensätze eingefügt\r\n0  Datensätze "
                                    "aktualisiert\r\n1  unbrauchbarer Datensatz ausgelassen\r\n";
        // The hook would agree to delete, but it must not be consulted because deleting was not
        // offered; "Alt" stays.
        QTest::newRow("keep") << false << QVariant(true) << QStringList {"Alt", "Kraus", "Lenz"} << twoInserted;
        QTest::newRow("delete, no") << true << QVariant(false) << QStringList {"Alt", "Kraus", "Lenz"} << twoInserted;
        QTest::newRow("delete, yes") << true << QVariant(true) << QStringList {"Kraus", "Lenz"} << twoInserted;
        QTest::newRow("delete, no hook") << true << QVariant() << QStringList {"Alt", "Kraus", "Lenz"} << twoInserted;
    }

    void readDataShowsTheSummary()
    {
        QFETCH(bool, deleteExisting);
        QFETCH(QVariant, decision);
        QFETCH(QStringList, names);
        QFETCH(QString, summary);
        addParticipant("Alt", "Anna");
        const QString path = file("einlesen.dbf");
        QVERIFY(DBaseFixture::writeTexts(path, {"Name", "Vorname"}, {{"Kraus", "Eva"}, {"Lenz", "Tom"}, {"", "Ina"}}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        int asked = 0;
        // An invalid QVariant means that no hook is set at all, which differs from a hook that
        // answers no.
        if (decision.isValid()) {
            importer.setHooks({.import = {.confirmDeleteExisting = [&] {
                ++asked;
                return decision.toBool();
            }}});
        }
        const PupilImport::ReadResult read = importer.readData(path, DBaseImport::allClasses(), deleteExisting);
        QVERIFY(read.changed);
        QCOMPARE(read.report.outcome, CommandResult::Outcome::Done);
        // Exactly one question, and only if deleting was offered and a hook is there to answer it.
        QCOMPARE(asked, deleteExisting && decision.isValid() ? 1 : 0);
        QVERIFY(tournamentData().isOpen());
        QVERIFY(prompter.shown().isEmpty());
        // Up to here nothing has been shown. The summary reaches the user only when the caller
        // shows the report, as one message with one beep.
        prompter.show(read.report);
        QCOMPARE(prompter.texts(), QStringList({summary}));
        QCOMPARE(prompter.last().kind, QStringLiteral("message"));
        QCOMPARE(prompter.beeps(), 1);
        QStringList stored;
        for (const Row& row : participants())
            stored << row.first();
        QCOMPARE(stored, names);
        // After the reopening, the table must show the new state and stand on its first row.
        QCOMPARE(tournamentData().table().recordCount(), names.size());
        QCOMPARE(tournamentData().table().row(), 0);
    }

    // The character set is asked first: the one chosen reads the file, a cancel ends "Daten einlesen"
    // before the delete decision, the import and the summary.
    void readDataAsksForTheCharacterSetFirst_data()
    {
        QTest::addColumn<std::optional<DBaseReader::CodePage>>("codePage");
        QTest::addColumn<QStringList>("names");
        // Names with ß and Ä also prove that the chosen character set reaches the reader. "Alt" is
        // missing because the delete hook in this check agrees.
        QTest::newRow("ANSI chosen") << std::optional(DBaseReader::CodePage::Ansi)
                                     << QStringList {"Straßer", "becker", "Ähnlich"};
        // An empty optional stands for the cancel.
        QTest::newRow("cancelled") << std::optional<DBaseReader::CodePage>() << QStringList {"Alt"};
    }

    void readDataAsksForTheCharacterSetFirst()
    {
        QFETCH(std::optional<DBaseReader::CodePage>, codePage);
        QFETCH(QStringList, names);
        addParticipant("Alt", "Anna");
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        // Both hooks write into one list, so it records their order as well as the number of
        // calls.
        QStringList asked;
        importer.setHooks({
            .askCodePage = [&] {
                asked << "character set";
                return codePage;
            },
            .import = {.confirmDeleteExisting = [&] {
                asked << "delete";
                return true;
            }},
        });
        const PupilImport::ReadResult read
            = importer.readData(fixture("schueler_namen_ansi.dbf"), DBaseImport::allClasses(), true);
        QCOMPARE(read.changed, codePage.has_value());
        QCOMPARE(asked, codePage ? QStringList({"character set", "delete"}) : QStringList({"character set"}));
        QCOMPARE(importer.completed(), codePage.has_value());
        QCOMPARE(read.report.outcome, codePage ? CommandResult::Outcome::Done : CommandResult::Outcome::Cancelled);
        // A cancel leaves the report without any notice, so not even a summary with zeros is
        // shown.
        QCOMPARE(read.report.notices.size(), codePage ? 1 : 0);
        QVERIFY(prompter.shown().isEmpty());
        QStringList stored;
        for (const Row& row : participants())
            stored << row.first();
        QCOMPARE(stored, names);
    }

    // " vorhandene Daten löschen" with a file that is no dBase file: nothing is asked, nothing deleted.
    void readDataWithABrokenFileDeletesNothing()
    {
        addParticipant("Alt", "Anna");
        const QString path = file("keine.dbf");
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Name;Vorname\r\nKraus;Eva\r\n");
        // Closing writes out what is still buffered; otherwise the importer might find an empty
        // file.
        text.close();
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        bool asked = false;
        importer.setHooks({.import = {.confirmDeleteExisting = [&asked] {
            asked = true;
            return true;
        }}});
        const PupilImport::ReadResult read = importer.readData(path, DBaseImport::allClasses(), true);
        QVERIFY(!importer.completed());
        // The file is opened before the question about deleting, so a file that cannot be read
        // never costs the stored participants.
        QVERIFY(!asked);
        QCOMPARE(read.report.outcome, CommandResult::Outcome::Failed);
        prompter.show(read.report);
        // A failed import still ends with the summary: the error comes first, then the counts, all
        // zero here.
        QCOMPARE(prompter.texts(),
            QStringList({"Datenbank konnte nicht geöffnet werden.\r\n\r\nDie Datei ist keine dBase-Datei.",
                DBaseImport::summary(DBaseImport::Counters())}));
        QCOMPARE(participants().size(), 1);
        QCOMPARE(participants().first().first(), QStringLiteral("Alt"));
    }

    void readDataWithoutDatabaseKeepsTheCounters()
    {
        const QString path = file("ohne.dbf");
        QVERIFY(DBaseFixture::writeTexts(path, {"Name", "Vorname"}, {{"Kraus", "Eva"}}));
        ScriptedPrompter prompter;
        DBaseImport importer(tournamentData());
        QVERIFY(importer.readData(path, DBaseImport::allClasses(), false).changed);
        // Closing is not enough; the name is cleared too, so that no tournament is left for the
        // import to open. cleanup() closes once more afterwards, on a tournament that is already
        // closed.
        tournamentData().closeDatabase();
        programEnvironment().run.databaseName.clear();
        // One file is readable, the other does not exist. Both must fail alike, because without a
        // tournament the file makes no difference.
        for (const QString& source : {path, file("fehlt.dbf")}) {
            const PupilImport::ReadResult read = importer.readData(source, DBaseImport::allClasses(), false);
            QVERIFY(!read.changed);
            QCOMPARE(read.report.outcome, CommandResult::Outcome::Failed);
            // The 1/0/0 comes from the successful import above: an attempt without a tournament
            // ends before the counters are set back.
            QCOMPARE(read.report.notices.last().text, DBaseImport::summary({1, 0, 0}));
        }
    }

    void defaultFolderIsTheLastThatExists()
    {
        const QStringList present {"c:/sibank", "d:/Programme/Lusd2000"};
        // The passed function answers whether a folder exists, so the check needs none of these
        // folders on the machine. Of the two present, the one later in the importer's list is
        // chosen; with none present the result is empty.
        QCOMPARE(DBaseImport::defaultFolder([&present](const QString& f) { return present.contains(f); }),
            QStringLiteral("d:/Programme/Lusd2000"));
        QCOMPARE(DBaseImport::defaultFolder([](const QString&) { return false; }), QString());
        QCOMPARE(DBaseImport::defaultFolders().size(), 6);
    }

    void otherProgramsNotice()
    {
        // The line breaks are single \r characters, unlike the \r\n of the summary, and the
        // comparison is exact.
        QCOMPARE(DBaseImport::otherProgramsNotice(),
            QStringLiteral("Datenübernahme aus anderen KWS-Programmen:\r\rExportieren Sie in anderen KWS-Programmen "
                           "die Schülerdaten in eine dBase-Datei (Extras>Datenexport).\rDiese Datei können Sie "
                           "anschließend in Pedalo einlesen (Extras>Datenimport aus dBase-Datei)"));
    }
};

// GUILESS creates a QCoreApplication, so the checks run without a display. Because Q_OBJECT is
// used in a .cpp file, the generated .moc has to be included here, after the class, or its
// meta-object would be missing when linking.
QTEST_GUILESS_MAIN(TestDBaseImport)
#include "TestDBaseImport.moc"
