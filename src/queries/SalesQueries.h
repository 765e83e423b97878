#pragma once

#include "data/PagedRows.h"
#include "queries/QueryCriteria.h"
#include "queries/QueryResult.h"

#include <QPair>
#include <QSqlDatabase>
#include <QVector>

// The sales statistics, sales details, goods ranking, stock and profit queries as typed
// operations over any database with the shop's tables: the shop's own file, or the chain's
// central database on the server, where every branch's rows sit side by side. Values are
// always bound; only constant fragments of this file make up the statements.
class SalesQueries
{
public:
    // Shop: this shop's database; a goods is one row by its number. Chain: the central
    // database; receipts, lines and goods belong together only within one branch.
    enum class Scope { Shop, Chain };

    explicit SalesQueries(const QSqlDatabase& db, Scope scope = Scope::Shop);

    // Per category, goods name and barcode: LBMC, MC, TXM, SL, PJJG, JYJE. Receipts without
    // lines make no group.
    QueryResult querySalesTotals(const SalesTotalsCriteria& criteria) const;
    // Every sold line: RQ, TXM, MC, SL, DJ, ZK, JE, HYKH, SYY, QYBH, oldest first.
    QueryResult querySalesLines(const SalesLinesCriteria& criteria) const;
    // The same as a statement, to read a page at a time (the shop's own database only).
    PagedRows::Statement salesLinesStatement(const SalesLinesCriteria& criteria) const;
    // Per goods and receipt kind, biggest first, at most criteria.top rows:
    // BH, MC, LSJ, LB, SL, JE, KC, YSC.
    QueryResult querySalesRanking(const RankingCriteria& criteria) const;
    // BH, TXM, MC, GG, KC, YSC, LBMC, DWMC, LSJ, BJSL, BZQ, QYBH by goods number.
    QueryResult queryStock(const StockCriteria& criteria) const;
    // The same as a statement, to read a page at a time (the shop's own database only).
    PagedRows::Statement stockStatement(const StockCriteria& criteria) const;
    // The model rows of one goods: XHMC, SBMC, KC.
    QueryResult queryModelStock(const QString& goodsNumber) const;
    // Sales per day (the amount of sales less returns): RQ (2009-06-01), JE.
    QueryResult queryDailySales(const SalesTotalsCriteria& criteria) const;
    // Per goods (BH, MC, LBMC) or per category (LBMC): SL, JE, CB (at purchase price),
    // ML (gross profit), MLL (margin in percent); returns count against sales.
    QueryResult queryProfit(const ProfitCriteria& criteria) const;

    // The branch list: "所有" = -1 first, then every branch of QY_TAB by number.
    QVector<QPair<QString, int>> branchList() const;
    // Category names for a filter list, in the catalogue's order.
    QStringList categoryNames() const;

private:
    QueryResult run(const QString& sql, const QVariantList& binds) const;
    QString goodsJoin(const QString& lines, const QString& goods) const;
    QString linesJoin() const;

    QSqlDatabase m_db;
    Scope m_scope;
};
