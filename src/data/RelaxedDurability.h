#pragma once

#include <QSqlDatabase>

// Commits that need not wait for the disk flush, for a scope: the till's basket lines (the
// next settlement flushes them) and a replication pass's marks and received rows (a batch
// lost to a power cut is sent or fetched again). Everything else keeps the shop's full
// durability, which comes back when the outermost scope on the connection ends; scopes
// nest, so an inner one never restores early.
class RelaxedDurability
{
public:
    explicit RelaxedDurability(const QSqlDatabase& db);
    ~RelaxedDurability(); // restores when restore() was not called; a failure there is swallowed

    // Full durability back now; throws DbError, since what follows could otherwise be lost
    // to a power cut.
    void restore();

    RelaxedDurability(const RelaxedDurability&) = delete;
    RelaxedDurability& operator=(const RelaxedDurability&) = delete;

    // The level every shop connection works at (a sale must survive a power cut).
    static void setFull(const QSqlDatabase& db);

private:
    QSqlDatabase m_db;
    bool m_active = false;
};
