#pragma once

#include "data/PagedRows.h"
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
// The same as a statement, to read a page at a time.
PagedRows::Statement statement(const LogCriteria& criteria);

} // namespace OperationLogQuery
