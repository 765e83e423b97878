#pragma once

#include "data/SchemaDef.h"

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

    // CREATE TABLE and CREATE INDEX statements for one table; extraColumns are appended
    // as text columns (the server's per-branch change marks).
    QStringList createTable(const TableDef& table, const QStringList& extraColumns = {}) const;

private:
    Engine m_engine;
};
