#pragma once

#include <QSqlDatabase>

#include <functional>

// One operation, one transaction: begins on construction and rolls back unless commit()
// was called. Nested transactions on the same connection become savepoints, so an
// operation can be composed of smaller ones and still happen whole or not at all. On the
// shop's SQLite file the outermost one begins IMMEDIATE: it holds the write lock from the
// start, so what it read can always be written, and it waits (the busy timeout) for
// another connection's write instead of failing.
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

    QSqlDatabase m_db;
    int m_level = 0;
    quint64 m_id = 0;
    bool m_done = false;
};

// Work in the background that writes in many short transactions (a replication pass) on
// connection db, for a scope: after each of its commits, the writers of this program that
// are waiting for the write lock at that moment (the till's sale) get it before the
// background work begins its next transaction. SQLite hands the lock to whoever asks first
// after it is free, and a waiting connection only looks again after sleeping; without the
// handover a writer that begins again at once could keep the till waiting past its busy
// timeout. Nothing waits when no writer does, so the background work runs at full speed.
class YieldingWriter
{
public:
    explicit YieldingWriter(const QSqlDatabase& db);
    ~YieldingWriter();
    YieldingWriter(const YieldingWriter&) = delete;
    YieldingWriter& operator=(const YieldingWriter&) = delete;

    static bool activeOn(const QString& connection);
    // After a commit in a scope: returns once the writers that were waiting have the lock,
    // or after at most maxWaitMs (one may be waiting for a third connection).
    static void letWaitingWritersIn(int maxWaitMs = 100);
    // Writers of this program now waiting to begin a transaction outside any scope.
    static int waitingWriters();

private:
    QString m_connection;
};
