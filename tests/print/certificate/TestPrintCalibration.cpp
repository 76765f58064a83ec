/*
 * Checks print offsets in three ways: values stored with rememberOffset and read back with
 * offsetFor, the place where a painted box lands, and the parts of the page that testPage builds.
 * The storage test uses the shared programEnvironment(), so initTestCase must first build that for
 * an isolated home. The painting test hands its offset straight to paintPage and measures the
 * image with darkArea.
 */
#include "print/certificate/PrintCalibration.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// Print offsets per printer: stored and read back, and shifting the page when painted.
class TestPrintCalibration : public QObject
{
    Q_OBJECT

private:
    // Owned here: created before the first test and deleted after the last, because the
    // environment is built on this home.
    IsolatedHome* m_home = nullptr;

    static CertificateObject object(CertificateObject::Kind kind, const QString& name, QRectF rect)
    {
        CertificateObject object;
        object.kind = kind;
        object.name = name;
        object.rect = rect;
        object.fill = Qt::black;
        return object;
    }

    // The smallest rectangle holding every dark pixel, in device pixels.
    static QRect darkArea(const QImage& image)
    {
        // A null rectangle united with another gives the other, so the first dark pixel starts the
        // area. An all-white image returns a null rectangle with left, top and width 0.
        QRect area;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128)
                    area |= QRect(x, y, 1, 1);
            }
        }
        return area;
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
    }
    void cleanupTestCase() { delete m_home; }

    void offsetIsStoredPerPrinter()
    {
        QCOMPARE(PrintCalibration::offsetFor(programEnvironment(), "Büro/Laser"), QPointF());
        PrintCalibration::rememberOffset(programEnvironment(), "Büro/Laser", QPointF(1.5, -2.3));
        PrintCalibration::rememberOffset(programEnvironment(), "Halle\\Tinte", QPointF(0, 4));
        // Each axis is limited on its own to 20 mm either way, so 25/-31 comes back as 20/-20.
        PrintCalibration::rememberOffset(programEnvironment(), "Zu weit", QPointF(25, -31));
        QCOMPARE(PrintCalibration::offsetFor(programEnvironment(), "Büro/Laser"), QPointF(1.5, -2.3));
        QCOMPARE(PrintCalibration::offsetFor(programEnvironment(), "Halle\\Tinte"), QPointF(0, 4));
        QCOMPARE(PrintCalibration::offsetFor(programEnvironment(), "Zu weit"), QPointF(20, -20));
        // The part of a name before the slash counts as a different printer and has no offset.
        QCOMPARE(PrintCalibration::offsetFor(programEnvironment(), "Büro"), QPointF());
        PrintCalibration::rememberOffset(programEnvironment(), "Büro/Laser", QPointF(-0.7, 0));
        QCOMPARE(PrintCalibration::offsetFor(programEnvironment(), "Büro/Laser"), QPointF(-0.7, 0));
        QCOMPARE(PrintCalibration::offsetFor(programEnvironment(), "Halle\\Tinte"), QPointF(0, 4));
    }

    void offsetShiftsThePage_data()
    {
        QTest::addColumn<QPointF>("offsetMm");
        QTest::newRow("none") << QPointF();
        QTest::newRow("right") << QPointF(2, 0);
        QTest::newRow("up") << QPointF(0, -3);
        QTest::newRow("left and down in tenths") << QPointF(-1.5, 2.5);
    }
    void offsetShiftsThePage()
    {
        QFETCH(QPointF, offsetMm);
        // 60 mm at 10 dots per mm fill the 600 pixel image, and the 10 mm box is 100 pixels wide.
        constexpr double dotsPerMm = 10;
        CertificatePage page;
        page.sizeMm = QSizeF(60, 60);
        CertificateObject box = object(CertificateObject::Kind::Shape, "Kasten", QRectF(20, 20, 10, 10));
        box.frameColor = Qt::black;
        page.objects.push_back(box);
        QImage image(600, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before darkArea reads the image.
            QPainter painter(&image);
            CertificateRenderer::paintPage(painter, page, dotsPerMm, true, offsetMm);
        }
        const QRect area = darkArea(image);
        // An offset of -1.5/2.5 moves the corner from 20/20 to 18.5/22.5 mm, which is pixel
        // 185/225.
        const QPointF expected = (QPointF(20, 20) + offsetMm) * dotsPerMm;
        QVERIFY2(std::abs(area.left() - expected.x()) <= 1 && std::abs(area.top() - expected.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(area.left()).arg(area.top())));
        QVERIFY(std::abs(area.width() - 100) <= 2);
    }

    void testPageCrossesTheTextPositions()
    {
        CertificatePage first;
        first.sizeMm = QSizeF(210, 297);
        first.objects.push_back(object(CertificateObject::Kind::Text, "Name", QRectF(30, 100, 150, 12)));
        // Not a text, so it must get neither a crossing nor a label.
        first.objects.push_back(object(CertificateObject::Kind::Line, "Linie", QRectF(10, 10, 100, 0)));
        first.objects.push_back(object(CertificateObject::Kind::Text, "Zeit", QRectF(80.5, 150.2, 40, 8)));
        // Each text gives 45 parts: two arms, 21 ticks on each and one label, so 90 for both
        // texts.
        const CertificatePage page = PrintCalibration::testPage(first);
        QCOMPARE(page.sizeMm, first.sizeMm);

        QStringList labels;
        QList<QPointF> crossings;
        for (const CertificateObject& part : page.objects) {
            // A label sits 1 mm right of and below its crossing, hence the minus 1. The horizontal
            // arm is recognised by its 20 mm width, and its centre is the crossing: for x = 30 it
            // runs from 20 to 40 mm.
            if (part.kind == CertificateObject::Kind::Text)
                labels << QStringLiteral("%1 at %2/%3").arg(part.text).arg(part.rect.left() - 1).arg(part.rect.top() - 1);
            else if (part.kind == CertificateObject::Kind::Line && part.rect.width() == 20)
                crossings << part.rect.center();
            QVERIFY(part.printable);
        }
        QCOMPARE(labels, QStringList({"Name at 30/100", "Zeit at 80.5/150.2"}));
        QCOMPARE(crossings, QList<QPointF>({QPointF(30, 100), QPointF(80.5, 150.2)}));
        // Millimetre ticks along both arms: 21 per arm and text.
        QCOMPARE(int(page.objects.size()), 2 * (2 + 2 * 21 + 1));
    }
};

QTEST_MAIN(TestPrintCalibration)
#include "TestPrintCalibration.moc"
