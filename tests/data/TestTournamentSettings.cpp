#include "data/TournamentSettings.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

class TestTournamentSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString iniFile() const { return m_dir.filePath("pedalo.ini"); }

private slots:
    // Set before the first test so that the results do not depend on the locale of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup() { QFile::remove(iniFile()); }

    void loadsTheDate_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("year");
        QTest::newRow("date") << QByteArray("[Pedalo]\r\nWettkampfdatum=12.05.2011\r\n") << QDate(2011, 5, 12) << 2011;
        // A bare year counts as 1 January of that year, so date and year are both filled.
        QTest::newRow("bare year") << QByteArray("[Pedalo]\r\nWettkampfdatum=2011\r\n") << QDate(2011, 1, 1) << 2011;
        QTest::newRow("empty") << QByteArray("[Pedalo]\r\nWettkampfdatum=\r\n") << QDate() << 0;
        QTest::newRow("zero") << QByteArray("[Pedalo]\r\nWettkampfdatum=0\r\n") << QDate() << 0;
        QTest::newRow("missing key") << QByteArray("[Pedalo]\r\nOrt=Kiel\r\n") << QDate() << 0;
        QTest::newRow("no date") << QByteArray("[Pedalo]\r\nWettkampfdatum=Pfingsten\r\n") << QDate() << 0;
        // The length 4 is needed because the third byte is zero; without it the array would end
        // after two bytes.
        QTest::newRow("garbled file") << QByteArray("\xFF\xFE\x00\x01", 4) << QDate() << 0;
    }

    void loadsTheDate()
    {
        QFETCH(QByteArray, content);
        QFETCH(QDate, date);
        QFETCH(int, year);
        QFile file(iniFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        TournamentSettings pedalo;
        // The preset shows that load really overwrites the year: in the rows without a date it
        // must become 0, not stay 1999.
        pedalo.year = 1999;
        pedalo.iniFileName = iniFile();
        pedalo.load();
        QCOMPARE(pedalo.date, date);
        QCOMPARE(pedalo.year, year);
    }

    void savesEveryFieldAndKeepsOtherKeys()
    {
        IniFile existing(iniFile());
        existing.writeString("Pedalo", "Eigener", "bleibt");
        existing.writeString("Andere", "x", "1");
        QVERIFY(existing.save());

        TournamentSettings pedalo;
        pedalo.iniFileName = iniFile();
        pedalo.date = QDate(2026, 6, 3);
        // Year and date disagree here. save stores 03.06.2026 and leaves this member at 2020,
        // while a later load takes 2026 from the stored date.
        pedalo.year = 2020;
        pedalo.organizer = "Verkehrswacht Köln";
        pedalo.street = "Rheinufer 1";
        pedalo.postcode = "50667";
        pedalo.town = "Köln";
        pedalo.phone = "0221 1";
        pedalo.fax = "0221 2";
        pedalo.email = "info@example.org";
        pedalo.website = "www.example.org";
        pedalo.number = "V-17";
        QVERIFY(pedalo.save());
        QCOMPARE(pedalo.year, 2020);

        IniFile written(iniFile());
        QVERIFY(written.load());
        // The list comparison includes the order: the key that was already in the file stays first
        // and the new ones follow it.
        QCOMPARE(written.keys("Pedalo"),
            QStringList({"Eigener", "Wettkampfdatum", "Veranstalter", "Strasse", "PLZ", "Ort", "Telefon", "Fax",
                "EMail", "Internet", "Nummer"}));
        QCOMPARE(written.readString("Pedalo", "Wettkampfdatum"), QStringLiteral("03.06.2026"));
        QCOMPARE(written.readString("Andere", "x"), QStringLiteral("1"));

        TournamentSettings reread;
        reread.iniFileName = iniFile();
        reread.load();
        QCOMPARE(reread.organizer, QStringLiteral("Verkehrswacht Köln"));
        QCOMPARE(reread.number, QStringLiteral("V-17"));
        QCOMPARE(reread.year, 2026);
    }

    void savesNoDateAsEmptyValue()
    {
        TournamentSettings pedalo;
        pedalo.iniFileName = iniFile();
        QVERIFY(pedalo.save());
        IniFile written(iniFile());
        QVERIFY(written.load());
        QVERIFY(written.hasKey("Pedalo", "Wettkampfdatum"));
        // The fallback x would come back if an empty value were treated like a missing key.
        QCOMPARE(written.readString("Pedalo", "Wettkampfdatum", "x"), QString());
    }

    void deletionDateFollowsTheTournamentUntilSet_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QDate>("deletion");
        QTest::addColumn<bool>("overdueOn1Sep2026");
        QTest::newRow("three months after the tournament")
            << QByteArray("[Pedalo]\r\nWettkampfdatum=03.06.2026\r\n") << QDate(2026, 9, 3) << false;
        QTest::newRow("end of month") << QByteArray("[Pedalo]\r\nWettkampfdatum=31.05.2026\r\n") << QDate(2026, 8, 31)
                                      << true;
        QTest::newRow("set") << QByteArray("[Pedalo]\r\nWettkampfdatum=03.06.2026\r\nLoeschdatum=01.01.2027\r\n")
                             << QDate(2027, 1, 1) << false;
        QTest::newRow("set in the past") << QByteArray(
            "[Pedalo]\r\nWettkampfdatum=03.06.2026\r\nLoeschdatum=31.08.2026\r\n")
                                         << QDate(2026, 8, 31) << true;
        QTest::newRow("anonymised") << QByteArray("[Pedalo]\r\nWettkampfdatum=03.06.2026\r\nLoeschdatum=31.08.2026\r\n"
                                                  "Anonymisiert=30.08.2026\r\n")
                                    << QDate(2026, 8, 31) << false;
        QTest::newRow("no tournament date") << QByteArray("[Pedalo]\r\nOrt=Kiel\r\n") << QDate() << false;
        QTest::newRow("unreadable deletion date")
            << QByteArray("[Pedalo]\r\nWettkampfdatum=03.06.2026\r\nLoeschdatum=bald\r\n") << QDate(2026, 9, 3)
            << false;
    }

    void deletionDateFollowsTheTournamentUntilSet()
    {
        QFETCH(QByteArray, content);
        QFETCH(QDate, deletion);
        QFETCH(bool, overdueOn1Sep2026);
        QFile file(iniFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        TournamentSettings pedalo;
        pedalo.iniFileName = iniFile();
        pedalo.load();
        QCOMPARE(pedalo.effectiveDeletionDate(), deletion);
        QCOMPARE(pedalo.isOverdue(QDate(2026, 9, 1)), overdueOn1Sep2026);
    }

    void savesTheDeletionDateOnceSet()
    {
        TournamentSettings pedalo;
        pedalo.iniFileName = iniFile();
        pedalo.date = QDate(2026, 6, 3);
        QVERIFY(pedalo.save());
        IniFile first(iniFile());
        QVERIFY(first.load());
        QVERIFY(!first.hasKey("Pedalo", "Loeschdatum"));
        QVERIFY(!first.hasKey("Pedalo", "Anonymisiert"));

        pedalo.deletionDate = QDate(2026, 7, 1);
        pedalo.anonymisedOn = QDate(2026, 7, 2);
        QVERIFY(pedalo.save());
        IniFile written(iniFile());
        QVERIFY(written.load());
        QCOMPARE(written.readString("Pedalo", "Loeschdatum"), QStringLiteral("01.07.2026"));
        QCOMPARE(written.readString("Pedalo", "Anonymisiert"), QStringLiteral("02.07.2026"));
        TournamentSettings reread;
        reread.iniFileName = iniFile();
        reread.load();
        QCOMPARE(reread.deletionDate, QDate(2026, 7, 1));
        QCOMPARE(reread.anonymisedOn, QDate(2026, 7, 2));
    }

    void saveIntoAMissingFolderWritesNothing()
    {
        TournamentSettings pedalo;
        pedalo.iniFileName = m_dir.filePath("fehlt/pedalo.ini");
        // save returns true although no file appears, so its result alone does not tell a caller
        // that the settings are on disk.
        QVERIFY(pedalo.save());
        QVERIFY(!QFile::exists(pedalo.iniFileName));
    }
};

QTEST_GUILESS_MAIN(TestTournamentSettings)
#include "TestTournamentSettings.moc"
