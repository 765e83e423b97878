#pragma once

#include "data/SchemaChange.h"
#include "data/SqlDialect.h"

#include <QList>
#include <QSqlDatabase>

// Numbered schema migrations. Step n brings a database from version n-1 to n. Step 1
// creates the first version's tables and the required rows of a new database; every later
// step is a MigrationStep (MigrationSteps.cpp), run on old and new databases alike. The
// number of steps is the schema version this build writes; the dialect says where a
// database keeps its version.
namespace Migrations {

int latest();
// The steps after step 1, in order.
const QList<MigrationStep>& laterSteps();
// Runs the steps after fromVersion, each in its own transaction with its version.
void run(const QSqlDatabase& db, int fromVersion);
// The version a database holds (0: none yet).
int versionOf(const QSqlDatabase& db);

} // namespace Migrations
