/*
 * Turns table, column, index and schema-change definitions into statement text for SQLite or
 * PostgreSQL, with the engine chosen once from the driver name, and keeps the engines' differences
 * in version storage, inserted keys, upserts, row order and connection settings here. createTable
 * is built from columnSql and createIndex, and apply reuses createTable both for a new table and
 * for SQLite's rebuild of a retyped column. Only readVersion, writeVersion and lockSchema run
 * statements themselves, through Sql; everything else returns text that the caller runs in the
 * order given.
 */
#include "data/SqlDialect.h"

#include "data/Sql.h"
#include "replication/SqlText.h"

using SqlText::placeholders;

SqlDialect SqlDialect::forDriver(const QString& driverName)
{
    // Any driver name other than "QPSQL" is treated as SQLite.
    return SqlDialect(driverName == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite);
}

QString SqlDialect::columnType(ColumnType type) const
{
    // Dates, times and text are stored as TEXT, and booleans as INTEGER, on both engines. Only
    // whole and real numbers differ: BIGINT and DOUBLE PRECISION in PostgreSQL, INTEGER and REAL
    // in SQLite.
    const bool pg = m_engine == Engine::PostgreSQL;
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Date:
    case ColumnType::DateTime:
        return QStringLiteral("TEXT");
    case ColumnType::Integer:
        return pg ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    case ColumnType::Number:
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case ColumnType::Boolean:
        return QStringLiteral("INTEGER");
    }
    // Reached only when type holds a value that is none of the enumerators, since every case
    // returns.
    return QStringLiteral("TEXT");
}

QString SqlDialect::columnSql(const ColumnDef& column) const
{
    QString sql = column.name + QLatin1Char(' ') + columnType(column.type);
    // A required text column also refuses the empty string. For example, a required NAME gives
    // "NAME TEXT NOT NULL CHECK (NAME <> '')". A required column of any other type gets NOT NULL
    // only.
    if (column.required) {
        sql += QStringLiteral(" NOT NULL");
        if (column.type == ColumnType::Text)
            sql += QStringLiteral(" CHECK (") + column.name + QStringLiteral(" <> '')");
    }
    // defaultSql is appended as SQL text, so a text default must carry its own quotes.
    if (!column.defaultSql.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + column.defaultSql;
    return sql;
}

QString SqlDialect::indexName(const QString& table, const IndexDef& index)
{
    // The name depends only on the table and the definition, which is how DropIndex can find an
    // index without being told its name. A unique index on SALES over SHOP and DAY is named
    // UX_SALES_SHOP_DAY.
    return (index.unique ? QStringLiteral("UX_") : QStringLiteral("IX_")) + table + QLatin1Char('_') +
           index.columns.join(QLatin1Char('_'));
}

QString SqlDialect::createIndex(const QString& table, const IndexDef& index) const
{
    return QStringLiteral("CREATE ") + (index.unique ? QStringLiteral("UNIQUE ") : QString()) +
           QStringLiteral("INDEX ") + indexName(table, index) + QStringLiteral(" ON ") + table + QStringLiteral(" (") +
           index.columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString SqlDialect::createIndexIfMissing(const QString& table, const IndexDef& index) const
{
    return QStringLiteral("CREATE ") + (index.unique ? QStringLiteral("UNIQUE ") : QString()) +
           QStringLiteral("INDEX IF NOT EXISTS ") + indexName(table, index) + QStringLiteral(" ON ") + table +
           QStringLiteral(" (") + index.columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString SqlDialect::dropIndexIfExists(const QString& name) const
{
    return QStringLiteral("DROP INDEX IF EXISTS ") + name;
}

QString SqlDialect::createPartialIndex(const QString& name, const QString& table, const QStringList& columns,
                                       const QString& condition) const
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS ") + name + QStringLiteral(" ON ") + table +
           QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") WHERE ") + condition;
}

QStringList SqlDialect::createTable(const TableDef& table, const QStringList& extraColumns) const
{
    QStringList columns;
    for (const ColumnDef& column : table.columns)
        columns << columnSql(column);
    // Extra columns have no constraint and no default, so they take null until written.
    for (const QString& extra : extraColumns)
        columns << extra + QStringLiteral(" TEXT");
    // Added after the extras so PostgreSQL rows get an insertion-ordered key for rowKey. SQLite
    // needs no such column because it has its own rowid.
    if (m_engine == Engine::PostgreSQL)
        columns << orderColumn() + QStringLiteral(" BIGSERIAL");

    QStringList statements;
    statements << QStringLiteral("CREATE TABLE ") + table.name + QStringLiteral(" (") +
                      columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    // The indexes follow the CREATE TABLE in the list, so the statements must be run in list
    // order.
    for (const IndexDef& index : table.indexes)
        statements << createIndex(table.name, index);
    return statements;
}

QStringList SqlDialect::apply(const SchemaChange& change, const QList<TableDef>& before) const
{
    switch (change.kind) {
    case SchemaChange::Kind::AddTable:
        return createTable(change.newTable);
    case SchemaChange::Kind::AddColumn:
        return {QStringLiteral("ALTER TABLE ") + change.table + QStringLiteral(" ADD COLUMN ") +
                columnSql(change.column)};
    case SchemaChange::Kind::AddIndex:
        return {createIndex(change.table, change.index)};
    case SchemaChange::Kind::DropIndex:
        return {dropIndexIfExists(indexName(change.table, change.index))};
    // A retyped column is the only kind handled below the switch, where each engine does it
    // differently.
    case SchemaChange::Kind::RetypeColumn:
        break;
    }
    const QString& column = change.column.name;
    if (m_engine == Engine::PostgreSQL) {
        // PostgreSQL changes the type in place, with the USING cast converting each stored value.
        // For example, TEXT gives "ALTER TABLE T ALTER COLUMN C TYPE TEXT USING C::TEXT".
        const QString alter = QStringLiteral("ALTER TABLE ") + change.table + QStringLiteral(" ALTER COLUMN ") + column;
        QStringList statements = {alter + QStringLiteral(" TYPE ") + columnType(change.column.type) +
                                  QStringLiteral(" USING ") + column + QStringLiteral("::") +
                                  columnType(change.column.type)};
        // The old default was converted with the column (0 becomes '0'); the new one holds.
        statements << (change.column.defaultSql.isEmpty()
                           ? alter + QStringLiteral(" DROP DEFAULT")
                           : alter + QStringLiteral(" SET DEFAULT ") + change.column.defaultSql);
        return statements;
    }
    // SQLite cannot change a column's type: the table is copied into one of the new shape,
    // keeping every rowid. A whole number stored as REAL becomes text without ".0".
    const TableDef* current = nullptr;
    // If before lists the table more than once, the last entry is used.
    for (const TableDef& def : before) {
        if (def.name == change.table)
            current = &def;
    }
    // A table missing from before yields no statements, so the change does nothing rather than
    // fail.
    if (!current)
        return {};
    QStringList names;
    QStringList selected;
    // The columns copied are those in before, so before must describe the table's real columns.
    for (const ColumnDef& c : current->columns) {
        names << c.name;
        // Example: a stored REAL 12.0 equals CAST(12.0 AS INTEGER), so it becomes '12'. A REAL
        // 12.5 is passed unchanged and stored as text by the new TEXT column's affinity.
        if (c.name == column && change.column.type == ColumnType::Text)
            selected << QStringLiteral("CASE WHEN typeof(%1) = 'real' AND %1 = CAST(%1 AS INTEGER) "
                                       "THEN CAST(CAST(%1 AS INTEGER) AS TEXT) ELSE %1 END")
                            .arg(c.name);
        else
            selected << c.name;
    }
    TableDef copy = *current;
    copy.name = change.table + QStringLiteral("__new");
    // Cleared so that no index is created under the __new table's name. The old table's indexes
    // are dropped with it and made again under the real name after the rename.
    copy.indexes.clear();
    for (ColumnDef& c : copy.columns) {
        if (c.name == column)
            c = change.column;
    }
    QStringList statements = createTable(copy);
    // Copying rowid explicitly keeps every row's number, so the order given by rowKey survives the
    // rebuild.
    statements << QStringLiteral("INSERT INTO ") + copy.name + QStringLiteral(" (rowid, ") +
                      names.join(QStringLiteral(", ")) + QStringLiteral(") SELECT rowid, ") +
                      selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + change.table;
    // The drop must come before the rename, because the old name stays taken until then.
    statements << QStringLiteral("DROP TABLE ") + change.table;
    statements << QStringLiteral("ALTER TABLE ") + copy.name + QStringLiteral(" RENAME TO ") + change.table;
    // The old table's indexes went with it; they are made again.
    for (const IndexDef& index : current->indexes)
        statements << createIndex(change.table, index);
    return statements;
}

int SqlDialect::readVersion(const QSqlDatabase& db) const
{
    if (m_engine == Engine::SQLite)
        return Sql::scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
    // PostgreSQL folds unquoted names to lower case, hence the case-insensitive check. A database
    // that never had a version written reads as 0.
    if (!db.tables().contains(QStringLiteral("schema_version"), Qt::CaseInsensitive))
        return 0;
    return Sql::scalar(db, QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION")).toInt();
}

void SqlDialect::writeVersion(const QSqlDatabase& db, int version) const
{
    if (m_engine == Engine::SQLite) {
        Sql::execRaw(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
        return;
    }
    if (!db.tables().contains(QStringLiteral("schema_version"), Qt::CaseInsensitive))
        Sql::execRaw(db, QStringLiteral("CREATE TABLE SCHEMA_VERSION (VERSION INTEGER NOT NULL)"));
    // Deleting first keeps the table at exactly one row, the row that readVersion's scalar reads.
    Sql::exec(db, QStringLiteral("DELETE FROM SCHEMA_VERSION"));
    Sql::exec(db, QStringLiteral("INSERT INTO SCHEMA_VERSION (VERSION) VALUES (?)"), {version});
}

void SqlDialect::lockSchema(const QSqlDatabase& db) const
{
    // Any fixed number will do as long as every process uses the same one.
    const qint64 schemaLockKey = 0x52455441494c; // "RETAIL"
    // The advisory lock is released when the transaction ends. On SQLite nothing is run.
    if (m_engine == Engine::PostgreSQL)
        Sql::exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {schemaLockKey});
}

QString SqlDialect::rowKey() const
{
    return m_engine == Engine::PostgreSQL ? orderColumn() : QStringLiteral("rowid");
}

QString SqlDialect::insertReturningKey(const QString& table, const QStringList& columns) const
{
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (") + placeholders(static_cast<int>(columns.size())) + QLatin1Char(')');
    // RETURNING makes the insert yield a row holding the new key, which insertedId reads.
    if (m_engine == Engine::PostgreSQL)
        sql += QStringLiteral(" RETURNING ") + orderColumn();
    return sql;
}

qint64 SqlDialect::insertedId(QSqlQuery& query) const
{
    if (m_engine == Engine::PostgreSQL)
        return query.next() ? query.value(0).toLongLong() : -1;
    return query.lastInsertId().toLongLong();
}

QString SqlDialect::upsert(const QString& table, const QStringList& columns, const QStringList& keys, int rows) const
{
    // Key columns are left out of the update. For example, columns ID, NAME, PRICE with key ID
    // give "ON CONFLICT (ID) DO UPDATE SET NAME = excluded.NAME, PRICE = excluded.PRICE". When
    // every column is a key, DO NOTHING is used.
    QStringList updates;
    for (const QString& column : columns) {
        if (!keys.contains(column))
            updates << column + QStringLiteral(" = excluded.") + column;
    }
    const QString row = QLatin1Char('(') + placeholders(static_cast<int>(columns.size())) + QLatin1Char(')');
    QStringList values;
    // With rows = 2 there are two groups of placeholders, so the caller binds each row's values in
    // column order, one row after the other.
    for (int i = 0; i < rows; ++i)
        values << row;
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES ") + values.join(QStringLiteral(", ")) + QStringLiteral(" ON CONFLICT (") +
                  keys.join(QStringLiteral(", ")) + QLatin1Char(')');
    sql += updates.isEmpty() ? QStringLiteral(" DO NOTHING")
                             : QStringLiteral(" DO UPDATE SET ") + updates.join(QStringLiteral(", "));
    return sql;
}

QString SqlDialect::insertIgnoringDuplicates(const QString& table, const QStringList& columns,
                                             const QString& select) const
{
    // select is appended as text. ON CONFLICT with no target skips a row that clashes with any
    // unique index of the table.
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") ") + select + QStringLiteral(" ON CONFLICT DO NOTHING");
}

QString SqlDialect::forUpdate() const
{
    return m_engine == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
}

QString SqlDialect::createScratchTable(const QString& name, const QString& select) const
{
    // IF NOT EXISTS means a second call on the same connection keeps the table and its rows from
    // the first call.
    return QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + name + QStringLiteral(" AS ") + select;
}

QString SqlDialect::randomKey() const
{
    // An md5 digest and 16 random bytes in hex both give 32 hexadecimal digits; lower() makes
    // SQLite's digits lower case like md5's.
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("md5(random()::text || clock_timestamp()::text)");
    return QStringLiteral("lower(hex(randomblob(16)))");
}

QStringList SqlDialect::connectionSetup() const
{
    if (m_engine == Engine::PostgreSQL)
        return {};
    return {QStringLiteral("PRAGMA journal_mode = WAL"), durability(true), QStringLiteral("PRAGMA foreign_keys = OFF")};
}

QString SqlDialect::durability(bool full) const
{
    if (m_engine == Engine::PostgreSQL)
        return full ? QStringLiteral("SET synchronous_commit = on") : QStringLiteral("SET synchronous_commit = off");
    return full ? QStringLiteral("PRAGMA synchronous = FULL") : QStringLiteral("PRAGMA synchronous = NORMAL");
}
