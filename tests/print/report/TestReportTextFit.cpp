#include "print/ListLayouts.h"
#include "print/report/ReportTextFit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

namespace {

// The fitting as a single layout of the whole text at 1200 dpi does it: what every shortcut must agree with.
QString measuredElided(const QString& text, const QFont& font, double widthMm)
{
    QImage device(1, 1, QImage::Format_Mono);
    const int dotsPerMeter = qRound(1200.0 / 25.4 * 1000.0);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return QFontMetricsF(font, &device).elidedText(text, Qt::ElideRight, widthMm * (device.logicalDpiX() / 25.4));
}

} // namespace

class TestReportTextFit : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithMeasuringTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QFont>("font");
        const QFont row = ListLayouts::arial(9);
        const QFont heading = ListLayouts::arial(12, true);
        QTest::newRow("name") << "Schmidt-Müller, Maximilian" << row;
        QTest::newRow("widest letters") << QString(30, QLatin1Char('W')) << row;
        QTest::newRow("narrowest letters") << QString(60, QLatin1Char('i')) << row;
        QTest::newRow("kerned pairs") << "AVAVAV To Ty LT 1111" << row;
        QTest::newRow("place") << "12." << row;
        QTest::newRow("bold heading") << "Gruppe  M 3" << heading;
        QTest::newRow("Latin Extended") << QStringLiteral("Łukasz Dvořák Ǆemal") << row;
        QTest::newRow("Greek") << QStringLiteral("Παπαδόπουλος, Ελένη") << row;
        QTest::newRow("Cyrillic") << QStringLiteral("Шевченко, Олена") << row;
        QTest::newRow("Arabic") << QStringLiteral("محمد، علي") << row;
        QTest::newRow("combining marks") << QStringLiteral("Mu\u0308ller, Jose\u0301") << row;
        QTest::newRow("soft hyphen and no-break space") << QStringLiteral("Meyer\u00adSchulz,\u00a0Ann") << row;
        QTest::newRow("tab") << "Muster,\tMax" << row;
        QTest::newRow("surrogate pair") << QStringLiteral("Muster \U0001F6B2 Max") << row;
        QFont spaced = row;
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
        QTest::newRow("letter spacing") << "Muster, Max" << spaced;
        QFont capitals = row;
        capitals.setCapitalization(QFont::AllUppercase);
        QTest::newRow("capitals") << "Muster, Max" << capitals;
    }
    void agreesWithMeasuringTheWholeText()
    {
        QFETCH(QString, text);
        QFETCH(QFont, font);
        // Exactly as wide as the text, a hair narrower or wider, and far narrower or wider.
        const double exact = ReportTextFit::widthMm(text, font);
        QVERIFY(exact > 0.0);
        for (double width : {exact, exact - 0.001, exact + 0.001, exact - 0.1, exact + 0.1, exact / 2, exact * 2}) {
            QCOMPARE(ReportTextFit::elided(text, font, width), measuredElided(text, font, width));
            // Asked again, from what was kept of the first time.
            QCOMPARE(ReportTextFit::elided(text, font, width), measuredElided(text, font, width));
        }
        QCOMPARE(ReportTextFit::elided(text, font, exact + 0.001), text);
    }

    void keptEndFollowsTheCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keptEnd");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<QString>("expected"); // computed from the plain fitting where empty
        QTest::newRow("both fit") << "Muster, Max"
                                  << "  (4a)" << 40.0 << "Muster, Max  (4a)";
        QTest::newRow("text cut before the end") << "Schmidt-Müller, Maximilian"
                                                 << "  (4a)" << 30.0 << "";
        QTest::newRow("no end") << "Schmidt-Müller, Maximilian"
                                << "" << 30.0 << "";
        QTest::newRow("end wider than the cell") << "Muster, Max"
                                                 << "  (Förderklasse 4)" << 10.0 << "";
    }
    void keptEndFollowsTheCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, keptEnd);
        QFETCH(double, widthMm);
        QFETCH(QString, expected);
        const QFont font = ListLayouts::arial(9);
        const double room = widthMm - ReportTextFit::widthMm(keptEnd, font);
        if (expected.isEmpty()) {
            expected = keptEnd.isEmpty() || room <= 0.0 ? ReportTextFit::elided(text + keptEnd, font, widthMm)
                                                        : ReportTextFit::elided(text, font, room) + keptEnd;
        }
        const QString fitted = ReportTextFit::elided(text, keptEnd, font, widthMm);
        QCOMPARE(fitted, expected);
        QVERIFY(ReportTextFit::widthMm(fitted, font) <= widthMm);
        if (fitted != text + keptEnd)
            QVERIFY2(fitted.contains(QChar(0x2026)), qPrintable(fitted));
    }
};

QTEST_MAIN(TestReportTextFit)
#include "TestReportTextFit.moc"
