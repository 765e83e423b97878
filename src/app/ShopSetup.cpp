#include "app/ShopSetup.h"

#include "data/DbError.h"
#include "data/DemoShop.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"

#include <QDir>
#include <QFile>

namespace ShopSetup {

std::unique_ptr<QLockFile> lockShop(const QString& home, QString* error)
{
    const QString folder = ShopDatabase::databaseFolder(home);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("无法创建文件夹：%1").arg(folder);
        return nullptr;
    }
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("sydb.lock")));
    lock->setStaleLockTime(0); // a crashed program's lock is taken over (its process is gone)
    if (lock->tryLock(0))
        return lock;
    *error = lock->error() == QLockFile::LockFailedError
                 ? QStringLiteral("本店数据库正被另一个程序使用，不能同时打开：%1").arg(folder)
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

} // namespace ShopSetup
