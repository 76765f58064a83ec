#include "ReportTextFit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <array>
#include <memory>

namespace {

constexpr double MeasuringDpi = 1200.0;
constexpr double MmPerInch = 25.4;

// A device of the measuring resolution; the font metrics take its resolution from it.
const QImage& measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // Images state their resolution in dots per metre: 1200 / 25.4 * 1000 gives 47244 after
        // rounding.
        const int dotsPerMeter = qRound(MeasuringDpi / MmPerInch * 1000.0);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}


// One font at the measuring resolution, with the advances of the characters measured so far.
// Laying out a text (shaping) costs far more than adding up advances, and almost every field
// text of a list fits its cell by a wide margin: such a text is known to fit from its characters
// alone, and only a text near or over its width is laid out.
class FontFit
{
public:
    explicit FontFit(const QFont& font)
        : m_metrics(font, &measuringDevice())
        // Kerning and ligatures narrow a run in the fonts the lists use; the allowance covers a font
        // whose pairs widen a little instead.
        , m_allowance(m_metrics.height() * 0.2)
        , m_plain(font.letterSpacing() == 0 && font.wordSpacing() == 0 && font.capitalization() == QFont::MixedCase)
    {
        m_advances.fill(-1.0);
    }

    const QFontMetricsF& metrics() const { return m_metrics; }

    // True when the text surely is no wider than `width` dots; false when that takes laying it out.
    bool surelyFits(const QString& text, double width)
    {
        if (!m_plain)
            return false;
        double bound = 0.0;
        for (const QChar c : text) {
            const char16_t code = c.unicode();
            // Controls, and scripts whose letters change shape with their neighbours, are laid out.
            if (code < 0x20 || (code >= 0x7f && code < 0xa0) || code >= m_advances.size())
                return false;
            double& advance = m_advances[code];
            if (advance < 0.0)
                advance = m_metrics.horizontalAdvance(c);
            bound += advance + m_allowance;
            if (bound > width)
                return false;
        }
        return true;
    }

private:
    QFontMetricsF m_metrics;
    std::array<double, 0x250> m_advances; // Latin up to Latin Extended-B; -1 = not measured yet
    double m_allowance;
    bool m_plain; // no spacing or capitalisation that changes advances after shaping
};

// The fonts of the reports prepared on this thread; a report uses a handful.
FontFit& fontFit(const QFont& font)
{
    thread_local QHash<QFont, std::shared_ptr<FontFit>> fits;
    std::shared_ptr<FontFit>& fit = fits[font];
    if (!fit)
        fit = std::make_shared<FontFit>(font);
    return *fit;
}

} // namespace

double ReportTextFit::dotsPerMm()
{
    return measuringDevice().logicalDpiX() / MmPerInch;
}

double ReportTextFit::widthMm(const QString& text, const QFont& font)
{
    return fontFit(font).metrics().horizontalAdvance(text) / dotsPerMm();
}

QString ReportTextFit::elided(const QString& text, const QFont& font, double widthMm)
{
    FontFit& fit = fontFit(font);
    const double width = widthMm * dotsPerMm();
    if (fit.surelyFits(text, width))
        return text;
    return fit.metrics().elidedText(text, Qt::ElideRight, width);
}

QString ReportTextFit::elided(const QString& text, const QString& keptEnd, const QFont& font, double widthMm)
{
    const QString full = text + keptEnd;
    const QString whole = elided(full, font, widthMm);
    if (keptEnd.isEmpty() || whole == full)
        return whole;
    const double room = widthMm - ReportTextFit::widthMm(keptEnd, font);
    if (room <= 0.0)
        return whole;
    return elided(text, font, room) + keptEnd;
}
