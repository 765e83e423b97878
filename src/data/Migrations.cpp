/*
 * Brings a database up to the latest schema version, one numbered step per transaction. An
 * in-memory list of table definitions follows each change, so the dialect can write the statements
 * for the next one.
 */
#include "data/Migrations.h"

#include "data/InitialContent.h"
#include "data/SchemaDef.h"
#include "data/SchemaSteps.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"
#include "data/Transaction.h"

namespace {

void createFirstVersion(const QSqlDatabase& db, const SqlDialect& dialect)
{
    for (const TableDef& table : Schema::firstVersionTables()) {
        for (const QString& statement : dialect.createTable(table))
            Sql::execRaw(db, statement);
    }
    InitialContent::write(db);
}

// The dialect sees the tables before the change, then the list takes it, so the step's next change
// starts from the changed tables.
void runStep(const QSqlDatabase& db, const SqlDialect& dialect, const SchemaStep& step, QList<TableDef>& tables)
{
    if (step.before)
        step.before(db);
    for (const SchemaChange& change : step.changes) {
        for (const QString& statement : dialect.apply(change, tables))
            Sql::execRaw(db, statement);
        change.applyTo(tables);
    }
    if (step.after)
        step.after(db);
}

} // namespace

namespace Migrations {

int latest()
{
    // Version n is the step at index n - 2, so the last step's number is the latest; with no steps
    // it is 1.
    return SchemaSteps::all().isEmpty() ? 1 : SchemaSteps::all().last().version;
}

int versionOf(const QSqlDatabase& db)
{
    return SqlDialect::forDriver(db.driverName()).readVersion(db);
}

void run(const QSqlDatabase& db, int fromVersion)
{
    const SqlDialect dialect = SqlDialect::forDriver(db.driverName());
    // The tables as they stand at fromVersion.
    QList<TableDef> tables = Schema::firstVersionTables();
    // Replays the changes up to fromVersion without running SQL: from version 4, indices 0 to 2.
    for (int version = 2; version <= fromVersion && version <= latest(); ++version) {
        for (const SchemaChange& change : SchemaSteps::all().at(version - 2).changes)
            change.applyTo(tables);
    }
    for (int version = fromVersion + 1; version <= latest(); ++version) {
        Transaction tx(db);
        if (version == 1)
            createFirstVersion(db, dialect);
        else
            runStep(db, dialect, SchemaSteps::all().at(version - 2), tables);
        // The version is written in the step's own transaction, so a step that fails leaves the
        // database at the previous version.
        dialect.writeVersion(db, version);
        tx.commit();
    }
}

} // namespace Migrations
