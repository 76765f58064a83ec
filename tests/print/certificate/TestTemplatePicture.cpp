#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateDocument.h"
#include "print/certificate/TemplateObjects.h"
#include "print/certificate/TemplatePicture.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// Pictures put into picture objects: what the program reads is stored as the file format keeps
// it, what it cannot use is refused with the reason and leaves the object as it was.
class TestTemplatePicture : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    static QByteArray encoded(const QImage& image, const char* format)
    {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return data;
    }

    // Noise does not compress: cut in half, a file loses half its pixels.
    static QImage noise(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, random.generate() | 0xFF000000);
        }
        return image;
    }

    static QImage plain(int width, int height, const QColor& color)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    // A chunk of a PNG file: length, type, data and the CRC-32 that readers check.
    static QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
    {
        const QByteArray body = type + data;
        quint32 crc = 0xFFFFFFFF;
        for (const char byte : body) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        QByteArray chunk(4, '\0');
        qToBigEndian(quint32(data.size()), chunk.data());
        chunk += body + QByteArray(4, '\0');
        qToBigEndian(crc ^ 0xFFFFFFFF, chunk.data() + chunk.size() - 4);
        return chunk;
    }

    // A PNG that claims a size and holds no pixels.
    static QByteArray pngHeader(quint32 width, quint32 height)
    {
        QByteArray header(8, '\0');
        qToBigEndian(width, header.data());
        qToBigEndian(height, header.data() + 4);
        header += QByteArray("\x08\x02\x00\x00\x00", 5);
        return "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", header) + pngChunk("IDAT", {}) + pngChunk("IEND", {});
    }

    static const QByteArray& gif()
    {
        // One white pixel.
        static const QByteArray data("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00!\xF9\x04\x01\x00\x00"
                                     "\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
            43);
        return data;
    }

    static QByteArray svg(int width, int height)
    {
        return QStringLiteral("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                              "height=\"%2\"><rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"#ff0000\"/></svg>")
            .arg(width)
            .arg(height)
            .toUtf8();
    }

    QString write(const QString& name, const QByteArray& data)
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            qFatal("cannot write %s", qPrintable(name));
        return file.fileName();
    }

    // A picture object that already holds a picture, so that a refusal shows it keeps it.
    static TemplateElement pictureObject()
    {
        TemplateElement element
            = TemplateObjects::create(CertificateObject::Kind::Picture, "Picture1", QRectF(10, 10, 40, 20));
        QString error;
        if (!TemplatePicture::embedData(element, encoded(plain(3, 3, Qt::blue), "PNG"), "alt.png", &error))
            qFatal("%s", qPrintable(error));
        return element;
    }

    static QByteArray stored(const TemplateElement& element)
    {
        return QByteArray::fromHex(element.attribute("Picture.PropData").toLatin1());
    }

private slots:
    void picturesAreStoredAsTheFileKeepsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<bool>("keptAsItIs");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("PNG") << "logo.png" << encoded(plain(40, 20, Qt::green), "PNG") << QByteArray("TPngImage")
                             << true << QSize(40, 20) << QColor(Qt::green).rgb();
        QTest::newRow("JPEG") << "foto.jpg" << encoded(plain(33, 17, Qt::white), "JPEG") << QByteArray("TJPEGImage")
                              << true << QSize(33, 17) << QColor(Qt::white).rgb();
        QTest::newRow("BMP as PNG") << "alt.bmp" << encoded(plain(5, 4, Qt::red), "BMP") << QByteArray("TPngImage")
                                    << false << QSize(5, 4) << QColor(Qt::red).rgb();
        QTest::newRow("GIF as PNG") << "punkt.gif" << gif() << QByteArray("TPngImage") << false << QSize(1, 1)
                                    << QColor(Qt::white).rgb();
        // 40 × 20 pixels of the drawing at 96 dpi, drawn at 300 dpi.
        QTest::newRow("SVG drawn") << "zeichnung.svg" << svg(40, 20) << QByteArray("TPngImage") << false
                                   << QSize(125, 63) << QColor(Qt::red).rgb();
        QTest::newRow("PNG named otherwise")
            << "logo.dat" << encoded(plain(2, 2, Qt::black), "PNG") << QByteArray("TPngImage") << true << QSize(2, 2)
            << QColor(Qt::black).rgb();
    }

    void picturesAreStoredAsTheFileKeepsThem()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, className);
        QFETCH(bool, keptAsItIs);
        QFETCH(QSize, pixels);
        QFETCH(QRgb, color);
        TemplateElement element
            = TemplateObjects::create(CertificateObject::Kind::Picture, "Picture1", QRectF(10, 10, 40, 20));
        const auto before = element.attributes;
        QString error;
        QVERIFY2(TemplatePicture::embed(element, write(name, data), &error), qPrintable(error));
        // Only the picture was added.
        QCOMPARE(element.attributes.size(), before.size() + 1);
        QCOMPARE(element.attributes.mid(0, before.size()), before);
        const QByteArray propData = stored(element);
        QCOMPARE(int(quint8(propData.at(0))), int(className.size()));
        QCOMPARE(propData.mid(1, className.size()), className);
        if (keptAsItIs)
            QCOMPARE(propData.mid(1 + className.size()), data);
        QCOMPARE(element.attribute("Picture.PropData"), element.attribute("Picture.PropData").toUpper());

        // Read back as certificates read it, without a note.
        QString xml = "<TfrxReport><TfrxReportPage Name=\"Page1\">" + QString() + "</TfrxReportPage></TfrxReport>";
        auto document = TemplateDocument::parse(xml.toUtf8(), "Bild.fr3", &error);
        QVERIFY2(document, qPrintable(error));
        TemplateObjects::insertChild(document->root.children.front(), 0, element);
        QStringList notes;
        const auto form = CertificateTemplate::fromDocument(
            *TemplateDocument::parse(document->toXml(), "Bild.fr3", &error), "Bild.fr3", &error, &notes);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(notes, QStringList());
        const QImage image = form->pages.front().pageObjects.front().picture;
        QCOMPARE(image.size(), pixels);
        QCOMPARE(TemplatePicture::image(element).size(), pixels);
        QCOMPARE(image.pixel(pixels.width() / 2, pixels.height() / 2) & 0xFFFFFF, color & 0xFFFFFF);
    }

    void drawingKeepsItsSizeOnPaper()
    {
        TemplateElement element
            = TemplateObjects::create(CertificateObject::Kind::Picture, "Picture1", QRectF(0, 0, 10, 10));
        QString error;
        QVERIFY2(TemplatePicture::embedData(element, svg(96, 48), "breit.svg", &error), qPrintable(error));
        const QSizeF size = TemplatePicture::naturalSizeMm(TemplatePicture::image(element));
        QVERIFY2(std::abs(size.width() - 25.4) < 0.2 && std::abs(size.height() - 12.7) < 0.2,
            qPrintable(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));
        // A picture that names no resolution is taken at 96 dpi.
        QImage bare(96, 192, QImage::Format_RGB32);
        bare.setDotsPerMeterX(0);
        bare.setDotsPerMeterY(0);
        const QSizeF bareSize = TemplatePicture::naturalSizeMm(bare);
        QVERIFY(std::abs(bareSize.width() - 25.4) < 0.01 && std::abs(bareSize.height() - 50.8) < 0.01);
    }

    void unusablePicturesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reason");
        const QByteArray png = encoded(noise(64, 64), "PNG");
        const QByteArray jpeg = encoded(noise(64, 64), "JPEG");
        const QByteArray bmp = encoded(noise(16, 16), "BMP");
        QTest::newRow("text") << "bild.png" << QByteArray("Hallo, ich bin kein Bild.\n") << "kein Bild";
        QTest::newRow("empty") << "leer.png" << QByteArray() << "leer";
        QTest::newRow("wider than allowed") << "breit.png" << pngHeader(10001, 1) << "10001 × 1 Pixel";
        QTest::newRow("taller than allowed") << "hoch.png" << pngHeader(1, 20000) << "mehr als 10.000 × 10.000 Pixel";
        QTest::newRow("largest allowed, but no pixels") << "leer.png" << pngHeader(10000, 1) << "beschädigt";
        QTest::newRow("PNG cut off") << "halb.png" << png.left(png.size() / 2) << "beschädigt oder unvollständig";
        QTest::newRow("PNG without its end") << "ende.png" << png.left(png.size() - 12) << "unvollständig";
        QTest::newRow("JPEG cut off") << "halb.jpg" << jpeg.left(jpeg.size() / 2) << "unvollständig";
        QTest::newRow("BMP cut off") << "halb.bmp" << bmp.left(bmp.size() / 2) << "unvollständig";
        QTest::newRow("PNG with damaged pixels")
            << "kaputt.png" << png.left(200) + QByteArray(png.size() - 200, 'x') << "beschädigt";
        QTest::newRow("drawing cut off") << "halb.svg" << svg(40, 20).left(90) << "beschädigt";
        QTest::newRow("drawing too wide") << "riesig.svg" << svg(20000, 10) << "20000 × 10 Pixel";
    }

    void unusablePicturesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(QString, reason);
        TemplateElement element = pictureObject();
        const auto before = element.attributes;
        QString error;
        QVERIFY(!TemplatePicture::embed(element, write(name, data), &error));
        QVERIFY2(error.startsWith("Das Bild \"" + name + "\" kann nicht verwendet werden: "), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(element.attributes, before);
        QVERIFY(!TemplatePicture::embedData(element, data, name, &error));
        QCOMPARE(element.attributes, before);
    }

    void fileLargerThanAllowedIsRefusedUnread()
    {
        QFile file(m_folder.filePath("riesig.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(encoded(plain(2, 2, Qt::red), "PNG")) > 0);
        QVERIFY(file.resize(TemplatePicture::maxFileSize + 1));
        file.close();
        TemplateElement element = pictureObject();
        const auto before = element.attributes;
        QString error;
        QVERIFY(!TemplatePicture::embed(element, file.fileName(), &error));
        QVERIFY2(error.contains("20,0 MB groß; mehr als 20 MB gehen nicht"), qPrintable(error));
        QCOMPARE(element.attributes, before);
    }

    void missingFileIsRefused()
    {
        TemplateElement element = pictureObject();
        QString error;
        QVERIFY(!TemplatePicture::embed(element, m_folder.filePath("fehlt.png"), &error));
        QCOMPARE(error,
            QStringLiteral("Das Bild \"fehlt.png\" kann nicht verwendet werden: Die Datei lässt sich nicht "
                           "öffnen."));
        QVERIFY(!TemplatePicture::embed(element, m_folder.path(), &error));
    }

    void pictureIsTakenOut()
    {
        TemplateElement element = pictureObject();
        QVERIFY(!TemplatePicture::image(element).isNull());
        TemplatePicture::clear(element);
        QVERIFY(!element.hasAttribute("Picture.PropData"));
        QVERIFY(TemplatePicture::image(element).isNull());
        QCOMPARE(element.attribute("Name"), QStringLiteral("Picture1"));
    }

    // The largest picture fits into a form that opens again; a form that would not is not written.
    void formTooLargeToOpenAgainIsNotSaved()
    {
        TemplateElement element = pictureObject();
        const QString xml = "<TfrxReport><TfrxReportPage Name=\"Page1\"/></TfrxReport>";
        QString error;
        auto document = TemplateDocument::parse(xml.toUtf8(), "Gross.fr3", &error);
        QVERIFY2(document, qPrintable(error));
        QVERIFY(2 * TemplatePicture::maxFileSize + 1024 < TemplateDocument::maxFileSize);
        const QString target = m_folder.filePath("Gross.fr3");
        QVERIFY2(document->save(target, &error), qPrintable(error));
        const QByteArray saved = QFile(target).exists() ? document->toXml() : QByteArray();
        element.setAttribute("Picture.PropData", QString(TemplateDocument::maxFileSize, 'A'));
        document->root.children.front().children.push_back(element);
        QVERIFY(!document->save(target, &error));
        QVERIFY2(error.contains("zu groß, um wieder geöffnet zu werden"), qPrintable(error));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), saved);
    }
};

QTEST_MAIN(TestTemplatePicture)
#include "TestTemplatePicture.moc"
