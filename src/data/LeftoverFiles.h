#pragma once

#include <QString>
#include <QStringList>

// Temporary files that a killed restore, backup or exit copy leaves behind: the staged
// restore (sydb.restore<PID>.db) and the copies being written (<date>.db.tmp<PID>), with
// their -wal, -shm and -journal. Each name carries the process that wrote it, so only the
// files of processes that are gone are removed; a running backup's file is left alone.
namespace LeftoverFiles {

// Removes those in folder; returns the names removed.
QStringList removeIn(const QString& folder);

} // namespace LeftoverFiles
