// A certificate template of 200 objects as a designed form has them (texts, lines, frames, check
// boxes, barcodes and pictures with a school logo and a photo): read and drawn-ready as the
// designer opens it, and written back as it saves it.
#include "BenchHarness.h"
#include "print/certificate/BlankTemplate.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateObjects.h"
#include "print/certificate/TemplatePicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <optional>

namespace {
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// A logo of flat colours and a photo of noise, which hardly compresses.
QImage logo()
{
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 20; y < 130; ++y) {
        for (int x = 20; x < 280; x += 2)
            image.setPixel(x, y, qRgb(0, 80, 160));
    }
    return image;
}

QImage photo()
{
    QImage image(400, 300, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000);
    }
    return image;
}

TemplateDocument form()
{
    using Kind = CertificateObject::Kind;
    TemplateDocument document = BlankTemplate::create(BlankTemplate::Format::A4Portrait);
    TemplateElement& band = document.root.children[1].children[0];
    const QByteArray logoPng = encoded(logo(), "PNG");
    const QByteArray photoJpeg = encoded(photo(), "JPEG");
    for (int index = 0; index < 200; ++index) {
        const Kind kind = index < 120 ? Kind::Text
            : index < 150             ? Kind::Line
            : index < 170             ? Kind::Shape
            : index < 180             ? Kind::CheckBox
            : index < 190             ? Kind::Barcode
                                      : Kind::Picture;
        const QRectF rect(5 + (index % 10) * 20, 5 + (index / 10) * 14, 18, 10);
        TemplateElement element = TemplateObjects::create(kind, TemplateObjects::uniqueName(document.root, kind), rect);
        if (kind == Kind::Text) {
            TemplateObjects::setText(element,
                QStringLiteral("Urkunde für [Teilnehmer.Vorname] [Teilnehmer.Name]\r\n"
                               "Zeit: [Teilnehmer.Zeit] s, Feld %1")
                    .arg(index));
            TemplateObjects::setFontBold(element, index % 3 == 0);
            TemplateObjects::setAlignment(element, Qt::AlignHCenter | Qt::AlignVCenter);
        }
        if (kind == Kind::Picture)
            TemplatePicture::embedData(element, index == 199 ? photoJpeg : logoPng, QStringLiteral("bild"), nullptr);
        TemplateObjects::insertChild(band, band.children.size(), std::move(element));
    }
    return document;
}
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Urkunde.fr3"));
    const TemplateDocument document = form();
    if (!document.save(file, nullptr))
        return 1;
    size_t objects = 0;
    const double load = BenchHarness::medianMs(
        [&] {
            const auto loaded = CertificateTemplate::load(file, nullptr);
            objects = loaded ? loaded->pages.front().bands.front().objects.size() : 0;
        },
        21);
    std::optional<TemplateDocument> opened = TemplateDocument::load(file, nullptr);
    const double save = BenchHarness::medianMs([&] { opened->save(file, nullptr); }, 21);
    QTextStream(stdout)
        << QStringLiteral("templates: %1 objects, %2 KB").arg(objects).arg(QFileInfo(file).size() / 1024) << Qt::endl;
    BenchHarness::reportAbsolute(QStringLiteral("templates: 200 objects read and ready to draw"), load, 50);
    BenchHarness::reportAbsolute(QStringLiteral("templates: 200 objects saved"), save, 50);
    return objects == 200 ? 0 : 1;
}
