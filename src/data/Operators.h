#pragma once

#include <QSqlDatabase>
#include <QStringList>

// Operators (OP_TAB) and the rights they hold (RIGHT_TAB), read the one way every window and
// core uses them.
namespace Operators {

// The operators' names in stored order. Throws DbError.
QStringList names(const QSqlDatabase& db);
// Whether the operator holds the right. Throws DbError.
bool holdsRight(const QSqlDatabase& db, const QString& operatorName, int right);

} // namespace Operators
