#include "QrCode.h"

#include <QPainter>
#include <memory>
#include <zint.h>

namespace {
struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
} // namespace

std::optional<QrCode> QrCode::encode(const QByteArray& text)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol || text.isEmpty())
        return std::nullopt;
    symbol->symbology = BARCODE_QRCODE;
    symbol->input_mode = DATA_MODE;
    // Medium error correction: the code still reads from a screen with glare on it.
    symbol->option_1 = 2;
    const int result
        = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
    if (result >= ZINT_ERROR || symbol->rows <= 0 || symbol->rows != symbol->width)
        return std::nullopt;
    QrCode code;
    code.m_size = symbol->rows;
    code.m_modules.reserve(code.m_size * code.m_size);
    // libzint keeps a row's modules as bits, the first module in the lowest bit.
    for (int y = 0; y < code.m_size; ++y) {
        for (int x = 0; x < code.m_size; ++x)
            code.m_modules.append((symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1);
    }
    return code;
}

QByteArray QrCode::svg() const
{
    const int extent = m_size + 2 * quietZone;
    QByteArray path;
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (isDark(x, y))
                path += 'M' + QByteArray::number(x + quietZone) + ' ' + QByteArray::number(y + quietZone) + "h1v1h-1z";
        }
    }
    const QByteArray side = QByteArray::number(extent);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + side + ' ' + side
        + "\" shape-rendering=\"crispEdges\"><rect width=\"" + side + "\" height=\"" + side
        + "\" fill=\"#fff\"/><path fill=\"#000\" d=\"" + path + "\"/></svg>\n";
}

QImage QrCode::image(int pixelsPerModule) const
{
    const int unit = std::max(1, pixelsPerModule);
    const int extent = (m_size + 2 * quietZone) * unit;
    QImage image(extent, extent, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (isDark(x, y))
                painter.fillRect((x + quietZone) * unit, (y + quietZone) * unit, unit, unit, Qt::black);
        }
    }
    return image;
}
