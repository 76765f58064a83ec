#pragma once

#include "TemplateDocument.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

// Pictures of a template's picture objects, kept in the element as the file format keeps them:
// the picture class's name after its length byte, then the picture file, all as hex digits.
class TemplatePicture
{
public:
    // A logo or a signature is some hundred kilobytes; these bounds keep a photo of a camera in
    // and a template that can no longer be opened out.
    static constexpr qint64 maxFileSize = 20 * 1024 * 1024;
    static constexpr int maxSide = 10000;

    // Puts the picture of the file into the element of a picture object (its Picture.PropData,
    // nothing else). PNG and JPEG files are kept as they are; BMP and GIF are stored as PNG, an
    // SVG drawing as PNG at print resolution. False with a German reason naming the file when it
    // is missing, no picture, larger than 20 MB or 10,000 × 10,000 pixels, or damaged; the
    // element then stays as it was.
    static bool embed(TemplateElement& element, const QString& fileName, QString* error);
    // The same for the bytes of a picture file; `name` names it in the reason.
    static bool embedData(TemplateElement& element, const QByteArray& data, const QString& name, QString* error);
    // Takes the picture out of the element.
    static void clear(TemplateElement& element);

    // The picture stored in the element; null when there is none or it cannot be read.
    static QImage image(const TemplateElement& element);
    // The size the picture has on paper at its own resolution (96 dpi when it names none), for a
    // new picture object.
    static QSizeF naturalSizeMm(const QImage& image);
};
