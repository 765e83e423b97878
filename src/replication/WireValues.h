#pragma once

#include "replication/ColumnType.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QVariant>

// Column values on the wire: text as JSON strings, whole numbers and amounts as JSON
// numbers, null as null. Both ends convert by the column's declared type, so a value that
// does not fit its column is refused instead of being stored as something else.
namespace WireValues {

// Every call names its branch and key in these request headers, so that the server can turn
// a caller away before reading the body.
inline constexpr char BranchHeader[] = "X-Branch";
inline constexpr char KeyHeader[] = "X-Branch-Key";

QJsonValue toJson(const QVariant& value, ColumnType type);
// Null QVariant of the column's type for null; *ok false when the value does not fit.
QVariant fromJson(const QJsonValue& value, ColumnType type, bool* ok);

} // namespace WireValues
