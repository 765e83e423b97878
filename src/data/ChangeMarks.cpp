/*
 * Writes rows through the statement cache while keeping replication's UP_STATE mark in step.
 * update and markPending set the mark to pending alongside the change. insert fills in UP_STATE
 * and QYBH when the table has them and the caller left them out. remove, inside one transaction,
 * copies the keys of the rows it deletes into the table's tombstone table first. Each call
 * finishes its query so the cached statement can run again.
 */
#include "data/ChangeMarks.h"

#include "data/SchemaDef.h"
#include "data/SqlDialect.h"
#include "data/StatementCache.h"
#include "data/Transaction.h"
#include "replication/SqlText.h"
#include "replication/UpState.h"

#include <QSqlQuery>
#include <stdexcept>

namespace {

const TableDef& tableDef(const QString& table)
{
    const TableDef* def = Schema::findTable(table);
    if (!def)
        throw std::invalid_argument("unknown table: " + table.toStdString());
    return *def;
}

using SqlText::placeholders;

} // namespace

namespace ChangeMarks {

int ownBranch(const QSqlDatabase& db)
{
    return StatementCache::of(db).scalar(QStringLiteral("SELECT QYBH FROM DNSZ_TAB")).toInt();
}

int update(const QSqlDatabase& db, const QString& table, const QString& assignments, const QString& where,
           const QVariantList& binds)
{
    const QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments +
                        QStringLiteral(", UP_STATE = ? WHERE ") + where;
    // The mark's value goes between the assignments' values and the condition's.
    const int assignmentBinds = static_cast<int>(assignments.count(QLatin1Char('?')));
    // Every '?' in assignments is taken as a placeholder: with "A = ?, B = ?", where "ID = ?" and
    // binds [a, b, 7], the executed list is [a, b, pending, 7].
    QVariantList all = binds.mid(0, assignmentBinds);
    all << UpState::pending();
    all << binds.mid(assignmentBinds);
    QSqlQuery& query = StatementCache::of(db).exec(sql, all);
    const int rows = query.numRowsAffected();
    query.finish();
    return rows;
}

qint64 insert(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values)
{
    const TableDef& def = tableDef(table);
    QStringList allColumns = columns;
    QVariantList allValues = values;
    // A caller that passes UP_STATE or QYBH itself keeps its own value, and neither column is
    // added twice.
    if (def.hasColumn(UpState::column()) && !columns.contains(UpState::column())) {
        allColumns << UpState::column();
        allValues << UpState::pending();
    }
    if (def.hasColumn(QStringLiteral("QYBH")) && !columns.contains(QStringLiteral("QYBH"))) {
        allColumns << QStringLiteral("QYBH");
        allValues << ownBranch(db);
    }
    const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                        allColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        placeholders(static_cast<int>(allColumns.size())) + QLatin1Char(')');
    QSqlQuery& query = StatementCache::of(db).exec(sql, allValues);
    const qint64 id = query.lastInsertId().toLongLong();
    query.finish();
    return id;
}

int remove(const QSqlDatabase& db, const QString& table, const QString& where, const QVariantList& binds)
{
    Transaction tx(db);
    // The tombstone keys are selected with the same where and binds as the DELETE, so they name
    // exactly the rows about to go; this must run first, while those rows still exist.
    if (const TableDef* tombstone = Schema::tombstoneOf(table)) {
        // The keys as stored, the row's own branch included, not this shop's; a tombstone
        // already there from an earlier deletion stays as it is.
        const QStringList keys = tombstone->columnNames();
        StatementCache::of(db)
            .exec(SqlDialect::forDriver(db.driverName())
                      .insertIgnoringDuplicates(tombstone->name, keys,
                                                QStringLiteral("SELECT ") + keys.join(QStringLiteral(", ")) +
                                                    QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") +
                                                    where),
                  binds)
            .finish();
    }
    QSqlQuery& query =
        StatementCache::of(db).exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where, binds);
    const int rows = query.numRowsAffected();
    query.finish();
    // Committed only after both the tombstone copy and the delete have run, so the two take effect
    // together.
    tx.commit();
    return rows;
}

int markPending(const QSqlDatabase& db, const QString& table, const QString& where, const QVariantList& binds)
{
    // The mark's bind comes first because its placeholder comes before the where clause's
    // placeholders.
    QSqlQuery& query = StatementCache::of(db).exec(QStringLiteral("UPDATE ") + table +
                                                       QStringLiteral(" SET UP_STATE = ? WHERE ") + where,
                                                   QVariantList{UpState::pending()} + binds);
    const int rows = query.numRowsAffected();
    query.finish();
    return rows;
}

} // namespace ChangeMarks
