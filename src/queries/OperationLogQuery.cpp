/*
 * Builds the operation-log search as one bound statement, which find() runs whole and which
 * callers may also read page by page.
 */
#include "queries/OperationLogQuery.h"

#include "data/Sql.h"

#include <QSqlQuery>

namespace OperationLogQuery {

QueryResult find(const QSqlDatabase& db, const LogCriteria& criteria)
{
    const PagedRows::Statement found = statement(criteria);
    QSqlQuery q = Sql::exec(db, found.sql, found.binds);
    return QueryResult::read(q);
}

PagedRows::Statement statement(const LogCriteria& criteria)
{
    // WHERE 1 = 1 lets each ticked filter start with AND, in any combination.
    QString sql = QStringLiteral("SELECT SJ, CZY, SYJ, CZ, DJH, SPBH, YZ, XZ FROM CZRZ_TAB WHERE 1 = 1");
    QVariantList binds;
    // A name that is present but empty is still bound, so it matches only an empty CZY.
    if (criteria.operatorName) {
        sql += QStringLiteral(" AND CZY = ?");
        binds << *criteria.operatorName;
    }
    if (criteria.text && !criteria.text->isEmpty()) {
        // instr, not LIKE: a typed % or _ is looked for as itself.
        sql += QStringLiteral(" AND instr(CZ || ' ' || DJH || ' ' || SPBH || ' ' || YZ || ' ' || XZ, ?) > 0");
        binds << *criteria.text;
    }
    if (criteria.range) {
        sql += QStringLiteral(" AND SJ >= ? AND SJ <= ?");
        binds << criteria.range->fromText() << criteria.range->toText();
    }
    // rowid breaks ties between entries of the same second, so the newest-first order is complete
    // for paging.
    return {sql + QStringLiteral(" ORDER BY SJ DESC, rowid DESC"), binds};
}

} // namespace OperationLogQuery
