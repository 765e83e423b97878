#pragma once

#include "replication/ColumnType.h"
#include "replication/SyncTables.h"

#include <QList>
#include <QString>
#include <QStringList>

// The shop database's tables as data, so that the shop, the server and the tests all
// create the same tables from one description.

struct ColumnDef
{
    QString name;
    ColumnType type;
    QString defaultSql; // SQL literal of the column default; empty: no default (null)
    bool required = false; // NOT NULL and not empty: part of a unique key
};

struct IndexDef
{
    QStringList columns;
    bool unique = false;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes; // the key first, when the table has one

    int columnIndex(const QString& column) const;
    const ColumnDef* column(const QString& column) const;
    bool hasColumn(const QString& column) const { return columnIndex(column) >= 0; }
    QStringList columnNames() const;
};

namespace Schema {

// Every table of the shop database as this build writes it (the first version with every
// migration step applied), tombstone tables and the staging list included.
const QList<TableDef>& shopTables();

// The tables of the first version, as migration step 1 creates them.
QList<TableDef> firstVersionTables();
const TableDef* findTable(const QString& name);

// Tables that carry a change mark (UP_STATE).
bool isTracked(const QString& table);

// The table whose rows keep the keys of table's rows deleted here; null when it has none.
const TableDef* tombstoneOf(const QString& table);

// A replicated table as this build writes it; throws std::logic_error when the schema
// lacks it.
const TableDef& shopTable(const SyncTable& table);
// The columns of a replicated table that travel: every column but the change mark.
QStringList syncColumns(const SyncTable& table);

} // namespace Schema
