/*
 * Checks a line's bytes against the shop's two text encodings: pure ASCII, well-formed UTF-8
 * through Qt's stateless decoder, and GBK decoded by iconv as GB18030; each check stands alone and
 * keeps no state between calls.
 */
#include "goods/CsvEncoding.h"

#include <QStringDecoder>
#include <iconv.h>

namespace CsvEncoding {

bool isAscii(const QByteArray& bytes)
{
    for (char ch : bytes) {
        // Any byte with the high bit set ends the check, so an empty array counts as ASCII.
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    }
    return true;
}

bool validUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    Q_UNUSED(text);
    return !utf8.hasError();
}

bool decodeGbk(const QByteArray& bytes, QString* text)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray in = bytes;
    QByteArray out(in.size() * 2 + 16, Qt::Uninitialized);
    char* inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    // Success needs both no iconv error and every input byte consumed.
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (ok && text) {
        // Only the bytes iconv wrote are kept.
        out.resize(out.size() - static_cast<int>(outLeft));
        *text = QString::fromUtf8(out);
    }
    return ok;
}

} // namespace CsvEncoding
