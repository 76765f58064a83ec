#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "import/SheetImport.h"
#include "support/EnvironmentFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"
#include "support/TournamentHome.h"
#include "TestConfig.h"

#include <QTest>

namespace {
// Name, Vorname, Klasse, Geschlecht, Jahrgang of every participant in start-number order.
QList<QStringList> participants()
{
    // Filled by the callback below, which takes it by reference, so it has to outlive the
    // forEach() call.
    QList<QStringList> rows;
    tournamentData().query().forEach(
        "SELECT Name, Vorname, Klasse, Geschlecht, Jahrgang FROM turnierdaten ORDER BY Startnummer", {},
        [&rows](const QVariantList& row) {
            QStringList texts;
            // Numbers become text as well, so a missing birth year reads as "0" and expected rows
            // can be written as plain strings.
            for (const QVariant& value : row)
                texts << value.toString();
            rows << texts;
            return true;
        });
    return rows;
}

QString groupOf(const QString& name)
{
    QString group = "(none)";
    tournamentData().query().forEach("SELECT Gruppe FROM turnierdaten WHERE Name = ?", {name},
        [&group](const QVariantList& row) {
            group = row.value(0).toString();
            return false;
        });
    return group;
}

QString counts(const SheetImport::Preview& p)
{
    return QStringLiteral("%1 rows: %2 new, %3 updated, %4 repeated, %5 unreadable, %6 without sex, %7 unread date, "
                          "%8 shortened, %9 incomplete, %10 other class, %11 empty")
        .arg(p.rows)
        .arg(p.inserted)
        .arg(p.updated)
        .arg(p.repeated)
        .arg(p.unreadable)
        .arg(p.withoutSex)
        .arg(p.unreadDate)
        .arg(p.shortened)
        .arg(p.incomplete)
        .arg(p.otherClass)
        .arg(p.emptyRows);
}

// One of each thing the preview counts, and a participant already there.
const QByteArray mixedList = "Name;Vorname;Klasse;Geschlecht;Geburtsdatum\n"
                             "Kraus;Eva;4a;w;03.04.2015\n"
                             "alt;ANNA;4a;weiblich;2015\n"
                             "Kraus;Eva;4a;W;\n"
                             "Lenz;Tom;4a;x;\n"
                             "Mai;Ina;4a;w;31.02.2015\n"
                             "Abcdefghijabcdefghijabcdefghijabcdefghijz;Udo;4a;m;\n"
                             ";Ohne;4a;m;\n"
                             "Berg;Ute;4b;w;\n"
                             ";;;;\n";
} // namespace

class TestSheetImport : public QObject
{
    Q_OBJECT

private:
    // Owned here, from initTestCase() to cleanupTestCase(). file() dereferences it, so paths can
    // be built only between the two.
    TournamentHome* m_home = nullptr;
    // Counted up before use, so the databases are Turnier1, Turnier2 and so on, and no run meets
    // the participants of an earlier one.
    int m_databases = 0;

    QString file(const QString& name) const { return m_home->path() + "/" + name; }
    static QString fixture(const char* name) { return QStringLiteral(PEDALO_TEST_DATA_DIR "/") + name; }

    // Gives the path of the written list, or an empty string if not every byte could be written.
    // The bytes go out unchanged because the file is not opened in text mode, and the QFile closes
    // itself on return, before an import opens the path.
    QString writeList(const QString& name, const QByteArray& bytes)
    {
        const QString path = file(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return {};
        return path;
    }

private slots:
    void initTestCase() { m_home = new TournamentHome; }
    void cleanupTestCase() { delete m_home; }
    // openDatabase() is given no name, so the database is created and entered in the run settings
    // first. Anna gets neither gender nor birth year, which is why she reads back as "M" and "0"
    // in the tests.
    void init()
    {
        const QString name = QStringLiteral("Turnier%1").arg(++m_databases);
        Tournament::create(name);
        programEnvironment().run.databaseName = name;
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        QVERIFY(Tournament::add(tournamentData().table(), "Alt", "Anna", {{"Klasse", "3a"}}));
    }
    void cleanup() { tournamentData().closeDatabase(); }

    // A class list as LibreOffice writes it, in each format: the header under a title, the
    // synonyms, dates, umlauts; the summary counts what happened.
    void importsAListOfAnotherProgram_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("xlsx") << "klassenliste_libreoffice.xlsx";
        // The same list with days counted from 1904. The expected birth years are the same for all
        // three files, so a mix-up of the two day counts would show.
        QTest::newRow("xlsx, 1904") << "klassenliste_libreoffice_1904.xlsx";
        QTest::newRow("ods") << "klassenliste_libreoffice.ods";
    }

    void importsAListOfAnotherProgram()
    {
        QFETCH(QString, fileName);
        ScriptedPrompter prompter;
        SheetImport import(tournamentData());
        QVERIFY2(import.open(fixture(qPrintable(fileName))), qPrintable(import.errorString()));
        QCOMPARE(import.mapping().describe(import.header()),
            QString("Familienname=Name, Rufname=Vorname, Geb.-Datum=Geburtsdatum, m/w/d=Geschlecht, "
                    "Lerngruppe=Klasse"));
        QCOMPARE(import.sample().size(), 3);
        QVERIFY(import.analyse(PupilImport::allClasses()));
        QCOMPARE(counts(import.preview()),
            QString("3 rows: 3 new, 0 updated, 0 repeated, 0 unreadable, 0 without sex, 0 unread date, 0 shortened, "
                    "0 incomplete, 0 other class, 0 empty"));
        const PupilImport::ReadResult read = import.readData(PupilImport::allClasses(), false);
        QVERIFY(read.changed);
        QVERIFY(import.completed());
        QCOMPARE(read.report.outcome, CommandResult::Outcome::Done);
        prompter.show(read.report);
        QCOMPARE(prompter.texts(), QStringList({PupilImport::summary({3, 0, 0})}));
        QCOMPARE(prompter.beeps(), 1);
        QCOMPARE(participants(),
            QList<QStringList>({{"Alt", "Anna", "3a", "M", "0"}, {"Müller", "Jörg", "4a", "M", "2015"},
                {"Weiß", "Änne", "4a", "W", "2014"}, {"Öztürk", "Zoë Marie", "4", "W", "2015"}}));
    }

    // Before anything is written, the preview tells what the import will do and lists every row
    // to look at; the import then does it. Nobody with a name leaves it silently: a sex or a
    // birth date that cannot be read is left empty, a name too long is cut; only a row without
    // a name or of another class stays out.
    void previewCountsWhatTheImportDoes()
    {
        const QString path = writeList("gemischt.csv", mixedList);
        ScriptedPrompter prompter;
        SheetImport import(tournamentData());
        QVERIFY(import.open(path));
        QVERIFY(import.analyse("4a"));
        QCOMPARE(counts(import.preview()),
            QString("8 rows: 4 new, 1 updated, 1 repeated, 0 unreadable, 1 without sex, 1 unread date, 1 shortened, "
                    "1 incomplete, 1 other class, 1 empty"));
        QCOMPARE(SheetImport::previewLines(import.preview()),
            QStringList({"4  neue Teilnehmer", "1  vorhandener Teilnehmer wird aktualisiert",
                "1  Zeile doppelt in der Datei (aktualisiert den Teilnehmer davor)",
                "1  Teilnehmer ohne Geschlecht: unten M oder W wählen oder später im Datenblatt eintragen",
                "1  Zeile mit unlesbarem Geburtsdatum (der Jahrgang wird nicht übernommen)",
                "1  Zeile mit zu langen Angaben (wird gekürzt eingelesen)",
                "1  Zeile ohne Name oder Vorname (wird ausgelassen)",
                "1  Zeile aus einer anderen Klasse (wird ausgelassen)", "1  leere Zeile"}));
        const QString cutName = "Abcdefghij" + QString("abcdefghij").repeated(3);
        QStringList toCheck;
        for (const PupilImport::ReportedRow& row : import.rowsToCheck())
            toCheck << PupilImport::reportedLine(row) + (row.sexUnread ? " [Geschlecht wählbar]" : "");
        QCOMPARE(toCheck,
            QStringList({"Zeile 5 (Lenz, Tom, Klasse 4a): Geschlecht \"x\" nicht lesbar (eingelesen) [Geschlecht wählbar]",
                "Zeile 6 (Mai, Ina, Klasse 4a): Geburtsdatum \"31.02.2015\" nicht lesbar (eingelesen)",
                "Zeile 7 (" + cutName + ", Udo, Klasse 4a): Name auf 40 Zeichen gekürzt (eingelesen)",
                "Zeile 8 (Ohne, Klasse 4a): ohne Name", "Zeile 9 (Berg, Ute, Klasse 4b): nicht in der gewählten Klasse"}));
        QCOMPARE(participants().size(), 1);

        const PupilImport::ReadResult read = import.readData("4a", false);
        QVERIFY(read.changed);
        prompter.show(read.report);
        QCOMPARE(prompter.texts(), QStringList({PupilImport::summary({4, 2, 2})}));
        QCOMPARE(import.reportedLines(),
            QStringList({"Zeile 5 (Lenz, Tom, Klasse 4a): Geschlecht \"x\" nicht lesbar (eingelesen)",
                "Zeile 6 (Mai, Ina, Klasse 4a): Geburtsdatum \"31.02.2015\" nicht lesbar (eingelesen)",
                "Zeile 7 (" + cutName + ", Udo, Klasse 4a): Name auf 40 Zeichen gekürzt (eingelesen)",
                "Zeile 8 (Ohne, Klasse 4a): ohne Name", "Zeile 9 (Berg, Ute, Klasse 4b): nicht in der gewählten Klasse"}));
        QCOMPARE(participants(),
            QList<QStringList>({{"alt", "ANNA", "4a", "W", "2015"}, {"Kraus", "Eva", "4a", "W", "2015"},
                {"Lenz", "Tom", "4a", "", "0"}, {"Mai", "Ina", "4a", "W", "0"}, {cutName, "Udo", "4a", "M", "0"}}));
        // Without a sex, no group: the lists show him apart until the data sheet gives one.
        QCOMPARE(groupOf("Lenz"), QString());
    }

    // A year no pupil is born in is a slip in the list: the row is listed like an unreadable date
    // and the pupil comes in without a year, never with one that gives no age group.
    void birthYearOfNoPupilIsListed()
    {
        const QString path
            = writeList("jahrgang.csv", "Name;Vorname;Klasse;Geschlecht;Geburtsdatum\nOtt;Pia;4a;w;12.03.1850\n");
        ScriptedPrompter prompter;
        SheetImport import(tournamentData());
        QVERIFY(import.open(path));
        QVERIFY(import.analyse("4a"));
        QCOMPARE(import.preview().unreadDate, 1);
        QVERIFY(import.readData("4a", false).changed);
        QCOMPARE(import.reportedLines(),
            QStringList({"Zeile 2 (Ott, Pia, Klasse 4a): Geburtsdatum \"12.03.1850\" nicht lesbar (eingelesen)"}));
        QVERIFY(participants().contains(QStringList({"Ott", "Pia", "4a", "W", "0"})));
    }

    // The teacher chooses the sex of a pupil whose list says none, or "d": per row, or one for
    // all rows without a choice of their own (as pedalo-cli's option does). Empty leaves it open.
    void sexNotReadIsTheTeachersChoice_data()
    {
        QTest::addColumn<QString>("forRow3"); // "-": no choice of its own
        QTest::addColumn<QString>("forAll");
        QTest::addColumn<QString>("stored"); // sex of rows 2, 3, 4
        QTest::addColumn<int>("withoutSex");
        QTest::newRow("none chosen") << "-" << "" << "||W" << 2;
        QTest::newRow("one row") << "M" << "" << "|M|W" << 1;
        QTest::newRow("for all") << "-" << "W" << "W|W|W" << 0;
        QTest::newRow("row before all") << "M" << "W" << "W|M|W" << 0;
        QTest::newRow("row left open") << "" << "W" << "W||W" << 1;
    }

    void sexNotReadIsTheTeachersChoice()
    {
        QFETCH(QString, forRow3);
        QFETCH(QString, forAll);
        QFETCH(QString, stored);
        QFETCH(int, withoutSex);
        const QString path = writeList("divers.csv", "Name;Vorname;m/w/d\nAbel;Kim;d\nBode;Sam;\nCorn;Ida;w\n");
        ScriptedPrompter prompter;
        SheetImport import(tournamentData());
        QVERIFY(import.open(path));
        if (forRow3 != "-")
            import.chooseSex(3, forRow3);
        import.chooseSexForAll(forAll);
        QVERIFY(import.analyse(PupilImport::allClasses()));
        // A row left open by its own choice stays open, whatever holds for all.
        QCOMPARE(import.preview().withoutSex, withoutSex);
        QCOMPARE(import.preview().inserted, 3);
        QVERIFY(import.importFile(PupilImport::allClasses()).succeeded());
        QStringList sexes;
        for (const QStringList& row : participants().mid(1))
            sexes << row.at(3);
        QCOMPARE(sexes.join('|'), stored);
    }
    // A file that breaks off behind the rows the preview shows is read to its end before
    // anything happens: no delete decision, nothing written, the reason named.
    void brokenFileChangesNothing()
    {
        QByteArray bytes = "Name;Vorname\n";
        for (int row = 2; row <= 31; ++row)
            bytes += "Kind;Nummer" + QByteArray::number(row) + "\n";
        const QString path = writeList("kaputt.csv", bytes + "Lenz;\"Tom\n");
        ScriptedPrompter prompter;
        SheetImport import(tournamentData());
        QVERIFY(import.open(path));
        QVERIFY(!import.analyse(PupilImport::allClasses()));
        bool asked = false;
        import.setHooks({.confirmDeleteExisting = [&asked] {
            asked = true;
            return true;
        }});
        const PupilImport::ReadResult read = import.readData(PupilImport::allClasses(), true);
        QVERIFY(!read.changed);
        QVERIFY(!asked);
        QCOMPARE(read.report.outcome, CommandResult::Outcome::Refused);
        QVERIFY(prompter.shown().isEmpty());
        prompter.show(read.report);
        QCOMPARE(prompter.texts(),
            QStringList({"Die Datei \"kaputt.csv\" kann nicht eingelesen werden:\r\n\r\nZeile 32: Ein Anführungszeichen "
                         "wird bis zum Ende der Datei nicht geschlossen.\r\n\r\nEs wurden keine Daten geändert."}));
        QCOMPARE(participants(), QList<QStringList>({{"Alt", "Anna", "3a", "M", "0"}}));
    }

    // "Spitzname" is not taken for a first name, so the field Vorname has no column and the
    // mapping is incomplete.
    void mappingWithoutFirstNameDoesNotStart()
    {
        const QString path = writeList("ohne.csv", "Name;Spitzname\nKraus;Evi\n");
        ScriptedPrompter prompter;
        SheetImport import(tournamentData());
        QVERIFY(import.open(path));
        QVERIFY(!import.mapping().canStart());
        import.setHooks({.confirmDeleteExisting = [] { return true; }});
        // Deletion is requested and the hook agrees, yet the incomplete mapping is refused first.
        // The participant count below shows that Anna survived.
        const PupilImport::ReadResult refused = import.readData(PupilImport::allClasses(), true);
        QVERIFY(!refused.changed);
        QCOMPARE(refused.report.outcome, CommandResult::Outcome::Refused);
        prompter.show(refused.report);
        QCOMPARE(prompter.texts(), QStringList({"Ordnen Sie dem Feld Vorname eine Spalte zu."}));
        QCOMPARE(prompter.last().kind, QStringLiteral("message"));
        QCOMPARE(participants().size(), 1);

        // The teacher gives the column its field, and the import runs.
        import.mapping().setField(1, ColumnMapping::Field::FirstName);
        // Column 1 is the second one, counted from 0. The same import object reads on without
        // another open(), so a refused read leaves it usable.
        QVERIFY(import.readData(PupilImport::allClasses(), false).changed);
        // Fields without a column get their defaults: no class, gender "M" and year 0.
        QCOMPARE(participants().last(), QStringList({"Kraus", "Evi", "", "M", "0"}));
    }

    // The first read after opening goes on behind the rows the preview shows: every row counts
    // once, with its own number.
    void longListIsReadWhole()
    {
        QByteArray bytes = "Name;Vorname\n\n";
        for (int row = 3; row <= 47; ++row)
            bytes += "Kind" + QByteArray::number(row) + ";" + (row == 30 ? QByteArray() : QByteArray("Nr")) + "\n";
        const QString path = writeList("lang.csv", bytes);
        ScriptedPrompter prompter;
        SheetImport import(tournamentData());
        QVERIFY(import.open(path));
        QCOMPARE(import.sample().size(), 20);
        QVERIFY(import.importFile(PupilImport::allClasses()).succeeded());
        QCOMPARE(import.counters().inserted, 44);
        QCOMPARE(import.reportedLines(), QStringList({"Zeile 30 (Kind30): ohne Vorname"}));
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(participants().size(), 45);
    }

    // A list without a header loses no pupil: its first row is data, its columns are named by
    // their letters and given their fields by hand.
    void listWithoutHeaderKeepsItsFirstRow()
    {
        const QString path = writeList("ohne Kopf.csv", "Müller;Jörg;4a\nWeiß;Änne;4b\n");
        ScriptedPrompter prompter;
        SheetImport import(tournamentData());
        QVERIFY(import.open(path));
        // An empty header means that no row was recognised as one; "Müller" then has to appear as
        // the first row of the sample.
        QCOMPARE(import.header(), QStringList());
        QCOMPARE(import.sample(), QList<QStringList>({{"Müller", "Jörg", "4a"}, {"Weiß", "Änne", "4b"}}));
        QVERIFY(!import.mapping().canStart());
        QString error;
        // With no header to search, a column is addressed by its letter, A being the first.
        QVERIFY(import.mapping().applyOverrides("A=Name, B=Vorname, C=Klasse", import.header(), &error));
        const PupilImport::ReadResult read = import.readData(PupilImport::allClasses(), false);
        QVERIFY(read.changed);
        prompter.show(read.report);
        QCOMPARE(prompter.texts(), QStringList({PupilImport::summary({2, 0, 0})}));
        // mid(1) skips Anna, who stands first in start-number order.
        QCOMPARE(participants().mid(1),
            QList<QStringList>({{"Müller", "Jörg", "4a", "M", "0"}, {"Weiß", "Änne", "4b", "M", "0"}}));
    }

    // The decision is taken once, after the file is read; no decision deletes nothing.
    void deletesTheParticipantsThereWhenConfirmed_data()
    {
        QTest::addColumn<QVariant>("decision"); // none: no hook
        QTest::addColumn<QStringList>("names");
        QTest::newRow("yes") << QVariant(true) << QStringList {"Kraus"};
        QTest::newRow("no") << QVariant(false) << QStringList {"Alt", "Kraus"};
        QTest::newRow("no hook") << QVariant() << QStringList {"Alt", "Kraus"};
    }

    void deletesTheParticipantsThereWhenConfirmed()
    {
        QFETCH(QVariant, decision);
        QFETCH(QStringList, names);
        const QString path = writeList("liste.csv", "Nachname,Vorname\nKraus,Eva\n");
        ScriptedPrompter prompter;
        SheetImport import(tournamentData());
        QVERIFY(import.open(path));
        int asked = 0;
        // An invalid QVariant leaves the hook unset, which is a different case from a hook that
        // answers no.
        if (decision.isValid()) {
            import.setHooks({.confirmDeleteExisting = [&] {
                ++asked;
                return decision.toBool();
            }});
        }
        // Deletion is requested in all three runs; only the hook's answer decides whether Anna
        // goes.
        const PupilImport::ReadResult read = import.readData(PupilImport::allClasses(), true);
        QVERIFY(read.changed);
        // Exactly one question if there is a hook: a second one could get a different answer
        // halfway through the import.
        QCOMPARE(asked, decision.isValid() ? 1 : 0);
        QVERIFY(prompter.shown().isEmpty());
        QStringList stored;
        for (const QStringList& row : participants())
            stored << row.first();
        QCOMPARE(stored, names);
    }
};

// Starts a QCoreApplication only, as these tests create no widgets. The .moc file below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSheetImport)
#include "TestSheetImport.moc"
