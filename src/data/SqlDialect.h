#pragma once

#include "data/SchemaChange.h"
#include "data/SchemaDef.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <QStringList>

// What differs between the shop's SQLite and the chain's PostgreSQL, in one place.
class SqlDialect
{
public:
    enum class Engine { SQLite, PostgreSQL };

    explicit SqlDialect(Engine engine) : m_engine(engine) {}
    static SqlDialect forDriver(const QString& driverName);

    Engine engine() const { return m_engine; }
    QString columnType(ColumnType type) const;
    QString columnSql(const ColumnDef& column) const;

    // CREATE TABLE and CREATE INDEX statements for one table; extraColumns are appended
    // as text columns (the server's per-branch change marks).
    QStringList createTable(const TableDef& table, const QStringList& extraColumns = {}) const;
    QString createIndex(const QString& table, const IndexDef& index) const;
    // The same, doing nothing when an index of that name exists already.
    QString createIndexIfMissing(const QString& table, const IndexDef& index) const;
    static QString indexName(const QString& table, const IndexDef& index);
    QString dropIndexIfExists(const QString& name) const;
    // An index of the rows that meet condition only, under a name of the caller's; nothing
    // when it exists already.
    QString createPartialIndex(const QString& name, const QString& table, const QStringList& columns,
                               const QString& condition) const;

    // The statements that make one schema change on an existing database whose tables are
    // described by before (SQLite rebuilds a table to change a column's type).
    QStringList apply(const SchemaChange& change, const QList<TableDef>& before) const;

    // Where a database keeps its schema version: PRAGMA user_version in SQLite, a table of
    // its own in PostgreSQL. 0 when none was written yet. Throw DbError.
    int readVersion(const QSqlDatabase& db) const;
    void writeVersion(const QSqlDatabase& db, int version) const;

    // What a connection just opened runs first. SQLite: a write-ahead log keeps readers and
    // the writer apart, every commit is on disk before it returns (a sale survives a power
    // cut), foreign keys stay unenforced. PostgreSQL's defaults do all of this already.
    QStringList connectionSetup() const;
    // Whether a commit waits until it is on disk (full) or may be lost to a power cut, never
    // half written (for work that is sent or fetched again anyway).
    QString durability(bool full) const;

    // Inside an open transaction: waits until no other process is setting up or upgrading
    // the schema, and keeps them out until the transaction ends. PostgreSQL takes a
    // database-wide advisory lock; SQLite's write transaction already excludes the others.
    void lockSchema(const QSqlDatabase& db) const;

    // The key that numbers a table's rows in insertion order: SQLite's rowid; in
    // PostgreSQL, which has none, a column of that name that createTable adds.
    QString rowKey() const;
    static QString orderColumn() { return QStringLiteral("ROW_ORDER"); }

    // An INSERT of one row whose id insertedId() reads after execution.
    QString insertReturningKey(const QString& table, const QStringList& columns) const;
    qint64 insertedId(QSqlQuery& query) const;

    // INSERT ... ON CONFLICT (keys) DO UPDATE: the row with these key values takes the new
    // values, or is inserted when there is none. The keys need a unique index. With rows > 1
    // one statement carries that many rows, bound one after another; their keys must differ.
    QString upsert(const QString& table, const QStringList& columns, const QStringList& keys, int rows = 1) const;

    // INSERT INTO table (columns) <select>, skipping rows whose unique key is there already.
    QString insertIgnoringDuplicates(const QString& table, const QStringList& columns, const QString& select) const;

    // Appended to a SELECT inside a write transaction: its rows stay as read until the
    // transaction ends. PostgreSQL locks them; SQLite's write transaction holds the database.
    QString forUpdate() const;

    // A table of this connection only, shaped by select, made when missing.
    QString createScratchTable(const QString& name, const QString& select) const;

    // An SQL expression giving 32 random hexadecimal digits, a new value for every row.
    QString randomKey() const;

private:
    Engine m_engine;
};
