#include "data/Migrations.h"

#include "data/InitialContent.h"
#include "data/SchemaDef.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <functional>
#include <vector>

namespace {

void createSchema(const QSqlDatabase& db)
{
    const SqlDialect dialect = SqlDialect::forDriver(db.driverName());
    for (const TableDef& table : Schema::shopTables()) {
        for (const QString& statement : dialect.createTable(table))
            Sql::execRaw(db, statement);
    }
    InitialContent::write(db);
}

const std::vector<std::function<void(const QSqlDatabase&)>>& steps()
{
    static const std::vector<std::function<void(const QSqlDatabase&)>> list = {
        createSchema, // 1
    };
    return list;
}

} // namespace

namespace Migrations {

int latest()
{
    return static_cast<int>(steps().size());
}

void run(const QSqlDatabase& db, int fromVersion)
{
    for (int version = fromVersion + 1; version <= latest(); ++version) {
        Transaction tx(db);
        steps()[static_cast<size_t>(version - 1)](db);
        Sql::execRaw(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
        tx.commit();
    }
}

} // namespace Migrations
