#include "data/DictionaryKeysStep.h"
#include "data/LineNumbersStep.h"
#include "data/Migrations.h"
#include "data/SchemaChange.h"
#include "data/Sql.h"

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
        // Statistics: a range of receipts, their lines and the goods they sold, each read
        // from an index alone (kind, numbers, amounts, category, prices, stock); goods by
        // stock figure; and the goods below their alarm quantity (the check after every
        // login) kept in an index of their own.
        MigrationStep{
            {SchemaChange::addIndex(QStringLiteral("SYJL_TAB"),
                                    IndexDef{QStringList{QStringLiteral("SYSJ"), QStringLiteral("LB"),
                                                         QStringLiteral("DJH"), QStringLiteral("QYBH")},
                                             false}),
             SchemaChange::addIndex(
                 QStringLiteral("SYSPMX_TAB"),
                 IndexDef{QStringList{QStringLiteral("DJH"), QStringLiteral("QYBH"), QStringLiteral("BH"),
                                      QStringLiteral("SL"), QStringLiteral("JE"), QStringLiteral("MC"),
                                      QStringLiteral("TXM")},
                          false}),
             SchemaChange::addIndex(
                 QStringLiteral("SP_INFO"),
                 IndexDef{QStringList{QStringLiteral("BH"), QStringLiteral("QYBH"), QStringLiteral("LBMC"),
                                      QStringLiteral("LSJ"), QStringLiteral("JHJ"), QStringLiteral("KC"),
                                      QStringLiteral("YSC")},
                          false}),
             SchemaChange::addIndex(QStringLiteral("SP_INFO"), IndexDef{QStringList{QStringLiteral("KC")}, false})},
            {},
            [](const QSqlDatabase& db) {
                Sql::execRaw(db, QStringLiteral("CREATE INDEX IF NOT EXISTS IX_SP_INFO_ALARM ON SP_INFO (BH, QYBH) "
                                                "WHERE KC < BJSL"));
            }},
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
        DictionaryKeysStep::make(),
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
        LineNumbersStep::make(),
        // Replication: a card's balance, spending and points as this shop last had them from
        // its server, so what changed here since travels as a change. Local only.
        {{SchemaChange::addTable(TableDef{QStringLiteral("HY_INFO_BASE"),
                                          {ColumnDef{QStringLiteral("KH"), ColumnType::Text, QString(), true},
                                           ColumnDef{QStringLiteral("KNJE"), ColumnType::Number, QStringLiteral("0")},
                                           ColumnDef{QStringLiteral("LJXF"), ColumnType::Number, QStringLiteral("0")},
                                           ColumnDef{QStringLiteral("JF"), ColumnType::Number, QStringLiteral("0")},
                                           ColumnDef{QStringLiteral("TOKEN"), ColumnType::Text, QString()}},
                                          {IndexDef{{QStringLiteral("KH")}, true}}})},
         {},
         {}},
        // The till's held baskets: their lines stay in SYSPMX_TAB and their card and mode in
        // SYZT_TAB under their receipt number; this row sets them aside from the open basket
        // until one is recalled. Local only.
        {{SchemaChange::addTable(TableDef{QStringLiteral("GQJY_TAB"),
                                          {ColumnDef{QStringLiteral("DJH"), ColumnType::Text, QString(), true},
                                           ColumnDef{QStringLiteral("GQSJ"), ColumnType::Text, QString()},
                                           ColumnDef{QStringLiteral("CZY"), ColumnType::Text, QString()}},
                                          {IndexDef{{QStringLiteral("DJH")}, true}}})},
         {},
         {}},
    };
    return steps;
}

} // namespace Migrations
