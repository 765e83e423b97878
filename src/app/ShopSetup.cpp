#include "app/ShopSetup.h"

#include "data/DbError.h"
#include "data/DemoShop.h"
#include "data/LeftoverFiles.h"
#include "data/Parameters.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace ShopSetup {

namespace {

// A lock whose owner cannot be verified (empty or garbled, or written on another computer:
// a folder copied from a till that crashed, a renamed computer) is taken over once it is
// this old. A program still holding it keeps it: the file lock it holds stops the takeover.
constexpr int UnverifiedLockAgeMs = 10000;

bool ownerIsVerifiable(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    return host.isEmpty() || host == QSysInfo::machineHostName();
}

} // namespace

std::unique_ptr<QLockFile> lockShop(const QString& home, QString* error)
{
    const QString folder = ShopDatabase::databaseFolder(home);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("无法创建文件夹：%1").arg(folder);
        return nullptr;
    }
    const QString path = QDir(folder).filePath(QStringLiteral("sydb.lock"));
    auto lock = std::make_unique<QLockFile>(path);
    // A crashed program's lock on this computer is taken over at once (its process is gone).
    lock->setStaleLockTime(UnverifiedLockAgeMs);
    if (lock->tryLock(0))
        return lock;
    // One that nobody can vouch for is waited out until it is old enough to be taken over.
    if (lock->error() == QLockFile::LockFailedError && !ownerIsVerifiable(*lock) &&
        lock->tryLock(UnverifiedLockAgeMs + 2000))
        return lock;
    *error = lock->error() == QLockFile::LockFailedError
                 ? QStringLiteral("本店数据库正被另一个程序使用，不能同时打开：%1\n"
                                  "如果确实没有其他收银程序在运行，请删除锁文件后再启动：%2")
                       .arg(folder, path)
                 : QStringLiteral("无法锁定数据库文件夹：%1").arg(folder);
    return nullptr;
}

Outcome openShop(const QString& home, bool withDemo)
{
    const QString path = ShopDatabase::databasePath(home);
    const bool existed = QFile::exists(path);
    // The demo goes into the new file before it takes the shop's name: a half-filled demo
    // never becomes the shop.
    ShopDatabase::Filler fill;
    if (withDemo)
        fill = [](const QSqlDatabase& db) { DemoShop::populate(db); };
    ShopDatabase::open(path, ShopDatabase::OpenMode::CreateIfMissing, QStringLiteral("myodbc"), fill);
    return existed ? Outcome::Opened : Outcome::Created;
}

QStringList removeLeftovers(const QString& home)
{
    QStringList removed = LeftoverFiles::removeIn(ShopDatabase::databaseFolder(home));
    QString backupFolder;
    try {
        backupFolder = Parameters::text(Parameters::AutoBackup, 2);
    } catch (const DbError&) {
        // No backup folder to look in; the database folder is done.
    }
    if (!backupFolder.trimmed().isEmpty())
        removed += LeftoverFiles::removeIn(backupFolder.trimmed());
    return removed;
}

} // namespace ShopSetup
