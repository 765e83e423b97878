#include "data/ShopDatabase.h"

#include "data/DbError.h"
#include "data/Migrations.h"
#include "data/RelaxedDurability.h"
#include "data/SchemaDef.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <atomic>
#include <cstdio>

namespace {

void removeDatabaseFiles(const QString& path)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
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

namespace {
DbError userError(const QString& text)
{
    return DbError(-1, text);
}
} // namespace

QString databaseFolder(const QString& home)
{
    return QDir(home).filePath(QStringLiteral("database"));
}

QString databasePath(const QString& home)
{
    return QDir(databaseFolder(home)).filePath(QStringLiteral("sydb.db"));
}

namespace {

// The engine's failure to open or read the file, said with the path; a damaged file comes
// with the advice to restore it.
DbError openFailure(const QString& path, const DbError& e)
{
    const QString reason = reasonText(e.code(), e.text());
    const int primary = e.code() & 0xff;
    if (primary == 11 || primary == 26) // SQLITE_CORRUPT, SQLITE_NOTADB
        return userError(damagedText(path, reason));
    return userError(QStringLiteral("无法打开数据库：%1\n原因：%2").arg(path, reason));
}

void openConnection(const QString& path, const QString& connection)
{
    if (QSqlDatabase::contains(connection))
        close(connection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const DbError error = DbError::fromSql(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        throw openFailure(path, error);
    }
}

// A new shop is built in a file beside the target and renamed into place when complete:
// a crash meanwhile leaves no sydb.db, so the next start simply builds it again.
void createNew(const QString& path, const QString& connection, const Filler& fill)
{
    const QString building = path + QStringLiteral(".new");
    removeDatabaseFiles(building);
    openConnection(building, connection);
    try {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        RelaxedDurability::setFull(db);
        {
            Transaction tx(db);
            Sql::execRaw(db, QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId));
            tx.commit();
        }
        Migrations::run(db, 0);
        if (fill)
            fill(db);
    } catch (...) {
        close(connection);
        removeDatabaseFiles(building);
        throw;
    }
    close(connection);
    // Logs of a file that is gone would be taken for the new file's.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
    if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(path).constData()) != 0) {
        removeDatabaseFiles(building);
        throw userError(QStringLiteral("无法创建数据库文件：%1").arg(path));
    }
}

QString readOnlyText(const QString& path)
{
    return QStringLiteral("数据库文件是只读的，收银和其他操作都无法保存：%1\n"
                          "请去掉文件的只读属性（或检查磁盘是否写保护）后再启动程序。")
        .arg(path);
}

// Opening succeeds on a file the program may not write (SQLite falls back to reading);
// the first sale would then fail. A table created and rolled back tells at once.
void probeWrite(const QSqlDatabase& db, const QString& path)
{
    try {
        Transaction tx(db);
        Sql::execRaw(db, QStringLiteral("CREATE TABLE write_probe_ (x INTEGER)"));
    } catch (const DbError& e) {
        if ((e.code() & 0xff) == 8) // SQLITE_READONLY
            throw userError(readOnlyText(path));
        throw;
    }
}

} // namespace

QString reasonText(int code, const QString& engineText)
{
    QString reason;
    switch (code & 0xff) {
    case 26: // SQLITE_NOTADB
        reason = QStringLiteral("文件已损坏或不是数据库");
        break;
    case 11: // SQLITE_CORRUPT
        reason = QStringLiteral("数据库文件已损坏");
        break;
    case 8: // SQLITE_READONLY
        reason = QStringLiteral("数据库文件是只读的");
        break;
    case 14: // SQLITE_CANTOPEN
        reason = QStringLiteral("无法打开文件");
        break;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        reason = QStringLiteral("数据库正被其他程序占用");
        break;
    case 13: // SQLITE_FULL
        reason = QStringLiteral("磁盘已满");
        break;
    case 10: // SQLITE_IOERR
        reason = QStringLiteral("读写磁盘时出错");
        break;
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        reason = QStringLiteral("没有访问权限");
        break;
    default:
        reason = QStringLiteral("数据库出错");
        break;
    }
    if (!engineText.isEmpty())
        reason += QStringLiteral("（%1）").arg(engineText);
    return reason;
}

void open(const QString& path, OpenMode mode, const QString& connection, const Filler& fill)
{
    const QFileInfo info(path);
    const bool existed = info.exists();
    if (existed) {
        if (!info.isFile())
            throw userError(QStringLiteral("不是数据库文件：%1").arg(path));
        // Only a missing file makes a new shop: an empty one is what is left of a shop's
        // data (a failed copy, a full disk), and the owner must decide what to restore.
        if (info.size() == 0)
            throw userError(QStringLiteral("数据库文件是空的（0字节），不能使用：%1\n"
                                           "文件未作任何改动，请从备份恢复数据库。")
                                .arg(path));
        // What the file holds is read through SQLite only: a handle of our own, closed again,
        // would drop the locks of every connection of this process on the file (another
        // thread's, or the till's when a pass opens its own), and the next program to open
        // the file would take it for unused. A file that is no database fails at the first
        // read below.
        if (!(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable())
            throw userError(readOnlyText(path));
        if (!QFileInfo(info.absolutePath()).isWritable())
            throw userError(QStringLiteral("数据库所在的文件夹不可写入：%1").arg(info.absolutePath()));
    } else {
        if (mode == OpenMode::ExistingOnly)
            throw userError(QStringLiteral("找不到数据库文件：%1").arg(path));
        if (!QDir().mkpath(info.absolutePath()))
            throw userError(QStringLiteral("无法创建文件夹：%1").arg(info.absolutePath()));
        if (!QFileInfo(info.absolutePath()).isWritable())
            throw userError(QStringLiteral("文件夹不可写入：%1").arg(info.absolutePath()));
        createNew(path, connection, fill);
    }

    openConnection(path, connection);
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    try {
        FileState state = readState(db);
        // An empty file marked ours (a creation in place that did not finish, by an older
        // program) is ours to fill; any other file without our mark is refused.
        if (state.applicationId != ApplicationId)
            throw userError(QStringLiteral("文件不是本系统的数据库：%1").arg(path));
        if (state.userVersion > Migrations::latest())
            throw userError(QStringLiteral("数据库由较新版本的程序创建，请升级程序：%1").arg(path));
        // Journal mode cannot change inside a transaction, so this comes first.
        for (const QString& statement : SqlDialect(SqlDialect::Engine::SQLite).connectionSetup())
            Sql::execRaw(db, statement);
        probeWrite(db, path);
        Migrations::run(db, state.userVersion);
    } catch (const DbError& e) {
        db = QSqlDatabase();
        close(connection);
        if (e.code() == -1)
            throw;
        throw openFailure(path, e);
    } catch (...) {
        db = QSqlDatabase();
        close(connection);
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
    if (!info.isFile() || info.size() == 0)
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

bool checkIntegrity(const QSqlDatabase& db, QString* problem)
{
    QStringList findings;
    try {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("PRAGMA quick_check(10)")))
            throw DbError::fromSql(query.lastError());
        while (query.next())
            findings << query.value(0).toString();
    } catch (const DbError& e) {
        findings = QStringList{reasonText(e.code(), e.text())};
    }
    const bool intact = findings == QStringList{QStringLiteral("ok")};
    if (!intact && problem)
        *problem = findings.isEmpty() ? QStringLiteral("无法检查数据库") : findings.join(QLatin1Char('\n'));
    return intact;
}

bool checkIntegrity(const QString& path, QString* problem)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("integrity-check-%1").arg(++serial);
    bool intact = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!QFileInfo(path).isFile()) {
            if (problem)
                *problem = QStringLiteral("找不到数据库文件");
        } else if (!db.open()) {
            const DbError e = DbError::fromSql(db.lastError());
            if (problem)
                *problem = reasonText(e.code(), e.text());
        } else {
            intact = checkIntegrity(db, problem);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return intact;
}

QString damagedText(const QString& path, const QString& problem)
{
    // The advice comes before the engine's findings, which can run to many lines and are cut
    // short on screen.
    return QStringLiteral("数据库文件已损坏：%1\n请尽快从备份恢复数据库（系统菜单 → 数据恢复）。\n%2")
        .arg(path, problem);
}

QString diskFullText()
{
    return QStringLiteral("磁盘已满，本次操作没有保存（之前保存的数据不受影响）。\n"
                          "请删除不需要的文件（例如旧的备份）腾出磁盘空间后再试。");
}

DbError explained(const DbError& failure, const QString& folder)
{
    if (failure.code() == DbError::DiskFull)
        return failure;
    // Below this much free space a failed write is taken for a full disk: SQLite needs room
    // for its log and for whole pages, so it fails well before the last byte is used.
    constexpr qint64 NearlyFull = 16 * 1024 * 1024;
    const int primary = failure.code() & 0xff;
    const bool mayBeSpace = failure.code() == 1 || primary == 10; // SQLITE_ERROR, SQLITE_IOERR
    if (mayBeSpace && !folder.isEmpty()) {
        const QStorageInfo disk(folder);
        if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < NearlyFull)
            return DbError(DbError::DiskFull, diskFullText());
    }
    return failure;
}

} // namespace ShopDatabase
