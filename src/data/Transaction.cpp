#include "data/Transaction.h"

#include "data/DbError.h"
#include "data/Sql.h"

#include <QHash>
#include <QSqlError>

namespace {
// Open nesting depth per connection; the program works on one thread.
QHash<QString, int>& depths()
{
    static QHash<QString, int> map;
    return map;
}

QString savepointName(int level)
{
    return QStringLiteral("sp%1").arg(level);
}
} // namespace

Transaction::Transaction() : Transaction(Sql::db()) {}

Transaction::Transaction(const QSqlDatabase& db) : m_db(db)
{
    int& depth = depths()[m_db.connectionName()];
    if (depth == 0) {
        if (!m_db.transaction())
            throw DbError::fromSql(m_db.lastError());
    } else {
        Sql::execRaw(m_db, QStringLiteral("SAVEPOINT ") + savepointName(depth));
    }
    m_level = depth;
    ++depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    int& depth = depths()[m_db.connectionName()];
    depth = m_level;
    try {
        if (m_level == 0) {
            m_db.rollback();
        } else {
            Sql::execRaw(m_db, QStringLiteral("ROLLBACK TO ") + savepointName(m_level));
            Sql::execRaw(m_db, QStringLiteral("RELEASE ") + savepointName(m_level));
        }
    } catch (const DbError&) {
        // A destructor must not throw; the outer transaction still rolls back.
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_level == 0) {
        if (!m_db.commit()) {
            const QSqlError error = m_db.lastError();
            // The destructor rolls back what is left.
            throw DbError::fromSql(error);
        }
    } else {
        Sql::execRaw(m_db, QStringLiteral("RELEASE ") + savepointName(m_level));
    }
    depths()[m_db.connectionName()] = m_level;
    m_done = true;
}
