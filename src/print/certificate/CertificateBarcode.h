#pragma once

#include "CertificateVariables.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

class QFont;
class QPainter;

// The barcode kinds a template may name; other kinds are left out with a note.
enum class BarcodeType
{
    Unsupported,
    Code39,
    Code128,
    Code128A,
    Code128B,
    Code128C,
    Ean8,
    Ean13,
    Interleaved2of5,
    UpcA,
    QrCode
};

// Barcodes of certificate templates, encoded by libzint and drawn as vector shapes so that
// printouts and PDFs stay sharp at any size.
class CertificateBarcode
{
public:
    // The kind of a template's BarType value, such as "bcCode39".
    static BarcodeType typeOf(const QString& barType);
    // The BarType value a template writes for the kind; empty for Unsupported.
    static QString barTypeOf(BarcodeType type);

    // The kinds a new barcode may take, in the order the designer offers them, and their names
    // as a teacher knows them ("Code 128", "EAN-13", "QR-Code").
    static QList<BarcodeType> types();
    static QString caption(BarcodeType type);

    // Nothing when the value can be drawn as that kind, else the German reason.
    static std::optional<QString> refusal(BarcodeType type, const QString& value);
    // The same for a barcode's text with its [...] variables, filled in as printing fills them.
    static std::optional<QString> refusal(BarcodeType type, const QString& text, const CertificateVariables& variables)
    {
        return refusal(type, variables.expand(text).trimmed());
    }

    // Draws the barcode scaled into `rect` (device units), turned counter-clockwise by `rotation`
    // degrees (0, 90, 180 or 270); a QR code keeps its square, centred in the rect. A value the
    // kind cannot hold draws nothing; false then.
    static bool paint(QPainter& painter, const QRectF& rect, BarcodeType type, const QString& value, int rotation,
                      bool showText, const QFont& font);
};
