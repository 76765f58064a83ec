/*
 * Checks how the columns of an imported sheet find their fields: header texts are recognised
 * first, automatic() applies that to a whole header row, and setField() or a text of overrides
 * then changes single columns. The tests read the outcome mostly through describe(), which lists
 * the mapped columns as header=field in column order and leaves out those without a field. Error
 * texts are compared word for word, so rewording one in the program means changing it here too.
 */
#include "import/ColumnMapping.h"

#include <QTest>

using Field = ColumnMapping::Field;
// Lets the enum travel in a QVariant, which addColumn and QFETCH need. It has to stand at global
// scope and before the first use in the class below.
Q_DECLARE_METATYPE(ColumnMapping::Field)

class TestColumnMapping : public QObject
{
    Q_OBJECT

private slots:
    // The names school programs and teachers give their columns.
    void headersNameTheirFields_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<Field>("field");
        QTest::newRow("Name") << "Name" << Field::Name;
        QTest::newRow("NACHNAME") << "NACHNAME" << Field::Name;
        QTest::newRow("Familienname") << "Familienname" << Field::Name;
        QTest::newRow("Zuname") << "Zuname" << Field::Name;
        // Here ue stands for ü; the row "merged over a second line" uses the umlaut itself.
        QTest::newRow("Schülername spelled out") << "Schuelername" << Field::Name;
        QTest::newRow("Vorname") << "vorname" << Field::FirstName;
        QTest::newRow("Rufname") << "Rufname" << Field::FirstName;
        QTest::newRow("Klasse") << "Klasse" << Field::ClassName;
        QTest::newRow("Lerngruppe") << "Lerngruppe" << Field::ClassName;
        QTest::newRow("m/w/d") << "m/w/d" << Field::Sex;
        QTest::newRow("M/W") << "M / W" << Field::Sex;
        QTest::newRow("Geschlecht") << "Geschlecht" << Field::Sex;
        QTest::newRow("Geb.-Datum") << "Geb.-Datum" << Field::BirthDate;
        QTest::newRow("Geburtstag") << "Geburtstag" << Field::BirthDate;
        QTest::newRow("Geburtsdatum") << "GEBURTSDATUM" << Field::BirthDate;
        QTest::newRow("geb. am") << "geb. am" << Field::BirthDate;
        // A column holding just the year goes to the same field as a full date.
        QTest::newRow("Geburtsjahr") << "Geburtsjahr" << Field::BirthDate;
        QTest::newRow("merged over a second line") << "Schüler Vorname" << Field::FirstName;
        QTest::newRow("blanks around") << "  Klasse " << Field::ClassName;
        QTest::newRow("Straße") << "Straße" << Field::None;
        QTest::newRow("empty") << "" << Field::None;
        // Guards against matching on the ending alone: Nachname and Familienname end in "name" as
        // well and do count.
        QTest::newRow("Schulname is no name") << "Schulname" << Field::None;
    }

    void headersNameTheirFields()
    {
        QFETCH(QString, header);
        QFETCH(Field, field);
        QCOMPARE(ColumnMapping::fieldForHeader(header), field);
    }

    // The first column that names a field gets it; a later one stays unread.
    void automaticMappingTakesTheFirstColumn()
    {
        const QStringList header = {"Nr", "Name", "Vorname", "Familienname", "Klasse", "m/w"};
        const ColumnMapping mapping = ColumnMapping::automatic(header);
        // Name at index 1 takes the field first, so Familienname at index 3 gets none and is
        // missing from the text, just like Nr.
        QCOMPARE(mapping.describe(header), QString("Name=Name, Vorname=Vorname, Klasse=Klasse, m/w=Geschlecht"));
        QVERIFY(mapping.canStart());
        QCOMPARE(mapping.missingFields(), QString());
    }

    // Only these two fields are demanded: the row "neither" lacks a class as well, but its message
    // does not ask for one. One missing field and two missing fields give differently worded
    // sentences.
    void withoutNameOrFirstNameItCannotStart_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QString>("missing");
        QTest::newRow("no first name") << QStringList {"Name", "Klasse"}
                                       << "Ordnen Sie dem Feld Vorname eine Spalte zu.";
        QTest::newRow("no name") << QStringList {"Rufname", "Klasse"} << "Ordnen Sie dem Feld Name eine Spalte zu.";
        QTest::newRow("neither") << QStringList {"A", "B"}
                                 << "Ordnen Sie den Feldern Name und Vorname je eine Spalte zu.";
    }

    void withoutNameOrFirstNameItCannotStart()
    {
        QFETCH(QStringList, header);
        QFETCH(QString, missing);
        const ColumnMapping mapping = ColumnMapping::automatic(header);
        QVERIFY(!mapping.canStart());
        QCOMPARE(mapping.missingFields(), missing);
    }

    // A field given to another column leaves the column that had it.
    void aFieldBelongsToOneColumn()
    {
        ColumnMapping mapping = ColumnMapping::automatic({"Name", "Vorname", "Spitzname"});
        mapping.setField(2, Field::FirstName);
        // The lookup by column, the lookup by field and sources() must all agree after the move,
        // or the import would read a column other than the one shown.
        QCOMPARE(mapping.field(1), Field::None);
        QCOMPARE(mapping.field(2), Field::FirstName);
        QCOMPARE(mapping.column(Field::FirstName), 2);
        QCOMPARE(mapping.sources().firstName, 2);
        QVERIFY(mapping.sources().sheetRules);
    }

    void overrides_data()
    {
        QTest::addColumn<QString>("overrides");
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QString>("error");
        // The mapping before overrides are applied, for the header row in overrides(). The error
        // rows expect it unchanged: a refused override alters nothing.
        const QString automatic = "Nachname=Name, Vorname=Vorname, Gruppe=Klasse";
        QTest::newRow("by header") << "Spitzname=Vorname" << "Nachname=Name, Spitzname=Vorname, Gruppe=Klasse" << "";
        // Case, blanks around names and ü against ue make no difference, in the column or in the
        // field. Both fields leave their earlier columns, so Vorname and Gruppe drop out of the
        // result.
        QTest::newRow("by header, other case and umlauts")
            << "kürzel=Klasse, SPITZNAME = vorname" << "Nachname=Name, Spitzname=Vorname, Kuerzel=Klasse" << "";
        // The letter d means the fourth column, index 3, which is Kuerzel. It is listed before
        // Gruppe because of its position in the sheet.
        QTest::newRow("by letter") << "d=Geschlecht" << "Nachname=Name, Vorname=Vorname, Kuerzel=Geschlecht, Gruppe=Klasse"
                                   << "";
        // A minus sign takes the field away from the column without giving it to another.
        QTest::newRow("none") << "Gruppe=-" << "Nachname=Name, Vorname=Vorname" << "";
        QTest::newRow("unknown column") << "Alter=Klasse" << automatic
                                        << "Die Spalte \"Alter\" gibt es in der Datei nicht.";
        QTest::newRow("unknown field") << "Gruppe=Schule" << automatic
                                       << "Unbekanntes Feld in \"Gruppe=Schule\": Möglich sind Name, Vorname, Klasse, "
                                          "Geschlecht, Geburtsdatum und -.";
        // An entry without an equals sign is reported as an unknown field, quoting the whole
        // entry.
        QTest::newRow("no field") << "Gruppe" << automatic
                                  << "Unbekanntes Feld in \"Gruppe\": Möglich sind Name, Vorname, Klasse, Geschlecht, "
                                     "Geburtsdatum und -.";
    }

    void overrides()
    {
        QFETCH(QString, overrides);
        QFETCH(QString, mapping);
        QFETCH(QString, error);
        const QStringList header = {"Nachname", "Vorname", "Spitzname", "Kuerzel", "Gruppe"};
        ColumnMapping columns = ColumnMapping::automatic(header);
        // Gives Gruppe the class by hand, so the rows do not depend on whether automatic()
        // recognises that header.
        columns.setField(4, Field::ClassName);
        QString message;
        // Success and an empty message go together: the call must return true exactly in the rows
        // that expect no error text.
        QCOMPARE(columns.applyOverrides(overrides, header, &message), error.isEmpty());
        QCOMPARE(message, error);
        QCOMPARE(columns.describe(header), mapping);
    }
};

QTEST_GUILESS_MAIN(TestColumnMapping)
#include "TestColumnMapping.moc"
