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

void setText(TemplateElement& element, const QString& text)
{
    // The engine's line breaks are CR LF.
    QString written = text;
    written.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // The reader takes Text before the older ways of storing it, so Text says what is shown.
    if (!element.hasAttribute(QStringLiteral("Text")) && element.hasAttribute(QStringLiteral("Memo.UTF8W")))
        element.setAttribute(QStringLiteral("Memo.UTF8W"), written);
    else
        element.setAttribute(QStringLiteral("Text"), written);
}

void setFontFamily(TemplateElement& element, const QString& family)
{
    element.setAttribute(QStringLiteral("Font.Name"), family);
    element.setAttribute(QStringLiteral("ParentFont"), QStringLiteral("False"));
}

void setFontPoints(TemplateElement& element, int points)
{
    // The file holds the height in pixels, negative; as Windows does, the reader turns it back into points.
    if (element.hasAttribute(QStringLiteral("Font.Size")))
        element.setAttribute(QStringLiteral("Font.Size"), QString::number(points));
    else
        element.setAttribute(QStringLiteral("Font.Height"), QString::number(-std::lround(points * 96.0 / 72.0)));
    element.setAttribute(QStringLiteral("ParentFont"), QStringLiteral("False"));
}

void setFontStyle(TemplateElement& element, bool bold, bool italic, bool underline)
{
    // Strike-through and whatever else the style holds stay.
    int style = element.attribute(QStringLiteral("Font.Style")).toInt() & ~7;
    style |= (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0);
    element.setAttribute(QStringLiteral("Font.Style"), QString::number(style));
    element.setAttribute(QStringLiteral("ParentFont"), QStringLiteral("False"));
}

QString colorNumber(const QColor& color)
{
    return QString::number(color.red() | color.green() << 8 | color.blue() << 16);
}

void setFontColor(TemplateElement& element, const QColor& color)
{
    element.setAttribute(QStringLiteral("Font.Color"), colorNumber(color));
    element.setAttribute(QStringLiteral("ParentFont"), QStringLiteral("False"));
}

void setAlignment(TemplateElement& element, Qt::Alignment alignment)
{
    QString horizontal = QStringLiteral("haLeft");
    if (alignment & Qt::AlignHCenter)
        horizontal = QStringLiteral("haCenter");
    else if (alignment & Qt::AlignRight)
        horizontal = QStringLiteral("haRight");
    else if (alignment & Qt::AlignJustify)
        horizontal = QStringLiteral("haBlock");
    QString vertical = QStringLiteral("vaTop");
    if (alignment & Qt::AlignVCenter)
        vertical = QStringLiteral("vaCenter");
    else if (alignment & Qt::AlignBottom)
        vertical = QStringLiteral("vaBottom");
    const auto write = [&element](const QString& key, const QString& value, const char* absent) {
        const QString old = element.attribute(key);
        if (old != value && !(old.isNull() && value == QLatin1String(absent)))
            element.setAttribute(key, value);
    };
    write(QStringLiteral("HAlign"), horizontal, "haLeft");
    write(QStringLiteral("VAlign"), vertical, "vaTop");
}

void setFlag(TemplateElement& element, const QString& key, bool value)
{
    element.setAttribute(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void setFrame(TemplateElement& element, int sides, double widthMm)
{
    element.setAttribute(QStringLiteral("Frame.Typ"), QString::number(sides & 0xF));
    element.setAttribute(QStringLiteral("Frame.Width"), pixelText(widthMm * CertificateTemplate::pixelsPerMm));
}

} // namespace TemplateEdits
