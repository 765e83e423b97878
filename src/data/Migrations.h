#pragma once

#include <QSqlDatabase>

// Numbered schema migrations. Step n brings a database from version n-1 to n. Step 1
// creates the first version's tables and the required rows of a new database; every later
// step is in the one list of SchemaSteps, run on old and new databases alike. The last
// step's number is the schema version this build writes; the dialect says where a
// database keeps its version.
namespace Migrations {

int latest();
// Runs the steps after fromVersion, each in its own transaction with its version.
void run(const QSqlDatabase& db, int fromVersion);
// The version a database holds (0: none yet).
int versionOf(const QSqlDatabase& db);

} // namespace Migrations
