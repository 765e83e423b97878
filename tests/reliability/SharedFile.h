#pragma once

#include <QString>

// What another program sees of the shop database while this process has it open.
namespace SharedFile {

// True when this process holds a lock on the file at path (/proc/locks): SQLite's own lock,
// which tells other programs that the file is in use. A plain handle of the same file
// closed in this process drops it.
bool heldByThisProcess(const QString& path);

// Runs db_reader on path in a process of its own; empty when it found the file intact,
// otherwise what it said.
QString readFromAnotherProcess(const QString& path);

} // namespace SharedFile
