/*
 * Checks how TPedalo reads and writes its settings in an INI file inside a temporary folder. The
 * loading test writes raw bytes and compares the date and year that Load sets; the saving tests
 * call Save and read the result back through IniFile or a second TPedalo. Apart from the test for
 * a missing folder they share one file path, and the file is removed after each test so that no
 * test sees another's keys.
 */
#include "data/TPedalo.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

class TestTPedalo : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString iniFile() const { return m_dir.filePath("pedalo.ini"); }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup() { QFile::remove(iniFile()); }

    void loadsTheDate_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("year");
        QTest::newRow("date") << QByteArray("[Pedalo]\r\nWettkampfdatum=12.05.2011\r\n") << QDate(2011, 5, 12) << 2011;
        // A bare year becomes 1 January of that year, while a plain 0 counts as no date.
        QTest::newRow("bare year") << QByteArray("[Pedalo]\r\nWettkampfdatum=2011\r\n") << QDate(2011, 1, 1) << 2011;
        QTest::newRow("empty") << QByteArray("[Pedalo]\r\nWettkampfdatum=\r\n") << QDate() << 0;
        QTest::newRow("zero") << QByteArray("[Pedalo]\r\nWettkampfdatum=0\r\n") << QDate() << 0;
        QTest::newRow("missing key") << QByteArray("[Pedalo]\r\nOrt=Kiel\r\n") << QDate() << 0;
        QTest::newRow("no date") << QByteArray("[Pedalo]\r\nWettkampfdatum=Pfingsten\r\n") << QDate() << 0;
        // The length is given because the data contains a zero byte, at which a plain C string
        // would end.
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
        TPedalo pedalo;
        // A value no row expects, so a year of 0 afterwards shows that Load resets the field
        // rather than leaving it alone.
        pedalo.Wettkampfjahr = 1999;
        pedalo.IniFileName = iniFile();
        pedalo.Load();
        QCOMPARE(pedalo.Wettkampfdatum, date);
        QCOMPARE(pedalo.Wettkampfjahr, year);
    }

    void savesEveryFieldAndKeepsOtherKeys()
    {
        IniFile existing(iniFile());
        existing.writeString("Pedalo", "Eigener", "bleibt");
        existing.writeString("Andere", "x", "1");
        QVERIFY(existing.save());

        TPedalo pedalo;
        pedalo.IniFileName = iniFile();
        pedalo.Wettkampfdatum = QDate(2026, 6, 3);
        // This differs from the year of the date: Save leaves the field at 2020 and writes no key
        // for it, and a later Load takes 2026 from the date.
        pedalo.Wettkampfjahr = 2020;
        pedalo.Veranstalter = "Verkehrswacht Köln";
        pedalo.Strasse = "Rheinufer 1";
        pedalo.PLZ = "50667";
        pedalo.Ort = "Köln";
        pedalo.Telefon = "0221 1";
        pedalo.Fax = "0221 2";
        pedalo.EMail = "info@example.org";
        pedalo.Internet = "www.example.org";
        pedalo.Nummer = "V-17";
        QVERIFY(pedalo.Save());
        QCOMPARE(pedalo.Wettkampfjahr, 2020);

        IniFile written(iniFile());
        QVERIFY(written.load());
        // The key that was there before stays first, and the saved ones follow in this order.
        QCOMPARE(written.keys("Pedalo"),
            QStringList({"Eigener", "Wettkampfdatum", "Veranstalter", "Strasse", "PLZ", "Ort", "Telefon", "Fax",
                "EMail", "Internet", "Nummer"}));
        QCOMPARE(written.readString("Pedalo", "Wettkampfdatum"), QStringLiteral("03.06.2026"));
        QCOMPARE(written.readString("Andere", "x"), QStringLiteral("1"));

        TPedalo reread;
        reread.IniFileName = iniFile();
        reread.Load();
        QCOMPARE(reread.Veranstalter, QStringLiteral("Verkehrswacht Köln"));
        QCOMPARE(reread.Nummer, QStringLiteral("V-17"));
        QCOMPARE(reread.Wettkampfjahr, 2026);
    }

    void savesNoDateAsEmptyValue()
    {
        TPedalo pedalo;
        pedalo.IniFileName = iniFile();
        QVERIFY(pedalo.Save());
        IniFile written(iniFile());
        QVERIFY(written.load());
        QVERIFY(written.hasKey("Pedalo", "Wettkampfdatum"));
        // The fallback x would come back if the key were missing, so an empty result means the key
        // was written without a value.
        QCOMPARE(written.readString("Pedalo", "Wettkampfdatum", "x"), QString());
    }

    void saveIntoAMissingFolderWritesNothing()
    {
        TPedalo pedalo;
        pedalo.IniFileName = m_dir.filePath("fehlt/pedalo.ini");
        QVERIFY(pedalo.Save());
        QVERIFY(!QFile::exists(pedalo.IniFileName));
    }
};

QTEST_GUILESS_MAIN(TestTPedalo)
#include "TestTPedalo.moc"
