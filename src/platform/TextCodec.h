#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The 8-bit code pages found at file boundaries: Windows-1252 (ANSI, ini files, zip names) and
// DOS code page 850 (OEM, dBase files of German school programs). Inside, all text is Unicode.
// Decoding never loses a byte: the five unassigned Windows-1252 bytes map to the C1 controls of
// the same value, as Windows itself does, so they survive a round trip.
class TextCodec
{
public:
    static QString fromWindows1252(QByteArrayView bytes);
    // Characters outside the code page become '?' and clear *ok.
    static QByteArray toWindows1252(QStringView text, bool* ok = nullptr);
    static bool fitsWindows1252(QStringView text);

    static QString fromCp850(QByteArrayView bytes);
    static QByteArray toCp850(QStringView text, bool* ok = nullptr);

    static bool isValidUtf8(QByteArrayView bytes);
};
