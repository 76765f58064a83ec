/*
 * Tests DBaseReader with ready-made lists from the test data folder and with files that
 * DBaseFixture writes into a temporary folder. For the refusals a fresh file is written, single
 * bytes are patched or its end is cut off, and the exact German error text is compared, so that
 * another check firing first fails the test. The patch offsets follow from the dBase layout: a
 * 32-byte file header, 32 bytes for each field, a terminator, then records of fixed length.
 */
#include "TestConfig.h"
#include "import/DBaseReader.h"
#include "support/DBaseFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using CodePage = DBaseReader::CodePage;

// Qt Test runs the private slots in the order of declaration, and a slot with a partner ending in
// _data once for each row. Slots that write files use names of their own, so none depends on what
// another left behind.
class TestDBaseReader : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed. missingFileIsRefused() counts
    // on no slot writing gibtsnicht.dbf here.
    QTemporaryDir m_dir;

    QString fixture(const char* name) const { return QStringLiteral(PEDALO_TEST_DATA_DIR "/") + name; }
    QString temp(const QString& name) const { return m_dir.filePath(name); }

    // Three text fields of width 20 and five records: header 32 + 3 * 32 + 1, records 61 bytes.
    QString fiveRecords(const QString& name)
    {
        const QString path = temp(name);
        QList<QStringList> rows;
        // Names carry the record number, so a reader that is off by one record returns a visibly
        // wrong value.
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
        // The lookup ignores case and counts from 0, so the last of the 28 fields has index 27.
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
        // This date column is plain text: a value that is no date comes back unchanged and does
        // not spoil the record.
        QCOMPARE(reader.readRecord(5)->value(6), QStringLiteral("kein Datum"));
        QCOMPARE(reader.readRecord(0)->value(27), QStringLiteral("1"));
        // Valid rows run from 0 to recordCount() - 1, here 0 to 5; the row behind them yields no
        // value at all, not an empty list.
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
        // The deleted record counts as well; leaving it out would give 3 and shift the rows behind
        // it.
        QCOMPARE(reader.recordCount(), 4);
        QCOMPARE(*reader.readRecord(0),
            QStringList({"Straßer", "Zoë", "5a", "w", "20130405", "Grundschule Nord"}));
        // Marked as deleted, read all the same.
        QCOMPARE(reader.readRecord(1)->mid(0, 4), QStringList({"Becker", "Tim", "5a", "M"}));
        // Blank fields come back as empty strings without their padding, and keep their place so
        // that field indices stay valid.
        QCOMPARE(*reader.readRecord(3), QStringList({"Ähnlich", "Ida", "5b", "", "", "Grundschule Nord"}));
    }

    void codePageDecidesTheUmlauts()
    {
        DBaseReader reader;
        // Opening succeeds with the wrong code page too; the mistake shows only in the text.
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
        // One reader takes both files without being closed in between, so open() itself has to let
        // go of the first. Neither the extension nor the blank and umlaut in the name may matter.
        for (const QString& file : {path, renamed}) {
            QVERIFY2(reader.open(file, CodePage::Oem), qPrintable(file + ": " + reader.errorString()));
            QCOMPARE(reader.recordCount(), 5);
            QCOMPARE(reader.readRecord(4)->first(), QStringLiteral("Name5"));
        }
    }

    // Each row proves that the check it names is the one that refused the file.
    void brokenFilesAreRefused_data()
    {
        // Offsets: 4 is the record count, 8 the header length, 10 the record length, each with the
        // low byte first. Within a field's 32 bytes the name starts at 0, the type is at 11, the
        // width at 16 and its high byte at 17. The intact file has a header of 129 (0x81) and
        // records of 61 (0x3d) bytes.
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        // Values streamed into a row must have exactly the type of their column, hence the
        // qint64() around plain numbers.
        QTest::addColumn<qint64>("size"); // -1 keeps the size
        QTest::addColumn<QString>("message");
        const QString noDBase = "Die Datei ist keine dBase-Datei.";
        const QString header = "Der Kopf der dBase-Datei ist beschädigt. ";
        const QString shifted = "Kopf und Daten der dBase-Datei passen nicht zusammen: Der Datensatz %1 beginnt "
                                "nicht an der Stelle, die der Kopf angibt.";

        QTest::newRow("empty file") << 0 << QByteArray() << qint64(0) << noDBase;
        QTest::newRow("half a header") << 0 << QByteArray() << qint64(20) << noDBase;
        QTest::newRow("text file") << 0 << QByteArray("Name;Vorname;Klasse\r\n") << qint64(-1) << noDBase;
        QTest::newRow("header longer than file")
            << 8 << QByteArray("\xff\xff", 2) << qint64(-1) << header + "Die Kopflänge 65535 ist größer als die Datei.";
        // The length 2 is given because a QByteArray made from the bare literal would end before
        // the zero byte.
        QTest::newRow("header without fields")
            << 8 << QByteArray("\x20\x00", 2) << qint64(-1) << header + "Die Kopflänge 32 ist zu klein.";
        // With 130 the terminator at offset 128 is still found, but record 1 is looked for at 130,
        // where the N of "Name1" stands instead of the deletion mark.
        QTest::newRow("header length one byte more") << 8 << QByteArray("\x82\x00", 2) << qint64(-1) << shifted.arg(1);
        // With 128 the header ends just before its terminator, which sits at offset 128.
        QTest::newRow("header length one byte less")
            << 8 << QByteArray("\x80\x00", 2) << qint64(-1) << header + "Das Ende der Feldbeschreibungen fehlt.";
        QTest::newRow("no terminator") << 128 << QByteArray("X") << qint64(-1)
                                       << header + "Das Ende der Feldbeschreibungen fehlt.";
        QTest::newRow("terminator first")
            << 32 << QByteArray("\x0d", 1) << qint64(-1) << header + "Die Datei beschreibt keine Felder.";
        // The sum in the message is one byte for the deletion mark plus three fields of 20.
        QTest::newRow("record shorter than fields")
            << 10 << QByteArray("\x10\x00", 2) << qint64(-1)
            << header + "Die Satzlänge 16 passt nicht zu den Feldern (1 + 60 Zeichen).";
        QTest::newRow("record length one byte more")
            << 10 << QByteArray("\x3e\x00", 2) << qint64(-1)
            << header + "Die Satzlänge 62 passt nicht zu den Feldern (1 + 60 Zeichen).";
        QTest::newRow("record length one byte less")
            << 10 << QByteArray("\x3c\x00", 2) << qint64(-1)
            << header + "Die Satzlänge 60 passt nicht zu den Feldern (1 + 60 Zeichen).";
        QTest::newRow("field of width 0")
            << 32 + 16 << QByteArray("\x00", 1) << qint64(-1) << header + "Feld 1 (NAME) hat die Breite 0.";
        QTest::newRow("field type no letter") << 32 + 11 << QByteArray("\x01", 1) << qint64(-1)
                                              << header + "Feld 1 (NAME) hat den unbekannten Typ \"0x01\".";
        QTest::newRow("unknown field type")
            << 64 + 11 << QByteArray("X") << qint64(-1) << header + "Feld 2 (VORNAME) hat den unbekannten Typ \"X\".";
        QTest::newRow("field without name")
            << 32 << QByteArray("\x00", 1) << qint64(-1) << header + "Feld 1 hat keinen Namen.";
        // The high byte makes the first width 256 + 20 = 276, and 276 + 20 + 20 = 316.
        QTest::newRow("long text width beyond record")
            << 32 + 17 << QByteArray("\x01", 1) << qint64(-1)
            << header + "Die Satzlänge 61 passt nicht zu den Feldern (1 + 316 Zeichen).";
        // 129 + 183 + 30 = 342 bytes hold three whole records and 30 bytes of the fourth, while
        // the header still promises five.
        QTest::newRow("cut in the fourth record")
            << 0 << QByteArray() << qint64(129 + 3 * 61 + 30) << "Die dBase-Datei endet vor dem Datensatz 4.";
        QTest::newRow("cut after the third record")
            << 0 << QByteArray() << qint64(129 + 3 * 61) << "Die dBase-Datei endet vor dem Datensatz 4.";
        QTest::newRow("count one too high")
            << 4 << QByteArray("\x06", 1) << qint64(-1) << "Die dBase-Datei endet vor dem Datensatz 6.";
        // This count times 61 does not fit into 32 bits, and read as a signed number it would be
        // -1. The message must still name the first record that is missing.
        QTest::newRow("count of four billion")
            << 4 << QByteArray("\xff\xff\xff\xff", 4) << qint64(-1) << "Die dBase-Datei endet vor dem Datensatz 6.";
        // Offset 251 holds the deletion mark of record 3. The two records before it are intact, so
        // the number shows that the mark is checked in later records too.
        QTest::newRow("third record shifted") << 129 + 2 * 61 << QByteArray("N") << qint64(-1) << shifted.arg(3);
    }

    void brokenFilesAreRefused()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        // Written anew for every row, otherwise the damage of earlier rows would add up.
        const QString path = fiveRecords(QStringLiteral("kaputt.dbf"));
        QVERIFY(DBaseFixture::patch(path, offset, bytes));
        if (size >= 0)
            QVERIFY(DBaseFixture::truncate(path, size));
        DBaseReader reader;
        QVERIFY(!reader.open(path, CodePage::Oem));
        QCOMPARE(reader.errorString(), message);
        // A refused file must not leave the reader half open: asking for a record afterwards
        // yields nothing.
        QVERIFY(!reader.isOpen());
        QVERIFY(!reader.readRecord(0));
    }

    // A date field is eight digits wide, a logical field one letter; any other width is damage.
    void fieldWidthsOfTheirType_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // empty: the file opens
        const QString header = "Der Kopf der dBase-Datei ist beschädigt. ";
        QTest::newRow("as written") << 0 << QByteArray() << QString();
        QTest::newRow("date of width 7") << 64 + 16 << QByteArray("\x07")
                                         << header + "Feld 2 (GEBURTSDAT) ist ein Datumsfeld der Breite 7 statt 8.";
        // The high byte counts for dates as well: 256 + 8 = 264. Were it ignored, the width would
        // look like a correct 8 and the file would open.
        QTest::newRow("date of width 264") << 64 + 17 << QByteArray("\x01")
                                           << header + "Feld 2 (GEBURTSDAT) ist ein Datumsfeld der Breite 264 statt 8.";
        QTest::newRow("logical of width 2")
            << 96 + 16 << QByteArray("\x02") << header + "Feld 3 (DABEI) ist ein logisches Feld der Breite 2 statt 1.";
    }

    void fieldWidthsOfTheirType()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = temp(QStringLiteral("typen.dbf"));
        QVERIFY(DBaseFixture::write(
            path, {{"NAME", 'C', 20}, {"GEBURTSDAT", 'D', 8}, {"DABEI", 'L', 1}}, {{"Kraus", "20130405", "T"}}));
        QVERIFY(DBaseFixture::patch(path, offset, bytes));
        DBaseReader reader;
        // One body serves both outcomes: an empty message expects open() to succeed and to leave
        // no error text.
        QCOMPARE(reader.open(path, CodePage::Oem), message.isEmpty());
        QCOMPARE(reader.errorString(), message);
        if (message.isEmpty()) {
            // Starting from a QByteArray makes + append the second letter; two chars would be
            // added as numbers.
            QCOMPARE(QByteArray(1, reader.fieldType(1)) + reader.fieldType(2), QByteArray("DL"));
            QCOMPARE(*reader.readRecord(0), QStringList({"Kraus", "20130405", "T"}));
        }
    }

    // What writers put between the field descriptors and the first record is passed over.
    void headerPaddingIsPassedOver_data()
    {
        QTest::addColumn<quint8>("version");
        QTest::addColumn<QByteArray>("padding");
        QTest::newRow("dBase III, one zero") << quint8(0x03) << QByteArray(1, '\0');
        QTest::newRow("Visual FoxPro without database") << quint8(0x30) << QByteArray(263, '\0');
        // The padding may hold text too, here a path filled up with zeros to the same 263 bytes.
        QTest::newRow("Visual FoxPro with database")
            << quint8(0x30) << QByteArray("..\\schule.dbc").leftJustified(263, '\0');
    }

    void headerPaddingIsPassedOver()
    {
        QFETCH(quint8, version);
        QFETCH(QByteArray, padding);
        const QString path = fiveRecords(QStringLiteral("aufgefuellt.dbf"));
        QVERIFY(DBaseFixture::patch(path, 0, QByteArray(1, char(version))));
        // The first record now starts at 129 + 1 = 130 or 129 + 263 = 392. The reader has to take
        // that position from the header length, not from where the terminator stands.
        QVERIFY(DBaseFixture::padHeader(path, padding));
        DBaseReader reader;
        QVERIFY2(reader.open(path, CodePage::Oem), qPrintable(reader.errorString()));
        QCOMPARE(reader.recordCount(), 5);
        QCOMPARE(*reader.readRecord(0), QStringList({"Name1", "Vorname1", "4a"}));
        QCOMPARE(*reader.readRecord(4), QStringList({"Name5", "Vorname5", "4a"}));
    }

    // Control characters are left out, in either code page; C1 bytes are characters of a code page.
    void controlCharactersAreLeftOut()
    {
        const QString path = temp(QStringLiteral("steuerzeichen.dbf"));
        QVERIFY(DBaseFixture::writeTexts(path, {"NAME", "VORNAME", "KLASSE"},
            {{"Kr\taus\x7f", "E\x01va\x1f", "4\r\na"}, {"Jörg\x1b[2J", "\t", "\x00"}}));
        // Without its control characters the first record is plain ASCII, so both code pages must
        // give the same text. The "ö" of the second differs between them and is compared for OEM
        // only, below.
        for (const CodePage codePage : {CodePage::Oem, CodePage::Ansi}) {
            DBaseReader reader;
            QVERIFY(reader.open(path, codePage));
            QCOMPARE(*reader.readRecord(0), QStringList({"Kraus", "Eva", "4a"}));
            QCOMPARE(reader.readRecord(1)->value(1), QString());
        }
        DBaseReader reader;
        QVERIFY(reader.open(path, CodePage::Oem));
        // Only the escape byte is dropped; the printable rest of the sequence stays.
        QCOMPARE(reader.readRecord(1)->first(), QStringLiteral("Jörg[2J"));
    }

    void missingFileIsRefused()
    {
        DBaseReader reader;
        QVERIFY(!reader.open(temp("gibtsnicht.dbf"), CodePage::Oem));
        QVERIFY(!reader.errorString().isEmpty());
    }
};

// No window system is needed, a QCoreApplication is enough. The .moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDBaseReader)
#include "TestDBaseReader.moc"
