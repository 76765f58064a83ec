/*
 * Keeps a print offset for each printer in the settings and draws the test page it can be measured
 * with. rememberOffset() stores both values as one text, and offsetFor() reads it back; they share
 * the key encoding and the clamping, so they must change together. testPage() touches no settings
 * and works only on the page it is given.
 */
#include "PrintCalibration.h"

#include "environment/ProgramSettings.h"
#include "environment/SettingsKeys.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
constexpr double crossArmMm = 10.0;
constexpr double tickMm = 1.0;

// Printer names may hold slashes, which the settings store reads as groups.
QString settingsName(const QString& printerName)
{
    // The encoded name is pure ASCII, so fromLatin1() loses nothing. A different encoding would no
    // longer find offsets already stored.
    return QString::fromLatin1(QUrl::toPercentEncoding(printerName));
}

double clamped(double mm)
{
    // Must come before the clamping, which would let NaN through. Infinity also becomes 0 rather
    // than the limit.
    if (!std::isfinite(mm))
        return 0;
    return std::clamp(mm, -PrintCalibration::maxOffsetMm, PrintCalibration::maxOffsetMm);
}

CertificateObject line(QPointF from, QPointF to)
{
    CertificateObject line;
    line.kind = CertificateObject::Kind::Line;
    line.diagonal = true;
    line.rect = QRectF(from, to);
    line.frameWidthMm = 0.1;
    return line;
}
} // namespace

QPointF PrintCalibration::offsetFor(ProgramEnvironment& environment, const QString& printerName)
{
    const QStringList parts = ProgramSettings(environment)
                                  .groupValue(SettingsKeys::printerOffsetGroup, settingsName(printerName))
                                  .split(QLatin1Char(';'));
    // An empty value splits into one part, so it ends here with a zero offset.
    if (parts.size() != 2)
        return {};
    bool xOk = false;
    bool yOk = false;
    const double x = parts.at(0).toDouble(&xOk);
    const double y = parts.at(1).toDouble(&yOk);
    // One unreadable number discards both, so a page is never shifted by half an offset.
    if (!xOk || !yOk)
        return {};
    return {clamped(x), clamped(y)};
}

void PrintCalibration::rememberOffset(ProgramEnvironment& environment, const QString& printerName, QPointF offsetMm)
{
    ProgramSettings(environment)
        .setGroupValue(SettingsKeys::printerOffsetGroup, settingsName(printerName),
            QStringLiteral("%1;%2").arg(
                QString::number(clamped(offsetMm.x()), 'f', 1), QString::number(clamped(offsetMm.y()), 'f', 1)));
}

CertificatePage PrintCalibration::testPage(const CertificatePage& first)
{
    CertificatePage page;
    page.sizeMm = first.sizeMm;
    for (const CertificateObject& object : first.objects) {
        // Only texts get a cross; lines, pictures and other objects are left off the test page.
        if (object.kind != CertificateObject::Kind::Text)
            continue;
        const QPointF centre = object.rect.topLeft();
        page.objects.push_back(line(centre - QPointF(crossArmMm, 0), centre + QPointF(crossArmMm, 0)));
        page.objects.push_back(line(centre - QPointF(0, crossArmMm), centre + QPointF(0, crossArmMm)));
        // Runs from -10 to 10, giving 21 ticks on each arm. Where mm is a multiple of 5, tick is 1
        // and the mark 2 mm long; elsewhere it is 0.5 and the mark 1 mm long.
        for (int mm = -int(crossArmMm); mm <= int(crossArmMm); ++mm) {
            // Every fifth tick is longer, so that the millimetres can be counted.
            const double tick = (mm % 5 == 0 ? 2 : 1) * tickMm / 2;
            page.objects.push_back(line(centre + QPointF(mm, -tick), centre + QPointF(mm, tick)));
            page.objects.push_back(line(centre + QPointF(-tick, mm), centre + QPointF(tick, mm)));
        }
        // The copy keeps the font family and colour of the text; whatever could hide or displace
        // the small label is reset below.
        CertificateObject label = object;
        label.rect = QRectF(centre + QPointF(1, 1), QSizeF(60, 6));
        label.text = object.name;
        label.font.setPointSizeF(7);
        label.alignment = Qt::AlignLeft | Qt::AlignTop;
        label.fill = QColor();
        label.frameSides = 0;
        label.autoWidth = false;
        label.printable = true;
        page.objects.push_back(std::move(label));
    }
    return page;
}
