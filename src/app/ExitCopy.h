#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The copy of the shop database left at every close: <home>/database/ + the date as
// yyyyMMdd + ".db" (15 July 2009: 20090715.db); the same day's later copy replaces the earlier.
namespace ExitCopy {

QString fileName(const QDate& date);
QString targetPath(const QString& home, const QDate& date);

// Writes a consistent copy of the open database (WAL included) to a temporary file beside
// the target and renames it over the target, so a failed copy never leaves a broken file
// under the day's name. The database is checked first: a damaged one is not copied (the
// day's copy may be the last good one), *damaged is set and *error tells the owner to
// restore from a backup. Work writing from threads of its own (replication) is stopped
// first and does not start again, so nothing changes the database while it is copied.
// Returns false (with a reason) on failure; nothing is thrown.
bool make(const QSqlDatabase& db, const QString& home, const QDate& date, QString* error = nullptr,
          bool* damaged = nullptr);

} // namespace ExitCopy
