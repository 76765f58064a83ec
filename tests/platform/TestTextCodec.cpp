/*
 * Converts text between QString and the code pages Windows-1252 and 850 in both directions. Known
 * letters fix the tables, all 256 byte values test that nothing is lost, and foreign letters test
 * the report of a failed conversion.
 */
#include "platform/TextCodec.h"

#include <QTest>

class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void decodesGermanLetters_data()
    {
        QTest::addColumn<QByteArray>("windows1252");
        QTest::addColumn<QByteArray>("cp850");
        QTest::addColumn<QString>("text");
        QTest::newRow("umlauts") << QByteArray("\xE4\xF6\xFC\xC4\xD6\xDC") << QByteArray("\x84\x94\x81\x8E\x99\x9A")
                                 << QStringLiteral("äöüÄÖÜ");
        // The literals are split because e is a hexadecimal digit and would otherwise be read as
        // part of the escape before it.
        QTest::newRow("sharp s") << QByteArray("Stra\xDF" "e") << QByteArray("Stra\xE1" "e") << QStringLiteral("Straße");
        QTest::newRow("diaeresis i") << QByteArray("Ana\xEFs") << QByteArray("Ana\x8Bs") << QStringLiteral("Anaïs");
        QTest::newRow("ascii") << QByteArray("Klasse 5a") << QByteArray("Klasse 5a") << QStringLiteral("Klasse 5a");
    }

    void decodesGermanLetters()
    {
        QFETCH(QByteArray, windows1252);
        QFETCH(QByteArray, cp850);
        QFETCH(QString, text);
        QCOMPARE(TextCodec::fromWindows1252(windows1252), text);
        QCOMPARE(TextCodec::fromCp850(cp850), text);
        QCOMPARE(TextCodec::toWindows1252(text), windows1252);
        QCOMPARE(TextCodec::toCp850(text), cp850);
    }

    void everyByteSurvivesARoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        bool ok = false;
        // Windows-1252 leaves a few bytes without a character, such as 81 and 8D. They too have to
        // come back unchanged and count as convertible.
        QCOMPARE(TextCodec::toWindows1252(TextCodec::fromWindows1252(all), &ok), all);
        QVERIFY(ok);
        QCOMPARE(TextCodec::toCp850(TextCodec::fromCp850(all), &ok), all);
        QVERIFY(ok);
    }

    void reportsCharactersOutsideTheCodePage()
    {
        // Starts as true so that the false below can come from the conversion alone.
        bool ok = true;
        QCOMPARE(TextCodec::toWindows1252(QStringLiteral("Łukasz"), &ok), QByteArray("?ukasz"));
        QVERIFY(!ok);
        // The euro sign belongs to Windows-1252, as byte 80, though Latin-1 lacks it.
        QVERIFY(TextCodec::fitsWindows1252(QStringLiteral("Müller €")));
        QVERIFY(!TextCodec::fitsWindows1252(QStringLiteral("Ğül")));
    }
};

QTEST_GUILESS_MAIN(TestTextCodec)
#include "TestTextCodec.moc"
