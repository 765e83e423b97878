/*
 * Opens the program's shared shop connection on a database in a temporary folder for the object's
 * lifetime, closes it on destruction, and counts rows with optional bound conditions.
 */
#include "support/TestShop.h"

#include "data/ShopDatabase.h"
#include "data/Sql.h"

#include <QVariantList>

TestShop::TestShop()
{
    ShopDatabase::open(path(), ShopDatabase::OpenMode::CreateIfMissing);
}

TestShop::~TestShop()
{
    ShopDatabase::close();
}

QString TestShop::path() const
{
    return ShopDatabase::databasePath(m_dir.path());
}

QSqlDatabase TestShop::db() const
{
    return Sql::db();
}

int TestShop::count(const QString& table, const QString& where, const QVariantList& binds) const
{
    // Table and condition are pasted into the SQL text; only the binds are bound.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return Sql::scalar(sql, binds).toInt();
}
