#pragma once

#include <QString>
#include <QStringList>

// Opens the shop database of a shop folder as the connection "myodbc", creating it (and
// with demo content, when asked) the first time. Throws DbError with a message for the user.
#include <QLockFile>
#include <memory>

namespace ShopSetup {

enum class Outcome { Opened, Created };

// One program at a time works on a shop folder: two would hand out the same receipt numbers
// and pick up each other's open baskets. Returns the held lock, or nullptr (with a message
// for the user in *error, naming the lock file) when another program holds it. A lock
// whose owner cannot be verified (empty, garbled, written on another computer) is taken
// over once it is a few seconds old, waiting for that at most.
std::unique_ptr<QLockFile> lockShop(const QString& home, QString* error);

Outcome openShop(const QString& home, bool withDemo);

// With the shop locked and open: removes what killed restores, backups and exit copies left
// in the database folder and the backup folder of the settings. Returns the names removed.
QStringList removeLeftovers(const QString& home);

} // namespace ShopSetup
