#include "ReportTextFit.h"

#include <QFontMetricsF>
#include <QImage>

namespace {

constexpr double MeasuringDpi = 1200.0;
constexpr double MmPerInch = 25.4;

// A device of the measuring resolution; the font metrics take its resolution from it.
const QImage& measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(MeasuringDpi / MmPerInch * 1000.0);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFontMetricsF metrics(const QFont& font)
{
    return QFontMetricsF(font, &measuringDevice());
}

} // namespace

double ReportTextFit::dotsPerMm()
{
    return measuringDevice().logicalDpiX() / MmPerInch;
}

double ReportTextFit::widthMm(const QString& text, const QFont& font)
{
    return metrics(font).horizontalAdvance(text) / dotsPerMm();
}

QString ReportTextFit::elided(const QString& text, const QFont& font, double widthMm)
{
    return metrics(font).elidedText(text, Qt::ElideRight, widthMm * dotsPerMm());
}
