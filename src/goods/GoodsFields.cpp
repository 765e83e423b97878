/*
 * Goods-field checks handed straight to TypedText, so goods obey the rule of all typed text.
 */
#include "goods/GoodsFields.h"

#include "common/TypedText.h"

namespace GoodsFields {

bool hasControlCharacters(QStringView text)
{
    return TypedText::hasControlCharacters(text);
}

QString controlCharacterRefusal(const QString& caption, QStringView text)
{
    return TypedText::controlCharacterRefusal(caption, text);
}

} // namespace GoodsFields
