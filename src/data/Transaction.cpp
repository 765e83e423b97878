#include "data/Transaction.h"

#include "data/DbError.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"

#include <QFileInfo>

#include <QHash>
#include <QSqlError>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {
// The transactions open on each connection, outermost first. A connection is used by one
// thread only (the user-interface thread, or the replication worker with its own), so the
// bookkeeping is per thread. Each has its own id, so one that an outer transaction already ended is told
// apart from a newer one at the same depth.
QHash<QString, QVector<quint64>>& openStacks()
{
    static thread_local QHash<QString, QVector<quint64>> map;
    return map;
}

// Undo actions per connection and depth: those of a level run when it rolls back, and
// move to the level outside when it commits.
using UndoList = std::vector<std::function<void()>>;
QHash<QString, QVector<UndoList>>& undoStacks()
{
    static thread_local QHash<QString, QVector<UndoList>> map;
    return map;
}

UndoList takeUndo(const QString& connection, int fromLevel)
{
    QVector<UndoList>& levels = undoStacks()[connection];
    UndoList taken;
    for (int l = static_cast<int>(levels.size()) - 1; l >= fromLevel; --l) {
        // Later work is undone first.
        for (auto it = levels[l].rbegin(); it != levels[l].rend(); ++it)
            taken.push_back(*it);
    }
    if (levels.size() > fromLevel)
        levels.resize(fromLevel);
    return taken;
}

void runUndo(const UndoList& undo)
{
    for (const auto& action : undo)
        action();
}

quint64 nextId()
{
    static thread_local quint64 id = 0;
    return ++id;
}

// SQLite: the write lock is taken at the start, waiting out the busy timeout for another
// connection's write. A deferred transaction that read first fails at its first write,
// without waiting, whenever another connection committed meanwhile (a replication pass, a
// backup, a second program), and a sale must not fail for that. PostgreSQL takes row locks
// as it goes.
// The foreground writers of this program waiting for the write lock, and a signal for the
// background writers that hand it over to them.
struct WaitingWriters
{
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

WaitingWriters& waitingState()
{
    static WaitingWriters writers;
    return writers;
}

// Counts a foreground writer as waiting while it asks for the lock.
class AskingForLock
{
public:
    explicit AskingForLock(bool counted) : m_counted(counted)
    {
        if (!m_counted)
            return;
        WaitingWriters& w = waitingState();
        const std::lock_guard<std::mutex> lock(w.mutex);
        ++w.count;
    }
    ~AskingForLock()
    {
        if (!m_counted)
            return;
        WaitingWriters& w = waitingState();
        {
            const std::lock_guard<std::mutex> lock(w.mutex);
            --w.count;
        }
        w.changed.notify_all();
    }
    AskingForLock(const AskingForLock&) = delete;
    AskingForLock& operator=(const AskingForLock&) = delete;

private:
    bool m_counted;
};

void beginWriting(QSqlDatabase db)
{
    if (db.driverName() == QLatin1String("QSQLITE")) {
        const AskingForLock asking(!YieldingWriter::activeOn(db.connectionName()));
        Sql::execRaw(db, QStringLiteral("BEGIN IMMEDIATE"));
        return;
    }
    if (!db.transaction())
        throw DbError::fromSql(db.lastError());
}

QString savepointName(int level)
{
    return QStringLiteral("sp%1").arg(level);
}
} // namespace

Transaction::Transaction() : Transaction(Sql::db()) {}

Transaction::Transaction(const QSqlDatabase& db) : m_db(db)
{
    QVector<quint64>& stack = openStacks()[m_db.connectionName()];
    const int level = static_cast<int>(stack.size());
    if (level == 0) {
        beginWriting(m_db);
    } else {
        Sql::execRaw(m_db, QStringLiteral("SAVEPOINT ") + savepointName(level));
    }
    m_level = level;
    m_id = nextId();
    stack.append(m_id);
}

bool Transaction::isOpen() const
{
    const QVector<quint64>& stack = openStacks()[m_db.connectionName()];
    return stack.size() > m_level && stack.at(m_level) == m_id;
}

Transaction::~Transaction()
{
    if (m_done || !isOpen())
        return; // committed, or ended with an outer transaction that rolled back
    openStacks()[m_db.connectionName()].resize(m_level);
    const UndoList undo = takeUndo(m_db.connectionName(), m_level);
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
    runUndo(undo);
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (!isOpen())
        throw DbError(-1, QStringLiteral("事务已随外层事务回滚，不能提交"));
    // Committing now would also commit the unfinished work of a transaction opened inside
    // this one, which must roll back unless it commits itself.
    if (openStacks()[m_db.connectionName()].size() != m_level + 1)
        throw DbError(-1, QStringLiteral("内层事务尚未结束，不能提交"));
    if (m_level == 0) {
        if (!m_db.commit()) {
            const QSqlError error = m_db.lastError();
            // The destructor rolls back what is left. A full disk can show here as the
            // engine's own rollback ("no transaction is active"): say what it was.
            const QString folder = m_db.driverName() == QLatin1String("QSQLITE")
                                       ? QFileInfo(m_db.databaseName()).absolutePath()
                                       : QString();
            throw ShopDatabase::explained(DbError::fromSql(error), folder);
        }
    } else {
        Sql::execRaw(m_db, QStringLiteral("RELEASE ") + savepointName(m_level));
    }
    openStacks()[m_db.connectionName()].resize(m_level);
    if (m_level == 0 && YieldingWriter::activeOn(m_db.connectionName()))
        YieldingWriter::letWaitingWritersIn();
    // What this level did now stands or falls with the level outside it.
    UndoList undo = takeUndo(m_db.connectionName(), m_level);
    if (m_level > 0) {
        QVector<UndoList>& levels = undoStacks()[m_db.connectionName()];
        if (levels.size() < m_level)
            levels.resize(m_level);
        // takeUndo reversed the order; keep it as written so the next take reverses once.
        for (auto it = undo.rbegin(); it != undo.rend(); ++it)
            levels[m_level - 1].push_back(*it);
    }
    m_done = true;
}

void Transaction::onRollback(const QSqlDatabase& db, std::function<void()> undo)
{
    const int depth = static_cast<int>(openStacks()[db.connectionName()].size());
    if (depth == 0)
        return;
    QVector<UndoList>& levels = undoStacks()[db.connectionName()];
    if (levels.size() < depth)
        levels.resize(depth);
    levels[depth - 1].push_back(std::move(undo));
}

namespace {
// The connections of this thread in a yielding scope, with the scopes' depth.
QHash<QString, int>& yieldingScopes()
{
    static thread_local QHash<QString, int> map;
    return map;
}
} // namespace

YieldingWriter::YieldingWriter(const QSqlDatabase& db) : m_connection(db.connectionName())
{
    ++yieldingScopes()[m_connection];
}

YieldingWriter::~YieldingWriter()
{
    QHash<QString, int>& scopes = yieldingScopes();
    if (--scopes[m_connection] <= 0)
        scopes.remove(m_connection);
}

bool YieldingWriter::activeOn(const QString& connection)
{
    return yieldingScopes().value(connection) > 0;
}

void YieldingWriter::letWaitingWritersIn(int maxWaitMs)
{
    WaitingWriters& w = waitingState();
    std::unique_lock<std::mutex> lock(w.mutex);
    if (w.count == 0)
        return;
    w.changed.wait_for(lock, std::chrono::milliseconds(maxWaitMs), [&w] { return w.count == 0; });
}

int YieldingWriter::waitingWriters()
{
    WaitingWriters& w = waitingState();
    const std::lock_guard<std::mutex> lock(w.mutex);
    return w.count;
}
