#pragma once

#include <QFont>
#include <QString>

// Text widths in millimetres, the same on screen, printer and PDF: measured at a fine resolution
// where glyph widths are not rounded to whole device pixels.
class ReportTextFit
{
public:
    // Device pixels per millimetre of the measuring resolution.
    static double dotsPerMm();
    static double widthMm(const QString& text, const QFont& font);
    // The text as it is when it fits into widthMm; otherwise cut at the right and ended with "…".
    static QString elided(const QString& text, const QFont& font, double widthMm);
    // Text and keptEnd as they are when both fit; otherwise the text cut so that "…" and keptEnd
    // follow it within widthMm. An end too wide to leave room for any text is cut like the rest.
    static QString elided(const QString& text, const QString& keptEnd, const QFont& font, double widthMm);
};
