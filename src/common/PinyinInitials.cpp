/*
 * of keeps lower-cased ASCII letters and digits, and maps each level-one character by its two-byte
 * GBK code to the letter of the last Starts entry at or below that code. matches looks for the
 * trimmed, lower-cased typed text inside those initials.
 */
#include "common/PinyinInitials.h"

#include "common/Gbk.h"

#include <iterator>

namespace PinyinInitials {

namespace {

// The first GB2312 code of each initial; I, U and V begin no syllable.
struct Start
{
    int code;
    char letter;
};
constexpr Start Starts[] = {{0xB0A1, 'a'}, {0xB0C5, 'b'}, {0xB2C1, 'c'}, {0xB4EE, 'd'}, {0xB6EA, 'e'}, {0xB7A2, 'f'},
                            {0xB8C1, 'g'}, {0xB9FE, 'h'}, {0xBBF7, 'j'}, {0xBFA6, 'k'}, {0xC0AC, 'l'}, {0xC2E8, 'm'},
                            {0xC4C3, 'n'}, {0xC5B6, 'o'}, {0xC5BE, 'p'}, {0xC6DA, 'q'}, {0xC8BB, 'r'}, {0xC8F6, 's'},
                            {0xCBFA, 't'}, {0xCDDA, 'w'}, {0xCEF4, 'x'}, {0xD1B9, 'y'}, {0xD4D1, 'z'}};
constexpr int LastLevelOne = 0xD7F9;

QChar initialOf(QChar c)
{
    if (c.unicode() < 0x80)
        return c.isLetterOrNumber() ? c.toLower() : QChar();
    const QByteArray bytes = Gbk::encode(QString(c));
    // A character GBK cannot hold comes back as a single '?', so the two-byte check drops it.
    if (bytes.size() != 2)
        return QChar();
    const int code = (static_cast<unsigned char>(bytes.at(0)) << 8) | static_cast<unsigned char>(bytes.at(1));
    // Codes before the first start or past LastLevelOne give no letter, because only level one is
    // in pinyin order.
    if (code < Starts[0].code || code > LastLevelOne)
        return QChar();
    char letter = Starts[0].letter;
    // Starts is ascending, so the scan stops at the first start above the code. A code between the
    // 'b' and 'c' starts keeps 'b'.
    for (const Start& s : Starts) {
        if (code < s.code)
            break;
        letter = s.letter;
    }
    return QLatin1Char(letter);
}

} // namespace

QString of(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        const QChar initial = initialOf(c);
        if (!initial.isNull())
            out += initial;
    }
    return out;
}

bool matches(const QString& text, const QString& typed)
{
    const QString wanted = typed.trimmed().toLower();
    // Empty or blank input matches nothing, rather than everything.
    return !wanted.isEmpty() && of(text).contains(wanted);
}

} // namespace PinyinInitials
