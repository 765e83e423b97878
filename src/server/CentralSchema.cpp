#include "server/CentralSchema.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"
#include "data/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

ColumnDef column(const char* name, ColumnType type, const char* defaultSql = nullptr, bool required = false)
{
    return ColumnDef{QString::fromLatin1(name), type, defaultSql ? QString::fromLatin1(defaultSql) : QString(),
                     required};
}

QStringList existingColumns(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery query = Sql::exec(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"));
    QStringList names;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i).toUpper();
    return names;
}

bool tableExists(const QSqlDatabase& db, const QString& table)
{
    return db.tables().contains(table, Qt::CaseInsensitive);
}

using Step = void (*)(const QSqlDatabase&, const SqlDialect&);

void createTables(const QSqlDatabase& db, const SqlDialect& dialect, const QList<TableDef>& tables)
{
    for (const TableDef& def : tables) {
        if (tableExists(db, def.name))
            continue;
        for (const QString& statement : dialect.createTable(def))
            Sql::execRaw(db, statement);
    }
}

// Step 1: the server's own tables, every replicated table, the sequence and the identity.
void firstVersion(const QSqlDatabase& db, const SqlDialect& dialect)
{
    QList<TableDef> tables = CentralSchema::ownTables();
    for (const SyncTable& table : SyncTables::all())
        tables << CentralSchema::serverTable(table);
    createTables(db, dialect, tables);
    if (!Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM SRV_SEQ")).toInt())
        Sql::exec(db, QStringLiteral("INSERT INTO SRV_SEQ (ID, VALUE) VALUES (1, 0)"));
    if (Sql::scalar(db, QStringLiteral("SELECT VALUE FROM SRV_STATE WHERE NAME = 'server_id'")).isNull())
        Sql::exec(db, QStringLiteral("INSERT INTO SRV_STATE (NAME, VALUE) VALUES ('server_id', ?)"),
                  {QUuid::createUuid().toString(QUuid::WithoutBraces)});
}

// The server's own tables change by numbered steps, appended here and never edited.
const QList<Step>& steps()
{
    static const QList<Step> list{&firstVersion};
    return list;
}

// The replicated tables follow the shops' schema, which has its own numbered steps: a
// table or column the shops gained is added here, and each table's unique key is the one the
// replication contract names. Changes nothing when the database already matches.
void followContract(const QSqlDatabase& db, const SqlDialect& dialect)
{
    QList<TableDef> tables;
    for (const SyncTable& table : SyncTables::all())
        tables << CentralSchema::serverTable(table);
    createTables(db, dialect, tables);
    for (const TableDef& def : tables) {
        const QStringList have = existingColumns(db, def.name);
        for (const ColumnDef& c : def.columns) {
            if (!have.contains(c.name.toUpper())) {
                for (const QString& statement : dialect.apply(SchemaChange::addColumn(def.name, c), tables))
                    Sql::execRaw(db, statement);
            }
        }
    }
    // A table whose rows are now named by other keys: the new unique index replaces the old.
    for (const SyncTable& table : SyncTables::all()) {
        const TableDef def = CentralSchema::serverTable(table);
        const IndexDef& key = def.indexes.first();
        if (!table.keys.contains(SyncTables::rowKeyColumn()) && def.hasColumn(SyncTables::rowKeyColumn())) {
            const IndexDef byRowKey{{QStringLiteral("QYBH"), SyncTables::rowKeyColumn()}, true};
            Sql::execRaw(db, dialect.dropIndexIfExists(SqlDialect::indexName(table.name, byRowKey)));
        }
        try {
            Sql::execRaw(db, dialect.createIndexIfMissing(table.name, key));
        } catch (const DbError& e) {
            throw DbError(e.code(), QStringLiteral("中央数据库的 %1 有按 %2 重复的行，无法建立唯一键：%3")
                                        .arg(table.name, table.keys.join(QStringLiteral(", ")), e.text()));
        }
    }
}

} // namespace

namespace CentralSchema {

TableDef serverTable(const SyncTable& table)
{
    TableDef def = Schema::shopTable(table);
    // The shop's defaults stay; a key column must be present in every row.
    for (ColumnDef& c : def.columns) {
        if (table.keys.contains(c.name)) {
            c.required = c.type == ColumnType::Text;
            if (c.required)
                c.defaultSql.clear();
        }
    }
    def.indexes = {IndexDef{table.keys, true}};
    if (table.isShared()) {
        def.columns << column("SEQ", ColumnType::Integer, "0") << column("ORIGIN", ColumnType::Integer, "0");
        def.indexes << IndexDef{{QStringLiteral("SEQ")}, false};
    }
    return def;
}

QList<TableDef> ownTables()
{
    QList<TableDef> tables;
    tables << TableDef{QStringLiteral("SRV_STATE"),
                       {column("NAME", ColumnType::Text, nullptr, true), column("VALUE", ColumnType::Text)},
                       {IndexDef{{QStringLiteral("NAME")}, true}}};
    tables << TableDef{QStringLiteral("SRV_SEQ"),
                       {column("ID", ColumnType::Integer, "1"), column("VALUE", ColumnType::Integer, "0")},
                       {IndexDef{{QStringLiteral("ID")}, true}}};
    tables << TableDef{QStringLiteral("SRV_DELETIONS"),
                       {column("SEQ", ColumnType::Integer), column("TAB", ColumnType::Text),
                        column("ORIGIN", ColumnType::Integer), column("TARGET", ColumnType::Integer),
                        column("KEYS", ColumnType::Text)},
                       {IndexDef{{QStringLiteral("TAB"), QStringLiteral("SEQ")}, false},
                        IndexDef{{QStringLiteral("TAB"), QStringLiteral("KEYS")}, false}}};
    tables << TableDef{QStringLiteral("SRV_MOVES"),
                       {column("SEQ", ColumnType::Integer), column("QYBH", ColumnType::Integer),
                        column("BH", ColumnType::Text), column("SL", ColumnType::Number),
                        column("TRANSFER_ID", ColumnType::Text), column("ORIGIN", ColumnType::Integer)},
                       {IndexDef{{QStringLiteral("QYBH"), QStringLiteral("SEQ")}, false}}};
    // The amounts a branch last sent of a row whose amounts travel as changes, under the
    // token of the base they were measured from.
    tables << TableDef{QStringLiteral("SRV_RELATIVE_SENT"),
                       {column("TAB", ColumnType::Text, nullptr, true), column("QYBH", ColumnType::Integer),
                        column("KEYS", ColumnType::Text, nullptr, true), column("TOKEN", ColumnType::Text),
                        column("VALS", ColumnType::Text)},
                       {IndexDef{{QStringLiteral("TAB"), QStringLiteral("QYBH"), QStringLiteral("KEYS")}, true}}};
    tables << TableDef{QStringLiteral("SRV_TRANSFERS"),
                       {column("ID", ColumnType::Text, nullptr, true), column("QYBH", ColumnType::Integer),
                        column("CREATED", ColumnType::DateTime)},
                       {IndexDef{{QStringLiteral("ID")}, true}}};
    return tables;
}

void ensure(const QSqlDatabase& db)
{
    const SqlDialect dialect = SqlDialect::forDriver(db.driverName());
    Transaction tx(db);
    // Servers started together on one database set it up one after another: the second
    // finds the work done.
    dialect.lockSchema(db);
    const int from = dialect.readVersion(db);
    if (from > latestVersion())
        throw DbError(-1, QStringLiteral("中央数据库的版本 %1 比本服务器程序新（%2），请更新服务器程序")
                              .arg(from)
                              .arg(latestVersion()));
    for (int version = from + 1; version <= latestVersion(); ++version) {
        steps().at(version - 1)(db, dialect);
        dialect.writeVersion(db, version);
    }
    followContract(db, dialect);
    tx.commit();
}

int latestVersion()
{
    return static_cast<int>(steps().size());
}

QString serverId(const QSqlDatabase& db)
{
    return Sql::scalar(db, QStringLiteral("SELECT VALUE FROM SRV_STATE WHERE NAME = 'server_id'")).toString();
}

} // namespace CentralSchema
