#include "print/certificate/CertificateRenderer.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateDocument.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTest>

// Barcodes of certificate templates: the kinds drawn, values refused with a note, rotation.
class TestCertificateBarcode : public QObject
{
    Q_OBJECT

private:
    // Turns the page of 100 × 60 mm into 800 × 480 pixels, with the barcode at x 80 to 559 and y
    // 80 to 319.
    static constexpr double dotsPerMm = 8;

    // A page with one barcode 60 × 30 mm at 10 mm / 10 mm; `attributes` completes its element.
    static std::optional<CertificateTemplate> barcodeForm(const QString& attributes, QStringList* notes)
    {
        // Positions count 96 to the inch, about 3.7795 per mm: 37.795 is 10 mm, 226.77 is 60 mm
        // and 113.385 is 30 mm. The attributes go into the XML as they are, so a caller must
        // escape quotes and angle brackets inside values.
        const QString xml = QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" "
                                           "PaperHeight=\"60\"><TfrxBarCodeView Name=\"Code1\" Left=\"37.795\" "
                                           "Top=\"37.795\" Width=\"226.77\" Height=\"113.385\" %1/>"
                                           "</TfrxReportPage></TfrxReport>")
                                .arg(attributes);
        // The error text stays in here; a caller learns of a failure only from the empty optional.
        QString error;
        const auto document = TemplateDocument::parse(xml.toUtf8(), "Strich.fr3", &error);
        if (!document)
            return std::nullopt;
        return CertificateTemplate::fromDocument(*document, "Strich.fr3", &error, notes);
    }

    static CertificateVariables startNumber(const QString& number)
    {
        CertificateVariables::Sources sources;
        // Captures the number by value because the function is called after startNumber() has
        // returned. Any other field yields an invalid QVariant.
        sources.participant = [number](const QString& field) {
            return field == QLatin1String("Startnummer") ? QVariant(number) : QVariant();
        };
        return CertificateVariables(sources);
    }

    static QImage painted(const CertificateTemplate& form, const QString& number = QString(),
                          QStringList* notes = nullptr)
    {
        // Refused values are noted at this step; paintPage() is not given the list.
        const auto pages = CertificateRenderer::prepare(form, 1, [&](int) { return startNumber(number); }, notes);
        QImage image(int(100 * dotsPerMm), int(60 * dotsPerMm), QImage::Format_RGB32);
        // A new QImage has undefined pixels, which dark() could mistake for bars.
        image.fill(Qt::white);
        QPainter painter(&image);
        CertificateRenderer::paintPage(painter, pages.front(), dotsPerMm, true);
        return image;
    }

    // Splits the grey range 0 to 255 in the middle, so a smoothed bar edge counts as either dark
    // or light.
    static bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

    // Columns of the barcode's rectangle with a dark pixel on the row through its middle.
    static int darkColumns(const QImage& image)
    {
        int count = 0;
        // Row 200 is scanned over the full page width, not just the rectangle, so a result of 0
        // also rules out stray bars beside it.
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
            // The first pixel has no predecessor and is not counted. A single bar with light on
            // both sides gives two changes, one in and one out.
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
            << "bcCodeEAN13"
            << "4006381333932"
            << "Der Strichcode \"Code1\" wird weggelassen: Die letzte Ziffer von \"4006381333932\" ist nicht die "
               "Prüfziffer der übrigen.";
        QTest::newRow("EAN-8 too long")
            << "bcCodeEAN8" << "123456789"
            << "Der Strichcode \"Code1\" wird weggelassen: Der Wert muss aus 7 oder 8 Ziffern bestehen.";
        QTest::newRow("2 of 5 of letters")
            << "bcCode2_5_interleaved" << "12AB"
            << "Der Strichcode \"Code1\" wird weggelassen: Der Wert \"12AB\" kann in dieser Strichcode-Art nicht "
               "dargestellt werden.";
        QTest::newRow("Code 39 with an umlaut")
            << "bcCode39"
            << "Müller"
            << "Der Strichcode \"Code1\" wird weggelassen: Das Zeichen \"ü\" gibt es in Code 39 nicht; er kennt nur "
               "Großbuchstaben, Ziffern, Leerzeichen und - . $ / + %.";
        // libzint would print capitals: the barcode would read otherwise than the value.
        QTest::newRow("Code 39 in small letters")
            << "bcCode39"
            << "PEDALo"
            << "Der Strichcode \"Code1\" wird weggelassen: Das Zeichen \"o\" gibt es in Code 39 nicht; er kennt nur "
               "Großbuchstaben, Ziffern, Leerzeichen und - . $ / + %.";
        QTest::newRow("Code 128 with umlauts") << "bcCode128"
                                               << "Zoë Müller"
                                               << "";
        QTest::newRow("Code 128 with a euro sign")
            << "bcCode128"
            << "5 €"
            << "Der Strichcode \"Code1\" wird weggelassen: Das Zeichen \"€\" gibt es in Code 128 "
               "nicht.";
        QTest::newRow("QR code too long") << "bcCodeQR" << QString(8000, 'a')
                                          << "Der Strichcode \"Code1\" wird weggelassen: Der Wert ist mit 8000 Zeichen "
                                             "zu lang für diese Strichcode-Art.";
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
        // The entities decode to angle brackets and quotes around the field name, which
        // startNumber() then answers when the page is prepared.
        const auto bound = barcodeForm(
            QStringLiteral("BarType=\"bcCode128\" Expression=\"&lt;Teilnehmer.&quot;Startnummer&quot;&gt;\""), &notes);
        const auto fixed = barcodeForm(QStringLiteral("BarType=\"bcCode128\" Text=\"4711\""), &notes);
        QVERIFY(bound && fixed);
        const QImage image = painted(*bound, "4711", &notes);
        QVERIFY(notes.isEmpty());
        QVERIFY(darkColumns(image) > 60);
        // Bound and fixed value must match pixel for pixel. The check with 4712 then shows that
        // the number really reaches the drawing, using the same parsed form again.
        QCOMPARE(image, painted(*fixed));
        QVERIFY(image != painted(*bound, "4712"));
    }

    // Square, whatever the object's rectangle, and in its middle: a stretched QR code reads nowhere.
    void qrCodeKeepsItsSquare()
    {
        QStringList notes;
        const auto form
            = barcodeForm(QStringLiteral("BarType=\"bcCodeQR\" Text=\"https://pedalo.example/4711\""), &notes);
        QVERIFY(form);
        QCOMPARE(form->pages.front().pageObjects.front().barcodeType, BarcodeType::QrCode);
        const QImage image = painted(*form, QString(), &notes);
        QCOMPARE(notes, QStringList());
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (dark(image, x, y))
                    ink |= QRect(x, y, 1, 1);
            }
        }
        // 60 × 30 mm at 10 / 10 mm: a square of 30 mm from 25 to 55 mm across.
        QVERIFY2(std::abs(ink.width() - ink.height()) <= 2,
            qPrintable(QStringLiteral("%1 × %2").arg(ink.width()).arg(ink.height())));
        QVERIFY2(ink.height() > int(28 * dotsPerMm), qPrintable(QString::number(ink.height())));
        QVERIFY2(std::abs(ink.center().x() - int(40 * dotsPerMm)) <= 2, qPrintable(QString::number(ink.center().x())));
        QVERIFY(edges(image, true) > 10);
    }

    // One template, a barcode of the start number: each participant's certificate carries their
    // own; one whose number the kind cannot hold gets none on paper and an empty box on screen.
    void barcodeOfAVariableIsEachParticipantsOwn()
    {
        const auto form = [](const char* barType) {
            const QString xml = QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" "
                                               "PaperHeight=\"60\"><TfrxMasterData Name=\"Teilnehmer\" "
                                               "Height=\"226.77165\"><TfrxBarCodeView Name=\"Code1\" Left=\"37.795\" "
                                               "Top=\"37.795\" Width=\"226.77\" Height=\"113.385\" BarType=\"%1\" "
                                               "Text=\"[Teilnehmer.Startnummer]\"/></TfrxMasterData></TfrxReportPage>"
                                               "</TfrxReport>")
                                    .arg(QLatin1String(barType));
            QString error;
            const auto document = TemplateDocument::parse(xml.toUtf8(), "Strich.fr3", &error);
            return CertificateTemplate::fromDocument(*document, "Strich.fr3", &error);
        };
        const auto paint = [](const CertificatePage& page, bool printing) {
            QImage image(int(100 * dotsPerMm), int(60 * dotsPerMm), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            CertificateRenderer::paintPage(painter, page, dotsPerMm, printing);
            return image;
        };
        const QStringList numbers {"17", "4711", "400638133393"};
        const auto prepare = [&](const CertificateTemplate& template_, QStringList* notes) {
            return CertificateRenderer::prepare(
                template_, int(numbers.size()), [&](int row) { return startNumber(numbers[row]); }, notes);
        };

        const auto code128 = form("bcCode128");
        QVERIFY(code128);
        QStringList notes;
        const auto pages = prepare(*code128, &notes);
        QCOMPARE(pages.size(), size_t(3));
        QCOMPARE(notes, QStringList());
        const QImage first = paint(pages[0], true);
        const QImage second = paint(pages[1], true);
        QVERIFY(darkColumns(first) > 30 && darkColumns(second) > 30);
        QVERIFY(first != second);
        QCOMPARE(paint(pages[0], false), first);

        const auto ean13 = form("bcCodeEAN13");
        QVERIFY(ean13);
        const auto eanPages = prepare(*ean13, &notes);
        QCOMPARE(notes,
            QStringList {"Der Strichcode \"Code1\" wird weggelassen: Der Wert muss aus 12 oder 13 Ziffern "
                         "bestehen."});
        QVERIFY(darkColumns(paint(eanPages[2], true)) > 60);
        const QImage printed = paint(eanPages[0], true);
        QImage blank(printed.size(), printed.format());
        blank.fill(Qt::white);
        QCOMPARE(printed, blank);
        // On screen a grey dashed box, nothing inside it.
        const QImage shown = paint(eanPages[0], false);
        const QRect box(int(10 * dotsPerMm), int(10 * dotsPerMm), int(60 * dotsPerMm), int(30 * dotsPerMm));
        int grey = 0;
        for (int y = box.top() - 1; y <= box.top() + 1; ++y) {
            int row = 0;
            for (int x = box.left(); x <= box.right(); ++x)
                row += qGray(shown.pixel(x, y)) < 250 ? 1 : 0;
            grey = std::max(grey, row);
        }
        QVERIFY2(grey > box.width() / 4 && grey < box.width(), qPrintable(QString::number(grey)));
        QCOMPARE(darkColumns(shown), 0);
        for (int x = box.left() + 4; x < box.right() - 4; ++x)
            QCOMPARE(shown.pixel(x, box.center().y()), qRgb(255, 255, 255));

        // What the designer asks before the page is made.
        QCOMPARE(CertificateBarcode::refusal(BarcodeType::Ean13, "[Teilnehmer.Startnummer]", startNumber("17")),
            std::optional<QString>("Der Wert muss aus 12 oder 13 Ziffern bestehen."));
        QCOMPARE(
            CertificateBarcode::refusal(BarcodeType::Ean13, " [Teilnehmer.Startnummer] ", startNumber("400638133393")),
            std::nullopt);
        QCOMPARE(CertificateBarcode::refusal(BarcodeType::QrCode, "[Teilnehmer.Startnummer]", startNumber("")),
            std::optional<QString>("Der Strichcode hat keinen Wert."));
    }

    void kindsHaveTheirNames()
    {
        QStringList captions;
        for (const BarcodeType type : CertificateBarcode::types()) {
            captions << CertificateBarcode::caption(type);
            // Written as the file names it, read back as the same kind.
            QCOMPARE(CertificateBarcode::typeOf(CertificateBarcode::barTypeOf(type)), type);
        }
        QCOMPARE(captions.mid(0, 3), QStringList({"Code 128", "EAN-13", "QR-Code"}));
        QCOMPARE(QSet<QString>(captions.begin(), captions.end()).size(), captions.size());
        QCOMPARE(CertificateBarcode::barTypeOf(BarcodeType::Unsupported), QString());
    }

    void unknownKindIsLeftOutWithANote()
    {
        QStringList notes;
        const auto form = barcodeForm(QStringLiteral("BarType=\"bcCodeMSI\" Text=\"4711\""), &notes);
        QVERIFY(form);
        // Reported while reading, and the form remains usable: the page is still painted, just
        // without bars.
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
        // Turns the whole page, so a pixel at x moves to 799 - x and the columns 80 to 559 land on
        // 240 to 719.
        const QImage expected = painted(*upright).transformed(QTransform().rotate(180));
        const QImage image = painted(*turned);
        // The object sits off the page's centre, so the comparison is within the two rectangles.
        const QRect area(int(10 * dotsPerMm), int(10 * dotsPerMm), int(60 * dotsPerMm), int(30 * dotsPerMm));
        // right() and bottom() are the last pixels inside the rectangle, hence the extra 1: 800 -
        // 559 - 1 = 240 and 480 - 319 - 1 = 160.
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
        // Fewer than 2304 of the 115200 pixels, 2 percent, may differ, which leaves room for bar
        // edges that round differently after the turn.
        QVERIFY2(differing < area.width() * area.height() / 50, qPrintable(QString::number(differing)));
    }
};

QTEST_MAIN(TestCertificateBarcode)
#include "TestCertificateBarcode.moc"
