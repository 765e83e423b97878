#pragma once

#include <QString>

// The shop's own database file: where it lives, opening it as the connection "myodbc",
// creating it with the whole schema and its required rows, and running migrations.
namespace ShopDatabase {

// The marker in the file header that tells our databases from any other SQLite file.
constexpr int ApplicationId = 0x53594442;

QString databaseFolder(const QString& home); // <home>/database
QString databasePath(const QString& home);   // <home>/database/sydb.db

enum class OpenMode { ExistingOnly, CreateIfMissing };

// Opens the database at path under the connection name, creating it when asked and
// missing, and brings its schema up to date. Throws DbError with a message for the user
// when the folder cannot be written, the file is not a database of this program, or it
// is from a newer version. A file that fails these checks is never changed.
void open(const QString& path, OpenMode mode, const QString& connection = QStringLiteral("myodbc"));
void close(const QString& connection = QStringLiteral("myodbc"));

// True when path is a database file of this program (used before a restore).
bool isShopDatabase(const QString& path);

} // namespace ShopDatabase
