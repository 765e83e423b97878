#pragma once

#include "data/SchemaDef.h"
#include "replication/SyncTables.h"

#include <QList>
#include <QSqlDatabase>

// The server's database: every replicated table of the shops under the same names and
// columns, a unique key per table so a row sent again replaces itself, and, on the shared
// tables, the change sequence (SEQ) and the branch that wrote the row (ORIGIN). Around them
// the server's own tables: the sequence counter, deletions, stock movements of transfers
// and the transfers already applied.
namespace CentralSchema {

TableDef serverTable(const SyncTable& table);
QList<TableDef> ownTables();

// Runs the numbered steps the database has not had yet and adds the columns a newer shop
// schema gave the replicated tables, all in one transaction under the schema lock, so any
// number of servers may start together. Safe to run at every start. Throws DbError.
void ensure(const QSqlDatabase& db);
int latestVersion();

// The random identity of this central database: a shop keeps its read positions per server.
QString serverId(const QSqlDatabase& db);

} // namespace CentralSchema
