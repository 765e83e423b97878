#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

class DbError;

// The shop's own database file: where it lives, opening it as the connection "myodbc",
// creating it with the whole schema and its required rows, and running migrations.
namespace ShopDatabase {

// The marker in the file header that tells our databases from any other SQLite file.
constexpr int ApplicationId = 0x53594442;

QString databaseFolder(const QString& home); // <home>/database
QString databasePath(const QString& home);   // <home>/database/sydb.db

enum class OpenMode { ExistingOnly, CreateIfMissing };

// Opens the database at path under the connection name, creating it when asked and
// missing, and brings its schema up to date. Only a missing file makes a new shop: it is
// built under a temporary name (with fill's rows, when given) and put in place whole, so
// a crash while creating never leaves an empty sydb.db behind. Throws DbError with a
// message for the user, naming the path and the reason, when the folder cannot be
// written, the file is empty, not a database of this program, from a newer version,
// damaged or read-only. A file that fails these checks is never changed.
using Filler = std::function<void(const QSqlDatabase& db)>;
void open(const QString& path, OpenMode mode, const QString& connection = QStringLiteral("myodbc"),
          const Filler& fill = {});
void close(const QString& connection = QStringLiteral("myodbc"));

// True when path is a database file of this program (used before a restore).
bool isShopDatabase(const QString& path);

// SQLite's quick check of the database's pages and indexes. True when it finds nothing;
// otherwise *problem says what (the engine's first findings). The path form opens a
// read-only connection of its own, so it may run on any thread (a backup checks its
// source and its copy this way).
bool checkIntegrity(const QSqlDatabase& db, QString* problem = nullptr);
bool checkIntegrity(const QString& path, QString* problem = nullptr);

// What the owner is told of a damaged database at path.
QString damagedText(const QString& path, const QString& problem);

// A Chinese reason for a failure the engine reported (code from DbError).
QString reasonText(int code, const QString& engineText);

// What the owner is told when the disk is full: that what was being done is not saved, that
// what was saved before stays, and what to do.
QString diskFullText();

// A failure of the engine as the owner should read it: a full disk in Chinese with what to
// do, also where it surfaces as a write error or as a transaction the engine had to roll
// back itself ("cannot commit - no transaction is active") while the disk of folder has
// next to no room left. Any other failure comes back as it was.
DbError explained(const DbError& failure, const QString& folder);

} // namespace ShopDatabase
