#include "TemplatePicture.h"

#include "CertificateTemplate.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace {
const QString pictureKey = QStringLiteral("Picture.PropData");
// Drawings are rendered for the printer, not for the screen.
constexpr double svgDpi = 300;

QString pictureProblem(const QString& name, const QString& reason)
{
    return QStringLiteral("Das Bild \"%1\" kann nicht verwendet werden: %2").arg(name, reason);
}

QString tooLarge(QSize size)
{
    return QStringLiteral("Es ist %1 × %2 Pixel groß; mehr als %3 × %3 Pixel gehen nicht.")
        .arg(size.width())
        .arg(size.height())
        .arg(QLocale(QLocale::German).toString(TemplatePicture::maxSide));
}

bool isSvg(const QByteArray& data, const QString& name)
{
    if (data.startsWith("\x1F\x8B"))
        return name.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive);
    const QByteArray head = data.left(4096);
    return head.trimmed().startsWith('<') && head.contains("<svg");
}

// Readers of some formats give what they could decode of a cut-off file without an error: such a
// file must still end as its format ends.
bool isComplete(const QByteArray& data, const QByteArray& format)
{
    if (format == "png")
        return data.contains(QByteArray("\0\0\0\0IEND", 8));
    if (format == "jpeg" || format == "jpg")
        return data.lastIndexOf("\xFF\xD9") >= std::max<qsizetype>(0, data.size() - 4096);
    if (format == "bmp" && data.size() >= 6) {
        const quint32 declared = quint32(quint8(data[2])) | quint32(quint8(data[3])) << 8
            | quint32(quint8(data[4])) << 16 | quint32(quint8(data[5])) << 24;
        return declared <= quint32(data.size());
    }
    if (format == "gif")
        return data.contains(';');
    return true;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The picture file and the class that holds it, or the reason it cannot be used.
struct Stored
{
    QByteArray className;
    QByteArray file;
    QString problem;
};

Stored fromSvg(const QByteArray& data)
{
    QSvgRenderer renderer(data);
    const QSize size = renderer.defaultSize();
    if (!renderer.isValid() || size.isEmpty())
        return {{}, {}, QStringLiteral("Die Zeichnung ist beschädigt oder unvollständig.")};
    if (size.width() > TemplatePicture::maxSide || size.height() > TemplatePicture::maxSide)
        return {{}, {}, tooLarge(size)};
    const double scale
        = std::min(svgDpi / 96.0, double(TemplatePicture::maxSide) / std::max(size.width(), size.height()));
    QImage image(
        QSize(qRound(size.width() * scale), qRound(size.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(qRound(96 * scale / 0.0254));
    image.setDotsPerMeterY(qRound(96 * scale / 0.0254));
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return {"TPngImage", pngOf(image), {}};
}

Stored fromRaster(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return {{}, {},
            QStringLiteral("Die Datei ist kein Bild, das das Programm lesen kann (PNG, JPEG, BMP, GIF oder SVG).")};
    // The size comes from the header, before a single pixel is decoded.
    const QSize size = reader.size();
    if (size.width() > TemplatePicture::maxSide || size.height() > TemplatePicture::maxSide)
        return {{}, {}, tooLarge(size)};
    // The largest picture allowed takes some 400 MB decoded, more than Qt's own bound.
    reader.setAllocationLimit(512);
    const QImage image = reader.read();
    if (image.isNull() || !isComplete(data, format))
        return {{}, {}, QStringLiteral("Die Datei ist beschädigt oder unvollständig.")};
    if (format == "png")
        return {"TPngImage", data, {}};
    if (format == "jpeg" || format == "jpg")
        return {"TJPEGImage", data, {}};
    return {"TPngImage", pngOf(image), {}};
}
} // namespace

bool TemplatePicture::embed(TemplateElement& element, const QString& fileName, QString* error)
{
    const QString name = QFileInfo(fileName).fileName();
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = pictureProblem(name, reason);
        return false;
    };
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die Datei lässt sich nicht öffnen."));
    if (file.size() > maxFileSize)
        return fail(QStringLiteral("Die Datei ist %1 MB groß; mehr als %2 MB gehen nicht.")
                        .arg(QLocale(QLocale::German).toString(double(file.size()) / (1024 * 1024), 'f', 1))
                        .arg(maxFileSize / (1024 * 1024)));
    const QByteArray data = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Die Datei lässt sich nicht lesen."));
    return embedData(element, data, name, error);
}

bool TemplatePicture::embedData(TemplateElement& element, const QByteArray& data, const QString& name, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = pictureProblem(name, reason);
        return false;
    };
    if (data.size() > maxFileSize)
        return fail(QStringLiteral("Es ist größer als %1 MB.").arg(maxFileSize / (1024 * 1024)));
    if (data.isEmpty())
        return fail(QStringLiteral("Die Datei ist leer."));
    const Stored stored = isSvg(data, name) ? fromSvg(data) : fromRaster(data);
    if (!stored.problem.isEmpty())
        return fail(stored.problem);
    const QByteArray propData = char(stored.className.size()) + stored.className + stored.file;
    element.setAttribute(pictureKey, QString::fromLatin1(propData.toHex().toUpper()));
    return true;
}

void TemplatePicture::clear(TemplateElement& element)
{
    element.attributes.removeIf(
        [](const auto& attribute) { return attribute.first.compare(pictureKey, Qt::CaseInsensitive) == 0; });
}

QImage TemplatePicture::image(const TemplateElement& element)
{
    const auto object = CertificateTemplate::objectOf(element);
    return object ? object->picture : QImage();
}

QSizeF TemplatePicture::naturalSizeMm(const QImage& image)
{
    const auto mm = [](int pixels, int dotsPerMeter) {
        // Resolutions below 10 dpi are no resolutions a picture means.
        const double dpi = dotsPerMeter > 394 ? dotsPerMeter * 0.0254 : 96.0;
        return pixels / dpi * 25.4;
    };
    return {mm(image.width(), image.dotsPerMeterX()), mm(image.height(), image.dotsPerMeterY())};
}
