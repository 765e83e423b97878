#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

// Thin helpers over QSqlQuery that bind every value and turn failures into DbError.
// Statement text is only ever built from constants of our code; values go in as '?'.
namespace Sql {

QString connectionName(); // "myodbc"
QSqlDatabase db();        // the shop connection

// Prepares, binds and executes; throws DbError on failure.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
inline QSqlQuery exec(const QString& sql, const QVariantList& binds = {})
{
    return exec(db(), sql, binds);
}

// First column of the first row, or a null QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
inline QVariant scalar(const QString& sql, const QVariantList& binds = {})
{
    return scalar(db(), sql, binds);
}

// Runs a statement without preparing it (pragmas, DDL).
void execRaw(const QSqlDatabase& db, const QString& sql);

} // namespace Sql
