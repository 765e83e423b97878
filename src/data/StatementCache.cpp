/*
 * Keeps, for each thread and connection name, a map from statement text to a prepared QSqlQuery.
 * exec gets or prepares the statement through prepared, binds values by position and runs it,
 * trying once more when a cached statement fails; scalar reads one value and then finishes the
 * query. prepared compares the connection's driver pointer with the one the cache was filled for
 * and drops everything when it differs, which is how a reopened connection is noticed.
 */
#include "data/StatementCache.h"

#include "data/DbError.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <string>
#include <unordered_map>

StatementCache& StatementCache::of(const QString& connection)
{
    // One thread per connection: the user-interface thread, or a worker with its own.
    static thread_local std::unordered_map<std::string, std::unique_ptr<StatementCache>> caches;
    std::unique_ptr<StatementCache>& cache = caches[connection.toStdString()];
    if (!cache)
        cache = std::make_unique<StatementCache>(connection);
    return *cache;
}

StatementCache& StatementCache::of(const QSqlDatabase& db)
{
    return of(db.connectionName());
}

StatementCache::~StatementCache()
{
    clear();
}

void StatementCache::clear()
{
    m_queries.clear();
    m_driver = nullptr;
}

QSqlQuery& StatementCache::prepared(const QString& sql)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (db.driver() != m_driver) {
        clear();
        m_driver = db.driver();
    }
    auto it = m_queries.find(sql);
    if (it == m_queries.end()) {
        auto query = std::make_shared<QSqlQuery>(db);
        query->setForwardOnly(true);
        if (!query->prepare(sql))
            throw DbError::fromSql(query->lastError());
        it = m_queries.insert(sql, query);
    }
    return *it.value();
}

QSqlQuery& StatementCache::exec(const QString& sql, const QVariantList& binds)
{
    for (int attempt = 0;; ++attempt) {
        const bool fresh = !m_queries.contains(sql);
        QSqlQuery& query = prepared(sql);
        // Finishing first releases any read left open by the statement's previous run before new
        // values are bound.
        query.finish();
        for (int i = 0; i < binds.size(); ++i)
            query.bindValue(i, binds.at(i));
        if (query.exec())
            return query;
        const DbError error = DbError::fromSql(query.lastError());
        // A statement prepared on a connection that has since been replaced fails once;
        // prepare it again. A real failure fails again and is reported.
        m_queries.remove(sql);
        // A statement prepared just now, or one that fails a second time, is a real failure and is
        // thrown. Only a cached statement's first failure is retried.
        if (fresh || attempt > 0)
            throw error;
    }
}

QVariant StatementCache::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery& query = exec(sql, binds);
    const QVariant value = query.next() ? query.value(0) : QVariant();
    query.finish();
    return value;
}
