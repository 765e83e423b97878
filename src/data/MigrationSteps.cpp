#include "data/Migrations.h"

// The schema changes after the first version, oldest first. Append new steps at the end;
// never edit a step that has shipped.
namespace {

// A text column without a default, null until replication fills it.
ColumnDef rowKey()
{
    return ColumnDef{QStringLiteral("ROW_KEY"), ColumnType::Text, QString(), false};
}

} // namespace

namespace Migrations {

const QList<MigrationStep>& laterSteps()
{
    static const QList<MigrationStep> steps = {
        // Replication: a stable key for rows that have none of their own (slip lines,
        // counts, receipt lines), so a row sent again replaces its copy on the server; and
        // how far this shop has read each table's changes from its server.
        MigrationStep{{SchemaChange::addColumn(QStringLiteral("JTHMX_TAB"), rowKey()),
                       SchemaChange::addColumn(QStringLiteral("JTHXHMX_TAB"), rowKey()),
                       SchemaChange::addColumn(QStringLiteral("PDJL_TAB"), rowKey()),
                       SchemaChange::addColumn(QStringLiteral("PDMX_TAB"), rowKey()),
                       SchemaChange::addColumn(QStringLiteral("SYSPMX_TAB"), rowKey()),
                       SchemaChange::addTable(
                           TableDef{QStringLiteral("SYNC_CURSOR"),
                                    {ColumnDef{QStringLiteral("SERVER_ID"), ColumnType::Text, {}, true},
                                     ColumnDef{QStringLiteral("TAB"), ColumnType::Text, {}, true},
                                     ColumnDef{QStringLiteral("SEQ"), ColumnType::Integer, QStringLiteral("0")}},
                                    {IndexDef{{QStringLiteral("SERVER_ID"), QStringLiteral("TAB")}, true}}})},
                      {},
                      {}},
    };
    return steps;
}

} // namespace Migrations
