#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

class QSqlDriver;
class QSqlDatabase;

// Statements prepared once per connection and run again with new values: preparing costs
// as much as a lookup among 100,000 goods, and a scan or a sale runs the same handful of
// statements all day. A reopened connection (a restore) is noticed and everything is
// prepared again. Each connection has one cache, shared by everything that writes on it.
class StatementCache
{
public:
    explicit StatementCache(const QString& connection) : m_connection(connection) {}
    // The cache of a named connection, made on first use and kept for the run.
    static StatementCache& of(const QString& connection);
    static StatementCache& of(const QSqlDatabase& db);
    ~StatementCache();

    // Binds and runs; throws DbError. A SELECT's rows are read from the returned query,
    // which the caller finishes (done()) so no read stays open.
    QSqlQuery& exec(const QString& sql, const QVariantList& binds = {});
    // First column of the first row, or null.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    static void done(QSqlQuery& query) { query.finish(); }

    void clear();

private:
    QSqlQuery& prepared(const QString& sql);

    QString m_connection;
    const QSqlDriver* m_driver = nullptr;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
};
