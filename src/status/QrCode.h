#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <optional>

// A QR code of a short text (the address of the browser display), encoded by libzint: its
// modules as a square of dark and light, drawn as an SVG for a browser or an image for a window.
class QrCode
{
public:
    // Nothing when the text cannot be encoded (too long, or libzint failed).
    static std::optional<QrCode> encode(const QByteArray& text);

    int size() const { return m_size; }
    bool isDark(int x, int y) const { return m_modules.at(y * m_size + x); }

    // The quiet zone of four light modules around the code belongs to it.
    static constexpr int quietZone = 4;
    // Black on white, one unit per module, scaled by the viewer.
    QByteArray svg() const;
    QImage image(int pixelsPerModule) const;

private:
    int m_size = 0;
    QList<bool> m_modules; // row by row
};
