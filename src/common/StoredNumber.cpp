/*
 * Reads a stored database value as a finite number, or as nothing, so that a bad cell is refused
 * instead of being read as 0.
 */
#include "common/StoredNumber.h"

#include <cmath>

namespace StoredNumber {

std::optional<double> read(const QVariant& value, std::optional<double> whenNull)
{
    if (value.isNull())
        return whenNull;
    bool ok = false;
    double number = 0;
    // Numeric variants convert directly. Anything else, such as text from replication, must read
    // fully as a number once blanks are trimmed, so "12abc" gives nothing.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        number = value.toDouble(&ok);
        break;
    default:
        number = value.toString().trimmed().toDouble(&ok);
        break;
    }
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace StoredNumber
