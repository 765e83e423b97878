#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The dated names of backup files. New backups are named yyyyMMdd.db (20260111.db), so
// that no two days share a name; files named the earlier way, without leading zeros
// (2026111.db), are still recognised where their date is unambiguous.
namespace BackupNames {

QString fileName(const QDate& date);

// The day a backup file's name stands for; nothing when the name is no dated name or,
// written without leading zeros, could stand for more than one day (2026111: 1-11 or 11-1).
std::optional<QDate> dateOf(const QString& fileName);

} // namespace BackupNames
