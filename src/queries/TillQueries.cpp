/*
 * Builds read-only SQL over the receipt, receipt-line, card-record, goods and staff tables. The
 * query methods run their SQL through run() into a QueryResult. The Statement methods return the
 * SQL and binds without running them, so a caller can page the rows. returnSign makes every return
 * count negative in the sums, and assistantFilter supplies the shared FROM and WHERE for both
 * assistant queries.
 */
#include "queries/TillQueries.h"

#include "data/Sql.h"

#include <QSqlQuery>

namespace {

// Runs the SQL and reads every row into a QueryResult.
QueryResult run(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery query = Sql::exec(db, sql, binds);
    return QueryResult::read(query);
}

// Only works where SYJL_TAB is aliased A. A return with XJ 40 adds -40 to the sum.
const QString returnSign = QStringLiteral("(CASE WHEN A.LB = '退货' THEN -1 ELSE 1 END)");

} // namespace

TillQueries::TillQueries(const QSqlDatabase& db) : m_db(db) {}

QueryResult TillQueries::queryReceipts(const ReceiptCriteria& criteria) const
{
    const PagedRows::Statement statement = receiptsStatement(criteria);
    return run(m_db, statement.sql, statement.binds);
}

// Binds follow the placeholders: from and to, then the kind when one is given. An empty kind lists
// every kind. DJH breaks ties in SYSJ so that the order stays fixed across pages.
PagedRows::Statement TillQueries::receiptsStatement(const ReceiptCriteria& criteria) const
{
    QVariantList binds{criteria.range.fromText(), criteria.range.toText()};
    QString sql = QStringLiteral("SELECT LB, DJH, SYSJ, JYJE, ZK, SKJE, ZLJE, HYKH, XJ, HYK, XFQ, MD, YHK, HYKXJ "
                                 "FROM SYJL_TAB WHERE SYSJ >= ? AND SYSJ <= ?");
    if (!criteria.kind.isEmpty()) {
        sql += QStringLiteral(" AND LB = ?");
        binds << criteria.kind;
    }
    sql += QStringLiteral(" ORDER BY SYSJ, DJH");
    return {sql, binds};
}

// Ordered by rowid, which is the order the lines were inserted.
QueryResult TillQueries::queryReceiptLines(const QString& receiptNumber) const
{
    return run(
        m_db, QStringLiteral("SELECT TXM, MC, SBMC, XHMC, DJ, ZK, SL, JE FROM SYSPMX_TAB WHERE DJH = ? ORDER BY rowid"),
        {receiptNumber});
}

// The four binds cover the receipt part's range, then the card part's range. Card records are
// credited to their CZY as the cashier, and CKJE keeps its sign. A cashier with receipts in cash
// of 200, a return of 30, a deposit of 100 and a refund of -20 gets XJ 170 and CKJE 80.
QueryResult TillQueries::queryCashierTotals(const DateRange& range) const
{
    // Money put on cards counts in, a refund's balance paid back (negative) counts out.
    // Receipts and deposits are summed apart and then put side by side: joining them row by
    // row would count every receipt once per deposit and the other way round.
    const QString s = returnSign;
    const QString sql =
        QStringLiteral("SELECT T.SYY AS SYY, SUM(T.XJ) AS XJ, SUM(T.HYK) AS HYK, SUM(T.HYKXJ) AS HYKXJ, "
                       "SUM(T.CKJE) AS CKJE, SUM(T.XFQ) AS XFQ, SUM(T.MD) AS MD, SUM(T.YHK) AS YHK FROM ("
                       "SELECT A.SYY AS SYY, ") +
        s + QStringLiteral(" * COALESCE(A.XJ, 0) AS XJ, ") + s + QStringLiteral(" * COALESCE(A.HYK, 0) AS HYK, ") + s +
        QStringLiteral(" * COALESCE(A.HYKXJ, 0) AS HYKXJ, 0 AS CKJE, ") + s +
        QStringLiteral(" * COALESCE(A.XFQ, 0) AS XFQ, ") + s + QStringLiteral(" * COALESCE(A.MD, 0) AS MD, ") + s +
        QStringLiteral(" * COALESCE(A.YHK, 0) AS YHK FROM SYJL_TAB A WHERE A.SYSJ >= ? AND A.SYSJ <= ? "
                       "UNION ALL SELECT H.CZY, 0, 0, 0, COALESCE(H.CKJE, 0), 0, 0, 0 FROM HYXFJL_TAB H "
                       "WHERE H.XFLX IN ('存款记录', '退卡') AND H.XFRQ >= ? AND H.XFRQ <= ?"
                       ") T GROUP BY T.SYY ORDER BY T.SYY");
    return run(m_db, sql, {range.fromText(), range.toText(), range.fromText(), range.toText()});
}

// Appends binds in the order of its placeholders, so a caller may only add its own after them.
// Receipts without an assistant are left out. The LEFT JOIN keeps goods missing from SP_INFO, but
// a category filter drops them, because D.LBMC is NULL for them.
QString TillQueries::assistantFilter(const AssistantCriteria& criteria, QVariantList& binds) const
{
    QString sql = QStringLiteral(" FROM SYJL_TAB A JOIN SYSPMX_TAB B ON B.DJH = A.DJH "
                                 "LEFT JOIN SP_INFO D ON D.BH = B.BH "
                                 "WHERE A.SYSJ >= ? AND A.SYSJ <= ? AND A.DGY <> ''");
    binds << criteria.range.fromText() << criteria.range.toText();
    if (!criteria.goodsNumber.isEmpty()) {
        sql += QStringLiteral(" AND B.BH = ?");
        binds << criteria.goodsNumber;
    }
    if (!criteria.category.isEmpty()) {
        sql += QStringLiteral(" AND D.LBMC = ?");
        binds << criteria.category;
    }
    return sql;
}

// Sums line quantities and amounts per assistant name, with returns negative. MIN picks the lowest
// number when several staff share a name.
QueryResult TillQueries::queryAssistantSales(const AssistantCriteria& criteria) const
{
    QVariantList binds;
    const QString filter = assistantFilter(criteria, binds);
    // A staff member's number by name; an assistant no longer on the staff list is still
    // counted, with an empty number.
    const QString sql =
        QStringLiteral("SELECT (SELECT MIN(C.GH) FROM STAFF_TAB C WHERE C.XM = S.DGY) AS GH, S.DGY AS DGY, "
                       "S.XSSL AS XSSL, S.XSJE AS XSJE FROM (SELECT A.DGY AS DGY, SUM(") +
        returnSign + QStringLiteral(" * B.SL) AS XSSL, SUM(") + returnSign + QStringLiteral(" * B.JE) AS XSJE") +
        filter + QStringLiteral(" GROUP BY A.DGY) S ORDER BY GH, S.DGY");
    return run(m_db, sql, binds);
}

QueryResult TillQueries::queryAssistantLines(const AssistantCriteria& criteria, const QString& assistant) const
{
    const PagedRows::Statement statement = assistantLinesStatement(criteria, assistant);
    return run(m_db, statement.sql, statement.binds);
}

// Returns the same lines that queryAssistantSales sums. The assistant bind goes after the filter's
// binds, matching the order of the placeholders.
PagedRows::Statement TillQueries::assistantLinesStatement(const AssistantCriteria& criteria,
                                                          const QString& assistant) const
{
    QVariantList binds;
    QString sql = QStringLiteral("SELECT B.MC AS MC, B.DJ AS DJ, B.ZK AS ZK, B.SL AS SL, B.JE AS JE, B.RQ AS RQ, "
                                 "B.DJH AS DJH, A.LB AS LB, A.DGY AS DGY") +
                  assistantFilter(criteria, binds);
    if (!assistant.isEmpty()) {
        sql += QStringLiteral(" AND A.DGY = ?");
        binds << assistant;
    }
    // The line's row id last: lines of one receipt keep the order they were rung up in.
    sql += QStringLiteral(" ORDER BY B.RQ, B.DJH, B.rowid");
    return {sql, binds};
}
