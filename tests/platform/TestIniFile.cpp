#include "platform/IniFile.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // The result of load is left unchecked so that broken input can be judged by what later reads
    // return. The buffer ends with this call, so the returned object has to hold all it needs.
    static IniFile parsed(const QByteArray& bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        IniFile ini;
        ini.load(buffer);
        return ini;
    }

private slots:
    void readsBothEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("windows-1252") << QByteArray("[Veranstalter]\r\nOrt=M\xFCnchen\r\n");
        QTest::newRow("utf-8") << QByteArray("[Veranstalter]\nOrt=M\xC3\xBCnchen\n");
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF[Veranstalter]\r\nOrt=M\xC3\xBCnchen\r\n");
        QTest::newRow("bom written three times")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[Veranstalter]\r\nOrt=M\xC3\xBCnchen\r\n");
        QTest::newRow("blanks and case") << QByteArray("  [veranstalter]  \r\n  ort = M\xFCnchen  \r\n");
    }

    void readsBothEncodings()
    {
        QFETCH(QByteArray, bytes);
        const IniFile ini = parsed(bytes);
        QCOMPARE(ini.readString("Veranstalter", "Ort"), QStringLiteral("München"));
        // What it writes reads back as the same sections.
        QCOMPARE(parsed(ini.toBytes()).sections(), ini.sections());
    }

    void writesWindows1252WhenEveryCharacterFits()
    {
        IniFile ini;
        ini.writeString("Veranstalter", "Ort", "Düsseldorf");
        QCOMPARE(ini.toBytes(), QByteArray("[Veranstalter]\r\nOrt=D\xFCsseldorf\r\n"));
        ini.writeString("Veranstalter", "Name", "Łódź");
        // One character without a Windows-1252 byte, here Ł, is enough to switch the whole text to
        // UTF-8 with a leading byte order mark.
        QVERIFY(ini.toBytes().startsWith("\xEF\xBB\xBF"));
        QCOMPARE(parsed(ini.toBytes()).readString("Veranstalter", "Name"), QStringLiteral("Łódź"));
    }

    // Windows-1252 text whose bytes happen to be UTF-8 must not come back as other characters.
    void writtenTextReadsBackTheSame_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("umlaut") << QStringLiteral("Düsseldorf");
        // As Windows-1252 these two characters are the bytes C3 A4, which read as UTF-8 would
        // shrink to a single ä.
        QTest::newRow("utf-8 of an umlaut, as 1252") << QStringLiteral("Ã¤");
        QTest::newRow("bom, as 1252") << QStringLiteral("ï»¿ang");
        QTest::newRow("beyond 1252") << QStringLiteral("Łódź");
    }
    void writtenTextReadsBackTheSame()
    {
        QFETCH(QString, value);
        IniFile ini;
        // The same text serves as section, key and value, so all three places are checked.
        ini.writeString(value, value, value);
        const IniFile again = parsed(ini.toBytes());
        QCOMPARE(again.sections(), QStringList{value});
        QCOMPARE(again.readString(value, value), value);
    }

    void keepsWhatItDoesNotKnow()
    {
        const QByteArray original("; Kommentar\r\n[A]\r\nx=1\r\nfremd=bleibt\r\n\r\n[Unbekannt]\r\ny=2\r\n");
        IniFile ini = parsed(original);
        ini.writeString("A", "x", "3");
        // A new key goes behind the last key of its section and before the blank line; a new
        // section goes to the very end.
        ini.writeString("A", "neu", "4");
        ini.writeString("B", "z", "5");
        QCOMPARE(ini.toBytes(), QByteArray("; Kommentar\r\n[A]\r\nx=3\r\nfremd=bleibt\r\nneu=4\r\n\r\n[Unbekannt]\r\n"
                                           "y=2\r\n[B]\r\nz=5\r\n"));
        ini.removeKey("a", "FREMD");
        QVERIFY(!ini.hasKey("A", "fremd"));
        QCOMPARE(ini.keys("A"), QStringList({"x", "neu"}));
        QCOMPARE(ini.sections(), QStringList({"A", "Unbekannt", "B"}));
    }

    void garbageReadsAsDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The explicit length carries the zero bytes in; without it the literal would end at its
        // first byte.
        QTest::newRow("binary") << QByteArray("\x00\x01\xFF\xFE[SETUP\x00]PV=1\x00", 14);
        QTest::newRow("no section") << QByteArray("PV=1\r\n");
        QTest::newRow("not a number") << QByteArray("[SETUP]\r\nPV=eins\r\n");
        // Starts with a valid PV=1, so reading 0 shows that oversized input is dropped as a whole
        // and not cut to a readable beginning.
        QTest::newRow("too large") << QByteArray("[SETUP]\r\nPV=1\r\n").append(QByteArray(5 * 1024 * 1024, ' '));
    }

    void garbageReadsAsDefaults()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(parsed(bytes).readInteger("SETUP", "PV", 0), 0);
    }

    void savesAtomicallyAndReportsFailures()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("pedalo.ini"));
        ini.writeString("Turnier", "Datum", "12.05.2026");
        QVERIFY(ini.save());
        IniFile reread(dir.filePath("pedalo.ini"));
        QVERIFY(reread.load());
        QCOMPARE(reread.readString("Turnier", "Datum"), QStringLiteral("12.05.2026"));

        IniFile missing(dir.filePath("nicht/da.ini"));
        // A file that does not exist counts as loaded, unlike the save below, which fails because
        // the folder is missing.
        QVERIFY(missing.load());
        QString error;
        QVERIFY(!IniFile(dir.filePath("nicht/da/x.ini")).save(&error));
        // The system's own text only inside a German sentence.
        QVERIFY2(error.startsWith("Die Datei \"" + QDir::toNativeSeparators(dir.filePath("nicht/da/x.ini"))
                     + "\" konnte nicht geschrieben werden. Sie kann an diesem Ort nicht angelegt werden (Meldung des "
                       "Betriebssystems: "),
            qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "TestIniFile.moc"
