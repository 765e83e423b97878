#pragma once

// How a column stores its values. The shop's schema declares it per column, and both ends
// of the wire convert values by it.
enum class ColumnType { Text, Integer, Number, Boolean, Date, DateTime };
