#pragma once

#include <QString>

// Opening the server's database from its URL: "sqlite:FILE" (the embedded default, for a
// chain tried on one machine) or "postgresql://USER[:PASSWORD]@HOST[:PORT]/NAME" (what a
// chain runs; a password is better kept in ~/.pgpass than on a command line).
namespace CentralDatabase {

// Opens the connection under the given name; throws DbError with a message that never
// contains the password.
void open(const QString& url, const QString& connection);
void close(const QString& connection);

} // namespace CentralDatabase
