#include "CertificateBarcode.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// A symbol has to be released by libzint's own function, which also frees the vector shapes that
// hang from it.
struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

int symbologyOf(BarcodeType type)
{
    switch (type) {
    case BarcodeType::Code39:
        return BARCODE_CODE39;
    case BarcodeType::Code128B:
        return BARCODE_CODE128B;
    // libzint picks the subsets of Code 128 itself; a scanner reads the same value either way.
    case BarcodeType::Code128:
    case BarcodeType::Code128A:
    case BarcodeType::Code128C:
        return BARCODE_CODE128;
    case BarcodeType::Ean8:
    case BarcodeType::Ean13:
        return BARCODE_EANX;
    case BarcodeType::Interleaved2of5:
        return BARCODE_C25INTER;
    case BarcodeType::UpcA:
        return BARCODE_UPCA;
    case BarcodeType::QrCode:
        return BARCODE_QRCODE;
    case BarcodeType::Unsupported:
        break;
    }
    return 0;
}

bool allDigits(const QString& value)
{
    // all_of() is true for an empty range, so the empty value has to be ruled out separately.
    return !value.isEmpty() && std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit(); });
}

// libzint pads short EAN and UPC values with zeros and turns five digits into an add-on symbol;
// a certificate should show exactly the number it was given, so the lengths are checked here.
std::optional<QString> lengthRefusal(BarcodeType type, const QString& value)
{
    // Accepts the number with or without its check digit: for EAN-13 that is 12 or 13 digits. An
    // empty optional means the length is fine, a text is the refusal.
    const auto digits = [&](int withoutCheck) {
        if (allDigits(value) && (value.size() == withoutCheck || value.size() == withoutCheck + 1))
            return std::optional<QString>();
        return std::optional<QString>(QStringLiteral("Der Wert muss aus %1 oder %2 Ziffern bestehen.")
                                          .arg(withoutCheck)
                                          .arg(withoutCheck + 1));
    };
    switch (type) {
    case BarcodeType::Ean8:
        return digits(7);
    case BarcodeType::Ean13:
        return digits(12);
    case BarcodeType::UpcA:
        return digits(11);
    case BarcodeType::Code128C:
        // symbologyOf() maps this type to general Code 128, which takes letters too, so the digits
        // have to be demanded here.
        if (!allDigits(value))
            return QStringLiteral("Der Wert darf nur aus Ziffern bestehen.");
        break;
    default:
        break;
    }
    return std::nullopt;
}

// libzint turns small letters of Code 39 into capitals: the barcode would read otherwise than the
// value. Characters the kind lacks are named, so that the teacher knows which one to change.
std::optional<QString> characterRefusal(BarcodeType type, const QString& value)
{
    const auto first = [&value](auto&& allowed) -> std::optional<QChar> {
        for (const QChar c : value) {
            if (!allowed(c))
                return c;
        }
        return std::nullopt;
    };
    if (type == BarcodeType::Code39) {
        static const QString others = QStringLiteral(" -.$/+%");
        if (const auto c = first([](QChar c) {
                return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                    || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || others.contains(c);
            }))
            return QStringLiteral("Das Zeichen \"%1\" gibt es in Code 39 nicht; er kennt nur Großbuchstaben, Ziffern, "
                                  "Leerzeichen und - . $ / + %.")
                .arg(*c);
    }
    if (type == BarcodeType::Code128 || type == BarcodeType::Code128A || type == BarcodeType::Code128B) {
        if (const auto c = first([](QChar c) { return c.unicode() <= 0xFF; }))
            return QStringLiteral("Das Zeichen \"%1\" gibt es in Code 128 nicht.").arg(*c);
    }
    return std::nullopt;
}

Symbol encode(BarcodeType type, const QString& value, bool showText, int* result, QString* reason)
{
    Symbol symbol(ZBarcode_Create());
    if (!symbol) {
        *reason = QStringLiteral("Der Strichcode kann nicht erzeugt werden.");
        return nullptr;
    }
    symbol->symbology = symbologyOf(type);
    symbol->show_hrt = showText ? 1 : 0;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray data = value.toUtf8();
    *result = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                                int(data.size()), 0);
    if (*result >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0) {
        // libzint's own reason is English and technical; the German one says what to do.
        if (*result == ZINT_ERROR_TOO_LONG)
            *reason = QStringLiteral("Der Wert ist mit %1 Zeichen zu lang für diese Strichcode-Art.").arg(value.size());
        else if (*result == ZINT_ERROR_INVALID_CHECK)
            *reason = QStringLiteral("Die letzte Ziffer von \"%1\" ist nicht die Prüfziffer der übrigen.").arg(value);
        else
            *reason
                = QStringLiteral("Der Wert \"%1\" kann in dieser Strichcode-Art nicht dargestellt werden.").arg(value);
        return nullptr;
    }
    return symbol;
}

Symbol encodeChecked(BarcodeType type, const QString& value, bool showText, QString* reason)
{
    if (type == BarcodeType::Unsupported) {
        *reason = QStringLiteral("Diese Strichcode-Art wird nicht unterstützt.");
        return nullptr;
    }
    if (value.isEmpty()) {
        *reason = QStringLiteral("Der Strichcode hat keinen Wert.");
        return nullptr;
    }
    if (const auto refused = lengthRefusal(type, value)) {
        *reason = *refused;
        return nullptr;
    }
    if (const auto refused = characterRefusal(type, value)) {
        *reason = *refused;
        return nullptr;
    }
    int result = 0;
    return encode(type, value, showText, &result, reason);
}

QPainterPath hexagon(const zint_vector_hexagon& shape)
{
    QPainterPath path;
    const double radius = shape.diameter / 2.0;
    for (int corner = 0; corner < 6; ++corner) {
        // Sine for x and minus cosine for y make 0 degrees point up, as y grows downwards. With a
        // diameter of 10 and no rotation, corner 0 lies 5 above the centre and corner 3 lies 5
        // below it.
        const double angle = (corner * 60.0 + shape.rotation) * M_PI / 180.0;
        const QPointF point(shape.x + radius * std::sin(angle), shape.y - radius * std::cos(angle));
        if (corner == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}
} // namespace

namespace {
const std::pair<const char*, BarcodeType> barTypeNames[] = {
    {"bcCode39", BarcodeType::Code39},
    {"bcCode128", BarcodeType::Code128},
    {"bcCode128A", BarcodeType::Code128A},
    {"bcCode128B", BarcodeType::Code128B},
    {"bcCode128C", BarcodeType::Code128C},
    {"bcCodeEAN8", BarcodeType::Ean8},
    {"bcCodeEAN13", BarcodeType::Ean13},
    {"bcCode2_5_interleaved", BarcodeType::Interleaved2of5},
    {"bcCodeUPC_A", BarcodeType::UpcA},
    {"bcCodeQR", BarcodeType::QrCode},
};
} // namespace

BarcodeType CertificateBarcode::typeOf(const QString& barType)
{
    for (const auto& [name, type] : barTypeNames) {
        if (barType.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return type;
    }
    return BarcodeType::Unsupported;
}

QString CertificateBarcode::barTypeOf(BarcodeType type)
{
    for (const auto& [name, kind] : barTypeNames) {
        if (kind == type)
            return QLatin1String(name);
    }
    return {};
}

QList<BarcodeType> CertificateBarcode::types()
{
    return {BarcodeType::Code128, BarcodeType::Ean13, BarcodeType::QrCode, BarcodeType::Code39, BarcodeType::Ean8,
        BarcodeType::UpcA, BarcodeType::Interleaved2of5, BarcodeType::Code128A, BarcodeType::Code128B,
        BarcodeType::Code128C};
}

QString CertificateBarcode::caption(BarcodeType type)
{
    switch (type) {
    case BarcodeType::Code39:
        return QStringLiteral("Code 39");
    case BarcodeType::Code128:
        return QStringLiteral("Code 128");
    case BarcodeType::Code128A:
        return QStringLiteral("Code 128 A");
    case BarcodeType::Code128B:
        return QStringLiteral("Code 128 B");
    case BarcodeType::Code128C:
        return QStringLiteral("Code 128 C");
    case BarcodeType::Ean8:
        return QStringLiteral("EAN-8");
    case BarcodeType::Ean13:
        return QStringLiteral("EAN-13");
    case BarcodeType::Interleaved2of5:
        return QStringLiteral("2 aus 5 verschachtelt");
    case BarcodeType::UpcA:
        return QStringLiteral("UPC-A");
    case BarcodeType::QrCode:
        return QStringLiteral("QR-Code");
    case BarcodeType::Unsupported:
        break;
    }
    return QStringLiteral("unbekannte Art");
}

std::optional<QString> CertificateBarcode::refusal(BarcodeType type, const QString& value)
{
    QString reason;
    // Encodes the value completely and drops the symbol, since libzint decides whether its
    // characters fit the type.
    if (encodeChecked(type, value, true, &reason))
        return std::nullopt;
    return reason;
}

bool CertificateBarcode::paint(QPainter& painter, const QRectF& rect, BarcodeType type, const QString& value,
                               int rotation, bool showText, const QFont& font)
{
    QString reason;
    const Symbol symbol = encodeChecked(type, value, showText, &reason);
    if (!symbol || rect.isEmpty())
        return false;
    const zint_vector& vector = *symbol->vector;
    const bool upright = rotation % 180 == 0;
    const QSizeF box = upright ? rect.size() : rect.size().transposed();

    painter.save();
    painter.translate(rect.center());
    // Templates count angles counter-clockwise; the painter turns clockwise.
    painter.rotate(-rotation);
    painter.translate(-box.width() / 2, -box.height() / 2);
    double scaleX = box.width() / vector.width;
    double scaleY = box.height() / vector.height;
    // A QR code stretched is one no scanner reads.
    if (type == BarcodeType::QrCode) {
        scaleX = scaleY = std::min(scaleX, scaleY);
        painter.translate((box.width() - vector.width * scaleX) / 2, (box.height() - vector.height * scaleY) / 2);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QTransform toBox = QTransform::fromScale(scaleX, scaleY);
    for (const zint_vector_rect* bar = vector.rectangles; bar; bar = bar->next)
        painter.drawRect(toBox.mapRect(QRectF(bar->x, bar->y, bar->width, bar->height)));
    for (const zint_vector_hexagon* shape = vector.hexagons; shape; shape = shape->next)
        painter.drawPath(toBox.map(hexagon(*shape)));
    for (const zint_vector_circle* circle = vector.circles; circle; circle = circle->next) {
        painter.setBrush(circle->colour ? Qt::white : Qt::black);
        const double radius = circle->diameter / 2.0;
        painter.drawEllipse(toBox.mapRect(QRectF(circle->x - radius, circle->y - radius, circle->diameter,
                                                 circle->diameter)));
    }
    // Texts keep their proportions: they take the smaller of the two scales.
    const double textScale = std::min(scaleX, scaleY);
    QFont textFont = font;
    painter.setPen(Qt::black);
    for (const zint_vector_string* string = vector.strings; string; string = string->next) {
        textFont.setPixelSize(std::max(1, int(std::lround(string->fsize * textScale))));
        painter.setFont(textFont);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(string->text), string->length);
        const QPointF base = toBox.map(QPointF(string->x, string->y));
        const double width = painter.fontMetrics().horizontalAdvance(text);
        const double left = string->halign == 1 ? base.x() : string->halign == 2 ? base.x() - width : base.x() - width / 2;
        painter.drawText(QPointF(left, base.y()), text);
    }
    painter.restore();
    return true;
}
