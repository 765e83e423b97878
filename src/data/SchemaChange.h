#pragma once

#include "data/SchemaDef.h"

#include <QSqlDatabase>
#include <functional>

// One change of the schema after its first version, described as data: the migration runs
// it against a database, and the current schema (Schema::shopTables) is the first version
// with every change applied, so the two never disagree.
struct SchemaChange
{
    enum class Kind { AddTable, AddColumn, AddIndex, RetypeColumn };

    Kind kind = Kind::AddTable;
    QString table;
    TableDef newTable; // AddTable
    ColumnDef column;  // AddColumn, RetypeColumn (the column as it becomes)
    IndexDef index;    // AddIndex

    static SchemaChange addTable(const TableDef& table);
    static SchemaChange addColumn(const QString& table, const ColumnDef& column);
    static SchemaChange addIndex(const QString& table, const IndexDef& index);
    static SchemaChange retypeColumn(const QString& table, const ColumnDef& column);

    // Applies the change to a description of the tables.
    void applyTo(QList<TableDef>& tables) const;
};

// A numbered migration step: its schema changes, with data work before them (say, a check
// that refuses duplicates a new unique key would meet, naming them) and after them.
struct MigrationStep
{
    QList<SchemaChange> changes;
    std::function<void(const QSqlDatabase&)> before;
    std::function<void(const QSqlDatabase&)> after;
};
