#pragma once

#include <QString>

// Opens the shop database of a shop folder as the connection "myodbc", creating it (and
// with demo content, when asked) the first time. Throws DbError with a message for the user.
namespace ShopSetup {

enum class Outcome { Opened, Created };

Outcome openShop(const QString& home, bool withDemo);

} // namespace ShopSetup
