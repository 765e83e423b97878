/*
 * Maps the five provider names to chain-wide queries and carries their criteria and rows as JSON.
 * request() and criteriaOf() wrap and unwrap criteria under the key "criteria", and reply() and
 * resultOf() do the same for a QueryResult under "result". answer() dispatches on the provider
 * name, either to a Chain-scoped SalesQueries or, for shifts, to ShiftBook. dailySalesCriteria()
 * only adds a "series" marker, which answer() reads to pick the daily query over the totals one.
 */
#include "queries/ChainQueries.h"

#include "common/UserError.h"
#include "queries/SalesQueries.h"
#include "queries/ShiftBook.h"

namespace ChainQueries {

QString salesTotalsProvider()
{
    return QStringLiteral("XFTJProvider");
}

QString salesLinesProvider()
{
    return QStringLiteral("XFMXProvider");
}

QString stockProvider()
{
    return QStringLiteral("KCCXProvider");
}

QString salesRankingProvider()
{
    return QStringLiteral("SPXSPMProvider");
}

QString shiftsProvider()
{
    return QStringLiteral("JBCXProvider");
}

// The list follows the order of the five getters above, and isQueryProvider() builds it afresh on
// every call.
QStringList providers()
{
    return {salesTotalsProvider(), salesLinesProvider(), stockProvider(), salesRankingProvider(), shiftsProvider()};
}

bool isQueryProvider(const QString& provider)
{
    return providers().contains(provider);
}

QJsonObject request(const QJsonObject& criteria)
{
    return {{QStringLiteral("criteria"), criteria}};
}

QJsonObject dailySalesCriteria(const QJsonObject& totalsCriteria)
{
    QJsonObject criteria = totalsCriteria;
    criteria.insert(QStringLiteral("series"), QStringLiteral("daily"));
    return criteria;
}

// A request without a "criteria" object yields an empty object, so each criteria parser sees every
// key missing and keeps its defaults.
QJsonObject criteriaOf(const QJsonObject& request)
{
    return request.value(QStringLiteral("criteria")).toObject();
}

QJsonObject reply(const QueryResult& result)
{
    return {{QStringLiteral("result"), result.toJson()}};
}

QueryResult resultOf(const QJsonObject& reply)
{
    return QueryResult::fromJson(reply.value(QStringLiteral("result")).toObject());
}

QueryResult answer(const QSqlDatabase& db, const QString& provider, const QJsonObject& criteria)
{
    const SalesQueries queries(db, SalesQueries::Scope::Chain);
    // Totals and daily figures share one provider. A "series" value other than "daily", or none at
    // all, gives the grouped totals.
    if (provider == salesTotalsProvider()) {
        const SalesTotalsCriteria totals = SalesTotalsCriteria::fromJson(criteria);
        if (criteria.value(QStringLiteral("series")).toString() == QLatin1String("daily"))
            return queries.queryDailySales(totals);
        return queries.querySalesTotals(totals);
    }
    if (provider == salesLinesProvider())
        return queries.querySalesLines(SalesLinesCriteria::fromJson(criteria));
    if (provider == stockProvider())
        return queries.queryStock(StockCriteria::fromJson(criteria));
    if (provider == salesRankingProvider())
        return queries.querySalesRanking(RankingCriteria::fromJson(criteria));
    if (provider == shiftsProvider())
        return ShiftBook(db).list(DateRange::fromJson(criteria.value(QStringLiteral("range")).toObject()),
                                  criteria.value(QStringLiteral("operator")).toString());
    // Reached for any name outside providers(), an empty one included; the name is appended to the
    // message.
    throw UserError(QStringLiteral("未知的查询：") + provider);
}

} // namespace ChainQueries
