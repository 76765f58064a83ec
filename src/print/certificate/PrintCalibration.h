#pragma once

#include "print/certificate/CertificateRenderer.h"

#include <QPointF>
#include <QString>

class ProgramEnvironment;

// Pre-printed forms never sit exactly where a printer puts the page: each printer keeps an offset
// in millimetres by which certificates are shifted when printed on it. PDF files stay unshifted.
class PrintCalibration
{
public:
    static constexpr double maxOffsetMm = 20.0;

    // The stored offset of the printer (right and down positive); none when nothing is stored.
    static QPointF offsetFor(ProgramEnvironment& environment, const QString& printerName);
    static void rememberOffset(ProgramEnvironment& environment, const QString& printerName, QPointF offsetMm);

    // A page like `first` with a millimetre cross at the top-left corner of each of its texts, to
    // be held against a pre-printed form.
    static CertificatePage testPage(const CertificatePage& first);
};
