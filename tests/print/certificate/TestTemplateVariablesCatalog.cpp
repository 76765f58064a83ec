#include "print/certificate/CertificateVariables.h"
#include "print/certificate/TemplateVariablesCatalog.h"

#include <QSet>
#include <QTest>

// The designer's list of what a text can show: every entry prints the value its caption names,
// through the same rule certificates are printed by.
class TestTemplateVariablesCatalog : public QObject
{
    Q_OBJECT

private:
    static CertificateVariables variables()
    {
        // Every field a value of its own, so that a wrong field shows.
        static const QVariantHash participant {{"Name", "Straßer"}, {"Vorname", "Zoë"}, {"Startnummer", 17},
            {"Jahrgang", 2015}, {"Geschlecht", "W"}, {"Punkte_Summe", 12}, {"Zeit_S", 61.5}, {"Strasse", "Seeweg 1"},
            {"PLZ", "12345"}, {"Ort", "Seedorf"}, {"Klasse", "4b"}, {"Gruppe", "W 3"}, {"Schule", "Am See"},
            {"Punkte_Aufgaben", 11}, {"Punkte_FKontrolle", 1}, {"A1", 101}, {"A2", 102}, {"A3", 103}, {"A4", 104},
            {"A5", 105}, {"A6", 106}, {"A7", 107}, {"A8", 108}, {"Zahl", 109}};
        CertificateVariables::Sources sources;
        sources.participant = [](const QString& field) { return participant.value(field); };
        sources.tournamentDate = QDate(2012, 6, 5);
        sources.organizer = "Grundschule am See";
        sources.street = "Schulstraße 3";
        sources.postcode = "54321";
        sources.town = "Turnierstadt";
        sources.programName = "Pedalo";
        sources.version = "3.1";
        sources.today = QDate(2026, 3, 4);
        return CertificateVariables(sources);
    }

private slots:
    void entriesPrintTheirValue_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        const std::pair<const char*, const char*> rows[] = {{"Vorname", "Zoë"}, {"Name", "Straßer"},
            {"Startnummer", "17"}, {"Jahrgang", "2015"}, {"Geschlecht", "W"}, {"Fehlerpunkte", "12"}, {"Punkte", "12"},
            {"Fahrzeit in ganzen Sekunden", "62"}, {"Straße", "Seeweg 1"}, {"Postleitzahl", "12345"},
            {"Wohnort", "Seedorf"}, {"Turnierdatum", "5.6.2012"}, {"Veranstalter", "Grundschule am See"},
            {"Straße des Veranstalters", "Schulstraße 3"}, {"Postleitzahl des Veranstalters", "54321"},
            {"Ort des Veranstalters", "Turnierstadt"}, {"Heutiges Datum", "04.03.2026"}, {"Jahr (heute)", "2026"},
            {"Monat (heute)", "03"}, {"Programmname", "Pedalo"}, {"Programmversion", "3.1"}, {"Klasse", "4b"},
            {"Altersgruppe", "W 3"}, {"Schule", "Am See"}, {"Punkte der Aufgaben", "11"},
            {"Punkte der Fahrradkontrolle", "1"}, {"Fahrzeit in Sekunden", "61.5"}, {"Aufgabe 1", "101"},
            {"Aufgabe 2", "102"}, {"Aufgabe 3", "103"}, {"Aufgabe 4", "104"}, {"Aufgabe 5", "105"},
            {"Aufgabe 6", "106"}, {"Aufgabe 7", "107"}, {"Aufgabe 8", "108"}, {"Zahl", "109"}};
        for (const auto& [caption, value] : rows)
            QTest::newRow(caption) << QString::fromUtf8(caption) << QString::fromUtf8(value);
        QCOMPARE(TemplateVariablesCatalog::all().size(), qsizetype(std::size(rows)));
    }

    void entriesPrintTheirValue()
    {
        QFETCH(QString, caption);
        QFETCH(QString, value);
        const auto& all = TemplateVariablesCatalog::all();
        const auto entry = std::find_if(all.begin(), all.end(),
            [&caption](const TemplateVariable& variable) { return variable.caption == caption; });
        QVERIFY(entry != all.end());
        QVERIFY2(entry->text.startsWith('[') && entry->text.endsWith(']'), qPrintable(entry->text));
        QCOMPARE(variables().expand("«" + entry->text + "»"), "«" + value + "»");
    }

    void groupsHoldEveryEntryOnce()
    {
        QSet<QString> texts;
        qsizetype listed = 0;
        for (const QString& group : TemplateVariablesCatalog::groups()) {
            const QList<TemplateVariable> entries = TemplateVariablesCatalog::inGroup(group);
            QVERIFY2(!entries.isEmpty(), qPrintable(group));
            QSet<QString> captions;
            for (const TemplateVariable& entry : entries) {
                QVERIFY2(!captions.contains(entry.caption), qPrintable(entry.caption));
                captions.insert(entry.caption);
                texts.insert(entry.text);
            }
            listed += entries.size();
        }
        QCOMPARE(listed, TemplateVariablesCatalog::all().size());
        QCOMPARE(qsizetype(texts.size()), listed);
        QCOMPARE(
            TemplateVariablesCatalog::inGroup("Datenfeld").first().text, QStringLiteral("[frxDBDataset1.\"Klasse\"]"));
        QCOMPARE(TemplateVariablesCatalog::inGroup("Teilnehmer").first().text, QStringLiteral("[Teilnehmer.Vorname]"));
    }
};

QTEST_MAIN(TestTemplateVariablesCatalog)
#include "TestTemplateVariablesCatalog.moc"
