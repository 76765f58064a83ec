#include "print/certificate/CertificateRenderer.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateDocument.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// Barcodes of certificate templates: the kinds drawn, values refused with a note, rotation.
class TestCertificateBarcode : public QObject
{
    Q_OBJECT

private:
    static constexpr double dotsPerMm = 8;

    // A page with one barcode 60 × 30 mm at 10 mm / 10 mm; `attributes` completes its element.
    static std::optional<CertificateTemplate> barcodeForm(const QString& attributes, QStringList* notes)
    {
        const QString xml = QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" "
                                           "PaperHeight=\"60\"><TfrxBarCodeView Name=\"Code1\" Left=\"37.795\" "
                                           "Top=\"37.795\" Width=\"226.77\" Height=\"113.385\" %1/>"
                                           "</TfrxReportPage></TfrxReport>")
                                .arg(attributes);
        QString error;
        const auto document = TemplateDocument::parse(xml.toUtf8(), "Strich.fr3", &error);
        if (!document)
            return std::nullopt;
        return CertificateTemplate::fromDocument(*document, "Strich.fr3", &error, notes);
    }

    static CertificateVariables startNumber(const QString& number)
    {
        CertificateVariables::Sources sources;
        sources.participant = [number](const QString& field) {
            return field == QLatin1String("Startnummer") ? QVariant(number) : QVariant();
        };
        return CertificateVariables(sources);
    }

    static QImage painted(const CertificateTemplate& form, const QString& number = QString(),
                          QStringList* notes = nullptr)
    {
        const auto pages = CertificateRenderer::prepare(form, 1, [&](int) { return startNumber(number); }, notes);
        QImage image(int(100 * dotsPerMm), int(60 * dotsPerMm), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CertificateRenderer::paintPage(painter, pages.front(), dotsPerMm, true);
        return image;
    }

    static bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

    // Columns of the barcode's rectangle with a dark pixel on the row through its middle.
    static int darkColumns(const QImage& image)
    {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += dark(image, x, int(25 * dotsPerMm)) ? 1 : 0;
        return count;
    }

    // Changes between dark and light along the middle row (horizontal) or middle column.
    static int edges(const QImage& image, bool alongRow)
    {
        const QRect area(int(10 * dotsPerMm), int(10 * dotsPerMm), int(60 * dotsPerMm), int(30 * dotsPerMm));
        const int steps = alongRow ? area.width() : area.height();
        int count = 0;
        bool before = false;
        for (int i = 0; i < steps; ++i) {
            const bool now = alongRow ? dark(image, area.left() + i, area.center().y())
                                      : dark(image, area.center().x(), area.top() + i);
            count += (i > 0 && now != before) ? 1 : 0;
            before = now;
        }
        return count;
    }

private slots:
    void drawsTheKindsOfBarcodeOrNotesTheRefusedValue_data()
    {
        QTest::addColumn<QString>("barType");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("note"); // empty: drawn

        QTest::newRow("Code 39") << "bcCode39" << "PEDALO 2026" << "";
        QTest::newRow("Code 128") << "bcCode128" << "Pedalo-4711" << "";
        QTest::newRow("Code 128 A") << "bcCode128A" << "PEDALO" << "";
        QTest::newRow("Code 128 B") << "bcCode128B" << "pedalo" << "";
        QTest::newRow("Code 128 C") << "bcCode128C" << "123456" << "";
        QTest::newRow("EAN-8") << "bcCodeEAN8" << "1234567" << "";
        QTest::newRow("EAN-13") << "bcCodeEAN13" << "400638133393" << "";
        QTest::newRow("EAN-13 with check digit") << "bcCodeEAN13" << "4006381333931" << "";
        QTest::newRow("2 of 5 interleaved") << "bcCode2_5_interleaved" << "12345678" << "";
        QTest::newRow("UPC-A") << "bcCodeUPC_A" << "72527273070" << "";

        QTest::newRow("EAN-13 of letters")
            << "bcCodeEAN13" << "ABCDEFGHIJKL"
            << "Der Strichcode \"Code1\" wird weggelassen: Der Wert muss aus 12 oder 13 Ziffern bestehen.";
        QTest::newRow("EAN-13 too short")
            << "bcCodeEAN13" << "4711"
            << "Der Strichcode \"Code1\" wird weggelassen: Der Wert muss aus 12 oder 13 Ziffern bestehen.";
        QTest::newRow("EAN-13 with a wrong check digit")
            << "bcCodeEAN13" << "4006381333932"
            << "Der Strichcode \"Code1\" wird weggelassen: Der Wert \"4006381333932\" kann in dieser Strichcode-Art "
               "nicht dargestellt werden.";
        QTest::newRow("EAN-8 too long")
            << "bcCodeEAN8" << "123456789"
            << "Der Strichcode \"Code1\" wird weggelassen: Der Wert muss aus 7 oder 8 Ziffern bestehen.";
        QTest::newRow("2 of 5 of letters")
            << "bcCode2_5_interleaved" << "12AB"
            << "Der Strichcode \"Code1\" wird weggelassen: Der Wert \"12AB\" kann in dieser Strichcode-Art nicht "
               "dargestellt werden.";
        QTest::newRow("Code 39 with an umlaut")
            << "bcCode39" << "Müller"
            << "Der Strichcode \"Code1\" wird weggelassen: Der Wert \"Müller\" kann in dieser Strichcode-Art nicht "
               "dargestellt werden.";
        QTest::newRow("Code 128 C of letters")
            << "bcCode128C" << "12AB"
            << "Der Strichcode \"Code1\" wird weggelassen: Der Wert darf nur aus Ziffern bestehen.";
        QTest::newRow("empty value")
            << "bcCode128" << "" << "Der Strichcode \"Code1\" wird weggelassen: Der Strichcode hat keinen Wert.";
    }
    void drawsTheKindsOfBarcodeOrNotesTheRefusedValue()
    {
        QFETCH(QString, barType);
        QFETCH(QString, value);
        QFETCH(QString, note);
        QStringList notes;
        const auto form = barcodeForm(QStringLiteral("BarType=\"%1\" Text=\"%2\"").arg(barType, value), &notes);
        QVERIFY(form);
        QVERIFY(notes.isEmpty());
        const QImage image = painted(*form, QString(), &notes);
        if (note.isEmpty()) {
            QVERIFY(notes.isEmpty());
            // Bars and gaps across the object, all inside its rectangle.
            QVERIFY2(darkColumns(image) > 60, qPrintable(QString::number(darkColumns(image))));
            QVERIFY(edges(image, true) > 30);
            for (int x = 0; x < int(10 * dotsPerMm) - 1; ++x)
                QVERIFY(!dark(image, x, int(25 * dotsPerMm)));
        } else {
            QCOMPARE(notes, QStringList{note});
            QCOMPARE(darkColumns(image), 0);
        }
    }

    void valueComesFromTheParticipantThroughTheExpression()
    {
        QStringList notes;
        const auto bound = barcodeForm(
            QStringLiteral("BarType=\"bcCode128\" Expression=\"&lt;Teilnehmer.&quot;Startnummer&quot;&gt;\""), &notes);
        const auto fixed = barcodeForm(QStringLiteral("BarType=\"bcCode128\" Text=\"4711\""), &notes);
        QVERIFY(bound && fixed);
        const QImage image = painted(*bound, "4711", &notes);
        QVERIFY(notes.isEmpty());
        QVERIFY(darkColumns(image) > 60);
        QCOMPARE(image, painted(*fixed));
        QVERIFY(image != painted(*bound, "4712"));
    }

    void unknownKindIsLeftOutWithANote()
    {
        QStringList notes;
        const auto form = barcodeForm(QStringLiteral("BarType=\"bcCodeMSI\" Text=\"4711\""), &notes);
        QVERIFY(form);
        QCOMPARE(notes, QStringList{"Der Strichcode \"Code1\" im Formular \"Strich.fr3\" hat eine unbekannte Art "
                                    "(bcCodeMSI) und wird weggelassen."});
        QCOMPARE(darkColumns(painted(*form)), 0);
    }

    void rotationTurnsTheBars_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("barsUpright");
        QTest::newRow("0") << 0 << true;
        QTest::newRow("90") << 90 << false;
        QTest::newRow("180") << 180 << true;
        QTest::newRow("270") << 270 << false;
    }
    void rotationTurnsTheBars()
    {
        QFETCH(int, rotation);
        QFETCH(bool, barsUpright);
        QStringList notes;
        const auto form = barcodeForm(
            QStringLiteral("BarType=\"bcCode128\" Text=\"4711\" ShowText=\"False\" Rotation=\"%1\"").arg(rotation),
            &notes);
        QVERIFY(form);
        QCOMPARE(form->pages.front().pageObjects.front().rotation, rotation);
        QVERIFY(!form->pages.front().pageObjects.front().showText);
        const QImage image = painted(*form);
        // Upright bars change colour along a row and not down a column; turned ones the other way.
        const int alongRow = edges(image, true);
        const int downColumn = edges(image, false);
        QVERIFY2(barsUpright ? alongRow > 20 && downColumn <= 2 : downColumn > 20 && alongRow <= 2,
                 qPrintable(QStringLiteral("%1 / %2").arg(alongRow).arg(downColumn)));
    }

    void halfTurnMirrorsTheBarcode()
    {
        QStringList notes;
        const auto upright = barcodeForm(QStringLiteral("BarType=\"bcCodeEAN13\" Text=\"400638133393\""), &notes);
        const auto turned =
            barcodeForm(QStringLiteral("BarType=\"bcCodeEAN13\" Text=\"400638133393\" Rotation=\"180\""), &notes);
        QVERIFY(upright && turned);
        const QImage expected = painted(*upright).transformed(QTransform().rotate(180));
        const QImage image = painted(*turned);
        // The object sits off the page's centre, so the comparison is within the two rectangles.
        const QRect area(int(10 * dotsPerMm), int(10 * dotsPerMm), int(60 * dotsPerMm), int(30 * dotsPerMm));
        const QRect mirrored(image.width() - area.right() - 1, image.height() - area.bottom() - 1, area.width(),
                             area.height());
        int differing = 0;
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x)
                differing += dark(image, area.left() + x, area.top() + y)
                        != dark(expected, mirrored.left() + x, mirrored.top() + y)
                    ? 1
                    : 0;
        }
        QVERIFY2(differing < area.width() * area.height() / 50, qPrintable(QString::number(differing)));
    }
};

QTEST_MAIN(TestCertificateBarcode)
#include "TestCertificateBarcode.moc"
