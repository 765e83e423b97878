#include "data/RelaxedDurability.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"

#include <QHash>

namespace {

// Open scopes per connection; a connection is used by one thread only.
int& depthOf(const QString& connection)
{
    static thread_local QHash<QString, int> depths;
    return depths[connection];
}

} // namespace

void RelaxedDurability::setFull(const QSqlDatabase& db)
{
    Sql::execRaw(db, SqlDialect::forDriver(db.driverName()).durability(true));
}

RelaxedDurability::RelaxedDurability(const QSqlDatabase& db) : m_db(db)
{
    int& depth = depthOf(m_db.connectionName());
    if (depth == 0)
        Sql::execRaw(m_db, SqlDialect::forDriver(m_db.driverName()).durability(false));
    ++depth;
    m_active = true;
}

void RelaxedDurability::restore()
{
    if (!m_active)
        return;
    m_active = false;
    int& depth = depthOf(m_db.connectionName());
    if (--depth == 0)
        setFull(m_db);
}

RelaxedDurability::~RelaxedDurability()
{
    try {
        restore();
    } catch (const DbError&) {
        // Already failing with the scope's own error; the next scope sets the level again.
    }
}
