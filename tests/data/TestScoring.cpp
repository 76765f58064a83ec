#include "data/Scoring.h"

#include <QTest>

using Record = QHash<QString, QVariant>;

class TestScoring : public QObject
{
    Q_OBJECT

private:
    static Scoring::Derived derive(const Record& record, int year)
    {
        // A field missing from the record reads as an invalid QVariant, like one passed as null,
        // so the tables name only the fields that matter.
        return Scoring::derive([&](const QString& field) { return record.value(field); }, year);
    }

private slots:
    void limits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message"); // empty = accepted
        // A limit itself is still accepted; the next row shows that one point more is not.
        QTest::newRow("A4 at its limit") << "A4" << QVariant(10) << "";
        QTest::newRow("A4 above") << "A4" << QVariant(11)
                                  << "Fehler: ungültige Punktzahl im Feld \"S-Gasse\" (max. 10 FP)";
        QTest::newRow("A1 above") << "A1" << QVariant(7)
                                  << "Fehler: ungültige Punktzahl im Feld \"Anfahren\" (max. 6 FP)";
        QTest::newRow("FK above") << "Punkte_FKontrolle" << QVariant(2)
                                  << "Fehler: ungültige Punktzahl im Feld \"Fahrradkontrolle\" (max. 1 FP)";
        QTest::newRow("Zahl above") << "Zahl" << QVariant(4)
                                    << "Fehler: ungültige Punktzahl im Feld \"Zahl\" (max. 3 FP)";
        QTest::newRow("null") << "A8" << QVariant() << "";
        QTest::newRow("zero") << "A2" << QVariant(0) << "";
        QTest::newRow("typed text") << "A3" << QVariant("6") << "";
        // Text that is no number gets the same message as a number out of range, while "6" above
        // passes.
        QTest::newRow("not a number") << "A5" << QVariant("x")
                                      << "Fehler: ungültige Punktzahl im Feld \"Kreisel links\" (max. 6 FP)";
        // Fields without points are not judged here, so even a negative number passes.
        QTest::newRow("unscored field") << "Jahrgang" << QVariant(-5) << "";
        const QString timeLimit = "Fehler: ungültige Zeit im Feld \"Fahrzeit\" (max. 999,99 s)";
        QTest::newRow("time") << "Zeit_S" << QVariant(99.5) << "";
        QTest::newRow("time at its limit") << "Zeit_S" << QVariant(999.99) << "";
        QTest::newRow("no time") << "Zeit_S" << QVariant() << "";
        QTest::newRow("time above") << "Zeit_S" << QVariant(1000.0) << timeLimit;
        QTest::newRow("time below 0") << "Zeit_S" << QVariant(-0.5) << timeLimit;
        // Matched to scoredFields() by position, so a change of its order or length needs the same
        // change here.
        const QStringList titles = {"Anfahren", "Spurbrett", "Kreisel rechts", "S-Gasse", "Kreisel links",
            "Spurwechsel", "Slalom", "Zielbremsen", "Zahl", "Fahrradkontrolle"};
        for (int i = 0; i < Scoring::scoredFields().size(); ++i) {
            const auto& scored = Scoring::scoredFields().at(i);
            QTest::addRow("%s -1", qPrintable(scored.field))
                << scored.field << QVariant(-1)
                << QString("Fehler: ungültige Punktzahl im Feld \"%1\" (max. %2 FP)")
                       .arg(titles.at(i))
                       .arg(scored.limit);
        }
    }

    void limits()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        QCOMPARE(Scoring::refusal(field, value).value_or(QString()), message);
    }

    void groups_data()
    {
        QTest::addColumn<QVariant>("jahrgang");
        QTest::addColumn<QString>("geschlecht");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("gruppe");
        QTest::newRow("age 8") << QVariant(2003) << "M" << 2011 << "M 1";
        QTest::newRow("age 9") << QVariant(2002) << "W" << 2011 << "W 1";
        QTest::newRow("age 10") << QVariant(2001) << "M" << 2011 << "M 2";
        QTest::newRow("age 11") << QVariant(2000) << "M" << 2011 << "M 2";
        QTest::newRow("age 12") << QVariant(1999) << "W" << 2011 << "W 3";
        QTest::newRow("age 15") << QVariant(1996) << "M" << 2011 << "M 3";
        QTest::newRow("age 16") << QVariant(1995) << "M" << 2011 << "M ";
        QTest::newRow("age 7") << QVariant(2004) << "M" << 2011 << "M ";
        QTest::newRow("new record, year 0") << QVariant(0) << "M" << 2011 << "M ";
        QTest::newRow("null year of birth") << QVariant() << "W" << 2011 << "W ";
        QTest::newRow("no tournament year") << QVariant(2003) << "M" << 0 << "M ";
        // A pupil whose sex a class list did not say: no group until it is entered.
        QTest::newRow("no sex") << QVariant(2003) << "" << 2011 << "";
        QTest::newRow("no sex, no year") << QVariant() << "" << 2011 << "";
    }

    void groups()
    {
        QFETCH(QVariant, jahrgang);
        QFETCH(QString, geschlecht);
        QFETCH(int, year);
        QFETCH(QString, gruppe);
        QCOMPARE(derive({{"Jahrgang", jahrgang}, {"Geschlecht", geschlecht}}, year).group, gruppe);
    }

    void sums_data()
    {
        QTest::addColumn<Record>("record");
        QTest::addColumn<QVariant>("aufgaben");
        QTest::addColumn<QVariant>("summe");
        QTest::newRow("nothing") << Record {} << QVariant() << QVariant();
        // A sum of zero stays null, the same as no entries at all.
        QTest::newRow("all zero") << Record {{"A1", 0}, {"Zahl", 0}, {"Punkte_FKontrolle", 0}} << QVariant()
                                  << QVariant();
        // Counts towards the total but not towards the tasks, hence null and 1.
        QTest::newRow("only bicycle check") << Record {{"Punkte_FKontrolle", 1}} << QVariant() << QVariant(1);
        // 2 + 5 + 1 = 8, with the null A8 passed over; without a bicycle check both sums are
        // equal.
        QTest::newRow("some") << Record {{"A1", 2}, {"A4", 5}, {"Zahl", 1}, {"A8", QVariant()}} << QVariant(8)
                              << QVariant(8);
        Record maximum {{"Punkte_FKontrolle", 1}};
        for (const auto& scored : Scoring::scoredFields())
            maximum.insert(scored.field, scored.limit);
        // The ten limits add up to 56; without the 1 point for the bicycle check the tasks reach
        // 55.
        QTest::newRow("all at their limits") << maximum << QVariant(55) << QVariant(56);
    }

    void sums()
    {
        QFETCH(Record, record);
        QFETCH(QVariant, aufgaben);
        QFETCH(QVariant, summe);
        const auto derived = derive(record, 2024);
        QCOMPARE(derived.taskPoints, aufgaben);
        QCOMPARE(derived.totalPoints, summe);
    }

    void startValues()
    {
        const auto values = Scoring::startValues(QDate(2026, 6, 12));
        // Only for lookup by name; the last check needs the original order, because it takes the
        // first pair.
        const QHash<QString, QVariant> byField(values.begin(), values.end());
        QCOMPARE(byField.value("Turnierdatum"), QVariant(QDate(2026, 6, 12)));
        // With year of birth 0 a new record has no group number yet, as in groups_data().
        QCOMPARE(byField.value("Jahrgang"), QVariant(0));
        QCOMPARE(byField.value("Geschlecht"), QVariant("M"));
        QCOMPARE(byField.value("MFertig"), QVariant(false));
        QCOMPARE(byField.value("MDruck"), QVariant(false));
        QCOMPARE(byField.value("Schule"), QVariant(QString()));
        // An invalid date must leave the first value null.
        QVERIFY(Scoring::startValues(QDate()).first().second.isNull());
    }
};

QTEST_GUILESS_MAIN(TestScoring)
#include "TestScoring.moc"
