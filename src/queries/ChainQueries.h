#pragma once

#include "queries/QueryResult.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The four head-office queries by their provider names (XFTJProvider, XFMXProvider,
// KCCXProvider, SPXSPMProvider): typed criteria in, rows out. The server answers them from
// its central database with answer(); a shop sends them through a RemoteQuery.
namespace ChainQueries {

QString salesTotalsProvider();  // XFTJProvider
QString salesLinesProvider();   // XFMXProvider
QString stockProvider();        // KCCXProvider
QString salesRankingProvider(); // SPXSPMProvider
// Every branch's shifts for the head office; criteria: range, and operator (empty: all).
QString shiftsProvider(); // JBCXProvider

QStringList providers();
bool isQueryProvider(const QString& provider);

// A query call carries its criteria under a key of their own, apart from the caller's branch
// number and key that every call carries; the answer carries the rows the same way.
QJsonObject request(const QJsonObject& criteria);
// The sales-totals provider also answers the amount sold per day (columns RQ, JE) under the
// same criteria, for the statistics window's daily chart, when asked with these criteria.
QJsonObject dailySalesCriteria(const QJsonObject& totalsCriteria);
QJsonObject criteriaOf(const QJsonObject& request);
QJsonObject reply(const QueryResult& result);
QueryResult resultOf(const QJsonObject& reply);

// Runs the provider's query on the central database over every branch's rows. Throws
// UserError for an unknown provider and DbError when the database refuses.
QueryResult answer(const QSqlDatabase& db, const QString& provider, const QJsonObject& criteria);

} // namespace ChainQueries

// Asks the chain's server one of the queries above; throws when the server cannot answer.
using RemoteQuery = std::function<QueryResult(const QString& provider, const QJsonObject& criteria)>;
