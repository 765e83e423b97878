/*
 * Wraps QSqlQuery for the connection named by connectionName: exec prepares, binds each value by
 * position and runs, scalar reads one value on top of exec, and execRaw runs unprepared text, with
 * every failure turned into a DbError built from the query's last error.
 */
#include "data/Sql.h"

#include "data/DbError.h"

#include <QSqlError>

namespace Sql {

QString connectionName()
{
    return QStringLiteral("myodbc");
}

QSqlDatabase db()
{
    return QSqlDatabase::database(connectionName(), false);
}

QSqlQuery exec(const QSqlDatabase& database, const QString& sql, const QVariantList& binds)
{
    QSqlQuery query(database);
    // Forward-only lets the driver hand rows over without keeping them for seeking back.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError::fromSql(query.lastError());
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError::fromSql(query.lastError());
    return query;
}

QVariant scalar(const QSqlDatabase& database, const QString& sql, const QVariantList& binds)
{
    QSqlQuery query = exec(database, sql, binds);
    if (!query.next())
        return QVariant();
    return query.value(0);
}

void execRaw(const QSqlDatabase& database, const QString& sql)
{
    QSqlQuery query(database);
    if (!query.exec(sql))
        throw DbError::fromSql(query.lastError());
}

} // namespace Sql
