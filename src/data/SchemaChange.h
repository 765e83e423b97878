#pragma once

#include "data/SchemaDef.h"

#include <QList>

// One change of the schema after its first version, described as data: the migration runs
// it against a database, and the current schema (Schema::shopTables) is the first version
// with every step's changes applied (SchemaSteps), so the two never disagree.
struct SchemaChange
{
    enum class Kind { AddTable, AddColumn, AddIndex, RetypeColumn, DropIndex };

    Kind kind = Kind::AddTable;
    QString table;
    TableDef newTable; // AddTable
    ColumnDef column;  // AddColumn, RetypeColumn (the column as it becomes)
    IndexDef index;    // AddIndex, DropIndex

    static SchemaChange addTable(const TableDef& table);
    static SchemaChange addColumn(const QString& table, const ColumnDef& column);
    static SchemaChange addIndex(const QString& table, const IndexDef& index);
    static SchemaChange retypeColumn(const QString& table, const ColumnDef& column);
    // Removes an index that another one made redundant (each index costs every write).
    static SchemaChange dropIndex(const QString& table, const IndexDef& index);

    // Applies the change to a description of the tables.
    void applyTo(QList<TableDef>& tables) const;
};
