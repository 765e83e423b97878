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
// connection db, for a scope: after each of its commits it pauses a moment. SQLite hands
// the write lock to whoever asks first after it is free, and a waiting connection only
// looks again after sleeping; without the pause a writer that begins again at once could
// keep the till waiting past its busy timeout.
class YieldingWriter
{
public:
    explicit YieldingWriter(const QSqlDatabase& db, int pauseMs = 15);
    ~YieldingWriter();
    YieldingWriter(const YieldingWriter&) = delete;
    YieldingWriter& operator=(const YieldingWriter&) = delete;

    static int pauseOf(const QString& connection); // 0 outside any scope

private:
    QString m_connection;
    int m_before = 0;
};
