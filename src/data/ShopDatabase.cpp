#include "data/ShopDatabase.h"

#include "data/DbError.h"
#include "data/Migrations.h"
#include "data/SchemaDef.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

DbError userError(const QString& text)
{
    return DbError(-1, text);
}

bool hasSqliteHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

void removeDatabaseFiles(const QString& path)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

struct FileState
{
    int applicationId = 0;
    int userVersion = 0;
    int tableCount = 0;
};

FileState readState(const QSqlDatabase& db)
{
    FileState state;
    state.applicationId = Sql::scalar(db, QStringLiteral("PRAGMA application_id")).toInt();
    state.userVersion = Migrations::versionOf(db);
    state.tableCount = Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt();
    return state;
}

} // namespace

namespace ShopDatabase {

QString databaseFolder(const QString& home)
{
    return QDir(home).filePath(QStringLiteral("database"));
}

QString databasePath(const QString& home)
{
    return QDir(databaseFolder(home)).filePath(QStringLiteral("sydb.db"));
}

void open(const QString& path, OpenMode mode, const QString& connection)
{
    const QFileInfo info(path);
    const bool existed = info.exists();
    if (existed) {
        if (!info.isFile())
            throw userError(QStringLiteral("不是数据库文件：%1").arg(path));
        if (info.size() > 0 && !hasSqliteHeader(path))
            throw userError(QStringLiteral("文件不是本系统的数据库：%1").arg(path));
    } else {
        if (mode == OpenMode::ExistingOnly)
            throw userError(QStringLiteral("找不到数据库文件：%1").arg(path));
        if (!QDir().mkpath(info.absolutePath()))
            throw userError(QStringLiteral("无法创建文件夹：%1").arg(info.absolutePath()));
        if (!QFileInfo(info.absolutePath()).isWritable())
            throw userError(QStringLiteral("文件夹不可写入：%1").arg(info.absolutePath()));
    }

    if (QSqlDatabase::contains(connection))
        close(connection);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const DbError error = DbError::fromSql(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            if (!existed)
                removeDatabaseFiles(path);
            throw userError(QStringLiteral("无法打开数据库：%1\n%2").arg(path, error.text()));
        }
    }

    QSqlDatabase db = QSqlDatabase::database(connection, false);
    try {
        FileState state = readState(db);
        // Empty and unmarked (or marked ours by a creation that did not finish): ours to fill.
        const bool fresh = state.tableCount == 0 && state.userVersion == 0 &&
                           (state.applicationId == 0 || state.applicationId == ApplicationId);
        if (!fresh && state.applicationId != ApplicationId)
            throw userError(QStringLiteral("文件不是本系统的数据库：%1").arg(path));
        if (state.userVersion > Migrations::latest())
            throw userError(QStringLiteral("数据库由较新版本的程序创建，请升级程序：%1").arg(path));

        if (fresh) {
            // The header marker goes in with the schema, so a half-made file is never ours.
            Transaction tx(db);
            Sql::execRaw(db, QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId));
            tx.commit();
        }
        // Journal mode cannot change inside a transaction; WAL keeps readers and the
        // writer apart, FULL makes a committed sale survive a power cut.
        Sql::execRaw(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        Sql::execRaw(db, QStringLiteral("PRAGMA synchronous = FULL"));
        Sql::execRaw(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
        Migrations::run(db, state.userVersion);
    } catch (...) {
        db = QSqlDatabase();
        close(connection);
        if (!existed)
            removeDatabaseFiles(path);
        throw;
    }
}

void close(const QString& connection)
{
    if (!QSqlDatabase::contains(connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool isShopDatabase(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0 || !hasSqliteHeader(path))
        return false;
    const QString probe = QStringLiteral("shop-database-probe");
    bool ours = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probe);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            try {
                const FileState state = readState(db);
                ours = state.applicationId == ApplicationId && state.userVersion >= 1 &&
                       state.userVersion <= Migrations::latest();
            } catch (const DbError&) {
                ours = false;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(probe);
    return ours;
}

} // namespace ShopDatabase
