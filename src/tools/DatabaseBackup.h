#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Backup and restore of the shop database file. A backup is a consistent copy of the live
// database taken by SQLite itself, checked before it is called a backup; a restore replaces
// the live file only with a checked shop database, keeps the file it replaces, and reopens
// the shop on the restored data. Failures throw UserError saying what failed and where.
namespace DatabaseBackup {

// <folder>/<yyyyMMdd>.db (2009-7-15: 20090715.db).
QString targetPath(const QString& folder, const QDate& date);

// Writes the backup of db into folder (which must exist), replacing a copy of the same day
// only once the new one is complete and checked. Returns the backup's path.
QString make(const QSqlDatabase& db, const QString& folder, const QDate& date);

// Throws UserError unless path is a shop database of this program that this version can
// open and that passes SQLite's integrity check. Nothing is written to path.
void checkRestorable(const QString& path);

// Replaces the database of the shop connection (connection "myodbc") by the file source:
// checks a copy of it, runs beforeSwap (closing the windows; false stops the restore),
// closes the connection, keeps the replaced file as a dated copy beside it, puts the copy
// in place in one step and reopens it, bringing an older version up to date. Any failure
// leaves (or puts back) the live database as it was and reopens it. Returns the path of
// the kept copy.
QString restore(const QString& source, const QDateTime& now, const std::function<bool()>& beforeSwap);

} // namespace DatabaseBackup
