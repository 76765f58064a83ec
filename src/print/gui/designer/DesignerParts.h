#pragma once

#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateDocument.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// The pieces the designer builds templates from: the variables a text may show, blank templates
// of the usual paper sizes, new objects of each kind and pictures to embed.
namespace DesignerParts {

struct Variable
{
    QString expression; // as a text holds it, with its brackets
    QString label; // what the picker shows
};

// Every variable of a certificate and the participant fields, in the order the picker lists them.
QList<Variable> variables();

struct PageFormat
{
    QString label;
    double widthMm = 210;
    double heightMm = 297;
};

// "A4 hoch", "A4 quer", "A5" and the size of the default certificate.
QList<PageFormat> pageFormats();

// A template of one page of that size without margins, holding an empty participant band.
TemplateDocument blankTemplate(const PageFormat& format);

// A new object of the kind, named `name`, at `rectPx` (pixels at 96 dpi from its band's corner).
TemplateElement newObject(CertificateObject::Kind kind, const QString& name, const QRectF& rectPx);

// The picture file as a template embeds it, or nothing with the German reason in *error.
std::optional<QString> pictureData(const QString& fileName, QString* error);

} // namespace DesignerParts
