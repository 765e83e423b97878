#pragma once

#include <Qt>

// Header roles a list model may answer for its columns, so that shared grid pieces can
// treat the columns by their kind without knowing the model.
namespace ColumnRoles {

// headerData(section, Qt::Horizontal, NumericRole): true for a column of numbers.
constexpr int NumericRole = Qt::UserRole + 0x100;
// headerData(section, Qt::Horizontal, TotalRole): the sum of the column over every row, for
// a model that does not hold all its rows; invalid when the model does not know it.
constexpr int TotalRole = Qt::UserRole + 0x101;
// headerData(section, Qt::Horizontal, NetTotalRole): like TotalRole, with the rows a footer
// counts against the sum (returns) already counted against it; invalid when not known.
constexpr int NetTotalRole = Qt::UserRole + 0x103;
// headerData(section, Qt::Horizontal, DateTimeRole): true for a column of dates or date-times,
// whose edit role holds a QDate, a QDateTime or the stored ISO text.
constexpr int DateTimeRole = Qt::UserRole + 0x102;

} // namespace ColumnRoles
