#include "app/ShopSetup.h"

#include "data/DbError.h"
#include "data/DemoShop.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"

#include <QFile>

namespace ShopSetup {

Outcome openShop(const QString& home, bool withDemo)
{
    const QString path = ShopDatabase::databasePath(home);
    const bool existed = QFile::exists(path);
    ShopDatabase::open(path, ShopDatabase::OpenMode::CreateIfMissing);
    if (existed)
        return Outcome::Opened;
    if (withDemo) {
        try {
            DemoShop::populate(Sql::db());
        } catch (const DbError&) {
            // A half-filled demo is no use: leave no database behind.
            ShopDatabase::close();
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(path + QString::fromLatin1(suffix));
            throw;
        }
    }
    return Outcome::Created;
}

} // namespace ShopSetup
