#include "TestConfig.h"
#include "import/DBaseReader.h"
#include "support/DBaseFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using CodePage = DBaseReader::CodePage;

class TestDBaseReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString fixture(const char* name) const { return QStringLiteral(PEDALO_TEST_DATA_DIR "/") + name; }
    QString temp(const QString& name) const { return m_dir.filePath(name); }

    // Three text fields of width 20 and five records: header 32 + 3 * 32 + 1, records 61 bytes.
    QString fiveRecords(const QString& name)
    {
        const QString path = temp(name);
        QList<QStringList> rows;
        for (int i = 1; i <= 5; ++i)
            rows.append({QStringLiteral("Name%1").arg(i), QStringLiteral("Vorname%1").arg(i), QStringLiteral("4a")});
        DBaseFixture::writeTexts(path, {"NAME", "VORNAME", "KLASSE"}, rows);
        return path;
    }

private slots:
    void readsTheOemListOfAnotherProgram()
    {
        DBaseReader reader;
        QVERIFY2(reader.open(fixture("schueler_feld_oem.dbf"), CodePage::Oem), qPrintable(reader.errorString()));
        QCOMPARE(reader.fieldNames().size(), 28);
        QCOMPARE(reader.fieldNames().first(), QStringLiteral("FELD1"));
        QCOMPARE(reader.fieldIndex("feld28"), 27);
        QCOMPARE(reader.recordCount(), 6);
        const QList<QStringList> expected = {{"Müller", "Jörg", "4a"}, {"Weiß", "Anaïs", "4a"},
            {"Öztürk", "Ümit", "4b"}, {"Groß", "Björn", "4b"}, {"Schäfer", "", "4b"}, {"Jäger", "Lüdia", "3c"}};
        for (int row = 0; row < expected.size(); ++row) {
            const auto values = reader.readRecord(row);
            QVERIFY(values);
            QCOMPARE(values->mid(0, 3), expected[row]);
        }
        QCOMPARE(reader.readRecord(0)->value(6), QStringLiteral("03.05.2014"));
        QCOMPARE(reader.readRecord(5)->value(6), QStringLiteral("kein Datum"));
        QCOMPARE(reader.readRecord(0)->value(27), QStringLiteral("1"));
        QVERIFY(!reader.readRecord(6));
    }

    void readsTheAnsiListWithDeletedRecordAndDateField()
    {
        DBaseReader reader;
        QVERIFY2(reader.open(fixture("schueler_namen_ansi.dbf"), CodePage::Ansi), qPrintable(reader.errorString()));
        QCOMPARE(reader.fieldNames(),
            QStringList({"NAME", "VORNAME", "KLASSE", "GESCHLECHT", "GEBURTSDAT", "SCHULE"}));
        QCOMPARE(reader.fieldType(reader.fieldIndex("Geburtsdat")), 'D');
        QCOMPARE(reader.fieldType(0), 'C');
        QCOMPARE(reader.recordCount(), 4);
        QCOMPARE(*reader.readRecord(0),
            QStringList({"Straßer", "Zoë", "5a", "w", "20130405", "Grundschule Nord"}));
        // Marked as deleted, read all the same.
        QCOMPARE(reader.readRecord(1)->mid(0, 4), QStringList({"Becker", "Tim", "5a", "M"}));
        QCOMPARE(*reader.readRecord(3), QStringList({"Ähnlich", "Ida", "5b", "", "", "Grundschule Nord"}));
    }

    void codePageDecidesTheUmlauts()
    {
        DBaseReader reader;
        QVERIFY(reader.open(fixture("schueler_feld_oem.dbf"), CodePage::Ansi));
        // 0x81 is "ü" in code page 850, a C1 control in Windows-1252: kept, not lost.
        QCOMPARE(reader.readRecord(0)->first(), QStringLiteral("M\u0081ller"));
    }

    void opensAnyFileNameAndReopens()
    {
        const QString path = fiveRecords(QStringLiteral("Schüler Liste.DBF"));
        const QString renamed = temp(QStringLiteral("export.txt"));
        QVERIFY(QFile::copy(path, renamed));
        DBaseReader reader;
        for (const QString& file : {path, renamed}) {
            QVERIFY2(reader.open(file, CodePage::Oem), qPrintable(file + ": " + reader.errorString()));
            QCOMPARE(reader.recordCount(), 5);
            QCOMPARE(reader.readRecord(4)->first(), QStringLiteral("Name5"));
        }
    }

    void brokenFilesAreRefused_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // -1 keeps the size

        QTest::newRow("empty file") << 0 << QByteArray() << qint64(0);
        QTest::newRow("half a header") << 0 << QByteArray() << qint64(20);
        QTest::newRow("text file") << 0 << QByteArray("Name;Vorname;Klasse\r\n") << qint64(-1);
        QTest::newRow("header longer than file") << 8 << QByteArray("\xff\xff", 2) << qint64(-1);
        QTest::newRow("header without fields") << 8 << QByteArray("\x20\x00", 2) << qint64(-1);
        QTest::newRow("record shorter than fields") << 10 << QByteArray("\x10\x00", 2) << qint64(-1);
        QTest::newRow("no terminator") << 128 << QByteArray("X") << qint64(-1);
        QTest::newRow("field of width 0") << 32 + 16 << QByteArray("\x00", 1) << qint64(-1);
        QTest::newRow("field type no letter") << 32 + 11 << QByteArray("\x01", 1) << qint64(-1);
        QTest::newRow("field without name") << 32 << QByteArray("\x00", 1) << qint64(-1);
        QTest::newRow("long text width beyond record") << 32 + 17 << QByteArray("\x01", 1) << qint64(-1);
    }

    void brokenFilesAreRefused()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        const QString path = fiveRecords(QStringLiteral("kaputt.dbf"));
        QVERIFY(DBaseFixture::patch(path, offset, bytes));
        if (size >= 0)
            QVERIFY(DBaseFixture::truncate(path, size));
        DBaseReader reader;
        QVERIFY(!reader.open(path, CodePage::Oem));
        QVERIFY(!reader.errorString().isEmpty());
        QVERIFY(!reader.isOpen());
        QVERIFY(!reader.readRecord(0));
    }

    void missingFileIsRefused()
    {
        DBaseReader reader;
        QVERIFY(!reader.open(temp("gibtsnicht.dbf"), CodePage::Oem));
        QVERIFY(!reader.errorString().isEmpty());
    }

    // The complete records of a cut-off file are read, the first missing one is an error.
    void truncatedFileReadsUpToTheCut()
    {
        const QString path = fiveRecords(QStringLiteral("abgeschnitten.dbf"));
        QVERIFY(DBaseFixture::truncate(path, 129 + 3 * 61 + 30));
        DBaseReader reader;
        QVERIFY(reader.open(path, CodePage::Oem));
        QCOMPARE(reader.recordCount(), 5);
        QCOMPARE(reader.readRecord(2)->first(), QStringLiteral("Name3"));
        QVERIFY(!reader.readRecord(3));
        QVERIFY(!reader.errorString().isEmpty());
    }

    // A header claiming four billion records costs nothing: reading stops at the file's end.
    void lyingRecordCountStopsAtTheEnd()
    {
        const QString path = fiveRecords(QStringLiteral("riesig.dbf"));
        QVERIFY(DBaseFixture::patch(path, 4, QByteArray("\xff\xff\xff\xff", 4)));
        DBaseReader reader;
        QVERIFY(reader.open(path, CodePage::Oem));
        QVERIFY(reader.readRecord(4));
        QVERIFY(!reader.readRecord(5));
        QVERIFY(!reader.readRecord(reader.recordCount() - 1));
    }
};

QTEST_GUILESS_MAIN(TestDBaseReader)
#include "TestDBaseReader.moc"
