#pragma once

#include "queries/QueryCriteria.h"
#include "queries/QueryResult.h"

#include <QSqlDatabase>
#include <optional>

// What "操作日志查询" looks for: each part applies only when ticked.
struct LogCriteria
{
    std::optional<QString> operatorName;  // CZY, exactly
    std::optional<QString> text;          // found anywhere in action, receipt, goods, before or after
    std::optional<DateRange> range;       // SJ, both ends included
};

namespace OperationLogQuery {

// Columns SJ, CZY, SYJ, CZ, DJH, SPBH, YZ, XZ, newest first. Throws DbError.
QueryResult find(const QSqlDatabase& db, const LogCriteria& criteria);

// The operators' names for the windows' operator lists, in stored order.
QStringList operatorNames(const QSqlDatabase& db);
// Whether the operator holds the right (RIGHT_TAB).
bool holdsRight(const QSqlDatabase& db, const QString& operatorName, int right);

} // namespace OperationLogQuery
