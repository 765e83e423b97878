/*
 * Parses what the cashier typed into optional numbers, giving nothing for any text that does not
 * parse, and builds the messages that quote the refused text.
 */
#include "cashier/TillInput.h"

#include "common/TextFormat.h"

#include <cmath>

namespace TillInput {

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> number(const QString& text)
{
    // A parsed value that is infinite or NaN is refused too, so only finite numbers come back.
    const std::optional<double> value = TextFormat::parseNumber(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

QString badQuantity(const QString& text)
{
    return QStringLiteral("数量“%1”不是有效的整数，请重新输入").arg(text);
}

QString badPrice(const QString& text)
{
    return QStringLiteral("单价“%1”不是有效的数字，请重新输入").arg(text);
}

QString badAmount(const QString& text)
{
    return QStringLiteral("金额“%1”不是有效的数字，请重新输入").arg(text);
}

} // namespace TillInput
