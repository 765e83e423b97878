#include "replication/WireValues.h"

#include <QMetaType>
#include <cmath>

namespace WireValues {

QJsonValue toJson(const QVariant& value, ColumnType type)
{
    if (value.isNull())
        return QJsonValue::Null;
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Date:
    case ColumnType::DateTime:
        return value.toString();
    case ColumnType::Integer:
    case ColumnType::Boolean: {
        // A whole-number column that holds a fraction keeps it rather than losing it here.
        const double d = value.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 9.0e15)
            return static_cast<qint64>(d);
        return d;
    }
    case ColumnType::Number:
        return value.toDouble();
    }
    return QJsonValue::Null;
}

QVariant fromJson(const QJsonValue& value, ColumnType type, bool* ok)
{
    *ok = true;
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Date:
    case ColumnType::DateTime:
        if (value.isNull())
            return QVariant(QMetaType::fromType<QString>());
        if (!value.isString())
            break;
        return value.toString();
    case ColumnType::Integer:
    case ColumnType::Boolean: {
        if (value.isNull())
            return QVariant(QMetaType::fromType<qint64>());
        if (!value.isDouble())
            break;
        const double d = value.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 9.0e15)
            return static_cast<qint64>(d);
        return d;
    }
    case ColumnType::Number:
        if (value.isNull())
            return QVariant(QMetaType::fromType<double>());
        if (!value.isDouble())
            break;
        return value.toDouble();
    }
    *ok = false;
    return QVariant();
}

} // namespace WireValues
