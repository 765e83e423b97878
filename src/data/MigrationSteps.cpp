#include "data/Migrations.h"

// The schema changes after the first version, oldest first. Append new steps at the end;
// never edit a step that has shipped.
namespace Migrations {

const QList<MigrationStep>& laterSteps()
{
    static const QList<MigrationStep> steps = {
        // Slip lines and count rows get a line number (HH) shared with their model rows, so
        // the same goods twice on one slip or in one count batch keeps two separate sets.
        MigrationStep{
            {SchemaChange::addColumn(QStringLiteral("JTHMX_TAB"),
                                     ColumnDef{QStringLiteral("HH"), ColumnType::Integer, QStringLiteral("0")}),
             SchemaChange::addColumn(QStringLiteral("JTHXHMX_TAB"),
                                     ColumnDef{QStringLiteral("HH"), ColumnType::Integer, QStringLiteral("0")}),
             SchemaChange::addColumn(QStringLiteral("PDJL_TAB"),
                                     ColumnDef{QStringLiteral("HH"), ColumnType::Integer, QStringLiteral("0")}),
             SchemaChange::addColumn(QStringLiteral("PDMX_TAB"),
                                     ColumnDef{QStringLiteral("HH"), ColumnType::Integer, QStringLiteral("0")})},
            {},
            {}},
    };
    return steps;
}

} // namespace Migrations
