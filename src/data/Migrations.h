#pragma once

#include "data/SqlDialect.h"

#include <QSqlDatabase>

// Numbered schema migrations. Step n brings a database from version n-1 to n; step 1
// creates the whole schema and the required rows of a new database.
namespace Migrations {

int latest();
// Runs the steps after fromVersion, each in its own transaction with its version.
void run(const QSqlDatabase& db, int fromVersion);

} // namespace Migrations
