/*
 * Turns a code into barcode modules through zint. The code is trimmed and encoded as EAN-13 when
 * Ean13::isValid accepts it, and as Code 128 otherwise. When encoding succeeds, row 0 is kept as
 * one dark or light flag per module, which pattern() writes out as '1' and '0'. An empty code, a
 * failed zint allocation or an encoding error leaves a message and no modules.
 */
#include "goods/BarcodeSymbol.h"

#include "goods/Ean13.h"

#include <zint.h>

#include <memory>

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

bool moduleSet(const zint_symbol* s, int column)
{
    // Modules are packed eight per byte with the lowest bit first: column 10 reads bit 2 of byte
    // 1.
    return (s->encoded_data[0][column / 8] >> (column % 8)) & 1;
}

} // namespace

BarcodeSymbol BarcodeSymbol::encode(const QString& code)
{
    BarcodeSymbol symbol;
    symbol.m_code = code.trimmed();
    // The kind is chosen before the empty check, so an empty code still has a kind set.
    symbol.m_kind = Ean13::isValid(symbol.m_code) ? Ean13 : Code128;
    if (symbol.m_code.isEmpty()) {
        symbol.m_error = QStringLiteral("条形码为空");
        return symbol;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> s(ZBarcode_Create());
    if (!s) {
        symbol.m_error = QStringLiteral("条形码无法生成");
        return symbol;
    }
    s->symbology = symbol.m_kind == Ean13 ? BARCODE_EANX : BARCODE_CODE128;
    s->input_mode = UNICODE_MODE;
    const QByteArray data = symbol.m_code.toUtf8();
    const int result =
        ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Only results at ZINT_ERROR or above count as failures; a zint warning still yields modules.
    if (result >= ZINT_ERROR || s->rows < 1 || s->width < 1) {
        symbol.m_error = QStringLiteral("条形码“%1”无法生成：%2").arg(symbol.m_code, QString::fromUtf8(s->errtxt));
        return symbol;
    }
    symbol.m_modules.resize(s->width);
    for (int c = 0; c < s->width; ++c)
        symbol.m_modules[c] = moduleSet(s.get(), c);
    return symbol;
}

QString BarcodeSymbol::pattern() const
{
    QString text;
    text.reserve(m_modules.size());
    for (const bool dark : m_modules)
        text += dark ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}
