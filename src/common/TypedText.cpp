#include "common/TypedText.h"

namespace TypedText {

bool hasControlCharacters(QStringView text, LineBreaks lineBreaks)
{
    for (QChar ch : text) {
        if (lineBreaks == LineBreaks::Allowed && (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')))
            continue;
        // C0 and C1 controls and DEL, plus the Unicode line and paragraph separators.
        if (ch.category() == QChar::Other_Control || ch.unicode() == 0x2028 || ch.unicode() == 0x2029)
            return true;
    }
    return false;
}

QString controlCharacterRefusal(const QString& caption, QStringView text, LineBreaks lineBreaks)
{
    if (!hasControlCharacters(text, lineBreaks))
        return QString();
    return QStringLiteral("“%1”含有控制字符（如制表符、换行），不能保存").arg(caption);
}

} // namespace TypedText
