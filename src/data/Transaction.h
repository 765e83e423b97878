#pragma once

#include <QSqlDatabase>

#include <functional>
#include <optional>

// One operation, one transaction: begins on construction and rolls back unless commit()
// was called. Nested transactions on the same connection become savepoints, so an
// operation can be composed of smaller ones and still happen whole or not at all. On the
// shop's SQLite file the outermost one begins IMMEDIATE: it holds the write lock from the
// start, so what it read can always be written, and it waits (the busy timeout) for
// another connection's write instead of failing. Among this program's own connections the
// till's writers go before a replication pass's (see YieldingWriter).
class Transaction
{
public:
    explicit Transaction(const QSqlDatabase& db);
    Transaction();
    ~Transaction();

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

    // Runs undo if the work done so far on this connection is rolled back: by the innermost
    // open transaction, or by an outer one after the inner committed. Nothing runs when the
    // outermost transaction commits, or when no transaction is open. Lets what mirrors the
    // database in memory (a table object's saved rows) forget a save that did not last.
    static void onRollback(const QSqlDatabase& db, std::function<void()> undo);

private:
    bool isOpen() const;
    void begin();
    void endTurn();

    QSqlDatabase m_db;
    QString m_turnFile; // the file whose write turn this transaction holds, if any
    bool m_background = false;
    int m_level = 0;
    quint64 m_id = 0;
    bool m_done = false;
};

// Work in the background that writes in many short transactions (a replication pass) on
// connection db, for a scope. Its transactions on a SQLite file give way to this program's
// other writers to that file (the till's sale, its basket lines): none begins while one of
// them waits or writes, and one that waits is woken as soon as the background transaction
// under way ends, not after SQLite's next sleep. Nothing waits when no writer does, so the
// background work runs at full speed.
class YieldingWriter
{
public:
    explicit YieldingWriter(const QSqlDatabase& db);
    ~YieldingWriter();
    YieldingWriter(const YieldingWriter&) = delete;
    YieldingWriter& operator=(const YieldingWriter&) = delete;

    static bool activeOn(const QString& connection);
    // A writer of this program outside any scope waits for, or holds, db's file.
    static bool foregroundWaiting(const QSqlDatabase& db);

private:
    QString m_connection;
};

// One transaction of background work made of steps that may each stand alone (rows marked,
// rows applied whose read position is saved later): between steps, handOver() commits and
// begins again when a foreground writer waits, so the till waits for one step, never for
// the whole. A cut between steps keeps the steps before it.
class SteppedTransaction
{
public:
    explicit SteppedTransaction(const QSqlDatabase& db);
    // Returns whether it committed (what was read under the old transaction may be stale).
    bool handOver();
    void commit();

private:
    QSqlDatabase m_db;
    std::optional<Transaction> m_tx;
};
