#include "common/Gbk.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace Gbk {

QByteArray encode(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text.toLatin1(); // no converter: keep the ASCII part readable
    QByteArray out(utf8.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // Skip the whole UTF-8 sequence of the character that has no GBK form.
            const unsigned char lead = static_cast<unsigned char>(*in);
            size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            len = std::min(len, inLeft);
            in += len;
            inLeft -= len;
            if (outLeft == 0)
                break;
            *outPtr++ = '?';
            --outLeft;
        } else {
            break; // E2BIG cannot happen: two output bytes per input byte is enough for GBK
        }
    }
    iconv_close(cd);
    out.truncate(static_cast<int>(outPtr - out.data()));
    return out;
}

} // namespace Gbk
