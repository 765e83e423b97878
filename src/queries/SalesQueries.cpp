/*
 * Builds each sales, stock, ranking and profit query from fixed SQL text and runs it into a
 * QueryResult. Filter clauses are appended through small helpers, each of which adds a placeholder
 * and its bound value together. The scope decides the join conditions: on the chain, receipt lines
 * and goods rows are matched on the branch number QYBH as well.
 */
#include "queries/SalesQueries.h"

#include "data/Sql.h"

#include <QSqlQuery>

namespace {

// A return's quantity and amount count against the sales of the same range.
const char* const returnSign = "(CASE WHEN A.LB = '退货' THEN -1 ELSE 1 END)";

// AllBranches adds no clause and no bind, so every branch's rows stay in.
void addBranch(QString& sql, QVariantList& binds, int branch)
{
    if (branch != AllBranches) {
        sql += QStringLiteral(" AND A.QYBH = ?");
        binds << branch;
    }
}

void addRange(QString& sql, QVariantList& binds, const DateRange& range)
{
    // This helper alone opens the WHERE clause, so it must be appended before addBranch,
    // addGoodsFilter or any other AND.
    sql += QStringLiteral(" WHERE A.SYSJ >= ? AND A.SYSJ <= ?");
    binds << range.fromText() << range.toText();
}

// The sales of one kind ("销售" or "退货") over the range, of one branch or all.
void addSalesOfKind(QString& sql, QVariantList& binds, const DateRange& range, const QString& kind, int branch)
{
    addRange(sql, binds, range);
    sql += QStringLiteral(" AND A.LB = ?");
    binds << kind;
    addBranch(sql, binds, branch);
}

// The category and goods filters of a window; empty means every one.
void addGoodsFilter(QString& sql, QVariantList& binds, const QString& category, const QString& goodsNumber)
{
    if (!category.isEmpty()) {
        sql += QStringLiteral(" AND C.LBMC = ?");
        binds << category;
    }
    if (!goodsNumber.isEmpty()) {
        sql += QStringLiteral(" AND B.BH = ?");
        binds << goodsNumber;
    }
}

} // namespace

SalesQueries::SalesQueries(const QSqlDatabase& db, Scope scope) : m_db(db), m_scope(scope) {}

// binds must hold values in the same order their ? placeholders were appended to sql.
QueryResult SalesQueries::run(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery query = Sql::exec(m_db, sql, binds);
    return QueryResult::read(query);
}

QString SalesQueries::linesJoin() const
{
    // On the chain, receipt numbers can repeat across branches. Without QYBH in the join, one
    // branch's lines would attach to another branch's receipt that has the same number.
    return m_scope == Scope::Chain
               ? QStringLiteral(" SYJL_TAB A JOIN SYSPMX_TAB B ON B.DJH = A.DJH AND B.QYBH = A.QYBH")
               : QStringLiteral(" SYJL_TAB A JOIN SYSPMX_TAB B ON B.DJH = A.DJH");
}

QString SalesQueries::goodsJoin(const QString& lines, const QString& goods) const
{
    // goodsJoin("B", "C") gives C.BH = B.BH in the shop and C.BH = B.BH AND C.QYBH = B.QYBH on the
    // chain. Only the ON condition is returned.
    QString on = goods + QStringLiteral(".BH = ") + lines + QStringLiteral(".BH");
    if (m_scope == Scope::Chain)
        on += QStringLiteral(" AND ") + goods + QStringLiteral(".QYBH = ") + lines + QStringLiteral(".QYBH");
    return on;
}

QueryResult SalesQueries::querySalesTotals(const SalesTotalsCriteria& criteria) const
{
    QVariantList binds;
    // The LEFT JOIN keeps lines whose goods has no catalogue row and groups them under a null
    // LBMC. PJJG is null when the summed quantity is 0; otherwise SL 4 and JE 20 give PJJG 5.
    QString sql = QStringLiteral("SELECT C.LBMC AS LBMC, B.MC AS MC, B.TXM AS TXM, SUM(B.SL) AS SL, "
                                 "CASE WHEN SUM(B.SL) <> 0 THEN SUM(B.JE) / SUM(B.SL) END AS PJJG, "
                                 "SUM(B.JE) AS JYJE FROM") +
                  linesJoin() + QStringLiteral(" LEFT JOIN SP_INFO C ON ") +
                  goodsJoin(QStringLiteral("B"), QStringLiteral("C"));
    addSalesOfKind(sql, binds, criteria.range, criteria.kind, criteria.branch);
    sql += QStringLiteral(" GROUP BY C.LBMC, B.MC, B.TXM ORDER BY C.LBMC, B.MC, B.TXM");
    return run(sql, binds);
}

QueryResult SalesQueries::querySalesLines(const SalesLinesCriteria& criteria) const
{
    const PagedRows::Statement statement = salesLinesStatement(criteria);
    return run(statement.sql, statement.binds);
}

PagedRows::Statement SalesQueries::salesLinesStatement(const SalesLinesCriteria& criteria) const
{
    QVariantList binds;
    // Lines of goods since deleted from the catalogue are still listed.
    QString sql = QStringLiteral("SELECT B.RQ AS RQ, B.TXM AS TXM, B.MC AS MC, B.SL AS SL, B.DJ AS DJ, B.ZK AS ZK, "
                                 "B.JE AS JE, A.HYKH AS HYKH, A.SYY AS SYY, A.QYBH AS QYBH FROM") +
                  linesJoin() + QStringLiteral(" LEFT JOIN SP_INFO C ON ") +
                  goodsJoin(QStringLiteral("B"), QStringLiteral("C"));
    addSalesOfKind(sql, binds, criteria.range, criteria.kind, criteria.branch);
    // The category filter tests C, so once a category is chosen, lines whose goods left the
    // catalogue drop out. The goods-number filter tests B and keeps them.
    addGoodsFilter(sql, binds, criteria.category, criteria.goodsNumber);
    // In the shop, lines of one receipt keep the order they were rung up in (their row id).
    sql += m_scope == Scope::Shop ? QStringLiteral(" ORDER BY B.RQ, A.DJH, B.rowid")
                                  : QStringLiteral(" ORDER BY B.RQ, A.DJH");
    return {sql, binds};
}

QueryResult SalesQueries::querySalesRanking(const RankingCriteria& criteria) const
{
    QVariantList binds;
    // Lines are summed per goods first, so a goods record's stock joins each group once
    // however many lines it sold on; on the chain, once per branch that sold it.
    const bool chain = m_scope == Scope::Chain;
    // Sales and returns stay separate groups by LB, so a goods can rank twice, once for each kind.
    QString inner = QStringLiteral("SELECT B.BH AS BH, B.MC AS MC, A.LB AS LB, ") +
                    (chain ? QStringLiteral("B.QYBH AS QYBH, ") : QString()) +
                    QStringLiteral("SUM(B.SL) AS SL, SUM(B.JE) AS JE FROM") + linesJoin();
    addRange(inner, binds, criteria.range);
    addBranch(inner, binds, criteria.branch);
    inner += QStringLiteral(" GROUP BY B.BH, B.MC, A.LB") + (chain ? QStringLiteral(", B.QYBH") : QString());

    QString orderBy;
    // orderBy is always one of four fixed column names, as ORDER BY cannot take a bound value.
    switch (criteria.order) {
    case RankingOrder::Quantity:
        orderBy = QStringLiteral("SL");
        break;
    case RankingOrder::Amount:
        orderBy = QStringLiteral("JE");
        break;
    case RankingOrder::Stock:
        orderBy = QStringLiteral("KC");
        break;
    case RankingOrder::Sold:
        orderBy = QStringLiteral("YSC");
        break;
    }
    // The plain JOIN drops goods with no catalogue row. On the chain, MAX(C.LSJ) takes the highest
    // branch price, and G.BH, G.LB give ties a fixed order.
    const QString sql =
        QStringLiteral("SELECT G.BH AS BH, G.MC AS MC, MAX(C.LSJ) AS LSJ, G.LB AS LB, SUM(G.SL) AS SL, "
                       "SUM(G.JE) AS JE, SUM(C.KC) AS KC, SUM(C.YSC) AS YSC FROM (") +
        inner + QStringLiteral(") G JOIN SP_INFO C ON ") + goodsJoin(QStringLiteral("G"), QStringLiteral("C")) +
        QStringLiteral(" GROUP BY G.BH, G.MC, G.LB ORDER BY ") + orderBy + QStringLiteral(" DESC, G.BH, G.LB LIMIT ?");
    // A top of 0 or less still returns one row.
    binds << std::max(1, criteria.top);
    return run(sql, binds);
}

QueryResult SalesQueries::queryStock(const StockCriteria& criteria) const
{
    const PagedRows::Statement statement = stockStatement(criteria);
    return run(statement.sql, statement.binds);
}

PagedRows::Statement SalesQueries::stockStatement(const StockCriteria& criteria) const
{
    QVariantList binds;
    QString sql = QStringLiteral("SELECT A.BH AS BH, A.TXM AS TXM, A.MC AS MC, A.GG AS GG, A.KC AS KC, A.YSC AS YSC, "
                                 "A.LBMC AS LBMC, A.DWMC AS DWMC, A.LSJ AS LSJ, A.BJSL AS BJSL, A.BZQ AS BZQ, "
                                 "A.QYBH AS QYBH FROM SP_INFO A WHERE ");
    // The three numeric conditions bind criteria.quantity. BelowAlarm compares two columns and
    // binds nothing.
    switch (criteria.condition) {
    case StockCondition::AtMost:
        sql += QStringLiteral("A.KC <= ?");
        binds << criteria.quantity;
        break;
    case StockCondition::Equal:
        sql += QStringLiteral("A.KC = ?");
        binds << criteria.quantity;
        break;
    case StockCondition::AtLeast:
        sql += QStringLiteral("A.KC >= ?");
        binds << criteria.quantity;
        break;
    case StockCondition::BelowAlarm:
        // Written exactly as the alarm index's condition, so the index serves it.
        sql += QStringLiteral("A.KC < A.BJSL");
        break;
    }
    // The branch clause is an AND onto the condition, so it has to follow the switch.
    addBranch(sql, binds, criteria.branch);
    // Goods are unique by number and branch, so the order is complete, as pages need.
    sql += QStringLiteral(" ORDER BY A.BH, A.QYBH");
    return {sql, binds};
}

QueryResult SalesQueries::queryModelStock(const QString& goodsNumber) const
{
    // Filters by goods number alone, with no branch condition in either scope.
    return run(QStringLiteral("SELECT XHMC, SBMC, KC FROM XHKCMX_TAB WHERE SPBH = ? ORDER BY XHBH, SBBH"),
               {goodsNumber});
}

QueryResult SalesQueries::queryDailySales(const SalesTotalsCriteria& criteria) const
{
    QVariantList binds;
    // RQ is the first ten characters of the stored sale time, which is its date part, so rows
    // group per calendar day. Days without sales give no row.
    QString sql = QStringLiteral("SELECT SUBSTR(A.SYSJ, 1, 10) AS RQ, SUM(B.JE) AS JE FROM") + linesJoin();
    addSalesOfKind(sql, binds, criteria.range, criteria.kind, criteria.branch);
    sql += QStringLiteral(" GROUP BY SUBSTR(A.SYSJ, 1, 10) ORDER BY RQ");
    return run(sql, binds);
}

QueryResult SalesQueries::queryProfit(const ProfitCriteria& criteria) const
{
    QVariantList binds;
    // Each summed column is multiplied by the sign, so a return line with SL 2 and JE 20 adds -2
    // and -20. Both kinds are read, because no LB filter is applied.
    const QString sign = QString::fromUtf8(returnSign);
    const QString keys = criteria.perCategory ? QStringLiteral("C.LBMC AS LBMC")
                                              : QStringLiteral("B.BH AS BH, B.MC AS MC, C.LBMC AS LBMC");
    const QString groups = criteria.perCategory ? QStringLiteral("C.LBMC") : QStringLiteral("B.BH, B.MC, C.LBMC");
    // COALESCE gives a zero cost to goods without a purchase price and to goods with no catalogue
    // row.
    QString inner = QStringLiteral("SELECT ") + keys + QStringLiteral(", SUM(") + sign +
                    QStringLiteral(" * B.SL) AS SL, SUM(") + sign + QStringLiteral(" * B.JE) AS JE, SUM(") + sign +
                    QStringLiteral(" * B.SL * COALESCE(C.JHJ, 0)) AS CB FROM") + linesJoin() +
                    QStringLiteral(" LEFT JOIN SP_INFO C ON ") + goodsJoin(QStringLiteral("B"), QStringLiteral("C"));
    addRange(inner, binds, criteria.range);
    addGoodsFilter(inner, binds, criteria.category, criteria.goodsNumber);
    inner += QStringLiteral(" GROUP BY ") + groups;
    // MLL is null when JE is 0. For example, JE 200 and CB 150 give ML 50 and MLL 25.0.
    const QString sql = QStringLiteral("SELECT P.*, P.JE - P.CB AS ML, "
                                       "CASE WHEN P.JE <> 0 THEN ROUND((P.JE - P.CB) * 100.0 / P.JE, 2) END AS MLL "
                                       "FROM (") +
                        inner + QStringLiteral(") P ORDER BY ") +
                        (criteria.perCategory ? QStringLiteral("P.LBMC") : QStringLiteral("P.LBMC, P.BH"));
    return run(sql, binds);
}

QVector<QPair<QString, int>> SalesQueries::branchList() const
{
    // The all-branches entry comes first, whatever QY_TAB holds.
    QVector<QPair<QString, int>> list{{QStringLiteral("所有"), AllBranches}};
    QSqlQuery q = Sql::exec(m_db, QStringLiteral("SELECT MC, BH FROM QY_TAB ORDER BY BH"));
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toInt()});
    return list;
}

QStringList SalesQueries::categoryNames() const
{
    QStringList names;
    // Empty names are left out and DISTINCT folds repeats, while ORDER BY LM sorts the names.
    QSqlQuery q = Sql::exec(m_db, QStringLiteral("SELECT DISTINCT LM FROM SPFL_TAB WHERE LM <> '' ORDER BY LM"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}
