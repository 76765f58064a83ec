#include "TemplateEdits.h"

#include "print/certificate/CertificateTemplate.h"

#include <cmath>

namespace TemplateEdits {

QString pixelText(double pixels)
{
    QString text = QString::number(pixels, 'f', 5);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void setBox(TemplateElement& element, const QRectF& oldMm, const QRectF& newMm)
{
    const auto change = [&element](const char* key, double from, double to) {
        if (std::abs(to - from) < 1e-9)
            return;
        const QString name = QLatin1String(key);
        const double old = element.attribute(name).toDouble();
        element.setAttribute(name, pixelText(old + (to - from) * CertificateTemplate::pixelsPerMm));
    };
    change("Left", oldMm.left(), newMm.left());
    change("Top", oldMm.top(), newMm.top());
    change("Width", oldMm.width(), newMm.width());
    change("Height", oldMm.height(), newMm.height());
}

} // namespace TemplateEdits
