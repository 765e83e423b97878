/*
 * Describes single schema changes as data, built through named factories, and applies them to an
 * in-memory list of table definitions. Each factory sets kind and table, plus only the field that
 * its kind reads. applyTo appends a new table outright. Otherwise it finds the named table and
 * edits it, throwing std::logic_error when the table, column or index is absent, so a step that
 * names something the schema lacks fails at once.
 */
#include "data/SchemaChange.h"

#include <stdexcept>

SchemaChange SchemaChange::addTable(const TableDef& table)
{
    SchemaChange c;
    c.kind = Kind::AddTable;
    c.table = table.name;
    c.newTable = table;
    return c;
}

SchemaChange SchemaChange::addColumn(const QString& table, const ColumnDef& column)
{
    SchemaChange c;
    c.kind = Kind::AddColumn;
    c.table = table;
    c.column = column;
    return c;
}

SchemaChange SchemaChange::addIndex(const QString& table, const IndexDef& index)
{
    SchemaChange c;
    c.kind = Kind::AddIndex;
    c.table = table;
    c.index = index;
    return c;
}

SchemaChange SchemaChange::retypeColumn(const QString& table, const ColumnDef& column)
{
    SchemaChange c;
    c.kind = Kind::RetypeColumn;
    c.table = table;
    c.column = column;
    return c;
}

SchemaChange SchemaChange::dropIndex(const QString& table, const IndexDef& index)
{
    SchemaChange c;
    c.kind = Kind::DropIndex;
    c.table = table;
    c.index = index;
    return c;
}

void SchemaChange::applyTo(QList<TableDef>& tables) const
{
    if (kind == Kind::AddTable) {
        tables << newTable;
        return;
    }
    for (TableDef& def : tables) {
        if (def.name != table)
            continue;
        switch (kind) {
        case Kind::AddColumn:
            def.columns << column;
            return;
        case Kind::AddIndex:
            def.indexes << index;
            return;
        case Kind::DropIndex:
            for (int i = 0; i < def.indexes.size(); ++i) {
                // An index is matched by its column list and uniqueness together, and only the
                // first match is removed.
                if (def.indexes.at(i).columns == index.columns && def.indexes.at(i).unique == index.unique) {
                    def.indexes.removeAt(i);
                    return;
                }
            }
            break;
        case Kind::RetypeColumn:
            for (ColumnDef& c : def.columns) {
                if (c.name == column.name) {
                    // The whole definition is replaced, including type, default and required flag.
                    c = column;
                    return;
                }
            }
            break;
        case Kind::AddTable:
            break;
        }
    }
    throw std::logic_error("schema change names an unknown table, column or index: " + table.toStdString());
}
