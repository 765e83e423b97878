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
#include <map>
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
//
// Between this program's own connections to one file, the write lock is handed over by a
// turn rather than by SQLite: a connection that finds the lock taken sleeps in fixed steps
// (up to 15 ms and more) before it looks again, while a turn wakes the waiting writer the
// moment the holder commits. The foreground (the till) comes first: a background writer
// (a replication pass, in a YieldingWriter scope) begins no transaction while a foreground
// writer waits or writes, and a foreground writer waits only for the background
// transaction under way. Other programs still meet at SQLite's lock.
struct FileTurn
{
    int foreground = 0; // waiting or writing
    int background = 0; // writing
};

struct WriteTurns
{
    std::mutex mutex;
    std::condition_variable changed;
    // Entries stay (a waiter holds on to its file's), one per file this program wrote to.
    std::map<QString, FileTurn> files;
};

WriteTurns& writeTurns()
{
    static WriteTurns turns;
    return turns;
}

// At most as long as SQLite's busy timeout: past it the writer asks SQLite itself, which
// waits its own timeout and then says the database is busy.
constexpr std::chrono::milliseconds TurnWait(5000);

QString turnKey(const QSqlDatabase& db)
{
    return QFileInfo(db.databaseName()).absoluteFilePath();
}

void takeTurn(const QString& file, bool background)
{
    WriteTurns& turns = writeTurns();
    std::unique_lock<std::mutex> lock(turns.mutex);
    FileTurn& turn = turns.files[file];
    if (background) {
        turns.changed.wait_for(lock, TurnWait, [&turn] { return turn.foreground == 0; });
        ++turn.background;
    } else {
        ++turn.foreground;
        turns.changed.wait_for(lock, TurnWait, [&turn] { return turn.background == 0; });
    }
}

void giveTurnBack(const QString& file, bool background)
{
    WriteTurns& turns = writeTurns();
    {
        const std::lock_guard<std::mutex> lock(turns.mutex);
        FileTurn& turn = turns.files[file];
        --(background ? turn.background : turn.foreground);
    }
    turns.changed.notify_all();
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
        begin();
    } else {
        Sql::execRaw(m_db, QStringLiteral("SAVEPOINT ") + savepointName(level));
    }
    m_level = level;
    m_id = nextId();
    stack.append(m_id);
}

void Transaction::begin()
{
    if (m_db.driverName() != QLatin1String("QSQLITE")) {
        if (!m_db.transaction())
            throw DbError::fromSql(m_db.lastError());
        return;
    }
    m_turnFile = turnKey(m_db);
    m_background = YieldingWriter::activeOn(m_db.connectionName());
    takeTurn(m_turnFile, m_background);
    try {
        Sql::execRaw(m_db, QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        endTurn();
        throw;
    }
}

void Transaction::endTurn()
{
    if (m_turnFile.isEmpty())
        return;
    giveTurnBack(m_turnFile, m_background);
    m_turnFile.clear();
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
    endTurn();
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
    endTurn();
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

bool YieldingWriter::foregroundWaiting(const QSqlDatabase& db)
{
    WriteTurns& turns = writeTurns();
    const std::lock_guard<std::mutex> lock(turns.mutex);
    const auto it = turns.files.find(turnKey(db));
    return it != turns.files.end() && it->second.foreground > 0;
}

SteppedTransaction::SteppedTransaction(const QSqlDatabase& db) : m_db(db), m_tx(std::in_place, db) {}

bool SteppedTransaction::handOver()
{
    // Inside another transaction a commit would not let go of the lock.
    if (openStacks().value(m_db.connectionName()).size() != 1 || !YieldingWriter::foregroundWaiting(m_db))
        return false;
    m_tx->commit();
    // The turn goes to the waiting writer first; this waits for it here.
    m_tx.emplace(m_db);
    return true;
}

void SteppedTransaction::commit()
{
    m_tx->commit();
}
