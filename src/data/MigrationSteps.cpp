#include "data/Migrations.h"
#include "data/SchemaChange.h"

// The schema changes after the first version, oldest first. Append new steps at the end;
// never edit a step that has shipped.
namespace Migrations {

const QList<MigrationStep>& laterSteps()
{
    static const QList<MigrationStep> steps = {
        // The till's open basket: its card, sale or return mode and transaction discount,
        // kept beside its lines so that a restart brings them back together. Local only.
        {{SchemaChange::addTable(
             TableDef{QStringLiteral("SYZT_TAB"),
                      {ColumnDef{QStringLiteral("DJH"), ColumnType::Text, QString(), true},
                       ColumnDef{QStringLiteral("HYKH"), ColumnType::Text, QStringLiteral("''"), false},
                       ColumnDef{QStringLiteral("LB"), ColumnType::Text, QStringLiteral("'销售'"), false},
                       ColumnDef{QStringLiteral("ZK"), ColumnType::Integer, QStringLiteral("100"), false}},
                      {IndexDef{{QStringLiteral("DJH")}, true}}})},
         {},
         {}},
    };
    return steps;
}

} // namespace Migrations
